/*
 * Converts between script values and host objects or numbers, registers constants and enumerations
 * from tables, and joins a list's lines for a script after measuring them, so that an oversized
 * result is refused before memory is taken for it.
 */
#include "report/script/bindings/bindingtools.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "report/script/runguard.h"

namespace sc::bindings {

// ObjectValue writes nil as the integer 0, so an ordinal 0 has to read back as nullptr; 5 or a
// text raises EInvalidCast.
rtl::TObject* ObjectArg(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return nullptr;
  if (value.VType() != rtl::varObject) {
    if (rtl::VarIsOrdinal(value) && value.AsInt64() == 0) return nullptr;
    throw rtl::EInvalidCast(QStringLiteral("An object is expected here"));
  }
  return value.AsObject();
}

Variant ObjectValue(rtl::TObject* object) { return object ? Variant(object) : Variant(0); }

// 2147483647 still goes out as a 32-bit value, 2147483648 as a 64-bit one.
Variant Int64Value(rtl::Int64 value) {
  if (value >= INT32_MIN && value <= INT32_MAX) return Variant(int(value));
  return Variant(static_cast<long long>(value));
}

void AddConsts(TscScript* script, const String& typ,
               std::initializer_list<std::pair<const char*, rtl::Int64>> constants) {
  for (const auto& [name, value] : constants)
    script->AddConst(QString::fromLatin1(name), typ, Int64Value(value));
}

void AddEnums(TscScript* script, std::initializer_list<TEnumDecl> enums) {
  for (const TEnumDecl& e : enums) {
    if (e.IsSet)
      script->AddEnumSet(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
    else
      script->AddEnum(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
  }
}

namespace {

// The characters of a list's lines with `perLine` more for each and every
// character counted `factor` times.
qint64 JoinedLength(const rtl::TStrings& list, qint64 perLine, qint64 factor) {
  const int n = list.Count();
  // Widened before multiplying, so that the product cannot overflow an int.
  qint64 length = qint64(n) * perLine;
  for (int i = 0; i < n; ++i) length += factor * list.Get(i).size();
  return length;
}

}  // namespace

String ListText(const rtl::TStrings& list) {
  CheckScriptTextLength(JoinedLength(list, list.LineBreak().size(), 1));
  return list.Text();
}

// A quoted line doubles its quotes and adds two; a delimiter follows it.
String ListCommaText(const rtl::TStrings& list) {
  // The line a"b is counted as 2 * 3 + 3 = 9; quoted and with a delimiter it takes 7.
  CheckScriptTextLength(JoinedLength(list, 3, 2));
  return list.CommaText();
}

}  // namespace sc::bindings
