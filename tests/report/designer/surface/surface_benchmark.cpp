// The design surface's speed on a page of 300 objects: showing and drawing
// it at 100%, the press that starts a drag, the frame time of a scripted
// drag, and the memory 200 undo snapshots of the report take. Prints
// figures and aims; never fails on time.
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/surface/surfacefixture.h"

namespace surfacetest {
namespace {

using namespace rpt;

class SurfaceBenchmark : public SurfaceTest {
 protected:
  // A page of ten bands with 30 texts each.
  void BuildBigPage() {
    auto* page = new TrptReportPage(Report.get());
    page->SetName(QStringLiteral("Big"));
    page->SetDefaults();
    for (int b = 0; b < 10; ++b) {
      auto* band = new TrptMasterData(page);
      band->SetName(QStringLiteral("Data%1").arg(b + 1));
      band->SetTop(b * 100);
      band->SetHeight(80);
      for (int i = 0; i < 30; ++i) {
        auto* memo = new TrptMemoView(band);
        memo->SetName(QStringLiteral("Text%1_%2").arg(b + 1).arg(i + 1));
        memo->SetBounds((i % 6) * 120, (i / 6) * 16, 110, 15);
        memo->SetText(QStringLiteral("[Field %1] value").arg(i));
      }
    }
    Page = page;
  }
};

TEST_F(SurfaceBenchmark, OpenDrawDragAndUndoMemoryOfThreeHundredObjects) {
  BuildBigPage();
  QElapsedTimer clock;
  clock.start();
  ShowPage();
  Surface->Widget()->repaint();
  const double openMs = clock.nsecsElapsed() / 1e6;
  std::printf("show and draw a 300-object page at 100%%: %.1f ms (aim: under 300 ms)\n", openMs);

  TrptComponent* memo = Page->FindObject(QStringLiteral("Text5_8"));
  Select({memo});
  const QPoint from = At(double(memo->AbsLeft() + 10), double(memo->AbsTop() + 5));
  MoveTo(from);
  clock.restart();
  Press(from);
  const double pressMs = clock.nsecsElapsed() / 1e6;
  std::printf(
      "press on a text of that page, the drag's first picture: %.2f ms (aim: under 16 ms)\n",
      pressMs);
  std::vector<double> frames;
  for (int i = 1; i <= 60; ++i) {
    clock.restart();
    MoveTo(from + QPoint(i * 4, i % 7));
    Surface->Widget()->repaint();
    frames.push_back(clock.nsecsElapsed() / 1e6);
  }
  Release(from + QPoint(240, 4));
  // The next drag draws into memory the first one took.
  const QPoint again = At(double(memo->AbsLeft() + 10), double(memo->AbsTop() + 5));
  MoveTo(again);
  clock.restart();
  Press(again);
  std::printf("press again for the next drag: %.2f ms (aim: under 16 ms)\n",
              clock.nsecsElapsed() / 1e6);
  Release(again);
  std::sort(frames.begin(), frames.end());
  std::printf("drag frame over that page: median %.2f ms, worst %.2f ms (aim: under 16 ms)\n",
              frames[frames.size() / 2], frames.back());

  TrptUndoBuffer undo;
  undo.MaxSteps = 200;
  undo.MaxBytes = rtl::Int64(1) << 40;
  for (int i = 0; i < 200; ++i) {
    memo->SetLeft(memo->Left() + 1);
    undo.AddUndo(Report.get());
  }
  std::printf(
      "200 undo snapshots of the report: %.1f MiB (the buffer keeps at most %d steps "
      "and %lld MiB by default)\n",
      undo.MemorySize() / 1048576.0, TrptUndoBuffer().MaxSteps,
      static_cast<long long>(TrptUndoBuffer().MaxBytes >> 20));
  EXPECT_EQ(undo.UndoCount(), 200);
}

}  // namespace
}  // namespace surfacetest
