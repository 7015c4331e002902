/*
 * Checks the wide string list through its index rules, the splitting of text into lines, its
 * UTF-16 streams and its place in binary component data, and then the conversions between charsets
 * and code pages. The tests share no lists. Those that depend on the ANSI code page set their own
 * and put the earlier one back at the end. TLinesHolder carries a list through the component
 * writer and reader by way of WriteHolder and ReadHolder.
 */
#include "report/model/widestrings.h"

#include <gtest/gtest.h>

#include "platform/rtl/classes.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

using namespace rpt;
using rtl::String;

TEST(WideStrings, InsertReplacesAndBoundsAreSoft) {
  TrptWideStrings list;
  list.Add("a");
  list.Add("b");
  list.Insert(0, "x");  // replaces, nothing shifts
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), "x");
  list.Insert(2, "c");  // at Count: appended
  EXPECT_EQ(list.Count(), 3);
  try {
    // Insert takes indexes from 0 to Count. With three entries 5 lies beyond that and raises,
    // while Get, GetObject and PutObject let a bad index pass quietly.
    list.Insert(5, "z");
    ADD_FAILURE();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Wide String Out of Bounds");
  }
  EXPECT_THROW(list.Insert(-1, "z"), rtl::Exception);
  EXPECT_EQ(list.Get(7), "");
  EXPECT_EQ(list.Get(-1), "");
  EXPECT_EQ(list.GetObject(9), nullptr);
  list.PutObject(9, nullptr);  // ignored
  list.Put(1, "y");
  EXPECT_EQ(list.Get(1), "y");
  EXPECT_EQ(list.IndexOf("Y"), -1);  // letter case counts
  EXPECT_EQ(list.IndexOf("y"), 1);
  // The list holds "x", "y", "c" here, so deleting the first moves "y" down to index 0.
  list.Delete(0);
  EXPECT_EQ(list.Get(0), "y");
}

// CR LF counts as one break, but LF CR as two: in "a\n\rb" the LF ends "a" and the CR ends an
// empty line. U+2028 breaks a line too, yet adds no empty entry straight after CR LF. A break at
// the very end opens no further entry, and a zero character ends the text.
TEST(WideStrings, TextSplittingTable) {
  struct Case {
    String text;
    QStringList entries;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {QString("a") + QChar(0x2028) + "b", {"a", "b"}},
      {QString("a\r\n") + QChar(0x2028) + "b", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"", {}},
      {QString("a") + QChar(0) + "b", {"a"}},
      // One line: taken whole without a line break, and only then.
      {"one line", {"one line"}},
      {"one line\r", {"one line"}},
      {QString("one line") + QChar(0), {"one line"}},
      {QString("one line") + QChar(0x2028), {"one line"}},
  };
  for (const Case& c : cases) {
    TrptWideStrings list;
    list.SetText(c.text);
    QStringList got;
    for (int i = 0; i < list.Count(); ++i) got << list.Get(i);
    EXPECT_EQ(got, c.entries) << c.text.toStdString();
  }
  TrptWideStrings list;
  list.SetText("a\r\nb");
  // The last entry gets its CR LF too, so Text is longer than what SetText was given.
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
  // A line taken whole stays as it was when the text it came from changes.
  String text = "one line";
  list.SetText(text);
  text[0] = QLatin1Char('O');
  text += QLatin1String("\r\nmore");
  EXPECT_EQ(list.Get(0), "one line");
  EXPECT_EQ(list.Count(), 1);
}

TEST(WideStrings, StreamsWithoutByteOrderMark) {
  TrptWideStrings list;
  list.Add("Zażółć");
  list.Add(QString::fromUcs4(U"\U0001F600 emoji"));
  rtl::TMemoryStream stream;
  list.SaveToStream(stream);
  EXPECT_NE(stream.Data().left(2), QByteArray("\xFF\xFE", 2));
  // Sizes count UTF-16 units, and the emoji takes two of them. With the line breaks that makes 8 +
  // 10 units, or 36 bytes.
  EXPECT_EQ(stream.Size(), list.Text().size() * 2);
  stream.SetPosition(0);
  TrptWideStrings again;
  again.LoadFromWStream(stream);
  EXPECT_EQ(again.Text(), list.Text());
  // With a mark the mark is skipped; an odd last byte is left out.
  rtl::TMemoryStream marked;
  // The five bytes are two whole characters and half of a third. The length is given because the
  // literal holds zero bytes.
  marked.WriteBytes(QByteArray("\xFF\xFE", 2) + QByteArray("h\0i\0!", 5));
  marked.SetPosition(0);
  again.LoadFromStream(marked);
  EXPECT_EQ(again.Text(), "hi\r\n");
  stream.SetPosition(0);
  again.LoadFromStream(stream);  // no mark: UTF-16 as written
  EXPECT_EQ(again.Text(), list.Text());
}

TEST(WideStrings, AssignBothWays) {
  TrptWideStrings wide;
  wide.Add("one");
  wide.Add("two");
  rtl::TStringList plain;
  plain.Add("stale");
  wide.AssignTo(plain);
  EXPECT_EQ(plain.ToStringList(), QStringList({"one", "two"}));
  plain.Add("three");
  wide.Assign(plain);
  EXPECT_EQ(wide.Count(), 3);
  TrptWideStrings copy;
  copy.AddStrings(wide);
  // The source grows while it is being added, so copying has to stop at the three entries it began
  // with.
  copy.AddStrings(copy);
  EXPECT_EQ(copy.Count(), 6);
}

TEST(Charsets, ConvertByCharsetOrCodePage) {
  // Charset 1 stands for the ANSI code page in force, so both its mapping below and its row in the
  // table depend on this setting.
  const int saved = rtl::SetAnsiCodePage(1250);
  EXPECT_EQ(rptCharsetToCodePage(1), 1250);
  EXPECT_EQ(rptCharsetToCodePage(204), 1251);
  EXPECT_EQ(rptCharsetToCodePage(77), rtl::CP_MACCP);
  EXPECT_EQ(rptCharsetToCodePage(255), rtl::CP_OEMCP);
  EXPECT_THROW(rptCharsetToCodePage(99), rtl::EOSError);
  // A code page of 0 leaves the choice to the charset: 204 gives 1251, in which CF F0 E8 reads as
  // "При". The first literal is split before "d" because a hex escape would take that letter in as
  // another digit.
  struct Case {
    QByteArray bytes;
    int charset;
    int codePage;
    String text;
  } cases[] = {
      {QByteArray("\xB3\xF3"
                  "d\x9F"),
       238, 0, QString::fromUtf8("łódź")},
      {"\xCF\xF0\xE8", 204, 0, QString::fromUtf8("При")},
      {QByteArray("\xE9"
                  "t\xE9"),
       0, 1252, QString::fromUtf8("été")},
      {"\xB3", 1, 0, QString::fromUtf8("ł")},
      {"", 204, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rptAnsiToWideByCharset(c.bytes, c.charset, c.codePage), c.text);
    EXPECT_EQ(rptWideToAnsiByCharset(c.text, c.charset, c.codePage), c.bytes);
  }
  EXPECT_EQ(rptOemToAnsi("\x88").size(), 1);  // 852 "ł" is 1250 "ł"
  EXPECT_EQ(rptOemToAnsi("\x88"), QByteArray("\xB3"));
  EXPECT_EQ(rptCharsetToLocale(204), 1049);
  EXPECT_EQ(rptCharsetToLocale(128), 1041);
  rtl::SetAnsiCodePage(saved);
}

namespace {

// A persistent object that keeps its lines in the binary component format.
class TLinesHolder : public rtl::TPersistent {
 public:
  void DefineProperties(rtl::TFiler* filer) override { Lines.DefineProperties(filer, Ancestor); }
  TrptWideStrings Lines;
  // Not owned: it has to outlive the writing. Null means there is no ancestor to compare with.
  const TrptWideStrings* Ancestor = nullptr;
};

// The writer goes out of scope before the bytes are taken, so anything it writes out on
// destruction is among them. The end mark closes the property list for the reader.
QByteArray WriteHolder(TLinesHolder& holder) {
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(stream);
    writer.WriteProperties(&holder);
    writer.WriteListEnd();
  }
  return stream.Data();
}

void ReadHolder(TLinesHolder& holder, const QByteArray& bytes) {
  rtl::TBytesStream stream(bytes);
  rtl::TReader reader(stream);
  reader.ReadProperties(&holder);
}

}  // namespace

TEST(WideStrings, BinaryComponentForms) {
  TLinesHolder holder;
  EXPECT_FALSE(WriteHolder(holder).contains("UTF8W"));  // empty, no ancestor: nothing
  holder.Lines.Add(QString::fromUtf8("zażółć"));
  holder.Lines.Add(QString::fromUcs4(U"\U0001F600"));
  const QByteArray bytes = WriteHolder(holder);
  EXPECT_TRUE(bytes.contains("UTF8W"));
  TLinesHolder copy;
  // An entry left over from before shows that reading replaces the lines instead of adding to
  // them.
  copy.Lines.Add("stale");
  ReadHolder(copy, bytes);
  EXPECT_EQ(copy.Lines.Text(), holder.Lines.Text());

  // Against an equal ancestor nothing is written, against another one it is.
  TrptWideStrings ancestor;
  // A separate list with equal lines, so it is the content that decides and not the object.
  ancestor.Assign(holder.Lines);
  holder.Ancestor = &ancestor;
  EXPECT_FALSE(WriteHolder(holder).contains("UTF8W"));
  ancestor.Add("more");
  EXPECT_TRUE(WriteHolder(holder).contains("UTF8W"));

  // The older forms: plain strings, and UTF-8 bytes held in 8-bit characters.
  const int saved = rtl::SetAnsiCodePage(1252);
  for (const char* name : {"Strings", "UTF8"}) {
    rtl::TMemoryStream stream;
    {
      rtl::TWriter writer(stream);
      writer.WritePropName(name);
      writer.WriteListBegin();
      // In code page 1252 the bytes C5 BC become the two characters "Å¼". The reader has to turn
      // them back into the same bytes and decode those as UTF-8 to get "ż", which is why the code
      // page stays set until after reading.
      writer.WriteString(QString(name) == "UTF8" ? rtl::AnsiToString("\xC5\xBC"
                                                                     "a")
                                                 : QString::fromUtf8("ża"));
      writer.WriteString("b");
      writer.WriteListEnd();
      // The end mark before this one closes the strings, this one the property list.
      writer.WriteListEnd();
    }
    TLinesHolder old;
    ReadHolder(old, stream.Data());
    EXPECT_EQ(old.Lines.Text(), QString::fromUtf8("ża\r\nb\r\n")) << name;
  }
  rtl::SetAnsiCodePage(saved);
}
