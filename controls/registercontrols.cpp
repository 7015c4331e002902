/*
 * Hands the library's control classes, together with the platform's bitmap button and data grid,
 * to the run-time class registry in a single call.
 */
#include "controls/registercontrols.h"

#include "controls/uxbitbtn.h"
#include "controls/uxdbgrid.h"
#include "controls/uxdblookup.h"
#include "controls/uxgradient.h"
#include "controls/uxselectcolumn.h"
#include "controls/uxsortgrid.h"
#include "platform/rtl/classregistry.h"

namespace controls {

void RegisterControls() {
  // Base classes such as TUxExBitBtn are listed beside descendants such as TUxBitBtn. The entries
  // are class descriptions, so no control is created here.
  rtl::RegisterClasses({
      TUxBitBtn::StaticClass(),
      TUxGradient::StaticClass(),
      TUxDBGrid::StaticClass(),
      TUxDBLookupList::StaticClass(),
      TUxLookupControl::StaticClass(),
      TUxPopupDataList::StaticClass(),
      TUxDBSortGrid::StaticClass(),
      TUxExBitBtn::StaticClass(),
      TUxExGraphicControl::StaticClass(),
      TUxExCustomControl::StaticClass(),
      TUxExDBGrid::StaticClass(),
      TUxExForm::StaticClass(),
      TUxForm::StaticClass(),
      TfrmSelectColumn::StaticClass(),
      ui::TBitBtn::StaticClass(),
      ui::TDBGrid::StaticClass(),
  });
}

}  // namespace controls
