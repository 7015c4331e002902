// Where the designer window meets its data tree and report tree: the two
// tool windows are made with the window, their controls shown in the left
// dock site, and the report tree's selection joins the selection fan-out.
#include "platform/ui/extctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/designerform.h"
#include "report/model/utils.h"

namespace rpt {

void TrptDesignerForm::CreateTrees() {
  DataTree = new TrptDataTreeForm(this);
  DataTree->SetName(QStringLiteral("DataTreeForm"));
  DataTree->SetReport(Report());
  DataTree->CBPanel->SetVisible(true);
  DataTree->SetMultiSelectAllowed(true);
  // The tree's controls fill a panel of their own, below the caption strip
  // the tool window is dragged by.
  auto* client = new ui::TPanel(this);
  client->SetName(QStringLiteral("DataTreeClient"));
  client->SetCaption(String());
  client->SetBevelOuter(ui::bvNone);
  client->SetParent(DataTreePanel);
  client->SetAlign(ui::alClient);
  DataTree->SetControlsParent(client);
  // On the code page a double click puts the name in at the caret.
  DataTree->OnDblClick = [this](rtl::TObject*) {
    if (Page()) return;
    const String text = DataTree->GetFieldName(-1);
    if (text.isEmpty()) return;
    CodeWindow->SetSelText(text);
    if (CodeWindow->CanFocus()) CodeWindow->SetFocus();
  };

  ReportTree = new TrptReportTreeForm(this);
  ReportTree->SetName(QStringLiteral("ReportTreeForm"));
  ReportTree->HideDataPage = !CheckOp(drDontEditInternalDatasets);
  ReportTree->Tree->SetParent(ReportTreePanel);
  ReportTree->Tree->SetPopupMenu(PagePopup);
  ReportTree->OnSelectionChanged = [this](rtl::TObject*) { SelectionChanged(ReportTree); };
  ReportTreePanel->SetHeight(160);
  UpdateDataTree();
  ReportTreeReload();
}

TrptPoint TrptDesignerForm::GetDefaultObjectSize() const {
  switch (Units) {
    case duCM:
      return rptMakePoint(rp1cm * 2.5L, rp1cm * 0.5L);
    case duInches:
      return rptMakePoint(rp1in, rp1in * 0.2L);
    case duPixels:
      return rptMakePoint(80, 16);
    case duChars:
      return rptMakePoint(rp1CharX * 10, rp1CharY);
  }
  return rptMakePoint(80, 16);
}

}  // namespace rpt
