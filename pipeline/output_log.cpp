/*
 * Keeps the latest writer of each path; try_emplace leaves an existing entry alone, so the warning
 * can still name the old one.
 */
#include "pipeline/output_log.h"

#include "base/die.h"

void noteOutput(OutputLog& log, std::string path, std::string_view who) {
  auto [it, fresh] = log.Writers.try_emplace(std::move(path), who);
  if (fresh) return;
  std::string msg;
  msg.append(it->first).append(" written twice: ").append(who).append(" replaces ").append(it->second);
  warn(msg);
  it->second.assign(who);
}
