// Actions: named commands with a caption, shared by buttons and menu items
// that show the action's caption and run it when clicked. A menu item reads
// its action's texts and state; a control takes them when it is linked and
// whenever they change later: the caption and hint while the control still
// shows the action's, the enabled and visible state always.
#pragma once

#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/ui/uifwd.h"

namespace ui {

using rtl::String;
using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;

class TAction : public rtl::TComponent {
  RTL_CLASS(TAction)
 public:
  explicit TAction(rtl::TComponent* owner);
  ~TAction() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }
  const TNotifyEvent& GetOnExecute() const { return FOnExecute; }
  void SetOnExecute(const TNotifyEvent& value) { FOnExecute = value; }

  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* list);

  // Runs OnExecute with the action as sender when the action is enabled and
  // has a handler; false otherwise.
  bool Execute();

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TActionList;
  friend class TControl;
  // A control linked to the action, or no longer (TControl::SetAction).
  void AddClient(rtl::TComponent* control);
  void RemoveClient(rtl::TComponent* control);
  // The controls linked to the action (as components, so a control being
  // destroyed is told apart without a look at its control part).
  std::vector<rtl::TComponent*> FClients;
  template <class Fn>
  void ForEachClient(Fn fn);
  String FCaption;
  String FHint;
  bool FEnabled = true;
  bool FVisible = true;
  int FImageIndex = -1;
  TNotifyEvent FOnExecute;
  TActionList* FActionList = nullptr;
};

// Groups actions; actions described inside a list join it. Images holds the
// pictures the actions' ImageIndex names.
class TActionList : public rtl::TComponent {
  RTL_CLASS(TActionList)
 public:
  explicit TActionList(rtl::TComponent* owner);
  ~TActionList() override;

  int ActionCount() const { return int(FActions.size()); }
  TAction* Actions(int index) const { return FActions.at(size_t(index)); }
  gfx::TImageList* Images() const { return FImages; }
  void SetImages(gfx::TImageList* value);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TAction;
  std::vector<TAction*> FActions;
  gfx::TImageList* FImages = nullptr;
};

}  // namespace ui
