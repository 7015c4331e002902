// The report library's combo boxes: a flat combo box, its font-name variant
// with the recently used fonts on top and a floating preview of the font,
// and a combo box with a button inside it.
#pragma once

#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/ui/combobox.h"
#include "platform/ui/memo.h"
#include "platform/ui/uifwd.h"

class QWidget;

namespace rpt {

using rtl::String;

// Per channel (c1 x a + c2 x (s - a) + s / 2) / s, s = 100 for a below 100,
// else 1000; system colours are resolved first.
gfx::TColor Blend(gfx::TColor c1, gfx::TColor c2, int a);
// Fills `rect` with `color`.
void FillButton(gfx::TCanvas* canvas, const gfx::TRect& rect, gfx::TColor color);
// The line height of `font` on the screen.
int rptGetFontHeight(const gfx::TFont* font);

// An editable drop-down with a flat look: framed in the highlight colour
// while it is hot (dropped down, focused, or under the mouse). The edit
// field leaves EditOffset pixels free at its left for a picture. The list
// is ListWidth wide (0: the control's width) and opens upwards when it
// would pass the bottom of the screen. Typing completes to the first item
// that begins with the text typed; text no item begins with is not taken.
class TrptCustomComboBox : public ui::TComboBox {
  RTL_CLASS(TrptCustomComboBox)
 public:
  explicit TrptCustomComboBox(rtl::TComponent* owner);
  ~TrptCustomComboBox() override;

  int ListWidth() const { return FListWidth; }
  void SetListWidth(int value) { FListWidth = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool SolidBorder() const { return FSolidBorder; }
  void SetSolidBorder(bool value);
  int ButtonWidth() const { return FButtonWidth; }
  int EditOffset() const { return FEditOffset; }
  int CurrentPPI() const { return FCurrentPPI; }
  bool UpDropdown() const { return FUpDropdown; }
  // Hot: dropped down, focus in the edit field, or the mouse over it.
  bool Hot() const;
  // The button's rectangle in the control.
  gfx::TRect ButtonRect() const;

 protected:
  // The resolution changed from `oldPPI` to `newPPI`: the button and the
  // list width follow.
  virtual void PPIChanged(int newPPI, int oldPPI);
  // Draws the selected item's picture into the edit offset.
  virtual void DrawEditOffset(gfx::TCanvas* canvas, const gfx::TRect& rect) {}
  void SetEditOffset(int value);
  void CheckPPI();
  void WndProc(ui::TMessage& message) override;
  bool HandleEvent(QEvent* event) override;
  void Resize() override;
  void ListShown(QWidget* popup) override;
  void CloseUp() override;
  void EditPlaced() override;
  void PaintFlat();
  void PlaceEdit();

 private:
  void EditTyped(const String& text);
  int FButtonWidth = 11;
  bool msMouseInControl = false;
  bool FSolidBorder = false;
  bool FReadOnly = false;
  int FEditOffset = 0;
  int FListWidth = 0;
  int FCurrentPPI = 96;
  bool FUpDropdown = false;
};

class TrptComboBox : public TrptCustomComboBox {
  RTL_CLASS(TrptComboBox)
 public:
  using TrptCustomComboBox::TrptCustomComboBox;
};

class TrptFontPreview;

// Font type flags of the items.
constexpr int rptDeviceFont = 2, rptTrueTypeFont = 4;

// The family names of the screen's fonts (and the printer's), sorted; up
// to five recently used fonts sit on top, read from and written to IniFile
// (section "MRUFont", keys "Font0".."Font4" and "FontType0".."FontType4"),
// with a line under the last of them. While the list is open the preview
// shows the highlighted font.
class TrptFontComboBox : public TrptCustomComboBox {
  RTL_CLASS(TrptFontComboBox)
 public:
  explicit TrptFontComboBox(rtl::TComponent* owner);
  ~TrptFontComboBox() override;

  void PopulateList();
  const String& MRURegKey() const { return FRegKey; }
  void SetMRURegKey(const String& value);
  bool ShowMRU() const { return FShowMRU; }
  void SetShowMRU(bool value) { FShowMRU = value; }
  // The storage of the recent fonts; the combo box frees it.
  rtl::TCustomIniFile* IniFile() const { return FIni.get(); }
  void SetIniFile(std::unique_ptr<rtl::TCustomIniFile> value);
  // Index of the last recent font on top (-1: none).
  int NumUsed() const { return Numused; }
  int FontType(int index) const;
  TrptFontPreview* Preview() const { return rpFontViewForm; }
  // The user's choice of item `index` from the open list.
  void ChooseFont(int index);
  void Loaded() override;

  ui::TNotifyEvent OnClick;

  static const String DefaultRegKey;

 protected:
  void PPIChanged(int newPPI, int oldPPI) override;
  void DrawEditOffset(gfx::TCanvas* canvas, const gfx::TRect& rect) override;
  void DropDown() override;
  void ListShown(QWidget* popup) override;
  void CloseUp() override;
  void FontChanged() override;
  void Change() override;

 private:
  friend class TFontItemDelegate;
  void DrawFontItem(gfx::TCanvas* canvas, int index, const gfx::TRect& rect, bool selected);
  void InsertItem(int index, const String& name, int type);
  void WriteMRU();
  void LoadPictures(int ppi);
  void ShowPreviewOf(int index);
  TrptFontPreview* rpFontViewForm = nullptr;
  String FRegKey;
  std::unique_ptr<gfx::TBitmap> FTrueTypeBMP;
  std::unique_ptr<gfx::TBitmap> FDeviceBMP;
  bool FUpdate = false;
  bool FShowMRU = true;
  int Numused = -1;
  std::unique_ptr<rtl::TCustomIniFile> FIni;
};

// The floating window that shows a font name in its own font, 18 points.
class TrptFontPreview : public ui::TCustomControl {
  RTL_CLASS(TrptFontPreview)
 public:
  explicit TrptFontPreview(rtl::TComponent* owner);
  ~TrptFontPreview() override;
  ui::TPanel* Panel() const { return FPanel; }
  void ShowFont(const String& name);

 private:
  ui::TPanel* FPanel = nullptr;
};

using TrptButtonClickEvent = ui::TNotifyEvent;

// A one-line combo field with a button at its right end; Enter and Escape
// also reach the form's default and cancel buttons.
class TrptComboEdit : public ui::TComboBox {
  RTL_CLASS(TrptComboEdit)
 public:
  explicit TrptComboEdit(rtl::TComponent* owner);
  ~TrptComboEdit() override;

  gfx::TBitmap* Glyph() const;
  void SetGlyph(gfx::TBitmap* value);
  bool ButtonEnabled() const { return FButtonEnabled; }
  void SetButtonEnabled(bool value);
  String ButtonHint() const;
  void SetButtonHint(const String& value);
  ui::TBitBtn* Button() const { return FButton; }
  void SetEnabled(bool value) override;
  ui::TPanel* ButtonPanel() const { return FPanel; }
  void ButtonClick(rtl::TObject* sender);

  TrptButtonClickEvent OnButtonClick;

 protected:
  void Resize() override;
  void EditPlaced() override;
  bool HandleEvent(QEvent* event) override;

 private:
  void PlaceParts();
  ui::TPanel* FPanel = nullptr;
  ui::TBitBtn* FButton = nullptr;
  bool FButtonEnabled = true;
};

// The multi-line text box of the library's editors.
class TUnicodeMemo : public ui::TMemo {
  RTL_CLASS(TUnicodeMemo)
 public:
  using ui::TMemo::TMemo;
};

}  // namespace rpt
