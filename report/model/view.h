// The visual objects of a report page: everything printed (text, lines,
// pictures, shapes, subreport placeholders and the add-on objects) derives
// from TrptView, which gives them a frame, a fill and a hyperlink, a data
// binding, the engine's shifting and visibility rules, a tag text with
// bracketed expressions, the pixel geometry all their drawing shares, and
// the export hooks. TrptStretcheable is the base of objects that grow with
// their content or are split across pages.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/hyperlink.h"
#include "report/model/modelfwd.h"
#include "report/model/postprocessor.h"
#include "report/model/reportcomponent.h"

namespace rpt {

// How the engine moves an object down when objects above it grow.
enum TrptShiftMode { smDontShift, smAlways, smWhenOverlapped };
const rtl::TTypeInfo* RtlTypeInfo(TrptShiftMode*);

// Where an object appears: bits 1, 2, 4 in templates.
enum TrptVisibilityType { vsPreview, vsExport, vsPrint };
using TrptVisibilityTypes = rtl::TSet<TrptVisibilityType>;
const rtl::TTypeInfo* RtlTypeInfo(TrptVisibilityType*);
const rtl::TTypeInfo* RtlTypeInfo(TrptVisibilityTypes*);

enum TrptStretchMode { smDontStretch, smActualHeight, smMaxHeight };
const rtl::TTypeInfo* RtlTypeInfo(TrptStretchMode*);

// Script procedure names of the preview's mouse events.
using TrptMouseEnterViewEvent = String;
using TrptMouseLeaveViewEvent = String;
using TrptMouseEvent = String;
using TrptMouseMoveEvent = String;

class TrptView : public TrptReportComponent, public TrptPostProcessedObject {
  RTL_CLASS(TrptView)
 public:
  explicit TrptView(rtl::TComponent* owner);
  ~TrptView() override;

  // ---- drawing: Draw = PrepareDraw, DrawBackground, DrawFrame, then the
  // designer's corner ticks.
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  // Stores the canvas, scales and offsets and computes the pixel rectangle
  // FX, FY, FX1, FY1 (less the drop shadow), FDX, FDY and FFrameWidth.
  virtual void PrepareDraw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                           Extended offsetY);
  // The fill, widened under the framed sides.
  virtual void DrawBackground();
  // The frame (and shadow) around FX, FY, FX1, FY1.
  virtual void DrawFrame();
  void DrawHighlight(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                     Extended offsetY, rtl::Cardinal hlColor) override;
  // Exports may take the object as a vector picture.
  virtual bool IsEMFExportable() { return FAllowVectorExport; }
  // The object drawn into a metafile at scale 1 (size at least 1 x 1).
  virtual std::unique_ptr<gfx::TMetafile> GetVectorGraphic(bool drawFill = false);
  // The object's text output recorded while it draws itself at scale 1.
  virtual std::unique_ptr<TVectorCanvas> GetVectorCanvas();
  virtual void DrawClipped(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                           Extended offsetY);
  virtual void GetScaleFactor(Extended& /*scaleX*/, Extended& /*scaleY*/) {}
  // AbsLeft, AbsTop, AbsLeft + Width, AbsTop + Height.
  virtual TrptRect GetExportBounds();
  // Post-processing hooks: recording the content, reading it back (true:
  // the caller drops the object) and computing it again at its stage.
  virtual void SaveContentToDictionary(TrptComponent* /*report*/,
                                       TrptPostProcessor* /*postProcessor*/) {}
  bool LoadContentFromDictionary(TrptComponent* /*report*/, TrptMacrosItem* /*item*/) override {
    return false;
  }
  void ProcessDictionary(TrptMacrosItem* /*item*/, TrptComponent* /*report*/,
                         TrptPostProcessor* /*postProcessor*/) override {}
  virtual bool IsPostProcessAllowed();

  // Width pixels (at least 1) of one-pixel lines from (x, y) to (x1, y1),
  // side by side across the line's main direction.
  void DrawThickLine(int x, int y, int x1, int y1, int width);

  // ---- print cycle
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  // Every bracketed expression of `text` replaced by its value.
  String ExpandBrackets(const String& text);

  bool IsAcceptAsChild(TrptComponent*) const override { return true; }
  void MirrorContent(TrptMirrorModes modes) override;
  String Diff(TrptComponent* component) override;

  // ---- data binding
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& value) { FDataField = value; }
  TrptDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TrptDataSet* value);
  String DataSetName() const;
  void SetDataSetName(const String& value);
  bool IsDataField() const;

  // ---- appearance
  // The frame, hyperlink, processing and fill are parts of the object:
  // they are changed through these pointers.
  TrptFrame* Frame() const { return const_cast<TrptFrame*>(&FFrame); }
  void SetFrame(TrptFrame* value);
  TrptHyperlink* Hyperlink() const { return const_cast<TrptHyperlink*>(&FHyperlink); }
  void SetHyperlink(TrptHyperlink* value);
  TrptObjectProcessing* Processing() const override {
    return const_cast<TrptObjectProcessing*>(&FProcessing);
  }
  void SetProcessing(TrptObjectProcessing* value);
  TrptCustomFill* Fill() const { return FFill; }
  // Switches to the type of `value` and copies it.
  void SetFill(TrptCustomFill* value);
  TrptFillType FillType() const;
  // Another type replaces the fill by a new one (its settings are lost).
  void SetFillType(TrptFillType value);
  // Brush fills only: other fills read bsClear and ignore writes.
  gfx::TBrushStyle BrushStyle() const;
  void SetBrushStyle(gfx::TBrushStyle value);
  // A brush fill's back colour, a gradient's or glass fill's colour.
  gfx::TColor Color() const;
  void SetColor(gfx::TColor value);
  Extended ShadowSize() const;

  TrptAlign Align() const { return FAlign; }
  void SetAlign(TrptAlign value) { FAlign = value; }
  std::int16_t Cursor() const { return FCursor; }
  void SetCursor(std::int16_t value) { FCursor = value; }
  TrptShiftMode ShiftMode() const { return FShiftMode; }
  void SetShiftMode(TrptShiftMode value) { FShiftMode = value; }
  const String& TagStr() const { return FTagStr; }
  void SetTagStr(const String& value) { FTagStr = value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  const String& URL() const { return FURL; }
  // "@n" links to page n, "#name" to an anchor, anything else to an address.
  void SetURL(const String& value);
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool value) { FPlainText = value; }
  TrptVisibilityTypes Visibility() const { return FVisibility; }
  void SetVisibility(TrptVisibilityTypes value) { FVisibility = value; }
  bool Printable() const { return FVisibility.Contains(vsPrint); }
  void SetPrintable(bool value);
  bool DrawAsMask() const { return FDrawAsMask; }
  void SetDrawAsMask(bool value) { FDrawAsMask = value; }
  bool AllowVectorExport() const { return FAllowVectorExport; }
  void SetAllowVectorExport(bool value) { FAllowVectorExport = value; }

  const TrptMouseEnterViewEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(const TrptMouseEnterViewEvent& value) { FOnMouseEnter = value; }
  const TrptMouseLeaveViewEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(const TrptMouseLeaveViewEvent& value) { FOnMouseLeave = value; }
  const TrptMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(const TrptMouseEvent& value) { FOnMouseDown = value; }
  const TrptMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(const TrptMouseEvent& value) { FOnMouseUp = value; }
  const TrptMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(const TrptMouseMoveEvent& value) { FOnMouseMove = value; }

  // ---- the pixel geometry of the last PrepareDraw
  gfx::TCanvas* Canvas() const { return FCanvas; }
  int X() const { return FX; }
  int Y() const { return FY; }
  int X1() const { return FX1; }
  int Y1() const { return FY1; }
  int DX() const { return FDX; }
  int DY() const { return FDY; }
  int FrameWidth() const { return FFrameWidth; }
  Extended ScaleX() const { return FScaleX; }
  Extended ScaleY() const { return FScaleY; }
  Extended OffsetX() const { return FOffsetX; }
  Extended OffsetY() const { return FOffsetY; }
  // The recording canvas while GetVectorCanvas runs, else nullptr.
  TVectorCanvas* VC() const { return FVC; }
  // Set while the object draws itself into a vector picture.
  bool ObjAsMetafile() const { return FObjAsMetafile; }

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // The designer's black corner ticks when the frame is not closed.
  void DrawDesignCorners();
  // What the object's in-place editors draw over its rectangle.
  void DrawEditorDecorations();
  // The text of a value as bracket expansion inserts it.
  String ValueText(const rtl::Variant& value) const;

  gfx::TCanvas* FCanvas = nullptr;
  int FX = 0, FY = 0, FX1 = 0, FY1 = 0, FDX = 0, FDY = 0, FFrameWidth = 0;
  Extended FScaleX = 1, FScaleY = 1, FOffsetX = 0, FOffsetY = 0;
  bool FObjAsMetafile = false;
  bool FDrawFillOnMetaFile = false;
  TVectorCanvas* FVC = nullptr;
  String FTempTag;
  String FTempHyperlink;

 private:
  // The hyperlink's value, or its expression's value, for this print.
  void ComputeHyperlink();

  TrptAlign FAlign = baNone;
  std::int16_t FCursor = 0;
  String FDataField;
  TrptDataSet* FDataSet = nullptr;
  String FDataSetName;
  TrptFrame FFrame;
  TrptShiftMode FShiftMode = smAlways;
  String FTagStr;
  String FHint;
  bool FShowHint = false;
  String FURL;
  bool FPlainText = false;
  TrptHyperlink FHyperlink;
  // The fill is the object's own brush fill, or a gradient or glass fill
  // made when the fill type changes to one.
  TrptBrushFill FBrushFill;
  std::unique_ptr<TrptCustomFill> FOtherFill;
  TrptCustomFill* FFill = &FBrushFill;
  TrptVisibilityTypes FVisibility{vsPreview, vsExport, vsPrint};
  bool FDrawAsMask = false;
  bool FAllowVectorExport = true;
  TrptMouseEnterViewEvent FOnMouseEnter;
  TrptMouseLeaveViewEvent FOnMouseLeave;
  TrptMouseEvent FOnMouseDown;
  TrptMouseEvent FOnMouseUp;
  TrptMouseMoveEvent FOnMouseMove;
  TrptObjectProcessing FProcessing;
};

class TrptStretcheable : public TrptView {
  RTL_CLASS(TrptStretcheable)
 public:
  explicit TrptStretcheable(rtl::TComponent* owner);

  // The height the content needs; the base keeps Height.
  virtual Extended CalcHeight() { return Height(); }
  // Fits what it can into the object's height for a page and keeps the
  // rest; answers the unused space (the base: 0).
  virtual Extended DrawPart() { return 0; }
  virtual void InitPart() {}
  virtual bool HasNextDataPart(Extended freeSpace) { return freeSpace < Top() + FSaveHeight; }

  TrptStretchMode StretchMode() const { return FStretchMode; }
  void SetStretchMode(TrptStretchMode value) { FStretchMode = value; }
  bool CanShrink() const { return FCanShrink; }
  void SetCanShrink(bool value) { FCanShrink = value; }

  // Kept by the engine while it stretches the object.
  Extended FSaveHeight = 0;
  Extended FSavedTop = 0;

 private:
  TrptStretchMode FStretchMode = smDontStretch;
  bool FCanShrink = false;
};

}  // namespace rpt
