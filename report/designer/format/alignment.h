// The Alignment bar's commands on a selection: lining up edges and
// centres with the first selected object, spacing objects evenly,
// centring them in their band, and giving them the first one's size.
#pragma once

#include <vector>

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

enum class TrptAlignCommand {
  AlignLefts,
  AlignHorzCenters,
  AlignRights,
  AlignTops,
  AlignVertCenters,
  AlignBottoms,
  SpaceHorz,
  SpaceVert,
  CenterHorz,
  CenterVert,
  SameWidth,
  SameHeight
};

// How many selected objects the command needs to do anything.
int rptAlignNeeds(TrptAlignCommand command);

// Applies the command; the first object is the reference. Objects that
// may not move (or, for the size commands, not be sized) are left alone.
// `pageWidth` and `pageHeight` (page units) centre objects that are not in
// a band. True when the selection was large enough for the command.
bool rptAlignObjects(TrptAlignCommand command, const std::vector<TrptComponent*>& selection,
                     rtl::Extended pageWidth, rtl::Extended pageHeight);

}  // namespace rpt
