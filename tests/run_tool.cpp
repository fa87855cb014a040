#include "tests/run_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "testing/support.h"

namespace tool_testing {

std::string toolPath() {
  if (const char* tool = std::getenv("DOCS_TOOL"); tool != nullptr && *tool != '\0') return tool;
  return DOCS_TOOL_PATH;
}

bool wrapped() {
  const char* w = std::getenv("DOCS_TOOL_WRAPPER");
  return w != nullptr && *w != '\0';
}

namespace {

// The wrapper's words, split at spaces.
std::vector<std::string> wrapperWords() {
  std::vector<std::string> words;
  const char* w = std::getenv("DOCS_TOOL_WRAPPER");
  if (w == nullptr) return words;
  std::string_view s = w;
  size_t i = 0;
  while (i < s.size()) {
    size_t sp = s.find(' ', i);
    if (sp == s.npos) sp = s.size();
    if (sp > i) words.emplace_back(s.substr(i, sp - i));
    i = sp + 1;
  }
  return words;
}

// In the child, before the exec: the output files, the directory and the limits of opt.
[[noreturn]] void execTool(const std::string& dir, const RunOptions& opt, const std::string& outPath,
                           const std::string& errPath, std::vector<char*>& argv) {
  int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
  if (::chdir(dir.c_str()) != 0) ::_exit(121);
  if (opt.Umask >= 0) ::umask(static_cast<mode_t>(opt.Umask));
  if (opt.FileSizeLimit >= 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim{static_cast<rlim_t>(opt.FileSizeLimit), static_cast<rlim_t>(opt.FileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(122);
  }
  if (opt.Unprivileged && testing_support::isRoot() && !testing_support::becomeNobody()) ::_exit(123);
  ::alarm(opt.TimeoutSeconds);
  ::execvp(argv[0], argv.data());  // the wrapper is looked up in PATH
  ::_exit(124);
}

}  // namespace

ToolRun runTool(const std::string& dir, const RunOptions& opt) {
  ToolRun r;
  testing_support::TempDir logs;
  const std::string outPath = logs / "stdout";
  const std::string errPath = logs / "stderr";

  std::vector<std::string> words = wrapperWords();
  std::string tool = toolPath();
  if (opt.Unprivileged && testing_support::isRoot()) {
    // The build tree may lie where the unprivileged identity cannot reach (below /root):
    // that identity runs a copy in the temporary directory instead.
    logs.write("docs-build", testing_support::readAll(tool), 0755);
    tool = logs / "docs-build";
  }
  words.push_back(tool);
  words.insert(words.end(), opt.Args.begin(), opt.Args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) execTool(dir, opt, outPath, errPath, argv);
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

}  // namespace tool_testing
