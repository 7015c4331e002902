#include "platform/ui/cursornames.h"

#include <array>

#include "platform/rtl/convert.h"
#include "platform/ui/dragdrop.h"

namespace ui {

namespace {

struct CursorName {
  TCursor Cursor;
  const char* Ident;
};

// From crDefault down, the order the cursor numbers run.
constexpr std::array<CursorName, 22> kCursors{{
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
}};

}  // namespace

bool CursorToIdent(TCursor cursor, String& ident) {
  for (const CursorName& c : kCursors)
    if (c.Cursor == cursor) {
      ident = QString::fromLatin1(c.Ident);
      return true;
    }
  return false;
}

bool IdentToCursor(const String& ident, TCursor& cursor) {
  for (const CursorName& c : kCursors)
    if (ident.compare(QLatin1String(c.Ident), Qt::CaseInsensitive) == 0) {
      cursor = c.Cursor;
      return true;
    }
  return false;
}

String CursorToString(TCursor cursor) {
  String ident;
  return CursorToIdent(cursor, ident) ? ident : QString::number(cursor);
}

TCursor StringToCursor(const String& text) {
  TCursor cursor = crDefault;
  if (IdentToCursor(text.trimmed(), cursor)) return cursor;
  return rtl::StrToInt(text);
}

void GetCursorValues(const std::function<void(const String&)>& add) {
  for (const CursorName& c : kCursors) add(QString::fromLatin1(c.Ident));
}

}  // namespace ui
