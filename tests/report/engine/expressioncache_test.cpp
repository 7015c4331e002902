// The expression cache: single expressions compiled once into wrapper
// functions of a private script that sees the report script's names.
#include "report/engine/expressioncache.h"

#include <gtest/gtest.h>

#include "platform/rtl/variant.h"
#include "report/script/helpers.h"
#include "report/script/script.h"

using namespace rpt;

namespace {

// Fixture that pairs a compiled report script with a cache built on it. SetUp runs the script, so
// each test starts with X at 20, and tests pass expressions to Calc, which hands main to the cache
// as the script to evaluate against.
class ExpressionCache : public testing::Test {
 protected:
  void SetUp() override {
    main.AddRTTI();
    main.SetMainProg(true);
    // Ev lets script code call back into the cache while one of its own procedures is running,
    // which is how the test of P gets an expression evaluated inside a procedure. Its error is
    // local and dropped, so a failing expression shows only in the returned value.
    main.AddMethod(QStringLiteral("function Ev(Text: String): Variant"),
                   sc::TscCallMethodNewEvent([this](rtl::TObject*, const rtl::TClassInfo*,
                                                    const String&, sc::TscMethodHelper* c) {
                     TrptExpressionError error;
                     return cache.Calc(rtl::VarToStr(c->GetVParam(0)), error, &main);
                   }));
    main.Lines().SetText(
        QStringLiteral("var X: Integer;\n"
                       "function Twice(A: Integer): Integer; begin Result := A * 2 end;\n"
                       "procedure P; begin X := Ev('X + 1') end;\n"
                       "begin X := 20 end."));
    ASSERT_TRUE(main.Compile()) << main.ErrorMsg().toStdString();
    // Running the main block is what sets X to 20; compiling alone would leave the values expected
    // below unfounded.
    main.Execute();
  }
  Variant Calc(const String& text, TrptExpressionError& error) {
    return cache.Calc(text, error, &main);
  }
  sc::TscScript main{nullptr};
  // Declared after main because it is constructed with main's address and so must also be
  // destroyed before it.
  TrptExpressionCache cache{&main};
};

TEST_F(ExpressionCache, ExpressionsSeeTheReportScriptsNames) {
  // With X at 20, X * 2 gives 40 and Twice(X) + 1 gives 2 * 20 + 1 = 41. Results are compared as
  // text, so the variant's exact type is not checked.
  const struct {
    const char* Text;
    Variant Expected;
  } cases[] = {
      {"1 + 2", Variant(3)},
      {"X * 2", Variant(40)},
      {"Twice(X) + 1", Variant(41)},
      {"'a' + 'b'", Variant(QStringLiteral("ab"))},
  };
  for (const auto& c : cases) {
    TrptExpressionError error;
    EXPECT_EQ(rtl::VarToStr(Calc(QString::fromUtf8(c.Text), error)), rtl::VarToStr(c.Expected))
        << c.Text;
    EXPECT_TRUE(error.Message.isEmpty()) << error.Message.toStdString();
  }
}

TEST_F(ExpressionCache, SameTextCompilesOnce) {
  TrptExpressionError error;
  Calc(QStringLiteral("X + 5"), error);
  Calc(QStringLiteral("X + 5"), error);
  EXPECT_EQ(cache.Count(), 1);
}

TEST_F(ExpressionCache, IncompleteExpressionGivesNullAndTheCompilerMessage) {
  TrptExpressionError error;
  EXPECT_TRUE(rtl::VarIsNull(Calc(QStringLiteral("1+"), error)));
  EXPECT_TRUE(error.Message.startsWith(QStringLiteral("Error in expression '1+': ")))
      << error.Message.toStdString();
  // Being longer than the prefix shows that some compiler text follows it.
  EXPECT_GT(error.Message.length(), QStringLiteral("Error in expression '1+': ").length());
  // A text that fails to compile leaves no entry behind.
  EXPECT_EQ(cache.Count(), 0);
  // A later good expression still works.
  EXPECT_EQ(rtl::VarToStr(Calc(QStringLiteral("2+2"), error)), QStringLiteral("4"));
}

TEST_F(ExpressionCache, TextThatClosesItsWrapperIsRefused) {
  // Each text ends the wrapper's function itself. The first adds its own main block and opens a
  // comment over the wrapper's tail; the other two start a second routine that the tail's "end"
  // completes, so the whole would read as balanced Pascal.
  const char* escapes[] = {
      "1 end; begin X := 99 end. {",
      "1 end; function Evil: Variant; begin Result := 2",
      "1 end; procedure Evil; begin X := 99",
  };
  for (const char* text : escapes) {
    TrptExpressionError error;
    EXPECT_TRUE(rtl::VarIsNull(Calc(QString::fromUtf8(text), error))) << text;
    EXPECT_FALSE(error.Message.isEmpty()) << text;
    EXPECT_EQ(cache.Count(), 0) << text;
    EXPECT_EQ(cache.Script()->Find(QStringLiteral("Evil")), nullptr) << text;
  }
  TrptExpressionError error;
  // X is still 20, so none of the assignments of 99 ran.
  EXPECT_EQ(rtl::VarToStr(Calc(QStringLiteral("X"), error)), QStringLiteral("20"));
}

TEST_F(ExpressionCache, CaseSensitivityDecidesWhetherTextsShareAnEntry) {
  TrptExpressionError error;
  Calc(QStringLiteral("x+1"), error);
  Calc(QStringLiteral("X+1"), error);
  EXPECT_EQ(cache.Count(), 2);
  // Clearing first makes the next count cover only the entries added without case sensitivity.
  cache.Clear();
  cache.SetCaseSensitive(false);
  Calc(QStringLiteral("x+1"), error);
  Calc(QStringLiteral("X+1"), error);
  EXPECT_EQ(cache.Count(), 1);
}

TEST_F(ExpressionCache, DivisionByZeroIsToldByItsKind) {
  TrptExpressionError error;
  Calc(QStringLiteral("1 / 0"), error);
  EXPECT_TRUE(error.DivisionByZero);
  EXPECT_FALSE(error.Message.isEmpty());
  // The same error object is passed again, so the flag left by the division must not survive into
  // this call.
  Calc(QStringLiteral("Twice('a')"), error);
  EXPECT_FALSE(error.DivisionByZero);
}

TEST_F(ExpressionCache, InsideAProcedureTheKeyCarriesItsName) {
  // P assigns Ev('X + 1'), evaluated while P runs: 20 + 1 = 21.
  main.CallFunction(QStringLiteral("P"), rtl::VarArrayOf({}));
  EXPECT_EQ(rtl::VarToStr(main.Variables(QStringLiteral("X"))), QStringLiteral("21"));
  TrptExpressionError error;
  Calc(QStringLiteral("X + 1"), error);
  EXPECT_EQ(cache.Count(), 2);  // "P.X + 1" and "X + 1"
}

TEST(ExpressionWrappers, EachLanguageHasItsOneFunctionWrapper) {
  EXPECT_EQ(TrptExpressionCache::Wrapper("PascalScript", "re3f0", "1"),
            QStringLiteral("function re3f0: Variant; begin Result := 1 end; begin end."));
  EXPECT_EQ(TrptExpressionCache::Wrapper("r++everaz", "re3f1", "a"),
            QStringLiteral("Variant re3f1() { return a; } {}"));
  EXPECT_EQ(TrptExpressionCache::Wrapper("ZudivIdurev", "re3f2", "b"),
            QStringLiteral("function re3f2\r\nreturn b\r\nend function"));
  EXPECT_EQ(TrptExpressionCache::Wrapper("JScript", "re3f3", "c"),
            QStringLiteral("function re3f3() { return c; }"));
  // An unknown language yields an empty wrapper instead of falling back to another syntax.
  EXPECT_TRUE(TrptExpressionCache::Wrapper("Basic", "re3f4", "d").isEmpty());
}

TEST(ExpressionWrappers, EveryLanguageEvaluatesItsExpressions) {
  const struct {
    const char* Language;
    const char* Expression;
    const char* Expected;
  } cases[] = {
      {"PascalScript", "6 * 7", "42"},
      {"R++Everaz", "6 * 7", "42"},
      {"ZudivIdurev", "6 * 7", "42"},
      {"JScript", "6 * 7", "42"},
  };
  for (const auto& c : cases) {
    // A new script and cache for each language keep entries of one syntax out of the next; the
    // expression uses only constants, so main needs no source.
    sc::TscScript main(nullptr);
    main.AddRTTI();
    TrptExpressionCache cache(&main);
    cache.SetScriptLanguage(QString::fromUtf8(c.Language));
    TrptExpressionError error;
    EXPECT_EQ(rtl::VarToStr(cache.Calc(QString::fromUtf8(c.Expression), error, &main)),
              QString::fromUtf8(c.Expected))
        << c.Language << ": " << error.Message.toStdString();
  }
}

TEST(ExpressionWrappers, UnknownLanguageEndsWithAnErrorAndNoEntry) {
  sc::TscScript main(nullptr);
  TrptExpressionCache cache(&main);
  cache.SetScriptLanguage(QStringLiteral("Basic"));
  TrptExpressionError error;
  EXPECT_TRUE(rtl::VarIsNull(cache.Calc(QStringLiteral("1"), error, &main)));
  EXPECT_FALSE(error.Message.isEmpty());
  EXPECT_EQ(cache.Count(), 0);
}

}  // namespace
