// Check boxes: a list of items with a check box each, and a single check
// box with a caption.
//
// The list: items with a check box each: the items carry a number of the
// caller's, can be ticked, disabled, selected (one or several) and moved.
// With DragMode dmAutomatic every left press on the list starts a drag:
// OnStartDrag runs (its handler may end the drag at once with EndDrag),
// mouse moves while dragging go to OnDragOver instead of moving the
// selection, and the release ends the drag; a plain press on an item of a
// multiple selection keeps the selection, so it can be dragged. A press in
// an item's check-box area (CheckWidth from its left edge) makes the item
// current and toggles its tick when it is enabled; so does Space for the
// current item; both fire OnClickCheck.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"
#include "platform/ui/dragdrop.h"

namespace ui {

class TCheckListWidget;

class TCheckListBox : public TWinControl {
  RTL_CLASS(TCheckListBox)
 public:
  explicit TCheckListBox(rtl::TComponent* owner);
  ~TCheckListBox() override;

  // ---- items
  int Count() const;
  int AddItem(const String& text, std::intptr_t data = 0);
  void Clear();
  String Items(int index) const;
  void SetItems(int index, const String& text);
  std::intptr_t ItemData(int index) const;
  bool Checked(int index) const;
  void SetChecked(int index, bool value);
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool value);
  // Moves an item with its tick, data, enabled and selected state.
  void Move(int curIndex, int newIndex);

  // ---- current item and selection
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool value);

  // ---- geometry, in the control's coordinates
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  int TopIndex() const;
  void SetTopIndex(int index);
  // The item at a point; with `existing` -1 below the last item, otherwise
  // the last item there.
  int ItemAtPos(int x, int y, bool existing) const;
  gfx::TRect ItemRect(int index) const;
  // The width of an item's check-box area, from its left edge.
  int CheckWidth() const;
  // The height of the area that shows items (inside the border).
  int ClientHeight() const override;

  // ---- dragging
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }
  bool Dragging() const { return FDragging; }
  // Where the press that began the current (or last) drag was.
  gfx::TPoint DragStartPoint() const { return FDragStart; }
  void BeginDrag();
  void EndDrag(bool drop);

  TNotifyEvent OnClickCheck;
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;

 protected:
  virtual void ClickCheck() { OnClickCheck(this); }
  void ToggleClickCheck(int index);
  void ApplyLook() override;

 private:
  friend class TCheckListWidget;
  TCheckListWidget* List() const;
  void ApplySelectionMode();
  // From the widget, in the control's coordinates; true when the widget's
  // own handling of the event is to be skipped.
  bool ListMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void ListMousePressed(TMouseButton button, bool skipped);
  bool ListMouseMove(TShiftState shift, int x, int y);
  void ListMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  bool ListKeyDown(int key);

  int FItemHeight = 16;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  TDragMode FDragMode = dmManual;
  bool FDragging = false;
  bool FDragEntered = false;
  gfx::TPoint FDragStart;
  int FPressIndex = -1;
  bool FPressInCheck = false;
};

// A check box with a caption; a change of Checked (by the user or in code)
// fires OnClick.
class TCheckBox : public TWinControl {
  RTL_CLASS(TCheckBox)
 public:
  explicit TCheckBox(rtl::TComponent* owner);
  ~TCheckBox() override;
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);

 protected:
  void TextChanged() override;

 private:
  bool FChecked = false;
};

}  // namespace ui
