// macro ..., mouse-macro ...: the PC macro library and the macros stored in the mouse
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "cli/macro_library_access.h"
#include "core/common/atomic_file.h"
#include "core/image/interface_type.h"
#include "core/macros/library_operations.h"
#include "core/macros/macro_codec.h"
#include "core/macros/mouse_macros.h"

namespace qmtr::cli {

namespace {

using macros::MacroResult;

// Implements the macro and mouse-macro command groups. Library handlers open the PC library with
// openLibrary, using LibraryUse::Read for list, show, the exports and mouse add, look records up
// by name with findRecord, and call one macros:: operation. mouse-macro handlers connect, then act
// through a MouseMacros built on the connection. Each handler returns at once when openLibrary or
// findRecord yields nothing. One MacroOptions, filled by CLI11 bindings on both groups, carries
// every operand. set is the one handler that parses text: readEventLines turns a file or standard
// input into checked event lines with a header first.
void list(CliContext& context, const MacroOptions& options) {
  const auto store = openLibrary(context, options, macros::LibraryUse::Read);
  if (!store) return;
  Json json = Json::array();
  std::string text;
  for (const auto& entry : store->library().list()) {
    // A record without an end byte has no length; it shows as JSON null and the text "no end
    // byte".
    const auto length = store->library().records[entry.record].length();
    json.push_back({{"index", entry.record}, {"name", entry.name}, {"length", length ? Json(*length) : Json()}});
    text += std::to_string(entry.record) + "  " + entry.name + "  " +
            (length ? std::to_string(*length) : std::string("no end byte")) + "\n";
  }
  if (json.empty()) text = "The library holds no macros (" + store->path().string() + ").\n";
  context.print(json, text);
}

void show(CliContext& context, const MacroOptions& options) {
  const auto store = openLibrary(context, options, macros::LibraryUse::Read);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  const auto& macro = store->library().records[*record];
  // decoded.lines holds the header line first and the event lines after it, hence the header from
  // front and the loop from 1.
  const auto decoded = macros::DecodeMacroBytes(recordBytes(macro));
  // A repeat code that does not decode prints as "unknown repeat code" instead of failing the
  // command.
  const auto release = decoded.releaseMode ? macros::describe(*decoded.releaseMode) : std::string("unknown repeat code");
  Json events = Json::array();
  std::string text = "name: " + options.name + "\nlength: " +
                     (macro.length() ? std::to_string(*macro.length()) : std::string("no end byte")) +
                     "\nheader: " + decoded.lines.front() + "\ndelay mode: " + macros::describe(decoded.delayMode) +
                     "\nrelease mode: " + release + "\nevents:\n";
  for (std::size_t i = 1; i < decoded.lines.size(); ++i) {
    const auto shown = macros::MacroListItemText(decoded.lines[i]);
    events.push_back({{"line", decoded.lines[i]}, {"shown", shown}});
    text += "  " + decoded.lines[i] + "    (" + shown + ")\n";
  }
  context.print({{"name", options.name},
                 {"length", macro.length() ? Json(*macro.length()) : Json()},
                 {"header", decoded.lines.front()},
                 {"delayMode", macros::describe(decoded.delayMode)},
                 {"releaseMode", release},
                 {"events", events}},
                text);
}

void create(CliContext& context, const MacroOptions& options) {
  // A first run would make the library file before refusing the name.
  if (auto refused = macros::nameNeverUsable(options.name); !refused.ok()) return report(context, refused);
  auto store = openLibrary(context, options);
  if (!store) return;
  const auto change = macros::NewPcMacro(*store, options.name);
  // selected is the index of the new record, or JSON null when NewPcMacro gives none.
  report(context, change.result, {{"index", change.selected ? Json(*change.selected) : Json()}});
}

void rename(CliContext& context, const MacroOptions& options) {
  // The new name (other) is screened before the library is opened; the old name is only looked up
  // in it.
  if (auto refused = macros::nameNeverUsable(options.other); !refused.ok()) return report(context, refused);
  auto store = openLibrary(context, options);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  report(context, macros::RenamePcMacro(*store, *record, options.other));
}

void remove(CliContext& context, const MacroOptions& options) {
  auto store = openLibrary(context, options);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  report(context, macros::DeletePcMacro(*store, *record).result);
}

// The event lines of a file (or standard input): one event a line, an
// optional header line first, blank lines skipped. Every line is checked.
std::optional<macros::EventLines> readEventLines(CliContext& context, const std::string& file) {
  std::string text;
  // Standard input is read whole with no limit while reading; the size check below covers it
  // afterwards.
  if (file == kStandardInput) {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    const auto read = readFileLimited(file, kLongestEventFile);
    if (!read.error.empty()) {
      context.finish(Outcome::failure(OutcomeKind::BadFile, read.error));
      return std::nullopt;
    }
    text.assign(read.bytes.begin(), read.bytes.end());
  }
  // Applies to both sources, so an overlong standard input is refused after it has been read.
  if (text.size() > kLongestEventFile) {
    context.finish(Outcome::failure(OutcomeKind::BadFile, file + " is far too long for a macro's lines."));
    return std::nullopt;
  }
  macros::EventLines lines;
  std::istringstream input(text);
  std::string line;
  for (std::size_t number = 1; std::getline(input, line); ++number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty()) continue;
    // The first non-blank line becomes the header if it is one. Otherwise kHeaderRealTime is
    // inserted and the line is checked as an event, so "0 50" alone gives {kHeaderRealTime, "0
    // 50"}.
    if (lines.empty()) {
      lines.push_back(macros::isHeaderLine(line) ? line : std::string(macros::kHeaderRealTime));
      if (macros::isHeaderLine(line)) continue;
    }
    // number counts every physical line, blanks included, so the message points at the file's own
    // line; one bad line aborts before anything is changed.
    if (auto problem = macros::checkEventLine(line)) {
      context.finish(Outcome::failure(OutcomeKind::BadFile, file + " line " + std::to_string(number) + " (\"" +
                                                                line + "\"): " + *problem + "; nothing was changed."));
      return std::nullopt;
    }
    lines.push_back(line);
  }
  // An empty or all-blank file gives just the header, that is, a macro with zero events.
  if (lines.empty()) lines.emplace_back(macros::kHeaderRealTime);
  return lines;
}

void set(CliContext& context, const MacroOptions& options) {
  std::optional<macros::ReleaseMode> release;
  // --release is parsed before the library is opened, so a bad value changes nothing.
  if (!options.release.empty()) {
    release = macros::parseReleaseMode(options.release);
    if (!release) {
      return context.finish(Outcome::failure(OutcomeKind::Usage,
                                             "--release takes continue, stop, stop-any or count:N (N = 1..126)"));
    }
  }
  auto store = openLibrary(context, options);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  const auto lines = readEventLines(context, options.file);
  if (!lines) return;
  // Without --release the macro keeps the release mode it has.
  if (!release) {
    // If the current repeat code does not decode, a default-constructed ReleaseMode is used.
    release = macros::DecodeMacroBytes(recordBytes(store->library().records[*record])).releaseMode.value_or(
        macros::ReleaseMode{});
  }
  report(context, macros::CommitMacroLines(*store, *record, *lines, *release),
         {{"events", lines->size() - 1}, {"releaseMode", macros::describe(*release)}});
}

void importOne(CliContext& context, const MacroOptions& options) {
  auto store = openLibrary(context, options);
  if (!store) return;
  const auto change = macros::ImportOneMacro(*store, options.file);
  report(context, change.result, {{"index", change.selected ? Json(*change.selected) : Json()}});
}

void importAll(CliContext& context, const MacroOptions& options) {
  auto store = openLibrary(context, options);
  if (!store) return;
  report(context, macros::ImportAllMacros(*store, options.file));
}

void exportOne(CliContext& context, const MacroOptions& options) {
  const auto store = openLibrary(context, options, macros::LibraryUse::Read);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  const auto exported = macros::ExportOneMacro(store->library(), *record, options.file);
  // Reports the path ExportOneMacro returns as savedTo, not the FILE operand itself.
  report(context, exported.result, {{"file", exported.savedTo.string()}});
}

void exportAll(CliContext& context, const MacroOptions& options) {
  const auto store = openLibrary(context, options, macros::LibraryUse::Read);
  if (!store) return;
  const auto exported = macros::ExportAllMacros(store->library(), options.file);
  report(context, exported.result, {{"file", exported.savedTo.string()}});
}

// The stored macros as `show` and `mouse-macro list` print them.
Json directoryJson(const macros::MacroDirectory& directory) {
  Json json = Json::object();
  // Keys are directory slot indexes, so skipping unused slots leaves gaps, such as "0" and "2"
  // with no "1".
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const auto& entry = directory.entries[i];
    if (!entry.inUse()) continue;
    json[std::to_string(i)] = {{"name", entry.displayName()}, {"address", entry.address}, {"length", entry.length}};
  }
  return json;
}

void mouseList(CliContext& context) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  const macros::MouseMacros stored(context.connection());
  std::string text;
  const auto& directory = stored.directory();
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const auto& entry = directory.entries[i];
    if (!entry.inUse()) continue;
    text += std::to_string(i) + "  " + entry.displayName() + "  address " + std::to_string(entry.address) +
            "  length " + std::to_string(entry.length) + "\n";
  }
  if (text.empty()) text = "The mouse holds no macros.\n";
  // The 512 is fixed text; totalLength comes from the mouse's directory.
  text += std::to_string(directory.totalLength) + " of 512 bytes used\n";
  context.print({{"macros", directoryJson(directory)}, {"used", directory.totalLength}}, text);
}

// The library record is found before connecting, so an unknown name fails without touching the
// mouse.
void mouseAdd(CliContext& context, const MacroOptions& options) {
  const auto store = openLibrary(context, options, macros::LibraryUse::Read);
  if (!store) return;
  const auto record = findRecord(context, store->library(), options.name);
  if (!record) return;
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  macros::MouseMacros stored(context.connection());
  report(context, stored.AddToMouse(store->library().records[*record]));
}

void mouseDelete(CliContext& context, const MacroOptions& options) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  macros::MouseMacros stored(context.connection());
  // The slot index is taken as the distance into this copy of entries, with unused slots counted,
  // so it matches the directory numbering passed to DeleteStoredMacro; with duplicate names the
  // first in-use match is deleted.
  const auto names = stored.directory().entries;
  const auto found = std::ranges::find_if(names, [&](const macros::StoredMacro& entry) {
    return entry.inUse() && entry.displayName() == options.name;
  });
  if (found == names.end()) {
    return context.finish(
        Outcome::failure(OutcomeKind::Refused, "The mouse holds no macro named \"" + options.name + "\"."));
  }
  report(context, stored.DeleteStoredMacro(static_cast<std::size_t>(found - names.begin())).result);
}

void mouseImportRegion(CliContext& context, const MacroOptions& options) {
  if (auto outcome = context.connect(true); !outcome.ok()) return context.finish(outcome);
  macros::MouseMacros stored(context.connection());
  report(context, stored.ImportMacroRegion(options.file, context.backups()));
}

}  // namespace

void addMacroCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{40, addMacroCommands};

void addMacroCommands(CLI::App& app, CliContext& context) {
  // Both groups and all their leaves share this one MacroOptions; each callback reads the fields
  // its own options set.
  auto options = std::make_shared<MacroOptions>();

  auto* macro = app.add_subcommand("macro", "the PC macro library (QMTR7251B-Macro.bin in the data folder)");
  macro->require_subcommand(1);
  // fallthrough lets options a leaf does not know, such as --library, be given after the leaf name
  // and still reach the group.
  macro->fallthrough();
  macro->add_option("--library", options->library, "use this library file instead")->type_name("FILE");
  leaf(*macro, context, options, "list", "library macros: index, name, length", list);
  leaf(*macro, context, options, "show", "a macro's event lines, delay mode and release mode", show)
      ->add_option("NAME", options->name)->required();
  leaf(*macro, context, options, "new", "a new, empty macro", create)->add_option("NAME", options->name)->required();
  auto* renameCommand = leaf(*macro, context, options, "rename", "give a macro another name", rename);
  renameCommand->add_option("OLD", options->name)->required();
  renameCommand->add_option("NEW", options->other)->required();
  leaf(*macro, context, options, "delete", "remove a macro from the library", remove)
      ->add_option("NAME", options->name)->required();
  auto* setCommand = leaf(*macro, context, options, "set",
                          "replace a macro's events with the event lines in FILE (\"-\": standard input), e.g. "
                          "\"1 A CODE:8204\", \"0 50\", \"2 A CODE:0204\", \"3 04FB0A\"",
                          set);
  setCommand->add_option("NAME", options->name)->required();
  setCommand->add_option("FILE", options->file)->required();
  setCommand->add_option("--release", options->release, "continue|stop|stop-any|count:N (default: as it is)");
  // Adds further library leaves that share the same options object.
  addMacroEventCommands(*macro, context, options);
  leaf(*macro, context, options, "import-one", "add a one-macro file (272 bytes)", importOne)
      ->add_option("FILE", options->file)->required();
  leaf(*macro, context, options, "import-all", "replace the library with a library file (27200 bytes)", importAll)
      ->add_option("FILE", options->file)->required();
  auto* exportOneCommand = leaf(*macro, context, options, "export-one", "write one macro to FILE(.bin)", exportOne);
  exportOneCommand->add_option("NAME", options->name)->required();
  exportOneCommand->add_option("FILE", options->file)->required();
  leaf(*macro, context, options, "export-all", "write the whole library to FILE(.bin)", exportAll)
      ->add_option("FILE", options->file)->required();

  auto* mouse = app.add_subcommand("mouse-macro", "the macros stored in the mouse (up to 15, 512 bytes)");
  mouse->require_subcommand(1);
  mouse->fallthrough();
  mouse->add_option("--library", options->library, "take library macros from this file")->type_name("FILE");
  leaf(*mouse, context, options, "list", "macros in the mouse: index, name, start address, record length",
       [](CliContext& c, const MacroOptions&) { mouseList(c); });
  leaf(*mouse, context, options, "add", "\"Add to Mouse\" for a library macro", mouseAdd)
      ->add_option("NAME", options->name)->required();
  leaf(*mouse, context, options, "delete", "remove a stored macro; buttons that used it become Key Off",
       mouseDelete)
      ->add_option("NAME", options->name)->required();
  leaf(*mouse, context, options, "import-region", "replace the macro region with a 656-byte file",
       mouseImportRegion)
      ->add_option("FILE", options->file)->required();

}

}  // namespace qmtr::cli
