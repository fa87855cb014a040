#pragma once
// Lexical path operations on "/"-separated text paths. Nothing here touches the file system.
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/error.h"

// Drops empty and "." components, lets ".." remove the component before it (a ".." that
// has nothing to remove is kept, except directly below "/"), and turns an empty result into ".".
std::string cleanPath(std::string_view path);
// Joins the non-empty parts with "/" and cleans the result; no parts give "".
std::string joinPath(std::initializer_list<std::string_view> parts);
// Everything before the last "/", cleaned; "." when there is no "/".
std::string dirPart(std::string_view path);
// The last component (after the last "/").
std::string_view basePart(std::string_view path);
// target relative to base, lexically: both are cleaned first. Fails only when one is
// absolute and the other is not, or base climbs out with ".." where target does not
// ("can't make TARGET relative to BASE").
Result<std::string> relPath(std::string_view base, std::string_view target);
