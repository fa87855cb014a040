// The HTML writer's part for a leaf's inline items: it takes them from the inline pass
// piece by piece and writes each piece out (and, with notes, what it links to and the raw
// HTML it copies) before the next is parsed.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/lines.h"
#include "markdown/escape.h"
#include "markdown/html.h"
#include "markdown/inline.h"
#include "markdown/markdown.h"
#include "markdown/output_room.h"

namespace markdown {
namespace {

using namespace std::string_view_literals;

// Whether s, which is at least as long, starts with lowerPrefix, ASCII letters of s
// compared without regard to case.
bool startsWithAsciiFolded(std::string_view s, std::string_view lowerPrefix) {
  for (size_t i = 0; i < lowerPrefix.size(); i++) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// Raw HTML as it stands, a NUL written as U+FFFD.
void appendRawHtml(std::string& out, std::string_view s) {
  size_t from = 0;
  for (size_t z; (z = s.find('\0', from)) != std::string_view::npos; from = z + 1) {
    out.append(s.data() + from, z - from);
    out.append("\xEF\xBF\xBD");
  }
  out.append(s.data() + from, s.size() - from);
}

// A code span's content: one space stripped from each end when both are spaces or line
// ends and it is not all spaces, each line end written as a space.
void appendCodeSpan(std::string& out, std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\n'; };
  if (s.size() >= 2 && isSpace(s.front()) && isSpace(s.back()) && s.find_first_not_of(" \n") != std::string_view::npos)
    s = s.substr(1, s.size() - 2);
  size_t from = 0;
  for (size_t nl; (nl = s.find('\n', from)) != std::string_view::npos; from = nl + 1) {
    appendHtmlEscapedNamedQuote(out, s.substr(from, nl - from));
    out.push_back(' ');
  }
  appendHtmlEscapedNamedQuote(out, s.substr(from));
}

// Where a kept delimiter run's text goes: Out[At] as the leaf's last piece was written.
struct Hole {
  size_t At;
  uint32_t Run;  // InlineItems::KeptRuns
  char Char;
};

struct InlineWriter {
  std::string_view Text;
  std::string& Out;
  BodyNotes* Notes;
  std::vector<Hole> Holes;
  // Counts lines forward through the text as the notes are taken, in item order.
  size_t LinePos = 0;
  uint32_t Line = 0;
  const InlineItems* P = nullptr;  // the piece being written

  static void appendTags(std::string& out, const std::vector<TagEvent>& tags, int64_t t, bool closing) {
    static constexpr std::string_view kOpenNames[] = {"<em>"sv, "<strong>"sv, "<del>"sv};
    static constexpr std::string_view kCloseNames[] = {"</em>"sv, "</strong>"sv, "</del>"sv};
    for (; t >= 0; t = tags[static_cast<size_t>(t)].Next) {
      size_t k = static_cast<size_t>(tags[static_cast<size_t>(t)].Tag);
      out.append(closing ? kCloseNames[k] : kOpenNames[k]);
    }
  }

  // A delimiter run as resolved: closing tags, the characters left over, opening tags.
  static void appendRun(std::string& out, const std::vector<TagEvent>& tags, const DelimRun& run, char c) {
    appendTags(out, tags, run.CloseTags, true);
    out.append(run.Count, c);
    appendTags(out, tags, run.OpenTags, false);
  }

  // Once the leaf is done: writes each kept run into its hole, moving what follows each
  // hole up in one pass from the end.
  void fillHoles(const InlineItems& leaf) {
    std::string text;  // the holes' texts, in order
    std::vector<size_t> ends;
    for (const Hole& h : Holes) {
      const DelimRun& run = leaf.KeptRuns[h.Run];
      appendRun(text, leaf.KeptTags, run, h.Char);
      ends.push_back(text.size());
    }
    const size_t oldSize = Out.size();
    reserveOutput(Out, text.size());
    Out.resize(oldSize + text.size());
    size_t from = oldSize, to = Out.size();
    for (size_t i = Holes.size(); i-- > 0;) {
      const size_t at = Holes[i].At;
      to -= from - at;
      std::memmove(Out.data() + to, Out.data() + at, from - at);
      const size_t start = i > 0 ? ends[i - 1] : 0;
      to -= ends[i] - start;
      std::memcpy(Out.data() + to, text.data() + start, ends[i] - start);
      from = at;
    }
  }

  std::string_view dest(const LinkData& ld) const {
    if (ld.Ref) return ld.Ref->Destination;
    return std::string_view(P->Decoded).substr(ld.DestOff, ld.DestLen);
  }

  std::string_view title(const LinkData& ld) const {
    if (ld.Ref) return ld.Ref->Title;
    return std::string_view(P->Decoded).substr(ld.TitleOff, ld.TitleLen);
  }

  static bool hasTitle(const LinkData& ld) { return ld.Ref ? ld.Ref->HasTitle : ld.HasTitle; }

  std::string_view written(const LinkData& ld) const {
    if (ld.Ref) return ld.Ref->Written;
    return Text.substr(ld.WrittenOff, ld.WrittenLen);
  }

  uint32_t lineAt(size_t pos) {
    pos = std::min(pos, Text.size());
    if (pos > LinePos) {
      Line += countLineFeeds(Text.substr(LinePos, pos - LinePos));
      LinePos = pos;
    }
    return Line;
  }

  void noteLink(const InlineItem& it, bool image, std::string_view href) {
    BodyLink link;
    std::string& text = Notes->Text;
    link.HrefStart = text.size();
    text.append(href);
    link.HrefEnd = text.size();
    // Most links are written as they are encoded: the two ranges are then one.
    if (std::string_view w = written(P->Links[it.Link]); w == href) {
      link.WrittenStart = link.HrefStart;
      link.WrittenEnd = link.HrefEnd;
    } else {
      link.WrittenStart = text.size();
      text.append(w);
      link.WrittenEnd = text.size();
    }
    link.Line = lineAt(it.Start);
    link.Image = image;
    link.Seq = Notes->nextSeq();
    Notes->Links.push_back(std::move(link));
    notesAdded(*Notes);
  }

  void noteRawHtml(const InlineItem& it) {
    BodyHtml piece;
    piece.Start = Notes->Text.size();
    Notes->Text.append(Text.substr(it.Start, it.End - it.Start));
    piece.End = Notes->Text.size();
    piece.Line = lineAt(it.Start);
    piece.Seq = Notes->nextSeq();
    Notes->RawHtml.push_back(piece);
    notesAdded(*Notes);
  }

  // A piece ends outside every link and image, so the depth starts at 0 in each.
  void write(const InlineItems& piece) {
    P = &piece;
    int imageDepth = 0;  // image descriptions open here; inside one: text only, no markup
    for (const InlineItem& it : piece.Items) {
      std::string_view src = Text.substr(std::min(it.Start, Text.size()), it.End - it.Start);
      // Every item writes at most its range's bytes escaped, and tags, but for the
      // destinations and titles of links and images, which ask for their own room.
      reserveOutput(Out, roomFor(it.End - it.Start));
      switch (it.Kind) {
        case InlineKind::Bracket:
          if (Notes && it.Finding != kNoIndex) {
            const UnresolvedRef& u = piece.Findings[it.Finding];
            noteFinding(*Notes, u.Kind, Text.substr(u.Start, u.End - u.Start), lineAt(it.Start));
          }
          appendHtmlEscapedNamedQuote(Out, src);
          break;
        case InlineKind::Text: appendHtmlEscapedNamedQuote(Out, src); break;
        case InlineKind::Decoded:
          appendHtmlEscapedNamedQuote(Out, std::string_view(piece.Decoded).substr(it.Start, it.End - it.Start));
          break;
        case InlineKind::RawHtml:
          if (imageDepth) {
            appendHtmlEscapedNamedQuote(Out, src);
          } else {
            appendRawHtml(Out, src);
            if (Notes) noteRawHtml(it);
          }
          break;
        case InlineKind::Code:
          if (!imageDepth) Out.append("<code>"sv);
          appendCodeSpan(Out, src);
          if (!imageDepth) Out.append("</code>"sv);
          break;
        case InlineKind::SoftBreak: Out.push_back('\n'); break;
        case InlineKind::HardBreak: Out.append(imageDepth ? "\n"sv : "<br>\n"sv); break;
        case InlineKind::Delim: {
          const DelimRun& run = piece.Runs[it.Run];
          if (run.Kept != kNoIndex) {
            Holes.push_back(Hole{Out.size(), run.Kept, it.DelimChar});
          } else if (imageDepth) {
            Out.append(run.Count, it.DelimChar);
          } else {
            appendRun(Out, piece.Tags, run, it.DelimChar);
          }
          break;
        }
        case InlineKind::LinkOpen: {
          if (imageDepth) break;
          const LinkData& ld = piece.Links[it.Link];
          reserveOutput(Out, roomFor(dest(ld).size() + title(ld).size()));
          Out.append("<a href=\""sv);
          const size_t href = Out.size();
          appendEncodedUrl(Out, dest(ld));
          if (Notes) noteLink(it, false, std::string_view(Out).substr(href));
          if (hasTitle(ld)) {
            Out.append("\" title=\""sv);
            appendHtmlEscapedNamedQuote(Out, title(ld));
          }
          Out.append("\">"sv);
          break;
        }
        case InlineKind::LinkClose:
          if (!imageDepth) Out.append("</a>"sv);
          break;
        case InlineKind::ImageOpen:
          if (imageDepth++ == 0) {
            reserveOutput(Out, roomFor(dest(piece.Links[it.Link]).size()));
            Out.append("<img src=\""sv);
            const size_t at = Out.size();
            appendEncodedUrl(Out, dest(piece.Links[it.Link]));
            if (Notes) noteLink(it, true, std::string_view(Out).substr(at));
            Out.append("\" alt=\""sv);
          }
          break;
        case InlineKind::ImageClose:
          if (--imageDepth == 0) {
            const LinkData& ld = piece.Links[it.Link];
            reserveOutput(Out, roomFor(title(ld).size()));
            Out.push_back('"');
            if (hasTitle(ld)) {
              Out.append(" title=\""sv);
              appendHtmlEscapedNamedQuote(Out, title(ld));
              Out.push_back('"');
            }
            Out.push_back('>');
          }
          break;
        case InlineKind::Autolink:
        case InlineKind::EmailLink:
          if (!imageDepth) {
            Out.append("<a href=\""sv);
            if (it.Kind == InlineKind::EmailLink && !(src.size() >= 7 && startsWithAsciiFolded(src, "mailto:")))
              Out.append("mailto:"sv);
            appendEncodedUrl(Out, src);
            Out.append("\">"sv);
          }
          appendHtmlEscapedNamedQuote(Out, src);
          if (!imageDepth) Out.append("</a>"sv);
          break;
      }
    }
  }
};

}  // namespace

void noteFinding(BodyNotes& notes, BodyFindingKind kind, std::string_view text, uint32_t line) {
  BodyFinding f;
  f.Start = notes.Text.size();
  notes.Text.append(text);
  f.End = notes.Text.size();
  f.Line = line;
  f.Seq = notes.nextSeq();
  f.Kind = kind;
  notes.Findings.push_back(f);
  notesAdded(notes);
}

void renderInlines(std::string_view text, const RefMap& refs, InlineScratch& scratch, std::string& out,
                   BodyNotes* notes, uint32_t firstLine) {
  // Most table cells and many headings and short paragraphs need no parse.
  const size_t plain = plainInlinePrefix(text);
  if (plain == text.size()) {
    reserveOutput(out, roomFor(text.size()));
    appendHtmlEscapedNamedQuote(out, text);
    return;
  }
  beginInlines(scratch, text, refs, notes != nullptr, plain);
  InlineWriter writer{text, out, notes, {}};
  writer.Line = firstLine;
  const InlineItems* last = nullptr;
  while (const InlineItems* piece = nextInlinePiece(scratch)) writer.write(*(last = piece));
  if (!writer.Holes.empty()) writer.fillHoles(*last);
  endInlines(scratch);
}

}  // namespace markdown
