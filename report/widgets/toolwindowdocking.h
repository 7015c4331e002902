// Tool windows the user moves by dragging the caption strip at their top:
// dropped over one of the dock sites (over the site or anything in it) a
// window docks there, below the windows the site holds; dropped anywhere
// else it floats there, in a tool window of its own that belongs to the
// window it left (the host's, or the one the host lends its controls to)
// and so stays above it. A double click on the strip of a
// floating window docks it back in the site it left. A site stacks its
// windows from the top, the last one filling the rest.
//
// A site shows while it holds a shown window and keeps its width while it
// is hidden. While a window is dragged, a hidden site shows as a narrow
// strip to drop it on, and the pointer tells docking (over a site) from
// floating (anywhere else).
#pragma once

#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"

namespace ui {
class TPanel;
}

namespace rpt {

using rtl::String;

class TrptToolWindowDocking : public rtl::TComponent {
  RTL_CLASS(TrptToolWindowDocking)
 public:
  // The width of a hidden site while a window is dragged.
  static constexpr int DropStripWidth = 24;

  // Owned by `host`.
  explicit TrptToolWindowDocking(ui::TWinControl* host);
  ~TrptToolWindowDocking() override;

  // A site the tool windows dock in.
  void AddSite(ui::TWinControl* site);
  const std::vector<ui::TWinControl*>& Sites() const { return FSiteControls; }
  // Puts a caption strip saying `caption` at the top of `window` (one of
  // the host's tool windows, docked in a site) for the user to drag it
  // by; the strip is named after the window with "Grip" added.
  ui::TPanel* AddWindow(ui::TWinControl* window, const String& caption);
  ui::TPanel* Grip(const ui::TWinControl* window) const;
  // The tool windows in the order they were added.
  std::vector<ui::TWinControl*> Windows() const;

  // The site under a screen point: the site itself or a control inside
  // it; nullptr over anything else.
  ui::TWinControl* SiteAt(gfx::TPoint screen) const;
  // Docks `window` in `site`, below the windows there.
  void Dock(ui::TWinControl* window, ui::TWinControl* site);
  // Docks `windows` in `site` in that order from its top, each as high as
  // it is (the last filling the rest), after the windows the site holds
  // already and are not among them.
  void DockInOrder(ui::TWinControl* site, const std::vector<ui::TWinControl*>& windows);
  // Floats `window` at `rect` (screen pixels).
  void Float(ui::TWinControl* window, const gfx::TRect& rect);
  // The site `window` was docked in last.
  ui::TWinControl* LastSite(const ui::TWinControl* window) const;
  // The site `window` is docked in; nullptr while it floats.
  ui::TWinControl* SiteOf(const ui::TWinControl* window) const;
  // The tool windows docked in `site`, from its top.
  std::vector<ui::TWinControl*> Stack(const ui::TWinControl* site) const;

  // A site's width: while it is hidden, the width it shows with again.
  int SiteWidth(const ui::TWinControl* site) const;
  void SetSiteWidth(ui::TWinControl* site, int width);

  // Shows or hides a tool window; its site shows while it holds a shown
  // window and gets back the width it had when it was hidden.
  void SetWindowVisible(ui::TWinControl* window, bool show);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  struct ToolWindow {
    ui::TWinControl* Window;
    ui::TPanel* Grip;
    ui::TWinControl* LastSite;
    // Its place in its site's stack: the higher, the lower down.
    int Order;
  };
  struct Site {
    ui::TWinControl* Control;
    // The width it had when it was hidden (0: none yet).
    int HiddenWidth = 0;
    // Shown as a drop strip for the drag that runs.
    bool Strip = false;
  };
  ToolWindow* Find(const ui::TWinControl* window);
  const ToolWindow* Find(const ui::TWinControl* window) const;
  Site* FindSite(const ui::TControl* control);
  bool IsSite(const ui::TControl* control) const;
  // The drag by the strip began: hidden sites show as strips.
  void DragStarted();
  // The drag by the strip, grabbed at `grabbed` (the window's client
  // coordinates), ended with the button released at `screen`.
  void Dropped(ui::TWinControl* window, gfx::TPoint screen, gfx::TPoint grabbed);
  // Stacks the site's tool windows from the top, the last one filling the
  // rest; one that filled the site before takes an equal share.
  void Arrange(ui::TWinControl* site);
  // Shown while it holds a shown window, hidden (keeping its width)
  // otherwise.
  void UpdateSite(ui::TWinControl* site);

  ui::TWinControl* FHost;
  std::vector<Site> FSites;
  std::vector<ui::TWinControl*> FSiteControls;
  std::vector<ToolWindow> FWindows;
  int FLastOrder = 0;
};

}  // namespace rpt
