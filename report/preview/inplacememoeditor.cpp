// Typing a memo's text in an edit control laid over the object.
#include <QFrame>
#include <QWidget>

#include "platform/graphics/graphics.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/keys.h"
#include "platform/ui/memo.h"
#include "report/model/memoview.h"
#include "report/preview/custompreview.h"
#include "report/preview/inplaceeditors.h"
#include "report/widgets/rptcombobox.h"

namespace rpt {

namespace {
// The designer's text tool (the pointer tools count select, hand, zoom,
// text, format, editor).
constexpr int kDesignTextTool = 3;
}  // namespace

// A preview is not the host itself but hands out the control that is. Another owner serves
// directly if it is a window control; otherwise, and for null, the result is null, which
// EditInPlace checks.
ui::TWinControl* rptInPlaceEditorHost(rtl::TComponent* owner) {
  if (auto* preview = dynamic_cast<TrptCustomPreview*>(owner)) return preview->EditorsHost();
  return dynamic_cast<ui::TWinControl*>(owner);
}

TrptInPlaceMemoEditorBase::TrptInPlaceMemoEditorBase(const rtl::TClassInfo* classRef,
                                                     rtl::TComponent* owner)
    : TrptInPlaceEditor(classRef, owner) {}

TrptInPlaceMemoEditorBase::~TrptInPlaceMemoEditorBase() {
  // Going with its owner: nothing is applied any more.
  FFinishing = true;
  // The handlers capture this, and the control is destroyed only after this body has run. Clearing
  // them keeps a late exit or change from calling into a half-destroyed editor.
  if (FInPlaceMemo) {
    FInPlaceMemo->OnExit = nullptr;
    FInPlaceMemo->OnChange = nullptr;
    FInPlaceMemo->OnKeyDown = nullptr;
  }
}

void TrptInPlaceMemoEditorBase::SetEditControl(std::unique_ptr<ui::TMemo> control) {
  FInPlaceMemo = std::move(control);
  ui::TMemo* memo = FInPlaceMemo.get();
  memo->SetVisible(false);
  memo->SetWordWrap(false);
  memo->SetWantTabs(true);
  if (auto* frame = qobject_cast<QFrame*>(memo->Widget())) frame->setFrameShape(QFrame::NoFrame);
  // Only changes made while the control is open for typing count. FillEditControl also sets the
  // text, and FFilling keeps that from passing as an edit.
  memo->OnChange = [this](rtl::TObject*) {
    if (!FFilling) FChanged = true;
  };
  memo->OnExit = [this](rtl::TObject*) { Finish(false); };
  // Both keys are set to 0 as used up, so the control does not act on them as well. Enter without
  // Ctrl is left alone and starts a new line.
  memo->OnKeyDown = [this](rtl::TObject*, rtl::Word& key, ui::TShiftState shift) {
    if (key == ui::VK_ESCAPE) {
      key = 0;
      Finish(true);
    } else if (key == ui::VK_RETURN && shift.Contains(ui::ssCtrl)) {
      key = 0;
      Finish(false);
    }
  };
}

bool TrptInPlaceMemoEditorBase::Editing() const { return FInPlaceMemo && FInPlaceMemo->Visible(); }

void TrptInPlaceMemoEditorBase::EditInPlace(rtl::TComponent* parent, const TrptRect&) {
  if (!FComponent || !FInPlaceMemo) return;
  ui::TWinControl* host = rptInPlaceEditorHost(parent ? parent : FOwner);
  if (!host) return;
  ui::TMemo* memo = FInPlaceMemo.get();
  if (memo->Parent() != host) memo->SetParent(host);
  const Extended left = FComponent->AbsLeft(), top = FComponent->AbsTop();
  const int dx = int(rtl::Round(FOffsetX)), dy = int(rtl::Round(FOffsetY));
  // Both edges are rounded, not the width, so the control meets the object's edges at fractional
  // zooms. With left 100, width 50, scale 1.5 and offset 10, x is 160 and x1 is 226 + 10 = 236,
  // giving a control 76 pixels wide.
  const int x = int(rtl::Round(left * FScale)) + dx;
  const int y = int(rtl::Round(top * FScale)) + dy;
  const int x1 = int(rtl::Round((left + FComponent->Width()) * FScale + 1)) + dx;
  const int y1 = int(rtl::Round((top + FComponent->Height()) * FScale + 1)) + dy;
  memo->SetBounds(x, y, x1 - x, y1 - y);
  FFilling = true;
  FillEditControl();
  FFilling = false;
  // Cleared after filling, so that closing without typing leaves the object untouched.
  FChanged = false;
  gfx::TColor color = gfx::clWhite;
  if (auto* view = dynamic_cast<TrptView*>(FComponent); view && view->Color() != gfx::clNone)
    color = view->Color();
  memo->SetColor(color);
  memo->SetVisible(true);
  memo->BringToFront();
  if (memo->CanFocus()) memo->SetFocus();
  memo->SelectAll();
  FEdited = false;
}

// Hiding a focused control can raise its exit event, which calls Finish again. FFinishing stops
// that inner call, which after Escape would otherwise ask to keep the text that is being dropped.
void TrptInPlaceMemoEditorBase::Finish(bool discard) {
  if (FFinishing || !Editing()) return;
  FFinishing = true;
  ui::TWinControl* host = FInPlaceMemo->Parent();
  const bool destroying = FInPlaceMemo->IsDestroying() || (host && host->IsDestroying());
  // An object going away (its page dropped) is a component no more.
  const bool alive = dynamic_cast<TrptView*>(FComponent) != nullptr;
  // The text is stored first and DoFinishInPlace called afterwards, so whoever is told finds the
  // new text in the object. Nothing is stored while the control or its host is being destroyed.
  if (!destroying && !discard && FChanged && alive) {
    ApplyEditControl();
    DoFinishInPlace(FComponent, true, true);
    FEdited = true;
  }
  FChanged = false;
  FInPlaceMemo->SetVisible(false);
  FFinishing = false;
}

// With no control open, Finish returns at once and the result still tells of the last session,
// since FEdited is cleared only when the next one opens.
bool TrptInPlaceMemoEditorBase::EditInPlaceDone() {
  Finish(false);
  return FEdited;
}

bool TrptInPlaceMemoEditorBase::DoMouseUp(int x, int y, TrptMouseButton button,
                                          TrptShiftState shift,
                                          TrptInteractiveEventsParams& eventParams) {
  const bool handled = TrptInPlaceEditor::DoMouseUp(x, y, button, shift, eventParams);
  // The callback has to be in place before closing, because closing may store the text and call
  // DoFinishInPlace. The open edit is closed before a new one starts, as both use the same
  // control.
  OnFinishInPlace = eventParams.OnFinish;
  EditInPlaceDone();
  OnFinishInPlace = eventParams.OnFinish;
  const bool open = eventParams.EventSender == esDesigner
                        ? eventParams.EditMode == kDesignTextTool
                        : shift.Contains(ssAlt) && FComponent &&
                              !FComponent->Restrictions().Contains(rfDontEditInPreview);
  if (open)
    EditInPlace(eventParams.Sender ? dynamic_cast<rtl::TComponent*>(eventParams.Sender) : FOwner,
                TrptRect{});
  return handled;
}

// Reports the wheel as handled while the control is open. Its bounds were worked out on opening,
// and nothing here moves it along with a scrolled page.
bool TrptInPlaceMemoEditorBase::DoMouseWheel(TrptShiftState, int, int, int,
                                             TrptInteractiveEventsParams&) {
  return Editing();
}

void TrptInPlaceMemoEditorBase::FinalizeUI(TrptInteractiveEventsParams& eventParams) {
  const bool done = EditInPlaceDone();
  // Combined with the existing value, so a refresh already asked for is not lost.
  eventParams.Refresh = eventParams.Refresh || done;
}

// ----------------------------------------------------------------- text ---

TrptInPlaceTextEditorBase::TrptInPlaceTextEditorBase(const rtl::TClassInfo* classRef,
                                                     rtl::TComponent* owner)
    : TrptInPlaceMemoEditorBase(classRef, owner) {
  // A virtual call from a constructor runs this class's version, so an override of
  // CreateEditControl in a descendant is not reached from here.
  CreateEditControl();
}

void TrptInPlaceTextEditorBase::CreateEditControl() {
  SetEditControl(std::make_unique<TUnicodeMemo>(nullptr));
}

void TrptInPlaceMemoEditor::FillEditControl() {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(FComponent);
  if (!memo) return;
  ui::TMemo* edit = FInPlaceMemo.get();
  edit->SetWordWrap(memo->WordWrap());
  edit->SetAlignment(memo->HAlign() == haLeft    ? ui::taLeftJustify
                     : memo->HAlign() == haRight ? ui::taRightJustify
                                                 : ui::taCenter);
  String text = memo->Text();
  // Cuts one closing line break, which would show as an empty last line: "a" CR LF becomes "a",
  // while a text ending in two breaks keeps the first.
  if (text.endsWith(u'\n')) {
    text.chop(1);
    if (text.endsWith(u'\r')) text.chop(1);
  }
  edit->SetText(text);
  edit->SetAlignment(edit->Alignment());
  edit->Font()->Assign(memo->Font());
  // Must follow Assign, which brings the unscaled height. A height of -12 at scale 2 becomes -24.
  edit->Font()->SetHeight(int(rtl::Round(memo->Font()->Height() * FScale)));
}

// The text goes back without the closing line break that FillEditControl cut. Finish calls this
// only for a changed text, so an unedited memo keeps its break.
void TrptInPlaceMemoEditor::ApplyEditControl() {
  if (auto* memo = dynamic_cast<TrptCustomMemoView*>(FComponent))
    memo->SetText(FInPlaceMemo->Text());
}

}  // namespace rpt
