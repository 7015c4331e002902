// The designed report's history without a window: undo and redo of edits
// to objects and to the script, one page's history in the preview's page
// designer, and copying and pasting objects through the clipboard's text.
#include <gtest/gtest.h>

#include "platform/rtl/list.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/document/designerclipboard.h"
#include "report/designer/document/undobuffer.h"
#include "report/model/bandkinds.h"
#include "report/model/editors.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

using DocumentHistory = DocumentTest;

TEST_F(DocumentHistory, UndoAndRedoWalkTheEditsAndTheScriptBothWays) {
  EXPECT_EQ(Doc().UndoSteps(), 0);
  EXPECT_FALSE(Doc().Undo());
  ASSERT_EQ(Doc().Page(), Report->Pages(1));

  Find<TrptMemoView>("Memo1")->SetText(QStringLiteral("Temperature"));
  Changed();
  Report->ScriptText()->SetText(QStringLiteral("// second"));
  Find<TrptMemoView>("Memo1")->SetLeft(60);
  Changed();
  EXPECT_EQ(Doc().UndoSteps(), 2);
  EXPECT_EQ(Doc().RedoSteps(), 0);

  const int reloads = Designer->PageReloads;
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Designer->PageReloads, reloads + 1);
  EXPECT_EQ(Find<TrptMemoView>("Memo1")->Left(), 10);
  EXPECT_EQ(Find<TrptMemoView>("Memo1")->Text().trimmed(), QStringLiteral("Temperature"));
  EXPECT_FALSE(Report->ScriptText()->Text().contains(QStringLiteral("second")));
  // The page shown again is the one that was current, its objects listed.
  EXPECT_EQ(Doc().Page(), Report->Pages(1));
  EXPECT_GE(Doc().Objects().IndexOf(Find<TrptMemoView>("Memo1")), 0);

  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Find<TrptMemoView>("Memo1")->Text().trimmed(), QStringLiteral("Moisture"));
  EXPECT_FALSE(Doc().Undo());
  EXPECT_EQ(Doc().RedoSteps(), 2);

  ASSERT_TRUE(Doc().Redo());
  ASSERT_TRUE(Doc().Redo());
  EXPECT_FALSE(Doc().Redo());
  EXPECT_EQ(Find<TrptMemoView>("Memo1")->Left(), 60);
  EXPECT_TRUE(Report->ScriptText()->Text().contains(QStringLiteral("second")));
  EXPECT_EQ(Doc().UndoSteps(), 2);

  // A new edit drops what could be redone.
  ASSERT_TRUE(Doc().Undo());
  Find<TrptMemoView>("Memo1")->SetTop(9);
  Changed();
  EXPECT_EQ(Doc().RedoSteps(), 0);
}

TEST_F(DocumentHistory, APageDesignedAloneUndoesThatPageInItsPlace) {
  auto* second = new TrptReportPage(Report.get());
  second->SetName(QStringLiteral("Page2"));
  Designer = std::make_unique<TrptHeadlessDesigner>(Report.get(), true);
  Designer->ReloadPages(1);
  Doc().RecordChange();
  auto* memo = Find<TrptMemoView>("Memo1");
  memo->SetText(QStringLiteral("Changed"));
  Changed();

  ASSERT_TRUE(Doc().Undo());
  // A new page of the same kind and name in the same place, with the
  // content of the step before.
  EXPECT_EQ(Report->Pages(1), Doc().Page());
  EXPECT_EQ(Doc().Page()->Name(), QStringLiteral("Page1"));
  EXPECT_EQ(Report->Pages(2), second);
  EXPECT_EQ(Find<TrptMemoView>("Memo1")->Text().trimmed(), QStringLiteral("Moisture"));
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(Find<TrptMemoView>("Memo1")->Text().trimmed(), QStringLiteral("Changed"));
  EXPECT_EQ(Report->Pages(1), Doc().Page());
}

TEST_F(DocumentHistory, CopiedObjectsComeBackUnderNewNamesAndSelected) {
  Doc().SelectedObjects().Clear();
  Doc().SelectedObjects().Add(Find<TrptMemoView>("Memo1"));
  Doc().Clipboard().Copy();
  EXPECT_TRUE(Designer->ClipboardText().startsWith(QLatin1String(rptClipboardHeader)));
  EXPECT_TRUE(Doc().Clipboard().PasteAvailable());

  ASSERT_TRUE(Doc().Clipboard().Paste());
  ASSERT_EQ(Doc().SelectedObjects().Count(), 1);
  auto* pasted = dynamic_cast<TrptMemoView*>(Doc().SelectedObjects().Items(0));
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted, Find<TrptMemoView>("Memo1"));
  EXPECT_NE(pasted->Name(), QStringLiteral("Memo1"));
  EXPECT_EQ(pasted->Text().trimmed(), QStringLiteral("Moisture"));
  EXPECT_EQ(pasted->Page(), Doc().Page());

  // Text in no format of the designer pastes nothing.
  Designer->SetClipboardText(QStringLiteral("Memo1"));
  EXPECT_FALSE(Doc().Clipboard().PasteAvailable());
  const int count = Doc().Page()->AllObjects().size();
  EXPECT_FALSE(Doc().Clipboard().Paste());
  EXPECT_EQ(int(Doc().Page()->AllObjects().size()), count);
}

}  // namespace
