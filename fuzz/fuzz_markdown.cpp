// The converter: no crash, no hang, no failure on any input; output that is well-nested
// HTML of the elements it writes (raw HTML copied from the input aside, see html_check.h);
// appended after what the buffer held; and the same for the same input on a reused
// converter, so no state leaks from one conversion into the next.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/html_check.h"
#include "markdown/markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static markdown::Converter md;
  std::string_view body(reinterpret_cast<const char*>(data), size);

  const std::string before = "<!-- earlier -->";
  std::string out = before;
  Error err = markdown::convert(md, body, out);
  if (err) fuzz_testing::fail("conversion failed: " + err.Text, fuzz_testing::shown(body));
  if (out.compare(0, before.size(), before) != 0) fuzz_testing::fail("earlier buffer contents changed");
  std::string_view html = std::string_view(out).substr(before.size());

  std::string problem = fuzz_testing::checkConverterOutput(body, html);
  if (!problem.empty()) {
    fuzz_testing::fail(
        "output not well-formed: " + problem,
        "input: \"" + fuzz_testing::shown(body) + "\"\n  output: \"" + fuzz_testing::shown(html, 2000) + "\"");
  }

  std::string again;
  err = markdown::convert(md, body, again);
  if (err) fuzz_testing::fail("second conversion failed: " + err.Text, fuzz_testing::shown(body));
  fuzz_testing::expectEqual("second conversion of the same input", again, html, body);
  return 0;
}
