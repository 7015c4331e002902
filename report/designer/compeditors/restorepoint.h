// What a command writes into several report objects is either written
// whole or not at all: the objects' settings are remembered before the
// first write and put back when a write fails.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptRestorePoint {
 public:
  TrptRestorePoint();
  ~TrptRestorePoint();
  // Remembers the object's own settings (not its children) once.
  void Add(TrptComponent* component);
  // Puts every remembered object back as it was; children stay in place.
  void Restore();

  // Runs `write`; when it throws, the remembered objects are put back and
  // the error goes on.
  template <class F>
  auto Guard(F&& write) {
    try {
      return write();
    } catch (...) {
      Restore();
      throw;
    }
  }

 private:
  struct Saved {
    TrptComponent* Component;
    std::unique_ptr<rtl::TMemoryStream> Stream;
    // A text object's display formats and highlights: the stream leaves
    // out empty collections, which reading it back would not empty.
    std::unique_ptr<rtl::TCollection> Formats;
    std::unique_ptr<rtl::TCollection> Highlights;
  };
  std::vector<Saved> FSaved;
};

}  // namespace rpt
