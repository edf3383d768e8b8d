// Any macro region, as read from the mouse or imported: the directory stays
// inside the 512-byte area, packing keeps the bytes behind the area, packs
// what it read back to the same directory, and adding or deleting a macro
// sends the mouse exactly the block held in memory.
#include <cstdint>
#include <span>

#include "core/device/simulated_mouse.h"
#include "core/image/default_images.h"
#include "core/macros/mouse_macros.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr;
  using namespace qmtr::macros;
  if (size < kMacroBlockSize) return 0;
  MacroBlock block{};
  std::copy_n(data, kMacroBlockSize, block.begin());
  const MacroBlock original = block;

  auto directory = BuildMacroDirectory(block);
  if (directory.totalLength > kMacroAreaSize) __builtin_trap();
  packMacroDirectory(directory, block);
  if (!std::equal(block.begin() + kMacroAreaSize, block.end(), original.begin() + kMacroAreaSize)) __builtin_trap();
  const auto again = BuildMacroDirectory(block);
  if (again.names() != directory.names() || again.totalLength != directory.totalLength) __builtin_trap();
  for (std::size_t i = 0; i < kStoredMacroCount; ++i) {
    if (again.entries[i].inUse() && again.entries[i].address != directory.entries[i].address) __builtin_trap();
  }

  // The same region in a mouse; the bytes after the region pick what to do.
  auto mouseImage = *image::DefaultImage(1);
  std::copy_n(data, kMacroBlockSize, mouseImage.begin() + image::kMacroBlock.offset);
  auto mouse = std::make_shared<device::SimulatedMouse>(mouseImage);
  device::SimulatedBackend backend(mouse);
  device::Transport transport(backend);
  image::ConfigurationImage configuration;
  device::ConnectionConfig config;
  config.deviceIdTable[0] = {0x1209, 0x0001};
  config.sleep = [](std::chrono::milliseconds) {};
  device::Connection connection(transport, configuration, config);
  MouseMacros macros(connection);
  (void)connection.poll();

  const auto rest = std::span(data, size).subspan(kMacroBlockSize);
  MacroResult result{};
  if (!rest.empty() && (rest[0] & 1) == 0) {
    MacroRecord record;
    record.name = *MacroNameStrToUnicode("fuzz");
    std::copy_n(rest.begin() + 1, std::min(rest.size() - 1, record.body.size()), record.body.begin());
    result = macros.AddToMouse(record);
  } else if (!rest.empty() && macros.directory().count() > 0) {
    result = macros.DeleteStoredMacro(rest[0] % macros.directory().count()).result;
  }
  if (macros.directory().totalLength > kMacroAreaSize) __builtin_trap();
  if (result.ok() && !result.outcome.message.empty()) {
    const auto held = mouse->image();
    if (!std::equal(configuration.macroBuffer.begin(), configuration.macroBuffer.end(),
                    held.begin() + image::kMacroBlock.offset)) {
      __builtin_trap();
    }
  }
  return 0;
}
