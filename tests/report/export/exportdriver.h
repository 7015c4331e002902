// Report pages built in code and a driver that hands them to an export
// filter the way the prepared pages do: DoStart, then per page StartPage,
// every object and FinishPage, then DoFinish.
#pragma once

#include <memory>
#include <vector>

#include "report/model/component.h"
#include "report/model/exportfilter.h"
#include "report/model/reportpage.h"
#include "report/model/view.h"

namespace rpt::testing {

// A report page of the size a test gives it, with margins of 10 mm.
class TExportTestPage : public TrptReportPage {
 public:
  TExportTestPage() : TrptReportPage(nullptr) {
    SetLeftMargin(10);
    SetTopMargin(10);
    SetRightMargin(10);
    SetBottomMargin(10);
  }
};

struct TestPage {
  std::unique_ptr<TExportTestPage> page;
  std::vector<std::unique_ptr<TrptView>> objects;

  TestPage(rtl::Extended width, rtl::Extended height) : page(std::make_unique<TExportTestPage>()) {
    page->SetBounds(0, 0, width, height);
  }
  template <class View>
  View* Add(rtl::Extended left, rtl::Extended top, rtl::Extended width, rtl::Extended height) {
    auto view = std::make_unique<View>(nullptr);
    view->SetParent(page.get());
    view->SetBounds(left, top, width, height);
    View* result = view.get();
    objects.push_back(std::move(view));
    return result;
  }
};

// False when the filter refused to start.
inline bool RunExport(TrptCustomExportFilter& filter, std::vector<TestPage>& pages) {
  if (!filter.DoStart()) return false;
  for (size_t i = 0; i < pages.size(); ++i) {
    filter.StartPage(pages[i].page.get(), int(i));
    for (auto& obj : pages[i].objects) filter.ExportObject(obj.get());
    filter.FinishPage(pages[i].page.get(), int(i));
  }
  filter.DoFinish();
  return true;
}

}  // namespace rpt::testing
