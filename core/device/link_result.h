#pragma once
// Every transfer says whether it worked, and why not, so the window and
// qmtrctl can tell the user instead of showing values the mouse never got.

#include <string_view>

namespace qmtr::device {

enum class LinkError {
  None,
  NotOpen,        // no mouse is open: nothing was sent
  Busy,           // another exchange is still running on this thread
  SendFailed,     // a feature report could not be sent
  AnswerFailed,   // an answer could not be read
  BadArgument,    // the request cannot be expressed in frames
};

constexpr std::string_view describe(LinkError error) {
  switch (error) {
    case LinkError::None: return "done";
    case LinkError::NotOpen: return "no mouse is connected";
    case LinkError::Busy: return "another transfer is still running";
    case LinkError::SendFailed: return "the mouse did not take a report";
    case LinkError::AnswerFailed: return "the mouse did not answer";
    case LinkError::BadArgument: return "the request does not fit the protocol";
  }
  return "unknown error";
}

class [[nodiscard]] LinkResult {
public:
  constexpr LinkResult() = default;
  constexpr LinkResult(LinkError error) : error_(error) {}  // NOLINT(google-explicit-constructor)
  static constexpr LinkResult ok() { return {}; }

  constexpr bool succeeded() const { return error_ == LinkError::None; }
  constexpr explicit operator bool() const { return succeeded(); }
  constexpr LinkError error() const { return error_; }
  constexpr std::string_view message() const { return describe(error_); }

  // Keeps the first failure when several steps of one operation fail.
  constexpr LinkResult& merge(LinkResult other) {
    if (succeeded()) error_ = other.error_;
    return *this;
  }

private:
  LinkError error_ = LinkError::None;
};

}  // namespace qmtr::device
