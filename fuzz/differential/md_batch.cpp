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
#include "markdown/markdown.h"

namespace {

std::string readAll() {
  std::string in;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      die(std::string("read standard input: ") + std::strerror(errno));
    }
    if (n == 0) return in;
    in.append(buf, size_t(n));
  }
}

void appendLength(std::string& out, uint32_t n) {
  for (int i = 0; i < 4; i++) out.push_back(char((n >> (8 * i)) & 0xFF));
}

}  // namespace

int main() {
  std::string in = readAll();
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
    appendLength(out, uint32_t(html.size()));
    out += html;
  }
  if (Error err = writeAll(1, "standard output", out)) die(err.Text);
  return 0;
}
