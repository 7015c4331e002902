// Breakpoints of the code editor: a line, a condition and whether it is
// enabled, kept in a string list keyed by the line number, and stored in a
// settings store (an INI file, or the registry below "\Software\").
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"

namespace rpt {

using rtl::String;

// The special condition of a one-shot breakpoint of the debugger's "run to
// cursor".
inline const char* const rptRunToCursorCondition = "F4";

class TrptBreakPoint : public rtl::TObject {
  RTL_CLASS(TrptBreakPoint)
 public:
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& value) { FCondition = value; }
  const String& SpecialCondition() const { return FSpecialCondition; }
  void SetSpecialCondition(const String& value) { FSpecialCondition = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  // 1-based.
  int Line() const { return FLine; }
  void SetLine(int value) { FLine = value; }

 private:
  String FCondition;
  String FSpecialCondition;
  bool FEnabled = true;
  int FLine = 0;
};

// Breakpoint i (0-based, in list order) goes to the section `section` +
// "\BP" + i with the values "Condition", "Enabled" and "Line"; the store's
// earlier "\BP" sections below `section` are erased first, so only the
// editor's breakpoints stay. `iniPath` beginning with "\Software\" names a
// registry key of the current user, anything else an INI file.
void rptSaveBreakPoints(const rtl::TStringList& breakPoints, const String& iniPath,
                        const String& section);
// The breakpoints stored below `section`, as (line, condition, enabled) in
// store order; sections without a "Line" are left out.
struct TrptStoredBreakPoint {
  int Line = -1;
  String Condition;
  bool Enabled = false;
};
std::vector<TrptStoredBreakPoint> rptLoadBreakPoints(const String& iniPath, const String& section);

}  // namespace rpt
