/*
 * Gives the control tests one application object with the control classes registered, and a
 * throwaway results database filled by script. A ResultsDatabase copies the database file into its
 * own temporary folder, points its connection at the copy, opens it, then inserts one object and
 * the requested number of results. Queries from OpenResults use that connection, so release them
 * before the database object goes. PixelAt and SavePicture both read a bitmap through its Image().
 */
#include "tests/controls/controlstest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include "controls/registercontrols.h"
#include "platform/ui/controls.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/fixtures/testapp.h"

namespace controlstest {

QStringList& Errors() { return testsupport::Errors(); }

ui::TApplication* App() {
  ui::TApplication* app = testsupport::App();
  // A function-local static registers the control classes on the first call only, so each test can
  // call App() again.
  static const bool registered = (controls::RegisterControls(), true);
  (void)registered;
  return app;
}

void ProcessEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

ResultsDatabase::ResultsDatabase(int rows) {
  const QString path = FDir.filePath(QStringLiteral("QMbase.fb"));
  // ADD_FAILURE marks the test as failed without leaving the constructor, where gtest's ASSERT
  // macros cannot be used.
  if (!testsupport::CopyResultsDatabase(path)) ADD_FAILURE() << "cannot copy the results database";
  testsupport::SetProgramConnection(FConnection, path);
  FConnection.Open();
  // The generated results all point at this object through IDOB 1. For i = 5 the script stores
  // 08:05, DANE1 13.0, DANE2 23.25, DANE3 5, DANE4 2, REZC 'Y' and REZI1 1.
  FConnection.ExecSQL(
      QStringLiteral("insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values "
                     "(1, 1, 1, 'Wheat', 'Winter wheat from the north field')"));
  // Flags cycle 0, 1, -5, 7 (queries read 7 as null); texts 'n', 'Y', null
  // and a long remark.
  db::ExecuteScript(FConnection, QStringLiteral(R"(
    set term ^ ;
    execute block as
      declare i integer = 1;
    begin
      while (i <= %1) do
      begin
        insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, DANE3, DANE4, REZC, REZI1)
        values (:i, 1, dateadd(:i minute to timestamp '2026-03-01 08:00:00'),
                12.5 + mod(:i, 70) / 10.0, 18.25 + mod(:i, 9), :i, mod(:i, 3),
                decode(mod(:i, 4), 0, 'n', 1, 'Y', 2, null,
                       'Sample taken at the north edge after rain'),
                decode(mod(:i, 4), 0, 0, 1, 1, 2, -5, 7));
        i = i + 1;
      end
    end^
    set term ; ^
  )")
                                     .arg(rows));
}

std::unique_ptr<db::TFDQuery> ResultsDatabase::OpenResults(const QString& sql) {
  auto q = std::make_unique<db::TFDQuery>();
  q->SetConnection(&FConnection);
  q->SQL.SetText(sql);
  q->Open();
  return q;
}

QString SavePicture(gfx::TBitmap& bitmap, const QString& name) {
  QDir().mkpath(QStringLiteral("pictures/controls"));
  const QString path =
      QDir().absoluteFilePath(QStringLiteral("pictures/controls/") + name + QStringLiteral(".png"));
  bitmap.Image().save(path, "PNG");
  return path;
}

gfx::TColor PixelAt(gfx::TBitmap& bitmap, int x, int y) {
  const QRgb c = bitmap.Image().pixel(x, y);
  return gfx::RGB(qRed(c), qGreen(c), qBlue(c));
}

}  // namespace controlstest
