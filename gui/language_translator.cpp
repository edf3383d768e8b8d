/*
 * Answers Qt's text lookups from the program's language tables, and keeps Qt's own translation
 * catalogue for the same language installed beside it. translate() asks ProgramTexts for the
 * English source text under the current language index. follow() swaps the Qt catalogue after each
 * language change. The destructor removes whichever catalogue is still installed.
 */
#include "gui/language_translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace qmtr::gui {

namespace {
constexpr auto kProgramContext = "qmtr";

// Qt's translation file names for our languages 2 and 3; English needs none.
QString qtLocaleOf(int languageIndex) {
  switch (languageIndex) {
    case 2: return QStringLiteral("ru");
    case 3: return QStringLiteral("zh_CN");
    default: return {};
  }
}
}  // namespace

LanguageTranslator::LanguageTranslator(const shell::Languages& languages, QObject* parent)
    : QTranslator(parent), languages_(languages), texts_(languages) {}

LanguageTranslator::~LanguageTranslator() {
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
}

QString LanguageTranslator::translate(const char*, const char* sourceText, const char*, int) const {
  // Index 1 gets an empty string, which Qt reads as no translation, so the English source text is
  // shown as written.
  if (sourceText == nullptr || languages_.languageIndex() == 1) return {};
  const auto text = texts_.translate(sourceText, languages_.languageIndex());
  return text ? QString::fromStdString(*text) : QString();
}

void LanguageTranslator::follow(int languageIndex) {
  // The old catalogue is uninstalled before it is freed, so Qt never holds a dangling translator.
  // A language with no Qt locale leaves none installed.
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
  qtTexts_.reset();
  const QString locale = qtLocaleOf(languageIndex);
  if (locale.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  // qt6-translations-l10n; without it Qt's dialogs stay in English.
  if (translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator.get());
    qtTexts_ = std::move(translator);
  }
}

QString programText(std::string_view english) {
  const std::string text(english);
  return QCoreApplication::translate(kProgramContext, text.c_str());
}

}  // namespace qmtr::gui
