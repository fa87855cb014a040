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
#include <memory>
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
    // Doubled spaces give no empty words, and quotes have no meaning here, so a wrapper argument
    // cannot hold a space.
    size_t sp = s.find(' ', i);
    if (sp == s.npos) sp = s.size();
    if (sp > i) words.emplace_back(s.substr(i, sp - i));
    i = sp + 1;
  }
  return words;
}

// In the child, before the exec: the fault shim goes first in the tool's lookup order. A
// sanitizer's runtime asks to come first itself; the shim only passes calls on to it.
void preloadFaults(const std::vector<std::pair<std::string, std::string>>& faults) {
  std::string asan = "verify_asan_link_order=0";
  if (const char* old = std::getenv("ASAN_OPTIONS"); old != nullptr && *old != '\0')
    asan = std::string(old) + ":" + asan;
  if (::setenv("LD_PRELOAD", DOCS_FAULT_SHIM_PATH, 1) != 0 || ::setenv("ASAN_OPTIONS", asan.c_str(), 1) != 0) {
    ::_exit(125);
  }
  for (const auto& [name, value] : faults) {
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) ::_exit(125);
  }
}

// In the child, before the exec: the output files, the directory and the limits of opt.
[[noreturn]] void execTool(const std::string& dir, const RunOptions& opt, const std::string& outPath,
                           const std::string& errPath, std::vector<char*>& argv) {
  const std::string& outFile = opt.StdoutPath.empty() ? outPath : opt.StdoutPath;
  int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (opt.StderrReaderGone) {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(120);
    ::close(ends[0]);
    err = ends[1];
  }
  if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
  // The test's own disposition of SIGPIPE must not decide the tool's.
  ::signal(SIGPIPE, SIG_DFL);
  if (::chdir(dir.c_str()) != 0) ::_exit(121);
  if (opt.Umask >= 0) ::umask(static_cast<mode_t>(opt.Umask));
  if (opt.FileSizeLimit >= 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {
      static_cast<rlim_t>(opt.FileSizeLimit), static_cast<rlim_t>(opt.FileSizeLimit)
    };
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(122);
  }
  if (opt.AddressSpaceLimit >= 0) {
    struct rlimit lim {
      static_cast<rlim_t>(opt.AddressSpaceLimit), static_cast<rlim_t>(opt.AddressSpaceLimit)
    };
    if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(122);
  }
  if (opt.Unprivileged && common_testing::isRoot() && !common_testing::becomeNobody()) ::_exit(123);
  if (!opt.Faults.empty()) preloadFaults(opt.Faults);
  ::alarm(opt.TimeoutSeconds);
  ::execvp(argv[0], argv.data());  // the wrapper is looked up in PATH
  ::_exit(124);
}

}  // namespace

StartedRun startRun(const std::string& dir, const RunOptions& opt) {
  StartedRun run;
  run.Logs = std::make_unique<common_testing::TempDir>();
  const common_testing::TempDir& logs = *run.Logs;
  const std::string outPath = logs / "stdout";
  const std::string errPath = logs / "stderr";

  std::vector<std::string> words = wrapperWords();
  std::string tool = toolPath();
  if (opt.Unprivileged && common_testing::isRoot()) {
    // The build tree may lie where the unprivileged identity cannot reach (below /root):
    // that identity runs a copy in the temporary directory instead.
    logs.write("docs-build", common_testing::readAll(tool), 0755);
    tool = logs / "docs-build";
  }
  words.push_back(tool);
  words.insert(words.end(), opt.Args.begin(), opt.Args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) execTool(dir, opt, outPath, errPath, argv);
  run.Pid = pid;
  return run;
}

ToolRun finishRun(StartedRun& run) {
  ToolRun r;
  if (run.Pid <= 0) return r;
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(run.Pid, &status, 0)) < 0 && errno == EINTR) {
  }
  run.Pid = -1;
  if (got < 0) return r;
  if (WIFEXITED(status)) r.Status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.Signal = WTERMSIG(status);
  r.Out = common_testing::readAll(*run.Logs / "stdout");
  r.Err = common_testing::readAll(*run.Logs / "stderr");
  run.Logs.reset();
  return r;
}

ToolRun runTool(const std::string& dir, const RunOptions& opt) {
  StartedRun run = startRun(dir, opt);
  if (run.Pid > 0 && opt.KillAfterMicros >= 0) {
    struct timespec ts {
      opt.KillAfterMicros / 1000000, (opt.KillAfterMicros % 1000000) * 1000
    };
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    ::kill(run.Pid, SIGKILL);
  }
  return finishRun(run);
}

}  // namespace tool_testing
