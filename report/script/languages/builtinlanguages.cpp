/*
 * Supplies the starting list of languages by turning grammar texts compiled into the program as
 * byte arrays into name and grammar pairs.
 */
#include "report/script/languages/builtinlanguages.h"

namespace sc {

namespace {

// The grammar files under resources/grammars, embedded by the build.
const char kPascalScript[] = {
#include "grammars/pascalscript.inc"
    0};
const char kRppEveraz[] = {
#include "grammars/rppeveraz.inc"
    0};
const char kZudivIdurev[] = {
#include "grammars/zudividurev.inc"
    0};
const char kJScript[] = {
#include "grammars/jscript.inc"
    0};

}  // namespace

// QString::fromUtf8 gets no length here, so it reads up to the 0 that closes each array.
std::vector<std::pair<rtl::String, rtl::String>> BuiltInLanguages() {
  return {
      {QStringLiteral("PascalScript"), QString::fromUtf8(kPascalScript)},
      {QStringLiteral("R++Everaz"), QString::fromUtf8(kRppEveraz)},
      {QStringLiteral("ZudivIdurev"), QString::fromUtf8(kZudivIdurev)},
      {QStringLiteral("JScript"), QString::fromUtf8(kJScript)},
  };
}

}  // namespace sc
