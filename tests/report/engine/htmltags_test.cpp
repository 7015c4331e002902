// Tag expansion: which tags are recognised, the style records of the
// characters that stay, their positions in the text as given, and texts that
// must stay text (unknown, unclosed or malformed tags).
#include "report/model/htmltags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rpt;
using gfx::fsBold;
using gfx::fsItalic;
using gfx::fsStrikeOut;
using gfx::fsUnderline;
using gfx::TFontStyles;

namespace {

constexpr gfx::TColor kDefColor = gfx::clNavy;
constexpr int kDefSize = 10;

// What one character's record must say; "." leaves the character unchecked.
struct Expect {
  char Style;  // 'n' none, 'b' bold, 'i' italic, 'B' bold italic, 'u', 's' strike-out
  char Sub;    // 'n' normal, 'd' subscript (down), 'p' superscript
  gfx::TColor Color;
};

struct TagCase {
  const char* Name;
  const char* Input;
  bool AllowTags;
  const char* Plain;
  const char* Styles;  // one letter per character of Plain (see Expect), "" unchecked
  const char* Subs;
  gfx::TColor FirstColor;
};

TFontStyles StyleOf(char c) {
  switch (c) {
    case 'b':
      return {fsBold};
    case 'i':
      return {fsItalic};
    case 'B':
      return {fsBold, fsItalic};
    case 'u':
      return {fsUnderline};
    case 's':
      return {fsStrikeOut};
    default:
      return {};
  }
}

const TagCase kCases[] = {
    {"OnlyTagsBecomeOneBlank", "<b></b>", true, " ", "", "", kDefColor},
    {"TagsIgnoreCase", "<B>x</b>y", true, "xy", "bn", "nn", kDefColor},
    {"NestedTags", "<b>a<i>b</i>c</b>d", true, "abcd", "bBbn", "nnnn", kDefColor},
    {"UnderlineAndStrikeOut", "<u>u</u><strike>s</strike>", true, "us", "us", "nn", kDefColor},
    {"UnknownTagsStayText", "<br><font>", true, "<br><font>", "nnnnnnnnnn", "", kDefColor},
    {"SubscriptAndSuperscript", "H<sub>2</sub>O x<sup>2</sup>", true, "H2O x2", "nnnnnn", "ndnnnp",
     kDefColor},
    {"EitherClosingEndsEither", "<sub>a</sup>b", true, "ab", "nn", "dn", kDefColor},
    {"ColourName", "<font color=red>r</font>k", true, "rk", "nn", "nn", gfx::clRed},
    {"QuotedHexColour", "<font color=\"#00FF00\">g", true, "g", "n", "n", gfx::clLime},
    {"QuotedNameStaysText", "<font color=\"red\">r", true, "<font color=\"red\">r", "", "",
     kDefColor},
    {"UnquotedHexStaysText", "<font color=#FF0000>r", true, "<font color=#FF0000>r", "", "",
     kDefColor},
    {"MalformedHexStaysText", "<font color=\"#GG0000\">r", true, "<font color=\"#GG0000\">r", "",
     "", kDefColor},
    {"EmptyColourStaysText", "<font color=>r", true, "<font color=>r", "", "", kDefColor},
    {"UnclosedFontTagStaysText", "<font color=\"#FF0000\"", true, "<font color=\"#FF0000\"", "", "",
     kDefColor},
    {"UnclosedStyleRunsToTheEnd", "a<b>b", true, "ab", "nb", "nn", kDefColor},
    {"UnmatchedClosingChangesNothing", "a</i></font></sub>b", true, "ab", "nn", "nn", kDefColor},
    {"EarlierNameHidesTheTag", "a sub> b <sub>2</sub>", true, "a sub> b <sub>2</sub>", "", "",
     kDefColor},
    {"EntitiesStayText", "a &amp; b", true, "a &amp; b", "", "", kDefColor},
    {"TagsNotAllowed", "<b>x</b>", false, "<b>x</b>", "nnnnnnnn", "", kDefColor},
    {"LoneBracketAtTheEnd", "a<", true, "a<", "nn", "", kDefColor},
    {"NameFormedAroundARemovedTagHidesTheTag", "su<b>b> x <sub>2</sub>", true,
     "sub> x <sub>2</sub>", "nnbbbbbbbbbbbbbbbbb", "", kDefColor},
};

class TagExpansion : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagExpansion, PlainTextAndRecords) {
  const TagCase& c = GetParam();
  TrptHTMLTagsList list;
  list.SetAllowTags(c.AllowTags);
  list.SetDefaults(kDefColor, kDefSize, {});
  String s = QString::fromUtf8(c.Input);
  list.ExpandHTMLTags(s);
  EXPECT_EQ(s, QString::fromUtf8(c.Plain));
  ASSERT_EQ(list.Count(), 1);
  const TrptHTMLTags& line = list.Items(0);
  ASSERT_EQ(line.Count(), s.size());
  for (int i = 0; i < int(std::strlen(c.Styles)); ++i)
    EXPECT_EQ(line.Items(i).Style, StyleOf(c.Styles[i])) << "character " << i;
  for (int i = 0; i < int(std::strlen(c.Subs)); ++i) {
    const TrptHTMLTag& t = line.Items(i);
    const TSubStyle want = c.Subs[i] == 'd'   ? ssSubscript
                           : c.Subs[i] == 'p' ? ssSuperscript
                                              : ssNormal;
    EXPECT_EQ(t.SubType, want) << "character " << i;
    EXPECT_EQ(t.Small, want != ssNormal) << "character " << i;
    EXPECT_EQ(t.Size, want != ssNormal ? 7 : kDefSize) << "character " << i;
    EXPECT_EQ(t.AddY, want == ssSubscript ? 1 : 0) << "character " << i;
  }
  EXPECT_EQ(line.Items(0).Color, c.FirstColor);
  if (!c.AllowTags) {
    for (int i = 0; i < line.Count(); ++i) EXPECT_TRUE(line.Items(i).Default);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TagExpansion, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TagRecords, PositionsCountTheTagsAndChangesAreMarked) {
  TrptHTMLTagsList list;
  list.SetDefaults(kDefColor, kDefSize, {});
  String s = QStringLiteral("<b>ab</b>c<font color=red>d</font>");
  list.ExpandHTMLTags(s);
  ASSERT_EQ(s, QStringLiteral("abcd"));
  const TrptHTMLTags& line = list.Items(0);
  const int positions[] = {4, 5, 10, 27};
  const bool defaults[] = {false, true, false, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(line.Items(i).Position, positions[i]) << i;
    EXPECT_EQ(line.Items(i).Default, defaults[i]) << i;
  }
  EXPECT_EQ(line.Items(3).Color, gfx::clRed);

  // A second text continues the positions and compares its first record with
  // the last one before it (red there).
  list.NewLine();
  list.SetPosition(list.Position() + 2);
  String next = QStringLiteral("e");
  list.ExpandHTMLTags(next);
  EXPECT_EQ(list.Items(1).Items(0).Position, 37);
  EXPECT_FALSE(list.Items(1).Items(0).Default);
}

TEST(TagRecords, SplittingMovesTheRestToANewLine) {
  TrptHTMLTagsList list;
  list.SetDefaults(kDefColor, kDefSize, {});
  String s = QStringLiteral("abc<b>de</b>");
  list.ExpandHTMLTags(s);

  // Without a hyphen an unchanged continuation takes the last kept record.
  list.SplitLast(2, false);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Count(), 2);
  ASSERT_EQ(list.Items(1).Count(), 3);
  EXPECT_EQ(list.Items(1).Items(0).Position, 2);  // the position of "b"
  // A continuation that starts with a change keeps its own record.
  list.SplitLast(1, false);
  EXPECT_EQ(list.Items(2).Items(0).Position, 7);
  EXPECT_EQ(list.Items(2).Items(0).Style, TFontStyles{fsBold});
  // A hyphen gets a copy of the last kept record.
  list.SplitLast(1, true);
  ASSERT_EQ(list.Count(), 4);
  ASSERT_EQ(list.Items(2).Count(), 2);
  EXPECT_EQ(list.Items(2).Items(1).Style, TFontStyles{fsBold});
  EXPECT_EQ(list.Items(3).Items(0).Position, 8);
  EXPECT_TRUE(list.PrevTag().has_value());
}

// Lines of one character each (a font wider than the line): each
// continuation takes the position of the character before it, not that of
// the first line's character handed on from line to line.
TEST(TagRecords, LinesOfOneCharacterTakeThePositionBeforeThem) {
  TrptHTMLTagsList list;
  list.SetDefaults(kDefColor, kDefSize, {});
  String s = QStringLiteral("abcde");
  list.ExpandHTMLTags(s);
  const int first = list.Items(0).Items(0).Position;
  for (int cut = 0; cut < 4; ++cut) list.SplitLast(1, false);
  ASSERT_EQ(list.Count(), 5);
  for (int line = 1; line < 5; ++line) {
    ASSERT_EQ(list.Items(line).Count(), 1);
    EXPECT_EQ(list.Items(line).Items(0).Position, first + line - 1) << line;
    EXPECT_EQ(list.FirstPosition(line), first + line) << line;
  }
}

// Every field of a record.
void ExpectSameRecord(const TrptHTMLTag& got, const TrptHTMLTag& want, const std::string& where) {
  EXPECT_EQ(got.Position, want.Position) << where;
  EXPECT_EQ(got.Size, want.Size) << where;
  EXPECT_EQ(got.AddY, want.AddY) << where;
  EXPECT_EQ(got.Style, want.Style) << where;
  EXPECT_EQ(got.Color, want.Color) << where;
  EXPECT_EQ(got.Default, want.Default) << where;
  EXPECT_EQ(got.Small, want.Small) << where;
  EXPECT_EQ(got.DontWRAP, want.DontWRAP) << where;
  EXPECT_EQ(got.SubType, want.SubType) << where;
}

// The runs of a line, character by character, are its records.
void ExpectRunsAreTheRecords(const TrptHTMLTagsList& list, int line) {
  std::vector<TrptHTMLTagRun> runs;
  list.Runs(line, runs);
  const int count = list.Items(line).Count();
  ASSERT_EQ(runs.empty(), count == 0);
  if (runs.empty()) return;
  EXPECT_EQ(runs.front().Start, 0);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const int end = r + 1 < runs.size() ? runs[r + 1].Start : count;
    ASSERT_LT(runs[r].Start, end);
    for (int j = runs[r].Start; j < end; ++j) {
      TrptHTMLTag want = runs[r].Tag;
      if (j > runs[r].Start) {
        want.Position += j - runs[r].Start;
        want.Default = true;
      }
      ExpectSameRecord(list.Items(line).Items(j), want,
                       "line " + std::to_string(line) + " character " + std::to_string(j));
    }
  }
}

// A line cut anywhere, at a change of style, inside a run or at an end,
// keeps every record where it was; only the documented ones change: the
// hyphen's copy, and a continuation that starts unchanged.
TEST(TagRecords, SplittingAnywhereKeepsTheRecords) {
  const QString text = QStringLiteral("ab<b>cd</b>e<sub>f</sub>gh");
  for (const bool hyphen : {false, true})
    for (int count = 0; count <= 8; ++count) {
      SCOPED_TRACE(testing::Message() << "count " << count << " hyphen " << hyphen);
      TrptHTMLTagsList list;
      list.SetDefaults(kDefColor, kDefSize, {});
      String s = text;
      list.ExpandHTMLTags(s);
      ASSERT_EQ(s, QStringLiteral("abcdefgh"));
      std::vector<TrptHTMLTag> before;
      for (int j = 0; j < 8; ++j) before.push_back(list.Items(0).Items(j));
      list.SplitLast(count, hyphen);
      ASSERT_EQ(list.Count(), 2);
      const bool copy = hyphen && count > 0;
      ASSERT_EQ(list.Items(0).Count(), count + (copy ? 1 : 0));
      ASSERT_EQ(list.Items(1).Count(), 8 - count);
      for (int j = 0; j < count; ++j)
        ExpectSameRecord(list.Items(0).Items(j), before[std::size_t(j)], "kept");
      if (copy) {
        TrptHTMLTag want = before[std::size_t(count - 1)];
        want.DontWRAP = false;
        ExpectSameRecord(list.Items(0).Items(count), want, "hyphen");
      }
      for (int j = 0; j < 8 - count; ++j) {
        TrptHTMLTag want = before[std::size_t(count + j)];
        if (j == 0 && !hyphen && count > 0 && want.Default)
          want.Assign(before[std::size_t(count - 1)]);
        ExpectSameRecord(list.Items(1).Items(j), want, "moved " + std::to_string(j));
      }
      ExpectRunsAreTheRecords(list, 0);
      ExpectRunsAreTheRecords(list, 1);
    }
}

// A change that has been applied no longer marks one; the characters
// around it keep theirs.
TEST(TagRecords, ClearingAChangeLeavesTheOthers) {
  TrptHTMLTagsList list;
  list.SetDefaults(kDefColor, kDefSize, {});
  String s = QStringLiteral("a<b>bc</b>d");
  list.ExpandHTMLTags(s);
  list.ClearChange(0, 2);  // inside a run: nothing to clear
  list.ClearChange(0, 1);
  const bool defaults[] = {true, true, true, false};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(list.Items(0).Items(j).Default, defaults[j]) << j;
  EXPECT_EQ(list.Items(0).Items(1).Style, TFontStyles{fsBold});
  ExpectRunsAreTheRecords(list, 0);
}

// The records of a long text are kept as runs: their number follows the
// tags, not the characters, and each character still reads its own record.
TEST(TagRecords, LongTextKeepsARunForEachChange) {
  TrptHTMLTagsList list;
  list.SetDefaults(kDefColor, kDefSize, {});
  String s(1000000, u'x');
  s.insert(300000, QStringLiteral("<b>"));
  s.insert(600000, QStringLiteral("</b><font color=red>"));
  list.ExpandHTMLTags(s);
  ASSERT_EQ(s.size(), 1000000);
  EXPECT_LE(list.RunCount(), 4);
  const TrptHTMLTag bold = list.Items(0).Items(400000);
  EXPECT_EQ(bold.Style, TFontStyles{fsBold});
  EXPECT_EQ(bold.Position, 400004);
  EXPECT_TRUE(bold.Default);
  EXPECT_FALSE(list.Items(0).Items(300000).Default);
  EXPECT_EQ(list.Items(0).Items(999999).Color, gfx::clRed);
  // Lines cut out of it hold no more runs than they cross.
  for (int cut = 0; cut < 20; ++cut) list.SplitLast(1000 + cut, cut % 2 == 0);
  EXPECT_LE(list.RunCount(), 4);
  ExpectRunsAreTheRecords(list, 20);
}

}  // namespace
