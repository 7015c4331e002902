// Tool windows the user moves by dragging the caption strip at their top:
// dropped over one of the dock sites (over the site or anything in it) a
// window docks there, below the windows the site holds; dropped anywhere
// else it floats there, in a tool window of its own that belongs to the
// window it left (the host's, or the one the host lends its controls to)
// and so stays above it. A double click on the strip of a
// floating window docks it back in the site it left. A site stacks its
// windows from the top, the last one filling the rest.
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
  // Owned by `host`.
  explicit TrptToolWindowDocking(ui::TWinControl* host);
  ~TrptToolWindowDocking() override;

  // A site the tool windows dock in.
  void AddSite(ui::TWinControl* site);
  // Puts a caption strip saying `caption` at the top of `window` (one of
  // the host's tool windows, docked in a site) for the user to drag it
  // by; the strip is named after the window with "Grip" added.
  ui::TPanel* AddWindow(ui::TWinControl* window, const String& caption);
  ui::TPanel* Grip(const ui::TWinControl* window) const;

  // The site under a screen point: the site itself or a control inside
  // it; nullptr over anything else.
  ui::TWinControl* SiteAt(gfx::TPoint screen) const;
  // Docks `window` in `site`, below the windows there.
  void Dock(ui::TWinControl* window, ui::TWinControl* site);
  // Floats `window` at `rect` (screen pixels).
  void Float(ui::TWinControl* window, const gfx::TRect& rect);
  // The site `window` was docked in last.
  ui::TWinControl* LastSite(const ui::TWinControl* window) const;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  struct ToolWindow {
    ui::TWinControl* Window;
    ui::TPanel* Grip;
    ui::TWinControl* LastSite;
  };
  ToolWindow* Find(const ui::TWinControl* window);
  const ToolWindow* Find(const ui::TWinControl* window) const;
  bool IsSite(const ui::TControl* control) const;
  // The drag by the strip, grabbed at `grabbed` (the window's client
  // coordinates), ended with the button released at `screen`.
  void Dropped(ui::TWinControl* window, gfx::TPoint screen, gfx::TPoint grabbed);
  // Stacks the site's tool windows from the top, the last one filling the
  // rest; one that filled the site before takes an equal share.
  void Arrange(ui::TWinControl* site);

  ui::TWinControl* FHost;
  std::vector<ui::TWinControl*> FSites;
  std::vector<ToolWindow> FWindows;
};

}  // namespace rpt
