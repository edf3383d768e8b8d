/*
 * Checks BuildMacroDirectory, which walks the records stored in an image's macro block and gives
 * each an address and length. Also checks packMacroDirectory, which writes the kept records back
 * to back and zeroes what is freed. blockOf copies the macro block out of an image built by the
 * shared helpers. The tests fix the base address of 512, the empty and erased starts, and that
 * only the first 512 bytes of the block, the area, are read or written.
 */
#include <gtest/gtest.h>

#include "core/macros/macro_directory.h"
#include "tests/macros/mouse_images.h"

namespace qmtr::macros {
namespace {

using testing::macroOfLength;
using testing::storeMacros;

MacroBlock blockOf(const std::vector<std::uint8_t>& image) {
  MacroBlock block{};
  // Copies block.size() bytes from the macro block's place in the image.
  std::copy_n(image.begin() + image::kMacroBlock.offset, block.size(), block.begin());
  return block;
}

std::vector<std::uint8_t> imageWith(const std::vector<testing::StoredRecord>& records) {
  auto image = qmtr::testing::validImage();  // bytes behind the area hold a pattern, not zeros
  storeMacros(image, records);
  return image;
}

TEST(MacroDirectory, StoredMacrosGetAddressesBackToBack) {
  const auto block = blockOf(imageWith({{"one", macroOfLength(24)}, {"two", macroOfLength(14)}, {"three", macroOfLength(34)}}));
  const auto directory = BuildMacroDirectory(block);
  EXPECT_EQ(directory.count(), 3u);
  EXPECT_EQ(directory.names(), (std::vector<std::string>{"one", "two", "three"}));
  // Each record takes a 16-byte name plus its macro: 512 + 16 + 24 = 552, then 552 + 16 + 14 =
  // 582. The third record is 16 + 34 = 50 long, and the total is 40 + 30 + 50 = 120.
  EXPECT_EQ(directory.entries[0].address, 512);
  EXPECT_EQ(directory.entries[1].address, 552);
  EXPECT_EQ(directory.entries[2].address, 582);
  EXPECT_EQ(directory.entries[2].length, 50);
  // Unused entries keep address 0.
  EXPECT_EQ(directory.entries[3].address, 0);
  EXPECT_EQ(directory.totalLength, 120);
  // entryAt matches only a record's exact start address; 553 lies inside the record but finds
  // none.
  EXPECT_EQ(directory.entryAt(552), 1u);
  EXPECT_EQ(directory.entryAt(553), std::nullopt);
}

TEST(MacroDirectory, AnErasedOrEmptyAreaHoldsNoMacros) {
  // An area starting with two zero bytes, or with 0xFF in either of its first two bytes, counts as
  // empty.
  for (const std::array<std::uint8_t, 2> start : {std::array<std::uint8_t, 2>{0x00, 0x00}, {0xFF, 0x41}, {0x41, 0xFF}}) {
    auto image = imageWith({{"one", macroOfLength(5)}});
    std::ranges::copy(start, image.begin() + image::kMacroArea.offset);
    const auto directory = BuildMacroDirectory(blockOf(image));
    EXPECT_EQ(directory.count(), 0u);
    // An empty directory still starts its first entry at the base address.
    EXPECT_EQ(directory.entries[0].address, 512);
  }
}

TEST(MacroDirectory, OnlyTheAreaIsWalkedAndPacked) {
  // Records filling the 512 bytes exactly: the bytes behind them (the
  // controller-LED block) must not be read as another macro's name.
  auto image = imageWith({{"big", macroOfLength(240)}, {"bigger", macroOfLength(240)}});
  // Two records of 16 + 240 bytes fill the area exactly. The 0x41 fill makes the bytes past it
  // look like a name.
  std::ranges::fill(std::span(image).subspan(image::kControllerLedBlock.offset, 16), 0x41);
  auto block = blockOf(image);
  const auto behind = std::vector(block.begin() + 512, block.end());

  auto directory = BuildMacroDirectory(block);
  EXPECT_EQ(directory.count(), 2u);
  EXPECT_EQ(directory.totalLength, 512);
  packMacroDirectory(directory, block);
  EXPECT_EQ(std::vector(block.begin() + 512, block.end()), behind);
  // Packing a directory that has no gaps rewrites the block unchanged.
  EXPECT_EQ(block, blockOf(image));

  // A record whose macro does not end inside the area ends the directory.
  std::fill(block.begin() + 16 + 240, block.begin() + 512, 0xA1);
  // The fill starts at block index 256, where the second record begins, so its end byte is gone
  // and only the first record remains.
  EXPECT_EQ(BuildMacroDirectory(block).count(), 1u);
}

TEST(MacroDirectory, PackingClosesGapsAndZeroesTheRestOfTheArea) {
  auto block = blockOf(imageWith({{"one", macroOfLength(24)}, {"two", macroOfLength(14)}, {"three", macroOfLength(34)}}));
  const auto behind = std::vector(block.begin() + 512, block.end());
  auto directory = BuildMacroDirectory(block);
  // Dropping entry 0 moves "two" to 512 and "three" to 512 + 30 = 542, for a total of 30 + 50 =
  // 80. Address 512 is block index 0, so indices 80 to 512 must be zero afterwards.
  directory.entries[0] = {};
  packMacroDirectory(directory, block);
  EXPECT_EQ(directory.entries[1].address, 512);
  EXPECT_EQ(directory.entries[2].address, 542);
  EXPECT_EQ(directory.totalLength, 80);
  EXPECT_EQ(DecodeMacroName(std::span(block).first<16>()), "two");
  EXPECT_TRUE(std::all_of(block.begin() + 80, block.begin() + 512, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::vector(block.begin() + 512, block.end()), behind);
  const auto rebuilt = BuildMacroDirectory(block);
  EXPECT_EQ(rebuilt.names(), (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(rebuilt.entries[1].address, 542);
}

}  // namespace
}  // namespace qmtr::macros
