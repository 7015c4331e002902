// The designer window's clipboard commands: copy, paste and cut through
// the desktop's clipboard, with the pasted objects following the pointer
// until a click drops them.
#include "report/designer/document/designerclipboard.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "platform/rtl/streams.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/clipboard.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

// The selection as a click makes it, with the commands' states that follow.
void Select(TrptDesignerForm* designer, std::initializer_list<TrptComponent*> objects) {
  designer->SelectedObjects().Clear();
  for (TrptComponent* obj : objects) designer->SelectedObjects().Add(obj);
  designer->RefreshToolbarStates();
}

class ClipboardTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Loose = new TrptMemoView(Page1);
    Loose->SetName(QStringLiteral("Loose"));
    Loose->SetBounds(100, 50, 120, 20);
    Loose->SetText(QStringLiteral("Moisture"));
  }
  TrptMemoView* Loose = nullptr;
};

TEST_F(ClipboardTest, CopyAndPasteGoThroughTheDesktopsClipboard) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ui::Clipboard()->SetAsText(QStringLiteral("plain text"));
  EXPECT_FALSE(designer->Document().Clipboard().PasteAvailable());
  designer->RefreshToolbarStates();
  EXPECT_FALSE(designer->PasteCmd->Enabled());

  Select(designer, {Loose});
  designer->CopyCmd->Execute();
  EXPECT_TRUE(ui::Clipboard()->AsText().startsWith(QStringLiteral("#RE3 clipboard#")));
  EXPECT_TRUE(designer->PasteCmd->Enabled());
  const int objects = int(Page1->AllObjects().size());
  designer->PasteCmd->Execute();
  EXPECT_EQ(int(Page1->AllObjects().size()), objects + 1);
  // The pasted object follows the pointer; the click that drops it
  // reports the change.
  EXPECT_FALSE(designer->Modified());
  QTest::mouseClick(designer->Workspace->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 2);

  // Cut takes the selection away and marks the change.
  Select(designer, {Loose});
  designer->CutCmd->Execute();
  EXPECT_EQ(Report->FindObject(QStringLiteral("Loose")), nullptr);
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 3);
  designer->UndoCmd->Execute();
  EXPECT_NE(Report->FindObject(QStringLiteral("Loose")), nullptr);
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

// With only the page selected there is nothing to cut or copy: both
// commands are off, and neither they nor a paste that makes no object add
// an undo step or mark the report changed.
TEST_F(ClipboardTest, NothingToCutCopyOrPasteAddsNoUndoStep) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Select(designer, {Page1});
  EXPECT_FALSE(designer->CutCmd->Enabled());
  EXPECT_FALSE(designer->CopyCmd->Enabled());
  const int steps = designer->Document().UndoBuffer().UndoCount();
  const int objects = int(Page1->AllObjects().size());
  ui::Clipboard()->SetAsText(QStringLiteral("kept"));
  designer->CopyCmd->Execute();
  EXPECT_EQ(ui::Clipboard()->AsText(), QStringLiteral("kept"));
  designer->CutCmd->Execute();
  // The designer's text with no object in it, left by an earlier copy.
  ui::Clipboard()->SetAsText(QStringLiteral("#RE3 clipboard#\n\r"));
  designer->PasteCmd->Execute();
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), steps);
  EXPECT_EQ(int(Page1->AllObjects().size()), objects);
  EXPECT_FALSE(designer->Modified());
  // One object selected with the page: both commands are on again.
  Select(designer, {Page1, Loose});
  EXPECT_TRUE(designer->CutCmd->Enabled());
  EXPECT_TRUE(designer->CopyCmd->Enabled());
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

// Pasted with Ctrl+V, the objects follow the pointer and are one change,
// made when the click drops them: releasing the keys changes nothing.
TEST_F(ClipboardTest, CtrlVPastesOneChangeMadeWhereTheObjectsAreDropped) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Select(designer, {Loose});
  designer->CopyCmd->Execute();
  const int steps = designer->Document().UndoBuffer().UndoCount();
  QWidget* surface = designer->Workspace->Widget();
  QTest::keyClick(surface, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(designer->Workspace->SimulatingMove());
  EXPECT_FALSE(designer->Modified());
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), steps);
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  EXPECT_FALSE(designer->Workspace->SimulatingMove());
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), steps + 1);
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

// A text that fails part-way through the window's Paste: the error shown,
// the report as it was, no undo step and no change reported.
TEST_F(ClipboardTest, APasteThatFailsPartWayChangesNothing) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Select(designer, {Loose});
  const auto saved = [this] {
    rtl::TMemoryStream stream;
    Report->SaveToStream(stream);
    return QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size()));
  };
  const QByteArray before = saved();
  const std::vector<TrptComponent*> objects = Report->AllObjects();
  const int steps = designer->Document().UndoBuffer().UndoCount();
  ui::Clipboard()->SetAsText(QStringLiteral(
      "#RE3 clipboard#\n\r"
      "<TrptMemoView Name=\"Good1\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"20\"/>"
      "<TrptMemoView Name=\" \" Left=\"0\" Top=\"30\" Width=\"50\" Height=\"20\"/>"
      "<TNoSuchView Name=\"Good3\" Left=\"0\" Top=\"60\" Width=\"50\" Height=\"20\"/>"));
  designer->RefreshToolbarStates();
  ASSERT_TRUE(designer->PasteCmd->Enabled());
  designer->PasteCmd->Execute();
  Settle();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains(QStringLiteral("TNoSuchView")))
      << Messages.first().toStdString();
  EXPECT_EQ(Report->AllObjects(), objects);
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), steps);
  EXPECT_FALSE(designer->Modified());
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

}  // namespace
