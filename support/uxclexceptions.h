// The base of the component library's own exceptions (settings storage, form
// storage, grids and lookup controls).
#pragma once

#include "platform/rtl/exceptions.h"

namespace support {

RTL_DECLARE_EXCEPTION(EUXCLException, rtl::Exception);

}  // namespace support
