// The macro page on the simulated mouse, driven as a user would: a new macro
// named in its dialog, recorded from a replay, edited event by event, added
// to the mouse; checked by the library file's bytes and the frames sent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <thread>

#include "core/image/image_layout.h"
#include "core/macros/input_source.h"
#include "core/macros/library_file.h"
#include "core/macros/macro_bytes.h"
#include "gui/dialogs/macro_value_dialogs.h"
#include "gui/dialogs/one_key_dialog.h"
#include "gui/pages/key_page.h"
#include "gui/pages/macro_page.h"
#include "tests/gui/window_fixture.h"
#include "tests/macros/mouse_images.h"

namespace qmtr::gui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the whole file as bytes; a file that cannot be opened yields an empty vector.
Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The time `at` is in milliseconds: events at 1000 and 1100 show as a "100 ms" delay.
macros::RecorderInput key(std::uint16_t virtualKey, macros::KeyTransition transition, std::uint64_t at) {
  return {macros::KeyInput{virtualKey, transition}, at};
}
constexpr auto kDown = macros::KeyTransition::Press;
constexpr auto kUp = macros::KeyTransition::Release;
constexpr std::uint16_t kCtrl = 17;
constexpr std::uint16_t kV = 'V';
constexpr std::uint16_t kA = 'A';

// Fixture that opens the window on a fresh data folder, connects the simulated mouse and switches
// to the macro page. Its helpers name macros through their dialog, record from a replayed list of
// events and read back the library file, so the tests check the bytes that really reach the file
// or the mouse.
class MacroPageTest : public WindowFixture {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

  void start(const std::function<void(const std::filesystem::path&)>& beforeOpening = {}) {
    const auto folder = std::filesystem::temp_directory_path() / ("qmtr-macropage-" + std::to_string(::getpid()));
    // Removed and created again so a library file from an earlier run never carries over.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Lets a test write the library file before the window first reads it.
    if (beforeOpening) beforeOpening(folder / macros::kLibraryFileName);
    ASSERT_NO_FATAL_FAILURE(openWindow(folder.string()));
    ASSERT_NO_FATAL_FAILURE(connectMouse());
    QApplication::processEvents();  // a refused library is reported once the window is up
    window->pageButtonClicked(QStringLiteral("Macro"));
    // Page 4 is the macro page; the assert stops the test if it is not.
    page = qobject_cast<MacroPage*>(window->page(4));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
  }
  std::filesystem::path libraryFile() const { return session.dataFolder() / macros::kLibraryFileName; }

  // The next recording replays `events`.
  void replay(std::vector<macros::RecorderInput> events) {
    // The events are captured by copy, so every recording started until the next call replays the
    // same list.
    page->recording().setSourceChoice([events] {
      return RecordingSource{std::make_unique<macros::ReplaySource>(events), 0, {}};
    });
  }
  void newMacro(const QString& name) {
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    auto* dialog = qobject_cast<MacroNameWindow*>(page->openDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->input()->setText(name);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // A confirmed name closes the dialog.
    ASSERT_EQ(page->openDialog(), nullptr);
  }
  void record(std::vector<macros::RecorderInput> events) {
    replay(std::move(events));
    QTest::mouseClick(page->recordButton(), Qt::LeftButton);
    // A replay can end the recording by itself; only a recording still running is stopped with a
    // second click.
    if (page->recording().active()) QTest::mouseClick(page->recordButton(), Qt::LeftButton);
  }
  // The body of library record `record` as the file holds it, up to its end byte.
  Bytes storedBody(std::size_t record) {
    const auto file = readFile(libraryFile());
    EXPECT_EQ(file.size(), macros::kLibraryFileSize);
    // A file of the wrong size gives an empty body, so the byte checks fail instead of reading out
    // of range.
    if (file.size() != macros::kLibraryFileSize) return {};
    // Skips the 16 bytes in front of each record's body, where the name starts, and measures the
    // body to its end byte; a body that cannot be measured gives an empty result.
    const auto body = std::span(file).subspan(record * macros::kLibraryRecordSize + 16, 256);
    return Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(macros::MeasureMacro(body).value_or(0)));
  }
  QStringList rows(const MacroList* list) {
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    return shown;
  }
  void rightClickEvent(int row) {
    // The right click lands on the row's centre in the viewport, where the list takes its mouse
    // events.
    const QRect at = page->eventList()->visualItemRect(page->eventList()->item(row));
    QTest::mouseClick(page->eventList()->viewport(), Qt::RightButton, {}, at.center());
  }
  void command(MacroCommandPanel* panel, const char* control) {
    ASSERT_TRUE(panel->isVisible()) << control;
    // Buttons are looked up by object name; a missing one fails the assert before the click.
    QPushButton* button = panel->command(QString::fromLatin1(control));
    ASSERT_NE(button, nullptr) << control;
    button->click();
  }
  // Only command frames are kept, so a check does not depend on how many data frames a write
  // needs.
  std::vector<std::string> commandFrames() {
    std::vector<std::string> commands;
    for (const auto& line : trace) {
      if (line.starts_with("> 40")) commands.push_back(line);
    }
    return commands;
  }

  MacroPage* page = nullptr;
};

TEST_F(MacroPageTest, ANewMacroRecordedWithItsDelaysIsWrittenToTheLibraryAtOnce) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Paste")));
  EXPECT_EQ(rows(page->libraryList()), QStringList{QStringLiteral("Paste")});
  // A new macro is added and selected at once, so the recording goes into it.
  EXPECT_EQ(page->libraryList()->selectedRow(), 0);
  // Ctrl+V: the first event has no delay before it, every later one the pause since the last.
  record({key(kCtrl, kDown, 1000), key(kV, kDown, 1100), key(kV, kUp, 1150), key(kCtrl, kUp, 1190)});
  EXPECT_FALSE(page->recording().active());
  EXPECT_EQ(rows(page->eventList()),
            (QStringList{"Ctrl", "100 ms", "V", "50 ms", "V", "40 ms", "Ctrl"}));
  EXPECT_EQ(storedBody(0), (Bytes{0x81, 0x01, 0xFE, 0x00, 0x64, 0x82, 0x19, 0xFE, 0x00, 0x32, 0x02, 0x19, 0xFE,
                                  0x00, 0x28, 0x01, 0x01, 0x00}));
  const auto file = readFile(libraryFile());
  // The name starts the record, each character as a zero byte followed by the letter.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 10), (Bytes{0, 'P', 0, 'a', 0, 's', 0, 't', 0, 'e'}));
  EXPECT_TRUE(commandFrames().empty()) << "recording writes nothing to the mouse";
}

TEST_F(MacroPageTest, TheModesShapeTheRecordingAndTheWrapper) {
  struct Case {
    const char* what;
    // Modes are picked by index: 0 real time, 1 fixed, 2 none; the release modes in the listed
    // order.
    int delayMode;    // real time, fixed, none
    int releaseMode;  // continue, stop, stop on any key, count
    Bytes body;
  };
  const Case cases[] = {
      {"fixed 30 ms, stop at the macro's end", 1, 1, {0xFD, 0x80, 0x82, 0x04, 0xFE, 0x00, 0x1E, 0x02, 0x04, 0xFC, 0x00}},
      {"no delays, five rounds", 2, 3, {0xFD, 0x05, 0x82, 0x04, 0x02, 0x04, 0xFC, 0x00}},
  };
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("A")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page->delayModes()->picture(c.delayMode)->clicked();
    page->releaseModes()->picture(c.releaseMode)->clicked();
    // Both inputs are set in every case; each mode reads only the one it uses.
    page->delayInput()->setText(QStringLiteral("30"));
    page->stopCountInput()->setText(QStringLiteral("5"));
    // The 5-second gap is replaced by the fixed delay in the first case and dropped in the second.
    record({key(kA, kDown, 10), key(kA, kUp, 5000)});
    EXPECT_EQ(storedBody(0), c.body);
  }
  // The inputs keep to their ranges as they are typed.
  page->releaseModes()->picture(3)->clicked();
  page->stopCountInput()->setText(QStringLiteral("127"));
  // 127 is taken down to 126 while it is being typed.
  EXPECT_EQ(page->stopCountInput()->text(), QStringLiteral("126"));
  page->delayModes()->picture(1)->clicked();
  page->delayInput()->setText(QStringLiteral("70000"));
  // 70000 is taken down to 65535, the largest value a 16-bit number holds.
  EXPECT_EQ(page->delayInput()->text(), QStringLiteral("65535"));
}

TEST_F(MacroPageTest, ARecordingThatUsesUpItsBudgetEndsByItselfAndIsStored) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Long")));
  std::vector<macros::RecorderInput> events;
  for (std::uint64_t i = 0; i < 100; ++i) {
    events.push_back(key(kA, kDown, i * 20));
    events.push_back(key(kA, kUp, i * 20 + 10));
  }
  // 200 events are offered, far more than the budget allows.
  replay(events);
  QTest::mouseClick(page->recordButton(), Qt::LeftButton);
  EXPECT_FALSE(page->recording().active());
  // A recording that ends by itself sets the record button back and lets the library list be used
  // again.
  EXPECT_EQ(page->recordButton()->caption(), QStringLiteral("Record"));
  EXPECT_TRUE(page->libraryList()->isEnabled());
  const auto body = storedBody(0);
  // Stopped long before the replay ended, with room left for any release mode's wrapper.
  EXPECT_LT(page->eventList()->count(), 150);
  EXPECT_LE(body.size() + 3, macros::kMacroBodySize);
  // The stored body's length matches the length the page's library holds for record 0.
  EXPECT_EQ(body.size(), page->store().library().records[0].length().value_or(0));
}

TEST_F(MacroPageTest, EventsAreDeletedWithTheirPartnerAndEditedThroughTheirDialogs) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Edit")));
  page->delayModes()->picture(2)->clicked();  // no delays
  record({key(kA, kDown, 0), key(kV, kDown, 1), key(kV, kUp, 2), key(kA, kUp, 3)});
  ASSERT_EQ(rows(page->eventList()), (QStringList{"A", "V", "V", "A"}));

  // The press of A goes with its release three events later.
  page->eventList()->selectRow(0);
  rightClickEvent(0);
  // Deleting a press also deletes its release, however far apart they lie.
  ASSERT_NO_FATAL_FAILURE(command(page->eventPanel(), "Btn_Del"));
  EXPECT_EQ(rows(page->eventList()), (QStringList{"V", "V"}));
  EXPECT_EQ(storedBody(0), (Bytes{0x82, 0x19, 0x02, 0x19, 0x00}));

  // A delay inserted behind the first event through the insert panel.
  rightClickEvent(0);
  ASSERT_NO_FATAL_FAILURE(command(page->eventPanel(), "Btn_Insert"));
  ASSERT_TRUE(page->insertPanel()->isVisible());
  // Adding to the mouse is unavailable while the insert panel is open.
  EXPECT_FALSE(page->addButton()->isEnabled());
  page->insertPanel()->showOption(macros::InsertOption::DelayBack);
  page->insertPanel()->delayInput()->setText(QStringLiteral("250"));
  QTest::mouseClick(page->insertPanel()->okButton(), Qt::LeftButton);
  EXPECT_FALSE(page->insertPanel()->isVisible());
  EXPECT_EQ(rows(page->eventList()), (QStringList{"V", "250 ms", "V"}));

  // Its value edited in the delay dialog, which clamps what is typed.
  rightClickEvent(1);
  ASSERT_NO_FATAL_FAILURE(command(page->eventPanel(), "Btn_Edit"));
  auto* delay = qobject_cast<DelayWindow*>(page->openDialog());
  ASSERT_NE(delay, nullptr);
  // The library list stays disabled while the dialog is open.
  EXPECT_FALSE(page->libraryList()->isEnabled());
  delay->input()->setText(QStringLiteral("0"));
  // The dialog raises 0 to 1 while it is typed.
  EXPECT_EQ(delay->input()->text(), QStringLiteral("1"));
  delay->input()->setText(QStringLiteral("1500"));
  QTest::mouseClick(delay->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(page->libraryList()->isEnabled());
  EXPECT_EQ(storedBody(0), (Bytes{0x82, 0x19, 0xFE, 0x05, 0xDC, 0x02, 0x19, 0x00}));

  // The delay goes alone; the press becomes A in the one-key dialog.
  rightClickEvent(1);
  ASSERT_NO_FATAL_FAILURE(command(page->eventPanel(), "Btn_Del"));
  // With the delay gone only the two V events remain, and the press is edited.
  rightClickEvent(0);
  ASSERT_NO_FATAL_FAILURE(command(page->eventPanel(), "Btn_Edit"));
  auto* oneKey = qobject_cast<OneKeyWindow*>(page->openDialog());
  ASSERT_NE(oneKey, nullptr);
  QKeyEvent pressA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0);
  QApplication::sendEvent(oneKey->input(), &pressA);
  QTest::mouseClick(oneKey->confirmButton(), Qt::LeftButton);
  // Only the edited press changes; its release keeps V.
  EXPECT_EQ(rows(page->eventList()), (QStringList{"A", "V"}));
  EXPECT_EQ(storedBody(0), (Bytes{0x82, 0x04, 0x02, 0x19, 0x00}));

  // A release without its press is refused with the plain message.
  messages.clear();
  rightClickEvent(1);
  ASSERT_NO_FATAL_FAILURE(command(page->eventPanel(), "Btn_Del"));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Macro Content Error")});
  EXPECT_EQ(storedBody(0), (Bytes{0x82, 0x04, 0x02, 0x19, 0x00}));
}

TEST_F(MacroPageTest, AKeyInsertionIsRecordedIntoTheMacroAndCancelDropsIt) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Ins")));
  page->delayModes()->picture(2)->clicked();
  record({key(kA, kDown, 0), key(kA, kUp, 1)});
  const auto before = storedBody(0);
  // Cancel comes first, so the OK run starts from the unchanged macro.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    page->eventList()->selectRow(0);
    rightClickEvent(0);
    ASSERT_NO_FATAL_FAILURE(command(page->eventPanel(), "Btn_Insert"));
    page->insertPanel()->showOption(macros::InsertOption::KeyBack);
    page->insertPanel()->delayModes()->picture(2)->clicked();
    replay({key(kV, kDown, 0), key(kV, kUp, 5)});
    QTest::mouseClick(page->insertPanel()->recordButton(), Qt::LeftButton);
    QTest::mouseClick(page->insertPanel()->recordButton(), Qt::LeftButton);
    // Recorded keys appear in the list at once, after the selected event.
    EXPECT_EQ(rows(page->eventList()), (QStringList{"A", "V", "V", "A"}));
    EXPECT_EQ(storedBody(0), before) << "nothing is stored before OK";
    QTest::mouseClick(confirm ? page->insertPanel()->okButton() : page->insertPanel()->cancelButton(),
                      Qt::LeftButton);
    EXPECT_FALSE(page->insertPanel()->isVisible());
  }
  // Only the OK run's insertion is stored.
  EXPECT_EQ(storedBody(0), (Bytes{0x82, 0x04, 0x82, 0x19, 0x02, 0x19, 0x02, 0x04, 0x00}));
}

TEST_F(MacroPageTest, AddToMouseSendsTheTablesAndTheMacroBlockInOneTransfer) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Go")));
  page->delayModes()->picture(2)->clicked();
  record({key(kA, kDown, 0), key(kA, kUp, 1)});
  trace.clear();
  QTest::mouseClick(page->addButton(), Qt::LeftButton);
  // One tables write and one macro block write, and nothing else.
  EXPECT_EQ(commandFrames(), (std::vector<std::string>{"> 40 07 00 C0 00 62 00 00", "> 40 07 01 F0 02 90 00 00"}));
  EXPECT_EQ(rows(page->mouseList()), QStringList{QStringLiteral("Go")});
  const auto mouse = session.simulatedMouse()->image();
  // In the mouse the record starts at 496: 16 bytes of name, then the body.
  EXPECT_EQ(Bytes(mouse.begin() + 496, mouse.begin() + 517),
            (Bytes{0, 'G', 0, 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x82, 0x04, 0x02, 0x04, 0x00}));

  // The same name again is refused before anything is sent.
  trace.clear();
  messages.clear();
  page->libraryList()->selectRow(0);
  // Adding the same library macro again is refused before any frame is sent.
  QTest::mouseClick(page->addButton(), Qt::LeftButton);
  EXPECT_EQ(messages, QStringList{QStringLiteral("This macro already exists")});
  EXPECT_TRUE(commandFrames().empty());

  // Selecting the stored macro shows its events; its panel deletes it from the mouse.
  QTest::mouseClick(page->mouseList()->viewport(), Qt::RightButton, {},
                    page->mouseList()->visualItemRect(page->mouseList()->item(0)).center());
  EXPECT_EQ(rows(page->eventList()), (QStringList{"A", "A"}));
  ASSERT_NO_FATAL_FAILURE(command(page->mousePanel(), "Btn_DelMacro"));
  EXPECT_TRUE(rows(page->mouseList()).isEmpty());
  // The name's first byte is cleared when the macro is deleted from the mouse.
  EXPECT_EQ(session.simulatedMouse()->image()[496], 0);
}

TEST_F(MacroPageTest, AMacroAddedToTheMouseIsOfferedByTheKeyMenu) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Reload")));
  QTest::mouseClick(page->addButton(), Qt::LeftButton);
  window->pageButtonClicked(QStringLiteral("Main"));
  auto* keys = qobject_cast<KeyPage*>(window->page(1));
  ASSERT_NE(keys, nullptr);
  QTest::mouseClick(keys->keyLabel(2), Qt::LeftButton);
  KeyMenuRow* macrosRow = keys->menu()->row(QStringLiteral("Key_Macro"));
  ASSERT_NE(macrosRow, nullptr);
  QTest::mouseMove(macrosRow);
  QApplication::processEvents();
  // Rows of the macro list are named after the panel plus their index.
  KeyMenuRow* stored = keys->menu()->row(QStringLiteral("LB_Name_0"));
  ASSERT_NE(stored, nullptr);
  QTest::mouseClick(stored, Qt::LeftButton);
  EXPECT_EQ(keys->keyLabel(2)->caption(), QStringLiteral("Reload"));
  const auto mouse = session.simulatedMouse()->image();
  // Button 2's slot, 192 + 4 × 1, now points at the stored macro.
  EXPECT_EQ(Bytes(mouse.begin() + 196, mouse.begin() + 200), (Bytes{0x10, 0x02, 0x00, 0x00}));
}

TEST_F(MacroPageTest, AFailedWriteIsSaidAndTheListShowsWhatTheMouseHolds) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Lost")));
  messages.clear();
  session.simulatedMouse()->unplug();
  QTest::mouseClick(page->addButton(), Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("did not take"))) << messages.front().toStdString();
  // The mouse list keeps showing only what the mouse holds.
  EXPECT_TRUE(rows(page->mouseList()).isEmpty());
}

TEST_F(MacroPageTest, TheFullListsDisableTheirButtons) {
  // 15 stored macros: no sixteenth.
  auto image = qmtr::testing::validImage();
  std::vector<macros::testing::StoredRecord> stored;
  for (int i = 0; i < 15; ++i) stored.push_back({"m" + std::to_string(i), macros::testing::macroOfLength(5)});
  macros::testing::storeMacros(image, stored);
  // The image is taken in through an unplug and plug-in, each followed by a poll, so the page
  // rebuilds its lists from it.
  session.simulatedMouse()->setImage(image);
  session.simulatedMouse()->unplug();
  window->pollDevice();
  session.simulatedMouse()->plugIn();
  window->pollDevice();
  window->pageButtonClicked(QStringLiteral("Macro"));
  EXPECT_EQ(page->mouseList()->count(), 15);
  EXPECT_FALSE(page->addButton()->isEnabled());

  // 100 library macros: no new one.
  for (int i = 0; i < 100; ++i) ASSERT_NO_FATAL_FAILURE(newMacro(QString::number(i)));
  EXPECT_FALSE(page->newButton()->isEnabled());
  EXPECT_FALSE(page->libraryPanel()->command(QStringLiteral("Btn_NewMacro"))->isEnabled());
  EXPECT_EQ(page->libraryList()->count(), 100);
}

TEST_F(MacroPageTest, ExportedMacrosImportAgainByteForByte) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("One")));
  record({key(kA, kDown, 0), key(kA, kUp, 80)});
  const auto folder = session.dataFolder();
  // "all" is written as all.bin, while a path already ending in .bin stays as it is.
  page->exportAllTo(QString::fromStdString((folder / "all").string()));
  page->exportOneTo(QString::fromStdString((folder / "one.bin").string()));
  const auto library = readFile(libraryFile());
  EXPECT_EQ(readFile(folder / "all.bin"), library);
  EXPECT_EQ(readFile(folder / "one.bin").size(), macros::kLibraryRecordSize);

  // A file of the wrong size is refused and changes nothing.
  std::ofstream(folder / "short.bin", std::ios::binary) << "short";
  messages.clear();
  page->importAllFrom(QString::fromStdString((folder / "short.bin").string()));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(readFile(libraryFile()), library);

  QTest::mouseClick(page->libraryList()->viewport(), Qt::RightButton, {},
                    page->libraryList()->visualItemRect(page->libraryList()->item(0)).center());
  ASSERT_NO_FATAL_FAILURE(command(page->libraryPanel(), "Btn_DelPCMacro"));
  EXPECT_EQ(page->libraryList()->count(), 0);
  // Importing the exported file after the delete gives back the same bytes.
  page->importAllFrom(QString::fromStdString((folder / "all.bin").string()));
  EXPECT_EQ(readFile(libraryFile()), library);
  EXPECT_EQ(rows(page->libraryList()), QStringList{QStringLiteral("One")});
}

// The system's devices are read on a thread of their own, like this source;
// their events reach the recorder on the window thread only.
class ThreadSource final : public macros::InputSource {
public:
  explicit ThreadSource(std::vector<macros::RecorderInput> events) : events_(std::move(events)) {}
  ~ThreadSource() override { stop(); }
  void start(Deliver deliver) override {
    // `deliver` runs on the reader thread, not the window thread.
    reader_ = std::thread([this, deliver] {
      for (const auto& event : events_) deliver(event);
    });
  }
  void stop() override {
    // Stopping waits for every event to be delivered; the destructor calls it, so the thread never
    // outlives `events_` or the object.
    if (reader_.joinable()) reader_.join();
  }

private:
  std::vector<macros::RecorderInput> events_;
  std::thread reader_;
};

TEST_F(MacroPageTest, EventsReadOnAnotherThreadAreRecordedOnTheWindowThread) {
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Thread")));
  page->delayModes()->picture(2)->clicked();
  page->recording().setSourceChoice([] {
    return RecordingSource{std::make_unique<ThreadSource>(std::vector<macros::RecorderInput>{
                               key(kA, kDown, 0), key(kA, kUp, 3),
                               {macros::ButtonInput{macros::RecordedButton::Forward, true}, 4}}),
                           1, {}};
  });
  QTest::mouseClick(page->recordButton(), Qt::LeftButton);
  // Waits while processing events, since the rows arrive only after the window thread has taken
  // them over.
  QTRY_COMPARE(page->eventList()->count(), 3);
  QTest::mouseClick(page->recordButton(), Qt::LeftButton);
  EXPECT_EQ(storedBody(0), (Bytes{0x82, 0x04, 0x02, 0x04, 0xA8, 0x00}));
}

TEST_F(MacroPageTest, WithoutInputDevicesTheWindowRecordsItsOwnKeysAndSaysSo) {
  // A source choice with no source makes the window record its own keys.
  page->recording().setSourceChoice([] { return RecordingSource{}; });
  window->loadLanguage(1);
  EXPECT_TRUE(page->sourceNote()->text().contains(QStringLiteral("inside the window")));
  EXPECT_TRUE(page->sourceNote()->toolTip().contains(QStringLiteral("usermod")));
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Here")));
  page->delayModes()->picture(2)->clicked();
  QTest::mouseClick(page->recordButton(), Qt::LeftButton);
  ASSERT_TRUE(page->recording().active());
  QWindow* handle = window->windowHandle();
  ASSERT_NE(handle, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, QString(), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0);
  // The auto-repeated press is not recorded: the body holds one press and one release of A, as in
  // the other tests.
  for (QKeyEvent* event : {&press, &repeat, &release}) QApplication::sendEvent(handle, event);
  QTest::mouseClick(page->recordButton(), Qt::LeftButton);
  EXPECT_EQ(storedBody(0), (Bytes{0x82, 0x04, 0x02, 0x04, 0x00}));

  // The note changes with the language but never becomes empty.
  window->loadLanguage(2);
  EXPECT_FALSE(page->sourceNote()->text().contains(QStringLiteral("inside the window")));
  EXPECT_FALSE(page->sourceNote()->text().isEmpty());
}

class RefusedLibraryTest : public MacroPageTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(start([this](const std::filesystem::path& file) {
      // Writes 100 bytes of junk before the window opens, so the first read of the library fails.
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(junk.data()), 100);
    }));
  }
  // Built with the fixture, before SetUp writes it.
  const Bytes junk = Bytes(100, 0x41);
};

TEST_F(RefusedLibraryTest, ALibraryThatCannotBeReadIsReportedAndLeftAsItIs) {
  ASSERT_EQ(messages.size(), 1);
  // The one message names 27200.
  EXPECT_TRUE(messages.front().contains(QStringLiteral("27200"))) << messages.front().toStdString();
  ASSERT_NO_FATAL_FAILURE(newMacro(QStringLiteral("Kept")));
  // Adding a macro leaves the refused file untouched.
  EXPECT_EQ(readFile(libraryFile()), junk);
}

}  // namespace
}  // namespace qmtr::gui
