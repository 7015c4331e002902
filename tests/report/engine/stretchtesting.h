// What the stretching and aggregate tests share: a report with one page, an
// engine that stretches through the shift engine and does nothing else, and
// helpers that add bands and text objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/engine/shiftengine.h"
#include "report/model/reportpage.h"

namespace rpt {
class TrptBand;
class TrptMemoView;
}  // namespace rpt

namespace rpttest {

// Stretches and unstretches bands; the rest of the run is not needed here.
class TStretchEngine : public rpt::TrptCustomEngine {
 public:
  using rpt::TrptCustomEngine::TrptCustomEngine;

  void Stretch(rpt::TrptComponent* band) override;
  void UnStretch(rpt::TrptComponent* band) override;
  void PrepareShiftTree(rpt::TrptComponent* container) override;
  void EndPage() override {}
  void NewColumn() override {}
  void NewPage() override {}
  void ShowBand(rpt::TrptComponent*) override {}
  void ShowBand(const rtl::TClassInfo*) override {}
  rpt::Extended HeaderHeight() override { return 0; }
  rpt::Extended FooterHeight() override { return 0; }
  rpt::Extended FreeSpace() override { return 0; }
  rpt::Variant GetAggregateValue(const rpt::String&, const rpt::String&, rpt::TrptComponent*,
                                 int) override {
    return rpt::Variant();
  }
  void ProcessObject(rpt::TrptComponent*) override {}
  bool Run(bool, bool, rpt::TrptComponent*) override { return false; }

  rpt::shift::TrptShiftEngine Shift;
  rpt::shift::TrptStretchHooks Hooks;
};

class StretchTestBase : public ::testing::Test {
 protected:
  // The GUI application (fonts) and the report classes.
  static void SetUpTestSuite();
  void SetUp() override;

  // A band of class T on the page at `top`, as wide as the page's band area.
  template <class T>
  T* AddBand(const char* name, rpt::Extended top, rpt::Extended height) {
    auto* band = new T(Page);
    InitBand(band, name, top, height);
    return band;
  }
  // An Arial 10 text object in `parent`.
  rpt::TrptMemoView* AddMemo(rpt::TrptComponent* parent, const char* name, rpt::Extended left,
                             rpt::Extended top, rpt::Extended width, rpt::Extended height,
                             const char* text = "");

  std::unique_ptr<rpt::TrptReport> Report;
  rpt::TrptReportPage* Page = nullptr;
  std::unique_ptr<TStretchEngine> Engine;

 private:
  void InitBand(rpt::TrptBand* band, const char* name, rpt::Extended top, rpt::Extended height);
};

}  // namespace rpttest
