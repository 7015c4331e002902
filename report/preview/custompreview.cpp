/*
 * Gives a preview control its link to a report, a selection of objects and a set of in-place
 * editors, and carries edits made there back to the prepared pages. Copy, paste and the paste
 * query all go through SelectedManager, which takes the first selected object, checks the report's
 * button options, fills the event parameters and finds the editors for that object. An edit that
 * ends later comes back through the OnFinish callback set in those parameters. The report and page
 * pointers are borrowed, so Notification clears them when the report is freed, while the selection
 * and editors are owned here.
 */
#include "report/preview/custompreview.h"

#include <QAccessible>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/rtl/variant.h"
#include "platform/ui/accessible.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/component.h"
#include "report/model/reportcomponent.h"
#include "report/model/view.h"

namespace rpt {

RTL_CLASS_INFO(TrptCustomPreview, ui::TCustomControl)
void TrptCustomPreview::DescribeClass(rtl::TClassBuilder<TrptCustomPreview>&) {}

TrptCustomPreview::TrptCustomPreview(rtl::TComponent* owner)
    : ui::TCustomControl(owner), FSelectionList(std::make_unique<TrptSelectedObjectsList>()) {
  auto* w = new QWidget();
  ui::SetAccessibleRole(w, QAccessible::Pane);
  // Click focus lets a mouse press give the control the keyboard, while Tab passes it by.
  w->setFocusPolicy(Qt::ClickFocus);
  SetWidget(w);
  FInPlaceEditorsList.reset(rptComponentEditors().CreateEditorsInstances(evPreview, this));
}

TrptCustomPreview::~TrptCustomPreview() {
  // The pointer is already null when the report was freed first, because Notification cleared it,
  // and then there is nothing to detach from.
  if (!FReport) return;
  // The report stops drawing through this control: its next run would
  // otherwise tell a freed control that its cached pages go.
  if (FReport->Preview() == this) FReport->SetPreview(nullptr);
  FReport->RemoveFreeNotification(this);
}

// The pages pointer and the selection go together with the report, since both refer to what
// belonged to it. Forgetting them here keeps later calls such as HasButton and FinishInPlace on
// their null checks instead of on freed memory.
void TrptCustomPreview::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  ui::TCustomControl::Notification(component, operation);
  if (operation == rtl::opRemove && component == FReport) {
    FReport = nullptr;
    FPreviewPages = nullptr;
    FSelectionList->Forget();
  }
}

// Drops the page itself and the objects on it from the selection. Matches are gathered first and
// removed afterwards, because removing inside the index loop would shift the items and skip the
// one after each match.
void TrptCustomPreview::PageObjectsReleased(TrptComponent* page) {
  std::vector<rtl::TObject*> gone;
  for (int i = 0; i < FSelectionList->Count(); ++i) {
    auto* c = dynamic_cast<TrptComponent*>(FSelectionList->Items(i));
    if (c && (c == page || c->Page() == page)) gone.push_back(c);
  }
  for (rtl::TObject* c : gone) FSelectionList->Remove(c);
}

bool TrptCustomPreview::HasButton(TrptPreviewButton button) const {
  return FReport && FReport->PreviewOptions()->Buttons.Contains(button);
}

void TrptCustomPreview::SetDefaultEventParams(TrptInteractiveEventsParams& p) {
  p.EventSender = esPreview;
  p.Refresh = p.Modified = p.PopupVisible = p.FireParentEvent = p.GridAlign = false;
  p.EditorsList = FInPlaceEditorsList.get();
  p.OnFinish = [this](rtl::TObject* sender, bool refresh, bool modified) {
    FinishInPlace(sender, refresh, modified);
  };
  p.OffsetX = p.OffsetY = 0;
  p.Scale = 1;
  p.Sender = this;
  p.GridType = gtNone;
  p.GridX = p.GridY = 0;
  p.SelectionList = FSelectionList.get();
  // With no report attached editing is restricted too, not just when the option is off.
  p.EditRestricted = !(FReport && FReport->PreviewOptions()->AllowPreviewEdit);
}

// The page is updated before the content handler runs, and objects the handler adds to its list
// are stored after it. The handler's third argument starts as true and can ask for a repaint but
// not prevent one, since it is combined with refresh by "or" and a modified object repaints
// anyway.
void TrptCustomPreview::FinishInPlace(rtl::TObject* sender, bool refresh, bool modified) {
  auto* component = dynamic_cast<TrptComponent*>(sender);
  if (modified && component && FPreviewPages) {
    FPreviewPages->ModifyObject(component);
    // The report hears of the edited content as it does after a click that
    // changed an object: the object, a list for more objects its handler
    // changed, and whether to repaint.
    auto* printable = dynamic_cast<TrptReportComponent*>(component);
    if (FReport && printable && !printable->OnContentChanged().isEmpty()) {
      auto changed = std::make_unique<rtl::TList>();
      std::vector<rtl::Variant> args{rtl::Variant(static_cast<rtl::TObject*>(component)),
                                     rtl::Variant(static_cast<rtl::TObject*>(changed.get())),
                                     rtl::Variant(true)};
      FReport->DoParamEvent(printable->OnContentChanged(), args, true);
      refresh = refresh || args[2].AsBoolean();
      for (int i = 0; i < changed->Count(); ++i)
        if (auto* other = dynamic_cast<TrptView*>(changed->Items(i)))
          FPreviewPages->ModifyObject(other);
    }
  }
  if (refresh || modified) static_cast<IrptPreviewHost*>(this)->Repaint();
}

TrptComponent* TrptCustomPreview::FirstSelected() const {
  return FSelectionList->Count() > 0 ? dynamic_cast<TrptComponent*>(FSelectionList->Items(0))
                                     : nullptr;
}

// When nullptr comes back because nothing is selected or the button is not offered, params has not
// been filled, so callers must test the result before using it.
TrptComponentEditorsManager* TrptCustomPreview::SelectedManager(
    TrptPreviewButton button, TrptComponent*& object, TrptInteractiveEventsParams& params) {
  object = FirstSelected();
  if (!object || !HasButton(button)) return nullptr;
  SetDefaultEventParams(params);
  return rptFindEditorsManager(FInPlaceEditorsList.get(), object);
}

void TrptCustomPreview::InternalCopy() {
  TrptComponent* object = nullptr;
  TrptInteractiveEventsParams params;
  if (TrptComponentEditorsManager* manager = SelectedManager(pbCopy, object, params))
    manager->CopyContent(object, params, cptDefault);
}

void TrptCustomPreview::InternalPaste() {
  TrptComponent* object = nullptr;
  TrptInteractiveEventsParams params;
  TrptComponentEditorsManager* manager = SelectedManager(pbPaste, object, params);
  if (!manager) return;
  // The selection as it was: a group paste changes every object of it.
  std::vector<TrptComponent*> targets;
  // Collected before the paste, so the list does not depend on what the selection holds once the
  // editors have run.
  for (int i = 0; i < FSelectionList->Count(); ++i)
    if (auto* c = dynamic_cast<TrptComponent*>(FSelectionList->Items(i))) targets.push_back(c);
  manager->PasteContent(object, params, cptDefault);
  if (params.Modified && FPreviewPages)
    for (TrptComponent* c : targets) FPreviewPages->ModifyObject(c);
  if (params.Refresh || params.Modified) static_cast<IrptPreviewHost*>(this)->Repaint();
}

bool TrptCustomPreview::InternalIsPasteAvailable() {
  TrptComponent* object = nullptr;
  TrptInteractiveEventsParams params;
  TrptComponentEditorsManager* manager = SelectedManager(pbPaste, object, params);
  return manager && manager->IsPasteAvailable(object, params, cptDefault);
}

}  // namespace rpt
