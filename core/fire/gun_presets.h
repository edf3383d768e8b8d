#pragma once
// The seven gun presets: short recoil-control programs (press, pull down,
// wait, release, repeated) the mouse plays for a button holding a gun code.
//
// A preset is edited in the working table (`ConfigurationImage::fireKeyTable`)
// and its offsets in the User section copy; nothing reaches the mouse until
// the preset is confirmed, and a cancelled edit stays in both copies until
// the next read replaces it or the next confirm sends it.
//
// API for the gun page, the engineer page and qmtrctl:
//   GunEditor                 select a gun, show and edit its parameters
//   confirmGunPreset          give a game-mode button the gun and write everything
//   writeGunPresets           the same writes without a button (qmtrctl `gun set`)
//   importGunPresets          all seven from a 168-byte file, written at once
//   setGunOffset              one of the ten X or Y offsets, written at once
//   gunCode                   the code a button gets for a gun

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/keys/key_function_code.h"
#include "core/keys/key_function_name.h"
#include "core/keys/key_option_state.h"

namespace qmtr::fire {

inline constexpr int kGunCount = 7;
inline constexpr int kOffsetCount = 10;
inline constexpr std::size_t kGunPresetFileSize = 7 * 24;

// What the parameter row shows for a gun. Count 0..255, X and Y -128..127
// (with their offsets they still fit a signed byte), delay 0..65535 ms.
struct GunParameters {
  int count = 0;
  int x = 0;
  int xOffset = 0;
  int y = 0;
  int yOffset = 0;
  int delay = 0;
  friend bool operator==(const GunParameters&, const GunParameters&) = default;
};

// Where the editable bytes of a gun's entry are: the repeat count, the move's
// X and Y, the delay's high byte. An entry without one of these events keeps
// the earlier position (0 at first), and an edit writes there.
struct GunPositions {
  std::size_t count = 0;
  std::size_t x = 0;
  std::size_t y = 0;
  std::size_t delay = 0;
};

struct ParsedGun {
  GunParameters parameters;  // offsets not filled: they live in the User section
  GunPositions positions;
};

// Walks an entry: the last move gives X and Y, the first delay after it the
// delay, the last repeat start the count.
ParsedGun parseGunEntry(std::span<const std::uint8_t> entry, GunPositions earlier = {});

// Which axis an offset belongs to.
enum class Axis { X, Y };

// A signed byte's range: 128 and more give 127, below -128 give -128.
int clampSigned(long long value);
// A move value whose sum with its offset must also fit a signed byte; the
// move gives way (offset 100, X 50 gives 27).
int clampWithOffset(long long value, int offset);

// How the layout numbers gun 6's entries ("Gun6_Num", 1 or 2).
struct GunCodeOptions {
  int gun6Entries = 1;
  std::uint8_t combinationByte = 0;  // set by the game-mode switch; 0 until then
};

// The combination byte a new gun code takes: the game-mode bit while gun
// keys switch with game mode, else 0.
std::uint8_t gunCombinationByte(const keys::KeyOptionState& state);
// The same, decoded from the codes the copy holds (names in `naming`'s language).
std::uint8_t gunCombinationByte(image::ConfigurationImage& image, const keys::KeyNamingInputs& naming);

// 0B, keep-left and gun (0x10 when the left key stays held, plus n - 1), the
// variant (01; 02 for gun 6 with two entries), the combination byte.
keys::KeyFunctionCode gunCode(int gun, bool keepLeft, const GunCodeOptions& options);

class GunEditor {
public:
  explicit GunEditor(image::ConfigurationImage& image) : image_(image) {}

  // Gun n (1..7) becomes the selected one and its parameters are read from
  // its entry and offsets. Returns what the row shows.
  const GunParameters& select(int gun);
  int selected() const { return selected_; }
  const GunParameters& parameters() const { return shown_; }
  const GunPositions& positions(int gun) const { return positions_.at(static_cast<std::size_t>(gun - 1)); }

  // Each edit clamps as the row does, patches the selected gun's entry (or
  // offset) in the copy and returns the value the edit shows afterwards.
  int setCount(long long value);
  int setX(long long value);
  int setY(long long value);
  int setXOffset(long long value);
  int setYOffset(long long value);
  int setDelay(long long value);

  bool keepLeft() const { return keepLeft_; }
  void setKeepLeft(bool keep) { keepLeft_ = keep; }

private:
  image::FireKeyEntry& entry() { return image_.fireKeyTable.at(static_cast<std::size_t>(selected_ - 1)); }
  void patch(std::size_t position, std::uint8_t value);
  int setMove(long long value, int offset, std::size_t position, int& shown);
  int setOffset(Axis axis, long long value);

  image::ConfigurationImage& image_;
  std::array<GunPositions, kGunCount> positions_{};
  GunParameters shown_;
  int selected_ = 1;
  bool keepLeft_ = false;
};

// The signed offset k (1..10) as the User section copy holds it.
int gunOffset(const image::ConfigurationImage& image, Axis axis, int k);
// Colour of gun n: LED colour n, red, green, blue.
std::array<std::uint8_t, 3> gunColour(const image::ConfigurationImage& image, int gun);

enum class ConfirmStatus {
  Assigned,          // the game-mode button holds the gun's code now
  NotInGameProfile,  // profile 1 is on view: the presets were written, no button changed
  NoButton,          // the button number is not 1..12
};

struct [[nodiscard]] GunConfirmOutcome {
  ConfirmStatus status = ConfirmStatus::Assigned;
  keys::KeyFunctionCode code;  // what the button holds when assigned
  bool wrote = false;
  device::LinkResult link;
};

// Confirm on the gun page: when the game-mode profile (2) is on view, its
// button takes the selected gun's code; then the seven gun colours, the User
// section, both tables, the 12 bytes at 290 and the presets (the table copied
// into the buffer) are written and the profile reloaded. Gun presets live in
// game mode, so with profile 1 on view no button changes. A failed write puts
// the copy's tables and buffer back and has the mouse read again.
GunConfirmOutcome confirmGunPreset(device::Connection& connection, const GunEditor& editor, int button,
                                   int shownProfile, const GunCodeOptions& options);
// The same writes with no button: the edited presets and offsets reach the mouse.
[[nodiscard]] device::LinkResult writeGunPresets(device::Connection& connection);

// Reads exactly 168 bytes (the seven entries in order) and writes them to the
// mouse. Any other size is refused and nothing changes.
Outcome importGunPresets(device::Connection& connection, const std::filesystem::path& file);

// Offset k (1..10) of an axis, clamped to a signed byte, written at once.
[[nodiscard]] device::LinkResult setGunOffset(device::Connection& connection, Axis axis, int k, long long value);

}  // namespace qmtr::fire
