#pragma once
// docs-serve's one loop: builds the site, serves it, and builds it again after every change
// to what a build reads, until SIGINT or SIGTERM.
#include <cstdint>

struct ServeOptions {
  uint16_t Port = 8000;
  bool PortGiven = false;  // false: a taken default port moves on to the next free one
};

// Returns the exit status: 0 after a stop by signal, 1 when serving could not start.
int runServe(const ServeOptions& options);
