/*
 * Edits the list of conditional highlights of a text object in a dialog whose controls are built
 * in code. ShowStep loads the object's highlights into the private copy FHighlights, the commands
 * change that copy, and HideStep writes it back when the result is OK. The rows of HighlightsLB
 * and the entries of FHighlights must keep the same order, since a row number is used as a
 * collection index. FCurHighlight points into the copy and is set through SelectEntry, which also
 * brings the controls up to date. The two steps run from showing and hiding the dialog, or from
 * HostControls and UnhostControls when another window holds the group boxes.
 */
#include "report/designer/editors/highlighteditor.h"

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checklst.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/customdesigner.h"
#include "report/designer/editors/buttonpictures.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/model/memoview.h"

namespace rpt {

// Nothing is published, because CreateControls makes the controls and binds their handlers
// directly.
RTL_CLASS_INFO(TrptHighlightEditorForm, TrptBaseForm)
void TrptHighlightEditorForm::DescribeClass(rtl::TClassBuilder<TrptHighlightEditorForm>&) {}

TrptHighlightEditorForm::TrptHighlightEditorForm(rtl::TComponent* owner)
    : TrptBaseForm(owner), FHighlights(std::make_unique<TrptHighlightCollection>()) {
  rptAddFormatStrings();
  SetBorderStyle(ui::bsDialog);
  SetClientWidth(524);
  SetClientHeight(282);
  // The controls must exist before UpdateResouces, which sets captions on them without checking
  // for null.
  CreateControls();
  UpdateResouces();
}

TrptHighlightEditorForm::~TrptHighlightEditorForm() = default;

// The form is passed as owner of every control, and HostControls later changes only the parent of
// the group boxes. The boxes keep margins of 8: the first ends at 8 + 264 = 272, the second starts
// at 280 and ends at 516, and the client width is 524.
void TrptHighlightEditorForm::CreateControls() {
  ConditionsGB = new ui::TGroupBox(this);
  ConditionsGB->SetName(QStringLiteral("ConditionsGB"));
  ConditionsGB->SetParent(this);
  ConditionsGB->SetBounds(8, 8, 264, 232);
  StyleGB = new ui::TGroupBox(this);
  StyleGB->SetName(QStringLiteral("StyleGB"));
  StyleGB->SetParent(this);
  StyleGB->SetBounds(280, 8, 236, 232);

  HighlightsLB = new ui::TListBox(this);
  HighlightsLB->SetName(QStringLiteral("HighlightsLB"));
  HighlightsLB->SetParent(ConditionsGB);
  HighlightsLB->SetBounds(8, 20, 164, 204);
  HighlightsLB->OnClick = [this](rtl::TObject*) { SelectEntry(HighlightsLB->ItemIndex()); };
  auto button = [this](ui::TWinControl* parent, const char* name, int left, int top,
                       std::function<void(rtl::TObject*)> click) {
    auto* b = new ui::TButton(this);
    b->SetName(QString::fromLatin1(name));
    b->SetParent(parent);
    b->SetBounds(left, top, 76, 25);
    b->OnClick = std::move(click);
    return b;
  };
  AddB = button(ConditionsGB, "AddB", 180, 20, [this](rtl::TObject* s) { AddBClick(s); });
  DeleteB = button(ConditionsGB, "DeleteB", 180, 50, [this](rtl::TObject* s) { DeleteBClick(s); });
  EditB = button(ConditionsGB, "EditB", 180, 80, [this](rtl::TObject* s) { EditBClick(s); });
  // Buttons with a picture of the shared designer list.
  auto pictured = [this](ui::TWinControl* parent, const char* name, int left, int top, int width,
                         std::function<void(rtl::TObject*)> click) {
    auto* b = new ui::TBitBtn(this);
    b->SetName(QString::fromLatin1(name));
    b->SetParent(parent);
    b->SetBounds(left, top, width, 25);
    b->SetWordWrap(true);
    b->OnClick = std::move(click);
    return b;
  };
  UpB = pictured(ConditionsGB, "UpB", 180, 130, 25, [this](rtl::TObject* s) { UpBClick(s); });
  DownB = pictured(ConditionsGB, "DownB", 180, 160, 25, [this](rtl::TObject* s) { DownBClick(s); });
  UpB->SetShowHint(true);
  DownB->SetShowHint(true);

  auto check = [this](const char* name, int top) {
    auto* c = new ui::TCheckBox(this);
    c->SetName(QString::fromLatin1(name));
    c->SetParent(StyleGB);
    // The offset of 4 centres the box on the button beside it: for top 20 the box covers 24 to 42
    // and the button 20 to 45.
    c->SetBounds(8, top + 4, 100, 18);
    return c;
  };
  FrameCB = check("FrameCB", 20);
  FillCB = check("FillCB", 50);
  FontCB = check("FontCB", 80);
  VisibleCB = check("VisibleCB", 110);
  FrameB = pictured(StyleGB, "FrameB", 104, 20, 124, [this](rtl::TObject* s) { FrameBClick(s); });
  FillB = pictured(StyleGB, "FillB", 104, 50, 124, [this](rtl::TObject* s) { FillBClick(s); });
  FontB = pictured(StyleGB, "FontB", 104, 80, 124, [this](rtl::TObject* s) { FontBClick(s); });
  SetButtonPictures();
  // The numbers 0 to 3 must match the cases in StyleBoxClick.
  FrameCB->OnClick = [this](rtl::TObject*) { StyleBoxClick(0, FrameCB->Checked()); };
  FillCB->OnClick = [this](rtl::TObject*) { StyleBoxClick(1, FillCB->Checked()); };
  FontCB->OnClick = [this](rtl::TObject*) { StyleBoxClick(2, FontCB->Checked()); };
  VisibleCB->OnClick = [this](rtl::TObject*) { StyleBoxClick(3, VisibleCB->Checked()); };

  PaintBox1 = new ui::TPaintBox(this);
  PaintBox1->SetName(QStringLiteral("PaintBox1"));
  PaintBox1->SetParent(StyleGB);
  PaintBox1->SetBounds(8, 140, 220, 84);
  PaintBox1->OnPaint = [this](rtl::TObject*) { PaintSample(); };

  OkB = new ui::TButton(this);
  OkB->SetName(QStringLiteral("OkB"));
  OkB->SetParent(this);
  OkB->SetBounds(360, 250, 75, 25);
  OkB->SetDefault(true);
  // OK has no click handler. It only sets the modal result, which HideStep reads when the dialog
  // hides to decide whether to save.
  OkB->SetModalResult(ui::mrOk);
  CancelB = new ui::TButton(this);
  CancelB->SetName(QStringLiteral("CancelB"));
  CancelB->SetParent(this);
  CancelB->SetBounds(441, 250, 75, 25);
  CancelB->SetCancel(true);
  CancelB->SetModalResult(ui::mrCancel);
}

// Runs again after a change of resolution, so the arrow captions are set either way: a picture
// that is present now clears an arrow left from an earlier run.
void TrptHighlightEditorForm::SetButtonPictures() {
  rptSetButtonPicture(UpB, epUp);
  rptSetButtonPicture(DownB, epDown);
  rptSetButtonPicture(FrameB, epFrameAll);
  rptSetButtonPicture(FillB, epFill);
  rptSetButtonPicture(FontB, epFont);
  // Arrows in letters where the pictures are missing.
  UpB->SetCaption(UpB->Glyph()->Empty() ? QStringLiteral("\u2191") : String());
  DownB->SetCaption(DownB->Glyph()->Empty() ? QStringLiteral("\u2193") : String());
}

// The null check covers a call that comes before CreateControls has made the buttons; then only
// the base class does its part.
void TrptHighlightEditorForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  // The shared pictures are cut anew for the new resolution.
  if (UpB) SetButtonPictures();
}

void TrptHighlightEditorForm::UpdateResouces() {
  SetCaption(rptFormatStr("4600"));
  ConditionsGB->SetCaption(rptFormatStr("4601"));
  AddB->SetCaption(rptFormatStr("4602"));
  DeleteB->SetCaption(rptFormatStr("4603"));
  EditB->SetCaption(rptFormatStr("4604"));
  StyleGB->SetCaption(rptFormatStr("4605"));
  FrameCB->SetCaption(rptFormatStr("4606"));
  FillCB->SetCaption(rptFormatStr("4607"));
  FontCB->SetCaption(rptFormatStr("4608"));
  VisibleCB->SetCaption(rptFormatStr("4609"));
  UpB->SetHint(rptFormatStr("4610"));
  DownB->SetHint(rptFormatStr("4611"));
  // Each style button reuses the text of its check box, so the pair stays alike in whatever
  // language is loaded; the dots are added here.
  FrameB->SetCaption(rptFormatStr("4606") + QStringLiteral("..."));
  FillB->SetCaption(rptFormatStr("4607") + QStringLiteral("..."));
  FontB->SetCaption(rptFormatStr("4608") + QStringLiteral("..."));
  OkB->SetCaption(rptFormatStr("1"));
  CancelB->SetCaption(rptFormatStr("2"));
}

void TrptHighlightEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  // When hosted, HostControls and UnhostControls run the steps themselves. Loading again here
  // would throw away edits made so far.
  if (!FHosted) ShowStep();
}

void TrptHighlightEditorForm::DoHide() {
  TrptBaseForm::DoHide();
  if (!FHosted) HideStep();
}

// FMemoView must be set before this call, because ShowStep loads from it at once. Only the group
// boxes move, so the OK and Cancel buttons stay behind and the host passes its result to
// UnhostControls.
void TrptHighlightEditorForm::HostControls(ui::TWinControl* host) {
  FHosted = true;
  ConditionsGB->SetParent(host);
  StyleGB->SetParent(host);
  ShowStep();
}

void TrptHighlightEditorForm::UnhostControls(int modalResult) {
  // The result is stored first because HideStep reads it in place of the form's own modal result.
  FHostedResult = modalResult;
  HideStep();
}

// Without a text object the list is simply empty. A blank condition is dropped only when it is the
// sole entry; with two or more highlights a blank one is listed like the rest.
void TrptHighlightEditorForm::ShowStep() {
  FHighlights->Clear();
  if (FMemoView) FHighlights->Assign(FMemoView->Highlights());
  // One highlight without a condition is the object's "no highlight".
  if (FHighlights->Count() == 1 &&
      static_cast<TrptHighlight*>(FHighlights->Items(0))->Condition().trimmed().isEmpty())
    FHighlights->Clear();
  HighlightsLB->Items()->Clear();
  for (int i = 0; i < FHighlights->Count(); ++i)
    HighlightsLB->Items()->Add(static_cast<TrptHighlight*>(FHighlights->Items(i))->Condition());
  // Selecting is needed even for an empty list: Clear has removed the old entries, and this resets
  // FCurHighlight to the first new one or to null.
  SelectEntry(FHighlights->Count() > 0 ? 0 : -1);
}

// Any result but OK leaves the text object as it was. Deleting the last highlight and pressing OK
// stores one entry without a condition, which ShowStep turns back into an empty list next time.
void TrptHighlightEditorForm::HideStep() {
  const int result = FHosted ? FHostedResult : ModalResult();
  if (result != ui::mrOk || !FMemoView) return;
  // A text object always keeps one highlight, without a condition when
  // it has none.
  if (FHighlights->Count() == 0) FHighlights->Add();
  FMemoView->Highlights()->Assign(FHighlights.get());
}

// An index outside the collection becomes -1, which means no selection and a null FCurHighlight.
// The row is set before UpdateControls, because that reads the row back from the list.
void TrptHighlightEditorForm::SelectEntry(int index) {
  if (index < 0 || index >= FHighlights->Count()) index = -1;
  HighlightsLB->SetItemIndex(index);
  FCurHighlight = index >= 0 ? static_cast<TrptHighlight*>(FHighlights->Items(index)) : nullptr;
  UpdateControls();
}

void TrptHighlightEditorForm::UpdateControls() {
  // Setting the check boxes below may raise their click events; while this flag is set,
  // StyleBoxClick ignores them instead of writing to the highlight.
  FUpdating = true;
  const bool has = FCurHighlight != nullptr;
  const int index = HighlightsLB->ItemIndex();
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{DeleteB, EditB, FrameCB, FillCB, FontCB, VisibleCB})
    c->SetEnabled(has);
  // With three highlights, row 0 allows only Down, row 1 allows both, and row 2 allows only Up,
  // since 2 < 2 fails.
  UpB->SetEnabled(has && index > 0);
  DownB->SetEnabled(has && index < FHighlights->Count() - 1);
  FrameCB->SetChecked(has && FCurHighlight->ApplyFrame());
  FillCB->SetChecked(has && FCurHighlight->ApplyFill());
  FontCB->SetChecked(has && FCurHighlight->ApplyFont());
  VisibleCB->SetChecked(has && FCurHighlight->Visible());
  // Each style button works only while its box is ticked. Testing has first keeps a null
  // FCurHighlight from being read.
  FrameB->SetEnabled(has && FCurHighlight->ApplyFrame());
  FillB->SetEnabled(has && FCurHighlight->ApplyFill());
  FontB->SetEnabled(has && FCurHighlight->ApplyFont());
  PaintBox1->Invalidate();
  FUpdating = false;
}

// An empty result means there is no new condition, and both callers then change nothing. Without a
// designer, adding and editing therefore have no effect.
String TrptHighlightEditorForm::AskExpression(const String& start) {
  return FDesigner ? FDesigner->InsertExpression(start) : String();
}

void TrptHighlightEditorForm::AddBClick(rtl::TObject*) {
  const String condition = AskExpression(QStringLiteral("Value = 0"));
  if (condition.isEmpty()) return;
  auto* h = static_cast<TrptHighlight*>(FHighlights->Add());
  h->SetCondition(condition);
  // The row is added at the end, as the highlight was, so the last index selects both.
  HighlightsLB->Items()->Add(condition);
  SelectEntry(FHighlights->Count() - 1);
}

void TrptHighlightEditorForm::EditBClick(rtl::TObject*) {
  if (!FCurHighlight) return;
  const String condition = AskExpression(FCurHighlight->Condition());
  if (condition.isEmpty()) return;
  FCurHighlight->SetCondition(condition);
  HighlightsLB->Items()->Put(HighlightsLB->ItemIndex(), condition);
  // The row is selected again after its text is replaced, so the list still marks the highlight
  // that FCurHighlight points to.
  HighlightsLB->SetItemIndex(FCurHighlight->Index());
}

void TrptHighlightEditorForm::DeleteBClick(rtl::TObject*) {
  if (!FCurHighlight) return;
  const int index = FCurHighlight->Index();
  // The pointer is dropped before its highlight is deleted, so nothing run in between can use a
  // dead object.
  FCurHighlight = nullptr;
  FHighlights->Delete(index);
  HighlightsLB->Items()->Delete(index);
  // The entry that moves up takes the selection, or the new last one. Of three entries, deleting
  // index 0 selects 0 and deleting index 2 selects min(2, 1) = 1; deleting the only entry gives
  // -1.
  SelectEntry(std::min(index, FHighlights->Count() - 1));
}

void TrptHighlightEditorForm::UpBClick(rtl::TObject*) {
  if (!FCurHighlight || FCurHighlight->Index() == 0) return;
  const int index = FCurHighlight->Index();
  // The row and the highlight are moved by the same step to keep both orders equal. The old index
  // is read beforehand, since SetIndex changes it.
  HighlightsLB->Items()->Move(index, index - 1);
  FCurHighlight->SetIndex(index - 1);
  SelectEntry(index - 1);
}

void TrptHighlightEditorForm::DownBClick(rtl::TObject*) {
  // With three highlights, index 2 is the last and goes no further, because 2 >= 3 - 1.
  if (!FCurHighlight || FCurHighlight->Index() >= FHighlights->Count() - 1) return;
  const int index = FCurHighlight->Index();
  HighlightsLB->Items()->Move(index, index + 1);
  FCurHighlight->SetIndex(index + 1);
  SelectEntry(index + 1);
}

void TrptHighlightEditorForm::StyleBoxClick(int which, bool checked) {
  if (FUpdating || !FCurHighlight) return;
  switch (which) {
    case 0:
      FCurHighlight->SetApplyFrame(checked);
      break;
    case 1:
      FCurHighlight->SetApplyFill(checked);
      break;
    case 2:
      FCurHighlight->SetApplyFont(checked);
      break;
    default:
      FCurHighlight->SetVisible(checked);
      break;
  }
  // Updates the button beside the box, which follows the tick, and has the sample painted again.
  UpdateControls();
}

void TrptHighlightEditorForm::FrameBClick(rtl::TObject*) {
  if (!FCurHighlight) return;
  // The dialog works on a local frame, and the highlight receives it only on OK, so Cancel leaves
  // the highlight alone.
  TrptFrame frame;
  frame.Assign(FCurHighlight->Frame());
  if (rptEditFrame(frame)) FCurHighlight->SetFrame(&frame);
  PaintBox1->Invalidate();
}

void TrptHighlightEditorForm::FillBClick(rtl::TObject*) {
  if (!FCurHighlight) return;
  // The copy is created with the highlight's own fill type before the values are assigned, as the
  // fill classes differ. The pointer for SetFill is taken after the editor returns, because the
  // editor is given the unique_ptr itself.
  std::unique_ptr<TrptCustomFill> fill = rptCreateFill(FCurHighlight->FillType());
  fill->Assign(FCurHighlight->Fill());
  if (rptEditFill(fill)) FCurHighlight->SetFill(fill.get());
  PaintBox1->Invalidate();
}

void TrptHighlightEditorForm::FontBClick(rtl::TObject*) {
  if (!FCurHighlight) return;
  ui::TFontDialog dialog(nullptr);
  dialog.SetFont(FCurHighlight->Font());
  if (dialog.Execute()) FCurHighlight->SetFont(dialog.Font());
  PaintBox1->Invalidate();
}

// The background is painted before the early returns, so having no current highlight, or one that
// hides the object, shows as a blank area. Otherwise a temporary text object takes on the
// highlight and draws itself.
void TrptHighlightEditorForm::PaintSample() {
  gfx::TCanvas* canvas = PaintBox1->Canvas();
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(gfx::clWindow);
  canvas->FillRect(gfx::TRect{0, 0, PaintBox1->Width(), PaintBox1->Height()});
  if (!FCurHighlight) return;
  const Extended scale = CurrentFormPPI() / 96.0L;
  TrptMemoView sample(nullptr);
  sample.SetText(rptFormatStr("dsSample"));
  sample.SetHAlign(haCenter);
  sample.SetVAlign(vaCenter);
  sample.ApplyHighlight(FCurHighlight);
  if (!sample.Visible()) return;
  // Bounds are in unscaled units, so the pixel size is divided by the scale. At 144 PPI the scale
  // is 1.5, and a paint box 330 pixels wide gives 330 / 1.5 - 4 = 216, which leaves a margin of 2
  // on both sides.
  sample.SetBounds(2, 2, PaintBox1->Width() / scale - 4, PaintBox1->Height() / scale - 4);
  sample.Draw(canvas, scale, scale, 0, 0);
}

// Both fields are set before ShowModal, because showing the dialog loads from FMemoView. Nothing
// is assigned here after OK: HideStep has written the highlights while the dialog was closing.
bool rptEditHighlights(TrptCustomMemoView* memo, TrptCustomDesigner* designer) {
  TrptHighlightEditorForm form(nullptr);
  form.FMemoView = memo;
  form.FDesigner = designer;
  return form.ShowModal() == ui::mrOk;
}

}  // namespace rpt
