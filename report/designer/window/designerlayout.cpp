// The designer window's layout kept in the settings store.
#include "report/designer/window/designerlayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifiles.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/options/designerpreferences.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/model/utils.h"
#include "report/widgets/baseform.h"
#include "report/widgets/docking.h"
#include "report/widgets/toolbarrows.h"
#include "report/widgets/toolwindowdocking.h"

namespace rpt {

namespace {

// The dock sites whose widths are kept, and the tool windows they hold,
// by the name of the section each one's settings are kept under.
const char* const kDockSites[] = {"LeftDockSite1", "LeftDockSite2", "RightDockSite",
                                  "CodeDockSite"};
// The tool bars whose places are kept.
const char* const kToolBars[] = {"StandardTB", "TextTB", "FrameTB", "AlignTB", "ExtraToolsTB"};

// The inspector's own section.
constexpr const char* kInspectorSection = "Form5.TrptObjectInspector";

constexpr int kMinDockWidth = 40;
// The smallest side of a tool window, the height of the caption strip it
// is taken by, and how much of the strip must lie on a screen.
constexpr int kMinToolWindowSide = 40;
constexpr int kToolWindowStripHeight = 18;
constexpr int kMinStripOnScreen = 40;
// The smallest side of a tool bar kept.
constexpr int kMinBarSide = 8;
constexpr int kMaxWindowSide = 16384;
constexpr int kMinWindowSide = 200;

String S(const char* text) { return QString::fromLatin1(text); }

// What the designer adds to the tool bars of the default layout: every
// one docked, Alignment in a third row below Standard and Text with Frame.
void WriteDefaultToolBars(rtl::TCustomIniFile& defaults) {
  for (const char* name : kToolBars)
    defaults.WriteBool(S("ToolBar5.") + S(name), S("Float"), false);
  const String align = S("ToolBar5.AlignTB");
  defaults.WriteInteger(align, S("Left"), 0);
  defaults.WriteInteger(align, S("Top"), rptKeptToolbarTop(2));
  defaults.WriteString(align, S("Dock5"), S("DockTop"));
}

// A whole number of the store within [low, high]; false (and the key
// refused) when it is there but not such a number.
bool ReadInRange(const rtl::TCustomIniFile& storage, const String& section, const char* key,
                 int low, int high, int& value, QStringList& refused) {
  if (!storage.ValueExists(section, S(key))) return false;
  bool ok = false;
  const qlonglong v = storage.ReadString(section, S(key), String()).trimmed().toLongLong(&ok);
  if (ok && v >= low && v <= high) {
    value = int(v);
    return true;
  }
  refused << section + u'.' + S(key);
  return false;
}

// Enough of a floating window's caption strip (screen pixels) lies on a
// screen for the user to take it there.
bool OnAScreen(const gfx::TRect& strip) {
  const QRect wanted(strip.Left, strip.Top, strip.Width(), strip.Height());
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect on = screen->geometry().intersected(wanted);
    if (on.width() >= std::min(kMinStripOnScreen, wanted.width()) &&
        on.height() >= wanted.height() / 2)
      return true;
  }
  return false;
}

}  // namespace

std::vector<TrptDesignerToolWindow> TrptDesignerLayout::ToolWindowsKept() const {
  std::vector<TrptDesignerToolWindow> windows;
  const TrptDesignerToolWindow all[] = {
      {kInspectorSection, F.Inspector, "RightDockSite"},
      {"Form5.TrptDataTreeForm", F.DataTreePanel, "LeftDockSite1"},
      {"Form5.TrptReportTreeForm", F.ReportTreePanel, "LeftDockSite1"}};
  for (const TrptDesignerToolWindow& w : all)
    // The preview's designer keeps the inspector's only.
    if (w.Control && (!F.IsPreviewDesigner() || w.Control == F.Inspector)) windows.push_back(w);
  return windows;
}

void TrptDesignerLayout::LoadToolWindows(const rtl::TCustomIniFile& storage, QStringList& refused) {
  TrptToolWindowDocking* docking = F.View ? F.View->ToolWindows : nullptr;
  // The sites' widths.
  auto readWidths = [&] {
    for (const char* name : kDockSites) {
      auto* site = dynamic_cast<ui::TWinControl*>(F.FindComponent(S(name)));
      int width = 0;
      if (site && ReadInRange(storage, S("Dock5.") + S(name), "Width", kMinDockWidth,
                              kMaxWindowSide / 2, width, refused)) {
        if (docking)
          docking->SetSiteWidth(site, width);
        else
          site->SetWidth(width);
      }
    }
  };
  if (!docking) {
    readWidths();
    return;
  }
  const std::vector<TrptDesignerToolWindow> windows = ToolWindowsKept();
  // Where each window goes: a site, or floating at a place on a screen;
  // one whose place cannot be used stays where it is.
  // (In the windows' order: those a site's order does not name follow
  // it in this order.)
  std::vector<std::pair<ui::TWinControl*, ui::TWinControl*>> siteOf;
  auto targeted = [&siteOf](const ui::TWinControl* window) {
    return std::any_of(siteOf.begin(), siteOf.end(),
                       [window](const auto& w) { return w.first == window; });
  };
  for (const TrptDesignerToolWindow& w : windows) {
    const String section = S(w.Section);
    int height = 0;
    if (ReadInRange(storage, section, "Height", kMinToolWindowSide, kMaxWindowSide, height,
                    refused))
      w.Control->SetHeight(height);
    if (!storage.ValueExists(section, S("Dock5"))) continue;
    const String dock = storage.ReadString(section, S("Dock5"), String()).trimmed();
    if (dock.isEmpty()) {
      gfx::TRect place{};
      if (ReadFloatingPlace(storage, section, place, refused)) docking->Float(w.Control, place);
      continue;
    }
    ui::TWinControl* site = nullptr;
    for (ui::TWinControl* s : docking->Sites())
      if (s->Name().compare(dock, Qt::CaseInsensitive) == 0) site = s;
    if (site)
      siteOf.emplace_back(w.Control, site);
    else
      refused << section + QStringLiteral(".Dock5");
  }
  // Each site's windows in the order it keeps, those it does not name
  // after them as they stand.
  for (ui::TWinControl* site : docking->Sites()) {
    const String section = S("Dock5.") + site->Name();
    QStringList order;
    if (!rptReadDockTree(storage.ReadString(section, S("Data2005"), String()), order))
      refused << section + QStringLiteral(".Data2005");
    std::vector<ui::TWinControl*> stack;
    for (const String& name : order)
      for (const auto& [window, to] : siteOf)
        if (to == site && window->Name() == name &&
            std::find(stack.begin(), stack.end(), window) == stack.end())
          stack.push_back(window);
    for (ui::TWinControl* window : docking->Stack(site))
      if (!targeted(window) && std::find(stack.begin(), stack.end(), window) == stack.end())
        stack.push_back(window);
    for (const auto& [window, to] : siteOf)
      if (to == site && std::find(stack.begin(), stack.end(), window) == stack.end())
        stack.push_back(window);
    if (!stack.empty()) docking->DockInOrder(site, stack);
  }
  for (const TrptDesignerToolWindow& w : windows) {
    int visible = 1;
    if (ReadInRange(storage, S(w.Section), "Visible", 0, 1, visible, refused))
      docking->SetWindowVisible(w.Control, visible != 0);
  }
  readWidths();
  // The inspector's splitters, once it has its width.
  if (auto* inspector = dynamic_cast<TrptObjectInspector*>(F.Inspector))
    inspector->LoadSplitters(storage, S(kInspectorSection),
                             double(F.CurrentFormPPI()) / rptBasePPI);
}

bool TrptDesignerLayout::ReadFloatingPlace(const rtl::TCustomIniFile& storage,
                                           const String& section, gfx::TRect& place,
                                           QStringList& refused) const {
  int left = 0, top = 0, width = 0, height = 0;
  const int before = refused.size();
  // Each key read (and named when refused), whatever the others hold.
  const bool read[] = {
      ReadInRange(storage, section, "Left", -kMaxWindowSide, kMaxWindowSide, left, refused),
      ReadInRange(storage, section, "Top", -kMaxWindowSide, kMaxWindowSide, top, refused),
      ReadInRange(storage, section, "Width", kMinToolWindowSide, kMaxWindowSide, width, refused),
      ReadInRange(storage, section, "Height", kMinToolWindowSide, kMaxWindowSide, height, refused)};
  if (!std::all_of(std::begin(read), std::end(read), [](bool ok) { return ok; })) {
    // Floating with no place to float at.
    if (refused.size() == before) refused << section + QStringLiteral(".Dock5");
    return false;
  }
  // Its caption strip must lie on a screen, for the user to take it.
  if (OnAScreen(gfx::Bounds(left, top, width, kToolWindowStripHeight))) {
    place = gfx::Bounds(left, top, width, height);
    return true;
  }
  refused << section + QStringLiteral(".Left");
  return false;
}

namespace {

// Whether a bar's kept place in one of `docks` can be used; its values
// that cannot are named in `refused`.
bool ReadToolBarPlace(const rtl::TCustomIniFile& storage, const String& section,
                      const ui::TToolBar* bar, std::initializer_list<const ui::TControlBar*> docks,
                      QStringList& refused) {
  const int before = refused.size();
  int visible = 1, floating = 0, left = 0, top = 0, width = bar->Width(), value = 0;
  ReadInRange(storage, section, "Visible", 0, 1, visible, refused);
  ReadInRange(storage, section, "Float", 0, 1, floating, refused);
  const bool hasLeft =
      ReadInRange(storage, section, "Left", -kMaxWindowSide, kMaxWindowSide, left, refused);
  const bool hasTop =
      ReadInRange(storage, section, "Top", -kMaxWindowSide, kMaxWindowSide, top, refused);
  ReadInRange(storage, section, "Width", kMinBarSide, kMaxWindowSide, width, refused);
  ReadInRange(storage, section, "Height", kMinBarSide, kMaxWindowSide, value, refused);
  if (storage.ValueExists(section, S("Dock5"))) {
    const String kept = storage.ReadString(section, S("Dock5"), String()).trimmed();
    if (std::none_of(docks.begin(), docks.end(), [&kept](const ui::TControlBar* dock) {
          return dock && kept.compare(dock->Name(), Qt::CaseInsensitive) == 0;
        }))
      refused << section + QStringLiteral(".Dock5");
  }
  if (floating && refused.size() == before) {
    if (!hasLeft || !hasTop)
      refused << section + QStringLiteral(".Float");
    else if (!OnAScreen(gfx::Bounds(left, top, width, ui::TControlBar::StripHeight)))
      refused << section + QStringLiteral(".Left");
  }
  return refused.size() == before;
}

}  // namespace

void TrptDesignerLayout::LoadToolBars(rtl::TCustomIniFile& storage, QStringList& refused) {
  if (!F.DockTop) return;
  // Where the store keeps no place for a bar (a first start) or one that
  // cannot be used, the bar takes its place in the default layout.
  rtl::TMemIniFile defaults{String()};
  rptWriteDefaultLayout(defaults);
  WriteDefaultToolBars(defaults);
  // Placed together, so that each keeps the row it was given.
  F.DockTop->DisableAlign();
  for (const char* name : kToolBars) {
    auto* bar = dynamic_cast<ui::TToolBar*>(F.FindComponent(S(name)));
    if (!bar) continue;
    const String section = S("ToolBar5.") + S(name);
    rtl::TCustomIniFile& from =
        storage.SectionExists(section) &&
                ReadToolBarPlace(storage, section, bar, {F.DockTop, F.DockBottom}, refused)
            ? storage
            : defaults;
    ui::TControlBar* dock = ui::TControlBar::BarOf(bar);
    if (!dock) dock = F.DockTop;
    if (from.ValueExists(section, S("Top")) || from.ReadBool(section, S("Float"), false) ||
        dock->BandFloating(bar)) {
      try {
        RestoreToolbarState(from, bar, rptBasePPI);
      } catch (const rtl::Exception&) {
        refused << section;
        RestoreToolbarState(defaults, bar, rptBasePPI);
      }
    } else {
      dock->SetBandVisible(bar, from.ReadBool(section, S("Visible"), true));
    }
  }
  F.DockTop->EnableAlign();
  F.FitToolBars();
}

void TrptDesignerLayout::SaveToolWindows(rtl::TCustomIniFile& storage) const {
  TrptToolWindowDocking* docking = F.View ? F.View->ToolWindows : nullptr;
  for (const char* name : kDockSites)
    if (auto* site = dynamic_cast<ui::TWinControl*>(F.FindComponent(S(name))))
      storage.WriteInteger(S("Dock5.") + S(name), S("Width"),
                           docking ? docking->SiteWidth(site) : site->Width());
  for (const TrptDesignerToolWindow& w : ToolWindowsKept()) {
    const String section = S(w.Section);
    ui::TWinControl* site = docking ? docking->SiteOf(w.Control) : w.Control->Parent();
    storage.WriteBool(section, S("Visible"), w.Control->Visible());
    storage.WriteString(section, S("Dock5"), site ? site->Name() : String());
    storage.WriteInteger(section, S("Left"), w.Control->Left());
    storage.WriteInteger(section, S("Top"), w.Control->Top());
    storage.WriteInteger(section, S("Width"), w.Control->Width());
    storage.WriteInteger(section, S("Height"), w.Control->Height());
  }
  if (auto* inspector = dynamic_cast<TrptObjectInspector*>(F.Inspector))
    inspector->SaveSplitters(storage, S(kInspectorSection),
                             double(F.CurrentFormPPI()) / rptBasePPI);
  if (!docking) return;
  for (ui::TWinControl* site : docking->Sites()) {
    QStringList names;
    for (ui::TWinControl* window : docking->Stack(site)) names << window->Name();
    storage.WriteString(S("Dock5.") + site->Name(), S("Data2005"), rptDockTreeText(names));
  }
}

void TrptDesignerLayout::FitWorkArea() {
  // The screen the program works on: that of its active window, else the
  // first one.
  const QScreen* screen = nullptr;
  if (const QWindow* active = QGuiApplication::focusWindow()) screen = active->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  if (area.width() < kMinWindowSide || area.height() < kMinWindowSide) return;
  F.SetBounds(area.x(), area.y(), area.width(), area.height());
}

void TrptDesignerLayout::LoadWindowPlace(rtl::TCustomIniFile& storage, QStringList& refused) {
  const String section = S(rptDesignerSection);
  int value = 0;
  const int before = refused.size();
  for (const char* key : {"Left", "Top"})
    ReadInRange(storage, section, key, -kMaxWindowSide, kMaxWindowSide, value, refused);
  for (const char* key : {"Width", "Height"})
    ReadInRange(storage, section, key, kMinWindowSide, kMaxWindowSide, value, refused);
  if (refused.size() == before) {
    try {
      F.TrptBaseForm::LoadFormPreferences(storage);
    } catch (const rtl::Exception&) {
      refused << section;
    }
  }
  // A first opening (no place kept) fills the screen's work area.
  if (!storage.ValueExists(section, S("Width")) && !storage.ValueExists(section, S("Height")) &&
      !storage.ReadBool(section, S("Maximized"), false))
    FitWorkArea();
}

void TrptDesignerLayout::Load(rtl::TCustomIniFile& storage, QStringList& refused) {
  LoadToolWindows(storage, refused);
  LoadToolBars(storage, refused);
}

void TrptDesignerLayout::Save(rtl::TCustomIniFile& storage) const {
  SaveToolWindows(storage);
  for (const char* name : kToolBars)
    if (auto* bar = dynamic_cast<ui::TToolBar*>(F.FindComponent(S(name))))
      SaveToolbarState(storage, bar, 1.0);
}

void TrptDesignerLayout::WriteDefaults(rtl::TCustomIniFile& defaults) const {
  rptWriteDefaultLayout(defaults);
  // This window's tool windows in the sites of its description, the
  // trees' site at its width there.
  defaults.WriteInteger(S("Dock5.LeftDockSite1"), S("Width"), 180);
  for (const TrptDesignerToolWindow& w : ToolWindowsKept()) {
    defaults.WriteString(S(w.Section), S("Dock5"), S(w.DefaultSite));
    defaults.WriteBool(S(w.Section), S("Visible"), true);
  }
  defaults.WriteString(S("Dock5.LeftDockSite1"), S("Data2005"),
                       rptDockTreeText({S("ReportTreePanel"), S("DataTreePanel")}));
  defaults.WriteString(S("Dock5.RightDockSite"), S("Data2005"), rptDockTreeText({S("Inspector")}));
  WriteDefaultToolBars(defaults);
}

void TrptDesignerLayout::FitToolWindowSites() {
  if (!F.View || !F.View->ToolWindows) return;
  TrptToolWindowDocking* docking = F.View->ToolWindows;
  // The widest shortfall of a tab strip in the controls under `parent`.
  std::function<int(ui::TWinControl*)> shortfall = [&](ui::TWinControl* parent) {
    int most = 0;
    for (int i = 0; i < parent->ControlCount(); ++i) {
      if (auto* tabs = dynamic_cast<ui::TTabSet*>(parent->Controls(i))) {
        // A strip not laid out yet has no width to fall short of.
        if (tabs->Visible() && tabs->Width() > 0)
          most = std::max(most, tabs->TabsWidth() - tabs->Width());
      } else if (auto* child = dynamic_cast<ui::TWinControl*>(parent->Controls(i))) {
        most = std::max(most, shortfall(child));
      }
    }
    return most;
  };
  for (ui::TWinControl* site : docking->Sites()) {
    int most = 0;
    for (ui::TWinControl* window : docking->Stack(site))
      if (window->Visible()) most = std::max(most, shortfall(window));
    if (most > 0) docking->SetSiteWidth(site, docking->SiteWidth(site) + most);
  }
}

}  // namespace rpt
