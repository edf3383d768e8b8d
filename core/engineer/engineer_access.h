#pragma once
// Who may see the engineer extras. Two places unlock them (the logo and the
// gun page's background) and share one double-click counter, so the
// password is asked on every fifth double-click counted over both. Nothing
// here outlives the run: every start is locked with the counter at 0.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qmtr::engineer {

// The identity display only; the extras need the longer code.
inline constexpr std::string_view kIdentityCode = "Kestrawin";
// The identity code followed by three more letters.
inline constexpr std::string_view kFullCode = "KestrawinQPD";
inline constexpr int kDoubleClicksPerPrompt = 5;

enum class UnlockPlace { Logo, GunPage };

// What the window shows; it redraws from this after every double-click.
struct AccessView {
  bool identityDisplay = false;   // the mouse's identity block bytes and their labels
  bool hiddenTabs = false;        // the Advanced and Gun Confirm tabs, the default and import buttons
  bool ledTypeChoice = false;     // the LED type may be changed
  bool lightingGroups = false;    // the lighting and profile-colour groups were shown
  bool gunRecording = false;      // the gun page's recording controls
};

class EngineerAccess {
public:
  // Asks for the password; nothing means Cancel.
  using PasswordPrompt = std::function<std::optional<std::string>()>;

  // One double-click at `place`. An unlocked program locks again; a locked
  // one counts it and asks `prompt` on every fifth.
  void doubleClick(UnlockPlace place, const PasswordPrompt& prompt);

  bool unlocked() const { return unlocked_; }
  int doubleClicks() const { return counter_; }
  const AccessView& view() const { return view_; }

private:
  bool promptDue();

  bool unlocked_ = false;
  int counter_ = 0;
  AccessView view_;
};

}  // namespace qmtr::engineer
