/*
 * Implements a bevelled panel, an image box, a drawn shape, a splitter bar and a timer. The four
 * visual ones sit on a plain QWidget and draw themselves in Paint from their fields, so setters
 * that alter the look store the value and invalidate; the panel also realigns its children when
 * its inner area changes, and the image recomputes whether it covers its widget. The splitter
 * works across three mouse calls that share FDragControl, set on press and cleared on release. The
 * timer drives a QTimer, and UpdateTimer alone decides whether it runs.
 */
#include "platform/ui/extctrls.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")
RTL_DEFINE_ENUM(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse",
                "stCircle")
RTL_DEFINE_ENUM(TResizeStyle, "rsNone", "rsLine", "rsUpdate", "rsPattern")

namespace {

// Two-colour bevel inside `r`, shrinking it by `width`.
void Frame3D(gfx::TCanvas& c, gfx::TRect& r, TColor topLeft, TColor bottomRight, int width) {
  // Each pass draws a one-pixel ring and shrinks r: (0, 0, 10, 10) becomes (1, 1, 9, 9). The top
  // and left strips stop one pixel short, which gives the top-right and bottom-left corners to the
  // bottomRight colour. An empty rectangle ends the loop when the bevel is thicker than the space.
  for (int i = 0; i < width && !r.IsEmpty(); ++i) {
    c.Brush()->SetColor(topLeft);
    c.FillRect(gfx::Rect(r.Left, r.Top, r.Right - 1, r.Top + 1));
    c.FillRect(gfx::Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1));
    c.Brush()->SetColor(bottomRight);
    c.FillRect(gfx::Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    c.FillRect(gfx::Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
    r = gfx::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
}

int BevelSize(TBevelCut cut, int width) { return cut == bvNone ? 0 : width; }

}  // namespace

// ------------------------------------------------------------------- TPanel --

RTL_CLASS_INFO(TPanel, TCustomControl)
void TPanel::DescribeClass(rtl::TClassBuilder<TPanel>& c) {
  c.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
  c.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
  c.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  c.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
  c.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
}

TPanel::TPanel(rtl::TComponent* owner) : TCustomControl(owner) {
  FillsBackground = true;
  SetBounds(0, 0, 185, 41);
  SetWidget(new QWidget());
}

TPanel::~TPanel() = default;

void TPanel::AdjustClientRect(gfx::TRect& r) const {
  // Must take off what Paint takes off, or children would cover the bevels. BorderWidth 4 and
  // BevelWidth 2 with only the outer bevel give 4 + 2 + 0 = 6, so (0, 0, 185, 41) becomes (6, 6,
  // 179, 35).
  const int inset =
      FBorderWidth + BevelSize(FBevelOuter, FBevelWidth) + BevelSize(FBevelInner, FBevelWidth);
  r = gfx::Rect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
}

void TPanel::Paint() {
  gfx::TCanvas& c = *Canvas();
  gfx::TRect r = ClientRect();
  c.Brush()->SetColor(Color());
  c.FillRect(r);
  // Works on r by reference, so each bevel lies inside what came before and r ends as the
  // caption's area.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvLowered)
      Frame3D(c, r, gfx::clBtnShadow, gfx::clBtnHighlight, FBevelWidth);
    else if (cut == bvRaised)
      Frame3D(c, r, gfx::clBtnHighlight, gfx::clBtnShadow, FBevelWidth);
    else if (cut == bvSpace)
      Frame3D(c, r, Color(), Color(), FBevelWidth);
  };
  bevel(FBevelOuter);
  r = gfx::Rect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth,
                r.Bottom - FBorderWidth);
  bevel(FBevelInner);
  if (Caption().isEmpty()) return;
  c.Font()->Assign(Font());
  c.Brush()->SetStyle(gfx::bsClear);
  const gfx::TSize ext = c.TextExtent(Caption());
  int x = r.Left + 2;
  if (FAlignment == taCenter)
    x = r.Left + (r.Width() - ext.cx) / 2;
  else if (FAlignment == taRightJustify)
    x = r.Right - ext.cx - 2;
  c.TextRect(r, x, r.Top + (r.Height() - ext.cy) / 2, Caption());
}

void TPanel::TextChanged() {
  Invalidate();
  TCustomControl::TextChanged();
}

void TPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Invalidate();
}
void TPanel::SetBevelInner(TBevelCut value) {
  FBevelInner = value;
  // The bevels are part of the inset in AdjustClientRect, so aligned children must be laid out
  // again.
  Realign();
  Invalidate();
}
void TPanel::SetBevelOuter(TBevelCut value) {
  FBevelOuter = value;
  Realign();
  Invalidate();
}
void TPanel::SetBevelWidth(int value) {
  FBevelWidth = std::max(value, 1);
  Realign();
  Invalidate();
}
void TPanel::SetBorderWidth(int value) {
  FBorderWidth = std::max(value, 0);
  Realign();
  Invalidate();
}

// ------------------------------------------------------------------- TImage --

RTL_CLASS_INFO(TImage, TGraphicControl)
void TImage::DescribeClass(rtl::TClassBuilder<TImage>& c) {
  c.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
  c.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  c.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  c.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  c.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  c.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
}

TImage::TImage(rtl::TComponent* owner)
    : TGraphicControl(owner), FPicture(std::make_unique<gfx::TPicture>()) {
  FPicture->OnChange = [this](gfx::TPicture*) { PictureChanged(); };
  SetBounds(0, 0, 105, 105);
  SetWidget(new QWidget());
}

TImage::~TImage() = default;

void TImage::PictureChanged() {
  // An empty picture has no size to take, so the control keeps its bounds.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  UpdateOpaque();
  Invalidate();
}

void TImage::UpdateOpaque() {
  QWidget* w = Widget();
  if (!w) return;
  const gfx::TGraphic* graphic = FPicture->Graphic();
  const gfx::TRect r = DestRect();
  // WA_OpaquePaintEvent tells Qt not to clear the widget before painting, so it may be set only
  // when the picture covers every pixel; otherwise old pixels could stay visible. A 100 x 100
  // picture drawn unscaled in a 105 x 105 control leaves a strip at the right and bottom, so the
  // attribute is off.
  const bool covered = graphic && !FTransparent && graphic->Opaque() && r.Left <= 0 && r.Top <= 0 &&
                       r.Right >= Width() && r.Bottom >= Height();
  w->setAttribute(Qt::WA_OpaquePaintEvent, covered);
}

void TImage::Resize() {
  UpdateOpaque();
  TGraphicControl::Resize();
}

gfx::TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = Width(), ch = Height();
  if (w <= 0 || h <= 0) return gfx::Rect(0, 0, 0, 0);
  // Stretch scales to the control in either direction; Proportional alone only shrinks a picture
  // that is too large.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional) {
      // The smaller ratio fits both sides: 200 x 50 in 100 x 100 gives 0.5 and so 100 x 25,
      // centred at y = 37. A thin picture such as 1000 x 2 would round to height 0, hence the
      // minimum of 1.
      const double scale = std::min(double(cw) / w, double(ch) / h);
      w = std::max(1, int(w * scale));
      h = std::max(1, int(h * scale));
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = 0, y = 0;
  if (FCenter) {
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return gfx::Bounds(x, y, w, h);
}

void TImage::Paint() {
  if (FPicture->Graphic()) Canvas()->StretchDraw(DestRect(), FPicture->Graphic());
}

void TImage::SetStretch(bool value) {
  FStretch = value;
  UpdateOpaque();
  Invalidate();
}
void TImage::SetCenter(bool value) {
  FCenter = value;
  UpdateOpaque();
  Invalidate();
}
void TImage::SetProportional(bool value) {
  FProportional = value;
  UpdateOpaque();
  Invalidate();
}
void TImage::SetTransparent(bool value) {
  FTransparent = value;
  UpdateOpaque();
  Invalidate();
}
void TImage::SetAutoSize(bool value) {
  FAutoSize = value;
  PictureChanged();
}

// ------------------------------------------------------------------- TShape --

RTL_CLASS_INFO(TShape, TGraphicControl)
void TShape::DescribeClass(rtl::TClassBuilder<TShape>& c) {
  c.Property("Brush", &TShape::Brush, &TShape::SetBrush);
  c.Property("Pen", &TShape::Pen, &TShape::SetPen);
  c.Property("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
}

TShape::TShape(rtl::TComponent* owner)
    : TGraphicControl(owner),
      FPen(std::make_unique<gfx::TPen>()),
      FBrush(std::make_unique<gfx::TBrush>()) {
  // Pen and brush can be edited in place without going through a setter, so their own change
  // events repaint the shape.
  FPen->OnChange = [this](gfx::TGraphicsObject*) { Invalidate(); };
  FBrush->OnChange = [this](gfx::TGraphicsObject*) { Invalidate(); };
  SetBounds(0, 0, 65, 65);
  SetWidget(new QWidget());
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType value) {
  FShape = value;
  Invalidate();
}

void TShape::Paint() {
  gfx::TCanvas& c = *Canvas();
  c.SetPen(FPen.get());
  c.SetBrush(FBrush.get());
  // A pen's line is centred on the outline, so the box is pulled in by half its width. At control
  // width 65, a pen of 1 spans 0 to 65 and a pen of 3 spans 1 to 64. Without a pen the extra 1 is
  // taken off again, so the fill spans 0 to 65.
  const int pw = FPen->Style() == gfx::psClear ? 0 : FPen->Width();
  int x = pw / 2, y = pw / 2;
  int w = Width() - pw + 1, h = Height() - pw + 1;
  if (pw == 0) {
    --w;
    --h;
  }
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    const int s = std::min(w, h);
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare:
      c.Rectangle(x, y, x + w, y + h);
      break;
    case stRoundRect:
    case stRoundSquare:
      c.RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
      break;
    case stEllipse:
    case stCircle:
      c.Ellipse(x, y, x + w, y + h);
      break;
  }
}

// ---------------------------------------------------------------- TSplitter --

RTL_CLASS_INFO(TSplitter, TGraphicControl)
void TSplitter::DescribeClass(rtl::TClassBuilder<TSplitter>& c) {
  c.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
  c.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  c.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
  c.Property("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(rtl::TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 3, 100);
  SetWidget(new QWidget());
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

TSplitter::~TSplitter() = default;

void TSplitter::SetBeveled(bool value) {
  FBeveled = value;
  Invalidate();
}

TControl* TSplitter::FindControl() const {
  TWinControl* p = Parent();
  if (!p || Align() == alNone || Align() == alClient) return nullptr;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    // The neighbour has the same alignment and touches the splitter's edge exactly: for alLeft a
    // control at 0 with width 150 matches a splitter at 150. A gap of one pixel means no match,
    // and without a match MouseDown starts nothing.
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case alLeft:
        if (c->Left() + c->Width() == Left()) return c;
        break;
      case alRight:
        if (c->Left() == Left() + Width()) return c;
        break;
      case alTop:
        if (c->Top() + c->Height() == Top()) return c;
        break;
      case alBottom:
        if (c->Top() == Top() + Height()) return c;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

void TSplitter::Paint() {
  gfx::TCanvas& c = *Canvas();
  c.Brush()->SetColor(Color());
  c.FillRect(ClientRect());
  if (FBeveled) {
    gfx::TRect r = ClientRect();
    Frame3D(c, r, gfx::clBtnHighlight, gfx::clBtnShadow, 1);
  }
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  FDragControl = FindControl();
  if (!FDragControl) return;
  const bool horizontal = Align() == alLeft || Align() == alRight;
  // Kept in the parent's coordinates: resizing the neighbour moves the splitter, so x alone would
  // shift under a still pointer.
  FDownPos = horizontal ? x + Left() : y + Top();
  FStartSize = horizontal ? FDragControl->Width() : FDragControl->Height();
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!FDragControl || FResizeStyle == rsNone) return;
  const bool horizontal = Align() == alLeft || Align() == alRight;
  int delta = (horizontal ? x + Left() : y + Top()) - FDownPos;
  // A right or bottom neighbour grows as the pointer moves left or up.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  // The neighbour never shrinks below MinSize, nor pushes the rest of the
  // parent below MinSize.
  const int room = horizontal ? Parent()->ClientWidth() : Parent()->ClientHeight();
  // With MinSize 30 and room 400 the size stays within 30 to 370. The inner max keeps the upper
  // bound from falling below the lower in a small parent, which std::clamp does not allow.
  const int size = std::clamp(FStartSize + delta, FMinSize, std::max(FMinSize, room - FMinSize));
  // Left and top splitters sit after their control; the others before it.
  if (horizontal)
    FDragControl->SetWidth(size);
  else
    FDragControl->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (FDragControl && button == mbLeft) {
    // Cleared first so a handler of OnMoved finds no drag in progress; the event comes once per
    // drag, not on each move.
    FDragControl = nullptr;
    OnMoved(this);
  }
}

// ------------------------------------------------------------------- TTimer --

struct TTimer::Impl {
  QTimer Timer;
};

RTL_CLASS_INFO(TTimer, rtl::TComponent)
void TTimer::DescribeClass(rtl::TClassBuilder<TTimer>& c) {
  c.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  c.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  c.Property("OnTimer", &TTimer::GetOnTimer, &TTimer::SetOnTimer);
}

TTimer::TTimer(rtl::TComponent* owner) : rtl::TComponent(owner), D(std::make_unique<Impl>()) {
  QObject::connect(&D->Timer, &QTimer::timeout, &D->Timer,
                   [this] { SafeCall([this] { FOnTimer(this); }); });
}

TTimer::~TTimer() = default;

void TTimer::UpdateTimer() {
  // Stopping first makes each call begin a full new interval. Interval 0 means off here, while a
  // QTimer at 0 fires on each pass of the event loop. The cap is needed because QTimer takes an
  // int, and an unsigned 3000000000 would not fit.
  D->Timer.stop();
  if (FEnabled && FInterval > 0 && FOnTimer.Assigned() && !IsLoading())
    D->Timer.start(int(std::min<unsigned>(FInterval, INT32_MAX)));
}

void TTimer::SetEnabled(bool value) {
  // Setting the same value must not restart the interval already running.
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
  if (value == FInterval) return;
  FInterval = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& value) {
  FOnTimer = value;
  UpdateTimer();
}

void TTimer::Loaded() {
  rtl::TComponent::Loaded();
  // Settings made while loading did not start the timer, so it is started here, after the base
  // class has done its part.
  UpdateTimer();
}

}  // namespace ui
