// PascalScript programs compiled from source and run: expected output, or
// the expected error message and its "line:column" position.
#include <gtest/gtest.h>

#include "report/script/helpers.h"
#include "report/script/script.h"
#include "tests/report/script/scripttest.h"

namespace {

using namespace sc;
using sctest::Outcome;
using sctest::RunPascal;

struct Case {
  const char* Name;
  const char* Source;
  const char* Output;
  const char* Error;  // empty: the program runs to its end
  const char* Pos;
};

const Case kCases[] = {
    // expressions
    {"OperatorPriorities",
     "begin Print(1 + 2 * 3); Print((1 + 2) * 3); Print(10 - 4 - 3); Print(-2 * 3); Print(2 + 3 > "
     "4);\n"
     "  Print(not False = True); Print(7 div 2); Print(7 mod 3); Print(1 shl 4); end.",
     "7|9|3|-6|True|True|3|1|16", "", ""},
    {"FloatDivisionOfIntegers",
     "var e: Extended; begin e := 7 / 2; Print(e); Print(7 / 2 * 2); end.", "3.5|7", "", ""},
    {"BooleanOperatorsShortCircuit",
     "var n: Integer;\n"
     "function Hit: Boolean; begin n := n + 1; Result := True; end;\n"
     "begin if False and Hit then Print('x'); if True or Hit then Print('y');\n"
     "  if True and Hit then Print(n); Print(6 and 3); Print(6 or 3); Print(n); end.",
     "y|1|2|7|1", "", ""},
    {"IntegerFloatStringVariantMixes",
     "var i: Integer; f: Extended; s: String; v: Variant;\n"
     "begin i := 7; f := i / 2; s := 'n=' + IntToStr(i); v := '5';\n"
     "  Print(i + f); Print(s); Print(v + 1); v := 'a'; Print(v + 'b'); Print(i * 2.5); end.",
     "10.5|n=7|6|ab|17.5", "", ""},
    {"SetsAndIn",
     "var c: Integer; begin c := 6; Print(c in [1, 5..7, 9]); Print(4 in [1, 5..7, 9]); end.",
     "True|False", "", ""},
    {"StringCharacters",
     "var s: String; begin s := 'abc'; Print(s[2]); s[1] := 'X'; Print(s); Print(Length(s)); end.",
     "b|Xbc|3", "", ""},
    {"Constants", "const Limit = 10; Name = 'lim'; begin Print(Name + IntToStr(Limit * 2)); end.",
     "lim20", "", ""},
    {"Arrays",
     "var a: array[1..3] of Integer; b: array[0..1, 1..2] of String; i: Integer;\n"
     "begin for i := 1 to 3 do a[i] := i * i; b[1, 2] := 'z'; Print(a[1] + a[2] + a[3]); "
     "Print(b[1, 2]);\n"
     "  Print(Length(a)); end.",
     "14|z|3", "", ""},
    {"ArrayWithACount",
     "var b: array[2] of String; begin b[1] := 'z'; Print(b[1]); Print(Length(b)); end.", "z|2", "",
     ""},
    // statements and flow
    {"ForLoopBoundsAndEndValue",
     "var i, n: Integer; begin n := 0; for i := 5 to 1 do n := n + 1; Print(n);\n"
     "  for i := 1 to 3 do n := n + i; Print(n); Print(i); for i := 3 downto 1 do Print(i); end.",
     "0|6|3|3|2|1", "", ""},
    {"WhileBreakContinue",
     "var i: Integer; begin i := 0;\n"
     "  while i < 10 do begin i := i + 1; if i = 2 then continue; if i = 4 then break; Print(i); "
     "end;\n"
     "  Print('after'); end.",
     "1|3|after", "", ""},
    {"RepeatContinueStillTestsUntil",
     "var i: Integer; begin i := 0; repeat i := i + 1; if i < 3 then continue; Print(i); until i "
     ">= 4; end.",
     "3|4", "", ""},
    {"CaseSelectors",
     "var i: Integer; begin for i := 0 to 5 do case i of 1..3: Print('low'); 4, 5: Print('high'); "
     "else Print('none'); "
     "end; end.",
     "none|low|low|low|high|high", "", ""},
    {"CopyAndPos",
     "var s: String; begin s := 'abc'; Print(Copy(s, 2, 2)); Print(Pos('c', s)); end.", "bc|3", "",
     ""},
    {"VarParameters",
     "procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;\n"
     "var x, y: Integer; begin x := 1; y := 2; Swap(x, y); Print(x); Print(y); end.",
     "2|1", "", ""},
    {"RecursionKeepsCallerLocals",
     "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) "
     "+ Fib(n - 2); end;\n"
     "function Fact(n: Integer): Integer; var k: Integer; begin k := n; if n <= 1 then Result := "
     "1\n"
     "  else Result := Fact(n - 1) * k; end;\n"
     "begin Print(Fib(15)); Print(Fact(10)); end.",
     "610|3628800", "", ""},
    {"VarParameterThroughRecursion",
     "procedure Count(n: Integer; var total: Integer); begin total := total + n; if n > 0 then "
     "Count(n - 1, total); end;\n"
     "var t: Integer; begin t := 0; Count(4, t); Print(t); end.",
     "10", "", ""},
    {"NestedProcedures",
     "function Outer(n: Integer): Integer;\n"
     "  function Inner(k: Integer): Integer; begin Result := k * 2; end;\n"
     "begin Result := Inner(n) + 1; end;\n"
     "begin Print(Outer(5)); end.",
     "11", "", ""},
    {"CallBeforeDefinitionAndMutualCalls",
     "function IsEven(n: Integer): Boolean; begin if n = 0 then Result := True else Result := "
     "IsOdd(n - 1); end;\n"
     "function IsOdd(n: Integer): Boolean; begin if n = 0 then Result := False else Result := "
     "IsEven(n - 1); end;\n"
     "begin Print(IsEven(10)); Print(IsOdd(7)); end.",
     "True|True", "", ""},
    {"ExitInsideFinally",
     "procedure P; begin try Print('body'); exit; Print('skipped'); finally Print('finally'); end; "
     "Print('no'); end;\n"
     "begin P; Print('after'); end.",
     "body|finally|after", "", ""},
    {"ExceptionsAcrossProcedures",
     "procedure Fail; begin RaiseException('boom'); end;\n"
     "begin try Fail; except Print(ExceptionClassName + ': ' + ExceptionMessage); end; "
     "Print('after'); end.",
     "Exception: boom|after", "", ""},
    {"HostConversionErrorCaught",
     "begin try StrToInt('12a'); except Print(ExceptionClassName); end; end.", "EConvertError", "",
     ""},
    {"IncDecAndDefaults", "var i: Integer; begin i := 1; Inc(i); Inc(i, 5); Dec(i); Print(i); end.",
     "6", "", ""},
    {"StringFunctions",
     "var s: String; begin s := 'hello'; Delete(s, 1, 1); Insert('J', s, 1); Print(s); "
     "Print(NameCase('jOHN smith'));\n"
     "  Print(Uppercase('ab') + Lowercase('CD')); Print(Trim('  x  ')); Print(Chr(65) + "
     "IntToStr(Ord('B'))); end.",
     "Jello|John Smith|ABcd|x|A66", "", ""},
    {"DateFunctions",
     "var y, m, d: Word; begin DecodeDate(EncodeDate(2024, 2, 29), y, m, d); Print(y); Print(m); "
     "Print(d);\n"
     "  Print(DaysInMonth(2024, 2)); Print(DaysInMonth(2023, 2)); Print(IsLeapYear(1900)); end.",
     "2024|2|29|29|28|False", "", ""},
    {"MathFunctions",
     "begin Print(Round(2.5)); Print(Round(3.5)); Print(Trunc(-2.7)); Print(Abs(-3)); "
     "Print(Sqrt(16)); Print(Int(2.7));"
     " end.",
     "2|4|-2|3|4|2", "", ""},
    {"FormatReadsItsOwnPattern",
     "begin Print(Format('%d items, %s', [3, 'a'])); Print(FormatFloat('0.00', 3.14159)); "
     "Print(Format('%5.1f', [2.25]));"
     " end.",
     "3 items, a|3.14|  2.3", "", ""},
    // errors while compiling
    {"UndeclaredIdentifier", "begin\n  x := 1;\nend.", "", "Undeclared identifier: 'x'", "2:4"},
    {"AssignTextToInteger", "var i: Integer;\nbegin\n  i := 'a';\nend.", "",
     "Incompatible types: 'Integer', 'String'", "3:8"},
    {"SubtractTexts", "var s: String;\nbegin\n  s := 'a' - 'b';\nend.", "", "Incompatible types",
     "3:13"},
    {"SyntaxErrorPosition", "begin\n  x := ;\nend.", "", "Expression expected", "2:8"},
    {"TooManyParameters", "begin\n  Print(1, 2);\nend.", "", "Too many actual parameters", "2:8"},
    {"NotEnoughParameters", "begin\n  Print(Copy('abc', 1));\nend.", "",
     "Not enough actual parameters", "2:13"},
    {"AssignToConstant", "const c = 1;\nbegin\n  c := 2;\nend.", "",
     "The left side cannot be assigned to", "3:3"},
    {"Redeclared", "var a: Integer;\n    a: String;\nbegin end.", "", "Identifier redeclared: 'a'",
     "2:6"},
    {"UnknownType", "var a: TNothing;\nbegin end.", "", "Unknown type: 'TNothing'", "1:16"},
    {"FormatWithAMismatchedArgument", "begin\n  Print(Format('%d', ['x']));\nend.", "",
     "Format '%d' invalid or incompatible with argument", "2:3"},
    {"FormatFloatPrintfDirectivesAreText", "begin Print(FormatFloat('%n%s%x', 1.5)); end.",
     "%n%s%x", "", ""},
    {"FormatWithTooFewArguments", "begin\n  Print(Format('%s %s', ['a']));\nend.", "",
     "No argument for format '%s %s'", "2:3"},
    // errors while running
    {"RunTimeErrorPosition",
     "var i: Integer;\nbegin\n  i := 0;\n  if i = 0 then\n    i := 10 div i;\nend.", "",
     "Division by zero", "5:5"},
    {"UncaughtErrorInProcedureStopsAtTheCall",
     "procedure Fail;\nbegin\n  RaiseException('boom');\nend;\nbegin\n  Print('before');\n  "
     "Fail;\n  Print('after');\nend.",
     "before", "boom", "7:3"},
};

class ScriptProgram : public testing::TestWithParam<Case> {};

TEST_P(ScriptProgram, RunsAsExpected) {
  const Case& c = GetParam();
  const Outcome o = RunPascal(QString::fromUtf8(c.Source));
  EXPECT_EQ(o.Error, QString::fromUtf8(c.Error));
  if (*c.Error) {
    EXPECT_EQ(o.Pos, QString::fromUtf8(c.Pos));
  }
  EXPECT_EQ(o.Output, QString::fromUtf8(c.Output));
}

INSTANTIATE_TEST_SUITE_P(Pascal, ScriptProgram, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
