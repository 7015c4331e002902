// A list of texts the user picks one (or several) of.
#pragma once

#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"

namespace ui {

// How the items are drawn: by the list, or by OnDrawItem at a fixed
// ItemHeight.
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
const rtl::TTypeInfo* RtlTypeInfo(TListBoxStyle*);

enum TOwnerDrawStateItem { odSelected, odFocused, odDisabled };
using TOwnerDrawState = rtl::TSet<TOwnerDrawStateItem>;
// Draws item `index` into `rect` of the control's Canvas.
using TDrawItemEvent = rtl::TEvent<void(TWinControl* Control, int Index, const gfx::TRect& Rect,
                                        TOwnerDrawState State)>;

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
  // The height of every item of an owner-drawn list.
  void SetItemHeight(int value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value);
  // Called for each item of an owner-drawn list, with Canvas set up: the
  // font of the list and the brush of the item's state (the highlight when
  // selected). Without a handler the item's text is drawn.
  const TDrawItemEvent& GetOnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TDrawItemEvent& value) { FOnDrawItem = value; }
  // The canvas items are drawn on; only valid while an item is drawn.
  gfx::TCanvas* Canvas() const { return FCanvas; }
  // Draws item `index` into `rect` of `canvas` as the list does.
  void DrawItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect, TOwnerDrawState state);
  void Clear() { FItems->Clear(); }
  // The item under a point of the control (-1: none).
  int ItemAtPos(int x, int y) const;

 private:
  std::unique_ptr<rtl::TStrings> FItems;
  bool FMultiSelect = false;
  bool FSorted = false;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 16;
  TDrawItemEvent FOnDrawItem;
  gfx::TCanvas* FCanvas = nullptr;
};

class TListBox : public TCustomListBox {
  RTL_CLASS(TListBox)
 public:
  using TCustomListBox::TCustomListBox;
};

}  // namespace ui
