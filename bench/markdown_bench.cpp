// Converter throughput in process, without process start-up or pipe costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "base/fs.h"
#include "markdown/markdown.h"

namespace {

// Repeats whole units until the text is at least 4 MiB, so it may run over by less than one unit.
std::string builtInCorpus() {
  // Each block is closed and followed by a blank line, so one repetition cannot run into the next:
  // an open fence, for instance, would take in all that follows.
  const char* unit = "# Getting started\n\nInstall the *client* with `apt install x` and read the "
                     "[guide](/guide/ \"Guide\") first. Tom &amp; Jerry ~~never~~ agree.\n\n"
                     "- [x] step one\n- [ ] step **two**\n  1. nested\n  2. list\n\n"
                     "> A quote that runs on\nlazily over two lines.\n\n"
                     "```sh\nmake run\nmake test\n```\n\n"
                     "| Option | Default | Meaning |\n|:--|:-:|--:|\n| a | 1 | first |\n| b |\n\n"
                     "<div class=\"note\">\nraw block\n</div>\n\nSetext heading\n---\n\n    indented code\n\n";
  std::string s;
  while (s.size() < (4u << 20)) s += unit;
  return s;
}

const std::string& corpus() {
  static const std::string text = [] {
    const char* path = std::getenv("DOCS_MD_CORPUS");
    if (path != nullptr && *path != '\0') {
      std::string bytes;
      // readFile returns an error that tests true on failure; an unreadable file falls through to
      // the built-in text, as an unset or empty variable does.
      if (!readFile(path, bytes)) return bytes;
    }
    return builtInCorpus();
  }();
  return text;
}

void BM_Convert(benchmark::State& state) {
  const std::string& body = corpus();
  markdown::Converter md;
  std::string out;
  for (auto _ : state) {
    out.clear();
    Error err = markdown::convert(md, body, out);
    if (err) state.SkipWithError(err.Text.c_str());
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts Markdown read, not HTML written.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);

}  // namespace
