// The sRGB IEC61966-2.1 colour profile that PDF/A documents name as their
// output intent, made here byte by byte: an ICC version 2 display profile
// with the standard's primaries adapted to D50 and its tone curve as a
// table.
#pragma once

#include <QByteArray>

namespace rpt {

const QByteArray& rptSRGBProfile();

}  // namespace rpt
