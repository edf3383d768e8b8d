#pragma once
// The engineer's ten fire macros ("Fire Macro1" ... "Fire Macro10"): codes
// that tell the mouse which run of gun preset entries to play, or which LED
// colour to show. They live only on this computer, in "Fire Macro.bin" in
// the data folder (forty bytes: ten codes of four), and a button holds a copy
// of the code it was given. Entries in use run from the first without gaps.
//
// API for the engineer page and qmtrctl:
//   FireMacroTable::load / add / remove      the file, rewritten whole after each change
//   fireMacroCode / describeFireMacro        the two forms of a code and back
//   FireMacroTable::namingCodes              what names 0B codes, when the file is there
//   assignFireMacro                          an engineer button (1nn, 2nn) takes entry k

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/keys/key_assignment.h"
#include "core/keys/key_function_code.h"
#include "core/keys/key_function_name.h"

namespace qmtr::fire {

inline constexpr int kFireMacroCount = 10;
inline constexpr std::size_t kFireMacroFileSize = 40;
inline constexpr int kUserColour = 15;  // the colour form's "User Color"
inline constexpr const char* kFireMacroFileName = "Fire Macro.bin";

// The two forms a fire macro takes.
struct FireMacroFields {
  enum class Form { GunKeys, Colour } form = Form::GunKeys;
  bool keepLeft = false;  // gun keys: the left button stays held
  int start = 0;          // gun keys: first preset entry, 0..9
  int count = 1;          // gun keys: how many entries, 1..10
  int colour = 0;         // colour: LED colour 0..9, or 15 for the user colour
  friend bool operator==(const FireMacroFields&, const FireMacroFields&) = default;
};

// 0B, 0x10 (keep left) + start, count, 00; or 0B, 0x80 + colour, 00, 00.
keys::KeyFunctionCode fireMacroCode(const FireMacroFields& fields);
// The fields a code shows; a value out of its range leaves the field as it
// was in `shown`, as the controls keep their item.
FireMacroFields describeFireMacro(const keys::KeyFunctionCode& code, FireMacroFields shown = {});

class FireMacroTable {
public:
  // Reads the file. Missing: an empty table, no file (nothing is created
  // until the first change). Not exactly forty bytes: refused, the table
  // stays empty and the file is never overwritten by this run.
  Outcome load(const std::filesystem::path& file);

  bool filePresent() const { return present_; }
  int used() const;
  const std::array<keys::KeyFunctionCode, kFireMacroCount>& codes() const { return codes_; }
  // Entry k, 1..used().
  std::optional<keys::KeyFunctionCode> entry(int k) const;
  // For naming type-0B codes: the table, only while the file is present.
  std::optional<std::array<keys::KeyFunctionCode, keys::kFireMacroFileCodes>> namingCodes() const;

  // Appends a code (at most ten) and rewrites the file. A file that cannot be
  // written is reported and the entry kept in memory.
  Outcome add(const keys::KeyFunctionCode& code);
  // Removes entry k, the later ones move up, and rewrites the file. Returns
  // in `selected` the entry to select afterwards (0 when none is left).
  Outcome remove(int k, int& selected);

private:
  Outcome save();

  std::filesystem::path file_;
  std::array<keys::KeyFunctionCode, kFireMacroCount> codes_{};
  bool present_ = false;
  bool refused_ = false;
};

// The engineer button (101..112 profile 1, 201..212 profile 2) takes entry k
// of the table, named "Fire Macro" + k, and both tables are written.
keys::AssignmentOutcome assignFireMacro(device::Connection& connection, int buttonNumber, const FireMacroTable& table,
                                        int k);

}  // namespace qmtr::fire
