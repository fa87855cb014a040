// docs-md: converts the Markdown body on standard input and writes its HTML to standard
// output. A tool for the converter's developers (conformance runs, benchmarks).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/die.h"
#include "base/sink.h"
#include "markdown/markdown.h"

int main() {
  std::string body;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      die(std::string("read standard input: ") + std::strerror(errno));
    }
    if (n == 0) break;
    body.append(buf, size_t(n));
  }
  markdown::Converter md;
  std::string html;
  if (Error err = markdown::convert(md, body, html)) die(err.Text);
  if (Error err = writeAll(1, "standard output", html)) die(err.Text);
  return 0;
}
