// The text object: its formatting table (numbers by pattern and by the
// printf-style specifiers, dates, booleans, inline formats, several formats
// over several expressions), hidden zeros, suppressed repeats, custom
// delimiters, the late macros, highlights, measuring and splitting with
// real fonts, drawing at zoom 1 and 2, the attribute difference, and
// templates with one or several formats and highlights written, read and
// written again byte for byte.
#include "report/model/memoview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <map>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "report/model/drawtext.h"
#include "report/model/frames.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/variables.h"
#include "report/model/vectorcanvas.h"
#include "report/model/widestrings.h"
#include "viewtesting.h"

using namespace rpt;
using gfx::TColor;
using rtl::String;
using rtl::Variant;

namespace {

// A report whose expressions are looked up in a table (unknown ones give
// their own text back).
class TCalcReport : public TrptReportBase {
 public:
  using TrptReportBase::TrptReportBase;
  // Each request is recorded before the lookup, so a test can also prove that an expression was
  // not evaluated. The question mark put before unknown names makes a failed lookup visible in the
  // printed text.
  Variant Calc(const String& expression) override {
    Asked.push_back(expression);
    auto it = Values.find(expression);
    return it == Values.end() ? Variant(QStringLiteral("?") + expression) : it->second;
  }
  std::map<String, Variant> Values;
  std::vector<String> Asked;
};

class MemoTest : public rpttest::ViewTestBase {
 protected:
  // Gives each test fixed separators and one text object on the report, so the expected strings
  // hold on any machine.
  void SetUp() override {
    // A point as decimal and a comma as thousands separator, whatever the
    // machine's locale.
    rtl::TFormatSettings fs = rtl::FormatSettings();
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // The override holds for as long as this object lives.
    Settings = std::make_unique<rtl::TFormatSettingsOverride>(fs);
    Memo = new TrptMemoView(&Report);
    Memo->SetName(QStringLiteral("Memo1"));
    Memo->SetBounds(10, 10, 200, 40);
  }
  // Drops the override here, so the settings are back before the report and its objects are
  // destroyed.
  void TearDown() override { Settings.reset(); }

  // Runs one whole print cycle: the text is set, saved by BeforePrint, expanded by GetData and
  // restored by AfterPrint. The result has to be read before AfterPrint, which puts the template
  // text back.
  String Print(const String& text) {
    Memo->SetMemoText(text);
    Memo->BeforePrint();
    Memo->GetData();
    // No lines at all gives an empty string, whereas a single empty line would give a line break;
    // the tests of suppressed repeats rely on the difference.
    const String result = Memo->Memo()->Count() ? Memo->GetMemoText() : String();
    Memo->AfterPrint();
    return result;
  }
  // GetMemoText ends each line with CR LF. This removes the last break only, so "a\r\nb\r\n"
  // becomes "a\r\nb".
  static String Line(const String& text) {
    return text.endsWith(QLatin1String("\r\n")) ? text.left(text.size() - 2) : text;
  }

  std::unique_ptr<rtl::TFormatSettingsOverride> Settings;
  TCalcReport Report{nullptr};
  // The report is its parent, and the tests do not delete it.
  TrptMemoView* Memo = nullptr;
};

// One row of the table below. An empty Decimal or Thousand means the separator of the current
// format settings is used.
struct FormatCase {
  const char* Name;
  TrptFormatKind Kind;
  const char* FormatStr;
  const char* Decimal;
  const char* Thousand;
  Variant Value;
  const char* Expected;
};

TEST_F(MemoTest, DisplayFormatsTable) {
  // The half added to the date is half a day, so the time reads 12:00.
  const double date = rtl::EncodeDate(2024, 3, 9) + 0.5;
  // A numeric format counts as printf-style only with exactly one usable number specifier; text,
  // two specifiers, none or a star width leave the value as it is. Text around the specifier is
  // kept even if it holds letters like d or u. "%-8.1f" pads 2.5 to eight characters on the right.
  // Boolean formats list the false word first, and a value that is not a boolean gets that word
  // too.
  const FormatCase cases[] = {
      {"text", fkText, "", "", "", Variant(12.5), "12.5"},
      {"pattern with thousands", fkNumeric, "#,##0.00", "", "", Variant(1234.5), "1,234.50"},
      {"pattern with own separators", fkNumeric, "#,##0.00", ",", " ", Variant(1234.5), "1 234,50"},
      {"pattern starting with 0", fkNumeric, "000", "", "", Variant(7), "007"},
      {"fixed decimals", fkNumeric, "%2.2f", "", "", Variant(1234.5), "1234.50"},
      {"fixed with comma", fkNumeric, "%2.2f", ",", "", Variant(1234.5), "1234,50"},
      {"integer", fkNumeric, "%d", "", "", Variant(42), "42"},
      {"integer with text around", fkNumeric, "No. %d pcs", "", "", Variant(42), "No. 42 pcs"},
      {"letters d and u outside the specifier", fkNumeric, "Amount due: %.1f", "", "",
       Variant(3.26), "Amount due: 3.3"},
      {"left-justified", fkNumeric, "[%-8.1f]", "", "", Variant(2.5), "[2.5     ]"},
      {"thousands by n", fkNumeric, "%n", "", "", Variant(1234567.0), "1,234,567.00"},
      {"text specifier shows the plain value", fkNumeric, "%s", "", "", Variant(1.5), "1.5"},
      {"two specifiers show the plain value", fkNumeric, "%d-%d", "", "", Variant(1), "1"},
      {"no specifier shows the plain value", fkNumeric, "abc", "", "", Variant(3), "3"},
      {"star width shows the plain value", fkNumeric, "%*d", "", "", Variant(3), "3"},
      {"text that is no number", fkNumeric, "%2.2f", "", "", Variant(String("abc")), "abc"},
      {"date", fkDateTime, "dd.mm.yyyy hh:nn", "", "", rtl::VarFromDateTime(date),
       "09.03.2024 12:00"},
      {"boolean true", fkBoolean, "No,Yes", "", "", Variant(true), "Yes"},
      {"boolean false", fkBoolean, "No,Yes", "", "", Variant(false), "No"},
      {"boolean other", fkBoolean, "No,Yes", "", "", Variant(String("x")), "No"},
      {"null", fkNumeric, "%d", "", "", rtl::Null(), ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new format for each row, so separators set by one row cannot leak into the next.
    TrptFormat f;
    f.SetKind(c.Kind);
    f.SetFormatStr(QString::fromUtf8(c.FormatStr));
    f.SetDecimalSeparator(QString::fromUtf8(c.Decimal));
    f.SetThousandSeparator(QString::fromUtf8(c.Thousand));
    EXPECT_EQ(Memo->FormatData(c.Value, &f), QString::fromUtf8(c.Expected));
  }
}

TEST_F(MemoTest, ExpressionsWithInlineFormats) {
  Report.Values[QStringLiteral("Sum")] = Variant(1234.5);
  Report.Values[QStringLiteral("Day")] = rtl::VarFromDateTime(rtl::EncodeDate(2024, 3, 9));
  Report.Values[QStringLiteral("Ok")] = Variant(true);
  Report.Values[QStringLiteral("Bad")] = Variant(false);
  // This name holds a '#' of its own, to check that it is not taken for the start of an inline
  // format.
  Report.Values[QStringLiteral("F(1 #2)")] = Variant(String("whole"));
  // After '#' comes a letter for the kind, in either case, and then the pattern: "#ddd.mm.yyyy" is
  // the kind d followed by "dd.mm.yyyy". The character between width and precision becomes the
  // decimal separator, so "%2,2f" turns 1234.5 into "1234,50", while in "%-9,1f" the leading minus
  // stays a flag and pads "1234,5" to nine characters. With nested brackets the whole "[Sum]" is
  // asked for; it is unknown, and the text that comes back is not a number, so it stays
  // unformatted.
  const struct {
    const char* Name;
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"comma becomes the decimal separator", "[Sum #n%2,2f]", "1234,50"},
      {"point stays a point", "[Sum #n%2.2f]", "1234.50"},
      {"minus becomes the decimal separator", "[Sum #n%2-2f]", "1234-50"},
      {"left-justify flag stays a flag", "<[Sum #n%-9,1f]>", "<1234,5   >"},
      {"date", "[Day #ddd.mm.yyyy]", "09.03.2024"},
      {"time letter t", "[Day #tyyyy]", "2024"},
      {"boolean true", "[Ok #bno,yes]", "yes"},
      {"boolean false", "[Bad #Bno,yes]", "no"},
      {"unknown kind is text", "[Sum #x]", "1234.5"},
      {"closing parenthesis keeps the expression whole", "[F(1 #2)]", "whole"},
      {"two expressions and text", "a[Sum #n%.0f]b[Ok #bN,Y]c", "a1235bYc"},
      {"nested brackets", "[[Sum] #n%.1f]", "?[Sum]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Line(Print(QString::fromUtf8(c.Text))), QString::fromUtf8(c.Expected));
  }
  // Without an inline format the value is shown plainly, since the object's own format has not
  // been set.
  EXPECT_EQ(Line(Print(QStringLiteral("[Sum]"))), QStringLiteral("1234.5"));
  EXPECT_EQ(Memo->GetMemoText(), QStringLiteral("[Sum]\r\n")) << "AfterPrint restores";
}

TEST_F(MemoTest, SeveralFormatsOverSeveralExpressions) {
  // The collection starts empty, so these three formats are all there is.
  for (const char* pattern : {"%.1f", "%.2f", "%.3f"}) {
    auto* f = static_cast<TrptFormat*>(Memo->Formats()->Add());
    f->SetKind(fkNumeric);
    f->SetFormatStr(QString::fromLatin1(pattern));
  }
  Report.Values[QStringLiteral("x")] = Variant(1.0);
  // The nth expression takes the nth format, and the last format serves the rest: the fourth and
  // fifth value both print as 1.000.
  EXPECT_EQ(Line(Print(QStringLiteral("[x] [x] [x] [x] [x]"))),
            QStringLiteral("1.0 1.00 1.000 1.000 1.000"));
}

TEST_F(MemoTest, HideZerosSuppressRepeatedAndDelimiters) {
  Memo->SetHideZeros(true);
  Report.Values[QStringLiteral("i")] = Variant(0);
  Report.Values[QStringLiteral("f")] = Variant(0.0);
  // A string "0" is not a number and must stay visible, unlike the integer and the floating-point
  // zero.
  Report.Values[QStringLiteral("s")] = Variant(String("0"));
  EXPECT_EQ(Line(Print(QStringLiteral("<[i]>"))), QStringLiteral("<>"));
  EXPECT_EQ(Line(Print(QStringLiteral("<[f]>"))), QStringLiteral("<>"));
  EXPECT_EQ(Line(Print(QStringLiteral("<[s]>"))), QStringLiteral("<0>"));
  Memo->SetHideZeros(false);

  Memo->SetSuppressRepeated(true);
  Report.Values[QStringLiteral("a")] = Variant(String("A"));
  // The first print sets the value that the next one is compared with.
  EXPECT_EQ(Line(Print(QStringLiteral("[a]"))), QStringLiteral("A"));
  EXPECT_EQ(Print(QStringLiteral("[a]")), String()) << "a repeat prints empty";
  EXPECT_EQ(Print(QString()), String());
  // Forgets the last printed value. What remains is an empty one, so an empty text counts as a
  // repeat right after.
  Memo->ResetSuppress();
  EXPECT_EQ(Print(QString()), String()) << "after a reset an empty text is suppressed";
  // Switched off again, since the remembered value would otherwise affect the delimiter checks
  // that follow.
  Memo->SetSuppressRepeated(false);

  Memo->SetExpressionDelimiters(QStringLiteral("<%,%>"));
  // With the new pair in force, square brackets are ordinary text, and an opening mark without its
  // closing one is printed as it stands.
  EXPECT_EQ(Line(Print(QStringLiteral("<%a%> [a] <%a"))), QStringLiteral("A [a] <%a"));
  Memo->SetAllowExpressions(false);
  EXPECT_EQ(Line(Print(QStringLiteral("<%a%>"))), QStringLiteral("<%a%>"));
}

// The lines an expanded text leaves, whatever line breaks the template and
// the values bring; printing gives the template's own lines back after.
TEST_F(MemoTest, ExpandedTextKeepsItsLines) {
  Report.Values[QStringLiteral("a")] = Variant(String("A"));
  Report.Values[QStringLiteral("crlf")] = Variant(String("L1\r\n"));
  Report.Values[QStringLiteral("cr")] = Variant(String("L1\r"));
  Report.Values[QStringLiteral("empty")] = Variant(String());
  Report.Values[QStringLiteral("sep")] = Variant(String("L1") + QChar(0x2028));
  // A break that ends the template's text only closes its line, so "[a]\r\n" gives one line. A
  // break that ends a value opens a further, empty line, so "[crlf]" gives "L1" and "". An empty
  // value still leaves one empty line.
  const struct {
    const char* what;
    String text;
    QStringList lines;
  } cases[] = {
      {"one line", "[a]", {"A"}},
      {"one line with its break", "[a]\r\n", {"A"}},
      {"text around", "x[a]y", {"xAy"}},
      {"an empty line after", "x[a]\r\n\r\n", {"xA", ""}},
      {"a lone CR after", "[a]\r", {"A"}},
      {"two lines", "[a]\r\n[a]", {"A", "A"}},
      {"a value ending in CR LF", "[crlf]", {"L1", ""}},
      {"a value ending in CR", "[cr]", {"L1", ""}},
      {"a value ending in a line separator", "[sep]", {"L1", ""}},
      {"an empty value", "[empty]", {""}},
      {"no expression", "plain\r\n", {"plain"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Memo->SetMemoText(c.text);
    // Read back from the object instead of using the case's text, because setting a text brings
    // its breaks into one form: a lone CR comes back as CR LF.
    const String before = Memo->GetMemoText();
    Memo->BeforePrint();
    Memo->GetData();
    QStringList lines;
    // Collected line by line, so that an empty last line is compared too and is not lost in a
    // joined text.
    for (int i = 0; i < Memo->Memo()->Count(); ++i) lines << Memo->Memo()->Get(i);
    EXPECT_EQ(lines, c.lines);
    Memo->AfterPrint();
    EXPECT_EQ(Memo->GetMemoText(), before);
  }
}

TEST_F(MemoTest, MacrosWaitUntilTheTextIsDrawn) {
  // Printing leaves the macros in place, because the page total is not known yet, but it writes
  // their names in the standard case: COPYNAME becomes CopyName.
  EXPECT_EQ(Line(Print(QStringLiteral("Page of [TotalPages#], [COPYNAME#]"))),
            QStringLiteral("Page of [TotalPages#], [CopyName#]"));
  Memo->SetMemoText(QStringLiteral("of [TotalPages#] [CopyName#]"));
  // Set by hand here; ExtractMacros takes the numbers from these two fields.
  Memo->FTotalPages = 12;
  Memo->FCopyNo = 3;
  Memo->ExtractMacros();
  EXPECT_EQ(Line(Memo->GetMemoText()), QStringLiteral("of 12 ")) << "no CopyName variable";
  // The variables are shared and not the report's own, so this has to follow the check above,
  // which needs CopyName to be missing. The macro then gives the variable's text followed by the
  // copy number: "Copy " and 3.
  rptSharedVariables()->SetVariables(QStringLiteral("CopyName"), Variant(String("Copy ")));
  Memo->SetMemoText(QStringLiteral("[copyname#]"));
  Memo->ExtractMacros();
  EXPECT_EQ(Line(Memo->GetMemoText()), QStringLiteral("Copy 3"));
  Memo->SetMemoText(QStringLiteral("[TotalPages] pages"));
  // GetComponentText fills in the total for the form without '#' as well.
  EXPECT_EQ(Line(Memo->GetComponentText()), QStringLiteral("12 pages"));
}

TEST_F(MemoTest, FirstMatchingHighlightIsAppliedAndUndone) {
  // Three highlights in order: the first does not match, the second does, and the third would only
  // be reached if the search went on.
  auto* quiet = static_cast<TrptHighlight*>(Memo->Highlights()->Add());
  quiet->SetCondition(QStringLiteral("never"));
  auto* loud = static_cast<TrptHighlight*>(Memo->Highlights()->Add());
  loud->SetCondition(QStringLiteral("always"));
  loud->SetColor(gfx::clYellow);
  loud->SetApplyFrame(true);
  loud->Frame()->SetTyp(TrptFrameTypes{ftLeft});
  auto* later = static_cast<TrptHighlight*>(Memo->Highlights()->Add());
  later->SetCondition(QStringLiteral("later"));
  Report.Values[QStringLiteral("never")] = Variant(false);
  Report.Values[QStringLiteral("always")] = Variant(true);
  Memo->SetMemoText(QStringLiteral("x"));
  Memo->BeforePrint();
  Memo->GetData();
  // The highlight's font was not touched, so this red is the default of a new highlight.
  EXPECT_EQ(Memo->Font()->Color(), TColor(0x0000FF));
  EXPECT_EQ(Memo->Color(), gfx::clYellow);
  EXPECT_TRUE(Memo->Frame()->Typ().Contains(ftLeft));
  // The search stops at the first match: the third condition was not even evaluated.
  EXPECT_EQ(std::count(Report.Asked.begin(), Report.Asked.end(), QStringLiteral("later")), 0);
  Memo->AfterPrint();
  EXPECT_EQ(Memo->Font()->Color(), gfx::clBlack);
  EXPECT_EQ(Memo->Color(), gfx::clNone);
  EXPECT_EQ(Memo->Frame()->Typ().Bits(), 0u);
  // The flag must come back together with the colour; otherwise the object would no longer follow
  // its parent's font after printing.
  EXPECT_TRUE(Memo->ParentFont());
}

TEST_F(MemoTest, PostProcessedValuesAreFilledInLater) {
  // Collects the contents of objects whose values are known only later, under the name of each
  // object.
  TrptPostProcessor pp;
  Memo->Processing()->SetProcessAt(paReportFinished);
  Report.Values[QStringLiteral("Total")] = Variant(10);
  Memo->SetMemoText(QStringLiteral("[Total]"));
  Memo->BeforePrint();
  Memo->GetData();
  // The content goes into the dictionary, and the object's text becomes its index there.
  Memo->SaveContentToDictionary(&Report, &pp);
  EXPECT_EQ(Line(Memo->GetMemoText()), QStringLiteral("0")) << "the text holds the index";
  Memo->AfterPrint();

  // The value changes between printing and the end of the report; the later one must win.
  Report.Values[QStringLiteral("Total")] = Variant(25);
  // Evaluates the stored expressions using the same object, so its template text has to be intact
  // afterwards, which the next line checks.
  pp.ProcessExpressions(&Report, nullptr, paReportFinished);
  EXPECT_EQ(Line(Memo->GetMemoText()), QStringLiteral("[Total]"));
  // Plays the part of an object on a finished page, which holds nothing but the index.
  auto* printed = new TrptMemoView(&Report);
  printed->SetMemoText(QStringLiteral("0"));
  // False means the object stays on the page; the merging test below shows the opposite answer.
  EXPECT_FALSE(printed->LoadContentFromDictionary(&Report, pp.FindItem(QStringLiteral("Memo1"))));
  EXPECT_EQ(Line(printed->GetMemoText()), QStringLiteral("25"));
  EXPECT_FALSE(printed->LoadContentFromDictionary(&Report, pp.FindItem(QStringLiteral("Memo1"))))
      << "loaded once";
}

TEST_F(MemoTest, EqualValuesInARunMergeIntoTheFirstObject) {
  auto* band = new TrptView(&Report);
  band->SetName(QStringLiteral("Band1"));
  band->SetBounds(0, 0, 100, 300);
  // The copies made below get the same parent, so their positions can be compared.
  auto* run = new TrptMemoView(band);
  run->SetName(QStringLiteral("Run"));
  run->SetDuplicates(dmMerge);
  TrptPostProcessor pp;
  QStringList indexes;
  // Each round plays one printed row: the value is set, and saving replaces it with its index.
  for (const char* value : {"A", "A", "B"}) {
    run->SetMemoText(QString::fromLatin1(value));
    run->SaveContentToDictionary(&Report, &pp);
    indexes << Line(run->GetMemoText());
  }
  // Equal neighbours share one entry, so the two As have index 0 and B starts index 1.
  EXPECT_EQ(indexes, QStringList({"0", "0", "1"}));

  TrptMacrosItem* item = pp.FindItem(QStringLiteral("Run"));
  ASSERT_NE(item, nullptr);
  std::vector<TrptMemoView*> copies;
  // The copies are stacked without gaps, at tops 0, 20 and 40, each 20 high.
  for (int i = 0; i < 3; ++i) {
    auto* c = new TrptMemoView(band);
    c->SetDuplicates(dmMerge);
    c->SetBounds(0, 20 * i, 50, 20);
    c->SetMemoText(indexes[i]);
    copies.push_back(c);
  }
  EXPECT_FALSE(copies[0]->LoadContentFromDictionary(&Report, item));
  // Loading the second copy changes the first, so the copies have to be loaded from top to bottom
  // and the first must still exist. True tells the caller to drop this one, while the first grows
  // to 20 + 20 = 40.
  EXPECT_TRUE(copies[1]->LoadContentFromDictionary(&Report, item)) << "a repeat is dropped";
  EXPECT_EQ(copies[0]->Height(), 40) << "the run's first object reaches the repeat's bottom";
  // B differs from the run so far, so it stays and its height is its own.
  EXPECT_FALSE(copies[2]->LoadContentFromDictionary(&Report, item));
  EXPECT_EQ(Line(copies[0]->GetMemoText()), QStringLiteral("A"));
  EXPECT_EQ(Line(copies[2]->GetMemoText()), QStringLiteral("B"));
}

// ------------------------------------------------- measuring, drawing ---

TEST_F(MemoTest, HeightAndWidthFollowTheLayout) {
  Memo->Font()->SetName(QStringLiteral("Arial"));
  Memo->Font()->SetSize(10);
  Memo->SetMemoText(QStringLiteral("one"));
  const Extended one = Memo->CalcHeight();
  Memo->SetMemoText(QStringLiteral("one\ntwo\nthree"));
  const Extended three = Memo->CalcHeight();
  EXPECT_GT(one, 10);
  // The 2 is the part of the height that does not belong to the lines, so it is taken off before
  // comparing. The tolerance of 3 leaves room for rounding.
  EXPECT_NEAR(three - 2, 3 * (one - 2), 3) << "three lines, each as high as the one";

  // The width is the layout's measured width plus both gaps.
  TrptDrawText& dt = rptGlobalDrawText();
  Memo->SetMemoText(QStringLiteral("WWWWWW"));
  const Extended wide = Memo->CalcWidth();
  Extended measured;
  {
    // The drawing object is shared by the whole program, so it is locked while its settings are
    // changed. The inner block ends the lock before the object measures itself again.
    TrptDrawTextLock lock(dt);
    dt.SetFont(*Memo->Font());
    dt.SetOptions(true, false, false, false, true, true, 0);
    // No gaps here, so the result is the width of the text alone; the object's own gaps, 2 on each
    // side, account for the 4 added in the check below.
    dt.SetGaps(0, 0, 2);
    // Far larger than the text, so the area puts no limit on the width.
    const gfx::TRect area{0, 0, 10000, 10000};
    dt.SetDimensions(1, 1, 1, area, area);
    dt.SetText(*Memo->Memo());
    measured = dt.CalcWidth();
  }
  EXPECT_EQ(wide, std::round(double(measured + 4)));
  Memo->SetMemoText(QStringLiteral("iiiiii"));
  EXPECT_LT(Memo->CalcWidth(), wide);
  Memo->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftRight});
  Memo->Frame()->SetWidth(3);
  // The 4 is both gaps; the remaining 2.5 comes from the frame's left and right sides at width 3.
  EXPECT_DOUBLE_EQ(double(Memo->HorizontalAllowance()), 4 + 1 + 1.5);

  // Turned a quarter, the height is the text's width.
  Memo->Frame()->SetTyp(TrptFrameTypes{});
  Memo->SetMemoText(QStringLiteral("WWWWWW"));
  Memo->SetRotation(90);
  EXPECT_EQ(Memo->CalcHeight(), std::round(double(measured + 2)));
  // Whole turns are removed and the sign is kept: -450 becomes -90. ReducedAngle gives the same
  // direction as a positive angle, -90 + 360 = 270.
  Memo->SetRotation(-450);
  EXPECT_EQ(Memo->Rotation(), -90);
  EXPECT_EQ(Memo->ReducedAngle(), 270);
}

TEST_F(MemoTest, SplittingKeepsEveryWordOnce) {
  Memo->Font()->SetName(QStringLiteral("Courier New"));
  Memo->SetBounds(0, 0, 120, 50);
  String text;
  for (int i = 1; i <= 30; ++i) text += QStringLiteral("w%1 ").arg(i);
  Memo->SetMemoText(text.trimmed());
  // Puts the whole text into FPartMemo. Each DrawPart then moves as much as fits into the object's
  // text and leaves the rest there.
  Memo->InitPart();
  String joined;
  int parts = 0;
  // The limit of 20 ends the loop if a part should take nothing from the rest, so a failure cannot
  // hang the test.
  while (!Memo->FPartMemo.isEmpty() && parts < 20) {
    const Extended used = Memo->DrawPart();
    EXPECT_GT(used, 0);
    // The return value is the height used, which may not exceed the 50 the object has.
    EXPECT_LE(used, 50);
    ++parts;
    // Breaks added by wrapping become spaces, so the parts can be compared with the original word
    // by word.
    joined += Line(Memo->GetMemoText()).replace(QLatin1String("\r\n"), QLatin1String(" "));
    joined += QLatin1Char(' ');
    if (!Memo->FPartMemo.isEmpty()) {
      // The text is a single paragraph, so a cut with text still to come falls inside it, and the
      // flag must say so.
      EXPECT_TRUE(Memo->LastParaBreak());
    }
  }
  EXPECT_GT(parts, 2);
  // Equal texts mean that no word was lost at a cut and none was printed twice.
  EXPECT_EQ(joined.simplified(), text.simplified());
}

// A text too long to lay out whole is measured part by part: its height is
// still that of its whole layout, with styles that run on over paragraphs
// and over the parts' cuts.
TEST_F(MemoTest, LongTextMeasuresAsItsWholeLayout) {
  // The cases differ in where a cut can fall: between paragraphs, or only inside the single one,
  // with or without hyphenated words.
  const struct {
    const char* what;
    bool paragraphs;
    int width;
    bool wordBreak;
  } cases[] = {
      {"paragraphs", true, 300, false},
      {"paragraphs in a narrow object", true, 60, false},
      {"one paragraph", false, 300, false},
      {"one paragraph with hyphens", false, 90, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    String text;
    for (int word = 0; text.size() < 150000; ++word) {
      // A bold run opened in one paragraph is closed in a later one.
      if (word % 97 == 3) text += QStringLiteral("<b>");
      if (word % 97 == 60) text += QStringLiteral("</b>");
      text += word % 13 == 5 ? QStringLiteral("moisture<sub>2</sub> ")
                             : QStringLiteral("grain%1 ").arg(word % 29);
      if (c.paragraphs && word % 41 == 40) text += QStringLiteral("\r\n");
    }
    Memo->SetBounds(0, 0, c.width, 20);
    Memo->SetAllowHTMLTags(true);
    Memo->SetWordBreak(c.wordBreak);
    Memo->SetMemoText(text);
    const double measured = double(Memo->CalcHeight());
    // The whole layout, as wrapping the text makes it.
    const String wrapped = Memo->WrapText(true);
    const double whole = double(Memo->GetDrawTextObject().CalcHeight() + Memo->VerticalAllowance());
    // Makes sure the text really wrapped into many lines; a short layout would make the comparison
    // below meaningless.
    EXPECT_GT(wrapped.count(QLatin1String("\r\n")), 200);
    EXPECT_NEAR(measured, whole, 0.5);
  }
}

// A copy of an object with a long text has its lines and its settings, and
// the object keeps them.
TEST_F(MemoTest, CopyOfALongTextKeepsItsLinesAndSettings) {
  String text;
  for (int i = 0; text.size() < 100000; ++i)
    text += QStringLiteral("line %1 of the sample\r\n").arg(i);
  Memo->SetMemoText(text);
  Memo->SetHAlign(haCenter);
  Memo->SetWordBreak(true);
  Memo->SetLineSpacing(5);
  Memo->Font()->SetSize(13);
  const String before = Memo->GetMemoText();
  TrptMemoView copy(nullptr);
  // The copy starts with a text of its own, to show that Assign replaces the lines and does not
  // add to them.
  copy.SetMemoText(QStringLiteral("old text"));
  copy.Assign(Memo);
  EXPECT_EQ(copy.GetMemoText(), before);
  EXPECT_EQ(Memo->GetMemoText(), before);
  EXPECT_EQ(copy.HAlign(), haCenter);
  EXPECT_TRUE(copy.WordBreak());
  EXPECT_EQ(double(copy.LineSpacing()), 5.0);
  EXPECT_EQ(copy.Font()->Size(), 13);
  // Compared with the original, the copy yields the same difference as the original does with
  // itself, so no other attribute that Diff writes was lost.
  EXPECT_EQ(copy.Diff(Memo), Memo->Diff(Memo));
}

// After printing, the object has the lines it had before, also lines that
// hold a line break of their own (given back as the text would give them).
TEST_F(MemoTest, PrintingGivesTheLinesBack) {
  // Expressions are off, so the lines pass through printing as they are and only saving and
  // restoring them is tested.
  Memo->SetAllowExpressions(false);
  const struct {
    const char* what;
    QStringList lines;
    QStringList after;
  } cases[] = {
      {"plain lines", {"first", "", "third"}, {"first", "", "third"}},
      {"a line with a break inside", {"one\ntwo", "three"}, {"one", "two", "three"}},
      {"no lines", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Memo->Memo()->Clear();
    // Lines are added one by one and not through SetMemoText, which is how a line can come to hold
    // a break of its own. It returns as two lines, and an empty list must stay empty instead of
    // becoming one empty line.
    for (const QString& line : c.lines) Memo->Memo()->Add(line);
    Memo->BeforePrint();
    Memo->GetData();
    // Changes the text in the middle of printing, as splitting over pages does; AfterPrint must
    // discard it.
    Memo->SetMemoText(QStringLiteral("a part"));
    Memo->AfterPrint();
    QStringList lines;
    for (int i = 0; i < Memo->Memo()->Count(); ++i) lines << Memo->Memo()->Get(i);
    EXPECT_EQ(lines, c.after);
  }
}

TEST_F(MemoTest, FlowToCarriesTheRestIntoAnotherObject) {
  // A height of 20 has room for one line only, so the other two have to move on.
  Memo->SetBounds(0, 0, 120, 20);
  auto* next = new TrptMemoView(&Report);
  next->SetBounds(0, 40, 120, 200);
  Memo->SetFlowTo(next);
  Memo->SetMemoText(QStringLiteral("first line\nsecond line\nthird line"));
  Memo->BeforePrint();
  Memo->GetData();
  EXPECT_EQ(Line(Memo->GetMemoText()), QStringLiteral("first line"));
  EXPECT_EQ(Line(next->GetMemoText()), QStringLiteral("second line\r\nthird line"));
  // The text handed over is already expanded, so the receiver must not evaluate it again; brackets
  // that came from a value would otherwise be taken for expressions.
  EXPECT_FALSE(next->AllowExpressions());
  Memo->AfterPrint();
  delete next;
  // Deleting the target clears the link to it, so the object is not left with a dangling pointer.
  EXPECT_EQ(Memo->FlowTo(), nullptr);
}

TEST_F(MemoTest, DrawnTextAtZoomOneAndTwo) {
  Memo->SetMemoText(QStringLiteral("Moisture 14.2 %\nTemperature 21 °C"));
  Memo->SetBounds(10, 10, 160, 40);
  Memo->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftTop, ftRight, ftBottom});
  Memo->SetColor(0xE0FFE0);
  Memo->SetHAlign(haCenter);
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    Paper(200 * zoom, 70 * zoom);
    gfx::TBitmap& bmp = Bmp;
    Memo->Draw(bmp.Canvas(), zoom, zoom, 0, 0);
    SavePicture(bmp, QStringLiteral("memo_zoom%1").arg(zoom));
    // Ink only inside the text rectangle; the frame on the object's edge.
    int inkInside = 0, inkOutside = 0;
    // The object covers 10 to 170 by 10 to 50; the text stays 2 inside at the left and right and 1
    // at the top.
    const gfx::TRect r{12 * zoom, 11 * zoom, 168 * zoom, 50 * zoom};
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) {
        const TColor c = bmp.Canvas()->Pixel(x, y);
        // The three channels are added up: black text and frame lie near 0, while the fill comes
        // to 224 + 255 + 224 = 703, so the fill and faint edges of smoothed letters do not count.
        const bool dark = gfx::GetRValue(c) + gfx::GetGValue(c) + gfx::GetBValue(c) < 200;
        if (!dark) continue;
        // A pixel belongs to the frame if it is within one unit, scaled by the zoom, of one of the
        // object's edges.
        auto near = [&](int v, int edge) { return std::abs(v - edge * zoom) <= zoom; };
        const bool onFrame = near(x, 10) || near(x, 170) || near(y, 10) || near(y, 50);
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
          ++inkInside;
        else if (!onFrame)
          ++inkOutside;
      }
    EXPECT_GT(inkInside, 40 * zoom * zoom);
    EXPECT_EQ(inkOutside, 0);
    // A point in the lower left corner, which the centred text does not reach, must show the fill
    // colour.
    EXPECT_EQ(bmp.Canvas()->Pixel(12 * zoom, 45 * zoom), TColor(0xE0FFE0));
  }
}

TEST_F(MemoTest, VectorCanvasRecordsTheTextRuns) {
  Memo->SetMemoText(QStringLiteral("Grain\nBarley"));
  Memo->SetBounds(30, 40, 120, 40);
  std::unique_ptr<TVectorCanvas> vc = Memo->GetVectorCanvas();
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(Memo->VC(), nullptr) << "the recording canvas is handed over";
  String text;
  // The pieces are joined before searching, so the test does not depend on how the text is cut
  // into items.
  for (int i = 0; i < vc->Count(); ++i) text += vc->Items(i)->Str();
  EXPECT_TRUE(text.contains(QStringLiteral("Grain"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Barley")));
  // Drawn at scale 1 from the object's own corner.
  EXPECT_LT(vc->Items(0)->X(), 20);
  EXPECT_LT(vc->Items(0)->Y(), 20);
}

// --------------------------------------------- difference, templates ---

TEST_F(MemoTest, DiffCarriesTheTextAndTheParagraphFlags) {
  // Gets the same bounds as the object, so that position and size do not appear in the difference.
  auto* tmpl = new TrptMemoView(&Report);
  Memo->SetBounds(0, 0, 10, 10);
  tmpl->SetBounds(0, 0, 10, 10);
  Memo->Memo()->Clear();
  // The text is written even if it is empty, so the reader can tell it from the template's own
  // text.
  EXPECT_EQ(Memo->Diff(tmpl), QStringLiteral(" u=\"\""));
  Memo->SetMemoText(QStringLiteral("a<b"));
  EXPECT_EQ(Memo->Diff(tmpl), QStringLiteral(" u=\"a&#60;b\""));
  Memo->SetMemoText(QStringLiteral("1\n2"));
  Memo->SetGapX(5);
  Memo->SetHAlign(haRight);
  Memo->DisplayFormat()->SetKind(fkNumeric);
  Memo->DisplayFormat()->SetFormatStr(QStringLiteral("%d"));
  Memo->SetLastParaBreak(true);
  // The order of the attributes is fixed, enumerations are written as numbers, and the break
  // between the lines is escaped while the one after the last line is left out.
  EXPECT_EQ(Memo->Diff(tmpl),
            QStringLiteral(" GapX=\"5\" HAlign=\"1\" u=\"1&#13;&#10;2\" "
                           "DisplayFormat.Kind=\"1\" DisplayFormat.FormatStr=\"%d\" "
                           "LastParaBreak=\"1\""));
  // Diff also changes the object: the break flag moves from the end of this part to the start of
  // the next. A second call would therefore give another result.
  EXPECT_TRUE(Memo->FirstParaBreak()) << "the next part starts inside the paragraph";
  EXPECT_FALSE(Memo->LastParaBreak());
}

TEST_F(MemoTest, TemplatesLoadAndSaveByteForByte) {
  // A report of its own, so the fixture's object does not end up in the template.
  rpttest::TTestReport report(nullptr);
  auto* single = new TrptMemoView(&report);
  single->SetName(QStringLiteral("Single"));
  single->SetBounds(1, 2, 100, 20);
  // Ampersand, quotes, angle brackets and a line break are all characters that the writer has to
  // escape and the reader has to turn back.
  single->SetMemoText(QStringLiteral("[Sum] & \"<b>\"\nsecond line"));
  single->DisplayFormat()->SetKind(fkNumeric);
  single->DisplayFormat()->SetFormatStr(QStringLiteral("%2.2f"));
  single->DisplayFormat()->SetDecimalSeparator(QStringLiteral(","));
  single->Highlight()->SetCondition(QStringLiteral("Value > 0"));
  single->Highlight()->SetColor(gfx::clYellow);
  single->SetExpressionDelimiters(QStringLiteral("<,>"));
  single->SetGapX(3);
  single->SetLineSpacing(4);
  single->SetRotation(90);
  single->SetHAlign(haBlock);
  single->SetUnderlinesTextMode(ulmUnderlinesText);
  single->SetParentFont(false);
  single->Font()->SetName(QStringLiteral("Courier New"));
  single->Processing()->SetProcessAt(paReportFinished);
  auto* many = new TrptMemoView(&report);
  many->SetName(QStringLiteral("Many"));
  // A reference to another object, which has to lead to the loaded copy of it after reading; the
  // last check of the test looks at that.
  many->SetFlowTo(single);
  // With several entries the formats and highlights are written as elements of their own, while
  // the single ones above become plain attributes of the object.
  for (int i = 0; i < 3; ++i) {
    auto* f = static_cast<TrptFormat*>(many->Formats()->Add());
    f->SetKind(TrptFormatKind(i + 1));
    f->SetFormatStr(QStringLiteral("f%1").arg(i));
    auto* h = static_cast<TrptHighlight*>(many->Highlights()->Add());
    h->SetCondition(QStringLiteral("c%1").arg(i));
    h->SetFillType(ftGlass);
  }
  auto* sys = new TrptSysMemoView(&report);
  sys->SetName(QStringLiteral("Sys"));
  sys->SetMemoText(QStringLiteral("[Date]"));

  const QByteArray first = SaveTemplate(&report);
  EXPECT_TRUE(first.contains("<Formats>")) << first.toStdString();
  EXPECT_TRUE(first.contains("<Highlights>"));
  EXPECT_TRUE(first.contains("Highlight.Condition=\"Value &#62; 0\""));
  EXPECT_TRUE(first.contains("DisplayFormat.FormatStr=\"%2.2f\""));
  // Left unset in all three objects, so it must not be written.
  EXPECT_FALSE(first.contains("URL="));
  auto loaded = LoadTemplate(first);
  EXPECT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text().toStdString();
  EXPECT_EQ(SaveTemplate(loaded.get()), first);

  // Equal bytes would not reveal a property that is missing from both templates, so the loaded
  // objects are also looked up by name and compared directly.
  auto* s2 = dynamic_cast<TrptMemoView*>(loaded->FindObject(QStringLiteral("Single")));
  auto* m2 = dynamic_cast<TrptMemoView*>(loaded->FindObject(QStringLiteral("Many")));
  ASSERT_TRUE(s2 && m2);
  EXPECT_EQ(s2->GetMemoText(), single->GetMemoText());
  EXPECT_EQ(s2->DisplayFormat()->DecimalSeparator(), QStringLiteral(","));
  EXPECT_EQ(s2->Highlight()->Color(), gfx::clYellow);
  EXPECT_EQ(s2->Processing()->ProcessAt(), paReportFinished);
  EXPECT_EQ(m2->Formats()->Count(), 3);
  EXPECT_EQ(m2->Highlights()->Count(), 3);
  EXPECT_EQ(m2->Highlights()->Items(2)->FillType(), ftGlass);
  // The index of each highlight must survive as well, and not be given out anew on loading.
  EXPECT_EQ(m2->Highlights()->Items(2)->UniqueIndex, many->Highlights()->Items(2)->UniqueIndex);
  EXPECT_EQ(m2->FlowTo(), s2);
}

}  // namespace
