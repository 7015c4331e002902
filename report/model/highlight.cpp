/*
 * Publishes the settings of a conditional highlight and keeps the font, fill and frame that belong
 * to it. The three objects are made with the highlight, and their setters copy from the given
 * object instead of keeping its pointer. Only the fill is ever exchanged for another object:
 * SetFill lets SetFillType bring in the right class first, then copies the values. Color is a view
 * of that fill and works only while it is a brush.
 */
#include "report/model/highlight.h"

#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "report/model/frames.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptInteractiveHighlightEvent, "ihNone", "ihClick", "ihEnter", "ieLeave");

RTL_CLASS_INFO(TrptHighlight, TrptCollectionItem)
void TrptHighlight::DescribeClass(rtl::TClassBuilder<TrptHighlight>& c) {
  using C = TrptHighlight;
  c.Property("Active", &C::Active, &C::SetActive).Stored(false);
  // The defaults here repeat the initial values of the fields, so a change to one needs the same
  // change to the other.
  c.Property("ApplyFont", &C::ApplyFont, &C::SetApplyFont).Default(true);
  c.Property("ApplyFill", &C::ApplyFill, &C::SetApplyFill).Default(true);
  c.Property("ApplyFrame", &C::ApplyFrame, &C::SetApplyFrame).Default(false);
  c.Property("Font", &C::Font, &C::SetFont);
  c.Property("Color", &C::Color, &C::SetColor).Type(gfx::TypeInfoColor()).Stored(false);
  c.Property("Condition", &C::Condition, &C::SetCondition);
  c.Property("InteractiveType", &C::InteractiveType, &C::SetInteractiveType).Default(ihNone);
  // It stands before Fill, so a reader that sets the properties in this order has the right fill
  // class before it sets Fill's values.
  c.Property("FillType", &C::FillType, &C::SetFillType).Default(ftBrush);
  c.Property("Fill", &C::Fill, &C::SetFill);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("Visible", &C::Visible, &C::SetVisible).Default(true);
}

TrptHighlight::TrptHighlight(rtl::TCollection* collection)
    : TrptCollectionItem(collection, true),
      FFont(std::make_unique<gfx::TFont>()),
      FFill(std::make_unique<TrptBrushFill>()),
      FFrame(std::make_unique<TrptFrame>()) {
  FFont->SetName(QStringLiteral("Arial"));
  FFont->SetSize(10);
  FFont->SetColor(gfx::TColor(0x0000FF));
  FFont->SetCharset(gfx::DEFAULT_CHARSET);
  FFont->PixelsPerInch = gfx::ScreenPixelsPerInch;
}

TrptHighlight::~TrptHighlight() = default;

// FActive is not copied: the target keeps its own state. A null source or one of another class
// goes to the base.
void TrptHighlight::Assign(rtl::TPersistent* Source) {
  auto* src = dynamic_cast<TrptHighlight*>(Source);
  if (!src) {
    TrptCollectionItem::Assign(Source);
    return;
  }
  FApplyFont = src->FApplyFont;
  FApplyFill = src->FApplyFill;
  FApplyFrame = src->FApplyFrame;
  SetFont(src->Font());
  SetFill(src->Fill());
  SetFrame(src->Frame());
  FCondition = src->FCondition;
  FVisible = src->FVisible;
  FInteractiveType = src->FInteractiveType;
}

void TrptHighlight::SetFont(gfx::TFont* value) { FFont->Assign(value); }
void TrptHighlight::SetFrame(TrptFrame* value) { FFrame->Assign(value); }

// An equal type keeps the fill and its settings. Another type destroys the old fill, so a pointer
// taken from Fill() before is no longer valid.
void TrptHighlight::SetFillType(TrptFillType value) {
  if (FillType() == value) return;
  if (std::unique_ptr<TrptCustomFill> fill = rptCreateFill(value)) FFill = std::move(fill);
}

void TrptHighlight::SetFill(TrptCustomFill* value) {
  if (!value) return;
  SetFillType(rptGetFillType(value));
  FFill->Assign(value);
}

gfx::TColor TrptHighlight::Color() const {
  if (auto* brush = dynamic_cast<TrptBrushFill*>(FFill.get())) return brush->BackColor();
  return gfx::clNone;
}

// The value is dropped when the fill is not a brush.
void TrptHighlight::SetColor(gfx::TColor value) {
  if (auto* brush = dynamic_cast<TrptBrushFill*>(FFill.get())) brush->SetBackColor(value);
}

RTL_CLASS_INFO(TrptHighlightCollection, TrptCollection)
void TrptHighlightCollection::DescribeClass(rtl::TClassBuilder<TrptHighlightCollection>&) {}

TrptHighlightCollection::TrptHighlightCollection() : TrptCollection(TrptHighlight::StaticClass()) {}

// The cast relies on the item class given to the constructor above.
TrptHighlight* TrptHighlightCollection::Items(int index) const {
  return static_cast<TrptHighlight*>(TrptCollection::Items(index));
}

}  // namespace rpt
