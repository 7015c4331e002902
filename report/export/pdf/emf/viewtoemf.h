// The bridge between a report object and the metafile player: the object's
// drawing recorded as an enhanced metafile and handed over as a stream.
#pragma once

#include <memory>

#include "platform/graphics/types.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/modelfwd.h"
#include "report/model/utils.h"

namespace rpt {

// The report library's floating point of an integer point.
TrptPoint rptPointFromPoint(gfx::TPoint p);

// The metafile of a report object drawn without its fill and frame (its own
// vector graphic, `GetVectorGraphic(false)`), in a new memory stream
// positioned at 0 whose first record is the header. The picture's origin is
// the object's top-left corner. What the object raises while it draws, or
// the metafile while it is saved, propagates; nothing is kept then.
std::unique_ptr<rtl::TMemoryStream> ViewToEMFStream(TrptView& view);

}  // namespace rpt
