/*
 * Publishes a hyperlink's settings to the property system, copies them, writes them as XML
 * attributes and hands its values to report variables. Diff compares with another hyperlink or a
 * fresh one, so unchanged settings leave no text. AssignVariables takes the splitting character
 * from Separator and pairs names with values by position.
 */
#include "report/model/hyperlink.h"

#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "report/model/utils.h"
#include "report/model/variables.h"
#include "report/model/xmldocument.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptHyperlinkKind, "hkURL", "hkAnchor", "hkPageNumber", "hkDetailReport",
                "hkDetailPage", "hkCustom");

RTL_CLASS_INFO(TrptHyperlink, rtl::TPersistent)
void TrptHyperlink::DescribeClass(rtl::TClassBuilder<TrptHyperlink>& c) {
  using H = TrptHyperlink;
  c.Property("Kind", &H::Kind, &H::SetKind).Default(hkURL);
  c.Property("DetailReport", &H::DetailReport, &H::SetDetailReport);
  c.Property("DetailPage", &H::DetailPage, &H::SetDetailPage);
  c.Property("Expression", &H::Expression, &H::SetExpression);
  c.Property("ReportVariable", &H::ReportVariable, &H::SetReportVariable);
  c.Property("TabCaption", &H::TabCaption, &H::SetTabCaption);
  c.Property("Value", &H::Value, &H::SetValue);
  // An emptied separator is stored as well, because empty also differs from the ";" a new
  // hyperlink starts with.
  c.Property("ValuesSeparator", &H::ValuesSeparator, &H::SetValuesSeparator)
      .Stored(&H::IsValuesSeparatorStored);
}

void TrptHyperlink::Assign(rtl::TPersistent* Source) {
  // A null source, or one of another class, leaves every field as it was and raises nothing.
  if (auto* s = dynamic_cast<TrptHyperlink*>(Source)) {
    FKind = s->FKind;
    FDetailReport = s->FDetailReport;
    FDetailPage = s->FDetailPage;
    FExpression = s->FExpression;
    FReportVariable = s->FReportVariable;
    FTabCaption = s->FTabCaption;
    FValue = s->FValue;
    FValuesSeparator = s->FValuesSeparator;
  }
}

QChar TrptHyperlink::Separator() const {
  return FValuesSeparator.isEmpty() ? QChar() : FValuesSeparator.at(0);
}

String TrptHyperlink::Diff(TrptHyperlink* ALink, const String& Add) {
  const TrptHyperlink defaults;
  const TrptHyperlink* l = ALink ? ALink : &defaults;
  String s;
  auto add = [&](const char* name, const String& value) {
    s += QLatin1Char(' ') + Add + QLatin1Char('.') + QLatin1String(name) + QLatin1String("=\"") +
         value + QLatin1Char('"');
  };
  auto text = [&](const char* name, const String& mine, const String& theirs) {
    if (mine != theirs) add(name, rptXMLEncode(mine));
  };
  // The kind goes out as its number, so reordering the enum changes the output: with Add "Link",
  // hkPageNumber gives Link.Kind="2".
  if (FKind != l->FKind) add("Kind", QString::number(FKind));
  text("DetailReport", FDetailReport, l->FDetailReport);
  text("DetailPage", FDetailPage, l->FDetailPage);
  text("ReportVariable", FReportVariable, l->FReportVariable);
  text("TabCaption", FTabCaption, l->FTabCaption);
  text("Value", FValue, l->FValue);
  text("ValuesSeparator", FValuesSeparator, l->FValuesSeparator);
  return s;
}

void TrptHyperlink::AssignVariables(TrptVariables& Variables) {
  auto assign = [&Variables](const String& name, const String& value) {
    if (Variables.IndexOf(name) >= 0) Variables.SetVariables(name, rtl::Variant(value));
  };
  const QChar sep = Separator();
  // A single name takes the value whole, even if that holds separators: "A" with "1;2" receives
  // "1;2".
  if (sep.isNull() || !FReportVariable.contains(sep)) {
    assign(FReportVariable, FValue);
    return;
  }
  rtl::TStringList names;
  rtl::TStringList values;
  rptSplitValues(names, FReportVariable, sep);
  rptSplitValues(values, FValue, sep);
  for (int i = 0; i < names.Count(); ++i) {
    String value = FValue;
    // Names beyond the last value repeat it: "a;b;c" with "1;2" gives a=1, b=2, c=2. Surplus
    // values are ignored.
    if (values.Count() > 0) value = values.Get(std::min(i, values.Count() - 1));
    assign(names.Get(i), value);
  }
}

}  // namespace rpt
