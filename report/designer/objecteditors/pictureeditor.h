// The picture window: a picture loaded from a file, copied to and pasted
// from the clipboard, or cleared; its size (or "Empty") in the status bar.
#pragma once

#include "platform/graphics/graphicsfwd.h"
#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace ui {}  // namespace ui

namespace rpt {

class TrptCustomDesigner;

class TrptPictureEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptPictureEditorForm)
 public:
  explicit TrptPictureEditorForm(rtl::TComponent* owner);
  ~TrptPictureEditorForm() override;
  void UpdateResouces() override;

  // A file of a format the picture class cannot read raises its error and
  // leaves the picture as it was.
  void LoadBClick(rtl::TObject* sender);
  void CopyBClick(rtl::TObject* sender);
  // Without a picture on the clipboard: "Invalid image format", nothing
  // changed.
  void PasteBClick(rtl::TObject* sender);
  void ClearBClick(rtl::TObject* sender);
  void OkBClick(rtl::TObject* sender);
  void CancelBClick(rtl::TObject* sender);
  // The status bar shows the picture's size, the image is stretched only
  // when the picture does not fit.
  void UpdateImage();

  ui::TToolBar* ToolBar = nullptr;
  ui::TToolButton* LoadB = nullptr;
  ui::TToolButton* CopyB = nullptr;
  ui::TToolButton* PasteB = nullptr;
  ui::TToolButton* ClearB = nullptr;
  ui::TToolButton* Sep1 = nullptr;
  ui::TToolButton* OkB = nullptr;
  ui::TToolButton* CancelB = nullptr;
  ui::TStatusBar* StatusBar = nullptr;
  ui::TScrollBox* Box = nullptr;
  ui::TImage* Image = nullptr;

 protected:
  void DoShow() override;
};

// Edits a copy of `picture` in the picture window owned by the designer;
// on OK the picture becomes the window's (true), on Cancel it is untouched.
bool rptEditPicture(TrptCustomDesigner* designer, gfx::TPicture& picture);

}  // namespace rpt
