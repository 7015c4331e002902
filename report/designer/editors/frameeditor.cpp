/*
 * Runs a modal dialog that edits a frame's sides, line settings and drop shadow on a private copy,
 * FFrame. The controls come from a form description, and their events write into FFrame; Refresh
 * then carries its state back to the side buttons, the shadow controls and the sample. Clicks on a
 * side button and clicks on the sample both end in ChooseSide. FRefreshing marks the time Refresh
 * is setting controls, so that handlers which check it ignore events raised by that. rptEditFrame
 * loads the copy before the dialog is shown and hands it back only on OK.
 */
#include "report/designer/editors/frameeditor.h"

#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/buttonpictures.h"
#include "report/designer/editors/editorplacement.h"
#include "report/model/messageboxes.h"
#include "report/model/utils.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

const char* const kWidths[] = {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5"};

// Turns the exception of a failed parse into false. The assignment happens only after
// rptParseFloat has returned, so on failure the caller's variable keeps what it held.
bool ParseWidth(const String& text, Extended& value) {
  try {
    value = rptParseFloat(text);
    return true;
  } catch (const rtl::Exception&) {
    return false;
  }
}

// The pointer leads to the frame's own line, so a setter called through it changes the frame
// directly. ChooseSide uses the result at once, so side must be one of the four.
TrptFrameLine* LineOf(TrptFrame* frame, TrptFrameType side) {
  switch (side) {
    case ftLeft:
      return frame->LeftLine();
    case ftRight:
      return frame->RightLine();
    case ftTop:
      return frame->TopLine();
    case ftBottom:
      return frame->BottomLine();
  }
  return nullptr;
}

}  // namespace

RTL_CLASS_INFO(TrptFrameEditorForm, TrptBaseForm)
void TrptFrameEditorForm::DescribeClass(rtl::TClassBuilder<TrptFrameEditorForm>& c) {
  using F = TrptFrameEditorForm;
  // These names tie the form description to the members: nothing here creates the controls, yet
  // the constructor uses them right after InitLibraryForm. A name changed here must change in the
  // description too.
  c.Property("SampleC", &F::SampleC);
  c.Property("LineStyleC", &F::LineStyleC);
  c.Property("LineColorCB", &F::LineColorCB);
  c.Property("ShadowColorCB", &F::ShadowColorCB);
  c.Property("LineWidthCB", &F::LineWidthCB);
  c.Property("ShadowWidthCB", &F::ShadowWidthCB);
  c.Property("ShadowCB", &F::ShadowCB);
  c.Property("SidesTB", &F::SidesTB);
  c.Property("FrameTopB", &F::FrameTopB);
  c.Property("FrameBottomB", &F::FrameBottomB);
  c.Property("FrameLeftB", &F::FrameLeftB);
  c.Property("FrameRightB", &F::FrameRightB);
  c.Property("FrameAllB", &F::FrameAllB);
  c.Property("FrameNoB", &F::FrameNoB);
  c.Property("FrameGB", &F::FrameGB);
  c.Property("LineGB", &F::LineGB);
  c.Property("HintL", &F::HintL);
  c.Property("LineStyleL", &F::LineStyleL);
  c.Property("LineWidthL", &F::LineWidthL);
  c.Property("LineColorL", &F::LineColorL);
  c.Property("ShadowWidthL", &F::ShadowWidthL);
  c.Property("ShadowColorL", &F::ShadowColorL);
  c.Property("OkB", &F::OkB);
  c.Property("CancelB", &F::CancelB);
  c.Method("SideBClick", &F::SideBClick);
  c.Method("FrameAllBClick", &F::FrameAllBClick);
  c.Method("FrameNoBClick", &F::FrameNoBClick);
  c.Method("ShadowCBClick", &F::ShadowCBClick);
  c.Method("ShadowWidthCBChange", &F::ShadowWidthCBChange);
  c.Method("ShadowColorCBColorChanged", &F::ShadowColorCBColorChanged);
  c.Method("OkBClick", &F::OkBClick);
}

TrptFrameEditorForm::TrptFrameEditorForm(rtl::TComponent* owner)
    : TrptBaseForm(owner), FFrame(std::make_unique<TrptFrame>()) {
  // Strings and style controls are registered before InitLibraryForm, which builds the form from a
  // description that uses such controls.
  rptAddFormatStrings();
  rptRegisterStyleControls();
  InitLibraryForm(this, QStringLiteral("TrptFrameEditorForm"));
  // Each side button shows its line as a picture; the captions and hints
  // come from the string table.
  rptSetBarPictures(SidesTB, epFrameNone);
  // FFrame is only ever assigned into, never replaced, so this pointer stays good while the form
  // lives.
  SampleC->SetFrame(FFrame.get());
  SampleC->OnFrameLineClicked = [this](rtl::TObject*, TrptFrameType line, bool state) {
    ChooseSide(line, state);
  };
  QStringList widths;
  for (const char* w : kWidths) widths << QString::fromLatin1(w);
  LineWidthCB->SetItems(widths);
  ShadowWidthCB->SetItems(widths);
  UpdateResouces();
}

TrptFrameEditorForm::~TrptFrameEditorForm() = default;

void TrptFrameEditorForm::SideBClick(rtl::TObject* sender) {
  const std::pair<ui::TToolButton*, TrptFrameType> sides[] = {
      {FrameTopB, ftTop}, {FrameBottomB, ftBottom}, {FrameLeftB, ftLeft}, {FrameRightB, ftRight}};
  // The sender is found by comparing pointers, so one handler serves the four sides and a sender
  // outside the table does nothing.
  for (const auto& [button, side] : sides)
    if (button == sender) ChooseSide(side, button->Down());
}

void TrptFrameEditorForm::ShadowCBClick(rtl::TObject*) {
  // Refresh sets this check box from the frame; a click raised by that must not write to the frame
  // and start Refresh again.
  if (FRefreshing) return;
  FFrame->SetDropShadow(ShadowCB->Checked());
  Refresh();
}

void TrptFrameEditorForm::ShadowWidthCBChange(rtl::TObject*) {
  // A typed or picked width that is a number is the shadow's at once; one
  // that is not leaves the shadow's width as it was (OK refuses it).
  if (FRefreshing) return;
  Extended w = 0;
  if (ParseWidth(ShadowWidthCB->Text(), w)) FFrame->SetShadowWidth(w);
  // Only the sample is redrawn. A full Refresh would put the old width back into a box the user
  // has just emptied to type a new one.
  SampleC->Invalidate();
}

void TrptFrameEditorForm::ShadowColorCBColorChanged(rtl::TObject*) {
  FFrame->SetShadowColor(ShadowColorCB->Color());
  Refresh();
}

void TrptFrameEditorForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  // The shared pictures are cut anew for the new resolution.
  if (!SidesTB || !FrameNoB) return;
  rptSetBarPictures(SidesTB, epFrameNone);
  FitSides();
}

void TrptFrameEditorForm::UpdateResouces() {
  SetCaption(rptFormatStr("5200"));
  FrameGB->SetCaption(rptFormatStr("5201"));
  LineGB->SetCaption(rptFormatStr("5202"));
  ShadowCB->SetCaption(rptFormatStr("5203"));
  ShadowWidthL->SetCaption(rptFormatStr("5215"));
  ShadowColorL->SetCaption(rptFormatStr("5214"));
  LineStyleL->SetCaption(rptFormatStr("5211"));
  LineWidthL->SetCaption(rptFormatStr("5215"));
  LineColorL->SetCaption(rptFormatStr("5214"));
  HintL->SetCaption(rptFormatStr("5216"));
  OkB->SetCaption(rptFormatStr("1"));
  CancelB->SetCaption(rptFormatStr("2"));
  const struct {
    ui::TToolButton* Button;
    const char* Caption;
    const char* Hint;
  } sides[] = {{FrameTopB, "frTop", "2338"},   {FrameBottomB, "frBottom", "2339"},
               {FrameLeftB, "frLeft", "2340"}, {FrameRightB, "frRight", "2341"},
               {FrameAllB, "frAll", "2342"},   {FrameNoB, "frNone", "2343"}};
  for (const auto& side : sides) {
    side.Button->SetCaption(rptFormatStr(side.Caption));
    side.Button->SetHint(rptFormatStr(side.Hint));
    side.Button->SetShowHint(true);
  }
  // Fitting comes after the captions are set, because their lengths decide how far the buttons
  // reach.
  FitSides();
}

// Each run starts again from the remembered narrowest layout, so growth does not add up over
// repeated calls, and shorter captions let the window shrink back.
void TrptFrameEditorForm::FitSides() {
  auto* bar = dynamic_cast<ui::TWinControl*>(FrameNoB->Parent());
  if (!bar) return;
  // The values are stored by position, so their order must follow the fields of TNarrowest.
  if (!FNarrowest)
    FNarrowest = TNarrowest{ClientWidth(),  FrameGB->Width(), bar->Width(),
                            LineGB->Left(), OkB->Left(),      CancelB->Left()};
  const TNarrowest& n = *FNarrowest;
  // The bar goes back to its narrowest width and is laid out anew before the button positions are
  // read.
  bar->SetWidth(n.SidesWidth);
  bar->Realign();
  // FrameNoB stands for the right end of the row. With a narrowest bar of 100 and the button at
  // 90, 30 wide, its edge is 120 and everything below grows or moves by 20; an edge at 95 gives 0,
  // not -5.
  const int grow = std::max(0, FrameNoB->Left() + FrameNoB->Width() - n.SidesWidth);
  bar->SetWidth(n.SidesWidth + grow);
  FrameGB->SetWidth(n.FrameGroupWidth + grow);
  LineGB->SetLeft(n.LineGroupLeft + grow);
  SetClientWidth(n.ClientWidth + grow);
  OkB->SetLeft(n.OkLeft + grow);
  CancelB->SetLeft(n.CancelLeft + grow);
}

// Does not touch the other controls; DoShow fills them, so call this before the dialog is shown.
void TrptFrameEditorForm::SetFrame(TrptFrame* value) {
  FFrame->Assign(value);
  SampleC->SetFrame(FFrame.get());
}

// The line width, colour and style controls are filled only here. Refresh leaves them alone, so
// the settings the user picked stay in place from one side click to the next.
void TrptFrameEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  // The Line group starts from the frame's own settings.
  LineWidthCB->SetText(rptFormatFloat2(FFrame->Width()));
  LineColorCB->SetColor(FFrame->Color());
  LineStyleC->SetStyle(int(FFrame->Style()));
  Refresh();
}

void TrptFrameEditorForm::Refresh() {
  FRefreshing = true;
  const TrptFrameTypes typ = FFrame->Typ();
  FrameTopB->SetDown(typ.Contains(ftTop));
  FrameBottomB->SetDown(typ.Contains(ftBottom));
  FrameLeftB->SetDown(typ.Contains(ftLeft));
  FrameRightB->SetDown(typ.Contains(ftRight));
  ShadowCB->SetChecked(FFrame->DropShadow());
  // The typed text stays while it means the shadow's width ("6,5" is not
  // rewritten as "6.5"), and a text that is no number stays for OK to
  // refuse.
  Extended typed = 0;
  // With a shadow width of 6.5, an empty box is filled, "3" is replaced because it means another
  // width, "6,5" stays because it parses to the same value, and "abc" stays because it does not
  // parse.
  const String text = ShadowWidthCB->Text();
  if (text.trimmed().isEmpty() || (ParseWidth(text, typed) && typed != FFrame->ShadowWidth()))
    ShadowWidthCB->SetText(rptFormatFloat2(FFrame->ShadowWidth()));
  ShadowColorCB->SetColor(FFrame->ShadowColor());
  const bool shadow = FFrame->DropShadow();
  ShadowWidthCB->SetEnabled(shadow);
  ShadowColorCB->SetEnabled(shadow);
  ShadowWidthL->SetEnabled(shadow);
  ShadowColorL->SetEnabled(shadow);
  SampleC->Invalidate();
  FRefreshing = false;
}

bool TrptFrameEditorForm::LineWidth(Extended& width) const {
  return ParseWidth(LineWidthCB->Text(), width);
}

// Say the left side is drawn 1 wide and the current width is 2. The first click on its button
// arrives with a false state, but the settings differ, so the side stays and becomes 2 wide;
// Refresh presses the button again. The next click finds equal settings and removes the side.
void TrptFrameEditorForm::ChooseSide(TrptFrameType side, bool state) {
  if (FRefreshing) return;
  Extended width = 0;
  if (!LineWidth(width)) {
    rptShowError(
        QStringLiteral("'%1' is not a valid floating point value").arg(LineWidthCB->Text()));
    // The clicked button may already have changed its down state, so it is set back to match the
    // unchanged frame.
    Refresh();
    return;
  }
  const auto style = TrptFrameStyle(LineStyleC->Style());
  const gfx::TColor color = LineColorCB->Color();
  TrptFrameLine* line = LineOf(FFrame.get(), side);
  TrptFrameTypes typ = FFrame->Typ();
  if (!state && typ.Contains(side) && line->Style() == style && line->Width() == width &&
      line->Color() == color) {
    typ.Exclude(side);
  } else {
    typ.Include(side);
    line->SetStyle(style);
    line->SetWidth(width);
    line->SetColor(color);
  }
  // typ is a local copy, so the changed set of sides has to be written back; the line settings
  // went straight into the frame.
  FFrame->SetTyp(typ);
  Refresh();
}

void TrptFrameEditorForm::FrameAllBClick(rtl::TObject*) {
  Extended width = 0;
  // The width is parsed before anything is set, so a text that is no number leaves the frame as it
  // was.
  if (!LineWidth(width)) {
    rptShowError(
        QStringLiteral("'%1' is not a valid floating point value").arg(LineWidthCB->Text()));
    return;
  }
  FFrame->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  FFrame->SetStyle(TrptFrameStyle(LineStyleC->Style()));
  FFrame->SetWidth(width);
  FFrame->SetColor(LineColorCB->Color());
  Refresh();
}

void TrptFrameEditorForm::FrameNoBClick(rtl::TObject*) {
  // Only the set of sides is emptied here; no line setting or shadow setting is written.
  FFrame->SetTyp(TrptFrameTypes{});
  Refresh();
}

void TrptFrameEditorForm::OkBClick(rtl::TObject*) {
  Extended shadowWidth = 0;
  // A bad shadow width blocks OK only while the shadow is on, since its box is disabled otherwise.
  // The line width is not checked here: it reaches the frame only through ChooseSide and
  // FrameAllBClick, which parse it themselves.
  if (FFrame->DropShadow() && !ParseWidth(ShadowWidthCB->Text(), shadowWidth)) {
    rptShowError(
        QStringLiteral("'%1' is not a valid floating point value").arg(ShadowWidthCB->Text()));
    return;
  }
  if (FFrame->DropShadow()) FFrame->SetShadowWidth(shadowWidth);
  SetModalResult(ui::mrOk);
}

bool rptEditFrame(TrptFrame& frame) {
  TrptFrameEditorForm form(nullptr);
  rptCentreOverActiveWindow(form);
  // The copy must be loaded before ShowModal, because DoShow reads it to fill the controls.
  form.SetFrame(&frame);
  if (form.ShowModal() != ui::mrOk) return false;
  frame.Assign(form.Frame());
  return true;
}

}  // namespace rpt
