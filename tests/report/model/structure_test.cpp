// The report's option objects, its dataset list, styles and style sheets,
// and the dialog component (the icon of datasets on dialog and data pages).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/listnameindex.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "report/model/dataset.h"
#include "report/model/dialogcomponent.h"
#include "report/model/frames.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "report/model/resources.h"
#include "report/model/serializer.h"
#include "report/model/styles.h"
#include "testobjects.h"
#include "tests/fixtures/guiapp.h"

namespace {

using rpt::TrptStyleItem;
using rpt::TrptStyles;
using rtl::String;

// Decodes the literal as UTF-8, so a name such as the one with an umlaut below arrives as one
// letter and can be matched in its other case.
String S(const char* text) { return QString::fromUtf8(text); }

class StructureTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the state it sets up is shared by the tests
  // here. A test that installs a process-wide hook has to take it out again before it ends.
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rpttest::StartObjectModel();
  }
};

// ---------------------------------------------------------------- options ---

TEST_F(StructureTest, EngineOptionsCopyTheirTwoSetsApart) {
  rpt::TrptEngineOptions source, target;
  source.DoublePass = true;
  source.MaxMemSize = 33;
  source.TempDir = S("/tmp/x");
  source.UseFileCache = true;
  // From here on the source also gets thread flags opposite to those of a new object, so a flag
  // copied by the wrong method shows up below.
  source.NewSilentMode = rpt::simReThrow;
  source.EnableThreadSafe = true;
  source.DestroyForms = false;
  source.UseGlobalDataSetList = false;

  target.Assign(&source);
  EXPECT_TRUE(target.DoublePass);
  EXPECT_EQ(target.MaxMemSize, 33);
  EXPECT_EQ(target.TempDir, S("/tmp/x"));
  EXPECT_EQ(target.NewSilentMode, rpt::simReThrow);
  // The thread options stay.
  EXPECT_FALSE(target.EnableThreadSafe);
  EXPECT_TRUE(target.DestroyForms);
  EXPECT_TRUE(target.UseGlobalDataSetList);

  rpt::TrptEngineOptions thread;
  // The counterpart of Assign: it brings over the thread flags, the file cache and the silent
  // mode, and leaves the other options alone. The silent mode is the one value checked here that
  // both methods copy.
  thread.AssignThreadProps(&source);
  EXPECT_TRUE(thread.EnableThreadSafe);
  EXPECT_FALSE(thread.DestroyForms);
  EXPECT_FALSE(thread.UseGlobalDataSetList);
  EXPECT_TRUE(thread.UseFileCache);
  EXPECT_EQ(thread.NewSilentMode, rpt::simReThrow);
  EXPECT_FALSE(thread.DoublePass);
  // 10 is what a new object holds; the source's 33 must not arrive by this route.
  EXPECT_EQ(thread.MaxMemSize, 10);

  // The Boolean view of the silent mode.
  thread.SetSilentMode(true);
  // Three modes stand behind one Boolean. True selects the silent mode and false the message
  // boxes, while rethrowing reads as false. Setting false therefore does not bring back a rethrow
  // mode that was there before.
  EXPECT_EQ(thread.NewSilentMode, rpt::simSilent);
  thread.NewSilentMode = rpt::simReThrow;
  EXPECT_FALSE(thread.SilentMode());
  thread.SetSilentMode(false);
  EXPECT_EQ(thread.NewSilentMode, rpt::simMessageBoxes);
}

TEST_F(StructureTest, OptionsKeepTheirDefaultsAndWriteOnlyWhatDiffers) {
  rpt::TrptXMLSerializer s(nullptr);
  rpt::TrptEngineOptions engine;
  rpt::TrptPreviewOptions preview;
  rpt::TrptPrintOptions print;
  // A new object equals its defaults, so nothing at all is written for it. Preview and print
  // options differ: one attribute each is written even when untouched.
  EXPECT_EQ(s.ObjToXML(&engine), String());
  EXPECT_EQ(preview.Buttons.Bits(), 0x28FFFu);
  EXPECT_EQ(s.ObjToXML(&preview), S(" Zoom=\"1\""));
  // "Default" is the printer's text, written as it stands.
  EXPECT_EQ(s.ObjToXML(&print), S(" Printer=\"Default\""));
  // The splicing line has a default of 3, yet does not appear in the text above because it still
  // equals that default.
  EXPECT_EQ(print.SplicingLine, 3);

  engine.SetSilentMode(true);
  preview.Buttons.Exclude(rpt::pbPrint);
  print.Copies = 3;
  print.SwapPageSize = true;  // never stored
  // One setting is stored twice, as the Boolean and as the name of the mode, so both attributes
  // must appear together.
  EXPECT_EQ(s.ObjToXML(&engine), S(" SilentMode=\"True\" NewSilentMode=\"simSilent\""));
  EXPECT_EQ(s.ObjToXML(&print), S(" Copies=\"3\" Printer=\"Default\""));

  rpt::TrptPreviewOptions back;
  // With one button taken out the set differs from its default, so it is written as text and must
  // come back from that text with the same members.
  s.XMLToObj(s.ObjToXML(&preview), &back);
  EXPECT_EQ(back.Buttons, preview.Buttons);

  // Print options copy what templates keep and the splicing line only.
  print.Duplex = rpt::dmVertical;
  // Duplex and pages per sheet are moved off their defaults so that the copy below can show them
  // left behind, while the copies and the splicing line travel.
  print.PagesOnSheet = 4;
  print.SplicingLine = 7;
  rpt::TrptPrintOptions copy;
  copy.Assign(&print);
  EXPECT_EQ(copy.Copies, 3);
  EXPECT_EQ(copy.SplicingLine, 7);
  EXPECT_EQ(copy.Duplex, rpt::dmNone);
  EXPECT_EQ(copy.PagesOnSheet, 0);
  EXPECT_FALSE(copy.SwapPageSize);
}

TEST_F(StructureTest, ReportOptionsClearAndCheckThePassword) {
  rpttest::TTestReport report(nullptr);
  rpt::TrptReportOptions options;
  // The report must be set by hand here; a failed password check later writes its error into the
  // error list of this report.
  options.Report = &report;
  options.Author = S("Ann");
  options.Description()->Add(S("Weekly"));
  options.Password = S("secret");
  options.Name = S("Results");
  // With Info set, Clear keeps the descriptive fields, author and description, but still empties
  // the password and the name. Without it, the second Clear empties the descriptive fields too.
  options.Info = true;
  options.Clear();
  EXPECT_EQ(options.Author, S("Ann"));
  EXPECT_EQ(options.Description()->Count(), 1);
  EXPECT_TRUE(options.Password.isEmpty());
  EXPECT_TRUE(options.Name.isEmpty());
  options.Info = false;
  options.Clear();
  EXPECT_TRUE(options.Author.isEmpty());
  EXPECT_EQ(options.Description()->Count(), 0);

  EXPECT_TRUE(options.CheckPassword());  // no password

  options.Password = S("secret");
  options.HiddenPassword = S("secret");
  int asked = 0;
  // The query hands back the typed text through its argument and returns true for an answer given.
  // It counts its calls, which is how the test sees whether the user would have been asked.
  rpt::rptSetPasswordQuery([&](String& typed) {
    ++asked;
    typed = S("wrong");
    return true;
  });
  EXPECT_TRUE(options.CheckPassword());  // the program's password: no dialog
  EXPECT_EQ(asked, 0);

  options.HiddenPassword.clear();
  String reported;
  options.OnReportErrors = [&](const String& text) { reported = text; };
  // With the hidden password gone the query is asked and answers wrongly. The failure is reported
  // twice, in the error list of the report and through the handler of the options.
  EXPECT_FALSE(options.CheckPassword());
  EXPECT_EQ(asked, 1);
  EXPECT_GE(report.Errors().IndexOf(S("Invalid password")), 0);
  EXPECT_TRUE(reported.contains(S("Invalid password")));

  rpt::rptSetPasswordQuery([&](String& typed) {
    ++asked;
    typed = S("secret");
    return true;
  });
  EXPECT_TRUE(options.CheckPassword());
  // An accepted password is remembered, and the next check compares with it before asking. The
  // count therefore stops at 2: one wrong answer and one right one.
  EXPECT_EQ(options.PrevPassword, S("secret"));
  EXPECT_TRUE(options.CheckPassword());  // accepted before: no second dialog
  EXPECT_EQ(asked, 2);
  // The query outlives this test unless removed, and it holds a reference to the local counter.
  rpt::rptSetPasswordQuery(nullptr);
}

// ------------------------------------------------------------ dataset list ---

TEST_F(StructureTest, DataSetListFindsByNameAndForgetsFreedDatasets) {
  rpttest::TTestReport report(nullptr);
  auto* orders = new rpt::TrptUserDataSet(&report);
  orders->SetName(S("Orders"));
  auto* lines = new rpt::TrptUserDataSet(&report);
  lines->SetName(S("Lines"));
  // This dataset now has two names. The list shows the user name, but a lookup must accept either
  // one, in any letter case.
  lines->SetUserName(S("OrderLines"));

  rpt::TrptReportDataSets list(&report);
  list.Add(orders);
  list.Add(lines);
  EXPECT_EQ(list.Items(1)->DataSetName(), S("OrderLines"));
  EXPECT_EQ(list.Find(S("orderlines")), list.Items(1));
  EXPECT_EQ(list.Find(S("LINES")), list.Items(1));  // the component name too
  EXPECT_EQ(list.Find(lines), list.Items(1));
  EXPECT_EQ(list.Find(S("Nothing")), nullptr);

  // A name finds the dataset through the report.
  auto* item = static_cast<rpt::TrptDataSetItem*>(list.rpt::TrptCollection::Add());
  item->SetDataSetName(S("Orders"));
  EXPECT_EQ(item->DataSet(), orders);
  // An empty name unties the item from its dataset, but the item stays in the list as a third
  // entry.
  item->SetDataSetName(String());
  EXPECT_EQ(item->DataSet(), nullptr);

  // The third item has no dataset at this point, so the call also has to get past an entry without
  // one.
  list.Initialize();
  EXPECT_EQ(orders->ReportRef, &report);

  // Deleting the dataset must clear the pointer held by its item, or the item would point at freed
  // memory.
  delete lines;  // the item keeps only the name
  EXPECT_EQ(list.Items(1)->DataSet(), nullptr);
  EXPECT_EQ(list.Items(1)->DataSetName(), S("OrderLines"));
  list.Delete(S("ORDERS"));
  // Three items were in the list: Orders, OrderLines and the untied one. Deleting by name, in
  // another letter case, removes the first and leaves two.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Find(orders), nullptr);
}

// ------------------------------------------------------------------ styles ---

TEST_F(StructureTest, StyleNamesAreUniqueWithinTheirSet) {
  TrptStyles styles;
  styles.Add()->SetName(S("Style1"));
  styles.Add()->SetName(S("Style3"));
  TrptStyleItem* fresh = styles.Add();
  // Style1 and Style3 are taken, so the gap at 2 is filled. A number made from the count of three
  // styles would give Style3 and clash.
  fresh->CreateUniqueName();
  EXPECT_EQ(fresh->Name(), S("Style2"));
  // A refused name must leave the style with the name it had, which the next line checks.
  EXPECT_THROW(fresh->SetName(S("style1")), rtl::Exception);
  EXPECT_EQ(fresh->Name(), S("Style2"));
  EXPECT_EQ(styles.Find(S("STYLE3")), styles.Items(1));

  // Colour reads and writes the brush fill only.
  fresh->SetColor(gfx::clRed);
  EXPECT_EQ(fresh->Color(), gfx::clRed);
  fresh->SetFillType(rpt::ftGlass);
  EXPECT_EQ(fresh->Color(), gfx::clNone);
  // With a glass fill there is no brush to take the colour: the fill type stays as it is, and the
  // blue does not turn up in the brush made afterwards.
  fresh->SetColor(gfx::clBlue);
  EXPECT_EQ(fresh->FillType(), rpt::ftGlass);
  fresh->SetFillType(rpt::ftBrush);  // a new brush: the red is gone
  EXPECT_EQ(fresh->Color(), gfx::clNone);
}

// A set long enough to index its names finds the first style of a name in
// any case, and refuses a name another style has, after every kind of
// change; a style may take its own name in another case.
TEST_F(StructureTest, StyleNamesStayFoundAndUniqueAfterEveryChange) {
  TrptStyles styles;
  // S0 to S39 and one non-ASCII name make 41 styles.
  for (int i = 0; i < 40; ++i) styles.Add()->SetName(QStringLiteral("S%1").arg(i));
  styles.Add()->SetName(S("Ä"));
  const QStringList probes = {"s0", "S1", "s20", "S39", "ä", "Renamed", "new", "Style1", ""};
  // Compares Find with a plain scan from the front, then tries to give each found name to another
  // style. Since that must throw, the set is left unchanged for the next step.
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const QString& name : probes) {
      TrptStyleItem* first = nullptr;
      for (int i = 0; i < styles.Count() && !first; ++i)
        if (rtl::AnsiSameText(styles.Items(i)->Name(), name)) first = styles.Items(i);
      EXPECT_EQ(styles.Find(name), first) << name.toStdString();
      // Picks a style other than the one found: the second if the match is the first, otherwise
      // the first. The set must therefore hold at least two styles.
      TrptStyleItem* other = styles.Items(first == styles.Items(0) ? 1 : 0);
      // No name is no clash: any number of styles may have none.
      if (first && !name.isEmpty()) {
        EXPECT_THROW(other->SetName(name.toUpper()), rtl::Exception) << name.toStdString();
      }
    }
  };
  // The steps build on each other, so their order matters. After the first is deleted and the last
  // moved to place 2, place 5 holds S5, which is renamed. The exchange puts S1 last, so the next
  // deletion removes S1, and its probe must then find nothing.
  const struct {
    const char* Step;
    void (*Change)(TrptStyles& styles);
  } steps[] = {
      {"filled", [](TrptStyles&) {}},
      {"the first deleted", [](TrptStyles& s) { s.Delete(0); }},
      {"one moved", [](TrptStyles& s) { s.Items(s.Count() - 1)->SetIndex(2); }},
      {"one renamed in the middle", [](TrptStyles& s) { s.Items(5)->SetName(S("Renamed")); }},
      {"its own name in another case", [](TrptStyles& s) { s.Items(5)->SetName(S("RENAMED")); }},
      {"two exchanged", [](TrptStyles& s) { s.Exchange(0, s.Count() - 1); }},
      {"the last deleted", [](TrptStyles& s) { s.Delete(s.Count() - 1); }},
      {"a nameless one added", [](TrptStyles& s) { s.Add(); }},
      {"a unique name made", [](TrptStyles& s) { s.Items(s.Count() - 1)->CreateUniqueName(); }},
      {"one added last and named", [](TrptStyles& s) { s.Add()->SetName(S("New")); }},
      {"copied over",
       [](TrptStyles& s) {
         // Goes out to a second set and back, so the whole content is replaced while the names
         // stay the same.
         TrptStyles copy;
         copy.Assign(&s);
         s.Assign(&copy);
       }},
  };
  for (const auto& step : steps) {
    step.Change(styles);
    check(step.Step);
  }
  EXPECT_EQ(styles.Find(S("style1"))->Name(), S("Style1"));
}

// A style file of 20,000 styles loads with each name compared a few times,
// not with every style before it (200 million comparisons).
TEST_F(StructureTest, StylesLoadInStepWithTheirCount) {
  constexpr int kStyles = 20000;
  TrptStyles written;
  for (int i = 0; i < kStyles; ++i) written.Add()->SetName(QStringLiteral("Style %1").arg(i));
  rtl::TMemoryStream file;
  written.SaveToStream(file);
  file.SetPosition(0);
  TrptStyles read;
  // The counter keeps running across sets, so only the difference is used. It is read after the
  // first set was filled and saved, which keeps that work out of the measure.
  const std::uint64_t before = rtl::ListNameEntriesLooked();
  read.LoadFromStream(file);
  // Every 97th style is looked up in another letter case, 207 lookups in all, and these count
  // towards the limit too.
  for (int i = 0; i < kStyles; i += 97)
    ASSERT_EQ(read.Find(QStringLiteral("STYLE %1").arg(i)), read.Items(i));
  // The limit is 80,000 entries, four for each style.
  EXPECT_LE(rtl::ListNameEntriesLooked() - before, std::uint64_t(4 * kStyles));
  EXPECT_EQ(read.Count(), kStyles);
}

TEST_F(StructureTest, StyleFilesAndStyleSheetsLoadWhatWasSaved) {
  QTemporaryDir dir;
  rpt::TrptStyleSheet sheet;
  TrptStyles* titles = sheet.Add();
  titles->Name = S("Titles");
  TrptStyleItem* big = titles->Add();
  // The ampersand and the quotes have to be escaped in the XML attribute and restored on reading.
  big->SetName(S("Big & \"bold\""));
  big->Font()->SetSize(16);
  big->Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  big->Frame()->SetTyp(rpt::TrptFrameTypes{rpt::ftTop, rpt::ftBottom});
  big->ApplyFrame = false;
  big->SetFillType(rpt::ftGradient);
  TrptStyles* plain = sheet.Add();
  plain->Name = S("Plain");
  plain->Add()->SetName(S("Small"));

  const String file = dir.filePath(S("sheet.xml"));
  sheet.SaveToFile(file);
  rtl::TMemoryStream first;
  sheet.SaveToStream(first);

  rpt::TrptStyleSheet back;
  back.LoadFromFile(file);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.IndexOf(S("plain")), 1);
  EXPECT_EQ(back.IndexOf(S("none")), -1);
  TrptStyleItem* item = back.Find(S("Titles"))->Find(S("Big & \"bold\""));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Font()->Size(), 16);
  EXPECT_FALSE(item->ApplyFrame);
  EXPECT_EQ(item->FillType(), rpt::ftGradient);
  EXPECT_EQ(item->Frame()->Typ(), (rpt::TrptFrameTypes{rpt::ftTop, rpt::ftBottom}));
  rtl::TMemoryStream second;
  back.SaveToStream(second);
  // Writing the reloaded sheet must give the same bytes. This also covers what is not compared
  // singly above, such as the bold font.
  EXPECT_EQ(second.Data(), first.Data());

  // One set alone; a file of another kind leaves the set empty.
  const String one = dir.filePath(S("titles.xml"));
  titles->SaveToFile(one);
  TrptStyles set;
  set.LoadFromFile(one);
  EXPECT_EQ(set.Name, S("Titles"));
  EXPECT_EQ(set.Count(), 1);
  // The set still holds the style from the load before, so a count of zero shows that the old
  // content is dropped as well.
  set.LoadFromFile(file);  // a style sheet, not a style set
  EXPECT_EQ(set.Count(), 0);
  back.LoadFromFile(one);
  EXPECT_EQ(back.Count(), 0);
}

// Styles without a name (none given, or one an earlier style of the file
// has, which is refused) are read as such from style files and style sheets,
// and a set holding several copies whole: no name clashes with none.
TEST_F(StructureTest, StylesWithoutANameAreReadAndCopiedWhole) {
  // Four styles: the first and last have no name, and the third repeats the second's name in
  // another case. Its name is refused but the style stays, so the expected list has an empty text
  // in third place.
  const QByteArray set =
      "<style Name=\"Read\"><item Color=\"255\"/><item Name=\"Title\"/>"
      "<item Name=\"title\" Color=\"1\"/><item/></style>";
  const QStringList names = {S(""), S("Title"), S(""), S("")};
  const auto namesOf = [](const TrptStyles& styles) {
    QStringList list;
    for (int i = 0; i < styles.Count(); ++i) list << styles.Items(i)->Name();
    return list;
  };

  TrptStyles file;
  // A style present beforehand shows that loading replaces the content instead of adding to it.
  file.Add()->SetName(S("Before"));
  rtl::TBytesStream in("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + set);
  file.LoadFromStream(in);
  EXPECT_EQ(namesOf(file), names);
  // The refused name comes before the colour in the element, so this shows that the rest of the
  // style is still read.
  EXPECT_EQ(file.Items(2)->Color(), 1);
  TrptStyles copy;
  copy.Add()->SetName(S("Before"));
  copy.Assign(&file);
  EXPECT_EQ(namesOf(copy), names);
  EXPECT_EQ(copy.Items(2)->Color(), 1);

  rpt::TrptStyleSheet sheet;
  rtl::TBytesStream sheetIn("<?xml version=\"1.0\" encoding=\"utf-8\"?><stylesheet>" + set +
                            "</stylesheet>");
  sheet.LoadFromStream(sheetIn);
  ASSERT_EQ(sheet.Count(), 1);
  copy.Assign(sheet.Items(0));
  EXPECT_EQ(namesOf(copy), names);
}

// -------------------------------------------------------- dialog component ---

TEST_F(StructureTest, DialogComponentIsA28PixelIconThatKeepsItsPlace) {
  rpttest::TTestReport report(nullptr);
  auto* ds = new rpt::TrptUserDataSet(&report);
  ds->SetName(S("Customers"));
  EXPECT_FALSE(ds->FComponentStyle.Contains(rpt::csPreviewVisible));
  EXPECT_EQ(ds->Width(), 28);
  // The odd size is accepted for now; only drawing sets it back to 28 by 28.
  ds->SetWidth(100);
  ds->SetHeight(5);
  ds->SetLeft(40.4L);
  ds->SetTop(60.6L);

  // The icon's object image comes from the registry's lookup.
  rpt::rptSetButtonImageLookup([](const rtl::TClassInfo* cls) {
    return cls == rpt::TrptUserDataSet::StaticClass() ? 18 : -1;
  });
  rpt::TrptResources* res = rpt::rptGetResources();
  res->SetPicturesFolder(QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + S("/pictures/"));
  QImage image(200, 170, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    gfx::TQtCanvas canvas(&image);
    // At a scale of 1.5 the left edge is 40.4 * 1.5 = 60.6, rounded to 61, and the top is 60.6 *
    // 1.5 = 90.9, rounded to 91. The side is 28 * 1.5 = 42, which gives the far corner (103, 133).
    ds->Draw(&canvas, 1.5L, 1.5L, 0, 0);
  }
  rpt::rptSetButtonImageLookup(nullptr);
  EXPECT_EQ(ds->Width(), 28);  // forced back before drawing
  EXPECT_EQ(ds->Height(), 28);
  QDir().mkpath(S("pictures"));
  ASSERT_TRUE(image.save(S("pictures/dialogcomponent.png")));
  // The square from (61, 91) to (103, 133) with its raised edge, the icon at
  // 9 pixels in, the name from 6 pixels under it.
  EXPECT_EQ(image.pixelColor(60, 100), QColor(Qt::white));
  EXPECT_NE(image.pixelColor(61, 91), QColor(Qt::white));
  EXPECT_NE(image.pixelColor(61 + 9 + 3, 91 + 9 + 3), gfx::clBtnFace);
  // Counts dark pixels where the name is drawn, from 6 pixels under the lower edge at 133. The
  // strip is wider than the icon, since the name may reach past it on both sides.
  int ink = 0;
  for (int y = 139; y < 160; ++y)
    for (int x = 40; x < 130; ++x) ink += image.pixelColor(x, y).lightness() < 100;
  EXPECT_GT(ink, 20);

  // The place travels as pLeft and pTop while the object sits in a report.
  rtl::TMemoryStream out;
  report.SaveToStream(out);
  EXPECT_TRUE(QString::fromUtf8(out.Data()).contains(S("PropData=")));
  rpttest::TTestReport again(nullptr);
  out.SetPosition(0);
  again.LoadFromStream(out);
  auto* copy = dynamic_cast<rpt::TrptUserDataSet*>(again.FindObject(S("Customers")));
  ASSERT_NE(copy, nullptr);
  // The place is stored in whole pixels: 40.4 comes back as 40 and 60.6 as 61.
  EXPECT_EQ(copy->Left(), 40);
  EXPECT_EQ(copy->Top(), 61);
}

TEST_F(StructureTest, LibraryPictureStripsFillTheImageLists) {
  // A resource object of its own, so the lists are filled from the folder set here and not from
  // the shared object used by the drawing test.
  rpt::TrptResources res;
  res.SetPicturesFolder(QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + S("/pictures/"));
  EXPECT_EQ(res.MainButtonImages()->Count(), 120);
  EXPECT_EQ(res.DisabledButtonImages()->Count(), 120);
  EXPECT_EQ(res.PreviewButtonImages()->Count(), 56);
  EXPECT_EQ(res.ObjectImages()->Count(), 90);
  EXPECT_EQ(res.WizardImages()->Count(), 20);
  EXPECT_EQ(res.WizardImages()->Width(), 32);
  // Every cell holds a drawing: some pixel of it is not transparent.
  for (gfx::TImageList* list : {res.MainButtonImages(), res.PreviewButtonImages(),
                                res.ObjectImages(), res.WizardImages()}) {
    for (int i = 0; i < list->Count(); ++i) {
      gfx::TBitmap cell;
      ASSERT_TRUE(list->GetBitmap(i, cell));
      // The scan stops at the first pixel with any opacity; a cell that stays fully transparent
      // fails and is reported by its number.
      bool drawn = false;
      for (int y = 0; y < cell.Height() && !drawn; ++y)
        for (int x = 0; x < cell.Width() && !drawn; ++x) drawn = qAlpha(cell.Image().pixel(x, y));
      EXPECT_TRUE(drawn) << "cell " << i;
    }
  }
}

}  // namespace
