/*
 * Shows a modal window for one data band and writes the choices back when it closes with OK.
 * rptEditDataBand hands over the band and designer, DoShow copies the band's state into the
 * controls, and DoClose checks the record count and then stores everything. Row 0 of the list
 * stands for no dataset and higher rows carry their dataset as the item's object; DoShow, the
 * click, the drawing and DoClose all rely on that numbering.
 */
#include "report/designer/objecteditors/databandeditor.h"

#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/updown.h"
#include "report/designer/customdesigner.h"
#include "report/designer/objecteditors/editorfields.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {
// Index into the MainButtonImages list, drawn beside each real dataset.
constexpr int kDatasetImage = 53;
}

RTL_CLASS_INFO(TrptDataBandEditorForm, TrptBaseForm)
void TrptDataBandEditorForm::DescribeClass(rtl::TClassBuilder<TrptDataBandEditorForm>& c) {
  using F = TrptDataBandEditorForm;
  c.Property("DatasetGB", &F::DatasetGB);
  c.Property("DatasetsLB", &F::DatasetsLB);
  c.Property("RecordsL", &F::RecordsL);
  c.Property("RecordsE", &F::RecordsE);
  c.Property("RecordsUD", &F::RecordsUD);
  c.Property("FilterGB", &F::FilterGB);
  c.Property("FilterE", &F::FilterE);
  c.Property("FilterB", &F::FilterB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  c.Method("DatasetsLBClick", &F::DatasetsLBClick);
  c.Method("DatasetsLBDblClick", &F::DatasetsLBDblClick);
  c.Method("DatasetsLBDrawItem", &F::DatasetsLBDrawItem);
  c.Method("FilterBClick", &F::FilterBClick);
}

// The order matters: the strings must be registered before UpdateResouces looks them up, and the
// control pointers, null until then, must be set by InitLibraryForm before their captions are
// assigned.
TrptDataBandEditorForm::TrptDataBandEditorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddObjectEditorStrings();
  InitLibraryForm(this, QStringLiteral("TrptDataBandEditorForm"));
  UpdateResouces();
}

TrptDataBandEditorForm::~TrptDataBandEditorForm() = default;

void TrptDataBandEditorForm::UpdateResouces() {
  SetCaption(rptObjectEditorStr("3100"));
  RecordsL->SetCaption(rptObjectEditorStr("3101"));
  DatasetGB->SetCaption(rptObjectEditorStr("3102"));
  FilterGB->SetCaption(rptObjectEditorStr("3103"));
  OKB->SetCaption(rptObjectEditorStr("1"));
  CancelB->SetCaption(rptObjectEditorStr("2"));
}

void TrptDataBandEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  rtl::TStrings& items = *DatasetsLB->Items();
  items.Clear();
  // Without a band, or with a report of another type, this is null and the list holds just the
  // "not assigned" row.
  auto* report = FDataBand ? dynamic_cast<TrptReport*>(FDataBand->Report()) : nullptr;
  if (report) {
    rtl::TStringList names;
    report->GetDataSetList(names);
    names.Sort();
    for (int i = 0; i < names.Count(); ++i)
      items.AddObject(names.Get(i), report->GetDataset(names.Get(i)));
  }
  // Inserted after the sort so that it stays on top: datasets B and A give the rows none, A, B,
  // and a band on B selects row 2.
  items.Insert(0, rptObjectEditorStr("dbNotAssigned"));
  int selected = 0;
  if (FDataBand && FDataBand->DataSet())
    for (int i = 1; i < items.Count(); ++i)
      if (items.GetObject(i) == FDataBand->DataSet()) selected = i;
  DatasetsLB->SetItemIndex(selected);
  RecordsUD->SetPosition(FDataBand ? FDataBand->RowCount() : 0);
  // Taken from the up-down's position, so both controls start with the same number.
  RecordsE->SetText(QString::number(RecordsUD->Position()));
  FilterE->SetText(FDataBand ? FDataBand->Filter : String());
}

// A dataset and a typed record count exclude each other here: with 5 typed, clicking a dataset row
// resets the count to 0. Row 0 leaves the count alone.
void TrptDataBandEditorForm::DatasetsLBClick(rtl::TObject*) {
  if (DatasetsLB->ItemIndex() > 0) {
    RecordsUD->SetPosition(0);
    RecordsE->SetText(QStringLiteral("0"));
  }
}

void TrptDataBandEditorForm::DatasetsLBDblClick(rtl::TObject*) {
  // Works like the OK button, so DoClose still checks the count; an index of -1 means no row is
  // selected.
  if (DatasetsLB->ItemIndex() >= 0) SetModalResult(ui::mrOk);
}

void TrptDataBandEditorForm::DatasetsLBDrawItem(ui::TWinControl*, int index, const gfx::TRect& r,
                                                ui::TOwnerDrawState) {
  gfx::TCanvas& canvas = *DatasetsLB->Canvas();
  canvas.FillRect(r);
  // Row 0 has no picture and keeps its text 2 pixels from the left edge. With a 16 pixel wide
  // image the other rows start theirs at 24.
  int textLeft = r.Left + 2;
  if (index > 0) {
    gfx::TImageList* images = rptGetResources()->MainButtonImages();
    images->Draw(&canvas, r.Left + 2, r.Top + 1, kDatasetImage);
    textLeft = r.Left + images->Width() + 8;
  }
  canvas.TextOut(textLeft, r.Top + 2, DatasetsLB->Items()->Get(index));
}

void TrptDataBandEditorForm::FilterBClick(rtl::TObject*) {
  if (!FDesigner) return;
  const String expr = FDesigner->InsertExpression(FilterE->Text());
  // An empty result leaves the filter as it was, so a filter can be emptied only by editing the
  // field itself.
  if (!expr.isEmpty()) FilterE->SetText(expr);
}

void TrptDataBandEditorForm::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  if (ModalResult() != ui::mrOk || !FDataBand) return;
  rtl::Extended records = 0;
  // Checked before the first write to the band, so a refused number leaves no half-applied change;
  // caNone keeps the window open.
  if (!rptReadNumber(RecordsE, RecordsL->Caption(), 0, 32767, records, true)) {
    action = ui::caNone;
    return;
  }
  const int index = DatasetsLB->ItemIndex();
  auto* dataSet =
      index > 0 ? dynamic_cast<TrptDataSet*>(DatasetsLB->Items()->GetObject(index)) : nullptr;
  FDataBand->SetDataSet(dataSet);
  // The cast loses nothing, as the check above let through only whole numbers from 0 to 32767.
  FDataBand->SetRowCount(int(records));
  FDataBand->Filter = FilterE->Text();
}

bool rptEditDataBand(TrptCustomDesigner* designer, TrptDataBand* band) {
  std::unique_ptr<TrptDataBandEditorForm, ui::TFormDeleter> form(
      new TrptDataBandEditorForm(rptEditorOwner(designer)));
  // Both pointers must be set before ShowModal, because DoShow reads the band.
  form->FDataBand = band;
  form->FDesigner = designer;
  return form->ShowModal() == ui::mrOk;
}

}  // namespace rpt
