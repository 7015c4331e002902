// The designer's object inspector: a two-column grid of the published
// properties of the selected objects (one object, or the properties
// several have in common), with a tab for their events, a combo box of the
// page's objects and a panel naming and describing the current property.
// A value is typed into the in-place edit, picked from the drop-down list,
// toggled (Booleans) or set through the row's dialog ("..."), and goes to
// every selected object.
//
// The rows come from the property lists; this window only builds, draws
// and drives them (objectinspector.cpp: rows, selection, current row and
// writing; inspectorgrid.cpp: layout, painting, mouse, keys and the value
// list).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptCustomDesigner;
class TrptPopupForm;
class TrptPropertyItem;
class TrptPropertyList;

class TrptObjectInspector : public ui::TPanel {
  RTL_CLASS(TrptObjectInspector)
 public:
  // `owner` must be the designer.
  explicit TrptObjectInspector(rtl::TComponent* owner);
  ~TrptObjectInspector() override;

  // The objects the combo box lists (the report is added).
  void SetObjects(const rtl::TList* value);
  // Shows the rows of the list's inspector objects.
  void SetSelectedObjects(TrptSelectedObjectsList* value);
  // Shows these objects (kept in the inspector's own list).
  void Inspect(const std::vector<rtl::TObject*>& objects);
  // Builds the rows again for the same selection (objects changed).
  void UpdateProperties();
  void DisableUpdate() { FDisableUpdate = true; }
  void EnableUpdate();
  // Writes a value still being typed (before the designer acts).
  void CommitEdit();
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  int SplitterPos() const { return FSplitterPos; }
  void SetSplitterPos(int value);
  // The height of the panel naming and describing the current property.
  int Splitter1Pos() const;
  void SetSplitter1Pos(int value);
  // The two splitters' places kept in the settings store's `section`, at
  // the base resolution (`scale`: the window's resolution over it). A
  // kept name column wider than the grid leaves half of it to the names;
  // a kept description panel lower than 10 pixels takes its default height.
  void LoadSplitters(const rtl::TCustomIniFile& storage, const rtl::String& section, double scale);
  void SaveSplitters(rtl::TCustomIniFile& storage, const rtl::String& section, double scale) const;
  int RowHeight() const { return FRowHeight; }
  // Number of visible rows; the row at an index.
  int RowCount() const;
  TrptPropertyItem* RowItem(int index) const;
  // The name and value text of a visible row.
  rtl::String RowName(int index) const;
  rtl::String RowValue(int index) const;
  // The tab shown: 0 properties, 1 events.
  void SetTab(int index);
  // The tabs' texts and the rows' descriptions again, in the language in
  // force.
  void LoadCaptions();

  // Fired after every value changed here.
  ui::TNotifyEvent OnModify;
  // Fired after the user picked an object in the combo box.
  ui::TNotifyEvent OnSelectionChanged;
  // The keys the inspector does not use go to the designer first.
  ui::TKeyEvent OnDesignerKeyDown;

  // The window's controls (names as the window description has them).
  ui::TComboBox* ObjectsCB = nullptr;
  ui::TTabSet* FTabs = nullptr;
  ui::TPanel* BackPanel = nullptr;
  ui::TScrollBox* Box = nullptr;
  ui::TPanel* FPanel = nullptr;
  ui::TPaintBox* PB = nullptr;
  ui::TEdit* Edit1 = nullptr;
  ui::TPanel* EditPanel = nullptr;
  ui::TButton* EditBtn = nullptr;
  ui::TPanel* ComboPanel = nullptr;
  ui::TButton* ComboBtn = nullptr;
  ui::TPanel* HintPanel = nullptr;
  ui::TLabel* PropL = nullptr;
  ui::TLabel* DescrL = nullptr;
  ui::TSplitter* Splitter1 = nullptr;
  // The open value list (none while it is closed).
  TrptPopupForm* FPopupForm = nullptr;
  ui::TListBox* FPopupLB = nullptr;

 protected:
  void Resize() override;
  // An inspected or listed object freed behind the designer's back (a
  // report loaded again under it, an object deleted) takes the rows away
  // and leaves the inspected objects and the combo: none may read it any
  // more, nor build rows of it again.
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  // Rows, selection and values (objectinspector.cpp).
  void BuildRows();
  // Asks the inspected and listed components to say when they go (none:
  // stops asking).
  void WatchObjects(bool watch);
  void SelectInCombo();
  // Takes the entries of freed objects out of the combo.
  void DropFreedComboEntries();
  void ObjectsCBChange(rtl::TObject* sender);
  void TabChange(rtl::TObject* sender, int newTab, bool& allowChange);
  // Writes `text` to the current row; false (with the error shown) when
  // the editor refused it.
  bool WriteValue(const rtl::String& text);
  void AfterChange();
  rtl::String Description(int index) const;
  // The list a visible row belongs to, and its nesting level.
  TrptPropertyList* RowList(int index, int* level) const;
  // Shows the rows of `list` (none: no rows).
  void ShowList(TrptPropertyList* list);
  // The visible rows listed again from the shown list, after a row was
  // expanded or collapsed.
  void ListRows();
  void AddRows(TrptPropertyList* list, int level);

  // The grid (inspectorgrid.cpp).
  void CreateControls();
  void Layout();
  void PlaceControls();
  void PaintGrid(rtl::TObject* sender);
  void PBMouseDown(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                   int y);
  void PBMouseMove(rtl::TObject* sender, ui::TShiftState shift, int x, int y);
  // The hint over a cell whose text does not fit (x < 0: none).
  void ShowCellHint(int x, int y);
  void PBMouseUp(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                 int y);
  void PBDblClick(rtl::TObject* sender);
  void PBMouseWheel(rtl::TObject* sender, ui::TShiftState shift, int delta, gfx::TPoint pos,
                    bool& handled);
  void Edit1KeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  void Edit1MouseDown(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                      int y);
  void EditBtnClick(rtl::TObject* sender);
  void ComboBtnClick(rtl::TObject* sender);
  void PopupLBClick(rtl::TObject* sender);
  void FlipExpanded(int row);
  int NameLeft(int level, bool subProperties) const;

  TrptCustomDesigner* FDesigner;
  TrptSelectedObjectsList* FSelectedObjects = nullptr;
  std::unique_ptr<TrptSelectedObjectsList> FTempList;
  std::unique_ptr<TrptPropertyList> FPropertyList;
  // The inspected and listed components asked to say when they go, sorted.
  std::vector<rtl::TComponent*> FWatched;
  std::unique_ptr<TrptPropertyList> FEventList;
  TrptPropertyList* FList = nullptr;
  // The visible rows of FList in order: its items, each followed by the
  // rows of its sub-object while that is expanded.
  struct TRow {
    TrptPropertyItem* Item;
    TrptPropertyList* List;
    int Level;
  };
  std::vector<TRow> FRows;
  // The objects of the combo's entries, in the combo's order (none for an
  // object freed since).
  std::vector<rtl::TObject*> FComboObjects;
  bool FComboHasFreed = false;
  int FItemIndex = -1;
  rtl::String FLastPosition;
  int FRowHeight = 17;
  int FSplitterPos = 80;
  std::int64_t FTickCount = 0;
  rtl::String FEditStart;
  bool FDown = false;
  bool FDisableDblClick = false;
  bool FDisableUpdate = false;
  bool FUpdatingObjectsCB = false;
  bool FUpdatingPB = false;
};

}  // namespace rpt
