#pragma once
// When the mouse refuses itself for its identity block — what a whole-image
// write that stopped part-way leaves behind — the window offers to write the
// newest backup the mouse can take back, and asks first (through the
// window's question dialog, which tests answer through its hook).

#include <QString>
#include <functional>

#include "core/app/mouse_session.h"

namespace qmtr::gui {

struct RecoveryTexts {
  QString refused;   // why the mouse was refused, as the window says it
  QString question;  // %1: the backup's file name; %2: its folder
};

// Nothing happens when there is no backup to offer or the user declines.
// Otherwise the outcome of the write, for the window to show.
std::optional<Outcome> offerRecovery(app::MouseSession& session, const RecoveryTexts& texts,
                                     const std::function<bool(const QString& question)>& ask);

}  // namespace qmtr::gui
