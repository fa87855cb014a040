#pragma once
// Errors are values: a message, with the context of each caller that passed it on. Nothing of ours throws.
#include <string>
#include <string_view>
#include <utility>

struct [[nodiscard]] Error {
  bool Failed = false;
  std::string Text;  // the whole message, causes included

  explicit operator bool() const { return Failed; }
};

inline Error noError() { return Error{}; }
Error makeError(std::string text);
// The text of the result is "context: " + the cause's text.
Error wrapError(std::string_view context, const Error& cause);

// A value or the error that prevented it.
template <class T>
struct [[nodiscard]] Result {
  T Value{};
  Error Err;

  explicit operator bool() const { return !Err.Failed; }
};

template <class T>
Result<T> okResult(T value) {
  return Result<T>{std::move(value), noError()};
}
template <class T>
Result<T> errResult(Error err) {
  Result<T> r;
  r.Err = std::move(err);
  return r;
}
