/*
 * Checks the script library's small XML reader and writer, and the element tree between them. Most
 * tests feed bytes through Load, turn the resulting tree into one line with DumpXml and compare
 * that with the expected text; Save goes the other way, for round trips. Attributes are kept as
 * one raw text per element, which Prop and SetProp search, decode and change. Other tests cover
 * moving, copying and deleting elements, very deep trees and files.
 */
#include "report/script/scriptxml.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/report/script/xmldump.h"

namespace sc {
namespace {

void Load(TscXMLDocument& doc, const QByteArray& bytes) {
  rtl::TBytesStream stream(bytes);
  doc.LoadFromStream(stream);
}

QByteArray Save(const TscXMLDocument& doc) {
  rtl::TMemoryStream out;
  doc.SaveToStream(out);
  return out.Data();
}

TEST(ScriptXml, ReadsTags) {
  struct Case {
    const char* name;
    const char* input;
    const char* tree;
  };
  // The tree column is DumpXml's form, with the raw attribute text in braces. A document without a
  // root element dumps as an empty string, because the root then has no name, text or children.
  const Case cases[] = {
      {"self-closing tag keeps its attributes without the slash",
       "<?xml version=\"1.0\"?><r><char text=\";\" err=\"err5\"/></r>",
       "r(char{text=\";\" err=\"err5\"})"},
      {"slash after the name", "<?xml?><r><a/><b /></r>", "r(a b)"},
      {"character data and comments are dropped", "<?xml?>text<r>x<!-- a <b> -- c --><a/>y</r>",
       "r(a)"},
      {"closing tags ignore case", "<?xml?><Root><Item></ITEM></root>", "Root(Item)"},
      {"open elements end with the stream", "<?xml?><r><a><b/>", "r(a(b))"},
      {"empty document after the header", "<?xml version=\"1.0\"?>", ""},
      {"one trailing blank is dropped", "<?xml?><r x=\"1\" ></r>", "r{x=\"1\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TscXMLDocument doc;
    Load(doc, c.input);
    EXPECT_EQ(DumpXml(*doc.Root()), QString::fromUtf8(c.tree));
  }
}

// The reader shares the name of every element from the names it read
// before: neighbours by case and by length stay apart, names in the system
// code page read as it says, and more kinds than the reader keeps still
// read right.
TEST(ScriptXml, ElementsKeepTheirNamesAmongManyKinds) {
  QList<QByteArray> names = {"a", "A", "ab", "aB", "abc", "b", "\xC4rger", "\xE4rger"};
  // With the eight names above this makes 88 different kinds.
  for (int i = 0; i < 80; ++i) names << "n" + QByteArray::number(i);
  QByteArray input = "<?xml?><r>";
  QStringList expected;
  for (int pass = 0; pass < 2; ++pass) {
    for (qsizetype i = 0; i < names.size(); ++i) {
      // The second pass asks for the same names in reverse order, so they are met again after
      // different neighbours. The x attribute holds the position within the pass and ties every
      // element to its place.
      const QByteArray& name = names[pass == 0 ? i : names.size() - 1 - i];
      input += "<" + name + " x=\"" + QByteArray::number(i) + "\"/>";
      // The expected names are decoded with the same system code page, so the test does not depend
      // on which one is set.
      expected << rtl::AnsiToString(name) + QStringLiteral("{x=\"%1\"}").arg(i);
    }
  }
  input += "</r>";
  TscXMLDocument doc;
  Load(doc, input);
  EXPECT_EQ(DumpXml(*doc.Root()), QStringLiteral("r(") + expected.join(QLatin1Char(' ')) + ')');
}

TEST(ScriptXml, RejectsMalformedInput) {
  const char* const inputs[] = {
      "",                            // no header
      "<r/>",                        // first tag is not the declaration
      "<?xml?><r><a></b></r>",       // closing tag of another element
      "<?xml?><r><a x=\"<\"/></r>",  // "<" inside a tag
      "<?xml?><r><a x=\"1\"",        // stream ends inside a tag
      "<?xml?></r>",                 // a closing tag instead of the root
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    TscXMLDocument doc;
    try {
      Load(doc, input);
      // Reached only when no exception came. The failure is recorded and the loop goes on with the
      // next input.
      ADD_FAILURE() << "loaded";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
    }
  }
  // What was read before the error stays.
  TscXMLDocument doc;
  EXPECT_THROW(Load(doc, "<?xml?><r><a/><b></c>"), rtl::Exception);
  EXPECT_EQ(DumpXml(*doc.Root()), QStringLiteral("r(a b)"));
}

TEST(ScriptXml, AttributeValuesRoundTrip) {
  const QString values[] = {
      QStringLiteral("say \"hi\" <b>"),
      QStringLiteral("&#65;"),  // stays the five characters, not "A"
      QStringLiteral("a & b &quot; &amp;"),
      QStringLiteral("two\r\nlines"),
      QStringLiteral("Zażółć ß €"),
      QString(),
  };
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    TscXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("r"));
    TscXMLItem* item = doc.Root()->Add();
    item->SetName(QStringLiteral("v"));
    item->SetProp(QStringLiteral("text"), value);
    // First the value is read back in memory, which covers the encoding in SetProp and the
    // decoding in Prop without the writer.
    EXPECT_EQ(item->Prop(QStringLiteral("text")), value);
    // Saved both ways, because the line breaks that indenting adds must not disturb those inside a
    // value.
    for (bool indent : {false, true}) {
      doc.AutoIndent = indent;
      TscXMLDocument back;
      Load(back, Save(doc));
      ASSERT_EQ(back.Root()->Count(), 1);
      EXPECT_EQ(back.Root()->Items(0)->Prop(QStringLiteral("text")), value);
    }
  }
}

TEST(ScriptXml, DecodesReferencesWrittenByOthers) {
  TscXMLItem item;
  // Numbers are decimal character codes: 65 gives "A" and 62 gives ">". The reference &lt; is left
  // as written, and so are a number without digits and one beyond the last Unicode character.
  item.SetText(QStringLiteral("a=\"&#65;&#62;\" b=\"&quot;x\" c=\"&lt;\" d=\"&#;&#99999999;\""));
  EXPECT_EQ(item.Prop(QStringLiteral("a")), QStringLiteral("A>"));
  EXPECT_EQ(item.Prop(QStringLiteral("b")), QStringLiteral("\"x"));
  EXPECT_EQ(item.Prop(QStringLiteral("c")), QStringLiteral("&lt;"));
  EXPECT_EQ(item.Prop(QStringLiteral("d")), QStringLiteral("&#;&#99999999;"));
}

TEST(ScriptXml, LooksUpAndSetsAttributes) {
  TscXMLItem item;
  // xtype stands before type on purpose: a plain text search for "type" would stop inside it and
  // return "b".
  item.SetText(QStringLiteral("text=\"a\" xtype=\"b\" type=\"c\""));
  EXPECT_EQ(item.Prop(QStringLiteral("TEXT")), QStringLiteral("a"));
  EXPECT_EQ(item.Prop(QStringLiteral("type")), QStringLiteral("c"));  // not the tail of xtype
  EXPECT_FALSE(item.PropExists(QStringLiteral("ype")));
  EXPECT_EQ(item.Prop(QStringLiteral("missing")), QString());

  // The new value is longer than the old one, so the attribute behind it has to move without being
  // damaged. A name not yet present is added at the end.
  item.SetProp(QStringLiteral("xtype"), QStringLiteral("long value"));
  EXPECT_EQ(item.Text(), QStringLiteral("text=\"a\" xtype=\"long value\" type=\"c\""));
  item.SetProp(QStringLiteral("pos"), QStringLiteral("1:2"));
  EXPECT_EQ(item.Text(), QStringLiteral("text=\"a\" xtype=\"long value\" type=\"c\" pos=\"1:2\""));

  TscXMLItem unclosed;
  // Without a closing quote the value runs to the end of the text.
  unclosed.SetText(QStringLiteral("a=\"open"));
  EXPECT_EQ(unclosed.Prop(QStringLiteral("a")), QStringLiteral("open"));
}

TEST(ScriptXml, TreeOperations) {
  TscXMLItem root;
  root.SetName(QStringLiteral("root"));
  EXPECT_EQ(root.Find(QStringLiteral("a")), -1);
  EXPECT_EQ(root.Count(), 0);  // Find never adds
  TscXMLItem* a = root.FindItem(QStringLiteral("A"));
  EXPECT_EQ(root.Count(), 1);  // FindItem adds the missing child
  // Names are compared without regard to case, so the existing child is returned; it keeps the
  // spelling "A" it was created with.
  EXPECT_EQ(root.FindItem(QStringLiteral("a")), a);
  TscXMLItem* b = a->Add();
  b->SetName(QStringLiteral("b"));
  EXPECT_EQ(b->Root(), &root);

  // Moving an element takes it out of its old parent.
  root.InsertItem(0, b);
  EXPECT_EQ(DumpXml(root), QStringLiteral("root(b A)"));
  EXPECT_EQ(a->Count(), 0);

  TscXMLItem copy;
  copy.Assign(&root);
  EXPECT_EQ(DumpXml(copy), DumpXml(root));
  // Assigning null empties the element.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 0);

  delete b;  // leaves its parent's list
  EXPECT_EQ(DumpXml(root), QStringLiteral("root(A)"));
}

TEST(ScriptXml, DeepTreesNeedNoDeepStack) {
  constexpr int kDepth = 100000;
  QByteArray text = "<?xml version=\"1.0\"?>";
  // The elements are never closed; the reader accepts that at the end of the stream.
  for (int i = 0; i < kDepth; ++i) text += "<e>";
  TscXMLDocument doc;
  Load(doc, text);
  TscXMLDocument copy;
  // Copying, saving and the destruction of three such trees all have to manage without one call
  // level per element. DumpXml calls itself for each level, so the depth is counted with a loop
  // instead.
  copy.Root()->Assign(doc.Root());
  const QByteArray saved = Save(copy);
  EXPECT_TRUE(saved.endsWith("</e></e>"));
  TscXMLDocument back;
  Load(back, saved);
  int depth = 0;
  for (const TscXMLItem* e = back.Root(); e->Count() > 0; e = e->Items(0)) ++depth;
  // The root is itself one of the 100000 elements, which leaves 99999 steps below it.
  EXPECT_EQ(depth, kDepth - 1);
}

TEST(ScriptXml, ReaderStopsAfterTheRootElement) {
  rtl::TBytesStream stream(QByteArray("<?xml?><r/>tail"));
  TscXMLDocument doc;
  doc.LoadFromStream(stream);
  // The header takes 7 bytes and the root element 4, so the stream stands at 11, right before
  // "tail".
  EXPECT_EQ(stream.Position(), 11);
}

TEST(ScriptXml, FilesRoundTrip) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grammar.xml"));
  TscXMLDocument doc;
  doc.AutoIndent = true;
  doc.Root()->SetName(QStringLiteral("language"));
  doc.Root()->SetProp(QStringLiteral("text"), QStringLiteral("Test"));
  doc.Root()->Add()->SetName(QStringLiteral("parser"));
  doc.SaveToFile(path);
  TscXMLDocument back;
  back.LoadFromFile(path);
  EXPECT_EQ(DumpXml(*back.Root()), DumpXml(*doc.Root()));
  // Pins the exact layout: CRLF line ends, two blanks for each level and a self-closing tag for an
  // element without children.
  EXPECT_EQ(Save(doc),
            QByteArray("<?xml version=\"1.0\"?>\r\n<language text=\"Test\">\r\n  <parser/>\r\n"
                       "</language>\r\n"));
  EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), rtl::Exception);
}

}  // namespace
}  // namespace sc
