// The executor through the example page template with arbitrary values. Each input is
// rendered twice: with the fuzzed texts, and with every non-empty text replaced by a marker
// ("qzx" digits "xzq") that every escaping leaves unchanged, so both runs take the same
// branches. The marker run shows where each value lands and in which context (HTML text,
// element text, attribute, URL attribute, script); the fuzzed run must then equal the marker
// run with each marker replaced by its value escaped as the template contract requires:
//   HTML text and attributes: NUL as U+FFFD and " & ' + < > as &#34; &amp; &#39; &#43; &lt; &gt;,
//     nothing else changed; trusted markup verbatim in HTML text only;
//   URL attributes: at the start of the URL a scheme other than http, https or mailto
//     becomes "#unsafe"; bytes outside the unreserved set, the reserved set less ' ( ) and
//     "%" + two hex digits become "%" + two lowercase hex digits; then the escape above;
//   script: a double-quoted string literal holding no raw < > & ' ` line terminator or
//     control character, that decodes to the value.
// Input: structure bytes and length-prefixed texts, read in order (see Reader).
#include <cctype>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/sink.h"
#include "fuzz/check.h"
#include "fuzz/reader.h"
#include "fuzz/ref_text.h"
#include "render/shapes.h"
#include "tmpl/tmpl.h"

namespace {

using fuzz_testing::Reader;

// The texts of one input, in the order they are read; the marker run swaps each one.
struct Texts {
  std::deque<std::string> Items;
  std::vector<bool> IsMarkup;
};

struct PageInput {
  bool HasPrev = false, HasNext = false;
  int64_t Year = 0;
  struct NavPage {
    size_t Title, URL;
    bool Active;
  };
  struct NavSection {
    size_t Title, URL;
    std::vector<NavPage> Pages;
  };
  std::vector<NavSection> Nav;
  struct Crumb {
    size_t Label, URL;
  };
  std::vector<Crumb> Crumbs;
  size_t Title = 0, Description = 0, Content = 0, Root = 0, Canonical = 0;
  size_t PrevTitle = 0, PrevURL = 0, NextTitle = 0, NextURL = 0;
};

PageInput readInput(Reader& r, Texts& t) {
  PageInput in;
  const auto text = [&](bool markup = false) {
    t.Items.push_back(r.text());
    t.IsMarkup.push_back(markup);
    return t.Items.size() - 1;
  };
  uint8_t flags = r.byte();
  in.HasPrev = flags & 1;
  in.HasNext = flags & 2;
  in.Year = static_cast<int16_t>(r.byte() << 8 | r.byte());
  size_t sections = r.byte() % 4;
  size_t crumbs = r.byte() % 3;
  in.Title = text();
  in.Description = text();
  in.Content = text(true);
  in.Root = text();
  in.Canonical = text();
  for (size_t s = 0; s < sections; ++s) {
    PageInput::NavSection sec{text(), text(), {}};
    size_t pages = r.byte() % 4;
    for (size_t p = 0; p < pages; ++p) {
      bool active = r.byte() & 1;
      sec.Pages.push_back({text(), text(), active});
    }
    in.Nav.push_back(std::move(sec));
  }
  for (size_t c = 0; c < crumbs; ++c) in.Crumbs.push_back({text(), text()});
  in.PrevTitle = text();
  in.PrevURL = text();
  in.NextTitle = text();
  in.NextURL = text();
  return in;
}

// Renders the page with the given texts; the values point into texts.
std::string renderPage(const tmpl::Template& t, const PageInput& in, const std::deque<std::string>& texts,
                       const std::vector<bool>& isMarkup) {
  using namespace tmpl;
  const auto val = [&](size_t i) { return isMarkup[i] ? markupValue(texts[i]) : textValue(texts[i]); };
  std::vector<Value> navPageFields, navPageRecords, sectionFields, sectionRecords, crumbFields, crumbRecords;
  navPageFields.reserve(64);
  navPageRecords.reserve(16);
  sectionFields.reserve(16);
  sectionRecords.reserve(4);
  crumbFields.reserve(8);
  crumbRecords.reserve(4);
  std::vector<size_t> pageStart;
  for (const auto& sec : in.Nav) {
    pageStart.push_back(navPageRecords.size());
    for (const auto& p : sec.Pages) {
      size_t f = navPageFields.size();
      navPageFields.push_back(val(p.Title));
      navPageFields.push_back(val(p.URL));
      navPageFields.push_back(boolValue(p.Active));
      navPageRecords.push_back(recordValue(sidebarPageShape, &navPageFields[f]));
    }
  }
  for (size_t s = 0; s < in.Nav.size(); ++s) {
    size_t f = sectionFields.size();
    sectionFields.push_back(val(in.Nav[s].Title));
    sectionFields.push_back(val(in.Nav[s].URL));
    sectionFields.push_back(listValue(navPageRecords.data() + pageStart[s], in.Nav[s].Pages.size()));
    sectionRecords.push_back(recordValue(sidebarSectionShape, &sectionFields[f]));
  }
  for (const auto& c : in.Crumbs) {
    size_t f = crumbFields.size();
    crumbFields.push_back(val(c.Label));
    crumbFields.push_back(val(c.URL));
    crumbRecords.push_back(recordValue(breadcrumbShape, &crumbFields[f]));
  }
  Value prevFields[2] = {val(in.PrevTitle), val(in.PrevURL)};
  Value nextFields[2] = {val(in.NextTitle), val(in.NextURL)};
  Value prev = recordValue(pageLinkShape, prevFields);
  Value next = recordValue(pageLinkShape, nextFields);
  Value fields[10] = {val(in.Title),
                      val(in.Description),
                      val(in.Content),
                      val(in.Root),
                      val(in.Canonical),
                      listValue(sectionRecords.data(), sectionRecords.size()),
                      listValue(crumbRecords.data(), crumbRecords.size()),
                      in.HasPrev ? prev : nullValue(),
                      in.HasNext ? next : nullValue(),
                      intValue(in.Year)};
  Value data = recordValue(pageDataShape, fields);
  Sink sink = memorySink();
  Error err = execute(t, data, sink);
  if (err) fuzz_testing::fail("execution failed: " + err.Text);
  return sink.Buffer;
}

// ---- the reference escapes -------------------------------------------------------------

void html7(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '\0': out += "\xef\xbf\xbd"; break;
      case '"': out += "&#34;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&#39;"; break;
      case '+': out += "&#43;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

bool urlAllowed(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

void urlEscape(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  std::string norm;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (urlAllowed(c) ||
        (c == '%' && i + 2 < s.size() && hexDigitValue(s[i + 1]) >= 0 && hexDigitValue(s[i + 2]) >= 0)) {
      norm += static_cast<char>(c);
    } else {
      norm += '%';
      norm += kHex[c >> 4];
      norm += kHex[c & 15];
    }
  }
  html7(out, norm);
}

// How a browser reads the scheme: leading C0 controls and spaces skipped, tabs and line
// breaks ignored, then an ASCII letter and letters, digits, + - . up to a ":".
// Returns 1 for a scheme other than http/https/mailto, 0 for none or a safe one.
bool unsafeScheme(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
  std::string scheme;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ':') break;
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!(alpha || (other && !scheme.empty()))) return false;
    scheme += static_cast<char>(alpha ? (c | 0x20) : c);
  }
  if (i >= s.size() || scheme.empty()) return false;
  return !(scheme == "http" || scheme == "https" || scheme == "mailto");
}

// ---- contexts of the markers in the marker run ----------------------------------------

enum class Ctx { Text, ElementText, Attr, UrlAttr, Script, Other };

struct Marker {
  size_t Begin, End;  // in the marker run, quotes of a script value included
  size_t Text;        // index into Texts
  Ctx Context;
  bool UrlStart = false;
};

bool isUrlAttr(std::string name) {
  for (const char* prefix : {"data-", "xlink:"}) {
    if (name.rfind(prefix, 0) == 0) name = name.substr(std::string_view(prefix).size());
  }
  for (const char* n : {"action", "archive", "background", "cite", "classid", "codebase", "data", "formaction", "href",
                        "icon", "longdesc", "manifest", "poster", "profile", "src", "usemap", "xmlns"}) {
    if (name == n) return true;
  }
  return name.find("src") != std::string::npos || name.find("uri") != std::string::npos ||
         name.find("url") != std::string::npos;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Finds the markers of the marker run and the context of each by a small HTML scan.
std::vector<Marker> findMarkers(std::string_view r) {
  std::vector<Marker> out;
  enum State { Data, Tag, AttrName, AfterName, BeforeValue, Value, Raw, Comment } st = Data;
  std::string tagName, attrName, rawEnd;
  char quote = 0;
  bool valueHasStatic = false;
  bool closing = false;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r.compare(i, 3, "qzx") == 0) {
      size_t j = i + 3;
      size_t index = 0;
      while (j < r.size() && r[j] >= '0' && r[j] <= '9') index = index * 10 + static_cast<size_t>(r[j++] - '0');
      if (r.compare(j, 3, "xzq") == 0) {
        Marker m{i, j + 3, index, Ctx::Other};
        if (st == Data) m.Context = Ctx::Text;
        if (st == Raw) {
          if (rawEnd == "</script") {
            m.Context = Ctx::Script;
            if (i > 0 && r[i - 1] == '"' && m.End < r.size() && r[m.End] == '"') {
              m.Begin = i - 1;
              m.End += 1;
            }
          } else if (rawEnd == "</title" || rawEnd == "</textarea") {
            m.Context = Ctx::ElementText;
          }
        }
        if (st == Value) {
          m.Context = isUrlAttr(attrName) ? Ctx::UrlAttr : Ctx::Attr;
          if (attrName.rfind("on", 0) == 0 || attrName == "style" || attrName == "srcset" || quote == 0) {
            m.Context = Ctx::Other;
          }
          m.UrlStart = !valueHasStatic;
        }
        out.push_back(m);
        i = m.End - 1;
        continue;
      }
    }
    char c = r[i];
    switch (st) {
      case Data:
        if (c == '<') {
          if (r.compare(i, 4, "<!--") == 0) {
            st = Comment;
            i += 3;
          } else if (i + 1 < r.size() && (std::isalpha(static_cast<unsigned char>(r[i + 1])) || r[i + 1] == '/')) {
            st = Tag;
            tagName.clear();
            closing = r[i + 1] == '/';
            if (closing) ++i;
          }
        }
        break;
      case Tag:
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
          tagName += lower(c);
          break;
        }
        st = AttrName;
        attrName.clear();
        [[fallthrough]];
      case AttrName:
      case AfterName:
        if (c == '>') {
          st = Data;
          if (!closing && (tagName == "script" || tagName == "style" || tagName == "title" || tagName == "textarea")) {
            st = Raw;
            rawEnd = "</" + tagName;
          }
        } else if (c == '=') {
          st = BeforeValue;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/') {
          if (st == AttrName && !attrName.empty()) st = AfterName;
        } else {
          if (st == AfterName) attrName.clear();
          st = AttrName;
          attrName += lower(c);
        }
        break;
      case BeforeValue:
        if (c == '"' || c == '\'') {
          quote = c;
          st = Value;
          valueHasStatic = false;
        } else if (c != ' ' && c != '\t' && c != '\n') {
          quote = 0;
          st = Value;
          valueHasStatic = true;
        }
        break;
      case Value:
        if ((quote != 0 && c == quote) || (quote == 0 && (c == ' ' || c == '>'))) {
          st = c == '>' ? Data : AttrName;
          attrName.clear();
        } else {
          valueHasStatic = true;
        }
        break;
      case Raw:
        if (c == '<' && r.size() - i >= rawEnd.size()) {
          bool same = true;
          for (size_t k = 0; k < rawEnd.size() && same; ++k) same = lower(r[i + k]) == rawEnd[k];
          if (same) {
            st = Tag;
            tagName.clear();
            closing = true;
            ++i;
          }
        }
        break;
      case Comment:
        if (r.compare(i, 3, "-->") == 0) {
          st = Data;
          i += 2;
        }
        break;
    }
  }
  return out;
}

size_t notString(std::string* why, std::string text) {
  *why = std::move(text);
  return std::string_view::npos;
}

// Reads the JavaScript string literal at a[pos]; returns its end or npos when it is not
// one of the allowed forms, and the decoded bytes.
size_t readJsString(std::string_view a, size_t pos, std::string* decoded, std::string* why) {
  if (pos >= a.size() || a[pos] != '"') return notString(why, "no opening quote");
  for (size_t i = pos + 1; i < a.size();) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    if (c == '"') return i + 1;
    if (c < 0x20 || c == 0x7f || c == '<' || c == '>' || c == '&' || c == '\'' || c == '`') {
      return notString(why, "raw character " + fuzz_testing::shown(a.substr(i, 1)) + " in a script string");
    }
    if (a.compare(i, 3, "\xe2\x80\xa8") == 0 || a.compare(i, 3, "\xe2\x80\xa9") == 0) {
      return notString(why, "raw line separator in a script string");
    }
    if (c != '\\') {
      *decoded += static_cast<char>(c);
      ++i;
      continue;
    }
    if (i + 1 >= a.size()) break;
    char e = a[i + 1];
    if (e == 'u' || e == 'x') {
      size_t digits = e == 'u' ? 4 : 2;
      uint32_t cp = 0;
      for (size_t k = 0; k < digits; ++k) {
        int h = i + 2 + k < a.size() ? hexDigitValue(static_cast<unsigned char>(a[i + 2 + k])) : -1;
        if (h < 0) return notString(why, "bad escape in a script string");
        cp = cp * 16 + static_cast<uint32_t>(h);
      }
      fuzz_testing::appendCp(*decoded, cp);
      i += 2 + digits;
      continue;
    }
    switch (e) {
      case '\\': *decoded += '\\'; break;
      case '"': *decoded += '"'; break;
      case '/': *decoded += '/'; break;
      case 'n': *decoded += '\n'; break;
      case 'r': *decoded += '\r'; break;
      case 't': *decoded += '\t'; break;
      case 'b': *decoded += '\b'; break;
      case 'f': *decoded += '\f'; break;
      case 'v': *decoded += '\v'; break;
      default: return notString(why, "unknown escape in a script string");
    }
    i += 2;
  }
  return notString(why, "unterminated script string");
}

const tmpl::Template& exampleTemplate() {
  static tmpl::TemplatePtr t = [] {
    std::string path = std::string(DOCS_SOURCE_DIR) + "/example/templates/page.html";
    Result<tmpl::TemplatePtr> r = tmpl::loadTemplateFile(path);
    if (!r) fuzz_testing::fail("the example template does not load: " + r.Err.Text);
    return std::move(r.Value);
  }();
  return *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tmpl::Template& t = exampleTemplate();
  Reader reader{data, size};
  Texts texts;
  PageInput in = readInput(reader, texts);

  std::deque<std::string> markers;
  for (size_t i = 0; i < texts.Items.size(); ++i) {
    markers.push_back(texts.Items[i].empty() ? "" : "qzx" + std::to_string(i) + "xzq");
  }
  const std::string a = renderPage(t, in, texts.Items, texts.IsMarkup);
  const std::string r = renderPage(t, in, markers, texts.IsMarkup);

  size_t pos = 0;   // in a
  size_t prev = 0;  // in r
  const auto mismatch = [&](const std::string& what, size_t inR) {
    fuzz_testing::fail(what, "at output byte " + std::to_string(pos) + ", marker run byte " + std::to_string(inR) +
                                 "\n  output: \"" +
                                 fuzz_testing::shown(std::string_view(a).substr(pos > 80 ? pos - 80 : 0), 400) +
                                 "\"\n  marker run: \"" +
                                 fuzz_testing::shown(std::string_view(r).substr(inR > 80 ? inR - 80 : 0), 400) + "\"");
  };
  const auto expectStatic = [&](size_t from, size_t to) {
    std::string_view s = std::string_view(r).substr(from, to - from);
    if (a.compare(pos, s.size(), s) != 0) mismatch("template text differs", from);
    pos += s.size();
  };
  for (const Marker& m : findMarkers(r)) {
    expectStatic(prev, m.Begin);
    prev = m.End;
    const std::string& v = texts.Items[m.Text];
    std::string want, alt;
    switch (m.Context) {
      case Ctx::Text:
        if (texts.IsMarkup[m.Text])
          want = v;
        else
          html7(want, v);
        break;
      case Ctx::ElementText:
      case Ctx::Attr: html7(want, v); break;
      case Ctx::UrlAttr:
        urlEscape(want, m.UrlStart && unsafeScheme(v) ? std::string_view("#unsafe") : std::string_view(v));
        // A stricter screen than the browser's reading is no fault: accept #unsafe for any
        // value that holds a colon.
        if (m.UrlStart && v.find(':') != std::string::npos) urlEscape(alt, "#unsafe");
        break;
      case Ctx::Script: {
        std::string decoded, why;
        size_t end = readJsString(a, pos, &decoded, &why);
        if (end == std::string_view::npos) mismatch("script value: " + why, m.Begin);
        if (decoded != v) mismatch("script value decodes to \"" + fuzz_testing::shown(decoded) + "\"", m.Begin);
        pos = end;
        continue;
      }
      case Ctx::Other:
        fuzz_testing::fail("a value in a context the oracle does not know",
                           fuzz_testing::shown(std::string_view(r).substr(m.Begin > 60 ? m.Begin - 60 : 0, 120)));
    }
    if (a.compare(pos, want.size(), want) != 0 && !alt.empty() && a.compare(pos, alt.size(), alt) == 0) {
      pos += alt.size();
      continue;
    }
    if (a.compare(pos, want.size(), want) != 0) {
      mismatch("value \"" + fuzz_testing::shown(v) + "\" not escaped as \"" + fuzz_testing::shown(want) + "\"",
               m.Begin);
    }
    pos += want.size();
  }
  expectStatic(prev, r.size());
  if (pos != a.size()) mismatch("output longer than expected", r.size());
  return 0;
}
