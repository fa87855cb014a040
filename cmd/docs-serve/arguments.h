#pragma once
// docs-serve's command line: "--port N" (or "--port=N"), "-h"/"--help", "--version".
// Anything else is refused before anything is built.
#include <string>
#include <string_view>
#include <vector>

#include "serve/serve_loop.h"

struct ServeArguments {
  bool Run = false;  // false: print Out and Err and exit with Status
  ServeOptions Options;
  int Status = 0;
  std::string Out;  // for standard output
  std::string Err;  // for standard error
};

// args are the arguments after the program name. N is a whole number from 0 to 65535 in
// decimal digits (0: a port the system picks).
ServeArguments parseServeArguments(const std::vector<std::string_view>& args);
