#pragma once
// The passes over a loaded template that let the executor take shortcuts, run once at load
// after the analysis: a pipe that is one field of dot, the text that follows a print or an
// if in its list, and the ranges whose output follows from their element alone.
#include "tmpl/parse/tree.h"

namespace tmpl {

void markShortcuts(Template& t);

}  // namespace tmpl
