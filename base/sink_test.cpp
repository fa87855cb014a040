/*
 * Checks both kinds of sink and the gathered write against real descriptors: output goes to a file
 * in a temporary directory and is read back, and failures come from /dev/full. The tests append
 * straight to Buffer, as writers do, so nothing reaches the descriptor until sinkFlush is called.
 */
#include "base/sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/support.h"

TEST(Sink, MemorySinkKeepsEverything) {
  Sink s = memorySink();
  std::string big(kSinkChunk * 3, 'x');
  s.Buffer.append("a");
  s.Buffer.append(big);
  EXPECT_FALSE(sinkFlush(s));
  EXPECT_EQ(s.Buffer.size(), big.size() + 1);
}

TEST(Sink, FileSinkWritesWhatIsBufferedOnFlush) {
  common_testing::TempDir t;
  std::string path = t / "out";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  Sink s = fileSink(fd, path);
  std::string expect;
  for (int i = 0; i < 5000; ++i) {
    std::string piece = "line " + std::to_string(i) + "\n";
    s.Buffer.append(piece);
    expect += piece;
    // A flush in the middle must empty Buffer, or the last flush would write the first 2,501 lines
    // twice.
    if (i == 2500) {
      EXPECT_FALSE(sinkFlush(s));
      EXPECT_TRUE(s.Buffer.empty());
    }
  }
  EXPECT_FALSE(sinkFlush(s));
  ::close(fd);
  EXPECT_EQ(common_testing::readAll(path), expect);
}

TEST(Sink, FailureIsReportedAndSticks) {
  // Opening /dev/full succeeds, but each write to it fails with ENOSPC.
  int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full on this machine";
  Sink s = fileSink(fd, "dist/index.html");
  s.Buffer.append(std::string(kSinkChunk + 1, 'x'));
  Error err = sinkFlush(s);
  // Appended after the failure: the second flush must drop it and still return the first error.
  s.Buffer.append("more");
  Error again = sinkFlush(s);
  ::close(fd);
  EXPECT_EQ(err.Text, "write dist/index.html: no space left on device");
  EXPECT_EQ(again.Text, err.Text);
  EXPECT_TRUE(s.Buffer.empty());
}

TEST(Sink, GatheredPiecesReachTheFileInOrder) {
  // More pieces than one system call takes, empty ones among them, and one large piece.
  common_testing::TempDir t;
  std::string path = t / "out";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back(i % 7 == 0 ? "" : "piece " + std::to_string(i) + ";");
  texts.push_back(std::string(3 * kSinkChunk, 'z'));
  // The views point into texts, which must stay unchanged until the write is done.
  std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string expect;
  // Built from texts because the write empties pieces.
  for (const std::string& s : texts) expect += s;
  EXPECT_FALSE(writeAllGathered(fd, path, pieces));
  EXPECT_TRUE(pieces.empty());
  ::close(fd);
  EXPECT_EQ(common_testing::readAll(path), expect);
}

TEST(Sink, GatheredWriteFailureIsReported) {
  int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full on this machine";
  std::vector<std::string_view> pieces{"a", "b"};
  Error err = writeAllGathered(fd, "dist/index.html", pieces);
  ::close(fd);
  EXPECT_EQ(err.Text, "write dist/index.html: no space left on device");
}
