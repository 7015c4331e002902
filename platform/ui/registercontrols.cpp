/*
 * Passes a fixed list of classes to the run-time class registry in a single call: forms, controls,
 * menus, actions, dialogs and the graphics classes they use.
 */
#include "platform/graphics/imglist.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/classregistry.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/progress.h"
#include "platform/ui/stdctrls.h"

namespace ui {

// The list is explicit, so a class is not registered here merely by having its header included or
// its base class listed. TRadioButton, TPaintBox and the print dialogs, for example, are not in
// it. Each entry refers to its class's StaticClass(), so a program that links this function links
// the code of these classes too.
void RegisterControls() {
  rtl::RegisterClasses({
      TForm::StaticClass(),           TPanel::StaticClass(),
      TLabel::StaticClass(),          TButton::StaticClass(),
      TImage::StaticClass(),          TShape::StaticClass(),
      TSplitter::StaticClass(),       TTimer::StaticClass(),
      TPageControl::StaticClass(),    TTabSheet::StaticClass(),
      TDateTimePicker::StaticClass(), TStringGrid::StaticClass(),
      gfx::TFont::StaticClass(),      gfx::TPen::StaticClass(),
      gfx::TBrush::StaticClass(),     gfx::TPicture::StaticClass(),
      gfx::TBitmap::StaticClass(),    gfx::TPngImage::StaticClass(),
      gfx::TJPEGImage::StaticClass(), TEdit::StaticClass(),
      TProgressBar::StaticClass(),    TBitBtn::StaticClass(),
      TMenuItem::StaticClass(),       TPopupMenu::StaticClass(),
      TAction::StaticClass(),         TActionList::StaticClass(),
      gfx::TImageList::StaticClass(), TCheckListBox::StaticClass(),
      TCheckBox::StaticClass(),       TComboBox::StaticClass(),
      TSaveDialog::StaticClass(),     TOpenPictureDialog::StaticClass(),
  });
}

}  // namespace ui
