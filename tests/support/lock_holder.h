#pragma once
// Locks are meant for two programs, so tests hold them from a second
// process: a lock held through another open in the test's own process would
// not show whether the other side sees it.

#include <sys/types.h>

#include <functional>

#include "core/common/file_lock.h"

namespace qmtr::testing {

// A child process that takes a lock with `take`, says so and keeps it until
// it is told to let go (or killed).
class Holder {
public:
  explicit Holder(const std::function<LockAttempt()>& take);
  ~Holder() { letGo(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool locked() const { return locked_; }
  pid_t pid() const { return pid_; }
  void letGo();
  void kill();

private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace qmtr::testing
