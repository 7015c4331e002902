// The series chooser of the chart editor: the series kinds a report chart
// offers, each with the name the editor shows it by, and the small window
// the user picks one from.
#pragma once

#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/objects/seriesdata.h"
#include "report/widgets/baseform.h"

namespace ui {}  // namespace ui

namespace rpt {

struct TrptGallerySeries {
  const rtl::TClassInfo* Class;
  const char* Name;
  TrptChartSeries Kind;
};

// Every series kind with a series class, in the chooser's order.
const std::vector<TrptGallerySeries>& rptGallerySeries();
// The entry of a series class (exact class), nullptr when it has none.
const TrptGallerySeries* rptFindGallerySeries(const rtl::TClassInfo* cls);
// The name the editor shows a series class by; the class name for a class
// the chooser does not offer.
String rptGalleryName(const rtl::TClassInfo* cls);
// A series name no component of the chart `owner` has: "Series1",
// "Series2", ...
String rptUniqueSeriesName(rtl::TComponent* owner);

// Lists the kinds; OK (or a double click) with a kind picked answers it.
class TPlotGalleryForm : public TrptBaseForm {
  RTL_CLASS(TPlotGalleryForm)
 public:
  explicit TPlotGalleryForm(rtl::TComponent* owner);
  ~TPlotGalleryForm() override;
  void UpdateResouces() override;
  // The picked kind's class; nullptr when none is picked.
  const rtl::TClassInfo* SeriesClass() const;
  void SeriesLBDblClick(rtl::TObject* sender);

  ui::TListBox* SeriesLB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
};

}  // namespace rpt
