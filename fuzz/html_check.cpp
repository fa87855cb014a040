/*
 * Checks converted HTML against a fixed table of elements, attributes and nesting rules, and
 * returns the first problem as text with its byte offset, or an empty string. The checker walks
 * the output from one "<" to the next, has the tag parsed, looks up its rule and keeps a stack of
 * open elements. How much it can demand depends on the input: without any "<" there, everything in
 * the output is held to the rules, text included. Otherwise elements whose names follow a "<" in
 * the input are passed over, and the rest are still checked.
 */
#include "fuzz/html_check.h"

#include <algorithm>
#include <unordered_map>

#include "base/ascii.h"

namespace fuzz_testing {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bits that combine, as in kBlock | kVoid for hr. A void element takes no closing tag and never
// goes on the stack of open elements.
enum Flow : unsigned { kInline = 1, kBlock = 2, kVoid = 4 };

struct ElementRule {
  const char* Name;
  unsigned Flags;
  const char* Attrs;  // allowed attribute names, space-separated
};

// Every element the converter writes and the attributes it may give it.
const ElementRule kRules[] = {
    {"p", kBlock, ""},
    {"h1", kBlock, "id"},
    {"h2", kBlock, "id"},
    {"h3", kBlock, "id"},
    {"h4", kBlock, "id"},
    {"h5", kBlock, "id"},
    {"h6", kBlock, "id"},
    {"blockquote", kBlock, ""},
    {"hr", kBlock | kVoid, ""},
    {"pre", kBlock, ""},
    {"ul", kBlock, ""},
    {"ol", kBlock, "start"},
    {"li", kBlock, ""},
    {"table", kBlock, ""},
    {"thead", kBlock, ""},
    {"tbody", kBlock, ""},
    {"tr", kBlock, ""},
    {"th", kBlock, "style"},
    {"td", kBlock, "style"},
    {"code", kInline, "class"},
    {"em", kInline, ""},
    {"strong", kInline, ""},
    {"del", kInline, ""},
    {"a", kInline, "href title"},
    {"img", kInline | kVoid, "src alt title"},
    {"br", kInline | kVoid, ""},
    {"input", kInline | kVoid, "checked disabled type"},
};

// Returns a pointer into the static table, so two tags have the same name exactly when their rule
// pointers are equal; the closing-tag check relies on this. The name must already be in lower
// case.
const ElementRule* ruleFor(std::string_view name) {
  for (const auto& r : kRules) {
    if (name == r.Name) return &r;
  }
  return nullptr;
}

// Compares whole words. For "href title" the first space is at 4, giving "href"; the next word
// starts at 5 and runs to the end. An empty list allows nothing.
bool attrAllowed(const ElementRule& r, std::string_view attr) {
  std::string_view list = r.Attrs;
  size_t i = 0;
  while (i < list.size()) {
    size_t sp = list.find(' ', i);
    std::string_view one = list.substr(i, sp == list.npos ? list.npos : sp - i);
    if (one == attr) return true;
    if (sp == list.npos) break;
    i = sp + 1;
  }
  return false;
}

// Whether input holds "<name" or "</name" in any case: such elements may be raw HTML.
bool mentioned(std::string_view input, std::string_view name) {
  // Only a prefix is compared, so "<pre" also counts as a mention of "p". That errs towards
  // skipping a check, not towards reporting raw HTML as the converter's mistake.
  for (size_t i = input.find('<'); i != input.npos; i = input.find('<', i + 1)) {
    size_t j = i + 1;
    if (j < input.size() && input[j] == '/') ++j;
    if (j + name.size() > input.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) same = lower(input[j + k]) == name[k];
    if (same) return true;
  }
  return false;
}

// In strict mode: "&" must start one of the four references the converter writes, and ">"
// and '"' never stand raw.
std::string checkText(std::string_view text, bool inAttr) {
  // A "<" needs no test here: the caller has already dealt with it, both between tags and in
  // attribute values.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '>') return "raw '>' in text";
    if (c == '"' && !inAttr) return "raw '\"' in text";
    if (c == '&') {
      std::string_view rest = text.substr(i);
      bool ok = rest.substr(0, 5) == "&amp;" || rest.substr(0, 4) == "&lt;" || rest.substr(0, 4) == "&gt;" ||
                rest.substr(0, 6) == "&quot;";
      if (!ok) return "'&' that begins no reference the converter writes";
    }
  }
  return {};
}

}  // namespace

// Expects s[i] to be "<". On success End is the index of the final ">": 11 for <a href="x">. On
// false the tag may be half filled and must not be used. A comment such as "<!--" fails at once,
// since a letter must come first.
bool readTag(std::string_view s, size_t i, Tag* tag) {
  size_t j = i + 1;
  tag->Closing = false;
  if (j < s.size() && s[j] == '/') {
    tag->Closing = true;
    ++j;
  }
  if (j >= s.size() || !isAsciiLetter(s[j])) return false;
  tag->Begin = i;
  tag->Name.clear();
  tag->Attrs.clear();
  tag->SelfClosing = false;
  while (j < s.size() && (isAsciiAlnum(s[j]) || s[j] == '-')) tag->Name += lower(s[j++]);
  while (true) {
    while (j < s.size() && isHtmlSpace(s[j])) ++j;
    if (j >= s.size()) return false;
    if (s[j] == '>') {
      tag->End = j;
      return true;
    }
    if (s[j] == '/' && j + 1 < s.size() && s[j + 1] == '>') {
      tag->SelfClosing = true;
      tag->End = j + 1;
      return true;
    }
    Attr a;
    size_t start = j;
    // A "/" after the first character ends the name, so "<input checked/>" gives the attribute
    // "checked" and then a self-closing end.
    while (j < s.size() && !isHtmlSpace(s[j]) && s[j] != '>' && s[j] != '=' && !(s[j] == '/' && j > start)) {
      a.Name += lower(s[j++]);
    }
    if (a.Name.empty()) return false;  // stray "=" or "/"
    while (j < s.size() && isHtmlSpace(s[j])) ++j;
    if (j < s.size() && s[j] == '=') {
      ++j;
      while (j < s.size() && isHtmlSpace(s[j])) ++j;
      if (j >= s.size()) return false;
      a.HasValue = true;
      if (s[j] == '"' || s[j] == '\'') {
        a.Quote = s[j];
        // The value runs to the matching quote, so a ">" inside it does not end the tag. Without a
        // closing quote the whole tag is refused.
        size_t close = s.find(a.Quote, j + 1);
        if (close == s.npos) return false;
        a.Value = std::string(s.substr(j + 1, close - j - 1));
        j = close + 1;
      } else {
        while (j < s.size() && !isHtmlSpace(s[j]) && s[j] != '>') a.Value += s[j++];
      }
    }
    tag->Attrs.push_back(std::move(a));
  }
}

std::string checkConverterOutput(std::string_view input, std::string_view html) {
  const bool strict = input.find('<') == input.npos;
  // Remembers the answer for each name, since finding it means scanning the whole input.
  std::unordered_map<std::string, bool> rawNames;  // element name -> may be raw HTML
  const auto maybeRaw = [&](const std::string& name) {
    auto it = rawNames.find(name);
    if (it != rawNames.end()) return it->second;
    bool raw = !strict && mentioned(input, name);
    rawNames.emplace(name, raw);
    return raw;
  };

  static const char* const kTableNames[] = {"table", "thead", "tbody", "tr", "th", "td"};
  const auto anyRaw = [&](const char* const(&names)[6]) {
    for (const char* n : names) {
      if (maybeRaw(n)) return true;
    }
    return false;
  };

  struct Open {
    const ElementRule* Rule;
    size_t At;
  };
  // Holds only non-void elements that cannot be raw. Opening and closing tags of a possibly raw
  // name are both skipped, so the others still pair up.
  std::vector<Open> stack;
  // Start of the text since the last checked tag. Skipped tags do not move it, which does no harm:
  // it is used only in strict mode, where no tag is skipped.
  size_t textStart = 0;
  const auto where = [&](size_t at) { return " at byte " + std::to_string(at); };
  Tag tag;
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] != '<') continue;
    bool isTag = readTag(html, i, &tag);
    if (!isTag) {
      if (strict) return "a '<' that begins no tag" + where(i);
      continue;
    }
    if (maybeRaw(tag.Name)) {
      continue;  // skip just the "<": a raw tag's attributes are not ours to read
    }
    if (strict) {
      std::string bad = checkText(html.substr(textStart, i - textStart), false);
      if (!bad.empty()) return bad + where(textStart);
    }
    const ElementRule* rule = ruleFor(tag.Name);
    if (rule == nullptr) return "element <" + tag.Name + "> that the converter does not write" + where(i);
    if (tag.SelfClosing) return "<" + tag.Name + "/> with a closing slash" + where(i);
    if (tag.Closing) {
      if (!tag.Attrs.empty()) return "closing tag with attributes" + where(i);
      if (rule->Flags & kVoid) return "void element </" + tag.Name + "> closed" + where(i);
      if (stack.empty()) return "</" + tag.Name + "> closes nothing" + where(i);
      // Only the innermost open element may be closed, so "<em><strong></em>" is reported at
      // "</em>".
      if (stack.back().Rule != rule) {
        return "</" + tag.Name + "> closes <" + stack.back().Rule->Name + "> opened at byte " +
               std::to_string(stack.back().At) + where(i);
      }
      stack.pop_back();
    } else {
      for (const Attr& a : tag.Attrs) {
        if (!attrAllowed(*rule, a.Name)) return "attribute " + a.Name + " on <" + tag.Name + ">" + where(i);
        if (a.Quote != '"') return "attribute " + a.Name + " not double-quoted" + where(i);
        if (a.Value.find('<') != std::string::npos) return "raw '<' in attribute " + a.Name + where(i);
        if (strict) {
          std::string bad = checkText(a.Value, true);
          if (!bad.empty()) return bad + " (attribute " + a.Name + ")" + where(i);
        }
      }
      const ElementRule* parent = stack.empty() ? nullptr : stack.back().Rule;
      std::string_view p = parent ? parent->Name : "";
      std::string_view n = rule->Name;
      if (parent && (parent->Flags & kInline) && (rule->Flags & kBlock)) {
        return "block <" + tag.Name + "> inside inline <" + std::string(p) + ">" + where(i);
      }
      // The test on "h" covers h1 to h6; hr shares the letter but is void and so never a parent.
      // The parent check must come first, because p is empty at top level and has no p[0].
      if (parent && (p == "p" || p[0] == 'h' || p == "th" || p == "td") && (rule->Flags & kBlock)) {
        return "block <" + tag.Name + "> inside <" + std::string(p) + ">" + where(i);
      }
      // Parent rules hold only where no element of the rule may be raw HTML: a skipped raw
      // tag is missing from the stack.
      if ((n == "li") != (p == "ul" || p == "ol") && !maybeRaw("ul") && !maybeRaw("ol") && !maybeRaw("li")) {
        return "<" + tag.Name + "> directly inside <" + std::string(p) + ">" + where(i);
      }
      const bool tablePart = n == "thead" || n == "tbody" || n == "tr" || n == "th" || n == "td";
      // Entered when either side is a table part, so both <tr> directly in <table> and <em>
      // directly in <tr> fail. An <em> in <td> does not enter, as td is not among the parents
      // tested.
      if ((tablePart || p == "table" || p == "thead" || p == "tbody" || p == "tr") && !anyRaw(kTableNames)) {
        bool ok = ((n == "thead" || n == "tbody") && p == "table") || (n == "tr" && (p == "thead" || p == "tbody")) ||
                  ((n == "th" || n == "td") && p == "tr");
        if (!ok) return "<" + tag.Name + "> directly inside <" + std::string(p) + ">" + where(i);
      }
      if (p == "pre" && n != "code") return "<" + tag.Name + "> inside <pre>" + where(i);
      // With pre second from the top, the top is its code, the one child let through above. Every
      // further opening tag is refused here before it is pushed, so looking deeper is not needed.
      if (!stack.empty() && stack.size() >= 2 && stack[stack.size() - 2].Rule->Name == std::string_view("pre")) {
        return "<" + tag.Name + "> inside <pre><code>" + where(i);
      }
      if (!(rule->Flags & kVoid)) stack.push_back({rule, i});
    }
    // The loop's own increment then steps past the ">", so nothing inside the tag is read again.
    i = tag.End;
    textStart = tag.End + 1;
  }
  if (strict) {
    // Text after the last tag has no following tag to trigger its check. If the output ends with a
    // tag, this text is empty and passes.
    std::string bad = checkText(html.substr(std::min(textStart, html.size())), false);
    if (!bad.empty()) return bad + where(textStart);
  }
  // Names only the innermost element left open, though others may be open around it.
  if (!stack.empty()) {
    return "<" + std::string(stack.back().Rule->Name) + "> opened at byte " + std::to_string(stack.back().At) +
           " is never closed";
  }
  return {};
}

}  // namespace fuzz_testing
