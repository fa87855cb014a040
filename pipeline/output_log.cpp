/*
 * Keeps the latest writer of each output path and warns on every replacement, first between pages,
 * then against the static copy.
 */
#include "pipeline/output_log.h"

#include <unordered_set>

#include "base/die.h"
#include "base/path.h"

void noteOutput(OutputLog& log, std::string path, std::string_view who) {
  // When the path is known, try_emplace changes nothing, so it->second still names the earlier
  // writer for the warning.
  auto [it, fresh] = log.Writers.try_emplace(std::move(path), who);
  if (fresh) {
    log.Paths.push_back(it->first);
    return;
  }
  std::string msg;
  msg.append(it->first).append(" written twice: ").append(who).append(" replaces ").append(it->second);
  warn(msg);
  it->second.assign(who);
}

void noteStaticCopy(const OutputLog& log, const std::vector<std::string>& copied, std::string_view outputRoot,
                    std::string_view staticDir) {
  const std::unordered_set<std::string_view> replaced(copied.begin(), copied.end());
  for (const std::string& path : log.Paths) {
    if (!replaced.contains(path)) continue;
    // Drops outputRoot and its slash: under "dist", "dist/a.html" becomes "a.html".
    const std::string file = joinPath({staticDir, std::string_view(path).substr(outputRoot.size() + 1)});
    std::string msg;
    msg.append(path).append(" written twice: ").append(file).append(" replaces ").append(log.Writers.at(path));
    warn(msg);
  }
}
