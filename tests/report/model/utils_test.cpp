/*
 * Checks the helper functions of the report model, for the most part with tables of inputs and
 * expected results that one loop runs through. They cover reading and writing numbers, splitting
 * lists and page ranges, bracketed text, stream checksums and hex, rectangles, temporary files and
 * component paths. Settings shared by the process are put back: locale changes last for the scope
 * of an override object, and the component finder is cleared by the test that sets it. The
 * temporary file test also starts a second process and has it killed.
 */
#include "report/model/utils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <ctime>
#include <random>

#include "platform/rtl/classes.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/leftovers.h"

using namespace rpt;
using rtl::String;

namespace {

QStringList Lines(const rtl::TStrings& list) { return list.ToStringList(); }

}  // namespace

// A point and a comma both count as the decimal sign under either locale. Spaces are dropped, even
// between digits, so " 1 234,25 " gives 1234.25. There is no grouping sign: "1.234,5" holds both
// signs and is refused, as are empty text and trailing letters. rptIsFloat has to agree with
// rptParseFloat on each text.
TEST(RptParseFloat, EitherSeparatorWhateverTheLocale) {
  struct Case {
    const char* text;
    long double value;
  } good[] = {{"1.5", 1.5L},       {"1,5", 1.5L}, {" 1 234,25 ", 1234.25L},
              {"-0.125", -0.125L}, {"7", 7},      {"1.5E3", 1500}};
  const char* bad[] = {"1.234,5", "abc", "", "1..2", "1,5x"};
  for (const char16_t sep : {u'.', u','}) {
    rtl::TFormatSettingsOverride locale(QChar(sep), sep == u'.' ? QChar(u',') : QChar(u'.'));
    for (const Case& c : good) {
      EXPECT_DOUBLE_EQ(double(rptParseFloat(c.text)), double(c.value)) << c.text;
      EXPECT_TRUE(rptIsFloat(c.text));
    }
    for (const char* text : bad) {
      EXPECT_THROW(rptParseFloat(text), rtl::EConvertError) << text;
      EXPECT_FALSE(rptIsFloat(text)) << text;
    }
  }
}

// Plain decimals (the positions and sizes of prepared pages) are read to
// the same long double as the full conversion gives, to the last bit, the
// sign of zero included.
TEST(RptParseFloat, PlainDecimalsExactlyAsTheFullConversion) {
  // Needed for rtl::StrToFloat, which supplies the expected values and reads by the locale; the
  // texts are written with a point.
  rtl::TFormatSettingsOverride locale(QLatin1Char('.'), QLatin1Char(','));
  // Edge cases picked by hand: signed zeros, a plus sign, long runs of digits and leading zeros.
  // Without its point, 1844674407370955161.5 has the digits of 18446744073709551615, the largest
  // unsigned 64-bit number.
  QStringList texts = {QStringLiteral("718.1107"),
                       QStringLiteral("18.89765"),
                       QStringLiteral("0.1"),
                       QStringLiteral("-0"),
                       QStringLiteral("-0.0"),
                       QStringLiteral("+2.5"),
                       QStringLiteral("0.3333333333333333333"),
                       QStringLiteral("9999999999999999999"),
                       QStringLiteral("1844674407370955161.5"),
                       QStringLiteral("0000000000000000000.1")};
  // The fixed seed gives the same 20000 texts on each run, so a failure can be repeated.
  std::mt19937_64 random(24);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + int(random() % 19);
    // Keeps the last 1 to 19 digits, which may begin with zeros: 100345 cut to four digits gives
    // "0345".
    QString text = QString::number(random() % 10'000'000'000'000'000'000ull).right(digits);
    const int point = int(random() % (text.size() + 1));
    // The point goes between two digits. At position 0 or at the end it is left out, so the text
    // stays a whole number and forms such as ".5" or "5." do not occur. With "345", position 1
    // gives "3.45", while 0 and 3 leave "345".
    if (point > 0 && point < text.size()) text.insert(point, QLatin1Char('.'));
    if (random() % 2) text.prepend(QLatin1Char('-'));
    texts << text;
  }
  for (const QString& text : texts) {
    const long double expected = rtl::StrToFloat(text);
    const long double read = rptParseFloat(text);
    // Minus zero equals zero in a comparison, so the sign bit is compared separately. The
    // assertion stops at the first difference and does not print thousands of them.
    ASSERT_TRUE(read == expected && std::signbit(read) == std::signbit(expected))
        << text.toStdString();
    QString comma = text;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    ASSERT_EQ(rptParseFloat(comma), expected) << comma.toStdString();
  }
}

TEST(RptNumbers, FixedFormattingAndRounding) {
  EXPECT_EQ(rptFloatToFixedStr(3.14159L, 2, QLatin1Char('.')), "3.14");
  EXPECT_EQ(rptFloatToFixedStr(1234567.5L, 1, QLatin1Char(',')), "1234567,5");
  // A negative value that rounds to zero loses its minus sign.
  EXPECT_EQ(rptFloatToFixedStr(-0.001L, 2, QLatin1Char('.')), "0.00");
  EXPECT_EQ(rptFloatToFixedStr(2, 0, QLatin1Char('.')), "2");
  {
    rtl::TFormatSettingsOverride locale(QLatin1Char(','), QLatin1Char('.'));
    // This function takes the decimal sign from the locale, while rptFloatToFixedStr is given it
    // as an argument. Fractions get two digits, and a whole number is written without any.
    EXPECT_EQ(rptFormatFloat2(2.5L), "2,50");
    EXPECT_EQ(rptFormatFloat2(3), "3");
  }
  // The excess of 0.0000000049 is less than half a unit of the eighth decimal, so it rounds away.
  EXPECT_DOUBLE_EQ(double(rptRound8(210.0000000049L)), 210.0);
  // The two values lie on either side of a tolerance of about 0.0001: a difference of 0.00011
  // counts and one of 0.00009 does not.
  EXPECT_TRUE(rptFloatDiffers(1.0L, 1.00011L));
  EXPECT_FALSE(rptFloatDiffers(1.0L, 1.00009L));
}

// A separator at the end adds no empty piece, but one at the start or a doubled one does: "a;b;"
// gives two pieces and ";a" gives an empty one and "a". Empty text gives no pieces. The separator
// may be longer than one character.
TEST(RptSplit, SplitToListTable) {
  struct Case {
    const char* text;
    const char* sep;
    QStringList pieces;
  } cases[] = {
      {"a;b;c", ";", {"a", "b", "c"}},
      {"a;;b", ";", {"a", "", "b"}},
      {"a;b;", ";", {"a", "b"}},
      {";a", ";", {"", "a"}},
      {"", ";", {}},
      {"abc", ";", {"abc"}},
      {"a, b", ", ", {"a", "b"}},
  };
  rtl::TStringList list;
  for (const Case& c : cases) {
    // The list is shared by the cases, and this entry shows that the split empties it first.
    list.Add("stale");
    rptSplitToList(c.text, list, c.sep);
    EXPECT_EQ(Lines(list), c.pieces) << c.text;
  }
}

// Cuts at the first separator and leaves later ones in the second piece, so "a;;b" gives "a" and
// ";b". Text without a separator gives an empty list, not one piece, and so does a lone separator.
TEST(RptSplit, SplitValuesForHyperlinks) {
  struct Case {
    const char* text;
    QStringList pieces;
  } cases[] = {
      {"Page1;Obj", {"Page1", "Obj"}}, {"single", {}}, {"a;;b", {"a", ";b"}},
      {"a;b;", {"a", "b;"}},           {";", {}},      {"", {}},
  };
  rtl::TStringList list;
  for (const Case& c : cases) {
    rptSplitValues(list, c.text, QLatin1Char(';'));
    EXPECT_EQ(Lines(list), c.pieces) << c.text;
  }
}

// The number beside the text is the last page. It closes an open range, so "5-" with 7 gives 5, 6
// and 7, and it cuts a range that runs past it. A single page is not checked against it: "9" stays
// although the last page is 5. A range that runs backwards gives nothing and is no error.
TEST(RptPageList, ExpandsRangesAndSinglePages) {
  struct Case {
    const char* text;
    int last;
    QStringList pages;
  } cases[] = {
      {"1,3,5-12", 20, {"1", "3", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {"1,3,5-", 7, {"1", "3", "5", "6", "7"}},
      {"7-5", 10, {}},
      {" 2 - 4 ", 10, {"2", "3", "4"}},
      {"", 10, {}},
      {"3-9", 5, {"3", "4", "5"}},  // a range ends at the last page
      {"9", 5, {"9"}},
  };
  for (const Case& c : cases) {
    rtl::TStringList list;
    rptExpandPageList(c.text, list, c.last);
    EXPECT_EQ(Lines(list), c.pages) << c.text;
  }
  // Empty pieces, letters, a dash alone and a number too large for an integer raise an error.
  for (const char* bad : {"1,,2", "a-3", "1-b", "-", "1,", "99999999999"}) {
    rtl::TStringList list;
    EXPECT_THROW(rptExpandPageList(bad, list, 10), rtl::EConvertError) << bad;
  }
}

// A range must not fill memory by its size alone. With 12 pages the list stops at 12 entries. With
// 0 for the last page there is no bound, so the call throws, having added one entry at most.
TEST(RptPageList, HugeRangeIsBounded) {
  rtl::TStringList list;
  rptExpandPageList("1-2000000000", list, 12);
  EXPECT_EQ(list.Count(), 12);
  rtl::TStringList unknownEnd;
  EXPECT_THROW(rptExpandPageList("1-2000000000", unknownEnd, 0), rtl::EConvertError);
  EXPECT_LT(unknownEnd.Count(), 2);
}

// Positions count from one, and end is that of the closing bracket: in "x[a[b]c]y" the search
// starts at 2, passes the inner pair and ends at 8. Brackets inside single or double quotes do not
// count. If the bracket is never closed, the rest of the text is returned and end is its length.
// If there is no bracket at the start position, the result is empty and end equals start.
TEST(RptBrackets, BracketedTextTable) {
  struct Case {
    const char* text;
    int start;
    const char* inner;
    int end;
  } cases[] = {
      {"[a]", 1, "a", 3},
      {"x[a[b]c]y", 2, "a[b]c", 8},
      {"[a ']' b]", 1, "a ']' b", 9},
      {"[\"[x\" y]", 1, "\"[x\" y", 8},
      {"[never closed", 1, "never closed", 13},
      {"abc", 2, "", 2},
      {"", 1, "", 1},
      {"[a]", 5, "", 5},
  };
  for (const Case& c : cases) {
    // Starts from a value no case expects, so a call that leaves end unset is noticed.
    int end = -1;
    EXPECT_EQ(rptGetBracketedText(c.text, "[", "]", c.start, end), c.inner) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
  int end = 0;
  EXPECT_EQ(rptGetBracketedText("<%a+<%b%>%>", "<%", "%>", 1, end), "a+<%b%>");
  // With marks of two characters, end is the last character of the closing mark, here the eleventh
  // and last of the text.
  EXPECT_EQ(end, 11);
}

TEST(RptStreams, CrcMatchesZlibAndKeepsThePosition) {
  struct Case {
    QByteArray data;
    rtl::Cardinal crc;
  } cases[] = {{"", 0},
               {"123456789", 0xCBF43926u},
               {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
  for (const Case& c : cases) {
    rtl::TBytesStream s(c.data);
    // The checksum covers the whole stream wherever the position is, and the position is the same
    // afterwards. For "123456789" it starts at 4.
    s.SetPosition(c.data.size() / 2);
    EXPECT_EQ(rptCalcStreamCRC32(s), c.crc);
    EXPECT_EQ(s.Position(), c.data.size() / 2);
  }
  QByteArray big(300000, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 13);
  rtl::TBytesStream s(big);
  // A stream of 300000 bytes must give the same value as zlib computes over the array in one call.
  EXPECT_EQ(rptCalcStreamCRC32(s),
            crc32(0, reinterpret_cast<const Bytef*>(big.constData()), uInt(big.size())));
}

TEST(RptStreams, HexBothWays) {
  // The length is given because the data begins with a zero byte, at which a plain C string would
  // end. The position of 3 must not matter: the result holds all four bytes.
  rtl::TBytesStream in(QByteArray("\x00\x0F\xA5\xFF", 4));
  in.SetPosition(3);
  EXPECT_EQ(rptStreamToHex(in), "000FA5FF");

  rtl::TMemoryStream out;
  // Leaves the position at 8, yet the decoded bytes land at the start: 31 and 32 are the
  // characters 1 and 2, which replace A and B.
  out.WriteBytes("ABCDEFGH");
  rptHexToStream("3132a", out);  // an odd last digit is ignored; no truncation
  EXPECT_EQ(out.Data(), QByteArray("12CDEFGH"));
  rtl::TMemoryStream bad;
  rptHexToStream("41zz42", bad);  // stops at the bad digit, rest zero
  // Six characters make room for three bytes. 41 is A, and the two bytes from the bad digit on
  // stay zero.
  EXPECT_EQ(bad.Data(), QByteArray("A\0\0", 3));
}

// The corners are given as left, top, right and bottom. Areas that share just an edge, here at 10,
// do not overlap, and the result for them is null. Otherwise the common stretch is returned: 0 to
// 10 and 5 to 15 share 5 to 10 across, 0 to 10 and 8 to 30 share 8 to 10 down.
TEST(RptRectArea, OverlapsAlongEachAxis) {
  const TrptRectArea a(0, 0, 10, 10);
  const TrptRectArea touching(10, 0, 20, 10);
  const TrptRectArea overlapping(5, 8, 15, 30);
  EXPECT_FALSE(a.InterceptsX(touching));
  EXPECT_TRUE(a.InterceptsX(overlapping));
  EXPECT_EQ(a.InterceptX(touching), nullptr);
  auto x = a.InterceptX(overlapping);
  ASSERT_NE(x, nullptr);
  EXPECT_DOUBLE_EQ(double(x->X), 5);
  EXPECT_DOUBLE_EQ(double(x->X1), 10);
  auto y = a.InterceptY(overlapping);
  ASSERT_NE(y, nullptr);
  EXPECT_DOUBLE_EQ(double(y->Y), 8);
  EXPECT_DOUBLE_EQ(double(y->Y1), 10);
}

TEST(RptMisc, ColoursCharactersAndTempFiles) {
  // The lowest byte of the colour is red and is written first, so 0x123456 becomes #563412.
  EXPECT_EQ(rptColorToHex(0x000000FF), "#FF0000");
  EXPECT_EQ(rptColorToHex(0x00123456), "#563412");
  EXPECT_EQ(rptPathToBackslashes("a/b/c"), "a\\b\\c");
  EXPECT_EQ(rptReplaceChar("a.b.c", QLatin1Char('.'), QLatin1Char('-')), "a-b-c");
  EXPECT_EQ(rptLowByte(0x1234), 0x34);
  QTemporaryDir dir;
  const String name = rptCreateTempFileInDir(dir.path());
  EXPECT_TRUE(QFile::exists(name));
  EXPECT_TRUE(name.startsWith(dir.path() + "/rp"));
  EXPECT_NE(rptCreateTempFileInDir(dir.path()), name);
  EXPECT_TRUE(rptGetAppDir().endsWith('/'));
}

// A run killed while it held its temporary file leaves it behind; the next
// temporary file made in that folder removes it once it has lain a minute.
// The files of processes that run, and every file of another name, stay.
TEST(RptMisc, TempFilesOfEndedProcessesGoWithTheNextOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The other process makes its file and is killed before it can remove it; its number is in the
  // file name and is used for the rows below.
  const pid_t killed = testsupport::RunKilled([&] { rptCreateTempFileInDir(dir.path()); });
  const QStringList left = QDir(dir.path()).entryList(QDir::Files);
  ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
  EXPECT_TRUE(left[0].startsWith(QStringLiteral("rp%1-").arg(killed))) << left[0].toStdString();

  const QString running = QString::number(::getpid());
  const QString ended = QString::number(killed);
  // Age is in seconds. The rows lie on both sides of the limits: an ended process's file goes at
  // 120 but stays at 0, and a running process's file stays at 120 but goes after two days. Names
  // with an extension, another prefix or no process number stay at two days too.
  const struct {
    QString Name;
    time_t Age;
    bool Removed;
  } files[] = {
      {left[0], 120, true},
      {"rp" + ended + "-a1B2c3", 0, false},           // may be in use elsewhere
      {"rp" + running + "-a1B2c4", 120, false},       // its run goes on
      {"rp" + running + "-a1B2c5", 2 * 86400, true},  // untouched a day
      {"rpa1B2c6", 2 * 86400, false},                 // no process number
      {"rp" + ended + "-a1B2c7.pdf", 2 * 86400, false},
      {"report" + ended + "-a1B2c8", 2 * 86400, false},
  };
  for (const auto& f : files) {
    // The first file was left by the killed process; the others are made here, and then each is
    // given its age.
    if (f.Name != left[0]) testsupport::WriteAll(dir.filePath(f.Name), "x");
    testsupport::SetTimesBack(dir.filePath(f.Name), f.Age);
  }
  // This one call both clears the folder and makes the new file, so the ages must be set before
  // it.
  const String made = rptCreateTempFileInDir(dir.path());
  EXPECT_TRUE(QFileInfo(made).fileName().startsWith("rp" + running + "-")) << made.toStdString();
  EXPECT_TRUE(QFile::exists(made));
  for (const auto& f : files)
    EXPECT_EQ(QFileInfo::exists(dir.filePath(f.Name)), !f.Removed) << f.Name.toStdString();
}

namespace {

// Four bare components that differ in class name alone. The path helpers treat owners differently
// by class: a form or frame without an owner can begin a path, a plain component cannot.
class TForm : public rtl::TComponent {
  RTL_CLASS(TForm)
 public:
  using rtl::TComponent::TComponent;
};
class TFrame : public rtl::TComponent {
  RTL_CLASS(TFrame)
 public:
  using rtl::TComponent::TComponent;
};
class TrptReport : public rtl::TComponent {
  RTL_CLASS(TrptReport)
 public:
  using rtl::TComponent::TComponent;
};
class TrptPictureView : public rtl::TComponent {
  RTL_CLASS(TrptPictureView)
 public:
  using rtl::TComponent::TComponent;
};

}  // namespace

#include "platform/rtl/published.h"

namespace {

RTL_CLASS_INFO(TForm, rtl::TComponent)
void TForm::DescribeClass(rtl::TClassBuilder<TForm>&) {}
RTL_CLASS_INFO(TFrame, rtl::TComponent)
void TFrame::DescribeClass(rtl::TClassBuilder<TFrame>&) {}
RTL_CLASS_INFO(TrptReport, rtl::TComponent)
void TrptReport::DescribeClass(rtl::TClassBuilder<TrptReport>&) {}
RTL_CLASS_INFO(TrptPictureView, rtl::TComponent)
void TrptPictureView::DescribeClass(rtl::TClassBuilder<TrptPictureView>&) {}

template <class T>
T* Make(rtl::TComponent* owner, const char* name) {
  auto* c = new T(owner);  // owned by `owner` (tests free the owner-less ones)
  c->SetName(name);
  return c;
}

}  // namespace

// Two forms, a frame inside one of them, a frame without an owner and an unnamed plain holder. The
// path is written as seen from the report: its own objects and those of the form that owns it get
// a bare name, while others are led by their form and any frame between, as in
// "DataForm.Frame1.Query3". Hidden has no form or frame above it and gets an empty path, as null
// does.
TEST(RptComponentPath, WrittenAndFoundAgain) {
  auto mainForm = std::unique_ptr<TForm>(Make<TForm>(nullptr, "MainForm"));
  auto* report = Make<TrptReport>(mainForm.get(), "Report1");
  auto* memo = Make<rtl::TComponent>(report, "Memo1");
  auto* query1 = Make<rtl::TComponent>(mainForm.get(), "Query1");
  auto dataForm = std::unique_ptr<TForm>(Make<TForm>(nullptr, "DataForm"));
  auto* query2 = Make<rtl::TComponent>(dataForm.get(), "Query2");
  auto* frame = Make<TFrame>(dataForm.get(), "Frame1");
  auto* query3 = Make<rtl::TComponent>(frame, "Query3");
  auto looseFrame = std::unique_ptr<TFrame>(Make<TFrame>(nullptr, "LooseFrame"));
  auto* query4 = Make<rtl::TComponent>(looseFrame.get(), "Query4");
  auto holder = std::make_unique<rtl::TComponent>(nullptr);
  auto* hidden = Make<rtl::TComponent>(holder.get(), "Hidden");

  struct Case {
    rtl::TComponent* component;
    const char* path;
  } cases[] = {{memo, "Memo1"},
               {query1, "Query1"},
               {query2, "DataForm.Query2"},
               {query3, "DataForm.Frame1.Query3"},
               {query4, "LooseFrame.Query4"},
               {hidden, ""},
               {nullptr, ""},
               {mainForm.get(), "MainForm"}};
  for (const Case& c : cases) EXPECT_EQ(rptGetComponentPath(report, c.component), c.path) << c.path;

  // Supplies the forms by which a dotted path begins, ignoring case. The function holds references
  // to locals of this test, so it must be cleared before they go.
  rptSetGlobalComponentFinder([&](const String& name) -> rtl::TComponent* {
    for (rtl::TComponent* f : {static_cast<rtl::TComponent*>(mainForm.get()),
                               static_cast<rtl::TComponent*>(dataForm.get())})
      if (f->Name().compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
  });
  EXPECT_EQ(rptFindComponentByPath(report, "Memo1"), memo);
  EXPECT_EQ(rptFindComponentByPath(report, "Query1"), query1);
  EXPECT_EQ(rptFindComponentByPath(report, "DataForm.Query2"), query2);
  EXPECT_EQ(rptFindComponentByPath(report, "DataForm.Frame1.Query3"), query3);
  EXPECT_EQ(rptFindComponentByPath(report, "Missing"), nullptr);
  EXPECT_EQ(rptFindComponentByPath(report, "Nowhere.Query2"), nullptr);
  EXPECT_EQ(rptFindComponentByPath(report, "DataForm.Frame9.Query3"), nullptr);
  rptSetGlobalComponentFinder(nullptr);
  // With no finder, a path into another form leads nowhere and gives null.
  EXPECT_EQ(rptFindComponentByPath(report, "DataForm.Query2"), nullptr);

  // Of two pictures, the one owned by the report counts as its page background and the one owned
  // by the form does not. Null is answered with false.
  auto* background = Make<TrptPictureView>(report, "_pagebackground");
  auto* other = Make<TrptPictureView>(mainForm.get(), "_PageBackground");
  EXPECT_TRUE(rptIsPageBackground(background));
  EXPECT_FALSE(rptIsPageBackground(other));
  EXPECT_FALSE(rptIsPageBackground(memo));
  EXPECT_FALSE(rptIsPageBackground(nullptr));
}
