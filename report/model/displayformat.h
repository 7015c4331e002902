// The display format of a text object's values: text as it is, numbers by
// a pattern with their own separators, dates by a pattern, booleans by two
// texts.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/typinfo.h"

namespace rpt {

using rtl::String;

enum TrptFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
const rtl::TTypeInfo* RtlTypeInfo(TrptFormatKind*);

class TrptFormat : public rtl::TCollectionItem {
  RTL_CLASS(TrptFormat)
 public:
  explicit TrptFormat(rtl::TCollection* collection = nullptr);
  void Assign(rtl::TPersistent* Source) override;

  const String& DecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(const String& value) { FDecimalSeparator = value; }
  const String& ThousandSeparator() const { return FThousandSeparator; }
  void SetThousandSeparator(const String& value) { FThousandSeparator = value; }
  const String& FormatStr() const { return FFormatStr; }
  void SetFormatStr(const String& value) { FFormatStr = value; }
  TrptFormatKind Kind() const { return FKind; }
  void SetKind(TrptFormatKind value) { FKind = value; }

 private:
  String FDecimalSeparator;
  String FThousandSeparator;
  String FFormatStr;
  TrptFormatKind FKind = fkText;
};

class TrptFormatCollection : public rtl::TCollection {
  RTL_CLASS(TrptFormatCollection)
 public:
  TrptFormatCollection();
  TrptFormat* Items(int index) const;
};

}  // namespace rpt
