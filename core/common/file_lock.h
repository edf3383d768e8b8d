#pragma once
// Two programs must never interleave their work on one thing: frames to one
// mouse, rewrites of one simulated state file, one backup folder or one
// macro library. Whoever holds an exclusive flock on it owns it; anyone else
// is told who holds it instead of racing.
//
// flock locks belong to an open file description, so a lock taken here lasts
// until the FileLock is destroyed (or, for lockDescriptor, until the locked
// descriptor is closed) and dies with the process, however it ends.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace qmtr {

class FileLock {
public:
  FileLock() = default;  // holds nothing
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return fd_ >= 0; }

  // Takes ownership of a descriptor that already holds the lock.
  static FileLock adopt(int fd) {
    FileLock lock;
    lock.fd_ = fd;
    return lock;
  }

private:
  int fd_ = -1;
};

struct LockAttempt {
  FileLock lock;                   // held on success
  bool busy = false;               // another open file holds the lock
  std::optional<long> holderPid;   // who, when /proc/locks tells
  std::string error;               // empty on success

  bool ok() const { return error.empty(); }
};

// Takes an exclusive lock on `path` (a file or a folder, which must exist),
// waiting up to `patience` for another holder to let go; zero means do not
// wait at all.
LockAttempt lockPath(const std::filesystem::path& path,
                     std::chrono::milliseconds patience = std::chrono::milliseconds{0});

// Takes an exclusive lock, without waiting, on a descriptor the caller keeps
// open (a device node); the lock goes when the descriptor is closed. `path`
// names it in the error and is where the holder is looked for.
LockAttempt lockDescriptor(int fd, const std::filesystem::path& path);

// The process holding a flock on the file `path`, as /proc/locks reports it.
std::optional<long> flockHolder(const std::filesystem::path& path);

// "PID 1234 (qmtrctl)", or "another program" when the holder is unknown.
std::string describeHolder(std::optional<long> pid);

}  // namespace qmtr
