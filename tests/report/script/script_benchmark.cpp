// Times the interpreter on eight workloads, each written in the four built-in
// languages, beside the same work in python3 (the system's, run by this
// program when it is there): a recursive fib(27); a 1,000,000-pass loop that
// builds a string and sums floats; 100,000 evaluations of a report-style
// expression with changing data; 200,000 lines of text joined from a number,
// a formatted float and a piece of a text; the sum of gcd(a, b), a recursive
// function of two arguments, for a and b up to 400; a 3,000,000-pass loop of
// integer arithmetic; 200,000 lookups in a sorted list of 2,000 names; and
// 200,000 lines of comma-separated fields split into a list. Each figure is
// the median of three runs, python3's and the languages' taken in turn; each
// ratio to python3 is the median of the runs' ratios, printed with its aim.
// It prints, it never fails on time. An argument scales the sizes (ctest runs
// a small fraction, once); a workload (fib, loop, expression, lines, gcd,
// intloop, lookup, split) after it times only that one, and a language after
// the workload only that language, once and without python3 (for a profiler,
// or to time the whole process). The language "python3" prints the
// workload's python3 program instead, to be timed as a whole process beside a
// language's run.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "report/script/script.h"

namespace {

using namespace sc;

struct Workload {
  const char* Name;  // the workload's name on the command line
  const char* Title;
  double Aim;               // the ratio to python3 aimed at
  const char* Source[4];    // in the order of kLanguages; %1 is the size
  const char* PythonSetup;  // module level
  const char* PythonWork;   // the body of a function; %1 is the size
  // A program run from its start: the variables printed after the run, of
  // the kinds "n" (a number) or "s" (a text's length), as "n:total s:line".
  const char* Checks = nullptr;
};

const char* const kLanguages[] = {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"};

const Workload kFib = {
    "fib",
    "fib(%1)",
    2.0,
    {"function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n"
     "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\nbegin\nend.",
     "int Fib(int n) { if (n < 2) return n; else return Fib(n - 1) + Fib(n - 2); }\n{ }",
     "Function Fib(n As Integer) As Integer\n  If n < 2 Then\n    Return n\n  Else\n"
     "    Return Fib(n - 1) + Fib(n - 2)\n  End If\nEnd Function\n",
     "function Fib(n) { if (n < 2) return n; else return Fib(n - 1) + Fib(n - 2); }\n"},
    "def fib(n):\n  return n if n < 2 else fib(n - 1) + fib(n - 2)",
    "fib(%1)"};

const Workload kLoop = {
    "loop",
    "string and float loop x%1",
    1.5,
    {"var i: Integer; s: String; total: Extended;\nbegin\n  s := ''; total := 0;\n"
     "  for i := 1 to %1 do\n  begin\n    s := s + 'x';\n    total := total + i * 0.5;\n"
     "  end;\nend.",
     "int i; string s; float total;\n{\n  s = \"\"; total = 0;\n"
     "  for (i = 1; i <= %1; i++) {\n    s = s + \"x\";\n    total = total + i * 0.5;\n  }\n}",
     "Dim i As Integer, s As String, total As Decimal\ns = \"\" : total = 0\n"
     "For i = 1 To %1\n  s = s & \"x\"\n  total = total + i * 0.5\nNext",
     "var i, s = \"\", total = 0;\n"
     "for (i = 1; i <= %1; i++) {\n  s = s + \"x\";\n  total = total + i * 0.5;\n}"},
    "",
    "s = ''\ntotal = 0.0\nfor i in range(1, %1 + 1):\n  s = s + 'x'\n  total = total + i * 0.5",
    "s:s n:total"};

const Workload kExpression = {
    "expression",
    "report expression x%1",
    2.0,
    {"function IIf(c: Boolean; a, b: Variant): Variant; begin if c then Result := a "
     "else Result := b; end;\n"
     "function Expr: Variant;\nbegin\n  Result := Uppercase(Copy(Name, 1, 3)) + ': ' +\n"
     "    FormatFloat('0.00', Price * Qty * 1.2) + IIf(Qty > 5, ' bulk', '');\nend;\n"
     "begin\nend.",
     "Variant IIf(bool c, Variant a, Variant b) { if (c) return a; else return b; }\n"
     "Variant Expr() {\n  return Uppercase(Copy(Name, 1, 3)) + \": \" +\n"
     "    FormatFloat(\"0.00\", Price * Qty * 1.2) + IIf(Qty > 5, \" bulk\", \"\");\n}\n{ }",
     "Function IIf(c As Boolean, a As Variant, b As Variant) As Variant\n  If c Then\n"
     "    Return a\n  Else\n    Return b\n  End If\nEnd Function\n"
     "Function Expr As Variant\n  Return Uppercase(Copy(Name, 1, 3)) & \": \" & "
     "FormatFloat(\"0.00\", Price * Qty * 1.2) & IIf(Qty > 5, \" bulk\", \"\")\nEnd Function\n",
     "function IIf(c, a, b) { if (c) return a; else return b; }\n"
     "function Expr() {\n  return Uppercase(Copy(Name, 1, 3)) + \": \" +\n"
     "    FormatFloat(\"0.00\", Price * Qty * 1.2) + IIf(Qty > 5, \" bulk\", \"\");\n}\n"},
    "code = compile(\"name[0:3].upper() + ': ' + format(price * qty * 1.2, '.2f') + "
    "(' bulk' if qty > 5 else '')\", 'e', 'eval')",
    "for i in range(%1):\n  env = {'price': 1.5 + i % 7, 'qty': i % 11, 'name': 'widget'}\n"
    "  eval(code, env)"};

// Lines of text as a script writing a file or a memo builds them: a number,
// a formatted float and a piece of a text made upper case, joined.
const Workload kLines = {
    "lines",
    "text lines x%1",
    2.0,
    {"var i, n: Integer; s, line: String;\nbegin\n  s := 'abcdefgh'; n := 0;\n"
     "  for i := 1 to %1 do\n  begin\n"
     "    line := IntToStr(i) + ';' + FormatFloat('0.0', i * 0.1) + ';' +\n"
     "      Uppercase(Copy(s, i mod 5 + 1, 3));\n"
     "    n := n + Length(line);\n  end;\nend.",
     "int i, n; string s, line;\n{\n  s = \"abcdefgh\"; n = 0;\n"
     "  for (i = 1; i <= %1; i++) {\n"
     "    line = IntToStr(i) + \";\" + FormatFloat(\"0.0\", i * 0.1) + \";\" +\n"
     "      Uppercase(Copy(s, i % 5 + 1, 3));\n"
     "    n = n + Length(line);\n  }\n}",
     "Dim i As Integer, n As Integer, s As String, line As String\n"
     "s = \"abcdefgh\" : n = 0\nFor i = 1 To %1\n"
     "  line = IntToStr(i) & \";\" & FormatFloat(\"0.0\", i * 0.1) & \";\" & "
     "Uppercase(Copy(s, i Mod 5 + 1, 3))\n"
     "  n = n + Length(line)\nNext",
     "var i, n = 0, s = \"abcdefgh\", line;\n"
     "for (i = 1; i <= %1; i++) {\n"
     "  line = IntToStr(i) + \";\" + FormatFloat(\"0.0\", i * 0.1) + \";\" +\n"
     "    Uppercase(Copy(s, i % 5 + 1, 3));\n"
     "  n = n + Length(line);\n}"},
    "",
    "s = 'abcdefgh'\nn = 0\nfor i in range(1, %1 + 1):\n"
    "  line = str(i) + ';' + format(i * 0.1, '.1f') + ';' + s[i % 5:i % 5 + 3].upper()\n"
    "  n = n + len(line)",
    "s:line n:n"};

// A recursive function of two arguments called from a double loop: the sum
// of gcd(a, b) for a and b from 1 to the size.
const Workload kGcd = {
    "gcd",
    "gcd sum %1 x %1",
    2.0,
    {"var a, b, total: Integer;\n"
     "function Gcd(x, y: Integer): Integer;\nbegin\n"
     "  if y = 0 then Result := x else Result := Gcd(y, x mod y);\nend;\n"
     "begin\n  total := 0;\n  for a := 1 to %1 do\n    for b := 1 to %1 do\n"
     "      total := total + Gcd(a, b);\nend.",
     "int a, b, total;\n"
     "int Gcd(int x, int y) { if (y == 0) return x; else return Gcd(y, x % y); }\n"
     "{\n  total = 0;\n  for (a = 1; a <= %1; a++)\n    for (b = 1; b <= %1; b++)\n"
     "      total = total + Gcd(a, b);\n}",
     "Dim a As Integer, b As Integer, total As Integer\n"
     "Function Gcd(x As Integer, y As Integer) As Integer\n  If y = 0 Then\n    Return x\n"
     "  Else\n    Return Gcd(y, x Mod y)\n  End If\nEnd Function\n"
     "total = 0\nFor a = 1 To %1\n  For b = 1 To %1\n    total = total + Gcd(a, b)\n"
     "  Next\nNext",
     "function Gcd(x, y) { if (y == 0) return x; else return Gcd(y, x % y); }\n"
     "var a, b, total = 0;\n"
     "for (a = 1; a <= %1; a++)\n  for (b = 1; b <= %1; b++)\n"
     "    total = total + Gcd(a, b);"},
    "def gcd(x, y):\n  return x if y == 0 else gcd(y, x % y)",
    "total = 0\nfor a in range(1, %1 + 1):\n  for b in range(1, %1 + 1):\n"
    "    total = total + gcd(a, b)",
    "n:total"};

// Integer arithmetic in a counted loop, nothing else.
const Workload kIntLoop = {
    "intloop",
    "integer loop x%1",
    2.0,
    {"var i, total: Integer;\nbegin\n  total := 0;\n  for i := 1 to %1 do\n"
     "    total := (total + i * 3) mod 1000003;\nend.",
     "int i, total;\n{\n  total = 0;\n  for (i = 1; i <= %1; i++)\n"
     "    total = (total + i * 3) % 1000003;\n}",
     "Dim i As Integer, total As Integer\ntotal = 0\nFor i = 1 To %1\n"
     "  total = (total + i * 3) Mod 1000003\nNext",
     "var i, total = 0;\nfor (i = 1; i <= %1; i++)\n"
     "  total = (total + i * 3) % 1000003;"},
    "",
    "total = 0\nfor i in range(1, %1 + 1):\n  total = (total + i * 3) % 1000003",
    "n:total"};

// Lookups in a sorted list of 2,000 names: the list's binary search with
// the locale's collation ignoring case, beside python3's bisect over its
// sorted list.
const Workload kLookup = {
    "lookup",
    "sorted list lookups x%1",
    2.0,
    {"var l: TStringList; i, found: Integer;\nbegin\n  l := TStringList.Create;\n"
     "  l.Sorted := True;\n  for i := 0 to 1999 do l.Add('name' + IntToStr(i * 7919 mod 2000));\n"
     "  found := 0;\n  for i := 1 to %1 do\n"
     "    if l.IndexOf('name' + IntToStr(i * 37 mod 2500)) >= 0 then found := found + 1;\n"
     "  l.Free;\nend.",
     "TStringList l; int i, found;\n{\n  l = new TStringList;\n  l.Sorted = True;\n"
     "  for (i = 0; i <= 1999; i++) l.Add(\"name\" + IntToStr(i * 7919 % 2000));\n"
     "  found = 0;\n  for (i = 1; i <= %1; i++)\n"
     "    if (l.IndexOf(\"name\" + IntToStr(i * 37 % 2500)) >= 0) found = found + 1;\n"
     "  delete l;\n}",
     "Dim l, i As Integer, found As Integer\nl = New TStringList\nl.Sorted = True\n"
     "For i = 0 To 1999\n  l.Add(\"name\" & IntToStr(i * 7919 Mod 2000))\nNext\n"
     "found = 0\nFor i = 1 To %1\n"
     "  If l.IndexOf(\"name\" & IntToStr(i * 37 Mod 2500)) >= 0 Then\n"
     "    found = found + 1\n  End If\nNext\nDelete l",
     "var l = new TStringList, i, found = 0;\nl.Sorted = True;\n"
     "for (i = 0; i <= 1999; i++) l.Add(\"name\" + IntToStr(i * 7919 % 2000));\n"
     "for (i = 1; i <= %1; i++)\n"
     "  if (l.IndexOf(\"name\" + IntToStr(i * 37 % 2500)) >= 0) found = found + 1;\n"
     "delete l;"},
    "import bisect",
    "names = sorted('name' + str(i * 7919 % 2000) for i in range(2000))\nfound = 0\n"
    "for i in range(1, %1 + 1):\n  key = 'name' + str(i * 37 % 2500)\n"
    "  j = bisect.bisect_left(names, key)\n"
    "  if j < len(names) and names[j] == key:\n    found = found + 1",
    "n:found"};

// Lines of comma-separated fields split into a list, beside python3's
// str.split.
const Workload kSplit = {
    "split",
    "comma text lines x%1",
    2.0,
    {"var l: TStringList; i, n: Integer;\nbegin\n  l := TStringList.Create; n := 0;\n"
     "  for i := 1 to %1 do\n  begin\n"
     "    l.CommaText := IntToStr(i) + ',wheat,rye,14.5,barley,oats,' + IntToStr(i mod 7);\n"
     "    n := n + l.Count;\n  end;\n  l.Free;\nend.",
     "TStringList l; int i, n;\n{\n  l = new TStringList; n = 0;\n"
     "  for (i = 1; i <= %1; i++) {\n"
     "    l.CommaText = IntToStr(i) + \",wheat,rye,14.5,barley,oats,\" + IntToStr(i % 7);\n"
     "    n = n + l.Count;\n  }\n  delete l;\n}",
     "Dim l, i As Integer, n As Integer\nl = New TStringList\nn = 0\nFor i = 1 To %1\n"
     "  l.CommaText = IntToStr(i) & \",wheat,rye,14.5,barley,oats,\" & IntToStr(i Mod 7)\n"
     "  n = n + l.Count\nNext\nDelete l",
     "var l = new TStringList, i, n = 0;\n"
     "for (i = 1; i <= %1; i++) {\n"
     "  l.CommaText = IntToStr(i) + \",wheat,rye,14.5,barley,oats,\" + IntToStr(i % 7);\n"
     "  n = n + l.Count;\n}\ndelete l;"},
    "",
    "n = 0\nfor i in range(1, %1 + 1):\n"
    "  fields = (str(i) + ',wheat,rye,14.5,barley,oats,' + str(i % 7)).split(',')\n"
    "  n = n + len(fields)",
    "n:n"};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

// The system's python3 where it is installed, else the first on the path;
// empty without one.
QString PythonProgram() {
  static const QString program = [] {
    const QString system = QStringLiteral("/usr/bin/python3");
    if (QFileInfo(system).isExecutable()) return system;
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
  }();
  return program;
}

// The python3 program of the work: the work runs inside a function so that
// its names are local variables, like the script's, and the program prints
// its seconds.
QString PythonSource(const Workload& w, int size) {
  QString body = QStringLiteral("def work():\n");
  const QString work = QString::fromUtf8(w.PythonWork).arg(size);
  for (const QString& line : work.split(QLatin1Char('\n')))
    body += QStringLiteral("  ") + line + QLatin1Char('\n');
  return QString::fromUtf8(w.PythonSetup) + QStringLiteral("\nimport time\n") + body +
         QStringLiteral("t = time.perf_counter()\nwork()\nprint(time.perf_counter() - t)\n");
}

// Seconds of python3 on the work; -1 without python3.
double PythonSeconds(const Workload& w, int size) {
  QProcess p;
  p.start(PythonProgram(), {QStringLiteral("-c"), PythonSource(w, size)});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

// A script of the language holding the workload's source, compiled; exits
// the program on a compile error (the workload itself is wrong then).
void Compile(TscScript& s, const char* language, const QString& source) {
  s.AddRTTI();
  s.SetSyntaxType(QString::fromLatin1(language));
  s.Lines().SetText(source);
  if (!s.Compile()) {
    std::fprintf(stderr, "%s: compile error %s at %s\n", language, qPrintable(s.ErrorMsg()),
                 qPrintable(s.ErrorPos()));
    std::exit(1);
  }
}

// One timed run of the workload in the language; `check` gets what the run
// produced, to be printed beside the figures.
double RunOnce(const Workload& w, int index, int size, QString& check) {
  TscScript s(nullptr);
  const char* language = kLanguages[index];
  QString source = QString::fromUtf8(w.Source[index]);
  if (source.contains(QLatin1String("%1"))) source = source.arg(size);
  if (&w == &kFib) {
    Compile(s, language, source);
    Variant result;
    const double t = Seconds(
        [&] { result = s.CallFunction(QStringLiteral("Fib"), rtl::VarArrayOf({Variant(size)})); });
    check = QStringLiteral("= %1").arg(result.AsInteger());
    return t;
  }
  if (w.Checks) {
    Compile(s, language, source);
    const double t = Seconds([&] { s.Execute(); });
    check.clear();
    for (const QString& item : QString::fromLatin1(w.Checks).split(QLatin1Char(' '))) {
      const QString name = item.mid(2);
      const Variant v = s.Variables(name);
      if (!check.isEmpty()) check += QStringLiteral(", ");
      if (item.startsWith(QLatin1String("s:")))
        check += QStringLiteral("%1 \"%2\" (%3 chars)")
                     .arg(name, v.AsString().right(20))
                     .arg(v.AsString().size());
      else
        check += QStringLiteral("%1 %2").arg(name).arg(v.AsDouble(), 0, 'f', 1);
    }
    return t;
  }
  s.AddRTTI();  // the type names below are the binding modules'
  s.AddVariable(QStringLiteral("Price"), QStringLiteral("Extended"), Variant(0.0));
  s.AddVariable(QStringLiteral("Qty"), QStringLiteral("Integer"), Variant(0));
  s.AddVariable(QStringLiteral("Name"), QStringLiteral("String"), Variant(QString()));
  Compile(s, language, source);
  TscCustomVariable* price = s.Find(QStringLiteral("Price"));
  TscCustomVariable* qty = s.Find(QStringLiteral("Qty"));
  TscCustomVariable* name = s.Find(QStringLiteral("Name"));
  auto* expr = dynamic_cast<TscProcVariable*>(s.Find(QStringLiteral("Expr")));
  Variant last;
  const double t = Seconds([&] {
    for (int i = 0; i < size; ++i) {
      price->SetValue(Variant(1.5 + i % 7));
      qty->SetValue(Variant(i % 11));
      name->SetValue(Variant(QStringLiteral("widget")));
      last = s.CallFunction2(expr, Variant());
    }
  });
  check = QStringLiteral("last \"%1\"").arg(last.AsString());
  return t;
}

// python3 and the languages take turns run by run, and each ratio is the
// median of the runs' own ratios, so a drift in the machine's speed touches
// both sides of each ratio alike.
void Measure(const Workload& w, int size, int runs, bool python, const QString& language) {
  const QString title = QString::fromUtf8(w.Title).arg(size);
  std::vector<double> py;
  std::vector<double> times[4];
  std::vector<double> ratios[4];
  QString checks[4];
  for (int r = 0; r < runs; ++r) {
    const double pyRun = python ? PythonSeconds(w, size) : -1;
    if (python) py.push_back(pyRun);
    for (int index = 0; index < 4; ++index) {
      if (!language.isEmpty() && language != QLatin1String(kLanguages[index])) continue;
      times[index].push_back(RunOnce(w, index, size, checks[index]));
      if (pyRun > 0) ratios[index].push_back(times[index].back() / pyRun);
    }
  }
  if (python)
    std::printf("%s: python3 %.3f s; aim: within %.1fx of python3\n", qPrintable(title), Median(py),
                w.Aim);
  else
    std::printf("%s\n", qPrintable(title));
  for (int index = 0; index < 4; ++index) {
    if (times[index].empty()) continue;
    const double t = Median(times[index]);
    if (!ratios[index].empty()) {
      const double ratio = Median(ratios[index]);
      std::printf("  %-13s %8.3f s   ratio %5.2f (aim %.1f)%s   %s\n", kLanguages[index], t, ratio,
                  w.Aim, ratio <= w.Aim ? "" : " over the aim", qPrintable(checks[index]));
    } else {
      std::printf("  %-13s %8.3f s   %s\n", kLanguages[index], t, qPrintable(checks[index]));
    }
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const QString language = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  const struct {
    const Workload& W;
    int Size;
  } workloads[] = {
      {kFib, scale >= 1 ? 27 : 18},
      {kLoop, int(1000000 * scale)},
      {kExpression, int(100000 * scale)},
      {kLines, int(200000 * scale)},
      {kGcd, std::max(10, int(400 * std::sqrt(scale)))},
      {kIntLoop, int(3000000 * scale)},
      {kLookup, int(200000 * scale)},
      {kSplit, int(200000 * scale)},
  };
  // "python3" for the language prints the workload's python3 program, to be
  // timed as a whole process beside this program's run of one language.
  if (language == QLatin1String("python3")) {
    for (const auto& entry : workloads) {
      if (only != QLatin1String(entry.W.Name)) continue;
      std::printf("%s", PythonSource(entry.W, entry.Size).toUtf8().constData());
      return 0;
    }
    std::fprintf(stderr, "no python3 program for the workload \"%s\"\n", qPrintable(only));
    return 1;
  }
  const int runs = scale >= 1 && language.isEmpty() ? 3 : 1;
  const bool python = language.isEmpty() && !PythonProgram().isEmpty();
  if (!python && language.isEmpty()) std::printf("no python3: the script's figures only\n");
  if (scale < 1 && language.isEmpty())
    std::printf(
        "sizes x%g, one run each: runs of a few milliseconds, their ratios swing with the "
        "machine's load; the figures at full size are the measure\n",
        scale);
  for (const auto& entry : workloads)
    if (only.isEmpty() || only == QLatin1String(entry.W.Name))
      Measure(entry.W, entry.Size, runs, python, language);
  return 0;
}
