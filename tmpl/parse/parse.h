#pragma once
// Builds the tree of a template from its tokens: nodes, expressions, sub-templates and
// variables resolved to slots. Syntax errors, unknown functions, unknown variables and
// calls of sub-templates that are not defined are reported here.
#include "base/error.h"
#include "tmpl/parse/tree.h"

namespace tmpl {

// Fills t.Nodes (laid out list by list), t.Exprs, t.Args, t.Fields, t.Strings and t.Defs from t.Source.
Error parseTemplate(Template& t);

}  // namespace tmpl
