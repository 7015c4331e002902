// The database grid's in-place editor: a one-line text box over the current
// cell that hands the grid the keys that leave or move the edit, completes
// typed text from the column's pick list and offers the pick list as a
// drop-down (Alt+Down or F4).
#pragma once

#include "controls/uxdbgrid.h"
#include "platform/ui/edits.h"

namespace controls {

class TInternalInplaceEdit : public ui::TEdit {
  RTL_CLASS(TInternalInplaceEdit)
 public:
  TInternalInplaceEdit(TUxDBGrid* grid);
  ~TInternalInplaceEdit() override;

  TUxDBGrid* Grid() const { return FGrid; }
  // Takes the column's read-only flag, font and pick list before showing.
  void PrepareFor(ui::TColumn* column, bool readOnly);
  // The text as the user typed it since the editor opened.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  // Sets the text without counting it as typed.
  void SetTextQuiet(const String& text);
  void SetSelection(int start, int length);
  // The drop-down of the column's pick list.
  bool DroppedDown() const;
  void DropDown();
  // Closes the drop-down; with `accept` the chosen item becomes the text
  // and goes into the field.
  void CloseUp(bool accept);
  // The items the drop-down offers.
  const QStringList& PickItems() const { return FPickItems; }
  // Chooses an item of the open drop-down (as a click on it does).
  void ChoosePickItem(int index);

 protected:
  bool HandleEvent(QEvent* event) override;
  void Change() override;

 private:
  struct DropList;
  TUxDBGrid* FGrid;
  QStringList FPickItems;
  int FDropDownRows = 7;
  bool FModified = false;
  bool FSettingText = false;
  std::unique_ptr<DropList> FDropList;
};

}  // namespace controls
