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

TrptToolWindowDocking::~TrptToolWindowDocking() {
  for (ui::TWinControl* site : FSites) site->RemoveFreeNotification(this);
  for (const ToolWindow& w : FWindows) w.Window->RemoveFreeNotification(this);
}

void TrptToolWindowDocking::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  std::erase(FSites, component);
  std::erase_if(FWindows, [component](const ToolWindow& w) {
    return w.Window == component || w.Grip == component;
  });
  for (ToolWindow& w : FWindows)
    if (w.LastSite == component) w.LastSite = nullptr;
}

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

bool TrptToolWindowDocking::IsSite(const ui::TControl* control) const {
  return std::find(FSites.begin(), FSites.end(), control) != FSites.end();
}

void TrptToolWindowDocking::AddSite(ui::TWinControl* site) {
  if (!site || IsSite(site)) return;
  FSites.push_back(site);
  site->FreeNotification(this);
}

ui::TPanel* TrptToolWindowDocking::AddWindow(ui::TWinControl* window, const String& caption) {
  if (!window) return nullptr;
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
    ui::TDragManager::Instance().BeginDrag(window, grip->ClientToScreen(grabbed), false, -1,
                                           nullptr,
                                           [this, window, grabbed](ui::TControl*, gfx::TPoint at) {
                                             if (ui::TDragManager::Instance().LastReleased())
                                               Dropped(window, at, grabbed);
                                           });
  };
  grip->OnDblClick = [this, window](rtl::TObject*) {
    if (!window->Floating()) return;
    ui::TWinControl* site = LastSite(window);
    if (!site && !FSites.empty()) site = FSites.front();
    if (site) Dock(window, site);
  };
  FWindows.push_back({window, grip, window->Parent()});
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

ui::TWinControl* TrptToolWindowDocking::SiteAt(gfx::TPoint screen) const {
  for (ui::TControl* c = ui::TDragManager::FindControlAt(screen); c; c = c->Parent())
    if (IsSite(c)) return static_cast<ui::TWinControl*>(c);
  return nullptr;
}

void TrptToolWindowDocking::Dropped(ui::TWinControl* window, gfx::TPoint screen,
                                    gfx::TPoint grabbed) {
  // Over the window's own site it stays where it is.
  if (ui::TWinControl* site = SiteAt(screen)) {
    Dock(window, site);
    return;
  }
  Float(window,
        gfx::Bounds(screen.X - grabbed.X, screen.Y - grabbed.Y, window->Width(), window->Height()));
}

void TrptToolWindowDocking::Dock(ui::TWinControl* window, ui::TWinControl* site) {
  ToolWindow* w = Find(window);
  if (!w || !site || (window->Parent() == site && !window->Floating())) return;
  ui::TWinControl* from = window->Parent();
  // Below the windows the site holds.
  int bottom = 0;
  for (int i = 0; i < site->ControlCount(); ++i)
    bottom = std::max(bottom, site->Controls(i)->Top() + site->Controls(i)->Height());
  window->SetAlign(ui::alNone);
  window->ManualDock(site);
  window->SetBounds(0, bottom + 1, site->ClientWidth(), window->Height());
  w->LastSite = site;
  if (from && IsSite(from)) Arrange(from);
  Arrange(site);
}

void TrptToolWindowDocking::Float(ui::TWinControl* window, const gfx::TRect& rect) {
  ToolWindow* w = Find(window);
  if (!w) return;
  ui::TWinControl* from = window->Parent();
  if (from && IsSite(from)) w->LastSite = from;
  // Above the window it leaves (the host's, or the one the host lends its
  // controls to); moved while floating, above the same one.
  ui::TWinControl* above = window->ParentForm();
  if (QWidget* widget = window->Widget(); window->Floating() && widget && widget->parentWidget())
    above =
        dynamic_cast<ui::TWinControl*>(ui::TDragManager::ControlOfWidget(widget->parentWidget()));
  if (!above) above = FHost;
  window->SetAlign(ui::alNone);
  window->ManualFloat(rect, above);
  if (from && IsSite(from)) Arrange(from);
}

void TrptToolWindowDocking::Arrange(ui::TWinControl* site) {
  std::vector<ui::TWinControl*> stack;
  for (int i = 0; i < site->ControlCount(); ++i)
    if (auto* window = dynamic_cast<ui::TWinControl*>(site->Controls(i)); window && Find(window))
      stack.push_back(window);
  std::stable_sort(stack.begin(), stack.end(), [](const ui::TControl* a, const ui::TControl* b) {
    return a->Top() < b->Top();
  });
  if (stack.empty()) return;
  const int share = std::max(site->ClientHeight() / int(stack.size()), kGripHeight);
  site->DisableAlign();
  for (size_t i = 0; i + 1 < stack.size(); ++i) {
    if (stack[i]->Align() != ui::alTop) stack[i]->SetHeight(share);
    stack[i]->SetAlign(ui::alTop);
  }
  stack.back()->SetAlign(ui::alClient);
  site->EnableAlign();
}

}  // namespace rpt
