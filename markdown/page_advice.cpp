/*
 * Shrinks a byte range to the whole pages inside it and passes those to madvise, whose result is
 * dropped; off Linux both calls do nothing.
 */
#include "markdown/page_advice.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace markdown {
namespace {

// Names to the kernel the whole pages of page bytes inside [data, data + bytes).
void adviseWholePages(const void* data, size_t bytes, uintptr_t page, int advice) {
#if defined(__linux__)
  // Rounding start up and end down needs page to be a power of two: with 4096, [5000, 13000)
  // becomes [8192, 12288).
  uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  // Without a whole page inside, end is not above begin, and the unsigned difference could wrap to
  // a huge length.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, advice);
#else
  (void)data;
  (void)bytes;
  (void)page;
  (void)advice;
#endif
}

}  // namespace

void adviseHugePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  // From 8 MiB up, even a misaligned range contains three whole huge pages.
  if (bytes >= 4 * kHugePage) adviseWholePages(data, bytes, kHugePage, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void releasePages(const void* data, size_t bytes) {
#if defined(__linux__)
  // Partial pages at the ends stay out, since dropping them would also wipe neighbouring data.
  adviseWholePages(data, bytes, 4096, MADV_DONTNEED);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace markdown
