#include "base/out_of_memory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {
std::string_view memoryStep = "build";

void onAllocationFailure() {
  // Nothing may be allocated here: the pieces go out as they are.
  char prefix[] = "error: ";
  char suffix[] = ": out of memory\n";
  iovec iov[3] = {{prefix, sizeof prefix - 1},
                  {const_cast<char*>(memoryStep.data()), memoryStep.size()},
                  {suffix, sizeof suffix - 1}};
  (void)::writev(2, iov, 3);
  ::_exit(1);
}
}  // namespace

void dieWhenOutOfMemory() { std::set_new_handler(onAllocationFailure); }

void setMemoryStep(std::string_view step) { memoryStep = step; }

bool canAllocate(size_t bytes) {
  void* p = std::malloc(bytes);
  if (p == nullptr) return false;
  std::free(p);
  return true;
}
