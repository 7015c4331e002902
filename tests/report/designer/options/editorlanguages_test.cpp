// The designer's editor windows in the program's six languages: each drawn
// in every language with no caption cut off by its control, no label
// running into its neighbours and no English word left, and a picture of
// each saved for a look.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"
#include "report/designer/charteditor/charteditorform.h"
#include "report/designer/charteditor/chartregistration.h"
#include "report/designer/charteditor/seriesgallery.h"
#include "report/designer/customdesigner.h"
#include "report/designer/debugger/breakpointsform.h"
#include "report/designer/debugger/evaluateform.h"
#include "report/designer/debugger/watchform.h"
#include "report/designer/objecteditors/databandeditor.h"
#include "report/designer/objecteditors/groupeditor.h"
#include "report/designer/objecteditors/hyperlinkeditor.h"
#include "report/designer/objecteditors/pageeditor.h"
#include "report/designer/objecteditors/pictureeditor.h"
#include "report/designer/objecteditors/stringseditor.h"
#include "report/designer/reportdialogs/about.h"
#include "report/designer/reportdialogs/connections.h"
#include "report/designer/reportdialogs/regeditors.h"
#include "report/designer/reportdialogs/reportdata.h"
#include "report/designer/reportdialogs/styleeditor.h"
#include "report/designer/reportdialogs/taborder.h"
#include "report/designer/reportdialogs/vareditor.h"
#include "report/designer/texteditors/expreditor.h"
#include "report/designer/texteditors/formateditor.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/texteditors/sysmemoeditor.h"
#include "report/designer/wizards/newitem.h"
#include "report/designer/wizards/stdwizardform.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "tests/fixtures/testapp.h"
#include "tests/fixtures/userdataset.h"
#include "tests/report/designer/options/windowtexts.h"

namespace {

using namespace rpt;
using namespace windowtexts;

struct Window {
  const char* Name;
  std::function<ui::TCustomForm*()> Make;
};

class EditorLanguages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::App();
    rptStartLibrary();
  }
  void TearDown() override { rptGetResources()->LoadLanguage(TableFile("english")); }
};

// The designer's editor windows, made on a small report's designer as the
// designer makes them: a text object on a master data band under a group
// header, on a page with a dataset; the tab order editor on a dialog form.
TEST_F(EditorLanguages, EveryEditorFitsItsTextsInEveryLanguage) {
  // The editors configurator lists the chart's in-place editors, the
  // longest names it shows, in every language.
  rptRegisterChartEditors();
  TrptReport report(nullptr);
  auto* data =
      testsupport::AddUserDataSet(report, QStringLiteral("rptDBWyniki"),
                                  {"DATACZAS", "DANE1", "DANE2"}, QStringLiteral("WYNIKI"));
  auto* page = new TrptReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* group = new TrptGroupHeader(page);
  group->SetName(QStringLiteral("GroupHeader1"));
  auto* band = new TrptMasterData(page);
  band->SetName(QStringLiteral("MasterData1"));
  band->SetDataSet(data);
  auto* memo = new TrptMemoView(band);
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetText(QStringLiteral("Moisture [WYNIKI.\"DANE1\"]"));
  TrptCustomDesigner designer(nullptr, &report, false);
  designer.SetPage(page);
  designer.Objects().Add(band);
  designer.Objects().Add(memo);
  // The wizard builds into a report of its own, made anew for each window.
  std::unique_ptr<TrptReport> wizardReport;
  // The tab order editor works on a dialog form, in a report of its own.
  TrptReport dialogReport(nullptr);
  auto* dialog = new TrptDialogPage(&dialogReport);
  dialog->SetName(QStringLiteral("Dialog1"));
  TrptCustomDesigner dialogDesigner(nullptr, &dialogReport, false);
  dialogDesigner.SetPage(dialog);
  const rtl::TStringList templates;
  const Window windows[] = {
      {"PageOptions",
       [&] {
         auto* f = new TrptPageEditorForm(nullptr);
         f->FDesigner = &designer;
         f->FPage = page;
         return f;
       }},
      {"GroupEditor",
       [&] {
         auto* f = new TrptGroupEditorForm(nullptr);
         f->FGroupHeader = group;
         f->FReport = &report;
         f->FDesigner = &designer;
         return f;
       }},
      {"DataBandEditor",
       [&] {
         auto* f = new TrptDataBandEditorForm(nullptr);
         f->FDataBand = band;
         f->FDesigner = &designer;
         return f;
       }},
      {"HyperlinkEditor",
       [&] {
         auto* f = new TrptHyperlinkEditorForm(nullptr);
         f->View = memo;
         f->FDesigner = &designer;
         return f;
       }},
      {"PictureEditor", [] { return new TrptPictureEditorForm(nullptr); }},
      {"LinesEditor", [] { return new TrptStringsEditorForm(nullptr); }},
      {"MemoEditor",
       [&] {
         auto* f = new TrptMemoEditorForm(&designer);
         f->SetMemoView(memo);
         return f;
       }},
      {"SysMemoEditor", [&] { return new TrptSysMemoEditorForm(&designer); }},
      {"FormatEditor",
       [&] {
         auto* f = new TrptFormatEditorForm(&designer);
         f->SetMemo(memo);
         return f;
       }},
      {"ExpressionEditor", [&] { return new TrptExprEditorForm(&designer, &report); }},
      {"VariablesEditor", [&] { return new TrptVarEditorForm(nullptr, &report); }},
      {"StyleEditor", [&] { return new TrptStyleEditorForm(nullptr, &report); }},
      {"ReportData", [&] { return new TrptReportDataForm(nullptr, &report, false); }},
      {"About", [] { return new TrptAboutForm(nullptr); }},
      {"Connections", [&] { return new TrptConnEditorForm(nullptr, &report); }},
      {"Connection", [&] { return new TrptConnectionItemEdit(nullptr, &report); }},
      {"EditorsConfigurator", [] { return new TrptRegEditorsDialog(nullptr); }},
      {"Breakpoints", [] { return new TrptBreakPointsForm(nullptr); }},
      {"Watches", [] { return new TrptWatchForm(nullptr); }},
      {"Evaluate", [] { return new TrptEvaluateForm(nullptr); }},
      {"TabOrder", [&] { return new TrptTabOrderEditorForm(nullptr, &dialogDesigner); }},
      {"ChartEditor", [&] { return new TrptChartEditorForm(&designer); }},
      {"AddSeries", [] { return new TPlotGalleryForm(nullptr); }},
      {"NewItem", [&] { return new TrptNewItemForm(nullptr, &designer, templates); }},
      {"ReportWizard",
       [&] {
         wizardReport = std::make_unique<TrptReport>(nullptr);
         return new TrptStdWizardForm(nullptr, &designer, wizardReport.get(), false);
       }},
  };
  for (const Language& language : kLanguages) {
    rptGetResources()->LoadLanguage(TableFile(language.File));
    for (const Window& w : windows) {
      std::unique_ptr<ui::TCustomForm> form(w.Make());
      MeasureWindow(form.get(), w.Name, language.File);
    }
  }
}

}  // namespace
