/*
 * Gives the tests a silent report with one page and an engine whose stretching calls go straight
 * to the shift functions. SetUpTestSuite has to run first, as it starts the GUI application and
 * the report library. SetUp then builds the report, page and engine, and the helpers put bands and
 * text objects on them.
 */
#include "tests/report/engine/stretchtesting.h"

#include "platform/graphics/graphics.h"
#include "report/library/librarystart.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/guiapp.h"

using namespace rpt;

namespace rpttest {

void TStretchEngine::Stretch(TrptComponent* band) { shift::rptStretch(this, Shift, band, Hooks); }

void TStretchEngine::UnStretch(TrptComponent* band) { shift::rptUnStretch(this, band); }

void TStretchEngine::PrepareShiftTree(TrptComponent* container) {
  Shift.PrepareShiftTree(container);
}

void StretchTestBase::SetUpTestSuite() {
  testsupport::GuiApp();
  rptStartLibrary();
}

// A second call within a test replaces all three, so pointers to bands and objects from before it
// must not be used again.
void StretchTestBase::SetUp() {
  Report = std::make_unique<TrptReport>(nullptr);
  Report->EngineOptions()->NewSilentMode = simSilent;
  Page = new TrptReportPage(Report.get());
  Page->SetName(QStringLiteral("Page1"));
  Engine = std::make_unique<TStretchEngine>(Report.get());
  Engine->Running = true;
}

void StretchTestBase::InitBand(TrptBand* band, const char* name, Extended top, Extended height) {
  band->SetName(QString::fromLatin1(name));
  band->SetBounds(0, top, 600, height);
}

TrptMemoView* StretchTestBase::AddMemo(TrptComponent* parent, const char* name, Extended left,
                                       Extended top, Extended width, Extended height,
                                       const char* text) {
  auto* memo = new TrptMemoView(parent);
  memo->SetName(QString::fromLatin1(name));
  memo->SetBounds(left, top, width, height);
  memo->Font()->SetName(QStringLiteral("Arial"));
  memo->Font()->SetSize(10);
  memo->SetMemoText(QString::fromUtf8(text));
  return memo;
}

}  // namespace rpttest
