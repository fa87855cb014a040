#pragma once
// Whether a part of the engine's reading is known, or unknown after branches that differ
// or a value printed into it.
#include <cstdint>

namespace tmpl {

enum class Known : uint8_t { Yes, Unknown };

}  // namespace tmpl
