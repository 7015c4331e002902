// The background fills of report objects: a solid or hatched brush, a
// two-colour gradient and a glass fill (a colour with one blended half).
// Each copies itself, paints a pixel rectangle and writes the attributes in
// which it differs from another fill for the prepared-pages store.
#pragma once

#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

enum TrptFillType { ftBrush, ftGradient, ftGlass };
const rtl::TTypeInfo* RtlTypeInfo(TrptFillType*);

enum TrptGradientStyle {
  gsHorizontal,
  gsVertical,
  gsElliptic,
  gsRectangle,
  gsVertCenter,
  gsHorizCenter
};
const rtl::TTypeInfo* RtlTypeInfo(TrptGradientStyle*);

enum TrptGlassFillOrientation { foVertical, foHorizontal, foVerticalMirror, foHorizontalMirror };
const rtl::TTypeInfo* RtlTypeInfo(TrptGlassFillOrientation*);

class TrptCustomFill : public rtl::TPersistent {
  RTL_CLASS(TrptCustomFill)
 public:
  // Paints the pixel rectangle X, Y to X1, Y1 (right and bottom excluded).
  virtual void Draw(gfx::TCanvas* ACanvas, int X, int Y, int X1, int Y1, Extended ScaleX,
                    Extended ScaleY) = 0;
  // Attribute text " <Add>.<property>="<value>"" for every value that
  // differs from `AFill` (all of them when `AFill` is of another class).
  virtual String Diff(TrptCustomFill* AFill, const String& Add) = 0;
};

class TrptBrushFill : public TrptCustomFill {
  RTL_CLASS(TrptBrushFill)
 public:
  void Assign(rtl::TPersistent* Source) override;
  void Draw(gfx::TCanvas* ACanvas, int X, int Y, int X1, int Y1, Extended ScaleX,
            Extended ScaleY) override;
  String Diff(TrptCustomFill* AFill, const String& Add) override;

  gfx::TColor BackColor() const { return FBackColor; }
  void SetBackColor(gfx::TColor value) { FBackColor = value; }
  gfx::TColor ForeColor() const { return FForeColor; }
  void SetForeColor(gfx::TColor value) { FForeColor = value; }
  gfx::TBrushStyle Style() const { return FStyle; }
  void SetStyle(gfx::TBrushStyle value) { FStyle = value; }

 private:
  gfx::TColor FBackColor = gfx::clNone;
  gfx::TColor FForeColor = gfx::clBlack;
  gfx::TBrushStyle FStyle = gfx::bsSolid;
};

class TrptGradientFill : public TrptCustomFill {
  RTL_CLASS(TrptGradientFill)
 public:
  void Assign(rtl::TPersistent* Source) override;
  void Draw(gfx::TCanvas* ACanvas, int X, int Y, int X1, int Y1, Extended ScaleX,
            Extended ScaleY) override;
  String Diff(TrptCustomFill* AFill, const String& Add) override;
  // The colour half-way from start to end (stands for the fill where one
  // colour is needed).
  gfx::TColor GetColor() const;

  gfx::TColor StartColor() const { return FStartColor; }
  void SetStartColor(gfx::TColor value) { FStartColor = value; }
  gfx::TColor EndColor() const { return FEndColor; }
  void SetEndColor(gfx::TColor value) { FEndColor = value; }
  TrptGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TrptGradientStyle value) { FGradientStyle = value; }

 private:
  gfx::TColor FStartColor = gfx::clWhite;
  gfx::TColor FEndColor = gfx::clBlack;
  TrptGradientStyle FGradientStyle = gsHorizontal;
};

class TrptGlassFill : public TrptCustomFill {
  RTL_CLASS(TrptGlassFill)
 public:
  void Assign(rtl::TPersistent* Source) override;
  void Draw(gfx::TCanvas* ACanvas, int X, int Y, int X1, int Y1, Extended ScaleX,
            Extended ScaleY) override;
  String Diff(TrptCustomFill* AFill, const String& Add) override;
  gfx::TColor GetColor() const { return FColor; }
  // `Color` lightened towards white by `Blend` (0: unchanged, 1: white).
  gfx::TColor BlendColor() const;
  // The blended colour a little darker (each channel less 6, not below 0).
  gfx::TColor HatchColor() const;

  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value) { FColor = value; }
  Extended Blend() const { return FBlend; }
  void SetBlend(Extended value) { FBlend = value; }
  bool Hatch() const { return FHatch; }
  void SetHatch(bool value) { FHatch = value; }
  TrptGlassFillOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TrptGlassFillOrientation value) { FOrientation = value; }

 private:
  gfx::TColor FColor = gfx::clGray;
  Extended FBlend = 0.5;
  bool FHatch = false;
  TrptGlassFillOrientation FOrientation = foHorizontal;
};

// A new fill of the type; nullptr for a value that names no type.
std::unique_ptr<TrptCustomFill> rptCreateFill(TrptFillType fillType);
// ftGradient for a gradient fill, ftGlass for a glass fill, else ftBrush.
TrptFillType rptGetFillType(const rtl::TObject* fill);
// A fill of another type replaces `fill` (its settings are lost); the same
// type keeps it.
void rptChangeFillType(std::unique_ptr<TrptCustomFill>& fill, TrptFillType fillType);
// `fill` takes the type of `value` and copies it; nothing for nullptr.
void rptAssignFill(std::unique_ptr<TrptCustomFill>& fill, TrptCustomFill* value);

}  // namespace rpt
