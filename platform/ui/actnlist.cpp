/*
 * Keeps linked controls and action lists in step with their actions. A setter on TAction pushes
 * the new value to the controls in FClients, and Execute runs the handler. TAction and TActionList
 * point at each other, so SetActionList and both destructors undo the link from either side,
 * whichever object goes first. Free notifications clear pointers to controls and image lists that
 * are destroyed earlier.
 */
#include "platform/ui/actnlist.h"

#include <algorithm>

#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/controls.h"  // TypeInfoCaption

namespace ui {

RTL_CLASS_INFO(TAction, rtl::TComponent)
void TAction::DescribeClass(rtl::TClassBuilder<TAction>& c) {
  c.Property("Caption", &TAction::Caption, &TAction::SetCaption).Type(TypeInfoCaption());
  c.Property("Hint", &TAction::Hint, &TAction::SetHint);
  c.Property("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
  c.Property("Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
  c.Property("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  c.Property("OnExecute", &TAction::GetOnExecute, &TAction::SetOnExecute);
}

TAction::TAction(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TAction::~TAction() { SetActionList(nullptr); }

template <class Fn>
void TAction::ForEachClient(Fn fn) {
  // The loop runs over a copy because a client's setter may link or unlink controls, which would
  // invalidate iterators into FClients. The cast relies on AddClient being given TControl objects
  // only.
  const std::vector<rtl::TComponent*> clients = FClients;
  for (rtl::TComponent* client : clients) fn(static_cast<TControl*>(client));
}

void TAction::SetCaption(const String& value) {
  ForEachClient([&](TControl* client) {
    // FCaption still holds the old text here, so it must be assigned after the loop. When "Save"
    // becomes "Store", a button showing "Save" follows, while one showing "Save all" keeps its own
    // text.
    if (client->Caption() == FCaption) client->SetCaption(value);
  });
  FCaption = value;
}

void TAction::SetHint(const String& value) {
  ForEachClient([&](TControl* client) {
    if (client->Hint() == FHint) client->SetHint(value);
  });
  FHint = value;
}

void TAction::SetEnabled(bool value) {
  FEnabled = value;
  // Unlike the texts, this overwrites whatever state the control had set for itself.
  ForEachClient([&](TControl* client) { client->SetEnabled(value); });
}

void TAction::SetVisible(bool value) {
  FVisible = value;
  ForEachClient([&](TControl* client) { client->SetVisible(value); });
}

void TAction::AddClient(rtl::TComponent* control) {
  FreeNotification(control);
  FClients.push_back(control);
}

void TAction::RemoveClient(rtl::TComponent* control) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), control), FClients.end());
  RemoveFreeNotification(control);
}

void TAction::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  FClients.erase(std::remove(FClients.begin(), FClients.end(), component), FClients.end());
}

void TAction::SetActionList(TActionList* list) {
  if (list == FActionList) return;
  if (FActionList) {
    auto& v = FActionList->FActions;
    // Leaving the old list comes first, so an action is in at most one list; joining the new one
    // puts it last.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FActionList = list;
  if (list) list->FActions.push_back(this);
}

bool TAction::Execute() {
  if (!FEnabled || !FOnExecute.Assigned()) return false;
  FOnExecute(this);
  return true;
}

RTL_CLASS_INFO(TActionList, rtl::TComponent)
void TActionList::DescribeClass(rtl::TClassBuilder<TActionList>& c) {
  c.Property("Images", &TActionList::Images, &TActionList::SetImages);
}

TActionList::TActionList(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TActionList::~TActionList() {
  // Actions can outlive the list; without this, their destructors would reach into the destroyed
  // FActions.
  for (TAction* a : FActions) a->FActionList = nullptr;
}

void TActionList::SetImages(gfx::TImageList* value) {
  if (value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TActionList::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  // Other components' removals arrive here too, so the pointer is cleared only for the current
  // image list.
  if (operation == rtl::opRemove && component == FImages) FImages = nullptr;
}

}  // namespace ui
