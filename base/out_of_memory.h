#pragma once
// An allocation that fails ends the run with one line, "error: STEP: out of memory", and
// exit status 1, as any other fatal error does, instead of an uncaught exception.
#include <cstddef>
#include <string_view>

// Installs the handler (once, at start-up).
void dieWhenOutOfMemory();
// Names the step of the run that a failed allocation is reported in. The text must stay
// valid until the next call: the handler cannot allocate a copy.
void setMemoryStep(std::string_view step);

// Whether bytes more of memory can be had now: a large allocation is tried and given back.
// Lets a reader report a file too large to hold as an error value instead of ending the run.
bool canAllocate(size_t bytes);
