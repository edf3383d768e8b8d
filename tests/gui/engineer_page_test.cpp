// The engineer page on a simulated mouse: its tabs follow the unlock, and its
// controls send the frames of their core operations.
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <fstream>

#include "core/image/image_layout.h"
#include "gui/pages/engineer_page.h"
#include "tests/gui/window_fixture.h"
#include "tests/macros/mouse_images.h"

namespace qmtr::gui {
namespace {

// Opens a window in a per-process temp folder, connects the simulated mouse and opens the engineer
// page. The trace is cleared afterwards so each test sees only its own frames.
class EngineerPageTest : public WindowFixture {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow((std::filesystem::temp_directory_path() /
                                        ("qmtr-engineer-gui-" + std::to_string(::getpid()))).string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    page = window->findChild<EngineerPage*>(QStringLiteral("gbPage7"));
    ASSERT_NE(page, nullptr);
    page->opened(QStringLiteral("Engineer"));
    trace.clear();
  }
  // A missing control is reported by name but does not stop the test, and null is returned.
  template <typename T>
  T* control(const char* name) {
    auto* found = page->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  EngineerPage* page = nullptr;
};

// Each access view is applied in turn to the same page, so the checks also confirm that widening
// access shows what a narrower view hid.
TEST_F(EngineerPageTest, TabsAndIdentityDisplayFollowTheUnlock) {
  auto* tabs = control<QTabWidget>("Pg_Parameter");
  struct Case {
    engineer::AccessView view;
    bool hiddenTabs, identity;
  };
  // Access views from narrowest to widest: none, the identity display alone, then the identity
  // display with the hidden tabs.
  const std::vector<Case> cases = {
      {{}, false, false},
      {{.identityDisplay = true}, false, true},
      {{.identityDisplay = true, .hiddenTabs = true}, true, true},
  };
  for (const auto& c : cases) {
    page->applyAccess(c.view);
    // The Operator tab shows under every view. The other two tabs show only with hiddenTabs.
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_EQ(tabs->isTabVisible(1), c.hiddenTabs);
    EXPECT_EQ(tabs->isTabVisible(2), c.hiddenTabs);
    // isHidden reads the widget's own flag, so this checks the page's choice even when an ancestor
    // is hidden.
    EXPECT_EQ(!control<QLineEdit>("edt_VendorID_Rd")->isHidden(), c.identity);
    for (const char* name : {"Btn_Default", "Btn_ImportBaseMacro", "Btn_ImportGunMacro", "cb_ProfileColor",
                             "cb_Profile3Color", "cb_Option_button-effect"}) {
      EXPECT_EQ(!control<QWidget>(name)->isHidden(), c.hiddenTabs) << name;
    }
    // The LED type combo stays shown but is enabled only with the hidden tabs, and cb_RTZ shows
    // under every view.
    EXPECT_EQ(control<QWidget>("cb_LEDMode")->isEnabled(), c.hiddenTabs);
    EXPECT_FALSE(control<QWidget>("cb_RTZ")->isHidden()) << "the profile options are every engineer's";
  }
  // Tab texts carry padding spaces and are compared exactly.
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("  Operator  "));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("  Advanced    "));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("  Gun Confirm  "));
}

TEST_F(EngineerPageTest, ControlsOfEachGroupSendTheirFrames) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> frames;  // the last frames sent
  };
  // Each case lists only the frames expected at the end of the trace. The literal frame texts are
  // compared as written.
  const std::vector<Case> cases = {
      {"FF into a sensor edit",
       [&] { control<QLineEdit>("edt_Avg_lb_lq")->textEdited(QStringLiteral("FF")); },
       {"> 40 05 00 09 FF 00 00 01"}},
      {"the USB string",
       [&] {
         auto* edit = control<QLineEdit>("edt_USBDesc");
         edit->setText(QStringLiteral("Hello"));
         edit->editingFinished();
       },
       {"> 40 05 00 6F 48 65 6C 03", "> 40 05 00 72 6C 6F 00 03", "> 40 05 00 75 00 00 00 03",
        "> 40 05 00 78 00 00 00 03", "> 40 05 00 7B 00 00 00 03", "> 40 05 00 7E 00 00 00 01"}},
      {"Changed XData", [&] { QTest::mouseClick(control<QPushButton>("btn_ChangeXData"), Qt::LeftButton); },
       {"> 40 01 72 41 01 00 00 00", "> 40 01 72 42 06 00 00 00", "> 40 01 72 43 01 00 00 00"}},
      {"fire key offset X3 to -5", [&] { control<QSpinBox>("edt_OffsetX3")->setValue(-5); }, {"> 40 05 00 AD FB 00 00 01"}},
      {"the combo key time", [&] { control<QComboBox>("cb_ComboKeyTime")->activated(1); }, {}},
  };
  // Only the tail of the trace is compared, so frames a gesture sends before its writes do not
  // matter. For example, the USB string must end with its six listed frames.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    trace.clear();
    c.act();
    ASSERT_GE(trace.size(), c.frames.size());
    EXPECT_EQ(std::vector<std::string>(trace.end() - static_cast<std::ptrdiff_t>(c.frames.size()), trace.end()), c.frames);
    // The combo key time lists no frames, which makes the tail check pass vacuously. Instead it
    // requires at least one frame and a last frame that starts with "> 40 05 00 07 ".
    if (c.frames.empty()) {
      ASSERT_FALSE(trace.empty());
      EXPECT_TRUE(trace.back().starts_with("> 40 05 00 07 ")) << trace.back();
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

// Three digits in the VID edit send nothing and ask nothing. Four digits ask one question, and
// answering no sends nothing.
TEST_F(EngineerPageTest, AHalfTypedUsbIdSendsNothingAndAnAnsweredNoKeepsTheMouse) {
  auto* vid = control<QLineEdit>("edt_VID");
  vid->setText(QStringLiteral("123"));
  vid->editingFinished();
  EXPECT_TRUE(trace.empty());
  answerYes = false;
  vid->setText(QStringLiteral("1234"));
  vid->editingFinished();
  EXPECT_EQ(questions.size(), 1);
  EXPECT_TRUE(trace.empty());
}

TEST_F(EngineerPageTest, AMacroRegionFileReplacesTheStoredMacrosAfterABackup) {
  // A macro named "Reload" is stored into `image`. Bytes 496 to 1151 of it are written to
  // region.bin as the file to import.
  auto image = session.simulatedMouse()->image();
  macros::testing::storeMacros(image, {{"Reload", macros::testing::macroOfLength(5)}});
  const auto region = std::span(image).subspan(496, 656);
  const auto file = session.dataFolder() / "region.bin";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(region.data()), 656);

  // The question is asked once, and a no leaves the trace empty.
  answerYes = false;
  page->importMacroRegionFrom(QString::fromStdString(file.string()));
  EXPECT_EQ(questions.size(), 1);
  EXPECT_TRUE(trace.empty()) << "an answered no sends nothing";

  // A yes keeps a backup first, and afterwards the mouse's bytes 496 to 1151 equal the file. The
  // notice counts the imported macros.
  answerYes = true;
  page->importMacroRegionFrom(QString::fromStdString(file.string()));
  EXPECT_FALSE(session.backups().list().empty()) << "the mouse is kept before its macros are replaced";
  const auto held = session.simulatedMouse()->image();
  EXPECT_TRUE(std::ranges::equal(std::span(held).subspan(496, 656), region));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
  const QString notice = window->findChild<QLabel*>(QStringLiteral("lbl_Notice"))->text();
  EXPECT_TRUE(notice.startsWith(QStringLiteral("Imported the macro region (1 macros)"))) << notice.toStdString();
  // The next poll must read the image again.
  window->pollDevice();
  EXPECT_TRUE(session.connection().imageRead()) << "read again, so every page shows the imported macros";

  // A file that holds no macro region is refused before anything is sent.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write("short", 5);
  // The trace and messages are cleared, so the refused import of the five-byte file is judged
  // alone. It must send nothing and raise exactly one message.
  trace.clear();
  messages.clear();
  page->importMacroRegionFrom(QString::fromStdString(file.string()));
  EXPECT_TRUE(trace.empty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("nothing was imported"))) << messages.front().toStdString();
}

TEST_F(EngineerPageTest, BuiltInCaptionsNameTheirControls) {
  // The caption texts are checked only when the system caption column is English. Otherwise the
  // test is skipped.
  if (systemCaptionColumn() != shell::CaptionColumn::English) GTEST_SKIP() << "the captions follow the locale";
  struct Case {
    const char* group;
    QString title;
  };
  const std::vector<Case> groups = {{"gbCPIColor", QStringLiteral("Profile")},
                                    {"gbUSB", QStringLiteral("VID/PID/USB Description")},
                                    {"gbFireKey", QStringLiteral("Fire Key X/Y Offset")},
                                    {"gbFireMacro", QStringLiteral("Fire Key Setting")}};
  for (const auto& c : groups) EXPECT_EQ(control<QGroupBox>(c.group)->title(), c.title) << c.group;
  struct Row {
    const char* group;
    const char* field;
    QString label;
  };
  const std::vector<Row> rows = {{"gbCPIColor", "cb_Profile", QStringLiteral("Current Profile:")},
                                 {"gbCPIColor", "cb_ProfileColor", QStringLiteral("Current Profile Color:")},
                                 {"gbCPIColor", "cb_Profile1Color", QStringLiteral("Office Mode Color:")},
                                 {"gbUSB", "edt_VID", QStringLiteral("VID: (Hex)")},
                                 {"gbUSB", "edt_USBDesc", QStringLiteral("USB Description:")},
                                 {"gbUSB", "edt_VendorID", QStringLiteral("Vendor ID:")}};
  for (const auto& r : rows) {
    // Each group must use a QFormLayout, and the row's caption is the label that layout pairs with
    // the field.
    auto* form = qobject_cast<QFormLayout*>(control<QGroupBox>(r.group)->layout());
    ASSERT_NE(form, nullptr) << r.group;
    auto* label = qobject_cast<QLabel*>(form->labelForField(control<QWidget>(r.field)));
    ASSERT_NE(label, nullptr) << r.field;
    EXPECT_EQ(label->text(), r.label) << r.field;
  }
  // The first item of the profile combo is checked as well.
  EXPECT_EQ(control<QComboBox>("cb_Profile")->itemText(0), QStringLiteral("Office Mode"));
}

TEST_F(EngineerPageTest, WindowTextsFollowTheLanguage) {
  auto* data = control<QPushButton>("btn_XDataRead");
  auto* rtz = control<QComboBox>("cb_RTZ");
  auto* indication = control<QComboBox>("cb_Option_cpi-indication");
  struct Case {
    int language;
    QString read, enable, noIndication;
  };
  const std::vector<Case> cases = {
      {2, QStringLiteral("Прочитать"), QStringLiteral("Включено"), QStringLiteral("Без индикации")},
      {3, QStringLiteral("读取"), QStringLiteral("启用"), QStringLiteral("无指示")},
      {1, QStringLiteral("Read"), QStringLiteral("Enable"), QStringLiteral("No Indication")}};
  // Languages are loaded in the order 2, 3, 1. After each load, the button, the RTZ item and the
  // indication item must show that language's text.
  for (const auto& c : cases) {
    window->loadLanguage(c.language);
    EXPECT_EQ(data->text(), c.read) << c.language;
    EXPECT_EQ(rtz->itemText(1), c.enable) << c.language;
    EXPECT_EQ(indication->itemText(0), c.noIndication) << c.language;
  }
}

}  // namespace
}  // namespace qmtr::gui
