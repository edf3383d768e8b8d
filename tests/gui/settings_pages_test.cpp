// The advanced and lighting pages in the window, on the simulated mouse:
// clicks and drags send what the core sends, and the pages show what the
// mouse holds after every read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <fstream>
#include <sstream>

#include "core/app/mouse_session.h"
#include "core/image/checksum.h"
#include "core/image/image_layout.h"
#include "core/settings/settings_session.h"
#include "gui/pages/advanced_page.h"
#include "gui/widgets/colour_swatch.h"
#include "gui/widgets/picture_button.h"
#include "gui/widgets/skin_slider.h"
#include "gui/widgets/slider_ruler.h"
#include "tests/gui/oracle_mice.h"

namespace qmtr::gui {
namespace {

namespace fs = std::filesystem;

// A desktop that takes every pointer setting but the wheel lines, as GNOME does.
class WheelLessDesktop final : public settings::PointerApplier {
public:
  std::string description() const override { return "test desktop"; }
  settings::AppliedSetting setMouseSpeed(int) override { return {"speed", true, {}}; }
  settings::AppliedSetting setMouse(int, int, int) override { return {"precision", true, {}}; }
  settings::AppliedSetting setDoubleClickTime(int) override { return {"double-click", true, {}}; }
  // Only this setter reports that nothing took effect, with a reason, so the page has one refused
  // setting to report beside the accepted ones.
  settings::AppliedSetting setWheelScrollLines(int) override { return {"wheel", false, "no wheel setting"}; }
  std::optional<settings::StoreValues> currentMouseValues() override { return std::nullopt; }
};

// One byte that mouseHolds writes into the simulated mouse's image; `offset` indexes the whole
// image, and the section checksums are recomputed after all bytes are placed.
struct ImageByte {
  std::size_t offset;
  std::uint8_t value;
};

// Each test starts with a per-process folder for the pointer store, a desktop that refuses only
// the wheel lines, the window shown, the mouse read once and an empty trace.
class SettingsPages : public WindowFixture {
protected:
  void SetUp() override {
    // The folder is named by process id; SettingsPagesOverAForeignFile builds the same path to
    // place a file there before this SetUp runs.
    folder = fs::temp_directory_path() / ("qmtr-settings-pages-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The backend factory is process-wide, so the saved one is put back in TearDown; the
    // replacement captures `this` and this fixture's folder.
    savedBackend = SharedSettings::pointerBackendFactory();
    SharedSettings::pointerBackendFactory() = [this] {
      PointerBackend backend;
      backend.store = std::make_unique<settings::FilePointerStore>(folder / "pointer.ini");
      backend.applier = std::make_unique<WheelLessDesktop>();
      return backend;
    };
    // The session's data lives under `folder`, so removing `folder` in TearDown also removes it;
    // this TearDown replaces the base one, which would have removed the data folder directly.
    ASSERT_NO_FATAL_FAILURE(openWindow((folder / "data").string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
  }
  void TearDown() override {
    closeWindow();
    ColourSwatch::testHook() = nullptr;
    SharedSettings::pointerBackendFactory() = savedBackend;
    fs::remove_all(folder);
  }

  // Looks the control up by object name on one page; a missing one records a non-fatal failure
  // naming it, and null is still returned to the caller.
  template <typename Widget = QWidget>
  Widget* control(int page, const QString& name) {
    auto* found = window->page(page)->findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  QString text(int page, const QString& name) { return control<QLabel>(page, name)->text(); }
  bool lit(int page, const QString& name) { return control<PictureButton>(page, name)->isLit(); }

  // The mouse now holds these bytes (section checksums kept valid), and the window reads it again.
  void mouseHolds(const std::vector<ImageByte>& bytes) {
    auto image = session.simulatedMouse()->image();
    for (const auto& byte : bytes) image[byte.offset] = byte.value;
    // Both sections are checksummed again whichever offsets changed, so a byte placed in either
    // one still leaves an image that reads as valid.
    for (const auto region : {image::kVendorSection, image::kUserSection}) {
      image::storeChecksum(std::span(image).subspan(region.offset, region.size));
    }
    session.simulatedMouse()->setImage(image);
    ASSERT_TRUE(session.connection().readImage().link);
    // The frames of the read are dropped, so a test's trace holds only what its next gesture
    // sends.
    trace.clear();
  }

  // Events land at x on the widget's vertical middle; the button that changed is always the left
  // one, and `buttons` is the set still held after the event.
  static void send(QWidget* widget, QEvent::Type type, int x, Qt::MouseButtons buttons) {
    const QPointF local(x, widget->height() / 2);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
  static void clickAt(QWidget* widget, int x) {
    send(widget, QEvent::MouseButtonPress, x, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, x, Qt::NoButton);
  }
  // The pointer moves one pixel at a time: from 50 to 47 it sends moves at 50, 49 and 48, then the
  // final one at 47; when from equals to, only the single move at `to` is sent.
  static void dragTo(QWidget* widget, int from, int to) {
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int x = from; x != to; x += to > from ? 1 : -1) send(widget, QEvent::MouseMove, x, Qt::LeftButton);
    send(widget, QEvent::MouseMove, to, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  fs::path folder;
  std::function<PointerBackend()> savedBackend;
};

TEST_F(SettingsPages, ADpiSliderClickSendsTheCoresFramesAndShowsTheValueItWrote) {
  window->pageButtonClicked(QStringLiteral("Adv"));
  auto* slider = control<SkinSlider>(2, QStringLiteral("slider_DPI3"));
  const int trackX = 9 * slider->spacing() + 2;  // just past stop 9 ("3200")
  // Positions are measured along the track, so trackStart is added; two pixels past stop 9 lies
  // inside stop 9's catch area.
  clickAt(slider, SkinSlider::trackStart() + trackX);

  // The same click through the core alone, on a second simulated mouse.
  SettingsOracle oracle;
  ASSERT_NO_FATAL_FAILURE(oracle.open((folder / "oracle").string()));
  const auto& expected = oracle.frames;
  // The oracle's frames are collected only after it is opened and read, so `expected` holds just
  // what this settle of level 3 to stop 9 sends.
  ASSERT_TRUE(oracle.core->dpi().settleDpiValue(3, 9));

  // An empty oracle trace would let an empty window trace compare equal, so at least one frame is
  // required.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(text(2, QStringLiteral("lbl_DPI3Value")), QStringLiteral("3200"));
  // The slider's value is the stop index times 100, and the low four bits of image byte 45 are
  // where level 3's stop is read back.
  EXPECT_EQ(slider->value(), 900);
  EXPECT_EQ(session.simulatedMouse()->image()[45] & 0x0F, 9);
  EXPECT_TRUE(messages.isEmpty());
}

TEST(DpiSliderClick, LandsOnTheStopWhoseCatchAreaHoldsIt) {
  // A drag left at 460 stands for step 5, not 460 div 100; the thumb on the
  // last of fifteen values rests at the slider's end.
  EXPECT_EQ(dpiIndexOfSliderValue(460, 15), 5);
  // 449 gives step 4 while 460 gives 5, so the boundary lies between them; 5000 is past the end
  // and clamps to the last index, 14.
  EXPECT_EQ(dpiIndexOfSliderValue(449, 15), 4);
  EXPECT_EQ(dpiIndexOfSliderValue(5000, 15), 14);
  EXPECT_EQ(dpiSliderMaximum(15), 1409);
  // 280 pixels for fifteen values: stops 20 pixels apart, each catching from 10 before it.
  EXPECT_EQ(dpiIndexAtTrackX(60, 280, 15), 3);
  // Stop 3 sits at 60 and catches 50 through 69, so 65 stays on it, while 71 falls inside stop 4's
  // area, which starts at 70.
  EXPECT_EQ(dpiIndexAtTrackX(65, 280, 15), 3);
  EXPECT_EQ(dpiIndexAtTrackX(71, 280, 15), 4);
  EXPECT_EQ(dpiIndexAtTrackX(0, 0, 15), 0) << "a slider of no width divides by nothing";
}

TEST_F(SettingsPages, AfterADragTheWrittenDpiIsTheShownOne) {
  window->pageButtonClicked(QStringLiteral("Adv"));
  auto* slider = control<SkinSlider>(2, QStringLiteral("slider_DPI1"));
  // Left 0.6 of a step past stop 9: the text shows the nearest stop, 10.
  const int released = SkinSlider::trackStart() + 9 * slider->spacing() + slider->spacing() * 6 / 10;
  // The drag starts on the current thumb and is released 9.6 steps along the track, so the nearest
  // stop, 10, is shown as 4800, kept as value 1000 and written as 10 in the low bits of byte 44.
  dragTo(slider, slider->thumbX(slider->value()), released);
  EXPECT_EQ(text(2, QStringLiteral("lbl_DPI1Value")), QStringLiteral("4800"));
  EXPECT_EQ(slider->value(), 1000);
  EXPECT_EQ(session.simulatedMouse()->image()[44] & 0x0F, 10);
}

TEST_F(SettingsPages, AReportRateChoiceReconnectsOnlyWhenTheRateChanges) {
  window->pageButtonClicked(QStringLiteral("Adv"));
  ASSERT_TRUE(lit(2, QStringLiteral("Img_Rep3"))) << "the first default image runs at 500 Hz";
  QTest::mouseClick(control(2, QStringLiteral("Img_Rep4")), Qt::LeftButton);
  ASSERT_GE(trace.size(), 2u);
  // A new rate sends the rate write first and ends with a second frame; the lock that follows
  // lasts until pollDevice below reads the mouse.
  EXPECT_EQ(trace.front(), "> 40 05 00 04 FF 00 00 01");
  EXPECT_EQ(trace.back(), "> 40 0E 00 00 00 00 00 00");
  EXPECT_TRUE(window->locked()) << "covered until the mouse is read again";

  window->pollDevice();
  EXPECT_FALSE(window->locked());
  EXPECT_TRUE(lit(2, QStringLiteral("Img_Rep4")));
  EXPECT_FALSE(lit(2, QStringLiteral("Img_Rep3")));
  trace.clear();
  // Clicking the label of the rate now held sends the same write alone, with no closing frame and
  // no lock, because the rate does not change.
  QTest::mouseClick(control(2, QStringLiteral("lbl_Rating_Value4")), Qt::LeftButton);
  EXPECT_EQ(trace, std::vector<std::string>{"> 40 05 00 04 FF 00 00 01"});
  EXPECT_FALSE(window->locked());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SettingsPages, ALightingModeClickWritesTheModeByteOfTheMousesType) {
  struct Case {
    std::uint8_t mask;
    std::uint8_t typeAndMode;
    int mode;
    const char* frame;
  };
  // The two cases give the mouse a different mask in byte 42 and different type bits in byte 165,
  // and the mode byte written differs with them, so the expected frames are kept as literal text.
  for (const Case& each : {Case{0x3F, 0x02, 1, "> 40 05 00 A5 00 00 00 01"},
                           Case{0xFE, 0x83, 5, "> 40 05 00 A5 85 00 00 01"}}) {
    mouseHolds({{42, each.mask}, {165, each.typeAndMode}});
    window->pageButtonClicked(QStringLiteral("Breath"));
    QTest::mouseClick(control(3, QStringLiteral("lbl_LED%1").arg(each.mode)), Qt::LeftButton);
    EXPECT_EQ(trace, std::vector<std::string>{each.frame}) << each.frame;
    EXPECT_TRUE(lit(3, QStringLiteral("Img_LED%1").arg(each.mode)));
    trace.clear();
  }
}

TEST_F(SettingsPages, BothPagesRedrawFromEveryRead) {
  // Three levels in use, level 2 current and at 12000; a Sync LED showing its second mode.
  mouseHolds({{43, 2}, {44, 0xE3}, {166, 1}, {42, 0x07}, {165, 0x41}});
  EXPECT_EQ(text(2, QStringLiteral("lbl_DPI2Value")), QStringLiteral("12000"));
  EXPECT_TRUE(lit(2, QStringLiteral("Img_DPI2")));
  // With three levels in use, slider 3 is enabled and slider 4, past them, is not.
  EXPECT_TRUE(control(2, QStringLiteral("slider_DPI3"))->isEnabled());
  EXPECT_FALSE(control(2, QStringLiteral("slider_DPI4"))->isEnabled());
  EXPECT_TRUE(control(2, QStringLiteral("cs_DPI1Col"))->isHidden()) << "Sync LEDs have no level colours";
  EXPECT_TRUE(control(3, QStringLiteral("cs_Col1"))->isHidden());
  EXPECT_FALSE(control(3, QStringLiteral("lbl_LED3"))->isHidden());
  EXPECT_TRUE(control(3, QStringLiteral("lbl_LED4"))->isHidden()) << "Sync has three modes";
  EXPECT_TRUE(lit(3, QStringLiteral("Img_LED2")));

  // The controller-driven chain: seven modes, colours and the brightness choice.
  mouseHolds({{42, 0xFE}, {165, 0x83}});
  EXPECT_FALSE(control(3, QStringLiteral("lbl_LED7"))->isHidden());
  EXPECT_FALSE(control(3, QStringLiteral("cs_Col10"))->isHidden());
  EXPECT_FALSE(control(3, QStringLiteral("Img_MCULED3Control"))->isHidden());
  EXPECT_FALSE(control(2, QStringLiteral("cs_DPI1Col"))->isHidden());
}

TEST_F(SettingsPages, AColourChosenInTheDialogIsWrittenAndACancelWritesNothing) {
  std::optional<QColor> answer = QColor(255, 0, 0);
  ColourSwatch::testHook() = [&answer](const QColor&) { return answer; };
  // Level 1 is green (0, 255, 0): the two parts that change, then all three together.
  QTest::mouseClick(control(2, QStringLiteral("cs_DPI1Col")), Qt::LeftButton);
  EXPECT_EQ(trace, (std::vector<std::string>{"> 40 05 00 57 FF 00 00 01", "> 40 05 00 58 00 00 00 01",
                                              "> 40 05 00 57 FF 00 00 03"}));
  EXPECT_EQ(control<ColourSwatch>(2, QStringLiteral("cs_DPI1Col"))->colour(), QColor(255, 0, 0));
  trace.clear();
  // With no colour from the hook the swatch behaves as after a cancelled dialog, so the lighting
  // swatch must send no frame.
  answer.reset();
  QTest::mouseClick(control(3, QStringLiteral("cs_Col2")), Qt::LeftButton);
  EXPECT_TRUE(trace.empty());
}

// A level label adds or removes a level; the lit level is the one the mouse
// runs afterwards, and a write it did not take changes nothing shown.
TEST_F(SettingsPages, TheLitDpiLevelIsTheOneTheMouseHolds) {
  // As in BothPagesRedrawFromEveryRead, byte 43 = 2 and byte 166 = 1 give three levels in use with
  // level 2 current.
  mouseHolds({{43, 2}, {166, 1}});
  // Returns the single lit level among the eight, 0 when none is lit and -1 when more than one is,
  // so a double highlight never matches the held level.
  const auto litLevel = [this] {
    int shown = 0;
    for (int n = 1; n <= 8; ++n) {
      if (lit(2, QStringLiteral("Img_DPI%1").arg(n))) shown = shown == 0 ? n : -1;
    }
    return shown;
  };
  // Byte 166 holds the current level counted from zero, so 1 there is level 2.
  const auto heldLevel = [this] { return session.simulatedMouse()->image()[166] + 1; };
  struct Case {
    int label;
    const char* what;
  };
  // The cases run in order on one mouse: label 4 first adds a fourth level, the same label then
  // removes it again, and label 2, a middle level, changes nothing.
  const Case cases[] = {{4, "a level added"}, {4, "the last level removed"}, {2, "a middle level: nothing"}};
  for (const auto& c : cases) {
    QTest::mouseClick(control(2, QStringLiteral("lbl_DPI%1").arg(c.label)), Qt::LeftButton);
    EXPECT_EQ(litLevel(), heldLevel()) << c.what;
  }

  // Back to three levels and then unplugged, so none of these clicks is written: the lit level
  // stays 2 and the enabled sliders stay those for three levels.
  mouseHolds({{43, 2}, {166, 1}});
  session.simulatedMouse()->unplug();
  for (const char* name : {"lbl_DPI4", "lbl_DPI3", "Img_DPI3"}) {
    QTest::mouseClick(control(2, QString::fromLatin1(name)), Qt::LeftButton);
    EXPECT_EQ(litLevel(), 2) << name << " not written";
    EXPECT_TRUE(control(2, QStringLiteral("slider_DPI3"))->isEnabled()) << name;
    EXPECT_FALSE(control(2, QStringLiteral("slider_DPI4"))->isEnabled()) << name;
  }
}

TEST_F(SettingsPages, AWriteTheMouseDidNotTakeIsReported) {
  // With the mouse unplugged the mode write fails and exactly one message is shown.
  session.simulatedMouse()->unplug();
  QTest::mouseClick(control(3, QStringLiteral("lbl_LED1")), Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().startsWith(QStringLiteral("The lighting mode was not written to the mouse")))
      << messages.front().toStdString();
}

// A write the mouse does not take puts the control back to what the mouse
// holds and says so: each control is asked for a value other than the held
// one while the mouse is gone.
TEST_F(SettingsPages, AControlTheMouseDidNotTakeShowsWhatTheMouseHolds) {
  // The dialog always answers (1, 2, 3), so the swatch click also asks for a write.
  ColourSwatch::testHook() = [](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); };
  // Concatenates the names of every lit button from 1 to count, so two lit buttons give a string
  // that cannot match a single held one, and none gives an empty string.
  const auto litName = [this](int page, const QString& pattern, int count) {
    QString shown;
    for (int n = 1; n <= count; ++n) {
      if (lit(page, pattern.arg(n))) shown += pattern.arg(n);
    }
    return shown;
  };
  struct Case {
    const char* what;
    std::vector<ImageByte> held;  // besides the image the simulated mouse starts with
    std::function<QString()> shown;
    std::function<void()> act;
    const char* message;
  };
  // Each act asks for a value other than the one shown: the brightness and rate cases click
  // whichever choice is not lit, and the step case starts from byte 56 = 40 and clicks stop 5.
  const std::vector<Case> cases = {
      {"a lighting mode", {{42, 0x3F}, {165, 0x02}},
       [&] { return litName(3, QStringLiteral("Img_LED%1"), 7); },
       [&] { QTest::mouseClick(control(3, QStringLiteral("lbl_LED1")), Qt::LeftButton); }, "The lighting mode"},
      {"a lighting colour", {},
       [&] { return control<ColourSwatch>(3, QStringLiteral("cs_Col2"))->colour().name(); },
       [&] { QTest::mouseClick(control(3, QStringLiteral("cs_Col2")), Qt::LeftButton); }, "Lighting colour 2"},
      {"the RGB step", {{42, 0x3F}, {165, 0x02}, {56, 40}},
       [&] { return QString::number(control<SkinSlider>(3, QStringLiteral("slider_MCULEDStep"))->value()); },
       [&] {
         auto* slider = control<SkinSlider>(3, QStringLiteral("slider_MCULEDStep"));
         clickAt(slider, slider->stopX(5));
       },
       "The lighting step"},
      {"the controller LEDs' brightness", {{42, 0xFE}, {165, 0x83}},
       [&] { return lit(3, QStringLiteral("Img_MCULED3Control")) ? QStringLiteral("full") : QStringLiteral("half"); },
       [&] {
         const bool full = lit(3, QStringLiteral("Img_MCULED3Control"));
         QTest::mouseClick(control(3, QStringLiteral("Img_MCULED%1Control").arg(full ? 6 : 3)), Qt::LeftButton);
       },
       "The brightness"},
      {"the report rate", {},
       [&] { return litName(2, QStringLiteral("Img_Rep%1"), 4); },
       [&] {
         const bool first = lit(2, QStringLiteral("Img_Rep1"));
         QTest::mouseClick(control(2, QStringLiteral("Img_Rep%1").arg(first ? 2 : 1)), Qt::LeftButton);
       },
       "The report rate"},
  };
  for (const auto& c : cases) {
    // mouseHolds also reads the image again, so each case starts on a connected mouse showing its
    // held bytes; an empty `held` just rereads the current image.
    ASSERT_NO_FATAL_FAILURE(mouseHolds(c.held)) << c.what;
    window->pageButtonClicked(QStringLiteral("Breath"));
    // The shown value is taken before unplugging; after the failed write the control must come
    // back to exactly this value.
    const QString held = c.shown();
    messages.clear();
    session.simulatedMouse()->unplug();
    c.act();
    // An empty held value would let the equality below pass without checking anything.
    EXPECT_NE(held, QString()) << c.what;
    EXPECT_EQ(c.shown().toStdString(), held.toStdString()) << c.what;
    // Each failed write gives exactly one message, which begins with the case's own wording.
    ASSERT_EQ(messages.size(), 1) << c.what;
    EXPECT_TRUE(messages.front().startsWith(QString::fromLatin1(c.message) + QStringLiteral(" was not written")))
        << messages.front().toStdString();
    // The mouse comes back and is read again for the next case.
    window->pollDevice();
    // The first poll runs with the mouse still unplugged and the second, after plugIn, reads it
    // again; the assertion stops the loop if that read did not happen.
    session.simulatedMouse()->plugIn();
    window->pollDevice();
    ASSERT_TRUE(session.connection().imageRead()) << c.what;
  }
}

TEST_F(SettingsPages, NoEditReachesTheMouseWhileTheWindowIsBeingFilled) {
  // Edits are suppressed on the connection, as while the window is being filled, so a level label,
  // a rate, a slider click and a mode label must each send no frame.
  session.connection().setSuppressEdits(true);
  QTest::mouseClick(control(2, QStringLiteral("lbl_DPI8")), Qt::LeftButton);
  QTest::mouseClick(control(2, QStringLiteral("Img_Rep1")), Qt::LeftButton);
  clickAt(control(2, QStringLiteral("slider_DPI1")), SkinSlider::trackStart());
  QTest::mouseClick(control(3, QStringLiteral("lbl_LED1")), Qt::LeftButton);
  session.connection().setSuppressEdits(false);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(text(2, QStringLiteral("lbl_DPI1Value")), QStringLiteral("800"));
}

TEST_F(SettingsPages, APointerSliderReleaseIsStoredAndTheLineSaysWhatTookEffect) {
  window->pageButtonClicked(QStringLiteral("Adv"));
  auto* speed = control<SkinSlider>(2, QStringLiteral("slider_spd"));
  // Stop 10 of the speed slider gives value 1000 and is stored as MouseSensitivity=20; the file is
  // read back whole so that a failure prints it.
  clickAt(speed, speed->stopX(10));
  EXPECT_EQ(speed->value(), 1000);
  std::ifstream file(folder / "pointer.ini");
  std::stringstream stored;
  stored << file.rdbuf();
  EXPECT_NE(stored.str().find("MouseSensitivity=20"), std::string::npos) << stored.str();
  // The effect line must name Moving Speed and report Rolling Speed as kept in the settings file
  // only; the desktop here refuses only the wheel lines.
  const QString line = qobject_cast<AdvancedPage*>(window->page(2))->pointerEffectText();
  EXPECT_TRUE(line.contains(QStringLiteral("Moving Speed"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("settings file only: Rolling Speed"))) << line.toStdString();
  EXPECT_TRUE(trace.empty()) << "pointer settings are the desktop's, not the mouse's";
}

// A file in the store's place that is no store is named on the page, never
// shown as zeros or written over.
class SettingsPagesOverAForeignFile : public SettingsPages {
protected:
  static constexpr std::string_view kForeign = "[Control Panel\\Mouse]\nMouseSensitivity=5\nthis is not ours\n";
  void SetUp() override {
    // This is the same per-process path that SettingsPages::SetUp uses, so the file is already in
    // place when the base SetUp opens the window.
    const auto place = fs::temp_directory_path() / ("qmtr-settings-pages-" + std::to_string(::getpid()));
    fs::create_directories(place);
    std::ofstream(place / "pointer.ini") << kForeign;
    SettingsPages::SetUp();
  }
};

TEST_F(SettingsPagesOverAForeignFile, TheLineNamesTheFileAndItIsLeftAsItWas) {
  window->pageButtonClicked(QStringLiteral("Adv"));
  const QString line = qobject_cast<AdvancedPage*>(window->page(2))->pointerEffectText();
  EXPECT_TRUE(line.contains(QStringLiteral("pointer.ini")) && line.contains(QStringLiteral("line 3")))
      << line.toStdString();
  auto* speed = control<SkinSlider>(2, QStringLiteral("slider_spd"));
  // A slider release that would otherwise be stored must leave the foreign file exactly as
  // written, byte for byte.
  clickAt(speed, speed->stopX(10));
  std::ifstream file(folder / "pointer.ini");
  std::stringstream stored;
  stored << file.rdbuf();
  EXPECT_EQ(stored.str(), kForeign);
}

TEST(SliderRuler, EachStopCatchesItsOwnStretch) {
  struct Case {
    int x, count, step, start, expected;
  };
  // With step 100 and start -50, stop k catches from k*100 - 50, exclusive, up to k*100 + 50: 50
  // still gives 0, 51 gives 100, and 9999 clamps at the fourteenth stop, 1400. With step 28 and
  // start -14, the first boundary falls between 14 and 15.
  for (const auto& c : std::vector<Case>{{-50, 14, 100, -50, 0},
                                         {50, 14, 100, -50, 0},
                                         {51, 14, 100, -50, 100},
                                         {150, 14, 100, -50, 100},
                                         {151, 14, 100, -50, 200},
                                         {9999, 14, 100, -50, 1400},
                                         {14, 11, 28, -14, 0},
                                         {15, 11, 28, -14, 100}}) {
    EXPECT_EQ(rulerStepValue(c.x, c.count, c.step, c.start), c.expected) << c.x;
  }
}

TEST(PointerRuler, AReleaseSnapsToTheNearestOfElevenStops) {
  // Stops sit 28 pixels apart: stop 1 catches up to 14, stop 2 from 15 to 42, and so on up to stop
  // 10, which ends at 266; 267 and beyond give 11, and anything left of the start gives 1.
  for (const auto& [x, stop] : std::vector<std::pair<int, int>>{{-40, 1}, {14, 1}, {15, 2}, {266, 10}, {267, 11}, {300, 11}}) {
    EXPECT_EQ(pointerStopOfRelease(x), stop) << x;
  }
}

}  // namespace
}  // namespace qmtr::gui
