/*
 * Turns a finished build into terminal text and a report for the open pages. BuildTerminal carries
 * the memory between builds: tellBuild compares the new warnings with those of the last good
 * build, prints, and only then replaces them. A failed build leaves that memory of warnings, moves
 * and added pages as it was, so the next build is still compared with the site being served.
 */
#include "serve/build_terminal.h"

#include <time.h>

#include <algorithm>

#include "base/die.h"
#include "base/printable.h"
#include "base/sink.h"
#include "pipeline/elapsed.h"

namespace {

// A comma goes in wherever the digits left are a multiple of three: 1234567 gets one with 6 left
// and one with 3 left. The test on i keeps 123 from starting with a comma.
std::string thousands(size_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string clockNow() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  char buf[16];
  ::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  return buf;
}

// The message may hold bytes from file names or content, so it is made printable; the prefix is
// taken as it is.
std::string line(std::string_view prefix, std::string_view message) {
  std::string text(prefix);
  appendPrintable(text, message);
  text.push_back('\n');
  return text;
}

}  // namespace

std::string changedFiles(const std::vector<std::string>& changed) {
  if (changed.empty()) return "no file";
  if (changed.size() > 2) return std::to_string(changed.size()) + " files";
  std::string out;
  for (const std::string& c : changed) {
    if (!out.empty()) out.append(", ");
    appendPrintable(out, c);
  }
  return out;
}

std::string warningCount(size_t total, size_t added, size_t gone) {
  std::string out = thousands(total);
  if (added == 0 && gone == 0) return out;
  out.append(" (+").append(thousands(added)).append(", \xE2\x88\x92").append(thousands(gone)).append(")");
  return out;
}

BuildReport tellBuild(BuildTerminal& t, const SiteBuild& b, uint64_t number) {
  BuildReport r;
  r.Number = number;
  r.Ok = b.Ok;
  std::string out, err;
  if (!b.Ok) {
    r.Fatal = line(kErrorPrefix, b.Fatal);
    // The report holds the line without the line feed that the terminal needs.
    r.Fatal.pop_back();
  }

  // The warnings not in the last good build, in their order (most builds change none).
  std::vector<const std::string*> fresh;
  const bool same = b.Warnings == t.Warnings;
  if (!same) {
    // Counts copies, so a warning that occurred once and now occurs twice is fresh once. The keys
    // are views into t.Warnings, which must not change while this map lives.
    std::unordered_map<std::string_view, size_t> before;
    for (const std::string& w : t.Warnings) ++before[w];
    for (const std::string& w : b.Warnings) {
      auto old = before.find(w);
      if (old == before.end() || old->second == 0) {
        fresh.push_back(&w);
      } else {
        --old->second;
      }
    }
  }
  const size_t added = fresh.size();
  // What was there plus what came, less what is there now: 5 before, 1 fresh and 4 now leave 2
  // gone. It cannot fall below zero, as each warning that is not fresh used up one of the old
  // ones.
  const size_t gone = t.Warnings.size() + added - b.Warnings.size();

  if (!t.Told) {
    for (const std::string& w : b.Warnings) err.append(line(kWarnPrefix, w));
    if (b.Ok) {
      out = "Built " + std::to_string(b.Site->PageCount) + " pages in " + formatMillis(b.Millis) + "\n";
    } else {
      err.append(r.Fatal).append("\n");
    }
  } else {
    std::string head = clockNow() + " " + changedFiles(b.Changed) + ": ";
    if (b.Ok) {
      head += "built " + thousands(static_cast<size_t>(b.Site->PageCount)) + " pages in " + std::to_string(b.Millis) +
              " ms, warnings " + warningCount(b.Warnings.size(), added, gone) + "\n";
      out = head;
      for (const std::string* w : fresh) err.append(line(kWarnPrefix, *w));
    } else {
      err = head + r.Fatal + "\n";
      for (const std::string* w : fresh) err.append(line(kWarnPrefix, *w));
    }
  }
  // The first build's warnings come before its summary, as docs-build writes them; a later
  // build's line comes before its warnings.
  if (t.Told && !out.empty()) (void)writeAll(1, "standard output", out);
  if (!err.empty()) (void)writeAll(2, "standard error", err);
  if (!t.Told && !out.empty()) (void)writeAll(1, "standard output", out);
  t.Told = true;

  // An unchanged list needs no new keys, and a failed build must not replace the warnings of the
  // pages still served.
  if (b.Ok && !same) {
    t.Warnings = b.Warnings;
    t.PageWarnings.clear();
    for (const std::string& w : b.Warnings) {
      std::string text = line(kWarnPrefix, w);
      text.pop_back();
      std::string key = pageKeyOfWarning(text);
      if (!key.empty()) t.PageWarnings.push_back(PageWarning{std::move(key), std::move(text)});
    }
  }
  r.Warnings = t.PageWarnings;
  if (b.Ok) {
    // A 404 tells of the pages that moved lately; a page in view follows its file.
    constexpr size_t kKept = 20;
    // Walking backwards while inserting at the front keeps the build's own order: moves A, B
    // before an old C give A, B, C.
    for (auto m = b.Moves.rbegin(); m != b.Moves.rend(); ++m) {
      t.Moves.insert(t.Moves.begin(), *m);
      t.Moves.front().Build = number;
    }
    t.Added.insert(t.Added.begin(), b.Added.begin(), b.Added.end());
    // Cut from the end, where the oldest entries are.
    if (t.Moves.size() > kKept) t.Moves.resize(kKept);
    if (t.Added.size() > kKept) t.Added.resize(kKept);
    r.Styles = b.Styles;
  } else {
    r.Context = failureContext(b.Fatal);
  }
  r.Moves = t.Moves;
  r.Added = t.Added;
  return r;
}
