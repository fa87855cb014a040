/*
 * Compares two words up to their first difference, then checks whether the rest agrees after a
 * single edit.
 */
#include "base/one_edit.h"

#include <utility>

bool oneEditApart(std::string_view a, std::string_view b) {
  // With a the longer word, the subtraction cannot wrap, and insertion and deletion become one
  // case.
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  size_t i = 0;
  while (i < b.size() && a[i] == b[i]) i++;
  if (i == b.size()) return a.size() != b.size();  // equal, or one byte added at the end
  if (a.size() != b.size()) return a.substr(i + 1) == b.substr(i);
  if (a.substr(i + 1) == b.substr(i + 1)) return true;  // one substitution
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}
