/*
 * Publishes a display format's four properties by name and copies formats between objects. The
 * collection hands TrptFormat to its base as the item class, and its typed access to the items
 * rests on that.
 */
#include "report/model/displayformat.h"

#include "platform/rtl/published.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptFormatKind, "fkText", "fkNumeric", "fkDateTime", "fkBoolean");

RTL_CLASS_INFO(TrptFormat, rtl::TCollectionItem)
void TrptFormat::DescribeClass(rtl::TClassBuilder<TrptFormat>& c) {
  using C = TrptFormat;
  c.Property("DecimalSeparator", &C::DecimalSeparator, &C::SetDecimalSeparator);
  c.Property("FormatStr", &C::FormatStr, &C::SetFormatStr);
  // The declared default is the value FKind starts with; keep the two equal.
  c.Property("Kind", &C::Kind, &C::SetKind).Default(fkText);
  c.Property("ThousandSeparator", &C::ThousandSeparator, &C::SetThousandSeparator);
}

TrptFormat::TrptFormat(rtl::TCollection* collection) : rtl::TCollectionItem(collection) {}

void TrptFormat::Assign(rtl::TPersistent* Source) {
  auto* src = dynamic_cast<TrptFormat*>(Source);
  // A null source or one of another class fails the cast and goes to the base class, before any
  // field here has changed.
  if (!src) {
    rtl::TCollectionItem::Assign(Source);
    return;
  }
  FDecimalSeparator = src->FDecimalSeparator;
  FThousandSeparator = src->FThousandSeparator;
  FFormatStr = src->FFormatStr;
  FKind = src->FKind;
}

RTL_CLASS_INFO(TrptFormatCollection, rtl::TCollection)
void TrptFormatCollection::DescribeClass(rtl::TClassBuilder<TrptFormatCollection>&) {}

TrptFormatCollection::TrptFormatCollection() : rtl::TCollection(TrptFormat::StaticClass()) {}

TrptFormat* TrptFormatCollection::Items(int index) const {
  return static_cast<TrptFormat*>(rtl::TCollection::Items(index));
}

}  // namespace rpt
