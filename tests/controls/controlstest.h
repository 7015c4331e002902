// What the control tests share: the application object with the error box
// routed into a list, a results database made from the program's schema in
// a temporary folder, and pictures saved beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/datasetcore.h"
#include "platform/db/query.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/application.h"

namespace controlstest {

ui::TApplication* App();
QStringList& Errors();
// Delivers queued messages (error boxes reported after a paint).
void ProcessEvents();

// A fresh results database; `rows` results of one object, REZI1 and REZC
// cycling through the flag values the tests look at.
class ResultsDatabase {
 public:
  explicit ResultsDatabase(int rows);
  db::TFDConnection& Connection() { return FConnection; }
  // A query over the results, opened.
  std::unique_ptr<db::TFDQuery> OpenResults(const QString& sql);

 private:
  QTemporaryDir FDir;
  db::TFDConnection FConnection;
};

// A test suite over one results database of `Rows` results, made once for
// the suite with the application object.
template <int Rows>
class DatabaseSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    App();
    database = std::make_unique<ResultsDatabase>(Rows);
  }
  static void TearDownTestSuite() { database.reset(); }

  static inline std::unique_ptr<ResultsDatabase> database;
};

// Saves a picture as PNG under the test folder's pictures/controls/.
QString SavePicture(gfx::TBitmap& bitmap, const QString& name);
// The colour of a pixel as 0x00BBGGRR.
gfx::TColor PixelAt(gfx::TBitmap& bitmap, int x, int y);

}  // namespace controlstest
