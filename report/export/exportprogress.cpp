/*
 * Keeps the installed factory in one function-local static that exists from its first use, so
 * installing and creating share it whatever the order of static initialization.
 */
#include "report/export/exportprogress.h"

namespace rpt {

namespace {

TrptExportProgressFactory& Factory() {
  static TrptExportProgressFactory factory;
  return factory;
}

}  // namespace

TrptExportProgressFactory rptSetExportProgressFactory(TrptExportProgressFactory factory) {
  TrptExportProgressFactory old = std::move(Factory());
  Factory() = std::move(factory);
  return old;
}

std::unique_ptr<TrptExportProgress> rptCreateExportProgress() {
  return Factory() ? Factory()() : nullptr;
}

}  // namespace rpt
