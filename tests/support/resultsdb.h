// A fresh results database for a test: made from the program's schema once
// per test program, then copied for each test (the embedded engine lets one
// process hold a database file, so every test works on its own copy).
#pragma once

#include <QString>

namespace db {
class TFDConnection;
}

namespace testsupport {

// The database made from the schema; empty (with a test failure) when it
// could not be made.
QString ResultsDatabaseTemplate();
// Copies the made database to `target`, writable; false when it could not.
bool CopyResultsDatabase(const QString& target);
// The program's connection settings for the database file `path`.
void SetProgramConnection(db::TFDConnection& con, const QString& path);

}  // namespace testsupport
