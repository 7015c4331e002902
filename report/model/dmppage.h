// The dot-matrix page: a report page whose paper is a whole number of
// characters wide and lines high, with margins of one character and one
// line, and printer font attributes its objects take with its font.
#pragma once

#include "report/model/dmpobjects.h"
#include "report/model/reportpage.h"

namespace rpt {

class TrptDMPPage : public TrptReportPage {
  RTL_CLASS(TrptDMPPage)
 public:
  explicit TrptDMPPage(rtl::TComponent* owner);

  void ResetFontOptions();
  TrptDMPFontStyles FontStyle() const { return FFontStyle; }
  // Every object that takes the page's font takes the new style too.
  void SetFontStyle(TrptDMPFontStyles value);
  // Margins of one character and one line; the paper a whole number of
  // characters wide and lines high.
  void SetDefaults() override;
  void SetPaperWidth(Extended value) override;
  void SetPaperHeight(Extended value) override;
  void SetPaperSize(rtl::Integer value) override;

 private:
  TrptDMPFontStyles FFontStyle;
};

// Registers the page among the classes templates may name. Part of
// rptInitialize.
void rptRegisterDMPPage();

}  // namespace rpt
