/*
 * Draws a non-visual report object as a raised square with an image and its name, and saves its
 * place as whole numbers. The image index comes from a lookup function held in one atomic pointer
 * shared by the whole process; Draw asks it about the object's own class and draws no image when
 * the answer is negative. The object may own one wrapped component, which goes when another is set
 * or the object is destroyed.
 */
#include "report/model/dialogcomponent.h"

#include <atomic>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

constexpr Extended kIconSize = 28;
std::atomic<TrptButtonImageLookup> gLookup{nullptr};

using rtl::RoundInt;

// The platform's raised edge: light outer top and left, dark outer bottom
// and right, with a softer inner ring.
void DrawRaisedEdge(gfx::TCanvas* canvas, const gfx::TRect& r) {
  gfx::TPen* pen = canvas->Pen();
  pen->SetStyle(gfx::psSolid);
  pen->SetWidth(1);
  // Right and Bottom count one past the last pixel, hence the extra 1: for a rectangle from 0 to
  // 28, inset 0 runs along 0 and 27, and inset 1 along 1 and 26.
  auto lines = [&](int inset, gfx::TColor light, gfx::TColor dark) {
    const int l = r.Left + inset, t = r.Top + inset, rr = r.Right - 1 - inset,
              b = r.Bottom - 1 - inset;
    pen->SetColor(light);
    canvas->MoveTo(l, b - 1);
    canvas->LineTo(l, t);
    canvas->LineTo(rr, t);
    pen->SetColor(dark);
    canvas->MoveTo(l, b);
    canvas->LineTo(rr, b);
    canvas->LineTo(rr, t - 1);
  };
  lines(0, gfx::cl3DLight, gfx::cl3DDkShadow);
  lines(1, gfx::clBtnHighlight, gfx::clBtnShadow);
}

}  // namespace

void rptSetButtonImageLookup(TrptButtonImageLookup lookup) { gLookup.store(lookup); }

int rptButtonImageIndex(const rtl::TClassInfo* cls) {
  // Loaded once, so the null test and the call use the same function even if another thread
  // installs a new one in between.
  TrptButtonImageLookup lookup = gLookup.load();
  return lookup && cls ? lookup(cls) : -1;
}

RTL_CLASS_INFO(TrptDialogComponent, TrptReportComponent)
void TrptDialogComponent::DescribeClass(rtl::TClassBuilder<TrptDialogComponent>&) {}

TrptDialogComponent::TrptDialogComponent(rtl::TComponent* owner) : TrptReportComponent(owner) {
  FComponentStyle.Exclude(csPreviewVisible);
  SetWidth(kIconSize);
  SetHeight(kIconSize);
}

TrptDialogComponent::~TrptDialogComponent() { FComponent.reset(); }

void TrptDialogComponent::SetComponent(std::unique_ptr<rtl::TComponent> component) {
  FComponent = std::move(component);
}

void TrptDialogComponent::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended,
                               Extended) {
  if (!canvas) return;
  // A size given since the last draw is undone here.
  SetWidth(kIconSize);
  SetHeight(kIconSize);
  const gfx::TRect r{RoundInt(scaleX * Left()), RoundInt(scaleY * Top()),
                     RoundInt(scaleX * (Left() + Width())), RoundInt(scaleY * (Top() + Height()))};
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(gfx::clBtnFace);
  canvas->FillRect(r);
  DrawRaisedEdge(canvas, r);
  const int image = rptButtonImageIndex(ClassType());
  if (image >= 0) {
    if (gfx::TImageList* images = rptGetResources()->ObjectImages())
      images->Draw(canvas, r.Left + RoundInt(6 * scaleX), r.Top + RoundInt(6 * scaleY), image);
  }
  gfx::TFont* font = canvas->Font();
  font->SetName(QStringLiteral("Tahoma"));
  font->SetSize(8);
  // SetSize above restarts the height from 8 points, so the scaling does not build up from one
  // draw to the next.
  font->SetHeight(RoundInt(font->Height() * scaleX));
  font->SetColor(gfx::clBlack);
  font->SetStyle(gfx::TFontStyles{});
  canvas->Brush()->SetColor(gfx::clWindow);
  const String name = Name();
  // Half the difference centres the name: at scale 1 a text 60 wide starts 16 left of the square,
  // and one 20 wide starts 4 inside it. The font must be set by now, as the width depends on it.
  const int x = r.Left - (canvas->TextWidth(name) - RoundInt(kIconSize * scaleX)) / 2;
  canvas->TextOut(x, r.Bottom + RoundInt(4 * scaleY), name);
}

void TrptDialogComponent::DefineProperties(rtl::TFiler* filer) {
  TrptReportComponent::DefineProperties(filer);
  const bool inReport = Report() != nullptr;
  filer->DefineProperty(
      QStringLiteral("pLeft"), [this](rtl::TReader& r) { SetLeft(Extended(r.ReadInteger())); },
      [this](rtl::TWriter& w) { w.WriteInteger(rtl::Round(Left())); }, inReport);
  filer->DefineProperty(
      QStringLiteral("pTop"), [this](rtl::TReader& r) { SetTop(Extended(r.ReadInteger())); },
      [this](rtl::TWriter& w) { w.WriteInteger(rtl::Round(Top())); }, inReport);
}

}  // namespace rpt
