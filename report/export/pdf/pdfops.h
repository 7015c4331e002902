// The operators of a content stream gathered as bytes: a page is hundreds
// of short lines of numbers and operators, and each is built here without a
// string per piece, then reaches the page's stream in one write.
#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/graphics.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// Writes `value` in fixed notation with `decimals` decimals and "." into
// `out` (room for 400 characters) and returns the length. `trim` removes
// trailing zeros and a trailing point, as NumberText writes it; either way
// a value that rounds to zero is written without a sign.
int FormatFixed(char* out, double value, int decimals, bool trim);

class TrptPDFOps {
 public:
  TrptPDFOps() { FBytes.reserve(512); }

  TrptPDFOps& Add(const char* text) { return Add(std::string_view(text)); }
  TrptPDFOps& Add(const std::string& text) { return Add(std::string_view(text)); }
  TrptPDFOps& Add(std::string_view text) {
    FBytes.append(text);
    return *this;
  }
  TrptPDFOps& Add(char c) {
    FBytes.push_back(c);
    return *this;
  }
  // Text in the system code page, as Put writes it.
  TrptPDFOps& Add(const String& text);
  TrptPDFOps& AddBytes(const rtl::RawByteString& bytes);
  // As NumberText writes it.
  TrptPDFOps& Number(double value, int decimals = 3);
  // Two decimals, zeros kept.
  TrptPDFOps& Fixed2(double value);
  // "x y", as PointText writes it.
  TrptPDFOps& Point(double x, double y);
  // As RectToPDF writes it.
  TrptPDFOps& Rect(double left, double top, double right, double bottom);
  // As RGBToPDF writes it.
  TrptPDFOps& Color(gfx::TColor color);
  TrptPDFOps& Int(int value);
  // Four capital hexadecimal digits.
  TrptPDFOps& Hex4(unsigned value);
  // Ends the line with CR LF.
  TrptPDFOps& EndLine() { return Add(std::string_view("\r\n", 2)); }

  const std::string& Bytes() const { return FBytes; }
  void Clear() { FBytes.clear(); }
  bool Empty() const { return FBytes.empty(); }
  // Writes what was gathered to the stream and starts empty again.
  void WriteTo(rtl::TStream& stream);

 private:
  std::string FBytes;
};

}  // namespace rpt
