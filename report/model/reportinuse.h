// What a running report holds. While a report prepares, prints or exports,
// its engine works on the report's objects and keeps pointers to them across
// every script event; a script that freed, cleared, reloaded or moved one of
// them would pull it from under the engine. The report marks itself running
// for that time, and the script engine asks here before it frees or
// replaces an object (report/script/scriptobjects.h).
#pragma once

#include "platform/rtl/classes.h"
#include "report/model/modelfwd.h"

namespace rpt {

// Marks `report` as running on this thread for the mark's lifetime (marks
// nest). The first mark puts the question below into the script engine.
class TrptReportInUse {
 public:
  explicit TrptReportInUse(TrptReportBase* report);
  ~TrptReportInUse();
  TrptReportInUse(const TrptReportInUse&) = delete;
  TrptReportInUse& operator=(const TrptReportInUse&) = delete;

 private:
  TrptReportBase* FReport;
};

// Whether `report` runs on this thread.
bool rptReportInUse(const TrptReportBase* report);

// Whether a report running on this thread holds `object`: the report
// itself, any object of its tree (a script-made object given a parent in it
// included), an object a published property of the report or of an object of
// its tree names (a band's dataset, a subreport's page), and what the report
// names beside its tree (TrptReportBase::References: its dataset list); and
// an object that owns, or has as a child, anything of that.
bool rptHeldByRunningReport(const rtl::TObject* object);

}  // namespace rpt
