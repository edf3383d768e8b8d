/*
 * Keeps a directory of the macros stored in the mouse in step with the connection image's macro
 * buffer, and sends every change to the mouse. The constructor subscribes to image splits, so the
 * directory is rebuilt whenever the image is split and once at construction. Each change follows
 * the same path: edit the directory or the buffer, pack the directory back into the block, rebuild
 * it so both name lists refill, then write through the transport while a LongOperation keeps the
 * window busy. When a write fails, the buffer (and, for a deletion, both profiles) goes back to
 * the copy taken first, and the connection rereads the mouse at the next poll.
 */
#include "core/macros/mouse_macros.h"

#include <algorithm>

#include "core/common/atomic_file.h"
#include "core/image/interface_type.h"
#include "core/keys/key_assignment.h"
#include "core/keys/macro_reassignment.h"
#include "core/macros/macro_button_links.h"
#include "core/macros/macro_plausibility.h"
#include "core/wholeimage/restore.h"

namespace qmtr::macros {

namespace {

// A split transfer writes two pieces of this length: one from the start of the block and one
// ending at its end.
constexpr std::size_t kHalfSize = image::kMacroBlockFirstHalf.size;

// Always four uppercase digits, high nibble first, after "0x"; for example, 416 gives the digits
// 0, 1, A, 0 at shifts 12, 8, 4 and 0, so the result is "0x01A0".
std::string hexAddress(std::uint16_t address) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text.push_back(kDigits[(address >> shift) & 0x0F]);
  return text;
}

// The text keeps the caller's description of the change and adds the link's own message in
// brackets, so qmtrctl shows both what was attempted and why it did not land.
MacroResult notTaken(const device::LinkResult& link, const std::string& what) {
  return MacroResult::failure(OutcomeKind::TransferFailed,
                              what + ", but the mouse did not take it (" + std::string(link.message()) + ").");
}

// Lets the window lock itself and show its busy window around a transfer.
class LongOperation {
public:
  // Signals busy on construction and idle in the destructor, so every return after its
  // declaration, failures included, ends the busy state.
  explicit LongOperation(device::Connection& connection) : connection_(connection) {
    connection_.longOperation().notify(true);
  }
  ~LongOperation() { connection_.longOperation().notify(false); }
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;

private:
  device::Connection& connection_;
};

}  // namespace

// With Whole, one write covers the block at its image offset; with Halves, the second write is
// chained onto the first write's result.
device::LinkResult WriteMacroBlock(device::Transport& transport,
                                   std::span<const std::uint8_t, kMacroBlockSize> block, MacroBlockTransfer transfer) {
  if (transfer == MacroBlockTransfer::Whole) return transport.WriteImageRange(image::kMacroBlock.offset, block);
  auto result = transport.WriteImageRange(image::kMacroBlockFirstHalf.offset, block.first<kHalfSize>());
  return result.andThen(
      [&] { return transport.WriteImageRange(image::kMacroBlockSecondHalf.offset, block.last<kHalfSize>()); });
}

// The callback captures this, and the handle is kept in splitSubscription_ so the subscription
// lasts as long as the object.
MouseMacros::MouseMacros(device::Connection& connection) : connection_(connection) {
  splitSubscription_ = connection_.image().imageSplit().subscribe([this] { rereadStoredMacros(); });
  rereadStoredMacros();
}

bool MouseMacros::typeKeepsMacros() const { return image::hasImage(connection_.deviceInterfaceType()); }

std::span<std::uint8_t, kMacroBlockSize> MouseMacros::block() { return connection_.image().macroBuffer; }

// The rebuild happens before the pack, so the block's macro area is rewritten in the directory's
// own layout after every reread, and the lists are told before that.
void MouseMacros::rereadStoredMacros() {
  directory_ = BuildMacroDirectory(block());
  namesChanged_.notify();
  packMacroDirectory(directory_, block());
}

// The checks run in order (selection, duplicate stored name, interface type, full directory,
// measurable body), so a duplicate is reported even on a mouse that keeps no macros.
MacroResult MouseMacros::AddToMouse(const MacroRecord& record) {
  if (!record.inUse()) return MacroResult::quiet("No macro of the library is selected.");
  const auto name = record.displayName();
  if (directory_.findByStoredName(record.name)) return MacroResult::refusedWith(kMacroExistsKey, kMacroExistsText);
  if (!typeKeepsMacros()) return MacroResult::quiet("This mouse's interface type keeps no macros.");
  if (directory_.full()) return MacroResult::quiet("The mouse already holds 15 macros.");
  const auto length = MeasureMacro(record.body);
  if (!length) return MacroResult::refusedWith(kMacroTooLongKey, kMacroTooLongText);

  auto& image = connection_.image();
  const auto backup = image.macroBuffer;
  // The new entry is placed at the index equal to the current count.
  const auto index = directory_.count();
  auto& entry = directory_.entries[index];
  entry.name = record.name;
  entry.body = record.body;
  // The stored length adds the name bytes to the measured body; with 16 name bytes, a body
  // measuring 40 gives 56.
  entry.length = static_cast<std::uint16_t>(kMacroNameSize + *length);
  // At this point only the directory has changed, so restoring the buffer and rebuilding from it
  // drops the entry that was just appended.
  if (storedMacrosLength(directory_) > kMacroAreaSize) {
    image.macroBuffer = backup;
    rereadStoredMacros();
    return MacroResult::refusedWith(kMacroTooLongKey, kMacroTooLongText);
  }
  packMacroDirectory(directory_, block());
  rereadStoredMacros();

  // Its re-pointing of buttons (`RefreshMacroAddr`)
  // changes nothing after an addition: the new macro goes behind the others,
  // so no stored macro moves.
  const LongOperation busy(connection_);
  // The profile tables go first, and the block is written only when that transfer succeeded.
  auto link = sendProfileTables(connection_);
  link.andThen([&] { return WriteMacroBlock(connection_.transport(), block(), MacroBlockTransfer::Whole); });
  // The address is read after the rebuild, so it is the one that packing gave the new entry.
  const auto what = "Added " + name + " to the mouse at address " + hexAddress(directory_.entries[index].address);
  if (!link) {
    // The lists must not show a macro the mouse may not hold: back to the
    // block as last read, and the next poll reads what the mouse took.
    image.macroBuffer = backup;
    rereadStoredMacros();
    connection_.rereadAtNextPoll();
    return notTaken(link, what);
  }
  return MacroResult::done(what + ".");
}

// Both profiles and the block are copied before anything changes, because repointing buttons
// rewrites the profiles as well as the block.
StoredMacroDeletion MouseMacros::DeleteStoredMacro(std::size_t index) {
  if (index >= kStoredMacroCount || !directory_.entries[index].inUse()) {
    return {MacroResult::quiet("No macro of the mouse is selected."), std::nullopt};
  }
  // The list keeps the macro when the mouse cannot be changed, so it never
  // shows a deletion that did not happen.
  if (!typeKeepsMacros()) return {MacroResult::quiet("This mouse's interface type keeps no macros."), std::nullopt};

  const auto name = directory_.entries[index].displayName();
  auto& image = connection_.image();
  const auto blockBefore = image.macroBuffer;
  const auto profile1Before = image.profile1;
  const auto profile2Before = image.profile2;
  // Which buttons point at which macro is captured by name before the entry is cleared, so those
  // buttons can be pointed again after the remaining macros move.
  const auto kept = keys::rememberMacroButtons(connection_.image(), macroNaming(connection_, directory_));
  directory_.entries[index] = {};
  // After clearing, entry 0 is given kFirstMacroAddress back before packing.
  if (index == 0) directory_.entries[0].address = kFirstMacroAddress;
  packMacroDirectory(directory_, block());
  rereadStoredMacros();
  // Writes both tables unless edits are suppressed.
  auto link = keys::repointMacroButtons(connection_, kept, storedMacroNames(directory_));

  std::optional<std::size_t> selected;
  // Selects the entry before the deleted one, or entry 0 when the first was deleted, and nothing
  // when the directory is empty; deleting index 3 of five selects 2.
  if (directory_.count() > 0) selected = index == 0 ? 0 : index - 1;
  const auto what = "Deleted " + name + " from the mouse";
  if (connection_.suppressEdits()) return {MacroResult::done(what + " (in memory only while the image is refreshed)."), selected};
  // The block is written in halves only when the repointing transfer succeeded.
  link.andThen([&] { return WriteMacroBlock(connection_.transport(), block(), MacroBlockTransfer::Halves); });
  if (!link) {
    // As after a failed addition: the copy goes back to what was read, and
    // the next poll shows what the mouse kept of the two writes.
    image.macroBuffer = blockBefore;
    image.profile1 = profile1Before;
    image.profile2 = profile2Before;
    // The key texts are rebuilt after the profiles are restored so they match the restored tables.
    image.rebuildKeyCodeStrings();
    rereadStoredMacros();
    connection_.rereadAtNextPoll();
    // On failure the selection stays on the deleted index, because the restored directory holds
    // that macro again.
    return {notTaken(link, what), index};
  }
  return {MacroResult::done(what + "."), selected};
}

MacroResult MouseMacros::ImportMacroRegion(const std::filesystem::path& file, image::ImageBackups& backups) {
  // Every file check comes before the interface-type check, so a bad file is reported the same way
  // on any mouse.
  const auto read = readFileLimited(file, kMacroBlockSize);
  if (!read.error.empty()) return MacroResult::failure(OutcomeKind::BadFile, read.error + "; nothing was imported.");
  if (read.bytes.size() != kMacroBlockSize) {
    const auto held = read.bytes.size() > kMacroBlockSize ? std::string("more than 656")
                                                          : std::to_string(read.bytes.size());
    return MacroResult::failure(OutcomeKind::BadFile, file.string() + " holds " + held +
                                                          " bytes, but a macro region file is exactly 656 bytes; "
                                                          "nothing was imported.");
  }
  if (auto problem = macroBlockProblem(std::span(read.bytes).first<kMacroBlockSize>())) {
    return MacroResult::failure(OutcomeKind::BadFile, file.string() + " is no macro region file (" + *problem +
                                                          "); nothing was imported.");
  }
  if (!typeKeepsMacros()) return MacroResult::quiet("This mouse's interface type keeps no macros.");

  const LongOperation busy(connection_);
  // The whole image is backed up before the buffer is touched; if the backup fails, nothing is
  // changed or sent.
  const auto snapshot = wholeimage::captureBackup(connection_, backups);
  if (!snapshot.outcome.ok()) return MacroResult::failure(snapshot.outcome.kind, snapshot.outcome.message);
  auto& image = connection_.image();
  std::ranges::copy(read.bytes, image.macroBuffer.begin());
  rereadStoredMacros();
  // The region carries the controller-LED block: the pages show what it now holds.
  const bool suppressed = connection_.suppressEdits();
  // Edits are suppressed while the pages refresh from the buffer, so the refresh is not sent back
  // to the mouse, and the caller's earlier setting is restored afterwards.
  connection_.setSuppressEdits(true);
  image.DataBufToUI();
  connection_.setSuppressEdits(suppressed);

  const auto link = WriteMacroBlock(connection_.transport(), block(), MacroBlockTransfer::Halves);
  const auto what = "Imported the macro region (" + std::to_string(directory_.count()) + " macros)";
  if (!link) {
    // The first half may be in: the next poll shows what the mouse holds.
    connection_.rereadAtNextPoll();
    auto result = notTaken(link, what);
    // Tells the user how to restore the backup taken above.
    result.outcome.message += " " + wholeimage::restoreAdvice(snapshot.backup);
    return result;
  }
  return MacroResult::done(what + ". " + snapshot.outcome.message);
}

std::optional<MacroView> MouseMacros::ShowStoredMacro(std::size_t index) const {
  // Both views return nothing for an out-of-range index, an unused entry or a type without macros.
  if (!typeKeepsMacros() || index >= kStoredMacroCount || !directory_.entries[index].inUse()) return std::nullopt;
  return viewMacro(directory_.entries[index].macroBytes());
}

std::optional<std::array<std::uint8_t, 4>> MouseMacros::codeForStoredMacro(std::size_t index) const {
  if (!typeKeepsMacros() || index >= kStoredMacroCount || !directory_.entries[index].inUse()) return std::nullopt;
  return keys::macroCode(directory_.entries[index].address).bytes;
}

std::string MouseMacros::nameForCode(std::span<const std::uint8_t, 4> code) const {
  if (!typeKeepsMacros()) return {};
  const auto kind = code[0];
  // A macro code holds its kind in byte 0, the address in bytes 1 and 2 (high byte first), and the
  // marker in byte 3; for example, bytes 0x01 and 0xA0 give address 0x01A0.
  if (kind != keys::type::kMacro || code[3] != keys::kMacroBaseMarker) return {};
  const auto entry = directory_.entryAt(static_cast<std::uint16_t>(code[1] << 8 | code[2]));
  return entry ? directory_.entries[*entry].displayName() : std::string();
}

}  // namespace qmtr::macros
