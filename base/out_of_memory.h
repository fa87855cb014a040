#pragma once
// An allocation that fails ends the run with one line, "error: STEP: out of memory", and
// exit status 1, as any other fatal error does, instead of an uncaught exception. STEP names
// the page at hand where there is one ("collect pages: convert content/a.md"),
// as the step's other errors do.
#include <cstddef>
#include <string_view>

// Installs the handler (once, at start-up).
void dieWhenOutOfMemory();
// Names the step of the run that a failed allocation is reported in, and what it works on:
// "STEP SUBJECT", or STEP alone when the subject is empty. The step must stay valid until
// the next call (the handler cannot allocate a copy); the subject is copied.
void setMemoryStep(std::string_view step, std::string_view subject = {});

// Whether bytes more of memory can be had now: a large allocation is tried and given back.
// Lets a reader report a file too large to hold as an error value instead of ending the run.
bool canAllocate(size_t bytes);
