/*
 * Translates cursor numbers to their identifiers and back through one constant table, with plain
 * decimal text standing in for numbers that the table does not name.
 */
#include "platform/ui/cursornames.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/identmap.h"
#include "platform/ui/dragdrop.h"

namespace ui {

namespace {

// From crDefault down, the order the cursor numbers run.
constexpr auto kCursors = rtl::IdentMap<TCursor>({
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
});

}  // namespace

// The result, not the content of `ident`, tells whether the table names the number; CursorToString
// chooses its fallback by it.
bool CursorToIdent(TCursor cursor, String& ident) {
  return rtl::ValueToIdent(kCursors, cursor, ident);
}

bool IdentToCursor(const String& ident, TCursor& cursor) {
  return rtl::IdentToValue(kCursors, ident, cursor);
}

// For example, -21 gives "crHandPoint", while 5, which has no entry, gives "5".
String CursorToString(TCursor cursor) {
  String ident;
  return CursorToIdent(cursor, ident) ? ident : QString::number(cursor);
}

TCursor StringToCursor(const String& text) {
  TCursor cursor = crDefault;
  // Only the name lookup sees the trimmed text; StrToInt below gets it as passed in.
  if (IdentToCursor(text.trimmed(), cursor)) return cursor;
  return rtl::StrToInt(text);
}

// Reads the same table as the conversions, so a new entry there needs no change here.
void GetCursorValues(const std::function<void(const String&)>& add) {
  rtl::GetIdents(kCursors, add);
}

}  // namespace ui
