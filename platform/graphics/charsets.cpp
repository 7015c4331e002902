/*
 * Translates between font character set numbers and their classic names, and lists those names.
 * Both lookups and the listing read one compile-time table, so an entry added there reaches all
 * three functions together.
 */
#include "platform/graphics/charsets.h"

#include "platform/rtl/identmap.h"

namespace gfx {

namespace {

// In the order of their numbers.
constexpr auto kCharsets = rtl::IdentMap<int>({
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
});

}  // namespace

bool CharsetToIdent(int charset, String& ident) {
  // Only exact table numbers have names: 204 gives "RUSSIAN_CHARSET", while 3 gives false.
  return rtl::ValueToIdent(kCharsets, charset, ident);
}

bool IdentToCharset(const String& ident, int& charset) {
  return rtl::IdentToValue(kCharsets, ident, charset);
}

void GetCharsetValues(const std::function<void(const String&)>& add) {
  rtl::GetIdents(kCharsets, add);
}

}  // namespace gfx
