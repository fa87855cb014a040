#include "markdown/output_room.h"

#include <algorithm>

#include "markdown/page_advice.h"

namespace markdown {
namespace {

// Below this a buffer is copied in one go: holding both at once costs less than the
// slack a huge body is allowed.
constexpr size_t kMoveInSteps = size_t{32} << 20;
constexpr size_t kStep = size_t{8} << 20;

}  // namespace

void growOutput(std::string& out, size_t room) {
  const size_t want = std::max(2 * out.capacity(), out.size() + room);
  if (out.size() < kMoveInSteps) {
    out.reserve(want);
    adviseHugePages(out.data() + out.size(), out.capacity() - out.size());
    return;
  }
  std::string bigger;
  bigger.reserve(want);
  adviseHugePages(bigger.data(), bigger.capacity());
  // The old buffer's first partial page is never released: the allocator keeps its own
  // record in front of the bytes.
  for (size_t done = 0; done < out.size();) {
    const size_t step = std::min(kStep, out.size() - done);
    bigger.append(out.data() + done, step);
    releasePages(out.data() + done, step);
    done += step;
  }
  out.swap(bigger);
}

}  // namespace markdown
