#include "report/export/pdf/emf/viewtoemf.h"

#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "report/model/view.h"

namespace rpt {

TrptPoint rptPointFromPoint(gfx::TPoint p) { return TrptPoint{Extended(p.X), Extended(p.Y)}; }

std::unique_ptr<rtl::TMemoryStream> ViewToEMFStream(TrptView& view) {
  const std::unique_ptr<gfx::TMetafile> metafile = view.GetVectorGraphic(false);
  // The stream shares the metafile's bytes: nothing is copied.
  return std::make_unique<rtl::TBytesStream>(metafile ? metafile->Data() : rtl::TBytes());
}

}  // namespace rpt
