/*
 * Gives scripts their built-in vocabulary by pairing each declaration text with a small function
 * in one table, which the module's constructor walks to register everything with the script. When
 * a script calls such a function, the helper object supplies its arguments by position, a runtime
 * library routine does the work, and the result comes back as a Variant, with var parameters
 * written back by index. Functions whose text or array can grow check its size against the
 * script's limits before making it. The message handler and the random generator are shared by the
 * whole process rather than held per script, and the generator is used only under its lock.
 */
#include "report/script/sysfunctions.h"

#include <QDebug>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

#include "platform/automation/dispatch.h"
#include "platform/automation/oleobject.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/format.h"
#include "platform/rtl/limitedformat.h"
#include "platform/rtl/maskutils.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"
#include "report/script/expression.h"
#include "report/script/helpers.h"
#include "report/script/runguard.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptmemory.h"

namespace sc {

namespace {

using Fn = Variant (*)(TscMethodHelper* c);

// Returned by reference so that ShowMessage and SetScriptMessageHandler work on the same object.
// It is created on first use and stays empty until a handler is installed.
std::function<void(const String&)>& MessageHandler() {
  static std::function<void(const String&)> handler;
  return handler;
}

// Default-constructed, so until a script calls Randomize, Random yields the same sequence in every
// run of the program. Callers must hold GeneratorLock, because drawing a number changes the
// generator's state.
std::mt19937_64& Generator() {
  static std::mt19937_64 generator;
  return generator;
}

std::mutex& GeneratorLock() {
  static std::mutex lock;
  return lock;
}

// The result is a copy, so callers may change it freely without touching the script's value. A
// value that already holds text is copied directly and only other kinds go through a conversion.
String S(TscMethodHelper* c, int i) {
  const Variant& v = c->ParamValue(i);
  if (const String* text = v.Text()) return *text;
  return v.AsString();
}
rtl::Integer I(TscMethodHelper* c, int i) { return c->ParamValue(i).AsInteger(); }
double F(TscMethodHelper* c, int i) { return c->ParamValue(i).AsDouble(); }
// The cast keeps only the low 16 bits, so -1 arrives as 65535 and 65536 as 0, and the date
// routines see the wrapped number.
rtl::Word W(TscMethodHelper* c, int i) { return rtl::Word(c->GetVParam(i).AsInteger()); }
Variant Date(double d) { return Variant::FromDate(d); }
Variant Num(double d) { return Variant(d); }
// Keeps a result as a plain int where it fits and widens it otherwise: Round of 2147483648 gives a
// 64-bit value although its declaration says Integer.
Variant Int(rtl::Int64 v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(int(v));
  return Variant(static_cast<long long>(v));
}

double DateArg(TscMethodHelper* c, int i) { return c->GetVParam(i).AsDateTime(); }

// Format's arguments: each element of the array becomes one typed argument.
std::vector<rtl::TVarRec> FormatArgs(const Variant& args) {
  // The order of the records matters, since the pattern's fields take them by position.
  std::vector<rtl::TVarRec> recs;
  auto add = [&recs](const Variant& v) {
    // The stored kind of the value, not its declared type, picks the argument type, which decides
    // the pattern letters it can serve.
    switch (v.VType()) {
      case rtl::varSmallint:
      case rtl::varInteger:
      case rtl::varShortInt:
      case rtl::varByte:
      case rtl::varWord:
        recs.emplace_back(int(v.AsInteger()));
        break;
      case rtl::varLongWord:
      case rtl::varInt64:
      case rtl::varUInt64:
        // Unsigned 32-bit values belong here rather than with the int group, because 4294967295
        // would not fit an int.
        recs.emplace_back(static_cast<long long>(v.AsInt64()));
        break;
      case rtl::varSingle:
      case rtl::varDouble:
      case rtl::varCurrency:
      case rtl::varDate:
        recs.emplace_back(v.AsExtended());
        break;
      case rtl::varBoolean:
        recs.emplace_back(v.AsBoolean());
        break;
      case rtl::varString:
        // Only this kind of text is cut to 255 characters; other text kinds reach the default
        // branch without that cut.
        recs.emplace_back(v.AsString().left(255));
        break;
      default:
        recs.emplace_back(rtl::VarToStr(v));
        break;
    }
  };
  if (args.IsArray()) {
    // The bounds come from the array itself, so it need not start at 0. An empty array has its
    // high bound below its low one and adds nothing.
    for (rtl::Integer i = args.LowBound(1); i <= args.HighBound(1); ++i) add(args[i]);
  } else if (!args.IsNull() && !args.IsEmpty()) {
    // A single value passed in place of an array counts as one argument, while Null or an unset
    // value leaves the list empty.
    add(args);
  }
  return recs;
}

// A function's text of at most `length` characters, made by `make` once it
// is held to the script's text limit and charged to its memory: nothing of
// a text that may not be made is made.
template <typename Make>
Variant MadeText(qint64 length, Make make) {
  // The length may be an upper bound rather than the exact size; Trim, for one, passes the size
  // before trimming. It must never be too small, or the text made would exceed what was checked.
  CheckScriptTextLength(length);
  // The maker runs before this returns, which is why callers can capture their local strings by
  // reference.
  return Variant(make());
}

// Length of Copy(s, from, count): clipped at both ends.
qint64 CopyLength(qint64 size, qint64 from, qint64 count) {
  // A position below 1 counts as 1, and the result is zero-based. The 64-bit type keeps the
  // arithmetic from overflowing with extreme script values.
  const qint64 start = std::max<qint64>(from, 1) - 1;
  // With size 5, from 4 and count 10, start is 3 and min(10, 2) gives 2. From 9 leaves 5 - 8 = -3,
  // which the clamp turns into 0, as it does a negative count.
  return std::clamp<qint64>(std::min(count, size - start), 0, size);
}

int DaysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Must come before the table lookup, which would otherwise read outside the twelve entries.
  if (month < 1 || month > 12)
    throw rtl::EConvertError(QStringLiteral("Invalid month %1").arg(month));
  // February 2024 gives 28 + 1 = 29, and February 1900 stays at 28 because century years are leap
  // years only when divisible by 400.
  return kDays[month - 1] + (month == 2 && rtl::IsLeapYear(rtl::Word(year)) ? 1 : 0);
}

String NameCase(const String& s) {
  // Lowering everything first means capitals inside a word are lost: "mcDONALD smith" becomes
  // "Mcdonald Smith".
  String r = rtl::AnsiLowerCase(s);
  // Only a space starts a new word, so "mary-ann" becomes "Mary-ann". The test for the first
  // position comes first, which keeps the look at the previous character inside the text.
  for (qsizetype i = 0; i < r.size(); ++i)
    if (i == 0 || r[i - 1] == QLatin1Char(' ')) r[i] = rtl::AnsiUpperChar(r[i]);
  return r;
}

// Serves both Delete and DeleteStr. It works on a local copy and then stores the outcome in the
// var parameter.
Variant DeleteText(TscMethodHelper* c) {
  String s = S(c, 0);
  // The text written back is a copy of what is left, when anything goes.
  const rtl::Integer from = I(c, 1);
  const rtl::Integer count = I(c, 2);
  // A position below 1 removes nothing here, whereas CopyLength alone would treat it as 1. For
  // "abcdef" with from 3 and count 2, removed is 2 and a text of 4 characters is checked.
  const qint64 removed = from < 1 ? 0 : CopyLength(s.size(), from, count);
  if (removed > 0) CheckScriptTextLength(s.size() - removed);
  rtl::Delete(s, from, count);
  // Without this the script's variable would keep its old text, since only the copy was shortened.
  c->SetVParam(0, Variant(s));
  // Procedures have no result, but the shared function signature demands a Variant, so they return
  // a 0 that carries no meaning.
  return Variant(0);
}

// One row of the function table. The argument indexes used in Call count from 0 and must follow
// the parameter order in Declaration, as nothing here ties the two together.
struct Function {
  const char* Category;
  // The function's name, parameters, defaults and result type appear nowhere else, so this text is
  // what the script learns of it.
  const char* Declaration;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  Fn Call;
};

// A new built-in needs only a new row, since the constructor registers whatever stands here.
const Function kFunctions[] = {
    // conversions
    {"ctConv", "function IntToStr(i: Integer): String",
     [](TscMethodHelper* c) { return Variant(rtl::IntToStr(c->ParamValue(0).AsInt64())); }},
    {"ctConv", "function FloatToStr(e: Extended): String",
     [](TscMethodHelper* c) { return Variant(rtl::FloatToStr(c->GetVParam(0).AsExtended())); }},
    {"ctConv", "function DateToStr(e: Extended): String",
     [](TscMethodHelper* c) { return Variant(rtl::DateToStr(DateArg(c, 0))); }},
    {"ctConv", "function TimeToStr(e: Extended): String",
     [](TscMethodHelper* c) { return Variant(rtl::TimeToStr(DateArg(c, 0))); }},
    {"ctConv", "function DateTimeToStr(e: Extended): String",
     [](TscMethodHelper* c) { return Variant(rtl::DateTimeToStr(DateArg(c, 0))); }},
    {"ctConv", "function BoolToStr(B: Boolean): string;",
     [](TscMethodHelper* c) { return Variant(rtl::BoolToStr(c->GetVParam(0).AsBoolean())); }},
    {"ctConv", "function VarToStr(v: Variant): String",
     [](TscMethodHelper* c) { return Variant(rtl::VarToStr(c->GetVParam(0))); }},
    {"ctConv", "function StrToInt(s: String): Integer",
     [](TscMethodHelper* c) { return Variant(rtl::StrToInt(S(c, 0))); }},
    {"ctConv", "function StrToInt64(s: String): Int64",
     [](TscMethodHelper* c) { return Variant(static_cast<long long>(rtl::StrToInt64(S(c, 0)))); }},
    {"ctConv", "function StrToFloat(s: String): Extended",
     [](TscMethodHelper* c) { return Num(double(rtl::StrToFloat(S(c, 0)))); }},
    {"ctConv", "function StrToDate(s: String): Extended",
     [](TscMethodHelper* c) { return Date(rtl::StrToDate(S(c, 0))); }},
    {"ctConv", "function StrToTime(s: String): Extended",
     [](TscMethodHelper* c) { return Date(rtl::StrToTime(S(c, 0))); }},
    {"ctConv", "function StrToDateTime(s: String): Extended",
     [](TscMethodHelper* c) { return Date(rtl::StrToDateTime(S(c, 0))); }},
    {"ctConv", "function StrToBool(const S: string): Boolean;",
     [](TscMethodHelper* c) { return Variant(c->GetVParam(0).AsBoolean()); }},
    // formatting: every pattern is read by the runtime library's own
    // formatter, never handed to printf
    {"ctFormat", "function Format(Fmt: String; Args: array): String",
     [](TscMethodHelper* c) {
       // Field widths in the pattern can make the result far longer than the arguments, so the
       // length check is handed to the formatter instead of being done here beforehand.
       return Variant(rtl::Format(S(c, 0), FormatArgs(c->GetVParam(1)), CheckScriptTextLength));
     }},
    {"ctFormat", "function FormatFloat(Fmt: String; Value: Extended): String",
     [](TscMethodHelper* c) {
       // Each character of the pattern writes at most two (a digit and a
       // thousand separator), besides the digits of a large value.
       const String pattern = S(c, 0);
       // A pattern of 10 characters is checked as 2 * 10 + 64 = 84, an allowance and not the final
       // length.
       return MadeText(2 * qint64(pattern.size()) + 64, [&] {
         return rtl::FormatFloat(pattern, c->ParamValue(1).AsExtended() * 1.0L);
       });
     }},
    {"ctFormat", "function FormatDateTime(Fmt: String; DateTime: TDateTime): String",
     [](TscMethodHelper* c) {
       // One pattern letter can expand to a whole date or month name, so here too the formatter is
       // given the check.
       return Variant(rtl::FormatDateTime(S(c, 0), DateArg(c, 1), CheckScriptTextLength));
     }},
    {"ctFormat", "function FormatMaskText(EditMask: string; Value: string): string",
     [](TscMethodHelper* c) {
       // A mask's places, then what of the value they had no room for.
       const String mask = S(c, 0);
       const String value = S(c, 1);
       // Mask and value lengths are added as the upper bound: a mask of 8 and a value of 10 are
       // checked as 18, even when they overlap in the result.
       return MadeText(qint64(mask.size()) + value.size(),
                       [&] { return rtl::FormatMaskText(mask, value); });
     }},
    // dates
    {"ctDate", "function EncodeDate(Year, Month, Day: Word): TDateTime",
     [](TscMethodHelper* c) { return Date(rtl::EncodeDate(W(c, 0), W(c, 1), W(c, 2))); }},
    {"ctDate", "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)",
     [](TscMethodHelper* c) {
       // The library fills these locals, and parameters 1 to 3 receive them afterwards as ints;
       // parameter 0 is the date and is left alone.
       rtl::Word y, m, d;
       rtl::DecodeDate(DateArg(c, 0), y, m, d);
       c->SetVParam(1, Variant(int(y)));
       c->SetVParam(2, Variant(int(m)));
       c->SetVParam(3, Variant(int(d)));
       return Variant(0);
     }},
    {"ctDate", "function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime",
     [](TscMethodHelper* c) { return Date(rtl::EncodeTime(W(c, 0), W(c, 1), W(c, 2), W(c, 3))); }},
    {"ctDate", "procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)",
     [](TscMethodHelper* c) {
       // Works as DecodeDate does, with four parts going to parameters 1 to 4.
       rtl::Word h, m, s, ms;
       rtl::DecodeTime(DateArg(c, 0), h, m, s, ms);
       c->SetVParam(1, Variant(int(h)));
       c->SetVParam(2, Variant(int(m)));
       c->SetVParam(3, Variant(int(s)));
       c->SetVParam(4, Variant(int(ms)));
       return Variant(0);
     }},
    {"ctDate", "function Date: TDateTime", [](TscMethodHelper*) { return Date(rtl::Date()); }},
    {"ctDate", "function Time: TDateTime", [](TscMethodHelper*) { return Date(rtl::Time()); }},
    {"ctDate", "function Now: TDateTime", [](TscMethodHelper*) { return Date(rtl::Now()); }},
    {"ctDate", "function DayOfWeek(aDate: TDateTime): Integer",
     [](TscMethodHelper* c) { return Variant(rtl::DayOfWeek(DateArg(c, 0))); }},
    {"ctDate", "function IsLeapYear(Year: Word): Boolean",
     [](TscMethodHelper* c) { return Variant(rtl::IsLeapYear(W(c, 0))); }},
    {"ctDate", "function DaysInMonth(nYear, nMonth: Integer): Integer",
     [](TscMethodHelper* c) { return Variant(DaysIn(I(c, 0), I(c, 1))); }},
    // texts
    {"ctString", "function Length(s: Variant): Integer",
     [](TscMethodHelper* c) {
       const Variant& v = c->ParamValue(0);
       // Both bounds are inclusive, hence the + 1: bounds 0 to 4 give 5, and an empty array with
       // bounds 0 to -1 gives 0.
       if (v.IsArray()) return Variant(v.HighBound(1) - v.LowBound(1) + 1);
       // Reads the size in place, so asking for the length of a long text does not copy it.
       if (const String* text = v.Text()) return Variant(int(text->size()));
       return Variant(int(v.AsString().size()));
     }},
    {"ctString", "function Copy(s: String; from, count: Integer): String",
     [](TscMethodHelper* c) {
       const String s = S(c, 0);
       const rtl::Integer from = I(c, 1);
       const rtl::Integer count = I(c, 2);
       // The same from and count go to the length estimate and to the copy itself, so the checked
       // length has to follow the library's clipping rules.
       return MadeText(CopyLength(s.size(), from, count),
                       [&] { return rtl::Copy(s, from, count); });
     }},
    {"ctString", "function Pos(substr, s: String): Integer",
     [](TscMethodHelper* c) { return Variant(rtl::Pos(S(c, 0), S(c, 1))); }},
    {"ctString", "procedure Delete(var s: String; from, count: Integer)", DeleteText},
    {"ctString", "procedure DeleteStr(var s: String; from, count: Integer)", DeleteText},
    {"ctString", "procedure Insert(s: String; var s2: String; pos: Integer)",
     [](TscMethodHelper* c) {
       // The var parameter is the second one, so the text being changed is read from index 1 and
       // written back there.
       String s2 = S(c, 1);
       const String s = S(c, 0);
       // The sum is the length after insertion, and it is checked before the target text grows.
       CheckScriptTextLength(qint64(s2.size()) + s.size());
       rtl::Insert(s, s2, I(c, 2));
       c->SetVParam(1, Variant(s2));
       return Variant(0);
     }},
    {"ctString", "function Uppercase(s: String): String",
     [](TscMethodHelper* c) {
       const String s = S(c, 0);
       return MadeText(s.size(), [&] { return rtl::AnsiUpperCase(s); });
     }},
    {"ctString", "function Lowercase(s: String): String",
     [](TscMethodHelper* c) {
       const String s = S(c, 0);
       return MadeText(s.size(), [&] { return rtl::AnsiLowerCase(s); });
     }},
    {"ctString", "function Trim(s: String): String",
     [](TscMethodHelper* c) {
       const String s = S(c, 0);
       return MadeText(s.size(), [&] { return rtl::Trim(s); });
     }},
    {"ctString", "function NameCase(s: String): String",
     [](TscMethodHelper* c) {
       const String s = S(c, 0);
       return MadeText(s.size(), [&] { return NameCase(s); });
     }},
    {"ctString", "function CompareText(s, s1: String): Integer",
     [](TscMethodHelper* c) { return Variant(rtl::AnsiCompareText(S(c, 0), S(c, 1))); }},
    {"ctString", "function Chr(i: Integer): Char",
     [](TscMethodHelper* c) { return Variant(QChar(char16_t(I(c, 0)))); }},
    {"ctString", "function Ord(ch: Char): Integer",
     [](TscMethodHelper* c) {
       const String s = S(c, 0);
       // Empty text gives 0 instead of reading a missing character. Longer text is accepted, and
       // only its first UTF-16 unit counts.
       return Variant(s.isEmpty() ? 0 : int(s[0].unicode()));
     }},
    {"ctString", "procedure SetLength(var S: Variant; L: Integer)",
     [](TscMethodHelper* c) {
       Variant v = c->GetVParam(0);
       // A negative length is treated as 0, which empties the text or array.
       const rtl::Integer length = std::max(0, I(c, 1));
       // An unset or Null variable is taken as text, so it becomes a string; only other values go
       // on to the array branch.
       if (rtl::VarIsStr(v) || v.IsEmpty() || v.IsNull()) {
         CheckScriptTextLength(length);
         String s = v.IsNull() ? String() : v.AsString();
         // Shortening cuts the end, while lengthening fills with zero characters: "ab" set to 4
         // keeps "ab" and gains two of them.
         s.resize(length, QChar(0));
         c->SetVParam(0, Variant(s));
       } else {
         // Charged before the resize, so that the memory is accounted for before it is taken.
         ChargeScriptArray(length);
         // The library expects the new high bound, not a count: for an array starting at 0, length
         // 5 means bound 4 and length 0 means bound -1.
         rtl::VarArrayRedim(v, length - 1);
         c->SetVParam(0, v);
       }
       return Variant(0);
     }},
    // mathematics
    {"ctMath", "function Round(e: Extended): Integer",
     [](TscMethodHelper* c) { return Int(rtl::Round(c->GetVParam(0).AsExtended())); }},
    {"ctMath", "function Trunc(e: Extended): Integer",
     [](TscMethodHelper* c) { return Int(rtl::Trunc(c->GetVParam(0).AsExtended())); }},
    {"ctMath", "function Int(e: Extended): Integer",
     [](TscMethodHelper* c) { return Num(double(rtl::Int(c->GetVParam(0).AsExtended()))); }},
    {"ctMath", "function Frac(X: Extended): Extended",
     [](TscMethodHelper* c) { return Num(double(rtl::Frac(c->GetVParam(0).AsExtended()))); }},
    {"ctMath", "function Sqrt(e: Extended): Extended",
     [](TscMethodHelper* c) {
       const double x = F(c, 0);
       // std::sqrt would quietly return NaN for a negative number; throwing makes it an error the
       // script can notice.
       if (x < 0) throw rtl::EInvalidOp(QStringLiteral("Invalid floating point operation"));
       return Num(std::sqrt(x));
     }},
    {"ctMath", "function Abs(e: Extended): Extended",
     [](TscMethodHelper* c) { return Num(std::fabs(F(c, 0))); }},
    {"ctMath", "function Sin(e: Extended): Extended",
     [](TscMethodHelper* c) { return Num(std::sin(F(c, 0))); }},
    {"ctMath", "function Cos(e: Extended): Extended",
     [](TscMethodHelper* c) { return Num(std::cos(F(c, 0))); }},
    {"ctMath", "function ArcTan(X: Extended): Extended",
     [](TscMethodHelper* c) { return Num(std::atan(F(c, 0))); }},
    {"ctMath", "function Tan(X: Extended): Extended",
     [](TscMethodHelper* c) { return Num(std::sin(F(c, 0)) / std::cos(F(c, 0))); }},
    {"ctMath", "function Exp(X: Extended): Extended",
     [](TscMethodHelper* c) { return Num(std::exp(F(c, 0))); }},
    {"ctMath", "function Ln(X: Extended): Extended",
     [](TscMethodHelper* c) {
       const double x = F(c, 0);
       // Zero is refused as well as negative numbers, since std::log would give minus infinity for
       // it.
       if (x <= 0) throw rtl::EInvalidOp(QStringLiteral("Invalid floating point operation"));
       return Num(std::log(x));
     }},
    {"ctMath", "function Pi: Extended",
     [](TscMethodHelper*) { return Num(3.1415926535897932385); }},
    // the rest
    {"ctOther", "procedure Inc(var i: Integer; incr: Integer = 1)",
     [](TscMethodHelper* c) {
       // The declaration's default supplies 1 when the script omits the step, so parameter 1 is
       // read without a test. The sum is written back because the variable is a var parameter.
       c->SetVParam(0, ScriptPlus(c->GetVParam(0), c->GetVParam(1)));
       return Variant(0);
     }},
    {"ctOther", "procedure Dec(var i: Integer; decr: Integer = 1)",
     [](TscMethodHelper* c) {
       // Mirrors Inc, with the subtraction taken from ScriptMinus.
       c->SetVParam(0, ScriptMinus(c->GetVParam(0), c->GetVParam(1)));
       return Variant(0);
     }},
    {"ctOther", "procedure RaiseException(Param: String)",
     [](TscMethodHelper* c) -> Variant { throw rtl::Exception(S(c, 0)); }},
    {"ctOther", "procedure ShowMessage(Msg: Variant)",
     [](TscMethodHelper* c) {
       const String text = rtl::VarToStr(c->GetVParam(0));
       // Calling an empty std::function throws, so the test is needed before the call. Without a
       // handler the text is logged, unquoted.
       if (MessageHandler())
         MessageHandler()(text);
       else
         qInfo().noquote() << text;
       return Variant(0);
     }},
    {"ctOther", "procedure Randomize",
     [](TscMethodHelper*) {
       std::lock_guard guard(GeneratorLock());
       // Reseeding affects every script in the process, because they share the generator. The
       // clock's tick count makes the sequence differ from one call to the next.
       Generator().seed(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
       return Variant(0);
     }},
    {"ctOther", "function Random: Extended",
     [](TscMethodHelper*) {
       std::lock_guard guard(GeneratorLock());
       // The result is at least 0 and below 1. The lock covers the draw, so that scripts on
       // different threads cannot disturb the generator's state.
       return Num(std::uniform_real_distribution<double>(0.0, 1.0)(Generator()));
     }},
    {"ctOther", "function ValidInt(cInt: String): Boolean",
     [](TscMethodHelper* c) {
       // Needed only as a place for the parsed number; the function reports whether parsing
       // succeeded and discards the value.
       rtl::Integer v;
       return Variant(rtl::TryStrToInt(S(c, 0), v));
     }},
    {"ctOther", "function ValidFloat(cFlt: String): Boolean",
     [](TscMethodHelper* c) {
       rtl::Extended v;
       return Variant(rtl::TryStrToFloat(S(c, 0), v));
     }},
    {"ctOther", "function ValidDate(cDate: String): Boolean",
     [](TscMethodHelper* c) {
       const Variant arg = c->GetVParam(0);
       // A real date value is first written as date text, without a time part, so that the date
       // parser below can read it. Other values are judged by their own text.
       const String text =
           arg.VType() == rtl::varDate ? rtl::DateToStr(arg.AsDateTime()) : arg.AsString();
       rtl::TDateTime v;
       return Variant(rtl::TryStrToDate(text, v));
     }},
    {"ctOther", "function ExtractFilePath(const FileName: string): string;",
     [](TscMethodHelper* c) { return Variant(rtl::ExtractFilePath(S(c, 0))); }},
    {"ctOther", "function CreateOleObject(ClassName: String): Variant",
     [](TscMethodHelper* c) {
       // As the spreadsheet export does: only a program the registry lists.
       CheckScriptAccess(TscAccessKind::Automation, S(c, 0));
       // The access check comes first and uses the same class name, since creating the object can
       // already start another program.
       return Variant(automation::CreateOleObject(S(c, 0)));
     }},
    {"ctOther", "function VarArrayCreate(Bounds: Array; Typ: Integer): Variant",
     [](TscMethodHelper* c) {
       const Variant bounds = c->GetVParam(0);
       std::vector<rtl::Integer> b;
       // Anything other than an array leaves the list empty, and the test below then rejects it.
       if (bounds.IsArray())
         for (rtl::Integer i = bounds.LowBound(1); i <= bounds.HighBound(1); ++i)
           b.push_back(bounds[i].AsInteger());
       // Each dimension takes a low and a high bound, so the three values 0, 9, 1 are refused.
       if (b.empty() || b.size() % 2 != 0)
         throw rtl::EVariantBadIndexError(QStringLiteral("VarArrayCreate needs pairs of bounds"));
       // Charged before it is made (past 2^40 elements it is refused anyway).
       constexpr qint64 kMost = qint64(1) << 40;
       qint64 elements = 1;
       for (size_t i = 0; i < b.size(); i += 2) {
         // The bounds 0, 9, 1, 3 give lengths 10 and 3, so 30 elements. A high bound below the low
         // one counts as 0, and the 64-bit subtraction copes with extreme bounds.
         const qint64 length = std::max<qint64>(0, qint64(b[i + 1]) - b[i] + 1);
         // Dividing before multiplying avoids overflow: with two dimensions of 2^30, 2^40 / 2^30
         // is 1024, less than the 2^30 already counted, so the total stops at 2^40. The length > 0
         // test prevents a division by zero, and an empty dimension makes the total 0.
         elements = length > 0 && elements > kMost / length ? kMost : elements * length;
       }
       // Must stay ahead of the creation below, so a huge array is charged before any of its
       // memory is requested.
       ChargeScriptArray(elements);
       return rtl::VarArrayCreate(b, rtl::TVarType(I(c, 1)));
     }},
    {"ctOther", "function VarType(V: Variant): Integer",
     [](TscMethodHelper* c) { return Variant(int(c->GetVParam(0).VType())); }},
};

struct TypeName {
  const char* Name;
  TscVarType Typ;
};

// Many names share one kind: Byte, Word and Integer all register as fvtInt, and the date types as
// fvtFloat because dates are floating-point numbers. Int64 keeps a kind of its own.
const TypeName kTypes[] = {
    {"Byte", fvtInt},
    {"Word", fvtInt},
    {"Integer", fvtInt},
    {"Int64", fvtInt64},
    {"Longint", fvtInt},
    {"Cardinal", fvtInt},
    {"TColor", fvtInt},
    {"TAlphaColor", fvtInt},
    {"Boolean", fvtBool},
    {"Real", fvtFloat},
    {"Single", fvtFloat},
    {"Double", fvtFloat},
    {"Extended", fvtFloat},
    {"Currency", fvtFloat},
    {"TDate", fvtFloat},
    {"TTime", fvtFloat},
    {"TDateTime", fvtFloat},
    {"Char", fvtChar},
    {"String", fvtString},
    {"Variant", fvtVariant},
    {"Pointer", fvtVariant},
    {"Array", fvtArray},
    {"Constructor", fvtConstructor},
};

struct VarCode {
  const char* Name;
  int Value;
};

// Scripts can compare these numbers with the result of VarType. varArray is a flag added to an
// element type, and varTypeMask strips it: 8192 + 12 = 8204, and 8204 masked with 4095 gives 12
// again.
const VarCode kVarCodes[] = {
    {"varEmpty", 0},     {"varNull", 1},      {"varSmallint", 2},    {"varInteger", 3},
    {"varSingle", 4},    {"varDouble", 5},    {"varCurrency", 6},    {"varDate", 7},
    {"varOleStr", 8},    {"varDispatch", 9},  {"varError", 10},      {"varBoolean", 11},
    {"varVariant", 12},  {"varUnknown", 13},  {"varShortInt", 16},   {"varByte", 17},
    {"varWord", 18},     {"varLongWord", 19}, {"varInt64", 20},      {"varStrArg", 72},
    {"varString", 256},  {"varAny", 257},     {"varTypeMask", 4095}, {"varArray", 8192},
    {"varByRef", 16384},
};

}  // namespace

TscMessageHandler SetScriptMessageHandler(TscMessageHandler handler) {
  // Moving leaves the stored handler in an unspecified state, so the assignment must follow at
  // once. Returning the old one lets a caller restore it later, and installing an empty handler
  // brings back logging.
  TscMessageHandler previous = std::move(MessageHandler());
  MessageHandler() = std::move(handler);
  return previous;
}

TscSysFunctions::TscSysFunctions(TscScript* script) : TscRTTIModule(script) {
  // The types go in first because the constants, variables and function declarations that follow
  // refer to them by name.
  for (const TypeName& t : kTypes) script->AddType(QString::fromLatin1(t.Name), t.Typ);
  script->AddConst(QStringLiteral("True"), QStringLiteral("Boolean"), Variant(true));
  script->AddConst(QStringLiteral("False"), QStringLiteral("Boolean"), Variant(false));
  // In scripts nil is the number 0, whereas Null is a genuine null variant, so the two are
  // different values.
  script->AddConst(QStringLiteral("nil"), QStringLiteral("Variant"), Variant(0));
  script->AddConst(QStringLiteral("Null"), QStringLiteral("Variant"), rtl::Null());
  // The helpers are found by these exact names, so renaming one means changing its users as well.
  script->Add(QStringLiteral("__StringHelper"), new TscStringHelper());
  script->Add(QStringLiteral("__ArrayHelper"),
              new TscArrayHelper(QStringLiteral("__ArrayHelper"), -1, fvtVariant, String()));
  // Both exception variables start as empty text, so a script may read them before any exception
  // has occurred.
  script->AddVariable(QStringLiteral("ExceptionClassName"), QStringLiteral("String"),
                      Variant(String()));
  script->AddVariable(QStringLiteral("ExceptionMessage"), QStringLiteral("String"),
                      Variant(String()));
  for (const Function& f : kFunctions) {
    // Copies the pointer so that the lambda holds it by value and does not refer to the loop
    // variable after the loop has ended.
    const Fn call = f.Call;
    // The wrapper drops the object, class and name arguments, since these functions belong to no
    // object, and passes on only the helper that carries the parameters.
    script->AddMethod(
        QString::fromLatin1(f.Declaration),
        TscCallMethodNewEvent([call](rtl::TObject*, const rtl::TClassInfo*, const String&,
                                     TscMethodHelper* caller) { return call(caller); }),
        QString::fromLatin1(f.Category), String());
  }
  // Registered as ordinary Integer constants, so scripts can use them in arithmetic and as the
  // type argument of VarArrayCreate.
  for (const VarCode& v : kVarCodes)
    script->AddConst(QString::fromLatin1(v.Name), QStringLiteral("Integer"), Variant(v.Value));
}

}  // namespace sc
