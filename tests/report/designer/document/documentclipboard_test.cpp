// The designed report's clipboard and undo buffer without a window:
// objects copied as text in the designer's format and pasted back onto
// pages that accept them, and snapshots that keep pictures in the picture
// cache.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>

#include "platform/graphics/graphics.h"
#include "platform/rtl/list.h"
#include "platform/rtl/streams.h"
#include "report/designer/document/designerclipboard.h"
#include "report/designer/document/undobuffer.h"
#include "report/model/bandkinds.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

// The element names of a clipboard text, in order.
QStringList ClipboardElements(const QString& text) {
  QStringList names;
  static const QRegularExpression tag(QStringLiteral("<(\\w+) Name=\"(\\w*)\""));
  for (auto it = tag.globalMatch(text); it.hasNext();) {
    auto m = it.next();
    names << m.captured(1) + QLatin1Char(':') + m.captured(2);
  }
  return names;
}

class DocumentClipboard : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    Page1 = Find<TrptReportPage>("Page1");
    Title = Find<TrptComponent>("ReportTitle1");
    Loose = new TrptMemoView(Page1);
    Loose->SetName(QStringLiteral("Loose"));
    Loose->SetBounds(100, 50, 120, 20);
    Loose->SetText(QStringLiteral("Moisture"));
    Doc().CollectObjects(true);
  }
  void Select(std::initializer_list<TrptComponent*> objects) {
    Doc().SelectedObjects().Clear();
    for (TrptComponent* obj : objects) Doc().SelectedObjects().Add(obj);
  }
  TrptComponent* Selected(int index) {
    return dynamic_cast<TrptComponent*>(Doc().SelectedObjects().Items(index));
  }
  int TitlesOnPage() {
    const auto& objects = Page1->Objects().List();
    return int(std::count_if(objects.begin(), objects.end(), [](TrptComponent* c) {
      return dynamic_cast<TrptReportTitle*>(c) != nullptr;
    }));
  }

  TrptReportPage* Page1 = nullptr;
  TrptComponent* Title = nullptr;
  TrptMemoView* Loose = nullptr;
};

TEST_F(DocumentClipboard, OneMemoIsWrittenAtTheSelectionsCornerAndPastedThere) {
  Select({Loose});
  const QString text = Doc().Clipboard().CopyText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("#RE3 clipboard#\n\r<TrptMemoView Name=\"Loose\"")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" Left=\"0\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" Top=\"0\""))) << text.toStdString();

  ASSERT_TRUE(Doc().Clipboard().PasteText(text));
  ASSERT_EQ(Doc().SelectedObjects().Count(), 1);
  auto* pasted = dynamic_cast<TrptMemoView*>(Selected(0));
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted, Loose);
  EXPECT_EQ(pasted->Parent(), Page1);
  EXPECT_EQ(pasted->Left(), 0);
  EXPECT_EQ(pasted->Top(), 0);
  EXPECT_EQ(pasted->Text(), QStringLiteral("Moisture\r\n"));
  // The name was taken: a new one.
  EXPECT_FALSE(pasted->Name().isEmpty());
  EXPECT_NE(pasted->Name(), QStringLiteral("Loose"));
  EXPECT_GE(Doc().Objects().IndexOf(pasted), 0);

  // A free name is kept.
  delete Loose;
  Doc().CollectObjects(true);
  ASSERT_TRUE(Doc().Clipboard().PasteText(text));
  ASSERT_EQ(Doc().SelectedObjects().Count(), 1);
  EXPECT_EQ(Selected(0)->Name(), QStringLiteral("Loose"));
}

TEST_F(DocumentClipboard, ABandComesWithItsChildrenUnlessSomeAreSelected) {
  auto* second = new TrptMemoView(Title);
  second->SetName(QStringLiteral("Memo2"));
  second->SetBounds(400, 10, 100, 20);
  Doc().CollectObjects(true);
  Select({Title});
  EXPECT_EQ(
      ClipboardElements(Doc().Clipboard().CopyText()),
      (QStringList{"TrptReportTitle:ReportTitle1", "TrptMemoView:Memo1", "TrptMemoView:Memo2"}));
  Select({Title, second});
  EXPECT_EQ(ClipboardElements(Doc().Clipboard().CopyText()),
            (QStringList{"TrptReportTitle:ReportTitle1", "TrptMemoView:Memo2"}));

  // The band is the page's only title: pasted again it is dropped, while
  // its memos go onto the page.
  Select({Title});
  const QString text = Doc().Clipboard().CopyText();
  const int titles = TitlesOnPage();
  ASSERT_TRUE(Doc().Clipboard().PasteText(text));
  EXPECT_EQ(TitlesOnPage(), titles);
  ASSERT_EQ(Doc().SelectedObjects().Count(), 2);
  for (int i = 0; i < Doc().SelectedObjects().Count(); ++i)
    EXPECT_NE(dynamic_cast<TrptMemoView*>(Selected(i)), nullptr);
}

TEST_F(DocumentClipboard, AMemoIsRefusedOnADialogPage) {
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("Ask"));
  Select({Loose});
  const QString text = Doc().Clipboard().CopyText();
  Designer->ReloadPages(Report->Objects().IndexOf(dialog));
  ASSERT_EQ(Doc().Page(), dialog);
  const int before = int(dialog->AllObjects().size());
  ASSERT_TRUE(Doc().Clipboard().PasteText(text));
  EXPECT_EQ(int(dialog->AllObjects().size()), before);
  ASSERT_EQ(Doc().SelectedObjects().Count(), 1);
  EXPECT_EQ(Doc().SelectedObjects().Items(0), dialog);
  // Text that is not the designer's is no paste.
  EXPECT_FALSE(Doc().Clipboard().PasteText(QStringLiteral("<TrptMemoView/>")));
}

TEST_F(DocumentClipboard, UndoBufferGivesBackTheStateBeforeTheLastSnapshot) {
  TrptUndoBuffer buffer;
  buffer.AddUndo(Report.get());
  Find<TrptMemoView>("Memo1")->SetText(QStringLiteral("changed"));
  buffer.AddUndo(Report.get());
  buffer.GetUndo(Report.get());
  EXPECT_EQ(buffer.UndoCount(), 1);
  auto* memo = Find<TrptMemoView>("Memo1");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), QStringLiteral("Moisture\r\n"));
  EXPECT_FALSE(Report->Reloading());
  buffer.RemoveLastUndo();
  buffer.RemoveLastUndo();
  EXPECT_EQ(buffer.UndoCount(), 0);
}

TEST_F(DocumentClipboard, SnapshotsKeepPicturesInTheCache) {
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
  auto* back = Find<TrptPictureView>("Logo");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Picture()->Width(), 40);
  EXPECT_EQ(back->Picture()->Height(), 30);
}

}  // namespace
