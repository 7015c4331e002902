// The designer window's object palette: a button for each registered
// object class and category, the band button with its menu, and the tools
// (select, hand, zoom, text, format painter); the buttons the current
// page's kind takes are shown. A class button puts the surface into
// insertion mode; a band item inserts its band at once.
#pragma once

#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

class TrptBand;
class TrptDesignerForm;

class TrptObjectPalette {
 public:
  explicit TrptObjectPalette(TrptDesignerForm& form) : F(form) {}
  TrptObjectPalette(const TrptObjectPalette&) = delete;
  TrptObjectPalette& operator=(const TrptObjectPalette&) = delete;

  // Fills the palette from the object registry; shows the buttons the
  // current page kind takes.
  void BuildObjectPalette();
  // The texts of the palette's tools and the band menu, from the string
  // table.
  void CaptionPalette();
  void UpdatePaletteForPage();
  // The select tool pressed, on the palette and the surface; every other
  // button of the palette up.
  void PressSelectTool();
  // The band menu's items enabled where the page may take their band.
  void BandsPopupPopup(rtl::TObject* sender);
  // Inserts the band of that tag into the page and selects it.
  TrptBand* InsertBand(int tag);
  // The band menu's item: its tag names the band class; the new band's
  // editor opens when the user wants it so.
  void InsertBandClick(rtl::TObject* sender);
  // The context menu's "Add child band": a child band under the selected
  // band, taking over its old child; its editor opens as a band's from the
  // menu does.
  void AddChildMIClick(rtl::TObject* sender);
  // The height of a new band (width of a vertical one) in the units.
  Extended BandSize() const;

 private:
  ui::TToolButton* AddPaletteButton(int tag, int imageIndex, const String& hint);
  // The palette as wide as its widest shown button.
  void FitPalette();
  // A class button (or a category's menu item): insertion mode for its
  // class; a category button: the menu of its classes.
  void ObjectsButtonClick(rtl::TObject* sender);
  void ToolButtonClick(rtl::TObject* sender);
  void ObjectBandBClick(rtl::TObject* sender);
  // `pressed` down and every other button of the palette up.
  void PressButton(ui::TToolButton* pressed);
  // The selected object's editor, with "Edit after insert" on.
  void EditAfterInsert();

  TrptDesignerForm& F;
  std::vector<ui::TToolButton*> FPaletteButtons;
};

}  // namespace rpt
