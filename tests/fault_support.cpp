/*
 * Runs the built tool in a child process on a throwaway project and turns directory trees into
 * maps that can be compared. A test fills a Project, may take modes or ownership away, and calls
 * runTool, which gathers exit status, signal and both output streams; snapshots taken around runs
 * then go through diff. giveAway belongs after the files are written, since it changes only what
 * exists at that moment, and unlock belongs last, before the temporary tree is removed. Calls
 * share no state except the environment variables that choose the binary and its wrapper.
 */
#include "tests/fault_support.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/fs.h"
#include "base/path.h"

namespace fault {

const std::string_view kFlatTemplate =
    "<!DOCTYPE html>\n<title>{{.Title}}</title>\n<link rel=\"canonical\" href=\"{{.Canonical}}\">\n"
    "{{range .Breadcrumbs}}<li>{{if .URL}}<a href=\"{{.URL}}\">{{.Label}}</a>{{else}}{{.Label}}{{end}}</li>\n{{end}}"
    "{{with .Prev}}<a rel=\"prev\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "{{with .Next}}<a rel=\"next\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "<main>\n{{.Content}}</main>\n";

// Unlike kFlatTemplate this has no canonical link and no breadcrumbs, so tests of those need the
// other one.
const std::string_view kNavTemplate =
    "<!DOCTYPE html>\n<title>{{.Title}}</title>\n<link rel=\"stylesheet\" href=\"{{.Root}}style.css\">\n"
    "<nav>{{range .Nav}}<h2><a href=\"{{.URL}}\">{{.Title}}</a></h2>\n"
    "{{range .Pages}}<a href=\"{{.URL}}\"{{if .Active}} aria-current=\"page\"{{end}}>{{.Title}}</a>\n{{end}}{{end}}</nav>\n"
    "{{with .Prev}}<a rel=\"prev\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "{{with .Next}}<a rel=\"next\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "<main>\n{{.Content}}</main>\n";

std::string toolPath() {
  // An empty DOCS_TOOL counts as unset and falls through to the built-in choice.
  if (const char* tool = std::getenv("DOCS_TOOL"); tool != nullptr && *tool != '\0') return tool;
#ifdef DOCS_FAULT_TOOL
  return DOCS_FAULT_TOOL;
#else
  const char* bin = std::getenv("DOCS_BINARY_DIR");
  return std::string(bin != nullptr ? bin : "..") + "/docs-build";
#endif
}

bool wrapped() {
  const char* w = std::getenv("DOCS_TOOL_WRAPPER");
  return w != nullptr && *w != '\0';
}

Run runTool(const std::string& dir, const RunOptions& opt) {
  // Status -1 with Signal 0 is what the caller gets if fork or waitpid fails.
  Run r;
  testing_support::TempDir logs;
  const std::string outPath = logs / "stdout";
  const std::string errPath = logs / "stderr";

  // argv: the wrapper's words (split at spaces), then the tool.
  std::vector<std::string> words;
  // There is no quoting: a wrapper argument cannot contain a space. Repeated spaces give no empty
  // words: in "a  b" the second space is found at i = 2, where sp equals i, so nothing is added.
  if (const char* w = std::getenv("DOCS_TOOL_WRAPPER")) {
    std::string_view s = w;
    size_t i = 0;
    while (i < s.size()) {
      size_t sp = s.find(' ', i);
      if (sp == s.npos) sp = s.size();
      if (sp > i) words.emplace_back(s.substr(i, sp - i));
      i = sp + 1;
    }
  }
  std::string tool = toolPath();
  if (opt.Unprivileged && ::geteuid() == 0) {
    // The build tree may lie where the unprivileged identity cannot reach (below /root):
    // that identity runs a copy in the temporary directory instead.
    logs.write("docs-build", testing_support::readAll(tool), 0755);
    tool = logs / "docs-build";
  }
  words.push_back(tool);
  words.insert(words.end(), opt.Args.begin(), opt.Args.end());
  // The pointers refer to the strings inside words, so words must not change from here until
  // execvp.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    // The logs are opened before the identity is dropped and before the size limit is set, so
    // neither can stop their creation. Exit codes 120 to 124 mark a setup step that failed in the
    // child and reach the caller as Status.
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
    if (::chdir(dir.c_str()) != 0) ::_exit(121);
    if (opt.Umask >= 0) ::umask(static_cast<mode_t>(opt.Umask));
    // With SIGXFSZ ignored, which execvp preserves, an oversized write fails with EFBIG instead of
    // killing the tool. The limit covers the redirected output files too.
    if (opt.FileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim{static_cast<rlim_t>(opt.FileSizeLimit), static_cast<rlim_t>(opt.FileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(122);
    }
    // Groups go first and the user id last: once the uid is dropped, the process may no longer
    // change its groups.
    if (opt.Unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0) {
        ::_exit(123);
      }
    }
    ::alarm(opt.TimeoutSeconds);
    ::execvp(argv[0], argv.data());  // the wrapper is looked up in PATH
    ::_exit(124);
  }
  // 1250000 microseconds become 1 s and 250000000 ns. An interrupted nanosleep stores the
  // remaining time in ts, so the loop resumes rather than restarts. A child that has already
  // exited is not yet reaped, so its pid cannot have been reused and its exit status stands.
  if (opt.KillAfterMicros >= 0) {
    struct timespec ts{opt.KillAfterMicros / 1000000, (opt.KillAfterMicros % 1000000) * 1000};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return r;
  }
  if (WIFEXITED(status)) r.Status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.Signal = WTERMSIG(status);
  r.Out = testing_support::readAll(outPath);
  r.Err = testing_support::readAll(errPath);
  return r;
}

Project::Project(std::string_view pageTemplate) {
  Dir = Root / "proj";
  Outside = Root / "outside";
  Root.mkdir("proj/content");
  Root.mkdir("proj/static");
  Root.write("proj/templates/page.html", pageTemplate);
  Root.write("outside/keep.txt", "outside the project\n");
}

void Project::write(std::string_view rel, std::string_view bytes, mode_t mode) const {
  Root.write("proj/" + std::string(rel), bytes, mode);
}

// The title is inserted as it is, so a line break in it would start another front-matter line. The
// order line is written even for 0.
void Project::page(std::string_view rel, std::string_view title, std::string_view body, long order) const {
  std::string text = "---\ntitle: " + std::string(title) + "\norder: " + std::to_string(order) + "\n---\n";
  text += body;
  write("content/" + std::string(rel), text);
}

void Project::mkdir(std::string_view rel) const { Root.mkdir("proj/" + std::string(rel)); }

// The target is stored unchanged, so a relative one is resolved from the link's own directory. An
// existing entry at rel aborts the test program.
void Project::symlink(std::string_view target, std::string_view rel) const {
  std::string link = path(rel);
  makeDirs(dirPart(link));
  if (::symlink(std::string(target).c_str(), link.c_str()) != 0) std::abort();
}

void unlock(const std::string& path) {
  ::chmod(path.c_str(), 0755);
  // Pre-order: each directory is opened up before its entries are read.
  walkTree(path, [](const std::string& p, EntryKind kind, const Error&) {
    if (kind == EntryKind::Directory) ::chmod(p.c_str(), 0755);
    return noError();
  });
}

Error giveAway(const std::string& path) {
  if (::geteuid() != 0) return noError();
  // lchown changes a link itself, so files outside the tree that links point to keep their owner.
  // The first error ends the walk.
  return walkTree(path, [](const std::string& p, EntryKind, const Error& err) {
    if (err) return err;
    if (::lchown(p.c_str(), 65534, 65534) != 0) return fsError("lchown", p, errno);
    return noError();
  });
}

namespace {

std::string digest(const std::string& bytes) {
  // Unsigned arithmetic wraps, which the hash relies on. The length is part of the text, so
  // contents of different sizes never compare equal.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return std::to_string(bytes.size()) + " bytes, fnv " + std::to_string(h);
}

}  // namespace

Snapshot snapshot(const std::string& root, std::initializer_list<std::string_view> skip) {
  Snapshot snap;
  walkTree(root, [&](const std::string& p, EntryKind kind, const Error& err) {
    // root must not end in a slash: the +1 skips the separator, and root itself becomes "".
    std::string rel = p.size() > root.size() ? p.substr(root.size() + 1) : "";
    // An error becomes the entry's value, so diff reports a path that is readable in only one of
    // two snapshots.
    if (err) {
      snap[rel] = "error: " + err.Text;
      return noError();
    }
    // This is a plain text prefix: "dist" also leaves out "dist2/a".
    for (std::string_view s : skip) {
      if (rel.compare(0, s.size(), s) == 0) return noError();
    }
    switch (kind) {
      case EntryKind::Directory: snap[rel] = "dir"; break;
      case EntryKind::Regular: {
        std::string bytes = testing_support::readAll(p);
        // Up to 4096 bytes are kept whole; from 4097 on only the digest is. Modes, owners and
        // times are not recorded, so diff cannot see them change.
        snap[rel] = bytes.size() <= 4096 ? "file " + bytes : "file " + digest(bytes);
        break;
      }
      case EntryKind::Symlink: {
        char buf[4096];
        ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        // readlink adds no terminating null, so the length comes from n; a failure gives an empty
        // target.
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
  // The kind is part of the value, so a file replaced by a directory counts as changed. Additions
  // need the second pass, because this one visits only the old paths.
  for (const auto& [path, what] : before) {
    auto it = after.find(path);
    if (it == after.end()) out += "gone: " + path + "\n";
    else if (it->second != what) out += "changed: " + path + "\n";
  }
  for (const auto& [path, what] : after) {
    if (before.find(path) == before.end()) out += "new: " + path + "\n";
  }
  return out;
}

std::vector<std::string> filesBelow(const std::string& dir) {
  std::vector<std::string> out;
  walkTree(dir, [&](const std::string& p, EntryKind kind, const Error&) {
    if (kind == EntryKind::Regular) out.push_back(p.substr(dir.size() + 1));
    return noError();
  });
  return out;
}

}  // namespace fault
