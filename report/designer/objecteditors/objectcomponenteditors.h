// The component editors of pages, lines, pictures, dialog controls and
// sub-reports: what a double click opens and the switches of their
// context menus.
#pragma once

#include "report/designer/compeditors/vieweditors.h"
#include "report/model/registries.h"

namespace rpt {

class TrptCustomDesigner;

// A double click on a report page (not a sub-report's) opens the page
// options.
class TrptPageEditor : public TrptComponentEditor {
  RTL_CLASS(TrptPageEditor)
 public:
  using TrptComponentEditor::TrptComponentEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
};

// "Diagonal" (lines only) and "Stretch" before the view items.
class TrptLineEditor : public TrptViewEditor {
  RTL_CLASS(TrptLineEditor)
 public:
  using TrptViewEditor::TrptViewEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// A double click opens the picture window; "Auto Size", "Stretch",
// "Center" and "Keep Aspect Ratio" before the view items.
class TrptPictureEditor : public TrptViewEditor {
  RTL_CLASS(TrptPictureEditor)
 public:
  using TrptViewEditor::TrptViewEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// A double click opens the control's OnClick handler in the script, made
// first (named after the control) when the control has none.
class TrptDialogControlEditor : public TrptComponentEditor {
  RTL_CLASS(TrptDialogControlEditor)
 public:
  using TrptComponentEditor::TrptComponentEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
};

// A double click shows the sub-report's page; "Print On Parent".
class TrptSubreportEditor : public TrptComponentEditor {
  RTL_CLASS(TrptSubreportEditor)
 public:
  using TrptComponentEditor::TrptComponentEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

}  // namespace rpt
