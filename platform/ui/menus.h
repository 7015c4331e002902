// Pop-up menus: a tree of menu items shown over a QMenu at a screen point.
// An item bound to an action shows the action's caption and state and runs
// it when clicked. Items show a picture: the bound action's from its
// action list's Images, otherwise their ImageIndex in the menu's Images.
// A sub-menu is filled again each time it opens, after its parent item's
// OnClick has run: it shows its items' captions, enabled states and check
// marks as they are at that moment.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/ui/uifwd.h"

class QMenu;
class QWidget;

namespace ui {

using rtl::String;
using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;

class TMenuItem : public rtl::TComponent {
  RTL_CLASS(TMenuItem)
 public:
  explicit TMenuItem(rtl::TComponent* owner);
  ~TMenuItem() override;

  // The action's caption, enabled and visible state while one is bound.
  String Caption() const;
  void SetCaption(const String& value) { FCaption = value; }
  bool Enabled() const;
  void SetEnabled(bool value) { FEnabled = value; }
  bool Visible() const;
  void SetVisible(bool value) { FVisible = value; }
  TAction* Action() const { return FAction; }
  void SetAction(TAction* value);
  // The item's own picture in its menu's Images (-1: none).
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& value) { FOnClick = value; }
  // The check mark. Checking a radio item unchecks the radio items of the
  // same GroupIndex beside it.
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  // A click checks the item (a radio item) or toggles its mark first.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool value) { FAutoCheck = value; }
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool value) { FRadioItem = value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  // The pictures of the sub-items (by their ImageIndex); without it, those
  // of the menu.
  gfx::TImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(gfx::TImageList* value);

  // Sub-items, in order; the item does not own them.
  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int index) const { return FItems.at(size_t(index)); }
  TMenuItem* Parent() const { return FParent; }
  void Add(TMenuItem* item);
  // Puts the item before sub-item `index` (at the end past the last).
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  // The position of a sub-item; -1 when it is none of them.
  int IndexOf(const TMenuItem* item) const;

  // With AutoCheck the mark first; then OnClick when assigned, otherwise
  // the bound action.
  virtual void Click();

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  String FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  int FImageIndex = -1;
  bool FChecked = false;
  bool FAutoCheck = false;
  bool FRadioItem = false;
  int FGroupIndex = 0;
  gfx::TImageList* FSubMenuImages = nullptr;
  TAction* FAction = nullptr;
  TNotifyEvent FOnClick;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
};

// A caption without its hotkey markers ("&&" stays one "&").
String StripHotkey(const String& caption);

// What pop-up menus and main menus share: the tree of items under a root,
// and the pictures of the items that are not bound to an action.
class TMenu : public rtl::TComponent {
  RTL_CLASS(TMenu)
 public:
  explicit TMenu(rtl::TComponent* owner);
  ~TMenu() override;
  // The root item; items described inside the menu are added to it.
  TMenuItem* Items() const { return FItems.get(); }
  gfx::TImageList* Images() const { return FImages; }
  void SetImages(gfx::TImageList* value);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  std::unique_ptr<TMenuItem> FItems;
  gfx::TImageList* FImages = nullptr;
};

class TPopupMenu : public TMenu {
  RTL_CLASS(TPopupMenu)
 public:
  explicit TPopupMenu(rtl::TComponent* owner);
  ~TPopupMenu() override;

  // The component the menu was last shown for (set by controls before
  // Popup).
  rtl::TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(rtl::TComponent* value) { FPopupComponent = value; }
  const TNotifyEvent& GetOnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& value) { FOnPopup = value; }
  // Fires OnPopup, then shows the visible items at screen point (x, y)
  // without waiting; choosing an item clicks it. `closed` runs once the menu
  // has gone (at once when it has nothing to show).
  void Popup(int x, int y, std::function<void()> closed = {});
  // The menu widget while it is shown, nullptr otherwise.
  QWidget* MenuWidget() const;
  // Fires OnPopup, then adds the visible items to `menu` (for menus that
  // another control shows, such as a tool button's drop-down).
  void BuildMenu(QMenu* menu);

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  rtl::TComponent* FPopupComponent = nullptr;
  TNotifyEvent FOnPopup;
};

// The menu bar of a form: its top-level items are the bar's entries, their
// sub-items drop down. The form the menu is given to (TCustomForm::SetMenu)
// shows the bar above its client area.
class TMainMenu : public TMenu {
  RTL_CLASS(TMainMenu)
 public:
  explicit TMainMenu(rtl::TComponent* owner);
  ~TMainMenu() override;
  // The bar on `window` (nullptr: none); made once, filled by UpdateItems.
  QWidget* AttachTo(QWidget* window);
  QWidget* BarWidget() const;
  // Shows the items as they are now (after items were added or changed).
  void UpdateItems();
  void Loaded() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
};

// Adds the visible sub-items of `parent` to `menu`; choosing one clicks it.
// Their sub-menus are filled again as they open.
void FillMenu(QMenu* menu, TMenuItem* parent, const gfx::TImageList* menuImages);

}  // namespace ui
