// Data-aware lookup lists: the rows of a lookup dataset, of which the chosen
// row's key is written into a field of another dataset.
//
// TUxLookupControl   the base: the two data links, the key and display
//                    values, locating, incremental search, row texts
// TUxDBLookupList    the list box: rows, scroll bar, keyboard, mouse, wheel
// TUxPopupDataList   a borderless list for drop-downs
//
// The key is held as text (`Value`); a key equal to `EmptyValue` means no
// value. The lookup dataset is read through its own data source
// (`LookupSource`), the key field is `LookupField`, the texts shown are the
// fields `LookupDisplay` names (separated by ";").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/uxdbutils.h"
#include "controls/uxexcontrols.h"
#include "platform/db/datasetcore.h"
#include "platform/ui/forms.h"  // TFormBorderStyle

namespace controls {

enum TLookupListStyle { lsFixed, lsDelimited };
const rtl::TTypeInfo* RtlTypeInfo(TLookupListStyle*);

// A row's picture: IsEmpty tells the empty-value row; with a TextMargin of
// at least 1 the picture is drawn centred in that margin.
using TLookupGetImageEvent =
    rtl::TEvent<void(rtl::TObject* Sender, bool IsEmpty, gfx::TGraphic*& Graphic, int& TextMargin)>;

class TUxLookupControl;

// Forwards the data source's notifications to the lookup control.
class TUxDataSourceLink : public TUxDataLink {
 public:
  explicit TUxDataSourceLink(TUxLookupControl* control) : FDataControl(control) {}
  void Detach() { FDataControl = nullptr; }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(db::TField* field) override;
  void UpdateData() override {}
  void FocusControl(db::TField* field) override;

 private:
  TUxLookupControl* FDataControl;
};

// Forwards the lookup source's notifications to the lookup control.
class TLookupSourceLink : public db::TDataLink {
 public:
  explicit TLookupSourceLink(TUxLookupControl* control) : FDataControl(control) {}
  void Detach() { FDataControl = nullptr; }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;

 private:
  TUxLookupControl* FDataControl;
};

class TUxLookupControl : public TUxExCustomControl {
  RTL_CLASS(TUxLookupControl)
 public:
  explicit TUxLookupControl(rtl::TComponent* owner);
  ~TUxLookupControl() override;

  // ---- data
  db::TDataSource* DataSource() const;
  void SetDataSource(db::TDataSource* value);
  const String& DataField() const { return FDataFieldName; }
  void SetDataField(const String& value);
  db::TDataSource* LookupSource() const;
  void SetLookupSource(db::TDataSource* value);
  const String& LookupField() const { return FLookupFieldName; }
  void SetLookupField(const String& value);
  const String& LookupDisplay() const { return FLookupDisplay; }
  void SetLookupDisplay(const String& value);
  int LookupDisplayIndex() const { return FDisplayIndex; }
  void SetLookupDisplayIndex(int value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  // The data field (nullptr while the data link is inactive).
  db::TField* Field() const { return FDataField; }

  // ---- values
  const String& Value() const { return FValue; }
  void SetValue(const String& value);
  // Null for no key when EmptyValue is empty and EmptyStrIsNull is set.
  rtl::Variant KeyValue() const;
  void SetKeyValue(const rtl::Variant& value);
  const String& DisplayValue() const { return FDisplayValue; }
  void SetDisplayValue(const String& value);
  const String& DisplayEmpty() const { return FDisplayEmpty; }
  void SetDisplayEmpty(const String& value);
  const String& EmptyValue() const { return FEmptyValue; }
  void SetEmptyValue(const String& value);
  bool EmptyValueStored() const { return !FEmptyValue.isEmpty(); }
  bool EmptyStrIsNull() const { return FEmptyStrIsNull; }
  void SetEmptyStrIsNull(bool value) { FEmptyStrIsNull = value; }
  TColor EmptyItemColor() const { return FEmptyItemColor; }
  void SetEmptyItemColor(TColor value);
  // Sets the key to EmptyValue without writing it.
  void ClearValue();
  // Writes EmptyValue into the field and shows DisplayEmpty.
  void ResetField();
  // Moves the lookup dataset to the record whose SearchField has AValue (or,
  // without Exact, starts with it); on the display field the found key
  // becomes the value. Errors give false.
  bool Locate(db::TField* searchField, const String& aValue, bool exact);

  // ---- look and search
  QChar FieldsDelimiter() const { return FFieldsDelimiter; }
  void SetFieldsDelimiter(QChar value);
  bool IgnoreCase() const { return FIgnoreCase; }
  void SetIgnoreCase(bool value) { FIgnoreCase = value; }
  bool IndexSwitch() const { return FIndexSwitch; }
  void SetIndexSwitch(bool value) { FIndexSwitch = value; }
  int ItemHeight() const;
  virtual void SetItemHeight(int value);
  TLookupListStyle ListStyle() const { return FListStyle; }
  void SetListStyle(TLookupListStyle value);
  // "%s" per list field, "%%" for a percent sign; anything else is refused.
  const String& LookupFormat() const { return FLookupFormat; }
  void SetLookupFormat(const String& value);
  bool UseRecordCount() const { return FUseRecordCount; }
  void SetUseRecordCount(bool value);
  bool RightTrimmedLookup() const { return FRightTrimmedLookup; }
  void SetRightTrimmedLookup(bool value) { FRightTrimmedLookup = value; }
  const String& SearchText() const { return FSearchText; }
  bool ListActive() const { return FListActive; }

  // Writes a row's text: one column per list field (lsFixed) or the format
  // or delimited text (lsDelimited); the empty row shows DisplayEmpty.
  void DrawItemText(gfx::TCanvas* canvas, gfx::TRect rect, bool selected, bool isEmpty);
  // The text of the current lookup record with lsDelimited.
  String RowText() const;

  ui::TNotifyEvent OnChange;
  TLookupGetImageEvent OnGetImage;

  // The time the incremental search counts pauses with (milliseconds);
  // replaceable so a pause can be shown without waiting.
  static std::function<std::uint32_t()> TickSource;

 protected:
  friend class TUxDataSourceLink;
  friend class TLookupSourceLink;

  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  db::TDataSet* LookupDataSet() const;
  // The list is active, not read-only, and there is no data source or a
  // modifiable master field.
  bool CanModify() const;
  void CheckNotCircular() const;
  bool LocateKey();
  // A row chosen by the user.
  void SelectKeyValue(const String& key);
  void ProcessSearchKey(QChar key);
  // Selects the first record whose display text starts with Text (recased
  // to the found text); an empty Text selects the first record.
  bool SearchAndSelect(String& text);
  // Selects the lookup dataset's current record.
  virtual void SelectCurrent();
  int TextHeight() const;
  bool EmptyRowShown() const { return !FDisplayEmpty.isEmpty(); }
  bool IsEmptyKey(const String& key) const { return key == FEmptyValue; }
  void ClearSearchText() { FSearchText.clear(); }
  void Changed() { OnChange(this); }

  virtual void DataLinkActiveChanged();
  virtual void DataLinkRecordChanged(db::TField* field);
  virtual void LookupLinkActiveChanged();
  virtual void ListLinkDataChanged() {}
  // The key changed: the lookup dataset goes to it; the display value is
  // the found record's text, empty when the key names no record.
  virtual void KeyValueChanged();
  virtual void UpdateDisplayEmpty() {}
  virtual void ListStyleChanged() { Invalidate(); }
  void FocusDataField(db::TField* field);
  void WriteKeyToField(db::TField* field, const String& key);
  // Sets the key without writing it; re-positions and fires OnChange when it
  // changed.
  void SetKeyText(const String& key);
  void RefreshDisplayValue();

  std::unique_ptr<db::TDataSource> FLookupSource;
  std::unique_ptr<TUxDataSourceLink> FDataLink;
  std::unique_ptr<TLookupSourceLink> FLookupLink;
  String FDataFieldName, FLookupFieldName, FLookupDisplay;
  int FDisplayIndex = 0;
  db::TField* FDataField = nullptr;
  db::TField* FMasterField = nullptr;
  db::TField* FKeyField = nullptr;
  db::TField* FDisplayField = nullptr;
  std::vector<db::TField*> FListFields;
  String FValue, FDisplayValue, FDisplayEmpty, FSearchText, FEmptyValue;
  bool FEmptyStrIsNull = true;
  TColor FEmptyItemColor = gfx::clWindow;
  bool FListActive = false, FPopup = false, FFocused = false;
  std::unique_ptr<TUxLocateObject> FLocate;
  bool FIndexSwitch = true, FIgnoreCase = true;
  int FItemHeight = 0;
  QChar FFieldsDelimiter = u',';
  TLookupListStyle FListStyle = lsFixed;
  String FLookupFormat;
  bool FLookupMode = false, FUseRecordCount = false, FRightTrimmedLookup = false;
  // Keeps OnChange quiet while a write into the master field echoes back.
  int FChangeLock = 0;
  mutable QString FTextHeightFont;
  mutable int FTextHeight = 0;
};

class TUxDBLookupList : public TUxLookupControl {
  RTL_CLASS(TUxDBLookupList)
 public:
  explicit TUxDBLookupList(rtl::TComponent* owner);
  ~TUxDBLookupList() override;

  ui::TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(ui::TFormBorderStyle value);
  // Rows that fit: (height - border) div item height, at least 1.
  int RowCount() const { return FRowCount; }
  void SetRowCount(int value);
  void SetItemHeight(int value) override;
  void SetBounds(int left, int top, int width, int height) override;
  // The border's share of the height: 4 with a client edge, 2 with a plain
  // border, 0 without.
  int BorderSize() const;
  // Whether the list paints a client edge (3-D) rather than a plain border.
  bool Ctl3D() const { return FCtl3D; }
  // The rows of the lookup dataset the list shows, counting the empty row.
  int DataRowCount() const { return FRowCount - (EmptyRowShown() ? 1 : 0); }
  // The first record on show (0-based), the current record's row among the
  // shown ones, and how many are shown.
  int TopRecord() const { return FTopRecord; }
  int RecordIndex() const { return FRecordIndex; }
  int RecordCount() const { return FRecordCount; }
  bool KeySelected() const { return FKeySelected; }
  // The scroll bar's range and position (min, max, position); max < 0 when
  // there is no bar.
  void ScrollBarState(int& min, int& max, int& position) const;
  // The rectangle of a row (row 0 is the empty row when shown).
  gfx::TRect ItemRect(int row) const;
  // Paints the list onto any canvas, as it shows on screen.
  void PaintTo(gfx::TCanvas* canvas);

 protected:
  void Paint() override;
  bool HandleEvent(QEvent* event) override;
  void MouseDown(ui::TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, TShiftState shift, int x, int y) override;
  void FontChangedEx() override;
  void LookupLinkActiveChanged() override;
  void ListLinkDataChanged() override;
  void KeyValueChanged() override;
  void UpdateDisplayEmpty() override;
  void Loaded() override;
  void KeyDown(rtl::Word key, TShiftState shift);
  void SelectItemAt(int x, int y);
  void SelectCurrent() override;
  bool ItemHeightStored() const;
  void StopTracking();
  void TimerScroll();
  void ScrollBarAction(int action, int position);
  void UpdateScrollBar();
  void UpdateWindow();
  void LayoutRows();
  int ItemTop() const { return BorderSize() / 2; }
  int RowsWidth() const;
  void PaintRows(gfx::TCanvas* canvas);
  void MoveAndSelect(int distance);

  int FRecordIndex = 0, FRecordCount = 0, FRowCount = 0;
  ui::TFormBorderStyle FBorderStyle = ui::bsSingle;
  bool FKeySelected = false, FTracking = false, FTimerActive = false, FLockPosition = false,
       FSelectEmpty = false;
  int FMousePos = 0;
  bool FCtl3D = true;
  int FTopRecord = 0;
  int FWheelRest = 0;
  struct Widgets;
  std::unique_ptr<Widgets> FWidgets;
};

// A borderless list for drop-downs: a pop-up tool window with a thin
// border that clicks do not activate.
class TUxPopupDataList : public TUxDBLookupList {
  RTL_CLASS(TUxPopupDataList)
 public:
  explicit TUxPopupDataList(rtl::TComponent* owner);
  // The lookup control that owns the list, when its owner is one.
  TUxLookupControl* Combo() const { return FCombo; }

 private:
  TUxLookupControl* FCombo = nullptr;
};

}  // namespace controls
