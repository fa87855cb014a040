#pragma once
// The escaping of a print action from the context it lands in.
#include "base/error.h"
#include "tmpl/context.h"
#include "tmpl/tree.h"

namespace tmpl {

// Chooses the escaping of a print action at c and moves c past it. nextIsValueText: the
// template text right after the action continues an unquoted attribute value. On a place
// where no value may go, Err gives the reason.
Result<EscMode> escapeFor(Context& c, bool nextIsValueText);

}  // namespace tmpl
