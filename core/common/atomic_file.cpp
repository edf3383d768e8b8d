/*
 * POSIX file helpers. `writeFileAtomically` follows symbolic links to the real target, writes into
 * a `mkstemp` sibling, syncs it and renames it over the target, so readers see either the old
 * content or the new. `writeNewFile` creates a file only if none exists, and `readFileLimited`
 * reads at most limit+1 bytes and only from a regular file. Errors come back as text built from
 * errno. `Descriptor` closes its descriptor on every return path.
 */
#include "core/common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qmtr {

namespace {

std::string systemError(const std::string& what, const std::filesystem::path& path) {
  // Must be called right after the failing call, before anything else can change errno.
  return what + " " + path.string() + ": " + std::strerror(errno);
}

std::string refusal(const std::filesystem::path& path, const std::string& kind) {
  return path.string() + " is " + kind + ", not a regular file";
}

// Linux gives up after 40 links too.
constexpr int kLongestLinkChain = 40;

class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, for callers that must know whether the close worked.
  int close() {
    const int result = ::close(fd_);
    // Setting the descriptor to -1 keeps the destructor from closing it a second time.
    fd_ = -1;
    return result;
  }

private:
  int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A write interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns zero sets errno to EIO, so the message built from errno still
      // describes a failure.
      if (n == 0) errno = EIO;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t defaultCreationMode() {
  // The umask can only be read by setting it, so it is restored at once; a mask of 022 gives mode
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> notRegularFile(unsigned mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

ResolvedPath resolveLinks(const std::filesystem::path& path) {
  ResolvedPath resolved{path, {}};
  for (int hops = 0;; ++hops) {
    struct stat info {};
    // A path that is not a link, or that `lstat` cannot read (a missing file, say), is returned as
    // it is; 40 hops are followed and the 41st link is refused.
    if (::lstat(resolved.path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return resolved;
    if (hops == kLongestLinkChain) {
      resolved.error = path.string() + ": too many levels of symbolic links";
      return resolved;
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink(resolved.path, error);
    if (error) {
      resolved.error = "cannot read the link " + resolved.path.string() + ": " + error.message();
      return resolved;
    }
    // A relative target is resolved against the link's folder: /a/lib linking to ../b/lib becomes
    // /a/../b/lib.
    resolved.path = target.is_absolute() ? target : resolved.path.parent_path() / target;
  }
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const std::uint8_t> bytes) {
  // Renaming over a link would turn it into a plain file and leave the file
  // it points at (perhaps a library kept elsewhere) silently stale.
  const auto resolved = resolveLinks(path);
  if (!resolved.error.empty()) return resolved.error;
  const auto& target = resolved.path;

  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  // ENOENT means a new file will be created; any other `stat` failure stops the write.
  if (!replacing && errno != ENOENT) return systemError("cannot look at", target);
  if (replacing) {
    if (auto kind = notRegularFile(existing.st_mode)) return refusal(target, *kind) + "; it was left as it is";
  }

  auto temporary = target;
  // The temporary file sits beside the target, so the rename stays within one filesystem.
  temporary += ".tmp-XXXXXX";
  std::string pattern = temporary.string();
  // `mkstemp` fills in the XXXXXX within `pattern`, so `pattern` then holds the real name used by
  // unlink and rename.
  Descriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) return systemError("cannot create a file beside", target);
  const auto discard = [&pattern](std::string error) {
    ::unlink(pattern.c_str());
    return std::optional<std::string>(std::move(error));
  };
  if (!writeAll(fd.get(), bytes)) return discard(systemError("cannot write", target));
  // mkstemp makes the file private: a replacement gets the mode (and, where
  // allowed, the owner) of the file it replaces, a new file the mode a plain
  // create would give it.
  if (replacing) {
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      (void)::fchown(fd.get(), existing.st_uid, existing.st_gid);
    }
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    if (::fchmod(fd.get(), existing.st_mode & 07777) != 0) return discard(systemError("cannot set the mode of", target));
  } else {
    (void)::fchmod(fd.get(), defaultCreationMode());
  }
  // Syncing before the rename keeps the new name from pointing at unwritten data, and the close
  // result is checked as a write error too.
  if (::fsync(fd.get()) != 0 || fd.close() != 0) return discard(systemError("cannot finish writing", target));
  if (::rename(pattern.c_str(), target.c_str()) != 0) return discard(systemError("cannot replace", target));
  return std::nullopt;
}

NewFileWrite writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  NewFileWrite result;
  // O_EXCL refuses an existing file and O_NOFOLLOW refuses a link; `existed` records the EEXIST
  // case.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (fd.get() < 0) {
    result.existed = errno == EEXIST;
    result.error = systemError("cannot create", path);
    return result;
  }
  if (!writeAll(fd.get(), bytes)) {
    result.error = systemError("cannot write", path);
  } else if (::fsync(fd.get()) != 0 || fd.close() != 0) {
    result.error = systemError("cannot finish writing", path);
  }
  // A partly written file is removed; when the create itself failed, control never reaches here.
  if (!result.error.empty()) ::unlink(path.c_str());
  return result;
}

FileRead readFileLimited(const std::filesystem::path& path, std::size_t limit) {
  FileRead result;
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one
  // before the check below could refuse it.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    result.error = systemError("cannot open", path);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    result.error = systemError("cannot look at", path);
    return result;
  }
  if (auto kind = notRegularFile(info.st_mode)) {
    result.error = refusal(path, *kind);
    return result;
  }
  // One byte beyond the limit lets a caller see that a file is too long when the returned size
  // exceeds the limit.
  result.bytes.resize(limit + 1);
  std::size_t got = 0;
  while (got < result.bytes.size()) {
    const auto n = ::read(fd.get(), result.bytes.data() + got, result.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = systemError("cannot read", path);
      result.bytes.clear();
      return result;
    }
    // Zero bytes read means end of file.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  result.bytes.resize(got);
  return result;
}

}  // namespace qmtr
