// Which in-place editors serve which report objects, and where.
#include "report/preview/inplaceeditors.h"

#include <algorithm>

#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"

namespace rpt {

// The memo editor's presence in the memo class's list is the mark that this function has run, so
// no separate flag is kept. A negative index means memos have no entry yet, and registration goes
// ahead.
void rptRegisterInPlaceEditors() {
  TrptComponentEditorsClasses& registry = rptComponentEditors();
  const auto* memoEditor = rptEditorClass<TrptInPlaceMemoEditor>("TrptInPlaceMemoEditor");
  const int memoIndex = registry.IndexOf(TrptMemoView::StaticClass()->ClassName());
  if (memoIndex >= 0) {
    const auto& classes = registry.Editors(memoIndex)->EditorsClasses;
    if (std::find(classes.begin(), classes.end(), memoEditor) != classes.end()) return;
  }
  const TrptComponentEditorVisibility both{evPreview, evDesigner};
  const TrptComponentEditorVisibility designer{evDesigner};
  const auto* dataField = rptEditorClass<TrptInPlaceDataFiledEditor>("TrptInPlaceDataFiledEditor");
  // Copy and paste works in both windows, while the data field and band editors below are limited
  // to the designer.
  registry.Register(
      TrptMemoView::StaticClass(),
      {rptEditorClass<TrptInPlaceMemoCopyPasteEditor>("TrptInPlaceMemoCopyPasteEditor")}, {both});
  registry.Register(
      TrptPictureView::StaticClass(),
      {rptEditorClass<TrptInPlacePictureCopyPasteEditor>("TrptInPlacePictureCopyPasteEditor")},
      {both});
  registry.Register(TrptMemoView::StaticClass(), {dataField}, {designer});
  // The guard at the top looks for this very class. Without this registration it would not match,
  // and a repeated call would register everything again.
  registry.Register(TrptMemoView::StaticClass(), {memoEditor}, {both});
  registry.Register(TrptPictureView::StaticClass(), {dataField}, {designer});
  registry.Register(TrptMasterData::StaticClass(),
                    {rptEditorClass<TrptInPlaceBandEditor>("TrptInPlaceBandEditor")}, {designer});
}

}  // namespace rpt
