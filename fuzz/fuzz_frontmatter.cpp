// Front matter: never fails, the body is a suffix of the input, keys carry no outer white
// space, no colon and no line break, values carry no line break and no outer quote
// characters; and the whole result equals a plain reference reading of the format. The key
// list names each field's key once, in line order, and the findings are one line each, in
// line order.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/ref_text.h"
#include "intake/frontmatter.h"
#include "intake/frontmatter_notes.h"

namespace {

// Both quote kinds count alike, so a value may open with one kind and close with the other.
bool isQuote(char c) { return c == '"' || c == '\''; }

// Body starts as the whole input, so each early return means no fields and an unchanged body. For
// "---\na: 'b'\n---\nHi" the block is "a: 'b'\n", the body is "Hi" and the one field is a = b.
Frontmatter reference(std::string_view raw) {
  Frontmatter fm;
  fm.Body = std::string(raw);
  if (raw.size() < 3 || raw.substr(0, 3) != "---") return fm;
  std::string_view rest = raw.substr(3);
  // At most one line feed is dropped, and none is required: "---a: 1---" also gives a = 1.
  if (!rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
  // The first "---" closes the block wherever it stands, even inside a line: after the opening
  // marker, "a: x---y" gives a = x and the body "y".
  size_t close = rest.find("---");
  if (close == std::string_view::npos) return fm;
  std::string_view block = rest.substr(0, close);
  std::string_view body = rest.substr(close + 3);
  if (!body.empty() && body[0] == '\n') body.remove_prefix(1);
  fm.Body = std::string(body);
  size_t start = 0;
  // A block ending in a line feed gets one more pass with start equal to its size. find and substr
  // accept that position, and the empty line is skipped.
  while (true) {
    size_t nl = block.find('\n', start);
    std::string_view line = block.substr(start, nl == std::string_view::npos ? block.npos : nl - start);
    line = fuzz_testing::trim(line);
    // The first colon splits the line, so "a: b:c" gives the value "b:c", and ": x" gives an empty
    // key.
    size_t colon = line.find(':');
    if (!line.empty() && colon != std::string_view::npos) {
      std::string_view key = fuzz_testing::trim(line.substr(0, colon));
      // Trimming comes before the quotes go, so white space inside the quotes stays in the value.
      std::string_view value = fuzz_testing::trim(line.substr(colon + 1));
      while (!value.empty() && isQuote(value.front())) value.remove_prefix(1);
      while (!value.empty() && isQuote(value.back())) value.remove_suffix(1);
      // Assignment lets the last line win when a key is repeated.
      fm.Fields[std::string(key)] = std::string(value);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return fm;
}

std::string showFields(const std::map<std::string, std::string>& fields) {
  std::string out;
  for (const auto& [k, v] : fields) out += "[" + fuzz_testing::shown(k) + "]=[" + fuzz_testing::shown(v) + "] ";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  Frontmatter fm = parseFrontmatter(raw);

  // The size test must come first: with a longer body the subtraction would wrap and substr would
  // throw.
  if (fm.Body.size() > raw.size() || raw.substr(raw.size() - fm.Body.size()) != fm.Body) {
    fuzz_testing::fail("body is not a suffix of the input", fuzz_testing::shown(raw));
  }
  // substr stops at the end of a short input, so "--" counts as having no marker.
  if (raw.substr(0, 3) != "---" && (!fm.Fields.empty() || fm.Body != raw)) {
    fuzz_testing::fail("input without an opening marker gave fields or a changed body", fuzz_testing::shown(raw));
  }
  for (const auto& [key, value] : fm.Fields) {
    if (fuzz_testing::trim(key).size() != key.size())
      fuzz_testing::fail("key with outer white space", fuzz_testing::shown(key));
    if (key.find(':') != std::string::npos || key.find('\n') != std::string::npos) {
      fuzz_testing::fail("key holds a colon or a line feed", fuzz_testing::shown(key));
    }
    if (value.find('\n') != std::string::npos)
      fuzz_testing::fail("value holds a line feed", fuzz_testing::shown(value));
    if (!value.empty() && (isQuote(value.front()) || isQuote(value.back()))) {
      fuzz_testing::fail("value keeps an outer quote", fuzz_testing::shown(value));
    }
  }

  Frontmatter want = reference(raw);
  fuzz_testing::expectEqual("body", fm.Body, want.Body, raw);
  if (fm.Fields != want.Fields) {
    fuzz_testing::fail("fields differ from the reference", "input: \"" + fuzz_testing::shown(raw) +
                                                               "\"\n  got:  " + showFields(fm.Fields) +
                                                               "\n  want: " + showFields(want.Fields));
  }

  std::set<std::string> listed;
  // Starting at 0 makes the first comparison refuse a line number of 0 as well.
  uint32_t last = 0;
  for (const FrontmatterKey& k : frontmatterKeys(raw)) {
    if (!listed.insert(k.Key).second) fuzz_testing::fail("key listed twice", fuzz_testing::shown(k.Key));
    if (k.Line <= last) fuzz_testing::fail("keys out of line order", fuzz_testing::shown(raw));
    if (fm.Fields.count(k.Key) == 0) fuzz_testing::fail("listed key is no field", fuzz_testing::shown(k.Key));
    last = k.Line;
  }
  // The listed keys were checked above to be distinct and to be fields, so equal counts mean that
  // no field is missing.
  if (listed.size() != fm.Fields.size()) fuzz_testing::fail("a field's key is not listed", fuzz_testing::shown(raw));
  std::vector<SourceNote> notes;
  noteFrontmatter(raw, fm, notes);
  for (size_t i = 0; i < notes.size(); i++) {
    if (notes[i].Line == 0 || (i > 0 && notes[i].Line < notes[i - 1].Line)) {
      fuzz_testing::fail("findings out of line order", fuzz_testing::shown(raw));
    }
    if (notes[i].Message.find('\n') != std::string::npos) {
      fuzz_testing::fail("finding of more than one line", fuzz_testing::shown(notes[i].Message));
    }
  }
  return 0;
}
