// The bridge between a report object and the metafile player: the object's
// drawing recorded as an enhanced metafile and handed over as a stream.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/types.h"
#include "report/model/utils.h"

namespace rtl {
class TMemoryStream;
}
namespace gfx {
class TCanvas;
class TMetafile;
}  // namespace gfx

namespace rpt {

// The report library's floating point of an integer point.
TrptPoint rptPointFromPoint(gfx::TPoint p);

// A vector picture of a drawing `width` x `height` report pixels in size:
// an enhanced metafile of that size at the reference screen's scale (96
// pixels per inch, so at most 1), rounded and at least 1 x 1, recorded by
// `draw` on a metafile canvas whose reference device is the screen. The
// metafile is complete when this returns; what `draw` raises propagates.
std::unique_ptr<gfx::TMetafile> RecordVectorGraphic(Extended width, Extended height,
                                                    const std::function<void(gfx::TCanvas&)>& draw);

// The metafile saved into a new memory stream positioned at 0 (its first
// record the header); the metafile is freed whether saving succeeds or not.
std::unique_ptr<rtl::TMemoryStream> MetafileToEMFStream(std::unique_ptr<gfx::TMetafile> metafile);

// The metafile of a report object drawn without its fill and frame: the
// object's own vector graphic (`GetVectorGraphic(false)`) as a stream.
template <class View>
std::unique_ptr<rtl::TMemoryStream> ViewToEMFStream(View& view) {
  return MetafileToEMFStream(view.GetVectorGraphic(false));
}

}  // namespace rpt
