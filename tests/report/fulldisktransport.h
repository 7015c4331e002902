// A file transport on a disk that fills up after a budget of bytes: its
// streams are `Stream`s, a full-disk stream unless another is named.
#pragma once

#include "report/model/iotransport.h"
#include "tests/fixtures/fulldisk.h"

namespace rpt::testing {

template <class Stream = testsupport::TFullDiskStream>
class TBudgetTransport : public TrptIOTransportFile {
 public:
  explicit TBudgetTransport(rtl::Int64 budget) : TrptIOTransportFile(nullptr), FBudget(budget) {}
  rtl::TStream* DoCreateStream(String& fullFilePath, const String&) override {
    return new Stream(fullFilePath, FBudget);
  }

 private:
  rtl::Int64 FBudget;
};

using TFullDiskTransport = TBudgetTransport<>;

}  // namespace rpt::testing
