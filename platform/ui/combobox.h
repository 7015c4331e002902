// A drop-down list of texts the user picks one of.
#pragma once

#include <QStringList>

#include "platform/ui/controls.h"

namespace ui {

// How a combo box looks: an edit with a list (csDropDown), an edit with the
// list always open (csSimple), or a list that cannot be typed into, drawn by
// the platform or by its owner with items of one or of varying height.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
const rtl::TTypeInfo* RtlTypeInfo(TComboBoxStyle*);

// With the drop-down list styles the box cannot be typed into; with
// csDropDown and csSimple it has an edit field whose text is the control's
// Text (csSimple shows no list). ItemIndex -1 shows no item. Selecting in
// code fires nothing; the user's pick (Select) fires OnChange.
class TCustomComboBox : public TWinControl {
  RTL_CLASS(TCustomComboBox)
 public:
  explicit TCustomComboBox(rtl::TComponent* owner);
  ~TCustomComboBox() override;

  QStringList Items() const;
  void SetItems(const QStringList& items);
  void AddItem(const String& text);
  void Clear();
  int ItemCount() const;
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The selected item's text (empty when none is selected).
  String SelectedText() const;
  int IndexOf(const String& text) const;

  // The user's choice of item `index`, as a pick from the list.
  void Select(int index);

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  // How many items the open list shows at most.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int value);
  // Whether the list is open; opening and closing it as the user does.
  bool DroppedDown() const;
  void SetDroppedDown(bool value);

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  friend class TComboWidget;
  // The user picked an item: fires OnChange.
  virtual void Change();
  // The list is about to open: fires OnDropDown.
  virtual void DropDown();
  // The list has been placed on the screen as `popup`.
  virtual void ListShown(QWidget* popup) {}
  // The list closed: fires OnCloseUp.
  virtual void CloseUp();
  // The box laid out its edit field (after a resize or when shown).
  virtual void EditPlaced() {}
  void TextChanged() override;

 private:
  TComboBoxStyle FStyle = csDropDownList;
  int FDropDownCount = 8;
};

class TComboBox : public TCustomComboBox {
  RTL_CLASS(TComboBox)
 public:
  using TCustomComboBox::TCustomComboBox;
};

}  // namespace ui
