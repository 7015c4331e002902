// LibreOffice opening a spreadsheet headless and saving its first sheet as
// text: UTF-8, fields separated by `separator` (an ASCII code), quotes '"',
// cells as they are shown (through their number formats).
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

#include "tests/fixtures/files.h"

namespace rpt::testing {

// The text written beside `file` into `outDir`, with a private profile in
// `workDir`; nothing when LibreOffice (libreoffice-calc-nogui) is not
// installed. `inFilter`, when given, names the import filter and its
// options (a text file is read as CSV through "Text - txt - csv (StarCalc):...").
inline std::optional<QByteArray> LibreOfficeCSV(const QString& file, const QString& workDir,
                                                const QString& outDir, int separator,
                                                const QString& inFilter = QString()) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) return std::nullopt;
  QStringList arguments = {
      "-env:UserInstallation=" + QUrl::fromLocalFile(QDir(workDir).filePath("lo")).toString(),
      "--headless"};
  if (!inFilter.isEmpty()) arguments << "--infilter=" + inFilter;
  arguments << "--convert-to"
            << QStringLiteral("csv:Text - txt - csv (StarCalc):%1,34,76,1,,0,false,true,true")
                   .arg(separator)
            << "--outdir" << outDir << file;
  QProcess p;
  p.start(soffice, arguments);
  // A first start makes its profile, which takes long on a busy machine; the
  // test program's own time limit stops a LibreOffice that hangs.
  p.waitForFinished(-1);
  return testsupport::ReadAll(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + ".csv"));
}

}  // namespace rpt::testing
