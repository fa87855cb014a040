#pragma once
// The Markdown converter: CommonMark with GFM tables, strikethrough and task lists, written
// to the site's fixed HTML output profile. It knows nothing of pages or sites.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace markdown {

struct ConverterState;  // scratch memory reused between conversions; no other state

// Built once and reused for every file. Not for use by two threads at once.
struct Converter {
  std::unique_ptr<ConverterState> State;
  Converter();
  ~Converter();
  Converter(Converter&&) noexcept;
  Converter& operator=(Converter&&) noexcept;
};

// A link or image as the converter writes it; its texts are ranges of BodyNotes::Text.
// Line is the body line (from 1) where the link or image starts.
struct BodyLink {
  size_t HrefStart = 0, HrefEnd = 0;        // the value written: percent-encoded, "&" as "&amp;"
  size_t WrittenStart = 0, WrittenEnd = 0;  // as in the source, without angle brackets
  uint32_t Line = 0;
  uint32_t Seq = 0;  // its place among the body's links and raw HTML pieces together
  bool Image = false;
};

// A piece of raw HTML copied to the output: an inline tag or comment, or a whole HTML
// block (its lines joined by '\n'). Its text is BodyNotes::Text[Start, End).
struct BodyHtml {
  size_t Start = 0;
  size_t End = 0;
  uint32_t Line = 0;  // the body line of its first byte
  uint32_t Seq = 0;   // its place among the body's links and raw HTML pieces together
};

// Source that the output shows otherwise than its writer likely meant:
// NoDefinition: "[text][label]" or "[label][]" whose label has no definition (Text: the label);
// Footnote: "[^name]", which stays text (Text: the whole bracket);
// TaskMarker: a list item's "[x]" taken as a checkbox although text follows it with no
// space between (Text: the marker).
enum class BodyFindingKind : uint8_t { NoDefinition, Footnote, TaskMarker };

// Its text is BodyNotes::Text[Start, End), as in the source.
struct BodyFinding {
  size_t Start = 0;
  size_t End = 0;
  uint32_t Line = 0;  // the body line where it starts
  uint32_t Seq = 0;   // its place among the body's links, raw HTML pieces and findings
  BodyFindingKind Kind = BodyFindingKind::NoDefinition;
};

struct BodyNotes;

// Lets a caller take a huge body's notes in batches, so that they never pile up: once the
// notes hold Every entries, Take is given them (in source order) and they are emptied.
// Restart: the body is about to be noted again from its start; what was taken is void.
struct NotesDrain {
  std::function<void(const BodyNotes&)> Take;
  std::function<void()> Restart;
  size_t Every = 0;
};

// What a conversion reports besides its HTML, in source order, for checking a site's links.
// The texts share one buffer: no allocation per link.
struct BodyNotes {
  std::vector<BodyLink> Links;
  std::vector<std::string> HeadingIds;
  std::string Text;
  std::vector<BodyHtml> RawHtml;
  std::vector<BodyFinding> Findings;
  NotesDrain* Drain = nullptr;  // kept by clearNotes

  uint32_t nextSeq() const { return static_cast<uint32_t>(Links.size() + RawHtml.size() + Findings.size()); }
};

// Empties n and keeps its buffers for the next body.
inline void clearNotes(BodyNotes& n) {
  n.Links.clear();
  n.HeadingIds.clear();
  n.Text.clear();
  n.RawHtml.clear();
  n.Findings.clear();
}

// Called after each entry is added: hands a full batch to the drain.
inline void notesAdded(BodyNotes& n) {
  if (n.Drain && n.Links.size() + n.RawHtml.size() + n.Findings.size() + n.HeadingIds.size() >= n.Drain->Every) {
    n.Drain->Take(n);
    clearNotes(n);
  }
}

inline std::string_view notedText(const BodyNotes& n, size_t start, size_t end) {
  return std::string_view(n.Text).substr(start, end - start);
}
inline std::string_view linkHref(const BodyNotes& n, const BodyLink& l) { return notedText(n, l.HrefStart, l.HrefEnd); }
inline std::string_view linkWritten(const BodyNotes& n, const BodyLink& l) {
  return notedText(n, l.WrittenStart, l.WrittenEnd);
}
inline std::string_view htmlText(const BodyNotes& n, const BodyHtml& h) { return notedText(n, h.Start, h.End); }
inline std::string_view findingText(const BodyNotes& n, const BodyFinding& f) { return notedText(n, f.Start, f.End); }

// Appends the HTML of body (any bytes) to out. Fails only when the buffer cannot grow.
// When notes is given, it is cleared (its buffers kept) and filled with what body links to
// and holds.
Error convert(Converter& md, std::string_view body, std::string& out, BodyNotes* notes = nullptr);

}  // namespace markdown
