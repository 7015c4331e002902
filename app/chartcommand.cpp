// "Chart": every result of the current page's device type, in time order,
// into the chart window, which then opens modally.
#include <QElapsedTimer>
#include <memory>

#include "app/chartform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "localisation/lexicon.h"
#include "platform/chartwindow/chart.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "report/model/resources.h"
#include "report/widgets/progress.h"

namespace app {

namespace {

// A missing measurement leaves a gap rather than a point at zero.
void AddPoint(charts::TLineSeries* series, db::TField* x, db::TField* y) {
  if (!x->IsNull() && !y->IsNull()) series->AddXY(x->AsDateTime(), y->AsFloat());
}

String ObjectText(db::TDataSet* objects, const char* first, const char* second) {
  if (!objects->Active() || objects->IsEmpty()) return String();
  return objects->FieldByName(QString::fromLatin1(first))->AsString() + QStringLiteral(", ") +
         objects->FieldByName(QString::fromLatin1(second))->AsString();
}

void SetTitle(charts::TChart* chart, const String& text) {
  chart->Title()->Text()->Clear();
  chart->Title()->Text()->Add(text);
}

// Reading many results takes seconds: once it has taken longer than the
// delay given, a progress window with Cancel shows, and from then on the
// windows are served between rows.
class TReadingProgress {
 public:
  explicit TReadingProgress(std::chrono::milliseconds delay) : FDelay(delay) { FTimer.start(); }

  // False once the user has cancelled.
  bool GoOn() {
    if (++FRows % 512 != 0) return true;
    if (!FWindow) {
      if (FTimer.elapsed() < FDelay.count()) return true;
      FWindow = std::make_unique<rpt::TrptProgress>(nullptr);
      FWindow->Execute(0, rpt::rptGetStr(QStringLiteral("clLoadingData")), true, false);
    }
    FWindow->SetPosition(0);
    return !FWindow->Terminated();
  }

 private:
  std::chrono::milliseconds FDelay;
  QElapsedTimer FTimer;
  long long FRows = 0;
  std::unique_ptr<rpt::TrptProgress> FWindow;
};

}  // namespace

bool TVudeZezADIzor::BuildChart(TWykresForm* window) {
  window->numerChart = PageControl1->ActivePageIndex();
  const bool moisture = window->numerChart == 0;
  charts::TChart* chart = window->Chart1;
  window->SeriesT->Clear();
  window->SeriesH->Clear();
  chart->Legend()->SetVisible(false);
  chart->RightAxis()->SetVisible(false);
  SetTitle(chart, ObjectText(FDQObiekty, "NAZWA_DEV", "NAZWA_LONG"));
  if (FDatabaseReady) {
    FDQWynikiAll->Close();
    FDQWynikiAll->ParamByName(QStringLiteral("IDdev"))->SetAsInteger(CurrentDeviceId());
    FDQWynikiAll->Open();
    db::TField* when = FDQWynikiAll->FieldByName(QStringLiteral("DATACZAS"));
    db::TField* temperature = FDQWynikiAll->FieldByName(QStringLiteral("DANE2"));
    db::TField* moistureValue = FDQWynikiAll->FieldByName(QStringLiteral("DANE1"));
    TReadingProgress progress(ChartProgressDelay);
    for (FDQWynikiAll->First(); !FDQWynikiAll->Eof(); FDQWynikiAll->Next()) {
      if (!progress.GoOn()) {
        FDQWynikiAll->Close();
        window->SeriesT->Clear();
        window->SeriesH->Clear();
        return false;
      }
      AddPoint(window->SeriesT, when, temperature);
      if (moisture) {
        chart->RightAxis()->SetVisible(true);
        AddPoint(window->SeriesH, when, moistureValue);
      }
    }
    FDQWynikiAll->Close();
  }
  if (moisture) {
    window->SeriesT->SetTitle(DesignedLexicon1->GetItem(5));
    window->SeriesH->SetTitle(DesignedLexicon1->GetItem(6));
    chart->Legend()->SetVisible(true);
    SetTitle(chart, ObjectText(FDQObiekty, "NAZWA_LONG", "OPIS"));
  }
  window->RescaleAxis();
  return true;
}

void TVudeZezADIzor::actChartExecute(rtl::TObject*) {
  TWykresForm* chart = ChartWindow();
  if (!chart) return;
  if (BuildChart(chart)) chart->ShowModal();
}

}  // namespace app
