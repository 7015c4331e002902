/*
 * Compiles and runs script source for tests, gathering what the script prints into a string.
 * RunPascal forwards to RunScript, which sets the language, registers types and Print, and only
 * then compiles and executes. CompileWithPrint stops after compiling, leaving execution to the
 * caller.
 */
#include "tests/report/script/scripttest.h"

#include "report/script/helpers.h"
#include "report/script/script.h"

namespace sctest {

using namespace sc;

void AddPrint(TscScript& script, QString& output) {
  // The callback holds output by reference, so the string must outlive every run of the script.
  script.AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                   TscCallMethodNewEvent([&output](rtl::TObject*, const rtl::TClassInfo*,
                                                   const String&, TscMethodHelper* c) {
                     // The separator depends on the text so far, not a call count: printing ''
                     // then 'a' gives "a", while 'a' then '' gives "a|".
                     if (!output.isEmpty()) output += QLatin1Char('|');
                     output += rtl::VarToStr(c->GetVParam(0));
                     return Variant(0);
                   }));
}

bool CompileWithPrint(TscScript& script, const char* language, const char* source,
                      QString& output) {
  script.SetSyntaxType(QString::fromLatin1(language));
  script.AddRTTI();
  AddPrint(script, output);
  script.Lines().SetText(QString::fromLatin1(source));
  return script.Compile();
}

Outcome RunPascal(const QString& source, const std::function<void(TscScript&)>& prepare) {
  return RunScript(QStringLiteral("PascalScript"), source, prepare);
}

Outcome RunScript(const QString& language, const QString& source,
                  const std::function<void(TscScript&)>& prepare) {
  TscScript script(nullptr);
  script.SetSyntaxType(language);
  script.AddRTTI();
  Outcome out;
  AddPrint(script, out.Output);
  // Runs before compilation so the source can use what it registers; an empty function is skipped.
  if (prepare) prepare(script);
  script.Lines().SetText(source);
  out.Compiled = script.Compile();
  if (!out.Compiled) {
    out.Error = script.ErrorMsg();
    out.Pos = script.ErrorPos();
    return out;
  }
  try {
    script.Execute();
  } catch (rtl::Exception& e) {
    // Compiled stays true and earlier prints stay in Output, which tells a run-time failure from a
    // compile error.
    out.Error = e.Message();
    out.Pos = script.ErrorPos();
  }
  return out;
}

}  // namespace sctest
