// The hyperlink of a report object: what a click in the preview does (open
// an address, jump to an anchor or page, open a detail report or page) and
// the report variables it sets.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

enum TrptHyperlinkKind { hkURL, hkAnchor, hkPageNumber, hkDetailReport, hkDetailPage, hkCustom };
const rtl::TTypeInfo* RtlTypeInfo(TrptHyperlinkKind*);

class TrptHyperlink : public rtl::TPersistent {
  RTL_CLASS(TrptHyperlink)
 public:
  void Assign(rtl::TPersistent* Source) override;
  // Attribute text " <Add>.<property>" of the kind and the texts that
  // differ from `ALink` (a new hyperlink when nullptr); Expression is left out.
  String Diff(TrptHyperlink* ALink, const String& Add);
  // Gives the variables named by ReportVariable the Value (several names
  // and values split at the separator); unknown names are skipped.
  void AssignVariables(TrptVariables& Variables);
  // The first character of ValuesSeparator; a null character when it is
  // empty (then nothing is split).
  QChar Separator() const;

  TrptHyperlinkKind Kind() const { return FKind; }
  void SetKind(TrptHyperlinkKind value) { FKind = value; }
  const String& DetailReport() const { return FDetailReport; }
  void SetDetailReport(const String& value) { FDetailReport = value; }
  const String& DetailPage() const { return FDetailPage; }
  void SetDetailPage(const String& value) { FDetailPage = value; }
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& value) { FExpression = value; }
  const String& ReportVariable() const { return FReportVariable; }
  void SetReportVariable(const String& value) { FReportVariable = value; }
  const String& TabCaption() const { return FTabCaption; }
  void SetTabCaption(const String& value) { FTabCaption = value; }
  const String& Value() const { return FValue; }
  void SetValue(const String& value) { FValue = value; }
  const String& ValuesSeparator() const { return FValuesSeparator; }
  void SetValuesSeparator(const String& value) { FValuesSeparator = value; }
  bool IsValuesSeparatorStored() const { return FValuesSeparator != QLatin1String(";"); }

 private:
  TrptHyperlinkKind FKind = hkURL;
  String FDetailReport;
  String FDetailPage;
  String FExpression;
  String FReportVariable;
  String FTabCaption;
  String FValue;
  String FValuesSeparator = QStringLiteral(";");
};

}  // namespace rpt
