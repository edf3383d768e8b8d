#pragma once
// Where the host pointer settings are kept: the same keys and string values
// the desktop's own control panel uses ("Control Panel\Mouse",
// "Control Panel\Desktop"), in a small file of the user's config folder. The
// settings code sees only this interface; tests use a store in a temporary
// folder.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qmtr::settings {

inline constexpr std::string_view kMouseKey = "Control Panel\\Mouse";
inline constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";

using StoreValues = std::map<std::string, std::string, std::less<>>;

class PointerSettingsStore {
public:
  virtual ~PointerSettingsStore() = default;
  // The values of a key; nullopt when the key cannot be opened.
  virtual std::optional<StoreValues> readKey(std::string_view key) = 0;
  // Sets these values of a key, keeping its others; an error text when it cannot be written.
  virtual std::optional<std::string> writeValues(std::string_view key, const StoreValues& values) = 0;
  // Why the store cannot be used at all; nothing when it can.
  virtual std::optional<std::string> problem() const { return std::nullopt; }
};

// A value holding a decimal integer; anything else counts as missing.
std::optional<int> storeInteger(const StoreValues& values, std::string_view name);

using StoreSections = std::map<std::string, StoreValues, std::less<>>;

// The sections of a store file's text: `[key]` lines open a key, `name=value`
// lines give its values (blanks around both dropped), `;` lines are comments,
// anything else is skipped. The first value of a name wins.
StoreSections parsePointerStoreText(std::string_view text);
// Why a text is not a store file: a NUL byte, or a line that is none of the
// above (a value before any key counts as one). Nothing when it is. Such a
// file is refused, never rewritten: a write would drop what parsing skipped.
std::optional<std::string> pointerStoreTextProblem(std::string_view text);
// The text a store file is written as; parsing it gives the same sections.
std::string pointerStoreText(const StoreSections& sections);

// An INI file: one section per key, `name=value` lines. A missing file is an
// empty store; a file that cannot be read, or is not a store file, is a store
// whose keys cannot be opened and which is never written over.
class FilePointerStore final : public PointerSettingsStore {
public:
  explicit FilePointerStore(std::filesystem::path file);

  // $XDG_CONFIG_HOME/qmtr-mouse/pointer-settings.ini, else ~/.config/qmtr-mouse/...
  static std::filesystem::path defaultPath();
  const std::filesystem::path& path() const { return file_; }
  // Why the file cannot serve as the store; nothing when it can (a missing
  // file can: it is made at the first write).
  std::optional<std::string> problem() const override;

  std::optional<StoreValues> readKey(std::string_view key) override;
  std::optional<std::string> writeValues(std::string_view key, const StoreValues& values) override;

private:
  std::optional<StoreSections> readAll(std::string* error) const;

  std::filesystem::path file_;
};

}  // namespace qmtr::settings
