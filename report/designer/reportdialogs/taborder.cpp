/*
 * Lets the user change the order of the windowed controls in one container. FormShow picks the
 * container, records its full object order and lists the matching controls; each move goes through
 * Exchange, which keeps the objects, the FListed vector and the list box lines in step and then
 * renumbers the tab positions. Moves act on the container at once, so FormHide undoes the object
 * order unless the dialog closed with OK.
 */
#include "report/designer/reportdialogs/taborder.h"

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/listbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/reportdialogs/dialogstrings.h"
#include "report/model/component.h"
#include "report/model/page.h"
#include "report/widgets/dialogcontrol.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptTabOrderEditorForm, TrptBaseForm)
void TrptTabOrderEditorForm::DescribeClass(rtl::TClassBuilder<TrptTabOrderEditorForm>& c) {
  using F = TrptTabOrderEditorForm;
  c.Property("Label1", &F::Label1);
  c.Property("ControlsLB", &F::ControlsLB);
  c.Property("UpB", &F::UpB);
  c.Property("DownB", &F::DownB);
  c.Property("OkB", &F::OkB);
  c.Property("CancelB", &F::CancelB);
  c.Method("FormShow", &F::FormShow);
  c.Method("FormHide", &F::FormHide);
  c.Method("UpBClick", &F::UpBClick);
  c.Method("DownBClick", &F::DownBClick);
}

TrptTabOrderEditorForm::TrptTabOrderEditorForm(rtl::TComponent* owner, TrptCustomDesigner* designer)
    : TrptBaseForm(owner), FDesigner(designer) {
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptTabOrderEditorForm"));
  UpdateResouces();
}

TrptTabOrderEditorForm::~TrptTabOrderEditorForm() = default;

void TrptTabOrderEditorForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("5400")));
  Label1->SetCaption(rptGetStr(QStringLiteral("5401")));
  UpB->SetCaption(rptGetStr(QStringLiteral("5402")));
  DownB->SetCaption(rptGetStr(QStringLiteral("5403")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

void TrptTabOrderEditorForm::FormShow(rtl::TObject*) {
  FParent = nullptr;
  // The first selected object becomes the container if it is a component; with no selection, or a
  // first object of another type, the page is used.
  if (FDesigner->SelectedObjects().Count() > 0)
    FParent = dynamic_cast<TrptComponent*>(FDesigner->SelectedObjects().Items(0));
  if (!FParent) FParent = FDesigner->Page();
  ControlsLB->Clear();
  FListed.clear();
  FOldOrder.clear();
  if (!FParent) return;
  // A copy of the whole order, unlisted objects included, because FormHide has to restore all of
  // it.
  FOldOrder = FParent->Objects().List();
  for (TrptComponent* obj : FOldOrder) {
    auto* control = dynamic_cast<TrptDialogControl*>(obj);
    // Objects without a windowed control are left out, as they have no tab position. This filter
    // is also what allows the static cast in Renumber.
    if (!control || !dynamic_cast<ui::TWinControl*>(control->Control())) continue;
    ControlsLB->Items()->Add(obj->Name() + QStringLiteral(": ") + obj->GetDescription());
    FListed.push_back(obj);
  }
}

void TrptTabOrderEditorForm::FormHide(rtl::TObject*) {
  if (ModalResult() == ui::mrOk || !FParent) return;
  // The recorded order comes back; tab positions stay as moved.
  TrptObjectsNotifyList& objects = FParent->Objects();
  // Working upwards, positions below k are already final. From A, B, C changed to B, A, C, step 0
  // moves A from 1 to 0 and the rest already fit. Objects no longer in the container are skipped.
  for (int k = 0; k < int(FOldOrder.size()); ++k) {
    const int at = objects.IndexOf(FOldOrder[size_t(k)]);
    if (at >= 0 && at != k) objects.Move(at, k);
  }
}

void TrptTabOrderEditorForm::Exchange(int a, int b) {
  TrptObjectsNotifyList& objects = FParent->Objects();
  int ia = objects.IndexOf(FListed[size_t(a)]);
  int ib = objects.IndexOf(FListed[size_t(b)]);
  // Listed neighbours may have unlisted objects between them, so real positions are looked up. For
  // A, x, B: moving 2 to 0 gives B, A, x; moving 1 to 2 gives B, x, A. The object between keeps
  // its place.
  if (ia > ib) std::swap(ia, ib);
  objects.Move(ib, ia);
  objects.Move(ia + 1, ib);
  std::swap(FListed[size_t(a)], FListed[size_t(b)]);
  rtl::TStrings* items = ControlsLB->Items();
  const String text = items->Get(a);
  items->Put(a, items->Get(b));
  items->Put(b, text);
  Renumber();
}

void TrptTabOrderEditorForm::Renumber() {
  // Two passes, so that no two controls share a position on the way.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < FListed.size(); ++i)
      if (auto* w = dynamic_cast<ui::TWinControl*>(
              static_cast<TrptDialogControl*>(FListed[i])->Control()))
        w->SetTabOrder(pass == 0 ? 1000 + int(i) : int(i));
}

void TrptTabOrderEditorForm::UpBClick(rtl::TObject*) {
  const int i = ControlsLB->ItemIndex();
  // Covers both no selection (-1) and the first entry, which has nothing above it.
  if (i <= 0) return;
  Exchange(i - 1, i);
  // The selection follows the moved entry, so repeated clicks carry it further up.
  ControlsLB->SetItemIndex(i - 1);
}

void TrptTabOrderEditorForm::DownBClick(rtl::TObject*) {
  const int i = ControlsLB->ItemIndex();
  if (i < 0 || i >= ControlsLB->Count() - 1) return;
  Exchange(i, i + 1);
  ControlsLB->SetItemIndex(i + 1);
}

}  // namespace rpt
