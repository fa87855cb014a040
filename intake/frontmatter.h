#pragma once
// The front-matter block at the start of a content file: "---", lines of "key: value", "---".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Frontmatter {
  std::map<std::string, std::string> Fields;  // later lines win
  std::string Body;                           // what follows the block, or the whole input
  uint32_t BodyLine = 1;                      // the line of the input where Body begins
  bool Unclosed = false;                      // an opening "---" that no marker closes
};

// Never fails: input without a complete block gives no fields and itself as the body.
Frontmatter parseFrontmatter(std::string_view raw);

// The line (from 1) of the block line that sets key, the last one when several do; 0 when
// none does or there is no complete block.
uint32_t frontmatterKeyLine(std::string_view raw, std::string_view key);

// A line of the block that sets a key: the key, the value as written (white space trimmed,
// the quotes at its ends kept) and the line (from 1). Both view the input.
struct FrontmatterField {
  std::string_view Key;
  std::string_view Written;
  uint32_t Line = 0;
};

// Every line of the block that sets a key, in order, a key given twice included; none when
// there is no complete block.
std::vector<FrontmatterField> frontmatterFields(std::string_view raw);

// A key the block sets, with the line (from 1) of the first line that sets it.
struct FrontmatterKey {
  std::string Key;
  uint32_t Line = 0;
};

// Each key the block sets, once, in the order of their first lines; none when there is no
// complete block.
std::vector<FrontmatterKey> frontmatterKeys(std::string_view raw);
