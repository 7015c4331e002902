// The component editors of text objects and system text objects: a double
// click opens the text editor (the object's text replaced, its data field
// binding dropped) or the system-text window. What the window wrote is
// taken back whole when writing the object fails.
#pragma once

#include "report/designer/compeditors/vieweditors.h"

namespace rpt {

class TrptMemoEditor : public TrptCustomMemoEditor {
  RTL_CLASS(TrptMemoEditor)
 public:
  using TrptCustomMemoEditor::TrptCustomMemoEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
};

class TrptSysMemoEditor : public TrptCustomMemoEditor {
  RTL_CLASS(TrptSysMemoEditor)
 public:
  using TrptCustomMemoEditor::TrptCustomMemoEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
};

}  // namespace rpt
