// Runs a fuzz target's entry point once per file, without fuzzing: the seed corpus and the
// kept crash reproducers become regression tests under the ordinary sanitizer build.
//   replay DIR|FILE ... [--optional DIR|FILE ...]
// Arguments after --optional may be missing (a target without reproducers yet).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool readBytes(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Regular files directly in dir, by name in byte order; hidden files (such as a README kept
// beside reproducers) are skipped.
bool listFiles(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st {};
    if (::stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const auto& n : names) out.push_back(dir + "/" + n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool optional = false;
  size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--optional") {
      optional = true;
      continue;
    }
    struct stat st {};
    if (::stat(arg.c_str(), &st) != 0) {
      if (optional) {
        std::printf("%s: absent, skipped\n", arg.c_str());
        continue;
      }
      std::fprintf(stderr, "replay: %s: not found\n", arg.c_str());
      return 2;
    }
    std::vector<std::string> files;
    if (S_ISDIR(st.st_mode)) {
      if (!listFiles(arg, files)) {
        std::fprintf(stderr, "replay: cannot list %s\n", arg.c_str());
        return 2;
      }
    } else {
      files.push_back(arg);
    }
    for (const auto& f : files) {
      std::string bytes;
      if (!readBytes(f, bytes)) {
        std::fprintf(stderr, "replay: cannot read %s\n", f.c_str());
        return 2;
      }
      // A copy in a buffer of its own size, so that ASan sees reads past the end.
      std::vector<uint8_t> input(bytes.begin(), bytes.end());
      std::fprintf(stderr, "%s\n", f.c_str());
      LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
      ++total;
    }
    std::printf("%s: %zu inputs\n", arg.c_str(), files.size());
  }
  std::printf("replayed %zu inputs\n", total);
  return 0;
}
