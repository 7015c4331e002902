// The database connections a report run opens for itself: the connections
// of the report's database datasets that are closed when the run starts.
// Each is connected only when the report's OnBeforeConnect lets it, and
// closed again when the run ends, which the report's OnAfterDisconnect
// hears. Connections the host left open are neither asked about nor closed.
#pragma once

#include <vector>

#include "platform/rtl/classes.h"

namespace db {
class TFDConnection;
}

namespace rpt {

class TrptReport;

class TrptReportConnections : public rtl::TComponent {
 public:
  TrptReportConnections();
  ~TrptReportConnections() override;

  // Connects the closed connections of the report's datasets. A refused or
  // failed connection adds a line to the report's errors and stops at once;
  // false then.
  bool Connect(TrptReport& report);
  // Closes what Connect opened, newest first, each told to the report.
  void Disconnect();

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  TrptReport* FReport = nullptr;
  std::vector<db::TFDConnection*> FOpened;
};

}  // namespace rpt
