/*
 * Evaluates report expressions by turning each into a function of a private script on first use
 * and reading that function's value from then on. Calc looks the text up by key and calls Compile
 * on a miss; Compile wraps the text, checks that it declared nothing beyond its function, and
 * cleans up after a failure. The cached items live in the private script, so the list and the
 * script must be emptied together.
 */
#include "report/engine/expressioncache.h"

#include <vector>

#include "platform/rtl/exceptions.h"
#include "report/model/registration.h"
#include "report/script/items.h"
#include "report/script/script.h"
#include "report/script/statements.h"

namespace rpt {

// The main script is not owned and may be null. The private script starts without a parent; Calc
// sets one on each call.
TrptExpressionCache::TrptExpressionCache(sc::TscScript* mainScript)
    : FMainScript(mainScript), FScript(std::make_unique<sc::TscScript>(nullptr)) {
  // Find needs a sorted list. Matching by case keeps texts such as 'a' and 'A' apart.
  FExpressions.SetSorted(true);
  FExpressions.SetCaseSensitive(true);
  FScript->SetExtendedCharset(true);
}

TrptExpressionCache::~TrptExpressionCache() = default;

void TrptExpressionCache::Clear() {
  // Function names are numbered from the count, so they start again at re3f0, which works only
  // because the script is emptied too.
  FExpressions.Clear();
  FScript->Clear();
}

// For PascalScript, "1+2" named re3f0 becomes "function re3f0: Variant; begin Result := 1+2 end;
// begin end." The language name is matched without regard to case.
String TrptExpressionCache::Wrapper(const String& language, const String& functionName,
                                    const String& expression) {
  const String lang = language.toLower();
  if (lang == u"pascalscript")
    return QStringLiteral("function ") + functionName + QStringLiteral(": Variant; begin ") +
           QStringLiteral("Result := ") + expression + QStringLiteral(" end; begin end.");
  if (lang == u"r++everaz")
    return QStringLiteral("Variant ") + functionName + QStringLiteral("() { ") +
           QStringLiteral("return ") + expression + QStringLiteral("; } {}");
  if (lang == u"zudividurev")
    return QStringLiteral("function ") + functionName + QStringLiteral("\r\nreturn ") + expression +
           QStringLiteral("\r\nend function");
  if (lang == u"jscript")
    return QStringLiteral("function ") + functionName + QStringLiteral("() { ") +
           QStringLiteral("return ") + expression + QStringLiteral("; }");
  return String();
}

namespace {

// The name a language that declares the names it does not know declared
// for an expression (a report variable a script removed, say): the only
// thing besides the expression's function is such a variable, named in the
// text. Empty for anything else.
String DeclaredUnknownName(const std::vector<rtl::TObject*>& added, rtl::TObject* function,
                           const String& expression) {
  String name;
  for (rtl::TObject* item : added) {
    if (item == function) continue;
    auto* variable = dynamic_cast<sc::TscVariable*>(item);
    // One item that is not a Variant variable named in the text is enough to give up on the
    // unknown-name message.
    if (!variable || variable->Typ() != sc::fvtVariant ||
        !expression.contains(variable->Name(), Qt::CaseInsensitive))
      return String();
    if (name.isEmpty()) name = variable->Name();
  }
  return name;
}

}  // namespace

rtl::TObject* TrptExpressionCache::Compile(const String& expression, TrptExpressionError& error) {
  // A failed expression is not counted, so the next one reuses its number. That is why the items
  // of a failed compile have to be removed below.
  const String name = QStringLiteral("re3f") + QString::number(FExpressions.Count());
  // Must come before Compile, so that AddedItems lists only what this expression declared.
  FScript->NoteAddedItems();
  FScript->SetSyntaxType(FScriptLanguage);
  FScript->Lines().Clear();
  const String wrapper = Wrapper(FScriptLanguage, name, expression);
  if (!wrapper.isEmpty()) FScript->Lines().SetText(wrapper);
  bool ok = !wrapper.isEmpty() && FScript->Compile();
  String message = FScript->ErrorMsg();
  if (wrapper.isEmpty())
    message = QStringLiteral("No expressions in the script language \"") + FScriptLanguage +
              QStringLiteral("\"");

  // The expression must stay inside its function: anything else the
  // compile declared, or a main block that now runs code, means its text
  // closed the wrapper and went on.
  const std::vector<rtl::TObject*> added = FScript->AddedItems();
  rtl::TObject* function = FScript->Find(name);
  const bool mainRuns = FScript->Statement() && FScript->Statement()->Count() > 0;
  // If the language declares an unknown Foo by itself, two items are added instead of one, and the
  // message names Foo.
  if (ok && (added.size() != 1 || added.front() != function || mainRuns)) {
    ok = false;
    const String unknown =
        function && !mainRuns ? DeclaredUnknownName(added, function, expression) : String();
    message = unknown.isEmpty() ? QStringLiteral("The text is not one expression")
                                : rptResourceText("clUnknownVar") + u' ' + unknown;
  }
  if (!ok) {
    for (rtl::TObject* item : added) {
      FScript->Remove(item);
      delete item;
    }
    // A main block the text made must not run with the next expression.
    if (FScript->Statement()) FScript->Statement()->Clear();
    error.Message = rptResourceText("clExprError") + QStringLiteral(" '") + expression +
                    QStringLiteral("': ") + message;
    return nullptr;
  }
  return function;
}

Variant TrptExpressionCache::Calc(const String& expression, TrptExpressionError& error,
                                  sc::TscScript* script) {
  error = TrptExpressionError();
  // Set for cached functions too, since the same function may be run from different scripts.
  FScript->SetParent(script);
  String key = expression;
  // Inside a running procedure the same text can refer to other local names, so it gets its own
  // entry: "Total" in Calc1 is stored as "Calc1.Total".
  if (FMainScript && FMainScript->ProgRunning() &&
      !FMainScript->ProgRunning()->ProgName().isEmpty())
    key = FMainScript->ProgRunning()->ProgName() + QStringLiteral(".") + expression;

  rtl::TObject* function = nullptr;
  int index;
  if (FExpressions.Find(key, index)) {
    function = FExpressions.Objects(index);
  } else {
    function = Compile(expression, error);
    // Failures are not cached, so the text is compiled again and the error set anew on the next
    // call.
    if (!function) return rtl::Null();
    FExpressions.AddObject(key, function);
  }

  Variant result;
  const bool mainProg = FMainScript && FMainScript->MainProg();
  if (FMainScript) FMainScript->SetMainProg(false);
  // Puts the flag back on every way out, including exceptions not caught below.
  struct Restore {
    sc::TscScript* script;
    bool value;
    ~Restore() {
      if (script) script->SetMainProg(value);
    }
  } restore{FMainScript, mainProg};
  try {
    result = static_cast<sc::TscCustomVariable*>(function)->GetValue();
  } catch (const rtl::EZeroDivide& e) {
    // The two division errors are caught before their base class, which would otherwise take them
    // without setting DivisionByZero.
    error.Message = e.Message();
    error.DivisionByZero = true;
  } catch (const rtl::EDivByZero& e) {
    error.Message = e.Message();
    error.DivisionByZero = true;
  } catch (const rtl::Exception& e) {
    error.Message = e.Message();
  }
  return result;
}

}  // namespace rpt
