// Hyperlinks: copies, attribute differences and the report variables they set.
#include "report/model/hyperlink.h"

#include <gtest/gtest.h>

#include "report/model/variables.h"
#include "report/model/xmldocument.h"

using namespace rpt;
using rtl::String;

namespace {

// Each text gets its own value, so a property copied or written under the wrong name would show
// up.
TEST(Hyperlink, AssignCopiesEverythingAndDiffWritesTheKindAndTexts) {
  TrptHyperlink a, b;
  a.SetKind(hkDetailReport);
  a.SetDetailReport(QStringLiteral("d.fr3"));
  a.SetDetailPage(QStringLiteral("P"));
  a.SetExpression(QStringLiteral("[x]"));
  a.SetReportVariable(QStringLiteral("v"));
  a.SetTabCaption(QStringLiteral("Tab"));
  a.SetValue(QStringLiteral("<1> & 2"));
  a.SetValuesSeparator(QStringLiteral("|"));
  // Expression is never written; texts are escaped.
  EXPECT_EQ(a.Diff(&b, QStringLiteral("Hyperlink")),
            QStringLiteral(" Hyperlink.Kind=\"3\" Hyperlink.DetailReport=\"d.fr3\""
                           " Hyperlink.DetailPage=\"P\" Hyperlink.ReportVariable=\"v\""
                           " Hyperlink.TabCaption=\"Tab\" Hyperlink.Value=\"") +
                rptXMLEncode(QStringLiteral("<1> & 2")) +
                QStringLiteral("\" Hyperlink.ValuesSeparator=\"|\""));
  b.Assign(&a);
  // Diff never mentions the expression, so an empty Diff alone would not prove that it was copied.
  EXPECT_EQ(b.Expression(), QStringLiteral("[x]"));
  EXPECT_EQ(a.Diff(&b, QStringLiteral("Hyperlink")), QString());
  b.SetValue(QStringLiteral("2"));
  // Only the value differs now, and the text written is that of the object Diff is called on, not
  // of the reference.
  EXPECT_EQ(a.Diff(&b, QStringLiteral("H")),
            QStringLiteral(" H.Value=\"") + rptXMLEncode(a.Value()) + QLatin1Char('"'));
  EXPECT_EQ(TrptHyperlink().Diff(nullptr, QStringLiteral("H")), QString());
}

class HyperlinkVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables exist from the start with an empty text, so one that AssignVariables leaves
    // alone reads as "" and not as null.
    vars.SetVariables(QStringLiteral("a"), rtl::Variant(QString()));
    vars.SetVariables(QStringLiteral("b"), rtl::Variant(QString()));
  }
  String Var(const char* name) {
    const rtl::Variant v = vars.Variables(QString::fromLatin1(name));
    // The marker keeps a null value apart from an empty text, which the cases below expect for
    // untouched variables.
    return v.IsNull() ? QStringLiteral("<null>") : v.AsString();
  }
  TrptVariables vars;
  TrptHyperlink link;
};

TEST_F(HyperlinkVariablesTest, NamesAndValuesSplitAtTheSeparator) {
  struct Case {
    const char* names;
    const char* value;
    const char* sep;
    const char* a;
    const char* b;
  };
  // Names and values are paired by position: "b;a" with "x;y" gives b the x and a the y. The last
  // two columns are the texts expected in a and b afterwards.
  const Case cases[] = {
      {"a;b", "1;2;3", ";", "1", "2"},  // more values than names
      {"a;b", "7", ";", "7", "7"},      // one value: every name gets it
      {"a;b;c", "1;2", ";", "1", "2"},  // c is unknown: skipped
      {"b;a", "x;y", ";", "y", "x"},   {"a|b", "1|2", "|", "1", "2"},  // own separator
      {"a", "1;2", ";", "1;2", ""},                                    // one name: the whole value
      {"a;b", "1;2", "", "", ""},  // no separator: "a;b" is no variable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    // Results of the previous case must not remain, or a case that assigns nothing would see old
    // values. The link is reused as well, so all three of its texts are set each time.
    vars.Clear();
    SetUp();
    link.SetReportVariable(QString::fromLatin1(c.names));
    link.SetValue(QString::fromLatin1(c.value));
    link.SetValuesSeparator(QString::fromLatin1(c.sep));
    link.AssignVariables(vars);
    EXPECT_EQ(Var("a"), QString::fromLatin1(c.a));
    EXPECT_EQ(Var("b"), QString::fromLatin1(c.b));
    // An unknown name must not be created as a new variable.
    EXPECT_EQ(vars.IndexOf(QStringLiteral("c")), -1);
  }
}

}  // namespace
