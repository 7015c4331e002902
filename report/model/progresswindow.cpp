#include "report/model/progresswindow.h"

namespace rpt {

namespace {

TrptProgressWindowFactory& Factory() {
  static TrptProgressWindowFactory factory;
  return factory;
}

}  // namespace

TrptProgressWindowFactory rptSetProgressWindowFactory(TrptProgressWindowFactory factory) {
  TrptProgressWindowFactory old = std::move(Factory());
  Factory() = std::move(factory);
  return old;
}

std::unique_ptr<TrptProgressWindow> rptCreateProgressWindow() {
  return Factory() ? Factory()() : nullptr;
}

}  // namespace rpt
