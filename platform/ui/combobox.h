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

// The list cannot be typed into; ItemIndex -1 shows no item. Selecting in
// code fires nothing; the user's pick (Select) fires OnChange.
class TComboBox : public TWinControl {
  RTL_CLASS(TComboBox)
 public:
  explicit TComboBox(rtl::TComponent* owner);
  ~TComboBox() override;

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

  TNotifyEvent OnChange;
};

}  // namespace ui
