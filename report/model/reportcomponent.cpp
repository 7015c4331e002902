/*
 * Draws report objects, saves and restores their bounds around printing, and keeps one type per
 * event name. DrawWithChilds paints the object through InteractiveDraw and then goes to
 * DrawChilds, which calls InteractiveDraw on the children in turn. The picture itself comes from
 * the Draw and DrawHighlight overrides of derived classes. BeforePrint has to run before
 * AfterPrint, since they share FOriginalRect. The event types sit in one table that all threads
 * share under a lock.
 */
#include "report/model/reportcomponent.h"

#include <QHash>
#include <QSet>
#include <mutex>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"

namespace rpt {

namespace {

// The event types made so far, by name; classes may be described on several
// threads at once.
struct TEventTypes {
  std::mutex Lock;
  QHash<String, const rtl::TTypeInfo*> ByName;
  QSet<const rtl::TTypeInfo*> Made;
};

TEventTypes& EventTypes() {
  static TEventTypes types;
  return types;
}

}  // namespace

const rtl::TTypeInfo* rptEventTypeInfo(const char* name) {
  TEventTypes& types = EventTypes();
  const String key = QString::fromLatin1(name);
  const std::lock_guard<std::mutex> hold(types.Lock);
  // operator[] adds a null entry for a new name, and the reference fills it in place. It stays
  // valid only while the lock keeps other threads from inserting, as a rehash would move the
  // entries.
  const rtl::TTypeInfo*& type = types.ByName[key];
  if (!type) {
    type = rtl::MakeAliasTypeInfo(key, rtl::TypeInfoString());
    types.Made.insert(type);
  }
  return type;
}

bool rptIsEventType(const rtl::TTypeInfo* type) {
  if (!type) return false;
  TEventTypes& types = EventTypes();
  const std::lock_guard<std::mutex> hold(types.Lock);
  return types.Made.contains(type);
}

RTL_DEFINE_ENUM(TrptPrintOnType, "ptFirstPage", "ptLastPage", "ptOddPages", "ptEvenPages",
                "ptRepeatedBand");
RTL_DEFINE_SET(TrptPrintOn)

RTL_CLASS_INFO(TrptReportComponent, TrptComponent)
void TrptReportComponent::DescribeClass(rtl::TClassBuilder<TrptReportComponent>& c) {
  using C = TrptReportComponent;
  c.Property("Description", &C::Description, &C::SetDescription);
  c.Property("IndexTag", &C::IndexTag, &C::SetIndexTag).Stored(&C::IsIndexTagStored);
}

TrptReportComponent::TrptReportComponent(rtl::TComponent* owner) : TrptComponent(owner) {}

TrptReportComponent::~TrptReportComponent() {
  if (FShiftObject) {
    // The field is cleared before the call, so a node that looks back at the object finds no link.
    // The derived parts are already destroyed here.
    IrptShiftNode* node = FShiftObject;
    FShiftObject = nullptr;
    node->ObjectDestroyed(this);
  }
}

void TrptReportComponent::DrawSelection(gfx::TCanvas* canvas, Extended scale, bool allMarks) {
  if (!canvas || (!(IsSelected() && IsDesigning()) && !allMarks)) return;
  // n is odd so that a mark centres on its point: with n = 5 and cx = 10 the lines start at 8 and
  // end at 13, covering 8 to 12 when LineTo leaves out its end point.
  const int n = scale < 0.7 ? 3 : scale <= 1.7 ? 5 : 7;
  gfx::TPen* pen = canvas->Pen();
  pen->SetStyle(gfx::psSolid);
  pen->SetWidth(1);
  // XOR with white inverts what lies below, so drawing the same marks a second time takes them
  // away again.
  pen->SetMode(gfx::pmXor);
  pen->SetColor(gfx::clWhite);
  auto mark = [&](Extended x, Extended y) {
    const int cx = int(rtl::Round(x * scale));
    const int cy = int(rtl::Round(y * scale));
    for (int i = 0; i < n; ++i) {
      canvas->MoveTo(cx - n / 2, cy - n / 2 + i);
      canvas->LineTo(cx + n / 2 + 1, cy - n / 2 + i);
    }
  };
  const Extended l = AbsLeft(), t = AbsTop(), r = l + Width(), b = t + Height();
  const bool isLine = rptIsKindOf(this, "TrptCustomLineView");
  mark(l, t);
  mark(r, b);
  if (!isLine) {
    mark(r, t);
    mark(l, b);
  }
  // The edge middles only for the one selected object (the designer tells
  // through `allMarks`), never for lines.
  if (!isLine && allMarks) {
    mark((l + r) / 2, t);
    mark((l + r) / 2, b);
    mark(l, (t + b) / 2);
    mark(r, (t + b) / 2);
  }
  pen->SetMode(gfx::pmCopy);
}

void TrptReportComponent::DrawChilds(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                                     Extended offsetX, Extended offsetY, bool highlighted,
                                     bool isDesigning) {
  for (TrptComponent* child : Objects().List()) {
    auto* rc = dynamic_cast<TrptReportComponent*>(child);
    if (!rc) continue;
    // Set before the owner-draw test, so children that are skipped get the flag too.
    rc->FIsDesigning = isDesigning;
    if (!rc->IsOwnerDraw())
      rc->InteractiveDraw(canvas, scaleX, scaleY, offsetX, offsetY, highlighted, rptHighlightNone);
  }
}

void TrptReportComponent::InteractiveDraw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                                          Extended offsetX, Extended offsetY, bool highlighted,
                                          rtl::Cardinal hlColor) {
  FHighlighted = highlighted;
  Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  // Reset before DrawHighlight, which therefore has to go by hlColor and not by this flag.
  FHighlighted = false;
  if (highlighted || (IsSelected() && !IsDesigning()))
    DrawHighlight(canvas, scaleX, scaleY, offsetX, offsetY, hlColor);
}

void TrptReportComponent::DrawWithChilds(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                                         Extended offsetX, Extended offsetY, bool highlighted,
                                         bool isDesigning) {
  InteractiveDraw(canvas, scaleX, scaleY, offsetX, offsetY, highlighted, rptHighlightNone);
  DrawChilds(canvas, scaleX, scaleY, offsetX, offsetY, highlighted, isDesigning);
}

void TrptReportComponent::BeforePrint() {
  // Right and Bottom hold the width and height here, not edges: Left 10 and Width 50 give Right
  // 50, not 60. AfterPrint hands them to SetBounds as sizes.
  FOriginalRect = rptMakeRect(Left(), Top(), Width(), Height());
}

void TrptReportComponent::AfterPrint() {
  SetBounds(FOriginalRect.Left, FOriginalRect.Top, FOriginalRect.Right, FOriginalRect.Bottom);
}

TrptRect TrptReportComponent::GetRealBounds() {
  return rptMakeRect(AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height());
}

}  // namespace rpt
