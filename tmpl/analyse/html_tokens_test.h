#pragma once
// A small HTML tokenizer of the tests' own, after the tokenization states of browsers: it
// turns a page into its structure (start tags with their attribute names, end tags,
// comments, declarations) so that tests can check that no printed value changed it.
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tmpl_testing {

inline char low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
inline bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Attr {
  std::string Name;
  std::string Value;  // as written, references not decoded
};

// "<name attr1 attr2>", "</name>", "<!--comment-->", "<!decl>" in page order; the attributes
// of start tags with their values go to attrs when it is given.
inline std::vector<std::string> structure(std::string_view s, std::vector<Attr>* attrs = nullptr,
                                          std::vector<std::string>* scripts = nullptr) {
  std::vector<std::string> out;
  size_t i = 0, n = s.size();
  std::string rawEnd;  // the element whose text we are in ("" = normal data)
  while (i < n) {
    if (!rawEnd.empty()) {
      // Text of script/style/title/textarea/xmp...: runs to "</name" + delimiter. In script
      // text, "<!--" ... "<script" makes "</script" not end it until "-->".
      bool script = rawEnd == "script";
      int esc = 0;  // 0 normal, 1 escaped, 2 double escaped
      size_t j = i;
      for (;; ++j) {
        if (j >= n) {
          i = n;
          break;
        }
        auto at = [&](std::string_view p) {
          if (j + p.size() > n) return false;
          for (size_t k = 0; k < p.size(); ++k) {
            if (low(s[j + k]) != p[k]) return false;
          }
          return true;
        };
        auto delimAfter = [&](size_t len) {
          return j + len < n && (space(s[j + len]) || s[j + len] == '/' || s[j + len] == '>');
        };
        std::string endTag = "</" + rawEnd;
        if (at(endTag) && delimAfter(endTag.size())) {
          if (script && esc == 2) {
            esc = 1;
            j += endTag.size() - 1;
            continue;
          }
          if (script && scripts != nullptr) scripts->push_back(std::string(s.substr(i, j - i)));
          i = j;
          rawEnd.clear();
          break;
        }
        if (script) {
          if (esc == 0 && at("<!--")) {
            esc = 1;
            j += 3;
          } else if (esc != 0 && at("-->")) {
            esc = 0;
            j += 2;
          } else if (esc == 1 && at("<script") && delimAfter(7)) {
            esc = 2;
            j += 6;
          }
        }
      }
      continue;
    }
    if (s[i] != '<') {
      ++i;
      continue;
    }
    if (s.compare(i, 4, "<!--") == 0) {
      size_t j = i + 4;
      // "<!-->" and "<!--->" end at once.
      if (j < n && s[j] == '>') {
        out.push_back("<!---->");
        i = j + 1;
        continue;
      }
      if (j + 1 < n && s[j] == '-' && s[j + 1] == '>') {
        out.push_back("<!---->");
        i = j + 2;
        continue;
      }
      size_t e = s.find("-->", j);
      size_t e2 = s.find("--!>", j);
      size_t end = std::min(e == std::string_view::npos ? n : e + 3, e2 == std::string_view::npos ? n : e2 + 4);
      out.push_back("<!--" + std::string(s.substr(j, std::min(end, n) - j)));
      i = end;
      continue;
    }
    if (i + 1 < n && (s[i + 1] == '!' || s[i + 1] == '?')) {
      size_t e = s.find('>', i);
      out.push_back("<!decl>");
      i = e == std::string_view::npos ? n : e + 1;
      continue;
    }
    bool end = i + 1 < n && s[i + 1] == '/';
    size_t j = i + (end ? 2 : 1);
    if (j >= n || !alpha(s[j])) {
      if (end) {  // "</" + non-letter: a bogus comment up to ">"
        size_t e = s.find('>', i);
        out.push_back("<!decl>");
        i = e == std::string_view::npos ? n : e + 1;
      } else {
        ++i;
      }
      continue;
    }
    std::string name;
    while (j < n && !space(s[j]) && s[j] != '/' && s[j] != '>') name += low(s[j++]);
    std::string tok = (end ? "</" : "<") + name;
    // Attributes: names, then values in their three forms.
    std::string seen = " ";
    for (;;) {
      while (j < n && (space(s[j]) || s[j] == '/')) ++j;
      if (j >= n) break;
      if (s[j] == '>') {
        ++j;
        break;
      }
      std::string attr;
      attr += low(s[j++]);  // the first character may be '='
      while (j < n && !space(s[j]) && s[j] != '/' && s[j] != '>' && s[j] != '=') attr += low(s[j++]);
      tok += " " + attr;
      while (j < n && space(s[j])) ++j;
      std::string value;
      if (j < n && s[j] == '=') {
        ++j;
        while (j < n && space(s[j])) ++j;
        if (j < n && (s[j] == '"' || s[j] == '\'')) {
          char q = s[j++];
          size_t v0 = j;
          while (j < n && s[j] != q) ++j;
          value = std::string(s.substr(v0, j - v0));
          if (j < n) ++j;
        } else {
          size_t v0 = j;
          while (j < n && !space(s[j]) && s[j] != '>') ++j;
          value = std::string(s.substr(v0, j - v0));
        }
      }
      // The browser keeps the first of the attributes with one name.
      bool again = seen.find(" " + attr + " ") != std::string::npos;
      seen += attr + " ";
      if (attrs != nullptr && !end && !again) attrs->push_back(Attr{attr, value});
    }
    tok += ">";
    out.push_back(tok);
    i = j;
    if (!end) {
      static const char* raw[] = {"script", "style",   "title",    "textarea", "xmp",
                                  "iframe", "noembed", "noframes", "noscript"};
      for (const char* r : raw) {
        if (name == r) rawEnd = r;
      }
    }
  }
  return out;
}

}  // namespace tmpl_testing

namespace tmpl_testing {

// Decodes numeric character references and the few named ones that matter for URLs.
inline std::string decodeReferences(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '&') {
      out += v[i];
      continue;
    }
    size_t j = i + 1;
    if (j < v.size() && v[j] == '#') {
      ++j;
      bool hex = j < v.size() && (v[j] == 'x' || v[j] == 'X');
      if (hex) ++j;
      unsigned long cp = 0;
      size_t d0 = j;
      while (j < v.size() &&
             (hex ? std::isxdigit(static_cast<unsigned char>(v[j])) : std::isdigit(static_cast<unsigned char>(v[j])))) {
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(v[j]))
                                                                   ? v[j] - '0'
                                                                   : (v[j] | 32) - 'a' + 10);
        if (cp > 0x10FFFF) cp = 0x10FFFF + 1;
        ++j;
      }
      if (j == d0) {
        out += '&';
        continue;
      }
      if (j < v.size() && v[j] == ';') ++j;
      out += cp < 0x80 ? static_cast<char>(cp) : '?';
      i = j - 1;
      continue;
    }
    static const std::pair<const char*, char> named[] = {{"amp;", '&'},  {"lt;", '<'},      {"gt;", '>'},
                                                         {"quot;", '"'}, {"apos;", '\''},   {"colon;", ':'},
                                                         {"Tab;", '\t'}, {"NewLine;", '\n'}};
    bool done = false;
    for (const auto& [name, c] : named) {
      std::string_view nm(name);
      if (v.substr(j, nm.size()) == nm) {
        out += c;
        i = j + nm.size() - 1;
        done = true;
        break;
      }
    }
    if (!done) out += '&';
  }
  return out;
}

// Whether a URL, as a browser reads it, names the javascript, vbscript or data scheme.
inline bool dangerousUrl(std::string_view url) {
  std::string u;
  size_t i = 0;
  while (i < url.size() && static_cast<unsigned char>(url[i]) <= 0x20) ++i;
  for (; i < url.size(); ++i) {
    char c = url[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    u += low(c);
  }
  return u.rfind("javascript:", 0) == 0 || u.rfind("vbscript:", 0) == 0 || u.rfind("data:", 0) == 0;
}

}  // namespace tmpl_testing

namespace tmpl_testing {

// The shape of JavaScript text: one letter per token (s string, t template literal, r regular
// expression, w word or number, or the punctuation itself), comments dropped. A value that
// stayed inside its string literal leaves the shape as it was.
inline std::string jsShape(std::string_view js) {
  std::string shape;
  char prev = 0;          // the last token's letter
  bool lineStart = true;  // only white space and comments since the last line break
  size_t i = 0, n = js.size();
  auto isWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
  };
  // LF, CR, U+2028, U+2029: the length of the line terminator at k, or 0.
  auto lineEnd = [&](size_t k) -> size_t {
    if (js[k] == '\n' || js[k] == '\r') return 1;
    if (js.substr(k, 3) == "\xE2\x80\xA8" || js.substr(k, 3) == "\xE2\x80\xA9") return 3;
    return 0;
  };
  while (i < n) {
    char c = js[i];
    if (size_t le = lineEnd(i)) {
      i += le;
      lineStart = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (js.substr(i, 2) == "//" || js.substr(i, 4) == "<!--" || (lineStart && js.substr(i, 3) == "-->")) {
      while (i < n && lineEnd(i) == 0) ++i;
    } else if (js.substr(i, 2) == "/*") {
      size_t e = js.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
    } else if (c == '"' || c == '\'' || c == '`') {
      // A line feed or carriage return ends a broken string (the script does not compile).
      ++i;
      while (i < n && js[i] != c && (c == '`' || (js[i] != '\n' && js[i] != '\r'))) i += js[i] == '\\' ? 2 : 1;
      ++i;
      shape += prev = (c == '`' ? 't' : 's');
      lineStart = false;
    } else if (c == '/' && !(prev == 'w' || prev == ')' || prev == ']' || prev == 's' || prev == 't' || prev == 'r')) {
      ++i;
      bool cls = false;
      while (i < n && (cls || js[i] != '/') && lineEnd(i) == 0) {
        if (js[i] == '\\')
          ++i;
        else if (js[i] == '[')
          cls = true;
        else if (js[i] == ']')
          cls = false;
        ++i;
      }
      ++i;
      shape += prev = 'r';
      lineStart = false;
    } else if (isWord(c)) {
      size_t w0 = i;
      while (i < n && isWord(js[i]) && lineEnd(i) == 0) ++i;
      // After these words a "/" starts a regular expression, as after an operator.
      std::string_view word = js.substr(w0, i - w0);
      bool op = false;
      for (const char* k : {"return", "typeof", "instanceof", "in", "of", "new", "delete", "void", "throw", "case",
                            "do", "else", "yield", "await"}) {
        op = op || word == k;
      }
      shape += 'w';
      prev = op ? 'k' : 'w';
      lineStart = false;
    } else {
      shape += prev = c;
      ++i;
      lineStart = false;
    }
  }
  return shape;
}

}  // namespace tmpl_testing
