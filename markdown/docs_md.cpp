// docs-md: converts the Markdown body on standard input and writes its HTML to standard
// output. A tool for the converter's developers (conformance runs, benchmarks).
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "base/die.h"
#include "base/sink.h"
#include "markdown/markdown.h"

namespace {

int run(std::string_view body) {
  markdown::Converter md;
  std::string html;
  if (Error err = markdown::convert(md, body, html)) die(err.Text);
  if (Error err = writeAll(1, "standard output", html)) die(err.Text);
  return 0;
}

}  // namespace

int main() {
  // A regular file is mapped; anything else is read into an uninitialised buffer.
  struct stat st;
  size_t cap = 1 << 16;
  if (::fstat(0, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ::lseek(0, 0, SEEK_CUR) == 0) {
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, 0, 0);
    if (map != MAP_FAILED) return run(std::string_view(static_cast<const char*>(map), size_t(st.st_size)));
    cap = size_t(st.st_size) + 1;
  }
  std::unique_ptr<char[]> buf(new char[cap]);
  size_t len = 0;
  for (;;) {
    if (len == cap) {
      std::unique_ptr<char[]> bigger(new char[cap * 2]);
      std::memcpy(bigger.get(), buf.get(), len);
      buf = std::move(bigger);
      cap *= 2;
    }
    ssize_t n = ::read(0, buf.get() + len, cap - len);
    if (n < 0) {
      if (errno == EINTR) continue;
      die(std::string("read standard input: ") + std::strerror(errno));
    }
    if (n == 0) break;
    len += size_t(n);
  }
  return run(std::string_view(buf.get(), len));
}
