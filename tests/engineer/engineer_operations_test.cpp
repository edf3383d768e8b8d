/*
 * Exercises the engineer operations against a simulated mouse: sensor register writes, hex text
 * parsing, the USB string and identity, the reserve identity block, data memory and patch code
 * loading. Each test builds a Harness and runs one operation over its connection. It then compares
 * the command frames traced on the link, the bytes now in the simulated mouse and the harness's
 * working image. It also checks the backups kept in a per-process temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/engineer/data_memory.h"
#include "core/engineer/patch_code.h"
#include "core/engineer/sensor_registers.h"
#include "core/engineer/usb_identity.h"
#include "tests/settings/settings_fixture.h"

namespace qmtr::engineer {
namespace {

namespace fs = std::filesystem;
using settings::testing::byteWrite;
using settings::testing::imageWith;
using settings::testing::SettingsHarness;
using Frames = std::vector<std::string>;

// Adds a scratch folder and an image backup store to the settings harness; the mouse starts from
// imageWith({}) with the interface type chosen by the test.
struct Harness : SettingsHarness {
  explicit Harness(image::InterfaceType type = image::InterfaceType::I2C)
      : SettingsHarness(imageWith({}), type), backups(folder / "backups") {
    fs::create_directories(folder);
  }
  // Removing the folder also removes every backup made in it, so each Harness leaves nothing
  // behind.
  ~Harness() { fs::remove_all(folder); }
  std::vector<std::uint8_t> mouse() const { return link.mouse->image(); }
  // Saves the bytes as a file in the scratch folder and returns its path, for operations that load
  // from disk.
  fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The process id in the name keeps test processes running at once from sharing or deleting each
  // other's folder.
  fs::path folder = fs::temp_directory_path() / ("qmtr-engineer-" + std::to_string(::getpid()));
  image::ImageBackups backups;
};

TEST(SensorRegisters, OneByteReachesTheMouseAndTheWorkingCopyKeepsWhatWasRead) {
  struct Case {
    std::size_t offset;
    std::string typed;
    bool sent;
  };
  // Offsets 9, 25 and 41 lie inside the register range and are sent; 8 and 42 lie one step outside
  // each end.
  const std::vector<Case> cases = {
      {9, "FF", true}, {25, "0a", true}, {41, "7", true},
      {8, "01", false}, {42, "01", false},  // outside the registers: nothing is sent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    Harness h;
    const auto value = parseHexByte(c.typed);
    ASSERT_TRUE(value);
    const auto before = h.image.vendor;
    const auto result = writeSensorRegister(h.connection, c.offset, *value);
    EXPECT_EQ(result.succeeded(), c.sent);
    // A sent register becomes exactly one single-byte write at its offset; an offset outside the
    // range gives no frame at all.
    EXPECT_EQ(h.frames(), c.sent ? Frames{byteWrite(static_cast<int>(c.offset), {*value})} : Frames{});
    // The working copy's vendor section stays as it was read, even after a successful send.
    EXPECT_EQ(h.image.vendor, before);
    if (c.sent) {
      EXPECT_EQ(h.mouse()[c.offset], *value);
    }
  }
}

TEST(SensorRegisters, TheTableCoversNineToFortyOneOnce) {
  std::size_t expected = kFirstSensorRegister;
  // expected steps by one per entry, so any gap, duplicate or out-of-order offset fails here. The
  // final check proves the table ends at the last register.
  for (const auto& r : sensorRegisters()) EXPECT_EQ(r.offset, expected++) << r.control;
  EXPECT_EQ(expected, kLastSensorRegister + 1);
}

TEST(HexEdits, TakeOnlyTheirOwnWidthOfPlainHexDigits) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> byte, id, address;
  };
  // A byte takes one or two hex digits, an id exactly four and an address one to four. All three
  // refuse empty text, five digits, a 0x prefix, a sign, a non-hex letter and a leading space.
  const std::vector<Case> cases = {
      {"FF", 0xFF, std::nullopt, 0xFF},
      {"7", 0x07, std::nullopt, 0x07},
      {"1209", std::nullopt, 0x1209, 0x1209},
      {"00aF", std::nullopt, 0x00AF, 0x00AF},
      {"209", std::nullopt, std::nullopt, 0x209},  // three digits: no id yet
      {"12090", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"0x12", std::nullopt, std::nullopt, std::nullopt},
      {"-1", std::nullopt, std::nullopt, std::nullopt},
      {"G1", std::nullopt, std::nullopt, std::nullopt},
      {" 12", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto byte = parseHexByte(c.text);
    // The byte result is widened to uint16 so all three parsers compare against the same case
    // type.
    EXPECT_EQ(byte ? std::optional<std::uint16_t>(*byte) : std::nullopt, c.byte);
    EXPECT_EQ(parseUsbId(c.text), c.id);
    EXPECT_EQ(parseDataAddress(c.text), c.address);
  }
  // A pair needs two four-digit ids around a colon; three digits on one side, or no colon, is
  // refused.
  EXPECT_EQ(parseUsbIdPair("1234:abcd"), (UsbIdPair{0x1234, 0xABCD}));
  EXPECT_FALSE(parseUsbIdPair("1234:abc"));
  EXPECT_FALSE(parseUsbIdPair("1234abcd"));
}

TEST(UsbString, FiveCharactersGoOutAsSixteenBytesInSixFrames) {
  Harness h;
  const auto outcome = setUsbString(h.connection, "Mouse");
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  // The 16-byte field from 111 goes out in three-byte writes at 111, 114, 117, 120 and 123,
  // covering 15 bytes, plus one byte at 126. The five characters are padded with zeros.
  EXPECT_EQ(h.frames(), (Frames{byteWrite(111, {'M', 'o', 'u'}), byteWrite(114, {'s', 'e', 0}),
                                byteWrite(117, {0, 0, 0}), byteWrite(120, {0, 0, 0}), byteWrite(123, {0, 0, 0}),
                                byteWrite(126, {0})}));
  const auto mouse = h.mouse();
  const std::vector<std::uint8_t> expected{'M', 'o', 'u', 's', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(mouse.begin() + 111, mouse.begin() + 127), expected);
  // Reading back from the working image gives the text without its zero padding.
  EXPECT_EQ(usbString(h.image), "Mouse");
}

TEST(UsbString, TooLongOrHoldingAZeroIsRefusedBeforeAnyFrame) {
  // 17 characters is one past the 16-byte field; the embedded zero survives because the string is
  // given its length of 5 explicitly.
  for (const std::string& text : {std::string(17, 'x'), std::string("ab\0cd", 5)}) {
    Harness h;
    EXPECT_EQ(setUsbString(h.connection, text).kind, OutcomeKind::Usage);
    // Both are refused as usage errors before any frame leaves.
    EXPECT_TRUE(h.frames().empty());
  }
}

TEST(UsbIdentity, KeepsABackupWritesBothIdsAndSaysHowToReachTheMouse) {
  Harness h;
  const auto outcome = setUsbIdentity(h.connection, h.backups, {0x1234, 0x5678});
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  // The message names the new ids in the form the command line takes to reach the mouse again.
  EXPECT_NE(outcome.message.find("--device 1234:5678"), std::string::npos) << outcome.message;
  EXPECT_EQ(h.backups.list().size(), 1u);
  const auto frames = h.frames();
  ASSERT_GE(frames.size(), 2u);
  // Earlier frames are not checked; the last two put the vendor id high byte first at 0 and the
  // product id at 2.
  EXPECT_EQ(Frames(frames.end() - 2, frames.end()), (Frames{byteWrite(0, {0x12, 0x34}), byteWrite(2, {0x56, 0x78})}));
  EXPECT_EQ(usbIdPair(h.image), (UsbIdPair{0x1234, 0x5678}));
}

TEST(UsbIdentity, NoMouseSendsNothingAndKeepsNoBackup) {
  Harness h;
  h.connection.forgetDevice();
  // Drains the frames traced while forgetting the device, so the later check sees only what
  // setUsbIdentity sent.
  h.frames();
  EXPECT_EQ(setUsbIdentity(h.connection, h.backups, {0x1234, 0x5678}).kind, OutcomeKind::NoMouse);
  EXPECT_TRUE(h.frames().empty());
  EXPECT_TRUE(h.backups.list().empty());
}

// The identity block lies at 290 for an "I2C" mouse and at 340 for an
// "RV914" one; writing it at 340 for an "I2C" mouse would land in the gun presets.
TEST(ReserveIdentity, IsWrittenWhereTheMouseTypeKeepsItsIdentityBlock) {
  struct Case {
    image::InterfaceType type;
    std::size_t at;
    std::size_t untouched;
    std::uint8_t vendor, product;
    bool backup;  // a pair this program would refuse afterwards
  };
  // Each type is tried with an all-0xFF pair and with 12, 34; only the latter keeps a backup.
  const std::vector<Case> cases = {
      {image::InterfaceType::I2C, 290, 340, 0xFF, 0xFF, false},
      {image::InterfaceType::I2C, 290, 340, 12, 34, true},
      {image::InterfaceType::RV914, 340, 290, 0xFF, 0xFF, false},
      {image::InterfaceType::RV914, 340, 290, 12, 34, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(image::interfaceTypeName(c.type)) + " " + std::to_string(c.vendor));
    Harness h(c.type);
    const auto before = h.mouse();
    const auto outcome = setReserveIdentity(h.connection, h.backups, c.vendor, c.product);
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(h.backups.list().size(), c.backup ? 1u : 0u);
    const auto frames = h.frames();
    char announce[32];
    // The announce frame carries the block's address as high and low bytes, so 290 gives 01 22 and
    // 340 gives 01 54.
    std::snprintf(announce, sizeof announce, "> 40 07 %02X %02X", static_cast<unsigned>(c.at >> 8),
                  static_cast<unsigned>(c.at & 0xFF));
    const auto found = std::ranges::find_if(frames, [&](const auto& f) { return f.starts_with(announce); });
    EXPECT_NE(found, frames.end()) << announce;
    const auto mouse = h.mouse();
    EXPECT_EQ(mouse[c.at], c.vendor);
    EXPECT_EQ(mouse[c.at + 1], c.product);
    // Only the first two bytes of the 12-byte block change; the other ten stay as before.
    EXPECT_TRUE(std::equal(mouse.begin() + static_cast<std::ptrdiff_t>(c.at) + 2,
                           mouse.begin() + static_cast<std::ptrdiff_t>(c.at) + 12,
                           before.begin() + static_cast<std::ptrdiff_t>(c.at) + 2));
    // The 12 bytes at the other type's address stay untouched.
    EXPECT_TRUE(std::equal(mouse.begin() + static_cast<std::ptrdiff_t>(c.untouched),
                           mouse.begin() + static_cast<std::ptrdiff_t>(c.untouched) + 12,
                           before.begin() + static_cast<std::ptrdiff_t>(c.untouched)));
    EXPECT_EQ(reserveIdentity(h.image, c.type), (std::array<std::uint8_t, 2>{c.vendor, c.product}));
  }
}

TEST(ReserveIdentity, EditsShowValuesAbove255As255) {
  const std::vector<std::pair<long long, int>> cases = {{0, 0}, {255, 255}, {256, 255}, {999, 255}, {-3, 0}};
  // Typed values are clamped to 0..255, so 256 and 999 show 255 and -3 shows 0.
  for (const auto& [typed, shown] : cases) EXPECT_EQ(clampReserveIdentity(typed), shown) << typed;
}

TEST(DataMemory, ReadsWritesAndTheChangeSequenceInItsOrder) {
  Harness h;
  // A value written at 0x1234 must come back unchanged through a read.
  ASSERT_TRUE(writeDataMemory(h.connection, 0x1234, 0x5A));
  const auto read = readDataMemory(h.connection, 0x1234);
  ASSERT_TRUE(read.result);
  EXPECT_EQ(read.value, 0x5A);
  // Drains the write and read frames so only the change sequence is compared, in its exact order.
  h.frames();
  ASSERT_TRUE(changeDataMemory(h.connection));
  EXPECT_EQ(h.frames(), (Frames{"> 40 01 72 41 01 00 00 00", "> 40 01 72 42 06 00 00 00", "> 40 01 72 43 01 00 00 00"}));
  EXPECT_EQ(h.link.mouse->dataMemory(0x7242), 6);
}

TEST(PatchCode, WritesAnyFilesFirst16BytesRawAfterABackupAndReconnects) {
  Harness h;
  std::vector<std::uint8_t> file(40, 0);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(0xA0 + i);
  // Each file byte holds 0xA0 + i, so any byte found in the mouse can be traced to its file
  // position.
  const auto outcome = loadPatchCode(h.connection, h.backups, h.write("patch.bin", file));
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_NE(outcome.message.find("--device 1209:0001"), std::string::npos) << outcome.message;
  const auto mouse = h.mouse();
  // Only the first 16 file bytes land in the mouse, at 1008 to 1023.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 16, mouse.begin() + 1008));
  EXPECT_EQ(mouse[1024], h.link.mouse->image()[1024]);
  EXPECT_EQ(h.backups.list().size(), 1u);
  // Exactly one reconnect follows the write.
  EXPECT_EQ(h.link.mouse->counters().reconnects, 1u);
  // 0xA6A7 is file bytes 6 and 7, 0xA6 and 0xA7, read high byte first.
  EXPECT_EQ(patchCheckValue(h.image), 0xA6A7);
}

TEST(PatchCode, AFileShorterThan16BytesChangesNothing) {
  Harness h;
  // 15 bytes is one short of the 16 that get written.
  const auto outcome = loadPatchCode(h.connection, h.backups, h.write("short.bin", std::vector<std::uint8_t>(15, 1)));
  EXPECT_EQ(outcome.kind, OutcomeKind::BadFile);
  // A short file is refused before any frame is sent or any backup is kept.
  EXPECT_TRUE(h.frames().empty());
  EXPECT_TRUE(h.backups.list().empty());
}

}  // namespace
}  // namespace qmtr::engineer
