// Hostile shapes (deep nesting, runs of openers that nothing closes) must convert within
// the converter's memory bound: what it holds beyond the body and the HTML stays small,
// however deep the body nests. The heap is counted by this binary's own operator new, so
// the bound holds under the sanitizers too; it is generous, to catch only a blow-up (a
// block tree or item list kept whole costs tens of bytes for each byte of such a body).
#include <malloc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <ostream>
#include <string>

#include "markdown/convert_way.h"

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void* counted(size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const size_t live = liveBytes += malloc_usable_size(p);
  size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void uncounted(void* p) {
  if (p == nullptr) return;
  liveBytes -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }

namespace markdown {
namespace {

// Copies of opening * depth + middle + closing * depth, joined by separator, up to size.
std::string nested(std::string_view opening, std::string_view middle, std::string_view closing,
                   std::string_view separator, size_t depth, size_t size) {
  std::string one;
  for (size_t i = 0; i < depth; i++) one.append(opening);
  one.append(middle);
  for (size_t i = 0; i < depth; i++) one.append(closing);
  one.append(separator);
  std::string body;
  body.reserve(size + one.size());
  while (body.size() < size) body.append(one);
  return body;
}

std::string repeated(std::string_view unit, size_t size) { return nested("", unit, "", "", 0, size); }

constexpr size_t kDepth = 100000;
// Emphasis and images that stay open hold some 500 bytes for each level until they close:
// within the bound at 10^5 levels, but near this test's slack.
constexpr size_t kInlineDepth = 20000;
// A list item nested 10^5 deep holds a tree of some 10 MiB, and two can be held at once.
constexpr size_t kSize = size_t{2} << 20;
constexpr size_t kSlack = size_t{48} << 20;

struct Shape {
  const char* Name;
  std::function<std::string()> Body;
  ConvertWay Way = ConvertWay::Stream;  // as a body past the size it starts from is
  size_t Slack = kSlack;
};

// What a leaf of many lines may hold beside its HTML: a line's record costs more than a
// short line's bytes.
constexpr size_t kLeafSlack = size_t{8} << 20;
// Definitions write no HTML, and a line of one is longer: a record per line shows at less.
constexpr size_t kDefinitionsSlack = size_t{4} << 20;

const Shape kShapes[] = {
    {"NestedLists", [] { return nested("- ", "a", "", "\n\n", kDepth, kSize); }},
    {"NestedOrderedLists", [] { return nested("1. ", "a", "", "\n\n", kDepth, kSize); }},
    {"NestedQuotes", [] { return nested("> ", "a", "", "\n\n", kDepth, kSize); }},
    {"NestedQuotesWithoutSpaces", [] { return nested(">", "a", "", "\n\n", kDepth, kSize); }},
    {"ListsInQuotes", [] { return nested("> - ", "a", "", "\n\n", kDepth, kSize); }},
    {"ALongTightList", [] { return repeated("- a\n", kSize); }},
    {"ALongTable", [] { return "| a | b |\n|-|-|\n" + repeated("|a|\n", kSize); }, ConvertWay::Stream, kLeafSlack},
    {"AParagraphOfShortLines", [] { return repeated("a\n", kSize); }, ConvertWay::Stream, kLeafSlack},
    {"AParagraphOfShortLinesInAQuote", [] { return repeated("> a\n", kSize); }, ConvertWay::Stream, kLeafSlack},
    {"AParagraphOfShortLinesInAnItem", [] { return "- a\n" + repeated("  a\n", kSize); }, ConvertWay::Stream,
     kLeafSlack},
    {"AParagraphOfDefinitions", [] { return repeated("[a]: /u\n", kSize); }, ConvertWay::Stream, kDefinitionsSlack},
    {"DefinitionsInAQuote", [] { return repeated("> [a]: /u\n", kSize); }, ConvertWay::Stream, kDefinitionsSlack},
    {"NestedBrackets", [] { return nested("[", "a", "]", "\n\n", kDepth, kSize); }},
    {"NestedLinks", [] { return nested("[", "a", "](/u)", "\n\n", kDepth, kSize); }},
    {"NestedImages", [] { return nested("![", "a", "](/u)", "\n\n", kInlineDepth, kSize); }},
    {"NestedEmphasis", [] { return nested("*a **a ", "b", " a** a*", "\n\n", kInlineDepth, kSize); }},
    {"LinkOpeners", [] { return repeated("[a ", kSize); }},
    {"EmphasisOpeners", [] { return repeated("_a ", kSize); }},
    {"MismatchedOpenersAndClosers", [] { return repeated("*a_ ", kSize); }},
    {"LinkOpenersAndEmphasisClosers", [] { return repeated("[ a_", kSize); }},
    // Parsed whole below the size from which bodies are streamed, whose tree the slack holds.
    {"SmallBlocks",
     [] { return repeated("# T\n\nA *p* [l](/a/).\n\n- i\n- **j**\n\n> q\n\n```\nc\n```\n\n", (size_t{8} << 20) - 1); },
     ConvertWay::BySize},
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.Name; }

class MemoryHostile : public ::testing::TestWithParam<Shape> {};

TEST_P(MemoryHostile, StaysWithinTheBound) {
  const Shape& s = GetParam();
  const std::string body = s.Body();
  std::string html;
  Converter md;
  const size_t before = liveBytes.load();
  peakBytes = before;
  ASSERT_FALSE(convertWay(md, body, html, s.Way));
  const size_t extra = peakBytes.load() - before;
  // The HTML buffer, and while it grows the old one (half as large) too.
  const size_t bound = html.capacity() / 2 * 3 + s.Slack;
  EXPECT_LE(extra, bound) << (extra >> 20) << " MiB for a body of " << (body.size() >> 20) << " MiB and HTML of "
                          << (html.size() >> 20) << " MiB";
}

INSTANTIATE_TEST_SUITE_P(Shapes, MemoryHostile, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.Name); });

}  // namespace
}  // namespace markdown
