// How a text object places its text: horizontal and vertical alignment and
// the ruled lines drawn under its lines.
#pragma once

#include "platform/rtl/rtlfwd.h"

namespace rpt {

enum TrptHAlign { haLeft, haRight, haCenter, haBlock };
enum TrptVAlign { vaTop, vaBottom, vaCenter };
enum TrptUnderlinesTextMode {
  ulmNone,
  ulmUnderlinesAll,
  ulmUnderlinesText,
  ulmUnderlinesTextAndEmptyLines
};
const rtl::TTypeInfo* RtlTypeInfo(TrptHAlign*);
const rtl::TTypeInfo* RtlTypeInfo(TrptVAlign*);
const rtl::TTypeInfo* RtlTypeInfo(TrptUnderlinesTextMode*);

}  // namespace rpt
