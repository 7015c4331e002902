// Tool bars and their buttons.
#pragma once

#include "platform/graphics/graphicsfwd.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/uifwd.h"

namespace ui {

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
const rtl::TTypeInfo* RtlTypeInfo(TToolButtonStyle*);

// A button of a tool bar, showing its tool bar's picture ImageIndex (or its
// action's) and, when the bar shows captions, its caption. A check button
// (tbsCheck) stays Down after a click and comes up on the next; Grouped
// check buttons next to each other act as radio buttons (one of them Down,
// unless AllowAllUp). A drop-down button opens DropdownMenu from its arrow.
// Separators and dividers are gaps of their own Width.
class TToolButton : public TWinControl {
  RTL_CLASS(TToolButton)
 public:
  explicit TToolButton(rtl::TComponent* owner);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Down() const { return FDown; }
  void SetDown(bool value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool value) { FGrouped = value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  // On a wrapping bar, the next control starts a new row.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool value);
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* value);
  TToolBar* ToolBar() const;
  bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
  void Click() override;
  // Shows the drop-down menu under the button (as the arrow does).
  void CheckMenuDropdown();
  // The tool bar changed its pictures or caption display.
  void UpdateLook();

 protected:
  void TextChanged() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  // The buttons of the same group around this one on the bar.
  std::vector<TToolButton*> GroupMates();
  TToolButtonStyle FStyle = tbsButton;
  int FImageIndex = -1;
  bool FDown = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  bool FWrap = false;
  TPopupMenu* FDropdownMenu = nullptr;
};

// A row of tool buttons and other controls, left to right (right to left
// once mirrored) in the order they were put on it, each button ButtonWidth x ButtonHeight (wider to
// fit its caption when ShowCaptions). A Wrapable bar goes on in a new row when the next control
// would pass its edge or follows a button marked Wrap; a bar one button wide is a column of
// buttons. A row is ButtonHeight high, or as high as its tallest box, whose middle lines up with
// the buttons'. An AutoSize bar is as high as its rows. A tool bar docks in a window or floats in a
// small window of its own.
class TToolBar : public TWinControl {
  RTL_CLASS(TToolBar)
 public:
  explicit TToolBar(rtl::TComponent* owner);
  ~TToolBar() override;

  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  int Indent() const { return FIndent; }
  void SetIndent(int value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // The width the visible controls take side by side in one row.
  int RowWidth() const;
  gfx::TImageList* Images() const { return FImages; }
  void SetImages(gfx::TImageList* value);
  int ButtonCount() const;
  TToolButton* Buttons(int index) const;

  // Mirrored, the row runs from the right edge leftwards.
  void FlipChildren(bool allLevels) override;
  bool Mirrored() const { return FMirrored; }

 protected:
  void AlignControls(gfx::TRect& rect) override;
  void InsertControl(TControl* control) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void UpdateButtons();
  // The size a visible control takes on the bar.
  int PlacedWidth(TControl* control) const;
  int PlacedHeight(TControl* control) const;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FShowCaptions = false;
  bool FFlat = true;
  int FIndent = 0;
  bool FWrapable = false;
  bool FAutoSize = false;
  bool FMirrored = false;
  gfx::TImageList* FImages = nullptr;
};

}  // namespace ui
