// The component editors of visual report objects and of text objects: the
// context-menu switches every view has (shift, shift when overlapped,
// visible, printable, hyperlink) and those text objects add (display
// format, clear, auto width, word wrap, suppress repeated values, hide
// zeros, expressions, HTML tags, stretch). The editors of single classes
// derive from these two.
#pragma once

#include <functional>
#include <vector>

#include "report/model/modelfwd.h"
#include "report/model/registries.h"

namespace rpt {

class TrptCustomDesigner;

// Menu item tags of the two editors.
enum TrptViewEditorTag {
  vetFormat = 1,
  vetClear = 2,
  vetAutoWidth = 3,
  vetWordWrap = 4,
  vetSuppress = 5,
  vetHideZeros = 6,
  vetExpressions = 7,
  vetHTMLTags = 8,
  vetStretch = 40,
  vetStretchToMax = 41,
  vetHyperlink = 50,
  vetShift = 51,
  vetShiftOver = 52,
  vetVisible = 53,
  vetPrintable = 54,
};

// The windows the commands open, installed by the libraries that have them
// (left empty, the command is taken as cancelled). Each runs modally and
// answers whether OK was chosen; on OK the window has written the object
// it was given.
struct TrptViewEditorDialogs {
  // The hyperlink window over the view's Hyperlink.
  std::function<bool(rtl::TObject* designer, TrptView* view)> Hyperlink;
  // The display-format window over the text object's Formats.
  std::function<bool(rtl::TObject* designer, TrptCustomMemoView* memo)> DisplayFormat;
};
TrptViewEditorDialogs& rptViewEditorDialogs();

class TrptViewEditor : public TrptComponentEditor {
  RTL_CLASS(TrptViewEditor)
 public:
  using TrptComponentEditor::TrptComponentEditor;
  void GetMenuItems() override;
  // Tags 50 to 54 on every selected view not locked against changes; true
  // when one was changed.
  bool Execute(int tag, bool checked) override;

 protected:
  // The designer the editor was made for, when it is one.
  TrptCustomDesigner* DesignerForm() const;
  // The objects the commands act on: the designer's selection, else the
  // edited object alone.
  std::vector<TrptComponent*> SelectedComponents() const;
  // Whether the object may be changed (not locked with rfDontModify).
  static bool CanModify(const TrptComponent* component);
};

class TrptCustomMemoEditor : public TrptViewEditor {
  RTL_CLASS(TrptCustomMemoEditor)
 public:
  using TrptViewEditor::TrptViewEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

}  // namespace rpt
