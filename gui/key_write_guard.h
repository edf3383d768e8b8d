#pragma once
// A key write changes the working copy before it sends it; when the mouse
// does not take the bytes, the copy goes back to what the mouse held, and the
// mouse is read again at the next poll in case part of the write landed.
// The key page and the engineer page's key tables write through this.

#include "core/app/mouse_session.h"
#include "core/image/configuration_image.h"

namespace qmtr::gui {

// The working copies a key write changes.
struct KeySections {
  image::VendorSection vendor;
  image::UserSection user;
  image::ProfileSection profile1;
  image::ProfileSection profile2;

  static KeySections of(const image::ConfigurationImage& image) {
    return {image.vendor, image.user, image.profile1, image.profile2};
  }
  void restoreInto(image::ConfigurationImage& image) const {
    image.vendor = vendor;
    image.user = user;
    image.profile1 = profile1;
    image.profile2 = profile2;
    image.rebuildKeyCodeStrings();
  }
};

// Runs `write` (returning an outcome with `wrote` and `link`), putting the
// copy back when what it sent was not taken.
template <typename Write>
auto writeKeepingCopy(app::MouseSession& session, Write write) {
  const auto held = KeySections::of(session.image());
  const auto outcome = write();
  if (outcome.wrote && !outcome.link) {
    held.restoreInto(session.image());
    session.connection().rereadAtNextPoll();
  }
  return outcome;
}

}  // namespace qmtr::gui
