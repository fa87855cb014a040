#include "markdown/output_room.h"

#include <algorithm>
#include <cstdint>

#include "markdown/huge_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace markdown {
namespace {

// Below this a buffer is copied in one go: both at once cost less than the slack a huge
// page is allowed.
constexpr size_t kMoveInSteps = size_t{32} << 20;
constexpr size_t kStep = size_t{8} << 20;

// Gives the whole pages inside [data, data + bytes) back to the kernel; they read as zeros
// after. Only for bytes that are copied and about to be freed.
void releasePages(const char* data, size_t bytes) {
#if defined(__linux__)
  constexpr uintptr_t kPage = 4096;
  uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
  (void)data;
  (void)bytes;
#endif
}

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
