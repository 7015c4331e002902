// Times the interpreter on three workloads beside the same work in python3,
// run by this program: a recursive fib(27), a 1,000,000-pass loop that
// builds a string and sums floats, and 100,000 evaluations of a
// report-style expression with changing data. An argument scales the
// sizes (ctest runs a small fraction).
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "report/script/script.h"

namespace {

using namespace sc;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PythonSeconds(const QString& setup, const QString& work) {
  // The work runs inside a function, as local variables, like the script's.
  QString body = QStringLiteral("def work():\n");
  for (const QString& line : work.split(QLatin1Char('\n')))
    body += QStringLiteral("  ") + line + QLatin1Char('\n');
  const QString program =
      setup + QStringLiteral("\nimport time\n") + body +
      QStringLiteral("t = time.perf_counter()\nwork()\nprint(time.perf_counter() - t)\n");
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral("-c"), program});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

void Report(const char* name, double script, double python) {
  std::printf("%-34s script %8.3f s   python3 %8.3f s   ratio %5.2f\n", name, script, python,
              python > 0 ? script / python : 0.0);
}

TscScript* Compiled(TscScript& s, const QString& source) {
  s.AddRTTI();
  s.Lines().SetText(source);
  if (!s.Compile()) {
    std::fprintf(stderr, "compile error %s at %s\n", qPrintable(s.ErrorMsg()),
                 qPrintable(s.ErrorPos()));
    std::exit(1);
  }
  return &s;
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const int fibN = scale >= 1 ? 27 : 18;
  const int loops = int(1000000 * scale);
  const int evaluations = int(100000 * scale);

  {
    TscScript s(nullptr);
    Compiled(
        s, QStringLiteral("function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n"
                          "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\nbegin\nend."));
    Variant result;
    const double t = Seconds(
        [&] { result = s.CallFunction(QStringLiteral("Fib"), rtl::VarArrayOf({Variant(fibN)})); });
    const double py = PythonSeconds(
        QStringLiteral("def fib(n):\n  return n if n < 2 else fib(n - 1) + fib(n - 2)"),
        QStringLiteral("fib(%1)").arg(fibN));
    Report(qPrintable(QStringLiteral("fib(%1) = %2").arg(fibN).arg(result.AsInteger())), t, py);
  }
  {
    TscScript s(nullptr);
    Compiled(
        s, QStringLiteral(
               "var i: Integer; s: String; total: Extended;\nbegin\n  s := ''; total := 0;\n"
               "  for i := 1 to %1 do\n  begin\n    s := s + 'x';\n    total := total + i * 0.5;\n"
               "  end;\nend.")
               .arg(loops));
    const double t = Seconds([&] { s.Execute(); });
    const double py =
        PythonSeconds(QString(), QStringLiteral("s = ''\ntotal = 0.0\nfor i in range(1, %1 + 1):\n"
                                                "  s = s + 'x'\n  total = total + i * 0.5")
                                     .arg(loops));
    Report(qPrintable(QStringLiteral("string and float loop x%1").arg(loops)), t, py);
  }
  {
    TscScript s(nullptr);
    s.AddRTTI();
    s.AddVariable(QStringLiteral("Price"), QStringLiteral("Extended"), Variant(0.0));
    s.AddVariable(QStringLiteral("Qty"), QStringLiteral("Integer"), Variant(0));
    s.AddVariable(QStringLiteral("Name"), QStringLiteral("String"), Variant(QString()));
    Compiled(
        s, QStringLiteral(
               "function Expr: Variant;\nbegin\n  Result := Uppercase(Copy(Name, 1, 3)) + ': ' +\n"
               "    FormatFloat('0.00', Price * Qty * 1.2) + IIf(Qty > 5, ' bulk', '');\nend;\n"
               "function IIf(c: Boolean; a, b: Variant): Variant; begin if c then Result := a "
               "else Result := b; end;\nbegin\nend."));
    TscCustomVariable* price = s.Find(QStringLiteral("Price"));
    TscCustomVariable* qty = s.Find(QStringLiteral("Qty"));
    TscCustomVariable* name = s.Find(QStringLiteral("Name"));
    auto* expr = dynamic_cast<TscProcVariable*>(s.Find(QStringLiteral("Expr")));
    const double t = Seconds([&] {
      for (int i = 0; i < evaluations; ++i) {
        price->SetValue(Variant(1.5 + i % 7));
        qty->SetValue(Variant(i % 11));
        name->SetValue(Variant(QStringLiteral("widget")));
        s.CallFunction2(expr, Variant());
      }
    });
    const double py = PythonSeconds(
        QStringLiteral(
            "code = compile(\"name[0:3].upper() + ': ' + format(price * qty * 1.2, '.2f') + "
            "(' bulk' if qty > 5 else '')\", 'e', 'eval')"),
        QStringLiteral(
            "for i in range(%1):\n  env = {'price': 1.5 + i % 7, 'qty': i % 11, 'name': 'widget'}\n"
            "  eval(code, env)")
            .arg(evaluations));
    Report(qPrintable(QStringLiteral("report expression x%1").arg(evaluations)), t, py);
  }
  return 0;
}
