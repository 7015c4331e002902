/*
 * Checks how TscParser cuts a script's text into tokens and which positions it reports for them.
 * In the table-driven token test, Configure sets a parser up for one style of language, SetText
 * loads the text, and Scan turns it into one line of tokens and positions to compare. The other
 * tests call the parser's readers directly, because what matters there is the position a reader
 * leaves behind, also when it finds nothing. Positions count from 1, so the end of the text is
 * reached at Size() + 1.
 */
#include "report/script/lexer.h"

#include <gtest/gtest.h>

namespace sc {
namespace {

// Lexer settings of the built-in languages, as their grammars set them.
enum class Settings { Pascal, CLike, LineOriented };

// Clear comes first, so what a style doesn't set has the parser's defaults. Those already suit
// Pascal, whose branch adds only keywords: its cases read $FF, single quotes, { } and (* *)
// without further settings.
void Configure(TscParser& p, Settings settings) {
  p.Clear();
  switch (settings) {
    case Settings::Pascal:
      p.SetKeywords({QStringLiteral("begin"), QStringLiteral("end"), QStringLiteral("while")});
      break;
    case Settings::CLike:
      p.SetCommentBlock1(QStringLiteral("/*,*/"));
      // Both pairs are set alike on purpose: a pair left at its default would go on reading Pascal
      // comments, and a brace has to be an ordinary character here.
      p.SetCommentBlock2(QStringLiteral("/*,*/"));
      p.StringQuotes = QStringLiteral("\"");
      p.HexSequence = QStringLiteral("0x");
      p.SpecStrChar = true;
      p.CaseSensitive = true;
      p.SetKeywords({QStringLiteral("while"), QStringLiteral("if")});
      break;
    case Settings::LineOriented:
      p.CommentLine1 = QStringLiteral("'");
      p.CommentLine2 = QStringLiteral("rem");
      p.SetCommentBlock1(QStringLiteral("/\\,/\\"));
      p.SetCommentBlock2(QStringLiteral("/\\,/\\"));
      p.StringQuotes = QStringLiteral("\"");
      p.HexSequence = QStringLiteral("0x");
      // Makes line ends tokens of their own, as they end statements in this style. SkipChar below
      // is the exception: an underscore before the break joins the two lines.
      p.SkipEOL = false;
      p.SkipChar = QStringLiteral("_");
      break;
  }
}

// Every token of the text with the line:column where it starts; keywords
// are marked with "K", line ends read as EOL.
std::string Scan(TscParser& p) {
  QStringList out;
  for (;;) {
    p.SkipSpaces();
    if (p.Position() > p.Size()) break;
    String token;
    // The order matters. GetChar comes last of the four, since it would also take the opening
    // quote of a string; it gets that quote only when GetString refuses, as for a string broken by
    // a line end.
    if (!(token = p.GetString()).isEmpty() || !(token = p.GetNumber()).isEmpty() ||
        !(token = p.GetWord()).isEmpty() || !(token = p.GetChar()).isEmpty()) {
      if (p.IsKeyWord(token)) token.prepend(QLatin1Char('K'));
    } else if (p.GetEOL()) {
      token = QStringLiteral("EOL");
    } else {
      // Stopping here keeps a character that no reader accepts from looping forever.
      out << QStringLiteral("?");
      break;
    }
    const int end = p.Position();
    // GetXYPosition describes the current position, so the parser steps back to the token's start
    // and then returns to its end; without the return the same token would be read again and
    // again.
    p.SetPosition(p.LastPosition());
    out << token + QLatin1Char('@') + p.GetXYPosition();
    p.SetPosition(end);
  }
  return out.join(QLatin1Char(' ')).toStdString();
}

TEST(ScriptLexer, TokensWithPositions) {
  struct Case {
    const char* name;
    Settings settings;
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"statements, numbers, strings and comments", Settings::Pascal,
       "begin\r\n  x := $FF + 1.5e3; // note\r\n  s := 'it''s'#13#10'x' { a } (* b *) end.",
       "Kbegin@1:1 x@2:3 :@2:5 =@2:6 $FF@2:8 +@2:12 1.5e3@2:14 ;@2:19 s@3:3 :@3:5 =@3:6 "
       "'it's\r\nx'@3:8 Kend@3:39 .@3:42"},
      {"keywords ignore case", Settings::Pascal, "BEGIN While", "KBEGIN@1:1 KWhile@1:7"},
      {"a point without a digit ends the number", Settings::Pascal, "1..5 1.e 1e5 2e+",
       "1@1:1 .@1:2 .@1:3 5@1:4 1@1:6 .@1:7 e@1:8 1e5@1:10 2@1:14 e@1:15 +@1:16"},
      {"a blank between parts ends the string", Settings::Pascal, "'abc' #13",
       "'abc'@1:1 '\r'@1:7"},
      {"a line break inside quotes is not a string", Settings::Pascal, "'ab\ncd'",
       "'@1:1 ab@1:2 cd@2:1 '@2:3"},
      {"an unclosed block comment runs to the end", Settings::Pascal, "a { b c", "a@1:1"},
      {"escapes, adjacent parts and hexadecimal numbers", Settings::CLike,
       "\"a\"\"b\" 0xFF \"\\x41\\q\\\\\" /* c */ x", "'ab'@1:1 $FF@1:8 'Aq\\'@1:13 x@1:32"},
      {"case-sensitive keywords", Settings::CLike, "While while", "While@1:1 Kwhile@1:7"},
      {"a remark after code leaves the line end, a whole-line remark does not",
       Settings::LineOriented, "x = 1 ' note\r\n' whole line\r\nrem another\r\ny = 2",
       "x@1:1 =@1:3 1@1:5 EOL@1:13 y@4:1 =@4:3 2@4:5"},
      {"a continued line", Settings::LineOriented, "a _\r\n  b\r\nc", "a@1:1 b@2:3 EOL@2:4 c@3:1"},
      {"a remark opener written as a word in any case, only as a whole word",
       Settings::LineOriented, "REM a\r\nrEm\r\nremark = 1 Rem b\r\nrém",
       "remark@3:1 =@3:8 1@3:10 EOL@3:17 rém@4:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TscParser p;
    Configure(p, c.settings);
    p.SetText(QString::fromUtf8(c.text));
    EXPECT_EQ(Scan(p), c.tokens);
  }
}

// Keywords are found ignoring case exactly as the program's folding says:
// ASCII words, words with other letters (the long s folds onto "s"), and
// words longer than any short buffer.
TEST(ScriptLexer, KeywordsIgnoreCaseAsTheProgramFolds) {
  const QString longKeyword = QStringLiteral("a_keyword_longer_than_thirty_two_characters");
  TscParser p;
  // The long s folds onto "s", so three letters match "sum", but the row with both kinds of s has
  // four and must not. An umlaut isn't dropped: ARGER is no match.
  p.SetKeywords({QStringLiteral("begin"), QStringLiteral("Ärger"), QStringLiteral("sum"),
                 QStringLiteral("x1"), longKeyword});
  const struct {
    QString word;
    bool keyword;
  } cases[] = {
      {QStringLiteral("begin"), true},
      {QStringLiteral("BEGIN"), true},
      {QStringLiteral("bEgIn"), true},
      {QStringLiteral("begi"), false},
      {QStringLiteral("begin_"), false},
      {QStringLiteral("BEGI@"), false},
      {QStringLiteral("äRGER"), true},
      {QStringLiteral("ARGER"), false},
      {QStringLiteral("\u017Fum"), true},
      {QStringLiteral("S\u017FUM"), false},
      {QStringLiteral("X1"), true},
      {QStringLiteral("x!"), false},
      {longKeyword.toUpper(), true},
      {longKeyword.toUpper().chopped(1), false},
      {QString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word.toStdString());
    EXPECT_EQ(p.IsKeyWord(c.word), c.keyword);
  }
  // Switched on after the keywords were loaded, and has to affect them all the same.
  p.CaseSensitive = true;
  EXPECT_TRUE(p.IsKeyWord(QStringLiteral("Ärger")));
  EXPECT_FALSE(p.IsKeyWord(QStringLiteral("BEGIN")));
}

TEST(ScriptLexer, TokenReadersLeaveThePositionWhenNothingMatches) {
  TscParser p;
  Configure(p, Settings::Pascal);
  p.SetText(QStringLiteral("  begin"));
  EXPECT_EQ(p.GetIdent(), QString());  // a keyword is no identifier
  EXPECT_EQ(p.GetNumber(), QString());
  EXPECT_EQ(p.GetString(), QString());
  EXPECT_EQ(p.GetChar(), QString());
  // The failed readers have still skipped the two blanks, so the position is 3, on the b, and not
  // 1.
  EXPECT_EQ(p.Position(), 3);
  EXPECT_EQ(p.GetWord(), QStringLiteral("begin"));
}

TEST(ScriptLexer, ReportExpressionUpToItsClosingBracket) {
  const struct {
    const char* text;
    const char* expression;
    const char* rest;
  } cases[] = {
      {"Table.\"Field>1\">x", "Table.\"Field>1\"", ">x"},
      {"a<b>c>x", "a<b>c", ">x"},
      {"[Sum(<x>)] + 'it>s'>", "[Sum(<x>)] + 'it>s'", ">"},
      {"never closed", "never closed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TscParser p;
    p.SetText(QString::fromUtf8(c.text));
    EXPECT_EQ(p.GetFRString(), QString::fromUtf8(c.expression));
    // The closing bracket itself stays unread. Position counts from 1 and mid from 0, hence the -
    // 1.
    EXPECT_EQ(p.Text().mid(p.Position() - 1), QString::fromUtf8(c.rest));
  }
}

TEST(ScriptLexer, LinePositions) {
  TscParser p;
  p.SetText(QStringLiteral("one\r\ntwo\r\n\tthree"));
  const struct {
    int position;
    const char* text;
  } cases[] = {{1, "1:1"},  {4, "1:4"},  {5, "1:5"}, {6, "2:1"},
               {11, "3:1"}, {12, "3:2"}, {17, "3:7"}};
  for (const auto& c : cases) {
    p.SetPosition(c.position);
    EXPECT_EQ(p.GetXYPosition(), QString::fromUtf8(c.text)) << c.position;
  }
  // The point holds the column in x and the line in y. A line that doesn't exist gives -1.
  EXPECT_EQ(p.GetPlainPosition(QPoint(1, 3)), 11);
  EXPECT_EQ(p.GetPlainPosition(QPoint(1, 4)), -1);
  EXPECT_EQ(p.GetPlainPosition(QPoint(1, 0)), -1);
}

TEST(ScriptLexer, IdentifierCharacters) {
  TscParser p;
  p.ConstructCharset(QStringLiteral("ab1"));
  p.SetText(QStringLiteral("ab1c 1a zażółć"));
  EXPECT_EQ(p.GetWord(), QStringLiteral("ab1"));
  EXPECT_EQ(p.GetWord(), QString());  // c is not an identifier character
  p.Clear();
  p.SetText(QStringLiteral("zażółć 1a"));
  EXPECT_EQ(p.GetWord(), QStringLiteral("zażółć"));  // characters past 126 always count
  EXPECT_EQ(p.GetWord(), QString());                 // a digit does not start one
  EXPECT_EQ(p.GetNumber(), QStringLiteral("1"));
}

TEST(ScriptLexer, ControlCharactersInsideTheTextDoNotEndIt) {
  TscParser p;
  // The length is passed because the zero character would otherwise end the text after two
  // characters.
  p.SetText(QString::fromUtf16(u"a \0 b", 5));
  EXPECT_EQ(p.GetWord(), QStringLiteral("a"));
  EXPECT_EQ(p.GetWord(), QStringLiteral("b"));
  EXPECT_EQ(p.Position(), 6);
  EXPECT_EQ(p.GetWord(), QString());
  EXPECT_EQ(p.Position(), 6);
}

}  // namespace
}  // namespace sc
