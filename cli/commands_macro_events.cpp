// macro events, record, insert, edit-event, delete-event: one macro's event
// lines, recorded or changed an event at a time.
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <iostream>
#include <mutex>

#include "cli/macro_library_access.h"
#include "core/common/atomic_file.h"
#include "core/keys/key_capture.h"
#include "core/macros/evdev_source.h"
#include "core/macros/macro_editor.h"
#include "core/macros/recorder_input.h"
#include "core/macros/library_operations.h"
#include "core/macros/macro_codec.h"
#include "core/macros/macro_recorder.h"

namespace qmtr::cli {

namespace {

// Lists, records and edits the event lines of one named macro in the library. Each command opens
// the library, finds the record by name and decodes its bytes into lines whose first entry is a
// header, so line i is event i. Edits go through openEvent, which gathers the store, record, lines
// and release mode into an EditTarget. They then call a macros edit function, and commit writes
// the changed lines back with CommitMacroLines. Recording feeds a MacroRecorder either from a
// replay file or from input devices read on another thread and drained on the calling one.
void events(CliContext& context, const MacroOptions& options) {
  const auto store = openLibrary(context, options, macros::LibraryUse::Read);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  const auto decoded = macros::DecodeMacroBytes(recordBytes(store->library().records[*record]));
  Json list = Json::array();
  std::string text;
  // Starting at 1 skips the header, so the printed index is the INDEX that insert, edit-event and
  // delete-event take; a macro holding only its header gives an empty list.
  for (std::size_t i = 1; i < decoded.lines.size(); ++i) {
    list.push_back({{"index", i}, {"line", decoded.lines[i]}});
    text += std::to_string(i) + "  " + decoded.lines[i] + "\n";
  }
  // Only the text form gets this sentence; the JSON form stays an empty array.
  if (list.empty()) text = "The macro holds no events.\n";
  context.print(list, text);
}

// Written only by the SIGINT handler that recordInto installs and read by its loop; volatile
// sig_atomic_t is the type a signal handler may write while normal code reads it.
volatile std::sig_atomic_t interrupted = 0;

// The events a recording takes: from a replay file at once, or system-wide
// from the input devices until the time is up, Ctrl+C, or the macro is full.
std::optional<Outcome> recordInto(macros::MacroRecorder& recorder, const MacroOptions& options) {
  // Returning nullopt means the recorder got its events; a returned Outcome is the error the
  // caller finishes with.
  if (!options.replay.empty()) {
    // The read is capped at kLongestEventFile, and any read error becomes a BadFile outcome naming
    // that error.
    const auto read = readFileLimited(options.replay, kLongestEventFile);
    if (!read.error.empty()) return Outcome::failure(OutcomeKind::BadFile, read.error);
    const auto parsed = macros::parseReplay(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    if (!parsed.error.empty()) return Outcome::failure(OutcomeKind::BadFile, options.replay + ", " + parsed.error);
    macros::ReplaySource source(parsed.events);
    source.start([&recorder](const macros::RecorderInput& input) { macros::feed(recorder, input); });
    return std::nullopt;
  }
  macros::EvdevSource source;
  const auto opened = source.open();
  // With no device opened, the command is refused with the reason open gave and points to the
  // other ways to record.
  if (opened.devices == 0) {
    return Outcome::failure(OutcomeKind::Refused, "Cannot record system-wide: " + opened.problem +
                                                      ". Record in the window, or give --from-replay FILE.");
  }
  // Events arrive on the reader's thread; the recorder stays on this one.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<macros::RecorderInput> queue;
  // The callback runs on the reader's thread, so it only queues the input under the mutex and
  // wakes the loop; the recorder itself is fed only from the loop below.
  source.start([&](const macros::RecorderInput& input) {
    const std::lock_guard lock(mutex);
    queue.push_back(input);
    arrived.notify_one();
  });
  // Reset before the handler goes in, so a Ctrl+C from an earlier recording in the same process
  // does not end this one at once.
  interrupted = 0;
  // The previous handler is kept and put back after the loop, so Ctrl+C acts as before once
  // recording ends.
  const auto previous = std::signal(SIGINT, [](int) { interrupted = 1; });
  std::cerr << "Recording from " << opened.devices << " input devices; Ctrl+C stops"
            << (options.seconds > 0 ? " (or after " + std::to_string(options.seconds) + " s)" : std::string()) << ".\n";
  // With seconds at 0 the loop condition ignores the deadline; with --seconds 5 the loop stops at
  // its first check after five seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  // Ends on Ctrl+C, when the recorder reports it has ended, or past the deadline when one was
  // given; each pass waits at most about 100 ms, so these are checked that often even with no
  // input.
  while (interrupted == 0 && !recorder.ended() &&
         (options.seconds == 0 || std::chrono::steady_clock::now() < deadline)) {
    std::vector<macros::RecorderInput> taken;
    {
      std::unique_lock lock(mutex);
      arrived.wait_for(lock, std::chrono::milliseconds(100), [&] { return !queue.empty(); });
      // Swapping takes the whole queue in one step and frees the lock before feeding, so the
      // reader thread is not held up while the recorder works.
      taken.swap(queue);
    }
    for (const auto& input : taken) macros::feed(recorder, input);
  }
  // The reader is stopped before the mutex, condition and queue its callback captures by reference
  // go out of scope.
  source.stop();
  std::signal(SIGINT, previous);
  return std::nullopt;
}

void record(CliContext& context, const MacroOptions& options) {
  auto store = openLibrary(context, options);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  const auto decoded = macros::DecodeMacroBytes(recordBytes(store->library().records[*record]));
  // The default is RealTime, the pauses as recorded, with kMinimumEditDelay; a given --delay
  // replaces it.
  macros::DelayMode mode{macros::DelayModeKind::RealTime, macros::kMinimumEditDelay};
  if (!options.delay.empty()) {
    const auto chosen = macros::parseDelayMode(options.delay);
    if (!chosen) return context.finish(Outcome::failure(OutcomeKind::Usage, "--delay takes recorded, fixed:MS (1-65535) or none"));
    mode = *chosen;
  }
  // The recorder's lines become the macro's whole line list on commit, so none of the old events
  // are kept.
  auto recorder = macros::MacroRecorder::replacing(mode);
  if (auto failed = recordInto(recorder, options)) return context.finish(*failed);
  auto lines = recorder.lines();
  // A recording without any event still holds its header.
  if (lines.empty()) lines.push_back(macros::headerLine(mode));
  // The release mode decoded from the old bytes carries over to the new lines; a macro without one
  // gets a default ReleaseMode.
  const auto release = decoded.releaseMode.value_or(macros::ReleaseMode{});
  // events counts lines without the header; full is recorder.ended(), the same test that ends the
  // device loop.
  report(context, macros::CommitMacroLines(*store, *record, lines, release),
         {{"events", lines.size() - 1}, {"bytes", recorder.bytesUsed()}, {"full", recorder.ended()},
          {"delayMode", macros::describe(mode)}});
}

// The macro an edit works on, with its lines and the event it names.
struct EditTarget {
  // Owned by the target so commit can write the edited lines back through it.
  macros::PcMacroStore store;
  // Index of the macro among the store's library records.
  std::size_t record = 0;
  macros::EventLines lines;
  // Release mode decoded from the macro, or a default one when it holds none.
  macros::ReleaseMode release;
  std::size_t event = 0;  // counted without the header, from 0
  // The record's length when it gives one, else the body size; insert hands this less one to
  // MacroRecorder::inserting.
  std::size_t length = 0;
};

// Accepts only a whole decimal number with an optional minus sign: "12" gives 12, while "", "12x",
// " 12", "+12" and values beyond long long give nullopt.
std::optional<long long> strictNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Returns nullopt when the library or record lookup fails, or after finishing with a usage error
// for a bad INDEX.
std::optional<EditTarget> openEvent(CliContext& context, const MacroOptions& options) {
  auto store = openLibrary(context, options);
  if (!store) return std::nullopt;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return std::nullopt;
  const auto& macro = store->library().records[*record];
  auto decoded = macros::DecodeMacroBytes(recordBytes(macro));
  const auto number = strictNumber(options.index);
  // Line count less the header; a macro holding only its header gives 0, so every INDEX is refused
  // and the message reads 1-0.
  const auto events = static_cast<long long>(decoded.lines.size()) - 1;
  if (!number || *number < 1 || *number > events) {
    context.finish(Outcome::failure(OutcomeKind::Usage, "INDEX is an event number 1-" + std::to_string(events) +
                                                            " as `macro events " + options.name + "` lists them"));
    return std::nullopt;
  }
  // INDEX 3 becomes event 2 counted from 0, which is lines[3] after the header; the store and
  // lines are moved in because openEvent needs them no more.
  return EditTarget{std::move(*store),
                    *record,
                    std::move(decoded.lines),
                    decoded.releaseMode.value_or(macros::ReleaseMode{}),
                    static_cast<std::size_t>(*number - 1),
                    macro.length().value_or(macro.body.size())};
}

// A failed edit only reports its result and writes nothing; otherwise target.lines, which the edit
// function was given, is committed with the target's release mode, and the selected event is shown
// 1-based as events numbers it.
void commit(CliContext& context, EditTarget& target, const macros::EditResult& edit) {
  if (!edit.result.ok()) return report(context, edit.result);
  Json json{{"events", target.lines.size() - 1}};
  if (edit.selected) json["selected"] = *edit.selected + 1;
  report(context, macros::CommitMacroLines(target.store, target.record, target.lines, target.release), json);
}

// Usage failure listing the value forms the command takes.
Outcome valueUsage(std::string_view forms) {
  return Outcome::failure(OutcomeKind::Usage, "the value is one of " + std::string(forms));
}

// Delay in milliseconds from 1 to 65535: "250" gives 250, "0" and "70000" give nullopt.
std::optional<std::uint16_t> delayValue(std::string_view text) {
  const auto number = strictNumber(text);
  if (!number || *number < 1 || *number > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

// Parses "X,Y" with each side a strict number in -128..127: "5,-3" gives (5, -3), while "5",
// "200,0" and "1,2,3" give nullopt, the last because "2,3" fails strictNumber.
std::optional<std::pair<std::int8_t, std::int8_t>> moveValue(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = strictNumber(text.substr(0, comma));
  const auto y = strictNumber(text.substr(comma + 1));
  const auto fits = [](const std::optional<long long>& v) { return v && *v >= -128 && *v <= 127; };
  if (!fits(x) || !fits(y)) return std::nullopt;
  return std::pair{static_cast<std::int8_t>(*x), static_cast<std::int8_t>(*y)};
}

// PLACE is checked before the library is opened; the prefix of WHAT then picks a delay, a move or
// a replayed recording.
void insert(CliContext& context, const MacroOptions& options) {
  constexpr std::string_view kForms = "delay:MS (1-65535), move:X,Y (-128..127) or replay:FILE";
  if (options.place != "front" && options.place != "back") {
    return context.finish(Outcome::failure(OutcomeKind::Usage, "insert goes front or back of the event"));
  }
  const auto place = options.place == "front" ? macros::InsertPlace::Front : macros::InsertPlace::Back;
  auto target = openEvent(context, options);
  if (!target) return;
  const std::string_view value = options.other;
  if (value.starts_with("delay:")) {
    const auto delay = delayValue(value.substr(6));
    if (!delay) return context.finish(valueUsage(kForms));
    return commit(context, *target, macros::InsertDelayEvent(target->lines, target->event, place, *delay, target->release));
  }
  if (value.starts_with("move:")) {
    const auto move = moveValue(value.substr(5));
    if (!move) return context.finish(valueUsage(kForms));
    return commit(context, *target,
                  macros::InsertMoveEvent(target->lines, target->event, place, move->first, move->second, target->release));
  }
  // Anything else must be replay:FILE, and the text after the prefix becomes the replay path.
  if (!value.starts_with("replay:")) return context.finish(valueUsage(kForms));
  macros::DelayMode mode{macros::DelayModeKind::RealTime, macros::kMinimumEditDelay};
  if (!options.delay.empty()) {
    const auto chosen = macros::parseDelayMode(options.delay);
    if (!chosen) return context.finish(Outcome::failure(OutcomeKind::Usage, "--delay takes recorded, fixed:MS or none"));
    mode = *chosen;
  }
  // The recorder starts from the macro's current lines and places the recording in front of or
  // behind the target event; no recorder comes back when the macro lacks room.
  auto recorder = macros::MacroRecorder::inserting(target->lines, target->length - 1, target->event, place, mode);
  if (!recorder) {
    return context.finish(Outcome::failure(
        OutcomeKind::Refused, "The macro is too full to record into (a recording starts at most at 241 bytes, "
                              "238 with delays)."));
  }
  // recordInto reads the file name from options.replay, so a copy carries the path from WHAT
  // there.
  MacroOptions replay = options;
  replay.replay = std::string(value.substr(7));
  if (auto failed = recordInto(*recorder, replay)) return context.finish(*failed);
  // The recorder's lines already hold the old events with the recording placed among them, so they
  // replace the target's lines whole; selectedEvent is what commit reports.
  target->lines = recorder->lines();
  commit(context, *target, {macros::MacroResult::done("Inserted the recording."), recorder->selectedEvent()});
}

// A delay line takes delay:, a move line move:, an Other line no edit, and any other line key:; a
// value of another kind is refused before anything is parsed.
void editEvent(CliContext& context, const MacroOptions& options) {
  constexpr std::string_view kForms = "delay:MS (1-65535), key:KEYNAME or move:X,Y (-128..127)";
  auto target = openEvent(context, options);
  if (!target) return;
  const std::string_view value = options.other;
  // Each kind of event takes its own kind of value.
  const auto type = macros::lineType(target->lines[target->event + 1]);
  // Editing a move event with delay:50, for example, is refused here with a message that the event
  // takes move:….
  const std::string_view fits = type == macros::LineType::Delay ? "delay:"
                                : type == macros::LineType::Move ? "move:"
                                : type == macros::LineType::Other ? ""
                                                                  : "key:";
  if (fits.empty() || !value.starts_with(fits)) {
    return context.finish(Outcome::failure(
        OutcomeKind::Usage, "event " + options.index + " (" + target->lines[target->event + 1] + ") takes " +
                                (fits.empty() ? std::string("no edit") : std::string(fits) + "…")));
  }
  // Past the check the prefix always matches the line's type, so only the branch for that type
  // runs.
  if (value.starts_with("delay:")) {
    const auto delay = delayValue(value.substr(6));
    if (!delay) return context.finish(valueUsage(kForms));
    return commit(context, *target, macros::EditDelayEvent(target->lines, target->event, *delay, target->release));
  }
  if (value.starts_with("move:")) {
    const auto move = moveValue(value.substr(5));
    if (!move) return context.finish(valueUsage(kForms));
    return commit(context, *target,
                  macros::EditMoveEvent(target->lines, target->event, move->first, move->second, target->release));
  }
  if (!value.starts_with("key:")) return context.finish(valueUsage(kForms));
  // The name is looked up as a virtual key, then mapped to a key-capture index whose name and
  // usage value EditKeyEvent writes.
  const auto virtualKey = macros::virtualKeyNamed(value.substr(4));
  if (!virtualKey) {
    return context.finish(Outcome::failure(OutcomeKind::Usage, "no key is called \"" + std::string(value.substr(4)) + "\""));
  }
  const auto key = keys::KeyCaptureIndex(*virtualKey);
  commit(context, *target,
         macros::EditKeyEvent(target->lines, target->event, keys::KeyCaptureName(key), keys::KeyCaptureToUsage(key),
                              target->release));
}

void deleteEvent(CliContext& context, const MacroOptions& options) {
  auto target = openEvent(context, options);
  if (!target) return;
  // The result goes through commit like any edit, so a failed delete writes nothing.
  commit(context, *target, macros::DeleteMacroEvent(target->lines, target->event));
}

}  // namespace

// Registers events, record, insert, edit-event and delete-event under macro; every option binds
// into the one shared MacroOptions that the chosen subcommand's handler reads.
void addMacroEventCommands(CLI::App& macro, CliContext& context, const std::shared_ptr<MacroOptions>& options) {
  auto* macroCommand = &macro;
  leaf(*macroCommand, context, options, "events", "a macro's event lines, numbered as edits name them", events)
      ->add_option("NAME", options->name)->required();
  auto* recordCommand = leaf(*macroCommand, context, options, "record",
                             "record a macro's events: system-wide from the input devices (stops at Ctrl+C, "
                             "after --seconds, or when the macro is full), or from a replay file",
                             record);
  recordCommand->add_option("NAME", options->name)->required();
  recordCommand->add_option("--delay", options->delay, "recorded|fixed:MS|none (default: recorded, the pauses as they happened)");
  recordCommand->add_option("--from-replay", options->replay,
                            "events from FILE: \"key down|up|repeat NAME|VK t=MS\", "
                            "\"button down|up left|right|middle|back|forward t=MS\"")
      ->type_name("FILE");
  // Range 1..86400 keeps a given value above 0; recordInto reads 0 as no time limit.
  recordCommand->add_option("--seconds", options->seconds, "stop after this many seconds")->check(CLI::Range(1u, 86400u));
  auto* insertCommand = leaf(*macroCommand, context, options, "insert",
                             "insert a delay, a move or a replayed recording in front of or behind an event",
                             insert);
  insertCommand->add_option("NAME", options->name)->required();
  insertCommand->add_option("INDEX", options->index, "the event, as `macro events` numbers it")->required();
  insertCommand->add_option("PLACE", options->place, "front|back")->required();
  insertCommand->add_option("WHAT", options->other, "delay:MS, move:X,Y or replay:FILE")->required();
  // --delay only affects replay:FILE inserts; delay: and move: values never read it.
  insertCommand->add_option("--delay", options->delay, "for replay: recorded|fixed:MS|none (default: recorded)");
  auto* editCommand = leaf(*macroCommand, context, options, "edit-event", "change one event", editEvent);
  editCommand->add_option("NAME", options->name)->required();
  editCommand->add_option("INDEX", options->index, "the event, as `macro events` numbers it")->required();
  editCommand->add_option("WHAT", options->other, "delay:MS, key:KEYNAME or move:X,Y")->required();
  auto* deleteCommand = leaf(*macroCommand, context, options, "delete-event",
                             "remove an event; a press goes with its release", deleteEvent);
  deleteCommand->add_option("NAME", options->name)->required();
  deleteCommand->add_option("INDEX", options->index, "the event, as `macro events` numbers it")->required();
}

}  // namespace qmtr::cli
