#pragma once
// The macros stored in the mouse, as the macro page and the key menu see
// them: the directory rebuilt after every image split, "Add to Mouse",
// deleting a stored macro, and the engineer's macro region import. Every
// change goes to the mouse at once and says whether the mouse took it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/device/connection.h"
#include "core/image/image_backups.h"
#include "core/image/notifier.h"
#include "core/macros/macro_codec.h"
#include "core/macros/macro_directory.h"
#include "core/macros/macro_result.h"
#include "core/macros/pc_macro_library.h"

namespace qmtr::macros {

// `WriteMacroBlock`: after an addition the block goes in one transfer, after
// a deletion or an import in two halves (image 496 and 824).
enum class MacroBlockTransfer { Whole, Halves };

device::LinkResult WriteMacroBlock(device::Transport& transport,
                                   std::span<const std::uint8_t, kMacroBlockSize> block, MacroBlockTransfer transfer);

struct StoredMacroDeletion {
  MacroResult result;
  std::optional<std::size_t> selected;  // the stored macro to select
};

class MouseMacros {
public:
  // Builds the directory from the image's macro block now and after every
  // image split from then on.
  explicit MouseMacros(device::Connection& connection);
  MouseMacros(const MouseMacros&) = delete;
  MouseMacros& operator=(const MouseMacros&) = delete;

  const MacroDirectory& directory() const { return directory_; }
  // The stored macros' names, in the mouse's order.
  std::vector<std::string> names() const { return directory_.names(); }
  // Told whenever the directory was rebuilt, so both lists refill.
  image::Notifier<>& namesChanged() { return namesChanged_; }

  // The directory rebuilt from the block and the
  // block's macro area re-packed from it.
  void rereadStoredMacros();

  // A library record stored in the mouse.
  MacroResult AddToMouse(const MacroRecord& record);
  // Stored macro `index` removed from the mouse.
  StoredMacroDeletion DeleteStoredMacro(std::size_t index);
  // A 656-byte macro region file replaces the
  // block. The region reaches past the macros into the controller-LED block
  // and the patch code, so a file that holds no macro block is refused and
  // the mouse's whole image is kept in `backups` before anything is sent.
  MacroResult ImportMacroRegion(const std::filesystem::path& file, image::ImageBackups& backups);

  // Stored macro `index` decoded; nothing when the
  // mouse's type keeps no macros or there is no such macro.
  std::optional<MacroView> ShowStoredMacro(std::size_t index) const;
  // The code `assignStoredMacro` gives a button for stored macro `index`.
  std::optional<std::array<std::uint8_t, 4>> codeForStoredMacro(std::size_t index) const;
  // The name the key menu shows for a button code: the stored macro its
  // address names (the last when several do), empty when none.
  std::string nameForCode(std::span<const std::uint8_t, 4> code) const;

private:
  bool typeKeepsMacros() const;
  std::span<std::uint8_t, kMacroBlockSize> block();

  device::Connection& connection_;
  MacroDirectory directory_;
  image::Notifier<> namesChanged_;
  std::shared_ptr<void> splitSubscription_;
};

}  // namespace qmtr::macros
