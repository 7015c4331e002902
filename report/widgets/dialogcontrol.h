// The base of report objects that wrap a windowed control on a dialog page:
// the control follows the object's position, size (at the page's
// resolution), visibility, anchors and font, and draws itself into the
// designer and previews. Concrete controls (buttons, edits, lists) make
// their control and hand it over with SetControl.
#pragma once

#include <memory>

#include "platform/ui/controls.h"
#include "report/model/dialogcontrolbase.h"

namespace rpt {

class TrptDialogControl : public TrptDialogControlBase {
  RTL_CLASS(TrptDialogControl)
 public:
  // The base name drops "Trpt" and "Control" from the class name; the
  // resolution is the owner's (a dialog control or dialog page), else the
  // screen's.
  explicit TrptDialogControl(rtl::TComponent* owner);
  // The control goes after the object.
  ~TrptDialogControl() override;

  ui::TControl* Control() const { return FControl.get(); }
  void SetFocus() override;

  // ---- geometry: the control's bounds are the values at CurrentPPI
  void SetLeft(Extended value) override;
  void SetTop(Extended value) override;
  void SetWidth(Extended value) override;
  void SetHeight(Extended value) override;
  void ApplyPPI(int newPPI) override;

  void SetVisible(bool value) override;
  void SetAnchors(TrptAnchors value) override;
  void SetParentFont(bool value) override;
  // The control's window goes into the parent dialog control's, the dialog
  // page's window, or the hidden host form.
  void SetParent(TrptComponent* value) override;
  // A control that shows its name as caption keeps doing so after a rename.
  void SetName(const String& value) override;
  void Activate(rtl::TObject* sender) override;

  String Caption() const;
  void SetCaption(const String& value);
  gfx::TColor Color() const;
  void SetColor(gfx::TColor value);
  bool Enabled() const;
  void SetEnabled(bool value);
  String Hint() const;
  void SetHint(const String& value);
  bool ShowHint() const;
  void SetShowHint(bool value);
  // Windowed controls only; other controls read true and ignore writing.
  bool TabStop() const;
  void SetTabStop(bool value);

  bool IsAcceptAsChild(TrptComponent* parent) const override;
  bool IsOwnerDraw() const override;
  // Renders the real control into a bitmap of the scaled size, drawn at
  // Offset + Scale x its absolute position.
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;

  TrptNotifyEvent OnClick, OnDblClick, OnEnter, OnExit;
  TrptKeyEvent OnKeyDown, OnKeyUp;
  TrptKeyPressEvent OnKeyPress;
  TrptMouseEvent OnMouseDown, OnMouseUp;
  TrptMouseMoveEvent OnMouseMove;
  // Hears the dialog page's activation (a handler of the program, not a
  // script procedure).
  std::function<void(rtl::TObject* sender)> OnActivate;

 protected:
  void FontChanged() override;
  // Takes the control (owned) and gives it the object's state; names the
  // base name after the concrete class.
  void SetControl(std::unique_ptr<ui::TControl> control);
  // Controls that take child controls (panels, group boxes).
  bool FAcceptsControls = false;
  // Controls that show their name as their caption until it is changed.
  bool FSetCaption = false;

 private:
  int ToControl(Extended value) const;
  void PlaceControl();
  std::unique_ptr<ui::TControl> FControl;
};

}  // namespace rpt
