// The prepared pages filled by hand as the engine fills them: objects
// stored as differences from their source objects and rebuilt with the same
// properties, the outline, anchors, logical page numbers, the short-name
// dictionary, carrying blocks to the next page, editing, and the page cache
// with its unloading of pages to the temporary file.
#include "report/engine/previewpages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/rtl/streams.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/exportfilter.h"
#include "report/model/highlight.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/model/serializer.h"
#include "report/model/shapeview.h"
#include "report/model/xmldocument.h"
#include "tests/fixtures/guiapp.h"
#include "tests/report/engine/preparedpages.h"

using namespace rpt;

namespace {

class PreviewPages : public testsupport::PreparedPagesTest {
 protected:
  // Writes `pageCount` pages of `rows` rows each through the template.
  void Fill(int pageCount, int rows) { tmpl->Fill(pages, pageCount, rows); }
};

TEST_F(PreviewPages, PagesRebuildWithTheValuesTheObjectsHadWhenWritten) {
  Fill(3, 4);
  ASSERT_EQ(pages->Count(), 3);
  for (int p = 0; p < 3; ++p) {
    TrptReportPage* page = pages->Page(p);
    ASSERT_NE(page, nullptr);
    // The title band on the first page only, then one data band per row.
    const int bands = p == 0 ? 5 : 4;
    ASSERT_EQ(page->Objects().Count(), bands) << "page " << p;
    for (int r = 0; r < 4; ++r) {
      TrptComponent* band = page->Objects()[bands - 4 + r];
      EXPECT_EQ(band->Name(), QStringLiteral("MasterData1"));
      EXPECT_DOUBLE_EQ(double(band->Top()), double(tmpl->RowTop(p, r)));
      ASSERT_EQ(band->Objects().Count(), 2);
      auto* memo = dynamic_cast<TrptMemoView*>(band->Objects()[0]);
      ASSERT_NE(memo, nullptr);
      EXPECT_EQ(memo->Name(), QStringLiteral("Memo1"));
      EXPECT_EQ(memo->Text(), tmpl->RowText(p, r) + "\r\n");
      // What was never changed comes from the source object.
      EXPECT_EQ(memo->Font()->Name(), QStringLiteral("Arial"));
      EXPECT_DOUBLE_EQ(double(memo->Width()), 300.0);
    }
  }
  // The rows differ from the source only in what changed: the memo's text.
  TrptXMLItem* row = pages->XMLDocument().Root()->FindItem("previewpages")->Items(1)->Items(0);
  EXPECT_FALSE(row->Items(0)->Text().contains(QLatin1String("Font")));
}

// A rebuilt page with every property of it and its objects.
QByteArray Written(TrptComponent* page, bool withObjects = true) {
  rtl::TMemoryStream stream;
  page->SaveToStream(stream, withObjects, true, true);
  return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

// A rebuilt page as the export loop hands it over: the page's own
// properties, then each object (a band, then its objects) in order.
QByteArray WrittenByObject(TrptComponent* page) {
  QByteArray written = Written(page, false);
  for (TrptComponent* obj : page->Objects().List()) {
    written += Written(obj, false);
    for (TrptComponent* child : obj->Objects().List()) written += Written(child, false);
  }
  return written;
}

// Writes each page the export loop gives it, object by object as it gets
// them (the page's own background picture left out).
class TWrittenPages : public TrptCustomExportFilter {
 public:
  using TrptCustomExportFilter::TrptCustomExportFilter;
  void ExportObject(TrptComponent* obj) override {
    if (obj->Name() != QLatin1String("_pagebackground")) FObjects += Written(obj, false);
  }
  void FinishPage(TrptComponent* page, int) override {
    Pages << Written(page, false) + FObjects;
    FObjects.clear();
  }
  QList<QByteArray> Pages;

 private:
  QByteArray FObjects;
};

// An export rebuilds its pages from source pages written out once for the
// whole export; the pages are those the preview rebuilds, and a source page
// changed after the export is seen by the pages rebuilt after it.
TEST_F(PreviewPages, PagesRebuiltForAnExportAreThoseOfThePreview) {
  Fill(3, 4);
  pages->UpdatePageDimension(1, 150, 100, 0);
  QList<QByteArray> preview;
  for (int p = 0; p < pages->Count(); ++p) preview << WrittenByObject(pages->Page(p));
  pages->ClearPageCache();
  QTemporaryDir dir;
  TrptIOTransportFile file(nullptr);
  TWrittenPages filter(nullptr);
  filter.SetShowDialog(false);
  filter.SetDataOnly(false);
  filter.SetIOTransport(&file);
  filter.SetFileName(dir.filePath(QStringLiteral("pages.txt")));
  ASSERT_TRUE(pages->Export(&filter));
  ASSERT_EQ(filter.Pages.size(), preview.size());
  for (int p = 0; p < preview.size(); ++p) EXPECT_EQ(filter.Pages[p], preview[p]) << "page " << p;

  pages->UpdatePageDimensions(tmpl->page, 500 * rptPixelsPerMm, 600 * rptPixelsPerMm);
  pages->ClearPageCache();
  EXPECT_DOUBLE_EQ(double(pages->Page(2)->PaperWidth()), 500.0);
  filter.Pages.clear();
  ASSERT_TRUE(pages->Export(&filter));
  ASSERT_EQ(filter.Pages.size(), 3);
  EXPECT_EQ(filter.Pages[2], WrittenByObject(pages->Page(2)));
}

// The objects an export is handed one at a time are placed as the whole
// page places them: mirrored, aligned in their band, and aligned against
// their neighbours.
TEST_F(PreviewPages, ObjectsExportedOneAtATimeAreAlignedAsOnTheWholePage) {
  struct Case {
    const char* name;
    TrptAlign align;
    bool mirrored;
  };
  for (const Case& c : {Case{"mirrored", baNone, true}, Case{"centred", baCenter, false},
                        Case{"against the right neighbour", baRight, false}}) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<TrptReport> own = NewReport();
    TrptPreviewPages* walked = Pages(own.get());
    testsupport::PreparedPagesTemplate shapes(own.get());
    shapes.shape->SetAlign(c.align);
    shapes.memo->SetAlign(c.align == baRight ? baWidth : baNone);
    if (c.mirrored) shapes.page->MirrorMode = TrptMirrorModes{mcmRTLBands, mcmRTLObjects};
    shapes.Fill(walked, 2, 3);
    QList<QByteArray> preview;
    for (int p = 0; p < walked->Count(); ++p) preview << WrittenByObject(walked->Page(p));
    walked->ClearPageCache();
    QTemporaryDir dir;
    TrptIOTransportFile file(nullptr);
    TWrittenPages filter(nullptr);
    filter.SetShowDialog(false);
    filter.SetIOTransport(&file);
    filter.SetFileName(dir.filePath(QStringLiteral("pages.txt")));
    ASSERT_TRUE(walked->Export(&filter));
    EXPECT_EQ(filter.Pages, preview);
  }
}

// The pages rebuilt from one source page share nothing of it: what the
// preview's editing gives one of them leaves the others as the source page
// has them, and they take what the source page has when it is rebuilt.
TEST_F(PreviewPages, PagesOfOneSourcePageShareNothingOfIt) {
  tmpl->page->SetLeftMargin(17);
  tmpl->page->SetColumns(2);
  tmpl->page->HGuides()->Add(QStringLiteral("12"));
  Fill(3, 4);
  const QByteArray second = Written(pages->Page(1));
  TrptReportPage* first = pages->Page(0);
  EXPECT_DOUBLE_EQ(double(first->LeftMargin()), 17.0);
  EXPECT_EQ(first->Columns(), 2);
  first->SetLeftMargin(33);
  first->SetColumns(3);
  first->HGuides()->Add(QStringLiteral("40"));
  pages->ClearPageCache();
  EXPECT_EQ(Written(pages->Page(1)), second);
  TrptReportPage* again = pages->Page(0);
  EXPECT_DOUBLE_EQ(double(again->LeftMargin()), 17.0);
  EXPECT_EQ(again->Columns(), 2);
  EXPECT_EQ(again->HGuides()->Count(), 1);
}

TEST_F(PreviewPages, ObjectsThatAreNotVisibleLeaveNoElementNorDoTheirChildren) {
  tmpl->band->SetVisible(false);
  Fill(1, 2);
  EXPECT_EQ(pages->Page(0)->Objects().Count(), 1);  // the title only
}

TEST_F(PreviewPages, OnePageReportKeepsItsOnlyPage) {
  Fill(1, 1);
  EXPECT_EQ(pages->Count(), 1);
  EXPECT_FALSE(pages->XMLDocument().Root()->FindItem("previewpages")->Items(0)->Unloadable);
  pages->DeletePage(0);
  EXPECT_EQ(pages->Count(), 1);
}

TEST_F(PreviewPages, PagesFromTheThirdOnAreUnloadable) {
  Fill(4, 1);
  TrptXMLItem* items = pages->XMLDocument().Root()->FindItem("previewpages");
  EXPECT_FALSE(items->Items(0)->Unloadable);
  EXPECT_FALSE(items->Items(1)->Unloadable);
  EXPECT_TRUE(items->Items(2)->Unloadable);
  EXPECT_TRUE(items->Items(3)->Unloadable);
}

TEST_F(PreviewPages, PageSizeIsTheSourcePageOrTheRecordedPaper) {
  Fill(2, 1);
  const gfx::TPoint a4 = pages->PageSize(0);
  EXPECT_EQ(a4.X, 794);
  EXPECT_EQ(a4.Y, 1123);
  pages->UpdatePageDimension(1, 100, 50, 0);
  EXPECT_EQ(pages->PageSize(1).X, 378);
  EXPECT_EQ(pages->PageSize(1).Y, 189);
  EXPECT_EQ(pages->PageSize(5).X, 0);
  EXPECT_EQ(pages->PageSize(-1).Y, 0);
  EXPECT_DOUBLE_EQ(double(pages->Page(1)->PaperWidth()), 100.0);
}

TEST_F(PreviewPages, OutlineNestsEntriesAndShiftsTheOneAfterAPosition) {
  Fill(1, 1);
  TrptCustomOutline* outline = pages->Outline();
  outline->LevelRoot();
  outline->AddItem("Chapter", 10);
  outline->AddItem("Section", 20);
  outline->LevelUp();
  outline->LevelUp();
  TrptXMLItem* position = outline->GetCurPosition();
  outline->AddItem("Appendix", 300);
  outline->AddItem("Note", 320);
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 2);
  String text;
  int page = -1, top = -1;
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(text, QStringLiteral("Appendix"));
  EXPECT_EQ(page, 0);
  EXPECT_EQ(top, 300);

  // The block after `position` moved to the next page at 15.
  outline->ShiftItems(position, 15);
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(top, 15);
  outline->LevelDown(1);
  outline->GetItem(0, text, page, top);
  EXPECT_EQ(text, QStringLiteral("Note"));
  EXPECT_EQ(page, 1);
  EXPECT_EQ(top, 35);

  // Shifting after the last entry of a level changes nothing.
  outline->LevelRoot();
  outline->ShiftItems(outline->GetCurPosition(), 0);
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(top, 15);
  outline->ShiftItems(nullptr, 0);

  outline->DeleteItems(position);
  EXPECT_EQ(outline->Count(), 1);
}

TEST_F(PreviewPages, AnchorsAreFoundFromTheLastIgnoringCase) {
  Fill(3, 1);
  pages->CurPage = 0;
  pages->AddAnchor("Total");
  pages->CurPage = 2;
  pages->AddAnchor("TOTAL");
  EXPECT_EQ(pages->GetAnchorPage("total"), 3);
  EXPECT_EQ(pages->GetAnchorPage("nowhere"), 1);
  EXPECT_EQ(pages->GetAnchorCurPosition(), 1);
  pages->ShiftAnchors(0, 40);
  EXPECT_EQ(pages->GetAnchorPage("total"), 4);
  pages->DeleteAnchors(0);
  EXPECT_EQ(pages->GetAnchorPage("total"), 1);
  EXPECT_EQ(pages->GetAnchorCurPosition(), 0);
}

TEST_F(PreviewPages, LogicalNumbersRestartAndCarryTheirTotal) {
  Fill(5, 1);  // pages 1..5
  // Numbering restarted after page 2: pages 0..1 count 1..2, 2..4 count 1..3.
  pages->CurPage = 1;
  // Rewrite the numbering as a group restart would have written it.
  TrptXMLItem* numbers = pages->XMLDocument().Root()->FindItem("logicalpagenumbers");
  ASSERT_EQ(numbers->Count(), 5);
  EXPECT_EQ(numbers->Items(4)->GetProp("n"), QStringLiteral("5"));

  pages->Clear();
  tmpl->Register(pages);
  for (int p = 0; p < 5; ++p) {
    pages->AddPage(tmpl->page);
    if (p == 1) pages->ResetLogicalPageNumber();
  }
  pages->ResetLogicalPageNumber();
  const int expected[][2] = {{1, 2}, {2, 2}, {1, 3}, {2, 3}, {3, 3}};
  for (int p = 0; p < 5; ++p) {
    pages->CurPage = p;
    EXPECT_EQ(pages->GetLogicalPageNo(), expected[p][0]) << "page " << p;
    EXPECT_EQ(pages->GetLogicalTotalPages(), expected[p][1]) << "page " << p;
  }
}

TEST_F(PreviewPages, WithoutRestartsTheLogicalTotalIsZero) {
  Fill(3, 1);
  for (int p = 0; p < 3; ++p) {
    pages->CurPage = p;
    EXPECT_EQ(pages->GetLogicalPageNo(), p + 1);
    EXPECT_EQ(pages->GetLogicalTotalPages(), 0);
  }
}

// Every attribute an object writes, its defaults included, with the nested
// elements (highlights) after it.
QString EveryWrittenValue(TrptComponent* c) {
  TrptXMLItem root;
  TrptXMLSerializer serializer(nullptr);
  serializer.HandleNestedProperties = true;
  serializer.SerializeDefaultValues = true;
  serializer.WriteRootComponent(c, false, &root, false);
  QString out;
  std::function<void(const TrptXMLItem*)> add = [&](const TrptXMLItem* e) {
    out += e->Name() + e->Text() + u'\n';
    for (int i = 0; i < e->Count(); ++i) add(e->Items(i));
  };
  add(&root);
  return out;
}

TEST_F(PreviewPages, SourcePageCopiesHoldEveryValueOfTheirTemplateObjects) {
  TrptMemoView* memo = tmpl->memo;
  memo->SetHAlign(haRight);
  memo->SetRotation(90);
  memo->SetGapX(7);
  memo->SetAutoWidth(true);
  memo->SetAllowExpressions(false);
  memo->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftBottom});
  memo->Frame()->SetWidth(2.5);
  memo->Font()->SetSize(14);
  auto* highlight = static_cast<TrptHighlight*>(memo->Highlights()->Add());
  highlight->SetCondition("Value > 5");
  highlight->SetColor(gfx::clRed);
  tmpl->band->SetHeight(33);
  tmpl->shape->SetWidth(45);
  pages->AddSourcePage(tmpl->page);

  ASSERT_EQ(pages->SourcePages().size(), 1U);
  TrptReportPage* copy = pages->SourcePages()[0].get();
  int compared = 0;
  std::function<void(TrptComponent*, TrptComponent*)> compare = [&](TrptComponent* source,
                                                                    TrptComponent* made) {
    ASSERT_EQ(made->Objects().Count(), source->Objects().Count()) << source->Name().toStdString();
    for (int i = 0; i < source->Objects().Count(); ++i) {
      TrptComponent* s = source->Objects()[i];
      TrptComponent* m = made->Objects()[i];
      EXPECT_EQ(m->Name(), s->Name());
      EXPECT_EQ(m->ClassName(), s->ClassName());
      EXPECT_EQ(EveryWrittenValue(m), EveryWrittenValue(s)) << s->Name().toStdString();
      ++compared;
      compare(s, m);
    }
  };
  compare(tmpl->page, copy);
  EXPECT_EQ(compared, 5);
  // The copy is its own: a later change of the template leaves it as it was.
  const QString before = EveryWrittenValue(copy->Objects()[1]->Objects()[0]);
  memo->SetGapX(1);
  EXPECT_EQ(EveryWrittenValue(copy->Objects()[1]->Objects()[0]), before);
}

TEST(Dictionary, UniqueNamesAreNeverZeroAndProbesResolveToTheFirstSource) {
  TrptDictionary d;
  TrptShapeView first(nullptr), other(nullptr);
  for (int i = 0; i < 6; ++i)
    d.AddUnique("m", "Page0.Memo" + QString::number(i), i == 0 ? &first : &other);
  for (const char* name : {"m1", "m2", "m3", "m4", "m5", "m6"})
    EXPECT_NE(d.GetObject(name), nullptr) << name;
  EXPECT_EQ(d.GetObject("m7"), nullptr);
  EXPECT_EQ(d.GetObject("m0"), &first);
  EXPECT_EQ(d.GetObject("mA"), &first);
  EXPECT_EQ(d.GetSourceName("m0"), QStringLiteral("Page0.Memo0"));
  EXPECT_EQ(d.GetSourceName("m3"), QStringLiteral("Page0.Memo2"));
  EXPECT_EQ(d.CreateUniqueName("m"), QStringLiteral("m7"));
  EXPECT_EQ(d.CreateUniqueName("b"), QStringLiteral("b1"));
}

TEST(Dictionary, NamesAreKeptInTheOrderOfAComparisonIgnoringCase) {
  // Capitals against the characters between the two alphabets, digits,
  // prefixes, and names beyond ASCII.
  const QStringList names = {"m_1", "M1",  "mZ",      "m[",      "m10",     "Ma", "m",
                             "b2",  "B10", "\u00e9a", "\u00c9b", "m\u00e9", "mE", "m`"};
  TrptDictionary d;
  TrptShapeView object(nullptr);
  for (const QString& name : names) d.Add(name, "Page0." + name, &object);
  QStringList kept;
  d.ForEach([&](const String& name, const String&) { kept << name; });
  QStringList expected = names;
  std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(kept, expected);
  for (const QString& name : names) {
    EXPECT_EQ(d.GetSourceName(name.toUpper()), "Page0." + name) << name.toStdString();
    EXPECT_EQ(d.GetSourceName(name.toLower()), "Page0." + name) << name.toStdString();
  }
}

TEST_F(PreviewPages, CutBlockGoesToTheNextPageAtTheGivenPlace) {
  Fill(1, 3);
  const int position = 2;  // title and first row stay
  pages->CutObjects(position);
  EXPECT_EQ(pages->GetCurPosition(), 2);
  pages->AddPage(tmpl->page);
  pages->PasteObjects(0, 50);
  EXPECT_EQ(pages->GetCurPosition(), 2);
  TrptReportPage* next = pages->Page(1);
  ASSERT_EQ(next->Objects().Count(), 2);
  const Extended gap = tmpl->RowTop(0, 2) - tmpl->RowTop(0, 1);
  EXPECT_DOUBLE_EQ(double(next->Objects()[0]->Top()), 50.0);
  EXPECT_DOUBLE_EQ(double(next->Objects()[1]->Top()), double(50 + gap));
  EXPECT_EQ(pages->XMLDocument().Root()->Find("cutted"), -1);
  pages->DeleteObjects(1);
  EXPECT_EQ(pages->GetCurPosition(), 1);
}

TEST_F(PreviewPages, LastYIsTheLowestBandBottom) {
  Fill(1, 3);
  EXPECT_DOUBLE_EQ(double(pages->GetLastY()), double(tmpl->RowTop(0, 2) + 30));
  EXPECT_TRUE(pages->BandExists(tmpl->band));
}

TEST_F(PreviewPages, ModifiedObjectIsWrittenBackIntoItsPage) {
  Fill(3, 2);
  TrptReportPage* page = pages->Page(2);
  auto* memo = dynamic_cast<TrptMemoView*>(page->Objects()[1]->Objects()[0]);
  ASSERT_NE(memo, nullptr);
  memo->SetText("edited");
  pages->ModifyObject(memo);
  pages->ClearPageCache();
  memo = dynamic_cast<TrptMemoView*>(pages->Page(2)->Objects()[1]->Objects()[0]);
  EXPECT_EQ(memo->Text(), QStringLiteral("edited\r\n"));
  EXPECT_FALSE(pages->XMLDocument().Root()->FindItem("previewpages")->Items(2)->Unloadable);
}

TEST_F(PreviewPages, ModifiedPageAndInsertedPagesChangeTheStore) {
  Fill(2, 2);
  TrptReportPage* page = pages->Page(1);
  page->Objects()[0]->SetTop(500);
  pages->ModifyPage(1, page);
  EXPECT_DOUBLE_EQ(double(pages->Page(1)->Objects()[0]->Top()), 500.0);
  EXPECT_EQ(pages->Page(1)->Objects()[0]->Objects().Count(), 2);
  pages->AddEmptyPage(0);
  EXPECT_EQ(pages->Count(), 3);
  EXPECT_EQ(pages->Page(0)->Objects().Count(), 0);
  pages->DeletePage(0);
  EXPECT_EQ(pages->Count(), 2);
  EXPECT_EQ(pages->Page(0)->Objects().Count(), 3);
}

TEST_F(PreviewPages, PagesOfAnotherReportAreAppendedWithTheirAnchorsAndOutline) {
  Fill(2, 1);
  auto otherReport = NewReport();
  TrptPreviewPages* other = Pages(otherReport.get());
  testsupport::PreparedPagesTemplate otherTemplate(otherReport.get());
  otherTemplate.Fill(other, 2, 3);
  other->CurPage = 1;
  other->AddAnchor("Appendix");
  other->Outline()->LevelRoot();
  other->Outline()->AddItem("Appendix", 7);
  const QString lastPage = testsupport::DumpPage(other->Page(1));

  pages->AddFrom(otherReport.get());
  ASSERT_EQ(pages->Count(), 4);
  EXPECT_EQ(pages->GetAnchorPage("appendix"), 4);
  pages->Outline()->LevelRoot();
  String text;
  int page = -1, top = -1;
  pages->Outline()->GetItem(0, text, page, top);
  EXPECT_EQ(text, QStringLiteral("Appendix"));
  EXPECT_EQ(page, 3);
  EXPECT_EQ(top, 7);
  // The appended pages are whole pages of their own, the same as before.
  otherReport.reset();
  EXPECT_EQ(testsupport::DumpPage(pages->Page(3)), lastPage);
  // A report appended after these starts below the other's last band.
  pages->AddPage(tmpl->page);
  EXPECT_DOUBLE_EQ(double(pages->GetLastY()), 90.5);
}

TEST_F(PreviewPages, LockedPageAnswersForNoPageOnceThePagesMoved) {
  Fill(3, 1);
  const QString third = testsupport::DumpPage(pages->Page(2));
  TrptReportPage* locked = pages->Page(1);
  pages->LockPage();
  pages->DeletePage(0);
  EXPECT_NE(pages->Page(1), locked);
  EXPECT_EQ(testsupport::DumpPage(pages->Page(1)), third);
  pages->UnlockPage();
}

TEST_F(PreviewPages, CacheKeepsAtMostPagesInCacheAndTheLockedPage) {
  report->PreviewOptions()->PagesInCache = 3;
  Fill(6, 1);
  TrptReportPage* locked = pages->Page(0);
  pages->LockPage();
  for (int p = 1; p < 6; ++p) pages->Page(p);
  EXPECT_EQ(pages->CachedPages(), 3);
  // The locked page survived every rebuild and is served from the cache.
  EXPECT_EQ(pages->Page(0), locked);
  pages->ClearPageCache();
  EXPECT_EQ(pages->CachedPages(), 1);
  pages->UnlockPage();
  pages->ClearPageCache();
  EXPECT_EQ(pages->CachedPages(), 0);
  // Asking twice for a page serves the cached one.
  TrptReportPage* p3 = pages->Page(3);
  EXPECT_EQ(pages->Page(3), p3);
}

TEST_F(PreviewPages, DoublePassFirstPassIsClearedButAnchorsAndNumbersStay) {
  tmpl->Register(pages);
  pages->BeginPass();
  for (int p = 0; p < 2; ++p) {
    pages->AddPage(tmpl->page);
    pages->AddObject(tmpl->title);
  }
  pages->AddAnchor("Start");
  pages->Outline()->AddItem("Pass one", 0);
  pages->ClearFirstPassPages();
  EXPECT_EQ(pages->Count(), 0);
  EXPECT_EQ(pages->CurPage, -1);
  EXPECT_EQ(pages->GetAnchorPage("Start"), 2);
  pages->Outline()->LevelRoot();
  EXPECT_EQ(pages->Outline()->Count(), 0);
}

}  // namespace
