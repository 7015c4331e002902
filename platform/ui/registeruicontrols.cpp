/*
 * Hands the run-time class registry one list of class descriptors: the form, its controls, menus,
 * actions and dialogs, and the graphics objects such as fonts, pens and pictures that go with
 * them. The function is one call and keeps nothing itself, so whatever it achieves lives in the
 * registry.
 */
#include "platform/graphics/imglist.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/classregistry.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listview.h"
#include "platform/ui/memo.h"
#include "platform/ui/menus.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "platform/ui/updown.h"

namespace ui {

// Registration happens when this function is called, not through static initialisers, so code that
// relies on these classes being in the registry has to run after it. StaticClass() is called on
// the class itself, which means that no form or control is constructed here.
void RegisterControls() {
  // Each entry needs the full declaration of its class, so adding a control here also means
  // including its header above. Classes from gfx carry their namespace, while the others are found
  // in ui.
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
      TMemo::StaticClass(),           TListBox::StaticClass(),
      TRadioButton::StaticClass(),    TGroupBox::StaticClass(),
      TToolBar::StaticClass(),        TToolButton::StaticClass(),
      TControlBar::StaticClass(),     TStatusBar::StaticClass(),
      TTreeView::StaticClass(),       TScrollBox::StaticClass(),
      TUpDown::StaticClass(),         TMainMenu::StaticClass(),
      TFontDialog::StaticClass(),     TColorDialog::StaticClass(),
      TPaintBox::StaticClass(),       TListView::StaticClass(),
  });
}

}  // namespace ui
