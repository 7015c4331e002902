// A strip of tabs without pages: the tabs are the lines of Tabs, and the
// owner decides what choosing one shows.
#pragma once

#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/controls.h"

namespace ui {

enum TTabPosition { tpTop, tpBottom };
RTL_ENUM(TTabPosition);

// Before the user's choice takes effect: false in AllowChange keeps the
// current tab.
using TTabChangeEvent = rtl::TEvent<void(rtl::TObject* Sender, int NewTab, bool& AllowChange)>;

class TTabSet : public TWinControl {
  RTL_CLASS(TTabSet)
 public:
  explicit TTabSet(rtl::TComponent* owner);
  ~TTabSet() override;

  // Every change of the list rebuilds the strip; the current tab stays
  // where it is when it still exists.
  rtl::TStrings* Tabs() const;
  void SetTabs(rtl::TStrings* value);
  // -1 for none. Set in code: no events.
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int value);
  bool ShrinkToFit() const { return FShrinkToFit; }
  void SetShrinkToFit(bool value);
  bool SoftTop() const { return FSoftTop; }
  void SetSoftTop(bool value) { FSoftTop = value; }
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition value);
  // The width the tabs take side by side, each with its whole caption.
  int TabsWidth() const;
  // The tab under a point of the control; -1 where there is none.
  int ItemAtPos(int x, int y) const;

  // The user chose another tab: OnChange may refuse, then OnClick follows
  // the change.
  TTabChangeEvent OnChange;

 private:
  void Rebuild();
  void CurrentChanged(int index);
  std::unique_ptr<rtl::TStringList> FTabs;
  int FTabIndex = -1;
  bool FShrinkToFit = false;
  bool FSoftTop = false;
  bool FSettingTab = false;
  TTabPosition FTabPosition = tpTop;
};

}  // namespace ui
