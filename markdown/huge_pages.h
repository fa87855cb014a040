#pragma once
// Large buffers of a huge body are touched page by page as they fill; asking the kernel
// for huge pages there turns hundreds of thousands of page faults into a few hundred.
#include <cstddef>

namespace markdown {

// Advises the kernel that [data, data + bytes) may be backed by huge pages. Only the whole
// 2 MiB pages inside the range are named, and only for ranges of several; a refusal is
// ignored (the advice changes speed, never contents).
void adviseHugePages(const void* data, size_t bytes);

}  // namespace markdown
