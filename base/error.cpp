/*
 * Builds failed Error values; wrapError copies the cause's text behind the context and leaves the
 * cause unchanged.
 */
#include "base/error.h"

Error makeError(std::string text) {
  Error e;
  e.Failed = true;
  e.Text = std::move(text);
  return e;
}

Error wrapError(std::string_view context, const Error& cause) {
  Error e;
  e.Failed = true;
  e.Text.reserve(context.size() + 2 + cause.Text.size());
  e.Text.append(context).append(": ").append(cause.Text);
  return e;
}
