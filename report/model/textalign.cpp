/*
 * Gives the three alignment enums their runtime type information; the names must stand in the
 * order the header declares the values.
 */
#include "report/model/textalign.h"

#include "platform/rtl/published.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptHAlign, "haLeft", "haRight", "haCenter", "haBlock");
RTL_DEFINE_ENUM(TrptVAlign, "vaTop", "vaBottom", "vaCenter");
RTL_DEFINE_ENUM(TrptUnderlinesTextMode, "ulmNone", "ulmUnderlinesAll", "ulmUnderlinesText",
                "ulmUnderlinesTextAndEmptyLines");

}  // namespace rpt
