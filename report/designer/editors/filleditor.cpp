#include "report/designer/editors/filleditor.h"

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

namespace rpt {

namespace {

const char* const kBrushStyles[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                    "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
const char* const kGradientStyles[] = {"gsHorizontal", "gsVertical",   "gsElliptic",
                                       "gsRectangle",  "gsVertCenter", "gsHorizCenter"};
const char* const kGlassOrientations[] = {"foVertical", "foHorizontal", "foVerticalMirror",
                                          "foHorizontalMirror"};

constexpr int kLabelLeft = 8;
constexpr int kControlLeft = 130;

}  // namespace

RTL_CLASS_INFO(TrptFillEditorForm, TrptBaseForm)
void TrptFillEditorForm::DescribeClass(rtl::TClassBuilder<TrptFillEditorForm>&) {}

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
  SetBorderStyle(ui::bsDialog);
  SetClientWidth(420);
  SetClientHeight(250);
  CreateControls();
  UpdateResouces();
  LoadControls();
}

TrptFillEditorForm::~TrptFillEditorForm() = default;

ui::TLabel* TrptFillEditorForm::AddLabel(ui::TTabSheet* tab, int top) {
  auto* l = new ui::TLabel(this);
  l->SetParent(tab);
  l->SetBounds(kLabelLeft, top + 3, kControlLeft - kLabelLeft - 4, 16);
  return l;
}

TrptColorComboBox* TrptFillEditorForm::AddColorBox(ui::TTabSheet* tab, int top) {
  auto* box = new TrptColorComboBox(this);
  box->SetParent(tab);
  box->SetShowColorName(true);
  box->SetBounds(kControlLeft, top, 130, 22);
  return box;
}

ui::TComboBox* TrptFillEditorForm::AddList(ui::TTabSheet* tab, int top, const char* const* names,
                                           int count) {
  auto* box = new ui::TComboBox(this);
  box->SetParent(tab);
  box->SetStyle(ui::csDropDownList);
  box->SetBounds(kControlLeft, top, 130, 22);
  QStringList items;
  for (int i = 0; i < count; ++i) items << rptFormatStr(names[i]);
  box->SetItems(items);
  return box;
}

void TrptFillEditorForm::CreateControls() {
  PageControl = new ui::TPageControl(this);
  PageControl->SetName(QStringLiteral("PageControl"));
  PageControl->SetParent(this);
  PageControl->SetBounds(8, 8, 272, 200);
  PageControl->OnChange = [this](rtl::TObject*) { PaintBox1->Invalidate(); };
  auto tab = [this](const char* name) {
    auto* t = new ui::TTabSheet(this);
    t->SetName(QString::fromLatin1(name));
    t->SetPageControl(PageControl);
    return t;
  };
  BrushTS = tab("BrushTS");
  GradientTS = tab("GradientTS");
  GlassTS = tab("GlassTS");

  // Brush.
  FLabels[0] = AddLabel(BrushTS, 12);
  BrushStyleCB = AddList(BrushTS, 12, kBrushStyles, int(std::size(kBrushStyles)));
  BrushStyleCB->SetName(QStringLiteral("BrushStyleCB"));
  BrushStyleCB->OnChange = [this](rtl::TObject*) {
    if (BrushStyleCB->ItemIndex() >= 0)
      FBrushFill->SetStyle(gfx::TBrushStyle(BrushStyleCB->ItemIndex()));
    PaintBox1->Invalidate();
  };
  FLabels[1] = AddLabel(BrushTS, 44);
  BrushBackColorCB = AddColorBox(BrushTS, 44);
  BrushBackColorCB->SetName(QStringLiteral("BrushBackColorCB"));
  BrushBackColorCB->OnColorChanged = [this](rtl::TObject*) {
    FBrushFill->SetBackColor(BrushBackColorCB->Color());
    PaintBox1->Invalidate();
  };
  FLabels[2] = AddLabel(BrushTS, 76);
  BrushForeColorCB = AddColorBox(BrushTS, 76);
  BrushForeColorCB->SetName(QStringLiteral("BrushForeColorCB"));
  BrushForeColorCB->OnColorChanged = [this](rtl::TObject*) {
    FBrushFill->SetForeColor(BrushForeColorCB->Color());
    PaintBox1->Invalidate();
  };

  // Gradient.
  FLabels[3] = AddLabel(GradientTS, 12);
  GradientStyleCB = AddList(GradientTS, 12, kGradientStyles, int(std::size(kGradientStyles)));
  GradientStyleCB->SetName(QStringLiteral("GradientStyleCB"));
  GradientStyleCB->OnChange = [this](rtl::TObject*) {
    if (GradientStyleCB->ItemIndex() >= 0)
      FGradientFill->SetGradientStyle(TrptGradientStyle(GradientStyleCB->ItemIndex()));
    PaintBox1->Invalidate();
  };
  FLabels[4] = AddLabel(GradientTS, 44);
  GradientStartColorCB = AddColorBox(GradientTS, 44);
  GradientStartColorCB->SetName(QStringLiteral("GradientStartColorCB"));
  GradientStartColorCB->OnColorChanged = [this](rtl::TObject*) {
    FGradientFill->SetStartColor(GradientStartColorCB->Color());
    PaintBox1->Invalidate();
  };
  FLabels[5] = AddLabel(GradientTS, 76);
  GradientEndColorCB = AddColorBox(GradientTS, 76);
  GradientEndColorCB->SetName(QStringLiteral("GradientEndColorCB"));
  GradientEndColorCB->OnColorChanged = [this](rtl::TObject*) {
    FGradientFill->SetEndColor(GradientEndColorCB->Color());
    PaintBox1->Invalidate();
  };

  // Glass.
  FLabels[6] = AddLabel(GlassTS, 12);
  GlassOrientationCB = AddList(GlassTS, 12, kGlassOrientations, int(std::size(kGlassOrientations)));
  GlassOrientationCB->SetName(QStringLiteral("GlassOrientationCB"));
  GlassOrientationCB->OnChange = [this](rtl::TObject*) {
    if (GlassOrientationCB->ItemIndex() >= 0)
      FGlassFill->SetOrientation(TrptGlassFillOrientation(GlassOrientationCB->ItemIndex()));
    PaintBox1->Invalidate();
  };
  FLabels[7] = AddLabel(GlassTS, 44);
  GlassColorCB = AddColorBox(GlassTS, 44);
  GlassColorCB->SetName(QStringLiteral("GlassColorCB"));
  GlassColorCB->OnColorChanged = [this](rtl::TObject*) {
    FGlassFill->SetColor(GlassColorCB->Color());
    PaintBox1->Invalidate();
  };
  FLabels[8] = AddLabel(GlassTS, 76);
  GlassBlendE = new ui::TEdit(this);
  GlassBlendE->SetName(QStringLiteral("GlassBlendE"));
  GlassBlendE->SetParent(GlassTS);
  GlassBlendE->SetBounds(kControlLeft, 76, 60, 22);
  // Leaving the box takes a good blend; a bad one stays in the box for OK
  // to refuse, so that the user is told once.
  GlassBlendE->OnExit = [this](rtl::TObject*) { TakeBlend(false); };
  GlassHatchCB = new ui::TCheckBox(this);
  GlassHatchCB->SetName(QStringLiteral("GlassHatchCB"));
  GlassHatchCB->SetParent(GlassTS);
  GlassHatchCB->SetBounds(kLabelLeft, 108, 200, 18);
  GlassHatchCB->OnClick = [this](rtl::TObject*) {
    FGlassFill->SetHatch(GlassHatchCB->Checked());
    PaintBox1->Invalidate();
  };

  PaintBox1 = new ui::TPaintBox(this);
  PaintBox1->SetName(QStringLiteral("PaintBox1"));
  PaintBox1->SetParent(this);
  PaintBox1->SetBounds(292, 30, 120, 120);
  PaintBox1->OnPaint = [this](rtl::TObject*) { PaintPreview(); };

  OkB = new ui::TButton(this);
  OkB->SetName(QStringLiteral("OkB"));
  OkB->SetParent(this);
  OkB->SetBounds(256, 218, 75, 25);
  OkB->SetDefault(true);
  OkB->OnClick = [this](rtl::TObject* s) { OkBClick(s); };
  CancelB = new ui::TButton(this);
  CancelB->SetName(QStringLiteral("CancelB"));
  CancelB->SetParent(this);
  CancelB->SetBounds(337, 218, 75, 25);
  CancelB->SetCancel(true);
  CancelB->SetModalResult(ui::mrCancel);
}

void TrptFillEditorForm::UpdateResouces() {
  SetCaption(rptFormatStr("6100"));
  BrushTS->SetCaption(rptFormatStr("6101"));
  GradientTS->SetCaption(rptFormatStr("6102"));
  GlassTS->SetCaption(rptFormatStr("6103"));
  const char* const labels[] = {"6104", "6105", "6106", "6107", "6108",
                                "6109", "6110", "6111", "6112"};
  for (size_t i = 0; i < std::size(labels); ++i) FLabels[i]->SetCaption(rptFormatStr(labels[i]));
  GlassHatchCB->SetCaption(rptFormatStr("6113"));
  OkB->SetCaption(rptFormatStr("1"));
  CancelB->SetCaption(rptFormatStr("2"));
}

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

TrptCustomFill* TrptFillEditorForm::Fill() const {
  if (PageControl->ActivePage() == GradientTS) return FGradientFill.get();
  if (PageControl->ActivePage() == GlassTS) return FGlassFill.get();
  return FBrushFill.get();
}

void TrptFillEditorForm::SetFill(TrptCustomFill* value) {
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
    default:
      FBrushFill->Assign(value);
      PageControl->SetActivePage(BrushTS);
      break;
  }
  if (FIsSimpleFill) PageControl->SetActivePage(BrushTS);
  LoadControls();
}

void TrptFillEditorForm::SetIsSimpleFill(bool value) {
  FIsSimpleFill = value;
  GradientTS->SetTabVisible(!value);
  GlassTS->SetTabVisible(!value);
  if (value) PageControl->SetActivePage(BrushTS);
}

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
  if (Fill() == FGlassFill.get() && !TakeBlend(true)) return;
  SetModalResult(ui::mrOk);
}

void TrptFillEditorForm::PaintPreview() {
  gfx::TCanvas* canvas = PaintBox1->Canvas();
  const int w = PaintBox1->Width(), h = PaintBox1->Height();
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(gfx::clWhite);
  canvas->FillRect(gfx::TRect{0, 0, w, h});
  Fill()->Draw(canvas, 0, 0, w, h, 1, 1);
  canvas->Pen()->SetColor(gfx::clBtnShadow);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Brush()->SetStyle(gfx::bsClear);
  canvas->Rectangle(0, 0, w, h);
}

bool rptEditFill(std::unique_ptr<TrptCustomFill>& fill, bool simpleOnly) {
  TrptFillEditorForm form(nullptr);
  rptCentreOverActiveWindow(form);
  form.SetIsSimpleFill(simpleOnly);
  form.SetFill(fill.get());
  if (form.ShowModal() != ui::mrOk) return false;
  rptAssignFill(fill, form.Fill());
  return true;
}

}  // namespace rpt
