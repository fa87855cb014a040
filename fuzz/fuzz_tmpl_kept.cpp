// One executor over a run of pages against a fresh execution of each page: what the executor
// keeps from page to page (the escaped forms of stable texts, the output of a range body for
// each numbered element, copied in runs) must never show. Every page is rendered twice,
// by the run's executor with numbered entries and stable texts, and by a new executor with
// plain values; the two outputs and errors must be the same. A second executor runs the
// same pages into a file sink (a memory file), which gets the kept outputs from where they
// are kept, between the bytes of its store.
// Input: a template byte (one of the templates below, or, with its top bit set, the first
// text as the template itself); then the entries: a count byte and per entry a title and
// a URL text; then the pages: a count byte and per page six bytes (which of two copies of
// the fields, the active entry, the turn of the entries' order, where they are cut into two
// sections, which entries go unnumbered, which share the number of the one before).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/sink.h"
#include "fuzz/check.h"
#include "fuzz/reader.h"
#include "tmpl/tmpl.h"

namespace {

using fuzz_testing::Reader;

// Ranges whose bodies read only their element, beside ones that read the page, outer
// variables, the index, break and continue, sub-templates and two escapings of one range.
const char* const kTemplates[] = {
    "{{range .Pages}}<li>{{if .Active}}<b>{{.Title}}</b>{{else}}<a href=\"{{.URL}}\">{{.Title}}</a>{{end}}</li>{{end}}",
    "{{range .Sections}}<h2>{{.Title}}</h2><ul>{{range .Pages}}<li class=\"p{{if .Active}} on{{end}}\"><a "
    "href=\"{{.URL}}\"{{if .Active}} aria-current=\"page\"{{end}}>{{.Title}}</a></li>\n{{end}}</ul>{{end}}",
    "{{range .Sections}}{{range .Pages}}<i title={{.Title}}>{{range .Tags}}[{{.}}]{{end}}</i>{{end}}{{end}}",
    "{{range .Pages}}<a href=\"{{$.Root}}{{.URL}}\">{{.Title}}</a>{{end}}",
    "{{$r := .Current}}{{range .Pages}}{{$r}}{{.Title}}{{end}}",
    "{{range $i, $e := .Pages}}{{$i}}={{$e.Title}} {{end}}",
    "{{range .Pages}}{{if .Active}}{{break}}{{end}}{{.Title}},{{end}}",
    "{{range .Pages}}{{if .Active}}{{continue}}{{end}}{{.Title}},{{end}}",
    "{{define \"e\"}}<i>{{.Title}}</i>{{end}}{{range .Pages}}{{template \"e\" .}}{{end}}",
    "{{define \"l\"}}{{range .Pages}}{{.Title}}{{end}}{{end}}<p>{{template \"l\" .}}</p>"
    "<a title=\"{{template \"l\" .}}\">x</a><script>var s = \"{{template \"l\" .}}\";</script>",
    "{{range .Pages}}<u>{{.Title}}</u>{{end}}{{range .Pages}}<a href=\"{{.URL}}\">{{.URL}}</a>{{end}}",
    "<script>var t = [{{range .Pages}}{{.Title}}, {{end}}];</script><style>{{range .Pages}}.{{.URL}}{}{{end}}</style>",
};
constexpr size_t kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

const tmpl::Shape kEntry{"Entry", {"Title", "URL", "Active", "Tags"}};
const tmpl::Shape kSection{"Section", {"Title", "Pages"}};
const tmpl::Shape kPage{"Page", {"Root", "Current", "Pages", "Sections"}};
constexpr size_t kFields = 4;

struct PageBytes {
  uint8_t Set, Active, Turn, Cut, Unnumbered, Shared;
};

// The values of one page, kept alive while it renders.
struct PageValues {
  std::deque<std::vector<tmpl::Value>> Lists;
  std::deque<std::string> Texts;
  tmpl::Value make(const std::vector<tmpl::Value>& items) {
    Lists.push_back(items);
    return tmpl::listValue(Lists.back().data(), Lists.back().size());
  }
};

// Two copies of every entry's fields, with the texts' numbers (stable) or without: the
// numbers of a copy's texts are its own, so that a form kept for one copy is never the
// other's.
struct Entries {
  size_t Count = 0;
  std::deque<std::string> Texts;
  std::vector<tmpl::Value> Fields[2];
  std::deque<std::vector<tmpl::Value>> TagLists;

  void fill(const std::vector<std::string>& titles, const std::vector<std::string>& urls, bool stable) {
    Count = titles.size();
    uint32_t id = 0;
    auto text = [&](const std::string& s) {
      Texts.push_back(s);
      return stable ? tmpl::stableTextValue(Texts.back(), ++id) : tmpl::textValue(Texts.back());
    };
    for (int set = 0; set < 2; ++set) {
      Fields[set].resize(Count * kFields);
      for (size_t i = 0; i < Count; ++i) {
        const std::string suffix = set == 0 ? "" : "&b";
        tmpl::Value* f = &Fields[set][i * kFields];
        f[0] = text(titles[i] + suffix);
        f[1] = text(urls[i] + suffix);
        f[2] = tmpl::boolValue(false);
        TagLists.push_back({text("t<" + std::to_string(i)), text(suffix)});
        f[3] = tmpl::listValue(TagLists.back().data(), TagLists.back().size());
      }
    }
  }

  tmpl::Value page(const PageBytes& b, bool numbered, PageValues& pv) {
    std::vector<tmpl::Value>& f = Fields[b.Set & 1];
    const size_t active = b.Active % (Count + 1);  // Count: none
    std::vector<tmpl::Value> list;
    for (size_t k = 0; k < Count; ++k) {
      const size_t i = (k + b.Turn) % Count;
      f[i * kFields + 2] = tmpl::boolValue(i == active);
      tmpl::Value r = tmpl::recordValue(kEntry, &f[i * kFields]);
      if (numbered && i != active && ((b.Unnumbered >> (i % 8)) & 1) == 0) {
        uint32_t number = static_cast<uint32_t>(i + 1);
        if (((b.Shared >> (i % 8)) & 1) != 0 && number > 1) --number;
        r.StableId = number;
      }
      list.push_back(r);
    }
    const size_t cut = b.Cut % (Count + 1);
    pv.Texts.push_back("S<1>");
    pv.Texts.push_back("S&2");
    std::vector<tmpl::Value> first(list.begin(), list.begin() + static_cast<long>(cut));
    std::vector<tmpl::Value> rest(list.begin() + static_cast<long>(cut), list.end());
    std::vector<tmpl::Value> s1{tmpl::textValue(pv.Texts[pv.Texts.size() - 2]), pv.make(first)};
    std::vector<tmpl::Value> s2{tmpl::textValue(pv.Texts.back()), pv.make(rest)};
    pv.Lists.push_back(std::move(s1));
    tmpl::Value sec1 = tmpl::recordValue(kSection, pv.Lists.back().data());
    pv.Lists.push_back(std::move(s2));
    tmpl::Value sec2 = tmpl::recordValue(kSection, pv.Lists.back().data());
    pv.Texts.push_back("/r" + std::to_string(b.Active) + "/");
    tmpl::Value root = tmpl::textValue(pv.Texts.back());
    pv.Texts.push_back("cur&" + std::to_string(b.Turn));
    tmpl::Value current = tmpl::textValue(pv.Texts.back());
    std::vector<tmpl::Value> top{root, current, pv.make(list), pv.make({sec1, sec2})};
    pv.Lists.push_back(std::move(top));
    return tmpl::recordValue(kPage, pv.Lists.back().data());
  }
};

std::string outcome(Error err, std::string_view bytes) {
  return (err ? "error: " + err.Text + "\n" : std::string()) + std::string(bytes);
}

// Runs x into a file sink over fd (emptied first) and returns the outcome with what the
// file then holds: kept outputs go to a file from where they are kept, between the store's.
std::string intoFile(tmpl::Executor& x, const tmpl::Value& data, int fd) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) fuzz_testing::fail("cannot reset the memory file");
  Sink s = fileSink(fd, "page.html");
  Error err = tmpl::execute(x, data, s);
  if (Error flushed = sinkFlush(s); flushed && !err) err = flushed;
  std::string bytes;
  char buf[65536];
  ssize_t n;
  ::lseek(fd, 0, SEEK_SET);
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
  return outcome(err, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  const uint8_t choice = r.byte();
  std::string text = (choice & 0x80) != 0 ? r.text() : kTemplates[choice % kTemplateCount];
  // A template of the input's own may nest ranges, but not so deep or through calls that
  // the output grows as a power of the entries.
  size_t ranges = 0;
  for (size_t at = text.find("range"); at != std::string::npos; at = text.find("range", at + 1)) ++ranges;
  if (ranges > 3 || ((choice & 0x80) != 0 && text.find("template") != std::string::npos)) return 0;
  auto loaded = tmpl::loadTemplate("page.html", text);
  if (!loaded) return 0;
  const tmpl::Template& t = *loaded.Value;

  const size_t count = 1 + r.byte() % 24;
  std::vector<std::string> titles, urls;
  for (size_t i = 0; i < count; ++i) {
    titles.push_back(r.text());
    urls.push_back(r.text());
  }
  Entries stable, plain;
  stable.fill(titles, urls, true);
  plain.fill(titles, urls, false);

  tmpl::ExecutorPtr run = tmpl::newExecutor(t);
  tmpl::ExecutorPtr runToFile = tmpl::newExecutor(t);
  static const int memFile = ::memfd_create("tmpl_kept", 0);
  if (memFile < 0) fuzz_testing::fail("memfd_create failed");
  const size_t pages = 1 + r.byte() % 12;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t p = 0; p < pages; ++p) {
    PageBytes b{r.byte(), r.byte(), r.byte(), r.byte(), r.byte(), r.byte()};
    PageValues keptValues, plainValues;
    Sink kept = memorySink();
    Error keptErr = tmpl::execute(*run, stable.page(b, true, keptValues), kept);
    Sink fresh = memorySink();
    Error freshErr = tmpl::execute(t, plain.page(b, false, plainValues), fresh);
    const std::string want = outcome(freshErr, fresh.Buffer);
    fuzz_testing::expectEqual("page " + std::to_string(p) + " of one executor differs from a fresh run",
                              outcome(keptErr, kept.Buffer), want, input);
    PageValues fileValues;
    fuzz_testing::expectEqual("page " + std::to_string(p) + " of one executor into a file differs from a fresh run",
                              intoFile(*runToFile, stable.page(b, true, fileValues), memFile), want, input);
  }
  return 0;
}
