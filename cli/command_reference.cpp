/*
 * Walks the CLI11 app tree into a flat command table and renders that table three ways. collect
 * adds commands depth first, each one before its subcommands, so the root sits at index 0 and
 * every parent comes before its children. describe turns one option into an Argument, deriving a
 * placeholder, any choices and a value kind from its type name and validator text. Two completion
 * scripts, for bash and zsh, embed four associative arrays built from the table, and a roff manual
 * page lists the commands, options and exit statuses. Options and subcommands with an empty group
 * are left out of every output.
 */
#include "cli/command_reference.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "core/common/outcome.h"

namespace qmtr::cli {

namespace {

// What the shells need to know about the word after an option or in a
// positional's place.
enum class ValueKind { None, File, Text, Choice };

struct Argument {
  std::vector<std::string> names;  // "-h", "--help"; empty for a positional
  std::string placeholder;         // "STATE.bin", "NAME"; empty for a flag
  std::vector<std::string> choices;
  std::string description;
  ValueKind kind = ValueKind::None;
  bool optionalValue = false;  // given as --name=VALUE only
  bool required = false;
};

struct Command {
  std::vector<std::string> path;  // the words after qmtrctl; empty for qmtrctl itself
  std::string description;
  std::vector<Argument> options;  // its own; a fallthrough command also takes its parent's
  std::vector<Argument> positionals;
  std::vector<std::string> subcommands;
  bool needsSubcommand = false;
  std::optional<std::size_t> fallsThroughTo;  // index of the parent whose options it also takes
};

// Splits at every comma and keeps empty pieces in the middle: "a,,b" gives a, "" and b, and ",a"
// gives "" and a. A trailing comma adds no empty last piece, because the list becomes empty and
// the loop stops.
std::vector<std::string> splitChoices(std::string_view list) {
  std::vector<std::string> choices;
  while (!list.empty()) {
    const auto comma = list.find(',');
    choices.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return choices;
}

// A placeholder names a file when it contains FILE or DIR, ends in .bin as "STATE.bin" does, or is
// exactly BACKUP.
bool namesAFile(std::string_view placeholder) {
  return placeholder.find("FILE") != std::string_view::npos || placeholder.find("DIR") != std::string_view::npos ||
         placeholder.ends_with(".bin") || placeholder == "BACKUP";
}

Argument describe(const CLI::Option& option) {
  Argument argument;
  // Short names come first with one dash, then long names with two, and the heading lists them in
  // that order.
  for (const auto& name : option.get_snames()) argument.names.push_back("-" + name);
  for (const auto& name : option.get_lnames()) argument.names.push_back("--" + name);
  argument.description = option.get_description();
  argument.required = option.get_required();
  // A maximum type size of 0 means the option takes no value, so it keeps kind None and an empty
  // placeholder.
  if (option.get_type_size_max() == 0) return argument;  // a flag

  // A validator appends ":" and its own description to the type name
  // ("INT:INT in [1 - 2]", "TEXT:{office,game}"); a name like "VID:PID" is
  // all placeholder.
  std::string type = option.get_type_name();
  // Traced: "INT:INT in [1 - 2]" has a space in its rule and becomes "INT"; "TEXT:{office,game}"
  // becomes "TEXT" with choices office and game; "VID:PID" has neither braces nor a space and
  // stays whole.
  if (const auto colon = type.find(':'); colon != std::string::npos) {
    const std::string_view rule = std::string_view(type).substr(colon + 1);
    // Requiring more than two characters means an empty "{}" yields no choices and leaves the type
    // as it stands.
    if (rule.size() > 2 && rule.front() == '{' && rule.back() == '}') {
      argument.choices = splitChoices(rule.substr(1, rule.size() - 2));
      type.resize(colon);
    } else if (rule.find(' ') != std::string_view::npos) {
      type.resize(colon);
    }
  }
  // A pure positional shows its own name, such as PROFILE; anything that can be given by name
  // shows the trimmed type name.
  argument.placeholder = option.get_positional() && !option.nonpositional() ? option.get_name(true) : type;
  // A minimum of zero expected values means the value is optional, which the headings and scripts
  // render as "--name=VALUE" only.
  argument.optionalValue = option.get_expected_min() == 0;
  // Choices win over the file test, so a choice option whose placeholder happens to contain FILE
  // still completes from its list.
  argument.kind = !argument.choices.empty()            ? ValueKind::Choice
                  : namesAFile(argument.placeholder)   ? ValueKind::File
                                                       : ValueKind::Text;
  return argument;
}

void collect(const CLI::App& app, std::vector<std::string> path, std::optional<std::size_t> parent,
             std::vector<Command>& table) {
  Command command;
  command.path = path;
  command.description = app.get_description();
  command.needsSubcommand = app.get_require_subcommand_min() > 0;
  // Only a command with a parent can fall through, so the root never gets fallsThroughTo.
  if (parent && app.get_fallthrough()) command.fallsThroughTo = parent;
  for (const auto* option : app.get_options()) {
    if (option->get_group().empty()) continue;  // hidden
    (option->nonpositional() ? command.options : command.positionals).push_back(describe(*option));
  }
  // The same empty-group rule as for options keeps hidden subcommands out of the lists and out of
  // the recursion.
  const auto visible = app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
  for (const auto* sub : visible) command.subcommands.push_back(sub->get_name());
  // The index is taken before the push and passed to each child as its parent, which is what
  // fallsThroughTo and reachableOptions look up later.
  const auto index = table.size();
  table.push_back(std::move(command));
  for (const auto* sub : visible) {
    auto subPath = path;
    subPath.push_back(sub->get_name());
    collect(*sub, subPath, index, table);
  }
}

std::vector<Command> commandTable(const CLI::App& app) {
  std::vector<Command> table;
  collect(app, {}, std::nullopt, table);
  return table;
}

// The options a command takes: its own, then those of every parent it falls
// through to.
std::vector<const Argument*> reachableOptions(const std::vector<Command>& table, std::size_t index) {
  std::vector<const Argument*> options;
  // Follows the fallthrough chain upward from the command itself until a command with no
  // fallsThroughTo ends it.
  for (std::optional<std::size_t> at = index; at; at = table[*at].fallsThroughTo) {
    for (const auto& option : table[*at].options) {
      // Only an identical list of names counts as shadowing, so the command's own option hides a
      // parent's option with the same names, while one that merely shares a single name is still
      // listed.
      const bool shadowed = std::ranges::any_of(options, [&](const Argument* known) {
        return known->names == option.names;
      });
      if (!shadowed) options.push_back(&option);
    }
  }
  return options;
}

std::string joined(const std::vector<std::string>& words, std::string_view separator = " ") {
  std::string text;
  for (const auto& word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

// The table's key for a command in both shells: associative arrays take no
// empty key, so qmtrctl's own words are keyed "qmtrctl".
std::string shellKey(const Command& command) {
  return command.path.empty() ? "qmtrctl" : "qmtrctl " + joined(command.path);
}

// "@file", "@text" or the choices; a leading "?" when the value is only given
// after "=" and the next word is not consumed.
std::string valueCode(const Argument& option) {
  // For example, an optional-value file option gives "?@file", and a choice option with office and
  // game gives "office game".
  std::string code = option.optionalValue ? "?" : "";
  switch (option.kind) {
    case ValueKind::File: return code + "@file";
    case ValueKind::Choice: return code + joined(option.choices);
    // Kind None also lands here, but shellTables only asks for options that take a value.
    default: return code + "@text";
  }
}

struct ShellTables {
  std::map<std::string, std::string> commands;    // key -> subcommand names
  std::map<std::string, std::string> options;     // key -> option names
  std::map<std::string, std::string> values;      // "key:option" -> valueCode
  std::map<std::string, std::string> positional;  // key -> "@file" or choices
};

ShellTables shellTables(const CLI::App& app) {
  const auto table = commandTable(app);
  ShellTables tables;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& command = table[i];
    const auto key = shellKey(command);
    // Every command gets an entry, an empty string when it has no subcommands, so the scripts'
    // lookups always find the key.
    tables.commands[key] = joined(command.subcommands);
    std::vector<std::string> names;
    for (const auto* option : reachableOptions(table, i)) {
      for (const auto& name : option->names) {
        names.push_back(name);
        // Each name of an option gets its own entry, such as "qmtrctl:-h" and "qmtrctl:--help"
        // sharing one code, so the scripts can look up whichever spelling was typed.
        if (option->kind != ValueKind::None) tables.values[key + ":" + name] = valueCode(*option);
      }
    }
    tables.options[key] = joined(names);
    for (const auto& positional : command.positionals) {
      // With several positionals, a later file or choice positional overwrites the entry of an
      // earlier one; text positionals add nothing.
      if (positional.kind == ValueKind::File) tables.positional[key] = "@file";
      if (positional.kind == ValueKind::Choice) tables.positional[key] = joined(positional.choices);
    }
  }
  return tables;
}

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  // A single quote ends the quoting, is added escaped, and quoting starts again: it's becomes
  // 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// One associative array, as both shells read it: NAME=( [KEY]=VALUE ... ) in
// bash, NAME=( KEY VALUE ... ) in zsh.
std::string shellArray(std::string_view name, const std::map<std::string, std::string>& entries, bool zsh) {
  std::string text = "  " + std::string(name) + "=(\n";
  for (const auto& [key, value] : entries) {
    // Entries come out in the map's sorted key order, so the same app always gives the same script
    // text.
    text += zsh ? "    " + shellQuoted(key) + " " + shellQuoted(value) + "\n"
                : "    [" + shellQuoted(key) + "]=" + shellQuoted(value) + "\n";
  }
  return text + "  )\n";
}

std::string shellArrays(const CLI::App& app, bool zsh) {
  const auto tables = shellTables(app);
  // local -A declares all four names as associative arrays local to the completion function in
  // both shells, before the assignments that fill them.
  return "  local -A commands options values positional\n" + shellArray("commands", tables.commands, zsh) +
         shellArray("options", tables.options, zsh) + shellArray("values", tables.values, zsh) +
         shellArray("positional", tables.positional, zsh);
}

// --- the manual page ---

// Text for man(7): backslashes and quotes escaped, no line taken for a request.
std::string roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      // roff prints \e as a backslash, so a backslash in the text is never read as an escape.
      out += "\\e";
    } else if (c == '"') {
      out += "\\(dq";
    } else if (c == '-') {
      // Hyphens are written as \- so option names print as minus signs rather than as hyphens roff
      // may break or change.
      out += "\\-";
    } else if (c == '\n') {
      // Each newline becomes a .br request on a line of its own, so multi-line descriptions keep
      // their line breaks.
      out += "\n.br\n";
    } else {
      out += c;
    }
  }
  // A line starting with a dot or an apostrophe would be read as a request; the zero-width \& in
  // front keeps it as text.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string optionHeading(const Argument& option) {
  std::string text;
  for (const auto& name : option.names) {
    if (!text.empty()) text += ", ";
    text += "\\fB" + roff(name) + "\\fR";
  }
  if (option.placeholder.empty()) return text;
  const auto value = "\\fI" + roff(option.placeholder) + "\\fR";
  // An optional value prints as --name[=VALUE], a required one as --name VALUE.
  return text + (option.optionalValue ? "[=" + value + "]" : " " + value);
}

std::string optionList(const std::vector<Argument>& options) {
  std::string text;
  for (const auto& option : options) {
    text += ".TP\n" + optionHeading(option) + "\n" + roff(option.description);
    if (!option.choices.empty()) text += " (" + roff(joined(option.choices, ", ")) + ")";
    text += "\n";
  }
  return text;
}

std::string commandSynopsis(const Command& command) {
  std::string text = "\\fB" + roff(joined(command.path)) + "\\fR";
  for (const auto& positional : command.positionals) {
    const auto name = "\\fI" + roff(positional.placeholder) + "\\fR";
    // A required positional stands bare and an optional one in brackets.
    text += positional.required ? " " + name : " [" + name + "]";
  }
  // COMMAND is bracketed unless the command needs a subcommand.
  if (!command.subcommands.empty()) text += command.needsSubcommand ? " \\fICOMMAND\\fR" : " [\\fICOMMAND\\fR]";
  if (!command.options.empty()) text += " [\\fIOPTIONS\\fR]";
  return text;
}

struct ExitStatus {
  OutcomeKind kind;
  const char* meaning;
};

constexpr ExitStatus kExitStatuses[] = {
    {OutcomeKind::Done, "Done."},
    {OutcomeKind::NoMouse, "No mouse was found, or it could not be opened."},
    {OutcomeKind::Usage, "The command line was wrong; the usage goes to standard error."},
    {OutcomeKind::Refused,
     "Refused: the mouse is of another interface type or identity, or an input did not pass its check. "
     "A refused mouse is read, never written."},
    {OutcomeKind::TransferFailed,
     "The mouse did not take or give what it should; the message says how far a write got."},
    {OutcomeKind::BadFile, "A file could not be read or written, or is not what it claims to be."},
};

std::string exitStatusSection() {
  std::string text = ".SH \"EXIT STATUS\"\n";
  for (const auto& status : kExitStatuses) {
    // Each status is printed as the integer value of its OutcomeKind, in the order of
    // kExitStatuses.
    text += ".TP\n.B " + std::to_string(static_cast<int>(status.kind)) + "\n" + roff(status.meaning) + "\n";
  }
  return text;
}

constexpr const char* kManualIntroduction = R"(.SH DESCRIPTION
.B qmtrctl
reads and writes the configuration of a USB gaming mouse built on the
QMTR725x 005A controller: what its buttons do in both profiles, DPI levels,
report rate, lighting, macros, fire keys and gun presets.
Every setting lives in the mouse itself, in one 2048\-byte image; each command
reads what it needs and writes its change back at once.
.PP
Results go to standard output, as text or, with
.BR \-\-json ,
as JSON; the reason for a failure goes to standard error in plain words,
and the exit status says what kind of failure it was.
.PP
With
.B \-\-simulate
every command works on a simulated mouse instead of a real one, which is
how to try anything without hardware.
A real mouse is reached through its
.I /dev/hidraw*
node; the udev rule installed with the program lets the user at the seat
open it.
.PP
Before any whole\-image write (a profile file, defaults, an update, a
recovery) the mouse's current image is kept as a backup, which
.B backups
lists and
.B recover
writes back.
)";

constexpr const char* kManualFiles = R"(.SH FILES
.TP
.I $XDG_DATA_HOME/qmtr\-mouse/
The data folder (\fI~/.local/share/qmtr\-mouse/\fR when \fBXDG_DATA_HOME\fR is
not set), made when missing; \fB\-\-data\-folder\fR names another.
.TP
.I $XDG_DATA_HOME/qmtr\-mouse/backups/
The images kept before whole\-image writes.
.TP
.I $XDG_DATA_HOME/qmtr\-mouse/QMTR7251B\-Macro.bin
The macro library.
.TP
.I $XDG_DATA_HOME/qmtr\-mouse/profiles/
Where the desktop program's profile dialogs open.
.TP
.I $XDG_CONFIG_HOME/qmtr\-mouse/pointer\-settings.ini
The host pointer settings (\fI~/.config\fR when \fBXDG_CONFIG_HOME\fR is not set).
.TP
.I /usr/lib/udev/rules.d/70\-qmtr\-mouse.rules
Gives the user at the seat access to the mouse's hidraw nodes.
.SH ENVIRONMENT
.TP
.B XDG_DATA_HOME
Where the data folder lies.
.TP
.B XDG_CONFIG_HOME
Where the pointer settings lie.
)";

}  // namespace

std::string bashCompletion(const CLI::App& app) {
  // The arrays are spliced into the function body ahead of the script text. The loop starts at
  // word 1, past qmtrctl, and builds the key of the command being typed: bash splits "--opt=value"
  // into three words, so an "=" next skips three, and an option whose value code lacks the "?"
  // consumes the next word, so it skips two. After the loop, a current or previous word of "=", or
  // a previous word that takes a value, selects value completion; otherwise a word starting with a
  // dash completes option names, and anything else completes subcommands plus positional files or
  // choices.
  return R"(# bash completion for qmtrctl; made by `qmtrctl --completion bash`.
_qmtrctl() {
)" + shellArrays(app, false) +
         R"(  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]-}
  local key=qmtrctl word value option="" i=1
  # Find the command being typed, stepping over options and their values.
  # Bash splits "--option=value" into three words around a lone "=".
  while ((i < COMP_CWORD)); do
    word=${COMP_WORDS[i]}
    if [[ ${COMP_WORDS[i+1]-} == "=" ]]; then
      ((i += 3))
      continue
    fi
    value=${values["$key:$word"]-}
    if [[ -n $value && $value != \?* ]]; then
      ((i += 2))
      continue
    fi
    if [[ " ${commands[$key]-} " == *" $word "* ]]; then
      key="$key $word"
    fi
    ((i++))
  done
  if [[ $cur == "=" ]]; then
    option=$prev
    cur=""
  elif [[ $prev == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD-2]-}
  elif [[ -n ${values["$key:$prev"]-} && ${values["$key:$prev"]} != \?* ]]; then
    option=$prev
  fi
  COMPREPLY=()
  if [[ -n $option ]]; then
    value=${values["$key:$option"]-}
    value=${value#\?}
    case $value in
      @file)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        ;;
      @text | "") ;;
      *) COMPREPLY=($(compgen -W "$value" -- "$cur")) ;;
    esac
    return 0
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "${options[$key]-}" -- "$cur"))
    return 0
  fi
  COMPREPLY=($(compgen -W "${commands[$key]-}" -- "$cur"))
  value=${positional[$key]-}
  if [[ $value == @file ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY+=($(compgen -f -- "$cur"))
  elif [[ -n $value ]]; then
    COMPREPLY+=($(compgen -W "$value" -- "$cur"))
  fi
  return 0
}
complete -F _qmtrctl qmtrctl
)";
}

std::string zshCompletion(const CLI::App& app) {
  // zsh numbers words from 1 with qmtrctl at 1, so the walk starts at 2, and it keeps
  // "--opt=value" as one word, so a word holding "=" never consumes the next. For a current word
  // like "--opt=va" the option is the part before "=", and compset -P strips that prefix so only
  // the value is matched. Text values show a message naming the option instead of offering
  // candidates, and ${=value} splits a space-separated list into words.
  return R"(#compdef qmtrctl
# zsh completion for qmtrctl; made by `qmtrctl --completion zsh`.
_qmtrctl() {
)" + shellArrays(app, true) +
         R"(  local key=qmtrctl word value option="" cur=${words[CURRENT]} prev=${words[CURRENT-1]}
  integer i=2
  # Find the command being typed, stepping over options and their values.
  while (( i < CURRENT )); do
    word=${words[i]}
    value=${values[$key:$word]-}
    if [[ $word != *=* && -n $value && $value != \?* ]]; then
      (( i += 2 ))
      continue
    fi
    if [[ " ${commands[$key]-} " == *" $word "* ]]; then
      key="$key $word"
    fi
    (( i++ ))
  done
  if [[ $cur == -*=* ]]; then
    option=${cur%%=*}
    compset -P '*='
  elif [[ -n ${values[$key:$prev]-} && ${values[$key:$prev]} != \?* ]]; then
    option=$prev
  fi
  if [[ -n $option ]]; then
    value=${values[$key:$option]-}
    value=${value#\?}
    case $value in
      @file) _files ;;
      @text | "") _message -e value ${option#--} ;;
      *) compadd -- ${=value} ;;
    esac
    return
  fi
  if [[ $cur == -* ]]; then
    compadd -- ${=options[$key]}
    return
  fi
  compadd -- ${=commands[$key]}
  value=${positional[$key]-}
  if [[ $value == @file ]]; then
    _files
  elif [[ -n $value ]]; then
    compadd -- ${=value}
  fi
}
_qmtrctl "$@"
)";
}

std::string manualPage(const CLI::App& app, std::string_view version) {
  const auto table = commandTable(app);
  // The root is first in the table because collect pushes each command before its subcommands.
  const auto& root = table.front();
  // This line starts with the roff comment request, so it stays in the source of the page but is
  // never shown.
  std::string text = ".\\\" Made by `qmtrctl --man`; edit the command table, not this page.\n";
  // The date field is left empty, and the version goes into the footer as the header comment
  // promises.
  text += ".TH QMTRCTL 1 \"\" \"qmtr\\-mouse " + roff(version) + "\" \"User Commands\"\n";
  text += ".SH NAME\nqmtrctl \\- configure a QMTR725x 005A gaming mouse from the shell\n";
  text += ".SH SYNOPSIS\n.B qmtrctl\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n";
  text += kManualIntroduction;
  text += ".SH OPTIONS\nThese come before the command.\n" + optionList(root.options);
  text += ".SH COMMANDS\n";
  // Starting at 1 skips the root, whose options were already listed under OPTIONS.
  for (std::size_t i = 1; i < table.size(); ++i) {
    const auto& command = table[i];
    text += ".SS " + commandSynopsis(command) + "\n";
    text += roff(command.description) + "\n";
    if (!command.options.empty()) text += optionList(command.options);
    // A command that falls through to the root gets no note, since the root's options are already
    // listed as coming before the command; a deeper parent with options is named.
    if (command.fallsThroughTo && *command.fallsThroughTo != 0 && !table[*command.fallsThroughTo].options.empty()) {
      text += ".PP\nTakes the options of \\fB" + roff(joined(table[*command.fallsThroughTo].path)) + "\\fR too.\n";
    }
  }
  text += exitStatusSection();
  text += kManualFiles;
  text += ".SH \"SEE ALSO\"\n.BR qmtr\\-mouse (1),\n.BR udev (7)\n";
  return text;
}

std::optional<ReferenceRequest> referenceRequested(const std::vector<std::string_view>& arguments,
                                                   const CLI::App& app, std::string_view version) {
  // --man counts only when it is the one argument. --completion must be followed by exactly bash
  // or zsh; anything else after it gets the usage text with understood set to false. Arguments
  // that start with neither give nothing, and normal parsing goes on.
  if (arguments.size() == 1 && arguments[0] == "--man") return ReferenceRequest{manualPage(app, version)};
  if (arguments.empty() || arguments[0] != "--completion") return std::nullopt;
  if (arguments.size() == 2 && arguments[1] == "bash") return ReferenceRequest{bashCompletion(app)};
  if (arguments.size() == 2 && arguments[1] == "zsh") return ReferenceRequest{zshCompletion(app)};
  return ReferenceRequest{"usage: qmtrctl --completion bash|zsh\n", false};
}

}  // namespace qmtr::cli
