// Format and FormatDateTime for texts whose length is held to a limit (a
// script's texts): a short pattern can ask for a text of any length, so the
// caller's check is asked before the text gets that long.
#pragma once

#include <QtGlobal>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace rtl {

// Asked with the length a text being made is about to reach: raises when a
// text that long may not be made.
using TTextLengthCheck = void (*)(qint64 length);

// Format measures the whole text first (an argument index lets one argument
// be written any number of times, each up to a million characters wide) and
// asks `check` before any of it is made.
String Format(const String& format, const std::vector<TVarRec>& args, TTextLengthCheck check);

// Each pattern letter may write a whole date, and what it writes is known
// only as it is written: `check` is asked as the text grows, in steps of a
// few thousand characters, and for its final length.
String FormatDateTime(const String& format, TDateTime value, TTextLengthCheck check);

}  // namespace rtl
