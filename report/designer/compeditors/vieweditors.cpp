/*
 * Builds the context menu of views and text objects and carries out the chosen command on the
 * whole selection. Menu check marks come from the edited object alone, while Execute writes the
 * new state to each unlocked object of a fitting class. Commands with a window run it first on the
 * edited object, copy the result and then hand that copy to the selection. TrptCustomMemoEditor
 * lets the base class try the tag first and then handles its own tags. Each write loop has its own
 * restore point, so a failing write undoes the loop's earlier ones.
 */
#include "report/designer/compeditors/vieweditors.h"

#include <memory>

#include "platform/rtl/published.h"
#include "report/designer/compeditors/editorstrings.h"
#include "report/designer/compeditors/restorepoint.h"
#include "report/designer/customdesigner.h"
#include "report/model/displayformat.h"
#include "report/model/dmpobjects.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/view.h"
#include "report/model/widestrings.h"

namespace rpt {

// Every caller gets the same instance, so a function assigned to a member here serves all editors
// from then on.
TrptViewEditorDialogs& rptViewEditorDialogs() {
  static TrptViewEditorDialogs dialogs;
  return dialogs;
}

// ------------------------------------------------------------------ views

RTL_CLASS_INFO(TrptViewEditor, TrptComponentEditor)
void TrptViewEditor::DescribeClass(rtl::TClassBuilder<TrptViewEditor>&) {}

// Null when the designer is missing or of another class; SelectedComponents then falls back to the
// edited object.
TrptCustomDesigner* TrptViewEditor::DesignerForm() const {
  return dynamic_cast<TrptCustomDesigner*>(Designer());
}

std::vector<TrptComponent*> TrptViewEditor::SelectedComponents() const {
  std::vector<TrptComponent*> result;
  if (TrptCustomDesigner* designer = DesignerForm()) {
    TrptSelectedObjectsList& selection = designer->SelectedObjects();
    for (int i = 0; i < selection.Count(); ++i)
      if (auto* c = dynamic_cast<TrptComponent*>(selection.Items(i))) result.push_back(c);
  }
  // Selected entries that are no components do not count, so a selection made up only of those
  // also ends here.
  if (result.empty() && Component()) result.push_back(Component());
  return result;
}

bool TrptViewEditor::CanModify(const TrptComponent* component) {
  return !component->Restrictions().Contains(rfDontModify);
}

void TrptViewEditor::GetMenuItems() {
  auto* view = dynamic_cast<TrptView*>(Component());
  if (!view) return;
  // Shift and shift-over show two values of the one ShiftMode, so at most one of them is checked.
  AddMenuItem(rptEditorStr("mvShift"), vetShift, view->ShiftMode() == smAlways);
  AddMenuItem(rptEditorStr("mvShiftOver"), vetShiftOver, view->ShiftMode() == smWhenOverlapped);
  AddMenuItem(rptEditorStr("mvVisible"), vetVisible, view->Visible());
  AddMenuItem(rptEditorStr("mvPrintable"), vetPrintable, view->Printable());
}

bool TrptViewEditor::Execute(int tag, bool checked) {
  std::unique_ptr<TrptHyperlink> hyperlink;
  if (tag == vetHyperlink) {
    auto* view = dynamic_cast<TrptView*>(Component());
    const auto& dialog = rptViewEditorDialogs().Hyperlink;
    // Cancelling ends the command before any other selected view is touched.
    if (!view || !dialog || !dialog(Designer(), view)) return false;
    // A separate copy keeps the source unchanged while the edited view, which may itself be
    // selected, is written.
    hyperlink = std::make_unique<TrptHyperlink>();
    hyperlink->Assign(view->Hyperlink());
  }
  // Tags of derived editors end here with false, for example vetClear (2), as does the -1 of the
  // "-" items.
  if (tag < vetHyperlink || tag > vetPrintable) return false;
  bool result = false;
  TrptRestorePoint restore;
  restore.Guard([&] {
    for (TrptComponent* c : SelectedComponents()) {
      auto* view = dynamic_cast<TrptView*>(c);
      if (!view || !CanModify(view)) continue;
      // Remembering must come before the switch writes; if the third view fails, it and the two
      // before it are put back.
      restore.Add(view);
      switch (tag) {
        case vetHyperlink:
          view->SetHyperlink(hyperlink.get());
          break;
        case vetShift:
          // Unchecking gives smDontShift whichever mode was set; checking replaces the other mode,
          // so smAlways becomes smWhenOverlapped through vetShiftOver.
          view->SetShiftMode(checked ? smAlways : smDontShift);
          break;
        case vetShiftOver:
          view->SetShiftMode(checked ? smWhenOverlapped : smDontShift);
          break;
        case vetVisible:
          view->SetVisible(checked);
          break;
        case vetPrintable:
          view->SetPrintable(checked);
          break;
      }
      // Set for each unlocked view reached, even when it already had the requested value.
      result = true;
    }
  });
  return result;
}

// ------------------------------------------------------------ text objects

RTL_CLASS_INFO(TrptCustomMemoEditor, TrptViewEditor)
void TrptCustomMemoEditor::DescribeClass(rtl::TClassBuilder<TrptCustomMemoEditor>&) {}

void TrptCustomMemoEditor::GetMenuItems() {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(Component());
  if (memo) {
    AddMenuItem(rptEditorStr("mvFormat"), vetFormat, false);
    AddMenuItem(rptEditorStr("mvHyperlink"), vetHyperlink, false);
    AddMenuItem(rptEditorStr("mvClear"), vetClear, false);
    // The "-" items carry tag -1, on which neither Execute acts.
    AddMenuItem(QStringLiteral("-"), -1, false);
    AddMenuItem(rptEditorStr("mvAutoWidth"), vetAutoWidth, memo->AutoWidth());
    AddMenuItem(rptEditorStr("mvWWrap"), vetWordWrap, memo->WordWrap());
    AddMenuItem(rptEditorStr("mvSuppress"), vetSuppress, memo->SuppressRepeated());
    AddMenuItem(rptEditorStr("mvHideZ"), vetHideZeros, memo->HideZeros());
    AddMenuItem(rptEditorStr("mvExpr"), vetExpressions, memo->AllowExpressions());
    if (!dynamic_cast<TrptDMPMemoView*>(memo))
      AddMenuItem(rptEditorStr("mvHTML"), vetHTMLTags, memo->AllowHTMLTags());
    AddMenuItem(QStringLiteral("-"), -1, false);
    AddMenuItem(rptEditorStr("mvStretch"), vetStretch, memo->StretchMode() == smActualHeight);
    AddMenuItem(rptEditorStr("mvStretchToMax"), vetStretchToMax,
                memo->StretchMode() == smMaxHeight);
  }
  // The base items follow the text items; the base checks for itself that the component is a view.
  TrptViewEditor::GetMenuItems();
}

bool TrptCustomMemoEditor::Execute(int tag, bool checked) {
  // For the text tags the base returns false, since they lie outside 50 to 54, so result starts as
  // false below.
  bool result = TrptViewEditor::Execute(tag, checked);
  // The view commands are done; a cancelled hyperlink changed nothing.
  const bool memoTag =
      (tag >= vetFormat && tag <= vetHTMLTags) || tag == vetStretch || tag == vetStretchToMax;
  if (!memoTag) return result;
  std::unique_ptr<TrptFormatCollection> formats;
  if (tag == vetFormat) {
    auto* memo = dynamic_cast<TrptCustomMemoView*>(Component());
    const auto& dialog = rptViewEditorDialogs().DisplayFormat;
    if (!memo || !dialog || !dialog(Designer(), memo)) return result;
    formats = std::make_unique<TrptFormatCollection>();
    formats->Assign(memo->Formats());
  }
  TrptRestorePoint restore;
  restore.Guard([&] {
    for (TrptComponent* c : SelectedComponents()) {
      auto* memo = dynamic_cast<TrptCustomMemoView*>(c);
      // Selected views that are no text objects are passed over, so a mixed selection is fine.
      if (!memo || !CanModify(memo)) continue;
      restore.Add(memo);
      switch (tag) {
        case vetFormat:
          memo->Formats()->Assign(formats.get());
          break;
        case vetClear:
          memo->Lines()->Clear();
          break;
        case vetAutoWidth:
          memo->SetAutoWidth(checked);
          break;
        case vetWordWrap:
          memo->SetWordWrap(checked);
          break;
        case vetSuppress:
          memo->SetSuppressRepeated(checked);
          break;
        case vetHideZeros:
          memo->SetHideZeros(checked);
          break;
        case vetExpressions:
          memo->SetAllowExpressions(checked);
          break;
        case vetHTMLTags:
          memo->SetAllowHTMLTags(checked);
          break;
        case vetStretch:
          memo->SetStretchMode(checked ? smActualHeight : smDontStretch);
          break;
        case vetStretchToMax:
          memo->SetStretchMode(checked ? smMaxHeight : smDontStretch);
          break;
        // Not reached: memoTag lets through just the ten tags handled above.
        default:
          break;
      }
      result = true;
    }
  });
  return result;
}

}  // namespace rpt
