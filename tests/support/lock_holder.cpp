#include "tests/support/lock_holder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace qmtr::testing {

Holder::Holder(const std::function<LockAttempt()>& take) {
  int ready[2], release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    auto attempt = take();
    const char answer = attempt.ok() ? 'y' : 'n';
    (void)!::write(ready[1], &answer, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    std::_Exit(0);  // skips destructors: the lock goes as the process ends
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char answer = 'n';
  locked_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
  ::close(ready[0]);
}

// Told with a byte, not by closing: later children inherit the pipe's end.
void Holder::letGo() {
  if (release_ >= 0) {
    (void)!::write(release_, "x", 1);
    ::close(release_);
    release_ = -1;
  }
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void Holder::kill() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
  ::close(release_);  // no byte: nobody reads it now, and the write would raise SIGPIPE
  release_ = -1;
}

}  // namespace qmtr::testing
