// md-batch: converts many Markdown bodies in one run, for the differential check. Standard
// input is a run of records, each a 4-byte little-endian length and that many bytes; each
// body's HTML goes to standard output as a record of the same form, in order. One reused
// converter takes every body, as the site build uses it.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/die.h"
#include "base/sink.h"
#include "fuzz/batch_records.h"
#include "markdown/markdown.h"

int main() {
  std::string in = fuzz_testing::readStandardInput();
  std::string out, html;
  markdown::Converter md;
  size_t pos = 0;
  while (pos < in.size()) {
    if (in.size() - pos < 4) die("md-batch: a record is cut short");
    uint32_t n = 0;
    for (int i = 0; i < 4; i++) n |= uint32_t(uint8_t(in[pos + i])) << (8 * i);
    pos += 4;
    if (in.size() - pos < n) die("md-batch: a record is cut short");
    html.clear();
    if (Error err = markdown::convert(md, std::string_view(in).substr(pos, n), html)) die(err.Text);
    pos += n;
    fuzz_testing::appendLength(out, uint32_t(html.size()));
    out += html;
  }
  if (Error err = writeAll(1, "standard output", out)) die(err.Text);
  return 0;
}
