#include "pipeline/output_log.h"

#include <unordered_map>

#include "base/die.h"
#include "base/fs.h"
#include "base/link_target.h"
#include "base/path.h"

void noteOutput(OutputLog& log, std::string path, std::string_view who) {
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

void noteStaticCopy(const OutputLog& log, std::string_view outputRoot, std::string_view staticDir) {
  // Asked first of each path's top directory, which static/ seldom has for a section.
  std::unordered_map<std::string, bool> tops;
  std::string project;
  for (const std::string& path : log.Paths) {
    if (path.size() <= outputRoot.size() + 1 || !path.starts_with(outputRoot) || path[outputRoot.size()] != '/') {
      continue;
    }
    std::string_view rel = std::string_view(path).substr(outputRoot.size() + 1);
    size_t slash = rel.find('/');
    if (slash != std::string_view::npos) {
      auto [top, fresh] = tops.try_emplace(std::string(rel.substr(0, slash)), false);
      if (fresh) {
        Result<EntryKind> k = lstatKind(joinPath({staticDir, top->first}));
        top->second = k && k.Value == EntryKind::Directory;
      }
      if (!top->second) continue;
    }
    const std::string file = joinPath({staticDir, rel});
    Result<EntryKind> k = lstatKind(file);
    if (!k || k.Value == EntryKind::Missing || k.Value == EntryKind::Directory) continue;
    // A link that leads outside the project was not copied: the page stays.
    if (k.Value == EntryKind::Symlink) {
      if (project.empty()) project = resolvedPath(dirPart(staticDir));
      if (leadsOutside(file, project)) continue;
    }
    std::string msg;
    msg.append(path).append(" written twice: ").append(file).append(" replaces ").append(log.Writers.at(path));
    warn(msg);
  }
}
