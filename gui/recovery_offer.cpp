#include "gui/recovery_offer.h"

#include <QMessageBox>

#include "core/image/profile_file.h"
#include "core/image/restore.h"

namespace qmtr::gui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

bool ask(QWidget* parent, const QString& text) {
  if (recoveryQuestionHook()) return recoveryQuestionHook()(text);
  return QMessageBox::question(parent, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace

std::function<bool(const QString&)>& recoveryQuestionHook() {
  static std::function<bool(const QString&)> hook;
  return hook;
}

std::optional<Outcome> offerRecovery(QWidget* parent, app::MouseSession& session, const RecoveryTexts& texts) {
  auto& connection = session.connection();
  const auto backup = image::newestGoodBackup(session.backups(), connection.imageExpectations());
  if (!backup) return std::nullopt;
  const auto file = image::readProfileFile(*backup);
  if (!file.outcome.ok()) return std::nullopt;
  const auto question = texts.refused + QStringLiteral("\n\n") +
                        texts.question.arg(qs(backup->filename().string()), qs(backup->parent_path().string()));
  if (!ask(parent, question)) return std::nullopt;
  return image::recoverFromBackup(connection, session.backups(), file.image, *backup);
}

}  // namespace qmtr::gui
