#include "markdown/conformance/examples.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "base/ascii.h"

namespace conformance_testing {
namespace {

// Just enough JSON for the data files; any surprise is an error naming the byte offset.
struct Reader {
  std::string_view S;
  size_t I = 0;
  std::string Problem;

  bool failed() const { return !Problem.empty(); }
  void fail(std::string what) {
    if (Problem.empty()) Problem = what + " at byte " + std::to_string(I);
  }
  void skipSpace() {
    while (I < S.size() && (S[I] == ' ' || S[I] == '\n' || S[I] == '\t' || S[I] == '\r')) ++I;
  }
  bool eat(char c) {
    skipSpace();
    if (I < S.size() && S[I] == c) {
      ++I;
      return true;
    }
    return false;
  }
  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xc0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += char(0xe0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3f));
      out += char(0x80 | (cp & 0x3f));
    } else {
      out += char(0xf0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3f));
      out += char(0x80 | ((cp >> 6) & 0x3f));
      out += char(0x80 | (cp & 0x3f));
    }
  }
  bool hex4(unsigned& cp) {
    if (I + 4 > S.size()) return false;
    cp = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = S[I + k];
      unsigned d = c >= '0' && c <= '9'   ? unsigned(c - '0')
                   : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                   : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                          : 16u;
      if (d == 16) return false;
      cp = cp * 16 + d;
    }
    I += 4;
    return true;
  }
  std::string string() {
    std::string out;
    if (!eat('"')) {
      fail("expected a string");
      return out;
    }
    while (I < S.size() && S[I] != '"') {
      if (S[I] != '\\') {
        out += S[I++];
        continue;
      }
      if (++I >= S.size()) break;
      char e = S[I++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'u': {
          unsigned cp = 0;
          if (!hex4(cp)) {
            fail("bad \\u escape");
            return out;
          }
          if (cp >= 0xd800 && cp < 0xdc00 && S.substr(I, 2) == "\\u") {
            I += 2;
            unsigned lo = 0;
            if (!hex4(lo) || lo < 0xdc00 || lo >= 0xe000) {
              fail("bad surrogate pair");
              return out;
            }
            cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00);
          }
          appendUtf8(out, cp);
          break;
        }
        default: fail(std::string("unknown escape \\") + e); return out;
      }
    }
    if (!eat('"')) fail("unterminated string");
    return out;
  }
  int number() {
    size_t start = I;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I;
    if (I == start || I - start > 9) {
      fail("expected a number");
      return 0;
    }
    return std::atoi(std::string(S.substr(start, I - start)).c_str());
  }
  std::vector<Example> examples() {
    std::vector<Example> out;
    if (!eat('[')) fail("expected '['");
    while (!failed() && eat('{')) {
      Example ex;
      bool hasNumber = false, hasMarkdown = false, hasHtml = false;
      do {
        std::string key = string();
        if (!eat(':')) fail("expected ':'");
        skipSpace();
        if (failed()) break;
        if (I < S.size() && S[I] == '"') {
          std::string v = string();
          if (key == "section") {
            ex.Section = std::move(v);
          } else if (key == "markdown") {
            ex.Markdown = std::move(v);
            hasMarkdown = true;
          } else if (key == "html") {
            ex.Html = std::move(v);
            hasHtml = true;
          } else if (key == "extension") {
            ex.Extension = std::move(v);
          }
        } else {
          int n = number();
          if (key == "example") ex.Number = n, hasNumber = true;
        }
      } while (!failed() && eat(','));
      if (!eat('}')) fail("expected '}'");
      if (!failed() && !(hasNumber && hasMarkdown && hasHtml)) fail("an example without number, markdown or html");
      out.push_back(std::move(ex));
      if (!eat(',')) break;
    }
    if (!eat(']')) fail("expected ']'");
    skipSpace();
    if (I != S.size()) fail("text after the array");
    return out;
  }
};

// Replaces every match of re in text by fn(match), except matches that stand verbatim in
// markdown.
template <class Fn>
std::string rewriteTags(std::string_view text, const std::regex& re, std::string_view markdown, Fn fn) {
  std::string out;
  // End of the last match. The text from here to the next match is copied unchanged, and so is the
  // tail after the loop.
  auto begin = text.begin();
  using Iter = std::regex_iterator<std::string_view::const_iterator>;
  for (Iter it(text.begin(), text.end(), re), end; it != end; ++it) {
    const auto& m = *it;
    out.append(begin, m[0].first);
    std::string whole = m.str(0);
    // The comparison is by the tag's full text: "<br />" stays when the Markdown holds exactly
    // that, and otherwise goes to fn.
    out += markdown.find(whole) != std::string_view::npos ? whole : fn(m);
    begin = m[0].second;
  }
  out.append(begin, text.end());
  return out;
}

}  // namespace

std::string dataDir() { return DOCS_CONFORMANCE_DIR; }

Result<std::vector<Example>> loadExamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errResult<std::vector<Example>>(makeError("cannot read " + path));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The reader holds a view of text, which therefore has to outlive it.
  Reader r{text, 0, {}};
  std::vector<Example> examples = r.examples();
  if (r.failed()) return errResult<std::vector<Example>>(makeError(path + ": " + r.Problem));
  // An empty array is valid JSON, but a suite without examples would check nothing.
  if (examples.empty()) return errResult<std::vector<Example>>(makeError(path + ": no examples"));
  return okResult(std::move(examples));
}

std::string toProfile(std::string_view reference, std::string_view markdown) {
  static const std::regex voidTag(R"re(<(hr|br|img|input)(\s[^<>]*?)?\s*/>)re");
  static const std::regex alignTag(R"re(<(th|td) align="(left|right|center)">)re");
  std::string html = rewriteTags(reference, voidTag, markdown, [](const auto& m) {
    std::string attrs = m.str(2);
    while (!attrs.empty() && std::isspace(static_cast<unsigned char>(attrs.back()))) attrs.pop_back();
    return "<" + m.str(1) + attrs + ">";
  });
  return rewriteTags(html, alignTag, markdown,
                     [](const auto& m) { return "<" + m.str(1) + " style=\"text-align:" + m.str(2) + "\">"; });
}

std::string stripHeadingIds(std::string_view actual, std::string_view markdown) {
  static const std::regex headingId(R"re(<(h[1-6]) id="[^"]*">)re");
  return rewriteTags(actual, headingId, markdown, [](const auto& m) { return "<" + m.str(1) + ">"; });
}

std::string caseName(const Example& ex) {
  std::string name = std::to_string(ex.Number);
  name.insert(0, name.size() < 4 ? 4 - name.size() : 0, '0');
  bool gap = true;
  for (char c : ex.Section) {
    bool word = isAsciiAlnum(static_cast<unsigned char>(c));
    if (word && gap) name += '_';
    if (word) name += c;
    gap = !word;
  }
  return name;
}

}  // namespace conformance_testing
