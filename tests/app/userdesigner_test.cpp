// A user changes the report template through the program: the whole
// program runs (its start, windows and message loop) on the simulated
// meter, and every click, drag and key reaches its windows the way the
// display delivers them. Download, tick the results, "Report", a right
// click on the preview's Edit button and "Show template"; in the designer
// the title is dragged 2 cm to the right, three column captions are taken
// by a rubber band, deleted and brought back with Ctrl+Z; Ctrl+S saves and
// Alt+X closes. "Export to PDF" then prints the title about 57 pt further
// right than before, and the three captions are still there. Another
// session double-clicks a result cell, builds its text in the expression
// editor and gives it a one-decimal display format, which the exported PDF
// shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/texteditors/expreditor.h"
#include "report/designer/texteditors/formateditor.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/engine/enginebases.h"
#include "report/model/band.h"
#include "report/model/displayformat.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using rpt::TrptComponent;
using rpt::TrptDesignerForm;
using rpt::TrptMemoView;
using rpt::TrptPreviewForm;

const char* const kTitle = "Grain moisture measurements";
const char* const kCaptions[] = {"Date and time", "Moisture, %", "Temperature, °C"};

// Where pdftotext puts the title's first word on the first page (xMin in
// points); -1 when it is not there.
double TitleX(const QString& pdf) {
  const auto r =
      testsupport::RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  // The first "Grain" of the page is the title's (the device line below
  // it begins with "Grain" too).
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>Grain</word>)re"));
  double x = -1, top = 1e9;
  for (auto it = word.globalMatch(r.out); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(2).toDouble() < top) {
      top = m.captured(2).toDouble();
      x = m.captured(1).toDouble();
    }
  }
  return x;
}

using UserChangesTheTemplate = UserSession;

TEST_F(UserChangesTheTemplate, MovesTheTitleAndUndoesADeletionThenExportsThePDF) {
  double titleLeft = -1, moved = -1;
  int selected = 0, afterDelete = -1, afterUndo = -1;
  bool savedClean = false;
  const QString templ = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  const QByteArray original = [&] {
    QFile f(templ);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();

  std::vector<UserStep> session{
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [] { ClickOn(Main()->ButtonConnect->Widget()); }},
      {"the download", [] { return Idle() && Main()->LastDownload.Stored == 2; },
       [] {
         ClickCell(Main()->uxdbGrHobjects, 0, 1);
         ClickCell(Main()->uxdbGrHresults, 0, 1);
         ClickCell(Main()->uxdbGrHobjects, 0, 2);
         ClickCell(Main()->uxdbGrHresults, 0, 1);
       }},
      {"the ticks", [] { return Idle(); }, [this] { ExportPDF("before.pdf"); }},
      {"the first PDF", [this] { return Idle() && Written("before.pdf"); },
       [] { ClickOn(Main()->btnRaport->Widget()); }},
      {"the preview",
       [] {
         TrptPreviewForm* p = ReadyPreview();
         return p && p->DesignerB->Visible() && p->DesignerB->Enabled();
       },
       [] {
         TrptPreviewForm* p = ReadyPreview();
         p->ToolBar->Widget()->grab().save(QStringLiteral("pictures/app_preview_edit.png"));
         ClickOn(p->DesignerB->Widget(), Qt::RightButton);
       }},
      ShowTemplateFromEditMenu(),
      {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
       [&] {
         TrptDesignerForm* d = OpenDesigner();
         d->Widget()->grab().save(QStringLiteral("pictures/app_designer_template.png"));
         TrptMemoView* title = FindMemo(d->Page(), QString::fromUtf8(kTitle));
         ASSERT_NE(title, nullptr);
         titleLeft = double(title->Left());
         const QString name = title->Name();
         const double x = double(title->AbsLeft()) + 40, y = double(title->AbsTop()) + 10;
         DragOn(Surface(d), At(d, x, y), At(d, x + 20 * double(rpt::rptPixelsPerMm), y));
         // The surface keeps its objects; the designer may have re-read them.
         if (TrptComponent* now = d->Page()->FindObject(name))
           moved = double(now->Left()) - titleLeft;
       }},
      {"the title moved", [] { return OpenDesigner() != nullptr; },
       [&] {
         TrptDesignerForm* d = OpenDesigner();
         auto* header =
             dynamic_cast<rpt::TrptBand*>(d->Page()->FindObject(QStringLiteral("Header1")));
         ASSERT_NE(header, nullptr);
         // A rubber band (Ctrl, as it starts over a band) through the
         // column captions.
         const double top = double(header->AbsTop()), left = double(header->AbsLeft());
         DragOn(Surface(d), At(d, left + 30, top + 6), At(d, left + 400, top + 14),
                Qt::ControlModifier);
         selected = d->SelectedObjects().Count();
         Keys(Surface(d), Qt::Key_Delete);
         afterDelete = 0;
         for (const char* c : kCaptions)
           afterDelete += FindMemo(d->Page(), QString::fromUtf8(c)) != nullptr;
         Keys(Surface(d), Qt::Key_Z, Qt::ControlModifier);
         afterUndo = 0;
         for (const char* c : kCaptions)
           afterUndo += FindMemo(d->Page(), QString::fromUtf8(c)) != nullptr;
         d->Widget()->grab().save(QStringLiteral("pictures/app_designer_changed.png"));
         Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
         savedClean = !d->Modified();
         Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
       }},
  };
  AppendSteps(session, FromTheDesigner("after.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;
  EXPECT_NEAR(moved, 20 * double(rpt::rptPixelsPerMm), 4);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(afterDelete, 0);
  EXPECT_EQ(afterUndo, 3);
  EXPECT_TRUE(savedClean);
  {
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NE(f.readAll(), original);
  }

  const double before = TitleX(dir.filePath(QStringLiteral("before.pdf")));
  const double after = TitleX(dir.filePath(QStringLiteral("after.pdf")));
  ASSERT_GT(before, 0);
  // 2 cm is 56.7 pt.
  EXPECT_NEAR(after - before, 56.7, 2.5) << before << " -> " << after;
  const auto text =
      testsupport::RunTool(QStringLiteral("pdftotext"),
                           {dir.filePath(QStringLiteral("after.pdf")), QStringLiteral("-")});
  // The captions, and the results the user ticked below them.
  for (const char* c : {kCaptions[0], kCaptions[1], kCaptions[2], "17.3", "13.8"})
    EXPECT_TRUE(text.out.contains(QString::fromUtf8(c))) << c << "\n" << text.out.toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// A double click on the moisture cell of the result rows opens the text
// editor: its text is replaced by an expression built in the expression
// editor (the moisture field double-clicked in the data tree, " / 3" typed
// after it) and the Format tab gets "%2.1f". The exported PDF shows the
// two results divided by three with one decimal.
TEST_F(UserChangesTheTemplate, FormatsAFieldInsertedThroughTheExpressionEditor) {
  QString oldText, newText, storedFormat;
  std::vector<UserStep> session = ToTheDesigner(2);
  session.insert(
      session.end(),
      {
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             TrptMemoView* cell = FindMemo(d->Page(), QStringLiteral("[rptDBWyniki.\"DANE1\"]"));
             ASSERT_NE(cell, nullptr);
             oldText = cell->Text();
             const QPoint at = At(d, double(cell->AbsLeft()) + double(cell->Width()) / 2,
                                  double(cell->AbsTop()) + double(cell->Height()) / 2);
             DoubleClickOn(Surface(d), at);
           }},
          {"the text editor", [] { return Shown<rpt::TrptMemoEditorForm>(); },
           [] {
             auto* editor = Shown<rpt::TrptMemoEditorForm>();
             QWidget* memo = editor->Memo->Widget();
             Keys(memo, Qt::Key_A, Qt::ControlModifier);
             ClickOn(editor->ExprB->Widget());
           }},
          {"the expression editor", [] { return Shown<rpt::TrptExprEditorForm>(); },
           [] {
             auto* editor = Shown<rpt::TrptExprEditorForm>();
             ui::TTreeView* tree = editor->DataTree()->DataTree;
             ui::TTreeNode* field = nullptr;
             for (int i = 0; i < tree->Items()->Count() && !field; ++i) {
               ui::TTreeNode* n = tree->Items()->Item(i);
               if (n->Text() == QLatin1String("DANE1") && n->Parent() &&
                   n->Parent()->Text().contains(QLatin1String("Wyniki"), Qt::CaseInsensitive))
                 field = n;
             }
             ASSERT_NE(field, nullptr);
             auto* view = qobject_cast<QTreeWidget*>(tree->Widget());
             ASSERT_NE(view, nullptr);
             view->scrollToItem(field->ItemWidget());
             const QPoint at = view->visualItemRect(field->ItemWidget()).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::keyClicks(editor->ExprMemo->Widget(), QStringLiteral(" / 3"));
             editor->Widget()->grab().save(QStringLiteral("pictures/app_expression_editor.png"));
             ClickOn(editor->OkB->Widget());
           }},
          {"the expression in the text",
           [] {
             auto* editor = Shown<rpt::TrptMemoEditorForm>();
             return editor && !Shown<rpt::TrptExprEditorForm>() &&
                    editor->Memo->Lines()->Text().contains(QLatin1String("/ 3"));
           },
           [] {
             auto* editor = Shown<rpt::TrptMemoEditorForm>();
             auto* tabs = qobject_cast<QTabWidget*>(editor->PageControl->Widget());
             ASSERT_NE(tabs, nullptr);
             QTabBar* bar = tabs->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
           }},
          {"the Format tab",
           [] {
             auto* editor = Shown<rpt::TrptMemoEditorForm>();
             return editor && editor->PageControl->ActivePage() == editor->FormatTS;
           },
           [] {
             auto* editor = Shown<rpt::TrptMemoEditorForm>();
             rpt::TrptFormatEditorForm* format = editor->FormatEditor();
             auto* list = qobject_cast<QListWidget*>(format->CategoryLB->Widget());
             ASSERT_NE(list, nullptr);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                               list->visualItemRect(list->item(1)).center());
             QWidget* edit = format->FormatE->Widget();
             ClickOn(edit);
             Keys(edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(edit, QStringLiteral("%2.1f"));
             editor->Widget()->grab().save(QStringLiteral("pictures/app_memo_editor_format.png"));
             ClickOn(editor->OkB->Widget());
           }},
          {"the text editor closed",
           [] { return !Shown<rpt::TrptMemoEditorForm>() && OpenDesigner(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             TrptMemoView* cell = FindMemo(d->Page(), QStringLiteral("[<rptDBWyniki.\"DANE1\">"));
             ASSERT_NE(cell, nullptr);
             newText = cell->Text();
             storedFormat =
                 cell->Formats()->Count() ? cell->Formats()->Items(0)->FormatStr() : QString();
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_formatted.png"));
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner("formatted.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;
  EXPECT_TRUE(oldText.startsWith(QStringLiteral("[rptDBWyniki.\"DANE1\"]")));
  EXPECT_EQ(newText.trimmed(), QStringLiteral("[<rptDBWyniki.\"DANE1\"> / 3]"));
  EXPECT_EQ(storedFormat, QStringLiteral("%2.1f"));
  const auto text =
      testsupport::RunTool(QStringLiteral("pdftotext"),
                           {dir.filePath(QStringLiteral("formatted.pdf")), QStringLiteral("-")});
  // 17.3 / 3 and 13.8 / 3 with one decimal; never more decimals.
  for (const char* v : {"5.8", "4.6"})
    EXPECT_TRUE(text.out.contains(QString::fromUtf8(v))) << v << "\n" << text.out.toStdString();
  EXPECT_FALSE(text.out.contains(QStringLiteral("5.77"))) << text.out.toStdString();
  EXPECT_FALSE(text.out.contains(QStringLiteral("4.60"))) << text.out.toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
