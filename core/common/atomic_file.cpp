#include "core/common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace qmtr {

namespace {

std::string systemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const std::uint8_t> bytes) {
  auto temporary = path;
  temporary += ".tmp-XXXXXX";
  std::string pattern = temporary.string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return systemError("cannot create a file beside", path);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const auto error = systemError("cannot write", path);
      ::close(fd);
      ::unlink(pattern.c_str());
      return error;
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; give it the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd, 0666 & ~mask);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const auto error = systemError("cannot finish writing", path);
    ::unlink(pattern.c_str());
    return error;
  }
  if (::rename(pattern.c_str(), path.c_str()) != 0) {
    const auto error = systemError("cannot replace", path);
    ::unlink(pattern.c_str());
    return error;
  }
  return std::nullopt;
}

FileRead readFileLimited(const std::filesystem::path& path, std::size_t limit) {
  FileRead result;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = systemError("cannot open", path);
    return result;
  }
  result.bytes.resize(limit + 1);
  in.read(reinterpret_cast<char*>(result.bytes.data()), static_cast<std::streamsize>(limit + 1));
  if (in.bad()) {
    result.error = systemError("cannot read", path);
    result.bytes.clear();
    return result;
  }
  result.bytes.resize(static_cast<std::size_t>(in.gcount()));
  return result;
}

}  // namespace qmtr
