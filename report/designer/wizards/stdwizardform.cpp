/*
 * Leads the user through choosing a dataset, fields, groups, layout and style, then builds a
 * report from those choices. The list boxes themselves hold the state: a dataset fills the
 * available fields, the chosen fields are copied to the groups page, and fields made into groups
 * leave that copy. A change at one stage resets the stages after it. Choices reads the controls
 * into one structure, which Finish passes to the builder. Two private reports serve as previews of
 * layout and style, while the report being built belongs to the caller and is cleared as soon as
 * the form is constructed.
 */
#include "report/designer/wizards/stdwizardform.h"

#include <QFile>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/customwizard.h"
#include "report/designer/wizards/wizardbuild.h"
#include "report/designer/wizards/wizardstrings.h"
#include "report/engine/report.h"
#include "report/model/datapage.h"
#include "report/model/dbdataset.h"
#include "report/model/dmppage.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/styles.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptStdWizardForm, TrptBaseForm)
void TrptStdWizardForm::DescribeClass(rtl::TClassBuilder<TrptStdWizardForm>& c) {
  using F = TrptStdWizardForm;
  c.Property("Pages", &F::Pages);
  c.Property("DataTab", &F::DataTab);
  c.Property("FieldsTab", &F::FieldsTab);
  c.Property("GroupsTab", &F::GroupsTab);
  c.Property("LayoutTab", &F::LayoutTab);
  c.Property("StyleTab", &F::StyleTab);
  c.Property("Step1L", &F::Step1L);
  c.Property("Step2L", &F::Step2L);
  c.Property("Step3L", &F::Step3L);
  c.Property("Step4L", &F::Step4L);
  c.Property("Step5L", &F::Step5L);
  c.Property("DatasetsCB", &F::DatasetsCB);
  c.Property("NewTableB", &F::NewTableB);
  c.Property("NewQueryB", &F::NewQueryB);
  c.Property("AvailableFieldsL", &F::AvailableFieldsL);
  c.Property("SelectedFieldsL", &F::SelectedFieldsL);
  c.Property("FieldsLB", &F::FieldsLB);
  c.Property("SelectedFieldsLB", &F::SelectedFieldsLB);
  c.Property("AddFieldB", &F::AddFieldB);
  c.Property("AddAllFieldsB", &F::AddAllFieldsB);
  c.Property("RemoveFieldB", &F::RemoveFieldB);
  c.Property("RemoveAllFieldsB", &F::RemoveAllFieldsB);
  c.Property("FieldUpB", &F::FieldUpB);
  c.Property("FieldDownB", &F::FieldDownB);
  c.Property("AvailableFieldsL1", &F::AvailableFieldsL1);
  c.Property("GroupsL", &F::GroupsL);
  c.Property("AvailableFieldsLB", &F::AvailableFieldsLB);
  c.Property("GroupsLB", &F::GroupsLB);
  c.Property("AddGroupB", &F::AddGroupB);
  c.Property("RemoveGroupB", &F::RemoveGroupB);
  c.Property("GroupUpB", &F::GroupUpB);
  c.Property("GroupDownB", &F::GroupDownB);
  c.Property("OrientationGB", &F::OrientationGB);
  c.Property("LayoutGB", &F::LayoutGB);
  c.Property("PortraitRB", &F::PortraitRB);
  c.Property("LandscapeRB", &F::LandscapeRB);
  c.Property("TabularRB", &F::TabularRB);
  c.Property("ColumnarRB", &F::ColumnarRB);
  c.Property("FitWidthCB", &F::FitWidthCB);
  c.Property("LayoutPB", &F::LayoutPB);
  c.Property("StyleLB", &F::StyleLB);
  c.Property("StylePB", &F::StylePB);
  c.Property("BackB", &F::BackB);
  c.Property("NextB", &F::NextB);
  c.Property("FinishB", &F::FinishB);
  c.Property("CancelB", &F::CancelB);
  c.Method("DatasetsCBChange", &F::DatasetsCBChange);
  c.Method("AddFieldBClick", &F::AddFieldBClick);
  c.Method("AddAllFieldsBClick", &F::AddAllFieldsBClick);
  c.Method("RemoveFieldBClick", &F::RemoveFieldBClick);
  c.Method("RemoveAllFieldsBClick", &F::RemoveAllFieldsBClick);
  c.Method("FieldUpBClick", &F::FieldUpBClick);
  c.Method("FieldDownBClick", &F::FieldDownBClick);
  c.Method("AddGroupBClick", &F::AddGroupBClick);
  c.Method("RemoveGroupBClick", &F::RemoveGroupBClick);
  c.Method("GroupUpBClick", &F::GroupUpBClick);
  c.Method("GroupDownBClick", &F::GroupDownBClick);
  c.Method("LayoutRBClick", &F::LayoutRBClick);
  c.Method("StyleLBClick", &F::StyleLBClick);
  // Serves both the table and the query button; the handler tells them apart by the sender.
  c.Method("NewTableBClick", &F::NewTableBClick);
  c.Method("NextBClick", &F::NextBClick);
  c.Method("BackBClick", &F::BackBClick);
  c.Method("FinishBClick", &F::FinishBClick);
  c.Method("PagesChange", &F::PagesChange);
  c.Method("StylePBPaint", &F::StylePBPaint);
  c.Method("LayoutPBPaint", &F::LayoutPBPaint);
}

namespace {

// Loads a report from text held in memory. The stream stands at its end after the write, so it is
// rewound before the report reads it.
void LoadText(TrptReport& report, const QByteArray& text) {
  rtl::TMemoryStream stream;
  stream.Write(text.constData(), text.size());
  stream.SetPosition(0);
  report.LoadFromStream(stream);
}

}  // namespace

TrptStdWizardForm::TrptStdWizardForm(rtl::TComponent* owner, TrptCustomDesigner* designer,
                                     TrptReport* report, bool dotMatrix)
    : TrptBaseForm(owner),
      FDesigner(designer),
      FReport(report),
      FDotMatrix(dotMatrix),
      FStyleReport(std::make_unique<TrptReport>(nullptr)),
      FLayoutReport(std::make_unique<TrptReport>(nullptr)),
      FStyleSheet(std::make_unique<TrptStyleSheet>()) {
  // The strings and the controls must be there before UpdateResouces runs further down, since it
  // sets a caption on nearly every control.
  rptAddWizardStrings();
  InitLibraryForm(this, QStringLiteral("TrptStdWizardForm"));
  // A wizstyle.xml in the application folder replaces the built-in sheet as a whole; the two are
  // not merged. The name is appended directly, so the folder has to end with a separator.
  const String file = report->GetApplicationFolder() + QStringLiteral("wizstyle.xml");
  if (QFile::exists(file)) {
    FStyleSheet->LoadFromFile(file);
  } else {
    rtl::TMemoryStream stream;
    stream.Write(rptWizardStyleSheet().constData(), rptWizardStyleSheet().size());
    stream.SetPosition(0);
    FStyleSheet->LoadFromStream(stream);
  }
  // Comes after the sheet is loaded, because it ends by listing the sheet's styles and selecting
  // one, which ShowStylePreview below then reads.
  UpdateResouces();

  // The report starts as an empty one of its kind with the designer's
  // defaults.
  FReport->Clear();
  (new TrptDataPage(FReport))->SetName(QStringLiteral("Data"));
  TrptReportPage* page = dotMatrix ? new TrptDMPPage(FReport) : new TrptReportPage(FReport);
  page->SetName(QStringLiteral("Page1"));
  page->SetDefaults();
  // The designer may be null here; the page then keeps what SetDefaults gave it.
  if (FDesigner) FDesigner->ApplyReportDefaults(FReport);

  FillDatasets();
  ShowStylePreview();
  LoadLayoutPreview();
  // A dot-matrix report takes no style, so its steps end at the layout page; UpdateButtons uses
  // the same flag to find the last step.
  if (FDotMatrix) StyleTab->SetTabVisible(false);
  Pages->SetActivePageIndex(0);
  UpdateButtons();
}

TrptStdWizardForm::~TrptStdWizardForm() = default;

// The sheet's styles in its order, the built-in ones by their names in the
// language in force; the style a report takes keeps the name it has in the
// sheet.
void TrptStdWizardForm::FillStyleList() {
  // Pairs of a style's name in the sheet and the id of its translated text. Just the displayed
  // text changes; the sheet's own names are left as they are.
  static const char* const kBuiltIn[][2] = {{"Standard", "wzStyleStandard"},
                                            {"Soft gray", "wzStyleSoftGray"},
                                            {"Corporate", "wzStyleCorporate"}};
  // Read before the list is cleared, so that refilling it keeps the user's choice. On the first
  // fill the index is -1 and the clamp turns it into 0, which selects the first style; with three
  // styles, an index of 2 stays 2.
  const int selected = StyleLB->ItemIndex();
  QStringList names;
  for (int i = 0; i < FStyleSheet->Count(); ++i) {
    String name = FStyleSheet->Items(i)->Name;
    for (const auto& builtIn : kBuiltIn)
      if (name == QLatin1String(builtIn[0])) name = rptGetStr(QLatin1String(builtIn[1]));
    names << name;
  }
  StyleLB->Items()->Clear();
  // Row i must remain style i of the sheet, because ShowStylePreview and Choices use the row
  // number as an index into it.
  for (const String& name : names) StyleLB->Items()->Add(name);
  if (StyleLB->Count() > 0) StyleLB->SetItemIndex(std::clamp(selected, 0, StyleLB->Count() - 1));
}

void TrptStdWizardForm::UpdateResouces() {
  auto s = [](const char* id) { return rptGetStr(QString::fromLatin1(id)); };
  SetCaption(s("5600"));
  DataTab->SetCaption(s("5601"));
  FieldsTab->SetCaption(s("5602"));
  GroupsTab->SetCaption(s("5603"));
  LayoutTab->SetCaption(s("5604"));
  StyleTab->SetCaption(s("5605"));
  Step1L->SetCaption(s("5606"));
  Step2L->SetCaption(s("5607"));
  Step3L->SetCaption(s("5608"));
  Step4L->SetCaption(s("5609"));
  Step5L->SetCaption(s("5610"));
  AddFieldB->SetCaption(s("5611"));
  AddAllFieldsB->SetCaption(s("5612"));
  RemoveFieldB->SetCaption(s("5613"));
  RemoveAllFieldsB->SetCaption(s("5614"));
  AddGroupB->SetCaption(s("5615"));
  RemoveGroupB->SetCaption(s("5616"));
  SelectedFieldsL->SetCaption(s("5617"));
  AvailableFieldsL->SetCaption(s("5618"));
  AvailableFieldsL1->SetCaption(s("5618"));
  GroupsL->SetCaption(s("5619"));
  OrientationGB->SetCaption(s("5620"));
  LayoutGB->SetCaption(s("5621"));
  PortraitRB->SetCaption(s("5622"));
  LandscapeRB->SetCaption(s("5623"));
  TabularRB->SetCaption(s("5624"));
  ColumnarRB->SetCaption(s("5625"));
  FitWidthCB->SetCaption(s("5626"));
  BackB->SetCaption(s("5627"));
  NextB->SetCaption(s("5628"));
  FinishB->SetCaption(s("5629"));
  NewTableB->SetCaption(s("5630"));
  NewQueryB->SetCaption(s("5631"));
  CancelB->SetCaption(s("2"));
  // The style names depend on the language too, so the list is rebuilt along with the captions.
  FillStyleList();
}

// ------------------------------------------------------------- datasets --

void TrptStdWizardForm::FillDatasets() {
  // Fills the combo box and FDataSets in step, so that a combo row is also an index into the
  // vector. The list is sorted before the two are filled, and datasets of other kinds are left out
  // of both, which keeps the positions equal. FDataSets does not own what it points to.
  rtl::TStringList list;
  FReport->GetActiveDataSetList(list);
  list.Sort();
  FDataSets.clear();
  QStringList names;
  for (int i = 0; i < list.Count(); ++i)
    if (auto* ds = dynamic_cast<TrptCustomDBDataSet*>(list.GetObject(i))) {
      FDataSets.push_back(ds);
      names << ds->UserName();
    }
  DatasetsCB->SetItems(names);
  // With no dataset the index is -1, CurrentDataSet returns null and the field lists stay empty.
  DatasetsCB->SetItemIndex(names.isEmpty() ? -1 : 0);
  FillFields();
}

TrptDataSet* TrptStdWizardForm::CurrentDataSet() const {
  const int i = DatasetsCB->ItemIndex();
  return i >= 0 && i < int(FDataSets.size()) ? FDataSets[size_t(i)] : nullptr;
}

void TrptStdWizardForm::DatasetsCBChange(rtl::TObject*) { FillFields(); }

// Starts the fields page afresh for the current dataset. Fields chosen from the previous one are
// dropped, and the call at the end empties the groups as well.
void TrptStdWizardForm::FillFields() {
  FieldsLB->Clear();
  SelectedFieldsLB->Clear();
  if (TrptDataSet* ds = CurrentDataSet()) {
    rtl::TStringList fields;
    ds->GetFieldList(fields);
    FieldsLB->Items()->Assign(fields);
  }
  if (FieldsLB->Count() > 0) {
    FieldsLB->SetItemIndex(0);
    // A multi-select list keeps its selected rows apart from its current row, so both are set; the
    // add button then works without a click in the list.
    FieldsLB->SetSelected(0, true);
  }
  SelectedFieldsChanged();
}

// ---------------------------------------------------------------- fields --

void TrptStdWizardForm::SelectedFieldsChanged() {
  // The groups page works on its own copy of the chosen fields. Since the copy is made anew, even
  // a mere change of order discards the groups picked so far.
  AvailableFieldsLB->Items()->Assign(*SelectedFieldsLB->Items());
  GroupsLB->Clear();
}

// Copies the selected rows in ascending order, which keeps their order in `to`, and then deletes
// them from the last to the first so that the remaining indexes stay valid. From A B C D with B
// and C selected, `to` receives B, C; rows 2 and 1 are deleted and A D remain.
void TrptStdWizardForm::MoveSelected(ui::TListBox* from, ui::TListBox* to) {
  if (from->ItemIndex() < 0) return;
  int first = -1;
  std::vector<int> moved;
  for (int i = 0; i < from->Count(); ++i)
    if (from->Selected(i) || (!from->MultiSelect() && i == from->ItemIndex())) {
      if (first < 0) first = i;
      moved.push_back(i);
      to->Items()->Add(from->Items()->Get(i));
    }
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) from->Items()->Delete(*it);
  if (from->Count() == 0 || first < 0) return;
  // The selection settles where the first moved row was, or on the last row if that place is gone.
  // In the example above it is min(1, 1), which is D; moving D alone out of four rows gives min(3,
  // 2), which is C.
  const int at = std::min(first, from->Count() - 1);
  from->SetItemIndex(at);
  if (from->MultiSelect()) from->SetSelected(at, true);
}

// Swaps the texts of two rows in place. Both indexes must exist in the list; the callers check the
// ends before they call.
void TrptStdWizardForm::Exchange(ui::TListBox* list, int a, int b) {
  rtl::TStrings* items = list->Items();
  const String text = items->Get(a);
  items->Put(a, items->Get(b));
  items->Put(b, text);
}

void TrptStdWizardForm::AddFieldBClick(rtl::TObject*) {
  MoveSelected(FieldsLB, SelectedFieldsLB);
  SelectedFieldsChanged();
}

void TrptStdWizardForm::RemoveFieldBClick(rtl::TObject*) {
  // A removed field goes to the end of the available list, not back to its place in the dataset.
  MoveSelected(SelectedFieldsLB, FieldsLB);
  SelectedFieldsChanged();
}

void TrptStdWizardForm::AddAllFieldsBClick(rtl::TObject*) {
  // With nothing left to add, the chosen list keeps the order the user gave it. Otherwise it is
  // replaced by the dataset's full field list in the dataset's own order.
  if (FieldsLB->Count() == 0) return;
  rtl::TStringList fields;
  if (TrptDataSet* ds = CurrentDataSet()) ds->GetFieldList(fields);
  SelectedFieldsLB->Items()->Assign(fields);
  FieldsLB->Clear();
  SelectedFieldsChanged();
}

void TrptStdWizardForm::RemoveAllFieldsBClick(rtl::TObject*) {
  rtl::TStringList fields;
  // The fields are read from the dataset again instead of being moved back, which restores their
  // original order.
  if (TrptDataSet* ds = CurrentDataSet()) ds->GetFieldList(fields);
  FieldsLB->Items()->Assign(fields);
  SelectedFieldsLB->Clear();
  SelectedFieldsChanged();
}

void TrptStdWizardForm::FieldUpBClick(rtl::TObject*) {
  const int i = SelectedFieldsLB->ItemIndex();
  if (i <= 0) return;
  Exchange(SelectedFieldsLB, i - 1, i);
  SelectedFieldsLB->SetItemIndex(i);
  SelectedFieldsChanged();
}

void TrptStdWizardForm::FieldDownBClick(rtl::TObject*) {
  const int i = SelectedFieldsLB->ItemIndex();
  // The last row has nothing below it to change places with: of three fields, just rows 0 and 1
  // can move down.
  if (i < 0 || i >= SelectedFieldsLB->Count() - 1) return;
  Exchange(SelectedFieldsLB, i, i + 1);
  SelectedFieldsLB->SetItemIndex(i + 1);
  SelectedFieldsChanged();
}

// ---------------------------------------------------------------- groups --

void TrptStdWizardForm::AddGroupBClick(rtl::TObject*) {
  const int i = AvailableFieldsLB->ItemIndex();
  if (i < 0) return;
  GroupsLB->Items()->Add(AvailableFieldsLB->Items()->Get(i));
  // Taking the field out of this list keeps it from being grouped twice and also from being listed
  // as a plain field, because Choices reads its fields from here.
  AvailableFieldsLB->Items()->Delete(i);
  if (AvailableFieldsLB->Count() > 0)
    AvailableFieldsLB->SetItemIndex(std::min(i, AvailableFieldsLB->Count() - 1));
}

void TrptStdWizardForm::RemoveGroupBClick(rtl::TObject*) {
  const int i = GroupsLB->ItemIndex();
  if (i < 0) return;
  // The field returns at the end of the list, so it also comes last among the fields that Choices
  // collects.
  AvailableFieldsLB->Items()->Add(GroupsLB->Items()->Get(i));
  GroupsLB->Items()->Delete(i);
  if (GroupsLB->Count() > 0) GroupsLB->SetItemIndex(std::min(i, GroupsLB->Count() - 1));
}

void TrptStdWizardForm::GroupUpBClick(rtl::TObject*) {
  const int i = GroupsLB->ItemIndex();
  if (i <= 0) return;
  Exchange(GroupsLB, i - 1, i);
  GroupsLB->SetItemIndex(i);
}

void TrptStdWizardForm::GroupDownBClick(rtl::TObject*) {
  const int i = GroupsLB->ItemIndex();
  if (i < 0 || i >= GroupsLB->Count() - 1) return;
  Exchange(GroupsLB, i, i + 1);
  GroupsLB->SetItemIndex(i + 1);
}

// ------------------------------------------------------ layout and style --

void TrptStdWizardForm::LoadLayoutPreview() {
  // The preview is loaded anew for each change of layout, since the two layouts are separate
  // report texts. It is drawn in the sheet's first style, whatever is selected on the style page.
  LoadText(*FLayoutReport,
           TabularRB->Checked() ? rptWizardTabularPreview() : rptWizardColumnarPreview());
  if (FStyleSheet->Count() > 0) FLayoutReport->SetStyles(FStyleSheet->Items(0));
  LayoutPB->Invalidate();
}

void TrptStdWizardForm::ShowStylePreview() {
  // The sample is loaded once, while the report has no pages; later calls just apply another style
  // to it and repaint.
  if (FStyleReport->PagesCount() == 0) LoadText(*FStyleReport, rptWizardStylePreview());
  const int i = StyleLB->ItemIndex();
  if (i >= 0 && i < FStyleSheet->Count()) FStyleReport->SetStyles(FStyleSheet->Items(i));
  StylePB->Invalidate();
}

void TrptStdWizardForm::LayoutRBClick(rtl::TObject*) { LoadLayoutPreview(); }

void TrptStdWizardForm::StyleLBClick(rtl::TObject*) { ShowStylePreview(); }

void TrptStdWizardForm::PaintPreview(ui::TPaintBox* box, TrptReport* preview) {
  gfx::TCanvas* canvas = box->Canvas();
  canvas->Pen()->SetColor(gfx::clBlack);
  canvas->Brush()->SetColor(gfx::clWindow);
  canvas->Rectangle(0, 0, box->Width(), box->Height());
  // The memos are drawn 10 px in from the box's corner, at their own size
  // when they fit in the box with as much room left on the far sides, and
  // made smaller until they do otherwise.
  constexpr int kPreviewMargin = 10;
  // The far edges of the memos give the size of the drawing; objects of other kinds are neither
  // measured nor drawn.
  Extended right = 0, bottom = 0;
  for (TrptComponent* obj : preview->AllObjects())
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(obj)) {
      right = std::max(right, memo->Left() + memo->Width());
      bottom = std::max(bottom, memo->Top() + memo->Height());
    }
  // Starting at 1 means the preview is never enlarged, and taking the smaller ratio for both
  // directions keeps its proportions. A box 220 wide leaves 200 between the margins, so memos
  // reaching to 400 give a scale of 0.5.
  Extended scale = 1;
  if (right > 0) scale = std::min(scale, (box->Width() - 2 * kPreviewMargin) / right);
  if (bottom > 0) scale = std::min(scale, (box->Height() - 2 * kPreviewMargin) / bottom);
  // A box no larger than its two margins, 20 pixels, leaves no room to draw in.
  if (scale <= 0) return;
  for (TrptComponent* obj : preview->AllObjects())
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(obj))
      memo->Draw(canvas, scale, scale, kPreviewMargin, kPreviewMargin);
}

void TrptStdWizardForm::StylePBPaint(rtl::TObject*) { PaintPreview(StylePB, FStyleReport.get()); }

void TrptStdWizardForm::LayoutPBPaint(rtl::TObject*) {
  PaintPreview(LayoutPB, FLayoutReport.get());
}

// ---------------------------------------------------- dataset wizards --

void TrptStdWizardForm::NewTableBClick(rtl::TObject* sender) {
  // The button decides which class name to look for, and the first registry entry with that name
  // is used. If no entry has it, the click does nothing.
  const String wanted = sender == NewQueryB ? QStringLiteral("TrptDBQueryWizard")
                                            : QStringLiteral("TrptDBTableWizard");
  const TrptWizardCollection& registry = GetWizardRegistry();
  const rtl::TClassInfo* cls = nullptr;
  for (int i = 0; i < registry.Count() && !cls; ++i)
    if (const rtl::TClassInfo* c = registry.GetWizardItem(i)->ClassRef;
        c && c->ClassName() == wanted)
      cls = c;
  if (!cls) return;
  std::unique_ptr<rtl::TObject> made(cls->CreateInstance(FDesigner));
  auto* wizard = dynamic_cast<TrptCustomWizard*>(made.get());
  if (!wizard) return;
  // The dataset belongs to the report being built, which the designer
  // takes over only at Finish.
  wizard->SetReport(FReport);
  // Emptied first so that whatever the wizard adds is entry 0, where its name is read afterwards.
  FReport->DataSets()->Clear();
  if (!wizard->Execute()) return;
  TrptReportDataSets* added = FReport->DataSets();
  const String name = added->Count() > 0 && added->Items(0)->DataSet()
                          ? added->Items(0)->DataSet()->UserName()
                          : String();
  // Refilling selects row 0 and resets the fields, so the new dataset is then selected by name and
  // its fields are loaded in a second pass. Fields and groups chosen earlier are lost.
  FillDatasets();
  DatasetsCB->SetItemIndex(DatasetsCB->Items().indexOf(name));
  FillFields();
  added->Clear();
}

// ------------------------------------------------------------ navigation --

void TrptStdWizardForm::UpdateButtons() {
  // Without a style page the layout page is the last step. Finish is not touched here, so it does
  // not depend on the page shown.
  ui::TTabSheet* last = FDotMatrix ? LayoutTab : StyleTab;
  NextB->SetEnabled(Pages->ActivePage() != last);
  BackB->SetEnabled(Pages->ActivePage() != DataTab);
}

void TrptStdWizardForm::PagesChange(rtl::TObject*) {
  // Copying the fields leaves no assured current row, and AddGroupBClick does nothing without one,
  // so the first field is selected on arrival.
  if (Pages->ActivePage() == GroupsTab && AvailableFieldsLB->Count() > 0)
    AvailableFieldsLB->SetItemIndex(0);
  UpdateButtons();
}

void TrptStdWizardForm::NextBClick(rtl::TObject*) {
  Pages->SelectNextPage(true);
  // Called directly so that the buttons follow the new page. Running it twice for one change does
  // no harm: it selects the same row and sets the same button states.
  PagesChange(this);
}

void TrptStdWizardForm::BackBClick(rtl::TObject*) {
  Pages->SelectNextPage(false);
  PagesChange(this);
}

// Fields come from the groups page's list, not from the chosen fields, so the two results do not
// overlap. With Name, City and Sum chosen and City grouped, Fields is Name, Sum and Groups is
// City.
TrptWizardChoices TrptStdWizardForm::Choices() const {
  TrptWizardChoices c;
  c.DataSet = CurrentDataSet();
  for (int i = 0; i < AvailableFieldsLB->Count(); ++i)
    c.Fields << AvailableFieldsLB->Items()->Get(i);
  for (int i = 0; i < GroupsLB->Count(); ++i) c.Groups << GroupsLB->Items()->Get(i);
  c.Portrait = PortraitRB->Checked();
  c.Tabular = TabularRB->Checked();
  c.FitWidth = FitWidthCB->Checked();
  c.DotMatrix = FDotMatrix;
  const int style = StyleLB->ItemIndex();
  // For a dot-matrix report, or with no style selected, Styles keeps its default. A style set here
  // comes from the sheet that this form owns.
  if (!FDotMatrix && style >= 0 && style < FStyleSheet->Count())
    c.Styles = FStyleSheet->Items(style);
  return c;
}

void TrptStdWizardForm::FinishBClick(rtl::TObject*) {
  // The report is built before the dialog closes with OK, so a caller that sees mrOk finds it
  // complete. After a cancel it still holds the empty pages made by the constructor.
  rptBuildWizardReport(FReport, Choices());
  SetModalResult(ui::mrOk);
}

}  // namespace rpt
