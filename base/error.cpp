/*
 * Builds failed errors and chains each wrapped one to its cause through a shared pointer, which
 * rootCause follows.
 */
#include "base/error.h"

Error makeError(std::string text) {
  Error e;
  e.Failed = true;
  e.Text = std::move(text);
  return e;
}

Error wrapError(std::string_view context, Error cause) {
  Error e;
  e.Failed = true;
  e.Text.reserve(context.size() + 2 + cause.Text.size());
  e.Text.append(context).append(": ").append(cause.Text);
  // The move comes last: the lines above still read cause.Text.
  e.Cause = std::make_shared<const Error>(std::move(cause));
  return e;
}

const Error& rootCause(const Error& err) {
  const Error* e = &err;
  while (e->Cause) e = e->Cause.get();
  return *e;
}
