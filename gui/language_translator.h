#pragma once
// Run-time texts in the chosen language. The window's texts are written in
// English (tr(), and the core's outcome messages when they are shown); this
// translator finds them in the language tables' program keys (see
// core/shell/program_texts.h) and answers in the selected language. Qt's own
// dialogs (file, colour) follow through Qt's translations of the same
// language.

#include <QTranslator>
#include <memory>
#include <string_view>

#include "core/shell/language_table.h"
#include "core/shell/program_texts.h"

namespace qmtr::gui {

class LanguageTranslator : public QTranslator {
  Q_OBJECT
public:
  explicit LanguageTranslator(const shell::Languages& languages, QObject* parent = nullptr);
  ~LanguageTranslator() override;

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }

  // After a language change: Qt's own texts in that language too.
  void follow(int languageIndex);

private:
  const shell::Languages& languages_;
  shell::ProgramTexts texts_;
  std::unique_ptr<QTranslator> qtTexts_;
};

// A text of the program (a notice, a core message, a transfer error) in the
// chosen language, or as written when the tables do not hold it.
QString programText(std::string_view english);

}  // namespace qmtr::gui
