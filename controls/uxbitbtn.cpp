/*
 * Implements a button that swaps in a second glyph and font while the mouse is over it and can
 * paint a flatter border over the normal one. MouseEnter saves the current look and MouseLeave
 * puts it back, so the two work as a pair guarded by FMouseOver. The hot font is derived again
 * when the button's own font or the follow options change, except during the swap itself. A click
 * can also open a menu, whose closing runs the same restoring step.
 */
#include "controls/uxbitbtn.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace controls {

RTL_CLASS_INFO(TUxBitBtn, TUxExBitBtn)
void TUxBitBtn::DescribeClass(rtl::TClassBuilder<TUxBitBtn>& c) {
  c.Property("HintColor", &TUxBitBtn::HintColor, &TUxBitBtn::SetHintColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clDefault);
  c.Property("HotTrack", &TUxBitBtn::HotTrack, &TUxBitBtn::SetHotTrack).Default(false);
  // A font has no simple default to compare with, so IsHotTrackFontStored decides whether it is
  // written.
  c.Property("HotTrackFont", &TUxBitBtn::HotTrackFont, &TUxBitBtn::SetHotTrackFont)
      .Stored(&TUxBitBtn::IsHotTrackFontStored);
  // The declared default and the field's initial value share one constant; if they differed, an
  // omitted property would load as the wrong options.
  c.Property("HotTrackFontOptions", &TUxBitBtn::HotTrackFontOptions,
             &TUxBitBtn::SetHotTrackFontOptions)
      .Default(kDefaultTrackFontOptions);
  c.Property("HotGlyph", &TUxBitBtn::HotGlyph, &TUxBitBtn::SetHotGlyph);
  c.Property("SimpleFrame", &TUxBitBtn::SimpleFrame, &TUxBitBtn::SetSimpleFrame).Default(false);
  c.Property("DropDownMenu", &TUxBitBtn::DropDownMenu, &TUxBitBtn::SetDropDownMenu);
  c.Property("OnMouseEnter", &TUxBitBtn::OnMouseEnter);
  c.Property("OnMouseLeave", &TUxBitBtn::OnMouseLeave);
  c.Property("OnParentColorChange", &TUxBitBtn::OnParentColorChange);
}

TUxBitBtn::TUxBitBtn(rtl::TComponent* owner)
    : TUxExBitBtn(owner),
      FHotTrackFont(std::make_unique<gfx::TFont>()),
      FFontSave(std::make_unique<gfx::TFont>()),
      FHotGlyph(std::make_unique<gfx::TBitmap>()),
      FOldGlyph(std::make_unique<gfx::TBitmap>()) {
  support::ApplyFollowedFont(FHotTrackFont.get(), Font(), FHotTrackFontOptions);
}

TUxBitBtn::~TUxBitBtn() = default;

// Copies the font's settings, so the caller keeps its object; null changes nothing.
void TUxBitBtn::SetHotTrackFont(gfx::TFont* value) {
  if (value) FHotTrackFont->Assign(value);
}

void TUxBitBtn::SetHotTrackFontOptions(TUxTrackFontOptions value) {
  if (value == FHotTrackFontOptions) return;
  FHotTrackFontOptions = value;
  support::ApplyFollowedFont(FHotTrackFont.get(), Font(), FHotTrackFontOptions);
}

// Null empties the bitmap rather than dropping it, and MouseEnter then finds it empty and leaves
// the normal glyph in place.
void TUxBitBtn::SetHotGlyph(gfx::TBitmap* value) {
  if (value)
    FHotGlyph->Assign(value);
  else
    FHotGlyph->SetSize(0, 0);
}

void TUxBitBtn::SetSimpleFrame(bool value) {
  if (value == FSimpleFrame) return;
  FSimpleFrame = value;
  Invalidate();
}

// The trial font starts as a copy of the hot font, so whatever the options leave untouched
// compares equal and only followed attributes can differ. Without hoFollowFont the answer is
// always true, since the font then cannot be derived from the button's.
bool TUxBitBtn::IsHotTrackFontStored() const {
  gfx::TFont derived;
  derived.Assign(FHotTrackFont.get());
  support::ApplyFollowedFont(&derived, Font(), FHotTrackFontOptions);
  return derived.Name() != FHotTrackFont->Name() || derived.Height() != FHotTrackFont->Height() ||
         !(derived.Style() == FHotTrackFont->Style()) ||
         derived.Color() != FHotTrackFont->Color() ||
         derived.Charset() != FHotTrackFont->Charset() ||
         derived.Pitch() != FHotTrackFont->Pitch() || !FHotTrackFontOptions.Contains(hoFollowFont);
}

void TUxBitBtn::MouseEnter(ui::TControl* control) {
  // A second entry without a leave must stop here: it would save the hot glyph and font as the
  // normal ones, and the originals would be lost.
  if (IsDesigning() || FMouseOver) return;
  if (!FHotGlyph->Empty()) {
    FOldGlyph->Assign(Glyph());
    SetGlyph(FHotGlyph.get());
  }
  if (FHotTrack) {
    // Assigning the button's font sets off the font change handlers. The flag keeps them from
    // deriving the hot font from this temporary one.
    FSwappingFont = true;
    FFontSave->Assign(Font());
    Font()->Assign(FHotTrackFont.get());
    FSwappingFont = false;
  }
  TUxExBitBtn::MouseEnter(control);
  Invalidate();
}

void TUxBitBtn::MouseLeave(ui::TControl* control) {
  if (!FMouseOver) return;
  // The saved glyph is valid only because the guard above requires an earlier entry.
  if (!FHotGlyph->Empty()) SetGlyph(FOldGlyph.get());
  if (FHotTrack) {
    FSwappingFont = true;
    Font()->Assign(FFontSave.get());
    FSwappingFont = false;
  }
  TUxExBitBtn::MouseLeave(control);
  Invalidate();
}

void TUxBitBtn::FontChangedEx() {
  TUxExBitBtn::FontChangedEx();
  if (!FSwappingFont) support::ApplyFollowedFont(FHotTrackFont.get(), Font(), FHotTrackFontOptions);
}

void TUxBitBtn::FontChanged() {
  TUxExBitBtn::FontChanged();
  // The platform changes the font without a notification message: the
  // hot-track font follows here as well.
  if (!FSwappingFont) support::ApplyFollowedFont(FHotTrackFont.get(), Font(), FHotTrackFontOptions);
}

void TUxBitBtn::Click() {
  TUxExBitBtn::Click();
  // Tested after the inherited click, so a menu set or removed during it is taken into account.
  if (!FDropDown) return;
  const gfx::TPoint corner = ClientToScreen(gfx::TPoint{0, Height()});
  // The button's widget may be destroyed while the menu is open. The guarded pointer then turns
  // null and the callback does not touch the button.
  QPointer<QWidget> alive = Widget();
  FDropDown->SetPopupComponent(this);
  FDropDown->Popup(corner.X, corner.Y, [this, alive] {
    if (alive) MouseLeave(this);
  });
}

void TUxBitBtn::SetDropDownMenu(ui::TPopupMenu* value) {
  if (value == FDropDown) return;
  // The button does not own the menu. It asks to be told when the menu is freed, and withdraws
  // that request from the old menu before switching.
  if (FDropDown) FDropDown->RemoveFreeNotification(this);
  FDropDown = value;
  if (FDropDown) FDropDown->FreeNotification(this);
}

void TUxBitBtn::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TUxExBitBtn::Notification(component, operation);
  // Clears the pointer so that a later click cannot open a freed menu.
  if (operation == rtl::opRemove && component == FDropDown) FDropDown = nullptr;
}

void TUxBitBtn::DrawSimpleFrame(ui::TButtonDrawInfo& info) {
  if (IsDestroying() || !FSimpleFrame || !info.Canvas) return;
  // Under the mouse or while pressed, the button keeps its normal border.
  if (FMouseOver || info.Pressed) return;
  gfx::TCanvas* c = info.Canvas;
  const gfx::TRect r = info.Rect;
  c->Brush()->SetStyle(gfx::bsSolid);
  // A focused or default button keeps its outer border; only a one-pixel ring two pixels inside
  // the edge is painted over.
  if (info.Focused || Default()) {
    c->Brush()->SetColor(gfx::clBtnFace);
    c->FrameRect(gfx::Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
    return;
  }
  const TColor parentColor = Parent() ? Parent()->Color() : gfx::clBtnFace;
  // A line from (x1, y1) to (x2, y2) without its last point, across or
  // down: filled as the one-pixel rectangle it covers, which costs a
  // fraction of stroking it.
  auto line = [c](TColor colour, int x1, int y1, int x2, int y2) {
    // The comparison adds one pixel of thickness across the line's direction. From (1, 1) to (74,
    // 1) it fills columns 1 to 73 of row 1.
    c->Brush()->SetColor(colour);
    c->FillRect(gfx::Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + (x1 == x2),
                          std::max(y1, y2) + (y1 == y2)));
  };
  line(gfx::clBtnFace, r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 1);
  line(gfx::clBtnFace, r.Left + 1, r.Top + 1, r.Left + 1, r.Bottom - 1);
  // The outermost bottom row and right column take the parent's colour, so they blend into the
  // background. The shadow lines that follow lie one pixel further in and become the visible edge.
  line(parentColor, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
  line(parentColor, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
  line(gfx::clBtnShadow, r.Left, r.Bottom - 2, r.Right - 1, r.Bottom - 2);
  line(gfx::clBtnShadow, r.Right - 2, r.Top, r.Right - 2, r.Bottom - 1);
}

}  // namespace controls
