// Conditional appearance of a text object: when its condition holds while
// the object prints, the highlight's font, fill, frame and visibility
// replace the object's own (each as its Apply flag says).
#pragma once

#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "report/model/collections.h"
#include "report/model/fills.h"
#include "report/model/modelfwd.h"

namespace rpt {

enum TrptInteractiveHighlightEvent { ihNone, ihClick, ihEnter, ieLeave };
const rtl::TTypeInfo* RtlTypeInfo(TrptInteractiveHighlightEvent*);

class TrptHighlight : public TrptCollectionItem {
  RTL_CLASS(TrptHighlight)
 public:
  // Every highlight gets a unique index and keeps it in templates.
  explicit TrptHighlight(rtl::TCollection* collection);
  ~TrptHighlight() override;
  void Assign(rtl::TPersistent* Source) override;
  bool IsUniqueNameStored() const override { return true; }

  bool Active() const { return FActive; }
  void SetActive(bool value) { FActive = value; }
  bool ApplyFont() const { return FApplyFont; }
  void SetApplyFont(bool value) { FApplyFont = value; }
  bool ApplyFill() const { return FApplyFill; }
  void SetApplyFill(bool value) { FApplyFill = value; }
  bool ApplyFrame() const { return FApplyFrame; }
  void SetApplyFrame(bool value) { FApplyFrame = value; }
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& value) { FCondition = value; }
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);
  TrptCustomFill* Fill() const { return FFill.get(); }
  void SetFill(TrptCustomFill* value);
  TrptFillType FillType() const { return rptGetFillType(FFill.get()); }
  void SetFillType(TrptFillType value);
  TrptFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TrptFrame* value);
  // A brush fill's back colour; none for other fills.
  gfx::TColor Color() const;
  void SetColor(gfx::TColor value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  TrptInteractiveHighlightEvent InteractiveType() const { return FInteractiveType; }
  void SetInteractiveType(TrptInteractiveHighlightEvent value) { FInteractiveType = value; }

 private:
  bool FActive = false;
  bool FApplyFont = true;
  bool FApplyFill = true;
  bool FApplyFrame = false;
  String FCondition;
  std::unique_ptr<gfx::TFont> FFont;
  std::unique_ptr<TrptCustomFill> FFill;
  std::unique_ptr<TrptFrame> FFrame;
  bool FVisible = true;
  TrptInteractiveHighlightEvent FInteractiveType = ihNone;
};

class TrptHighlightCollection : public TrptCollection {
  RTL_CLASS(TrptHighlightCollection)
 public:
  TrptHighlightCollection();
  TrptHighlight* Items(int index) const;
};

}  // namespace rpt
