/*
 * Checks how a dynamically typed value behaves: the type and value its operators produce, how it
 * converts and compares, what it holds on to, and which exception reports a failure. Tables of
 * operands and expected results feed most of the arithmetic, comparison and formatting checks, and
 * ExpectSame insists on an equal type before an equal value. The tests share no data with one
 * another; the fixture only holds a format settings override. Object, automation and array tests
 * follow lifetimes and shared storage instead, so the order of their statements matters: a copy,
 * release or delete in one line sets up the next expectation.
 */
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/rtl/classes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"

namespace rtl {
namespace {

// The override is a member, so it is built before a test body starts and destroyed after it ends.
// Texts such as "2.5" are expected to read and print with a point, which depends on the settings
// in force.
class VariantTest : public ::testing::Test {
 protected:
  TFormatSettingsOverride FFormat{TFormatSettings::Invariant()};
};

// Same type and same value (compared through the variant's own equality).
void ExpectSame(const Variant& actual, const Variant& expected, const char* what) {
  // The type is checked on its own because equality crosses types: an integer 2 equals a double
  // 2.0, so comparing values alone would miss a result of the wrong type.
  EXPECT_EQ(VarTypeAsText(actual.VType()), VarTypeAsText(expected.VType())) << what;
  // For Null the type comparison above already says everything, so the value step is left out when
  // either side is Null.
  if (!expected.IsNull() && !actual.IsNull()) {
    EXPECT_TRUE(actual == expected) << what << ": " << VarToStr(actual).toStdString() << " vs "
                                    << VarToStr(expected).toStdString();
  }
}

// Each row fixes the result type as well as the value. Worked cases: True + 1 is -1 + 1 = 0; -7
// mod 3 is -7 - (-2 * 3) = -1; 7.5 div 2 first rounds 7.5 to the even 8 and then gives 4.
TEST_F(VariantTest, ArithmeticTable) {
  using Op = std::function<Variant(const Variant&, const Variant&)>;
  const Op add = [](const Variant& a, const Variant& b) { return a + b; };
  const Op sub = [](const Variant& a, const Variant& b) { return a - b; };
  const Op mul = [](const Variant& a, const Variant& b) { return a * b; };
  const Op div = [](const Variant& a, const Variant& b) { return a / b; };
  const Op idiv = VarIntDiv;
  const Op mod = VarMod;
  // 2^40 is too wide for a 32-bit integer but leaves room in Int64, so adding 1 stays there. Its
  // square is 2^80, past Int64, which forces the double result; powers of two are exact in a
  // double, so equality is a fair check.
  const Int64 big = Int64(1) << 40;
  struct Case {
    const char* what;
    Op op;
    // The C++ type of each literal chooses the variant type, so 5 and 5.0 are different
    // expectations. Writing 2 instead of 2.0 for 6 / 3 would demand an integer and fail.
    Variant a, b, expected;
  } cases[] = {
      {"int + int", add, 2, 3, 5},
      {"str + str concatenates", add, "2", "3", "23"},
      {"str + int converts the text", add, "2", 3, 5.0},
      {"int + str converts the text", add, 3, "2.5", 5.5},
      {"str - str is numeric", sub, "10", "4", 6.0},
      {"empty + int", add, Unassigned(), 7, 7},
      {"empty + str", add, Unassigned(), "x", "x"},
      {"bool + int: True is -1", add, true, 1, 0},
      {"int / int is a float", div, 7, 2, 3.5},
      {"int / int exact is still a float", div, 6, 3, 2.0},
      {"div", idiv, 7, 2, 3},
      {"div negative truncates", idiv, -7, 2, -3},
      {"mod", mod, 7, 3, 1},
      {"mod negative keeps the dividend's sign", mod, -7, 3, -1},
      {"div of floats rounds the operands", idiv, 7.5, 2, 4},
      {"int overflow becomes Int64", add, std::numeric_limits<int>::max(), 1,
       Int64(std::numeric_limits<int>::max()) + 1},
      {"int product overflow becomes Int64", mul, 65536, 65536, Int64(1) << 32},
      {"Int64 stays Int64", add, big, 1, big + 1},
      {"Int64 overflow becomes double", mul, big, big,
       static_cast<double>(big) * static_cast<double>(big)},
      {"double * int", mul, 1.5, 2, 3.0},
      {"date + int is a date", add, Variant::FromDate(100), 1, Variant::FromDate(101)},
      {"date - date is a number", sub, Variant::FromDate(100.5), Variant::FromDate(100), 0.5},
      {"currency + int", add, Variant::FromCurrency(1.25L), 1, Variant::FromCurrency(2.25L)},
      {"currency * int", mul, Variant::FromCurrency(0.1L), 3, Variant::FromCurrency(0.3L)},
  };
  for (const Case& c : cases) ExpectSame(c.op(c.a, c.b), c.expected, c.what);
}

// Null absorbs whatever it is combined with, on either side, while an empty value takes part as
// zero. The two must not be mixed up: an empty operand together with Null still gives Null.
TEST_F(VariantTest, NullPropagatesAndEmptyActsAsZero) {
  const Variant n = Null();
  // "a" is in the list because it is no number: Null has to be noticed before any text is
  // converted, otherwise these operations would raise a cast error.
  for (const Variant& other :
       {Variant(1), Variant("a"), Variant(2.5), Variant(true), Unassigned()}) {
    EXPECT_TRUE((n + other).IsNull());
    EXPECT_TRUE((other - n).IsNull());
    EXPECT_TRUE((n * other).IsNull());
    EXPECT_TRUE((other / n).IsNull());
    EXPECT_TRUE(VarIntDiv(n, other).IsNull());
    EXPECT_TRUE(VarAnd(other, n).IsNull());
    EXPECT_TRUE(VarOr(n, other).IsNull());
  }
  EXPECT_TRUE(VarNot(n).IsNull());
  EXPECT_TRUE((-n).IsNull());
  EXPECT_EQ((Unassigned() * 5).AsInteger(), 0);
  // Two empty operands give an integer 0, not another empty value.
  ExpectSame(Unassigned() + Unassigned(), 0, "empty + empty");
}

// The exception depends on the operator, not on the operand types: / raises EZeroDivide even for
// two integers, because it divides as floating point, while div and mod raise EDivByZero.
TEST_F(VariantTest, DivisionByZeroRaises) {
  EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(0) / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(1.5) / Variant(0.0), EZeroDivide);
  // An empty divisor counts as 0, and in the next line texts are converted first, so both reach
  // the same zero check.
  EXPECT_THROW(Variant(1) / Unassigned(), EZeroDivide);
  EXPECT_THROW(Variant("1") / Variant("0"), EZeroDivide);
  EXPECT_THROW(VarIntDiv(1, 0), EDivByZero);
  EXPECT_THROW(VarMod(1, 0), EDivByZero);
  EXPECT_THROW(VarIntDiv(1, 0.4), EDivByZero);  // 0.4 rounds to 0
  // Results beyond double are raised too, never infinity.
  EXPECT_THROW(Variant(1e308) * Variant(10), EOverflow);
  // The quotient would be 1e616, far above the largest double of about 1.8e308.
  EXPECT_THROW(Variant(1e308) / Variant(1e-308), EOverflow);
  // The quotient would be 2^63, one more than the largest Int64, so there is no wider integer to
  // move to and the call raises.
  EXPECT_THROW(VarIntDiv(Int64(std::numeric_limits<Int64>::min()), -1), EIntOverflow);
  // The remainder is 0 and fits, yet C++ leaves % undefined for this pair because the quotient
  // does not fit. The operation therefore needs its own handling of the case.
  EXPECT_EQ(VarMod(Int64(std::numeric_limits<Int64>::min()), -1).AsInt64(), 0);
}

// Separates three kinds of failure: text or Null that cannot be converted, a number outside the
// target's range, and an operator that does not accept the operand at all. Callers can catch each
// by its class or all of those caught here as EVariantError.
TEST_F(VariantTest, ConversionErrorsRaiseWithMessage) {
  try {
    // Text plus an integer is computed in floating point, which is why the message names Double
    // and not Integer as the target.
    Variant("abc") + Variant(1);
    FAIL();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(
        e.Message(),
        QStringLiteral("Could not convert variant of type (UnicodeString) into type (Double)"));
  }
  try {
    // Byte text is reported as String and wide text as UnicodeString, so the message tells which
    // kind of text failed.
    Variant(AnsiString("x")).AsInteger();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Could not convert variant of type (String) into type (Integer)"));
  }
  EXPECT_THROW(Null().AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Null().AsString(), EVariantTypeCastError);
  EXPECT_THROW(Variant("yes?").AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(Variant("x").AsDateTime(), EVariantTypeCastError);
  // 2^40 is a valid number that does not fit the 32-bit target, hence an overflow error and not a
  // cast error. The same goes for 300 into a byte, whose limit is 255.
  EXPECT_THROW(Variant(Int64(1) << 40).AsInteger(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e300).AsInt64(), EVariantOverflowError);
  EXPECT_THROW(VarAsType(300, varByte), EVariantOverflowError);
  // Comparing a number with text converts the text, so an ordering operator can raise and is not
  // just a yes or no.
  EXPECT_THROW(Variant(1) < Variant("one"), EVariantTypeCastError);
  const Variant arr = VarArrayOf({1, 2});
  // Operators, equality included, reject arrays as an invalid operation, while asking an array for
  // its text is a failed conversion.
  EXPECT_THROW(arr + 1, EVariantInvalidOpError);
  EXPECT_THROW(arr == arr, EVariantInvalidOpError);
  EXPECT_THROW(arr.AsString(), EVariantTypeCastError);
}

// The results are not checked here, since a text may be valid for one conversion and not for
// another. What counts is that each call either returns or raises one of the four expected
// families.
TEST_F(VariantTest, OddTextsRaiseOnlyConversionErrors) {
  const char* texts[] = {"",
                         " ",
                         "-",
                         "+",
                         "$",
                         "$G",
                         "1e",
                         "1e99999",
                         "-1e99999",
                         "nan",
                         "inf",
                         "0x10",
                         "1,5",
                         "--1",
                         "99999999999999999999999",
                         "$FFFFFFFFFFFFFFFFFF",
                         "1.2.3",
                         "\t1",
                         "True",
                         "false",
                         "12:30",
                         "31/12/2024",
                         "31/02/2024",
                         "\xC3\xA9"};
  for (const char* t : texts) {
    const Variant v(t);
    // Swallows only the listed exception families. Anything else leaves the lambda and the test
    // body, where the test framework reports it as a failure.
    const auto quiet = [&](const std::function<void()>& f) {
      try {
        f();
      } catch (const EVariantError&) {
      } catch (const EConvertError&) {
      } catch (const EMathError&) {
      } catch (const EIntError&) {
      }
    };
    quiet([&] { (void)v.AsInteger(); });
    quiet([&] { (void)v.AsInt64(); });
    quiet([&] { (void)v.AsDouble(); });
    quiet([&] { (void)v.AsBoolean(); });
    quiet([&] { (void)v.AsDateTime(); });
    quiet([&] { (void)v.AsCurrencyUnits(); });
    quiet([&] { (void)(v + 1); });
    quiet([&] { (void)(v * v); });
    quiet([&] { (void)(v / 3); });
    quiet([&] { (void)VarIntDiv(v, 2); });
    quiet([&] { (void)VarAnd(v, true); });
    quiet([&] { (void)VarNot(v); });
    quiet([&] { (void)(-v); });
    quiet([&] { (void)(v < 1); });
    quiet([&] { (void)(v == Variant::FromDate(1)); });
    // The targets mix narrow integers, floating point, date, Boolean, text and object, so the
    // range checks and the conversions that make no sense for text are both reached.
    for (TVarType t2 : {varSmallint, varByte, varLongWord, varSingle, varCurrency, varDate,
                        varBoolean, varString, varObject}) {
      quiet([&] { (void)VarAsType(v, t2); });
    }
  }
  // A double result is always finite.
  EXPECT_THROW(Variant("1e308") * Variant("1e308"), EOverflow);
}

TEST_F(VariantTest, Conversions) {
  // True converts to -1, not 1, the value that also makes bitwise operations on it work.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(false).AsInteger(), 0);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // halves to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(-2.5).AsInt64(), -2);
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  EXPECT_EQ(Variant("$FF").AsInteger(), 255);
  EXPECT_EQ(Variant("2.5").AsDouble(), 2.5);
  EXPECT_TRUE(Variant("True").AsBoolean());
  // Text becomes a Boolean by its name or by its number, so "-1" is true just as "True" is.
  EXPECT_TRUE(Variant("-1").AsBoolean());
  EXPECT_FALSE(Variant(0.0).AsBoolean());
  EXPECT_EQ(VarToStr(Null()), QString());
  EXPECT_EQ(VarToStrDef(Null(), QStringLiteral("-")), QStringLiteral("-"));
  EXPECT_EQ(VarToStr(Unassigned()), QString());
  EXPECT_EQ(VarToStr(true), QStringLiteral("True"));
  EXPECT_EQ(VarToStr(12345), QStringLiteral("12345"));
  EXPECT_EQ(VarToStr(Int64(1) << 40), QStringLiteral("1099511627776"));
  EXPECT_EQ(VarToStr(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(VarToStr(Variant(7) / Variant(2)), QStringLiteral("3.5"));
  EXPECT_EQ(VarToStr(Variant(6) / Variant(3)), QStringLiteral("2"));
  // The text has to be made at single precision: 0.1f widened to a double is about 0.10000000149
  // and would print those extra digits.
  EXPECT_EQ(VarToStr(Variant(0.1f)), QStringLiteral("0.1"));
  EXPECT_EQ(VarToStr(AnsiString("abc")), QStringLiteral("abc"));

  ExpectSame(VarAsType("12", varInteger), 12, "text to integer");
  ExpectSame(VarAsType(12, varUString), "12", "integer to text");
  ExpectSame(VarAsType(1, varBoolean), true, "integer to Boolean");
  EXPECT_EQ(VarAsType(200, varByte).VType(), varByte);
  // Converting to the Null or empty type drops the value and succeeds for an ordinary number.
  EXPECT_TRUE(VarAsType(5, varNull).IsNull());
  EXPECT_TRUE(VarAsType(5, varEmpty).IsEmpty());
  // Currency is kept as a count of ten-thousandths: 1.23456 is 12345.6 units, which rounds to
  // 12346.
  EXPECT_EQ(Variant::FromCurrency(1.23456L).AsCurrencyUnits(), 12346);
}

// The predicates look at the stored type and not at the content: the text "1" is not numeric
// although it converts to a number, while a date is numeric and a Boolean is ordinal.
TEST_F(VariantTest, TypePredicates) {
  EXPECT_EQ(VarType(Variant(1)), varInteger);
  EXPECT_EQ(VarType(Variant(Int64(1))), varInt64);
  EXPECT_EQ(VarType(Variant("s")), varUString);
  EXPECT_EQ(VarType(Variant(AnsiString("s"))), varString);
  EXPECT_EQ(VarType(Variant(1.0)), varDouble);
  EXPECT_EQ(VarType(Null()), varNull);
  EXPECT_EQ(VarType(Variant()), varEmpty);
  EXPECT_TRUE(VarIsStr(AnsiString("a")));
  EXPECT_FALSE(VarIsStr(1));
  EXPECT_TRUE(VarIsOrdinal(true));
  EXPECT_TRUE(VarIsNumeric(Variant::FromDate(1)));
  EXPECT_FALSE(VarIsNumeric("1"));
  EXPECT_FALSE(VarIsOrdinal(1.0));
  EXPECT_TRUE(VarIsNullOrEmpty(Null()));
  EXPECT_TRUE(VarIsNullOrEmpty(Variant()));
}

// Two Booleans give a Boolean. As soon as an integer takes part the operation is bitwise: 12 is
// 1100 and 10 is 1010, so and gives 1000 = 8 and xor gives 0110 = 6.
TEST_F(VariantTest, LogicalAndBitwise) {
  ExpectSame(VarAnd(true, false), false, "and of Booleans");
  ExpectSame(VarOr(true, false), true, "or of Booleans");
  ExpectSame(VarXor(true, true), false, "xor of Booleans");
  ExpectSame(VarAnd(12, 10), 8, "and of integers");
  ExpectSame(VarOr(12, 3), 15, "or of integers");
  ExpectSame(VarXor(12, 10), 6, "xor of integers");
  // -1 has every bit set, so combining it with 3 leaves 3 unchanged, and the result is an integer.
  ExpectSame(VarAnd(true, 3), 3, "Boolean with integer is bitwise (True = -1)");
  ExpectSame(VarNot(true), false, "not Boolean");
  ExpectSame(VarNot(0), -1, "not integer");
  // Text beside a Boolean is read as a Boolean, so the result stays Boolean and does not turn into
  // a bit pattern.
  ExpectSame(VarAnd("True", true), true, "text with Boolean");
  ExpectSame(VarShl(1, 4), 16, "shl");
  ExpectSame(VarShr(256, 4), 16, "shr");
  ExpectSame(-Variant(5), -5, "neg");
  // The negated minimum is 2147483648, one above the largest 32-bit integer. The cast on the
  // expected side comes before the minus, since negating the plain int would overflow in C++.
  ExpectSame(-Variant(std::numeric_limits<int>::min()), -Int64(std::numeric_limits<int>::min()),
             "neg of MinInt becomes Int64");
  ExpectSame(-Variant("2.5"), -2.5, "neg of text");
}

// Comparison sorts Null below everything else listed here, even an empty value or an empty text,
// and equal to itself. An empty value adapts to its partner: it equals 0 and also "". In the last
// row 2^62 and 2^62 + 1 round to the same double, so Int64 values have to be compared as integers.
TEST_F(VariantTest, ComparisonTable) {
  struct Case {
    const char* what;
    Variant a, b;
    TVariantRelationship expected;
  } cases[] = {
      {"ints", 1, 2, vrLessThan},
      {"int and double", 2, 2.0, vrEqual},
      {"int and Int64", 3, Int64(3), vrEqual},
      {"text and number", "10", 9, vrGreaterThan},  // numeric, not text order
      {"texts", "10", "9", vrLessThan},             // text order
      {"texts", "a", "b", vrLessThan},
      {"text equal", "abc", "abc", vrEqual},
      {"True is -1", true, -1, vrEqual},
      {"False < True", false, true, vrLessThan},
      {"text and Boolean", "True", true, vrEqual},
      {"empty and zero", Unassigned(), 0, vrEqual},
      {"empty and empty text", Unassigned(), "", vrEqual},
      {"empty and empty", Unassigned(), Unassigned(), vrEqual},
      {"Null and Null", Null(), Null(), vrEqual},
      {"Null below a number", Null(), -1000, vrLessThan},
      {"a text above Null", "", Null(), vrGreaterThan},
      {"Null and empty", Null(), Unassigned(), vrLessThan},
      {"dates and numbers", Variant::FromDate(2), 1.5, vrGreaterThan},
      {"currency", Variant::FromCurrency(1.5L), 1.5, vrEqual},
      {"big Int64", Int64(1) << 62, (Int64(1) << 62) + 1, vrLessThan},
  };
  for (const Case& c : cases) EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected) << c.what;

  EXPECT_NE(VarCompareValue("a", "A"), vrEqual);  // case matters
  EXPECT_TRUE(Variant(1) == 1.0);
  EXPECT_TRUE(Variant("a") != Variant("b"));
  // Unlike arithmetic, the comparison operators do not pass Null on; they give a plain true or
  // false, which makes Null == Null true.
  EXPECT_TRUE(Null() == Null());
  EXPECT_FALSE(Null() == 0);
  EXPECT_TRUE(Null() != 0);
  EXPECT_TRUE(Null() <= Null());
  EXPECT_TRUE(Variant(1) >= Null());
}

// The variant refers to an object on the stack and must not delete it. A null object pointer and
// the integer 0 stand for each other, but another integer such as 5 is refused as an object.
TEST_F(VariantTest, ObjectReferences) {
  TObject object;
  const Variant v(&object);
  EXPECT_EQ(v.VType(), varObject);
  EXPECT_EQ(v.AsObject(), &object);
  EXPECT_TRUE(v == Variant(&object));
  EXPECT_FALSE(v == Variant(static_cast<TObject*>(nullptr)));
  EXPECT_TRUE(Variant(static_cast<TObject*>(nullptr)) == 0);
  EXPECT_EQ(Variant(0).AsObject(), nullptr);
  EXPECT_THROW(v + 1, EVariantInvalidOpError);
  EXPECT_THROW(Variant(5).AsObject(), EVariantTypeCastError);
}

// A reference does not keep its object alive, but it must find out that the object is gone and
// raise before the dangling pointer is used.
TEST_F(VariantTest, FreedObjectsRaiseInsteadOfBeingUsed) {
  auto* object = new TComponent(nullptr);
  const Variant v(object);
  // Copied while the object still exists, so the deletion has to reach both values and not just
  // the one built from the pointer.
  const Variant copy = v;
  EXPECT_EQ(copy.AsObject(), object);
  delete object;
  EXPECT_THROW(v.AsObject(), EVariantFreedObjectError);
  EXPECT_THROW(copy.AsObject(), EVariantFreedObjectError);
  // The reference keeps its identity: equal to its copies, never nil, and
  // not the reference of an object made later in the same memory.
  EXPECT_TRUE(v == copy);
  EXPECT_FALSE(v == Variant(static_cast<TObject*>(nullptr)));
  EXPECT_FALSE(v == 0);
  // The allocator may hand back the address just freed. An address alone therefore cannot identify
  // the object: the old reference must stay dead and unequal even when both pointers match.
  auto* next = new TComponent(nullptr);
  const Variant fresh(next);
  EXPECT_FALSE(v == fresh);
  EXPECT_EQ(fresh.AsObject(), next);
  EXPECT_THROW(v.AsObject(), EVariantFreedObjectError);
  delete next;
  EXPECT_THROW(fresh.AsObject(), EVariantFreedObjectError);
}

// An automation object of the test: a property "Value" and the methods
// "Add(n)" and "Fail".
class TCounter : public IDispatchObject {
 public:
  // Names match without regard to case. For the property, the bits in kinds decide between storing
  // and reading; for the method they are ignored. An unknown name ends in an exception that
  // carries the code, source and description the caller can inspect.
  Variant Invoke(const String& name, unsigned kinds, const std::vector<Variant>& args,
                 bool wantResult) override {
    // Recorded before the name is looked up, so a call that fails is logged too. The entry holds
    // name, kinds, argument count and the result flag: "value/4/1/0" is a property put with one
    // argument and no result wanted.
    Calls.push_back(name + QStringLiteral("/%1/%2/%3").arg(kinds).arg(args.size()).arg(wantResult));
    if (name.compare(QStringLiteral("Value"), Qt::CaseInsensitive) == 0) {
      if (kinds & (dispPropertyPut | dispPropertyPutRef)) {
        // The new value is the last argument, and a put must bring at least one, since back() on
        // an empty vector is undefined.
        Value = args.back();
        return Variant();
      }
      return Value;
    }
    if (name.compare(QStringLiteral("Add"), Qt::CaseInsensitive) == 0) {
      // The sum uses variant addition, so its type follows the operands. A call without arguments
      // throws from at() before Value is changed.
      Value = Value + args.at(0);
      return Value;
    }
    throw EDispatchError(QStringLiteral("Unknown name"), 0x80020006u, QStringLiteral("Counter"),
                         QStringLiteral("No member ") + name);
  }
  // Begins as an integer 0 and not as an empty value, so reading it before any put gives a number.
  Variant Value = 0;
  QStringList Calls;
};

// Ownership is shared between variants and plain pointers, and the weak pointer watches the object
// without adding an owner.
TEST_F(VariantTest, AutomationObjectsAreSharedAndCalledByName) {
  auto counter = std::make_shared<TCounter>();
  std::weak_ptr<TCounter> alive = counter;
  Variant v{std::shared_ptr<IDispatchObject>(counter)};
  // From here the variant is the only owner, so the later calls prove that it keeps the object
  // alive.
  counter.reset();
  EXPECT_EQ(v.VType(), varDispatch);
  EXPECT_EQ(VarTypeAsText(v.VType()), "Dispatch");
  Variant copy = v;
  EXPECT_TRUE(copy == v);
  EXPECT_FALSE(v == 0);

  const auto object = copy.AsDispatch();
  object->Invoke("value", dispPropertyPut, {Variant(40)}, false);
  EXPECT_EQ(object->Invoke("ADD", dispMethod | dispPropertyGet, {Variant(2)}, true).AsInteger(),
            42);
  // 40 was put and 2 added through the copy; reading 42 through the first variant shows that both
  // lead to one object and not to duplicates.
  EXPECT_EQ(v.AsDispatch()->Invoke("Value", dispMethod | dispPropertyGet, {}, true).AsInteger(),
            42);
  // The log keeps the spelling of each caller, although the names were matched without regard to
  // case.
  EXPECT_EQ(alive.lock()->Calls, QStringList({"value/4/1/0", "ADD/3/1/1", "Value/3/0/1"}));
  try {
    object->Invoke("Explode", dispMethod, {}, false);
    ADD_FAILURE() << "no error";
  } catch (const EDispatchError& e) {
    EXPECT_EQ(e.Code(), 0x80020006u);
    EXPECT_EQ(e.Source(), "Counter");
    EXPECT_EQ(e.Description(), "No member Explode");
    EXPECT_EQ(e.HelpFile(), "");
  }
  EXPECT_THROW(v + 1, EVariantInvalidOpError);
  EXPECT_THROW(v.AsString(), EVariantTypeCastError);
  EXPECT_THROW(Variant(5).AsDispatch(), EVariantTypeCastError);
  // An empty value yields a null pointer instead of raising, and storing a null pointer yields an
  // empty value, so the two convert into each other.
  EXPECT_EQ(Variant().AsDispatch(), nullptr);
  EXPECT_TRUE(Variant(std::shared_ptr<IDispatchObject>()).IsEmpty());

  // The object lives as long as a value holds it.
  v.Clear();
  EXPECT_FALSE(alive.expired());
  copy = Variant(1);
  EXPECT_FALSE(alive.expired());  // `object` still holds it
}

// Runs every ordered pair of payloads, equal kinds included, because assignment has to release the
// old payload and take over the new one correctly whatever the two are.
TEST_F(VariantTest, EveryPayloadCopiesMovesAndReplacesAnother) {
  EXPECT_LE(sizeof(Variant), 32u);
  TObject object;
  auto counter = std::make_shared<TCounter>();
  // The order matters: the array at index 10 is picked by position further down, so new entries
  // belong at the end.
  const std::vector<Variant> values = {
      Variant(),
      Null(),
      Variant(7),
      Variant(static_cast<long long>(1) << 40),
      Variant(2.5),
      Variant::FromCurrency(1.2345L),
      Variant(true),
      Variant(String(QStringLiteral("łąka"))),
      Variant(AnsiString("bytes")),
      VarAsType(Variant(String("ole")), varOleStr),
      VarArrayOf({Variant(1), Variant("two"), VarArrayOf({Variant(3)})}),
      Variant(&object),
      Variant(TObject::StaticClass()),
      Variant(std::shared_ptr<IDispatchObject>(counter)),
  };
  // Arrays need their own branch because == raises for them. It fits only the array in this list:
  // it compares the text at index 1 and the first element of the array nested at index 2.
  auto same = [](const Variant& a, const Variant& b) {
    if (a.VType() != b.VType()) return false;
    if (a.IsArray()) return a[1] == b[1] && a[2][0] == b[2][0];
    return a.IsNull() || a == b;
  };
  for (const Variant& from : values) {
    for (const Variant& to : values) {
      SCOPED_TRACE(VarTypeAsText(from.VType()).toStdString() + " over " +
                   VarTypeAsText(to.VType()).toStdString());
      Variant target = to;
      target = from;  // copy over another payload
      EXPECT_TRUE(same(target, from));
      Variant source = from;
      Variant moved = to;
      moved = std::move(source);  // move over another payload
      EXPECT_TRUE(same(moved, from));
      // A moved-from variant becomes empty instead of keeping a leftover payload, so it can be
      // read, assigned or destroyed afterwards.
      EXPECT_TRUE(source.IsEmpty());
      Variant constructed(std::move(moved));
      EXPECT_TRUE(same(constructed, from));
    }
    Variant self = from;
    const Variant& alias = self;
    // Both sides are the same object here. Releasing the target's payload before reading the
    // source would lose the value.
    self = alias;
    EXPECT_TRUE(same(self, from));
  }
  // A value replaced by one of its own elements.
  Variant nested = values[10];
  // The right side lives inside the array that this assignment gives up, so it must be secured
  // first. What remains is the inner array, whose element 0 is 3.
  nested = nested[2];
  EXPECT_EQ(nested[0].AsInteger(), 3);
  // Arrays stay copy-on-write.
  Variant a = values[10];
  // Writing to the copy separates its storage first; the array in the list still reads 1.
  a.Put(0, Variant(100));
  EXPECT_EQ(values[10][0].AsInteger(), 1);
  EXPECT_EQ(a[0].AsInteger(), 100);
}

// The format letter must suit the stored type: numbers are not turned into text for %s, while Null
// and empty values print as nothing.
TEST_F(VariantTest, ValuesAsFormatArguments) {
  struct Case {
    Variant Value;
    const char* Format;
    const char* Expected;
  } cases[] = {
      {Variant(42), "%d", "42"},
      {Variant::FromByte(200), "%3d", "200"},
      {Variant(4000000000u), "%d", "4000000000"},
      {Variant(static_cast<long long>(1) << 40), "%d", "1099511627776"},
      {Variant(2.5), "%.2f", "2.50"},
      {Variant::FromCurrency(3.1416L), "%.3f", "3.142"},
      {Variant::FromDate(45000.5), "%.1f", "45000.5"},
      {Variant(String("tekst")), "[%s]", "[tekst]"},
      {Variant(AnsiString(300, 'x')), "%s", nullptr},  // cut to 255 characters
      {Null(), "[%s]", "[]"},
      {Variant(), "[%s]", "[]"},
  };
  for (const Case& c : cases) {
    const String text = Format(c.Format, {VarToVarRec(c.Value)});
    // A null Expected marks the long text row, where 300 characters go in and 255 come out.
    if (c.Expected)
      EXPECT_EQ(text, c.Expected) << c.Format;
    else
      EXPECT_EQ(text, String(255, QLatin1Char('x')));
  }
  EXPECT_THROW(Format("%s", {VarToVarRec(Variant(1))}), EConvertError);
  EXPECT_THROW(VarToVarRec(VarArrayOf({Variant(1)})), EVariantTypeCastError);
  TObject object;
  EXPECT_THROW(VarToVarRec(Variant(&object)), EVariantTypeCastError);
}

TEST_F(VariantTest, Arrays) {
  // Bounds come as inclusive pairs of low and high, so {0, 9} makes ten elements.
  Variant a = VarArrayCreate({0, 9}, varVariant);
  EXPECT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarType(a), varArray | varVariant);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1) - VarArrayLowBound(a, 1) + 1, 10);
  EXPECT_TRUE(a[3].IsEmpty());
  a.Put(3, "x");
  EXPECT_EQ(VarToStr(a[3]), QStringLiteral("x"));
  EXPECT_THROW(a[10], EVariantBadIndexError);
  EXPECT_THROW(a[-1], EVariantBadIndexError);
  // Two indexes for one dimension are refused just like an index out of range.
  EXPECT_THROW(a.GetElement({1, 1}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayHighBound(a, 2), EVariantBadIndexError);

  // Copies are independent.
  Variant b = a;
  b.Put(3, "y");
  EXPECT_EQ(VarToStr(a[3]), QStringLiteral("x"));
  EXPECT_EQ(VarToStr(b[3]), QStringLiteral("y"));

  // The argument is the new high bound and not a count: 4 leaves the elements 0 to 4, so the one
  // at 3 survives. Growing to 20 fills the added places with empty values.
  VarArrayRedim(a, 4);
  EXPECT_EQ(VarArrayHighBound(a, 1), 4);
  EXPECT_EQ(VarToStr(a[3]), QStringLiteral("x"));
  VarArrayRedim(a, 20);
  EXPECT_TRUE(a[20].IsEmpty());

  // Typed elements are converted when stored.
  Variant ints = VarArrayCreate({1, 3}, varInteger);
  // Elements of a typed array start with that type and not as empty values. Indexes here begin at
  // 1, following the low bound.
  EXPECT_EQ(ints[1].VType(), varInteger);
  ints.Put(2, "42");
  ExpectSame(ints[2], 42, "typed element");
  EXPECT_THROW(ints.Put(2, "forty"), EVariantTypeCastError);

  Variant texts = VarArrayCreate({0, 1}, varString);
  EXPECT_EQ(texts[0].VType(), varString);
  EXPECT_EQ(VarToStr(texts[1]), QString());

  // Several dimensions.
  Variant grid = VarArrayCreate({0, 2, 1, 3, 0, 1}, varVariant);
  // The six bounds describe 0..2, 1..3 and 0..1, which is 3 * 3 * 2 = 18 elements. The writes
  // below touch the two extreme corners, where a mistake in the offset calculation would show
  // first.
  EXPECT_EQ(VarArrayDimCount(grid), 3);
  grid.PutElement({2, 3, 1}, 7);
  grid.PutElement({0, 1, 0}, 8);
  ExpectSame(grid.GetElement({2, 3, 1}), 7, "3-D element");
  ExpectSame(grid.GetElement({0, 1, 0}), 8, "3-D element");
  EXPECT_TRUE(grid.GetElement({1, 2, 0}).IsEmpty());

  const Variant of = VarArrayOf({1, "two", 3.0});
  EXPECT_EQ(VarArrayHighBound(of, 1), 2);
  EXPECT_EQ(VarToStr(of[1]), QStringLiteral("two"));

  // Bad bounds and absurd sizes are refused.
  EXPECT_THROW(VarArrayCreate({5, 3}, varVariant), EVariantError);
  // A single bound has no partner, so it cannot describe a dimension.
  EXPECT_THROW(VarArrayCreate({0}, varVariant), EVariantError);
  EXPECT_THROW(VarArrayCreate({0, 2000000000}, varVariant), EVariantError);
  // A high bound one below the low bound is the accepted way to ask for no elements, while {5, 3}
  // above falls short by two and is refused.
  EXPECT_EQ(VarArrayHighBound(VarArrayCreate({0, -1}, varVariant), 1), -1);  // empty array
}

// What values keep: texts and arrays with what their elements keep; storage
// shared by copies counts once per measure, and arrays nested deep are
// measured to the bottom.
TEST_F(VariantTest, HeldBytes) {
  const String big(1000, QLatin1Char('x'));
  // Remembers the storage already counted. Passing the same set on continues one measure; clearing
  // it starts a new one.
  std::unordered_set<const void*> seen;
  EXPECT_EQ(VarHeldBytes(Variant(42), seen), 0u);
  // 1000 characters at two bytes each. The 42 above adds nothing, as it needs no storage outside
  // the variant.
  EXPECT_EQ(VarHeldBytes(Variant(big), seen), 2000u);
  EXPECT_EQ(VarHeldBytes(Variant(big), seen), 0u);  // the same text again
  seen.clear();
  EXPECT_EQ(VarHeldBytes(Variant(QStringLiteral("ab")), seen), 4u);
  EXPECT_EQ(VarHeldBytes(Variant(QStringLiteral("ab")), seen), 4u);  // short: each counts

  Variant a = VarArrayCreate({0, 3}, varVariant);
  a.Put(0, Variant(big));
  a.Put(1, Variant(big));
  seen.clear();
  // The array adds its four elements, and the text held by two of them is counted once.
  EXPECT_EQ(VarHeldBytes(a, seen), 4 * sizeof(Variant) + 2000);
  Variant copy = a;
  EXPECT_EQ(VarHeldBytes(copy, seen), 0u);  // shares a's elements
  copy.Put(2, Variant(1));                  // now its own
  // The write gave the copy four elements of its own, which are new to the set. The long text is
  // still shared and was already seen, so it adds nothing.
  EXPECT_EQ(VarHeldBytes(copy, seen), 4 * sizeof(Variant));

  Variant nested = Variant(big);
  for (int i = 0; i < 2000; ++i) nested = VarArrayOf({nested});
  seen.clear();
  // The first 2000 is the number of nested arrays with one element each; the second is the size in
  // bytes of the text at the bottom.
  EXPECT_EQ(VarHeldBytes(nested, seen), 2000 * sizeof(Variant) + 2000);
}

}  // namespace
}  // namespace rtl
