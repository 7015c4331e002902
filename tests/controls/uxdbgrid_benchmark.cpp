// Scrolling a result grid over 100,000 rows of the results database: the
// time to paint one screen of rows at a scroll position, printed beside its
// aim: a frame at 60 Hz, 16 ms.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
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

}  // namespace
