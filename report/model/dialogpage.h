// A dialog page: a window shown to the user before the report is built,
// holding dialog controls. The page keeps its geometry at 96 pixels per
// inch; its form's is that times CurrentPPI / 96.
#pragma once

#include <memory>

#include "report/model/dialogforminterface.h"
#include "report/model/page.h"
#include "report/model/reportcomponent.h"

namespace rpt {

class TrptDialogPage : public TrptPage {
  RTL_CLASS(TrptDialogPage)
 public:
  // Makes the form ("Tahoma" 8, sizeable, centred on the screen, normal,
  // button face, client sizes 0) at the screen's resolution.
  explicit TrptDialogPage(rtl::TComponent* owner);
  // Frees the children, then the form, under the loading lock.
  ~TrptDialogPage() override;
  String GetDescription() const override;
  // Points are taken in the page's own coordinates: moved by its absolute
  // left and top before the test.
  bool IsContain(Extended x, Extended y) const override;

  IrptDialogForm* DialogForm() const { return FForm.get(); }
  // The resolution the form is shown at.
  int CurrentPPI() const { return FCurrentPPI; }
  // Takes the new resolution and tells the dialog controls on the page.
  void UpdateDialogPPI(int newPPI);

  // Hides the form, applies Position and WindowState and hangs the page's
  // handlers on the form's events.
  void Initialize();
  // Initialize, the border style, then the form shown modally (stay-on-top
  // again afterwards); the form's modal result.
  int ShowModal();
  int ModalResult() const;
  void SetModalResult(int value);

  // ---- geometry: the form follows (scaled)
  void SetLeft(Extended value) override;
  void SetTop(Extended value) override;
  // A stored client size wins over these while loading.
  void SetWidth(Extended value) override;
  void SetHeight(Extended value) override;
  rtl::Integer ClientWidth() const;
  void SetClientWidth(rtl::Integer value);
  rtl::Integer ClientHeight() const;
  void SetClientHeight(rtl::Integer value);
  // The form's bounds back in the page's units (after the user moved it).
  void UpdateBounds();

  // ---- published settings
  TrptFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TrptFormBorderStyle value) { FBorderStyle = value; }
  String Caption() const;
  void SetCaption(const String& value);
  gfx::TColor Color() const;
  void SetColor(gfx::TColor value);
  bool DoubleBuffered() const;
  void SetDoubleBuffered(bool value);
  bool Scaled() const;
  void SetScaled(bool value);
  TrptFormPosition Position() const { return FPosition; }
  void SetPosition(TrptFormPosition value) { FPosition = value; }
  TrptWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TrptWindowState value) { FWindowState = value; }

  TrptNotifyEvent OnActivate, OnClick, OnCloseQuery, OnDeactivate, OnHide, OnKeyDown, OnKeyPress,
      OnKeyUp, OnShow, OnResize;

 protected:
  void FontChanged() override;

 private:
  // CurrentPPI / 96 in single precision.
  float Scale() const;
  int ToForm(Extended value) const;
  // The page's width or height from its form's, held to the range of the
  // page's; the form follows where it is held.
  void TakeFormWidth();
  void TakeFormHeight();
  void DoNotify(const TrptNotifyEvent& procedure);

  std::unique_ptr<IrptDialogForm> FForm;
  int FCurrentPPI = 96;
  rtl::Integer FClientWidth = 0;
  rtl::Integer FClientHeight = 0;
  TrptFormBorderStyle FBorderStyle = bsSizeable;
  TrptFormPosition FPosition = poScreenCenter;
  TrptWindowState FWindowState = wsNormal;
};

}  // namespace rpt
