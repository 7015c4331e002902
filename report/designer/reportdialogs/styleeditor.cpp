/*
 * Lets the user edit a report's named styles in a dialog that works on its own set, filled from
 * the report in the constructor and handed back by OkBClick. Each tree node carries a pointer to
 * its style, so the tree has to be emptied before styles are freed or reloaded and filled again by
 * ListStyles afterwards. Commands change the style under the selected node, then UpdateControls or
 * an invalidated paint box shows the result. Two flags stop event loops: FListing while the tree
 * is being refilled, FIsLocked while check boxes are set from code.
 */
#include "report/designer/reportdialogs/styleeditor.h"

#include <QFileInfo>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/checklst.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/keys.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/reportdialogs/dialogstrings.h"
#include "report/engine/report.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/model/styles.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// The replacement editor lives in a function-local static, built on the first call, so it can be
// set before any form exists. While it is empty, ColorBClick falls back to the built-in editor.
TrptStyleFillEditor& FillEditor() {
  static TrptStyleFillEditor editor;
  return editor;
}

TrptStyleFrameEditor& FrameEditor() {
  static TrptStyleFrameEditor editor;
  return editor;
}

// Function key codes are consecutive, so F2 is the code of F1 plus one: 112 + 1 = 113.
constexpr rtl::Word kF2 = ui::VK_F1 + 1;
constexpr gfx::TColor kSampleFrameColor = 8421504;

}  // namespace

void rptSetStyleFillEditor(TrptStyleFillEditor editor) { FillEditor() = std::move(editor); }
void rptSetStyleFrameEditor(TrptStyleFrameEditor editor) { FrameEditor() = std::move(editor); }

// The names given here are what the stored form is matched against, so a renamed control or
// handler has to change in both places. FontColorCB is missing on purpose of the list: the
// constructor creates it and connects its event itself.
RTL_CLASS_INFO(TrptStyleEditorForm, TrptBaseForm)
void TrptStyleEditorForm::DescribeClass(rtl::TClassBuilder<TrptStyleEditorForm>& c) {
  using F = TrptStyleEditorForm;
  c.Property("ToolBar", &F::ToolBar);
  c.Property("AddB", &F::AddB);
  c.Property("DeleteB", &F::DeleteB);
  c.Property("EditB", &F::EditB);
  c.Property("LoadB", &F::LoadB);
  c.Property("SaveB", &F::SaveB);
  c.Property("CancelB", &F::CancelB);
  c.Property("OkB", &F::OkB);
  c.Property("StylesTV", &F::StylesTV);
  c.Property("PaintBox", &F::PaintBox);
  c.Property("ColorB", &F::ColorB);
  c.Property("FontB", &F::FontB);
  c.Property("FrameB", &F::FrameB);
  c.Property("DefCB", &F::DefCB);
  c.Property("ApplyFillCB", &F::ApplyFillCB);
  c.Property("ApplyFontCB", &F::ApplyFontCB);
  c.Property("ApplyFrameCB", &F::ApplyFrameCB);
  c.Method("AddBClick", &F::AddBClick);
  c.Method("DeleteBClick", &F::DeleteBClick);
  c.Method("EditBClick", &F::EditBClick);
  c.Method("LoadBClick", &F::LoadBClick);
  c.Method("SaveBClick", &F::SaveBClick);
  c.Method("OkBClick", &F::OkBClick);
  c.Method("CancelBClick", &F::CancelBClick);
  c.Method("ColorBClick", &F::ColorBClick);
  c.Method("DefCBClick", &F::DefCBClick);
  c.Method("ApplyCBClick", &F::ApplyCBClick);
  c.Method("StylesTVChange", &F::StylesTVChange);
  c.Method("StylesTVEdited", &F::StylesTVEdited);
  c.Method("PaintBoxPaint", &F::PaintBoxPaint);
  c.Method("FormKeyDown", &F::FormKeyDown);
  c.Method("FormShow", &F::FormShow);
}

// InitLibraryForm has to run before any control is touched, because the control pointers are null
// until then. The dialog strings are added first so that UpdateResouces can find its captions.
TrptStyleEditorForm::TrptStyleEditorForm(rtl::TComponent* owner, TrptReport* report)
    : TrptBaseForm(owner), FReport(report), FStyles(std::make_unique<TrptStyles>()) {
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptStyleEditorForm"));
  ToolBar->SetImages(rptGetResources()->MainButtonImages());
  FontColorCB = new TrptColorComboBox(this);
  FontColorCB->SetParent(DefCB->Parent());
  // The colour box has no place in the stored form, so it borrows one: the left edge and size of
  // DefCB, on the row of the font button.
  FontColorCB->SetBounds(DefCB->Left(), FontB->Top() + 3, DefCB->Width(), DefCB->Height());
  FontColorCB->SetShowColorName(true);
  FontColorCB->OnColorChanged = [this](rtl::TObject* sender) { FontColorChanged(sender); };
  DefCB->SetChecked(true);
  // The set is filled before ListStyles(0), which reads it and ends by setting the state of the
  // buttons.
  FStyles->Assign(report->Styles());
  UpdateResouces();
  ListStyles(0);
}

TrptStyleEditorForm::~TrptStyleEditorForm() = default;

void TrptStyleEditorForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("5100")));
  ColorB->SetCaption(rptGetStr(QStringLiteral("5101")));
  FontB->SetCaption(rptGetStr(QStringLiteral("5102")));
  FrameB->SetCaption(rptGetStr(QStringLiteral("5103")));
  const std::pair<ui::TToolButton*, const char*> buttons[] = {
      {AddB, "5104"},  {DeleteB, "5105"}, {EditB, "5106"}, {LoadB, "5107"},
      {SaveB, "5108"}, {CancelB, "2"},    {OkB, "1"}};
  for (auto [button, id] : buttons) {
    // The hint is set first because the caption is then copied from it, which keeps both texts
    // equal.
    button->SetHint(rptGetStr(QString::fromLatin1(id)));
    button->SetCaption(button->Hint());
  }
  DefCB->SetCaption(rptGetStr(QStringLiteral("2480")));
}

void TrptStyleEditorForm::FormShow(rtl::TObject*) { UpdateControls(); }

// ---------------------------------------------------------------- the list --

TrptStyleItem* TrptStyleEditorForm::SelectedStyle() const {
  // While the tree is being emptied or filled there is no selected style, even if a node is
  // current, so an event raised halfway cannot reach a style through a node that is about to go.
  if (FListing) return nullptr;
  ui::TTreeNode* node = StylesTV->Selected();
  return node ? static_cast<TrptStyleItem*>(node->Data()) : nullptr;
}

void TrptStyleEditorForm::ClearList() {
  // Clearing can raise change events; the flag makes StylesTVChange ignore them.
  FListing = true;
  StylesTV->Items()->Clear();
  FListing = false;
}

void TrptStyleEditorForm::ListStyles(int index) {
  ClearList();
  // ClearList leaves the flag off, so it is raised again for the filling and the selecting below.
  FListing = true;
  ui::TTreeNodes* items = StylesTV->Items();
  items->BeginUpdate();
  for (int i = 0; i < FStyles->Count(); ++i)
    items->AddObject(nullptr, FStyles->Items(i)->Name(), FStyles->Items(i));
  items->EndUpdate();
  // After deleting the last of three styles, index is 2 and the count 2, so index 1 is selected.
  // With an empty set the index becomes -1 and nothing is selected.
  if (index >= items->Count()) index = items->Count() - 1;
  if (index >= 0) StylesTV->SetSelected(items->Item(index));
  // The flag has to drop before UpdateControls, since SelectedStyle answers null while it is up
  // and the controls would all be disabled.
  FListing = false;
  UpdateControls();
}

void TrptStyleEditorForm::StylesTVChange(rtl::TObject*, ui::TTreeNode*) {
  if (!FListing) UpdateControls();
}

// Brings the controls in line with the selected style and asks for a new sample. Each editing
// button follows its own apply flag, while deleting and renaming depend on whether the style is
// inherited.
void TrptStyleEditorForm::UpdateControls() {
  LoadB->SetEnabled(!FReport->IsAncestor());
  TrptStyleItem* style = SelectedStyle();
  if (!style) {
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{
             ColorB, FontB, FontColorCB, FrameB, ApplyFillCB, ApplyFontCB, ApplyFrameCB})
      c->SetEnabled(false);
    DeleteB->SetEnabled(false);
    EditB->SetEnabled(false);
  } else {
    // Setting a check box may raise ApplyCBClick, which copies all three boxes into the style.
    // Without the lock the first change would write the two boxes not yet updated, still showing
    // the previous style, over this style's flags.
    FIsLocked = true;
    ApplyFillCB->SetChecked(style->ApplyFill);
    ApplyFontCB->SetChecked(style->ApplyFont);
    ApplyFrameCB->SetChecked(style->ApplyFrame);
    FIsLocked = false;
    for (ui::TControl* c :
         std::initializer_list<ui::TControl*>{ApplyFillCB, ApplyFontCB, ApplyFrameCB})
      c->SetEnabled(true);
    ColorB->SetEnabled(style->ApplyFill);
    FontB->SetEnabled(style->ApplyFont);
    FontColorCB->SetEnabled(style->ApplyFont);
    if (style->ApplyFont) FontColorCB->SetColor(style->Font()->Color());
    FrameB->SetEnabled(style->ApplyFrame);
    DeleteB->SetEnabled(!style->IsInherited);
    EditB->SetEnabled(!style->IsInherited);
    // The lock keeps DefCBClick from acting on a tick that merely reflects the style.
    FIsLocked = true;
    DefCB->SetChecked(style->Font()->Charset() == gfx::DEFAULT_CHARSET);
    FIsLocked = false;
  }
  PaintBox->Invalidate();
}

// ---------------------------------------------------------------- the sample

void TrptStyleEditorForm::PaintBoxPaint(rtl::TObject*) {
  gfx::TCanvas* canvas = PaintBox->Canvas();
  const gfx::TRect r = PaintBox->ClientRect();
  canvas->Brush()->SetColor(gfx::clWindow);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Pen()->SetColor(kSampleFrameColor);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  TrptStyleItem* style = SelectedStyle();
  if (!style) return;
  TrptMemoView memo(nullptr);
  memo.ApplyStyle(style->Look());
  memo.SetText(rptGetStr(QStringLiteral("dsStyleSample")));
  memo.SetGapX(20);
  memo.SetGapY(10);
  // Text, style and gaps are in place before the object is measured, and the measured size is what
  // the centring below uses.
  memo.SetWidth(memo.CalcWidth());
  memo.SetHeight(memo.CalcHeight());
  // Converts between report units and screen pixels. With a scale of 1.5, a box 300 pixels wide is
  // 200 units; a memo 100 units wide gets a left of 50, which is drawn at pixel 75 and leaves 75
  // pixels on the other side too.
  const Extended s = CurrentFormPPI() / Extended(rptBasePPI);
  memo.SetLeft((PaintBox->Width() / s - memo.Width()) / 2);
  memo.SetTop((PaintBox->Height() / s - memo.Height()) / 2);
  memo.Draw(canvas, s, s, 0, 0);
}

// ---------------------------------------------------------------- commands --

void TrptStyleEditorForm::AddBClick(rtl::TObject*) {
  TrptStyleItem* style = FStyles->Add();
  style->CreateUniqueName();
  ListStyles(FStyles->Count() - 1);
  // In-place editing needs a form on screen; called while the form is hidden, the style just keeps
  // its generated name.
  if (Visible()) EditBClick(this);
}

void TrptStyleEditorForm::DeleteBClick(rtl::TObject*) {
  TrptStyleItem* style = SelectedStyle();
  if (!style || style->IsInherited) return;
  // The index must be read while the style still exists. It then serves as the new selection:
  // deleting index 1 of three selects the style that was at index 2.
  const int index = style->Index();
  // The list lets go of the style before it goes.
  ClearList();
  // Nothing here removes the style from FStyles separately; ListStyles reads the set straight
  // afterwards and counts on the deleted item having left it.
  delete style;
  ListStyles(index);
}

void TrptStyleEditorForm::EditBClick(rtl::TObject*) {
  // F2 comes here as well as the button, so the enabled state is tested again to keep inherited
  // styles from being renamed.
  if (ui::TTreeNode* node = StylesTV->Selected(); node && EditB->Enabled()) node->EditText();
}

// Called with the text the user typed; whatever `text` holds on return is what the node shows.
// Each refusal therefore puts the old name back.
void TrptStyleEditorForm::StylesTVEdited(rtl::TObject*, ui::TTreeNode* node, String& text) {
  auto* style = static_cast<TrptStyleItem*>(node->Data());
  if (!style || text == style->Name()) return;
  if (!EditB->Enabled()) {
    text = style->Name();
    return;
  }
  try {
    style->SetName(text);
  } catch (const rtl::Exception& e) {
    // The style keeps its name, and the list shows it.
    text = style->Name();
    rptShowError(e.Message());
  }
}

void TrptStyleEditorForm::ColorBClick(rtl::TObject* sender) {
  TrptStyleItem* style = SelectedStyle();
  if (!style) return;
  // Without a sender the tag is 0, which matches no branch, so only the sample is redrawn.
  const int tag = sender ? static_cast<rtl::TComponent*>(sender)->Tag() : 0;
  if (tag == 2) {
    // The editor gets a fill of the same kind with the same settings, and may put a different
    // object in the pointer. The style is touched only after OK, so a cancelled edit leaves no
    // trace.
    std::unique_ptr<TrptCustomFill> copy = rptCreateFill(style->FillType());
    copy->Assign(style->Fill());
    const bool ok = FillEditor() ? FillEditor()(this, copy) : rptEditFill(copy);
    if (ok) style->SetFill(copy.get());
  } else if (tag == 3) {
    ui::TFontDialog dialog(nullptr);
    dialog.SetFont(style->Font());
    if (dialog.Execute()) {
      style->SetFont(dialog.Font());
      FontColorCB->SetColor(style->Font()->Color());
    }
    // This stands outside the Execute test: with the box ticked the default character set is put
    // back after the dialog whether or not it was confirmed, as the chosen font may bring its own.
    if (DefCB->Checked()) style->Font()->SetCharset(gfx::DEFAULT_CHARSET);
  } else if (tag == 4) {
    TrptFrame copy;
    copy.Assign(style->Frame());
    const bool ok = FrameEditor() ? FrameEditor()(this, copy) : rptEditFrame(copy);
    if (ok) style->SetFrame(&copy);
  }
  PaintBox->Invalidate();
}

void TrptStyleEditorForm::FontColorChanged(rtl::TObject*) {
  // Colour changes that arrive while the controls are being loaded are not edits by the user.
  if (FIsLocked) return;
  if (TrptStyleItem* style = SelectedStyle()) style->Font()->SetColor(FontColorCB->Color());
  PaintBox->Invalidate();
}

void TrptStyleEditorForm::DefCBClick(rtl::TObject*) {
  if (FIsLocked) return;
  TrptStyleItem* style = SelectedStyle();
  // Ticking sets the default character set; clearing the tick changes nothing in the style, whose
  // character set then comes from the font dialog.
  if (style && DefCB->Checked()) style->Font()->SetCharset(gfx::DEFAULT_CHARSET);
}

void TrptStyleEditorForm::ApplyCBClick(rtl::TObject*) {
  if (FIsLocked) return;
  TrptStyleItem* style = SelectedStyle();
  if (!style) return;
  // All three flags are taken at once, whichever box was clicked. UpdateControls then enables or
  // disables the matching edit buttons.
  style->ApplyFont = ApplyFontCB->Checked();
  style->ApplyFill = ApplyFillCB->Checked();
  style->ApplyFrame = ApplyFrameCB->Checked();
  UpdateControls();
}

void TrptStyleEditorForm::LoadStyles(const String& fileName) {
  // The nodes point at styles that loading may replace, so they go first. The tree is filled again
  // on both ways out, and the exception still reaches the caller.
  ClearList();
  try {
    FStyles->LoadFromFile(fileName);
  } catch (...) {
    // What the set holds now stays listed.
    ListStyles(0);
    throw;
  }
  ListStyles(0);
}

void TrptStyleEditorForm::SaveStyles(const String& fileName) {
  // The last extension is replaced and earlier dots stay: "lib/my.old.txt" is written to
  // "lib/my.old.rs3". A bare "styles" becomes "./styles.rs3", since QFileInfo gives "." as its
  // path.
  const QFileInfo info(fileName);
  const String target =
      info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".rs3");
  FStyles->SaveToFile(target);
}

namespace {

// Dialog filter format: the text shown, a bar, then the pattern.
String StyleFilter() {
  return rptGetStr(QStringLiteral("dsStyleFile")) + QStringLiteral(" (*.rs3)|*.rs3");
}

}  // namespace

void TrptStyleEditorForm::LoadBClick(rtl::TObject*) {
  ui::TOpenDialog dialog(nullptr);
  dialog.SetFilter(StyleFilter());
  dialog.SetInitialDir(OpenDir);
  if (dialog.Execute()) LoadStyles(dialog.FileName());
}

void TrptStyleEditorForm::SaveBClick(rtl::TObject*) {
  ui::TSaveDialog dialog(nullptr);
  dialog.SetFilter(StyleFilter());
  dialog.SetInitialDir(SaveDir);
  if (dialog.Execute()) SaveStyles(dialog.FileName());
}

void TrptStyleEditorForm::OkBClick(rtl::TObject*) {
  // The working set replaces the report's styles here, before the modal result ends the dialog.
  FReport->Styles()->Assign(FStyles.get());
  SetModalResult(ui::mrOk);
}

void TrptStyleEditorForm::CancelBClick(rtl::TObject*) { SetModalResult(ui::mrCancel); }

void TrptStyleEditorForm::FormKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState) {
  // During a rename the keys belong to the in-place editor: Escape there should drop the new name,
  // not close the dialog. Below, setting the key to 0 marks it as handled.
  if (StylesTV->IsEditing()) return;
  if (key == kF2) {
    EditBClick(this);
    key = 0;
  } else if (key == ui::VK_ESCAPE) {
    // As Cancel: the report's styles stay as they were.
    CancelBClick(this);
    key = 0;
  }
}

}  // namespace rpt
