/*
 * Lets the user see and change a frame's lines, a line style or a colour, and adds a combo box
 * that reports its text changes. The setters for frame, style and colour store the value and
 * invalidate without raising an event, while a pick by mouse raises one. The frame sample leaves
 * the change itself to its handler and then redraws, whereas the other two store the pick before
 * their event. The colour box gets its pick from a TrptColorSelector pop-up.
 */
#include "report/designer/controls/stylecontrols.h"

#include <QWidget>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/selectors.h"
#include "report/model/resources.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

using rtl::RoundInt;

// A pick within this many milliseconds of a pop-up closing is the click
// that closed it.
constexpr int kReopenDelayMs = 50;

}  // namespace

// ---------------------------------------------------- TrptFrameSampleControl --

RTL_CLASS_INFO(TrptFrameSampleControl, ui::TCustomControl)
void TrptFrameSampleControl::DescribeClass(rtl::TClassBuilder<TrptFrameSampleControl>&) {}

TrptFrameSampleControl::TrptFrameSampleControl(rtl::TComponent* owner) : ui::TCustomControl(owner) {
  SetWidget(new QWidget());
  SetColor(gfx::clWindow);
}

// The frame is kept as a pointer and read at each paint and click, so it must stay valid until
// another one or null is set.
void TrptFrameSampleControl::SetFrame(TrptFrame* value) {
  FFrame = value;
  Invalidate();
}

// The bands lie around the lines Paint draws 10 pixels inside the edges; in a control 60 high the
// bottom band is y 43 to 54. Near a corner two bands overlap and the first test wins, so (15, 15)
// is the top line. When the result is false, `line` is left unset.
bool TrptFrameSampleControl::LineAt(int x, int y, TrptFrameType& line) const {
  const int w = Width(), h = Height();
  if (x > 12 && x < w - 12 && y > 5 && y < 18)
    line = ftTop;
  else if (x > 12 && x < w - 12 && y > h - 18 && y < h - 5)
    line = ftBottom;
  else if (x > 5 && x < 18 && y > 12 && y < h - 12)
    line = ftLeft;
  else if (x > w - 18 && x < w - 5 && y > 12 && y < h - 12)
    line = ftRight;
  else
    return false;
  return true;
}

void TrptFrameSampleControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x,
                                       int y) {
  ui::TCustomControl::MouseDown(button, shift, x, y);
  TrptFrameType line;
  if (!LineAt(x, y, line)) return;
  // The state asked for is the opposite of the present one, and true when there is no frame. The
  // handler has to apply it to the frame before it returns, as the repaint that follows reads the
  // frame again.
  const bool state = !FFrame || !FFrame->Typ().Contains(line);
  OnFrameLineClicked(this, line, state);
  Repaint();
}

void TrptFrameSampleControl::Paint() {
  gfx::TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(gfx::clBtnShadow);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(gfx::clWindow);
  c->Rectangle(0, 0, w, h);
  c->Pen()->SetColor(gfx::TColor(0x808080));
  const int l = 10, t = 10, r = w - 11, b = h - 11;
  auto mark = [c](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  // Two short marks point outwards from each corner, so the corners stay visible when the frame
  // has no lines.
  mark(l - 5, t, l, t);
  mark(l, t - 5, l, t);
  mark(r + 1, t, r + 6, t);
  mark(r, t - 5, r, t);
  mark(l - 5, b, l, b);
  mark(l, b + 1, l, b + 6);
  mark(r + 1, b, r + 6, b);
  mark(r, b + 1, r, b + 6);
  const String sample = rptFormatStr("dsSample");
  c->SetFont(Font());
  c->Brush()->SetStyle(gfx::bsClear);
  c->TextOut((w - c->TextWidth(sample)) / 2, (h - c->TextHeight(sample)) / 2, sample);
  if (FFrame) FFrame->Draw(c, l, t, r, b, 1, 1);
}

// ------------------------------------------------------ TrptLineStyleControl --

RTL_CLASS_INFO(TrptLineStyleControl, TrptDPIAwareCustomControl)
void TrptLineStyleControl::DescribeClass(rtl::TClassBuilder<TrptLineStyleControl>& c) {
  c.Property("OnStyleChanged", &TrptLineStyleControl::OnStyleChanged);
}

TrptLineStyleControl::TrptLineStyleControl(rtl::TComponent* owner)
    : TrptDPIAwareCustomControl(owner) {
  SetColor(gfx::clWindow);
}

void TrptLineStyleControl::SetStyle(int value) {
  FStyle = std::clamp(value, 0, 5);
  Invalidate();
}

void TrptLineStyleControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptDPIAwareCustomControl::MouseUp(button, shift, x, y);
  // At 96 pixels per inch y 60 gives 55 / 16 = 3; the margin above counts as style 0 and anything
  // below the last row as 5.
  FStyle = std::min(std::max(y - 5, 0) / RoundInt(CurrentPPI() * 16.0L / 96), 5);
  Repaint();
  OnStyleChanged(this);
}

void TrptLineStyleControl::Paint() {
  gfx::TCanvas* c = Canvas();
  const Extended k = CurrentPPI() / 96.0L;
  const int w = Width();
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetColor(gfx::clBtnShadow);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(gfx::clWindow);
  c->Rectangle(0, 0, w, Height());
  c->Pen()->SetColor(gfx::clHighlight);
  c->Brush()->SetStyle(gfx::bsClear);
  // Style 3 is boxed from 53 to 69 at 96 pixels per inch, with its line at 60. Each offset is
  // scaled as a whole, so rounding errors do not add up down the rows.
  c->Rectangle(5, RoundInt((16 * FStyle + 5) * k), w - 5, RoundInt((16 * FStyle + 21) * k));
  for (int i = 0; i < 6; ++i) rptDrawLineStyle(c, i, 7, w - 8, RoundInt((16 * i + 12) * k), 1, 1);
}

// --------------------------------------------------------- TrptColorComboBox --

RTL_CLASS_INFO(TrptColorComboBox, ui::TCustomControl)
void TrptColorComboBox::DescribeClass(rtl::TClassBuilder<TrptColorComboBox>& c) {
  using C = TrptColorComboBox;
  c.Property("ShowColorName", &C::ShowColorName, &C::SetShowColorName).Default(false);
  c.Property("OnColorChanged", &C::OnColorChanged);
}

TrptColorComboBox::TrptColorComboBox(rtl::TComponent* owner) : ui::TCustomControl(owner) {
  SetWidget(new QWidget());
  // This is the class's own SetColor, so it sets the initial chosen colour, not a panel
  // background.
  SetColor(gfx::clWindow);
  SetWidth(120);
  SetHeight(22);
}

void TrptColorComboBox::SetColor(gfx::TColor value) {
  FColor = value;
  Invalidate();
}

void TrptColorComboBox::SetShowColorName(bool value) {
  FShowColorName = value;
  Invalidate();
}

void TrptColorComboBox::SetEnabled(bool value) {
  ui::TCustomControl::SetEnabled(value);
  Invalidate();
}

// A name in the resources comes first; otherwise the prefix is cut, so clRed becomes Red and
// $00C0DCC0 becomes $C0DCC0.
String TrptColorComboBox::ColorName(gfx::TColor color) {
  String name = gfx::ColorToString(color);
  // The named colours are in the string table, in the language in force.
  if (rptGetResources()->Has(name)) return rptGetResources()->Get(name);
  if (name.size() >= 3 && name.startsWith(QLatin1String("cl"))) return name.mid(2);
  if (name.size() > 3 && name.startsWith(QLatin1String("$00"))) name.remove(1, 2);
  return name;
}

void TrptColorComboBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TCustomControl::MouseDown(button, shift, x, y);
  // Decided at the press and used at the release: without it, the click that closes an open picker
  // would open a new one at once.
  FBlockPopup = !rptPopupMayOpen(kReopenDelayMs);
}

void TrptColorComboBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TCustomControl::MouseUp(button, shift, x, y);
  if (FBlockPopup || !Enabled()) {
    FBlockPopup = false;
    return;
  }
  // The picker shows itself on construction and is held by its pop-up, so no pointer is kept here.
  // FColor is passed in as the starting colour of its dialog. The handler's cast holds because the
  // picker raises the event with itself as sender.
  auto* selector = new TrptColorSelector(this);
  selector->SetBtnCaption(rptFormatStr("dsColorOth"));
  selector->SetColor(FColor);
  selector->OnColorChanged = [this](rtl::TObject* sender) {
    FColor = static_cast<TrptColorSelector*>(sender)->Color();
    Repaint();
    OnColorChanged(this);
  };
}

void TrptColorComboBox::Paint() {
  gfx::TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  // The look of a drop-down box: a sunken field with the arrow button.
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(gfx::clBtnShadow);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(Enabled() ? gfx::clWindow : gfx::clBtnFace);
  c->Rectangle(0, 0, w, h);
  const int arrow = h - 2;
  c->Brush()->SetColor(gfx::clBtnFace);
  c->Rectangle(w - arrow - 1, 1, w - 1, h - 1);
  c->Brush()->SetColor(Enabled() ? gfx::clBtnText : gfx::clGrayText);
  c->Pen()->SetColor(Enabled() ? gfx::clBtnText : gfx::clGrayText);
  // The centre of the arrow button: at 120 by 22 the button spans 99 to 119 and the arrow is
  // centred on x 109.
  const int ax = w - arrow / 2 - 1, ay = h / 2;
  c->Polygon({{ax - 3, ay - 1}, {ax + 3, ay - 1}, {ax, ay + 2}});
  // The swatch.
  c->Pen()->SetColor(gfx::clBtnShadow);
  if (Enabled()) {
    c->Brush()->SetStyle(gfx::bsSolid);
    // No colour shows as the window colour; a disabled box draws just the swatch's outline.
    c->Brush()->SetColor(FColor == gfx::clNone ? gfx::clWindow : FColor);
  } else {
    c->Brush()->SetStyle(gfx::bsClear);
  }
  c->Rectangle(4, 4, h - 5, h - 5);
  if (FShowColorName) {
    c->Brush()->SetStyle(gfx::bsClear);
    c->SetFont(Font());
    c->Font()->SetColor(Enabled() ? gfx::clWindowText : gfx::clGrayText);
    c->TextOut(h - 1, 3, ColorName(FColor));
  }
}

// ------------------------------------------------------------ typed box --

RTL_CLASS_INFO(TrptTypedComboBox, ui::TComboBox)
void TrptTypedComboBox::DescribeClass(rtl::TClassBuilder<TrptTypedComboBox>&) {}

void TrptTypedComboBox::TextChanged() {
  ui::TComboBox::TextChanged();
  OnChange(this);
}

void rptRegisterStyleControls() {
  // A control class added to this unit must join this list to be found in the class registry.
  rtl::RegisterClasses({TrptFrameSampleControl::StaticClass(), TrptLineStyleControl::StaticClass(),
                        TrptColorComboBox::StaticClass(), TrptTypedComboBox::StaticClass()});
}

}  // namespace rpt
