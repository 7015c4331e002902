// Benchmark of the results database made by the build's own tool: storing
// results through P_WYNIKI_UI with automatic commit (one transaction per
// call, as a download does), storing the same results again, and opening the
// results query of an object with that many results.
//   database_benchmark [COUNT]   (default 10000)
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/db/connection.h"
#include "platform/db/query.h"

// Makes a fresh database in a temporary directory with an external tool, connects to it and stores
// one object, whose id then goes into every result. The store lambda runs once per result in two
// timed passes with identical values, and a last timed query reads the rows back. The second pass
// must add nothing, so the final row count also decides the exit code: 1 for a wrong count, a
// failed tool or an exception, otherwise 0.
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QMbase.fb"));
  QProcess make;
  make.start(QStringLiteral(KORVI_MAKEDB),
             {QStringLiteral("--forced-writes=off"), QStringLiteral(KORVI_SCHEMA), path});
  // The tool gets 120000 ms, two minutes. Running longer counts as a failure, just as an exit code
  // other than 0 does.
  if (!make.waitForFinished(120000) || make.exitCode() != 0) {
    std::fprintf(stderr, "cannot make the database: %s\n", make.readAllStandardError().constData());
    return 1;
  }
  try {
    db::TFDConnection con;
    con.Params.SetDatabase(path);
    con.Params.SetUserName(QStringLiteral("sysdba"));
    con.Params.SetPassword(QStringLiteral("quernstal"));
    con.Params.SetDriverID(QStringLiteral("FB"));
    con.LoginPrompt = false;
    con.Open();

    db::TFDStoredProc obj;
    obj.SetConnection(&con);
    obj.SetStoredProcName(QStringLiteral("P_UPDATEOBIEKT"));
    obj.Prepare();
    obj.Params()[0]->SetAsInteger(1);
    obj.Params()[1]->SetAsInteger(3);
    obj.Params()[2]->SetAsString(QString());
    obj.Params()[3]->SetAsString(QStringLiteral("Wheat"));
    obj.Params()[4]->SetAsString(QString());
    obj.Params()[5]->SetAsInteger(1);
    obj.ExecProc();
    // Index 6 follows the six inputs 0 to 5 set above. It is an output, so it is read only after
    // ExecProc.
    const int idob = obj.Params()[6]->AsInteger();

    db::TFDStoredProc add;
    add.SetConnection(&con);
    add.SetStoredProcName(QStringLiteral("P_WYNIKI_UI"));
    add.Prepare();
    auto store = [&](int i) {
      add.Params()[0]->SetAsInteger(idob);
      // Times count in days, so 1 / 1440 is one minute: each i has a time of its own, and 10000
      // results span just under seven days.
      add.Params()[1]->SetAsDateTime(45000.0 + i / 1440.0);
      add.Params()[2]->SetAsSingle(12.5f);
      add.Params()[3]->SetAsSingle(20.1f);
      add.Params()[4]->SetAsInteger(i);
      add.Params()[5]->SetAsInteger(0);
      add.Params()[6]->SetAsInteger(0);
      add.Params()[7]->SetAsString(QString());
      add.ExecProc();
    };
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
      store(i);
    }
    double s = timer.nsecsElapsed() / 1e9;
    std::printf("stored %d new results through P_WYNIKI_UI in %.2f s: %.0f results/s\n", count, s,
                count / s);

    timer.restart();
    for (int i = 0; i < count; ++i) {
      store(i);
    }
    s = timer.nsecsElapsed() / 1e9;
    std::printf("stored the same %d results again in %.2f s: %.0f results/s\n", count, s,
                count / s);

    db::TFDQuery q;
    q.SetConnection(&con);
    q.SQL.SetText(QStringLiteral("select * from WYNIKI where IDOB = :IDobj"));
    q.ParamByName(QStringLiteral("IDobj"))->SetAsInteger(idob);
    timer.restart();
    q.Open();
    s = timer.nsecsElapsed() / 1e9;
    std::printf("opened the results query of an object with %d results in %.3f s: %.0f rows/s\n",
                q.RecordCount(), s, q.RecordCount() / s);
    // The two passes sent 2 * count results between them. More than count rows means that repeats
    // were stored as new results.
    if (q.RecordCount() != count) {
      std::fprintf(stderr, "expected %d rows\n", count);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
