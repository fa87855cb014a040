#include "pagerefs/html_scan.h"

#include "base/ascii.h"
#include "base/lines.h"

namespace {

// The shared ASCII tests for the chars of a string_view.
bool isSpace(char c) { return isHtmlSpace(static_cast<unsigned char>(c)); }
bool isLetter(char c) { return isAsciiLetter(static_cast<unsigned char>(c)); }

// Elements whose content a browser reads as text up to their end tag.
bool isRawTextElement(std::string_view tag) {
  for (std::string_view t : {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"}) {
    if (equalsAsciiLower(tag, t)) return true;
  }
  return false;
}

struct Scanner {
  std::string_view H;
  std::vector<HtmlRef>& Out;
  size_t Pos = 0;
  size_t Counted = 0;  // lines are counted up to here
  uint32_t Line;

  uint32_t lineAt(size_t pos) {
    Line += countLineFeeds(H.substr(Counted, pos - Counted));
    Counted = pos;
    return Line;
  }

  // Moves past the first occurrence of what at or after Pos, or to the end.
  void skipPast(std::string_view what) {
    size_t at = H.find(what, Pos);
    Pos = at == std::string_view::npos ? H.size() : at + what.size();
  }

  // Moves past the end tag of a raw text element, whose name is tag.
  void skipRawText(std::string_view tag) {
    while (Pos < H.size()) {
      size_t at = H.find("</", Pos);
      if (at == std::string_view::npos) break;
      Pos = at + 2;
      if (H.size() - Pos >= tag.size() && equalsAsciiLower(H.substr(Pos, tag.size()), tag)) {
        size_t after = Pos + tag.size();
        if (after == H.size() || isSpace(H[after]) || H[after] == '>' || H[after] == '/') {
          Pos = after;
          skipPast(">");
          return;
        }
      }
    }
    Pos = H.size();
  }

  // A start tag from Pos (just after '<', at its name's first letter).
  void startTag() {
    size_t nameStart = Pos;
    while (Pos < H.size() && !isSpace(H[Pos]) && H[Pos] != '/' && H[Pos] != '>') Pos++;
    std::string_view tag = H.substr(nameStart, Pos - nameStart);
    const bool isImg = equalsAsciiLower(tag, "img"), isA = equalsAsciiLower(tag, "a");
    const bool isBase = equalsAsciiLower(tag, "base");
    bool seenHref = false, seenSrc = false, seenSrcSet = false, seenPoster = false, seenId = false, seenName = false;
    while (Pos < H.size()) {
      while (Pos < H.size() && (isSpace(H[Pos]) || H[Pos] == '/')) Pos++;
      if (Pos >= H.size()) return;
      if (H[Pos] == '>') {
        Pos++;
        if (isRawTextElement(tag)) skipRawText(tag);
        return;
      }
      size_t attrStart = Pos;
      Pos++;  // the first character belongs to the name whatever it is, '=' included
      while (Pos < H.size() && !isSpace(H[Pos]) && H[Pos] != '/' && H[Pos] != '>' && H[Pos] != '=') Pos++;
      std::string_view name = H.substr(attrStart, Pos - attrStart);
      while (Pos < H.size() && isSpace(H[Pos])) Pos++;
      std::string_view value;
      bool hasValue = false;
      if (Pos < H.size() && H[Pos] == '=') {
        Pos++;
        while (Pos < H.size() && isSpace(H[Pos])) Pos++;
        if (Pos >= H.size()) return;
        hasValue = true;
        char q = H[Pos];
        if (q == '"' || q == '\'') {
          size_t end = H.find(q, Pos + 1);
          if (end == std::string_view::npos) return;  // the tag never ends
          value = H.substr(Pos + 1, end - Pos - 1);
          Pos = end + 1;
        } else {
          size_t s = Pos;
          while (Pos < H.size() && !isSpace(H[Pos]) && H[Pos] != '>') Pos++;
          value = H.substr(s, Pos - s);
        }
      }
      if (!hasValue) continue;
      HtmlRef ref;
      bool* seen = nullptr;
      if (equalsAsciiLower(name, "href")) {
        ref.Kind = isBase ? HtmlRefKind::Base : HtmlRefKind::Href;
        seen = &seenHref;
      } else if (equalsAsciiLower(name, "src")) {
        ref.Kind = HtmlRefKind::Src;
        ref.OnImage = isImg;
        seen = &seenSrc;
      } else if (equalsAsciiLower(name, "srcset")) {
        ref.Kind = HtmlRefKind::SrcSet;
        ref.OnImage = true;
        seen = &seenSrcSet;
      } else if (equalsAsciiLower(name, "poster")) {
        ref.Kind = HtmlRefKind::Src;
        ref.OnImage = true;
        seen = &seenPoster;
      } else if (equalsAsciiLower(name, "id")) {
        ref.Kind = HtmlRefKind::Id;
        seen = &seenId;
      } else if (isA && equalsAsciiLower(name, "name")) {
        ref.Kind = HtmlRefKind::Id;  // a fragment finds an a element by its name too
        seen = &seenName;
      } else {
        continue;
      }
      if (*seen) continue;
      *seen = true;
      ref.Value = value;
      ref.Line = lineAt(attrStart);
      Out.push_back(ref);
    }
  }

  void run() {
    while (Pos < H.size()) {
      size_t lt = H.find('<', Pos);
      if (lt == std::string_view::npos) return;
      Pos = lt + 1;
      if (Pos >= H.size()) return;
      char c = H[Pos];
      if (isLetter(c)) {
        startTag();
      } else if (H.compare(Pos, 3, "!--") == 0) {
        Pos += 3;
        skipPast("-->");
      } else if (c == '!' || c == '?' || (c == '/' && Pos + 1 < H.size() && isLetter(H[Pos + 1]))) {
        skipPast(">");
      }
    }
  }
};

}  // namespace

void scanHtmlRefs(std::string_view html, uint32_t firstLine, std::vector<HtmlRef>& out) {
  Scanner s{html, out, 0, 0, firstLine};
  s.run();
}
