#pragma once
// Every transfer says whether it worked, and why not, so the window and
// qmtrctl can tell the user instead of showing values the mouse never got.

#include <cstddef>
#include <string_view>

namespace qmtr::device {

enum class LinkError {
  None,
  NotOpen,        // no mouse is open: nothing was sent
  Busy,           // another exchange is still running on this thread
  SendFailed,     // a feature report could not be sent
  AnswerFailed,   // an answer could not be read
  BadArgument,    // the request cannot be expressed in frames
  NoBackup,       // a write that needed a backup first could not keep one: nothing was sent
  NotAccepted,    // the mouse was refused (type or identity): it is read, never written
};

constexpr std::string_view describe(LinkError error) {
  switch (error) {
    case LinkError::None: return "done";
    case LinkError::NotOpen: return "no mouse is connected";
    case LinkError::Busy: return "another transfer is still running";
    case LinkError::SendFailed: return "the mouse did not take a report";
    case LinkError::AnswerFailed: return "the mouse did not answer";
    case LinkError::BadArgument: return "the request does not fit the protocol";
    case LinkError::NoBackup: return "no backup could be kept first, so nothing was written";
    case LinkError::NotAccepted: return "the mouse was not accepted, so nothing is written to it";
  }
  return "unknown error";
}

class [[nodiscard]] LinkResult {
public:
  constexpr LinkResult() = default;
  constexpr LinkResult(LinkError error) : error_(error) {}  // NOLINT(google-explicit-constructor)
  static constexpr LinkResult ok() { return {}; }

  // A write of several frames that stopped at a failed one: how many frames
  // and image bytes the mouse took before it. Nothing after it was sent.
  static constexpr LinkResult stoppedAfter(LinkError error, std::size_t frames, std::size_t bytes) {
    LinkResult result(error);
    result.framesTaken_ = frames;
    result.bytesTaken_ = bytes;
    result.partial_ = true;
    return result;
  }

  constexpr bool succeeded() const { return error_ == LinkError::None; }
  constexpr explicit operator bool() const { return succeeded(); }
  constexpr LinkError error() const { return error_; }
  constexpr std::string_view message() const { return describe(error_); }
  // Whether a multi-frame write failed part-way, leaving some bytes written.
  constexpr bool partial() const { return partial_; }
  constexpr std::size_t framesTaken() const { return framesTaken_; }
  constexpr std::size_t bytesTaken() const { return bytesTaken_; }

  // The next step of one operation runs only while every step before it
  // worked: after a failed frame nothing more of the operation is sent.
  template <class Step>
  constexpr LinkResult& andThen(Step&& step) {
    if (succeeded()) *this = step();
    return *this;
  }

  // Keeps the first failure when several steps of one operation fail.
  constexpr LinkResult& merge(LinkResult other) {
    if (succeeded()) *this = other;
    return *this;
  }

private:
  LinkError error_ = LinkError::None;
  bool partial_ = false;
  std::size_t framesTaken_ = 0;
  std::size_t bytesTaken_ = 0;
};

}  // namespace qmtr::device
