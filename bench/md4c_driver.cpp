// The md4c peer of bench/markdown-vs-peers: Markdown on standard input, HTML on standard
// output, through Debian's libmd4c-html (which ships no command of its own). Tables,
// strikethrough and task lists are on, as in our converter. Built by the benchmark script
// only; nothing of the tool links md4c.
//
//   g++ -O2 -std=c++20 md4c_driver.cpp -o md4c_driver -lmd4c-html -lmd4c
#include <md4c-html.h>
#include <md4c.h>

#include <cstdio>
#include <string>

namespace {

void writeOut(const MD_CHAR* text, MD_SIZE size, void*) { std::fwrite(text, 1, size, stdout); }

}  // namespace

int main() {
  std::string input;
  char chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) input.append(chunk, n);
  if (std::ferror(stdin)) {
    std::perror("md4c_driver: read standard input");
    return 1;
  }
  unsigned flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
  if (md_html(input.data(), MD_SIZE(input.size()), writeOut, nullptr, flags, 0) != 0) {
    std::fputs("md4c_driver: md_html failed\n", stderr);
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
