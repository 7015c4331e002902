/*
 * Plugs the chart object into the designer's component editors: Edit opens the chart window,
 * GetMenuItems shows the two chart switches with the edited chart's state, and Execute sets the
 * chosen state on the selected charts.
 */
#include "report/designer/charteditor/charteditor.h"

#include "platform/chart/plotpanel.h"
#include "platform/rtl/published.h"
#include "report/designer/charteditor/charteditorform.h"
#include "report/designer/compeditors/editorstrings.h"
#include "report/designer/compeditors/restorepoint.h"
#include "report/designer/customdesigner.h"
#include "report/objects/chartview.h"
#include "report/widgets/baseform.h"

namespace rpt {

RTL_CLASS_INFO(TrptChartEditor, TrptViewEditor)
void TrptChartEditor::DescribeClass(rtl::TClassBuilder<TrptChartEditor>&) {}

bool TrptChartEditor::Edit() {
  auto* chart = dynamic_cast<TrptChartView*>(Component());
  TrptCustomDesigner* designer = DesignerForm();
  // Without a chart or a designer the && stops before the window is opened.
  return chart && designer && rptEditChart(chart, designer);
}

void TrptChartEditor::GetMenuItems() {
  auto* chart = dynamic_cast<TrptChartView*>(Component());
  if (!chart) return;
  AddMenuItem(rptEditorStr("mvHyperlink"), vetHyperlink, false);
  AddMenuItem(QStringLiteral("-"), -1, false);
  AddMenuItem(rptGetStr(QStringLiteral("ch3D")), cetView3D, chart->Chart()->View3D());
  AddMenuItem(rptGetStr(QStringLiteral("chAxis")), cetShowAxis, chart->Chart()->AxisVisible());
  TrptViewEditor::GetMenuItems();
}

bool TrptChartEditor::Execute(int tag, bool checked) {
  // The base class sees every tag first, and its result is kept, so a selection without a
  // changeable chart returns what the base returned.
  bool result = TrptViewEditor::Execute(tag, checked);
  if (tag != cetView3D && tag != cetShowAxis) return result;
  TrptRestorePoint restore;
  restore.Guard([&] {
    for (TrptComponent* c : SelectedComponents()) {
      auto* chart = dynamic_cast<TrptChartView*>(c);
      if (!chart || !CanModify(chart)) continue;
      // Recorded before the change, so the restore point gets the chart's old state.
      restore.Add(chart);
      if (tag == cetView3D)
        chart->Chart()->SetView3D(checked);
      else
        chart->Chart()->SetAxisVisible(checked);
      result = true;
    }
  });
  return result;
}

}  // namespace rpt
