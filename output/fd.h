#pragma once
// Descriptor calls shared by the output files, with EINTR handled and failures as fs errors.
#include <string>

#include "base/error.h"

// open(2) with O_CLOEXEC, retried on EINTR. Errors: "open PATH: ...".
Result<int> openRetry(const std::string& path, int flags, unsigned mode = 0);

// Closes fd and reports a failing close as "close PATH: ..." (the descriptor is gone either
// way: a close is never retried).
Error closeChecked(int fd, const std::string& path);
