/*
 * Publishes the breakpoint's properties and keeps breakpoints in an ini store. Each breakpoint has
 * its own section, named after the caller's section plus "\BP" and a number. Saving replaces the
 * stored set as a whole, and loading returns plain records instead of breakpoint objects.
 */
#include "report/designer/codeeditor/breakpoints.h"

#include "platform/rtl/custominifile.h"
#include "platform/rtl/published.h"
#include "report/model/reportinifile.h"

namespace rpt {

RTL_CLASS_INFO(TrptBreakPoint, rtl::TObject)
void TrptBreakPoint::DescribeClass(rtl::TClassBuilder<TrptBreakPoint>& c) {
  c.Property("Condition", &TrptBreakPoint::Condition, &TrptBreakPoint::SetCondition);
  c.Property("SpecialCondition", &TrptBreakPoint::SpecialCondition,
             &TrptBreakPoint::SetSpecialCondition);
  c.Property("Enabled", &TrptBreakPoint::Enabled, &TrptBreakPoint::SetEnabled);
  c.Property("Line", &TrptBreakPoint::Line, &TrptBreakPoint::SetLine);
}

namespace {

String Prefix(const String& section) { return section + QStringLiteral("\\BP"); }

// The breakpoint sections below `section`, in store order.
QStringList BreakPointSections(const rtl::TCustomIniFile& ini, const String& section) {
  // With section "Code", "Code\BP12" is accepted, while "Code\BP" and "Code\BPx" are not, since
  // the rest must be a number. The result keeps the store's order and is not sorted by number.
  rtl::TStringList all;
  ini.ReadSections(all);
  QStringList found;
  const String prefix = Prefix(section);
  for (int i = 0; i < all.Count(); ++i) {
    const String name = all[i];
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
    bool number = false;
    name.mid(prefix.size()).toInt(&number);
    if (number) found << name;
  }
  return found;
}

}  // namespace

void rptSaveBreakPoints(const rtl::TStringList& breakPoints, const String& iniPath,
                        const String& section) {
  std::unique_ptr<rtl::TCustomIniFile> ini = rptCreateIniFile(iniPath);
  ini->EraseSection(section);
  // Old breakpoint sections go first. If five were stored and two are saved now, BP2 to BP4 would
  // otherwise remain and come back on the next load.
  for (const String& name : BreakPointSections(*ini, section)) ini->EraseSection(name);
  for (int i = 0; i < breakPoints.Count(); ++i) {
    // The list's objects must be TrptBreakPoint instances and not null, as the cast is unchecked.
    // The list's strings are not stored.
    const auto* bp = static_cast<const TrptBreakPoint*>(breakPoints.Objects(i));
    const String name = Prefix(section) + String::number(i);
    ini->WriteString(name, QStringLiteral("Condition"), bp->Condition());
    ini->WriteBool(name, QStringLiteral("Enabled"), bp->Enabled());
    ini->WriteInteger(name, QStringLiteral("Line"), bp->Line());
  }
}

std::vector<TrptStoredBreakPoint> rptLoadBreakPoints(const String& iniPath, const String& section) {
  std::unique_ptr<rtl::TCustomIniFile> ini = rptCreateIniFile(iniPath);
  std::vector<TrptStoredBreakPoint> result;
  for (const String& name : BreakPointSections(*ini, section)) {
    TrptStoredBreakPoint bp;
    // Missing entries give an empty condition, line -1 and a disabled breakpoint, so a caller can
    // tell a breakpoint without a stored line by the -1.
    bp.Condition = ini->ReadString(name, QStringLiteral("Condition"), String());
    bp.Line = ini->ReadInteger(name, QStringLiteral("Line"), -1);
    bp.Enabled = ini->ReadBool(name, QStringLiteral("Enabled"), false);
    result.push_back(bp);
  }
  return result;
}

}  // namespace rpt
