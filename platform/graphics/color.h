// Colours: 0x00BBGGRR values, the named colours, the "none" and "default"
// markers and the system colours (0xFF0000nn) that follow the desktop palette.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace gfx {

using rtl::String;
using TColor = rtl::Integer;

// The type information of TColor properties (an alias of Integer named
// TColor, so window descriptions may write colour names).
const rtl::TTypeInfo* TypeInfoColor();

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clLtGray = 0xC0C0C0, clDkGray = 0x808080, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

constexpr TColor SysColor(int index) { return TColor(0xFF000000u | unsigned(index)); }
constexpr TColor clScrollBar = SysColor(0), clBackground = SysColor(1),
                 clActiveCaption = SysColor(2), clInactiveCaption = SysColor(3),
                 clMenu = SysColor(4), clWindow = SysColor(5), clWindowFrame = SysColor(6),
                 clMenuText = SysColor(7), clWindowText = SysColor(8), clCaptionText = SysColor(9),
                 clActiveBorder = SysColor(10), clInactiveBorder = SysColor(11),
                 clAppWorkSpace = SysColor(12), clHighlight = SysColor(13),
                 clHighlightText = SysColor(14), clBtnFace = SysColor(15),
                 clBtnShadow = SysColor(16), clGrayText = SysColor(17), clBtnText = SysColor(18),
                 clInactiveCaptionText = SysColor(19), clBtnHighlight = SysColor(20),
                 cl3DDkShadow = SysColor(21), cl3DLight = SysColor(22), clInfoText = SysColor(23),
                 clInfoBk = SysColor(24), clHotLight = SysColor(26),
                 clGradientActiveCaption = SysColor(27), clGradientInactiveCaption = SysColor(28),
                 clMenuHighlight = SysColor(29), clMenuBar = SysColor(30);

constexpr TColor RGB(int r, int g, int b) {
  return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// The RGB value of a colour: system colours through the application's
// palette (a fixed table before there is one); clNone and clDefault as they are.
TColor ColorToRGB(TColor color);

// "clRed", or "$00BBGGRR" for a colour without a name.
String ColorToString(TColor color);
// A colour name or a number ("$00FF00", "255"); raises rtl::EConvertError.
TColor StringToColor(const String& text);
// Names only: returns false for an unknown name.
bool IdentToColor(const String& ident, TColor& color);

}  // namespace gfx
