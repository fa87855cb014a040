/*
 * Walks file trees for the whole-program tests: it resets modes, changes owners, and records a
 * tree as a map from relative path to a text for the entry. A test takes one map before a run and
 * one after it, and comparing the two tells what the run did. No state is kept between calls.
 * Callbacks that return noError() for a failed entry let the walk go on, while giveAway hands the
 * first error back.
 */
#include "tests/trees.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/fs.h"
#include "testing/support.h"

namespace tool_testing {

void unlock(const std::string& path) {
  ::chmod(path.c_str(), 0755);
  // Pre-order: each directory is opened up before its entries are read.
  // Best effort, before a removal: what stays locked, the removal reports.
  (void)walkTree(path, [](const std::string& p, EntryKind kind, const Error&) {
    // chmod follows links, so entries reported as links are left alone: their targets may lie
    // outside the tree. File modes do not matter for a removal, which needs write access to the
    // directory.
    if (kind == EntryKind::Directory) ::chmod(p.c_str(), 0755);
    return noError();
  });
}

Error giveAway(const std::string& path) {
  if (::geteuid() != 0) return noError();
  return walkTree(path, [](const std::string& p, EntryKind, const Error& err) {
    if (err) return err;
    // lchown changes a link itself, where chown would change the owner of its target.
    if (::lchown(p.c_str(), 65534, 65534) != 0) return fsError("lchown", p, errno);
    return noError();
  });
}

namespace {

std::string digest(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  // The bytes are unsigned so that values above 127 are not sign-extended into the upper bits of
  // h.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return std::to_string(bytes.size()) + " bytes, fnv " + std::to_string(h);
}

}  // namespace

Snapshot snapshot(const std::string& root, std::initializer_list<std::string_view> skip) {
  Snapshot snap;
  // The walk's own failures are entries of the snapshot, so the walk itself never fails.
  (void)walkTree(root, [&](const std::string& p, EntryKind kind, const Error& err) {
    std::string rel = p.size() > root.size() ? p.substr(root.size() + 1) : "";
    if (err) {
      snap[rel] = "error: " + err.Text;
      return noError();
    }
    for (std::string_view s : skip) {
      // The prefix is compared by characters, not path components: "dist" also skips "dist.old".
      // Errors are recorded before this test, even below a skipped prefix.
      if (rel.compare(0, s.size(), s) == 0) return noError();
    }
    switch (kind) {
      case EntryKind::Directory: snap[rel] = "dir"; break;
      case EntryKind::Regular: {
        std::string bytes = common_testing::readAll(p);
        snap[rel] = bytes.size() <= 4096 ? "file " + bytes : "file " + digest(bytes);
        break;
      }
      case EntryKind::Symlink: {
        char buf[4096];
        ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        // readlink adds no terminating zero, so the length comes from n; a failure leaves the
        // target empty.
        snap[rel] = "link " + std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
        break;
      }
      default: snap[rel] = "other"; break;
    }
    return noError();
  });
  return snap;
}

std::string diff(const Snapshot& before, const Snapshot& after) {
  std::string out;
  for (const auto& [path, what] : before) {
    auto it = after.find(path);
    if (it == after.end())
      out += "gone: " + path + "\n";
    else if (it->second != what)
      out += "changed: " + path + "\n";
  }
  for (const auto& [path, what] : after) {
    if (before.find(path) == before.end()) out += "new: " + path + "\n";
  }
  return out;
}

std::vector<std::string> filesBelow(const std::string& dir) {
  std::vector<std::string> out;
  // What cannot be read is not below it, as far as the caller's comparison goes.
  (void)walkTree(dir, [&](const std::string& p, EntryKind kind, const Error&) {
    if (kind == EntryKind::Regular) out.push_back(p.substr(dir.size() + 1));
    return noError();
  });
  return out;
}

}  // namespace tool_testing
