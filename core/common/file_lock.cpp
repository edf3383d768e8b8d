#include "core/common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace qmtr {

namespace {

// Reads errno, so it must run before any other call can change it.
std::string systemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// Retries only interrupted calls; on false, errno tells EWOULDBLOCK (held elsewhere) from a real
// failure.
bool tryExclusive(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// The error text names the holder, e.g. "x is in use by PID 1234 (qmtrctl)", or "another program"
// when /proc/locks gives no PID.
LockAttempt busyAttempt(const std::filesystem::path& path) {
  LockAttempt attempt;
  attempt.busy = true;
  attempt.holderPid = flockHolder(path);
  attempt.error = path.string() + " is in use by " + describeHolder(attempt.holderPid);
  return attempt;
}

enum class Wait { Locked, Busy, Failed };

// Tries until the lock is taken or `deadline` passes; errno tells a failure.
Wait waitForLock(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (tryExclusive(fd)) return Wait::Locked;
    if (errno != EWOULDBLOCK) return Wait::Failed;
    // With zero patience the deadline has already passed after the first try, so a held lock gives
    // Busy at once without sleeping.
    if (std::chrono::steady_clock::now() >= deadline) return Wait::Busy;
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
}

LockAttempt failedAttempt(const std::string& what, const std::filesystem::path& path) {
  LockAttempt attempt;
  attempt.error = systemError(what, path);
  return attempt;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// The moved-from lock is left with -1, so its destructor releases nothing.
FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), companion_(std::move(other.companion_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock this object held before is let go first rather than leaked.
    release();
    fd_ = std::exchange(other.fd_, -1);
    companion_ = std::move(other.companion_);
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  if (fd_ < 0) return;
  // Removed before the lock goes, so nobody can lock a companion that is
  // about to lose its name and believe they hold the file.
  if (!companion_.empty()) ::unlink(companion_.c_str());
  ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
  companion_.clear();
}

LockAttempt lockPath(const std::filesystem::path& path, std::chrono::milliseconds patience) {
  // O_NONBLOCK keeps a FIFO from hanging the open; flock works on any type.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failedAttempt("cannot open", path);
  switch (waitForLock(fd, std::chrono::steady_clock::now() + patience)) {
    case Wait::Locked: {
      LockAttempt attempt;
      attempt.lock = FileLock::adopt(fd);
      return attempt;
    }
    case Wait::Busy:
      ::close(fd);
      return busyAttempt(path);
    case Wait::Failed:
      break;
  }
  // The error text is built before close, which could overwrite errno.
  auto attempt = failedAttempt("cannot lock", path);
  ::close(fd);
  return attempt;
}

LockAttempt lockBeside(const std::filesystem::path& file, std::chrono::milliseconds patience) {
  std::error_code ec;
  // weakly_canonical resolves symlinks, so every name of a file meets one companion; e.g.
  // "/a/link.conf" pointing at "/b/real.conf" gives "/b/real.conf.lock". If it fails, the plain
  // absolute path is used, unresolved.
  auto companion = std::filesystem::weakly_canonical(file, ec);
  if (ec) companion = std::filesystem::absolute(file);
  companion += ".lock";
  // One deadline covers all retries, so reopening a vanished companion does not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // O_NOFOLLOW: a link planted under the companion's name must not make us
    // create a file elsewhere.
    const int fd = ::open(companion.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd < 0) return failedAttempt("cannot create", companion);
    switch (waitForLock(fd, deadline)) {
      case Wait::Locked:
        break;
      case Wait::Busy:
        ::close(fd);
        return busyAttempt(companion);
      case Wait::Failed: {
        auto attempt = failedAttempt("cannot lock", companion);
        ::close(fd);
        return attempt;
      }
    }
    struct stat held {}, named {};
    // If stat fails or finds another inode, the locked file has lost its name and its lock guards
    // nothing, so the loop opens the name again.
    if (::fstat(fd, &held) == 0 && ::stat(companion.c_str(), &named) == 0 && sameFile(held, named)) {
      LockAttempt attempt;
      attempt.lock = FileLock::adopt(fd, companion);
      return attempt;
    }
    // The holder let go and removed it between our open and our lock.
    ::close(fd);
  }
}

LockAttempt lockDescriptor(int fd, const std::filesystem::path& path) {
  // On success the attempt holds no FileLock, so held() is false while ok() is true; the caller's
  // descriptor carries the lock.
  if (tryExclusive(fd)) return {};
  if (errno == EWOULDBLOCK) return busyAttempt(path);
  LockAttempt attempt;
  attempt.error = systemError("cannot lock", path);
  return attempt;
}

std::optional<long> flockHolder(const std::filesystem::path& path) {
  struct stat target {};
  // A path that cannot be stat'ed has no device and inode to match, so no holder is reported.
  if (::stat(path.c_str(), &target) != 0) return std::nullopt;
  // Lines read "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiting
  // requests are marked "->" and hold nothing.
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, device;
    long pid = 0;
    fields >> number >> kind;
    if (kind == "->") continue;
    if (kind != "FLOCK") continue;
    fields >> advisory >> access >> pid >> device;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    // The field is major:minor in hex and the inode in decimal, e.g. "08:01:5678" gives major 8,
    // minor 1, inode 5678; a malformed field skips the line.
    if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (inode == target.st_ino && major == ::major(target.st_dev) && minor == ::minor(target.st_dev))
      return pid;
  }
  return std::nullopt;
}

std::string describeHolder(std::optional<long> pid) {
  if (!pid) return "another program";
  std::string text = "PID " + std::to_string(*pid);
  std::ifstream comm("/proc/" + std::to_string(*pid) + "/comm");
  std::string name;
  if (std::getline(comm, name) && !name.empty()) text += " (" + name + ")";
  return text;
}

}  // namespace qmtr
