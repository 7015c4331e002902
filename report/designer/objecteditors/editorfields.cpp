/*
 * Converts lengths between millimetres and the designer's unit, and reads numbers from edit fields
 * with one shared way of reporting bad input. Both conversions use the same factor from
 * UnitsPerMM, one multiplying and one dividing, so they undo each other up to rounding.
 */
#include "report/designer/objecteditors/editorfields.h"

#include <cmath>

#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/model/messageboxes.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

// Pixels of a character cell of the character grid.
constexpr rtl::Extended kCharWidth = 9.6L;
constexpr rtl::Extended kCharHeight = 17;

// 254 mm gives 25.4 cm, 10 inches, 960 pixels (96 per inch) or, across, 960 / 9.6 = 100
// characters.
rtl::Extended UnitsPerMM(TrptDesignerUnits units, bool horizontal) {
  switch (units) {
    case duCM:
      return 0.1L;
    case duInches:
      return 1 / 25.4L;
    case duPixels:
      return 96 / 25.4L;
    case duChars:
      return 96 / 25.4L / (horizontal ? kCharWidth : kCharHeight);
  }
  return 0.1L;
}

}  // namespace

rtl::Extended rptMMToUnits(rtl::Extended mm, TrptDesignerUnits units, bool horizontal) {
  return mm * UnitsPerMM(units, horizontal);
}

rtl::Extended rptUnitsToMM(rtl::Extended value, TrptDesignerUnits units, bool horizontal) {
  return value / UnitsPerMM(units, horizontal);
}

rtl::String rptUnitCaption(TrptDesignerUnits units) {
  static const char* const names[] = {"uCm", "uInch", "uPix", "uChar"};
  // The mask keeps the index within the four names.
  return rptObjectEditorStr(names[int(units) & 3]);
}

TrptDesignerUnits rptUnitsOf(const TrptCustomDesigner* designer) {
  return designer ? designer->Units : duCM;
}

bool rptReadNumber(ui::TEdit* edit, const rtl::String& field, rtl::Extended min, rtl::Extended max,
                   rtl::Extended& value, bool whole) {
  const rtl::String text = edit->Text().trimmed();
  bool ok = rptIsFloat(text);
  if (ok) {
    try {
      // The value is assigned before the range test, so the caller's variable may change even when
      // false is returned.
      value = rptParseFloat(text);
      ok = std::isfinite(double(value)) && value >= min && value <= max &&
           (!whole || value == std::trunc(value));
    } catch (const rtl::Exception&) {
      ok = false;
    }
  }
  if (ok) return true;
  rtl::String name = field;
  // Captions serve as field names, so the accelerator mark is taken out for the message.
  name.remove(QLatin1Char('&'));
  rptShowError(rptObjectEditorStr("oeBadNumber").arg(text, name));
  edit->SetFocus();
  edit->SelectAll();
  return false;
}

rtl::TComponent* rptEditorOwner(TrptCustomDesigner* designer) { return designer; }

}  // namespace rpt
