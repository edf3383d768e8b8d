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

namespace qmtr {

namespace {

std::string systemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

bool tryExclusive(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

LockAttempt busyAttempt(const std::filesystem::path& path) {
  LockAttempt attempt;
  attempt.busy = true;
  attempt.holderPid = flockHolder(path);
  attempt.error = path.string() + " is in use by " + describeHolder(attempt.holderPid);
  return attempt;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

LockAttempt lockPath(const std::filesystem::path& path, std::chrono::milliseconds patience) {
  // O_NONBLOCK keeps a FIFO from hanging the open; flock works on any type.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    LockAttempt attempt;
    attempt.error = systemError("cannot open", path);
    return attempt;
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (tryExclusive(fd)) {
      LockAttempt attempt;
      attempt.lock = FileLock::adopt(fd);
      return attempt;
    }
    if (errno != EWOULDBLOCK) {
      LockAttempt attempt;
      attempt.error = systemError("cannot lock", path);
      ::close(fd);
      return attempt;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return busyAttempt(path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
}

LockAttempt lockDescriptor(int fd, const std::filesystem::path& path) {
  if (tryExclusive(fd)) return {};
  if (errno == EWOULDBLOCK) return busyAttempt(path);
  LockAttempt attempt;
  attempt.error = systemError("cannot lock", path);
  return attempt;
}

std::optional<long> flockHolder(const std::filesystem::path& path) {
  struct stat target {};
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
