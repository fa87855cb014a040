#include "tests/project.h"

namespace tool_testing {

bool isElapsedText(std::string_view t) {
  if (t == "0s") return true;
  if (t.size() > 2 && t.substr(t.size() - 2) == "ms") {
    std::string_view n = t.substr(0, t.size() - 2);
    if (n.empty() || n.size() > 3 || n[0] == '0') return false;
    for (char c : n) if (c < '0' || c > '9') return false;
    return true;
  }
  if (t.empty() || t.back() != 's') return false;
  // [Nh][Nm]S[.fff]s
  bool digit = false;
  for (char c : t.substr(0, t.size() - 1)) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if ((c == 'h' || c == 'm' || c == '.') && digit) {
      digit = false;
    } else {
      return false;
    }
  }
  return digit;
}

std::string sitemapOf(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  for (const auto& [url, priority] : entries) {
    out += "  <url>\n    <loc>https://docs.pelmora.com" + std::string(url) +
           "</loc>\n    <changefreq>monthly</changefreq>\n    <priority>" + std::string(priority) +
           "</priority>\n  </url>\n";
  }
  out += "</urlset>\n";
  return out;
}

}  // namespace tool_testing
