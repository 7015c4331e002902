// A report with a data page and a report page holding a title band with a
// memo, designed without a window.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "report/designer/document/headlessdesigner.h"
#include "report/engine/report.h"

namespace documenttest {

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  rpt::TrptDesignerDocument& Doc() { return Designer->Document(); }
  // The report's object of that name (objects are made anew by an undo).
  template <class T>
  T* Find(const char* name) {
    return dynamic_cast<T*>(Report->FindObject(QString::fromLatin1(name)));
  }
  // A change as the window reports it: modified, and an undo step.
  void Changed();

  std::unique_ptr<rpt::TrptReport> Report;
  std::unique_ptr<rpt::TrptHeadlessDesigner> Designer;
};

}  // namespace documenttest
