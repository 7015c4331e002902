// The base of the preview control: the report and prepared pages it shows,
// the in-place editors made for the preview, the selection, and copying
// and pasting an object's content. The report drives it through
// TrptPreviewLink.
#pragma once

#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/uifwd.h"
#include "report/engine/previewhost.h"
#include "report/engine/previewlink.h"
#include "report/model/editors.h"
#include "report/model/options.h"

namespace rpt {

class TrptCustomPreview : public ui::TCustomControl,
                          public TrptPreviewLink,
                          public IrptPreviewHost {
  RTL_CLASS(TrptCustomPreview)
 public:
  explicit TrptCustomPreview(rtl::TComponent* owner);
  ~TrptCustomPreview() override;

  TrptReport* Report() const { return FReport; }
  TrptCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  // The preview window the control sits in; nullptr elsewhere.
  ui::TCustomForm* PreviewForm() const { return FPreviewForm; }
  bool UseReportHints() const override { return FUseReportHints; }
  void SetUseReportHints(bool value) { FUseReportHints = value; }
  TrptComponentEditorsList* InPlaceEditorsList() const { return FInPlaceEditorsList.get(); }
  TrptSelectedObjectsList& SelectionList() { return *FSelectionList; }
  // Whether the report's preview options offer `button`.
  bool HasButton(TrptPreviewButton button) const;

  // The event parameters of the preview's own events.
  void SetDefaultEventParams(TrptInteractiveEventsParams& params) override;
  // Copies the first selected object's content (with pbCopy), pastes into
  // it (with pbPaste); nothing without a selection.
  void InternalCopy();
  void InternalPaste();
  bool InternalIsPasteAvailable();
  void PageObjectsReleased(TrptComponent* page) override;
  // The control the object events are measured in, where in-place editors
  // put their controls.
  virtual ui::TWinControl* EditorsHost() { return this; }

 protected:
  // An in-place edit ended: a modified object goes back to its page.
  virtual void FinishInPlace(rtl::TObject* sender, bool refresh, bool modified);
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  TrptComponent* FirstSelected() const;
  // The editors of the first selected object when the preview offers
  // `button`, with the preview's event parameters; nullptr otherwise.
  TrptComponentEditorsManager* SelectedManager(TrptPreviewButton button, TrptComponent*& object,
                                               TrptInteractiveEventsParams& params);

  TrptCustomPreviewPages* FPreviewPages = nullptr;
  TrptReport* FReport = nullptr;
  bool FUseReportHints = true;
  ui::TCustomForm* FPreviewForm = nullptr;
  std::unique_ptr<TrptComponentEditorsList> FInPlaceEditorsList;
  std::unique_ptr<TrptSelectedObjectsList> FSelectionList;
};

}  // namespace rpt
