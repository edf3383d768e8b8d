#pragma once
// The update page: the first 16 bytes of a chosen file become the patch
// header and controller-LED block at image 1008..1023; "Program" writes them
// and lets the mouse reconnect.

#include <array>
#include <filesystem>
#include <optional>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/image/image_backups.h"

namespace qmtr::update {

inline constexpr std::size_t kPatchBlockSize = 16;

class PatchUpdate {
public:
  // Opening the page forgets any file chosen before.
  void pageOpened();

  // Reads the file's first 16 bytes. A shorter file is refused (it would
  // program a block half made of older bytes), and so is one whose
  // controller-LED settings (bytes 8..15) fail their checksum.
  Outcome loadFile(const std::filesystem::path& path);
  // The engineer's raw load: the first 16 bytes whatever they hold (a file
  // shorter than 16 bytes is still refused). Callers ask the user first.
  Outcome loadRawFile(const std::filesystem::path& path);
  bool fileLoaded() const { return staged_.has_value(); }
  const std::optional<std::array<std::uint8_t, kPatchBlockSize>>& staged() const { return staged_; }

  // Backup, write the 16 bytes at 1008, reconnect. The
  // bytes reach the working copy only here, so a later macro write never
  // sends a block that was chosen but not programmed.
  Outcome program(device::Connection& connection, image::ImageBackups& backups);

private:
  Outcome load(const std::filesystem::path& path, bool checkSettings);

  std::optional<std::array<std::uint8_t, kPatchBlockSize>> staged_;
};

}  // namespace qmtr::update
