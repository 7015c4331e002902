// Single expressions of a report (texts of memos, conditions, variables)
// compiled once into a small function of a private script and run from the
// cache afterwards.
#pragma once

#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"

namespace sc {
class TscScript;
}

namespace rpt {

using rtl::String;
using rtl::Variant;

// How an evaluation went wrong; empty Message when it did not.
struct TrptExpressionError {
  String Message;
  // The evaluation divided by zero (told by the exception's type).
  bool DivisionByZero = false;
};

class TrptExpressionCache {
 public:
  // `mainScript` is the report's script; the cache makes its own script.
  explicit TrptExpressionCache(sc::TscScript* mainScript);
  ~TrptExpressionCache();

  // Forgets every compiled expression.
  void Clear();
  // The value of `expression` as seen from `script` (its variables, objects
  // and functions). Null with `error` set when it does not compile, does
  // not stand alone as one expression, or fails while running.
  Variant Calc(const String& expression, TrptExpressionError& error, sc::TscScript* script);

  bool CaseSensitive() const { return FExpressions.CaseSensitive(); }
  void SetCaseSensitive(bool value) { FExpressions.SetCaseSensitive(value); }
  const String& ScriptLanguage() const { return FScriptLanguage; }
  void SetScriptLanguage(const String& value) { FScriptLanguage = value; }
  int Count() const { return FExpressions.Count(); }
  sc::TscScript* Script() const { return FScript.get(); }

  // The one-function wrapper of `expression` named `functionName` in
  // `language`; empty for a language without a wrapper.
  static String Wrapper(const String& language, const String& functionName,
                        const String& expression);

 private:
  // Compiles the wrapper of the expression; the function item, or nullptr
  // with `error` set.
  rtl::TObject* Compile(const String& expression, TrptExpressionError& error);

  rtl::TStringList FExpressions;
  sc::TscScript* FMainScript;
  std::unique_ptr<sc::TscScript> FScript;
  String FScriptLanguage = QStringLiteral("PascalScript");
};

}  // namespace rpt
