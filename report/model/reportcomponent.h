// Every object a report draws and prints: the drawing protocol (drawing
// with children, highlight, the designer's selection marks), the print
// cycle the engine drives for each printed object, and the names of the
// script procedures its events call.
#pragma once

#include "platform/graphics/graphicsfwd.h"
#include "report/model/component.h"
#include "report/model/modelfwd.h"

namespace rpt {

// Events of report objects are the names of procedures of the report's
// script; empty for none.
using TrptNotifyEvent = String;
using TrptPreviewClickEvent = String;
using TrptContentChangedEvent = String;
// The type of an event property: the event type's own name over string,
// so the object inspector tells events apart from other texts and finds
// the handlers whose parameters fit. One type per name, kept for the life
// of the program.
const rtl::TTypeInfo* rptEventTypeInfo(const char* name);
// Whether a property type is one of those event types.
bool rptIsEventType(const rtl::TTypeInfo* type);

enum TrptPrintOnType { ptFirstPage, ptLastPage, ptOddPages, ptEvenPages, ptRepeatedBand };
using TrptPrintOn = rtl::TSet<TrptPrintOnType>;
const rtl::TTypeInfo* RtlTypeInfo(TrptPrintOnType*);
const rtl::TTypeInfo* RtlTypeInfo(TrptPrintOn*);

// What the engine's shift-tree node of a printed object hears from it: the
// object is going, the node forgets it.
class IrptShiftNode {
 public:
  virtual ~IrptShiftNode() = default;
  virtual void ObjectDestroyed(TrptReportComponent* object) = 0;
};

// The colour none of highlight drawing.
constexpr rtl::Cardinal rptHighlightNone = 0x1FFFFFFF;

class TrptReportComponent : public TrptComponent {
  RTL_CLASS(TrptReportComponent)
 public:
  explicit TrptReportComponent(rtl::TComponent* owner);
  ~TrptReportComponent() override;

  // ---- drawing. A point p of the object lands at Offset + Scale x p.
  // The designer's selection marks (when selected in the designer or
  // `allMarks`).
  virtual void DrawSelection(gfx::TCanvas* canvas, Extended scale, bool allMarks);
  virtual void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                    Extended offsetY) = 0;
  virtual void DrawChilds(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                          Extended offsetY, bool highlighted, bool isDesigning);
  virtual void DrawHighlight(gfx::TCanvas*, Extended /*scaleX*/, Extended /*scaleY*/,
                             Extended /*offsetX*/, Extended /*offsetY*/,
                             rtl::Cardinal /*hlColor*/) {}
  // Draw with FHighlighted set; then the highlight when highlighted or
  // selected outside the designer.
  void InteractiveDraw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                       Extended offsetY, bool highlighted, rtl::Cardinal hlColor);
  void DrawWithChilds(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                      Extended offsetY, bool highlighted, bool isDesigning);

  // ---- print cycle
  // Saves Left, Top, Width, Height (FOriginalRect).
  virtual void BeforePrint();
  virtual void GetData() {}
  // Restores what BeforePrint saved.
  virtual void AfterPrint();

  // The text exports take for the object; empty in the base.
  virtual String GetComponentText() { return String(); }
  // The absolute rectangle of the object.
  virtual TrptRect GetRealBounds();
  // The object the prepared-pages store saves in this one's place.
  virtual TrptReportComponent* GetSaveToComponent() { return this; }
  // True makes the parent's DrawChilds skip this object.
  virtual bool IsOwnerDraw() const { return false; }

  const TrptNotifyEvent& OnAfterData() const { return FOnAfterData; }
  void SetOnAfterData(const TrptNotifyEvent& value) { FOnAfterData = value; }
  const TrptNotifyEvent& OnAfterPrint() const { return FOnAfterPrint; }
  void SetOnAfterPrint(const TrptNotifyEvent& value) { FOnAfterPrint = value; }
  const TrptNotifyEvent& OnBeforePrint() const { return FOnBeforePrint; }
  void SetOnBeforePrint(const TrptNotifyEvent& value) { FOnBeforePrint = value; }
  const TrptPreviewClickEvent& OnPreviewClick() const { return FOnPreviewClick; }
  void SetOnPreviewClick(const TrptPreviewClickEvent& value) { FOnPreviewClick = value; }
  const TrptPreviewClickEvent& OnPreviewDblClick() const { return FOnPreviewDblClick; }
  void SetOnPreviewDblClick(const TrptPreviewClickEvent& value) { FOnPreviewDblClick = value; }
  const TrptContentChangedEvent& OnContentChanged() const { return FOnContentChanged; }
  void SetOnContentChanged(const TrptContentChangedEvent& value) { FOnContentChanged = value; }
  TrptPrintOn PrintOn() const { return FPrintOn; }
  void SetPrintOn(TrptPrintOn value) { FPrintOn = value; }
  bool IsIndexTagStored() const { return IndexTag() > 0; }

  // The engine's shift-tree node of this object while a page is laid out
  // (not owned); told when the object goes.
  IrptShiftNode* FShiftObject = nullptr;
  rtl::Integer FOriginalObjectsCount = -1;

 private:
  TrptNotifyEvent FOnAfterData;
  TrptNotifyEvent FOnAfterPrint;
  TrptNotifyEvent FOnBeforePrint;
  TrptPreviewClickEvent FOnPreviewClick;
  TrptPreviewClickEvent FOnPreviewDblClick;
  TrptContentChangedEvent FOnContentChanged;
  TrptPrintOn FPrintOn;
};

}  // namespace rpt
