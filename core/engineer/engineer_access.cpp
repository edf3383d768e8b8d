#include "core/engineer/engineer_access.h"

namespace qmtr::engineer {

bool EngineerAccess::promptDue() {
  ++counter_;
  return counter_ % kDoubleClicksPerPrompt == 0;
}

void EngineerAccess::doubleClick(UnlockPlace place, const PasswordPrompt& prompt) {
  if (unlocked_) {
    unlocked_ = false;
    // Locking from the gun page leaves the tabs as they are: only the logo hides them.
    if (place == UnlockPlace::Logo) {
      view_.hiddenTabs = false;
      view_.ledTypeChoice = false;
    }
  } else if (promptDue() && prompt) {
    // A wrong code or Cancel changes nothing, and there is no limit on attempts.
    if (const auto typed = prompt()) {
      if (*typed == kIdentityCode) {
        unlocked_ = true;
      } else if (*typed == kFullCode && place == UnlockPlace::Logo) {
        unlocked_ = true;
        view_.hiddenTabs = true;
        view_.ledTypeChoice = true;
        view_.lightingGroups = true;
      }
    }
  }
  if (place == UnlockPlace::Logo) {
    view_.identityDisplay = unlocked_;
  } else {
    view_.gunRecording = unlocked_;
  }
}

}  // namespace qmtr::engineer
