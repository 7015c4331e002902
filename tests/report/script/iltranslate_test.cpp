// Translation of script source into the intermediate program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/script/ilparser.h"
#include "report/script/languageregistry.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"

namespace sc {
namespace {

// name:text(children) without positions, for reading a tree at a glance.
QString Outline(const TscXMLItem& item) {
  // Of the attributes just text and unit are shown, so a change in any other one goes unnoticed by
  // tests that compare outlines.
  QString s = item.Name();
  if (item.PropExists(QStringLiteral("text")))
    s += QLatin1Char(':') + item.Prop(QStringLiteral("text"));
  if (item.PropExists(QStringLiteral("unit")))
    s += QLatin1Char('=') + item.Prop(QStringLiteral("unit"));
  if (item.Count() > 0) {
    QStringList children;
    for (int i = 0; i < item.Count(); ++i) children << Outline(*item.Items(i));
    s += QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return s;
}

// The whole IL on one line, positions included.
QString Written(const TscXMLItem& root) {
  rtl::TMemoryStream out;
  {
    // The writer is destroyed at the end of this block, before the bytes are read, so nothing it
    // does on destruction can come too late.
    TscXMLWriter writer(out);
    writer.WriteRootItem(root);
  }
  return QString::fromUtf8(out.Data());
}

// Translates with a fresh parser on each call but keeps one script for the whole test. Errors are
// read from the script, so consecutive calls in a test also check that an earlier error does not
// linger.
class ScriptTranslation : public ::testing::Test {
 protected:
  // Translates; the result is the outline of the program's children before
  // its types, or "message @ line:column" for a syntax error.
  std::string Translate(const QString& source,
                        const QString& language = QStringLiteral("PascalScript")) {
    // A std::string compares directly with the char literals of the tables and prints readably
    // when a check fails.
    return TranslateText(source, language).toStdString();
  }

  QString TranslateText(const QString& source, const QString& language) {
    TscILParser parser(&script);
    parser.SelectLanguage(language);
    // A false result stands for an error in the script's source. An unknown language or a faulty
    // grammar raises an exception instead, which passes through to the caller.
    if (!parser.MakeILScript(source))
      return QStringLiteral("%1 @ %2").arg(script.ErrorMsg(), script.ErrorPos());
    // After a success both must be empty, even if the previous translation with this script
    // failed.
    EXPECT_EQ(script.ErrorMsg(), QString());
    EXPECT_EQ(script.ErrorPos(), QString());
    const TscXMLItem* root = parser.ILScript()->Root();
    EXPECT_EQ(root->Name(), QStringLiteral("program"));
    EXPECT_GT(root->Count(), 0);
    // The check above does not stop the function, so this return keeps the index of the last child
    // from becoming -1.
    if (root->Count() == 0) return QString();
    EXPECT_EQ(root->Items(root->Count() - 1)->Name(), QStringLiteral("types"));
    QStringList children;
    // Stops one short of the end because the last child is the types element checked above.
    for (int i = 0; i + 1 < root->Count(); ++i) children << Outline(*root->Items(i));
    return children.join(QLatin1Char(' '));
  }

  TscScript script{nullptr};
};

TEST_F(ScriptTranslation, WorkedExample) {
  TscILParser parser(&script);
  parser.SelectLanguage(QStringLiteral("PascalScript"));
  // The positions follow two rules. Enclosing nodes hold the column where they start: the
  // assignment begins at 7, its right side at 12. Leaves hold the column just past their token: x
  // stands at 7 and gets 1:8, the plus sign stands at 14 and gets 1:15. The expression also has
  // pos1, the column after its last token, here 17.
  ASSERT_TRUE(parser.MakeILScript(QStringLiteral("begin x := 1 + 2; end.")));
  EXPECT_EQ(Written(*parser.ILScript()->Root()),
            QStringLiteral("<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\">"
                           "<dsgn pos=\"1:7\"><node text=\"x\" pos=\"1:8\"/></dsgn>"
                           "<expr pos=\"1:12\" pos1=\"1:17\"><number text=\"1\" pos=\"1:13\"/>"
                           "<op text=\"+\" pos=\"1:15\"/><number text=\"2\" pos=\"1:17\"/></expr>"
                           "</assignstmt></compoundstmt><types/></program>"));
}

TEST_F(ScriptTranslation, SourcesToIntermediateProgram) {
  // The il text is an outline without positions and without the closing types element.
  struct Case {
    const char* name;
    const char* source;
    const char* il;
  };
  // Some shapes are easy to misread. Each declaration gets its own const or var element, but names
  // sharing a type share one, as x and y do. An array dimension 0..2 has two expressions, a plain
  // 5 has one. A string keeps its outer quotes while a doubled inner quote becomes single. A minus
  // sign before an operand is op:unminus. Index and call arguments follow their node as siblings,
  // not as children. The else part of a case is a bare statement after the selectors, and a report
  // expression in angle brackets becomes a call of Get with its text as a string.
  const Case cases[] = {
      {"constant and variable sections end at the next section",
       "const a = 1; b = $FF; var x, y: Integer; s: String = 'it''s'; begin end.",
       "const(ident:a expr(number:1)) const(ident:b expr(number:$FF)) "
       "var(ident:x ident:y type:Integer) var(ident:s type:String init(expr(string:'it's'))) "
       "compoundstmt"},
      {"program heading and arrays", "program P; var a: array[0..2, 5] of Integer; begin end.",
       "var(ident:a array(dim(expr(number:0) expr(number:2)) dim(expr(number:5))) type:Integer) "
       "compoundstmt"},
      {"operators", "begin b := not (x >= -1) and (y <> 2) or (z in [1..3, 5]); end.",
       "compoundstmt(assignstmt(dsgn(node:b) expr(op:not op:( expr(dsgn(node:x) op:>= op:unminus "
       "number:1) op:) op:and op:( expr(dsgn(node:y) op:<> number:2) op:) op:or op:( "
       "expr(dsgn(node:z) op:in set(expr(number:1) range:. expr(number:3) expr(number:5))) "
       "op:))))"},
      {"designators", "begin @a.b[1, i].Show(x, 'y'); f; end.",
       "compoundstmt(callstmt(dsgn(addr:@ node:a node:b node:[ expr(number:1) expr(dsgn(node:i)) "
       "node:Show expr(dsgn(node:x)) expr(string:'y'))) callstmt(dsgn(node:f)))"},
      {"report expression", "begin s := <Table.\"Field>1\">; end.",
       "compoundstmt(assignstmt(dsgn(node:s) expr(dsgn(node:Get "
       "expr(string:'Table.\"Field>1\"')))))"},
      {"conditions and loops",
       "begin if a then b else c; while a do b; repeat b; c until a; "
       "for i := 10 downto 1 do break end.",
       "compoundstmt(ifstmt(expr(dsgn(node:a)) thenstmt(callstmt(dsgn(node:b))) "
       "elsestmt(callstmt(dsgn(node:c)))) whilestmt(expr(dsgn(node:a)) callstmt(dsgn(node:b))) "
       "repeatstmt(callstmt(dsgn(node:b)) callstmt(dsgn(node:c)) expr(dsgn(node:a))) "
       "forstmt(ident:i expr(number:10) downto:downto expr(number:1) break))"},
      {"case with ranges and else", "begin case x of 1..2: a; 3, 4: b; else c end; end.",
       "compoundstmt(casestmt(expr(dsgn(node:x)) caseselector(set(expr(number:1) range:. "
       "expr(number:2)) callstmt(dsgn(node:a))) caseselector(set(expr(number:3) expr(number:4)) "
       "callstmt(dsgn(node:b))) callstmt(dsgn(node:c))))"},
      {"try, with and flow statements",
       "begin try with a, b.c do continue finally exit end; try x except end end.",
       "compoundstmt(trystmt(with(dsgn(node:a) dsgn(node:b node:c) continue) finallystmt(exit)) "
       "trystmt(callstmt(dsgn(node:x)) exceptstmt))"},
      {"procedures and functions",
       "procedure P(var a, b: Integer; const c: String); begin end; "
       "function F: Boolean; var t: Integer; begin Result := True; end; begin end.",
       "procedure(name:P parameters(varparams var(ident:a ident:b type:Integer) "
       "var(ident:c type:String)) compoundstmt) function(name:F type:Boolean "
       "var(ident:t type:Integer) compoundstmt(assignstmt(dsgn(node:Result) "
       "expr(dsgn(node:True))))) compoundstmt"},
      {"comments anywhere", "{ a } begin (* b *) x := 1; // c\r\n end. // d",
       "compoundstmt(assignstmt(dsgn(node:x) expr(number:1)))"},
      {"an ampersand in a string survives the IL", "begin s := 'a & b &#65;'; end.",
       "compoundstmt(assignstmt(dsgn(node:s) expr(string:'a & b &#65;')))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Translate(QString::fromUtf8(c.source)), c.il);
  }
}

// Errors point at the token where the expected one should have been. In "begin x := ; end." the
// semicolon stands in column 12. An unclosed string is no token at all, so the message is about
// the missing expression, at the opening quote. With the final point missing the position is the
// end of the source, one past its 16 characters. The fault in the second constant must be reported
// as such, not as a missing BEGIN after the first one.
TEST_F(ScriptTranslation, SyntaxErrors) {
  struct Case {
    const char* name;
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"missing expression", "begin x := ; end.", "Expression expected @ 1:12"},
      {"missing then", "begin\r\n  if x y := 1;\r\nend.", "'THEN' expected @ 2:8"},
      {"missing final point", "begin x := 1 end", "'.' expected @ 1:17"},
      {"missing closing bracket", "begin x := (1 + 2; end.", "')' expected @ 1:18"},
      {"unclosed string", "begin x := 'abc; end.", "Expression expected @ 1:12"},
      {"member name missing", "begin x.; end.", "Identifier expected @ 1:9"},
      {"for without assignment", "begin for i = 1 to 2 do; end.", "':' expected @ 1:13"},
      {"empty source", "", "'BEGIN' expected @ 1:1"},
      {"error in a later constant", "const a = 1; b = ; begin end.", "Expression expected @ 1:18"},
      {"text after the end of the program", "begin end.\r\n  x := 1;",
       "Unexpected text after the end of the program @ 2:3"},
      {"a second program after the first", "begin end. begin end.",
       "Unexpected text after the end of the program @ 1:12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Translate(QString::fromUtf8(c.source)), c.error);
  }
  // Only blanks and comments may follow the end.
  EXPECT_EQ(Translate(QStringLiteral("begin end.\r\n{ done }\r\n// really\r\n")), "compoundstmt");
}

// Input this deep would exhaust the stack of a parser that recurses without a limit, so the
// translator has to give up with an ordinary script error. The small example afterwards yields
// five expr elements: one for the right side and one for each of the four brackets.
TEST_F(ScriptTranslation, DeepNestingEndsInAScriptError) {
  const struct {
    const char* name;
    QString source;
  } cases[] = {
      {"expression", QStringLiteral("begin x := ") + QString(200000, QLatin1Char('(')) +
                         QStringLiteral("1") + QString(200000, QLatin1Char(')')) +
                         QStringLiteral("; end.")},
      {"blocks", QStringLiteral("begin ").repeated(100000) +
                     QStringLiteral("end;").repeated(100000) + QStringLiteral(".")},
      {"conditions", QStringLiteral("begin ") + QStringLiteral("if a then ").repeated(100000) +
                         QStringLiteral("x; end.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString result = TranslateText(c.source, QStringLiteral("PascalScript"));
    // The message is cut for output, since an outline of such a source could be enormous.
    EXPECT_TRUE(result.contains(QStringLiteral("too deeply"))) << result.left(200).toStdString();
    // The sources have a single line, so the line number is fixed; the column depends on the depth
    // limit and is left open.
    EXPECT_TRUE(result.contains(QRegularExpression(QStringLiteral(" @ 1:[0-9]+$"))));
  }
  // Moderate nesting still translates.
  EXPECT_EQ(
      TranslateText(QStringLiteral("begin x := ((((1)))); end."), QStringLiteral("PascalScript"))
          .count(QStringLiteral("expr(")),
      5);
}

// The leading "@" keeps the grammar out of the list of language names, so registering it here does
// not disturb tests that compare that list.
TEST_F(ScriptTranslation, LanguageLineSelectsTheGrammar) {
  // A grammar that knows only "go" statements, registered out of sight.
  RegisterScriptLanguage(
      QStringLiteral("@Go"),
      QStringLiteral(
          "<?xml version=\"1.0\"?><language text=\"@Go\"><parser><keywords><go/></keywords>"
          "<errors><err1 text=\"GO expected\"/></errors></parser>"
          "<types><long type=\"integer\"/></types>"
          "<program><loop><keyword text=\"go\" node=\"callstmt\" err=\"err1\" term=\"1\"/>"
          "</loop>"
          "</program></language>"));
  // Translate selects PascalScript by default, so the language line has to override the parser's
  // selection. The second word also shows that keywords ignore letter case.
  EXPECT_EQ(Translate(QStringLiteral("#language @Go\r\ngo GO")), "callstmt callstmt");
  // Positions count the language line.
  EXPECT_EQ(Translate(QStringLiteral("#LANGUAGE  @Go \r\ngo stop")),
            "Unexpected text after the end of the program @ 2:4");
  EXPECT_EQ(Translate(QStringLiteral("#language @Go\r\n")), "GO expected @ 2:1");

  TscILParser parser(&script);
  // Here the grammar is chosen by call, without a language line. The whole root is outlined
  // because Translate would drop the types, which come from the grammar's own types section.
  parser.SelectLanguage(QStringLiteral("@Go"));
  ASSERT_TRUE(parser.MakeILScript(QStringLiteral("go")));
  EXPECT_EQ(Outline(*parser.ILScript()->Root()), QStringLiteral("program(callstmt types(long))"));

  // A language that does not exist is raised as an exception, not reported as a syntax error with
  // a position.
  EXPECT_THROW(Translate(QStringLiteral("#language Klingon\r\nbegin end.")), rtl::Exception);
}

// Registering does not examine the grammar, so both definitions are accepted at first. Text that
// is not well-formed XML raises as soon as the language is selected. The other one is proper XML
// that refers to an element it does not define, and must raise by the time a source is translated.
TEST_F(ScriptTranslation, GrammarFaultsRaise) {
  RegisterScriptLanguage(
      QStringLiteral("@Broken"),
      QStringLiteral("<?xml?><language><program><missing/></program></language>"));
  RegisterScriptLanguage(QStringLiteral("@Malformed"), QStringLiteral("<?xml?><language><program>"
                                                                      "</language>"));
  try {
    Translate(QStringLiteral("x"), QStringLiteral("@Broken"));
    // Reached when nothing was thrown; it records the failure without throwing, so the handler
    // below is not entered.
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    // Just the start of the message is fixed; what follows may describe the particular fault.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid language definition")));
  }
  TscILParser parser(&script);
  EXPECT_THROW(parser.SelectLanguage(QStringLiteral("@Malformed")), rtl::Exception);
  EXPECT_THROW(parser.SelectLanguage(QStringLiteral("Klingon")), rtl::Exception);
}

TEST_F(ScriptTranslation, GetILCodeWritesTheProgramOnOneLine) {
  // GetILCode takes its source from the script's lines, not from an argument. The line break
  // counts in the positions, and the ampersand in the string has to come out as a character
  // reference to stay valid XML.
  script.Lines().SetText(QStringLiteral("begin\r\n  x := 'a&b';\r\nend."));
  rtl::TMemoryStream out;
  ASSERT_TRUE(script.GetILCode(out));
  EXPECT_EQ(
      out.Data().toStdString(),
      "<?xml version=\"1.0\"?><program><compoundstmt pos=\"1:1\"><assignstmt pos=\"2:3\">"
      "<dsgn pos=\"2:3\"><node text=\"x\" pos=\"2:4\"/></dsgn><expr pos=\"2:8\" pos1=\"2:13\">"
      "<string text=\"'a&#38;b'\" pos=\"2:13\"/></expr></assignstmt></compoundstmt><types/>"
      "</program>");

  script.Lines().SetText(QStringLiteral("begin x := ; end."));
  // A fresh stream, so that its size shows whether a failed translation wrote anything; not even
  // the XML declaration may appear.
  rtl::TMemoryStream nothing;
  EXPECT_FALSE(script.GetILCode(nothing));
  EXPECT_EQ(script.ErrorMsg(), QStringLiteral("Expression expected"));
  EXPECT_EQ(script.ErrorPos(), QStringLiteral("1:12"));
  EXPECT_EQ(nothing.Size(), 0);
}

// Serves units from a map in place of files and records the names asked for, in order, so that
// tests can check both the tree and the number of requests.
class ScriptUnits : public ScriptTranslation {
 protected:
  void SetUp() override {
    // The name is looked up in lower case, so keys in the map must be lower case; the recorded
    // name keeps the spelling it was asked with. For an unknown unit the text is left untouched.
    script.OnGetUnit = [this](TscScript*, const String& name, String& text) {
      requested << name;
      const auto it = units.find(name.toLower());
      if (it != units.end()) text = it->second;
    };
  }
  std::map<QString, QString> units;
  QStringList requested;
};

TEST_F(ScriptUnits, IncludedUnitsComeLastNamedFirstAndOnce) {
  units = {{"a.pas", "const A = 1; begin end."},
           {"b.pas", "uses 'A.pas', 'c.pas'; begin end."},
           {"c.pas", "var C: Integer; begin end."},
           {"empty.pas", ""}};
  // Names are taken from the last to the first, and a unit already taken is skipped: empty.pas,
  // a.pas, b.pas, while the other mention of a.pas adds nothing. The same holds across units and
  // ignores letter case, so b.pas brings in c.pas but not 'A.pas' again.
  EXPECT_EQ(Translate(QStringLiteral("uses 'a.pas', 'b.pas', 'a.pas', 'empty.pas'; begin end.")),
            "uses=empty.pas "
            "uses=a.pas(program(const(ident:A expr(number:1)) compoundstmt types)) "
            "uses=b.pas(program(uses=c.pas(program(var(ident:C type:Integer) "
            "compoundstmt types)) compoundstmt types)) "
            "compoundstmt");
  // The outline alone would not show a unit being fetched twice and then dropped.
  EXPECT_EQ(requested, QStringList({"empty.pas", "a.pas", "b.pas", "c.pas"}));
}

TEST_F(ScriptUnits, ErrorsInAUnitNameTheUnit) {
  // The fault sits two levels down. Line and column count within b.pas, so they make sense only
  // together with the unit's name, which must be the innermost one.
  units = {{"a.pas", "uses 'b.pas'; begin end."}, {"b.pas", "begin\r\n  x := ;\r\nend."}};
  EXPECT_EQ(Translate(QStringLiteral("uses 'a.pas';\r\nbegin end.")), "Expression expected @ 2:8");
  EXPECT_EQ(script.ErrorUnit(), QStringLiteral("b.pas"));
  // A later translation without errors in units forgets the unit.
  EXPECT_EQ(Translate(QStringLiteral("begin x := ; end.")), "Expression expected @ 1:12");
  EXPECT_EQ(script.ErrorUnit(), QString());
}

TEST_F(ScriptTranslation, UnitsFromTheIncludePath) {
  QTemporaryDir first;
  QTemporaryDir second;
  QFile file(QDir(second.path()).filePath(QStringLiteral("lib.pas")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("var FromFile: Integer;\r\nbegin end.\r\n");
  // Closing writes out buffered data, so the translator finds the complete unit on disk.
  file.close();
  // Without this, directories already in the path could be searched before the two temporary ones.
  script.IncludePath().Clear();
  script.IncludePath().Add(first.path());
  // The first directory is empty, so the search has to go on to the second, whose trailing slash
  // must not spoil the file name.
  script.IncludePath().Add(second.path() + QLatin1Char('/'));
  EXPECT_EQ(Translate(QStringLiteral("uses 'lib.pas'; begin end.")),
            "uses=lib.pas(program(var(ident:FromFile type:Integer) compoundstmt types)) "
            "compoundstmt");
  // A unit that cannot be found raises an exception instead of becoming a script error.
  EXPECT_THROW(Translate(QStringLiteral("uses 'missing.pas'; begin end.")), rtl::Exception);
}

}  // namespace
}  // namespace sc
