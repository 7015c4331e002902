// What a dialog page asks of its window: bounds, client size, look, the
// modal show and the window's events. The library's windows make real
// forms (they install a factory); without one a dialog page keeps its
// values in a form that has no window, so templates with dialog pages load,
// save and run without a display.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rtl {}

namespace rpt {

using rtl::String;

enum TrptFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
const rtl::TTypeInfo* RtlTypeInfo(TrptFormBorderStyle*);
enum TrptFormPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
const rtl::TTypeInfo* RtlTypeInfo(TrptFormPosition*);
enum TrptWindowState { wsNormal, wsMinimized, wsMaximized };
const rtl::TTypeInfo* RtlTypeInfo(TrptWindowState*);

// The modal results of dialog windows.
constexpr int rptMrNone = 0;
constexpr int rptMrOk = 1;
constexpr int rptMrCancel = 2;

class IrptDialogForm {
 public:
  virtual ~IrptDialogForm() = default;

  // Outer bounds in the form's pixels.
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void SetClientWidth(int value) = 0;
  virtual void SetClientHeight(int value) = 0;
  // Pixels per inch of the screen the form is on.
  virtual int ScreenPPI() const = 0;

  virtual String Caption() const = 0;
  virtual void SetCaption(const String& value) = 0;
  virtual gfx::TColor Color() const = 0;
  virtual void SetColor(gfx::TColor value) = 0;
  virtual void SetFont(gfx::TFont* font) = 0;
  virtual bool DoubleBuffered() const = 0;
  virtual void SetDoubleBuffered(bool value) = 0;
  virtual bool Scaled() const = 0;
  virtual void SetScaled(bool value) = 0;
  virtual void SetBorderStyle(TrptFormBorderStyle value) = 0;
  virtual void SetPosition(TrptFormPosition value) = 0;
  virtual void SetWindowState(TrptWindowState value) = 0;
  virtual void SetStayOnTop(bool value) = 0;

  virtual bool Visible() const = 0;
  virtual void Hide() = 0;
  // Shows the form and waits until it closes; its modal result.
  virtual int ShowModal() = 0;
  virtual int ModalResult() const = 0;
  virtual void SetModalResult(int value) = 0;
  // Tells the active control that the focus came to it.
  virtual void FocusActiveControl() = 0;

  // The window's events; the page hangs its handlers here.
  std::function<void()> OnActivate, OnClick, OnDeactivate, OnHide, OnShow, OnResize, OnMouseMove;
  // The user moved or resized the window.
  std::function<void()> OnMoveResize;
  std::function<void(bool& canClose)> OnCloseQuery;
  std::function<void(rtl::Word&key, int shift)> OnKeyDown, OnKeyUp;
  std::function<void(QChar& key)> OnKeyPress;
};

// Makes the form of a dialog page; `threadSafe` asks for a form that works
// without window messages.
using TrptDialogFormFactory = std::unique_ptr<IrptDialogForm> (*)(TrptDialogPage* page,
                                                                  bool threadSafe);
// Installs the factory; returns the previous one.
TrptDialogFormFactory rptSetDialogFormFactory(TrptDialogFormFactory factory);
// A form from the installed factory, else one without a window: its client
// area is its whole size, ShowModal answers OK at once.
std::unique_ptr<IrptDialogForm> rptCreateDialogForm(TrptDialogPage* page, bool threadSafe);

}  // namespace rpt
