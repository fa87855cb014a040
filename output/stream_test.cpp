/*
 * Copies real files, pipes and a device through streamFile and compares the resulting bytes or the
 * exact error text. Most cases run once per starting method, because each method must end in the
 * same result whatever the kernel accepts. The descriptors decide what is copied; the names passed
 * along serve the error texts.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "output/stream.h"
#include "testing/support.h"

namespace {
using common_testing::readAll;
using common_testing::TempDir;

constexpr CopyMethod kMethods[] = {CopyMethod::CopyFileRange, CopyMethod::SendFile, CopyMethod::ReadWrite};

// i * 7 alone repeats every 256 bytes, so the i / 999 term is added to make a lost or repeated
// block show. Byte 998 is 6986 & 0xFF = 74 and byte 999 is 6994 & 0xFF = 82, a step of 8 instead
// of 7.
std::string patterned(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 999) & 0xFF);
  return s;
}

TEST(StreamFile, EveryMethodCopiesTheSameBytes) {
  for (CopyMethod m : kMethods) {
    // The sizes are chosen around the 128 KiB read buffer: nothing, a part of it, exactly one, and
    // sixteen of them with 3 bytes left over.
    for (size_t size : {size_t{0}, size_t{5}, size_t{128 * 1024}, size_t{2 * 1024 * 1024 + 3}}) {
      TempDir t;
      std::string bytes = patterned(size);
      t.write("in", bytes);
      int in = ::open((t / "in").c_str(), O_RDONLY);
      int out = ::open((t / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      ASSERT_FALSE(streamFile(in, out, "in", "out", m));
      ::close(in);
      ::close(out);
      EXPECT_EQ(readAll(t / "out"), bytes) << static_cast<int>(m) << " " << size;
    }
  }
}

TEST(StreamFile, FallsBackWhenTheKernelRefuses) {
  // Neither kernel copy takes a pipe as its source: the read/write loop must finish the job.
  TempDir t;
  // This fits into a Linux pipe's default 64 KiB, so the write below completes with no reader yet.
  // The write end must be closed before the copy, or the read loop would wait for more instead of
  // seeing the end.
  std::string bytes = patterned(40000);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  int out = ::open((t / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_FALSE(streamFile(fds[0], out, "pipe", "out"));
  ::close(fds[0]);
  ::close(out);
  EXPECT_EQ(readAll(t / "out"), bytes);
}

TEST(StreamFile, FailuresAreReportedByEveryMethod) {
  TempDir t;
  t.write("in", patterned(300000));
  for (CopyMethod m : kMethods) {
    if (::access("/dev/full", W_OK) == 0) {
      int in = ::open((t / "in").c_str(), O_RDONLY);
      int out = ::open("/dev/full", O_WRONLY);
      EXPECT_EQ(streamFile(in, out, "in", "/dev/full", m).Text, "write /dev/full: no space left on device")
          << static_cast<int>(m);
      ::close(in);
      ::close(out);
    }
    // A source that cannot be read.
    int in = ::open((t / "in").c_str(), O_WRONLY);
    // With a write-only source the kernel copies fail with EBADF, which counts as a refusal, so
    // the read loop makes the final attempt and the error names the source, not the destination.
    int out = ::open((t / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(streamFile(in, out, "in", "out", m).Text, "read in: bad file descriptor") << static_cast<int>(m);
    ::close(in);
    ::close(out);
  }
}

}  // namespace

namespace {
// A source read without blocking whose reads would wait (here a pipe whose writer stays
// silent): every method reports it instead of waiting for data that never comes.
TEST(StreamFile, SourceWhoseReadsWouldWaitFailsAtOnce) {
  for (CopyMethod m : kMethods) {
    TempDir t;
    int ends[2];
    // The write end stays open until the result is checked: closed earlier, the empty pipe would
    // read as end of file and the copy would succeed.
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    int out = ::open((t / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(streamFile(ends[0], out, "static/kmsg", "dist/kmsg", m).Text,
              "read static/kmsg: resource temporarily unavailable")
        << static_cast<int>(m);
    ::close(out);
    ::close(ends[0]);
    ::close(ends[1]);
  }
}
}  // namespace
