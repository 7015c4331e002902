// The designer window's layout as the settings store keeps it: the
// window's own place, the tool windows' sites, order, places and
// visibility, the dock sites' widths and the tool bars' rows and places,
// and the default layout "Restore defaults" goes back to. A kept value the
// window cannot use is named in `refused` and leaves that part where it
// is, so a damaged store never keeps the window from opening.
#pragma once

#include <QStringList>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"

namespace gfx {
struct TRect;
}

namespace rpt {

using rtl::String;

class TrptDesignerForm;

// A tool window of the designer with the section its place is kept under
// and the site it docks in by default.
struct TrptDesignerToolWindow {
  const char* Section;
  ui::TWinControl* Control;
  const char* DefaultSite;
};

class TrptDesignerLayout {
 public:
  explicit TrptDesignerLayout(TrptDesignerForm& form) : F(form) {}
  TrptDesignerLayout(const TrptDesignerLayout&) = delete;
  TrptDesignerLayout& operator=(const TrptDesignerLayout&) = delete;

  // The window's own place, unless the store holds sizes no screen has; a
  // first opening (no place kept) fills the work area of the screen.
  void LoadWindowPlace(rtl::TCustomIniFile& storage, QStringList& refused);
  // The tool windows and dock sites, then the tool bars; a bar with no
  // usable kept place takes its place in the default layout.
  void Load(rtl::TCustomIniFile& storage, QStringList& refused);
  void Save(rtl::TCustomIniFile& storage) const;
  // The default layout: every tool window in the site of the window's
  // description, the bars in their default rows.
  void WriteDefaults(rtl::TCustomIniFile& defaults) const;
  // The tool windows whose places are kept: under their sections, each
  // with the site of the window's description.
  std::vector<TrptDesignerToolWindow> ToolWindowsKept() const;
  // A dock site as wide as the tab strips of its tool windows need for
  // every tab to show whole.
  void FitToolWindowSites();

 private:
  // The window over the work area of the screen the program works on.
  void FitWorkArea();
  void LoadToolWindows(const rtl::TCustomIniFile& storage, QStringList& refused);
  void LoadToolBars(rtl::TCustomIniFile& storage, QStringList& refused);
  void SaveToolWindows(rtl::TCustomIniFile& storage) const;
  // A floating window's place (screen pixels): its caption strip on a
  // screen.
  bool ReadFloatingPlace(const rtl::TCustomIniFile& storage, const String& section,
                         gfx::TRect& place, QStringList& refused) const;

  TrptDesignerForm& F;
};

}  // namespace rpt
