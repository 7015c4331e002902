// Scrolling a result grid over 100,000 rows of the results database: the
// time to paint one screen of rows at a scroll position, printed beside its
// aim: a frame at 60 Hz, 16 ms. Opening the results page's query over a
// million results: the time beside a plain fetch of the same rows in the
// same run, and the memory the opened rows keep, beside their aims.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/uxdbgrid.h"
#include "tests/controls/controlstest.h"

namespace {

TEST(GridBenchmark, PaintingOneScreenOfRowsWhileScrolling) {
  controlstest::App();
  constexpr int kRows = 100000;
  controlstest::ResultsDatabase database(kRows);
  auto query = database.OpenResults(QStringLiteral(
      "select IDWYN, DATACZAS, DANE1, DANE2, DANE3, REZC, REZI1 from WYNIKI order by IDWYN"));
  ASSERT_EQ(query->RecordCount(), kRows);
  db::TDataSource source;
  source.SetDataSet(query.get());
  controls::TUxDBGrid grid(nullptr);
  grid.SetBounds(0, 0, 1000, 720);
  grid.SetDataSource(&source);
  ui::TDBGridOptions o = grid.Options();
  o.Exclude(ui::dgIndicator);
  grid.SetOptions(o);
  grid.SetTitleButtons(true);
  grid.SetWordWrap(true);
  grid.SetSortedField(QStringLiteral("IDWYN"));
  grid.SetSortMarker(controls::smUp);
  grid.SetAlternateRowColor(gfx::RGB(0xF0, 0xF4, 0xF8));
  grid.OnCheckIfBooleanField = [](controls::TUxDBGrid*, db::TField* f, QString&, QString&) {
    return f->FieldName() == QLatin1String("REZI1");
  };
  gfx::TBitmap screen;
  screen.SetSize(grid.Width(), grid.Height());
  std::vector<double> times;
  for (int i = 0; i < 60; ++i) {
    // Scroll as the wheel does: the current record moves through the rows.
    query->SetRecNo(1 + (i * 1637) % kRows);
    QElapsedTimer t;
    t.start();
    grid.PaintTo(screen.Canvas());
    times.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("one screen of %d rows: median %.2f ms, worst %.2f ms (aim: a median under 16 ms)\n",
              grid.VisibleRowCount(), median, times.back());
  controlstest::SavePicture(screen, QStringLiteral("grid_benchmark_screen"));
  EXPECT_GT(grid.VisibleRowCount(), 20);
}

// Resident bytes of the process.
double ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The plain fetch: the statement's rows fetched and their values read out
// of the engine's buffers as the opening reads them, kept nowhere.
double PlainFetchSeconds(db::TFDConnection& con, int rows) {
  db::TFDTransaction tr;
  tr.SetConnection(&con);
  tr.StartTransaction();
  unsigned handle = tr.Handle();
  db::FbStatement stmt(con, QStringLiteral("select * from WYNIKI where IDOB = ?"));
  QElapsedTimer t;
  t.start();
  stmt.Execute(&handle, {db::DbValue::FromInt(1)});
  db::TRowStore scratch;
  db::TPackedRow row;
  int fetched = 0;
  while (stmt.Fetch(scratch, row)) {
    if (++fetched % 1024 == 0) scratch.Clear();
  }
  const double seconds = double(t.nsecsElapsed()) / 1e9;
  tr.Commit();
  EXPECT_EQ(fetched, rows);
  return seconds;
}

TEST(GridBenchmark, OpeningTheResultsOfAMillionMeasurements) {
  controlstest::App();
  const char* env = std::getenv("KORVI_BENCH_RESULTS");
  const int rows = env ? std::atoi(env) : 1000000;
  controlstest::ResultsDatabase database(rows);
  db::TFDConnection& con = database.Connection();

  // A plain fetch before the opening and one after it; the faster is the
  // yardstick, so that neither side is the one that found the engine's
  // cache cold.
  const double plainBefore = PlainFetchSeconds(con, rows);
  const double before = ResidentBytes();
  db::TFDQuery query;
  query.SetConnection(&con);
  query.SQL.SetText(QStringLiteral("select * from WYNIKI where IDOB = :IDobj"));
  query.ParamByName(QStringLiteral("IDobj"))->SetAsInteger(1);
  QElapsedTimer t;
  t.start();
  query.Open();
  const double open = double(t.nsecsElapsed()) / 1e9;
  const double perRow = (ResidentBytes() - before) / rows;
  ASSERT_EQ(query.RecordCount(), rows);
  const double plainAfter = PlainFetchSeconds(con, rows);
  const double plain = std::min(plainBefore, plainAfter);
  std::printf(
      "opened %d results in %.2f s, a plain fetch of them in the same run %.2f s (%.2f s before "
      "the opening, %.2f s after): %.2fx (aim: within 1.5x)\n",
      rows, open, plain, plainBefore, plainAfter, open / plain);
  std::printf("the opened results keep %.0f bytes a row resident (aim: at most 300)\n", perRow);
  // The rows read back as stored (each result's DANE3 is its number).
  query.SetRecNo(rows / 2);
  EXPECT_EQ(query.FieldByName(QStringLiteral("DANE3"))->AsInteger(),
            query.FieldByName(QStringLiteral("IDWYN"))->AsInteger());
}

}  // namespace
