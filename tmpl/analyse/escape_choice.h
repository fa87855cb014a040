#pragma once
// The escaping of a print action from the context it lands in.
#include "base/error.h"
#include "tmpl/analyse/context.h"
#include "tmpl/parse/tree.h"

namespace tmpl {

// Chooses the escaping of a print action at c and moves c past it. nextByte: the first byte
// of the template text right after the action, or -1 when an action or the end comes
// first. On a place where no value may go, Err gives the reason.
Result<EscMode> escapeFor(Context& c, int nextByte);

}  // namespace tmpl
