/*
 * Builds drop-down pickers on a shared base that puts each one inside its own pop-up window. A
 * picker's constructor works out its size and calls ShowPopup, so the window is already up when
 * the caller gets the object and sets its colour and handlers. Mouse presses and moves go through
 * the virtual ItemAt to the shared hot item, which Paint highlights. A release stores the choice,
 * raises the change event and then closes the pop-up, so handlers can read the choice from the
 * sender.
 */
#include "report/designer/controls/selectors.h"

#include <QWidget>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/commondialogs.h"
#include "report/designer/controls/colorpalette.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

using rtl::RoundInt;

const gfx::TColor kHotOuter = gfx::TColor(0xC56A31);
const gfx::TColor kHotInner = gfx::TColor(0xE8E6E2);

}  // namespace

// A style outside 0 to 4, negative ones included, is drawn as the double line: with y 12 and gap 2
// its strokes lie at 10 and 14. The pen ends solid and one pixel wide but stays black, so callers
// must set their own colour again.
void rptDrawLineStyle(gfx::TCanvas* c, int style, int x1, int x2, int y, int width, int gap) {
  static const gfx::TPenStyle kStyles[] = {gfx::psSolid, gfx::psDash, gfx::psDot, gfx::psDashDot,
                                           gfx::psDashDotDot};
  c->Pen()->SetColor(gfx::clBlack);
  c->Pen()->SetWidth(width);
  auto line = [&](int at) {
    c->MoveTo(x1, at);
    c->LineTo(x2, at);
  };
  if (style >= 0 && style < 5) {
    c->Pen()->SetStyle(kStyles[style]);
    line(y);
  } else {
    c->Pen()->SetStyle(gfx::psSolid);
    line(y - gap);
    line(y + gap);
  }
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetWidth(1);
}

// -------------------------------------------------------- TrptCustomSelector --

RTL_CLASS_INFO(TrptCustomSelector, TrptDPIAwarePanel)
void TrptCustomSelector::DescribeClass(rtl::TClassBuilder<TrptCustomSelector>&) {}

// The panel starts without an owner and is then inserted into the pop-up, which becomes both its
// owner and its parent. The pop-up belongs to `owner`, where ShowPopup looks for the control to
// open under. The owner's tag is copied, so a handler can read it from the sender.
TrptCustomSelector::TrptCustomSelector(rtl::TComponent* owner) : TrptDPIAwarePanel(nullptr) {
  SetBevelOuter(ui::bvNone);
  SetBevelInner(ui::bvNone);
  SetCaption(String());
  SetColor(gfx::clWindow);
  if (Widget()) Widget()->setMouseTracking(true);
  FPopup = new TrptPopupForm(owner);
  // Several pickers may be open under one owner, each in its own pop-up.
  FPopup->SetName(String());
  FPopup->InsertComponent(this);
  SetParent(FPopup);
  if (auto* c = dynamic_cast<rtl::TComponent*>(owner)) SetTag(c->Tag());
}

TrptCustomSelector::~TrptCustomSelector() = default;

void TrptCustomSelector::ShowPopup(int clientWidth, int clientHeight) {
  FclWidth = clientWidth;
  FclHeight = clientHeight;
  SetBounds(0, 0, clientWidth, clientHeight);
  FPopup->SetBorderStyle(ui::bsNone);
  FPopup->SetClientWidth(clientWidth);
  FPopup->SetClientHeight(clientHeight);
  gfx::TPoint at{0, 0};
  // The corner is in the coordinates of the owner's parent and must be turned into screen ones.
  // Without a parent it is used as it stands, and an owner that is not a control leaves the pop-up
  // at 0, 0.
  if (auto* control = dynamic_cast<ui::TControl*>(FPopup->Owner())) {
    at = control->Parent() ? control->Parent()->ClientToScreen(gfx::TPoint{
                                 control->Left(), control->Top() + control->Height() + 2})
                           : gfx::TPoint{control->Left(), control->Top() + control->Height() + 2};
  }
  FPopup->SetLeft(at.X);
  FPopup->SetTop(at.Y);
  FPopup->Show();
}

void TrptCustomSelector::HidePopup() { FPopup->Close(); }

void TrptCustomSelector::WndProc(ui::TMessage& message) {
  // The pickers' Paint fills the whole client area, so reporting the erase as done avoids a flash
  // of background.
  if (message.Msg == ui::WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  TrptDPIAwarePanel::WndProc(message);
}

void TrptCustomSelector::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptDPIAwarePanel::MouseDown(button, shift, x, y);
  // Set before the repaint, because the line picker doubles its hot frame while the button is
  // down; each picker's MouseUp clears it.
  FButtonDown = true;
  FHotItem = ItemAt(x, y);
  Repaint();
}

void TrptCustomSelector::MouseMove(ui::TShiftState shift, int x, int y) {
  TrptDPIAwarePanel::MouseMove(shift, x, y);
  const int item = ItemAt(x, y);
  if (item != FHotItem) {
    FHotItem = item;
    Repaint();
  }
}

// --------------------------------------------------------- TrptColorSelector --

RTL_CLASS_INFO(TrptColorSelector, TrptCustomSelector)
void TrptColorSelector::DescribeClass(rtl::TClassBuilder<TrptColorSelector>&) {}

TrptColorSelector::TrptColorSelector(rtl::TComponent* owner)
    : TrptCustomSelector(owner), FBtnCaption(QStringLiteral("Other...")) {
  const int gap = Gap(), cell = Cell();
  ShowPopup(gap + (cell + gap) * kColumns,
            RoundInt(GetScale() * kButtonHeight + (cell + gap) * kRows + 2 * gap));
}

int TrptColorSelector::Gap() const { return RoundInt(kGap * Extended(GetScale())); }
int TrptColorSelector::Cell() const { return RoundInt(kCell * Extended(GetScale())); }

void TrptColorSelector::SetBtnCaption(const String& value) {
  FBtnCaption = value;
  Invalidate();
}

// At scale 1 the pitch is 18, so (45, 30) gives column 2 and row 1, item 10. Points in the margins
// go to the nearest cell, and from y 113 down the row is 6, which means the button at any x. The
// result is never negative.
int TrptColorSelector::ItemAt(int x, int y) const {
  const int pitch = Gap() + Cell();
  const int column = std::min((x - 5) / pitch, kColumns - 1);
  const int row = (y - 5) / pitch;
  if (row >= kRows) return kRows * kColumns;
  return std::max(row, 0) * kColumns + std::max(column, 0);
}

void TrptColorSelector::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptCustomSelector::MouseUp(button, shift, x, y);
  FButtonDown = false;
  const int item = ItemAt(x, y);
  if (item < 0) return;
  if (item < kPaletteSize) {
    FColor = rptColorPalette()[size_t(item)];
  } else {
    // Only hidden, since the picker is still needed after the dialog. Cancelling leaves FColor as
    // it was and raises no event.
    Popup()->Hide();
    ui::TColorDialog dialog(nullptr);
    dialog.SetColor(FColor);
    if (!dialog.Execute()) return;
    FColor = dialog.Color();
    rptAddPaletteColor(FColor);
  }
  Repaint();
  OnColorChanged(this);
  HidePopup();
}

void TrptColorSelector::Paint() {
  gfx::TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  const int gap = Gap(), cell = Cell();
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(gfx::clBtnShadow);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(gfx::clWindow);
  c->Rectangle(0, 0, w, h);
  const auto& palette = rptColorPalette();
  for (int i = 0; i < kPaletteSize; ++i) {
    const int x = gap + (cell + gap) * (i % kColumns);
    const int y = gap + (cell + gap) * (i / kColumns);
    // The three outlines reach 3 pixels beyond the cell, inside the 4-pixel gap of scale 1. The
    // clear brush keeps them unfilled, so the cell needs the solid brush set again.
    if (i == HotItem()) {
      c->Brush()->SetStyle(gfx::bsClear);
      c->Pen()->SetColor(kHotOuter);
      c->Rectangle(x - 3, y - 3, x + cell + 3, y + cell + 3);
      c->Pen()->SetColor(kHotInner);
      c->Rectangle(x - 2, y - 2, x + cell + 2, y + cell + 2);
      c->Rectangle(x - 1, y - 1, x + cell + 1, y + cell + 1);
    }
    c->Brush()->SetStyle(gfx::bsSolid);
    c->Pen()->SetColor(gfx::TColor(0x808080));
    c->Brush()->SetColor(i == 0 ? gfx::clWhite : palette[size_t(i)]);
    c->Rectangle(x, y, x + cell, y + cell);
    if (i == 0) {
      // The "none" choice: a white cell crossed out.
      c->MoveTo(x, y);
      c->LineTo(x + cell, y + cell);
      c->MoveTo(x + cell - 1, y);
      c->LineTo(x - 1, y + cell);
    }
  }
  const int top = gap + (cell + gap) * kRows;
  const gfx::TRect button = gfx::Rect(gap, top, w - gap, h - gap);
  // This test needs kPaletteSize to equal kRows * kColumns, the value ItemAt gives for the button.
  c->Pen()->SetColor(HotItem() == kPaletteSize ? kHotOuter : gfx::clBtnShadow);
  c->Brush()->SetColor(gfx::clBtnFace);
  c->Rectangle(button);
  c->Brush()->SetStyle(gfx::bsClear);
  c->SetFont(Font());
  c->Font()->SetColor(gfx::clBtnText);
  c->TextOut(button.Left + (button.Right - button.Left - c->TextWidth(FBtnCaption)) / 2,
             button.Top + (button.Bottom - button.Top - c->TextHeight(FBtnCaption)) / 2,
             FBtnCaption);
}

// ---------------------------------------------------------- TrptLineSelector --

RTL_CLASS_INFO(TrptLineSelector, TrptCustomSelector)
void TrptLineSelector::DescribeClass(rtl::TClassBuilder<TrptLineSelector>&) {}

TrptLineSelector::TrptLineSelector(rtl::TComponent* owner) : TrptCustomSelector(owner) {
  ShowPopup(RoundInt(98 * Extended(GetScale())), RoundInt(106 * Extended(GetScale())));
}

int TrptLineSelector::ItemHeight() const {
  return RoundInt(16.0L * CurrentPPI() / gfx::ScreenPixelsPerInch);
}

int TrptLineSelector::ItemAt(int x, int y) const {
  // The top margin is no item, but space below the last row counts as row 5: with 16-pixel rows, y
  // 40 gives 2 and y 104 gives 6, cut to 5.
  if (y < 5) return -1;
  return std::min((y - 5) / ItemHeight(), 5);
}

void TrptLineSelector::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptCustomSelector::MouseUp(button, shift, x, y);
  FButtonDown = false;
  // Unlike in ItemAt, the top margin counts as style 0 here, so a release always leaves FStyle
  // within 0 to 5.
  FStyle = std::min(std::max(y - 5, 0) / ItemHeight(), 5);
  Repaint();
  OnStyleChanged(this);
  HidePopup();
}

void TrptLineSelector::Paint() {
  gfx::TCanvas* c = Canvas();
  const int w = Width(), h = ItemHeight();
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetColor(gfx::clBtnShadow);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(gfx::clWindow);
  c->Rectangle(0, 0, w, Height());
  const int frame = std::max(1, RoundInt(Extended(CurrentPPI()) / gfx::ScreenPixelsPerInch)) *
                    (FButtonDown ? 2 : 1);
  for (int i = 0; i < 6; ++i) {
    // The middle of the row: with 16-pixel rows, row 2 has y 44 and a frame from 37 to 53,
    // starting where ItemAt's row 2 starts.
    const int y = h / 2 + h * i + 4;
    if (i == HotItem()) {
      c->Brush()->SetStyle(gfx::bsClear);
      c->Pen()->SetColor(gfx::clBtnShadow);
      c->Pen()->SetWidth(frame);
      c->Rectangle(3, y - h / 2 + 1, w - 3, y + h / 2 + 1);
      c->Pen()->SetWidth(1);
    }
    rptDrawLineStyle(c, i, 7, w - 8, y, 2, 2);
  }
}

}  // namespace rpt
