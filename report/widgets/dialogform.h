// The window of a dialog page as the page sees it: the library's dialog
// form, sized, coloured and shown modally by the page, its events passed on
// to the page's script handlers.
#pragma once

#include <memory>

#include "platform/ui/forms.h"
#include "report/model/dialogforminterface.h"
#include "report/model/modelfwd.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

// The form of a dialog page as the page sees it.
class TrptDialogFormAdapter : public IrptDialogForm {
 public:
  // The form of `page`; `threadSafe` makes one that works without window
  // messages.
  TrptDialogFormAdapter(TrptDialogPage* page, bool threadSafe);
  ~TrptDialogFormAdapter() override;
  TrptDialogForm* Form() const { return FForm.get(); }

  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int value) override;
  void SetClientHeight(int value) override;
  int ScreenPPI() const override;
  String Caption() const override;
  void SetCaption(const String& value) override;
  gfx::TColor Color() const override;
  void SetColor(gfx::TColor value) override;
  void SetFont(gfx::TFont* font) override;
  bool DoubleBuffered() const override { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value) override { FDoubleBuffered = value; }
  bool Scaled() const override { return FScaled; }
  void SetScaled(bool value) override { FScaled = value; }
  void SetBorderStyle(TrptFormBorderStyle value) override;
  void SetPosition(TrptFormPosition value) override;
  void SetWindowState(TrptWindowState value) override;
  void SetStayOnTop(bool value) override;
  bool Visible() const override;
  void Hide() override;
  int ShowModal() override;
  int ModalResult() const override;
  void SetModalResult(int value) override;
  void FocusActiveControl() override;

 private:
  class TPageLink;
  std::unique_ptr<TPageLink> FLink;  // the form's owner: tells the page of new resolutions
  std::unique_ptr<TrptDialogForm> FForm;
  bool FDoubleBuffered = false;
  bool FScaled = true;
};

// Dialog pages get real windows from here on.
void rptUseDialogForms();
// The window of a dialog page; nullptr while the page has a windowless form.
ui::TWinControl* rptDialogPageWindow(const TrptDialogPage* page);

}  // namespace rpt
