// Colouring by the script language: comments, strings, keywords and numbers
// of each language, the cache that grows with painting and shrinks after
// edits.
#include "report/designer/codeeditor/syntaxcolors.h"

#include <gtest/gtest.h>

#include "platform/rtl/stringlist.h"

using namespace rpt;
using rtl::String;

namespace {

// One row of the table: colouring the line in the given language must give the expected code to
// every character of the part.
struct ColourCase {
  // Becomes the end of the test's name, so it has to be unique and hold only letters, digits or
  // underscores.
  const char* name;
  const char* language;
  const char* line;
  const char* part;  // its first occurrence in the line
  int code;
};

// The rows also fix some less obvious rules. Pascal and SQL keywords count in any case, a doubled
// quote stays inside its string, blanks between words carry the comment colour, and an unknown
// language colours its words as plain text.
const ColourCase kCases[] = {
    {"PascalKeyword", "PascalScript", "begin x := 12; end;", "begin", rptKeywordColor},
    {"PascalKeywordAnyCase", "PascalScript", "BEGIN x := 12; END;", "END", rptKeywordColor},
    {"PascalIdentifier", "PascalScript", "begin x := 12; end;", "x", rptPlainColor},
    {"PascalNumber", "PascalScript", "begin x := 12; end;", "12", rptNumberColor},
    {"PascalHexNumber", "PascalScript", "x := $1F;", "$1F", rptNumberColor},
    {"PascalString", "PascalScript", "s := 'it''s';", "'it''s'", rptStringColor},
    {"PascalLineComment", "PascalScript", "x := 1; // note it", "// note it", rptCommentColor},
    {"PascalBraceComment", "PascalScript", "{ old } x := 1;", "{ old }", rptCommentColor},
    {"PascalParenComment", "PascalScript", "(* old *) x", "(* old *)", rptCommentColor},
    {"PascalBlanksAsComment", "PascalScript", "x   := 1", "   ", rptCommentColor},
    {"PascalPunctuation", "PascalScript", "x := 1", ":", rptPlainColor},
    {"CppKeyword", "R++Everaz", "if (x) return 0x1F;", "return", rptKeywordColor},
    {"CppHexNumber", "R++Everaz", "if (x) return 0x1F;", "0x1F", rptNumberColor},
    {"CppString", "R++Everaz", "s = \"a b\";", "\"a b\"", rptStringColor},
    {"CppLineComment", "R++Everaz", "x = 1; // c", "// c", rptCommentColor},
    {"CppBlockComment", "R++Everaz", "x /* c */ = 1;", "/* c */", rptCommentColor},
    {"CppWordNotKeyword", "R++Everaz", "int x;", "int", rptPlainColor},
    {"BasicKeyword", "ZudivIdurev", "dim x = 5", "dim", rptKeywordColor},
    {"BasicNumber", "ZudivIdurev", "dim x = 5", "5", rptNumberColor},
    {"BasicString", "ZudivIdurev", "x = \"hi\"", "\"hi\"", rptStringColor},
    {"BasicQuoteComment", "ZudivIdurev", "x = 1 ' note", "' note", rptCommentColor},
    {"BasicRemComment", "ZudivIdurev", "rem note", "rem note", rptCommentColor},
    {"JsKeyword", "JScript", "var x = 3.5;", "var", rptKeywordColor},
    {"JsNumber", "JScript", "var x = 3.5;", "3.5", rptNumberColor},
    {"JsString", "JScript", "x = \"s\";", "\"s\"", rptStringColor},
    {"JsComment", "JScript", "x = 1; /* c */", "/* c */", rptCommentColor},
    {"SqlKeyword", "sql", "select a from t -- all", "select", rptKeywordColor},
    {"SqlKeywordUpper", "sql", "SELECT a FROM t", "FROM", rptKeywordColor},
    {"SqlLineComment", "sql", "select a from t -- all", "-- all", rptCommentColor},
    {"SqlBlockComment", "sql", "select /* x */ a", "/* x */", rptCommentColor},
    {"SqlString", "sql", "where n = \"x\"", "\"x\"", rptStringColor},
    {"SqlHexNumber", "sql", "where n = 0xFF", "0xFF", rptNumberColor},
    {"UnknownLanguageHasNoKeywords", "Cobol", "begin end", "begin", rptPlainColor},
};

class ColourTable : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTable, PartHasItsColour) {
  const ColourCase& c = GetParam();
  TrptSyntaxColors colors;
  colors.SetSyntax(QString::fromUtf8(c.language));
  rtl::TStringList lines;
  lines.Add(QString::fromUtf8(c.line));
  // The second argument is the index of the last line needed, so 0 colours the only line.
  colors.Update(lines, 0);
  const String line = QString::fromUtf8(c.line);
  const int at = int(line.indexOf(QString::fromUtf8(c.part)));
  // A part that is not in its line would give -1 and check the wrong columns, so such a row stops
  // here.
  ASSERT_GE(at, 0);
  // Columns count from one and indexOf from zero, hence the + 1: in "begin x := 12; end;" the part
  // 12 is found at 11 and checked at columns 12 and 13. Counting bytes with strlen is enough
  // because the table is plain ASCII.
  for (int i = 0; i < int(strlen(c.part)); ++i)
    EXPECT_EQ(colors.CodeAt(at + i + 1, 0), c.code) << "column " << at + i + 1;
}

// Makes a separate test of each row, so a failure names its language and case.
INSTANTIATE_TEST_SUITE_P(Languages, ColourTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ColourCase>& info) {
                           return std::string(info.param.name);
                         });

// Appends count lines, putting the running number, from 1, in place of %1. In an empty list the
// line at index 19 therefore holds 20.
void Numbered(rtl::TStringList& lines, int count, const char* pattern) {
  for (int i = 1; i <= count; ++i) lines.Add(QString::fromUtf8(pattern).arg(i));
}

TEST(SyntaxColors, BlockCommentOverSeveralLinesKeepsItsColour) {
  TrptSyntaxColors colors;
  colors.SetSyntax(QStringLiteral("PascalScript"));
  rtl::TStringList lines;
  lines.SetText(QStringLiteral("x := 1; {\nstill comment\n} y := 'a';"));
  colors.Update(lines, 2);
  // Columns 1 and 13 are the first and last characters of "still comment".
  EXPECT_EQ(colors.CodeAt(1, 1), rptCommentColor);
  EXPECT_EQ(colors.CodeAt(13, 1), rptCommentColor);
  EXPECT_EQ(colors.CodeAt(3, 2), rptPlainColor);   // y
  EXPECT_EQ(colors.CodeAt(8, 2), rptStringColor);  // 'a'
  EXPECT_EQ(colors.CodeAt(99, 2), rptPlainColor);  // beyond the line
  EXPECT_EQ(colors.CodeAt(1, 7), rptPlainColor);   // beyond the cache
}

TEST(SyntaxColors, CacheGrowsOnDemandAndEditsDropOnlyItsTail) {
  TrptSyntaxColors colors;
  colors.SetSyntax(QStringLiteral("PascalScript"));
  rtl::TStringList lines;
  Numbered(lines, 20, "x%1 := 1; // c");
  colors.Update(lines, 9);
  // The argument is an index counted from zero, so asking for 9 gives ten coloured lines.
  EXPECT_EQ(colors.Count(), 10);
  colors.Update(lines, 4);  // covered already
  EXPECT_EQ(colors.Count(), 10);
  // Kept to show that dropping the tail leaves the codes of earlier lines as they were.
  const String line3 = colors.Codes(2);
  // An edit on line 10 colours lines 9 and following again.
  colors.DropFrom(10);
  EXPECT_EQ(colors.Count(), 8);
  EXPECT_EQ(colors.Codes(2), line3);
  // Index 12 lies in the dropped part, so the next Update reads the new text. A line changed while
  // still cached would keep its old colours.
  lines.Put(12, QStringLiteral("begin"));
  colors.Update(lines, 19);
  EXPECT_EQ(colors.Count(), 20);
  EXPECT_EQ(colors.CodeAt(1, 12), rptKeywordColor);
  // In "x20 := 1; // c" column 12 is the second slash.
  EXPECT_EQ(colors.CodeAt(12, 19), rptCommentColor);
  // Asking beyond the text colours up to the last line.
  colors.DropFrom(1);
  colors.Update(lines, 500);
  EXPECT_EQ(colors.Count(), 20);
}

TEST(SyntaxColors, ChangingTheLanguageDropsTheCache) {
  TrptSyntaxColors colors;
  colors.SetSyntax(QStringLiteral("PascalScript"));
  rtl::TStringList lines;
  lines.Add(QStringLiteral("select begin"));
  colors.Update(lines, 0);
  // In "select begin" the second word starts at column 8.
  EXPECT_EQ(colors.CodeAt(8, 0), rptKeywordColor);
  // The language name is taken in capitals here and in small letters in the table above, with the
  // same keywords found.
  colors.SetSyntax(QStringLiteral("SQL"));
  // The codes belong to the old language, so they go at once, without waiting for the next Update.
  EXPECT_EQ(colors.Count(), 0);
  colors.Update(lines, 0);
  // Column 1 is what shows the new language at work, since begin is a keyword in both.
  EXPECT_EQ(colors.CodeAt(1, 0), rptKeywordColor);
  EXPECT_EQ(colors.CodeAt(8, 0), rptKeywordColor);
}

}  // namespace
