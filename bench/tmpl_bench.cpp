// Executes the docs page template (bench/tmpl_page.html, as the project's site generator
// writes it) with a page value shaped like the renderer's, whose sidebar holds 5,000 pages,
// through one executor as the renderer does. Reports output bytes per second, time per
// navigation entry and heap allocations per page. The sidebar's texts are stable values as
// the renderer makes them, and so are its entries but the active one; BM_PageIntoMemoryPlainNav
// marks none stable, so every entry is run and every print escaped anew.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/sink.h"
#include "tmpl/tmpl.h"

namespace {

// One counter for the whole process, so allocations by any thread fall into the difference a
// benchmark takes.
std::atomic<long> allocations{0};

}  // namespace

// Counts heap allocations, to show that a steady-state execution makes none per value.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  // Relaxed order is enough: only the count matters and no other data is published through it.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhaustion here, while operator new must
  // return a non-null pointer even for size 0.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr size_t kNavPages = 5000;

// The names give the order of the values: each record below is laid out as consecutive Values in
// its shape's order. Changing a list of names means changing the matching fields, and the strides
// of 3 and 2, in PageFixture.
const tmpl::Shape pageDataShape{
    "PageData", {"Title", "Description", "Content", "Root", "Canonical", "Nav", "Breadcrumbs", "Prev", "Next", "Year"}};
const tmpl::Shape sectionShape{"SidebarSection", {"Title", "URL", "Pages"}};
const tmpl::Shape navPageShape{"SidebarPage", {"Title", "URL", "Active"}};
const tmpl::Shape crumbShape{"Breadcrumb", {"Label", "URL"}};
const tmpl::Shape linkShape{"PageLink", {"Title", "URL"}};

// Everything the page value points to.
struct PageFixture {
  // A deque because push_back leaves references to its elements valid; a growing vector would move
  // the strings that text values were made from.
  std::deque<std::string> Texts;
  std::vector<tmpl::Value> NavPageFields, SectionFields, Sections, NavPages, CrumbFields, Crumbs, LinkFields, Fields;
  tmpl::Value Page;

  tmpl::Value text(std::string s) {
    Texts.push_back(std::move(s));
    return tmpl::textValue(Texts.back());
  }

  // Builds from the leaves up: texts and flags, then page records, sections and the page. An
  // address into a vector is taken only once that vector has its last element, since growth would
  // leave it dangling. A copy of the fixture would still point into the first one.
  explicit PageFixture(bool stableNav = true) {
    uint32_t kept = 0;
    // Counts from 1 and gives each navigation text its own number, two per page and two per
    // section.
    auto navText = [this, stableNav, &kept](std::string s) {
      tmpl::Value v = text(std::move(s));
      if (stableNav) v.StableId = ++kept;
      return v;
    };
    const char* slugs[2] = {"getting-started", "migrate"};
    const char* titles[2] = {"Getting Started", "Migration Guides"};
    // 5,000 pages split into 2,000 and 3,000; the subtraction keeps the sum exact whatever
    // kNavPages is.
    size_t counts[2] = {kNavPages * 2 / 5, kNavPages - kNavPages * 2 / 5};
    NavPageFields.reserve(kNavPages * 3);
    NavPages.reserve(kNavPages);
    for (int s = 0; s < 2; ++s) {
      for (size_t i = 0; i < counts[s]; ++i) {
        std::string n = std::to_string(i);
        NavPageFields.push_back(navText("Move your email & calendars to Pelmora, volume " + n));
        NavPageFields.push_back(navText(std::string("/") + slugs[s] + "/move-email-and-calendars-" + n + "/"));
        // Exactly one entry is active, number 7 of the second section, which is the page that the
        // title, breadcrumbs and previous and next links describe.
        NavPageFields.push_back(tmpl::boolValue(s == 1 && i == 7));
      }
    }
    // at runs over both sections without a reset, with three fields per page: the active entry is
    // at = 2,007 and its fields are 6,021 to 6,023.
    size_t at = 0;
    for (int s = 0; s < 2; ++s) {
      for (size_t i = 0; i < counts[s]; ++i, ++at) {
        NavPages.push_back(tmpl::recordValue(navPageShape, &NavPageFields[at * 3]));
        // The entries not marked active are stable records, as the renderer numbers them.
        if (stableNav && !NavPageFields[at * 3 + 2].Bool) NavPages.back().StableId = static_cast<uint32_t>(at + 1);
      }
    }
    SectionFields.reserve(6);
    size_t first = 0;
    for (int s = 0; s < 2; ++s) {
      SectionFields.push_back(navText(titles[s]));
      SectionFields.push_back(navText(std::string("/") + slugs[s] + "/"));
      // Both lists share NavPages: the first section takes entries 0 to 1,999, the second 2,000 to
      // 4,999.
      SectionFields.push_back(tmpl::listValue(&NavPages[first], counts[s]));
      first += counts[s];
    }
    for (int s = 0; s < 2; ++s) Sections.push_back(tmpl::recordValue(sectionShape, &SectionFields[s * 3]));
    CrumbFields = {text("Migration Guides"), text("/migrate/"),
                   text("Move your email & calendars to Pelmora, volume 7"), text("")};
    Crumbs = {tmpl::recordValue(crumbShape, &CrumbFields[0]), tmpl::recordValue(crumbShape, &CrumbFields[2])};
    LinkFields = {
        text("Move your email & calendars to Pelmora, volume 6"), text("/migrate/move-email-and-calendars-6/"),
        text("Move your email & calendars to Pelmora, volume 8"), text("/migrate/move-email-and-calendars-8/")};
    std::string content;
    for (int i = 0; i < 12; ++i) {
      content += "<h2 id=\"step-" + std::to_string(i) + "\">Step " + std::to_string(i) +
                 "</h2>\n<p>Open the <strong>mail settings</strong> and follow the guide, then check the "
                 "<a href=\"/migrate/dns/\">DNS records</a> of your domain.</p>\n";
    }
    Texts.push_back(content);
    Fields = {text("Move your email & calendars to Pelmora, volume 7 \xE2\x80\x94 Pelmora Docs"),
              text("Keep every message when you switch hosts."),
              tmpl::markupValue(Texts.back()),
              text("../../"),
              text("https://docs.pelmora.com/migrate/move-email-and-calendars-7/"),
              tmpl::listValue(Sections.data(), Sections.size()),
              tmpl::listValue(Crumbs.data(), Crumbs.size()),
              tmpl::recordValue(linkShape, &LinkFields[0]),
              tmpl::recordValue(linkShape, &LinkFields[2]),
              tmpl::intValue(2026)};
    Page = tmpl::recordValue(pageDataShape, Fields.data());
  }
};

const tmpl::Template& pageTemplate() {
  // Loaded once, on the first call, and shared by the benchmarks; without the template there is
  // nothing to measure, so a failure ends the process.
  static tmpl::TemplatePtr t = [] {
    auto r = tmpl::loadTemplateFile(DOCS_TMPL_PAGE);
    if (!r) {
      std::fprintf(stderr, "load template: %s\n", r.Err.Text.c_str());
      std::exit(1);
    }
    return std::move(r.Value);
  }();
  return *t;
}

void report(benchmark::State& state, size_t bytes, long allocs) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // The two flags turn entries per iteration into seconds per entry: a page that takes 500 µs
  // gives 500 µs / 5,000 = 100 ns.
  state.counters["nav_entry_time"] = benchmark::Counter(
      static_cast<double>(kNavPages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.counters["allocs_per_page"] = static_cast<double>(allocs);
}

void pageIntoMemory(benchmark::State& state, bool stableNav) {
  PageFixture f(stableNav);
  const tmpl::Template& t = pageTemplate();
  tmpl::ExecutorPtr x = tmpl::newExecutor(t);
  Sink out = memorySink();
  // Warm: buffer capacity, field positions, escaped texts.
  if (Error e = tmpl::execute(*x, f.Page, out)) {
    state.SkipWithError(e.Text.c_str());
    return;
  }
  size_t bytes = out.Buffer.size();
  long allocs = 0;
  for (auto _ : state) {
    out.Buffer.clear();
    long before = allocations.load(std::memory_order_relaxed);
    Error e = tmpl::execute(*x, f.Page, out);
    // Assigned, not added up: the value reported is that of the last iteration.
    allocs = allocations.load(std::memory_order_relaxed) - before;
    if (e) state.SkipWithError(e.Text.c_str());
    benchmark::DoNotOptimize(out.Buffer.data());
  }
  report(state, bytes, allocs);
}

void BM_PageIntoMemory(benchmark::State& state) { pageIntoMemory(state, true); }
BENCHMARK(BM_PageIntoMemory)->Unit(benchmark::kMicrosecond);

void BM_PageIntoMemoryPlainNav(benchmark::State& state) { pageIntoMemory(state, false); }
BENCHMARK(BM_PageIntoMemoryPlainNav)->Unit(benchmark::kMicrosecond);

void BM_PageIntoFile(benchmark::State& state) {
  PageFixture f;
  const tmpl::Template& t = pageTemplate();
  std::string path = "/tmp/docs-bench-tmpl-page.html";
  size_t bytes = 0;
  long allocs = 0;
  Sink out = fileSink(-1, path);
  tmpl::ExecutorPtr x = tmpl::newExecutor(t);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
      state.SkipWithError("open failed");
      break;
    }
    out.Fd = fd;
    // A write error sticks in the sink, so it is cleared along with the buffer before reuse.
    out.Err = Error{};
    out.Buffer.clear();
    long before = allocations.load(std::memory_order_relaxed);
    Error e = tmpl::execute(*x, f.Page, out);
    // execute may leave output in Buffer, so the flush belongs to the work and to the allocation
    // count.
    Error fl = sinkFlush(out);
    allocs = allocations.load(std::memory_order_relaxed) - before;
    ::close(fd);
    if (e || fl) state.SkipWithError((e ? e : fl).Text.c_str());
  }
  std::string written;
  // After the flush Buffer no longer holds the page, so its size is taken from the file, which
  // must happen before the unlink. If reading fails, bytes stays 0.
  if (!readFile(path, written)) bytes = written.size();
  ::unlink(path.c_str());
  report(state, bytes, allocs);
}
BENCHMARK(BM_PageIntoFile)->Unit(benchmark::kMicrosecond);

}  // namespace
