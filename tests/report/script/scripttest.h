// Runs script source in a fresh script with the built-in functions and a
// Print procedure that collects its arguments' texts, joined by "|".
#pragma once

#include <QString>
#include <functional>
#include <ostream>

namespace sc {
class TscScript;
}

namespace sctest {

struct Outcome {
  QString Output;
  QString Error;  // compile message or run-time exception message
  QString Pos;    // the script's ErrorPos
  bool Compiled = false;
};

// `prepare` may register more on the script before it compiles.
Outcome RunPascal(const QString& source,
                  const std::function<void(sc::TscScript&)>& prepare = nullptr);
// The same in any registered language.
Outcome RunScript(const QString& language, const QString& source,
                  const std::function<void(sc::TscScript&)>& prepare = nullptr);

// Adds "procedure Print(Value: Variant)" appending to `output`.
void AddPrint(sc::TscScript& script, QString& output);

// Sets the script's language, its run-time types and Print into `output`,
// then compiles the source; false when it does not compile.
bool CompileWithPrint(sc::TscScript& script, const char* language, const char* source,
                      QString& output);

}  // namespace sctest

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
