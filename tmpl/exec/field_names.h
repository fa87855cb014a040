#pragma once
// Field names that a template reads but its data lacks: the likely field meant, and a check
// at load of the fields read on the template's own data.
#include <string>
#include <string_view>

#include "tmpl/tmpl.h"

namespace tmpl {

// The field of shape most like name (a letter or two changed, swapped, missing or extra,
// or another case); empty when none is.
std::string likelyField(const Shape& shape, std::string_view name);

// "can't evaluate field NAME in type TYPE", and "; did you mean .FIELD?" when one is likely.
std::string unknownFieldMessage(const Shape& shape, std::string_view name);

}  // namespace tmpl
