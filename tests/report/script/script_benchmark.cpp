// Times the interpreter on three workloads, each written in the four
// built-in languages, beside the same work in python3 (run by this program
// when it is there): a recursive fib(27), a 1,000,000-pass loop that builds
// a string and sums floats, and 100,000 evaluations of a report-style
// expression with changing data. Each figure is the median of three runs,
// python3's and the languages' taken in turn; each ratio to python3 is
// printed with its aim. It prints, it never fails on time. An argument
// scales the sizes (ctest runs a small fraction, once); a workload (fib,
// loop, expression) and a language after it time only those, without
// python3 (for a profiler).
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "report/script/script.h"

namespace {

using namespace sc;

struct Workload {
  const char* Title;
  double Aim;               // the ratio to python3 aimed at
  const char* Source[4];    // in the order of kLanguages; %1 is the size
  const char* PythonSetup;  // module level
  const char* PythonWork;   // the body of a function; %1 is the size
};

const char* const kLanguages[] = {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"};

const Workload kFib = {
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
    "s = ''\ntotal = 0.0\nfor i in range(1, %1 + 1):\n  s = s + 'x'\n  total = total + i * 0.5"};

const Workload kExpression = {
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

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

// Seconds of python3 on the work, run inside a function so that its names
// are local variables, like the script's; -1 without python3.
double PythonSeconds(const Workload& w, int size) {
  QString body = QStringLiteral("def work():\n");
  const QString work = QString::fromUtf8(w.PythonWork).arg(size);
  for (const QString& line : work.split(QLatin1Char('\n')))
    body += QStringLiteral("  ") + line + QLatin1Char('\n');
  const QString program =
      QString::fromUtf8(w.PythonSetup) + QStringLiteral("\nimport time\n") + body +
      QStringLiteral("t = time.perf_counter()\nwork()\nprint(time.perf_counter() - t)\n");
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral("-c"), program});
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
  if (&w == &kLoop) {
    Compile(s, language, source);
    const double t = Seconds([&] { s.Execute(); });
    check = QStringLiteral("%1 chars, total %2")
                .arg(s.Variables(QStringLiteral("s")).AsString().size())
                .arg(s.Variables(QStringLiteral("total")).AsDouble(), 0, 'f', 1);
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

// python3 and the languages take turns run by run, so a drift in the
// machine's speed touches both sides of each ratio alike.
void Measure(const Workload& w, int size, int runs, bool python, const QString& language) {
  const QString title = QString::fromUtf8(w.Title).arg(size);
  std::vector<double> py;
  std::vector<double> times[4];
  QString checks[4];
  for (int r = 0; r < runs; ++r) {
    if (python) py.push_back(PythonSeconds(w, size));
    for (int index = 0; index < 4; ++index) {
      if (!language.isEmpty() && language != QLatin1String(kLanguages[index])) continue;
      times[index].push_back(RunOnce(w, index, size, checks[index]));
    }
  }
  const double pySeconds = python ? Median(py) : -1;
  std::printf("%s: python3 %.3f s; aim: within %.1fx of python3\n", qPrintable(title), pySeconds,
              w.Aim);
  for (int index = 0; index < 4; ++index) {
    if (times[index].empty()) continue;
    const double t = Median(times[index]);
    if (pySeconds > 0)
      std::printf("  %-13s %8.3f s   ratio %5.2f (aim %.1f)%s   %s\n", kLanguages[index], t,
                  t / pySeconds, w.Aim, t / pySeconds <= w.Aim ? "" : " over the aim",
                  qPrintable(checks[index]));
    else
      std::printf("  %-13s %8.3f s   %s\n", kLanguages[index], t, qPrintable(checks[index]));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const QString language = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  const int runs = scale >= 1 && only.isEmpty() ? 3 : 1;
  const bool python =
      only.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
  if (!python && only.isEmpty()) std::printf("no python3: the script's figures only\n");
  if (only.isEmpty() || only == QLatin1String("fib"))
    Measure(kFib, scale >= 1 ? 27 : 18, runs, python, language);
  if (only.isEmpty() || only == QLatin1String("loop"))
    Measure(kLoop, int(1000000 * scale), runs, python, language);
  if (only.isEmpty() || only == QLatin1String("expression"))
    Measure(kExpression, int(100000 * scale), runs, python, language);
  return 0;
}
