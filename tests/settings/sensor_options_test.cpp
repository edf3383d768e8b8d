/*
 * Tests the option field table, SensorOptions and report-rate handling against a simulated mouse.
 * Option-table cases check that encoding an item into a byte and decoding that byte back agree.
 * Session tests load an image built by imageWith, drive the settings and compare the frames the
 * link captured. Report-rate tests also check reconnects and the remembered rate across polls and
 * unplugging.
 */
#include "core/settings/sensor_options.h"

#include "tests/settings/settings_fixture.h"

namespace qmtr::settings {
namespace {

using testing::byteWrite;
using testing::imageWith;
using testing::SettingsHarness;
using Frames = std::vector<std::string>;

// Looks up a field by name and records a test failure naming it when the table has no such field.
const OptionField& field(std::string_view name) {
  const auto* found = findOptionField(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

// One table of cases read both ways: choosing `item` on `before` gives
// `after`, and `after` shows `item` again.
TEST(OptionTable, EachItemEncodesAndDecodesItsPattern) {
  struct Case {
    const char* name;
    std::uint8_t before;
    const char* item;
    std::uint8_t after;
  };
  const std::vector<Case> cases = {
      {"ic-type", 0xEF, "7262", 0x2F},
      {"ic-type", 0x2F, "7263", 0xEF},
      {"report-rate", 0xEF, "1000Hz", 0xFF},
      {"report-rate", 0xFF, "125Hz", 0xCF},
      {"sensor-enhance", 0xEF, "Disable", 0xE7},
      {"package", 0x0F, "Single LED", 0x8F},
      {"package", 0x0F, "RGB LED", 0xCF},
      {"cpi-indication", 0x0F, "Fade ", 0x2F},
      {"cpi-indication", 0x3F, "No Indication", 0x1F},
      {"cpi-set", 0x0F, "1000,2400,3200,6000", 0x07},
      {"cpi-level", 0x0F, "1st", 0x0C},
      {"cpi-level", 0x0C, "4th", 0x0D},
      {"sensor-rotation", 0x3F, "0 °", 0xFF},
      {"sensor-rotation", 0x3F, "180°", 0x7F},
      {"cpi-prescale", 0x3F, "1.12x", 0x1F},
      {"fire-key-freq", 0x3F, "Random", 0x33},
      {"fire-key-count", 0x3F, "Continue", 0x3C},
      {"usb-cdr", 0x7F, "CDR2", 0x7B},
      {"sensor-sleep", 0x7F, "Enable", 0x7D},
      {"led-control-0", 0x7F, "drive high", 0xFF},
      {"led-control-1", 0x7F, "high active", 0x3F},
      {"led-mode-fuse", 0x7F, "2/F2(ZK LED)", 0x5F},
      {"led-power", 0x7F, "drive high", 0x7E},
      {"eft-rely-nak", 0xAF, "Disable", 0xA7},
      {"eft-replug", 0xAF, "Disable", 0xAB},
      {"keep-profile-info", 0xAF, "Disable", 0xAD},
      {"profile-led-flash", 0xAF, "Disable", 0xAE},
      {"button-effect", 0x00, "打开", 0x01},
  };
  // Each item is found by its text, then encodeOption on the before byte must give after, and
  // decodeOption on after must give the same item index back.
  for (const auto& c : cases) {
    const auto& f = field(c.name);
    const auto item = findOptionItem(f, c.item);
    ASSERT_TRUE(item) << c.name << " " << c.item;
    EXPECT_EQ(encodeOption(f, c.before, *item), c.after) << c.name << " " << c.item;
    EXPECT_EQ(decodeOption(f, c.after), *item) << c.name << " " << c.item;
  }
}

TEST(OptionTable, PatternsNoItemWrites) {
  // The third argument of decodeOption is what it returns when the byte matches no item, so the
  // package case gives back the 2 passed in.
  EXPECT_EQ(decodeOption(field("package"), 0x4F, 2), 2) << "01 keeps the package shown";
  EXPECT_EQ(decodeOption(field("cpi-indication"), 0x0F), 0) << "00 also reads No Indication";
  EXPECT_EQ(decodeOption(field("button-effect"), 5), 1);
  EXPECT_EQ(decodeOption(field("button-effect"), 4), 0);
  // A button-effect value of 6 decodes to -1, the result for a byte that matches no item.
  EXPECT_EQ(decodeOption(field("button-effect"), 6), -1);
  // findOptionItem accepts an index given as text and matches names regardless of case, but
  // rejects "4" for report-rate, one past its last item.
  EXPECT_EQ(findOptionItem(field("cpi-level"), "3"), 3) << "an item by its index";
  EXPECT_EQ(findOptionItem(field("report-rate"), "1000hz"), 3);
  EXPECT_FALSE(findOptionItem(field("report-rate"), "4"));
  // Bits no control owns survive every change of their byte.
  for (const auto& f : optionFields()) {
    if (f.offset != 4) continue;
    for (std::size_t item = 0; item < f.items.size(); ++item) {
      // Each field at offset 4 is encoded into 0x05 for each of its items, and the low three bits
      // must still read 5.
      EXPECT_EQ(encodeOption(f, 0x05, static_cast<int>(item)) & 0x07, 0x05) << f.name;
    }
  }
}

TEST(SensorOptions, LoadShowsEveryComboAndChangesWriteTheirByte) {
  // Offsets 4 to 8 and 167 are patched before the mouse is read, so each combo's shown item comes
  // from these bytes.
  SettingsHarness h(imageWith({{4, 0xEF}, {5, 0x4F}, {6, 0x3F}, {7, 0x7F}, {8, 0xAF}, {167, 5}}));
  auto& options = h.session.options();
  EXPECT_EQ(options.shownItem(field("ic-type")), 3);
  EXPECT_EQ(options.shownItem(field("package")), -1) << "01 leaves the package as it was";
  EXPECT_EQ(options.shownItem(field("cpi-indication")), 0);
  EXPECT_EQ(options.shownItem(field("cpi-set")), 0);
  EXPECT_EQ(options.shownItem(field("cpi-level")), 3);
  EXPECT_EQ(options.buttonEffectItem(), 1);

  // Each change writes one byte. The frames check below expects them in call order: offset 6 for
  // the prescale, offset 5 for the package and offset 167 for the button effect.
  EXPECT_TRUE(options.change(field("cpi-prescale"), 1).link);
  const auto package = options.change(field("package"), 1);
  EXPECT_EQ(package.ledKeyStatus, LedKeyStatus::RGB);
  EXPECT_EQ(h.connection.lighting().packageIndex, 1) << "section repair follows the package";
  EXPECT_TRUE(options.change(field("button-effect"), 0).link);
  EXPECT_EQ(h.frames(), (Frames{byteWrite(6, {0x1F}), byteWrite(5, {0x8F}), byteWrite(167, {0})}));

  h.connection.setSuppressEdits(true);
  // With edits suppressed, a change still reports link true but sends no frames, and the shown
  // items keep their earlier values.
  EXPECT_TRUE(options.change(field("ic-type"), 0).link);
  EXPECT_TRUE(options.change(field("button-effect"), 1).link);
  EXPECT_TRUE(h.frames().empty());
  EXPECT_EQ(options.shownItem(field("ic-type")), 3);
  EXPECT_EQ(options.buttonEffectItem(), 1) << "the button-effect combo still shows the choice";
}

TEST(ReportRate, ANewRateReconnectsTheSameRateDoesNot) {
  SettingsHarness h(imageWith({{4, 0xEF}}));
  auto& rate = h.session.reportRate();
  // Byte 0xEF at offset 4 reads as a remembered rate of 500, with userChoice 3.
  EXPECT_EQ(rate.rememberedRate(), 500);
  EXPECT_EQ(rate.userChoice(), 3);
  const auto first = rate.setReportRate(1000);
  EXPECT_TRUE(first.write);
  EXPECT_TRUE(first.reconnected);
  // A new rate writes byte 4 and then sends one more frame, and the simulated mouse counts one
  // reconnect.
  EXPECT_EQ(h.frames(), (Frames{byteWrite(4, {0xFF}), "> 40 0E 00 00 00 00 00 00"}));
  EXPECT_EQ(h.link.mouse->counters().reconnects, 1u);

  // The next poll opens and reads the mouse again.
  ASSERT_EQ(h.connection.poll().event, device::PollEvent::MouseFound);
  // The poll after the reconnect reads the mouse again, so the remembered rate becomes 1000.
  EXPECT_EQ(rate.rememberedRate(), 1000);
  // Discards the poll's frames so the next comparison sees only the write.
  h.frames();
  const auto again = rate.setReportRate(1000);
  EXPECT_FALSE(again.reconnected);
  // Asking for the rate already remembered writes the byte again but sends no reconnect frame.
  EXPECT_EQ(h.frames(), Frames{byteWrite(4, {0xFF})});
  const auto combo = rate.setReportRate(125);
  EXPECT_TRUE(combo.reconnected);
  EXPECT_EQ(rate.userChoice(), 1) << "every place that shows the rate follows the write";

  ASSERT_EQ(h.connection.poll().event, device::PollEvent::MouseFound);
  h.link.mouse->unplug();
  EXPECT_EQ(h.connection.poll().event, device::PollEvent::MouseRemoved);
  // Unplugging makes the next poll report removal, and the remembered rate drops to 0.
  EXPECT_EQ(rate.rememberedRate(), 0);
}

TEST(ReportRate, AFailedWriteIsReportedAndDoesNotReconnect) {
  SettingsHarness h(imageWith({{4, 0xEF}}));
  h.link.mouse->unplug();
  // With the mouse unplugged the write fails, so no reconnect is attempted and the remembered 500
  // stays.
  const auto change = h.session.reportRate().setReportRate(125);
  EXPECT_FALSE(change.write);
  EXPECT_FALSE(change.reconnected);
  EXPECT_EQ(h.session.reportRate().rememberedRate(), 500);
  EXPECT_EQ(h.link.mouse->counters().reconnects, 0u);
}

}  // namespace
}  // namespace qmtr::settings
