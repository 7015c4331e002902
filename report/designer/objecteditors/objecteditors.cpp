/*
 * Connects the object editors to the designer in one call. It adds the texts, fills the component
 * editor registry from a table, has the two property editor groups register themselves, and
 * finally sets the hook through which view editors open the hyperlink window. The order of the
 * table rows is part of the behaviour, because the registry prefers later matches.
 */
#include "report/designer/objecteditors/objecteditors.h"

#include "report/designer/compeditors/vieweditors.h"
#include "report/designer/customdesigner.h"
#include "report/designer/objecteditors/bandeditors.h"
#include "report/designer/objecteditors/hyperlinkeditor.h"
#include "report/designer/objecteditors/lookproperties.h"
#include "report/designer/objecteditors/objectcomponenteditors.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/designer/objecteditors/objectproperties.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dmpobjects.h"
#include "report/model/lineview.h"
#include "report/model/pictureview.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/widgets/dialogcontrol.h"

namespace rpt {

void rptRegisterObjectEditors() {
  // The flag is set before the work starts, so a second call returns at once and no class is
  // registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  rptAddObjectEditorStrings();
  TrptComponentEditorCollection& editors = GetComponentEditorRegistry();
  // An object takes the editor of its own class, else of the last
  // registered class it inherits from: the bases go first.
  const struct {
    // Each row pairs an object class with the editor class to use for it.
    const rtl::TClassInfo* Class;
    TrptComponentEditorClass Editor;
  } table[] = {
      {TrptReportPage::StaticClass(), TrptComponentEditorClass::Of<TrptPageEditor>()},
      {TrptLineView::StaticClass(), TrptComponentEditorClass::Of<TrptLineEditor>()},
      {TrptDMPLineView::StaticClass(), TrptComponentEditorClass::Of<TrptLineEditor>()},
      {TrptPictureView::StaticClass(), TrptComponentEditorClass::Of<TrptPictureEditor>()},
      {TrptBand::StaticClass(), TrptComponentEditorClass::Of<TrptBandEditor>()},
      {TrptDataBand::StaticClass(), TrptComponentEditorClass::Of<TrptDataBandEditor>()},
      {TrptHeader::StaticClass(), TrptComponentEditorClass::Of<TrptHeaderEditor>()},
      {TrptPageHeader::StaticClass(), TrptComponentEditorClass::Of<TrptPageHeaderEditor>()},
      {TrptPageFooter::StaticClass(), TrptComponentEditorClass::Of<TrptPageFooterEditor>()},
      {TrptGroupHeader::StaticClass(), TrptComponentEditorClass::Of<TrptGroupHeaderEditor>()},
      {TrptColumnHeader::StaticClass(), TrptComponentEditorClass::Of<TrptColumnHeaderEditor>()},
      {TrptColumnFooter::StaticClass(), TrptComponentEditorClass::Of<TrptColumnFooterEditor>()},
      {TrptOverlay::StaticClass(), TrptComponentEditorClass::Of<TrptOverlayEditor>()},
      {TrptDialogControl::StaticClass(), TrptComponentEditorClass::Of<TrptDialogControlEditor>()},
      {TrptSubreport::StaticClass(), TrptComponentEditorClass::Of<TrptSubreportEditor>()},
  };
  // Registration follows the row order. TrptBand therefore has to stay above the particular bands:
  // placed below TrptDataBand, it would be the later match for a data band too, and a band kind
  // without its own row still falls back to TrptBandEditor.
  for (const auto& row : table) editors.Register(row.Class, row.Editor);
  rptRegisterObjectPropertyEditors();
  rptRegisterLookPropertyEditors();
  // The hook passes the designer as a plain TObject, so it is cast back here; the cast gives null
  // for another class. The result is true when the user pressed OK.
  rptViewEditorDialogs().Hyperlink = [](rtl::TObject* designer, TrptView* view) {
    return rptEditHyperlink(dynamic_cast<TrptCustomDesigner*>(designer), view);
  };
}

}  // namespace rpt
