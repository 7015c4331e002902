// Template XML: an object tree with every property kind written, read back
// and written again byte for byte; defaults and ancestors decide what is
// written; bad input leaves one error line per problem and reading goes on.
#include "report/model/serializer.h"

#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "report/model/xmldocument.h"
#include "testobjects.h"

using namespace rpttest;
using rpt::TrptComponent;
using rpt::TrptXMLSerializer;
using rtl::String;

namespace {

// Fixture for templates going both ways. Save and Load run whole reports through a component's own
// stream methods, Attrs asks a serializer for one object's attributes, and Doc and Make build the
// input. No state is kept between tests, so each one owns its reports and streams.
class SerializerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartObjectModel(); }

  // Returns the bytes by value, so they outlive the local stream, and two saves can be compared
  // with ==.
  static QByteArray Save(TrptComponent* root) {
    rtl::TMemoryStream out;
    root->SaveToStream(out);
    return out.Data();
  }

  // Values or classes that cannot be read do not fail here. They end up in the returned report's
  // Errors(), which the test has to check. Only a document that is not XML raises.
  static std::unique_ptr<TTestReport> Load(const QByteArray& xml) {
    auto report = std::make_unique<TTestReport>(nullptr);
    rtl::TMemoryStream in;
    in.WriteBytes(xml);
    // Writing left the position at the end. Without going back to 0 the report would find nothing
    // to read.
    in.SetPosition(0);
    report->LoadFromStream(in);
    return report;
  }

  // Takes a zero-terminated string and copies it behind the declaration, so callers may pass
  // constData() of a temporary that lives until the end of their statement.
  static QByteArray Doc(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body;
  }

  // Creates a named object under `parent`, which owns it: the pointer is valid as long as the
  // parent is, and must not be deleted by the test.
  template <class T>
  static T* Make(TrptComponent* parent, const char* name) {
    auto* obj = new T(parent);  // owned by the report
    obj->SetName(QString::fromLatin1(name));
    return obj;
  }

  // Attribute text of one object as written for `parent`'s report.
  static String Attrs(TrptComponent* obj, TrptComponent* ancestor = nullptr) {
    // ObjToXML returns its text, so no stream is needed. Without an ancestor the values are
    // compared with the declared defaults, with one they are compared with the ancestor's.
    TrptXMLSerializer s(nullptr);
    s.Owner = obj->Report();
    return s.ObjToXML(obj, String(), ancestor);
  }
};

// Fills a box with a value of every kind, a forward reference included.
void FillBox(TTestBox* b, TTestBox* link) {
  // The fractions used here (10.5, 100.25, 0.125) are exact in binary, so the tests can compare
  // them with == after a trip through text.
  b->SetBounds(10.5, 20, 100.25, 30);
  b->FCount = 7;
  // Widened before the shift: 1 << 40 does not fit an int. The value, 1099511627776, also proves
  // that the text is not cut to 32 bits.
  b->FBig = rtl::Int64(1) << 40;
  b->FMark = QLatin1Char('Z');
  b->FShade = shDark;
  // A set is written as the number of its bits: left is bit 0 and bottom bit 3, so the attribute
  // reads 1 + 8 = 9.
  b->FSides = TSides{sdLeft, sdBottom};
  b->FOn = true;
  b->FRatio = 0.125;
  // Holds the characters that XML has to escape in an attribute, and one outside ASCII.
  b->FCaption = QStringLiteral("a <b> & \"c\" \u00e9");
  b->FData = rtl::Variant(QStringLiteral("v1"));
  b->SetLink(link);
  b->FPen.FWidth = 3;
  b->FPen.FColor = 255;
  b->FLines.SetText(QStringLiteral("one\r\ntwo"));
  b->FWide.SetText(QStringLiteral("not written"));
  // The length is given because the first byte is zero: without it the array would end there and
  // be empty.
  b->FBlob = QByteArray("\x00\x01\xff\x7f", 4);
  // Add returns the collection's base item type. The cast holds because this collection makes
  // TTestItem objects.
  auto* i1 = static_cast<TTestItem*>(b->FItems.Add());
  i1->FCaption = QStringLiteral("first \u00e9");
  i1->FRatio = 1.5;
  static_cast<TTestItem*>(b->FItems.Add())->FCaption = QStringLiteral("second");
  gfx::TFont font;
  font.SetName(QStringLiteral("Courier New"));
  font.SetSize(12);
  b->SetFont(&font);
}

// Saves, loads and saves again. Equal bytes show that nothing written is lost or changed in
// reading, but a property missing from both saves would go unnoticed, so the attributes and the
// loaded values are checked one by one as well.
TEST_F(SerializerTest, TreeOfEveryKindRoundTripsByteForByte) {
  auto report = std::make_unique<TTestReport>(nullptr);
  report->SetWidth(794);
  auto* box1 = Make<TTestBox>(report.get(), "Box1");
  auto* box2 = Make<TTestBox>(box1, "Box2");
  FillBox(box1, box2);
  // The links form a ring: Box1 names a child that comes later in the document, Box2 names a
  // parent already read. Both have to be resolved.
  box2->SetLink(box1);
  box2->SetBounds(1, 2, 3, 4);
  auto* memo = Make<TTestMemo>(report.get(), "Memo1");
  // The last line break is dropped by the first save already, so both saves agree although the
  // loaded text is "Hello\r\nWorld".
  memo->FText = QStringLiteral("Hello\r\nWorld\r\n");
  auto* cont = Make<TTestContainer>(report.get(), "Cont1");
  // The leading space belongs to the name and has to survive, and so does the null value, which
  // must not turn into an empty text.
  cont->FVariables.SetVariables(QStringLiteral(" Cat"), rtl::Variant::FromNull());
  cont->FVariables.SetVariables(QStringLiteral("v"), rtl::Variant(QStringLiteral("1+2")));

  const QByteArray xml1 = Save(report.get());
  auto loaded = Load(xml1);
  EXPECT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text().toStdString();
  const QByteArray xml2 = Save(loaded.get());
  EXPECT_EQ(xml1, xml2);

  const String text = String::fromUtf8(xml1);
  // Fragments in the form they are written: the character 'Z' as its code 90, the enumeration by
  // name, the link by the object's name. Those left open, such as PropData, only show that the
  // attribute is there.
  for (const char* attr :
       {"<TTestReport Width=\"794\"", "<TTestBox Name=\"Box1\" Left=\"10.5\"", "Count=\"7\"",
        "Big=\"1099511627776\"", "Mark=\"90\"", "Shade=\"shDark\"", "Sides=\"9\"", "On=\"True\"",
        "Ratio=\"0.125\"", "Data=\"v1\"", "Link=\"Box2\"", "Pen.Width=\"3\"", "Pen.Color=\"255\"",
        "Font.Name=\"Courier New\"", "Lines.Text=\"one", "PropData=\"", "Text=\"Hello",
        "<Variables>"})
    EXPECT_TRUE(text.contains(QLatin1String(attr))) << attr << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QLatin1String("Wide")));
  EXPECT_FALSE(text.contains(QLatin1String("ParentFont=\"True\"")));  // the default

  // Asked for in lower case on purpose: names are found whatever their case.
  auto* b1 = dynamic_cast<TTestBox*>(loaded->FindObject(QStringLiteral("box1")));
  auto* b2 = dynamic_cast<TTestBox*>(loaded->FindObject(QStringLiteral("Box2")));
  ASSERT_TRUE(b1 && b2);
  EXPECT_EQ(b2->Parent(), b1);
  EXPECT_EQ(b1->Link(), b2);  // written before Box2 existed
  EXPECT_EQ(b2->Link(), b1);
  EXPECT_EQ(b1->Left(), 10.5L);
  EXPECT_EQ(b1->Width(), 100.25L);
  EXPECT_EQ(b1->FBig, rtl::Int64(1) << 40);
  EXPECT_EQ(b1->FMark, QLatin1Char('Z'));
  EXPECT_EQ(b1->FShade, shDark);
  EXPECT_EQ(b1->FSides, (TSides{sdLeft, sdBottom}));
  EXPECT_TRUE(b1->FOn);
  EXPECT_EQ(b1->FCaption, QStringLiteral("a <b> & \"c\" \u00e9"));
  // The variant comes back as a string, the kind it was saved with, and not as something guessed
  // from the text.
  EXPECT_EQ(b1->FData.VType(), rtl::varUString);
  EXPECT_EQ(b1->FPen.FWidth, 3);
  // The list was filled without a break after "two", but its text ends every line with one.
  EXPECT_EQ(b1->FLines.Text(), QStringLiteral("one\r\ntwo\r\n"));
  EXPECT_EQ(b1->FWide.Count(), 0);
  EXPECT_EQ(b1->FBlob, QByteArray("\x00\x01\xff\x7f", 4));
  ASSERT_EQ(b1->FItems.Count(), 2);
  EXPECT_EQ(b1->FItems.ItemAs<TTestItem>(0)->FCaption, QStringLiteral("first \u00e9"));
  EXPECT_EQ(b1->FItems.ItemAs<TTestItem>(0)->FRatio, 1.5);
  EXPECT_FALSE(b1->ParentFont());
  EXPECT_EQ(b1->Font()->Name(), QStringLiteral("Courier New"));
  EXPECT_TRUE(b2->ParentFont());
  EXPECT_EQ(b2->Font()->Name(), QStringLiteral("Courier New"));  // inherited from Box1
  // Called once for the object, not again for its child, its collection items or its late link.
  EXPECT_EQ(b1->LoadedCount, 1);
  EXPECT_FALSE(b1->FIsLoading);
  auto* m = dynamic_cast<TTestMemo*>(loaded->FindObject(QStringLiteral("Memo1")));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->FText, QStringLiteral("Hello\r\nWorld"));
  auto* c = dynamic_cast<TTestContainer*>(loaded->FindObject(QStringLiteral("Cont1")));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->FVariables.Count(), 2);
  EXPECT_EQ(c->FVariables.Items(0)->Name(), QStringLiteral(" Cat"));
  EXPECT_TRUE(c->FVariables.Items(0)->Value().IsNull());
  EXPECT_EQ(c->FVariables.Variables(QStringLiteral("V")).AsString(), QStringLiteral("1+2"));
}

// What is left out when there is no ancestor. Numbers and enumerations are skipped only at a
// declared default, so Big, which has none, is written even at 0.
TEST_F(SerializerTest, DefaultsDecideWhatIsWritten) {
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* box = Make<TTestBox>(report.get(), "Box1");
  const String plain = Attrs(box);
  EXPECT_FALSE(plain.contains(QLatin1String("Count=")));  // at its default
  EXPECT_FALSE(plain.contains(QLatin1String("Shade=")));
  EXPECT_TRUE(plain.contains(QLatin1String("Big=\"0\"")));     // no default
  // The space in front keeps the search from matching the end of a longer attribute name.
  EXPECT_TRUE(plain.contains(QLatin1String(" Ratio=\"0\"")));  // floats always
  EXPECT_FALSE(plain.contains(QLatin1String("Caption=")));     // empty text
  EXPECT_FALSE(plain.contains(QLatin1String("Link=")));
  EXPECT_FALSE(plain.contains(QLatin1String("Font.")));  // parent font
  EXPECT_FALSE(plain.contains(QLatin1String("PropData")));

  // With this switch Count and Shade are written at their defaults too. Empty texts stay out
  // either way.
  TrptXMLSerializer all(nullptr);
  all.SerializeDefaultValues = true;
  const String every = all.ObjToXML(box);
  EXPECT_TRUE(every.contains(QLatin1String("Count=\"0\"")));
  EXPECT_TRUE(every.contains(QLatin1String("Shade=\"shNone\"")));
  EXPECT_FALSE(every.contains(QLatin1String("Caption=")));  // empty texts still not
}

// The child's regular style and default character set equal the declared defaults but differ from
// its bold parent. If they were left out as defaults, the file would say nothing to undo the
// parent's values when the child is read.
TEST_F(SerializerTest, OwnFontAtDefaultValuesSurvivesABoldParent) {
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* parent = Make<TTestBox>(report.get(), "Parent");
  parent->Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  parent->Font()->SetCharset(2);
  auto* child = Make<TTestBox>(parent, "Child");
  gfx::TFont plain;
  plain.SetName(QStringLiteral("Arial"));
  child->SetFont(&plain);  // regular, default character set
  auto loaded = Load(Save(report.get()));
  auto* c = dynamic_cast<TTestBox*>(loaded->FindObject(QStringLiteral("Child")));
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->ParentFont());
  EXPECT_TRUE(c->Font()->Style().Empty());
  EXPECT_EQ(c->Font()->Charset(), gfx::DEFAULT_CHARSET);
}

TEST_F(SerializerTest, ValuesWithoutTextAndSelfReferringSubObjectsWriteNothing) {
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* box = Make<TTestBox>(report.get(), "Box1");
  // A variant that holds an object has no text form, so the attribute is left out altogether.
  box->FData = rtl::Variant(static_cast<rtl::TObject*>(box));
  // The pen refers to itself. Following that reference would never end, so it is skipped while the
  // pen's other properties are still written.
  box->FPen.FSelf = &box->FPen;
  const String attrs = Attrs(box);
  EXPECT_FALSE(attrs.contains(QLatin1String("Data=")));
  EXPECT_TRUE(attrs.contains(QLatin1String("Pen.Color=")));
  EXPECT_FALSE(attrs.contains(QLatin1String("Pen.Self")));
}

TEST_F(SerializerTest, FloatsFollowTheDecimalSeparatorAndReadEitherForm) {
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* box = Make<TTestBox>(report.get(), "Box1");
  box->FRatio = 2.5;
  {
    rtl::TFormatSettings comma = rtl::FormatSettings();
    comma.DecimalSeparator = u',';
    // The override lasts only for this block, so the reading below runs under the usual settings
    // and still has to accept a comma.
    rtl::TFormatSettingsOverride guard(comma);
    EXPECT_TRUE(Attrs(box).contains(QLatin1String("Ratio=\"2,5\"")));
  }
  TrptXMLSerializer s(nullptr);
  // "l" is the short form of Left, and the spaces around its value are ignored.
  s.XMLToObj(QStringLiteral(" Ratio=\"0,75\" l=\" 1.5 \""), box);
  EXPECT_EQ(box->FRatio, 0.75);
  EXPECT_EQ(box->Left(), 1.5L);
}

TEST_F(SerializerTest, AncestorComparison) {
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* anc = Make<TTestBox>(report.get(), "Anc");
  auto* box = Make<TTestBox>(report.get(), "Box1");
  auto* other = Make<TTestBox>(report.get(), "Other");
  // Both boxes get the same values, none of them at its default, so whatever is missing from the
  // first text was left out because it equals the ancestor's.
  for (TTestBox* b : {anc, box}) {
    b->FCount = 5;
    b->FRatio = 1;
    b->FCaption = QStringLiteral("same");
    b->FBlob = QByteArray("xy");
    b->FLines.SetText(QStringLiteral("l1"));
    b->SetLink(other);
  }
  String same = Attrs(box, anc);
  EXPECT_FALSE(same.contains(QLatin1String("Count=")));
  EXPECT_FALSE(same.contains(QLatin1String("Ratio=")));
  EXPECT_FALSE(same.contains(QLatin1String("Caption=")));
  EXPECT_FALSE(same.contains(QLatin1String("PropData=")));  // equal CRC
  EXPECT_FALSE(same.contains(QLatin1String("Lines.Text")));
  EXPECT_FALSE(same.contains(QLatin1String("Link=")));

  box->FCount = 0;          // back at the declared default, but not the ancestor's
  box->FRatio = 1.0000001;  // below the float threshold
  box->FCaption.clear();    // empty texts are never written
  // One changed byte gives another CRC, so the whole blob is written again.
  box->FBlob = QByteArray("xz");
  // A cleared link has to be written as "nil": leaving the attribute out would mean the ancestor's
  // link.
  box->SetLink(nullptr);
  const String diff = Attrs(box, anc);
  EXPECT_TRUE(diff.contains(QLatin1String("Count=\"0\""))) << diff.toStdString();
  EXPECT_FALSE(diff.contains(QLatin1String("Ratio=")));
  EXPECT_FALSE(diff.contains(QLatin1String("Caption=")));
  EXPECT_TRUE(diff.contains(QLatin1String("PropData=")));
  EXPECT_TRUE(diff.contains(QLatin1String("Link=\"nil\"")));

  TrptXMLSerializer onlyAncestor(nullptr);
  onlyAncestor.Owner = report.get();
  onlyAncestor.SaveAncestorOnly = true;
  const String a = onlyAncestor.ObjToXML(box, String(), anc);
  EXPECT_TRUE(a.contains(QLatin1String("Caption=\"same\"")) == false);  // compared with itself
  // The lines are equal in both objects and were left out above. In this mode they are written all
  // the same, as is the binary data.
  EXPECT_TRUE(a.contains(QLatin1String("Lines.Text=\"l1\"")));
  EXPECT_TRUE(a.contains(QLatin1String("PropData=\"")));
}

// First an inherited object is written as its difference from the ancestor, then "inherited"
// elements are read onto a report that already has its objects.
TEST_F(SerializerTest, InheritedObjectsWrittenAndMovedBehindSiblings) {
  auto ancestorReport = std::make_unique<TTestReport>(nullptr);
  auto* ancBox = Make<TTestBox>(ancestorReport.get(), "Box1");
  ancBox->FCount = 3;

  auto report = std::make_unique<TTestReport>(nullptr);
  auto* box = Make<TTestBox>(report.get(), "Box1");
  // This mark makes the element's tag "inherited" in place of the class name.
  box->SetIsAncestor(true);
  box->FCount = 3;
  box->FCaption = QStringLiteral("own");
  Make<TTestBox>(report.get(), "Box2");
  // The ancestor is looked up by name in the other report, which is captured by reference and has
  // to live until the save is done.
  report->OnGetAncestor = [&](const String& name, TrptComponent*& a) {
    a = ancestorReport->FindObject(name);
  };
  const String xml = String::fromUtf8(Save(report.get()));
  EXPECT_TRUE(xml.contains(QLatin1String("<inherited Name=\"Box1\" Caption=\"own\"")))
      << xml.toStdString();
  // Holds for the whole document: Box1 has the ancestor's 3, Box2 the default 0.
  EXPECT_FALSE(xml.contains(QLatin1String("Count=")));

  // Reading "inherited" onto an existing object moves it to the end.
  TrptXMLSerializer s(nullptr);
  rpt::TrptXMLDocument doc;
  rtl::TMemoryStream in;
  in.WriteBytes(
      Doc("<TTestReport><inherited Name=\"Box1\" Count=\"9\"/>"
          "<inherited Name=\"Missing\"/></TTestReport>"));
  in.SetPosition(0);
  doc.LoadFromStream(in);
  // Box2 is not in the document and stays, Box1 moves behind it, and "Missing" neither creates an
  // object nor leaves an error. The order ends as Box2, Box1.
  s.ReadRootComponent(report.get(), doc.Root());
  ASSERT_EQ(report->Objects().Count(), 2);
  EXPECT_EQ(report->Objects()[1], box);
  EXPECT_EQ(box->FCount, 9);
  EXPECT_EQ(s.Errors().Count(), 0);
}

// Only one break is removed: "abc" with two breaks keeps one, written as &#13;&#10;, and a text
// without any is unchanged.
TEST_F(SerializerTest, MemoTextLosesOneTrailingLineBreak) {
  struct Case {
    const char16_t* text;
    const char* written;
  } cases[] = {
      {u"abc\r\n", "Text=\"abc\""},
      {u"abc\r\n\r\n", "Text=\"abc&#13;&#10;\""},
      {u"x", "Text=\"x\""},
  };
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* memo = Make<TTestMemo>(report.get(), "Memo1");
  for (const Case& c : cases) {
    memo->FText = String::fromUtf16(c.text);
    const String attrs = Attrs(memo);
    EXPECT_TRUE(attrs.contains(QLatin1String(c.written))) << attrs.toStdString();
  }
  TrptXMLSerializer s(nullptr);
  // "x" is the short form of a memo's Text, and the character references become a real line break.
  s.XMLToObj(QStringLiteral(" x=\"one&#13;&#10;two\""), memo);
  EXPECT_EQ(memo->FText, QStringLiteral("one\r\ntwo"));
  s.XMLToObj(QStringLiteral(" Text=\"t\""), memo);
  EXPECT_EQ(memo->FText, QStringLiteral("t"));
  s.OldFormat = true;
  s.XMLToObj(QString::fromLatin1(" u=\"\xc3\xa9\""), memo);  // UTF-8 bytes read as 8-bit text
  EXPECT_EQ(memo->FText, QStringLiteral("\u00e9"));
  // "l" and "x" mean nothing on objects that are not components or memos.
  TTestPen pen;
  s.XMLToObj(QStringLiteral(" x=\"1\" l=\"5\" Width=\"4\""), &pen);
  EXPECT_EQ(pen.FWidth, 4);
}

// The five predefined entities read wherever a template holds text: a memo's
// text in each of its attributes, a text property, a list's lines and a
// variant; the program writes character references, other writers entities.
TEST_F(SerializerTest, PredefinedEntitiesReadInEveryKindOfText) {
  // Mixes the named entities with a decimal reference: &#39; and &apos; both have to give an
  // apostrophe.
  const char* const written = "&lt;a&gt; &amp; &quot;b&quot; it&apos;s &#39;c&#39;";
  const String read = QStringLiteral("<a> & \"b\" it's 'c'");
  const QByteArray attribute = QByteArray("=\"") + written + "\"";
  auto report =
      Load(Doc((QByteArray("<TTestReport>") + "<TTestMemo Name=\"M1\" Text" + attribute + "/>" +
                "<TTestMemo Name=\"M2\" x" + attribute + "/>" + "<TTestBox Name=\"B\" Caption" +
                attribute + " Lines.Text" + attribute + " Data" + attribute + "/></TTestReport>")
                   .constData()));
  EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text().toStdString();
  auto* m1 = dynamic_cast<TTestMemo*>(report->FindObject(QStringLiteral("M1")));
  auto* m2 = dynamic_cast<TTestMemo*>(report->FindObject(QStringLiteral("M2")));
  auto* box = dynamic_cast<TTestBox*>(report->FindObject(QStringLiteral("B")));
  ASSERT_TRUE(m1 && m2 && box);
  // The list's text is trimmed because it ends with a line break that the attribute does not have.
  const struct {
    const char* what;
    String value;
  } cases[] = {
      {"memo Text", m1->FText},           {"memo x", m2->FText},
      {"text property", box->FCaption},   {"list lines", box->FLines.Text().trimmed()},
      {"variant", box->FData.AsString()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, read) << c.what;
}

// One template with many faults. A refused element is skipped with its children, a bad value
// leaves its property as it was, and the attributes and siblings after it are still read.
TEST_F(SerializerTest, BadInputLeavesOneErrorLineEachAndReadingGoesOn) {
  auto report = Load(
      Doc("<TTestReport>"
          "<TNoSuchClass Name=\"X1\"><TTestBox Name=\"Hidden\"/></TNoSuchClass>"
          "<TNoSuchClass Name=\"X2\"/>"
          "<TTestPen Name=\"P\"/>"
          "<TTestBox Name=\"Box1\" Count=\"abc\" Shade=\"shPurple\" Unknown=\"1\" Nope.Width=\"2\""
          " Ratio=\"x\" Link=\"NoSuchBox\" Caption=\"still read\" On=\"1\"/>"
          "<TTestBox Name=\"Box2\" Link=\"nil\" Count=\"abc\" l=\"wide\" t=\"7\"/>"
          "<TTestReport Name=\"Inner\"><TTestBox Name=\"Lost\"/></TTestReport>"
          "</TTestReport>"));
  const rtl::TStringList& errors = report->Errors();
  EXPECT_EQ(errors.Text().count(QLatin1String("Cannot find class TNoSuchClass")), 1)
      << errors.Text().toStdString();  // duplicates kept once
  EXPECT_TRUE(errors.Text().contains(QLatin1String("Cannot find class TTestPen")));
  EXPECT_TRUE(errors.Text().contains(QLatin1String("abc")));
  EXPECT_TRUE(errors.Text().contains(QLatin1String("shPurple")));
  // Properties the class does not have are passed over silently, plain or dotted, and so is the
  // link to NoSuchBox. A line for one of them would break the count of 7 below.
  EXPECT_FALSE(errors.Text().contains(QLatin1String("Unknown")));
  EXPECT_FALSE(errors.Text().contains(QLatin1String("Nope")));
  EXPECT_TRUE(errors.Text().contains(QLatin1String("TTestReport")));
  // two classes, "abc" (twice, kept once), "shPurple", "x", "wide", report
  EXPECT_EQ(errors.Count(), 7);
  // Values that cannot be read give the conversions' own messages.
  for (const char* line :
       {"'abc' is not a valid integer value", "Invalid property value shPurple of Shade",
        "'x' is not a valid floating point value", "'wide' is not a valid floating point value"})
    EXPECT_GE(errors.IndexOf(QString::fromLatin1(line)), 0) << line;

  // The children of a refused element go with it instead of moving up to the report.
  EXPECT_EQ(report->FindObject(QStringLiteral("Hidden")), nullptr);
  EXPECT_EQ(report->FindObject(QStringLiteral("Lost")), nullptr);
  auto* box = dynamic_cast<TTestBox*>(report->FindObject(QStringLiteral("Box1")));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->FCaption, QStringLiteral("still read"));
  EXPECT_EQ(box->FShade, shNone);
  // "1" reads as true, although the program itself writes "True".
  EXPECT_TRUE(box->FOn);
  EXPECT_EQ(box->Link(), nullptr);
  auto* box2 = dynamic_cast<TTestBox*>(report->FindObject(QStringLiteral("Box2")));
  ASSERT_TRUE(box2);
  EXPECT_EQ(box2->Top(), 7);  // read after the bad coordinate
}

// The number is cut to its lowest byte: 999 is 0x3E7, so E7 = 231 stays; -8 ends in F8 = 248; the
// widest negative number has only its top bit set, so 0 is left.
TEST_F(SerializerTest, SetNumbersKeepTheBitsOfTheSetsStorageAndReadBackAsWritten) {
  // Four sides fit one byte: a number with other bits keeps that byte.
  struct Case {
    const char* name;
    const char* written;
    rtl::UInt64 bits;
  } const cases[] = {
      {"elements", "5", 5},
      {"unused bits of the byte", "248", 248},
      {"negative", "-8", 248},
      {"above the byte", "999", 231},
      {"widest number", "-9223372036854775808", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto report = Load(Doc((QByteArray("<TTestReport><TTestBox Name=\"B\" Sides=\"") + c.written +
                            "\"/></TTestReport>")
                               .constData()));
    auto* box = dynamic_cast<TTestBox*>(report->FindObject(QStringLiteral("B")));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->FSides.Bits(), c.bits);
    const QByteArray saved = Save(report.get());
    // Compared with the first save and not with the input, because a number such as 999 has
    // already lost its upper bits by then.
    EXPECT_EQ(Save(Load(saved).get()), saved);
    EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text().toStdString();
  }
}

TEST_F(SerializerTest, AnObjectNamedInsideItselfIsRefused) {
  auto report =
      Load(Doc("<TTestReport><TTestBox Name=\"Loop\"><TTestBox Name=\"Kid\">"
               "<inherited Name=\"Loop\"/><TTestBox Name=\"Loop\" Count=\"2\"/>"
               "</TTestBox></TTestBox></TTestReport>"));
  EXPECT_EQ(report->Errors().Count(), 1) << report->Errors().Text().toStdString();
  auto* loop = dynamic_cast<TTestBox*>(report->FindObject(QStringLiteral("Loop")));
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->Parent(), report.get());
  // The refused element's Count="2" must not reach the existing object either.
  EXPECT_EQ(loop->FCount, 0);
  // The same ring made directly in code raises an error instead of leaving a line.
  EXPECT_THROW(loop->SetParent(loop->Objects()[0]), rtl::EInvalidOperation);
}

// Unlike a bad value, text that is no XML stops the load with an exception.
TEST_F(SerializerTest, UnreadableDocumentRaisesTheFormatError) {
  auto report = std::make_unique<TTestReport>(nullptr);
  rtl::TMemoryStream in;
  in.WriteBytes(QByteArray("not xml at all"));
  in.SetPosition(0);
  EXPECT_THROW(report->LoadFromStream(in), rpt::TrptInvalidXMLException);
}

TEST_F(SerializerTest, SingleComponentStrings) {
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* box = Make<TTestBox>(report.get(), "Box1");
  box->FCount = 4;
  // The link is stored by name, so the copy made below points to this box and not to itself.
  box->SetLink(box);
  TrptXMLSerializer s(nullptr);
  s.Owner = report.get();
  const String str = s.WriteComponentStr(box);
  // The string starts with the class and has no Name, so reading it into the same report brings no
  // second Box1.
  EXPECT_TRUE(str.startsWith(QLatin1String("TTestBox Left=")));

  auto* copy = dynamic_cast<TTestBox*>(s.ReadComponentStr(report.get(), str));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Parent(), report.get());
  EXPECT_EQ(copy->FCount, 4);
  EXPECT_EQ(copy->Link(), box);
  EXPECT_EQ(copy->LoadedCount, 1);
  // A blank string gives no object and no error. An unknown class raises here, where loading a
  // whole report would only add an error line.
  EXPECT_EQ(s.ReadComponentStr(report.get(), QStringLiteral("   ")), nullptr);
  EXPECT_THROW(s.ReadComponentStr(report.get(), QStringLiteral("TNoSuchClass Count=\"1\"")),
               rtl::EClassNotFound);

  // The stream form: "<", the string, "/>", read back as the next element.
  rtl::TMemoryStream stream;
  TrptXMLSerializer w(&stream);
  w.Owner = report.get();
  w.WriteComponent(box);
  EXPECT_TRUE(stream.Data().startsWith("<TTestBox ") && stream.Data().endsWith("/>"));
  // Writer and reader share one stream, so it has to go back to the element's start first.
  stream.SetPosition(0);
  TrptXMLSerializer r(&stream);
  auto* again = dynamic_cast<TTestBox*>(r.ReadComponent(report.get()));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->FCount, 4);
}

TEST_F(SerializerTest, CollectionsInTheStandardBinaryFormConvertMarkedCharacters) {
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* box = Make<TTestBox>(report.get(), "Box1");
  auto* item = static_cast<TTestItem*>(box->FItems.Add());
  // The character 1 marks the one after it: the pair is read as a single character, so the four
  // stored here come back as three.
  item->FCaption = QString::fromUtf16(u"a\u0001\u0069b");  // 1, 'i' -> U+00E9
  rtl::TMemoryStream data;
  {
    // The block ends the writer, and with it any buffering, before the bytes are looked at.
    rtl::TWriter w(data);
    rpt::rptWriteCollection(&box->FItems, w, box);  // not being written: standard form
  }
  // The first byte tells the standard binary form from the report's own.
  EXPECT_EQ(rtl::Byte(data.Data().at(0)), rtl::vaCollection);
  data.SetPosition(0);
  auto* target = Make<TTestBox>(report.get(), "Box2");
  rtl::TReader r(data);
  rpt::rptReadCollection(&target->FItems, r, target);
  ASSERT_EQ(target->FItems.Count(), 1);
  EXPECT_EQ(target->FItems.ItemAs<TTestItem>(0)->FCaption, QStringLiteral("a\u00e9b"));
}

TEST_F(SerializerTest, CustomDataElementGoesToTheEvents) {
  auto report = std::make_unique<TTestReport>(nullptr);
  report->OnSaveCustomData = [](rpt::TrptXMLItem* item) { item->SetProp("Key", "v1"); };
  const QByteArray xml = Save(report.get());
  EXPECT_TRUE(xml.contains("<RptCustomData Key=\"v1\"/>"));
  auto loaded = std::make_unique<TTestReport>(nullptr);
  String seen;
  // Has to be set before the stream is read, since the event comes during loading. That is why
  // this test does not use Load.
  loaded->OnGetCustomData = [&](rpt::TrptXMLItem* item) { seen = item->GetProp("Key"); };
  rtl::TMemoryStream in;
  in.WriteBytes(xml);
  in.SetPosition(0);
  loaded->LoadFromStream(in);
  EXPECT_EQ(seen, QStringLiteral("v1"));
}

}  // namespace
