#include "report/export/pdf/emf/viewtoemf.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"

namespace rpt {

TrptPoint rptPointFromPoint(gfx::TPoint p) { return TrptPoint{Extended(p.X), Extended(p.Y)}; }

std::unique_ptr<gfx::TMetafile> RecordVectorGraphic(
    Extended width, Extended height, const std::function<void(gfx::TCanvas&)>& draw) {
  // The reference screen has 96 pixels per inch: its scale is 1 on both axes.
  constexpr Extended screenScale = 1;
  const auto side = [](Extended v) {
    return int(std::max<long long>(1, std::llround(std::clamp<Extended>(v, 0, 1e6))));
  };
  auto metafile = std::make_unique<gfx::TMetafile>();
  metafile->SetWidth(side(width * screenScale));
  metafile->SetHeight(side(height * screenScale));
  {
    gfx::TMetafileCanvas canvas(metafile.get(), 0);
    draw(canvas);
  }
  return metafile;
}

std::unique_ptr<rtl::TMemoryStream> MetafileToEMFStream(std::unique_ptr<gfx::TMetafile> metafile) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  if (metafile) metafile->SaveToStream(*stream);
  stream->SetPosition(0);
  return stream;
}

}  // namespace rpt
