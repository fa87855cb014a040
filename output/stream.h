#pragma once
// Streams one open file into another, from the current offsets to the end of the source.
#include <string>

#include "base/error.h"

// The first way tried. Each falls back to the next when the kernel refuses it for these two
// files (cross-device, unsupported file system or file kind), continuing where it stopped.
enum class CopyMethod { CopyFileRange, SendFile, ReadWrite };

// Read failures read "read SRC: ...", write failures (kernel copies included) "write DST: ...".
Error streamFile(int in, int out, const std::string& src, const std::string& dst,
                 CopyMethod first = CopyMethod::CopyFileRange);
