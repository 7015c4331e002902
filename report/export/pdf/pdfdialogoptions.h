// What the PDF export's options dialog shows and the rules that keep it
// consistent with the chosen standard: a PDF/A level imposes its version,
// hides the security settings, embeds the fonts and (PDF/A-1) turns
// transparency off; the options move from and to the filter.
#pragma once

#include <QStringList>

#include "report/export/pdf/pdfa.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/model/exportfilter.h"

namespace rpt {

// The standard as the options window lists it: "None" in the language in
// force, the PDF/A standards by their names.
String PDFStandardTitle(TPDFStandard standard);
// The standard or version of a display text (a title or a name); raises
// "Unknown/unsupported PDF standard: \"...\"" (or version) for any other text.
TPDFStandard ParsePDFStandard(const String& text);
TPDFVersion ParsePDFVersion(const String& text);

class TrptPDFExportDialogOptions : public TrptExportDialogOptions {
 public:
  // The base's transports, then the standard and version lists.
  void PrepareControls() override;
  void OptionsFromFilter(TrptCustomExportFilter* filter) override;
  // Raises the conversion error when the quality is not a whole number,
  // or the error of a standard or version text outside the lists.
  void OptionsToFilter(TrptCustomExportFilter* filter) override;

  // Selects the first item equal to `text` (nothing when none is), then
  // applies the standard's rules.
  void SelectStandard(const String& text);
  void SelectVersion(const String& text);
  // The rules of the selected standard (the dialog runs them whenever the
  // standard changes).
  void UpdateStandardControls();

  QStringList StandardItems;  // "None", "PDF/A-1a" ... "PDF/A-3b"
  QStringList VersionItems;   // "1.4" ... "1.7"
  String StandardText;
  String VersionText;
  bool VersionEnabled = true;
  bool SecurityVisible = true;  // the password and permission groups

  bool Compressed = false;
  bool EmbeddedFonts = true;
  bool EmbeddedFontsEnabled = true;
  bool Background = true;
  bool PrintOptimized = false;
  bool Outline = true;
  bool OutlineEnabled = true;
  bool Transparency = false;
  bool TransparencyEnabled = true;
  String QualityText = QStringLiteral("100");

  String Title, Author, Subject, Keywords, Creator, Producer;
  String OwnerPassword, UserPassword;
  bool PrintAllowed = true, ModifyAllowed = true, CopyAllowed = true, AnnotAllowed = true;
  bool HideToolbar = false, HideMenubar = false, HideWindowUI = false, FitWindow = false,
       CenterWindow = false, PrintScaling = false;
};

}  // namespace rpt
