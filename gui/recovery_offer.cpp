/*
 * Finds the newest good backup that fits the connection's image expectations, then reads it as a
 * profile file. It asks the user with the refusal text followed by a question naming the backup's
 * file and folder. Only on a yes does it write the backup back through `recoverFromBackup`.
 */
#include "gui/recovery_offer.h"

#include "core/image/profile_file.h"
#include "core/wholeimage/restore.h"

namespace qmtr::gui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

std::optional<Outcome> offerRecovery(app::MouseSession& session, const RecoveryTexts& texts,
                                     const std::function<bool(const QString& question)>& ask) {
  auto& connection = session.connection();
  const auto backup = wholeimage::newestGoodBackup(session.backups(), connection.imageExpectations());
  if (!backup) return std::nullopt;
  const auto file = image::readProfileFile(*backup);
  // An unreadable backup counts as no backup: no question is asked.
  if (!file.outcome.ok()) return std::nullopt;
  const auto question = texts.refused + QStringLiteral("\n\n") +
                        texts.question.arg(qs(backup->filename().string()), qs(backup->parent_path().string()));
  if (!ask(question)) return std::nullopt;
  return wholeimage::recoverFromBackup(connection, session.backups(), file.image, *backup);
}

}  // namespace qmtr::gui
