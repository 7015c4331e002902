// A list of texts the user picks one (or several) of.
#pragma once

#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"

namespace ui {

// Items are the list's lines (each may carry an object). ItemIndex is the
// current item (-1: none); selecting in code fires nothing, the user's
// click fires OnClick. With MultiSelect the user selects several items
// (Selected); with Sorted the items are kept in alphabetical order.
class TCustomListBox : public TWinControl {
  RTL_CLASS(TCustomListBox)
 public:
  explicit TCustomListBox(rtl::TComponent* owner);
  ~TCustomListBox() override;

  rtl::TStrings* Items() const { return FItems.get(); }
  void SetItems(rtl::TStrings* value) { FItems->Assign(*value); }
  int Count() const { return FItems->Count(); }
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  int ItemHeight() const;
  void Clear() { FItems->Clear(); }
  // The item under a point of the control (-1: none).
  int ItemAtPos(int x, int y) const;

 private:
  std::unique_ptr<rtl::TStrings> FItems;
  bool FMultiSelect = false;
  bool FSorted = false;
};

class TListBox : public TCustomListBox {
  RTL_CLASS(TListBox)
 public:
  using TCustomListBox::TCustomListBox;
};

}  // namespace ui
