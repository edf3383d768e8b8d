#pragma once
// The colour, flags and offset a profile-switch code carries in its extended
// form (07, 0x80 + profile + flags, colour << 4, offset), taken back from the
// codes the mouse holds. Without them a re-chosen profile switch would be
// rebuilt from empty controls and lose what the mouse had.

#include "core/image/configuration_image.h"
#include "core/keys/code_parameters.h"

namespace qmtr::keys {

// Sets the colour item of every profile found in an extended profile-switch
// code (combination slots, then both button tables: the last one found
// wins), and the flags and offset of the last such code. Controls of
// profiles without a code keep their values.
void decodeProfileSwitchControls(const image::ConfigurationImage& image, CodeOptionControls& controls);

}  // namespace qmtr::keys
