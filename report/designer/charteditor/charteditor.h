// The chart object's component editor: a double click opens the chart
// editor window; the context menu has the hyperlink window, "3D View" and
// "Show Axis" before the switches every view has.
#pragma once

#include "report/designer/compeditors/vieweditors.h"

namespace rpt {

// Menu item tags of the chart's own switches.
enum TrptChartEditorTag { cetView3D = 1, cetShowAxis = 2 };

class TrptChartEditor : public TrptViewEditor {
  RTL_CLASS(TrptChartEditor)
 public:
  using TrptViewEditor::TrptViewEditor;
  bool HasEditor() override { return true; }
  // The chart editor window over the edited chart; true on OK.
  bool Edit() override;
  void GetMenuItems() override;
  // The view's commands, then "3D View" and "Show Axis" on every selected
  // chart not locked against changes; true when one was changed.
  bool Execute(int tag, bool checked) override;
};

}  // namespace rpt
