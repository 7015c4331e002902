// How long the inspector takes to show a selection: one memo (some sixty
// properties) and two hundred memos at once. Prints the figures beside
// their aims; never fails on time.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "platform/ui/application.h"
#include "report/designer/customdesigner.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/memoview.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

// Gives the mean per run, not the best: one timer spans the whole loop, so a slow first run is
// spread over the rest. 50,000,000 ns over 20 runs gives 2.5 ms. `repeats` must be above zero.
double Milliseconds(const std::function<void()>& run, int repeats) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < repeats; ++i) run();
  return double(timer.nsecsElapsed()) / 1e6 / repeats;
}

TEST(ObjectInspectorBenchmark, FillingTheRowsOfOneAndOfTwoHundredObjects) {
  testsupport::App();
  rptStartLibrary();
  const QString path =
      QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
  ASSERT_TRUE(QFileInfo::exists(path));
  TrptReport report(nullptr);
  ASSERT_TRUE(report.LoadFromFile(path, true));
  // Declared after `report`, so it is destroyed first, while the report it points to still exists.
  auto designer = std::make_unique<TrptCustomDesigner>(nullptr, &report, false);
  designer->SetBounds(0, 0, 320, 760);
  auto* inspector = new TrptObjectInspector(designer.get());
  inspector->SetParent(designer.get());
  inspector->SetAlign(ui::alClient);
  designer->Show();
  // Handles the events queued by showing the window now, so that they don't fall into the first
  // timed run.
  ui::Application->ProcessMessages();

  auto* first = static_cast<TrptMemoView*>(report.FindObject(QStringLiteral("Memo7")));
  TrptComponent* band = first->Parent();
  std::vector<rtl::TObject*> memos;
  // Built before any timing starts, so the second figure leaves out the cost of creating the
  // memos.
  for (int i = 0; i < 200; ++i) {
    auto* memo = new TrptMemoView(&report);
    memo->SetParent(band);
    memo->CreateUniqueName();
    memos.push_back(memo);
  }
  TrptSelectedObjectsList& selection = designer->SelectedObjects();
  // Each timed run refills the designer's own selection list as well as handing it to the
  // inspector.
  auto select = [&](const std::vector<rtl::TObject*>& objects) {
    selection.Clear();
    for (rtl::TObject* o : objects) selection.Add(o);
    inspector->SetSelectedObjects(&selection);
  };
  const double one = Milliseconds([&] { select({first}); }, 20);
  // Read before the next selection replaces these rows.
  const int rows = inspector->RowCount();
  const double many = Milliseconds([&] { select(memos); }, 3);
  std::printf("one memo (%d rows): %.2f ms (aim: under 20 ms)\n", rows, one);
  std::printf("200 memos (%d rows): %.2f ms (aim: under 200 ms)\n", inspector->RowCount(), many);
  // Keeps the first figure meaningful: filling a nearly empty inspector would look fast.
  EXPECT_GT(rows, 40);
}

}  // namespace
