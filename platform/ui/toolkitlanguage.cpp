/*
 * Keeps at most one Qt translator installed in the application and swaps it when another language
 * is asked for.
 */
#include "platform/ui/toolkitlanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace ui {

namespace {

struct ToolkitTranslation {
  std::unique_ptr<QTranslator> Translator;
  QString Code;
};

ToolkitTranslation& InForce() {
  static ToolkitTranslation translation;
  return translation;
}

}  // namespace

QString ToolkitTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool SetToolkitLanguage(const QString& isoCode) {
  ToolkitTranslation& current = InForce();
  const QString code = isoCode.trimmed().toLower();
  // A language that was not found leaves Code empty, so asking for it again tries the file again.
  if (code == current.Code && (current.Translator || code.isEmpty())) return true;
  auto next = std::make_unique<QTranslator>();
  const bool found = !code.isEmpty() && code != QLatin1String("en") &&
                     next->load(QStringLiteral("qtbase_") + code, ToolkitTranslationsFolder());
  if (current.Translator) QCoreApplication::removeTranslator(current.Translator.get());
  current.Translator.reset();
  current.Code.clear();
  // An empty code and "en" count as success although nothing was loaded.
  if (!found) return code.isEmpty() || code == QLatin1String("en");
  QCoreApplication::installTranslator(next.get());
  // Only the ownership moves; the translator stays at the address Qt was given.
  current.Translator = std::move(next);
  current.Code = code;
  return true;
}

QString ToolkitLanguage() { return InForce().Code; }

}  // namespace ui
