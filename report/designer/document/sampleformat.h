// The sample format: the look of the last memo formatted from the tool
// bars, which new memos take when they are inserted.
#pragma once

#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TSampleFormat {
 public:
  TSampleFormat();
  ~TSampleFormat();
  TSampleFormat(const TSampleFormat&) = delete;
  TSampleFormat& operator=(const TSampleFormat&) = delete;

  // The memo takes the sample's fill, font (not a dot-matrix memo), frame,
  // alignments, reading order and parent-font choice.
  void ApplySample(TrptCustomMemoView* memo) const;
  // The sample takes the same attributes from the memo.
  void SetAsSample(TrptCustomMemoView* memo);
  // The designer component's default font, right-to-left reading and
  // parent-font choice, which the sample starts with.
  void SetDefaults(const gfx::TFont* font, bool rtlReading, bool parentFont);
  TrptMemoView* Memo() const { return FMemo.get(); }

 private:
  std::unique_ptr<TrptMemoView> FMemo;
};

}  // namespace rpt
