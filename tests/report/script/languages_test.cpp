// One table of programs, each written in the four built-in languages: every
// column must print the same. Then each language's own comments, literals
// and syntax errors.
#include <gtest/gtest.h>

#include "report/script/script.h"
#include "tests/report/script/scripttest.h"

namespace {

using sctest::Outcome;
using sctest::RunScript;

// The index picks the column of Program::Source, so entry 0 pairs with the begin ... end. text of
// each row and entry 3 with its JScript text. The strings also go to RunScript as language names,
// just as they stand here. Reordering this list without reordering every row would hand each text
// to the wrong grammar.
const char* const kLanguages[] = {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"};

// An aggregate that the table's braces fill in field order, so reordering the fields means
// rewriting every row. The pointers refer to string literals, so GoogleTest can copy a row without
// anything to release.
struct Program {
  // Becomes the last part of the test's name, so GoogleTest needs it to be non-empty, made of
  // letters, digits and underscores, and different from the other names in the table. The row
  // called Arrays runs as Table/FourLanguages.PrintTheSame/Arrays.
  const char* Name;
  // Each entry is a whole program with its own declarations. The texts need only agree in what
  // they print: in the Arrays row the PascalScript text fills a[1..3] with i * i, while the others
  // fill indexes 0 to 2 with (i + 1) * (i + 1), and both add 1 + 4 + 9 to print 14. A row with
  // fewer than four texts would still compile, with null pointers for the rest, so all four have
  // to be written out.
  const char* Source[4];  // in the order of kLanguages
  // The texts of the Print calls in order, with a bar between them and none at the end. A truth
  // value shows as True or False, and a float without needless zeros, so 7 / 2 is expected as 3.5
  // and 7 / 2 * 2 as 7. Because the four columns share this one string, a result that depends on
  // the language can't be tested here and belongs in kCases.
  const char* Output;
};

// Operands are picked so that a wrong rule changes the text. 10 - 4 - 3 is 3 from the left but 9
// from the right; Round gives 2 for 2.5 and 4 for 3.5, as ties go to the even number, while Format
// with %5.1f turns 2.25 into 2.3, padded to five characters. In BooleanOperators Hit counts its
// calls in n, so the leading 1 and 2 show that both conditions called it. In CaseSelectors the
// value 1 prints low and nothing more, so a branch doesn't run on into the next.
const Program kPrograms[] = {
    {"OperatorPriorities",
     {"begin Print(1 + 2 * 3); Print((1 + 2) * 3); Print(10 - 4 - 3); Print(-2 * 3); "
      "Print(2 + 3 > 4);\n"
      "  Print(not False = True); Print(7 div 2); Print(7 mod 3); Print(1 shl 4); end.",
      "{ Print(1 + 2 * 3); Print((1 + 2) * 3); Print(10 - 4 - 3); Print(-2 * 3); "
      "Print(2 + 3 > 4);\n"
      "  Print(!False == True); Print(7 div 2); Print(7 % 3); Print(1 << 4); }",
      "Print(1 + 2 * 3) : Print((1 + 2) * 3) : Print(10 - 4 - 3) : Print(-2 * 3)\n"
      "Print(2 + 3 > 4) : Print(Not False = True) : Print(7 \\ 2) : Print(7 Mod 3) : "
      "Print(16)",
      "Print(1 + 2 * 3); Print((1 + 2) * 3); Print(10 - 4 - 3); Print(-2 * 3); "
      "Print(2 + 3 > 4);\n"
      "Print(!False == True); Print(7 div 2); Print(7 % 3); Print(1 << 4);"},
     "7|9|3|-6|True|True|3|1|16"},
    {"FloatDivisionOfIntegers",
     {"var e: Extended; begin e := 7 / 2; Print(e); Print(7 / 2 * 2); end.",
      "float e; { e = 7 / 2; Print(e); Print(7 / 2 * 2); }",
      "Dim e As Decimal\ne = 7 / 2 : Print(e) : Print(7 / 2 * 2)",
      "var e = 7 / 2; Print(e); Print(7 / 2 * 2);"},
     "3.5|7"},
    // Typed Boolean operands are evaluated only as far as needed; JScript has
    // no typed functions, so the calls here are ones every language makes.
    {"BooleanOperators",
     {"var n: Integer;\n"
      "function Hit: Boolean; begin n := n + 1; Result := True; end;\n"
      "begin if True and Hit then Print(n); if not (False or not Hit) then Print(n);\n"
      "  Print(6 and 3); Print(6 or 3); Print(6 xor 3); end.",
      "int n;\n"
      "bool Hit() { n = n + 1; return True; }\n"
      "{ if (True && Hit) Print(n); if (!(False || !Hit)) Print(n);\n"
      "  Print(6 && 3); Print(6 || 3); Print(6 ^ 3); }",
      "Dim n As Integer\n"
      "Function Hit As Boolean\n  n = n + 1\n  Return True\nEnd Function\n"
      "If True And Hit Then Print(n)\nIf Not (False Or Not Hit) Then Print(n)\n"
      "Print(6 And 3) : Print(6 Or 3) : Print(6 Xor 3)",
      "var n = 0;\n"
      "function Hit() { n = n + 1; return True; }\n"
      "if (True && Hit) Print(n); if (!(False || !Hit)) Print(n);\n"
      "Print(6 && 3); Print(6 || 3); Print(6 ^ 3);"},
     "1|2|2|7|5"},
    {"IntegerFloatStringVariantMixes",
     {"var i: Integer; f: Extended; s: String; v: Variant;\n"
      "begin i := 7; f := i / 2; s := 'n=' + IntToStr(i); v := '5';\n"
      "  Print(i + f); Print(s); Print(v + 1); v := 'a'; Print(v + 'b'); Print(i * 2.5); end.",
      "int i; float f; string s; Variant v;\n"
      "{ i = 7; f = i / 2; s = \"n=\" + IntToStr(i); v = \"5\";\n"
      "  Print(i + f); Print(s); Print(v + 1); v = \"a\"; Print(v + \"b\"); Print(i * 2.5); }",
      "Dim i As Integer, f As Decimal, s As String, v\n"
      "i = 7 : f = i / 2 : s = \"n=\" & IntToStr(i) : v = \"5\"\n"
      "Print(i + f) : Print(s) : Print(v + 1) : v = \"a\" : Print(v & \"b\") : Print(i * 2.5)",
      "var i = 7, f, s, v;\n"
      "f = i / 2; s = \"n=\" + IntToStr(i); v = \"5\";\n"
      "Print(i + f); Print(s); Print(StrToInt(v) + 1); v = \"a\"; Print(v + \"b\"); "
      "Print(i * 2.5);"},
     "10.5|n=7|6|ab|17.5"},
    {"SetsAndIn",
     {"var c: Integer; begin c := 6; Print(c in [1, 5..7, 9]); Print(4 in [1, 5..7, 9]); end.",
      "int c = 6; { Print(c in [1, 5..7, 9]); Print(4 in [1, 5..7, 9]); }",
      "Dim c = 6\nPrint(c In [1, 5..7, 9]) : Print(4 In [1, 5..7, 9])",
      "var c = 6; Print(c in [1, 5..7, 9]); Print(4 in [1, 5..7, 9]);"},
     "True|False"},
    {"StringCharacters",
     {"var s: String; begin s := 'abc'; Print(s[2]); s[1] := 'X'; Print(s); Print(Length(s)); "
      "end.",
      "string s; { s = \"abc\"; Print(s[2]); s[1] = \"X\"; Print(s); Print(Length(s)); }",
      "Dim s As String\ns = \"abc\" : Print(s[2]) : s[1] = \"X\" : Print(s) : Print(Length(s))",
      "var s = \"abc\"; Print(s[2]); s[1] = \"X\"; Print(s); Print(Length(s));"},
     "b|Xbc|3"},
    {"Constants",
     {"const Limit = 10; Name = 'lim'; begin Print(Name + IntToStr(Limit * 2)); end.",
      "#define Limit 10\n#define Name \"lim\"\n{ Print(Name + IntToStr(Limit * 2)); }",
      "Dim Limit = 10, Name = \"lim\"\nPrint(Name & IntToStr(Limit * 2))",
      "var Limit = 10, Name = \"lim\"; Print(Name + IntToStr(Limit * 2));"},
     "lim20"},
    {"Arrays",
     {"var a: array[1..3] of Integer; b: array[0..1, 1..2] of String; i: Integer;\n"
      "begin for i := 1 to 3 do a[i] := i * i; b[1, 2] := 'z'; "
      "Print(a[1] + a[2] + a[3]); Print(b[1, 2]);\n"
      "  Print(Length(a)); end.",
      "int a[3]; string b[2][3]; int i;\n"
      "{ for (i = 0; i < 3; i++) a[i] = (i + 1) * (i + 1); b[1][2] = \"z\"; "
      "Print(a[0] + a[1] + a[2]); Print(b[1, 2]);\n"
      "  Print(Length(a)); }",
      "Dim a[3] As Integer, b[2, 3] As String, i As Integer\n"
      "For i = 0 To 2\n  a[i] = (i + 1) * (i + 1)\nNext\n"
      "b[1, 2] = \"z\" : Print(a[0] + a[1] + a[2]) : Print(b[1, 2])\nPrint(Length(a))",
      "var a[3], b[2, 3], i;\n"
      "for (i = 0; i < 3; i++) a[i] = (i + 1) * (i + 1); b[1, 2] = \"z\"; "
      "Print(a[0] + a[1] + a[2]); Print(b[1, 2]);\n"
      "Print(Length(a));"},
     "14|z|3"},
    {"ForLoopBounds",
     {"var i, n: Integer; begin n := 0; for i := 5 to 1 do n := n + 1; Print(n);\n"
      "  for i := 1 to 3 do n := n + i; Print(n); for i := 3 downto 1 do Print(i); end.",
      "int i, n; { n = 0; for (i = 5; i <= 1; i++) n++; Print(n);\n"
      "  for (i = 1; i <= 3; i++) n += i; Print(n); for (i = 3; i >= 1; i--) Print(i); }",
      "Dim i, n\nn = 0\nFor i = 5 To 1\n  n = n + 1\nNext\nPrint(n)\n"
      "For i = 1 To 3\n  n += i\nNext\nPrint(n)\nFor i = 3 To 1 Step -1\n  Print(i)\nNext",
      "var i, n = 0; for (i = 5; i <= 1; i++) n++; Print(n);\n"
      "for (i = 1; i <= 3; i++) n += i; Print(n); for (i = 3; i >= 1; i--) Print(i);"},
     "0|6|3|2|1"},
    {"WhileBreakContinue",
     {"var i: Integer; begin i := 0;\n"
      "  while i < 10 do begin i := i + 1; if i = 2 then continue; if i = 4 then break; "
      "Print(i); end;\n"
      "  Print('after'); end.",
      "int i; { i = 0;\n"
      "  while (i < 10) { i++; if (i == 2) continue; if (i == 4) break; Print(i); }\n"
      "  Print(\"after\"); }",
      "Dim i\ni = 0\nWhile i < 10\n  i = i + 1\n  If i = 2 Then Continue\n"
      "  If i = 4 Then Break\n  Print(i)\nWend\nPrint(\"after\")",
      "var i = 0;\n"
      "while (i < 10) { i++; if (i == 2) continue; if (i == 4) break; Print(i); }\n"
      "Print(\"after\");"},
     "1|3|after"},
    {"RepeatUntilAndDoWhile",
     {"var i: Integer; begin i := 0; repeat i := i + 1; if i < 3 then continue; Print(i); "
      "until i >= 4; end.",
      "int i; { i = 0; do { i++; if (i < 3) continue; Print(i); } while (i < 4); }",
      "Dim i\ni = 0\nDo\n  i = i + 1\n  If i < 3 Then Continue\n  Print(i)\nLoop Until i >= 4",
      "var i = 0; do { i++; if (i < 3) continue; Print(i); } while (i < 4);"},
     "3|4"},
    {"CaseSelectors",
     {"var i: Integer; begin for i := 0 to 5 do case i of 1..3: Print('low'); "
      "4, 5: Print('high'); else Print('none'); end; end.",
      "int i; { for (i = 0; i <= 5; i++) switch (i) { case 1..3: Print(\"low\"); "
      "case 4, 5: Print(\"high\"); default: Print(\"none\"); } }",
      "Dim i\nFor i = 0 To 5\n  Select Case i\n  Case 1..3: Print(\"low\")\n"
      "  Case 4, 5: Print(\"high\")\n  Case Else: Print(\"none\")\n  End Select\nNext",
      "var i; for (i = 0; i <= 5; i++) switch (i) { case 1..3: Print(\"low\"); "
      "case 4, 5: Print(\"high\"); default: Print(\"none\"); }"},
     "none|low|low|low|high|high"},
    {"IfElseChains",
     {"var i: Integer; begin for i := 1 to 3 do if i = 1 then Print('one') else if i = 2 then "
      "Print('two') else Print('many'); end.",
      "int i; { for (i = 1; i <= 3; i++) if (i == 1) Print(\"one\"); else if (i == 2) "
      "Print(\"two\"); else Print(\"many\"); }",
      "Dim i\nFor i = 1 To 3\n  If i = 1 Then\n    Print(\"one\")\n  ElseIf i = 2 Then\n"
      "    Print(\"two\")\n  Else\n    Print(\"many\")\n  End If\nNext",
      "var i; for (i = 1; i <= 3; i++) if (i == 1) Print(\"one\"); else if (i == 2) "
      "Print(\"two\"); else Print(\"many\");"},
     "one|two|many"},
    {"CopyAndPos",
     {"var s: String; begin s := 'abc'; Print(Copy(s, 2, 2)); Print(Pos('c', s)); end.",
      "string s = \"abc\"; { Print(Copy(s, 2, 2)); Print(Pos(\"c\", s)); }",
      "Dim s = \"abc\"\nPrint(Copy(s, 2, 2)) : Print(Pos(\"c\", s))",
      "var s = \"abc\"; Print(Copy(s, 2, 2)); Print(Pos(\"c\", s));"},
     "bc|3"},
    {"VarParameters",
     {"procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;\n"
      "var x, y: Integer; begin x := 1; y := 2; Swap(x, y); Print(x); Print(y); end.",
      "void Swap(int &a, int &b) { int t; t = a; a = b; b = t; }\n"
      "int x, y; { x = 1; y = 2; Swap(x, y); Print(x); Print(y); }",
      "Sub Swap(ByRef a As Integer, ByRef b As Integer)\n  Dim t\n  t = a : a = b : b = t\n"
      "End Sub\nDim x = 1, y = 2\nSwap(x, y) : Print(x) : Print(y)",
      "function Swap(&a, &b) { var t = a; a = b; b = t; }\n"
      "var x = 1, y = 2; Swap(x, y); Print(x); Print(y);"},
     "2|1"},
    {"RecursionKeepsCallerLocals",
     {"function Fib(n: Integer): Integer; begin if n < 2 then Result := n else "
      "Result := Fib(n - 1) + Fib(n - 2); end;\n"
      "function Fact(n: Integer): Integer; var k: Integer; begin k := n; if n <= 1 then "
      "Result := 1\n  else Result := Fact(n - 1) * k; end;\n"
      "begin Print(Fib(15)); Print(Fact(10)); end.",
      "int Fib(int n) { if (n < 2) return n; else return Fib(n - 1) + Fib(n - 2); }\n"
      "int Fact(int n) { int k; k = n; if (n <= 1) return 1; return Fact(n - 1) * k; }\n"
      "{ Print(Fib(15)); Print(Fact(10)); }",
      "Function Fib(n As Integer) As Integer\n  If n < 2 Then\n    Return n\n  Else\n"
      "    Return Fib(n - 1) + Fib(n - 2)\n  End If\nEnd Function\n"
      "Function Fact(n As Integer) As Integer\n  Dim k As Integer\n  k = n\n"
      "  If n <= 1 Then Return 1\n  Return Fact(n - 1) * k\nEnd Function\n"
      "Print(Fib(15)) : Print(Fact(10))",
      "function Fib(n) { if (n < 2) return n; else return Fib(n - 1) + Fib(n - 2); }\n"
      "function Fact(n) { var k = n; if (n <= 1) return 1; return Fact(n - 1) * k; }\n"
      "Print(Fib(15)); Print(Fact(10));"},
     "610|3628800"},
    // x := x + e grows a text in place; a text that reads as a number still
    // adds as one.
    {"AddingToAVariableThatHoldsAText",
     {"var v, w: Variant; s: String;\n"
      "begin v := '5'; v := v + 1; Print(v); w := 'a'; w := w + 'b'; w := w + 'c'; Print(w);\n"
      "  s := 'x'; s := s + 'y'; Print(s); end.",
      "Variant v, w; string s;\n"
      "{ v = \"5\"; v = v + 1; Print(v); w = \"a\"; w = w + \"b\"; w += \"c\"; Print(w);\n"
      "  s = \"x\"; s = s + \"y\"; Print(s); }",
      "Dim v, w, s As String\nv = \"5\" : v = v + 1 : Print(v)\n"
      "w = \"a\" : w = w & \"b\" : w = w + \"c\" : Print(w)\ns = \"x\" : s = s & \"y\" : Print(s)",
      "var v = \"5\", w, s; v = StrToInt(v) + 1; Print(v); w = \"a\"; w = w + \"b\"; w += \"c\"; "
      "Print(w);\n"
      "s = \"x\"; s = s + \"y\"; Print(s);"},
     "6|abc|xy"},
    {"VarParameterThroughRecursion",
     {"procedure Count(n: Integer; var total: Integer); begin total := total + n; "
      "if n > 0 then Count(n - 1, total); end;\n"
      "var t: Integer; begin t := 0; Count(4, t); Print(t); end.",
      "void Count(int n, int &total) { total += n; if (n > 0) Count(n - 1, total); }\n"
      "int t = 0; { Count(4, t); Print(t); }",
      "Sub Count(n As Integer, ByRef total As Integer)\n  total = total + n\n"
      "  If n > 0 Then Count(n - 1, total)\nEnd Sub\nDim t = 0\nCount(4, t)\nPrint(t)",
      "function Count(n, &total) { total += n; if (n > 0) Count(n - 1, total); }\n"
      "var t = 0; Count(4, t); Print(t);"},
     "10"},
    // A recursive call with more locals than a small frame holds, a call whose
    // argument calls the same function, and a call that raises: after each
    // the caller's own locals are back.
    {"RecursionRestoresLocalsAfterManyLocalsNestedArgumentsAndRaises",
     {"function Deep(n: Integer; s: String): String;\n"
      "var a, b, c, d, e, f: Integer; t: String;\n"
      "begin a := n; b := n * 2; c := n * 3; d := n * 4; e := n * 5; f := n * 6; "
      "t := s + IntToStr(n);\n"
      "  if n > 0 then Deep(n - 1, t + '-');\n"
      "  Result := t + ':' + IntToStr(a + b + c + d + e + f); end;\n"
      "function Pick(n: Integer): Integer; begin if n <= 1 then Result := n else "
      "Result := Pick(Pick(n - 1)) + 1; end;\n"
      "function Boom(n: Integer): Integer; var k, r: Integer;\n"
      "begin k := n * 10; r := k; if n = 0 then RaiseException('low');\n"
      "  try r := k + Boom(n - 1); except end; Result := r; end;\n"
      "begin Print(Deep(2, 'x')); Print(Pick(5)); Print(Boom(3)); end.",
      "string Deep(int n, string s) { int a, b, c, d, e, f; string t;\n"
      "  a = n; b = n * 2; c = n * 3; d = n * 4; e = n * 5; f = n * 6; t = s + IntToStr(n);\n"
      "  if (n > 0) Deep(n - 1, t + \"-\");\n"
      "  return t + \":\" + IntToStr(a + b + c + d + e + f); }\n"
      "int Pick(int n) { if (n <= 1) return n; return Pick(Pick(n - 1)) + 1; }\n"
      "int Boom(int n) { int k, r; k = n * 10; r = k; if (n == 0) RaiseException(\"low\");\n"
      "  try { r = k + Boom(n - 1); } except { } return r; }\n"
      "{ Print(Deep(2, \"x\")); Print(Pick(5)); Print(Boom(3)); }",
      "Function Deep(n As Integer, s As String) As String\n"
      "  Dim a, b, c, d, e, f As Integer, t As String\n"
      "  a = n : b = n * 2 : c = n * 3 : d = n * 4 : e = n * 5 : f = n * 6 : "
      "t = s & IntToStr(n)\n"
      "  If n > 0 Then Deep(n - 1, t & \"-\")\n"
      "  Return t & \":\" & IntToStr(a + b + c + d + e + f)\nEnd Function\n"
      "Function Pick(n As Integer) As Integer\n  If n <= 1 Then Return n\n"
      "  Return Pick(Pick(n - 1)) + 1\nEnd Function\n"
      "Function Boom(n As Integer) As Integer\n  Dim k, r As Integer\n  k = n * 10 : r = k\n"
      "  If n = 0 Then RaiseException(\"low\")\n  Try\n    r = k + Boom(n - 1)\n  Catch\n"
      "  End Try\n  Return r\nEnd Function\n"
      "Print(Deep(2, \"x\")) : Print(Pick(5)) : Print(Boom(3))",
      "function Deep(n, s) { var a = n, b = n * 2, c = n * 3, d = n * 4, e = n * 5, "
      "f = n * 6, t = s + IntToStr(n);\n"
      "  if (n > 0) Deep(n - 1, t + \"-\");\n"
      "  return t + \":\" + IntToStr(a + b + c + d + e + f); }\n"
      "function Pick(n) { if (n <= 1) return n; return Pick(Pick(n - 1)) + 1; }\n"
      "function Boom(n) { var k = n * 10, r = k; if (n == 0) RaiseException(\"low\");\n"
      "  try { r = k + Boom(n - 1); } except { } return r; }\n"
      "Print(Deep(2, \"x\")); Print(Pick(5)); Print(Boom(3));"},
     "x2:42|5|60"},
    {"CallBeforeDefinitionAndMutualCalls",
     {"function IsEven(n: Integer): Boolean; begin if n = 0 then Result := True else "
      "Result := IsOdd(n - 1); end;\n"
      "function IsOdd(n: Integer): Boolean; begin if n = 0 then Result := False else "
      "Result := IsEven(n - 1); end;\n"
      "begin Print(IsEven(10)); Print(IsOdd(7)); end.",
      "bool IsEven(int n) { if (n == 0) return True; return IsOdd(n - 1); }\n"
      "bool IsOdd(int n) { if (n == 0) return False; return IsEven(n - 1); }\n"
      "{ Print(IsEven(10)); Print(IsOdd(7)); }",
      "Print(IsEven(10)) : Print(IsOdd(7))\n"
      "Function IsEven(n As Integer) As Boolean\n  If n = 0 Then Return True\n"
      "  Return IsOdd(n - 1)\nEnd Function\n"
      "Function IsOdd(n As Integer) As Boolean\n  If n = 0 Then Return False\n"
      "  Return IsEven(n - 1)\nEnd Function",
      "Print(IsEven(10)); Print(IsOdd(7));\n"
      "function IsEven(n) { if (n == 0) return True; return IsOdd(n - 1); }\n"
      "function IsOdd(n) { if (n == 0) return False; return IsEven(n - 1); }"},
     "True|True"},
    {"ExitInsideFinally",
     {"procedure P; begin try Print('body'); exit; Print('skipped'); finally "
      "Print('finally'); end; Print('no'); end;\n"
      "begin P; Print('after'); end.",
      "void P() { try { Print(\"body\"); exit; Print(\"skipped\"); } finally "
      "{ Print(\"finally\"); } Print(\"no\"); }\n"
      "{ P; Print(\"after\"); }",
      "Sub P\n  Try\n    Print(\"body\")\n    Exit\n    Print(\"skipped\")\n  Finally\n"
      "    Print(\"finally\")\n  End Try\n  Print(\"no\")\nEnd Sub\nP\nPrint(\"after\")",
      "function P() { try { Print(\"body\"); return; Print(\"skipped\"); } finally "
      "{ Print(\"finally\"); } Print(\"no\"); }\n"
      "P(); Print(\"after\");"},
     "body|finally|after"},
    {"ExceptionsAcrossProcedures",
     {"procedure Fail; begin RaiseException('boom'); end;\n"
      "begin try Fail; except Print(ExceptionClassName + ': ' + ExceptionMessage); end; "
      "Print('after'); end.",
      "void Fail() { RaiseException(\"boom\"); }\n"
      "{ try { Fail; } except { Print(ExceptionClassName + \": \" + ExceptionMessage); } "
      "Print(\"after\"); }",
      "Sub Fail\n  RaiseException(\"boom\")\nEnd Sub\n"
      "Try\n  Fail\nCatch\n  Print(ExceptionClassName & \": \" & ExceptionMessage)\n"
      "End Try\nPrint(\"after\")",
      "function Fail() { RaiseException(\"boom\"); }\n"
      "try { Fail(); } except { Print(ExceptionClassName + \": \" + ExceptionMessage); } "
      "Print(\"after\");"},
     "Exception: boom|after"},
    {"HostConversionErrorCaught",
     {"begin try StrToInt('12a'); except Print(ExceptionClassName); end; end.",
      "{ try { StrToInt(\"12a\"); } except { Print(ExceptionClassName); } }",
      "Try\n  StrToInt(\"12a\")\nCatch\n  Print(ExceptionClassName)\nEnd Try",
      "try StrToInt(\"12a\"); except Print(ExceptionClassName);"},
     "EConvertError"},
    {"IncDecAndDefaults",
     {"var i: Integer; begin i := 1; Inc(i); Inc(i, 5); Dec(i); Print(i); end.",
      "int i = 1; { Inc(i); Inc(i, 5); Dec(i); Print(i); }",
      "Dim i = 1\nInc(i) : Inc(i, 5) : Dec(i) : Print(i)",
      "var i = 1; Inc(i); Inc(i, 5); Dec(i); Print(i);"},
     "6"},
    {"StringFunctions",
     {"var s: String; begin s := 'hello'; Delete(s, 1, 1); Insert('J', s, 1); Print(s); "
      "Print(NameCase('jOHN smith'));\n"
      "  Print(Uppercase('ab') + Lowercase('CD')); Print(Trim('  x  ')); "
      "Print(Chr(65) + IntToStr(Ord('B'))); end.",
      "string s = \"hello\"; { Delete(s, 1, 1); Insert(\"J\", s, 1); Print(s); "
      "Print(NameCase(\"jOHN smith\"));\n"
      "  Print(Uppercase(\"ab\") + Lowercase(\"CD\")); Print(Trim(\"  x  \")); "
      "Print(Chr(65) + IntToStr(Ord(\"B\"))); }",
      // Delete is a keyword of ZudivIdurev and JScript (it frees an object).
      "Dim s As String\ns = \"hello\" : s = Copy(s, 2, 4) : Insert(\"J\", s, 1) : Print(s)\n"
      "Print(NameCase(\"jOHN smith\"))\n"
      "Print(Uppercase(\"ab\") & Lowercase(\"CD\")) : Print(Trim(\"  x  \")) : "
      "Print(Chr(65) & IntToStr(Ord(\"B\")))",
      "var s = \"hello\"; s = Copy(s, 2, 4); Insert(\"J\", s, 1); Print(s); "
      "Print(NameCase(\"jOHN smith\"));\n"
      "Print(Uppercase(\"ab\") + Lowercase(\"CD\")); Print(Trim(\"  x  \")); "
      "Print(Chr(65) + IntToStr(Ord(\"B\")));"},
     "Jello|John Smith|ABcd|x|A66"},
    {"DateFunctions",
     {"var y, m, d: Word; begin DecodeDate(EncodeDate(2024, 2, 29), y, m, d); Print(y); "
      "Print(m); Print(d);\n"
      "  Print(DaysInMonth(2024, 2)); Print(DaysInMonth(2023, 2)); Print(IsLeapYear(1900)); "
      "end.",
      "Word y, m, d; { DecodeDate(EncodeDate(2024, 2, 29), y, m, d); Print(y); Print(m); "
      "Print(d);\n"
      "  Print(DaysInMonth(2024, 2)); Print(DaysInMonth(2023, 2)); Print(IsLeapYear(1900)); }",
      "Dim y As Word, m As Word, d As Word\nDecodeDate(EncodeDate(2024, 2, 29), y, m, d)\n"
      "Print(y) : Print(m) : Print(d)\n"
      "Print(DaysInMonth(2024, 2)) : Print(DaysInMonth(2023, 2)) : Print(IsLeapYear(1900))",
      "var y, m, d; DecodeDate(EncodeDate(2024, 2, 29), y, m, d); Print(y); Print(m); "
      "Print(d);\n"
      "Print(DaysInMonth(2024, 2)); Print(DaysInMonth(2023, 2)); Print(IsLeapYear(1900));"},
     "2024|2|29|29|28|False"},
    {"MathFunctions",
     {"begin Print(Round(2.5)); Print(Round(3.5)); Print(Trunc(-2.7)); Print(Abs(-3)); "
      "Print(Sqrt(16)); Print(Int(2.7)); end.",
      "{ Print(Round(2.5)); Print(Round(3.5)); Print(Trunc(-2.7)); Print(Abs(-3)); "
      "Print(Sqrt(16)); Print(Int(2.7)); }",
      "Print(Round(2.5)) : Print(Round(3.5)) : Print(Trunc(-2.7)) : Print(Abs(-3))\n"
      "Print(Sqrt(16)) : Print(Int(2.7))",
      "Print(Round(2.5)); Print(Round(3.5)); Print(Trunc(-2.7)); Print(Abs(-3)); "
      "Print(Sqrt(16)); Print(Int(2.7));"},
     "2|4|-2|3|4|2"},
    {"FormatReadsItsOwnPattern",
     {"begin Print(Format('%d items, %s', [3, 'a'])); Print(FormatFloat('0.00', 3.14159)); "
      "Print(Format('%5.1f', [2.25])); end.",
      "{ Print(Format(\"%d items, %s\", [3, \"a\"])); Print(FormatFloat(\"0.00\", 3.14159)); "
      "Print(Format(\"%5.1f\", [2.25])); }",
      "Print(Format(\"%d items, %s\", [3, \"a\"])) : Print(FormatFloat(\"0.00\", 3.14159))\n"
      "Print(Format(\"%5.1f\", [2.25]))",
      "Print(Format(\"%d items, %s\", [3, \"a\"])); Print(FormatFloat(\"0.00\", 3.14159)); "
      "Print(Format(\"%5.1f\", [2.25]));"},
     "3 items, a|3.14|  2.3"},
    {"HexadecimalNumbers",
     {"begin Print($1F + $10); end.", "{ Print(0x1F + 0x10); }", "Print(0x1F + 0x10)",
      "Print(0x1F + 0x10);"},
     "47"},
};

// Holds no state; it names the suite and fixes the parameter type that GetParam returns.
// GoogleTest makes a new object for every row.
class FourLanguages : public testing::TestWithParam<Program> {};

// Runs one row through all four languages inside a single test. The columns aren't compared with
// each other but with the same expected text, so four columns that agree on a wrong answer still
// fail. The checks are EXPECT and not ASSERT, so the remaining languages run after a failing one,
// and a single report shows whether one language is off or all of them.
TEST_P(FourLanguages, PrintTheSame) {
  const Program& p = GetParam();
  // The 4 has to match the length of both kLanguages and Program::Source, and nothing ties the
  // three together. If a fifth language were added to the two arrays, this loop would still stop
  // at index 3 and the new column would go unrun without a failure; a bound above their length
  // would read past the end of both.
  for (int i = 0; i < 4; ++i) {
    // All four passes check on the same source lines, so a failure message alone would not tell
    // which language it came from. The trace adds the name to each failure reported until the end
    // of this pass and is then dropped, so names don't pile up over the loop.
    SCOPED_TRACE(kLanguages[i]);
    const Outcome o = RunScript(QString::fromLatin1(kLanguages[i]), QString::fromUtf8(p.Source[i]));
    // Checked before the output because it explains it: a program that doesn't compile has printed
    // nothing, and the message says why. The position is streamed after the macro, which evaluates
    // it only when the check fails. An exception that the script handles itself must not show up
    // here: ExceptionsAcrossProcedures raises, catches and goes on to print after, and the error
    // is still expected to be empty.
    EXPECT_EQ(o.Error.toStdString(), "") << o.Pos.toStdString();
    // The whole text is compared, so a missing, extra or reordered Print fails. In the recursion
    // row with many locals, Deep(2, 'x') comes back from its inner calls with its own 2, 4, 6, 8,
    // 10 and 12, which add to 42. Pick(5) is 5. Boom(0) raises, Boom(1) catches that and keeps 10,
    // Boom(2) gives 20 + 10 and Boom(3) gives 30 + 30, the final 60.
    EXPECT_EQ(o.Output.toStdString(), p.Output);
  }
}

// TEST_P alone only describes a test; this makes one per row. ValuesIn takes the length from the
// array's type, so a row added to kPrograms is picked up with no count to change.
INSTANTIATE_TEST_SUITE_P(Table, FourLanguages, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                           // Without this function GoogleTest would name the tests by index, and a
                           // row inserted in the middle would rename those after it. Names are
                           // checked at registration, so a repeated one stops the whole test
                           // program and not just its own test.
                           return std::string(info.param.Name);
                         });

// One language's own case: what it prints, or its error and position.
struct Case {
  // Has to be unique only within its own table, since kCases and kPlusJoinCases are instantiated
  // under different prefixes. It starts with a short form of the language, because one suite mixes
  // several and the test adds no trace to tell them apart.
  const char* Name;
  const char* Language;
  // Blanks and line breaks count, because Pos is measured in this text. In ZudivIdurev a line
  // break also ends a statement, which is why Print(1) Print(2) on one line is an error at column
  // 10, where the second Print begins.
  const char* Source;
  // Rows that expect an error leave this empty even when a Print stands before the faulty place:
  // in JScriptUnclosedBlock Print(1) is complete, yet nothing may be printed, so the program is
  // refused as a whole and not run up to the error.
  const char* Output;
  // Empty means that the program has to run without an error; anything else is the complete
  // message, quotes included. It can't be left out of a row, as the test reads its first character
  // and a missing field would be a null pointer.
  const char* Error;
  const char* Pos;
};

// RppCompoundAssignmentsAndIncrements takes i through 15, 12, 24 and 6, then 7, 6 and 7. In
// RppKeywordsAreLowerCaseOnly WHILE is no keyword, so a semicolon is asked for at column 17, where
// i++ starts. ZudivJoiningToAVariable builds a12.5 from the text a, 1 and 2.5, while its last line
// has a number on both sides of the & and expects the sum, 9. The last 3 of
// JScriptForDeclaresItsCounters is j, still known after the loop whose header declared it.
const Case kCases[] = {
    // R++Everaz
    {"RppComments", "R++Everaz", "// line\n/* block\n spanning */ { Print(1); /* inner */ }", "1",
     "", ""},
    {"RppEscapesInStrings", "R++Everaz", "{ Print(\"a\\\"b\\\\c\"); Print(Length(\"x\\ty\")); }",
     "a\"b\\c|3", "", ""},
    {"RppCompoundAssignmentsAndIncrements", "R++Everaz",
     "int i = 10; { i += 5; i -= 3; i *= 2; i /= 4; Print(i); i++; i--; i++; Print(i); }", "6|7",
     "", ""},
    {"RppNotEqualAndShifts", "R++Everaz", "{ Print(1 != 2); Print(256 >> 4); Print(3 ^ 5); }",
     "True|16|6", "", ""},
    {"RppTypeAliases", "R++Everaz",
     "long n = 3; bool b = True; float f = 0.5; { Print(n + f); Print(b); }", "3.5|True", "", ""},
    {"RppNewAndDelete", "R++Everaz",
     "TStringList l; { l = new TStringList; l.Add(\"x\"); Print(l.Count); delete l; }", "1", "",
     ""},
    {"RppKeywordsAreLowerCaseOnly", "R++Everaz", "int i;\n{ WHILE (i < 1) i++; }", "",
     "';' expected", "2:17"},
    {"RppMissingSemicolon", "R++Everaz", "{\n  Print(1)\n}", "", "';' expected", "3:1"},
    {"RppMissingMainBlock", "R++Everaz", "int i;", "", "'{' expected", "2:1"},
    {"RppDefineNeedsAName", "R++Everaz", "#define 1\n{ }", "", "Identifier expected", "1:9"},
    // ZudivIdurev
    {"ZudivComments", "ZudivIdurev",
     "' a remark\nrem another\nPrint(1) ' after code\nPrint(2) rem after code\n"
     "/\\ a block\n over lines /\\ Print(3)",
     "1|2|3", "", ""},
    // x = x & e joins the text of any value, in place when x holds a text.
    {"ZudivJoiningToAVariable", "ZudivIdurev",
     "Dim v, s As String\nv = \"a\" : v = v & 1 : v = v & 2.5 : Print(v)\n"
     "s = \"n\" : s = s & v : Print(s)\nv = 4 : v = v & 5 : Print(v)",
     "a12.5|na12.5|9", "", ""},
    {"ZudivRemOnlyAsAWord", "ZudivIdurev",
     "Dim remaining, remark\nremaining = 5 : remark = \"r\"\nPrint(remark & remaining)", "r5", "",
     ""},
    {"ZudivRemInAnyCase", "ZudivIdurev", "REM capitals\nRem mixed\nPrint(1)", "1", "", ""},
    {"ZudivLineContinuation", "ZudivIdurev", "Print(1 + _\n  2)", "3", "", ""},
    {"ZudivUndeclaredNamesAreVariants", "ZudivIdurev", "x = 2\ny = x * 3\nPrint(y)", "6", "", ""},
    {"ZudivWithBlock", "ZudivIdurev",
     "Dim l\nl = New TStringList\nWith l\n  Add(\"a\")\n  Add(\"b\")\nEnd With\nPrint(l.Count)",
     "2", "", ""},
    {"ZudivDoLoopWhile", "ZudivIdurev", "i = 0\nDo\n  i = i + 1\nLoop While i < 3\nPrint(i)", "3",
     "", ""},
    {"ZudivMissingEndIf", "ZudivIdurev", "If 1 = 1 Then\n  Print(1)\n", "", "'END' expected",
     "3:1"},
    {"ZudivMissingNext", "ZudivIdurev", "For i = 1 To 2\n  Print(i)\n", "", "'NEXT' expected",
     "3:1"},
    {"ZudivTwoStatementsWithoutSeparator", "ZudivIdurev", "Print(1) Print(2)", "",
     "End of line expected", "1:10"},
    // JScript
    {"JScriptComments", "JScript", "// line\n/* block */ Print(1); /* a\n b */ Print(2)", "1|2", "",
     ""},
    {"JScriptForDeclaresItsCounters", "JScript",
     "for (var i = 0, j = 3; i < j; i++) Print(i); Print(j);", "0|1|2|3", "", ""},
    {"JScriptForWithEmptyParts", "JScript", "var i = 0; for (; i < 2; ) i++; Print(i);", "2", "",
     ""},
    {"JScriptForWithSeveralIncrements", "JScript",
     "var i, j; for (i = 0, j = 10; i < 3; i++, j--) {} Print(i); Print(j);", "3|7", "", ""},
    {"JScriptEscapesInStrings", "JScript", "Print(\"a\\\"b\");", "a\"b", "", ""},
    {"JScriptWith", "JScript", "var l = new TStringList; with (l) { Add(\"a\"); } Print(l.Count);",
     "1", "", ""},
    {"JScriptMissingParenthesis", "JScript", "if 1 == 1 Print(1);", "", "'(' expected", "1:4"},
    {"JScriptUnclosedBlock", "JScript", "{ Print(1);\n", "", "'}' expected", "2:1"},
};

// Shared by the Own and PlusJoin tables, so a change to the fixture or to the test body applies to
// both. It can't be merged with FourLanguages as it stands, because the parameter type is part of
// the base class.
class LanguageCase : public testing::TestWithParam<Case> {};

// Runs one program in one language. A row describes either a run without error, with Error and Pos
// empty, or a refused program, with Output empty. Error, position and output are checked
// separately, so one failing test can show all three.
TEST_P(LanguageCase, RunsAsExpected) {
  const Case& c = GetParam();
  const Outcome o = RunScript(QString::fromLatin1(c.Language), QString::fromUtf8(c.Source));
  EXPECT_EQ(o.Error.toStdString(), c.Error);
  // Looks at the first character, which is the terminating zero of an empty message, so only rows
  // that expect an error get here. For the others the position in the outcome is left unchecked.
  if (*c.Error) {
    // For a type error the expected column is the one just after the operator: in Print("a" - 1);
    // the minus sign is column 11, and the row expects 1:12.
    EXPECT_EQ(o.Pos.toStdString(), c.Pos);
  }
  // Also checked when an error is expected, where the empty Output demands that no Print ran.
  // Moving it into an else branch would lose that.
  EXPECT_EQ(o.Output.toStdString(), c.Output);
}

INSTANTIATE_TEST_SUITE_P(Own, LanguageCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.Name);
                         });

// JScript's "+" joins as soon as either side is a text, at compile time and at
// run time, in expressions and in "+="; the other languages keep their type
// errors, and JScript keeps them for the other operators.
const Case kPlusJoinCases[] = {
    {"JScriptTextPlusNumber", "JScript", "Print(\"JS \" + (2*4));", "JS 8", "", ""},
    {"JScriptNumberPlusText", "JScript", "Print(2*4 + \" JS\");", "8 JS", "", ""},
    {"JScriptLeftToRight", "JScript", "Print(1 + 2 + \"a\"); Print(\"a\" + 1 + 2);", "3a|a12", "",
     ""},
    {"JScriptTextPlusFloat", "JScript", "Print(\"x\" + 2.5);", "x2.5", "", ""},
    {"JScriptVariablesHoldingTexts", "JScript",
     "var v = \"5\", n = 5; Print(v + 1); Print(1 + v); Print(n + 1);", "51|15|6", "", ""},
    {"JScriptAssignmentsJoin", "JScript",
     "var s = \"a\", n = 2, i = 1; s += 3; n += \"b\"; i += 2; Print(s); Print(n); Print(i);\n"
     "s = s + 4; i = i + 1; Print(s); Print(i); s = 5 + s; Print(s);",
     "a3|2b|3|a34|4|5a34", "", ""},
    {"JScriptMinusKeepsItsTypeError", "JScript", "Print(\"a\" - 1);", "", "Incompatible types",
     "1:12"},
    {"PascalKeepsItsTypeError", "PascalScript", "begin Print('JS ' + (2*4)); end.", "",
     "Incompatible types", "1:20"},
    {"RppKeepsItsTypeError", "R++Everaz", "{ Print(\"JS \" + (2*4)); }", "", "Incompatible types",
     "1:16"},
    {"ZudivKeepsItsTypeError", "ZudivIdurev", "Print(\"JS \" + (2*4))", "", "Incompatible types",
     "1:14"},
};

// The rows show that + works from left to right and decides for each pair: 1 + 2 + "a" adds first
// and gives 3a, while "a" + 1 + 2 joins twice and gives a12. A text that reads as a number is
// still a text here, so v holding "5" makes v + 1 the text 51. In the other languages a Variant
// holding such a text adds as a number and gives 6, which is why the JScript column of kPrograms
// calls StrToInt first.
INSTANTIATE_TEST_SUITE_P(PlusJoin, LanguageCase, testing::ValuesIn(kPlusJoinCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
