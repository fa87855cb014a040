#include "base/out_of_memory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

#include "base/printable.h"

namespace {
std::string_view memoryStep = "build";
// Made printable when it is named, as every line of the run is; its buffer is reused.
std::string memorySubject;

void onAllocationFailure() {
  // Nothing may be allocated here: the pieces go out as they are.
  char prefix[] = "error: ";
  char space[] = " ";
  char suffix[] = ": out of memory\n";
  const size_t spaceSize = memorySubject.empty() ? 0 : 1;
  iovec iov[5] = {{prefix, sizeof prefix - 1},
                  {const_cast<char*>(memoryStep.data()), memoryStep.size()},
                  {space, spaceSize},
                  {const_cast<char*>(memorySubject.data()), memorySubject.size()},
                  {suffix, sizeof suffix - 1}};
  (void)::writev(2, iov, 5);
  ::_exit(1);
}
}  // namespace

void dieWhenOutOfMemory() { std::set_new_handler(onAllocationFailure); }

void setMemoryStep(std::string_view step, std::string_view subject) {
  memoryStep = step;
  memorySubject.clear();
  appendPrintable(memorySubject, subject);
}

bool canAllocate(size_t bytes) {
  void* p = std::malloc(bytes);
  if (p == nullptr) return false;
  std::free(p);
  return true;
}
