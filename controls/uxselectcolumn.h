// The column chooser: a small tool window listing the columns of a
// database grid with a tick each for visible ones; in grid mode the columns
// can also be put into another order by dragging them or with Ctrl+Up and
// Ctrl+Down. The grid opens it with ShowColumnsDialog.
#pragma once

#include <cstdint>

#include "controls/uxdbgrid.h"
#include "controls/uxexcontrols.h"
#include "platform/ui/checklst.h"
#include "platform/ui/uifwd.h"

namespace controls {

// The chooser's texts, owned by the grid (SelectColumnsDialogStrings).
class TUxSelectDialogColumnStrings : public rtl::TPersistent {
  RTL_CLASS(TUxSelectDialogColumnStrings)
 public:
  TUxSelectDialogColumnStrings();
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value) { FCaption = value; }
  const String& RealNamesOption() const { return FRealNamesOption; }
  void SetRealNamesOption(const String& value) { FRealNamesOption = value; }
  const String& OK() const { return FOK; }
  void SetOK(const String& value) { FOK = value; }
  const String& NoSelectionWarning() const { return FNoSelectionWarning; }
  void SetNoSelectionWarning(const String& value) { FNoSelectionWarning = value; }

 private:
  String FCaption;
  String FRealNamesOption;
  String FOK;
  String FNoSelectionWarning;
};

// The width in pixels of a list item's check-box area, measured once.
int CheckBoxZoneWidth();

class TfrmSelectColumn : public TUxForm {
  RTL_CLASS(TfrmSelectColumn)
 public:
  explicit TfrmSelectColumn(rtl::TComponent* owner);
  ~TfrmSelectColumn() override;

  ui::TCheckListBox* clbList = nullptr;
  ui::TPanel* Panel1 = nullptr;
  ui::TCheckBox* cbWithFieldName = nullptr;
  ui::TButton* ButtonOK = nullptr;

  // What ShowColumnsDialog hands over before showing the form.
  void SetGrid(TUxDBGrid* grid) { FGrid = grid; }
  TUxDBGrid* Grid() const { return FGrid; }
  void SetDataSource(db::TDataSource* source) { FDataSource = source; }
  void SetSelectColumn(TSelectColumn value) { FSelectColumn = value; }
  TSelectColumn SelectColumn() const { return FSelectColumn; }
  void SetWarning(const String& value) { FWarning = value; }
  const String& Warning() const { return FWarning; }

  // Whether Ctrl+Up, Ctrl+Down and dragging may reorder the list.
  bool CanReorder() const;
  // Moves the selected items one place up (-1) or down (1); false when the
  // first (last) item is selected.
  bool MoveSelection(int step);

  // ---- handlers named in the window description
  void FormCreate(rtl::TObject* Sender);
  void FormActivate(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(rtl::TObject* Sender);
  void FormKeyPress(rtl::TObject* Sender, QChar& Key);
  void FormResize(rtl::TObject* Sender);
  void cbClick(rtl::TObject* Sender);
  void clbListClickCheck(rtl::TObject* Sender);
  void clbListKeyDown(rtl::TObject* Sender, rtl::Word& Key, TShiftState Shift);
  void clbListMouseMove(rtl::TObject* Sender, TShiftState Shift, int X, int Y);
  void clbListStartDrag(rtl::TObject* Sender);
  void clbListDragOver(rtl::TObject* Sender, rtl::TObject* Source, int X, int Y,
                       ui::TDragState State, bool& Accept);

 protected:
  void DoShow() override;

 private:
  void FillList();
  void FitChooserHeight();
  void ApplyToGrid();
  void DragStep(int x, int y);

  TUxDBGrid* FGrid = nullptr;
  db::TDataSource* FDataSource = nullptr;
  TSelectColumn FSelectColumn = scDataBase;
  bool FApplyOnClose = true;
  bool FCanClose = true;
  String FWarning;
  int FItemUnderMouse = -1;
  std::int64_t FLastDragStep = 0;
  int FDragItem = -1;  // the item under the mouse at the last drag step
  bool FEndDrag = false;
  bool FFilled = false;
  bool FSnapping = false;
};

}  // namespace controls
