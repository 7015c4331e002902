// The frame of a report object: four independently styled sides and an
// optional drop shadow; and the fill gaps of bands.
#pragma once

#include <array>
#include <cstddef>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

enum TrptFrameStyle {
  fsSolid,
  fsDash,
  fsDot,
  fsDashDot,
  fsDashDotDot,
  fsDouble,
  fsAltDot,
  fsSquare
};
const rtl::TTypeInfo* RtlTypeInfo(TrptFrameStyle*);

// Bits 1, 2, 4, 8 in templates.
enum TrptFrameType { ftLeft, ftRight, ftTop, ftBottom };
using TrptFrameTypes = rtl::TSet<TrptFrameType>;
const rtl::TTypeInfo* RtlTypeInfo(TrptFrameType*);
const rtl::TTypeInfo* RtlTypeInfo(TrptFrameTypes*);

// One side of a frame. A property is written to templates only when it
// differs from the same property of the frame.
class TrptFrameLine : public rtl::TPersistent {
  RTL_CLASS(TrptFrameLine)
 public:
  explicit TrptFrameLine(TrptFrame* AFrame = nullptr);
  void Assign(rtl::TPersistent* Source) override;
  rtl::TPersistent* GetOwner() const override;

  // Attributes " <LineName>.Color" etc.: a property is compared with the
  // frame's own value when the frame's property changed, else with `ALine`.
  String Diff(TrptFrameLine* ALine, const String& LineName, bool ColorChanged, bool StyleChanged,
              bool WidthChanged);

  TrptFrame* Frame() const { return FFrame; }
  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value) { FColor = value; }
  TrptFrameStyle Style() const { return FStyle; }
  void SetStyle(TrptFrameStyle value) { FStyle = value; }
  Extended Width() const { return FWidth; }
  void SetWidth(Extended value) { FWidth = value; }

  bool IsColorStored() const;
  bool IsStyleStored() const;
  bool IsWidthStored() const;

 private:
  TrptFrame* FFrame;
  gfx::TColor FColor = gfx::clBlack;
  TrptFrameStyle FStyle = fsSolid;
  Extended FWidth = 1;
};

class TrptFrame : public rtl::TPersistent {
  RTL_CLASS(TrptFrame)
 public:
  TrptFrame();
  ~TrptFrame() override;
  void Assign(rtl::TPersistent* Source) override;

  // Attribute text " Frame.<property>" of what differs from `AFrame`
  // (a new frame when nullptr), the four lines after the frame's own values.
  String Diff(TrptFrame* AFrame);
  // Paints the shadow and the sides around the pixel rectangle FX, FY, FX1, FY1.
  void Draw(gfx::TCanvas* Canvas, int FX, int FY, int FX1, int FY1, Extended ScaleX,
            Extended ScaleY);

  // Pointers into the frame: its lines are changed through them.
  TrptFrameLine* LeftLine() const { return Line(0); }
  TrptFrameLine* TopLine() const { return Line(1); }
  TrptFrameLine* RightLine() const { return Line(2); }
  TrptFrameLine* BottomLine() const { return Line(3); }
  void SetLeftLine(TrptFrameLine* value) { FLines[0].Assign(value); }
  void SetTopLine(TrptFrameLine* value) { FLines[1].Assign(value); }
  void SetRightLine(TrptFrameLine* value) { FLines[2].Assign(value); }
  void SetBottomLine(TrptFrameLine* value) { FLines[3].Assign(value); }

  // Setting the colour, style or width also sets them on all four lines.
  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value);
  TrptFrameStyle Style() const { return FStyle; }
  void SetStyle(TrptFrameStyle value);
  Extended Width() const { return FWidth; }
  void SetWidth(Extended value);
  bool DropShadow() const { return FDropShadow; }
  void SetDropShadow(bool value) { FDropShadow = value; }
  Extended ShadowWidth() const { return FShadowWidth; }
  void SetShadowWidth(Extended value) { FShadowWidth = value; }
  gfx::TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(gfx::TColor value) { FShadowColor = value; }
  TrptFrameTypes Typ() const { return FTyp; }
  void SetTyp(TrptFrameTypes value) { FTyp = value; }

  bool IsShadowWidthStored() const { return FShadowWidth != 4; }
  bool IsWidthStored() const { return FWidth != 1; }

 private:
  TrptFrameLine* Line(std::size_t index) const {
    return const_cast<TrptFrameLine*>(&FLines[index]);
  }

  // Left, top, right, bottom; held in the frame itself, so a frame is one
  // block wherever it lives.
  std::array<TrptFrameLine, 4> FLines;
  gfx::TColor FColor = gfx::clBlack;
  bool FDropShadow = false;
  Extended FShadowWidth = 4;
  gfx::TColor FShadowColor = gfx::clBlack;
  TrptFrameStyle FStyle = fsSolid;
  TrptFrameTypes FTyp;
  Extended FWidth = 1;
};

// Gaps (pixels) between a band's edges and its fill.
class TrptFillGaps : public rtl::TPersistent {
  RTL_CLASS(TrptFillGaps)
 public:
  void Assign(rtl::TPersistent* Source) override;
  rtl::Integer Top = 0;
  rtl::Integer Left = 0;
  rtl::Integer Bottom = 0;
  rtl::Integer Right = 0;
};

}  // namespace rpt
