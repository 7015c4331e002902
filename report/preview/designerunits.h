// The units the designer shows lengths in, as its settings keep them (a
// number in the designer's section): the designer measures in them, and the
// page-settings dialog shows the paper's sides in them.
#pragma once

namespace rpt {

enum TrptDesignerUnits { duCM, duInches, duPixels, duChars };

}  // namespace rpt
