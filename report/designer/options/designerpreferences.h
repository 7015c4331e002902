// The designer's remembered working settings: one record of every value the
// designer keeps in its settings store under "Form5.TrptDesignerForm", read
// with each key's default and checked against the range the designer can
// work with, and written back so that any locale reads it again.
//
// The default layout of the tool windows, tool bars and dock sites that
// "Restore defaults" brings back is written by rptWriteDefaultLayout.
#pragma once

#include <QStringList>

#include "platform/graphics/color.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// The designer's own section.
extern const char* const rptDesignerSection;

struct TrptDesignerPreferences {
  rtl::Extended Scale = 1;
  bool ShowGrid = true;
  bool GridAlign = true;
  bool ShowRulers = true;
  bool ShowGuides = true;
  bool StickToGuides = true;
  bool GuidesAsAnchor = true;
  // Grid steps: centimetres, inches, pixels, and pixels on dialog pages.
  rtl::Extended Grid1 = 0.1L;
  rtl::Extended Grid2 = 0.1L;
  rtl::Extended Grid3 = 4;
  rtl::Extended Grid4 = 4;
  // 0 centimetres, 1 inches, 2 pixels (characters are never kept).
  int Units = 0;
  String ScriptFontName = QStringLiteral("Courier New");
  int ScriptFontSize = 10;
  String MemoFontName = QStringLiteral("Arial");
  int MemoFontSize = 10;
  bool UseObjectFont = true;
  gfx::TColor WorkspaceColor = gfx::clWindow;
  gfx::TColor ToolsColor = gfx::clWindow;
  bool GridLCD = false;
  bool EditAfterInsert = false;
  // Oldest first, at most 8.
  QStringList RecentFiles;
  bool FreeBands = false;
  int BandsGap = 4;
  bool ShowBandCaptions = true;
  bool DropFields = true;
  bool ShowStartup = true;
  QStringList WatchList;
  int TabStops = 2;
  // The completion sources as the set's bits; -1 keeps the code editor's.
  int ShowInCodeComplition = -1;

  bool operator==(const TrptDesignerPreferences&) const = default;

  // Reads the keys of the designer's section; a missing key keeps the
  // value the record holds. A value that is no value of its kind or lies
  // outside what the designer can work with (a zoom of 1e300, a grid step
  // of 0, a font of size -5, a colour that is none) keeps it too, and its
  // key is added to `refused`.
  void Read(const rtl::TCustomIniFile& storage, QStringList* refused = nullptr);
  // Writes every key; numbers always with "." as decimal separator.
  void Write(rtl::TCustomIniFile& storage) const;
};

// The largest number of recent files kept.
constexpr int rptMaxRecentFiles = 8;

// Writes the default layout: the tool windows' widths and dock sites, the
// tool bars' places and visibility, the dock sites' widths, and a
// maximized window that opens an object's editor after inserting it.
void rptWriteDefaultLayout(rtl::TCustomIniFile& storage);

// A number as the store keeps it: "." as decimal separator, no exponent
// for ordinary values.
String rptPreferenceFloat(rtl::Extended value);

}  // namespace rpt
