// What the text editors check and build without a window, over tables of
// inputs: display formats that can and cannot be stored, complete and
// unclosed expressions, the aggregate calls of the system-text window and
// the expressions found in a text.
#include "report/designer/texteditors/textchecks.h"

#include <gtest/gtest.h>

#include "report/model/displayformat.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

TEST(TextChecksTest, FormatsThatCanBeStored) {
  testsupport::App();
  struct Case {
    TrptFormatKind kind;
    const char* format;
    bool ok;
  };
  // A number format needs exactly one conversion or a digit pattern: "%f %f" has two, and in
  // "100%%" the doubled sign is a literal percent, which leaves none. A boolean format needs the
  // comma that parts its two words, so "No,Yes" passes and "NoYes" does not.
  const Case cases[] = {
      {fkNumeric, "%2.1f", true},  {fkNumeric, "%g", true},       {fkNumeric, "%2.2n", true},
      {fkNumeric, "%d", true},     {fkNumeric, "#,##0.00", true}, {fkNumeric, "0.0", true},
      {fkNumeric, "abc", false},   {fkNumeric, "%f %f", false},   {fkNumeric, "", false},
      {fkNumeric, "100%%", false}, {fkBoolean, "No,Yes", true},   {fkBoolean, "NoYes", false},
      {fkDateTime, "dd.mm", true}, {fkDateTime, " ", false},      {fkText, "anything", true},
  };
  for (const Case& c : cases) {
    TrptFormat format;
    format.SetKind(c.kind);
    format.SetFormatStr(QString::fromUtf8(c.format));
    const String problem = rptCheckFormat(format);
    // The check returns the problem as text, so an empty result means the format is accepted.
    EXPECT_EQ(problem.isEmpty(), c.ok) << c.format << ": " << problem.toStdString();
    // A refusal names the format it refuses.
    if (!c.ok && c.kind != fkDateTime && *c.format) {
      // An empty format is left out because every message contains the empty string, and the check
      // would prove nothing.
      EXPECT_TRUE(problem.contains(QString::fromUtf8(c.format))) << problem.toStdString();
    }
  }
}

TEST(TextChecksTest, ExpressionsWithAnythingLeftOpenAreRefused) {
  testsupport::App();
  struct Case {
    const char* expression;
    bool ok;
  };
  // Brackets inside quotes do not count, so 'wet (!)' and "dry]" pass, and the bare > of a
  // comparison closes nothing. Order and kind matter as well as number: "a)(" has one of each but
  // closes first, and "[x)" closes with the wrong kind.
  const Case cases[] = {
      {"<WYNIKI.\"DANE1\">", true},
      {"IIF(<DANE1> > 10, 'wet (!)', \"dry]\")", true},
      {"SUM(<WYNIKI.\"DANE1\">,MasterData1)", true},
      {"SUM(<WYNIKI.\"DANE1\">", false},
      {"'open", false},
      {"a)(", false},
      {"[x)", false},
      {"", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rptCheckExpression(QString::fromUtf8(c.expression)).isEmpty(), c.ok) << c.expression;
}

TEST(TextChecksTest, AggregateCalls) {
  testsupport::App();
  struct Case {
    TrptAggregateChoice choice;
    const char* expected;
    bool ok;
  };
  // The values are positional and must follow the field order of TrptAggregateChoice; the last two
  // are both bool, so swapping them would still compile.
  auto choice = [](const char* f, const char* ds, const char* field, const char* expr,
                   const char* band, bool invisible, bool running) {
    return TrptAggregateChoice{QString::fromLatin1(f),
                               QString::fromLatin1(ds),
                               QString::fromLatin1(field),
                               QString::fromLatin1(expr),
                               QString::fromLatin1(band),
                               invisible,
                               running};
  };
  // The last argument of a call adds 1 for invisible bands and 2 for a running total: both give 3,
  // invisible alone gives 1, and neither leaves it out. COUNT takes just the band and ignores the
  // field and the expression.
  const Case cases[] = {
      {choice("SUM", "Orders", "Amount", "", "MasterData1", true, true),
       "SUM(<Orders.\"Amount\">,MasterData1,3)", true},
      {choice("COUNT", "Orders", "Amount", "x", "MasterData1", true, false), "COUNT(MasterData1,1)",
       true},
      // Without a band no flags, whatever is ticked.
      {choice("SUM", "Orders", "Amount", "", "", true, true), "SUM(<Orders.\"Amount\">)", true},
      {choice("AVG", "", "", "<DANE2> * 2", "MasterData1", false, false),
       "AVG(<DANE2> * 2,MasterData1)", true},
      {choice("COUNT", "", "", "", "", false, false), "COUNT()", false},
      {choice("MAX", "", "", "", "MasterData1", false, false), "MAX(<.\"\">,MasterData1)", false},
      {choice("MIN", "", "", "(<DANE2>", "", false, false), "MIN((<DANE2>)", false},
  };
  for (const Case& c : cases) {
    // The call is built even for a choice that the check refuses, so both functions are tested on
    // every row.
    EXPECT_EQ(rptAggregateExpression(c.choice), QString::fromUtf8(c.expected));
    EXPECT_EQ(rptCheckAggregate(c.choice).isEmpty(), c.ok) << c.expected;
  }
}

TEST(TextChecksTest, FieldReferencesAndExpressionsInText) {
  testsupport::App();
  EXPECT_EQ(rptBareFieldReference(QStringLiteral("<WYNIKI.\"DANE1\">")),
            QStringLiteral("WYNIKI.\"DANE1\""));
  // This text also starts with < and ends with >, but they belong to two references, so stripping
  // the ends would break it.
  EXPECT_EQ(rptBareFieldReference(QStringLiteral("<a> + <b>")), QStringLiteral("<a> + <b>"));
  EXPECT_EQ(rptBareFieldReference(QStringLiteral("Date")), QStringLiteral("Date"));
  // The '[' in quotes does not open a level, so the IIF expression ends at its own bracket. The
  // unclosed "[open" is dropped, and results keep their brackets.
  EXPECT_EQ(rptFindExpressions(QStringLiteral("Moisture [DANE1] at [IIF(a,'[',b)] end [open"),
                               QStringLiteral("[,]")),
            (QList<String>{QStringLiteral("[DANE1]"), QStringLiteral("[IIF(a,'[',b)]")}));
  // The delimiters come as one string split at the comma, and each may be longer than one
  // character.
  EXPECT_EQ(rptFindExpressions(QStringLiteral("<%a%> and <%b%>"), QStringLiteral("<%,%>")),
            (QList<String>{QStringLiteral("<%a%>"), QStringLiteral("<%b%>")}));
  EXPECT_TRUE(rptFindExpressions(QStringLiteral("plain"), QString()).isEmpty());
}

}  // namespace
