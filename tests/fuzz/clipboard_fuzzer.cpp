// libFuzzer target for clipboard text pasted into a report: the input is
// pasted by the designer (text after the designer's header line becomes
// objects of the current page) and by the chart editor (a series with its
// binding added to a chart). Clipboard text may come from another program,
// be edited by hand or be cut short, and a paste takes all or nothing:
//  - a designer paste that raises, or tells an error, leaves the report as
//    it was; any paste leaves every object of the report with a name that
//    is an identifier of its own and a parent;
//  - a chart paste that raises or finds no chart adds nothing; one that
//    adds a series gives it a name of its own and a series item;
// and the report saves a template that loads again.
//
// The library starts once; each input pastes into a report made anew.

#include <QSet>
#include <cstdint>
#include <memory>

#include "platform/chart/plotpanel.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "report/designer/charteditor/chartinplace.h"
#include "report/designer/document/designerclipboard.h"
#include "report/designer/document/headlessdesigner.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/objects/chartview.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

using fuzzsupport::Check;
using fuzzsupport::Finding;
using fuzzsupport::MustSucceed;

// Message boxes shown since the count was last cleared.
int gBoxes = 0;

void Start() {
  static const bool started = [] {
    testsupport::GuiApp();
    fuzzsupport::QuietToolkitMessages();
    rpt::rptStartLibrary();
    rpt::rptSetMessageBoxHandler([](const QString&, const QString&, int) {
      ++gBoxes;
      return rpt::rptIdOK;
    });
    return true;
  }();
  (void)started;
}

// A page with a title and a data band, each with a text object, and a
// chart with one series on the data band.
std::unique_ptr<rpt::TrptReport> MakeReport() {
  auto report = std::make_unique<rpt::TrptReport>(nullptr);
  report->EngineOptions()->NewSilentMode = rpt::simSilent;
  auto* page = new rpt::TrptReportPage(report.get());
  page->SetName(QStringLiteral("Page1"));
  page->SetDefaults();
  auto* title = new rpt::TrptReportTitle(report.get());
  title->SetName(QStringLiteral("ReportTitle1"));
  title->SetParent(page);
  title->SetBounds(0, 20, 700, 40);
  auto* band = new rpt::TrptMasterData(report.get());
  band->SetName(QStringLiteral("MasterData1"));
  band->SetParent(page);
  band->SetBounds(0, 80, 700, 120);
  for (rpt::TrptComponent* parent :
       {static_cast<rpt::TrptComponent*>(title), static_cast<rpt::TrptComponent*>(band)}) {
    auto* memo = new rpt::TrptMemoView(report.get());
    memo->SetParent(parent);
    memo->CreateUniqueName();
    memo->SetBounds(10, 5, 200, 20);
    memo->SetText(QStringLiteral("Moisture [Line]"));
  }
  auto* chart = new rpt::TrptChartView(report.get());
  chart->SetName(QStringLiteral("Chart1"));
  chart->SetParent(band);
  chart->SetBounds(220, 5, 300, 100);
  chart->AddSeries(rpt::csBar)->SetName(QStringLiteral("Bars"));
  return report;
}

QByteArray Saved(rpt::TrptReport& report) {
  rtl::TMemoryStream out;
  report.SaveToStream(out);
  return out.Data();
}

// Every object of the report, owned by it or placed in its tree, has a
// parent and a name that is an identifier no other object has.
void CheckNames(rpt::TrptReport& report) {
  QSet<QString> seen;
  auto check = [&seen](rpt::TrptComponent* c) {
    const QString name = c->Name();
    if (!rtl::IsValidIdent(name))
      Finding("a %s named \"%s\", which is not an identifier", qPrintable(c->ClassName()),
              qPrintable(name));
    if (!c->Parent())
      Finding("the %s %s has no parent", qPrintable(c->ClassName()), qPrintable(name));
    seen.insert(name.toUpper());
  };
  QSet<rpt::TrptComponent*> checked;
  for (rpt::TrptComponent* c : report.AllObjects())
    if (c != &report && !checked.contains(c)) {
      checked.insert(c);
      check(c);
    }
  for (int i = 0; i < report.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<rpt::TrptComponent*>(report.Components(i));
        c && !checked.contains(c)) {
      checked.insert(c);
      check(c);
    }
  if (seen.size() != checked.size()) Finding("two objects of the report share a name");
}

void PasteIntoDesigner(rpt::TrptReport& report, const rtl::String& text) {
  rpt::TrptHeadlessDesigner designer(&report);
  designer.ReloadPages(-2);
  const QByteArray before = Saved(report);
  gBoxes = 0;
  bool raised = false;
  try {
    rpt::TrptClipboard(designer.Document()).PasteText(text);
  } catch (const rtl::Exception&) {
    raised = true;
  }
  if (raised || gBoxes > 0) {
    const QByteArray after = Saved(report);
    if (after != before)
      Finding("a paste that %s changed the report:\nbefore:\n%s\nafter:\n%s",
              raised ? "raised" : "told an error", before.constData(), after.constData());
  }
  CheckNames(report);
}

void PasteIntoChart(rpt::TrptReport& report, const rtl::String& text) {
  auto* chart = dynamic_cast<rpt::TrptChartView*>(report.FindObject(QStringLiteral("Chart1")));
  Check(chart != nullptr, "the chart is gone");
  const int series = chart->SeriesCount();
  const int items = chart->SeriesData()->Count();
  const int parts = chart->Chart()->ComponentCount();
  int index = -1;
  try {
    index = rpt::rptPasteChartSeries(chart, text);
  } catch (const rtl::Exception&) {
  }
  if (index < 0) {
    if (chart->SeriesCount() != series || chart->SeriesData()->Count() != items ||
        chart->Chart()->ComponentCount() != parts)
      Finding("a chart paste that added no series added %d series, %d items, %d parts",
              chart->SeriesCount() - series, chart->SeriesData()->Count() - items,
              chart->Chart()->ComponentCount() - parts);
    return;
  }
  if (index != series || chart->SeriesCount() != series + 1 ||
      chart->SeriesData()->Count() != items + 1)
    Finding("a pasted series at %d: %d series and %d items, from %d and %d", index,
            chart->SeriesCount(), chart->SeriesData()->Count(), series, items);
  const QString name = chart->Series(index)->Name();
  Check(rtl::IsValidIdent(name), "a pasted series' name is not an identifier");
  for (int i = 0; i < index; ++i)
    Check(chart->Series(i)->Name().compare(name, Qt::CaseInsensitive) != 0,
          "a pasted series takes another's name");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Start();
  const rtl::String text =
      rtl::String::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  std::unique_ptr<rpt::TrptReport> report = MakeReport();
  PasteIntoDesigner(*report, text);
  PasteIntoChart(*report, text);

  // What was pasted is saved, and the saved template loads.
  const QByteArray saved = Saved(*report);
  rpt::TrptReport again(nullptr);
  again.EngineOptions()->NewSilentMode = rpt::simSilent;
  MustSucceed("the template saved after a paste does not load", [&] {
    rtl::TBytesStream in(saved);
    again.LoadFromStream(in);
  });
  return 0;
}
