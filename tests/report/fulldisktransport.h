// A file transport on a disk that fills up after a budget of bytes.
#pragma once

#include "report/model/iotransport.h"
#include "tests/fixtures/fulldisk.h"

namespace rpt::testing {

class TFullDiskTransport : public TrptIOTransportFile {
 public:
  explicit TFullDiskTransport(rtl::Int64 budget) : TrptIOTransportFile(nullptr), FBudget(budget) {}
  rtl::TStream* DoCreateStream(String& fullFilePath, const String&) override {
    return new testsupport::TFullDiskStream(fullFilePath, FBudget);
  }

 private:
  rtl::Int64 FBudget;
};

}  // namespace rpt::testing
