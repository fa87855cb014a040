// The floor of the site benchmark: the least work that leaves the same files behind as a
// build. It reads a built site into memory first (not timed), then, timed, deletes its
// previous copy and writes the same bytes into the same paths below OUT_DIR, one file after
// another on one thread, as plainly as the system allows.
//
//   site_floor SITE_DIR OUT_DIR     prints: "floor SECONDS s FILES files BYTES bytes"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string Rel;  // path below the site root
  bool Dir = false;
  std::string Bytes;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "site_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// Pre-order, entries of a directory in the order the system lists them; explicit stack.
std::vector<Entry> load(const std::string& root) {
  std::vector<Entry> out;
  std::vector<std::string> stack{""};
  while (!stack.empty()) {
    std::string rel = stack.back();
    stack.pop_back();
    std::string dir = rel.empty() ? root : root + "/" + rel;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) fail("opendir " + dir);
    std::vector<std::string> subdirs;
    while (dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      std::string childRel = rel.empty() ? e->d_name : rel + "/" + e->d_name;
      std::string path = root + "/" + childRel;
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) fail("lstat " + path);
      if (S_ISDIR(st.st_mode)) {
        out.push_back({childRel, true, {}});
        subdirs.push_back(childRel);
        continue;
      }
      Entry f{childRel, false, {}};
      f.Bytes.resize(static_cast<size_t>(st.st_size));
      int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) fail("open " + path);
      size_t got = 0;
      while (got < f.Bytes.size()) {
        ssize_t n = ::read(fd, f.Bytes.data() + got, f.Bytes.size() - got);
        if (n <= 0) fail("read " + path);
        got += static_cast<size_t>(n);
      }
      ::close(fd);
      out.push_back(std::move(f));
    }
    ::closedir(d);
    for (auto it = subdirs.rbegin(); it != subdirs.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// Removes path and everything below it (no link is followed); explicit stack.
void removeAll(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  struct Frame {
    std::string Path;
    bool Expanded;
  };
  std::vector<Frame> stack{{path, false}};
  while (!stack.empty()) {
    if (stack.back().Expanded) {
      if (::rmdir(stack.back().Path.c_str()) != 0) fail("rmdir " + stack.back().Path);
      stack.pop_back();
      continue;
    }
    stack.back().Expanded = true;
    std::string dir = stack.back().Path;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) fail("opendir " + dir);
    while (dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      std::string child = dir + "/" + e->d_name;
      if (e->d_type == DT_DIR) {
        stack.push_back({child, false});
      } else if (::unlink(child.c_str()) != 0) {
        fail("unlink " + child);
      }
    }
    ::closedir(d);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: site_floor SITE_DIR OUT_DIR\n");
    return 2;
  }
  const std::string src = argv[1];
  const std::string out = argv[2];
  std::vector<Entry> site = load(src);

  auto start = std::chrono::steady_clock::now();
  removeAll(out);
  if (::mkdir(out.c_str(), 0755) != 0) fail("mkdir " + out);
  size_t files = 0, bytes = 0;
  for (const Entry& e : site) {
    std::string path = out + "/" + e.Rel;
    if (e.Dir) {
      if (::mkdir(path.c_str(), 0755) != 0) fail("mkdir " + path);
      continue;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) fail("create " + path);
    size_t done = 0;
    while (done < e.Bytes.size()) {
      ssize_t n = ::write(fd, e.Bytes.data() + done, e.Bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("write " + path);
      }
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    ++files;
    bytes += e.Bytes.size();
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("floor %.6f s %zu files %zu bytes\n", secs, files, bytes);
  return 0;
}
