// The designer's clipboard and undo buffer: objects copied as text in the
// designer's format and pasted back onto pages that accept them, and
// snapshots that keep pictures in the picture cache.
#include "report/designer/document/designerclipboard.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/clipboard.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagesurface.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

void Select(TrptDesignerForm* designer, std::initializer_list<TrptComponent*> objects) {
  designer->SelectedObjects().Clear();
  for (TrptComponent* obj : objects) designer->SelectedObjects().Add(obj);
}

// The element names of a clipboard text, in order.
QStringList Elements(const QString& text) {
  QStringList names;
  static const QRegularExpression tag(QStringLiteral("<(\\w+) Name=\"(\\w*)\""));
  for (auto it = tag.globalMatch(text); it.hasNext();) {
    auto m = it.next();
    names << m.captured(1) + QLatin1Char(':') + m.captured(2);
  }
  return names;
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

TEST_F(ClipboardTest, OneMemoIsWrittenAtTheSelectionsCornerAndPastedThere) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Select(designer, {Loose});
  const QString text = designer->Document().Clipboard().CopyText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("#RE3 clipboard#\n\r<TrptMemoView Name=\"Loose\"")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" Left=\"0\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" Top=\"0\""))) << text.toStdString();

  ASSERT_TRUE(designer->Document().Clipboard().PasteText(text));
  ASSERT_EQ(designer->SelectedObjects().Count(), 1);
  auto* pasted = dynamic_cast<TrptMemoView*>(designer->SelectedObjects().Items(0));
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted, Loose);
  EXPECT_EQ(pasted->Parent(), Page1);
  EXPECT_EQ(pasted->Left(), 0);
  EXPECT_EQ(pasted->Top(), 0);
  EXPECT_EQ(pasted->Text(), QStringLiteral("Moisture\r\n"));
  // The name was taken: a new one.
  EXPECT_FALSE(pasted->Name().isEmpty());
  EXPECT_NE(pasted->Name(), QStringLiteral("Loose"));
  EXPECT_GE(designer->Objects().IndexOf(pasted), 0);

  // A free name is kept.
  delete Loose;
  designer->ReloadObjects(true);
  ASSERT_TRUE(designer->Document().Clipboard().PasteText(text));
  ASSERT_EQ(designer->SelectedObjects().Count(), 1);
  EXPECT_EQ(static_cast<TrptComponent*>(designer->SelectedObjects().Items(0))->Name(),
            QStringLiteral("Loose"));
  designer->Close();
  Settle();
}

TEST_F(ClipboardTest, ABandComesWithItsChildrenUnlessSomeAreSelected) {
  auto* second = new TrptMemoView(Title);
  second->SetName(QStringLiteral("Memo2"));
  second->SetBounds(400, 10, 100, 20);
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Select(designer, {Title});
  EXPECT_EQ(
      Elements(designer->Document().Clipboard().CopyText()),
      (QStringList{"TrptReportTitle:ReportTitle1", "TrptMemoView:Memo1", "TrptMemoView:Memo2"}));
  Select(designer, {Title, second});
  EXPECT_EQ(Elements(designer->Document().Clipboard().CopyText()),
            (QStringList{"TrptReportTitle:ReportTitle1", "TrptMemoView:Memo2"}));

  // The band is the page's only title: pasted again it is dropped, while
  // its memos go onto the page.
  Select(designer, {Title});
  const QString text = designer->Document().Clipboard().CopyText();
  const int titles = int(
      std::count_if(Page1->Objects().List().begin(), Page1->Objects().List().end(),
                    [](TrptComponent* c) { return dynamic_cast<TrptReportTitle*>(c) != nullptr; }));
  ASSERT_TRUE(designer->Document().Clipboard().PasteText(text));
  EXPECT_EQ(int(std::count_if(
                Page1->Objects().List().begin(), Page1->Objects().List().end(),
                [](TrptComponent* c) { return dynamic_cast<TrptReportTitle*>(c) != nullptr; })),
            titles);
  EXPECT_EQ(designer->SelectedObjects().Count(), 2);
  for (int i = 0; i < designer->SelectedObjects().Count(); ++i)
    EXPECT_TRUE(dynamic_cast<TrptMemoView*>(designer->SelectedObjects().Items(i)));
  designer->Close();
  Settle();
}

TEST_F(ClipboardTest, AMemoIsRefusedOnADialogPage) {
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("Ask"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Select(designer, {Loose});
  const QString text = designer->Document().Clipboard().CopyText();
  designer->SetPage(dialog);
  const int before = int(dialog->AllObjects().size());
  ASSERT_TRUE(designer->Document().Clipboard().PasteText(text));
  EXPECT_EQ(int(dialog->AllObjects().size()), before);
  ASSERT_EQ(designer->SelectedObjects().Count(), 1);
  EXPECT_EQ(designer->SelectedObjects().Items(0), dialog);
  // Text that is not the designer's is no paste.
  EXPECT_FALSE(designer->Document().Clipboard().PasteText(QStringLiteral("<TrptMemoView/>")));
  designer->Close();
  Settle();
}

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

TEST_F(DesignerTest, UndoBufferGivesBackTheStateBeforeTheLastSnapshot) {
  TrptUndoBuffer buffer;
  buffer.AddUndo(Report.get());
  Memo->SetText(QStringLiteral("changed"));
  buffer.AddUndo(Report.get());
  buffer.GetUndo(Report.get());
  EXPECT_EQ(buffer.UndoCount(), 1);
  auto* memo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), QStringLiteral("Grain moisture\r\n"));
  EXPECT_FALSE(Report->Reloading());
  buffer.RemoveLastUndo();
  buffer.RemoveLastUndo();
  EXPECT_EQ(buffer.UndoCount(), 0);
}

TEST_F(DesignerTest, SnapshotsKeepPicturesInTheCache) {
  auto* picture = new TrptPictureView(Title);
  picture->SetName(QStringLiteral("Logo"));
  gfx::TBitmap bitmap;
  bitmap.SetSize(40, 30);
  picture->Picture()->SetGraphic(&bitmap);
  TrptPictureCache cache;
  cache.AddPicture(picture);
  ASSERT_EQ(picture->ImageIndex(), 1);

  rtl::TMemoryStream withIndex;
  rptSaveWithPictureIndexes(Report.get(), withIndex);
  rtl::TMemoryStream whole;
  Report->SaveToStream(whole);
  EXPECT_LT(withIndex.Size() + 1000, whole.Size());
  EXPECT_TRUE(picture->IsPictureStored());

  TrptUndoBuffer buffer;
  buffer.PictureCache = &cache;
  buffer.AddUndo(Report.get());
  buffer.AddUndo(Report.get());
  buffer.GetUndo(Report.get());
  auto* back = dynamic_cast<TrptPictureView*>(Report->FindObject(QStringLiteral("Logo")));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Picture()->Width(), 40);
  EXPECT_EQ(back->Picture()->Height(), 30);
}

}  // namespace
