/*
 * Resolves colour values to RGB and converts them to and from text. One name table serves both
 * text directions and the listing of names, with hexadecimal or decimal numbers covering values
 * that have no name. System colours stay symbolic in text and become real RGB only in ColorToRGB,
 * which asks the application palette first and a fixed table otherwise.
 */
#include "platform/graphics/color.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

#include "platform/graphics/colorvalues.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/identmap.h"
#include "platform/rtl/typinfo.h"

namespace gfx {

const rtl::TTypeInfo* TypeInfoColor() {
  // Built once, on the first call; later calls return the same pointer.
  static const rtl::TTypeInfo* info = rtl::MakeAliasTypeInfo(
      QStringLiteral("TColor"), rtl::TypeInfoInteger(), QStringLiteral("Graphics"));
  return info;
}

namespace {

// clLtGray and clDkGray are not listed because they equal clSilver and clGray; a value therefore
// has a single name to be written with.
constexpr auto kNames = rtl::IdentMap<TColor>({
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
});

// The classic desktop's colours, used before there is an application palette
// and for the entries a palette has no role for.
TColor FixedSystemColor(int index) {
  // The position is the low byte of the system colour, so order matters. Entry 25 has no named
  // constant but must stay, or clHotLight (26) and those after it would shift.
  static constexpr std::array<TColor, 31> table{
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
      RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
      RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
      RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
      RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
      RGB(215, 228, 242), RGB(0, 120, 215),   RGB(240, 240, 240)};
  return index >= 0 && index < int(table.size()) ? table[size_t(index)] : clBlack;
}

// Alpha is dropped, and red lands in the low byte: red 255, green 128, blue 0 becomes 0x000080FF.
TColor FromQt(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace

TColor ColorToRGB(TColor color) {
  // Only a top byte of FF marks a system colour. Plain RGB values, clNone (top byte 1F) and
  // clDefault (20) return here unchanged.
  if ((quint32(color) & 0xFF000000u) != quint32(clSystemColor)) return color;
  const int index = color & 0xFF;
  // A palette needs a GUI application object; with none, or with just a core application, the
  // fixed table answers.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return FixedSystemColor(index);
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case 5:
      return FromQt(pal.color(QPalette::Base));
    case 8:
    case 7:
      return FromQt(pal.color(QPalette::WindowText));
    case 13:
      return FromQt(pal.color(QPalette::Highlight));
    case 14:
      return FromQt(pal.color(QPalette::HighlightedText));
    case 15:
    case 4:
    case 30:
      return FromQt(pal.color(QPalette::Button));
    case 16:
      return FromQt(pal.color(QPalette::Dark));
    case 17:
      // Grayed text is the one entry read from the palette's disabled group; the others use its
      // current group.
      return FromQt(pal.color(QPalette::Disabled, QPalette::Text));
    case 18:
      return FromQt(pal.color(QPalette::ButtonText));
    case 20:
      return FromQt(pal.color(QPalette::Light));
    case 21:
      return FromQt(pal.color(QPalette::Shadow));
    case 22:
      return FromQt(pal.color(QPalette::Midlight));
    case 23:
      return FromQt(pal.color(QPalette::ToolTipText));
    case 24:
      return FromQt(pal.color(QPalette::ToolTipBase));
    default:
      // Captions, borders, the scroll bar and other entries without a matching role land here,
      // even when a palette exists.
      return FixedSystemColor(index);
  }
}

String ColorToString(TColor color) {
  String ident;
  if (rtl::ValueToIdent(kNames, color, ident)) return ident;
  // The unsigned cast keeps system colours, negative as TColor, from printing a minus sign:
  // SysColor(27) gives "$FF00001B", which StringToColor reads back to the same value.
  return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool IdentToColor(const String& ident, TColor& color) {
  return rtl::IdentToValue(kNames, ident, color);
}

TColor StringToColor(const String& text) {
  TColor c = 0;
  // Names are tried before numbers, with surrounding spaces ignored.
  if (IdentToColor(text.trimmed(), c)) return c;
  const String t = text.trimmed();
  bool ok = false;
  qint64 v = t.startsWith(QLatin1Char('$'))                           ? t.mid(1).toLongLong(&ok, 16)
             : t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                      : t.toLongLong(&ok, 10);
  // Parsing in 64 bits lets both signed and unsigned spellings through: "-16777201" and
  // "$FF00000F" both give clBtnFace. Empty text fails to parse and raises too.
  if (!ok || v < INT32_MIN || v > qint64(UINT32_MAX))
    throw rtl::EConvertError(QStringLiteral("'%1' is not a valid colour").arg(text));
  return TColor(quint32(v));
}

void GetColorValues(const std::function<void(const String& name)>& proc) {
  rtl::GetIdents(kNames, proc);
}

}  // namespace gfx
