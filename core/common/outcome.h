#pragma once
// The result of a user-level operation: what happened, in words a user can
// act on. The categories match qmtrctl's exit statuses.

#include <string>
#include <utility>

namespace qmtr {

enum class OutcomeKind {
  Done = 0,
  NoMouse = 1,
  Usage = 2,
  Refused = 3,         // the mouse or the input is not acceptable (type, identity, a check)
  TransferFailed = 4,  // the mouse did not take or give what it should
  BadFile = 5,         // a file could not be read, written or is not what it claims
};

struct [[nodiscard]] Outcome {
  OutcomeKind kind = OutcomeKind::Done;
  std::string message;

  static Outcome done(std::string text = {}) { return {OutcomeKind::Done, std::move(text)}; }
  static Outcome failure(OutcomeKind kind, std::string text) { return {kind, std::move(text)}; }
  bool ok() const { return kind == OutcomeKind::Done; }
  int exitStatus() const { return static_cast<int>(kind); }
};

}  // namespace qmtr
