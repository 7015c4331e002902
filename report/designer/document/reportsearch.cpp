/*
 * Searches the current page's object list step by step, starting at a remembered index and making
 * each memo it hits the only selected object. The replacement works on the first selected object,
 * normally the memo just found, so a find is called before it.
 */
#include "report/designer/document/reportsearch.h"

#include <algorithm>

#include "platform/rtl/list.h"
#include "platform/rtl/strutils.h"
#include "report/designer/document/designerdocument.h"
#include "report/model/editors.h"
#include "report/model/memoview.h"

namespace rpt {

bool TrptReportSearch::Holds(const String& text) const {
  if (CaseSensitive) return text.contains(Text, Qt::CaseSensitive);
  return rtl::ContainsText(text, Text);
}

bool TrptReportSearch::FindNextMemo() {
  rtl::TList& objects = FDocument.Objects();
  // A negative Index starts at 0. A hit at position 4 stores 5, so the next call goes on behind
  // it.
  for (int i = std::max(Index, 0); i < objects.Count(); ++i) {
    auto* memo = dynamic_cast<TrptCustomMemoView*>(objects.Items(i));
    if (!memo || !Holds(memo->Text())) continue;
    Index = i + 1;
    FDocument.SelectedObjects().Clear();
    FDocument.SelectedObjects().Add(memo);
    return true;
  }
  Index = objects.Count();
  return false;
}

bool TrptReportSearch::ReplaceInSelectedMemo() {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(FDocument.FirstSelectedObject());
  if (!memo) return false;
  rtl::TReplaceFlags flags = rtl::rfReplaceAll;
  if (!CaseSensitive) flags |= rtl::rfIgnoreCase;
  memo->SetText(rtl::StringReplace(memo->Text(), Text, ReplaceText, flags));
  return true;
}

}  // namespace rpt
