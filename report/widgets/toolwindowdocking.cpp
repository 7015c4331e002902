/*
 * Moves tool windows between stacked dock sites and floating windows. The strip AddWindow creates
 * starts a drag that runs through DragStarted and Dropped, and a completed drop ends in Dock or
 * Float. Both note the old site before moving the window, then let UpdateSite show or hide the
 * sites concerned and Arrange set tops and heights. A window's Order decides its place in a stack,
 * and a site's HiddenWidth holds the width to come back with. Sites have to be registered with
 * AddSite first: a window whose parent is not registered counts as not docked.
 */
#include "report/widgets/toolwindowdocking.h"

#include <QWidget>
#include <algorithm>

#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

namespace rpt {

namespace {

// The caption strip's height (pixels).
constexpr int kGripHeight = 18;

}  // namespace

RTL_CLASS_INFO(TrptToolWindowDocking, rtl::TComponent)
void TrptToolWindowDocking::DescribeClass(rtl::TClassBuilder<TrptToolWindowDocking>&) {}

TrptToolWindowDocking::TrptToolWindowDocking(ui::TWinControl* host)
    : rtl::TComponent(host), FHost(host) {}

// Sites and windows can outlive this object, so it withdraws from their notification lists before
// it goes.
TrptToolWindowDocking::~TrptToolWindowDocking() {
  for (const Site& site : FSites) site.Control->RemoveFreeNotification(this);
  for (const ToolWindow& w : FWindows) w.Window->RemoveFreeNotification(this);
}

void TrptToolWindowDocking::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  std::erase_if(FSites, [component](const Site& s) { return s.Control == component; });
  std::erase(FSiteControls, component);
  // Losing either the window or its strip ends the management of that window, so no entry is left
  // with a dangling half.
  std::erase_if(FWindows, [component](const ToolWindow& w) {
    return w.Window == component || w.Grip == component;
  });
  // Windows that remember the destroyed site forget it; a double click on their strip then falls
  // back to the first registered site.
  for (ToolWindow& w : FWindows)
    if (w.LastSite == component) w.LastSite = nullptr;
}

// The result points into FWindows, so it holds only until a window is added or removed.
TrptToolWindowDocking::ToolWindow* TrptToolWindowDocking::Find(const ui::TWinControl* window) {
  for (ToolWindow& w : FWindows)
    if (w.Window == window) return &w;
  return nullptr;
}

const TrptToolWindowDocking::ToolWindow* TrptToolWindowDocking::Find(
    const ui::TWinControl* window) const {
  for (const ToolWindow& w : FWindows)
    if (w.Window == window) return &w;
  return nullptr;
}

TrptToolWindowDocking::Site* TrptToolWindowDocking::FindSite(const ui::TControl* control) {
  for (Site& s : FSites)
    if (s.Control == control) return &s;
  return nullptr;
}

bool TrptToolWindowDocking::IsSite(const ui::TControl* control) const {
  return std::find(FSiteControls.begin(), FSiteControls.end(), control) != FSiteControls.end();
}

void TrptToolWindowDocking::AddSite(ui::TWinControl* site) {
  // FSites and FSiteControls must list the same controls; null and repeated sites are turned away
  // before either grows.
  if (!site || IsSite(site)) return;
  FSites.push_back({site});
  FSiteControls.push_back(site);
  site->FreeNotification(this);
}

std::vector<ui::TWinControl*> TrptToolWindowDocking::Windows() const {
  std::vector<ui::TWinControl*> windows;
  for (const ToolWindow& w : FWindows) windows.push_back(w.Window);
  return windows;
}

ui::TPanel* TrptToolWindowDocking::AddWindow(ui::TWinControl* window, const String& caption) {
  if (!window) return nullptr;
  // Adding a known window again returns its existing strip and leaves the caption unchanged.
  if (ToolWindow* known = Find(window)) return known->Grip;
  auto* grip = new ui::TPanel(this);
  grip->SetName(window->Name() + QStringLiteral("Grip"));
  grip->SetCaption(caption);
  grip->SetAlignment(ui::taLeftJustify);
  grip->SetBevelOuter(ui::bvNone);
  grip->SetColor(gfx::clBtnShadow);
  grip->Font()->SetColor(gfx::clHighlightText);
  // Above the window's other top-aligned controls.
  grip->SetBounds(0, -1, window->Width(), kGripHeight);
  grip->SetAlign(ui::alTop);
  grip->SetParent(window);
  grip->OnMouseDown = [this, window, grip](rtl::TObject*, ui::TMouseButton button, ui::TShiftState,
                                           int x, int y) {
    if (button != ui::mbLeft) return;
    // The strip lies at the window's top-left corner.
    const gfx::TPoint grabbed = gfx::Point(x, y);
    ui::TDragManager& drag = ui::TDragManager::Instance();
    // The drag gets two callbacks: the first opens the drop strips, the second closes them and
    // places the window. The grabbed point travels along so that the window lands with the same
    // spot under the pointer.
    drag.BeginDrag(
        window, grip->ClientToScreen(grabbed), false, -1, [this] { DragStarted(); },
        [this, window, grabbed](ui::TControl* target, gfx::TPoint at) {
          // A control that took the drop was told the point in its own
          // coordinates.
          const gfx::TPoint screen = target ? target->ClientToScreen(at) : at;
          Dropped(window, screen, grabbed);
        });
    // Dropped over a site the window docks, anywhere else it floats: no
    // place refuses it.
    drag.SetCursorRule([this](ui::TControl*, gfx::TPoint screen) {
      return SiteAt(screen) ? ui::crDrag : ui::crSizeAll;
    });
  };
  grip->OnDblClick = [this, window](rtl::TObject*) {
    if (!window->Floating()) return;
    ui::TWinControl* site = LastSite(window);
    if (!site && !FSiteControls.empty()) site = FSiteControls.front();
    if (site) Dock(window, site);
  };
  // The present parent serves as the last site from the start, and the rising order number puts
  // the window below those added earlier.
  FWindows.push_back({window, grip, window->Parent(), ++FLastOrder});
  window->FreeNotification(this);
  return grip;
}

ui::TPanel* TrptToolWindowDocking::Grip(const ui::TWinControl* window) const {
  const ToolWindow* w = Find(window);
  return w ? w->Grip : nullptr;
}

ui::TWinControl* TrptToolWindowDocking::LastSite(const ui::TWinControl* window) const {
  const ToolWindow* w = Find(window);
  return w ? w->LastSite : nullptr;
}

ui::TWinControl* TrptToolWindowDocking::SiteOf(const ui::TWinControl* window) const {
  if (!window || window->Floating() || !IsSite(window->Parent())) return nullptr;
  return window->Parent();
}

std::vector<ui::TWinControl*> TrptToolWindowDocking::Stack(const ui::TWinControl* site) const {
  std::vector<ui::TWinControl*> stack;
  if (!site) return stack;
  // Other children of the site are passed over, but hidden tool windows are included, so callers
  // must test visibility themselves.
  for (int i = 0; i < site->ControlCount(); ++i)
    if (auto* window = dynamic_cast<ui::TWinControl*>(site->Controls(i));
        window && Find(window) && !window->Floating())
      stack.push_back(window);
  // The order of the site's child list is not relied on; Order decides. Find cannot return null
  // here, as only known windows were collected.
  std::stable_sort(stack.begin(), stack.end(),
                   [this](const ui::TWinControl* a, const ui::TWinControl* b) {
                     return Find(a)->Order < Find(b)->Order;
                   });
  return stack;
}

ui::TWinControl* TrptToolWindowDocking::SiteAt(gfx::TPoint screen) const {
  // Walks up from the innermost control, so a point over a control nested in a docked window still
  // yields the site.
  for (ui::TControl* c = ui::TDragManager::FindControlAt(screen); c; c = c->Parent())
    if (IsSite(c)) return static_cast<ui::TWinControl*>(c);
  return nullptr;
}

void TrptToolWindowDocking::DragStarted() {
  for (Site& s : FSites) {
    if (s.Control->Visible()) continue;
    // The width is noted before the strip width replaces it, unless UpdateSite noted it earlier. A
    // site 200 wide is kept as 200, shows at 24 during the drag and gets 200 back in Dropped.
    if (s.HiddenWidth <= 0) s.HiddenWidth = s.Control->Width();
    s.Strip = true;
    s.Control->SetWidth(DropStripWidth);
    s.Control->Show();
  }
}

void TrptToolWindowDocking::Dropped(ui::TWinControl* window, gfx::TPoint screen,
                                    gfx::TPoint grabbed) {
  const bool released = ui::TDragManager::Instance().LastReleased();
  // The site is looked up while the strips still show, otherwise a drop on a strip would miss it.
  ui::TWinControl* site = released ? SiteAt(screen) : nullptr;
  // The strips go before the window lands, so that it floats where the
  // pointer is over the window as it stays.
  for (Site& s : FSites) {
    if (!s.Strip) continue;
    s.Strip = false;
    s.Control->Hide();
    s.Control->SetWidth(s.HiddenWidth);
  }
  // A cancelled drag has its strips removed too, but the window stays put.
  if (!released) return;
  // Over the window's own site it stays where it is.
  if (site) {
    Dock(window, site);
    return;
  }
  Float(window,
        gfx::Bounds(screen.X - grabbed.X, screen.Y - grabbed.Y, window->Width(), window->Height()));
}

void TrptToolWindowDocking::Dock(ui::TWinControl* window, ui::TWinControl* site) {
  ToolWindow* w = Find(window);
  if (!w || !site || (window->Parent() == site && !window->Floating())) return;
  // Read before ManualDock, which changes the parent that SiteOf goes by.
  ui::TWinControl* from = SiteOf(window);
  // Below the windows the site holds.
  window->SetAlign(ui::alNone);
  window->ManualDock(site);
  window->SetWidth(site->ClientWidth());
  w->LastSite = site;
  w->Order = ++FLastOrder;
  if (from) {
    Arrange(from);
    UpdateSite(from);
  }
  // The site is shown at its restored width before its windows are arranged in it.
  UpdateSite(site);
  Arrange(site);
}

void TrptToolWindowDocking::DockInOrder(ui::TWinControl* site,
                                        const std::vector<ui::TWinControl*>& windows) {
  if (!site) return;
  std::vector<ui::TWinControl*> stack;
  // Windows already there but not listed come first. With A, B, C in the site and C, D, A asked
  // for, the stack becomes B, C, D, A.
  for (ui::TWinControl* window : Stack(site))
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) stack.push_back(window);
  std::vector<ui::TWinControl*> from;
  for (ui::TWinControl* window : windows) {
    ToolWindow* w = Find(window);
    // Unknown windows are skipped, and one listed twice keeps its first place.
    if (!w || std::find(stack.begin(), stack.end(), window) != stack.end()) continue;
    if (ui::TWinControl* old = SiteOf(window); old && old != site) from.push_back(old);
    if (window->Parent() != site || window->Floating()) {
      window->SetAlign(ui::alNone);
      window->ManualDock(site);
    }
    w->LastSite = site;
    stack.push_back(window);
  }
  // In that order from the top, each as high as it is.
  for (ui::TWinControl* window : stack) {
    Find(window)->Order = ++FLastOrder;
    // Alignment is off while the bounds are set; ending with alTop tells Arrange to keep this
    // height instead of giving an equal share.
    window->SetAlign(ui::alNone);
    window->SetBounds(0, window->Top(), site->ClientWidth(),
                      std::max(window->Height(), kGripHeight));
    window->SetAlign(ui::alTop);
  }
  for (ui::TWinControl* old : from) {
    Arrange(old);
    UpdateSite(old);
  }
  UpdateSite(site);
  Arrange(site);
}

void TrptToolWindowDocking::Float(ui::TWinControl* window, const gfx::TRect& rect) {
  ToolWindow* w = Find(window);
  if (!w) return;
  ui::TWinControl* from = SiteOf(window);
  // Only a docked window updates its last site, so moving a floating one keeps the site it returns
  // to.
  if (from) w->LastSite = from;
  // Above the window it leaves (the host's, or the one the host lends its
  // controls to); moved while floating, above the same one.
  ui::TWinControl* above = window->ParentForm();
  if (QWidget* widget = window->Widget(); window->Floating() && widget && widget->parentWidget())
    above =
        dynamic_cast<ui::TWinControl*>(ui::TDragManager::ControlOfWidget(widget->parentWidget()));
  if (!above) above = FHost;
  window->SetAlign(ui::alNone);
  window->ManualFloat(rect, above);
  if (from) {
    Arrange(from);
    UpdateSite(from);
  }
}

void TrptToolWindowDocking::SetWindowVisible(ui::TWinControl* window, bool show) {
  if (!Find(window)) return;
  ui::TWinControl* site = SiteOf(window);
  window->SetVisible(show);
  if (!site) return;
  UpdateSite(site);
  Arrange(site);
}

int TrptToolWindowDocking::SiteWidth(const ui::TWinControl* site) const {
  for (const Site& s : FSites)
    if (s.Control == site)
      return !site->Visible() && s.HiddenWidth > 0 ? s.HiddenWidth : site->Width();
  return site ? site->Width() : 0;
}

void TrptToolWindowDocking::SetSiteWidth(ui::TWinControl* site, int width) {
  if (!site) return;
  // A hidden site's noted width changes as well, or showing it again would bring back the old one.
  if (Site* s = FindSite(site); s && !site->Visible()) s->HiddenWidth = width;
  site->SetWidth(width);
}

void TrptToolWindowDocking::UpdateSite(ui::TWinControl* site) {
  Site* s = FindSite(site);
  // A drop strip is left alone, since Dropped has yet to restore its width.
  if (!s || s->Strip) return;
  bool shown = false;
  for (ui::TWinControl* window : Stack(site)) shown = shown || window->Visible();
  if (shown == site->Visible()) {
    // A site that was hidden from the start has no noted width yet, so its present one is taken.
    if (!shown && s->HiddenWidth <= 0) s->HiddenWidth = site->Width();
    return;
  }
  if (!shown) {
    s->HiddenWidth = site->Width();
    site->Hide();
    return;
  }
  site->Show();
  if (s->HiddenWidth > 0) site->SetWidth(s->HiddenWidth);
  // Zero means no width is noted, so the next hiding or drag records the current one.
  s->HiddenWidth = 0;
}

void TrptToolWindowDocking::Arrange(ui::TWinControl* site) {
  const std::vector<ui::TWinControl*> stack = Stack(site);
  // The last shown window fills the rest.
  ui::TWinControl* filling = nullptr;
  int shown = 0;
  for (ui::TWinControl* window : stack)
    if (window->Visible()) {
      filling = window;
      ++shown;
    }
  // Past this point at least one window is shown, so the division below cannot be by zero.
  if (!filling) return;
  // With a client height of 600, A above B filling the rest at 300 each, and C docked below: the
  // share is 200, A keeps 300, B shrinks to 200 and C starts at 500 with the last 100.
  const int share = std::max(site->ClientHeight() / shown, kGripHeight);
  // Holds back realignment until all tops and alignments are set; it must be paired with
  // EnableAlign, so the loop must not return early.
  site->DisableAlign();
  int top = 0;
  for (ui::TWinControl* window : stack) {
    if (window == filling) {
      window->SetTop(top);
      window->SetAlign(ui::alClient);
      top += 1;
      continue;
    }
    // Windows already aligned to the top keep their height; one that filled the site or has just
    // been docked takes the share.
    if (window->Align() != ui::alTop) window->SetHeight(share);
    window->SetTop(top);
    window->SetAlign(ui::alTop);
    // A hidden window takes no room but still advances the top by 1, so the tops keep rising in
    // stack order.
    top += window->Visible() ? window->Height() : 1;
  }
  site->EnableAlign();
}

}  // namespace rpt
