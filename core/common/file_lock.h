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

  // Takes ownership of a descriptor that already holds the lock. A
  // `companion` is removed while the lock is still held, just before it goes.
  static FileLock adopt(int fd, std::filesystem::path companion = {}) {
    FileLock lock;
    lock.fd_ = fd;
    lock.companion_ = std::move(companion);
    return lock;
  }

private:
  void release();

  int fd_ = -1;
  std::filesystem::path companion_;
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

// For a file that is saved by writing beside it and renaming over it: every
// save gives the name a new inode, so a lock on the file itself would guard
// a file that no longer has that name. Such a file is locked through
// "<file>.lock" beside it (symlinks resolved first, so every name of the file
// meets the same lock). The companion exists only while it is held: the
// holder removes it before letting go, and a taker that finds the one it
// locked already removed tries again on a fresh one.
LockAttempt lockBeside(const std::filesystem::path& file,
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
