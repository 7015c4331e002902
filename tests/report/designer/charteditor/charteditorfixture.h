// A report for the chart editors' tests: a page with a data band over the
// results database's results (dataset "Wyniki", fields IDWYN, NAZWA_LONG,
// DANE1, DANE2) and two charts on a title band, on a designer window of its
// own.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/rtl/classes.h"
#include "report/designer/customdesigner.h"

namespace rpt {

class TrptChartView;
class TrptDBDataset;
class TrptMasterData;
class TrptReport;
class TrptReportPage;

namespace chartedtest {

class HostDesigner : public TrptCustomDesigner {
 public:
  explicit HostDesigner(TrptReport* report) : TrptCustomDesigner(nullptr, report, false) {}
};

class ChartFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The template text of an object, to compare before and after.
  static QByteArray Stored(TrptChartView* view);
  // The report written to a file of the temporary folder and read back.
  std::unique_ptr<TrptReport> SavedAndReadBack(const QString& name);
  // The database's results, ready for a report run.
  TrptDBDataset* Wyniki() const { return data; }

  QTemporaryDir dir;
  db::TFDConnection connection{nullptr};
  db::TFDQuery results;
  rtl::TComponent window{nullptr};
  TrptDBDataset* data = nullptr;
  std::unique_ptr<TrptReport> report;
  TrptReportPage* page = nullptr;
  TrptMasterData* band = nullptr;
  TrptChartView* chart1 = nullptr;
  TrptChartView* chart2 = nullptr;
  HostDesigner* designer = nullptr;
};

}  // namespace chartedtest
}  // namespace rpt
