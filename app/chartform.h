// The chart window: temperature (left axis) and, for the moisture page,
// moisture (right axis) over time, with zoom, fit and scrolling of the
// axes by a tenth of their span.
#pragma once

#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace charts {
class TChart;
class TLineSeries;
class TChartAxis;
}  // namespace charts
namespace localisation {
class TLangKitClient;
}

namespace app {

class TWykresForm : public ui::TForm {
  RTL_CLASS(TWykresForm)
 public:
  explicit TWykresForm(rtl::TComponent* owner);
  ~TWykresForm() override;
  // Registers the classes the window's description names (the chart's
  // among them); the constructor does it first.
  static void RegisterUsedClasses();

  ui::TShape* Shape1 = nullptr;
  charts::TChart* Chart1 = nullptr;
  charts::TLineSeries* SeriesT = nullptr;  // temperature, left axis
  charts::TLineSeries* SeriesH = nullptr;  // moisture, right axis
  ui::TButton* btnPrint = nullptr;
  ui::TButton* BitBtn1 = nullptr;  // export to picture
  ui::TButton* BitBtn2 = nullptr;  // zoom in
  ui::TButton* BitBtn3 = nullptr;  // zoom out
  ui::TButton* BitBtn4 = nullptr;  // fit to the data
  ui::TButton* BitBtn5 = nullptr;  // time later
  ui::TButton* BitBtn6 = nullptr;  // values lower
  ui::TButton* BitBtn7 = nullptr;  // time earlier
  ui::TButton* BitBtn8 = nullptr;  // values higher
  ui::TSaveDialog* SavePictureDialog1 = nullptr;
  localisation::TLangKitClient* LangKitClient1 = nullptr;

  // The main window's page when the chart was built: 0 moisture, 1 temperature.
  int numerChart = 0;

  // Fits the value axes to their series with a margin of 2 (the moisture
  // axis never below 0) and shows the last 30 days of the time axis.
  void RescaleAxis();

  // "Print chart": the chart through the main window's chart template.
  void btnPrintClick(rtl::TObject* Sender);
  // "Export to picture": the chart template as the JPEG file chosen.
  void BitBtn1Click(rtl::TObject* Sender);
  void BitBtn2Click(rtl::TObject* Sender);
  void BitBtn3Click(rtl::TObject* Sender);
  void BitBtn4Click(rtl::TObject* Sender);
  void BitBtn5Click(rtl::TObject* Sender);
  void BitBtn6Click(rtl::TObject* Sender);
  void BitBtn7Click(rtl::TObject* Sender);
  void BitBtn8Click(rtl::TObject* Sender);
};

extern TWykresForm* WykresForm;

}  // namespace app
