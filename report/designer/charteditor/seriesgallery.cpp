/*
 * Holds the fixed list of series kinds and the window that offers them. The list is the single
 * source for lookup, display names and the list box, whose rows follow its order, so a row number
 * is also an index into the list. Display names come from the string table, with the name in the
 * list as the fallback.
 */
#include "report/designer/charteditor/seriesgallery.h"

#include "platform/chart/plotpanel.h"
#include "platform/rtl/published.h"
#include "platform/ui/listbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/charteditor/chartstrings.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

const std::vector<TrptGallerySeries>& rptGallerySeries() {
  // Static, so the entry pointers handed out by rptFindGallerySeries stay valid. The order here is
  // the order the user sees.
  static const std::vector<TrptGallerySeries> kinds = {
      {charts::TLineSeries::StaticClass(), "Line", csLine},
      {charts::TAreaSeries::StaticClass(), "Area", csArea},
      {charts::TPointSeries::StaticClass(), "Point", csPoint},
      {charts::TBarSeries::StaticClass(), "Bar", csBar},
      {charts::THorizBarSeries::StaticClass(), "Horiz. Bar", csHorizBar},
      {charts::TPieSeries::StaticClass(), "Pie", csPie},
      {charts::TGanttSeries::StaticClass(), "Gantt", csGantt},
      {charts::TFastLineSeries::StaticClass(), "Fast Line", csFastLine},
      {charts::TArrowSeries::StaticClass(), "Arrow", csArrow},
      {charts::TBubbleSeries::StaticClass(), "Bubble", csBubble},
      {charts::TChartShape::StaticClass(), "Shape", csChartShape},
  };
  return kinds;
}

const TrptGallerySeries* rptFindGallerySeries(const rtl::TClassInfo* cls) {
  // Compares the class itself, so a class derived from a listed one is not found.
  for (const TrptGallerySeries& entry : rptGallerySeries())
    if (entry.Class == cls) return &entry;
  return nullptr;
}

String rptGalleryName(const rtl::TClassInfo* cls) {
  if (const TrptGallerySeries* entry = rptFindGallerySeries(cls)) {
    // The kind's name in the language in force ("chs" + class name).
    rptAddChartEditorStrings();
    // For TBarSeries the key is "chsTBarSeries". If the lookup returns the key unchanged there is
    // no such text, and the list's own name "Bar" is used.
    const String key = QStringLiteral("chs") + cls->ClassName();
    const String named = rptGetStr(key);
    return named != key ? named : QString::fromLatin1(entry->Name);
  }
  return cls ? cls->ClassName() : String();
}

String rptUniqueSeriesName(rtl::TComponent* owner) {
  // Counts up from 1 and takes the first free number, so gaps are filled: with Series1 and Series3
  // present the answer is Series2.
  for (int n = 1;; ++n) {
    const String name = QStringLiteral("Series%1").arg(n);
    if (!owner->FindComponent(name)) return name;
  }
}

// The names given here are what the window description refers to, so renaming a control or the
// handler means changing both.
RTL_CLASS_INFO(TPlotGalleryForm, TrptBaseForm)
void TPlotGalleryForm::DescribeClass(rtl::TClassBuilder<TPlotGalleryForm>& c) {
  c.Property("SeriesLB", &TPlotGalleryForm::SeriesLB);
  c.Property("OkB", &TPlotGalleryForm::OkB);
  c.Property("CancelB", &TPlotGalleryForm::CancelB);
  c.Method("SeriesLBDblClick", &TPlotGalleryForm::SeriesLBDblClick);
}

TPlotGalleryForm::TPlotGalleryForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  // The texts must be in the table before the window is set up and the list filled, as both may
  // look them up.
  rptAddChartEditorStrings();
  InitLibraryForm(this, QStringLiteral("TPlotGalleryForm"));
  // SeriesLB is nullptr until InitLibraryForm has built the controls, so the rows can only be
  // added after it. Nothing may be skipped or sorted here, because SeriesClass() uses the row
  // number as list index.
  for (const TrptGallerySeries& entry : rptGallerySeries())
    SeriesLB->Items()->Add(rptGalleryName(entry.Class));
  // Starts with the first kind picked, so OK works without a click in the list.
  SeriesLB->SetItemIndex(0);
}

TPlotGalleryForm::~TPlotGalleryForm() = default;

void TPlotGalleryForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("4101")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

const rtl::TClassInfo* TPlotGalleryForm::SeriesClass() const {
  const int index = SeriesLB->ItemIndex();
  if (index < 0 || index >= int(rptGallerySeries().size())) return nullptr;
  return rptGallerySeries()[size_t(index)].Class;
}

void TPlotGalleryForm::SeriesLBDblClick(rtl::TObject*) {
  // A double click with no row picked leaves the window open.
  if (SeriesClass()) SetModalResult(ui::mrOk);
}

}  // namespace rpt
