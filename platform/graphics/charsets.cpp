#include "platform/graphics/charsets.h"

#include <array>

namespace gfx {

namespace {

struct CharsetName {
  int Charset;
  const char* Ident;
};

// In the order of their numbers.
constexpr std::array<CharsetName, 19> kCharsets{{
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
}};

}  // namespace

bool CharsetToIdent(int charset, String& ident) {
  for (const CharsetName& c : kCharsets)
    if (c.Charset == charset) {
      ident = QString::fromLatin1(c.Ident);
      return true;
    }
  return false;
}

bool IdentToCharset(const String& ident, int& charset) {
  for (const CharsetName& c : kCharsets)
    if (ident.compare(QLatin1String(c.Ident), Qt::CaseInsensitive) == 0) {
      charset = c.Charset;
      return true;
    }
  return false;
}

void GetCharsetValues(const std::function<void(const String&)>& add) {
  for (const CharsetName& c : kCharsets) add(QString::fromLatin1(c.Ident));
}

}  // namespace gfx
