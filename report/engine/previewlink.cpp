#include "report/engine/previewlink.h"

namespace rpt {

namespace {
TrptPrintDialogQuery& Query() {
  static TrptPrintDialogQuery query;
  return query;
}
}  // namespace

TrptPrintDialogQuery rptSetPrintDialogQuery(TrptPrintDialogQuery query) {
  TrptPrintDialogQuery old = std::move(Query());
  Query() = std::move(query);
  return old;
}

const TrptPrintDialogQuery& rptPrintDialogQuery() { return Query(); }

}  // namespace rpt
