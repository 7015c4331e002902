/*
 * Holds one memo without an owner as the store of a look and copies attributes between it and
 * other memos. Both directions go through the same routine, so a new attribute needs adding only
 * there.
 */
#include "report/designer/document/sampleformat.h"

#include "platform/graphics/graphics.h"
#include "report/model/dmpobjects.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"

namespace rpt {

namespace {

// Copies the attributes the sample keeps from one memo to another.
void CopyFormat(const TrptCustomMemoView* from, TrptCustomMemoView* to) {
  to->SetFillType(from->FillType());
  to->SetFill(from->Fill());
  // Only the target is tested: a dot-matrix memo keeps its own font when the sample is applied.
  if (!dynamic_cast<TrptDMPMemoView*>(to)) to->SetFont(from->Font());
  to->SetFrame(from->Frame());
  to->SetHAlign(from->HAlign());
  to->SetVAlign(from->VAlign());
  to->SetRTLReading(from->RTLReading());
  to->SetParentFont(from->ParentFont());
}

}  // namespace

TSampleFormat::TSampleFormat() : FMemo(std::make_unique<TrptMemoView>(nullptr)) {}

void TSampleFormat::SetDefaults(const gfx::TFont* font, bool rtlReading, bool parentFont) {
  // A null font leaves the sample's font as it was; the other two choices are set in any case.
  if (font) FMemo->SetFont(const_cast<gfx::TFont*>(font));
  FMemo->SetRTLReading(rtlReading);
  FMemo->SetParentFont(parentFont);
}

TSampleFormat::~TSampleFormat() = default;

void TSampleFormat::ApplySample(TrptCustomMemoView* memo) const { CopyFormat(FMemo.get(), memo); }

void TSampleFormat::SetAsSample(TrptCustomMemoView* memo) { CopyFormat(memo, FMemo.get()); }

}  // namespace rpt
