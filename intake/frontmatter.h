#pragma once
// The front-matter block at the start of a content file: "---", lines of "key: value", "---".
#include <map>
#include <string>
#include <string_view>

struct Frontmatter {
  std::map<std::string, std::string> Fields;  // later lines win
  std::string Body;                           // what follows the block, or the whole input
};

// Never fails: input without a complete block gives no fields and itself as the body.
Frontmatter parseFrontmatter(std::string_view raw);
