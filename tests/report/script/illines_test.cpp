// The translator's lines of the intermediate program: the document made from
// them directly is the document their text reads as.

#include "report/script/illines.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/streams.h"
#include "report/script/scriptxml.h"
#include "tests/report/script/xmldump.h"

namespace sc {
namespace {

// The document the lines' text reads as, the way it was always loaded.
String DumpOfText(const TscILLines& lines) {
  // The lines hold just what goes inside the root, so the declaration and the program element are
  // put around them before parsing; with no lines the result is a bare program.
  QByteArray xml =
      "<?xml version=\"1.0\"?><program>" + lines.Text(0).join(String()).toUtf8() + "</program>";
  rtl::TBytesStream stream(xml);
  TscXMLDocument document;
  document.LoadFromStream(stream);
  return DumpXml(*document.Root());
}

const String kBlock = QStringLiteral("block");
const String kExpr = QStringLiteral("expr");
const String kIdent = QStringLiteral("ident");
const String kOp = QStringLiteral("op");
const String kOdd = QStringLiteral("odd name");

struct Case {
  const char* Name;
  std::function<void(TscILLines&)> Write;
  const char* Expected;
};

TEST(ScriptILLines, MakeTheDocumentTheirTextReadsAs) {
  const String source = QStringLiteral("alpha beta");
  // Views do not own their characters; source stays alive until the test ends, so the cases can
  // use them whenever they run.
  const QStringView alpha = QStringView(source).left(5);
  const QStringView beta = QStringView(source).mid(6);
  const Case cases[] = {
      {"no lines", [](TscILLines&) {}, "program"},
      {"items with encoded values",
       [&](TscILLines& l) {
         l.AddItemView(kIdent, alpha, {1, 1});
         // A point is column first, then line: {6, 12} is written as pos "12:6".
         l.AddItem(kOp, QStringLiteral("<\"&\r\n>"), {6, 12});
       },
       "program(ident{text=\"alpha\" pos=\"1:1\"} "
       "op{text=\"&#60;&#34;&#38;&#13;&#10;&#62;\" pos=\"12:6\"})"},
      {"nested nodes, one empty, one opened before an earlier line's node",
       [&](TscILLines& l) {
         l.AddItemView(kIdent, alpha, {1, 1});
         // Remembers where the expression starts. Closing a node with this index later wraps the
         // lines from there on, so beta and the empty block go inside expr while alpha stays
         // outside.
         const int inner = l.Count();
         l.AddItemView(kIdent, beta, {7, 1});
         l.CloseNode(kBlock, l.Count(), {9, 1});  // empty
         const QPoint end(11, 1);
         l.CloseNode(kExpr, inner, {7, 1}, &end);
         // Both nodes open before the first line, and the one closed last becomes the outer one.
         l.CloseNode(kBlock, 0, {1, 1});
         l.CloseNode(kBlock, 0, {1, 1});
       },
       "program(block{pos=\"1:1\"}(block{pos=\"1:1\"}(ident{text=\"alpha\" pos=\"1:1\"} "
       "expr{pos=\"1:7\" pos1=\"1:11\"}(ident{text=\"beta\" pos=\"1:7\"} "
       "block{pos=\"1:9\"}))))"},
      {"lines taken back",
       [&](TscILLines& l) {
         l.AddItemView(kIdent, alpha, {1, 1});
         l.AddItemView(kIdent, beta, {7, 1});
         l.CloseNode(kBlock, 1, {7, 1});
         // Keeps the first line alone: beta goes, and so does the block that was closed around it,
         // so no opening or closing tag is left behind.
         l.Truncate(1);
         l.AddItemView(kOp, beta, {7, 1});
       },
       "program(ident{text=\"alpha\" pos=\"1:1\"} op{text=\"beta\" pos=\"1:7\"})"},
      {"a surrogate without its partner reads back as a question mark",
       [](TscILLines& l) {
         // Half a pair has no UTF-8 form and toUtf8 writes a question mark for it; loading
         // directly has to give the same.
         l.AddItem(kIdent, String(QChar(char16_t(0xD800))), {1, 1});
       },
       "program(ident{text=\"?\" pos=\"1:1\"})"},
      {"a name that is not a tag name",
       [&](TscILLines& l) {
         l.AddItemView(kIdent, alpha, {1, 1});
         // In the text the blank ends the tag name, so this reads as element odd with an attribute
         // name that has no value.
         l.CloseNode(kOdd, 0, {1, 1});
       },
       "program(odd{name pos=\"1:1\"}(ident{text=\"alpha\" pos=\"1:1\"}))"},
      {"XML text written as it is",
       [&](TscILLines& l) {
         l.AddText(QStringLiteral("<uses unit=\"u\">"));
         l.AddText(QStringLiteral("<program><ident text=\"x\"/></program>"));
         l.AddText(QStringLiteral("</uses>"));
       },
       "program(uses{unit=\"u\"}(program(ident{text=\"x\"})))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TscILLines lines;
    c.Write(lines);
    TscXMLDocument document;
    // LoadInto must replace the old content; this child would show up in the dump if it stayed.
    document.Root()->Add()->SetName(QStringLiteral("left over"));
    lines.LoadInto(document);
    // The literal pins the result itself, the second check its agreement with the parsed text; two
    // equally wrong documents would pass the second alone.
    EXPECT_EQ(DumpXml(*document.Root()).toStdString(), c.Expected);
    EXPECT_EQ(DumpXml(*document.Root()), DumpOfText(lines));
  }
}

}  // namespace
}  // namespace sc
