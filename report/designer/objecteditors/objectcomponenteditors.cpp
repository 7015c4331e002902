/*
 * Carries out the double clicks and menu switches of pages, lines, pictures, dialog controls and
 * sub-reports in the designer. GetMenuItems gives each switch a tag and its present state, and
 * Execute receives the same tag with the new state, so the tag numbers in the two methods must
 * agree. Line and picture switches act on the whole selection under a restore point, after the
 * inherited editor has had its turn with the tag. The Edit methods open a window, the script or a
 * page, and return false when they leave the object unchanged.
 */
#include "report/designer/objecteditors/objectcomponenteditors.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/compeditors/restorepoint.h"
#include "report/designer/customdesigner.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/designer/objecteditors/pageeditor.h"
#include "report/designer/objecteditors/pictureeditor.h"
#include "report/engine/report.h"
#include "report/model/dmpobjects.h"
#include "report/model/lineview.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/widgets/dialogcontrol.h"

namespace rpt {

RTL_CLASS_INFO(TrptPageEditor, TrptComponentEditor)
void TrptPageEditor::DescribeClass(rtl::TClassBuilder<TrptPageEditor>&) {}
RTL_CLASS_INFO(TrptLineEditor, TrptViewEditor)
void TrptLineEditor::DescribeClass(rtl::TClassBuilder<TrptLineEditor>&) {}
RTL_CLASS_INFO(TrptPictureEditor, TrptViewEditor)
void TrptPictureEditor::DescribeClass(rtl::TClassBuilder<TrptPictureEditor>&) {}
RTL_CLASS_INFO(TrptDialogControlEditor, TrptComponentEditor)
void TrptDialogControlEditor::DescribeClass(rtl::TClassBuilder<TrptDialogControlEditor>&) {}
RTL_CLASS_INFO(TrptSubreportEditor, TrptComponentEditor)
void TrptSubreportEditor::DescribeClass(rtl::TClassBuilder<TrptSubreportEditor>&) {}

namespace {

String S(const char* name) { return rptObjectEditorStr(name); }

// Null when the editor's designer is not a TrptCustomDesigner, so callers test the result before
// they use it.
TrptCustomDesigner* DesignerOf(const TrptComponentEditor& editor) {
  return dynamic_cast<TrptCustomDesigner*>(editor.Designer());
}

// The menu switches pass over an object with this restriction instead of changing it.
bool Locked(const TrptComponent* c) { return c->Restrictions().Contains(rfDontModify); }

}  // namespace

// ------------------------------------------------------------------ page ---

bool TrptPageEditor::Edit() {
  auto* page = dynamic_cast<TrptReportPage*>(Component());
  TrptCustomDesigner* designer = DesignerOf(*this);
  if (!page || rptIsSubreportPage(page) || !designer) return false;
  // rptEditPage works on the designer's current page, so the double-clicked page has to become
  // current first.
  if (designer->Page() != page) designer->SetPage(page);
  return rptEditPage(designer);
}

// ----------------------------------------------------------------- lines ---

void TrptLineEditor::GetMenuItems() {
  auto* line = dynamic_cast<TrptCustomLineView*>(Component());
  if (line) {
    // A TrptDMPLineView also uses this editor but is no TrptLineView, so its menu gets Stretch
    // without Diagonal.
    if (dynamic_cast<TrptLineView*>(line)) AddMenuItem(S("lvDiagonal"), 0, line->Diagonal());
    AddMenuItem(S("mvStretch"), 1, line->StretchMode() == smMaxHeight);
  }
  TrptViewEditor::GetMenuItems();
}

bool TrptLineEditor::Execute(int tag, bool checked) {
  bool result = TrptViewEditor::Execute(tag, checked);
  // Other tags belong to the inherited items; their result is passed on without a restore point
  // being set up.
  if (tag != 0 && tag != 1) return result;
  TrptRestorePoint restore;
  restore.Guard([&] {
    for (TrptComponent* c : SelectedComponents()) {
      auto* line = dynamic_cast<TrptCustomLineView*>(c);
      if (!line || Locked(line)) continue;
      // Added before the setter runs, so that the restore point sees the line in its old state.
      restore.Add(line);
      if (tag == 0)
        line->SetDiagonal(checked);
      else
        line->SetStretchMode(checked ? smMaxHeight : smDontStretch);
      result = true;
    }
  });
  return result;
}

// -------------------------------------------------------------- pictures ---

bool TrptPictureEditor::Edit() {
  auto* view = dynamic_cast<TrptPictureView*>(Component());
  if (!view) return false;
  // The window edits this copy, so the view keeps its own picture until OK.
  gfx::TPicture picture;
  picture.Assign(view->Picture());
  if (!rptEditPicture(DesignerOf(*this), picture)) return false;
  view->SetPicture(&picture);
  // The designer is told after the view holds the new picture; without a TrptCustomDesigner this
  // step is skipped.
  if (TrptCustomDesigner* designer = DesignerOf(*this)) designer->PictureChanged(view);
  return true;
}

void TrptPictureEditor::GetMenuItems() {
  if (auto* view = dynamic_cast<TrptPictureView*>(Component())) {
    AddMenuItem(S("pvAutoSize"), 0, view->AutoSize());
    AddMenuItem(S("mvStretch"), 1, view->Stretched());
    AddMenuItem(S("pvCenter"), 2, view->Center());
    AddMenuItem(S("pvAspect"), 3, view->KeepAspectRatio());
    // The separator's tag of -1 lies outside the range 0 to 3 that Execute acts on.
    AddMenuItem(QStringLiteral("-"), -1, false);
  }
  TrptViewEditor::GetMenuItems();
}

bool TrptPictureEditor::Execute(int tag, bool checked) {
  bool result = TrptViewEditor::Execute(tag, checked);
  if (tag < 0 || tag > 3) return result;
  TrptRestorePoint restore;
  restore.Guard([&] {
    for (TrptComponent* c : SelectedComponents()) {
      auto* view = dynamic_cast<TrptPictureView*>(c);
      if (!view || Locked(view)) continue;
      // As with lines, the old state is recorded before the switch changes it.
      restore.Add(view);
      switch (tag) {
        case 0:
          view->SetAutoSize(checked);  // sizes the object to its picture
          break;
        case 1:
          view->SetStretched(checked);
          break;
        case 2:
          view->SetCenter(checked);
          break;
        default:
          view->SetKeepAspectRatio(checked);
          break;
      }
      result = true;
    }
  });
  return result;
}

// ------------------------------------------------------- dialog controls ---

bool TrptDialogControlEditor::Edit() {
  auto* control = dynamic_cast<TrptDialogControl*>(Component());
  TrptCustomDesigner* designer = DesignerOf(*this);
  if (!control || !designer || !designer->Report() || !designer->CanEditScript()) return false;
  rtl::TStrings& code = *designer->Code();
  const String language = designer->Report()->ScriptLanguage();
  // A control that already names a handler is not changed: the script is shown at the handler if
  // its heading is found, and the result is false either way.
  if (!control->OnClick.isEmpty()) {
    const int heading = FindEventHandlerLine(code, language, control->OnClick);
    if (heading >= 0) designer->ShowCodeLine(heading + 2, 1);
    return false;
  }
  // A control named Button1 gets the handler name Button1OnClick. If the script already has a
  // handler of that name it is taken over, so no second one is inserted.
  const String name = control->Name() + QStringLiteral("OnClick");
  int line = FindEventHandlerLine(code, language, name);
  if (line >= 0) {
    line += 2;
  } else {
    const int end = InsertEventHandler(code, language, QStringLiteral("TrptNotifyEvent"), name);
    line = end >= 0 ? end - 1 : -1;
  }
  // No place for a handler: the control keeps no name of a handler that
  // does not exist.
  if (line < 0) return false;
  // The name is stored only once the handler is known to be in the script.
  control->OnClick = name;
  designer->ShowCodeLine(line, 3);
  return true;
}

// ------------------------------------------------------------ sub-reports ---

bool TrptSubreportEditor::Edit() {
  auto* sub = dynamic_cast<TrptSubreport*>(Component());
  TrptCustomDesigner* designer = DesignerOf(*this);
  if (sub && designer && sub->SubPage())
    if (auto* page = dynamic_cast<TrptPage*>(sub->SubPage())) designer->SetPage(page);
  // Showing another page modifies no object, hence false even when the page was found.
  return false;
}

void TrptSubreportEditor::GetMenuItems() {
  if (auto* sub = dynamic_cast<TrptSubreport*>(Component()))
    AddMenuItem(S("srParent"), 0, sub->PrintOnParent());
}

bool TrptSubreportEditor::Execute(int tag, bool checked) {
  auto* sub = dynamic_cast<TrptSubreport*>(Component());
  // This switch changes the edited sub-report alone, not the rest of the selection, and refuses a
  // locked one.
  if (!sub || Locked(sub) || tag != 0) return false;
  sub->SetPrintOnParent(checked);
  return true;
}

}  // namespace rpt
