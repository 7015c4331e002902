// PascalScript programs compiled from source and run: expected output, or
// the expected error message and its "line:column" position. Programs that
// every language can write are in the four-language table
// (languages_test.cpp).
#include <gtest/gtest.h>

#include "report/script/helpers.h"
#include "report/script/script.h"
#include "tests/report/script/scripttest.h"

namespace {

using namespace sc;
using sctest::Outcome;
using sctest::RunPascal;

// One program with what it must print and how it must end. A failing program can have output too:
// what it printed before the error still counts.
struct Case {
  // Also becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* Name;
  const char* Source;
  // The printed values in order, joined by "|".
  const char* Output;
  const char* Error;  // empty: the program runs to its end
  // Errors tied to a name or operator point just past it: x in column 3 gives 2:4. Errors while
  // running point at the start of the statement, and for an error inside a routine that is the
  // calling statement of the main program.
  const char* Pos;
};

// Some results need tracing. In the first program Hit runs once, for "True and Hit", so n is 1 at
// both prints, with 6 and 3 = 2 and 6 or 3 = 7 between them. After "for i := 1 to 3" the variable
// stays at 3. In the conditions program the true branches add 1, 2, 10 and 100, giving 113. In the
// last program F(2) calls F(1), which calls F(0), where the division fails; the position is still
// that of Print.
const Case kCases[] = {
    // expressions
    {"BooleanOperatorsShortCircuit",
     "var n: Integer;\n"
     "function Hit: Boolean; begin n := n + 1; Result := True; end;\n"
     "begin if False and Hit then Print('x'); if True or Hit then Print('y');\n"
     "  if True and Hit then Print(n); Print(6 and 3); Print(6 or 3); Print(n); end.",
     "y|1|2|7|1", "", ""},
    {"ArrayWithACount",
     "var b: array[2] of String; begin b[1] := 'z'; Print(b[1]); Print(Length(b)); end.", "z|2", "",
     ""},
    // statements and flow
    {"ForLoopBoundsAndEndValue",
     "var i, n: Integer; begin n := 0; for i := 5 to 1 do n := n + 1; Print(n);\n"
     "  for i := 1 to 3 do n := n + i; Print(n); Print(i); for i := 3 downto 1 do Print(i); end.",
     "0|6|3|3|2|1", "", ""},
    {"NestedProcedures",
     "function Outer(n: Integer): Integer;\n"
     "  function Inner(k: Integer): Integer; begin Result := k * 2; end;\n"
     "begin Result := Inner(n) + 1; end;\n"
     "begin Print(Outer(5)); end.",
     "11", "", ""},
    // Conditions of every kind of operand: two integers compare without
    // making a value, the rest by the operators' rules.
    {"ConditionsOfIntegersAndOtherOperands",
     "var i, n: Integer; x: Extended; v, w: Variant; s: String;\n"
     "begin i := 2; x := 2.5; n := 0; v := Null; w := Null; s := 'b';\n"
     "  if i < x then n := n + 1; if x > i then n := n + 2; if i = 2 then n := n + 10;\n"
     "  if i <> 2 then n := n + 1000; if i >= 3 then n := n + 2000; if s > 'a' then n := n + 100;\n"
     "  if v = w then Print('nulls'); if v <> 1 then Print('null <> 1');\n"
     "  while i > 0 do i := i - 1; repeat i := i + 1; until i >= 2;\n"
     "  Print(n); Print(i); end.",
     "nulls|null <> 1|113|2", "", ""},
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
     "Left side cannot be assigned to", "3:3"},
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
    // An error in a one-statement branch, calls deep, stops the program at
    // its call.
    {"ErrorInABranchOfARecursiveCall",
     "function F(n: Integer): Integer;\nbegin\n  if n = 0 then\n    Result := 10 div n\n"
     "  else\n    Result := F(n - 1) + n;\nend;\nbegin\n  Print(F(2));\nend.",
     "", "Division by zero", "9:3"},
};

class ScriptProgram : public testing::TestWithParam<Case> {};

// The error is compared for successful programs too, where it must be empty, so an unexpected
// error shows its message.
TEST_P(ScriptProgram, RunsAsExpected) {
  const Case& c = GetParam();
  const Outcome o = RunPascal(QString::fromUtf8(c.Source));
  EXPECT_EQ(o.Error, QString::fromUtf8(c.Error));
  // The position has a meaning just for a failing program; the other rows leave it empty and it is
  // not compared.
  if (*c.Error) {
    EXPECT_EQ(o.Pos, QString::fromUtf8(c.Pos));
  }
  EXPECT_EQ(o.Output, QString::fromUtf8(c.Output));
}

INSTANTIATE_TEST_SUITE_P(Pascal, ScriptProgram, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // Names the instances after their cases, so that one program can be
                           // picked with a test filter instead of by its index.
                           return std::string(info.param.Name);
                         });

}  // namespace
