// On/off switches drawn on any canvas (the in-place editors draw them over
// report objects), and a panel of captioned switches.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"

namespace rpt {

using rtl::String;

// One switch picture: a pill with a round knob, left when off, right when
// on. It is drawn into a picture at least 64 pixels high and stretched onto
// the target at its origin size (Width x Height there). A switch either has
// its own picture or shares the on and off pictures of a panel.
class TrptSwithcButton : public rtl::TPersistent {
  RTL_CLASS(TrptSwithcButton)
 public:
  TrptSwithcButton();
  TrptSwithcButton(gfx::TBitmap* onStyleBitmap, gfx::TBitmap* offStyleBitmap);
  ~TrptSwithcButton() override;

  // Draws at (left, top); the canvas keeps its brush colour, pen colour
  // and pen width.
  void Draw(gfx::TCanvas* canvas, int left, int top);

  bool Switch() const { return FSwitch; }
  void SetSwitch(bool value);
  gfx::TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(gfx::TColor value);
  gfx::TColor BackColor() const { return FBackColor; }
  void SetBackColor(gfx::TColor value);
  gfx::TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(gfx::TColor value);
  gfx::TColor FillActivateColor() const { return FFillActivateColor; }
  void SetFillActivateColor(gfx::TColor value);
  gfx::TColor FillDeactivateColor() const { return FFillDeactivateColor; }
  void SetFillDeactivateColor(gfx::TColor value);
  // The size on the target canvas.
  int Width() const { return FOriginWidth; }
  int Height() const { return FOriginHeight; }
  // At least 8; the width follows at twice the height.
  void SetHeight(int value);
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  // The colour of the swatch shown beside the switch in a panel.
  gfx::TColor ColorTag() const { return FColorTag; }
  void SetColorTag(gfx::TColor value) { FColorTag = value; }
  // The size of the picture drawn before stretching.
  int InternalWidth() const { return FWidth; }
  int InternalHeight() const { return FHeight; }
  int FrameWidth() const { return FFrameWidth; }

 private:
  void DrawPicture(gfx::TBitmap& picture, bool on) const;
  void Changed(bool stateOnly);
  bool FSwitch = false;
  int FWidth = 0, FHeight = 0;
  int FOriginWidth = 0, FOriginHeight = 0;
  gfx::TColor FButtonColor = gfx::RGB(128, 128, 128);
  gfx::TColor FFrameColor = gfx::RGB(128, 128, 128);
  int FFrameWidth = 0;
  gfx::TColor FFillActivateColor = gfx::RGB(166, 202, 240);
  gfx::TColor FFillDeactivateColor = gfx::RGB(192, 192, 192);
  std::unique_ptr<gfx::TBitmap> FBitmap;
  gfx::TBitmap* FOnStyleBitmap = nullptr;
  gfx::TBitmap* FOffStyleBitmap = nullptr;
  gfx::TColor FBackColor = gfx::clWhite;
  bool FNeedUpdate = true;
  int FTag = 0;
  gfx::TColor FColorTag = gfx::clNone;
};

using TrptSwitchClickEvent = std::function<void(TrptSwithcButton* button)>;

// A framed vertical list of rows: an optional colour swatch, an optional
// caption and a switch at the right. Coordinates of clicks are relative to
// the panel's top-left corner.
class TrptSwitchButtonsPanel {
 public:
  TrptSwitchButtonsPanel();
  ~TrptSwitchButtonsPanel();
  TrptSwitchButtonsPanel(const TrptSwitchButtonsPanel&) = delete;
  TrptSwitchButtonsPanel& operator=(const TrptSwitchButtonsPanel&) = delete;

  TrptSwithcButton* AddButton(const String& caption);
  void Draw(gfx::TCanvas* canvas, int left, int top);
  int CalcWidth() const;
  int CalcHeight() const;
  // The button whose switch is under (x, y); nullptr when none.
  TrptSwithcButton* IsButtonClicked(int x, int y) const;
  // Toggles the switch under (x, y) and reports it; nullptr when none.
  TrptSwithcButton* DoClick(int x, int y);
  void Clear();
  int Count() const { return int(FButtons.size()); }
  TrptSwithcButton* GetButton(int index) const;
  const String& Caption(int index) const;
  void SetButtonsHeight(int height);
  int ButtonsHeight() const { return FButtonsHeight; }
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool value);
  bool ShowColors() const { return FShowColors; }
  void SetShowColors(bool value);
  int TextWidth() const { return FTextWidth; }
  int ColorRectWidth() const { return FColorRectWidth; }
  gfx::TFont* Font() const { return FFont.get(); }

  TrptSwitchClickEvent OnButtonClick;

 private:
  int RowTop(int index) const;
  void MeasureCaption(const String& caption);
  std::vector<std::pair<String, std::unique_ptr<TrptSwithcButton>>> FButtons;
  std::unique_ptr<gfx::TBitmap> FSwitchOnStyle, FSwitchOffStyle;
  bool FShowCaption = true;
  bool FShowColors = false;
  int FButtonOffsetY = 2;
  int FButtonOffsetX = 10;
  int FColorRectWidth = 0;
  int FColorRectGap = 0;
  int FButtonsHeight = 16;
  int FTextWidth = 0;
  gfx::TColor FBackColor = gfx::clWhite;
  std::unique_ptr<gfx::TFont> FFont;
};

}  // namespace rpt
