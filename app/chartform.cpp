/*
 * Turns the chart window's buttons into axis changes and hands printing and picture export to the
 * main window. BuildChart fills the series and sets numerChart before it calls RescaleAxis, which
 * relies on both to choose and compute the limits. The scroll handlers start from the limits the
 * axes have at that moment, so repeated clicks add up and the step follows the visible span.
 */
#include "app/chartform.h"

#include "app/mainform.h"
#include "controls/registercontrols.h"
#include "localisation/langclient.h"
#include "localisation/langcontrols.h"
#include "platform/chartwindow/chart.h"
#include "platform/rtl/published.h"
#include "platform/ui/buttons.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "report/export/imageexport.h"

namespace app {

TWykresForm* WykresForm = nullptr;

RTL_CLASS_INFO(TWykresForm, ui::TForm)
void TWykresForm::DescribeClass(rtl::TClassBuilder<TWykresForm>& c) {
  using F = TWykresForm;
  // The compiler does not check these strings against the members, so a name and its member have
  // to be kept in step by hand.
  c.Property("Shape1", &F::Shape1);
  c.Property("Chart1", &F::Chart1);
  c.Property("SeriesT", &F::SeriesT);
  c.Property("SeriesH", &F::SeriesH);
  c.Property("btnPrint", &F::btnPrint);
  c.Property("BitBtn1", &F::BitBtn1);
  c.Property("BitBtn2", &F::BitBtn2);
  c.Property("BitBtn3", &F::BitBtn3);
  c.Property("BitBtn4", &F::BitBtn4);
  c.Property("BitBtn5", &F::BitBtn5);
  c.Property("BitBtn6", &F::BitBtn6);
  c.Property("BitBtn7", &F::BitBtn7);
  c.Property("BitBtn8", &F::BitBtn8);
  c.Property("SavePictureDialog1", &F::SavePictureDialog1);
  c.Property("LangKitClient1", &F::LangKitClient1);
  c.Method("btnPrintClick", &F::btnPrintClick);
  c.Method("BitBtn1Click", &F::BitBtn1Click);
  c.Method("BitBtn2Click", &F::BitBtn2Click);
  c.Method("BitBtn3Click", &F::BitBtn3Click);
  c.Method("BitBtn4Click", &F::BitBtn4Click);
  c.Method("BitBtn5Click", &F::BitBtn5Click);
  c.Method("BitBtn6Click", &F::BitBtn6Click);
  c.Method("BitBtn7Click", &F::BitBtn7Click);
  c.Method("BitBtn8Click", &F::BitBtn8Click);
}

void TWykresForm::RegisterUsedClasses() {
  localisation::RegisterLangKitClasses();
  controls::RegisterControls();
  charts::RegisterChartClasses();
}

TWykresForm::TWykresForm(rtl::TComponent* owner) : ui::TForm(owner) {
  // Has to precede InitForm, which builds the window from a description that names these classes.
  RegisterUsedClasses();
  InitForm(QStringLiteral("chartform"));
}

TWykresForm::~TWykresForm() = default;

namespace {

void SetAutomatic(charts::TChartAxis* axis, bool automatic) {
  axis->SetAutomatic(automatic);
  axis->SetAutomaticMinimum(automatic);
  axis->SetAutomaticMaximum(automatic);
}

// Callers read the step before moving either limit: 0 to 30 gives 3, but once the minimum is 3 the
// same call would give 2.7.
double Tenth(const charts::TChartAxis* axis) { return (axis->Maximum() - axis->Minimum()) / 10; }

// A value axis fitted to its series with a margin of 2 on both ends.
void FitValueAxis(charts::TChartAxis* axis, const charts::TLineSeries* series) {
  SetAutomatic(axis, true);
  axis->AdjustMaxMin();
  // Automatic scaling goes off before the limits are assigned, so that they stay as set. Values
  // from 18 to 25 give an axis from 16 to 27.
  SetAutomatic(axis, false);
  axis->SetMaximum(series->MaxYValue() + 2);
  axis->SetMinimum(series->MinYValue() - 2);
}

}  // namespace

void TWykresForm::RescaleAxis() {
  FitValueAxis(Chart1->LeftAxis(), SeriesT);
  // BuildChart fills SeriesH for page 0 only, so the right axis is fitted for that page alone.
  if (numerChart == 0) {
    charts::TChartAxis* right = Chart1->RightAxis();
    FitValueAxis(right, SeriesH);
    // A lowest moisture of 1.5 would start the axis at -0.5; it starts at 0 instead.
    if (right->Minimum() < 0) right->SetMinimum(0);
  }
  // The last 30 days.
  charts::TChartAxis* bottom = Chart1->BottomAxis();
  SetAutomatic(bottom, true);
  bottom->AdjustMaxMin();
  // Only the minimum is fixed; the maximum stays automatic. Date values count in days, so 30 means
  // thirty days, and older results stay in the series, to the left of the view.
  bottom->SetAutomaticMinimum(false);
  bottom->SetMinimum(bottom->Maximum() - 30);
}

void TWykresForm::btnPrintClick(rtl::TObject*) {
  if (VudeZezADIzor) VudeZezADIzor->PrintChart(false);
}

void TWykresForm::BitBtn1Click(rtl::TObject*) {
  // Without a main window the dialog is not opened at all, and cancelling it exports nothing.
  if (!VudeZezADIzor || !SavePictureDialog1->Execute()) return;
  VudeZezADIzor->PrintChart(true, SavePictureDialog1->FileName());
}

void TWykresForm::BitBtn2Click(rtl::TObject*) { Chart1->ZoomPercent(110); }

void TWykresForm::BitBtn3Click(rtl::TObject*) { Chart1->ZoomPercent(90); }

// Repeats the fit that ends BuildChart, so scrolled limits are dropped and the last 30 days
// return.
void TWykresForm::BitBtn4Click(rtl::TObject*) { RescaleAxis(); }

// Each pair of assignments keeps the minimum below the maximum.
void TWykresForm::BitBtn5Click(rtl::TObject*) {
  charts::TChartAxis* bottom = Chart1->BottomAxis();
  SetAutomatic(bottom, false);
  const double d = Tenth(bottom);
  bottom->SetMinimum(bottom->Minimum() + d);
  bottom->SetMaximum(bottom->Maximum() + d);
}

void TWykresForm::BitBtn7Click(rtl::TObject*) {
  charts::TChartAxis* bottom = Chart1->BottomAxis();
  SetAutomatic(bottom, false);
  const double d = Tenth(bottom);
  bottom->SetMinimum(bottom->Minimum() - d);
  bottom->SetMaximum(bottom->Maximum() - d);
}

void TWykresForm::BitBtn6Click(rtl::TObject*) {
  SetAutomatic(Chart1->LeftAxis(), false);
  for (charts::TChartAxis* axis : {Chart1->LeftAxis(), Chart1->RightAxis()}) {
    // Each axis moves by a tenth of its own span: 16 to 27 drops by 1.1, while 0 to 20 drops by 2.
    const double d = Tenth(axis);
    axis->SetMaximum(axis->Maximum() - d);
    axis->SetMinimum(axis->Minimum() - d);
  }
}

void TWykresForm::BitBtn8Click(rtl::TObject*) {
  charts::TChartAxis* left = Chart1->LeftAxis();
  SetAutomatic(left, false);
  const double d = Tenth(left);
  left->SetMinimum(left->Minimum() + d);
  left->SetMaximum(left->Maximum() + d);
  charts::TChartAxis* right = Chart1->RightAxis();
  const double e = Tenth(right);
  right->SetMaximum(right->Maximum() + e);
  right->SetMinimum(right->Minimum() + e);
}

}  // namespace app
