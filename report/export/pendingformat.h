// Stand-in for the display format of text objects until the object model
// provides it.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// Holds how a text object's value is shown: its kind, a format string and two separators, each
// read and set separately with no checks between them.
enum TrptIEMFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };

// A new object is of kind fkText with its strings unset. SetKind leaves the strings alone, so they
// survive a change of kind; Assign overwrites all four fields.
class TrptIEMFormat {
 public:
  void Assign(const TrptIEMFormat& source) { *this = source; }
  rtl::String DecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(const rtl::String& value) { FDecimalSeparator = value; }
  rtl::String ThousandSeparator() const { return FThousandSeparator; }
  void SetThousandSeparator(const rtl::String& value) { FThousandSeparator = value; }
  rtl::String FormatStr() const { return FFormatStr; }
  void SetFormatStr(const rtl::String& value) { FFormatStr = value; }
  TrptIEMFormatKind Kind() const { return FKind; }
  void SetKind(TrptIEMFormatKind value) { FKind = value; }

 private:
  rtl::String FDecimalSeparator;
  rtl::String FThousandSeparator;
  rtl::String FFormatStr;
  TrptIEMFormatKind FKind = fkText;
};

}  // namespace rpt
