#include "report/script/languages/builtinlanguages.h"

namespace sc {

namespace {

// The grammar files under resources/grammars, embedded by the build.
const char kPascalScript[] = {
#include "grammars/pascalscript.inc"
    0};

}  // namespace

std::vector<std::pair<rtl::String, rtl::String>> BuiltInLanguages() {
  return {
      {QStringLiteral("PascalScript"), QString::fromUtf8(kPascalScript)},
  };
}

}  // namespace sc
