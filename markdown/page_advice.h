#pragma once
// Advice to the kernel about the pages of large buffers. Large buffers of a huge body are
// touched page by page as they fill; asking for huge pages there turns hundreds of
// thousands of page faults into a few hundred. A buffer about to be freed can hand its
// pages back early. Only the whole pages inside a range are named; a refusal is ignored
// (the advice changes speed and memory, never contents that are still wanted).
#include <cstddef>

namespace markdown {

// Advises that [data, data + bytes) may be backed by huge pages (for ranges of several).
void adviseHugePages(const void* data, size_t bytes);

// Gives the pages inside [data, data + bytes) back to the kernel; they read as zeros
// after. Only for bytes already copied elsewhere and about to be freed.
void releasePages(const void* data, size_t bytes);

}  // namespace markdown
