// Deflating of the document's stream objects. Each thread keeps one zlib
// state and resets it for every stream: setting one up takes about 270 KB
// of tables, which costs more than deflating a page's content stream.
#pragma once

#include <QtGlobal>

#include "platform/rtl/ustring.h"

namespace rpt {

// `size` bytes at `data` as one complete zlib stream at the fastest level:
// the same bytes rptDeflateStream writes at zcFastest.
rtl::RawByteString DeflateFastest(const char* data, qsizetype size);

}  // namespace rpt
