#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// What a caller can do about a failure, for the few callers that act on the difference.
enum class ErrorKind {
  // Anything else: trying again gives the same answer until something outside changes.
  kFailed,
  // Another program holds what the call needs for the moment (a lock): try again soon.
  kBusy,
  // Another running copy of the app owns it, for as long as that copy runs.
  kInUse,
};

// Why a fallible call did not give its value: one sentence for the user or the log, naming the
// file, key or input it is about.
struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::kFailed;
};

// Builds the failure side of any Result: `return Fail("cannot open " + path);`.
inline Error Fail(std::string message, ErrorKind kind = ErrorKind::kFailed) {
  return Error{std::move(message), kind};
}

// The value of a call that can fail for reasons outside the program (I/O, parsing, a peer), or
// the Error that says why. It is the engine's one result style for such calls; a programmer's
// misuse asserts instead. Reading the value of a failed result (or the error of a good one) is
// such a misuse.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const {
    assert(!ok());
    return std::get<1>(state_).message;
  }
  ErrorKind errorKind() const {
    assert(!ok());
    return std::get<1>(state_).kind;
  }
  // The whole failure, to pass it on: `if (!r) return r.failure();`.
  const Error& failure() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

// A call that gives nothing but can fail: `Result<void> Save(...)`, `return {};` on success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    assert(failed_);
    return error_.message;
  }
  ErrorKind errorKind() const {
    assert(failed_);
    return error_.kind;
  }
  const Error& failure() const {
    assert(failed_);
    return error_;
  }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace engine
