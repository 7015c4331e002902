/*
 * Locks a report's preview and has it repainted when the guard is made, then unlocks it on
 * destruction.
 */
#include "report/engine/previewlink.h"

#include "report/engine/previewhost.h"

namespace rpt {

TrptPreviewFreeze::TrptPreviewFreeze(TrptReport* report) : FLink(rptPreviewLink(report)) {
  if (!FLink) return;
  FLink->Lock();
  if (auto* host = dynamic_cast<IrptPreviewHost*>(FLink)) host->Repaint();
}

TrptPreviewFreeze::~TrptPreviewFreeze() {
  if (FLink) FLink->Unlock();
}

}  // namespace rpt
