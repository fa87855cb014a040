#include "output/stream.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/fs.h"
#include "base/sink.h"

namespace {
constexpr size_t kKernelChunk = size_t{1} << 30;
constexpr size_t kBufferSize = 128 * 1024;

// Errors by which the kernel says "not for these files" rather than "the copy failed"
// (EAGAIN: a source whose reads would wait, which the read loop then reports).
bool refused(int e) {
  return e == EXDEV || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == ENOTSUP || e == EPERM || e == EBADF ||
         e == ETXTBSY || e == EAGAIN;
}

// Copies with the kernel until it reaches the end or refuses these files; either way the
// next method continues from the offsets reached. Only a real failure is an error.
Error kernelCopy(bool useSendfile, int in, int out, const std::string& dst) {
  for (;;) {
    ssize_t n = useSendfile ? ::sendfile(out, in, nullptr, kKernelChunk)
                            : ::copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0);
    if (n > 0) continue;
    // Zero is the end of the source, or a file system that reports no size (such files are
    // finished by the read/write loop, which costs one read when the copy was complete).
    if (n == 0) return noError();
    if (errno == EINTR) continue;
    if (refused(errno)) return noError();
    return fsError("write", dst, errno);
  }
}
}  // namespace

Error streamFile(int in, int out, const std::string& src, const std::string& dst, CopyMethod first) {
  if (first == CopyMethod::CopyFileRange) {
    if (Error err = kernelCopy(false, in, out, dst)) return err;
    first = CopyMethod::SendFile;
  }
  if (first == CopyMethod::SendFile) {
    if (Error err = kernelCopy(true, in, out, dst)) return err;
  }
  std::vector<char> buf(kBufferSize);
  for (;;) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) return noError();
    if (n < 0) {
      if (errno == EINTR) continue;
      return fsError("read", src, errno);
    }
    if (Error werr = writeAll(out, dst, std::string_view(buf.data(), static_cast<size_t>(n)))) {
      return werr;
    }
  }
}
