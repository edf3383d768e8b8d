#pragma once
// When the mouse refuses itself for its identity block — what a whole-image
// write that stopped part-way leaves behind — the window offers to write the
// newest backup the mouse can take back, and asks first. Tests answer the
// question through the hook instead of a modal dialog.

#include <QString>
#include <QWidget>
#include <functional>

#include "core/app/mouse_session.h"

namespace qmtr::gui {

struct RecoveryTexts {
  QString refused;   // why the mouse was refused, as the window says it
  QString question;  // %1: the backup's file name; %2: its folder
};

// Nothing happens when there is no backup to offer or the user declines.
// Otherwise the outcome of the write, for the window to show.
std::optional<Outcome> offerRecovery(QWidget* parent, app::MouseSession& session, const RecoveryTexts& texts);

// Answers the question in tests: receives the question, returns the answer.
std::function<bool(const QString&)>& recoveryQuestionHook();

}  // namespace qmtr::gui
