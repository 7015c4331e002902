#include "report/model/xmldocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "report/model/slotpool.h"

using namespace rpt;
using rtl::String;

namespace {

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";

QByteArray Save(TrptXMLDocument& doc) {
  rtl::TMemoryStream out;
  doc.SaveToStream(out);
  return out.Data();
}

// A stream the reader cannot tell from a file's: its bytes are read through
// the reader's own buffer, where a memory stream's are read in place.
class TOpaqueStream : public rtl::TStream {
 public:
  explicit TOpaqueStream(const QByteArray& bytes) : FBytes(bytes) {}
  Int64 Read(void* buffer, Int64 count) override { return FBytes.Read(buffer, count); }
  Int64 Write(const void* buffer, Int64 count) override { return FBytes.Write(buffer, count); }
  Int64 Seek(Int64 offset, int origin) override { return FBytes.Seek(offset, origin); }

 private:
  rtl::TBytesStream FBytes;
};

// Loads the bytes from a memory stream; the same bytes read through the
// reader's buffer must give the same document or fail alike.
void Load(TrptXMLDocument& doc, const QByteArray& bytes) {
  TrptXMLDocument buffered;
  buffered.AutoIndent = doc.AutoIndent;
  bool bufferedFailed = false;
  try {
    TOpaqueStream in(bytes);
    buffered.LoadFromStream(in);
  } catch (const TrptInvalidXMLException&) {
    bufferedFailed = true;
  }
  rtl::TBytesStream in(bytes);
  try {
    doc.LoadFromStream(in);
  } catch (const TrptInvalidXMLException&) {
    EXPECT_TRUE(bufferedFailed) << "read through the buffer without an error";
    throw;
  }
  EXPECT_FALSE(bufferedFailed) << "failed only when read through the buffer";
  EXPECT_EQ(buffered.OldVersion, doc.OldVersion);
  EXPECT_EQ(Save(buffered), Save(doc));
}

}  // namespace

// ---- escaping ----

TEST(XmlEscape, EncodeTable) {
  const String thirtyOne = String(30, QLatin1Char('a')) + QChar(0);
  const String thirtyTwo = String(31, QLatin1Char('a')) + QChar(0);
  struct Case {
    String in;
    String out;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\"b", "a&#34;b"},
      {"&", "&#38;"},
      {"&quot;", "&#34;"},
      {"x&quot;y&z", "x&#34;y&#38;z"},
      {"<a>", "&#60;a&#62;"},
      {"1\r\n2", "1&#13;&#10;2"},
      {thirtyOne, String(30, QLatin1Char('a')) + "&#0;"},
      {thirtyTwo, String(31, QLatin1Char('a')) + " "},
      {String(40, QLatin1Char('<')), String("&#60;").repeated(40)},
      {"Zażółć", "Zażółć"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rptXMLEncode(c.in), c.out) << c.in.toStdString();
    // Appended, the same escapes follow what the text held before.
    String appended = "x=\"";
    rptAppendXMLEncoded(appended, c.in);
    EXPECT_EQ(appended, "x=\"" + c.out) << c.in.toStdString();
  }
}

TEST(XmlEscape, DecodeTable) {
  struct Case {
    String in;
    String out;
  } cases[] = {
      {"&#60;a&#62;", "<a>"},
      {"&quot;x&quot;", "\"x\""},
      {"&lt;&gt;&amp;", "<>&"},
      // The five predefined entities, beside their character references.
      {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
      {"it&apos;s &#39;x&#39;", "it's 'x'"},
      {"&apos", "&apos"},    // cut short: not an entity
      {"&APOS;", "&APOS;"},  // entity names are written in lower case
      {"&amp;apos;", "&apos;"},
      {"&amp;lt;", "&lt;"},  // a decoded character is not looked at again
      {"&#38;#60;", "&#60;"},
      {"a&", "a&"},
      {"&x", "&x"},
      {"&#65", "&#65"},  // no ";" up to the end of the text
      {"&#128512;", QString::fromUcs4(U"\U0001F600")},
      {"no escapes", "no escapes"},
  };
  for (const Case& c : cases) EXPECT_EQ(rptXMLDecode(c.in), c.out) << c.in.toStdString();
  EXPECT_THROW(rptXMLDecode("&#1a;"), rtl::EConvertError);
  EXPECT_THROW(rptXMLDecode("&#;;"), rtl::EConvertError);
  EXPECT_THROW(rptXMLDecode("&#99999999;"), rtl::EConvertError);
}

TEST(XmlEscape, RoundTripOfEveryEscapedCharacter) {
  String s;
  for (char16_t c : {u'\n', u'\r', u'"', u'&', u'<', u'>', u'a', u'ł'}) s += QChar(c);
  EXPECT_EQ(rptXMLDecode(rptXMLEncode(s)), s);
}

// ---- attributes ----

TEST(XmlItem, PropertiesOnAttributeText) {
  TrptXMLItem item;
  item.SetProp("Name", "Memo1");
  EXPECT_EQ(item.Text(), "Name=\"Memo1\"");  // no leading blank on an empty text
  item.SetProp("Left", "1.5");
  EXPECT_EQ(item.Text(), "Name=\"Memo1\" Left=\"1.5\"");
  EXPECT_EQ(item.GetProp("left"), "1.5");
  EXPECT_EQ(item.GetProp("eft"), "");  // a name matches only after a blank
  EXPECT_FALSE(item.PropExists("ame"));
  item.SetProp("NAME", "a<b");  // replaced at its place, under the new letter case
  EXPECT_EQ(item.Text(), "NAME=\"a&#60;b\" Left=\"1.5\"");
  EXPECT_EQ(item.GetProp("Name"), "a<b");
  item.DeleteProp("Left");
  EXPECT_EQ(item.Text(), "NAME=\"a&#60;b\" ");  // the blank before the last one stays
  item.DeleteProp("Name");
  EXPECT_EQ(item.Text(), "");
  EXPECT_FALSE(item.PropExists("Name"));
  EXPECT_EQ(item.GetProp("Missing"), "");
}

TEST(XmlItem, TreeOwnershipAndLookup) {
  TrptXMLItem root;
  TrptXMLItem* a = root.Add("Alpha");
  TrptXMLItem* b = root.Add("Beta");
  TrptXMLItem* c = a->Add("Gamma");
  EXPECT_EQ(root.Find("beta"), 1);
  EXPECT_EQ(root.Find("Delta"), -1);
  EXPECT_EQ(root.FindItem("ALPHA"), a);
  TrptXMLItem* d = root.FindItem("Delta");
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(d->Name(), "Delta");
  EXPECT_EQ(c->Root(), &root);
  root.InsertItem(0, c);  // moved from a to the front of root
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(root.IndexOf(c), 0);
  EXPECT_EQ(c->Parent(), &root);
  EXPECT_THROW(c->AddItem(&root), rtl::EInvalidOperation);  // no cycles
  EXPECT_THROW(c->AddItem(c), rtl::EInvalidOperation);
  TrptXMLDocument doc;
  EXPECT_THROW(root.AddItem(doc.Root()), rtl::EInvalidOperation);
  auto loose = std::make_unique<TrptXMLItem>();
  root.AddItem(loose.release());  // an element without parent is taken over
  EXPECT_EQ(root.Count(), 5);
  delete b;  // an element freed directly leaves its parent's list
  EXPECT_EQ(root.Count(), 4);
  EXPECT_EQ(root.IndexOf(d), 2);
  root.Clear();
  EXPECT_EQ(root.Count(), 0);
  EXPECT_TRUE(root.Loaded);
}

// ---- writing ----

TEST(XmlWrite, IndentedLayoutOfTheWorkedExample) {
  TrptXMLDocument doc;
  doc.AutoIndent = true;
  doc.Root()->SetName("TrptReport");
  doc.Root()->SetProp("Version", "1");
  doc.Root()->Add("TrptReportPage")->SetProp("Name", "Page1");
  EXPECT_EQ(Save(doc), QByteArray(kHeader) + "\r\n" +
                           "<TrptReport Version=\"1\">\r\n"
                           "  <TrptReportPage Name=\"Page1\"/>\r\n"
                           "</TrptReport>\r\n");
}

TEST(XmlWrite, CompactLayoutValueAndMarker) {
  TrptXMLDocument doc;
  TrptXMLItem* root = doc.Root();
  root->SetName("r");
  root->Add("v")->SetValue("a<b");
  TrptXMLItem* page = root->Add("p");
  page->SetText("x=\"1\"");
  page->Unloadable = true;
  root->Add("m")->Unloadable = true;
  root->Add("t")->SetText(" y=\"2\"");
  EXPECT_EQ(Save(doc), QByteArray(kHeader) +
                           "<r><v>a<b</v><p x=\"1\" ld=\"0\"/><m ld=\"0\"/><t y=\"2\"/></r>");
}

// Attribute texts and character data go out as the bytes QString::toUtf8
// makes of them, a surrogate without its partner included (it becomes "?"),
// in documents longer than the writer's buffer too.
TEST(XmlWrite, TextsAreWrittenAsTheirUtf8Bytes) {
  const char16_t high = 0xD83D, low = 0xDE00;
  const String cases[] = {
      "plain",
      "Zażółć gęślą jaźń",
      QString::fromUcs4(U"\U0001F600 and \u20AC"),
      String(QChar(high)),
      String(QChar(high)) + "a",
      String(QChar(low)) + "b",
      String(QChar(high)) + QChar(high) + QChar(low),
      "x" + String(QChar(low)) + QChar(high),
      String(5000, QChar(0x0416)),
  };
  for (const String& text : cases) {
    TrptXMLDocument doc;
    doc.Root()->SetName("r");
    doc.Root()->SetText("a=\"" + text + "\"");
    doc.Root()->Add("v")->SetValue(text);
    const QByteArray expected =
        QByteArray(kHeader) + "<r a=\"" + text.toUtf8() + "\"><v>" + text.toUtf8() + "</v></r>";
    EXPECT_EQ(Save(doc), expected) << text.size();
  }
}

TEST(XmlWrite, UnicodeAttributesAreUtf8) {
  TrptXMLDocument doc;
  doc.Root()->SetName("r");
  doc.Root()->SetProp("T", "Zażółć");
  EXPECT_EQ(Save(doc), QByteArray(kHeader) + "<r T=\"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\"/>");
}

// ---- reading ----

TEST(XmlRead, ReadsWhatWasWrittenExactly) {
  const QByteArray text = QByteArray(kHeader) + "\r\n" +
                          "<TrptReport Version=\"1\" T=\"a&#60;b\">\r\n"
                          "  <TrptReportPage Name=\"Page1\">\r\n"
                          "    <TrptMemoView Name=\"M\" Text=\"\xC5\xBC\"/>\r\n"
                          "  </TrptReportPage>\r\n"
                          "  <Empty/>\r\n"
                          "</TrptReport>\r\n";
  TrptXMLDocument doc;
  doc.AutoIndent = true;
  Load(doc, text);
  EXPECT_FALSE(doc.OldVersion);
  TrptXMLItem* root = doc.Root();
  EXPECT_EQ(root->Name(), "TrptReport");
  EXPECT_EQ(root->Text(), "Version=\"1\" T=\"a&#60;b\"");
  ASSERT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Items(0)->Items(0)->GetProp("Text"), QString::fromUtf8("\xC5\xBC"));
  EXPECT_EQ(root->Items(1)->Name(), "Empty");
  EXPECT_EQ(Save(doc), text);
}

TEST(XmlRead, CommentsCharacterDataAndClosingTags) {
  struct Case {
    const char* body;
    const char* names;  // children of the root, comma separated
  } cases[] = {
      {"<r><!-- a comment with <tags> --><a/></r>", "a"},
      {"<r><!-- ends not here ---><b/> still comment --><a/></r>", "a"},
      {"<r><!----><a/></r>", "a"},
      {"<r>text is skipped<a>and here</a></r>", "a"},
      {"<r><a></A></R>", "a"},  // closing tags ignore letter case
      {"<r><a b=\"1\" /></r>", "a"},
  };
  for (const Case& c : cases) {
    TrptXMLDocument doc;
    Load(doc, QByteArray(kHeader) + c.body);
    QStringList names;
    for (int i = 0; i < doc.Root()->Count(); ++i) names << doc.Root()->Items(i)->Name();
    EXPECT_EQ(names.join(','), QString::fromLatin1(c.names)) << c.body;
  }
}

TEST(XmlRead, SelfClosingMarksAndAttributeText) {
  TrptXMLDocument doc;
  Load(doc, QByteArray(kHeader) + "<r><a b=\"1\" /><c/></r>");
  EXPECT_EQ(doc.Root()->Items(0)->Text(), "b=\"1\" ");
  EXPECT_EQ(doc.Root()->Items(0)->Count(), 0);
  EXPECT_EQ(doc.Root()->Items(1)->Name(), "c");
}

TEST(XmlWrite, OpeningTagsStayOpeningTags) {
  // Texts ending in "/" or a blank would read back as an element without
  // children or lose their last blank.
  TrptXMLDocument doc;
  doc.Root()->SetName("r");
  doc.Root()->SetText("x=\"1\" / ");
  doc.Root()->Add("c");
  TrptXMLItem* slash = doc.Root()->Add("s");
  slash->SetText("a/");
  slash->SetValue("v");
  const QByteArray saved = Save(doc);
  EXPECT_EQ(saved, QByteArray(kHeader) + "<r x=\"1\" /  ><c/><s a/  >v</s></r>");
  TrptXMLDocument again;
  Load(again, saved);
  EXPECT_EQ(again.Root()->Text(), "x=\"1\" / ");
  ASSERT_EQ(again.Root()->Count(), 2);
  EXPECT_EQ(again.Root()->Items(1)->Name(), "s");
}

TEST(XmlRead, CharacterDataDoesNotSurvive) {
  TrptXMLDocument doc;
  doc.Root()->SetName("r");
  doc.Root()->Add("v")->SetValue("data");
  const QByteArray saved = Save(doc);
  TrptXMLDocument again;
  Load(again, saved);
  EXPECT_EQ(again.Root()->Items(0)->Value(), "");
}

TEST(XmlRead, MalformedInputRaisesInvalidFileFormat) {
  const char* bodies[] = {
      "<r><a></b></r>",        // closing tag of another element
      "<r><a <b/></r>",        // "<" inside a tag
      "<r><a b=\"1\"",         // tag cut off by the end
      "<r><!-- never closed",  // comment cut off by the end
      "<r><a/><b>",            // the data ends inside elements
      "<r><a/></r",            // the root's closing tag cut off
      "<r><a><b/></a>\r\n",    // cut between two tags
      "<r><a><></r",           // a tag without a name closes only one level
      "",                      // a header and no element
      "\r\n<!-- only a comment -->",
  };
  for (const char* body : bodies) {
    TrptXMLDocument doc;
    try {
      Load(doc, QByteArray(kHeader) + body);
      ADD_FAILURE() << body;
    } catch (const TrptInvalidXMLException& e) {
      EXPECT_EQ(e.Message(), "Invalid file format");
    }
  }
  TrptXMLDocument doc;
  // A closing tag with nothing open is just the end.
  EXPECT_NO_THROW(Load(doc, QByteArray(kHeader) + "<r></r></x>"));
  EXPECT_THROW(Load(doc, "<r/>"), TrptInvalidXMLException);   // no header
  EXPECT_THROW(Load(doc, ""), TrptInvalidXMLException);       // nothing at all
  EXPECT_THROW(Load(doc, "<?xml"), TrptInvalidXMLException);  // header cut off
}

TEST(XmlRead, TheRootKeepsWhatWasReadBeforeAnError) {
  TrptXMLDocument doc;
  EXPECT_THROW(Load(doc, QByteArray(kHeader) + "<r><a/><b/><c></d>"), TrptInvalidXMLException);
  EXPECT_EQ(doc.Root()->Name(), "r");
  EXPECT_EQ(doc.Root()->Count(), 3);
}

// Every element keeps the name it was read with, whichever of many names
// came before it: names repeat, differ only in case or length, lie beyond
// ASCII (read in the code page), and come in more kinds than the reader
// keeps texts for.
TEST(XmlRead, ElementsKeepTheirNamesAmongManyKinds) {
  QStringList names = {"a", "A", "ab", "TrptMemoView", "TrptMemoViews", "x\u00e9", "\u00e9"};
  for (int i = 0; i < 150; ++i) names << QStringLiteral("n%1").arg(i);
  QByteArray body = "<r>";
  QStringList expected;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < names.size(); ++i) {
      const String& name = names[(i * 7 + round) % names.size()];
      body += "<" + name.toLatin1() + " v=\"" + QByteArray::number(i) + "\"/>";
      expected << name;
    }
  }
  body += "</r>";
  const int saved = rtl::SetAnsiCodePage(1252);
  for (const QByteArray& header :
       {QByteArray(kHeader), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>")}) {
    TrptXMLDocument doc;
    Load(doc, header + body);
    ASSERT_EQ(doc.Root()->Count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      // The new format holds names in the code page too.
      EXPECT_EQ(doc.Root()->Items(i)->Name(), expected[i]) << i;
      EXPECT_EQ(doc.Root()->Items(i)->GetProp("v"), String::number(i % names.size())) << i;
    }
  }
  rtl::SetAnsiCodePage(saved);
}

TEST(XmlRead, DeepNestingDoesNotExhaustTheStack) {
  QByteArray text = kHeader;
  for (int i = 0; i < 200000; ++i) text += "<a>";
  for (int i = 0; i < 200000; ++i) text += "</a>";
  TrptXMLDocument doc;
  Load(doc, text);
  int depth = 0;
  for (TrptXMLItem* e = doc.Root(); e->Count() > 0; e = e->Items(0)) ++depth;
  EXPECT_EQ(depth, 199999);
}

TEST(XmlRead, OldFormatHeaderAndAnsiAttributes) {
  TrptXMLDocument doc;
  Load(doc, "<?xml version=\"1.0\" encoding=\"utf-8\"?><r T=\"abc\"/>");
  EXPECT_TRUE(doc.OldVersion);
  EXPECT_EQ(doc.Root()->GetProp("T"), "abc");
  Load(doc, "<?xml version=\"1.0\" standalone=\"no\"?><r/>");
  EXPECT_FALSE(doc.OldVersion);
  // Old files hold their attributes in the ANSI code page, new ones in UTF-8.
  const int saved = rtl::SetAnsiCodePage(1250);
  Load(doc, "<?xml version=\"1.0\"?><r T=\"\xB3\"/>");
  EXPECT_EQ(doc.Root()->GetProp("T"), QString::fromUtf8("ł"));
  Load(doc, QByteArray(kHeader) + "<r T=\"\xC5\x82\"/>");
  EXPECT_EQ(doc.Root()->GetProp("T"), QString::fromUtf8("ł"));
  rtl::SetAnsiCodePage(saved);
  Load(doc, "<?xml version=\"1.1\"?><r/>");
  EXPECT_FALSE(doc.OldVersion);
}

TEST(XmlRead, TagsAcrossTheReadBuffer) {
  // Attribute texts longer than the first fills of the read buffer, and tags
  // that straddle the fills.
  TrptXMLDocument doc;
  doc.Root()->SetName("r");
  for (int i = 0; i < 50; ++i)
    doc.Root()->Add("item")->SetProp("V", String(97 * i + 1, QLatin1Char('x')));
  doc.Root()->Add("big")->SetProp("V", String(20000, QChar(0x0142)));
  const QByteArray saved = Save(doc);
  TrptXMLDocument again;
  Load(again, saved);
  ASSERT_EQ(again.Root()->Count(), 51);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(again.Root()->Items(i)->GetProp("V").size(), 97 * i + 1);
  EXPECT_EQ(again.Root()->Items(50)->GetProp("V"), String(20000, QChar(0x0142)));
  EXPECT_EQ(Save(again), saved);
}

TEST(XmlReader, LeavesTheStreamBehindTheLastConsumedByte) {
  const QByteArray bytes = QByteArray(kHeader) + "<a x=\"1\"/><b/>";
  rtl::TBytesStream inMemory(bytes);
  TOpaqueStream opaque(bytes);
  for (rtl::TStream* in :
       {static_cast<rtl::TStream*>(&inMemory), static_cast<rtl::TStream*>(&opaque)}) {
    {
      TrptXMLReader reader(*in);
      reader.ReadHeader();
      TrptXMLItem item;
      reader.ReadRootItem(&item);
      EXPECT_EQ(item.Name(), "a");
    }
    EXPECT_EQ(in->Position(), qsizetype(strlen(kHeader)) + 10);
  }
}

// ---- partial loading ----

namespace {

// A prepared report: pages marked as unloadable, each holding objects.
void BuildPages(TrptXMLItem* root, int pages) {
  root->SetName("preparedreport");
  for (int p = 0; p < pages; ++p) {
    TrptXMLItem* page = root->Add("page");
    page->SetProp("N", String::number(p));
    page->Unloadable = true;
    for (int i = 0; i < 3; ++i)
      page->Add("obj")->SetProp("T", QStringLiteral("p%1o%2").arg(p).arg(i));
  }
}

}  // namespace

TEST(XmlPartial, MarkedElementsStayOnDiskUntilLoaded) {
  TrptXMLDocument source;
  BuildPages(source.Root(), 3);
  const QByteArray saved = Save(source);
  EXPECT_TRUE(saved.contains("<page N=\"0\" ld=\"0\">"));

  TrptXMLDocument doc;
  doc.LoadFromStream(std::make_unique<rtl::TBytesStream>(saved), true);
  TrptXMLItem* page1 = doc.Root()->Items(1);
  EXPECT_FALSE(page1->Loaded);
  EXPECT_TRUE(page1->Unloadable);
  EXPECT_EQ(page1->Count(), 0);
  EXPECT_EQ(page1->Text(), "N=\"1\"");  // the marker is not part of the text
  doc.LoadItem(page1);
  EXPECT_TRUE(page1->Loaded);
  ASSERT_EQ(page1->Count(), 3);
  EXPECT_EQ(page1->Items(2)->GetProp("T"), "p1o2");
  // Saving reads the other pages back for the time of writing.
  EXPECT_EQ(Save(doc), saved);
  EXPECT_FALSE(doc.Root()->Items(0)->Loaded);
}

TEST(XmlPartial, PagesOfALargeFileLoadInAnyOrder) {
  // Larger than the reader's first fills together: every page read back
  // starts a reader somewhere else in the file, behind or ahead of where
  // the last one left the file.
  QTemporaryDir dir;
  TrptXMLDocument source;
  BuildPages(source.Root(), 6000);
  const QByteArray saved = Save(source);
  ASSERT_GT(saved.size(), 450 * 1024);
  const String fileName = dir.filePath("pages.xml");
  {
    rtl::TFileStream out(fileName, rtl::fmCreate);
    out.WriteBuffer(saved.constData(), saved.size());
  }
  {
    TrptXMLDocument whole;
    rtl::TFileStream in(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    whole.LoadFromStream(in);
    EXPECT_EQ(in.Position(), saved.size());
    EXPECT_EQ(Save(whole), saved);
  }
  TrptXMLDocument doc;
  doc.LoadFromFile(fileName);
  ASSERT_EQ(doc.Root()->Count(), 6000);
  for (const int p : {5999, 0, 3000, 2999, 5998, 1}) {
    TrptXMLItem* page = doc.Root()->Items(p);
    EXPECT_FALSE(page->Loaded);
    doc.LoadItem(page);
    ASSERT_EQ(page->Count(), 3) << p;
    EXPECT_EQ(page->GetProp("N"), String::number(p));
    EXPECT_EQ(page->Items(2)->GetProp("T"), QStringLiteral("p%1o2").arg(p));
  }
  EXPECT_EQ(Save(doc), saved);
}

TEST(XmlPartial, FullLoadKeepsTheMarkers) {
  TrptXMLDocument source;
  BuildPages(source.Root(), 2);
  const QByteArray saved = Save(source);
  TrptXMLDocument doc;
  Load(doc, saved);
  EXPECT_TRUE(doc.Root()->Items(0)->Loaded);
  EXPECT_EQ(doc.Root()->Items(0)->Count(), 3);
  EXPECT_EQ(Save(doc), saved);
}

// The writer puts the marker right behind the name's blank when an element
// has no attributes of its own (a prepared page without a column change):
// read partially, such an element stays on disk too, and saves as it was.
TEST(XmlPartial, MarkerRightBehindTheNameLeavesTheElementOnDisk) {
  const QByteArray bytes = QByteArray(kHeader) + "<r><m ld=\"0\"><c/></m></r>";
  TrptXMLDocument doc;
  doc.LoadFromStream(std::make_unique<rtl::TBytesStream>(bytes), true);
  TrptXMLItem* m = doc.Root()->Items(0);
  EXPECT_FALSE(m->Loaded);
  EXPECT_TRUE(m->Unloadable);
  EXPECT_EQ(m->Text(), "");
  EXPECT_EQ(m->Count(), 0);
  EXPECT_EQ(Save(doc), bytes);
  doc.LoadItem(m);
  EXPECT_EQ(m->Count(), 1);
}

TEST(XmlPartial, UnloadAndReloadFromSourceAndTemporaryFile) {
  QTemporaryDir dir;
  TrptXMLDocument source;
  BuildPages(source.Root(), 4);
  const QByteArray saved = Save(source);

  TrptXMLDocument doc;
  doc.TempDir = dir.path();
  doc.LoadFromStream(std::make_unique<rtl::TBytesStream>(saved), true);
  TrptXMLItem* page0 = doc.Root()->Items(0);
  TrptXMLItem* page3 = doc.Root()->Items(3);
  doc.LoadItem(page0);
  page0->Items(0)->SetProp("T", "changed");
  doc.UnloadItem(page0);  // now in the temporary file
  EXPECT_FALSE(page0->Loaded);
  EXPECT_EQ(page0->Count(), 0);
  EXPECT_TRUE(QFile::exists(doc.TempFileName()));
  EXPECT_TRUE(doc.TempFileName().startsWith(QDir(dir.path()).filePath("rp")));
  doc.LoadItem(page3);  // still from the source
  EXPECT_EQ(page3->Items(1)->GetProp("T"), "p3o1");
  doc.LoadItem(page0);
  EXPECT_EQ(page0->Items(0)->GetProp("T"), "changed");
  EXPECT_EQ(page0->Items(1)->GetProp("T"), "p0o1");
  const String tempName = doc.TempFileName();
  doc.Clear();
  EXPECT_FALSE(QFile::exists(tempName));
}

// An element read back and unloaded again unchanged keeps its copy where it
// was read from; any change below it (however made) writes it anew, and
// reading it back gives the change.
TEST(XmlPartial, OnlyChangedElementsAreWrittenAgain) {
  using Change = std::function<void(TrptXMLItem * page, TrptXMLItem * other)>;
  const struct {
    const char* what;
    Change change;
  } changes[] = {
      {"attribute set", [](TrptXMLItem* p, TrptXMLItem*) { p->Items(1)->SetProp("T", "x"); }},
      {"attribute removed", [](TrptXMLItem* p, TrptXMLItem*) { p->Items(1)->DeleteProp("T"); }},
      {"text", [](TrptXMLItem* p, TrptXMLItem*) { p->Items(2)->SetText("T=\"y\""); }},
      {"name", [](TrptXMLItem* p, TrptXMLItem*) { p->Items(0)->SetName("renamed"); }},
      {"page's own text", [](TrptXMLItem* p, TrptXMLItem*) { p->SetProp("N", "9"); }},
      {"grandchild added", [](TrptXMLItem* p, TrptXMLItem*) { p->Items(0)->Add("g"); }},
      {"grandchild's attribute",
       [](TrptXMLItem* p, TrptXMLItem*) { p->Items(0)->Add("g")->SetProp("a", "1"); }},
      {"child freed", [](TrptXMLItem* p, TrptXMLItem*) { delete p->Items(1); }},
      {"children cleared", [](TrptXMLItem* p, TrptXMLItem*) { p->Items(1)->Clear(); }},
      {"child moved away", [](TrptXMLItem* p, TrptXMLItem* o) { o->AddItem(p->Items(0)); }},
      {"child moved in", [](TrptXMLItem* p, TrptXMLItem* o) { p->InsertItem(0, o->Items(2)); }},
  };
  QTemporaryDir dir;
  TrptXMLDocument source;
  BuildPages(source.Root(), 3);
  const QByteArray saved = Save(source);
  for (const bool fromTempFile : {false, true}) {
    for (const auto& c : changes) {
      SCOPED_TRACE(::testing::Message() << c.what << (fromTempFile ? ", temporary file" : ""));
      TrptXMLDocument expected;
      Load(expected, saved);
      c.change(expected.Root()->Items(0), expected.Root()->Items(2));

      TrptXMLDocument doc;
      doc.TempDir = dir.path();
      doc.LoadFromStream(std::make_unique<rtl::TBytesStream>(saved), true);
      TrptXMLItem* page = doc.Root()->Items(0);
      TrptXMLItem* other = doc.Root()->Items(2);
      if (fromTempFile) {
        // Written to the temporary file once, as a changed page is.
        doc.LoadItem(page);
        page->Items(0)->SetProp("T", "p0o0");
        doc.UnloadItem(page);
      }
      const auto written = [&] {
        return doc.TempFileName().isEmpty() ? 0 : QFileInfo(doc.TempFileName()).size();
      };
      // Read back and dropped unchanged: nothing is written.
      const qint64 before = written();
      doc.LoadItem(page);
      doc.LoadItem(other);
      doc.UnloadItem(page);
      doc.UnloadItem(other);
      EXPECT_EQ(written(), before);
      EXPECT_FALSE(page->Loaded);
      doc.LoadItem(page);
      EXPECT_EQ(page->Items(0)->GetProp("T"), "p0o0");

      doc.LoadItem(other);
      c.change(page, other);
      doc.UnloadItem(page);
      doc.UnloadItem(other);
      EXPECT_GT(written(), before);
      EXPECT_EQ(Save(doc), Save(expected));
      // Read back once more and dropped again, the change stays.
      doc.LoadItem(page);
      doc.UnloadItem(page);
      EXPECT_EQ(Save(doc), Save(expected));
    }
  }
}

TEST(XmlPartial, SaveToFileReplacesAndReloads) {
  QTemporaryDir dir;
  const String fileName = QDir(dir.path()).filePath("report.xml");
  TrptXMLDocument doc;
  doc.AutoIndent = true;
  BuildPages(doc.Root(), 3);
  doc.SaveToFile(fileName);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.xml"});
  // The document holds the file open, partially loaded.
  EXPECT_FALSE(doc.Root()->Items(2)->Loaded);
  doc.LoadItem(doc.Root()->Items(2));
  EXPECT_EQ(doc.Root()->Items(2)->Items(0)->GetProp("T"), "p2o0");
  doc.Root()->Add("extra");
  doc.SaveToFile(fileName);  // saving over the file it was loaded from
  EXPECT_EQ(doc.Root()->Count(), 4);
  doc.LoadItem(doc.Root()->Items(1));
  EXPECT_EQ(doc.Root()->Items(1)->Items(2)->GetProp("T"), "p1o2");
  TrptXMLDocument other;
  other.LoadFromFile(fileName);
  EXPECT_EQ(other.Root()->Items(3)->Name(), "extra");
}

TEST(XmlPartial, RepeatedMarkersAndTagsWithoutName) {
  TrptXMLDocument doc;
  Load(doc,
       QByteArray(kHeader) + "<r><a  ld=\"0\" b=\"1\" LD=\"0\"/><c T=  ld=\"0\"ld=\"0\"/></r>");
  TrptXMLItem* a = doc.Root()->Items(0);
  EXPECT_TRUE(a->Unloadable);
  EXPECT_EQ(a->Text(), " b=\"1\"");  // every copy of the marker goes
  EXPECT_EQ(doc.Root()->Items(1)->Text(), "T=");
  const QByteArray saved = Save(doc);
  EXPECT_EQ(saved.count("ld=\"0\""), 2);
  // A tag without a name ends the element like the end of the data.
  Load(doc, QByteArray(kHeader) + "<r><a><><b/></r>");
  ASSERT_EQ(doc.Root()->Count(), 2);
  EXPECT_EQ(doc.Root()->Items(0)->Count(), 0);
  EXPECT_THROW(Load(doc, QByteArray(kHeader) + "<r><a><></a></r>"), TrptInvalidXMLException);
}

// A marker taken out of a text may join what was around it into another:
// every one goes, so the text saves with one marker and reads back the same.
TEST(XmlPartial, MarkersJoinedByTakingOneOutGoToo) {
  const struct {
    const char* tag;
    const char* text;
  } cases[] = {
      {"<a l ld=\" ld=\"0\"0\"/>", "l"},
      {"<a l ld=\"  ld=\"0\"0\"/>", "l ld=\" 0\""},
      {"<a l LD=\" ld=\"0\"0\" b=\"1\"/>", "l b=\"1\""},
      {"<a x ld=\" ld=\" ld=\"0\"0\"0\"/>", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    TrptXMLDocument doc;
    Load(doc, QByteArray("<?xml?>") + c.tag);
    EXPECT_TRUE(doc.Root()->Unloadable);
    EXPECT_EQ(doc.Root()->Text(), QString::fromLatin1(c.text));
    const QByteArray saved = Save(doc);
    EXPECT_EQ(saved.count("ld=\"0\""), 1) << saved.constData();
    TrptXMLDocument again;
    Load(again, saved);
    EXPECT_EQ(again.Root()->Text(), doc.Root()->Text());
    EXPECT_EQ(Save(again), saved);
  }
  // The same element left open is cut short.
  TrptXMLDocument doc;
  EXPECT_THROW(Load(doc, "<?xml><a l ld=\" ld=\"0\"0\">"), TrptInvalidXMLException);
}

// A saved document cut short anywhere is refused, read whole or partially;
// only the line break behind the last closing tag may go.
TEST(XmlRead, ADocumentCutAnywhereIsRefused) {
  TrptXMLDocument source;
  source.AutoIndent = true;
  BuildPages(source.Root(), 2);
  const QByteArray saved = Save(source);
  const qsizetype whole = saved.lastIndexOf('>') + 1;
  ASSERT_GT(whole, 0);
  for (qsizetype size = 0; size < saved.size(); ++size) {
    const QByteArray cut = saved.left(size);
    TrptXMLDocument doc;
    doc.AutoIndent = true;
    if (size >= whole) {
      EXPECT_NO_THROW(Load(doc, cut)) << size;
      EXPECT_EQ(Save(doc), saved) << size;
      continue;
    }
    EXPECT_THROW(Load(doc, cut), TrptInvalidXMLException) << size;
    EXPECT_THROW(doc.LoadFromStream(std::make_unique<rtl::TBytesStream>(cut), true),
                 TrptInvalidXMLException)
        << size;
  }
}

TEST(XmlEscape, VariantAttributeTexts) {
  rtl::TFormatSettingsOverride locale(QLatin1Char(','), QLatin1Char('.'));
  struct Case {
    rtl::Variant value;
    String text;
  } cases[] = {
      {rtl::Variant(42), "42"},
      {rtl::Variant::FromSmallint(-7), "-7"},
      {rtl::Variant::FromShortInt(5), "5"},
      {rtl::Variant(2.5), "2,5"},
      {rtl::Variant::FromCurrency(1.25L), "1,25"},
      {rtl::Variant(String("a\"b<")), "a&#34;b&#60;"},
      {rtl::Variant(rtl::AnsiString("x&y")), "x&#38;y"},
      {rtl::Variant(true), "1"},
      {rtl::Variant(false), "0"},
      {rtl::Variant(static_cast<long long>(1) << 40), ""},
      {rtl::Variant(), ""},
      {rtl::Variant::FromNull(), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rptVariantToXMLText(c.value), c.text) << c.text.toStdString();
  EXPECT_FALSE(rptVariantToXMLText(rtl::Variant::FromDate(45000.5)).isEmpty());
}

// Every way an element leaves memory gives its slot back to the elements'
// pool: freed directly, by its parent's Clear, by unloading, with its
// document, and as a loose element that a parent took over. (Under the
// address sanitizer elements use the system's allocator, which checks the
// same.)
TEST(XmlItem, FreedElementsGiveTheirSlotsBack) {
  auto& pool = TSlotPool<sizeof(TrptXMLItem), alignof(TrptXMLItem)>::Instance();
  const std::size_t inUse = pool.InUse();
  QTemporaryDir dir;
  {
    TrptXMLDocument doc;
    doc.TempDir = dir.path();
    BuildPages(doc.Root(), 4);
    TrptXMLItem* page = doc.Root()->Items(0);
    page->Unloadable = true;
    doc.UnloadItem(page);
    doc.LoadItem(page);
    delete doc.Root()->Items(1);
    doc.Root()->Items(1)->Clear();
    doc.Root()->AddItem(new TrptXMLItem());
    doc.Root()->InsertItem(0, doc.Root()->Items(2)->Add("moved"));
    TrptXMLItem scratch;  // on the stack: not the pool's
    scratch.Add("child")->Add("grandchild");
    if (kSlotPoolsInUse) {
      EXPECT_GT(pool.InUse(), inUse);
    }
  }
  {
    TrptXMLDocument loaded;
    Load(loaded, QByteArray(kHeader) + "<a><b/><c><d/></c></a>");
    loaded.Clear();
  }
  EXPECT_EQ(pool.InUse(), inUse);
}
