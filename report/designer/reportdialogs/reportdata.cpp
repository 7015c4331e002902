/*
 * Offers a checked list and applies the choice to the report on OK. A stand-alone form lists the
 * stored connections by name, and checking one clears the others; otherwise it lists datasets,
 * with the dataset pointer as the entry's data. The list is filled anew on each showing, and the
 * report is not changed before OK.
 */
#include "report/designer/reportdialogs/reportdata.h"

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/reportdialogs/connectionstore.h"
#include "report/designer/reportdialogs/dialogstrings.h"
#include "report/engine/report.h"
#include "report/model/dataset.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "report/widgets/captionroom.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// The dialog's size, kept for the program run (0: not yet kept).
int KeptWidth = 0;
int KeptHeight = 0;

}  // namespace

RTL_CLASS_INFO(TrptReportDataForm, TrptBaseForm)
void TrptReportDataForm::DescribeClass(rtl::TClassBuilder<TrptReportDataForm>& c) {
  using F = TrptReportDataForm;
  c.Property("DatasetsLB", &F::DatasetsLB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  c.Method("FormShow", &F::FormShow);
  c.Method("FormHide", &F::FormHide);
  c.Method("DatasetsLBClickCheck", &F::DatasetsLBClickCheck);
  c.Method("OKBClick", &F::OKBClick);
}

TrptReportDataForm::TrptReportDataForm(rtl::TComponent* owner, TrptReport* report, bool standalone)
    : TrptBaseForm(owner), FReport(report), FStandalone(standalone) {
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptReportDataForm"));
  UpdateResouces();
}

TrptReportDataForm::~TrptReportDataForm() = default;

void TrptReportDataForm::UpdateResouces() {
  SetCaption(rptGetStr(FStandalone ? QStringLiteral("5800") : QStringLiteral("2800")));
  OKB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

void TrptReportDataForm::FormShow(rtl::TObject*) {
  // Width and height are kept together, so testing one is enough.
  if (KeptWidth > 0) {
    SetWidth(KeptWidth);
    SetHeight(KeptHeight);
  }
  // The title of the language in force whole in the title bar.
  rptMakeRoomForCaptions(this);
  // Measured only now, since restoring the size and making room for the title can change the
  // client area. For a client area of 300 by 200 and buttons of 75 by 25, the list gets 292 by
  // 163, and the buttons stand at 171 from the top with OK at 142 and Cancel at 221, leaving gaps
  // of 4.
  const int w = ClientWidth(), h = ClientHeight(), bh = OKB->Height();
  DatasetsLB->SetBounds(4, 4, w - 8, h - bh - 12);
  OKB->SetLeft(w - OKB->Width() - CancelB->Width() - 8);
  CancelB->SetLeft(w - CancelB->Width() - 4);
  OKB->SetTop(h - bh - 4);
  CancelB->SetTop(h - bh - 4);
  DatasetsLB->Clear();
  if (FStandalone)
    FillConnections();
  else
    FillDatasets();
}

void TrptReportDataForm::FormHide(rtl::TObject*) {
  // The size is kept after Cancel too, since hiding does not look at the result.
  KeptWidth = Width();
  KeptHeight = Height();
}

void TrptReportDataForm::FillConnections() {
  const String current = FReport->ReportOptions()->ConnectionName();
  for (bool system : {true, false})
    for (const TrptConnection& c : rptReadConnections(system)) {
      const int i = DatasetsLB->AddItem(c.Name);
      if (c.Name.compare(current, Qt::CaseInsensitive) == 0) DatasetsLB->SetChecked(i, true);
    }
}

void TrptReportDataForm::FillDatasets() {
  rtl::TStringList list;
  TrptReportDataSets* enabled = FReport->EnabledDataSets();
  for (int i = 0; i < enabled->Count(); ++i)
    if (TrptDataSet* ds = enabled->Items(i)->DataSet()) list.AddObject(ds->UserName(), ds);
  // The active datasets are offered only when the enabled ones yield nothing; enabled entries
  // without a dataset do not count.
  if (list.Count() == 0) FReport->GetActiveDataSetList(list);
  list.Sort();
  for (int i = 0; i < list.Count(); ++i) {
    auto* ds = dynamic_cast<TrptDataSet*>(list.GetObject(i));
    if (!ds) continue;
    // A dataset of another report is that report's own.
    if (ds->Report() && ds->Report() != FReport) continue;
    // The pointer travels as an integer and OKBClick casts it back to the same type, so the
    // datasets must live as long as the list is in use.
    const int item = DatasetsLB->AddItem(ds->UserName(), reinterpret_cast<std::intptr_t>(ds));
    DatasetsLB->SetChecked(item, FReport->DataSets()->Find(ds) != nullptr);
  }
}

void TrptReportDataForm::DatasetsLBClickCheck(rtl::TObject*) {
  if (!FStandalone) return;
  const int index = DatasetsLB->ItemIndex();
  // Unchecking an entry is allowed and leaves the rest alone, so the user can end with no
  // connection chosen.
  if (index < 0 || !DatasetsLB->Checked(index)) return;
  for (int i = 0; i < DatasetsLB->Count(); ++i)
    if (i != index) DatasetsLB->SetChecked(i, false);
}

void TrptReportDataForm::OKBClick(rtl::TObject*) {
  if (FStandalone) {
    // Emptied first, so that OK with nothing checked leaves the report without a connection.
    FReport->ReportOptions()->SetConnectionName(String());
    for (int i = 0; i < DatasetsLB->Count(); ++i)
      if (DatasetsLB->Checked(i)) FReport->ReportOptions()->SetConnectionName(DatasetsLB->Items(i));
  } else {
    // The report's list is rebuilt, not merged: datasets come back in the sorted order of the
    // dialog, and one that was not offered here drops out.
    FReport->DataSets()->Clear();
    for (int i = 0; i < DatasetsLB->Count(); ++i)
      if (DatasetsLB->Checked(i))
        FReport->DataSets()->Add(reinterpret_cast<TrptDataSet*>(DatasetsLB->ItemData(i)));
  }
  SetModalResult(ui::mrOk);
}

}  // namespace rpt
