/*
 * Draws on/off switches and a panel that stacks them in rows with captions and colour swatches. A
 * switch is painted large into a bitmap and stretched down when drawn; it either owns one bitmap
 * showing its present state or borrows an "on" and an "off" picture that the panel shares among
 * its switches. Setters only mark the picture as stale, and Draw repaints it when needed. The
 * panel's drawing and its click test use the same width and row sums, so a click finds the switch
 * where it was drawn.
 */
#include "report/widgets/switchbuttons.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/graphics/fonts.h"
#include "platform/rtl/published.h"

namespace rpt {

namespace {
// The least height a switch can have on the canvas, while the next constant is the least height
// its picture is painted at.
constexpr int kMinOriginHeight = 8;
constexpr int kMinInternalHeight = 64;
}  // namespace

// --------------------------------------------------------- TrptSwithcButton --

RTL_CLASS_INFO(TrptSwithcButton, rtl::TPersistent)
void TrptSwithcButton::DescribeClass(rtl::TClassBuilder<TrptSwithcButton>& c) {
  c.Property("Switch", &TrptSwithcButton::Switch, &TrptSwithcButton::SetSwitch);
  c.Property("ButtonColor", &TrptSwithcButton::ButtonColor, &TrptSwithcButton::SetButtonColor);
  c.Property("BackColor", &TrptSwithcButton::BackColor, &TrptSwithcButton::SetBackColor);
  c.Property("FrameColor", &TrptSwithcButton::FrameColor, &TrptSwithcButton::SetFrameColor);
  c.Property("FillActivateColor", &TrptSwithcButton::FillActivateColor,
             &TrptSwithcButton::SetFillActivateColor);
  c.Property("FillDeactivateColor", &TrptSwithcButton::FillDeactivateColor,
             &TrptSwithcButton::SetFillDeactivateColor);
  c.Property("Width", &TrptSwithcButton::Width);
  c.Property("Height", &TrptSwithcButton::Height, &TrptSwithcButton::SetHeight);
  c.Property("Tag", &TrptSwithcButton::Tag, &TrptSwithcButton::SetTag);
  c.Property("ColorTag", &TrptSwithcButton::ColorTag, &TrptSwithcButton::SetColorTag);
}

TrptSwithcButton::TrptSwithcButton() : FBitmap(std::make_unique<gfx::TBitmap>()) {
  SetHeight(kMinOriginHeight);
}

// FBitmap stays null here, and that is how the other methods know the pictures are shared. The
// switch does not own them, so they must outlive it.
TrptSwithcButton::TrptSwithcButton(gfx::TBitmap* onStyleBitmap, gfx::TBitmap* offStyleBitmap)
    : FOnStyleBitmap(onStyleBitmap), FOffStyleBitmap(offStyleBitmap) {
  SetHeight(kMinOriginHeight);
}

TrptSwithcButton::~TrptSwithcButton() = default;

void TrptSwithcButton::Changed(bool stateOnly) {
  // The shared pictures hold both states: a new state needs no redrawing.
  if (!stateOnly || FBitmap) FNeedUpdate = true;
}

void TrptSwithcButton::SetSwitch(bool value) {
  if (value == FSwitch) return;
  FSwitch = value;
  Changed(true);
}

void TrptSwithcButton::SetButtonColor(gfx::TColor value) {
  FButtonColor = value;
  Changed(false);
}
void TrptSwithcButton::SetBackColor(gfx::TColor value) {
  FBackColor = value;
  Changed(false);
}
void TrptSwithcButton::SetFrameColor(gfx::TColor value) {
  FFrameColor = value;
  Changed(false);
}
void TrptSwithcButton::SetFillActivateColor(gfx::TColor value) {
  FFillActivateColor = value;
  Changed(false);
}
void TrptSwithcButton::SetFillDeactivateColor(gfx::TColor value) {
  FFillDeactivateColor = value;
  Changed(false);
}

// Derives the sizes from the shown height. For 20 the switch is shown 40 by 20; the doubled height
// of 40 is raised to 64, the frame is 6 and the pill 128 wide, so the picture is 134 by 70. For 40
// nothing is raised: 80 high, a frame of 8 and a picture of 168 by 88. A value under 8 counts as
// 8.
void TrptSwithcButton::SetHeight(int value) {
  if (value == FOriginHeight) return;
  FOriginHeight = std::max(value, kMinOriginHeight);
  FOriginWidth = 2 * FOriginHeight;
  // Drawn large and stretched down, so the curves stay smooth.
  FHeight = 2 * FOriginHeight;
  if (FHeight < kMinInternalHeight - 1) FHeight = kMinInternalHeight;
  FFrameWidth = FHeight / 10;
  FWidth = 2 * FHeight;
  if (FBitmap) {
    FBitmap->SetSize(2 * FHeight + FHeight / 10, FHeight + FFrameWidth);
  } else {
    for (gfx::TBitmap* shared : {FOnStyleBitmap, FOffStyleBitmap})
      if (shared) shared->SetSize(FWidth + FFrameWidth, FHeight + FFrameWidth);
  }
  // The bitmaps may have a new size, so what was painted in them can't be used any more.
  FNeedUpdate = true;
}

// Paints one state over the whole picture. At the least size the frame is 6, the pill runs from
// 3,3 to 131,67 and the inset is 3 + 8 = 11, so the inside runs from 14,14 to 120,56. The knob is
// then 42 wide and starts at 78 for on and at 14 for off.
void TrptSwithcButton::DrawPicture(gfx::TBitmap& picture, bool on) const {
  gfx::TCanvas& c = *picture.Canvas();
  c.SetAntiAlias(true);
  c.Brush()->SetStyle(gfx::bsSolid);
  c.Brush()->SetColor(FBackColor);
  c.FillRect(gfx::Rect(0, 0, picture.Width(), picture.Height()));
  const int fw = FFrameWidth;
  // The pill: two half circles joined by straight lines.
  const gfx::TRect outer = gfx::Rect(fw / 2, fw / 2, FWidth + fw / 2, FHeight + fw / 2);
  c.Pen()->SetColor(FFrameColor);
  c.Pen()->SetWidth(std::max(fw, 1));
  c.Brush()->SetStyle(gfx::bsClear);
  c.RoundRect(outer.Left, outer.Top, outer.Right, outer.Bottom, FHeight, FHeight);
  // Inside it, the state's colour.
  const int inset = fw / 2 + std::max(fw * 4 / 3, 4);
  const gfx::TRect inner =
      gfx::Rect(outer.Left + inset, outer.Top + inset, outer.Right - inset, outer.Bottom - inset);
  const gfx::TColor fill = on ? FFillActivateColor : FFillDeactivateColor;
  c.Pen()->SetColor(fill);
  c.Pen()->SetWidth(1);
  c.Brush()->SetStyle(gfx::bsSolid);
  c.Brush()->SetColor(fill);
  c.RoundRect(inner.Left, inner.Top, inner.Right, inner.Bottom, inner.Height(), inner.Height());
  // The knob, as high as the inside, at the state's end.
  const int knob = inner.Height();
  const int knobLeft = on ? inner.Right - knob : inner.Left;
  c.Pen()->SetColor(FButtonColor);
  c.Brush()->SetColor(FButtonColor);
  c.Ellipse(knobLeft, inner.Top, knobLeft + knob, inner.Bottom);
}

void TrptSwithcButton::Draw(gfx::TCanvas* canvas, int left, int top) {
  if (FNeedUpdate) {
    if (FBitmap) {
      DrawPicture(*FBitmap, FSwitch);
    } else {
      // Both shared pictures are painted with this switch's colours, so switches that share them
      // show the colours of the one repainted last.
      if (FOnStyleBitmap) DrawPicture(*FOnStyleBitmap, true);
      if (FOffStyleBitmap) DrawPicture(*FOffStyleBitmap, false);
    }
    FNeedUpdate = false;
  }
  const gfx::TBitmap* picture = FBitmap   ? FBitmap.get()
                                : FSwitch ? FOnStyleBitmap
                                          : FOffStyleBitmap;
  if (!picture) return;
  // The caller's brush and pen colours and pen width are put back after the stretch.
  const gfx::TColor brush = canvas->Brush()->Color();
  const gfx::TColor pen = canvas->Pen()->Color();
  const int penWidth = canvas->Pen()->Width();
  canvas->StretchDraw(gfx::Bounds(left, top, FOriginWidth, FOriginHeight), picture);
  canvas->Brush()->SetColor(brush);
  canvas->Pen()->SetColor(pen);
  canvas->Pen()->SetWidth(penWidth);
}

// --------------------------------------------------- TrptSwitchButtonsPanel --

TrptSwitchButtonsPanel::TrptSwitchButtonsPanel()
    : FSwitchOnStyle(std::make_unique<gfx::TBitmap>()),
      FSwitchOffStyle(std::make_unique<gfx::TBitmap>()),
      FFont(std::make_unique<gfx::TFont>()) {
  FFont->SetName(QStringLiteral("Arial"));
}

TrptSwitchButtonsPanel::~TrptSwitchButtonsPanel() = default;

// Widens the caption column to the widest caption so far, up to 100: captions 40, 70 and 130 wide
// make it 40, 70 and then 100. The font must get its height before the metrics are made from it;
// buttons 20 high give -13.
void TrptSwitchButtonsPanel::MeasureCaption(const String& caption) {
  if (caption.isEmpty() || !FShowCaption) return;
  FFont->SetHeight(-(2 * FButtonsHeight / 3));
  const QFontMetrics metrics(gfx::ToQFont(*FFont));
  FTextWidth = std::min(std::max(FTextWidth, metrics.horizontalAdvance(caption)), 100);
}

TrptSwithcButton* TrptSwitchButtonsPanel::AddButton(const String& caption) {
  auto button = std::make_unique<TrptSwithcButton>(FSwitchOnStyle.get(), FSwitchOffStyle.get());
  // The first button sizes the shared pictures; the others are drawn from
  // them at the same size.
  button->SetHeight(FButtonsHeight);
  button->SetBackColor(FBackColor);
  if (FShowColors) FColorRectWidth = FButtonsHeight / 2;
  MeasureCaption(caption);
  // Taken before the move below empties the pointer. The panel owns the switch, so the caller's
  // pointer holds until Clear or the end of the panel.
  TrptSwithcButton* result = button.get();
  FButtons.emplace_back(caption, std::move(button));
  return result;
}

TrptSwithcButton* TrptSwitchButtonsPanel::GetButton(int index) const {
  return index >= 0 && index < Count() ? FButtons[size_t(index)].second.get() : nullptr;
}

// Throws on an index out of range, where GetButton returns null.
const String& TrptSwitchButtonsPanel::Caption(int index) const {
  return FButtons.at(size_t(index)).first;
}

// Adds up a row from left to right: offset, swatch, gap, caption, switch, offset. The first switch
// stands for the others, since the panel gives them the same height.
int TrptSwitchButtonsPanel::CalcWidth() const {
  const int switchWidth = FButtons.empty() ? 0 : FButtons.front().second->Width();
  return 2 * FButtonOffsetX + FTextWidth + FColorRectWidth + FColorRectGap + switchWidth;
}

int TrptSwitchButtonsPanel::CalcHeight() const {
  if (FButtons.empty()) return 2 * FButtonOffsetY + 4;
  // Each row has a gap above it, and one more gap and 4 pixels follow the last. Three switches 20
  // high with gaps of 5 give 3 * 25 + 5 + 4 = 84.
  return Count() * (FButtonOffsetY + FButtons.front().second->Height()) + FButtonOffsetY + 4;
}

// Counted from the panel's top edge. With switches 20 high and gaps of 5, row 2 starts at 3 * 5 +
// 2 * 20 = 55.
int TrptSwitchButtonsPanel::RowTop(int index) const {
  const int height = FButtons.empty() ? 0 : FButtons.front().second->Height();
  return (index + 1) * FButtonOffsetY + index * height;
}

void TrptSwitchButtonsPanel::Draw(gfx::TCanvas* canvas, int left, int top) {
  const int width = CalcWidth(), height = CalcHeight();
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(FBackColor);
  canvas->Pen()->SetColor(gfx::clBlack);
  canvas->Pen()->SetWidth(2);
  canvas->Rectangle(left + 1, top + 1, left + width, top + height);
  canvas->Pen()->SetWidth(1);
  canvas->Font()->Assign(FFont.get());
  for (int i = 0; i < Count(); ++i) {
    TrptSwithcButton* b = GetButton(i);
    const int rowTop = top + RowTop(i);
    int x = left + FButtonOffsetX;
    if (FColorRectWidth > 0) {
      // Centres the swatch on the row: one of 10 beside a switch of 20 starts 5 lower.
      const int swatchTop = rowTop + (b->Height() - FColorRectWidth) / 2;
      canvas->Brush()->SetColor(b->ColorTag());
      canvas->Pen()->SetColor(gfx::clBlack);
      canvas->Rectangle(x, swatchTop, x + FColorRectWidth, swatchTop + FColorRectWidth);
    }
    x += FColorRectWidth + FColorRectGap;
    if (FShowCaption && FTextWidth > 0) {
      // The caption is written without filling behind it; the brush is made solid again for the
      // next row's swatch.
      canvas->Brush()->SetStyle(gfx::bsClear);
      const String& caption = Caption(i);
      canvas->TextRect(gfx::Bounds(x, rowTop, FTextWidth, b->Height()), x,
                       rowTop + (b->Height() - canvas->TextHeight(caption)) / 2, caption);
      canvas->Brush()->SetStyle(gfx::bsSolid);
    }
    b->Draw(canvas, left + width - b->Width() - FButtonOffsetX, rowTop);
  }
}

// Takes the point relative to the panel's own corner, so a caller that drew it at left, top must
// subtract them first. Only the switch itself counts, not its caption or swatch: at a width of 150
// with a switch 40 wide and an offset of 5, x from 105 to 144 hits. A point in the gap between
// rows gives null.
TrptSwithcButton* TrptSwitchButtonsPanel::IsButtonClicked(int x, int y) const {
  if (FButtons.empty()) return nullptr;
  const int width = CalcWidth();
  const int switchWidth = FButtons.front().second->Width();
  const int height = FButtons.front().second->Height();
  if (x < width - switchWidth - FButtonOffsetX || x >= width - FButtonOffsetX) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (y >= RowTop(i) && y < RowTop(i) + height) return GetButton(i);
  return nullptr;
}

TrptSwithcButton* TrptSwitchButtonsPanel::DoClick(int x, int y) {
  TrptSwithcButton* button = IsButtonClicked(x, y);
  if (!button) return nullptr;
  button->SetSwitch(!button->Switch());
  // The state has changed by now, so the handler reads the new one.
  if (OnButtonClick) OnButtonClick(button);
  return button;
}

// Deletes the switches, so pointers from AddButton end here. The shared bitmaps only shrink to
// nothing and get a size again when the next button is added.
void TrptSwitchButtonsPanel::Clear() {
  FButtons.clear();
  FSwitchOnStyle->SetSize(0, 0);
  FSwitchOffStyle->SetSize(0, 0);
}

void TrptSwitchButtonsPanel::SetButtonsHeight(int height) {
  if (!FButtons.empty()) {
    FButtons.front().second->SetHeight(height);
    // The first switch may raise the height to its minimum, so the value it settled on is read
    // back and given to the others: 5 becomes 8 for them all.
    FButtonsHeight = FButtons.front().second->Height();
    for (size_t i = 1; i < FButtons.size(); ++i) FButtons[i].second->SetHeight(FButtonsHeight);
  } else {
    FButtonsHeight = height;
  }
  if (FShowColors) FColorRectWidth = height / 2;
  FFont->SetHeight(-(2 * height / 3));
}

void TrptSwitchButtonsPanel::SetShowCaption(bool value) {
  FShowCaption = value;
  // Closes the caption column, which makes CalcWidth narrower and moves the switches left.
  if (!value) FTextWidth = 0;
}

void TrptSwitchButtonsPanel::SetShowColors(bool value) {
  FShowColors = value;
  if (value) {
    // Only the gap is set here; the swatch gets its width from AddButton or SetButtonsHeight, and
    // Draw shows none while that is 0.
    FColorRectGap = 4;
  } else {
    FColorRectWidth = 0;
    FColorRectGap = 0;
  }
}

}  // namespace rpt
