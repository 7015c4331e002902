// The designed report's clipboard and undo buffer without a window:
// objects copied as text in the designer's format and pasted back onto
// pages that accept them, and snapshots that keep pictures in the picture
// cache.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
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
#include "tests/fixtures/messageboxes.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

// The element names of a clipboard text, in order.
QStringList ClipboardElements(const QString& text) {
  QStringList names;
  // Matches only elements whose first attribute is Name, so closing tags are passed over. An empty
  // name still matches, but one with a blank or punctuation does not. `<TrptMemoView Name="Memo1"`
  // yields "TrptMemoView:Memo1".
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
    // Loose sits directly on the page, outside any band, at (100, 50). It is made after the base
    // set-up, so the document's objects are collected again before a test uses them.
    Loose = new TrptMemoView(Page1);
    Loose->SetName(QStringLiteral("Loose"));
    Loose->SetBounds(100, 50, 120, 20);
    Loose->SetText(QStringLiteral("Moisture"));
    Doc().CollectObjects(true);
    Boxes.Record();
  }
  // Replaces the selection rather than adding to it; the objects go in in the order given.
  void Select(std::initializer_list<TrptComponent*> objects) {
    Doc().SelectedObjects().Clear();
    for (TrptComponent* obj : objects) Doc().SelectedObjects().Add(obj);
  }
  // Gives null when the selected entry is not a component, so callers check the result before
  // using it.
  TrptComponent* Selected(int index) {
    return dynamic_cast<TrptComponent*>(Doc().SelectedObjects().Items(index));
  }
  // Counts only the page's direct children, which is where a second title band would show up.
  int TitlesOnPage() {
    const auto& objects = Page1->Objects().List();
    return int(std::count_if(objects.begin(), objects.end(), [](TrptComponent* c) {
      return dynamic_cast<TrptReportTitle*>(c) != nullptr;
    }));
  }

  // The report as a user would find it again: its objects, their names
  // and parents, and its saved form.
  struct Snapshot {
    // Compared by address: an object deleted and made again with the same name and content still
    // counts as a change.
    std::vector<TrptComponent*> Objects;
    QStringList Names;
    // Counts what the report owns, so an object left behind without a place in the tree is noticed
    // although Objects would miss it.
    int Owned = 0;
    QByteArray Saved;
    bool operator==(const Snapshot&) const = default;
  };
  // Names are paired with their parents, as in "Loose@Page1", so an object moved to another parent
  // differs too; one without a parent ends in "@". The saved bytes are copied out of the stream,
  // which ends with this method.
  Snapshot Take() {
    Snapshot s;
    s.Objects = Report->AllObjects();
    for (TrptComponent* c : s.Objects)
      s.Names << c->Name() + QLatin1Char('@') + (c->Parent() ? c->Parent()->Name() : QString());
    s.Owned = Report->ComponentCount();
    rtl::TMemoryStream stream;
    Report->SaveToStream(stream);
    s.Saved = QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size()));
    return s;
  }

  TrptReportPage* Page1 = nullptr;
  TrptComponent* Title = nullptr;
  TrptMemoView* Loose = nullptr;
  testsupport::MessageBoxRecorder Boxes;
};

// Three memos as another program or a hand edit may leave them, the middle
// one named `middle` (an attribute text after the name, quotes and all).
QString ThreeMemos(const char* middle, const char* third = "Name=\"Good3\" Left=\"0\" Top=\"60\"") {
  // The first memo is fixed, at Top 0; the second takes `middle` before its position, at Top 30.
  // The third takes its position from `third` as well, so a caller can add or spoil attributes
  // there. Both texts go into one arg call, so a percent sign in the first is not taken for a
  // place marker.
  return QStringLiteral(
             "#RE3 clipboard#\n\r"
             "<TrptMemoView Name=\"Good1\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"20\" "
             "Text=\"a\"/>"
             "<TrptMemoView %1 Left=\"0\" Top=\"30\" Width=\"50\" Height=\"20\" Text=\"b\"/>"
             "<TrptMemoView %2 Width=\"50\" Height=\"20\" Text=\"c\"/>")
      .arg(QString::fromLatin1(middle), QString::fromLatin1(third));
}

TEST_F(DocumentClipboard, OneMemoIsWrittenAtTheSelectionsCornerAndPastedThere) {
  // Loose lies at (100, 50) on the page, yet is written with Left 0 and Top 0: positions are
  // counted from the selection's top-left corner, and the paste puts the copy at exactly those
  // values.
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
  // The lists still hold the deleted memo's address, so they are collected anew before the next
  // paste. The first copy is still on the page under its new name, which leaves "Loose" free.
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
  // With the band alone selected, both of its memos follow it into the text. Once Memo2 is
  // selected too, only that child goes along and Memo1 stays out.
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
  // The selection after a paste holds what was really placed: the two memos, without the dropped
  // band.
  ASSERT_EQ(Doc().SelectedObjects().Count(), 2);
  for (int i = 0; i < Doc().SelectedObjects().Count(); ++i)
    EXPECT_NE(dynamic_cast<TrptMemoView*>(Selected(i)), nullptr);
}

TEST_F(DocumentClipboard, AMemoIsRefusedOnADialogPage) {
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("Ask"));
  Select({Loose});
  const QString text = Doc().Clipboard().CopyText();
  // Makes the dialog page the current one; the index is its place among the report's own objects,
  // not a page number.
  Designer->ReloadPages(Report->Objects().IndexOf(dialog));
  ASSERT_EQ(Doc().Page(), dialog);
  const int before = int(dialog->AllObjects().size());
  // True means that the text was recognised as the designer's, not that something was made. Here
  // the memo is refused, the object count stays the same and the dialog page ends up selected.
  ASSERT_TRUE(Doc().Clipboard().PasteText(text));
  EXPECT_EQ(int(dialog->AllObjects().size()), before);
  ASSERT_EQ(Doc().SelectedObjects().Count(), 1);
  EXPECT_EQ(Doc().SelectedObjects().Items(0), dialog);
  // Text that is not the designer's is no paste.
  EXPECT_FALSE(Doc().Clipboard().PasteText(QStringLiteral("<TrptMemoView/>")));
}

// A name that is no identifier is no name: the object takes a new one, as
// it does when its name is taken, and the objects after it are pasted too.
TEST_F(DocumentClipboard, ANameThatIsNoIdentifierIsTakenAsNoName) {
  // In the last row the quote after Name never closes, yet one memo with an empty text is still
  // expected. In the other rows only the middle memo's name is at fault, so its neighbours show
  // whether the paste went on.
  const struct {
    const char* Name;
    QString Text;
    QStringList Texts;  // the pasted memos' texts, in order
  } rows[] = {
      {"a_blank", ThreeMemos("Name=\" \""), {"a", "b", "c"}},
      {"a_digit_first", ThreeMemos("Name=\"2nd\""), {"a", "b", "c"}},
      {"punctuation", ThreeMemos("Name=\"Memo-2\""), {"a", "b", "c"}},
      {"beyond_ascii", ThreeMemos("Name=\"Wilgo\u015b\u0107\""), {"a", "b", "c"}},
      {"empty", ThreeMemos("Name=\"\""), {"a", "b", "c"}},
      {"no_name", ThreeMemos(""), {"a", "b", "c"}},
      {"an_open_quote", QStringLiteral("#RE3 clipboard#\n\r<TrptMemoView Name=\" />"), {""}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Boxes.Messages.clear();
    // The document forgets its objects before they are deleted and collects them again afterwards,
    // so each row starts with only the title and Loose on the page.
    Doc().Forget();
    // Walks a copy of the list, since deleting objects while walking the page's own list could
    // break the iteration.
    for (TrptComponent* c : std::vector<TrptComponent*>(Page1->Objects().List()))
      if (c != Title && c != Loose) delete c;
    Doc().CollectObjects(true);
    ASSERT_TRUE(Doc().Clipboard().PasteText(row.Text));
    EXPECT_TRUE(Boxes.Messages.isEmpty()) << Boxes.Messages.join(u'\n').toStdString();
    ASSERT_EQ(Doc().SelectedObjects().Count(), row.Texts.size());
    QStringList names;
    for (int i = 0; i < Doc().SelectedObjects().Count(); ++i) {
      auto* memo = dynamic_cast<TrptMemoView*>(Selected(i));
      ASSERT_NE(memo, nullptr);
      EXPECT_EQ(memo->Parent(), Page1);
      EXPECT_EQ(memo->Text().trimmed(), row.Texts[i]);
      EXPECT_TRUE(rtl::IsValidIdent(memo->Name())) << memo->Name().toStdString();
      // Looking the name up must lead back to this very memo, which shows that no earlier object
      // already bears the name.
      EXPECT_EQ(Report->FindObject(memo->Name()), memo) << memo->Name().toStdString();
      EXPECT_GE(Doc().Objects().IndexOf(memo), 0);
      names << memo->Name();
    }
    if (row.Texts.size() == 3) {
      EXPECT_EQ(names[0], QStringLiteral("Good1"));
      EXPECT_EQ(names[2], QStringLiteral("Good3"));
    }
    // Every object the report holds is in its tree and named.
    EXPECT_EQ(Report->ComponentCount(), int(Report->AllObjects().size()));
    const QByteArray saved = Take().Saved;
    EXPECT_FALSE(saved.contains("Name=\"\"")) << saved.toStdString();
  }
}

// A text that fails part-way pastes nothing: the report keeps its objects,
// their names and its saved form, the error is shown, and the history and
// the modified flag are as they were.
TEST_F(DocumentClipboard, APasteThatFailsPartWayLeavesTheReportAsItWas) {
  // Each row has a good first memo and a blank-named second one, so the failure at the third comes
  // after objects have been made and named. In "cut_short", chopping 12 characters removes the end
  // from the closing quote of Height on, leaving the text at `Height="20`.
  const struct {
    const char* Name;
    QString Text;
    const char* Error;  // part of the message shown
  } rows[] = {
      {"a_number_out_of_range",
       ThreeMemos("Name=\" \"", "Name=\"Good3\" Left=\"0\" Top=\"60\" Height=\"1e15\""),
       "is out of range"},
      {"an_unknown_class",
       ThreeMemos("Name=\" \"")
           .replace(QStringLiteral("<TrptMemoView Name=\"Good3\""),
                    QStringLiteral("<TNoSuchView Name=\"Good3\"")),
       "TNoSuchView"},
      {"a_class_that_is_no_report_object",
       ThreeMemos("Name=\" \"")
           .replace(QStringLiteral("<TrptMemoView Name=\"Good3\""),
                    QStringLiteral("<TrptFrame Name=\"Good3\"")),
       "Invalid class typecast"},
      {"cut_short", ThreeMemos("Name=\" \"").chopped(12), "Invalid file format"},
      {"a_closing_tag_for_the_third",
       ThreeMemos("Name=\" \"")
           .replace(QStringLiteral("<TrptMemoView Name=\"Good3\""),
                    QStringLiteral("</TrptMemoView><TrptMemoView Name=\"G3\"")),
       "Invalid file format"},
  };
  Select({Loose});
  // Taken once, before all rows, so anything a failed paste leaves behind also shows in the rows
  // after it.
  const Snapshot before = Take();
  const int undo = Doc().UndoSteps();
  const int redo = Doc().RedoSteps();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Boxes.Messages.clear();
    // A failed paste still returns true, because the text was the designer's; the failure is told
    // by exactly one message.
    EXPECT_TRUE(Doc().Clipboard().PasteText(row.Text));
    ASSERT_EQ(Boxes.Messages.size(), 1);
    EXPECT_TRUE(Boxes.Messages.first().contains(QString::fromLatin1(row.Error)))
        << Boxes.Messages.first().toStdString();
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(Doc().UndoSteps(), undo);
    EXPECT_EQ(Doc().RedoSteps(), redo);
    EXPECT_FALSE(Doc().Modified());
    // Nothing pasted is left in the designer's lists; the page is selected.
    for (int i = 0; i < Doc().Objects().Count(); ++i) {
      auto* obj = static_cast<TrptComponent*>(Doc().Objects().Items(i));
      EXPECT_TRUE(obj == Report.get() || obj == Page1 ||
                  std::find(before.Objects.begin(), before.Objects.end(), obj) !=
                      before.Objects.end());
    }
    // The earlier selection is not brought back: Loose was selected before the paste, and the page
    // is selected after it.
    ASSERT_EQ(Doc().SelectedObjects().Count(), 1);
    EXPECT_EQ(Selected(0), Page1);
  }
}

TEST_F(DocumentClipboard, UndoBufferGivesBackTheStateBeforeTheLastSnapshot) {
  TrptUndoBuffer buffer;
  // Two snapshots are needed: the first holds "Moisture", the second "changed". GetUndo drops the
  // newest and loads the one before it, so the count goes from 2 to 1 and the old text returns.
  buffer.AddUndo(Report.get());
  Find<TrptMemoView>("Memo1")->SetText(QStringLiteral("changed"));
  buffer.AddUndo(Report.get());
  buffer.GetUndo(Report.get());
  EXPECT_EQ(buffer.UndoCount(), 1);
  // Looked up again, because loading a snapshot may replace the report's objects and leave earlier
  // pointers dangling.
  auto* memo = Find<TrptMemoView>("Memo1");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), QStringLiteral("Moisture\r\n"));
  EXPECT_FALSE(Report->Reloading());
  buffer.RemoveLastUndo();
  // The buffer is already empty at this second call, which must leave the count at 0 rather than
  // take it below.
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
  // The first picture added gets index 1, and that index is what a snapshot writes in place of the
  // image.
  ASSERT_EQ(picture->ImageIndex(), 1);

  rtl::TMemoryStream withIndex;
  rptSaveWithPictureIndexes(Report.get(), withIndex);
  rtl::TMemoryStream whole;
  Report->SaveToStream(whole);
  // A 40 by 30 bitmap has 1200 pixels, so leaving it out must save well over the 1000 bytes asked
  // for here.
  EXPECT_LT(withIndex.Size() + 1000, whole.Size());
  // Saving with indexes must leave the picture marked as stored, or later ordinary saves would
  // lose the image.
  EXPECT_TRUE(picture->IsPictureStored());

  TrptUndoBuffer buffer;
  // Set before the first AddUndo, so that both saving and restoring go through the cache. The
  // buffer is given only its address, and the cache, declared earlier, outlives it.
  buffer.PictureCache = &cache;
  buffer.AddUndo(Report.get());
  buffer.AddUndo(Report.get());
  buffer.GetUndo(Report.get());
  auto* back = Find<TrptPictureView>("Logo");
  ASSERT_NE(back, nullptr);
  // The size matches only if the image was found again through its index when the snapshot was
  // loaded.
  EXPECT_EQ(back->Picture()->Width(), 40);
  EXPECT_EQ(back->Picture()->Height(), 30);
}

}  // namespace
