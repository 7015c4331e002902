// What the object editors' windows share: lengths in the designer's unit
// and the numbers typed into their fields, read all before any is written.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"
#include "report/designer/customdesigner.h"

namespace rpt {

// Millimetres in the designer's unit and back; `horizontal` chooses the
// character cell's width (else its height) for character units.
rtl::Extended rptMMToUnits(rtl::Extended mm, TrptDesignerUnits units, bool horizontal);
rtl::Extended rptUnitsToMM(rtl::Extended value, TrptDesignerUnits units, bool horizontal);
// "cm", "in", "px" or "chr".
rtl::String rptUnitCaption(TrptDesignerUnits units);
// The designer's unit (centimetres without a designer).
TrptDesignerUnits rptUnitsOf(const TrptCustomDesigner* designer);

// Reads the number typed into `edit` ("," or "." as decimal point). One
// that is no number, lies outside [min, max] or, when `whole`, has a
// fraction is told in a message naming `field`, the edit takes the focus
// and false is returned.
bool rptReadNumber(ui::TEdit* edit, const rtl::String& field, rtl::Extended min, rtl::Extended max,
                   rtl::Extended& value, bool whole = false);

// The designer as the owner of an editor's window (nullptr: none).
rtl::TComponent* rptEditorOwner(TrptCustomDesigner* designer);

}  // namespace rpt
