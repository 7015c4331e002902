#include "report/export/pdf/emf/viewtoemf.h"

#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "report/model/view.h"

namespace rpt {

TrptPoint rptPointFromPoint(gfx::TPoint p) { return TrptPoint{Extended(p.X), Extended(p.Y)}; }

std::unique_ptr<rtl::TMemoryStream> ViewToEMFStream(TrptView& view) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  const std::unique_ptr<gfx::TMetafile> metafile = view.GetVectorGraphic(false);
  if (metafile) metafile->SaveToStream(*stream);
  stream->SetPosition(0);
  return stream;
}

}  // namespace rpt
