/*
 * Edits a fill through three working fills, one for each kind, which the form owns for its whole
 * life. SetFill copies a value into the matching one and LoadControls shows all three on the
 * controls; from then on the handlers write each change straight into a working fill and have the
 * preview redrawn. The active tab alone decides which fill is previewed and returned, so changes
 * on the other tabs are kept but have no effect on the result. The blend is the exception among
 * the inputs: it is typed text, and has to pass TakeBlend before it reaches its fill.
 */
#include "report/designer/editors/filleditor.h"

#include <functional>
#include <tuple>
#include <utility>

#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/editorplacement.h"
#include "report/model/messageboxes.h"
#include "report/model/utils.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// These names are both the keys of the texts shown and the order of the choices. The handlers cast
// a list's item index straight to the enum, so each array must follow its enum's order: a name put
// in the middle would shift the meaning of those after it.
const char* const kBrushStyles[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                    "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
const char* const kGradientStyles[] = {"gsHorizontal", "gsVertical",   "gsElliptic",
                                       "gsRectangle",  "gsVertCenter", "gsHorizCenter"};
const char* const kGlassOrientations[] = {"foVertical", "foHorizontal", "foVerticalMirror",
                                          "foHorizontalMirror"};

}  // namespace

// Publishes the controls and handlers under their names. The strings must stay in step with the
// names the form's description uses, so renaming a member here means looking at that description
// as well.
RTL_CLASS_INFO(TrptFillEditorForm, TrptBaseForm)
void TrptFillEditorForm::DescribeClass(rtl::TClassBuilder<TrptFillEditorForm>& c) {
  using F = TrptFillEditorForm;
  c.Property("PageControl", &F::PageControl);
  c.Property("BrushTS", &F::BrushTS);
  c.Property("GradientTS", &F::GradientTS);
  c.Property("GlassTS", &F::GlassTS);
  c.Property("BrushStyleCB", &F::BrushStyleCB);
  c.Property("GradientStyleCB", &F::GradientStyleCB);
  c.Property("GlassOrientationCB", &F::GlassOrientationCB);
  c.Property("BrushBackColorCB", &F::BrushBackColorCB);
  c.Property("BrushForeColorCB", &F::BrushForeColorCB);
  c.Property("GradientStartColorCB", &F::GradientStartColorCB);
  c.Property("GradientEndColorCB", &F::GradientEndColorCB);
  c.Property("GlassColorCB", &F::GlassColorCB);
  c.Property("GlassBlendE", &F::GlassBlendE);
  c.Property("GlassHatchCB", &F::GlassHatchCB);
  c.Property("PaintBox1", &F::PaintBox1);
  c.Property("OkB", &F::OkB);
  c.Property("CancelB", &F::CancelB);
  c.Property("BrushStyleL", &F::BrushStyleL);
  c.Property("BrushBackColorL", &F::BrushBackColorL);
  c.Property("BrushForeColorL", &F::BrushForeColorL);
  c.Property("GradientStyleL", &F::GradientStyleL);
  c.Property("GradientStartColorL", &F::GradientStartColorL);
  c.Property("GradientEndColorL", &F::GradientEndColorL);
  c.Property("GlassOrientationL", &F::GlassOrientationL);
  c.Property("GlassColorL", &F::GlassColorL);
  c.Property("GlassBlendL", &F::GlassBlendL);
  c.Method("PageControlChange", &F::PageControlChange);
  c.Method("BrushStyleCBChange", &F::BrushStyleCBChange);
  c.Method("GradientStyleCBChange", &F::GradientStyleCBChange);
  c.Method("GlassOrientationCBChange", &F::GlassOrientationCBChange);
  c.Method("ColorCBColorChanged", &F::ColorCBColorChanged);
  c.Method("GlassBlendEExit", &F::GlassBlendEExit);
  c.Method("GlassHatchCBClick", &F::GlassHatchCBClick);
  c.Method("PaintBox1Paint", &F::PaintBox1Paint);
  c.Method("OkBClick", &F::OkBClick);
}

TrptFillEditorForm::TrptFillEditorForm(rtl::TComponent* owner)
    : TrptBaseForm(owner),
      FBrushFill(std::make_unique<TrptBrushFill>()),
      FGradientFill(std::make_unique<TrptGradientFill>()),
      FGlassFill(std::make_unique<TrptGlassFill>()) {
  rptAddFormatStrings();
  // The working fills start as a new object's would.
  FBrushFill->SetBackColor(gfx::clNone);
  FBrushFill->SetForeColor(gfx::clBlack);
  FBrushFill->SetStyle(gfx::bsSolid);
  FGradientFill->SetStartColor(gfx::clWhite);
  FGradientFill->SetEndColor(gfx::clBlack);
  FGradientFill->SetGradientStyle(gsHorizontal);
  FGlassFill->SetColor(gfx::TColor(0x808080));
  FGlassFill->SetBlend(0.5);
  FGlassFill->SetHatch(false);
  FGlassFill->SetOrientation(foHorizontal);
  // The order of these four calls counts. The style controls are registered before the form is set
  // up with them; UpdateResouces uses the control pointers, which are null until the set-up has
  // filled them; and LoadControls comes last because a list needs its entries before one of them
  // can be chosen.
  rptRegisterStyleControls();
  InitLibraryForm(this, QStringLiteral("TrptFillEditorForm"));
  UpdateResouces();
  LoadControls();
}

TrptFillEditorForm::~TrptFillEditorForm() = default;

// ------------------------------------------------------------- the tabs --

void TrptFillEditorForm::PageControlChange(rtl::TObject*) { PaintBox1->Invalidate(); }

void TrptFillEditorForm::BrushStyleCBChange(rtl::TObject*) {
  // An index of -1 means that no entry is chosen; the fill then keeps its style instead of taking
  // -1 cast to the enum.
  if (BrushStyleCB->ItemIndex() >= 0)
    FBrushFill->SetStyle(gfx::TBrushStyle(BrushStyleCB->ItemIndex()));
  PaintBox1->Invalidate();
}

void TrptFillEditorForm::GradientStyleCBChange(rtl::TObject*) {
  if (GradientStyleCB->ItemIndex() >= 0)
    FGradientFill->SetGradientStyle(TrptGradientStyle(GradientStyleCB->ItemIndex()));
  PaintBox1->Invalidate();
}

void TrptFillEditorForm::GlassOrientationCBChange(rtl::TObject*) {
  if (GlassOrientationCB->ItemIndex() >= 0)
    FGlassFill->SetOrientation(TrptGlassFillOrientation(GlassOrientationCB->ItemIndex()));
  PaintBox1->Invalidate();
}

// Each colour box writes its colour into the working fill of its tab.
void TrptFillEditorForm::ColorCBColorChanged(rtl::TObject* sender) {
  // The sender is matched by address. The table is built on each call, so it uses the pointers as
  // they are now, and a sender that is none of the five boxes changes no fill.
  const std::pair<TrptColorComboBox*, std::function<void(gfx::TColor)>> boxes[] = {
      {BrushBackColorCB, [this](gfx::TColor c) { FBrushFill->SetBackColor(c); }},
      {BrushForeColorCB, [this](gfx::TColor c) { FBrushFill->SetForeColor(c); }},
      {GradientStartColorCB, [this](gfx::TColor c) { FGradientFill->SetStartColor(c); }},
      {GradientEndColorCB, [this](gfx::TColor c) { FGradientFill->SetEndColor(c); }},
      {GlassColorCB, [this](gfx::TColor c) { FGlassFill->SetColor(c); }}};
  for (const auto& [box, take] : boxes)
    if (box == sender) take(box->Color());
  PaintBox1->Invalidate();
}

// Leaving the box takes a good blend; a bad one stays in the box for OK to
// refuse, so that the user is told once.
void TrptFillEditorForm::GlassBlendEExit(rtl::TObject*) { TakeBlend(false); }

void TrptFillEditorForm::GlassHatchCBClick(rtl::TObject*) {
  FGlassFill->SetHatch(GlassHatchCB->Checked());
  PaintBox1->Invalidate();
}

void TrptFillEditorForm::PaintBox1Paint(rtl::TObject*) { PaintPreview(); }

void TrptFillEditorForm::UpdateResouces() {
  // The captions are looked up by number in the text table. This runs once from the constructor
  // and can run again later, so it must not disturb what the user has chosen.
  SetCaption(rptFormatStr("6100"));
  BrushTS->SetCaption(rptFormatStr("6101"));
  GradientTS->SetCaption(rptFormatStr("6102"));
  GlassTS->SetCaption(rptFormatStr("6103"));
  const std::pair<ui::TLabel*, const char*> labels[] = {
      {BrushStyleL, "6104"},       {BrushBackColorL, "6105"},     {BrushForeColorL, "6106"},
      {GradientStyleL, "6107"},    {GradientStartColorL, "6108"}, {GradientEndColorL, "6109"},
      {GlassOrientationL, "6110"}, {GlassColorL, "6111"},         {GlassBlendL, "6112"}};
  for (const auto& [label, text] : labels) label->SetCaption(rptFormatStr(text));
  GlassHatchCB->SetCaption(rptFormatStr("6113"));
  OkB->SetCaption(rptFormatStr("1"));
  CancelB->SetCaption(rptFormatStr("2"));
  // The lists' entries are texts of the table too; each keeps its choice.
  const std::tuple<ui::TComboBox*, const char* const*, std::size_t> lists[] = {
      {BrushStyleCB, kBrushStyles, std::size(kBrushStyles)},
      {GradientStyleCB, kGradientStyles, std::size(kGradientStyles)},
      {GlassOrientationCB, kGlassOrientations, std::size(kGlassOrientations)}};
  for (const auto& [box, names, count] : lists) {
    QStringList items;
    for (std::size_t i = 0; i < count; ++i) items << rptFormatStr(names[i]);
    // Replacing the entries can drop the choice, so the index is saved before and put back after.
    // That works because the number and order of the entries stay the same and only their wording
    // changes.
    const int kept = box->ItemIndex();
    box->SetItems(items);
    box->SetItemIndex(kept);
  }
}

// The reverse of the handlers: all three tabs are filled from the working fills, not just the
// active one. A blend typed but not yet taken is overwritten here.
void TrptFillEditorForm::LoadControls() {
  BrushStyleCB->SetItemIndex(int(FBrushFill->Style()));
  BrushBackColorCB->SetColor(FBrushFill->BackColor());
  BrushForeColorCB->SetColor(FBrushFill->ForeColor());
  GradientStyleCB->SetItemIndex(int(FGradientFill->GradientStyle()));
  GradientStartColorCB->SetColor(FGradientFill->StartColor());
  GradientEndColorCB->SetColor(FGradientFill->EndColor());
  GlassOrientationCB->SetItemIndex(int(FGlassFill->Orientation()));
  GlassColorCB->SetColor(FGlassFill->Color());
  GlassBlendE->SetText(rptFormatFloat2(FGlassFill->Blend()));
  GlassHatchCB->SetChecked(FGlassFill->Hatch());
  PaintBox1->Invalidate();
}

// The brush fill is the answer for any page other than the other two, also when no page is active.
// The form keeps ownership, so the pointer is good only while the form lives.
TrptCustomFill* TrptFillEditorForm::Fill() const {
  if (PageControl->ActivePage() == GradientTS) return FGradientFill.get();
  if (PageControl->ActivePage() == GlassTS) return FGlassFill.get();
  return FBrushFill.get();
}

void TrptFillEditorForm::SetFill(TrptCustomFill* value) {
  // Null leaves the working fills, the controls and the active tab as they are.
  if (!value) return;
  switch (rptGetFillType(value)) {
    case ftGradient:
      FGradientFill->Assign(value);
      PageControl->SetActivePage(GradientTS);
      break;
    case ftGlass:
      FGlassFill->Assign(value);
      PageControl->SetActivePage(GlassTS);
      break;
    // Brush fills come here, as does any kind without a case of its own.
    default:
      FBrushFill->Assign(value);
      PageControl->SetActivePage(BrushTS);
      break;
  }
  // With only brush fills allowed, a gradient or glass value is still copied into its working
  // fill, but the Brush tab is shown. OK then gives the brush working fill, not the value passed
  // in.
  if (FIsSimpleFill) PageControl->SetActivePage(BrushTS);
  LoadControls();
}

void TrptFillEditorForm::SetIsSimpleFill(bool value) {
  FIsSimpleFill = value;
  GradientTS->SetTabVisible(!value);
  GlassTS->SetTabVisible(!value);
  // The active tab may be one of those just hidden, and Fill goes by the active tab, so the Brush
  // tab is brought forward. Showing the tabs again leaves the active one alone.
  if (value) PageControl->SetActivePage(BrushTS);
}

// The fill is touched only after both checks pass: "abc" fails in the parser, 1.2 fails the range,
// while 0 and 1 themselves are accepted. Both failures return false, and `tell` decides only
// whether a message appears.
bool TrptFillEditorForm::TakeBlend(bool tell) {
  const String text = GlassBlendE->Text();
  Extended blend = 0;
  try {
    blend = rptParseFloat(text);
  } catch (const rtl::Exception& e) {
    if (tell) rptShowError(e.Message());
    return false;
  }
  // The blend is a share of white: 0 leaves the colour, 1 is white.
  if (blend < 0 || blend > 1) {
    if (tell) rptShowError(QStringLiteral("'%1' is not a blend from 0 to 1").arg(text));
    return false;
  }
  FGlassFill->SetBlend(blend);
  PaintBox1->Invalidate();
  return true;
}

void TrptFillEditorForm::OkBClick(rtl::TObject*) {
  // The blend is read again because a bad text left in the box never reached the fill, which still
  // holds the last good value. A bad blend behind another tab doesn't stop OK, as the glass fill
  // isn't the one returned.
  if (Fill() == FGlassFill.get() && !TakeBlend(true)) return;
  SetModalResult(ui::mrOk);
}

void TrptFillEditorForm::PaintPreview() {
  gfx::TCanvas* canvas = PaintBox1->Canvas();
  const int w = PaintBox1->Width(), h = PaintBox1->Height();
  // White goes down first so that a fill which leaves parts unpainted shows on a known ground and
  // not on the previous preview.
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(gfx::clWhite);
  canvas->FillRect(gfx::TRect{0, 0, w, h});
  Fill()->Draw(canvas, 0, 0, w, h, 1, 1);
  canvas->Pen()->SetColor(gfx::clBtnShadow);
  canvas->Pen()->SetStyle(gfx::psSolid);
  // The outline is drawn last, over the fill's edge, and with a clear brush, since Rectangle would
  // otherwise paint its inside over the fill.
  canvas->Brush()->SetStyle(gfx::bsClear);
  canvas->Rectangle(0, 0, w, h);
}

bool rptEditFill(std::unique_ptr<TrptCustomFill>& fill, bool simpleOnly) {
  TrptFillEditorForm form(nullptr);
  rptCentreOverActiveWindow(form);
  // The restriction is set before the fill, so SetFill already knows it when it picks the tab. A
  // null `fill` is allowed: the editor then opens with its starting values.
  form.SetIsSimpleFill(simpleOnly);
  form.SetFill(fill.get());
  if (form.ShowModal() != ui::mrOk) return false;
  // Until here `fill` is untouched, so Cancel needs no undoing. The chosen fill belongs to the
  // form and goes with it on return, so `fill` must receive a copy and never that pointer.
  rptAssignFill(fill, form.Fill());
  return true;
}

}  // namespace rpt
