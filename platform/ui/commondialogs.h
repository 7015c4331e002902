// The base of the common dialogs, and the desktop's font and colour
// dialogs. Tests answer them through hooks.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"

namespace ui {

// A dialog shown modally by Execute, which returns whether the user
// confirmed it; what was chosen is then in the dialog's properties.
class TCommonDialog : public rtl::TComponent {
  RTL_CLASS(TCommonDialog)
 public:
  explicit TCommonDialog(rtl::TComponent* owner);
  virtual bool Execute() = 0;
};

// Execute shows the dialog with Font chosen and returns whether the user
// confirmed a choice; Font then holds it (name, size, style, colour).
class TFontDialog : public TCommonDialog {
  RTL_CLASS(TFontDialog)
 public:
  explicit TFontDialog(rtl::TComponent* owner);
  ~TFontDialog() override;
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);
  bool Execute() override;

 private:
  std::unique_ptr<gfx::TFont> FFont;
};

// Execute shows the dialog with Color chosen and returns whether the user
// confirmed a choice; Color then holds it. CustomColors are lines
// "ColorA=RRGGBB" .. "ColorP=RRGGBB" (hexadecimal, red first) offered as
// the user's own colours and read back after the dialog.
class TColorDialog : public TCommonDialog {
  RTL_CLASS(TColorDialog)
 public:
  explicit TColorDialog(rtl::TComponent* owner);
  ~TColorDialog() override;
  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value) { FColor = value; }
  const QStringList& CustomColors() const { return FCustomColors; }
  void SetCustomColors(const QStringList& value) { FCustomColors = value; }
  bool Execute() override;

 private:
  gfx::TColor FColor = gfx::clBlack;
  QStringList FCustomColors;
};

// Replace the dialogs (tests choose); each returns the previous hook. A
// hook sets the dialog's choice and returns whether one was made. An empty
// hook restores the desktop's dialog.
using TFontDialogHook = std::function<bool(TFontDialog& dialog)>;
TFontDialogHook SetFontDialogHook(TFontDialogHook hook);
using TColorDialogHook = std::function<bool(TColorDialog& dialog)>;
TColorDialogHook SetColorDialogHook(TColorDialogHook hook);

}  // namespace ui
