#include "report/designer/compeditors/standardeditors.h"

#include "report/designer/compeditors/editorstrings.h"
#include "report/designer/compeditors/vieweditors.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/view.h"

namespace rpt {

void rptRegisterStandardEditors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  rptAddEditorStrings();
  TrptComponentEditorCollection& editors = GetComponentEditorRegistry();
  // The more general class first: an object takes the editor of its own
  // class, else of the last registered class it inherits from.
  editors.Register(TrptView::StaticClass(), TrptComponentEditorClass::Of<TrptViewEditor>());
  editors.Register(TrptCustomMemoView::StaticClass(),
                   TrptComponentEditorClass::Of<TrptCustomMemoEditor>());
}

}  // namespace rpt
