// The command button: a bitmap button with a hot-track font and a hot glyph
// shown while the mouse is over it, and a simple frame that flattens its
// border while the mouse is away.
#pragma once

#include <memory>

#include "controls/uxexcontrols.h"
#include "support/uxclutils.h"

namespace controls {

// How the hot-track font follows the button's font (the support library's
// options).
using support::TUxTrackFontOption;
using support::TUxTrackFontOptions;
using enum support::TUxTrackFontOption;
constexpr TUxTrackFontOptions kDefaultTrackFontOptions{hoFollowFont, hoPreserveColor,
                                                       hoPreserveStyle};

class TUxBitBtn : public TUxExBitBtn {
  RTL_CLASS(TUxBitBtn)
 public:
  explicit TUxBitBtn(rtl::TComponent* owner);
  ~TUxBitBtn() override;

  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }
  gfx::TFont* HotTrackFont() const { return FHotTrackFont.get(); }
  void SetHotTrackFont(gfx::TFont* value);
  TUxTrackFontOptions HotTrackFontOptions() const { return FHotTrackFontOptions; }
  void SetHotTrackFontOptions(TUxTrackFontOptions value);
  gfx::TBitmap* HotGlyph() const { return FHotGlyph.get(); }
  void SetHotGlyph(gfx::TBitmap* value);
  bool SimpleFrame() const { return FSimpleFrame; }
  void SetSimpleFrame(bool value);
  // The menu a click opens under the button.
  ui::TPopupMenu* DropDownMenu() const { return FDropDown; }
  void SetDropDownMenu(ui::TPopupMenu* value);
  // Whether the hot-track font differs from what the options derive.
  bool IsHotTrackFontStored() const;

  // OnClick, then the drop-down menu at the button's bottom left corner;
  // once the menu has closed the hot glyph and font are undone.
  void Click() override;

  // Draws the simple frame over a painted button (the paint calls it).
  void DrawSimpleFrame(ui::TButtonDrawInfo& info);

 protected:
  void MouseEnter(ui::TControl* control) override;
  void MouseLeave(ui::TControl* control) override;
  void FontChangedEx() override;
  void FontChanged() override;
  void AfterPaint(ui::TButtonDrawInfo& info) override { DrawSimpleFrame(info); }
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  bool FHotTrack = false;
  std::unique_ptr<gfx::TFont> FHotTrackFont;
  std::unique_ptr<gfx::TFont> FFontSave;
  TUxTrackFontOptions FHotTrackFontOptions = kDefaultTrackFontOptions;
  std::unique_ptr<gfx::TBitmap> FHotGlyph;
  std::unique_ptr<gfx::TBitmap> FOldGlyph;
  ui::TPopupMenu* FDropDown = nullptr;
  bool FSimpleFrame = false;
  bool FSwappingFont = false;
};

}  // namespace controls
