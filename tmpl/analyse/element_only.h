#pragma once
// Which ranges write for each element what follows from the element alone: what the
// executor may keep for a numbered element and copy when it comes again. A fact of the
// template, marked once at load.
#include "tmpl/parse/tree.h"

namespace tmpl {

// Sets Node::ElementOnly of every range of t.
void markElementOnlyRanges(Template& t);

}  // namespace tmpl
