/*
 * Makes one template database per test program by running the external maker tool on the schema,
 * and hands each test a private copy of it. The template's folder is a static object, so it lasts
 * until the program exits and is then deleted.
 */
#include "tests/support/resultsdb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/connection.h"

namespace testsupport {

QString ResultsDatabaseTemplate() {
  static std::unique_ptr<QTemporaryDir> folder;
  static QString path;
  if (!folder) {
    folder = std::make_unique<QTemporaryDir>();
    const QString made = folder->filePath(QStringLiteral("template.fb"));
    QProcess make;
    make.start(QStringLiteral(KORVI_MAKEDB),
               {QStringLiteral("--forced-writes=off"), QStringLiteral(KORVI_SCHEMA), made});
    // Waits at most two minutes. On failure the folder stays set and the path empty, so later
    // calls return empty at once without a second try.
    if (!make.waitForFinished(120000) || make.exitCode() != 0)
      ADD_FAILURE() << "cannot make the results database: "
                    << make.readAllStandardError().constData();
    else
      path = made;
  }
  return path;
}

bool CopyResultsDatabase(const QString& target) {
  const QString made = ResultsDatabaseTemplate();
  // QFile::copy does not overwrite, so an existing target gives false.
  if (made.isEmpty() || !QFile::copy(made, target)) return false;
  return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

void SetProgramConnection(db::TFDConnection& con, const QString& path) {
  con.Params.SetDatabase(path);
  con.Params.SetUserName(QStringLiteral("sysdba"));
  con.Params.SetPassword(QStringLiteral("quernstal"));
  con.Params.SetDriverID(QStringLiteral("FB"));
  con.LoginPrompt = false;
}

}  // namespace testsupport
