// Pop-up menus: a tree of menu items shown over a QMenu at a screen point.
// An item bound to an action shows the action's caption and state and runs
// it when clicked.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/published.h"

class QWidget;

namespace ui {

using rtl::String;
using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;

class TAction;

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
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& value) { FOnClick = value; }

  // Sub-items, in order; the item does not own them.
  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int index) const { return FItems.at(size_t(index)); }
  TMenuItem* Parent() const { return FParent; }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);

  // OnClick when assigned, otherwise the bound action.
  virtual void Click();

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  String FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  TAction* FAction = nullptr;
  TNotifyEvent FOnClick;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
};

class TPopupMenu : public rtl::TComponent {
  RTL_CLASS(TPopupMenu)
 public:
  explicit TPopupMenu(rtl::TComponent* owner);
  ~TPopupMenu() override;

  // The root item; items described inside the menu are added to it.
  TMenuItem* Items() const { return FItems.get(); }
  // The component the menu was last shown for (set by controls before
  // Popup).
  rtl::TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(rtl::TComponent* value) { FPopupComponent = value; }
  const TNotifyEvent& GetOnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& value) { FOnPopup = value; }

  // Fires OnPopup, then shows the visible items at screen point (x, y)
  // without waiting; choosing an item clicks it.
  void Popup(int x, int y);
  // The menu widget while it is shown, nullptr otherwise.
  QWidget* MenuWidget() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  std::unique_ptr<TMenuItem> FItems;
  rtl::TComponent* FPopupComponent = nullptr;
  TNotifyEvent FOnPopup;
};

}  // namespace ui
