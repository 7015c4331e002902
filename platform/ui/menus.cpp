#include "platform/ui/menus.h"

#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"

namespace ui {

RTL_CLASS_INFO(TMenuItem, rtl::TComponent)
void TMenuItem::DescribeClass(rtl::TClassBuilder<TMenuItem>& c) {
  c.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  c.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Type(TypeInfoCaption());
  c.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  c.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  c.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  c.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  c.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
  c.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  c.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  c.Property("SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages);
  c.Property("OnClick", &TMenuItem::GetOnClick, &TMenuItem::SetOnClick);
}

TMenuItem::TMenuItem(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TMenuItem::~TMenuItem() {
  SetAction(nullptr);
  if (FParent) FParent->Remove(this);
  for (TMenuItem* item : FItems) item->FParent = nullptr;
}

String TMenuItem::Caption() const { return FAction ? FAction->Caption() : FCaption; }
bool TMenuItem::Enabled() const { return FAction ? FAction->Enabled() : FEnabled; }
bool TMenuItem::Visible() const { return FAction ? FAction->Visible() : FVisible; }

void TMenuItem::SetAction(TAction* value) {
  if (value == FAction) return;
  if (FAction) FAction->RemoveFreeNotification(this);
  FAction = value;
  if (FAction) FAction->FreeNotification(this);
}

void TMenuItem::SetChecked(bool value) {
  FChecked = value;
  if (!value || !FRadioItem || !FParent) return;
  for (TMenuItem* item : FParent->FItems)
    if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex)
      item->FChecked = false;
}

void TMenuItem::SetSubMenuImages(gfx::TImageList* value) {
  if (value == FSubMenuImages) return;
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = value;
  if (FSubMenuImages) FSubMenuImages->FreeNotification(this);
}

void TMenuItem::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  if (component == FAction) FAction = nullptr;
  if (component == FSubMenuImages) FSubMenuImages = nullptr;
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item || item == this) return;
  if (item->FParent) item->FParent->Remove(item);
  item->FParent = this;
  FItems.push_back(item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  if (item->FParent) item->FParent->Remove(item);
  item->FParent = this;
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, item);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FParent = nullptr;
}

String StripHotkey(const String& caption) {
  String r;
  r.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        r += u'&';
        ++i;
      }
      continue;
    }
    r += caption[i];
  }
  return r;
}

void TMenuItem::Click() {
  if (!Enabled()) return;
  if (FAutoCheck) SetChecked(FRadioItem || !FChecked);
  if (FOnClick.Assigned())
    FOnClick(this);
  else if (FAction)
    FAction->Execute();
}

struct TPopupMenu::Impl {
  QPointer<QMenu> Menu;
};

RTL_CLASS_INFO(TMenu, rtl::TComponent)
void TMenu::DescribeClass(rtl::TClassBuilder<TMenu>& c) {
  c.Property("Images", &TMenu::Images, &TMenu::SetImages);
}

TMenu::TMenu(rtl::TComponent* owner)
    : rtl::TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

TMenu::~TMenu() { SetImages(nullptr); }

void TMenu::SetImages(gfx::TImageList* value) {
  if (value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TMenu::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::opRemove && component == FImages) FImages = nullptr;
}

RTL_CLASS_INFO(TPopupMenu, TMenu)
void TPopupMenu::DescribeClass(rtl::TClassBuilder<TPopupMenu>& c) {
  c.Property("OnPopup", &TPopupMenu::GetOnPopup, &TPopupMenu::SetOnPopup);
}

TPopupMenu::TPopupMenu(rtl::TComponent* owner) : TMenu(owner), D(std::make_unique<Impl>()) {}

namespace {

// A popup menu is freed once it is closed, but a choice's handler runs after
// the menu hid and while the menu's own handling of the click is still under
// way; a handler with a message loop of its own (a modal window) would free
// the menu under it. The top menu of a popup counts the handlers running,
// and the last one to end frees it when it was closed meanwhile.
const char* const kRunningChoices = "korviRunningChoices";
const char* const kFreeWhenDone = "korviFreeWhenDone";

QMenu* TopMenu(QMenu* menu) {
  while (auto* up = qobject_cast<QMenu*>(menu->parentWidget())) menu = up;
  return menu;
}

int RunningChoices(const QMenu* menu) { return menu->property(kRunningChoices).toInt(); }

// Frees a closed popup menu (at once or after the current event), or when
// its running choices have ended.
void FreeMenu(QMenu* menu, bool now) {
  if (RunningChoices(menu) > 0)
    menu->setProperty(kFreeWhenDone, true);
  else if (now)
    delete menu;
  else
    menu->deleteLater();
}

void RunChoice(QMenu* menu, TMenuItem* item) {
  const QPointer<QMenu> top = TopMenu(menu);
  top->setProperty(kRunningChoices, RunningChoices(top) + 1);
  SafeCall([item] { item->Click(); });
  if (!top) return;
  top->setProperty(kRunningChoices, RunningChoices(top) - 1);
  if (RunningChoices(top) == 0 && top->property(kFreeWhenDone).toBool()) top->deleteLater();
}

// The item's picture: its action's when the action has one, otherwise its
// own from the menu's list; a null icon when there is none.
QIcon ItemIcon(const TMenuItem* item, const gfx::TImageList* menuImages) {
  gfx::TBitmap picture;
  const TAction* action = item->Action();
  const gfx::TImageList* actionImages =
      action && action->ActionList() ? action->ActionList()->Images() : nullptr;
  if ((actionImages && actionImages->GetBitmap(action->ImageIndex(), picture)) ||
      (menuImages && menuImages->GetBitmap(item->ImageIndex(), picture)))
    return QIcon(QPixmap::fromImage(picture.Image()));
  return QIcon();
}

// The items of a menu about to open, as they are now: the parent item's
// OnClick runs first (it may bring the items up to date), then the menu is
// filled again, so captions, enabled states and check marks follow their
// actions and items whatever changed since the menu was made.
void FillOnEveryShow(QMenu* menu, TMenuItem* parent, const gfx::TImageList* menuImages) {
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, parent, menuImages] {
    if (parent->GetOnClick().Assigned()) SafeCall([parent] { parent->GetOnClick()(parent); });
    menu->clear();
    for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
      sub->deleteLater();
    FillMenu(menu, parent, menuImages);
  });
}

}  // namespace

void FillMenu(QMenu* menu, TMenuItem* parent, const gfx::TImageList* menuImages) {
  const gfx::TImageList* images = parent->SubMenuImages() ? parent->SubMenuImages() : menuImages;
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(ItemIcon(item, images), item->Caption());
      sub->setEnabled(item->Enabled());
      FillMenu(sub, item, menuImages);
      FillOnEveryShow(sub, item, menuImages);
      continue;
    }
    if (item->Caption() == QLatin1String("-")) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(ItemIcon(item, images), item->Caption());
    a->setEnabled(item->Enabled());
    a->setCheckable(item->Checked() || item->AutoCheck() || item->RadioItem());
    a->setChecked(item->Checked());
    QObject::connect(a, &QAction::triggered, menu, [menu, item] { RunChoice(menu, item); });
  }
}

TPopupMenu::~TPopupMenu() {
  if (QMenu* menu = D->Menu.data()) FreeMenu(menu, true);
}

void TPopupMenu::Popup(int x, int y, std::function<void()> closed) {
  FOnPopup(this);
  if (QMenu* old = D->Menu.data()) FreeMenu(old, true);
  auto* menu = new QMenu();
  D->Menu = menu;
  FillMenu(menu, Items(), Images());
  if (menu->isEmpty()) {
    delete menu;
    if (closed) closed();
    return;
  }
  // Closing the menu (after a choice or outside it) frees it, after the
  // choice's handler, which runs once the menu hid.
  QObject::connect(menu, &QMenu::aboutToHide, menu, [menu, closed = std::move(closed)] {
    QTimer::singleShot(0, menu, [menu] { FreeMenu(menu, false); });
    if (closed) SafeCall(closed);
  });
  menu->popup(QPoint(x, y));
}

QWidget* TPopupMenu::MenuWidget() const { return D->Menu.data(); }

void TPopupMenu::BuildMenu(QMenu* menu) {
  FOnPopup(this);
  FillMenu(menu, Items(), Images());
}

// ---------------------------------------------------------------- TMainMenu --

struct TMainMenu::Impl {
  QPointer<QMenuBar> Bar;
};

RTL_CLASS_INFO(TMainMenu, TMenu)
void TMainMenu::DescribeClass(rtl::TClassBuilder<TMainMenu>&) {}

TMainMenu::TMainMenu(rtl::TComponent* owner) : TMenu(owner), D(std::make_unique<Impl>()) {}

TMainMenu::~TMainMenu() { delete D->Bar.data(); }

QWidget* TMainMenu::AttachTo(QWidget* window) {
  if (!window) {
    delete D->Bar.data();
    return nullptr;
  }
  if (!D->Bar) D->Bar = new QMenuBar(window);
  D->Bar->setParent(window);
  UpdateItems();
  D->Bar->show();
  return D->Bar.data();
}

QWidget* TMainMenu::BarWidget() const { return D->Bar.data(); }

void TMainMenu::Loaded() {
  TMenu::Loaded();
  UpdateItems();
}

void TMainMenu::UpdateItems() {
  QMenuBar* bar = D->Bar.data();
  if (!bar) return;
  // The menus of the entries made before go with them (later: one of them
  // may be running the choice that changed the items).
  for (QMenu* menu : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    menu->deleteLater();
  bar->clear();
  for (int i = 0; i < Items()->Count(); ++i) {
    TMenuItem* item = Items()->Items(i);
    if (!item->Visible()) continue;
    if (item->Count() > 0) {
      QMenu* sub = bar->addMenu(item->Caption());
      sub->setEnabled(item->Enabled());
      FillMenu(sub, item, Images());
      FillOnEveryShow(sub, item, Images());
      continue;
    }
    QAction* a = bar->addAction(item->Caption());
    a->setEnabled(item->Enabled());
    QObject::connect(a, &QAction::triggered, bar, [item] { SafeCall([item] { item->Click(); }); });
  }
  bar->adjustSize();
}

}  // namespace ui
