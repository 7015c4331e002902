/*
 * Keeps a placeholder and the page it stands for linked in both directions, and draws the
 * placeholder with its name. SetSubPage makes and breaks the link, while Notification drops it
 * when the page goes first.
 */
#include "report/model/subreport.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/frames.h"
#include "report/model/resources.h"

namespace rpt {

RTL_CLASS_INFO(TrptSubreport, TrptView)
void TrptSubreport::DescribeClass(rtl::TClassBuilder<TrptSubreport>& c) {
  using C = TrptSubreport;
  c.Property("Page", &C::SubPage, &C::SetSubPage);
  c.Property("PrintOnParent", &C::PrintOnParent, &C::SetPrintOnParent).Default(false);
}

TrptSubreport::TrptSubreport(rtl::TComponent* owner) : TrptView(owner) {
  FComponentStyle.Exclude(csPreviewVisible);
  Frame()->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);
  SetColor(gfx::clSilver);
}

// Unlinks, so that the page is not left pointing at a destroyed object.
TrptSubreport::~TrptSubreport() { SetSubPage(nullptr); }

String TrptSubreport::GetDescription() const { return rptGetResources()->Get("obSubRep"); }

void TrptSubreport::SetSubPage(TrptComponent* value) {
  if (FPage == value) return;
  if (FPage) {
    // The back link is cleared only if it still points here: if a second subreport has since taken
    // the same page, its link stays.
    if (auto* page = dynamic_cast<IrptSubreportPage*>(FPage))
      if (page->SubReport() == this) page->SetSubReport(nullptr);
    FPage->RemoveFreeNotification(this);
  }
  FPage = value;
  if (FPage) {
    FPage->FreeNotification(this);
    if (auto* page = dynamic_cast<IrptSubreportPage*>(FPage)) page->SetSubReport(this);
  }
}

void TrptSubreport::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptView::Notification(component, operation);
  // Only the pointer is dropped; the page is going away and must not be called.
  if (operation == rtl::opRemove && component == FPage) FPage = nullptr;
}

void TrptSubreport::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                         Extended offsetY) {
  TrptView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;
  const int saved = canvas->SaveDC();
  canvas->SetFont(Font());
  // A negative height asks for the character height, without internal leading: size 8 at scale 1
  // gives 8 * 96 / 72 = 10.67, so -11.
  canvas->Font()->SetHeight(-int(rtl::Round(Font()->Size() * scaleY * 96 / 72)));
  canvas->Brush()->SetStyle(gfx::bsClear);
  canvas->TextOut(FX + 2, FY + 2, Name());
  canvas->RestoreDC(saved);
}

}  // namespace rpt
