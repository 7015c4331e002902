#include "report/designer/editors/frameeditor.h"

#include <algorithm>
#include <functional>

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

namespace rpt {

namespace {

const char* const kWidths[] = {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5"};

bool ParseWidth(const String& text, Extended& value) {
  try {
    value = rptParseFloat(text);
    return true;
  } catch (const rtl::Exception&) {
    return false;
  }
}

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

// A width box whose typed text is reported at every keystroke (the
// platform's box reports only picks from its list).
class TWidthComboBox : public ui::TComboBox {
 public:
  using ui::TComboBox::TComboBox;
  std::function<void()> OnTyped;

 protected:
  void TextChanged() override {
    ui::TComboBox::TextChanged();
    if (OnTyped) OnTyped();
  }
};

}  // namespace

namespace {

// The window's layout at its narrowest.
constexpr int kClientWidth = 440, kFrameGroupWidth = 240, kSidesWidth = 224, kLineGroupLeft = 256,
              kOkLeft = 276, kCancelLeft = 357;

}  // namespace

RTL_CLASS_INFO(TrptFrameEditorForm, TrptBaseForm)
void TrptFrameEditorForm::DescribeClass(rtl::TClassBuilder<TrptFrameEditorForm>&) {}

TrptFrameEditorForm::TrptFrameEditorForm(rtl::TComponent* owner)
    : TrptBaseForm(owner), FFrame(std::make_unique<TrptFrame>()) {
  rptAddFormatStrings();
  SetBorderStyle(ui::bsDialog);
  SetClientWidth(kClientWidth);
  SetClientHeight(300);
  CreateControls();
  UpdateResouces();
}

TrptFrameEditorForm::~TrptFrameEditorForm() = default;

void TrptFrameEditorForm::CreateControls() {
  FrameGB = new ui::TGroupBox(this);
  FrameGB->SetParent(this);
  FrameGB->SetBounds(8, 8, kFrameGroupWidth, 230);
  LineGB = new ui::TGroupBox(this);
  LineGB->SetParent(this);
  LineGB->SetBounds(kLineGroupLeft, 8, 176, 230);

  SidesTB = new ui::TToolBar(this);
  SidesTB->SetName(QStringLiteral("SidesTB"));
  SidesTB->SetParent(FrameGB);
  SidesTB->SetBounds(8, 18, kSidesWidth, 26);
  SidesTB->SetButtonWidth(26);
  SidesTB->SetButtonHeight(24);
  // Each button shows its line as a picture; the captions and hints come
  // from the string table.
  auto button = [this](const char* name, int picture) {
    auto* b = new ui::TToolButton(this);
    b->SetName(QString::fromLatin1(name));
    b->SetParent(SidesTB);
    b->SetImageIndex(picture);
    return b;
  };
  auto side = [this, button](const char* name, int picture, TrptFrameType line) {
    ui::TToolButton* b = button(name, picture);
    b->SetStyle(ui::tbsCheck);
    b->OnClick = [this, b, line](rtl::TObject*) { ChooseSide(line, b->Down()); };
    return b;
  };
  FrameTopB = side("FrameTopB", epFrameTop, ftTop);
  FrameBottomB = side("FrameBottomB", epFrameBottom, ftBottom);
  FrameLeftB = side("FrameLeftB", epFrameLeft, ftLeft);
  FrameRightB = side("FrameRightB", epFrameRight, ftRight);
  auto* gap = new ui::TToolButton(this);
  gap->SetStyle(ui::tbsSeparator);
  gap->SetWidth(8);
  gap->SetParent(SidesTB);
  FrameAllB = button("FrameAllB", epFrameAll);
  FrameAllB->OnClick = [this](rtl::TObject* s) { FrameAllBClick(s); };
  FrameNoB = button("FrameNoB", epFrameNone);
  FrameNoB->OnClick = [this](rtl::TObject* s) { FrameNoBClick(s); };
  rptSetBarPictures(SidesTB, epFrameNone);

  SampleC = new TrptFrameSampleControl(this);
  SampleC->SetName(QStringLiteral("SampleC"));
  SampleC->SetParent(FrameGB);
  SampleC->SetBounds(8, 48, 224, 96);
  SampleC->SetFrame(FFrame.get());
  SampleC->OnFrameLineClicked = [this](rtl::TObject*, TrptFrameType line, bool state) {
    ChooseSide(line, state);
  };

  ShadowCB = new ui::TCheckBox(this);
  ShadowCB->SetName(QStringLiteral("ShadowCB"));
  ShadowCB->SetParent(FrameGB);
  ShadowCB->SetBounds(8, 150, 200, 18);
  ShadowCB->OnClick = [this](rtl::TObject*) {
    if (FRefreshing) return;
    FFrame->SetDropShadow(ShadowCB->Checked());
    Refresh();
  };
  ShadowWidthL = new ui::TLabel(this);
  ShadowWidthL->SetParent(FrameGB);
  ShadowWidthL->SetBounds(8, 176, 60, 16);
  auto* shadowWidth = new TWidthComboBox(this);
  ShadowWidthCB = shadowWidth;
  ShadowWidthCB->SetName(QStringLiteral("ShadowWidthCB"));
  ShadowWidthCB->SetStyle(ui::csDropDown);
  ShadowWidthCB->SetParent(FrameGB);
  ShadowWidthCB->SetBounds(70, 172, 60, 22);
  // A typed or picked width that is a number is the shadow's at once; one
  // that is not leaves the shadow's width as it was (OK refuses it).
  auto shadowWidthChanged = [this] {
    if (FRefreshing) return;
    Extended w = 0;
    if (ParseWidth(ShadowWidthCB->Text(), w)) FFrame->SetShadowWidth(w);
    SampleC->Invalidate();
  };
  shadowWidth->OnTyped = shadowWidthChanged;
  ShadowWidthCB->OnChange = [shadowWidthChanged](rtl::TObject*) { shadowWidthChanged(); };
  ShadowColorL = new ui::TLabel(this);
  ShadowColorL->SetParent(FrameGB);
  ShadowColorL->SetBounds(8, 202, 60, 16);
  ShadowColorCB = new TrptColorComboBox(this);
  ShadowColorCB->SetName(QStringLiteral("ShadowColorCB"));
  ShadowColorCB->SetParent(FrameGB);
  ShadowColorCB->SetBounds(70, 200, 160, 20);
  ShadowColorCB->OnColorChanged = [this](rtl::TObject*) {
    FFrame->SetShadowColor(ShadowColorCB->Color());
    Refresh();
  };

  auto label = [this](int top) {
    auto* l = new ui::TLabel(this);
    l->SetParent(LineGB);
    l->SetBounds(8, top, 60, 16);
    return l;
  };
  LineStyleL = label(18);
  LineWidthL = label(150);
  LineColorL = label(178);
  LineStyleC = new TrptLineStyleControl(this);
  LineStyleC->SetName(QStringLiteral("LineStyleC"));
  LineStyleC->SetParent(LineGB);
  LineStyleC->SetBounds(8, 38, 160, 100);
  LineWidthCB = new ui::TComboBox(this);
  LineWidthCB->SetName(QStringLiteral("LineWidthCB"));
  LineWidthCB->SetStyle(ui::csDropDown);
  LineWidthCB->SetParent(LineGB);
  LineWidthCB->SetBounds(70, 146, 60, 22);
  QStringList widths;
  for (const char* w : kWidths) widths << QString::fromLatin1(w);
  LineWidthCB->SetItems(widths);
  ShadowWidthCB->SetItems(widths);
  LineColorCB = new TrptColorComboBox(this);
  LineColorCB->SetName(QStringLiteral("LineColorCB"));
  LineColorCB->SetParent(LineGB);
  LineColorCB->SetBounds(70, 176, 98, 20);
  HintL = new ui::TLabel(this);
  HintL->SetParent(this);
  HintL->SetBounds(8, 244, 256, 48);
  HintL->SetWordWrap(true);

  OkB = new ui::TButton(this);
  OkB->SetName(QStringLiteral("OkB"));
  OkB->SetParent(this);
  OkB->SetBounds(kOkLeft, 266, 75, 25);
  OkB->SetDefault(true);
  OkB->OnClick = [this](rtl::TObject* s) { OkBClick(s); };
  CancelB = new ui::TButton(this);
  CancelB->SetName(QStringLiteral("CancelB"));
  CancelB->SetParent(this);
  CancelB->SetBounds(kCancelLeft, 266, 75, 25);
  CancelB->SetCancel(true);
  CancelB->SetModalResult(ui::mrCancel);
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
  FitSides();
}

void TrptFrameEditorForm::FitSides() {
  auto* bar = dynamic_cast<ui::TWinControl*>(FrameNoB->Parent());
  if (!bar) return;
  bar->SetWidth(kSidesWidth);
  bar->Realign();
  const int grow = std::max(0, FrameNoB->Left() + FrameNoB->Width() - kSidesWidth);
  bar->SetWidth(kSidesWidth + grow);
  FrameGB->SetWidth(kFrameGroupWidth + grow);
  LineGB->SetLeft(kLineGroupLeft + grow);
  SetClientWidth(kClientWidth + grow);
  OkB->SetLeft(kOkLeft + grow);
  CancelB->SetLeft(kCancelLeft + grow);
}

void TrptFrameEditorForm::SetFrame(TrptFrame* value) {
  FFrame->Assign(value);
  SampleC->SetFrame(FFrame.get());
}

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

void TrptFrameEditorForm::ChooseSide(TrptFrameType side, bool state) {
  if (FRefreshing) return;
  Extended width = 0;
  if (!LineWidth(width)) {
    rptShowError(
        QStringLiteral("'%1' is not a valid floating point value").arg(LineWidthCB->Text()));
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
  FFrame->SetTyp(typ);
  Refresh();
}

void TrptFrameEditorForm::FrameAllBClick(rtl::TObject*) {
  Extended width = 0;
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
  FFrame->SetTyp(TrptFrameTypes{});
  Refresh();
}

void TrptFrameEditorForm::OkBClick(rtl::TObject*) {
  Extended shadowWidth = 0;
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
  form.SetFrame(&frame);
  if (form.ShowModal() != ui::mrOk) return false;
  frame.Assign(form.Frame());
  return true;
}

}  // namespace rpt
