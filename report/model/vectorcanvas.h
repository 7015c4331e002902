// A recording canvas for vector exports: each text-output call of a text
// object is kept (position, options, clipping rectangle, characters and
// their advance widths) so an exporter can emit the same glyph runs with
// exact spacing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

struct TVectorRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// One recorded text-output call.
class TVector_ExtTextOut {
 public:
  virtual ~TVector_ExtTextOut();

  std::int32_t X() const { return FX; }
  std::int32_t Y() const { return FY; }
  std::int32_t Options() const { return FOptions; }
  const TVectorRect& Rect() const { return FRect; }
  const std::vector<std::int32_t>& Dx() const { return FDx; }
  const String& Str() const { return FStr; }

  // The sum of the advance widths; 0 when none were given.
  std::int64_t TextLength() const;
  // A diagnostic text of the call.
  String AsString() const;

 protected:
  TVector_ExtTextOut(std::int32_t x, std::int32_t y, std::int32_t options, const TVectorRect& rect,
                     String str, const std::int32_t* dx);

 private:
  std::int32_t FX, FY, FOptions;
  TVectorRect FRect;
  std::vector<std::int32_t> FDx;
  String FStr;
};

// From UTF-16 characters.
class TVector_ExtTextOutW : public TVector_ExtTextOut {
 public:
  TVector_ExtTextOutW(std::int32_t x, std::int32_t y, std::int32_t options, const TVectorRect& rect,
                      const char16_t* str, int count, const std::int32_t* dx);
};

// From 8-bit characters in the system's ANSI code page.
class TVector_ExtTextOutA : public TVector_ExtTextOut {
 public:
  TVector_ExtTextOutA(std::int32_t x, std::int32_t y, std::int32_t options, const TVectorRect& rect,
                      const char* str, int count, const std::int32_t* dx);
};

// The recorded calls in order; the canvas owns them.
class TVectorCanvas {
 public:
  TVectorCanvas();
  ~TVectorCanvas();
  TVectorCanvas(const TVectorCanvas&) = delete;
  TVectorCanvas& operator=(const TVectorCanvas&) = delete;

  // Records `count` characters of `str` and, when `dx` is given, `count`
  // advance widths. A negative count records nothing of the text.
  void ExtTextOutW(std::int32_t x, std::int32_t y, std::int32_t options, const TVectorRect& rect,
                   const char16_t* str, int count, const std::int32_t* dx);
  void ExtTextOutA(std::int32_t x, std::int32_t y, std::int32_t options, const TVectorRect& rect,
                   const char* str, int count, const std::int32_t* dx);

  int Count() const { return int(FItems.size()); }
  const TVector_ExtTextOut* Items(int index) const { return FItems.at(size_t(index)).get(); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TVector_ExtTextOut>> FItems;
};

}  // namespace rpt
