/*
 * Keeps a report object and the windowed control it owns in step. A concrete class hands its
 * control to SetControl, which gives it the object's bounds, visibility, font and parent window;
 * from then on the overridden setters store a value in the base class first and then repeat it on
 * the control. Positions and sizes are held at 96 per inch and converted through ToControl, while
 * caption, colour, hint and enabled state live in the control alone. Until SetControl has run, and
 * again during destruction, there is no control, so code here checks for null before using it.
 */
#include "report/widgets/dialogcontrol.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/dialogpage.h"
#include "report/model/valueranges.h"
#include "report/widgets/dialogform.h"
#include "report/widgets/parentform.h"
#include "report/widgets/windowppi.h"

namespace rpt {

namespace {

using rtl::RoundInt;

// Cuts the first occurrence of each of the two words wherever it stands, not just at the ends:
// "TrptButtonControl" gives "Button". A name with neither word comes back unchanged.
String DialogBaseName(const String& className) {
  String s = className;
  int i = s.indexOf(QLatin1String("Trpt"));
  if (i >= 0) s.remove(i, 4);
  i = s.indexOf(QLatin1String("Control"));
  if (i >= 0) s.remove(i, 7);
  return s;
}

}  // namespace

RTL_CLASS_INFO(TrptDialogControl, TrptDialogControlBase)
void TrptDialogControl::DescribeClass(rtl::TClassBuilder<TrptDialogControl>& c) {
  using B = TrptComponent;
  using D = TrptDialogControl;
  c.Property("Anchors", &B::Anchors, &B::SetAnchors).Default(TrptAnchors{fraLeft, fraTop});
  c.Property("Left", &B::Left, &B::SetLeft).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Top", &B::Top, &B::SetTop).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Width", &B::Width, &B::SetWidth).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Height", &B::Height, &B::SetHeight).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  c.Property("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
  c.Property("ParentFont", &B::ParentFont, &B::SetParentFont).Default(true);
  // Enabled, Hint and ShowHint are read from the control itself. The defaults of Enabled and
  // ShowHint equal what their getters return while there is no control.
  c.Property("Enabled", &D::Enabled, &D::SetEnabled).Default(true);
  c.Property("Hint", &D::Hint, &D::SetHint);
  c.Property("ShowHint", &D::ShowHint, &D::SetShowHint).Default(false);
  c.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
}

TrptDialogControl::TrptDialogControl(rtl::TComponent* owner) : TrptDialogControlBase(owner) {
  if (auto* control = dynamic_cast<TrptDialogControlBase*>(owner))
    FCurrentPPI = control->CurrentPPI();
  else if (auto* page = dynamic_cast<TrptDialogPage*>(owner))
    FCurrentPPI = page->CurrentPPI();
  else
    FCurrentPPI = rptGetWindowPPI(nullptr);
}

TrptDialogControl::~TrptDialogControl() {
  // The control outlives the object's own teardown, then goes.
  std::unique_ptr<ui::TControl> control = std::move(FControl);
  Destroying();
  SetParent(nullptr);
  Clear();
  if (control) control->SetParent(nullptr);
}

// Converts a length at 96 per inch to the control's pixels: 100 at a resolution of 120 gives 120 *
// 100 / 96 = 125.
int TrptDialogControl::ToControl(Extended value) const {
  return RoundInt(Extended(FCurrentPPI) * value / 96);
}

void TrptDialogControl::PlaceControl() {
  if (FControl)
    FControl->SetBounds(ToControl(Left()), ToControl(Top()), ToControl(Width()),
                        ToControl(Height()));
}

// FSetCaption has to be set before this call for the control to start with the object's name as
// its caption. A control handed over earlier is freed by the assignment, and a null one leaves
// just the base name set.
void TrptDialogControl::SetControl(std::unique_ptr<ui::TControl> control) {
  // Called from the concrete class's constructor, which knows its class.
  FBaseName = DialogBaseName(ClassName());
  FControl = std::move(control);
  if (!FControl) return;
  PlaceControl();
  FControl->SetVisible(Visible());
  FControl->SetFont(Font());
  if (FSetCaption) FControl->SetCaption(Name());
  ui::TWinControl* window = nullptr;
  if (auto* parentControl = dynamic_cast<TrptDialogControl*>(Parent()))
    window = dynamic_cast<ui::TWinControl*>(parentControl->Control());
  else if (auto* page = dynamic_cast<TrptDialogPage*>(Parent()))
    window = rptDialogPageWindow(page);
  // The hidden form takes the control when the object has no parent yet, as well as when the
  // parent's control is not a windowed one and so cannot hold children.
  FControl->SetParent(window ? window : rptHiddenParentForm());
}

void TrptDialogControl::SetLeft(Extended value) {
  TrptDialogControlBase::SetLeft(value);
  if (FControl) FControl->SetLeft(ToControl(value));
}

void TrptDialogControl::SetTop(Extended value) {
  TrptDialogControlBase::SetTop(value);
  if (FControl) FControl->SetTop(ToControl(value));
}

void TrptDialogControl::SetWidth(Extended value) {
  TrptDialogControlBase::SetWidth(value);
  if (FControl) FControl->SetWidth(ToControl(value));
}

void TrptDialogControl::SetHeight(Extended value) {
  TrptDialogControlBase::SetHeight(value);
  if (FControl) FControl->SetHeight(ToControl(value));
}

// The bounds are worked out afresh from the stored values rather than from the control's present
// pixels, so rounding does not build up over several changes.
void TrptDialogControl::ApplyPPI(int newPPI) {
  TrptDialogControlBase::ApplyPPI(newPPI);
  PlaceControl();
}

void TrptDialogControl::SetVisible(bool value) {
  TrptDialogControlBase::SetVisible(value);
  if (FControl) FControl->SetVisible(value);
}

void TrptDialogControl::SetAnchors(TrptAnchors value) {
  TrptDialogControlBase::SetAnchors(value);
  // The bits are carried over as they are, so TrptAnchors and ui::TAnchors must number the four
  // sides alike.
  if (FControl) FControl->SetAnchors(ui::TAnchors::FromBits(value.Bits()));
}

void TrptDialogControl::FontChanged() {
  TrptDialogControlBase::FontChanged();
  if (FControl) FControl->SetFont(Font());
}

void TrptDialogControl::SetParentFont(bool value) {
  TrptDialogControlBase::SetParentFont(value);
  if (FControl) FControl->SetParentFont(value);
}

void TrptDialogControl::SetParent(TrptComponent* value) {
  TrptDialogControlBase::SetParent(value);
  // The new window is looked up from the value passed in. An object being destroyed leaves its
  // control where it is, since the destructor detaches it.
  if (!FControl || IsDestroying()) return;
  ui::TWinControl* window = nullptr;
  if (auto* parentControl = dynamic_cast<TrptDialogControl*>(value))
    window = dynamic_cast<ui::TWinControl*>(parentControl->Control());
  else if (auto* page = dynamic_cast<TrptDialogPage*>(value))
    window = rptDialogPageWindow(page);
  FControl->SetParent(window ? window : rptHiddenParentForm());
}

void TrptDialogControl::SetName(const String& value) {
  // Decided before the base call, while Name() is still the old name. A control "Button1"
  // captioned "Button1" takes the new name; one captioned "Close" keeps its caption, and loading
  // never changes it.
  const bool follow = FSetCaption && FControl && FControl->Caption() == Name() && !IsLoading();
  TrptDialogControlBase::SetName(value);
  if (follow) FControl->SetCaption(value);
}

void TrptDialogControl::Activate(rtl::TObject* sender) {
  if (OnActivate) OnActivate(sender);
}

String TrptDialogControl::Caption() const { return FControl ? FControl->Caption() : String(); }
void TrptDialogControl::SetCaption(const String& value) {
  if (FControl) FControl->SetCaption(value);
}
gfx::TColor TrptDialogControl::Color() const {
  return FControl ? FControl->Color() : gfx::clBtnFace;
}
void TrptDialogControl::SetColor(gfx::TColor value) {
  if (FControl) FControl->SetColor(value);
}
bool TrptDialogControl::Enabled() const { return !FControl || FControl->Enabled(); }
void TrptDialogControl::SetEnabled(bool value) {
  if (FControl) FControl->SetEnabled(value);
}
String TrptDialogControl::Hint() const { return FControl ? FControl->Hint() : String(); }
void TrptDialogControl::SetHint(const String& value) {
  if (FControl) FControl->SetHint(value);
}
bool TrptDialogControl::ShowHint() const { return FControl && FControl->ShowHint(); }
void TrptDialogControl::SetShowHint(bool value) {
  if (FControl) FControl->SetShowHint(value);
}
bool TrptDialogControl::TabStop() const {
  // The cast yields null both for a missing control and for one that is not windowed, so both read
  // as true.
  auto* window = dynamic_cast<ui::TWinControl*>(FControl.get());
  return !window || window->TabStop();
}
void TrptDialogControl::SetTabStop(bool value) {
  if (auto* window = dynamic_cast<ui::TWinControl*>(FControl.get())) window->SetTabStop(value);
}

bool TrptDialogControl::IsAcceptAsChild(TrptComponent* parent) const {
  return dynamic_cast<TrptDialogPage*>(parent) || dynamic_cast<TrptDialogControl*>(parent);
}

// The question climbs the chain of parent dialog controls until an override answers it; at the top
// the answer is false.
bool TrptDialogControl::IsOwnerDraw() const {
  auto* parent = dynamic_cast<TrptDialogControl*>(Parent());
  return parent ? parent->IsOwnerDraw() : false;
}

void TrptDialogControl::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                             Extended offsetX, Extended offsetY) {
  if (!canvas) return;
  const int w = RoundInt(scaleX * Width());
  const int h = RoundInt(scaleY * Height());
  if (w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_RGB32);
  // A new QImage has undefined pixels, and the render call below does not ask for the window
  // background, so the button face colour is laid down first. TColor keeps red in its lowest byte,
  // hence the order of the shifts.
  image.fill(QColor::fromRgb(gfx::ColorToRGB(gfx::clBtnFace) & 0xFF,
                             (gfx::ColorToRGB(gfx::clBtnFace) >> 8) & 0xFF,
                             (gfx::ColorToRGB(gfx::clBtnFace) >> 16) & 0xFF));
  if (QWidget* widget = FControl ? FControl->Widget() : nullptr) {
    const QSize size = widget->size();
    // Guards the divisions below against an empty widget, which leaves a plain rectangle.
    if (size.width() > 0 && size.height() > 0) {
      QPainter painter(&image);
      // Dividing by the widget's own size cancels the page's resolution: a width of 100 shown at
      // 120 per inch is a widget 125 wide, so at scale 1 it is drawn at 100 / 125 = 0.8.
      painter.scale(qreal(w) / size.width(), qreal(h) / size.height());
      widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
  }
  gfx::TBitmap bitmap;
  bitmap.FromImage(image);
  canvas->Draw(RoundInt(offsetX + scaleX * AbsLeft()), RoundInt(offsetY + scaleY * AbsTop()),
               &bitmap);
}

void TrptDialogControl::SetFocus() {
  if (auto* windowed = dynamic_cast<ui::TWinControl*>(Control()); windowed && windowed->CanFocus())
    windowed->SetFocus();
}

}  // namespace rpt
