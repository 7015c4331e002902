// The prepared-report file and the memory limit of the prepared pages: a
// report saved as .rp3 and loaded into another report rebuilds every page
// with the same properties, with its outline, anchors, logical numbers and
// pictures; pages moved to the temporary file under a small MaxMemSize come
// back the same; a damaged file is refused with an error and leaves the
// store empty.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/pictureview.h"
#include "report/model/registration.h"
#include "report/model/xmldocument.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/report/engine/preparedpages.h"
#include "tests/report/fulldisktransport.h"

using namespace rpt;

namespace {

class PreparedReportFile : public testsupport::PreparedPagesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    PreparedPagesTest::SetUp();
  }
  // Every page of `p` as text, property by property.
  static QStringList DumpAll(TrptPreviewPages* p) {
    QStringList all;
    for (int i = 0; i < p->Count(); ++i) all << testsupport::DumpPage(p->Page(i));
    return all;
  }
  // A picture in the title, stored once in the picture cache.
  void AddPicture() {
    auto* view = new TrptPictureView(tmpl->title);
    view->SetName("Logo");
    view->SetBounds(420, 0, 40, 20);
    gfx::TBitmap bitmap;
    bitmap.SetSize(40, 20);
    bitmap.Image().fill(Qt::darkGreen);
    view->Picture()->SetGraphic(&bitmap);
  }
  void FillWithEverything() {
    AddPicture();
    tmpl->Register(pages);
    auto* logo = dynamic_cast<TrptPictureView*>(tmpl->title->Objects()[1]);
    for (int p = 0; p < 4; ++p) {
      pages->AddPage(tmpl->page);
      if (p == 0) {
        pages->AddPicture(logo);
        logo->FIsPictureStored = false;
        logo->FIsImageIndexStored = true;
        pages->AddObject(tmpl->title);
        pages->AddAnchor("Top of report");
        pages->Outline()->AddItem("Title", 0);
        pages->Outline()->AddItem("Logo <&>", 5);
        pages->Outline()->LevelRoot();
      }
      for (int r = 0; r < 3; ++r) {
        tmpl->band->SetTop(tmpl->RowTop(p, r));
        tmpl->memo->SetText(tmpl->RowText(p, r));
        pages->AddObject(tmpl->band);
      }
      pages->UpdatePageLastColumn(0, true, 0);
      if (p == 1) pages->ResetLogicalPageNumber();
      pages->Outline()->AddItem(QStringLiteral("Page %1").arg(p + 1), 0);
      pages->Outline()->LevelRoot();
    }
    pages->ResetLogicalPageNumber();
    pages->Finish();
  }
  String Path(const char* name) const { return dir.path() + u'/' + QLatin1String(name); }

  QTemporaryDir dir;
};

TEST_F(PreparedReportFile, SavedAndLoadedReportRebuildsEveryPageTheSame) {
  FillWithEverything();
  report->PreviewOptions()->OutlineVisible = true;
  report->ReportOptions()->Name = "Moisture <results>";
  const QStringList before = DumpAll(pages);
  pages->SaveToFile(Path("results.rp3"));

  auto other = NewReport();
  TrptPreviewPages* loaded = Pages(other.get());
  ASSERT_TRUE(loaded->LoadFromFile(Path("results.rp3")));
  ASSERT_EQ(loaded->Count(), 4);
  EXPECT_EQ(DumpAll(loaded), before);
  EXPECT_TRUE(other->PreviewOptions()->OutlineVisible);
  EXPECT_EQ(other->ReportOptions()->Name, QStringLiteral("Moisture <results>"));

  // The picture came back from the picture cache, not from the text.
  auto* logo = dynamic_cast<TrptPictureView*>(loaded->Page(0)->Objects()[0]->Objects()[1]);
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(logo->Picture()->Graphic(), nullptr);
  EXPECT_EQ(logo->Picture()->Width(), 40);
  QImage image;
  logo->Picture()->Graphic()->ToImage(image);
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::darkGreen));

  // Outline, anchors and logical numbers.
  TrptCustomOutline* outline = loaded->Outline();
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 5);
  String text;
  int page = -1, top = -1;
  outline->LevelDown(0);
  outline->GetItem(0, text, page, top);
  EXPECT_EQ(text, QStringLiteral("Logo <&>"));
  EXPECT_EQ(top, 5);
  outline->LevelRoot();
  outline->GetItem(4, text, page, top);
  EXPECT_EQ(text, QStringLiteral("Page 4"));
  EXPECT_EQ(page, 3);
  EXPECT_EQ(loaded->GetAnchorPage("top of report"), 1);
  const int expected[][2] = {{1, 2}, {2, 2}, {1, 2}, {2, 2}};
  for (int p = 0; p < 4; ++p) {
    loaded->CurPage = p;
    EXPECT_EQ(loaded->GetLogicalPageNo(), expected[p][0]) << "page " << p;
    EXPECT_EQ(loaded->GetLogicalTotalPages(), expected[p][1]) << "page " << p;
  }

  // Saved again, the file is the same.
  loaded->SaveToFile(Path("again.rp3"));
  QFile a(Path("results.rp3")), b(Path("again.rp3"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
}

// A save that the disk stops part way says so and leaves the earlier file.
TEST_F(PreparedReportFile, ASaveThatFailsKeepsTheEarlierFile) {
  FillWithEverything();
  testsupport::WriteAll(Path("results.rp3"), "earlier");
  rpt::testing::TFullDiskTransport disk(500);
  disk.SetBasePath(dir.path());
  try {
    pages->SaveToFilter(&disk, Path("results.rp3"));
    FAIL() << "the full disk was not noticed";
  } catch (const rtl::EWriteError& e) {
    EXPECT_EQ(
        e.Message(),
        QStringLiteral("Cannot write file \"%1\": the disk is full").arg(Path("results.rp3")));
  }
  EXPECT_EQ(testsupport::ReadAll(Path("results.rp3")), "earlier");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"results.rp3"});
}

TEST_F(PreparedReportFile, PartiallyLoadedFileRebuildsPagesOnDemand) {
  FillWithEverything();
  const QStringList before = DumpAll(pages);
  rtl::TMemoryStream stream;
  pages->SaveToStream(stream);
  stream.SetPosition(0);
  auto other = NewReport();
  TrptPreviewPages* loaded = Pages(other.get());
  loaded->LoadFromStream(stream, true);
  TrptXMLItem* items = loaded->XMLDocument().Root()->FindItem("previewpages");
  EXPECT_FALSE(items->Items(3)->Loaded);
  EXPECT_EQ(DumpAll(loaded), before);
}

// Saving takes the attributes of source objects whose descriptions pages
// wrote from those descriptions; a partial load shares the bytes of the
// memory stream it reads. Whichever pages were shown, the file saves as it
// was, and a partially loaded file rebuilds its pages the same after the
// stream it came from was written over.
TEST_F(PreparedReportFile, LoadedFileSavesTheSameWhicheverPagesWereShown) {
  FillWithEverything();
  const QStringList before = DumpAll(pages);
  rtl::TMemoryStream saved;
  pages->SaveToStream(saved);
  const std::vector<int> shownPages[] = {{}, {1}, {0, 1, 2, 3}};
  for (const bool partial : {false, true}) {
    for (const std::vector<int>& shown : shownPages) {
      SCOPED_TRACE(::testing::Message()
                   << "partial " << partial << ", pages shown " << shown.size());
      auto other = NewReport();
      TrptPreviewPages* loaded = Pages(other.get());
      rtl::TMemoryStream in;
      in.WriteBytes(saved.Data());
      in.SetPosition(0);
      loaded->LoadFromStream(in, partial);
      EXPECT_EQ(in.Position(), in.Size());
      in.SetPosition(0);
      in.WriteBytes(QByteArray(int(in.Size()), ' '));
      for (int i : shown) loaded->Page(i);
      rtl::TMemoryStream again;
      loaded->SaveToStream(again);
      EXPECT_EQ(again.Data(), saved.Data());
      EXPECT_EQ(DumpAll(loaded), before);
    }
  }
}

TEST_F(PreparedReportFile, PagesUnloadedUnderASmallMemoryLimitComeBackTheSame) {
  // The same pages written with no limit, for comparison.
  auto plainReport = NewReport();
  TrptPreviewPages* plain = Pages(plainReport.get());
  testsupport::PreparedPagesTemplate(plainReport.get()).Fill(plain, 8, 12);

  report->EngineOptions()->UseFileCache = true;
  report->EngineOptions()->MaxMemSize = 0;  // every page leaves memory
  report->PreviewOptions()->PagesInCache = 2;
  tmpl->Fill(pages, 8, 12);
  TrptXMLItem* items = pages->XMLDocument().Root()->FindItem("previewpages");
  int unloaded = 0;
  for (int i = 0; i < items->Count(); ++i) unloaded += items->Items(i)->Loaded ? 0 : 1;
  EXPECT_GE(unloaded, 4);
  ASSERT_FALSE(pages->XMLDocument().TempFileName().isEmpty());
  EXPECT_TRUE(QFile::exists(pages->XMLDocument().TempFileName()));

  EXPECT_EQ(DumpAll(pages), DumpAll(plain));
  // Pages pushed out of the cache went back to the file.
  EXPECT_FALSE(items->Items(2)->Loaded);
  // A page read again after it left memory again is still the same.
  EXPECT_EQ(testsupport::DumpPage(pages->Page(5)), testsupport::DumpPage(plain->Page(5)));

  // Saving reads the unloaded pages back into the file.
  pages->SaveToFile(Path("unloaded.rp3"));
  auto other = NewReport();
  ASSERT_TRUE(Pages(other.get())->LoadFromFile(Path("unloaded.rp3")));
  EXPECT_EQ(DumpAll(Pages(other.get())), DumpAll(plain));
}

TEST_F(PreparedReportFile, PagesReadBackGoToTheFileAgainOnlyWhenChanged) {
  auto plainReport = NewReport();
  TrptPreviewPages* plain = Pages(plainReport.get());
  testsupport::PreparedPagesTemplate(plainReport.get()).Fill(plain, 8, 12);

  report->EngineOptions()->UseFileCache = true;
  report->EngineOptions()->MaxMemSize = 0;  // every page leaves memory
  report->PreviewOptions()->PagesInCache = 2;
  tmpl->Fill(pages, 8, 12);
  // Once through: the pages still in memory go to the file as they leave
  // the cache; then the file holds every page.
  EXPECT_EQ(DumpAll(pages), DumpAll(plain));
  pages->ClearPageCache();
  const QString file = pages->XMLDocument().TempFileName();
  ASSERT_FALSE(file.isEmpty());
  const qint64 size = QFileInfo(file).size();
  // Read back and shown again, unchanged: nothing more is written.
  EXPECT_EQ(DumpAll(pages), DumpAll(plain));
  pages->ClearPageCache();
  EXPECT_EQ(QFileInfo(file).size(), size);

  // A page edited in the preview (one object, or the whole page) keeps its
  // change through the cache, and the others still read the same.
  auto* memo = dynamic_cast<TrptMemoView*>(pages->Page(5)->Objects()[1]->Objects()[0]);
  ASSERT_NE(memo, nullptr);
  memo->SetText("edited");
  pages->ModifyObject(memo);
  TrptReportPage* page = pages->Page(6);
  page->Objects()[0]->SetTop(500);
  pages->ModifyPage(6, page);
  for (int round = 0; round < 2; ++round) {
    pages->ClearPageCache();
    for (int i = 0; i < pages->Count(); ++i) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", page " << i);
      TrptReportPage* shown = pages->Page(i);
      if (i == 5) {
        memo = dynamic_cast<TrptMemoView*>(shown->Objects()[1]->Objects()[0]);
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->Text(), QStringLiteral("edited\r\n"));
      } else if (i == 6) {
        EXPECT_DOUBLE_EQ(double(shown->Objects()[0]->Top()), 500.0);
      } else {
        EXPECT_EQ(testsupport::DumpPage(shown), testsupport::DumpPage(plain->Page(i)));
      }
    }
  }
  // Saved and loaded, the edits are there and the rest is the same.
  pages->SaveToFile(Path("edited.rp3"));
  auto other = NewReport();
  ASSERT_TRUE(Pages(other.get())->LoadFromFile(Path("edited.rp3")));
  const QStringList edited = DumpAll(pages), reloaded = DumpAll(Pages(other.get()));
  EXPECT_EQ(reloaded, edited);
  EXPECT_NE(edited, DumpAll(plain));
}

TEST_F(PreparedReportFile, MissingFileIsNotReadUnlessAsked) {
  EXPECT_FALSE(pages->LoadFromFile(Path("none.rp3")));
  EXPECT_THROW(pages->LoadFromFile(Path("none.rp3"), true), rtl::Exception);
}

// A saved file with one piece replaced.
struct Damage {
  const char* name;
  const char* from;
  const char* to;
};

TEST_F(PreparedReportFile, DamagedFilesAreRefusedAndLeaveTheStoreEmpty) {
  tmpl->Fill(pages, 2, 2);
  rtl::TMemoryStream stream;
  pages->SaveToStream(stream);
  const QByteArray good = stream.Data();
  ASSERT_TRUE(good.contains("<page0"));
  ASSERT_TRUE(good.contains("name=\"Page0.Memo1\""));
  const Damage damages[] = {
      {"page names a source page past the last", "<page0", "<page7"},
      {"page index longer than five digits", "<page0", "<page0000001"},
      {"page index below -1", "<page0", "<page-2"},
      {"page element of no known kind", "<page0", "<pagex"},
      {"dictionary names a source page past the last", "name=\"Page0.Memo1\"",
       "name=\"Page3.Memo1\""},
      {"dictionary names a negative source page", "name=\"Page0.Memo1\"", "name=\"Page-1.Memo1\""},
      {"dictionary entry without a page part", "name=\"Page0.Memo1\"", "name=\"Memo1\""},
      {"tree cut short", "</previewpages>", "</preview"},
      {"not a prepared report at all", "<?xml", "PK\x03\x04"},
  };
  for (const Damage& d : damages) {
    QByteArray bad = good;
    bad.replace(d.from, d.to);
    rtl::TMemoryStream in;
    in.WriteBytes(bad);
    in.SetPosition(0);
    EXPECT_THROW(pages->LoadFromStream(in), rtl::Exception) << d.name;
    EXPECT_EQ(pages->Count(), 0) << d.name;
  }
  // The good file still loads after all that.
  rtl::TMemoryStream in;
  in.WriteBytes(good);
  in.SetPosition(0);
  pages->LoadFromStream(in);
  EXPECT_EQ(pages->Count(), 2);
}

TEST_F(PreparedReportFile, ObjectOfAnUnknownClassIsLeftOutWithAnErrorLine) {
  tmpl->Fill(pages, 1, 1);
  rtl::TMemoryStream stream;
  pages->SaveToStream(stream);
  QByteArray bytes = stream.Data();
  // A page before the others holds an object of a class nobody knows.
  const int i = bytes.indexOf("<previewpages>");
  ASSERT_GE(i, 0);
  bytes.insert(i + 14, "<page0><TNoSuchView Name=\"X\"/></page0>");
  rtl::TMemoryStream in;
  in.WriteBytes(bytes);
  in.SetPosition(0);
  pages->LoadFromStream(in);
  ASSERT_EQ(pages->Count(), 2);
  EXPECT_EQ(pages->Page(0)->Objects().Count(), 0);
  EXPECT_TRUE(report->Errors().IndexOf("Class TNoSuchView not found TNoSuchView") >= 0)
      << report->Errors().Text().toStdString();
}

// The names of the dictionary a saved file holds, in order.
QStringList DictionaryNames(const QByteArray& file) {
  TrptXMLDocument doc;
  rtl::TMemoryStream in;
  in.WriteBytes(file);
  in.SetPosition(0);
  doc.LoadFromStream(in);
  QStringList names;
  TrptXMLItem* dictionary = doc.Root()->FindItem(QStringLiteral("dictionary"));
  for (int i = 0; i < dictionary->Count(); ++i) names << dictionary->Items(i)->Name();
  return names;
}

// A saved file's dictionary holds the names its pages are written with and
// nothing else: neither the probes the names were made with nor the
// objects that never printed (the title band and its text here).
TEST_F(PreparedReportFile, TheDictionaryHoldsOnlyTheNamesThePagesUse) {
  tmpl->Register(pages);
  for (int p = 0; p < 2; ++p) {
    pages->AddPage(tmpl->page);
    for (int r = 0; r < 2; ++r) {
      tmpl->band->SetTop(tmpl->RowTop(p, r));
      tmpl->memo->SetText(tmpl->RowText(p, r));
      pages->AddObject(tmpl->band);
    }
  }
  pages->Finish();
  // The title, its heading, the data band, its text and shape: the fifth
  // name was made with the probes "s0" and "sA".
  ASSERT_EQ(pages->Dictionary().GetObject("sA"), pages->Dictionary().GetObject("b1"));
  rtl::TMemoryStream saved;
  pages->SaveToStream(saved);
  EXPECT_EQ(DictionaryNames(saved.Data()), QStringList({"b2", "m2", "s1"}));

  // Read back, the pages are the same and saved again so is the dictionary.
  const QStringList before = DumpAll(pages);
  auto other = NewReport();
  TrptPreviewPages* loaded = Pages(other.get());
  saved.SetPosition(0);
  loaded->LoadFromStream(saved);
  EXPECT_EQ(DumpAll(loaded), before);
  rtl::TMemoryStream again;
  loaded->SaveToStream(again);
  EXPECT_EQ(DictionaryNames(again.Data()), QStringList({"b2", "m2", "s1"}));
}

// A file written before, whose dictionary holds the probes and every
// source object, reads as it did: its pages are the same, and saved again
// it holds only what its pages use.
TEST_F(PreparedReportFile, AFileWithTheProbesAndUnusedNamesStillReads) {
  tmpl->Fill(pages, 3, 2);
  const QStringList before = DumpAll(pages);
  rtl::TMemoryStream stream;
  pages->SaveToStream(stream);
  const QByteArray current = stream.Data();
  ASSERT_EQ(DictionaryNames(current), QStringList({"b1", "b2", "m1", "m2", "s1"}));
  // As the earlier version wrote it: the probes stand for the first source
  // object, and a name no page uses has its entry too.
  QByteArray earlier = current;
  const QByteArray probes =
      "<s0 name=\"Page0.ReportTitle1\"/><s1 name=\"Page0.Shape1\"/>"
      "<s2 name=\"Page0.Heading\"/><sA name=\"Page0.ReportTitle1\"/>";
  ASSERT_TRUE(earlier.contains("<s1 name=\"Page0.Shape1\"/>"));
  earlier.replace("<s1 name=\"Page0.Shape1\"/>", probes);

  for (const bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "opened" : "read from a stream");
    auto other = NewReport();
    TrptPreviewPages* loaded = Pages(other.get());
    if (opened) {
      testsupport::WriteAll(Path("earlier.rp3"), earlier);
      loaded->OpenFile(Path("earlier.rp3"), {});
    } else {
      rtl::TMemoryStream in;
      in.WriteBytes(earlier);
      in.SetPosition(0);
      loaded->LoadFromStream(in);
    }
    EXPECT_EQ(DumpAll(loaded), before);
    EXPECT_EQ(other->Errors().Count(), 0) << other->Errors().Text().toStdString();
    rtl::TMemoryStream again;
    loaded->SaveToStream(again);
    EXPECT_EQ(DictionaryNames(again.Data()), DictionaryNames(current));
  }
}

// What is wrong with an object of a file's source pages is listed in the
// report's errors once, however the file is read, whichever pages are shown.
TEST_F(PreparedReportFile, AnErrorOfASourcePageIsListedOnce) {
  tmpl->Fill(pages, 4, 2);
  rtl::TMemoryStream stream;
  pages->SaveToStream(stream);
  QByteArray bytes = stream.Data();
  // The shape of the source page has a width that is no number.
  const QByteArray shape = "<TrptShapeView Name=\"Shape1\" Left=\"320\" Top=\"2\" Width=\"20\"";
  ASSERT_TRUE(bytes.contains(shape)) << bytes.toStdString();
  bytes.replace(shape, "<TrptShapeView Name=\"Shape1\" Left=\"320\" Top=\"2\" Width=\"twelve\"");
  testsupport::WriteAll(Path("damaged.rp3"), bytes);

  for (const bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "opened" : "read from a stream");
    auto other = NewReport();
    TrptPreviewPages* loaded = Pages(other.get());
    if (opened)
      loaded->OpenFile(Path("damaged.rp3"), {});
    else
      loaded->LoadFromFile(Path("damaged.rp3"));
    for (int i = 0; i < loaded->Count(); ++i) loaded->Page(i);
    loaded->Page(0);
    const rtl::TStringList& errors = other->Errors();
    ASSERT_EQ(errors.Count(), 1) << errors.Text().toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("twelve"))) << errors.Text().toStdString();
  }
}

}  // namespace
