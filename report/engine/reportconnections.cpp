/*
 * Follows a report's datasets to their database connections, opens the closed ones and records
 * each success in FOpened. Disconnect works from that list alone, so connections that were already
 * open stay untouched. Free notifications keep the list valid: a connection destroyed during the
 * run drops out through Notification.
 */
#include "report/engine/reportconnections.h"

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/rtl/exceptions.h"
#include "report/engine/report.h"
#include "report/model/dbdataset.h"
#include "report/model/reportdatasets.h"

namespace rpt {

namespace {

// Gives null when either cast fails, so callers must check the result.
db::TFDConnection* ConnectionOf(TrptDataSet* dataSet) {
  auto* dbSet = dynamic_cast<TrptDBDataset*>(dataSet);
  if (!dbSet) return nullptr;
  auto* rdbms = dynamic_cast<db::TFDRdbmsDataSet*>(dbSet->GetDataSet());
  return rdbms ? rdbms->Connection() : nullptr;
}

String ConnectionTitle(db::TFDConnection* connection) {
  const String database = connection->Params.Database();
  return database.isEmpty() ? connection->Name() : database;
}

}  // namespace

TrptReportConnections::TrptReportConnections() : rtl::TComponent(nullptr) {}

TrptReportConnections::~TrptReportConnections() {
  // Only unhooks this object; closing is left to Disconnect.
  for (db::TFDConnection* connection : FOpened) connection->RemoveFreeNotification(this);
}

bool TrptReportConnections::Connect(TrptReport& report) {
  // Kept for Disconnect, so the report must still exist then.
  FReport = &report;
  std::vector<db::TFDConnection*> closed;
  for (int i = 0; i < report.DataSets()->Count(); ++i) {
    db::TFDConnection* connection = ConnectionOf(report.DataSets()->Items(i)->DataSet());
    // Two datasets sharing one connection give one entry, so the report is asked once.
    if (connection && !connection->Connected() &&
        std::find(closed.begin(), closed.end(), connection) == closed.end())
      closed.push_back(connection);
  }
  for (db::TFDConnection* connection : closed) {
    if (!report.DoBeforeConnect(connection)) {
      report.Errors().Add(
          QStringLiteral("The connection to \"%1\" was refused").arg(ConnectionTitle(connection)));
      // Connections opened earlier in this loop stay in FOpened until Disconnect.
      return false;
    }
    try {
      connection->Open();
    } catch (const rtl::Exception& e) {
      report.Errors().Add(e.Message());
      return false;
    }
    // Recorded only after Open succeeds, so a failed connection is never closed later.
    FOpened.push_back(connection);
    connection->FreeNotification(this);
  }
  return true;
}

void TrptReportConnections::Disconnect() {
  while (!FOpened.empty()) {
    db::TFDConnection* connection = FOpened.back();
    // Removed before Close, so the loop still advances when Close throws.
    FOpened.pop_back();
    connection->RemoveFreeNotification(this);
    try {
      connection->Close();
    } catch (const rtl::Exception& e) {
      if (FReport) FReport->Errors().Add(e.Message());
    }
    if (FReport) FReport->DoAfterDisconnect(connection);
  }
}

void TrptReportConnections::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::opRemove)
    FOpened.erase(std::remove(FOpened.begin(), FOpened.end(), component), FOpened.end());
}

}  // namespace rpt
