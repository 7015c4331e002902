// The debugger's panes: the value texts of evaluated expressions (and the
// compiler's message for one that does not compile), the watch list's
// entries while no script runs and while one is held, and the breakpoint
// list kept in step with its code editor.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>
#include <memory>

#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/keys.h"
#include "platform/ui/memo.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/debugger/breakpointsform.h"
#include "report/designer/debugger/evaluateform.h"
#include "report/designer/debugger/watchform.h"
#include "report/script/script.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

class DebuggerPanes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::App(); }
};

TEST_F(DebuggerPanes, ValueTextsOfEvaluatedExpressions) {
  sc::TscScript script(nullptr);
  script.AddRTTI();
  script.SetSyntaxType(QStringLiteral("PascalScript"));
  script.Lines().SetText(QStringLiteral("var n: Integer;\nbegin\n  n := 7;\nend."));
  ASSERT_TRUE(script.Compile()) << script.ErrorMsg().toStdString();
  script.Execute();
  struct Row {
    const char* Expression;
    const char* Text;
  };
  const Row rows[] = {{"1 + 2", "3"},    {"'grain' + 's'", "'grains'"},
                      {"1 < 2", "True"}, {"n > 10", "False"},
                      {"n * 2", "14"},   {"Null", "Null"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Expression);
    EXPECT_EQ(rptEvaluateText(&script, QString::fromLatin1(row.Expression)),
              QString::fromLatin1(row.Text));
  }
  // An expression that does not compile shows the compiler's message.
  const String bad = rptEvaluateText(&script, QStringLiteral("n +"));
  EXPECT_TRUE(script.EvaluteRiseError());
  EXPECT_FALSE(bad.isEmpty());
  EXPECT_EQ(rptEvaluateText(nullptr, QStringLiteral("1")), String());
}

TEST_F(DebuggerPanes, EvaluateDialogShowsTheValueAndWatchModeAsksOnly) {
  sc::TscScript script(nullptr);
  script.AddRTTI();
  script.SetSyntaxType(QStringLiteral("PascalScript"));
  TrptEvaluateForm form(nullptr);
  form.SetScript(&script);
  form.ExpressionE->SetText(QStringLiteral("2 * 21"));
  rtl::Word enter = ui::VK_RETURN;
  form.ExpressionE->OnKeyDown(form.ExpressionE, enter, {});
  EXPECT_EQ(form.ResultM->Text(), QStringLiteral("42"));
  EXPECT_EQ(form.Caption(), QStringLiteral("Evaluate"));
  TrptEvaluateForm watch(nullptr);
  watch.SetIsWatch(true);
  watch.Show();
  EXPECT_TRUE(watch.OkB->Visible());
  EXPECT_TRUE(watch.CancelB->Visible());
  EXPECT_FALSE(watch.ResultM->Visible());
  EXPECT_EQ(watch.ClientHeight(), watch.OkB->Top() + watch.OkB->Height() + 4);
  watch.Hide();
}

TEST_F(DebuggerPanes, WatchEntries) {
  sc::TscScript script(nullptr);
  script.AddRTTI();
  script.SetSyntaxType(QStringLiteral("PascalScript"));
  script.Lines().SetText(QStringLiteral("var n: Integer;\nbegin\n  n := 5;\nend."));
  ASSERT_TRUE(script.Compile());
  script.Execute();
  TrptWatchForm form(nullptr);
  form.Watches() = {{QStringLiteral("n"), true}, {QStringLiteral("n + 1"), false}};
  auto entries = [&] {
    QStringList list;
    for (int i = 0; i < form.WatchLBCB->Count(); ++i)
      list << form.WatchLBCB->Items(i) + (form.WatchLBCB->Checked(i) ? "+" : "-");
    return list;
  };
  struct Row {
    const char* Name;
    sc::TscScript* Script;
    bool Running;
    QStringList Entries;
  };
  const Row rows[] = {
      {"no script", nullptr, true, {"n: not accessible+", "n + 1: disabled-"}},
      {"not running", &script, false, {"n: not accessible+", "n + 1: disabled-"}},
      {"held", &script, true, {"n: 5+", "n + 1: disabled-"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    form.SetScript(row.Script);
    form.SetScriptRunning(row.Running);
    form.UpdateWatches();
    EXPECT_EQ(entries(), row.Entries);
  }
  // Without a selected entry Delete and Edit change nothing; with one,
  // Delete removes it. The "Local" tab shows the grid and no Add.
  form.WatchLBCB->SetItemIndex(-1);
  form.DeleteBClick(nullptr);
  EXPECT_EQ(form.Watches().size(), 2u);
  form.WatchLBCB->SetItemIndex(1);
  form.DeleteBClick(nullptr);
  ASSERT_EQ(form.Watches().size(), 1u);
  EXPECT_EQ(form.Watches()[0].Expression, QStringLiteral("n"));
  form.ListTB->SetTabIndex(1);
  form.UpdateWatches();
  EXPECT_FALSE(form.AddB->Enabled());
  EXPECT_FALSE(form.WatchLBCB->Visible());
  EXPECT_EQ(form.WatchLB->Cells(0, 0), QStringLiteral("Name"));
  EXPECT_EQ(form.WatchLB->RowCount(), 2);
}

TEST_F(DebuggerPanes, BreakpointListFollowsItsEditor) {
  auto memo = std::make_unique<TrptSyntaxMemo>(nullptr);
  memo->Lines()->SetText(QStringLiteral("begin\n  a;\n  b;\n  c;\nend."));
  auto form = std::make_unique<TrptBreakPointsForm>(nullptr);
  form->SetSynMemo(memo.get());
  EXPECT_EQ(form->BreakPGR->RowCount(), 2);
  EXPECT_EQ(form->BreakPGR->Cells(1, 0), QStringLiteral("Line"));
  memo->AddBreakPoint(3, QStringLiteral("x > 1"), String());
  memo->AddBreakPoint(2, String(), String());
  ASSERT_EQ(form->BreakPGR->RowCount(), 3) << "each breakpoint shows at once";
  QStringList rows;
  for (int r = 1; r < 3; ++r)
    rows << form->BreakPGR->Cells(0, r) + "," + form->BreakPGR->Cells(1, r) + "," +
                form->BreakPGR->Cells(2, r);
  // Enabled shows a tick, as the designer shows a Boolean elsewhere (never
  // the number a Boolean is stored as).
  const QString tick = QStringLiteral("\u2713");
  EXPECT_TRUE(rows.contains(tick + QStringLiteral(",3,x > 1"))) << rows.join('|').toStdString();
  EXPECT_TRUE(rows.contains(tick + QStringLiteral(",2,"))) << rows.join('|').toStdString();
  // Toggling in the list disables it in the editor; Delete deletes it there.
  const int row3 = form->BreakPGR->Cells(1, 1) == QStringLiteral("3") ? 1 : 2;
  form->BreakPGR->SetRow(row3);
  form->ToggleEnableBClick(nullptr);
  EXPECT_FALSE(memo->IsActiveBreakPoint(3));
  EXPECT_TRUE(memo->IsBreakPoint(3));
  EXPECT_EQ(form->BreakPGR->Cells(0, row3), String());
  {
    form->Widget()->resize(320, 120);
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("breakpoint_list.png"));
    EXPECT_TRUE(form->Widget()->grab().save(file)) << file.toStdString();
  }
  // The list read again keeps the marks; toggled back, the tick returns.
  form->UpdateList();
  EXPECT_EQ(form->BreakPGR->Cells(0, row3), String());
  EXPECT_EQ(form->BreakPGR->Cells(0, 3 - row3), tick);
  form->BreakPGR->SetRow(row3);
  form->ToggleEnableBClick(nullptr);
  EXPECT_TRUE(memo->IsActiveBreakPoint(3));
  EXPECT_EQ(form->BreakPGR->Cells(0, row3), tick);
  form->BreakPGR->SetRow(row3);
  form->DeleteBClick(nullptr);
  EXPECT_FALSE(memo->IsBreakPoint(3));
  EXPECT_EQ(form->BreakPGR->RowCount(), 2);
  // The empty row below the heading does nothing.
  memo->DeleteBreakPoint(2);
  ASSERT_EQ(form->BreakPGR->RowCount(), 2);
  form->BreakPGR->SetRow(1);
  form->ToggleEnableBClick(nullptr);
  form->DeleteBClick(nullptr);
  EXPECT_EQ(form->RowBreakPoint(1), nullptr);
  EXPECT_EQ(form->BreakPGR->Cells(1, 1), String());
  // Freed, the form lets go of the editor, which keeps working.
  form.reset();
  memo->AddBreakPoint(4, String(), String());
  EXPECT_TRUE(memo->IsBreakPoint(4));
  // And an editor freed first leaves the form without it.
  auto other = std::make_unique<TrptBreakPointsForm>(nullptr);
  other->SetSynMemo(memo.get());
  memo.reset();
  EXPECT_EQ(other->SynMemo(), nullptr);
  other->UpdateList();
  EXPECT_EQ(other->BreakPGR->RowCount(), 2);
}

}  // namespace
