/*
 * Turns a PDF export filter's settings into the fields and lists of an options dialog, and back
 * again. PrepareControls must fill the lists first, because a standard or version can be selected
 * only when its text is listed. OptionsFromFilter then selects the standard, lets its rules settle
 * the dependent fields and copies the plain settings over them. OptionsToFilter parses the texts
 * before it writes anything to the filter. One table of field, getter and setter rows serves both
 * directions.
 */
#include "report/export/pdf/pdfdialogoptions.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "report/engine/report.h"
#include "report/export/filteroptions.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/options.h"
#include "report/model/registration.h"

namespace rpt {

String PDFStandardTitle(TPDFStandard standard) {
  return standard == psNone ? rptResourceText("8713") : PDFStandardName(standard);
}

// Tries the enum values in order, so they must run without gaps from psNone to psPDFA_3b; a value
// declared after the last one would not be found until this bound moves. Titles are compared in
// the language in force.
TPDFStandard ParsePDFStandard(const String& text) {
  for (int s = psNone; s <= psPDFA_3b; ++s)
    if (PDFStandardName(TPDFStandard(s)) == text || PDFStandardTitle(TPDFStandard(s)) == text)
      return TPDFStandard(s);
  throw rtl::Exception(QStringLiteral("Unknown/unsupported PDF standard: \"") + text +
                       QLatin1Char('"'));
}

TPDFVersion ParsePDFVersion(const String& text) {
  for (int v = pv14; v <= pv17; ++v)
    if (PDFVersionText(TPDFVersion(v)) == text) return TPDFVersion(v);
  throw rtl::Exception(QStringLiteral("Unknown/unsupported PDF version: \"") + text +
                       QLatin1Char('"'));
}

// Items are added in enum order, so item 0 is the psNone title that OptionsFromFilter starts from.
// Clearing first keeps a second call from doubling the lists.
void TrptPDFExportDialogOptions::PrepareControls() {
  TrptExportDialogOptions::PrepareControls();
  StandardItems.clear();
  for (int s = psNone; s <= psPDFA_3b; ++s) StandardItems << PDFStandardTitle(TPDFStandard(s));
  VersionItems.clear();
  for (int v = pv14; v <= pv17; ++v) VersionItems << PDFVersionText(TPDFVersion(v));
}

// An unlisted text leaves the selection as it was; the rules run again either way.
void TrptPDFExportDialogOptions::SelectStandard(const String& text) {
  if (StandardItems.contains(text)) StandardText = text;
  UpdateStandardControls();
}

void TrptPDFExportDialogOptions::SelectVersion(const String& text) {
  if (VersionItems.contains(text)) VersionText = text;
}

// StandardText has to be a known title or name by now: parsing raises otherwise, before any field
// has changed.
void TrptPDFExportDialogOptions::UpdateStandardControls() {
  const TPDFStandard standard = ParsePDFStandard(StandardText);
  // PDF/A-1 is tested first so that it gets 1.4; the wider test after it would give it 1.7.
  if (IsPDFA1Standard(standard))
    SelectVersion(PDFVersionText(pv14));
  else if (IsPDFAStandard(standard))
    SelectVersion(PDFVersionText(pv17));
  VersionEnabled = standard == psNone;
  SecurityVisible = !IsPDFAStandard(standard);
  // Imposed values stay when the choice goes back to psNone: the controls open again, but
  // embedding remains on and, after PDF/A-1, transparency remains off.
  if (IsPDFAStandard(standard)) EmbeddedFonts = true;
  EmbeddedFontsEnabled = !IsPDFAStandard(standard);
  if (IsPDFA1Standard(standard)) Transparency = false;
  TransparencyEnabled = !IsPDFA1Standard(standard);
}

namespace {

// Whether the report shows its outline: its preview's when it has one,
// else its preview options'; a filter without a report shows it.
bool ReportShowsOutline(TrptComponent* component) {
  // The cast of a null component is null as well, so a missing report and a component of another
  // type both give true.
  auto* report = dynamic_cast<TrptReport*>(component);
  if (!report) return true;
  const String prop = QStringLiteral("OutlineVisible");
  // The preview is asked by property name; one that does not publish the property falls through to
  // the report's own preview options.
  if (report->Preview() && rtl::IsPublishedProp(report->Preview(), prop))
    return rtl::GetOrdProp(report->Preview(), prop) != 0;
  return report->PreviewOptions()->OutlineVisible;
}

// The settings shown as the filter has them; the standard, version,
// quality and permissions are read and written apart.
const TrptFilterOptions<TrptPDFExportDialogOptions, TrptPDFExport>& PDFFilterOptions() {
  using O = TrptPDFExportDialogOptions;
  using F = TrptPDFExport;
  // Built once, on the first call. A further plain setting needs just one row here to be both read
  // and written.
  static const TrptFilterOptions<O, F> table{
      {&O::OwnerPassword, &F::OwnerPassword, &F::SetOwnerPassword},
      {&O::UserPassword, &F::UserPassword, &F::SetUserPassword},
      {&O::Compressed, &F::Compressed, &F::SetCompressed},
      {&O::EmbeddedFonts, &F::EmbeddedFonts, &F::SetEmbeddedFonts},
      {&O::PrintOptimized, &F::PrintOptimized, &F::SetPrintOptimized},
      {&O::Outline, &F::Outline, &F::SetOutline},
      {&O::Background, &F::Background, &F::SetBackground},
      {&O::Title, &F::Title, &F::SetTitle},
      {&O::Author, &F::Author, &F::SetAuthor},
      {&O::Subject, &F::Subject, &F::SetSubject},
      {&O::Keywords, &F::Keywords, &F::SetKeywords},
      {&O::Creator, &F::Creator, &F::SetCreator},
      {&O::Producer, &F::Producer, &F::SetProducer},
      {&O::PrintScaling, &F::PrintScaling, &F::SetPrintScaling},
      {&O::FitWindow, &F::FitWindow, &F::SetFitWindow},
      {&O::HideMenubar, &F::HideMenubar, &F::SetHideMenubar},
      {&O::CenterWindow, &F::CenterWindow, &F::SetCenterWindow},
      {&O::HideWindowUI, &F::HideWindowUI, &F::SetHideWindowUI},
      {&O::HideToolbar, &F::HideToolbar, &F::SetHideToolbar},
      {&O::Transparency, &F::Transparency, &F::SetTransparency},
  };
  return table;
}

}  // namespace

void TrptPDFExportDialogOptions::OptionsFromFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsFromFilter(filter);
  auto* pdf = dynamic_cast<TrptPDFExport*>(filter);
  if (!pdf) return;
  // Changes the filter itself, before the table is read, so that Outline below receives the
  // report's state and not what the filter held.
  pdf->SetOutline(ReportShowsOutline(pdf->Report()));
  // Starting from the first item makes a standard missing from the list fall back to it, not to
  // the choice left by an earlier filter.
  StandardText = StandardItems.value(0);
  SelectStandard(PDFStandardTitle(pdf->PDFStandard()));
  // Under PDF/A the rules have just imposed the version; the filter's own would overwrite it.
  if (!pdf->IsPDFA()) SelectVersion(PDFVersionText(pdf->PDFVersion()));
  // Runs after the rules, so the filter's embedding and transparency replace the values
  // SelectStandard set.
  rptReadFilterOptions(PDFFilterOptions(), *this, *pdf);
  OutlineEnabled = Outline;
  QualityText = QString::number(pdf->Quality());
  const TrptPDFEncBits flags = pdf->ProtectionFlags();
  PrintAllowed = flags.Contains(TrptPDFEncBit::Print);
  CopyAllowed = flags.Contains(TrptPDFEncBit::Copy);
  ModifyAllowed = flags.Contains(TrptPDFEncBit::Modify);
  AnnotAllowed = flags.Contains(TrptPDFEncBit::Annot);
}

void TrptPDFExportDialogOptions::OptionsToFilter(TrptCustomExportFilter* filter) {
  auto* pdf = dynamic_cast<TrptPDFExport*>(filter);
  // Everything that can be refused is checked before the filter changes.
  const int quality = pdf ? rtl::StrToInt(QualityText) : 0;
  // For another kind of filter the texts are not parsed, and the values given here go unused
  // because of the return below.
  const TPDFStandard standard = pdf ? ParsePDFStandard(StandardText) : psNone;
  const TPDFVersion version = pdf ? ParsePDFVersion(VersionText) : pv17;
  TrptExportDialogOptions::OptionsToFilter(filter);
  if (!pdf) return;
  // Starts empty, so a permission that is not ticked is withdrawn even if the filter had it.
  TrptPDFEncBits flags;
  if (PrintAllowed) flags.Include(TrptPDFEncBit::Print);
  if (ModifyAllowed) flags.Include(TrptPDFEncBit::Modify);
  if (CopyAllowed) flags.Include(TrptPDFEncBit::Copy);
  if (AnnotAllowed) flags.Include(TrptPDFEncBit::Annot);
  pdf->SetProtectionFlags(flags);
  // The standard first: it decides which fonts and transparency may be had.
  pdf->SetPDFStandard(standard);
  pdf->SetPDFVersion(version);
  pdf->SetQuality(quality);
  rptWriteFilterOptions(PDFFilterOptions(), *this, *pdf);
}

}  // namespace rpt
