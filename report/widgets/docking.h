// Panels and controls that follow their window's resolution, the dock site
// the designer's tool windows dock in with its collapsible splitter, and
// the separator panel of tool bars.
#pragma once

#include <QStringList>
#include <functional>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/extctrls.h"

namespace rpt {

using rtl::String;

// The resolution a control follows: CurrentPPI starts at the screen's;
// when the window's resolution changes (WM_DPICHANGED_AFTERPARENT) the
// control's PPIChanged runs with the new one before CurrentPPI takes it.
class TrptPPIFollower {
 public:
  TrptPPIFollower();
  int CurrentPPI() const { return FCurrentPPI; }
  void SetCurrentPPI(int value) { FCurrentPPI = value; }
  // CurrentPPI / 96 and CurrentPPI / the screen's.
  float GetScale() const;
  float GetReleativeScale() const;
  // After the control's own handling of `message`.
  void Follow(const ui::TMessage& message, const ui::TControl* control,
              const std::function<void(int)>& changed);

 private:
  int FCurrentPPI;
};

class TrptDPIAwarePanel : public ui::TPanel {
  RTL_CLASS(TrptDPIAwarePanel)
 public:
  explicit TrptDPIAwarePanel(rtl::TComponent* owner);
  int CurrentPPI() const { return FPPI.CurrentPPI(); }
  void SetCurrentPPI(int value) { FPPI.SetCurrentPPI(value); }
  float GetScale() const { return FPPI.GetScale(); }
  float GetReleativeScale() const { return FPPI.GetReleativeScale(); }

 protected:
  virtual void PPIChanged(int newPPI) {}
  void WndProc(ui::TMessage& message) override;

 private:
  TrptPPIFollower FPPI;
};

class TrptDPIAwareCustomControl : public ui::TCustomControl {
  RTL_CLASS(TrptDPIAwareCustomControl)
 public:
  explicit TrptDPIAwareCustomControl(rtl::TComponent* owner);
  int CurrentPPI() const { return FPPI.CurrentPPI(); }
  void SetCurrentPPI(int value) { FPPI.SetCurrentPPI(value); }
  float GetScale() const { return FPPI.GetScale(); }
  float GetReleativeScale() const { return FPPI.GetReleativeScale(); }

 protected:
  virtual void PPIChanged(int newPPI) {}
  void WndProc(ui::TMessage& message) override;

 private:
  TrptPPIFollower FPPI;
};

class TrptDockSite;

// The bar beside a dock site: dragging it resizes the site; a click on
// its middle (a hand cursor, 20 pixels either side) collapses the site or
// brings it back to its size.
class TDockSplitter : public ui::TGraphicControl {
  RTL_CLASS(TDockSplitter)
 public:
  explicit TDockSplitter(rtl::TComponent* owner);
  TrptDockSite* DockSite() const { return FDockSite; }
  void SetDockSite(TrptDockSite* value) { FDockSite = value; }
  int CurrentPPI() const { return FCurrentPPI; }
  void SetCurrentPPI(int value) { FCurrentPPI = value; }
  void SetParent(ui::TWinControl* parent) override;
  // Within the middle zone (splitter coordinates).
  bool InHandZone(int x, int y) const;

 protected:
  void Paint() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  TrptDockSite* FDockSite = nullptr;
  bool FDown = false;
  int FCurrentPPI;
  int FRubberCountX = 1, FRubberCountY = 6, FRubberGapX = 3, FRubberGapY = 3;
  gfx::TPoint FDownAt{};
};

// A panel the designer's tool windows dock into (those of TopParentWin, or
// any when it has none), with its splitter beside it while it holds any.
class TrptDockSite : public TrptDPIAwarePanel {
  RTL_CLASS(TrptDockSite)
 public:
  explicit TrptDockSite(rtl::TComponent* owner);
  ~TrptDockSite() override;

  TDockSplitter* Splitter() const { return FSplitter; }
  ui::TWinControl* TopParentWin() const { return FTopParentWin; }
  void SetTopParentWin(ui::TWinControl* value) { FTopParentWin = value; }
  int PanelSize() const { return FPanelSize; }
  void SetPanelSize(int value) { FPanelSize = value; }
  int SavedSize() const { return FSavedSize; }
  void SetSavedSize(int value) { FSavedSize = value; }
  // The docked clients in order.
  int DockClientCount() const;
  ui::TControl* DockClients(int index) const;

  void SetParent(ui::TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  // Whether `control` may dock here; remembers its size as the panel size.
  bool DockOver(ui::TControl* control);
  // Docks `control` (when it may) and shows the splitter.
  bool DockDrop(ui::TControl* control);
  // Takes `control` out towards `target` (nullptr: floating); refused for
  // a target of another owner.
  bool DoUnDock(ui::TWinControl* target, ui::TControl* control);
  // The top window's first component whose name contains `name`, else the
  // component registered under that name.
  ui::TControl* ReloadDockedControl(const String& name);
  void UpdateAlign();
  // Collapsed: its size across is 0.
  bool Collapsed() const;
  // The size across the splitter (width of a left or right site, height of
  // a top or bottom one).
  int SizeAcross() const;
  void SetSizeAcross(int value);

 protected:
  void PPIChanged(int newPPI) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  bool Accepts(const ui::TControl* control) const;
  TDockSplitter* FSplitter = nullptr;
  ui::TWinControl* FTopParentWin = nullptr;
  int FPanelSize = 100;
  int FSavedSize = 0;
  bool FUpdating = false;
};

// A site's docking tree as the store keeps it ("Data2005"): the names of
// its clients from the first, one a line, as hexadecimal text (two
// upper-case digits a byte).
String rptDockTreeText(const QStringList& names);
// The names of such a text; false (and `names` empty) when it is none.
bool rptReadDockTree(const String& text, QStringList& names);

// The docking state of a site under "Dock5." + its name: the names of its
// clients (as hexadecimal text), its size (divided by `scale`) and its
// remembered panel size.
void SaveDockSiteState(rtl::TCustomIniFile& storage, TrptDockSite* site, double scale);
void RestoreDockSiteState(rtl::TCustomIniFile& storage, TrptDockSite* site);

// A separator panel of tool bars: on a panel whose own parent is aligned
// left or right it lies across (top), otherwise it stands (left).
class TrptTBPanel : public ui::TPanel {
  RTL_CLASS(TrptTBPanel)
 public:
  explicit TrptTBPanel(rtl::TComponent* owner);
  void SetParent(ui::TWinControl* parent) override;
};

}  // namespace rpt
