// Where the designer window meets its data tree and report tree: the two
// tool windows are made with the window, their controls shown in the left
// dock site, and the report tree's selection joins the selection fan-out.
#include "platform/ui/actnlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/reportdatasets.h"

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
  // On the code page a double click puts the name in at the caret; on a
  // page, the data tab of a report without datasets (its "No data
  // available") opens "Data...".
  DataTree->OnDblClick = [this](rtl::TObject*) {
    if (Page()) {
      if (DataTree->IsDataField() && Report() && Report()->DataSets()->Count() == 0)
        ReportDataCmd->Execute();
      return;
    }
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

}  // namespace rpt
