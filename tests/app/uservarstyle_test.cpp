// A user adds a variable and a style to the report in the whole program:
// from the preview's "Show template", the Report menu's "Variables...": a new
// category, a new variable in it renamed "Harvest" in the tree, its
// expression "6 * 7", OK; the device line's text editor gets
// "Lot [Harvest]". The Report menu's "Styles...": a new style named "Small" whose
// font is set to 10 pt in the font dialog, OK; the title picks "Small" in
// the inspector's Style list. The designer's "Preview" shows "Lot 42"; saved
// and closed, "Export to PDF" prints "Lot 42" and the title in 10 pt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "platform/ui/actnlist.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/reportdialogs/styleeditor.h"
#include "report/designer/reportdialogs/vareditor.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/window/designerform.h"
#include "report/engine/previewpages.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/preview/previewform.h"
#include "report/widgets/reportdialogs.h"
#include "tests/app/userinspect.h"
#include "tests/app/usermenus.h"
#include "tests/app/userrescue.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"
#include "tests/report/engine/enginetesting.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;
using rpt::TrptMemoView;

using UserAddsAVariableAndAStyle = UserSession;

// The steps find both memos by their printed text. This one stops serving as a key once the device
// line is retyped, so the steps after that look for "Lot " instead.
const char* const kDevice = "Grain moisture meter";
const char* const kTitle = "Grain moisture measurements";

// Looks the memo up afresh on each call, so no step holds a pointer from an earlier one. Null
// while the designer is not open, which lets the readiness checks call it at any moment.
TrptMemoView* Memo(const char* text) {
  TrptDesignerForm* d = OpenDesigner();
  return d ? FindMemo(d->Page(), QString::fromUtf8(text)) : nullptr;
}

// The in-place editor of a tree's node name, open.
QLineEdit* NameEditor(ui::TTreeView* tree) {
  // The search goes through the tree widget's children at every depth and skips hidden line edits.
  // A null result therefore also tells the steps that the naming is over, not only that it has not
  // begun.
  for (QLineEdit* edit : tree->Widget()->findChildren<QLineEdit*>())
    if (edit->isVisible()) return edit;
  return nullptr;
}

// Null when no window is modal, when the modal one is something else, or when the dialog is not
// visible yet. The step after the dialog relies on this null to know that it has closed.
QFontDialog* FontDialog() {
  auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The preview the designer's "Preview" runs: modal, over the designer.
rpt::TrptPreviewForm* DesignerPreview() {
  // Comparing each form's widget with the modal one keeps the program's own preview, open behind
  // the designer, from being taken for this one.
  QWidget* modal = QApplication::activeModalWidget();
  // With no modal window the loop does not start. A preview still running or without pages does
  // not count either, so a step that waits for this form finds its pages ready to read.
  for (int i = 0; i < ui::Screen->FormCount() && modal; ++i)
    if (auto* p = dynamic_cast<rpt::TrptPreviewForm*>(ui::Screen->Forms(i));
        p && p->Widget() == modal && !p->Preview()->Running() && p->Preview()->PageCount() > 0)
      return p;
  return nullptr;
}

// The body first builds the whole list of steps; nothing is clicked until Run. An ASSERT inside an
// act leaves only that act: the step already counts as done, so the session goes on to wait for
// the next one, which may then never become ready.
TEST_F(UserAddsAVariableAndAStyle, UsesBothInTheTemplate) {
  // Filled by the steps through references and read after Run, so they are declared ahead of the
  // list and outlive it.
  QString previewTitle, deviceText;
  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          // Report, "Variables...".
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [] { ClickMenuBar(OpenDesigner(), "ReportMenu"); }},
          {"the Report menu", [] { return MenuShows(OpenDesigner(), "VariablesMI"); },
           [] { ClickMenuItem(OpenDesigner(), "VariablesMI"); }},
          {"the variables editor", [] { return Shown<rpt::TrptVarEditorForm>() != nullptr; },
           [] {
             auto* e = Shown<rpt::TrptVarEditorForm>();
             ClickOn(e->NewCategoryB->Widget());
             // The category is made first because the variable is to land in it.
             ClickOn(e->NewVarB->Widget());
             // The new variable clicked in the tree, then "Edit".
             ui::TTreeNode* variable = nullptr;
             // Stops at the first node with the default name. The pointer stays null if there is
             // none, which the check below reports.
             for (int i = 0; i < e->VarTree->Items()->Count() && !variable; ++i)
               if (e->VarTree->Items()->Item(i)->Text() == QLatin1String("New Variable1"))
                 variable = e->VarTree->Items()->Item(i);
             ASSERT_NE(variable, nullptr);
             // The click needs a position inside the tree's viewport, and only the Qt widget
             // behind the control can give the rectangle of an item.
             auto* view = qobject_cast<QTreeWidget*>(e->VarTree->Widget());
             ASSERT_NE(view, nullptr);
             // Scrolling comes before the rectangle is asked for: an item out of view has its
             // rectangle outside the viewport, and the click would miss it.
             view->scrollToItem(variable->ItemWidget());
             ClickOn(view->viewport(), view->visualItemRect(variable->ItemWidget()).center());
             // Checked before "Edit", so that a click that missed shows up here and not as a name
             // editor that never opens.
             ASSERT_EQ(e->VarTree->Selected(), variable);
             ClickOn(e->EditB->Widget());
           }},
          {"the variable's name being edited",
           [] {
             // This is polled every 20 ms, also at moments when the form is not there, hence the
             // test for null before the tree is touched.
             auto* e = Shown<rpt::TrptVarEditorForm>();
             return e && NameEditor(e->VarTree);
           },
           [] {
             QLineEdit* edit = NameEditor(Shown<rpt::TrptVarEditorForm>()->VarTree);
             // Selects the default name, so that the typing replaces it whatever the editor had
             // selected on opening.
             Keys(edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(edit, QStringLiteral("Harvest"));
             Keys(edit, Qt::Key_Return);
           }},
          {"the variable renamed",
           [] {
             // The new text alone is not enough: the name editor must be gone too, or the next
             // clicks would reach a form still busy with the name.
             auto* e = Shown<rpt::TrptVarEditorForm>();
             return e && e->VarTree->Selected() &&
                    e->VarTree->Selected()->Text() == QLatin1String("Harvest") &&
                    !NameEditor(e->VarTree);
           },
           [] {
             auto* e = Shown<rpt::TrptVarEditorForm>();
             QWidget* expr = e->ExprMemo->Widget();
             ClickOn(expr);
             // The result, 42, appears nowhere in what is typed. Finding "Lot 42" later thus
             // proves that the expression was computed and not just copied.
             QTest::keyClicks(expr, QStringLiteral("6 * 7"));
             e->Widget()->grab().save(QStringLiteral("pictures/app_variables_editor.png"));
             ClickOn(e->OkB->Widget());
           }},
          // The device line's text.
          {"the variables editor closed",
           [] { return !Shown<rpt::TrptVarEditorForm>() && DesignerOnTop() && Memo(kDevice); },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             TrptMemoView* device = Memo(kDevice);
             // Aims inside the memo, 20 to the right of its left edge and at half its height: with
             // a top of 100 and a height of 20, y is 110.
             DoubleClickOn(Surface(d), At(d, double(device->AbsLeft()) + 20,
                                          double(device->AbsTop()) + double(device->Height()) / 2));
           }},
          {"the text editor", [] { return Shown<rpt::TrptMemoEditorForm>() != nullptr; },
           [] {
             auto* editor = Shown<rpt::TrptMemoEditorForm>();
             QWidget* memo = editor->Memo->Widget();
             Keys(memo, Qt::Key_A, Qt::ControlModifier);
             // The whole old text was selected just before, so nothing of it remains. The brackets
             // mark the part that the report replaces with the variable's value.
             QTest::keyClicks(memo, QStringLiteral("Lot [Harvest]"));
             ClickOn(editor->OkB->Widget());
           }},
          // Report, "Styles...".
          {"the text editor closed",
           [] { return !Shown<rpt::TrptMemoEditorForm>() && DesignerOnTop(); },
           [&] {
             // Read back from the report's memo after the editor has closed, so it shows what was
             // stored and not what was typed. It stays empty if no such memo is found, and the
             // comparison after the run then fails.
             deviceText = Memo("Lot ") ? Memo("Lot ")->Text().trimmed() : QString();
             ClickMenuBar(OpenDesigner(), "ReportMenu");
           }},
          {"the Report menu again", [] { return MenuShows(OpenDesigner(), "ReportStylesMI"); },
           [] { ClickMenuItem(OpenDesigner(), "ReportStylesMI"); }},
          {"the style editor", [] { return Shown<rpt::TrptStyleEditorForm>() != nullptr; },
           [] { ClickOn(Shown<rpt::TrptStyleEditorForm>()->AddB->Widget()); }},
          {"the style's name being edited",
           [] {
             auto* e = Shown<rpt::TrptStyleEditorForm>();
             return e && NameEditor(e->StylesTV);
           },
           [] {
             QLineEdit* edit = NameEditor(Shown<rpt::TrptStyleEditorForm>()->StylesTV);
             Keys(edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(edit, QStringLiteral("Small"));
             Keys(edit, Qt::Key_Return);
           }},
          {"the style named",
           [] {
             auto* e = Shown<rpt::TrptStyleEditorForm>();
             return e && e->StylesTV->Selected() &&
                    e->StylesTV->Selected()->Text() == QLatin1String("Small") &&
                    !NameEditor(e->StylesTV);
           },
           [] {
             auto* e = Shown<rpt::TrptStyleEditorForm>();
             // A click toggles the box, so one that is already ticked must be left alone.
             if (!e->ApplyFontCB->Checked()) ClickOn(e->ApplyFontCB->Widget());
             // A click on a disabled button does nothing, and the session would then wait for the
             // font dialog until its limit ran out.
             ASSERT_TRUE(e->FontB->Enabled());
             // The dialog may run its own message loop inside this click. The act is then still
             // under way while the next steps work in the dialog, and it ends only after their OK.
             ClickOn(e->FontB->Widget());
           }},
          {"the font dialog", [] { return FontDialog() != nullptr; },
           [] {
             QFontDialog* dialog = FontDialog();
             // The size list: the one holding "72".
             QListView* sizes = nullptr;
             // Invalid until a row "10" is found, so a size list without that entry is caught by
             // the check below.
             QModelIndex ten;
             // The dialog has several lists, for instance of families and sizes. They are told
             // apart by content, which does not depend on their order or object names.
             for (QListView* list : dialog->findChildren<QListView*>()) {
               const auto found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                       QStringLiteral("72"), 1, Qt::MatchExactly);
               if (found.isEmpty()) continue;
               sizes = list;
               const auto hits = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                      QStringLiteral("10"), 1, Qt::MatchExactly);
               if (!hits.isEmpty()) ten = hits.front();
             }
             ASSERT_NE(sizes, nullptr);
             ASSERT_TRUE(ten.isValid());
             // As in the variables tree, the row must be in view before its rectangle is used for
             // the click.
             sizes->scrollTo(ten);
             ClickOn(sizes->viewport(), sizes->visualRect(ten).center());
             auto* buttons = dialog->findChild<QDialogButtonBox*>();
             ASSERT_NE(buttons, nullptr);
             // Taken by its standard role and not by its caption, so the language of the dialog
             // does not matter.
             ClickOn(buttons->button(QDialogButtonBox::Ok));
           }},
          {"the style's font",
           [] { return !FontDialog() && Shown<rpt::TrptStyleEditorForm>() != nullptr; },
           [] {
             auto* e = Shown<rpt::TrptStyleEditorForm>();
             e->Widget()->grab().save(QStringLiteral("pictures/app_style_editor.png"));
             ClickOn(e->OkB->Widget());
           }},
          // The title takes the style in the inspector.
          {"the style editor closed",
           [] { return !Shown<rpt::TrptStyleEditorForm>() && DesignerOnTop() && Memo(kTitle); },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             TrptMemoView* title = Memo(kTitle);
             const QPoint at = At(d, double(title->AbsLeft()) + 12,
                                  double(title->AbsTop()) + double(title->Height()) / 2);
             MoveTo(Surface(d), at);
             // The title must be selected before the list is opened, since the inspector's Style
             // row belongs to the selected object.
             ClickOn(Surface(d), at);
             OpenList(Inspector(d), "Style");
           }},
          {"the style list", [] { return ListOpen(OpenDesigner()); },
           [] { PickFromList(Inspector(OpenDesigner()), "Small"); }},
          // "Preview" (Ctrl+P).
          {"the style applied",
           [] {
             // Waits for the list to close and for the memo itself to hold the style, so that
             // Ctrl+P neither goes to an open list nor previews the old look.
             return ListClosed(OpenDesigner()) && Memo(kTitle) &&
                    Memo(kTitle)->Style() == QLatin1String("Small");
           },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_styled.png"));
             // The preview is modal, so this act can still be under way during the next step,
             // whose Escape lets it return.
             Keys(Surface(d), Qt::Key_P, Qt::ControlModifier);
           }},
          {"the designer's preview", [] { return DesignerPreview() != nullptr; },
           [&] {
             rpt::TrptPreviewForm* p = DesignerPreview();
             p->Widget()->grab().save(QStringLiteral("pictures/app_variable_preview.png"));
             // If the pages are of another type the pointer is null, the loop is skipped and the
             // empty text fails the check after the run.
             auto* pages = dynamic_cast<rpt::TrptPreviewPages*>(Main()->rptReport1->PreviewPages());
             for (int i = 0; pages && i < pages->Count(); ++i)
               for (const testsupport::OutBand& b : testsupport::ReadPage(pages, i))
                 if (b.Kind == "TrptReportTitle") previewTitle += b.Text.simplified();
             // Sent last, because the pages are read while the preview is still open.
             Keys(p->Preview()->Widget(), Qt::Key_Escape);
           }},
          {"the designer again", [] { return DesignerOnTop(); },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             // Saving first leaves no changes behind, so closing raises no save question, for
             // which this session has no step.
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner("styled.pdf"));
  UserSteps steps(std::move(session));
  // After a session that did not get through, the texts may be empty and the PDF absent, so the
  // checks below would say nothing new.
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;
  EXPECT_EQ(deviceText, QStringLiteral("Lot [Harvest]"));
  EXPECT_TRUE(previewTitle.contains(QStringLiteral("Lot 42"))) << previewTitle.toStdString();
  const QString pdf = dir.filePath(QStringLiteral("styled.pdf"));
  // The "-" makes the tool write the text to its standard output, where it can be searched.
  const auto text = testsupport::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.out.contains(QStringLiteral("Lot 42"))) << text.out.toStdString();
  // The title's words in 10 pt (16 pt in the template): pdftotext's box of
  // a word is about 1.15 times the font's size high.
  const auto boxes =
      testsupport::RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
  // Captures the top and bottom of the box around one word of the title.
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">measurements</word>)re"));
  const auto m = word.match(boxes.out);
  ASSERT_TRUE(m.hasMatch()) << boxes.out.toStdString();
  const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
  // At 10 pt the box is about 10 * 1.15 = 11.5 high, and 10 to 13 passes. The template's 16 pt
  // would give about 18.4, far outside, so a style that was not applied is noticed.
  EXPECT_NEAR(height, 11.5, 1.5);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
