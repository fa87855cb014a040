#pragma once
// Walks a parsed template over the markup context machine before anything runs: every
// branch, range bodies as loops, sub-templates in the context of each call. Chooses the
// escaping of every print action and rejects templates whose contexts do not fit.
#include "base/error.h"
#include "tmpl/parse/tree.h"

namespace tmpl {

// Fills t.Variants (variant 0: the template itself, starting in HTML text).
Error analyseTemplate(Template& t);

}  // namespace tmpl
