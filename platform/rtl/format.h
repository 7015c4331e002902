// Format: text with "%" specifiers filled from typed arguments.
//
//   %[index:][-][width][.precision]type     ("*" for index, width or precision
//                                            takes an integer argument)
//   d  integer (precision = minimum digits)   u  unsigned integer
//   e  scientific (precision 15)              f  fixed (precision 2 decimals)
//   g  general (precision 15)                 n  fixed with thousands separators
//   m  currency                               p  pointer, 16 hex digits
//   s  text (precision = maximum characters)  x  hexadecimal (precision = min digits)
//   %% a percent sign
// A specifier whose argument has the wrong kind raises EConvertError
// "Format '<format>' invalid or incompatible with argument"; a missing
// argument raises EConvertError "No argument for format '<format>'".
// The format text is interpreted here, never handed to printf.
#pragma once

#include <QStringView>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace rtl {

// One typed argument of Format.
class TVarRec {
 public:
  enum Kind { vtInteger, vtInt64, vtExtended, vtString, vtPointer, vtBoolean, vtChar };

  TVarRec(int v) : FKind(vtInteger), FInt(v) {}
  TVarRec(unsigned v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
  TVarRec(long v) : FKind(vtInt64), FInt(v) {}
  TVarRec(long long v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
  TVarRec(unsigned long v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
  TVarRec(unsigned long long v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
  TVarRec(short v) : FKind(vtInteger), FInt(v) {}
  TVarRec(unsigned short v) : FKind(vtInteger), FInt(v) {}
  TVarRec(signed char v) : FKind(vtInteger), FInt(v) {}
  TVarRec(unsigned char v) : FKind(vtInteger), FInt(v) {}
  TVarRec(float v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(double v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(long double v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(bool v) : FKind(vtBoolean), FInt(v ? 1 : 0) {}
  TVarRec(QChar v) : FKind(vtChar), FText(v) {}
  TVarRec(char v) : FKind(vtChar), FText(QChar::fromLatin1(v)) {}
  TVarRec(char16_t v) : FKind(vtChar), FText(QChar(v)) {}
  TVarRec(const String& v) : FKind(vtString), FText(v) {}
  TVarRec(const char* v) : FKind(vtString), FText(QString::fromUtf8(v)) {}
  TVarRec(QLatin1String v) : FKind(vtString), FText(v) {}
  TVarRec(QStringView v) : FKind(vtString), FText(v.toString()) {}
  TVarRec(const char16_t* v) : FKind(vtString), FText(QString::fromUtf16(v)) {}
  TVarRec(const void* v) : FKind(vtPointer), FPointer(v) {}
  TVarRec(std::nullptr_t) : FKind(vtPointer), FPointer(nullptr) {}

  Kind kind() const { return FKind; }
  Int64 asInt64() const { return FInt; }
  Extended asExtended() const { return FFloat; }
  const String& asString() const { return FText; }
  const void* asPointer() const { return FPointer; }

 private:
  Kind FKind;
  Int64 FInt = 0;
  Extended FFloat = 0;
  String FText;
  const void* FPointer = nullptr;
};

using TVarRecs = std::initializer_list<TVarRec>;

String Format(const String& format, TVarRecs args);
String Format(const String& format, TVarRecs args, const TFormatSettings& settings);
// The same with the arguments in an array (for callers that build them at run time).
String Format(const String& format, const std::vector<TVarRec>& args);
String Format(const String& format, const TVarRec* args, int count,
              const TFormatSettings& settings);

}  // namespace rtl
