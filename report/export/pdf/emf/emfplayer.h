// The metafile player: walks an enhanced metafile that lies in a stream,
// record by record, keeps each record as a record object, keeps the drawing
// state the records change in a device context, optionally describes each
// record in one line, and calls one virtual handler per record type. The
// player draws nothing itself: translators (the PDF one) override the
// drawing handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "report/export/pdf/emf/emfrecords.h"
#include "report/model/utils.h"

class QRegion;

namespace rpt {

using rtl::Extended;

struct TXForm {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

// The transform that applies `a` first and `b` second.
TXForm MultiplyXForm(const TXForm& a, const TXForm& b);

struct TEmrHeader {
  std::uint32_t iType = 0;
  std::uint32_t nSize = 0;
};

struct TDeviceContextData {
  TrptPoint rTopLeft;
  std::uint32_t Layout = 0;
  std::uint32_t MapMode = 1;
  gfx::TPoint WindowOrgEx, ViewPortOrgEx, BrushOrgEx;
  gfx::TSize WindowExtEx{1, 1}, ViewPortExtEx{1, 1};
  const TEnhMetaObj* Pen = nullptr;
  const TEnhMetaObj* Brush = nullptr;
  const TEnhMetaObj* Font = nullptr;
  const TEnhMetaObj* Palette = nullptr;
  const TEnhMetaObj* ColorSpace = nullptr;
  const TEnhMetaObj* ColorAdjustment = nullptr;
  gfx::TPoint PositionCurrent, PositionNext;
  std::uint32_t BkMode = 2;
  std::uint32_t MiterLimitBits = 0x40800000;  // the single 4.0
  std::uint32_t BkColor = 0xFFFFFF;
  std::uint32_t TextColor = 0;
  std::uint32_t SetRop2 = 13;
  std::uint32_t PolyFillMode = 1;
  std::shared_ptr<QRegion> ClipRgn;  // none: no clipping; shared with saved contexts
  std::vector<std::uint32_t> EOFPalette;
  std::uint32_t StretchMode = 1;
  bool IsPathBracketOpened = false;
  std::uint32_t TextAlignmentMode = 0;
  std::uint32_t ICMMode = 0;
  TXForm XForm;
  std::uint32_t MapperFlags = 0;
  std::uint32_t iArcDirection = 1;
};

class TDeviceContext {
 public:
  virtual ~TDeviceContext();
  // Copies every field; record references and the clip region are shared.
  virtual void CopyFrom(const TDeviceContext& dc);
  virtual void Init();

  TDeviceContextData& Data() { return FData; }
  const TDeviceContextData& Data() const { return FData; }
  bool IsXFormDefault() const;

  // Selects the object `index` (a stock object or an entry of `created`).
  void SelectObject(std::uint32_t index, const TEnhMetaObjArray& created);
  // Empties the first current object created with `index`.
  void Unselect(std::uint32_t index);

  // Derived properties of the selected objects.
  std::uint32_t BrushStyle() const;
  std::uint32_t BrushHatch() const;
  std::uint32_t BrushColor() const;
  std::uint32_t LogPenStyle() const;
  std::uint32_t PenStyle() const { return LogPenStyle() & 0xF; }
  std::uint32_t PenEndCap() const { return LogPenStyle() & 0xF00; }
  std::uint32_t PenLineJoin() const { return LogPenStyle() & 0xF000; }
  std::uint32_t PenType() const { return LogPenStyle() & 0xF0000; }
  Extended PenWidth() const;
  std::uint32_t PenColor() const;
  Extended MiterLimit() const;
  String FontFamily() const;
  int FontSize() const;
  // Whether the font's height is that of its character cell (a positive
  // height) rather than of its em.
  bool FontCellHeight() const;
  int FontWeight() const;
  bool FontItalic() const;
  bool FontUnderline() const;
  bool FontStrikeOut() const;
  std::uint8_t FontCharSet() const;
  int FontOrientation() const;
  Extended FontRadian() const;
  TrptHAlign HAlign() const;
  TrptVAlign VAlign() const;

 private:
  TDeviceContextData FData;
};

// Every record type: the handler's name, the record's number and the label
// that starts its description.
#define KORVI_EMF_RECORDS(X)                                    \
  X(AbortPath, 68, "EMR_AbortPath")                             \
  X(AlphaBlend, 114, "EMR_AlphaBlend")                          \
  X(AngleArc, 41, "EMR_AngleArc")                               \
  X(Arc, 45, "EMR_Arc")                                         \
  X(ArcTo, 55, "EMR_ArcTo")                                     \
  X(BeginPath, 59, "EMR_BeginPath")                             \
  X(BitBlt, 76, "EMR_BitBlt")                                   \
  X(Chord, 46, "EMR_Chord")                                     \
  X(CloseFigure, 61, "EMR_CloseFigure")                         \
  X(ColorCorrectPalette, 111, "EMR_ColorCorrectPalette")        \
  X(ColorMatchToTargetW, 121, "EMR_ColorMatchToTargetW")        \
  X(CreateBrushIndirect, 39, "EMR_CreateBrushIndirect")         \
  X(CreateColorSpace, 99, "EMR_CreateColorSpace")               \
  X(CreateColorSpaceW, 122, "EMR_CreateColorSpaceW")            \
  X(CreateDIBPatternBrushPt, 94, "EMR_CreateDIBPatternBrushPt") \
  X(CreateMonoBrush, 93, "EMR_CreateMonoBrush")                 \
  X(CreatePalette, 49, "EMR_CreatePalette")                     \
  X(CreatePen, 38, "EMR_CreatePen")                             \
  X(DeleteColorSpace, 101, "EMR_DeleteColorSpace")              \
  X(DeleteObject, 40, "EMR_DeleteObject")                       \
  X(DrawEscape, 105, "EMR_DrawEscape")                          \
  X(Ellipse, 42, "EMR_Ellipse")                                 \
  X(EndPath, 60, "EMR_EndPath")                                 \
  X(EoF, 14, "EMR_EoF")                                         \
  X(ExcludeClipRect, 29, "EMR_ExcludeClipRect")                 \
  X(ExtCreateFontIndirectW, 82, "EMR_ExtCreateFontIndirectW")   \
  X(ExtCreatePen, 95, "EMR_ExtCreatePen")                       \
  X(ExtEscape, 106, "EMR_ExtEscape")                            \
  X(ExtFloodFill, 53, "EMR_ExtFloodFill")                       \
  X(ExtSelectClipRgn, 75, "EMR_ExtSelectClipRgn")               \
  X(ExtTextOutA, 83, "EMR_ExtTextOutA")                         \
  X(ExtTextOutW, 84, "EMR_ExtTextOutW")                         \
  X(FillPath, 62, "EMR_FillPath")                               \
  X(FillRgn, 71, "EMR_FillRgn")                                 \
  X(FlattenPath, 65, "EMR_FlattenPath")                         \
  X(ForceUFIMapping, 109, "EMR_ForceUFIMapping")                \
  X(FrameRgn, 72, "EMR_FrameRgn")                               \
  X(GDIComment, 70, "EMR_GDIComment")                           \
  X(GLSBoundedRecord, 103, "EMR_GLSBoundedRecord")              \
  X(GLSRecord, 102, "EMR_GLSRecord")                            \
  X(GradientFill, 118, "EMR_GradientFill")                      \
  X(Header, 1, "EMR_Header")                                    \
  X(IntersectClipRect, 30, "EMR_IntersectClipRect")             \
  X(InvertRgn, 73, "EMR_InvertRgn")                             \
  X(LineTo, 54, "EMR_LineTo")                                   \
  X(MaskBlt, 78, "EMR_MaskBlt")                                 \
  X(ModifyWorldTransform, 36, "EMR_ModifyWorldTransform")       \
  X(MoveToEx, 27, "EMR_MoveToEx")                               \
  X(NamedEscape, 110, "EMR_NamedEscape")                        \
  X(OffsetClipRgn, 26, "EMR_OffsetClipRgn")                     \
  X(PaintRgn, 74, "EMR_PaintRgn")                               \
  X(Pie, 47, "EMR_Pie")                                         \
  X(PixelFormat, 104, "EMR_PixelFormat")                        \
  X(PLGBlt, 79, "EMR_PLGBlt")                                   \
  X(PolyBezier, 2, "EMR_PolyBezier")                            \
  X(PolyBezier16, 85, "EMR_PolyBezier16")                       \
  X(PolyBezierTo, 5, "EMR_PolyBezierTo")                        \
  X(PolyBezierTo16, 88, "EMR_PolyBezierTo16")                   \
  X(PolyDraw, 56, "EMR_PolyDraw")                               \
  X(PolyDraw16, 92, "EMR_PolyDraw")                             \
  X(Polygon, 3, "EMR_Polygon")                                  \
  X(Polygon16, 86, "EMR_Polygon16")                             \
  X(Polyline, 4, "EMR_Polyline")                                \
  X(Polyline16, 87, "EMR_Polyline16")                           \
  X(PolylineTo, 6, "EMR_PolylineTo")                            \
  X(PolylineTo16, 89, "EMR_PolylineTo16")                       \
  X(PolyPolygon, 8, "EMR_PolyPolygon")                          \
  X(PolyPolygon16, 91, "EMR_PolyPolygon16")                     \
  X(PolyPolyline, 7, "EMR_PolyPolyline")                        \
  X(PolyPolyline16, 90, "EMR_PolyPolyline16")                   \
  X(PolyTextOutA, 96, "EMR_PolyTextOutA")                       \
  X(PolyTextOutW, 97, "EMR_PolyTextOutW")                       \
  X(RealizePalette, 52, "EMR_RealizePalette")                   \
  X(Rectangle, 43, "EMR_Rectangle")                             \
  X(Reserved69, 69, "EMR_Reserved_69")                          \
  X(ResizePalette, 51, "EMR_ResizePalette")                     \
  X(RestoreDC, 34, "EMR_RestoreDC")                             \
  X(RoundRect, 44, "EMR_RoundRect")                             \
  X(SaveDC, 33, "EMR_SaveDC")                                   \
  X(ScaleViewportExtEx, 31, "EMR_ScaleViewportExtEx")           \
  X(ScaleWindowExtEx, 32, "EMR_ScaleWindowExtEx")               \
  X(SelectClipPath, 67, "EMR_SelectClipPath")                   \
  X(SelectObject, 37, "EMR_SelectObject")                       \
  X(SelectPalette, 48, "EMR_SelectPalette")                     \
  X(SetArcDirection, 57, "EMR_SetArcDirection")                 \
  X(SetBkColor, 25, "EMR_SetBkColor")                           \
  X(SetBkMode, 18, "EMR_SetBkMode")                             \
  X(SetBrushOrgEx, 13, "EMR_BrushOrgEx")                        \
  X(SetColorSpace, 100, "EMR_SetColorSpace")                    \
  X(SetColorAdjustment, 23, "EMR_SetColorAdjustment")           \
  X(SetDIBitsToDevice, 80, "EMR_SetDIBitsToDevice")             \
  X(SetICMMode, 98, "EMR_SetICMMode")                           \
  X(SetIcmProfileA, 112, "EMR_SetIcmProfileA")                  \
  X(SetIcmProfileW, 113, "EMR_SetIcmProfileW")                  \
  X(SetLayout, 115, "EMR_SetLayout")                            \
  X(SetLinkedUFIs, 119, "EMR_SetLinkedUFIs")                    \
  X(SetMapMode, 17, "EMR_SetMapMode")                           \
  X(SetMapperFlags, 16, "EMR_SetMapperFlags")                   \
  X(SetMetaRgn, 28, "EMR_SetMetaRgn")                           \
  X(SetMiterLimit, 58, "EMR_SetMiterLimit")                     \
  X(SetPaletteEntries, 50, "EMR_SetPaletteEntries")             \
  X(SetPixelV, 15, "EMR_SetPixelV")                             \
  X(SetPolyFillMode, 19, "EMR_SetPolyFillMode")                 \
  X(SetRop2, 20, "EMR_SetRop2")                                 \
  X(SetStretchBltMode, 21, "EMR_SetStretchBltMode")             \
  X(SetTextAlign, 22, "EMR_SetTextAlign")                       \
  X(SetTextColor, 24, "EMR_SetTextColor")                       \
  X(SetTextJustification, 120, "EMR_SetTextJustification")      \
  X(SetViewportExtEx, 11, "EMR_SetViewPortExtExX")              \
  X(SetViewportOrgEx, 12, "EMR_SetViewPortOrgEx")               \
  X(SetWindowExtEx, 9, "EMR_SetWindowExtEx")                    \
  X(SetWindowOrgEx, 10, "EMR_SetWindowOrgEx")                   \
  X(SetWorldTransform, 35, "EMR_SetWorldTransform")             \
  X(SmallTextOut, 108, "EMR_SmallTextOut")                      \
  X(StartDoc, 107, "EMR_StartDoc")                              \
  X(StretchBlt, 77, "EMR_StretchBlt")                           \
  X(StretchDIBits, 81, "EMR_StretchDIBits")                     \
  X(StrokeAndFillPath, 63, "EMR_StrokeAndFillPath")             \
  X(StrokePath, 64, "EMR_StrokePath")                           \
  X(TransparentBlt, 116, "EMR_TransparentBlt")                  \
  X(TransparentDIB, 117, "TransparentDIB")                      \
  X(WidenPath, 66, "EMR_WidenPath")

class TEMFAbstractExport {
 public:
  // The streams are not owned; the player reads `inStream` from its
  // position and never touches `outStream` (the descendant's output).
  TEMFAbstractExport(rtl::TStream* inStream, rtl::TStream* outStream);
  virtual ~TEMFAbstractExport();
  TEMFAbstractExport(const TEMFAbstractExport&) = delete;
  TEMFAbstractExport& operator=(const TEMFAbstractExport&) = delete;

  // Plays the records from the input's position to the end-of-file record
  // or the end of the input. A record whose size is below 8 bytes or runs
  // past the end of the input ends play with rtl::EReadError naming the
  // byte where it starts.
  void PlayMetaFile();

  bool ShowComments() const { return FShowComments; }
  void SetShowComments(bool value) { FShowComments = value; }
  bool Formatted() const { return FFormatted; }
  void SetFormatted(bool value) { FFormatted = value; }
  bool EnableTransform() const { return FEnableTransform; }
  void SetEnableTransform(bool value) { FEnableTransform = value; }
  const String& Parsing() const { return FParsing; }
  void SetParsing(const String& value);

  const TDeviceContext& DC() const { return *FDC; }
  const TEmrHeader& LastRecord() const { return FLastRecord; }
  // Every record object made so far, in stream order.
  const std::vector<std::unique_ptr<TEnhMetaObj>>& Records() const { return FEMRList; }
  const TEnhMetaObjArray& ObjectTable() const { return FEMRLastCreated; }
  // The bytes of the record being played (the last record object made).
  const std::uint8_t* LastRecordData() const;

  // Coordinates through the current device context.
  Extended LogToDevX(Extended x) const;
  Extended LogToDevY(Extended y) const;
  TrptPoint LogToDevXY(Extended x, Extended y) const;
  gfx::TPoint LogToDevPoint(gfx::TPoint p) const;
  std::uint32_t LogToDevSmallPoint(std::uint32_t packed) const;
  TrptPoint LogToDevFloatPoint(TrptPoint p) const;
  Extended LogToDevSizeX(Extended len) const;
  Extended LogToDevSizeY(Extended len) const;
  Extended LogToDevSize(Extended len) const;
  void ApplyWorldTransform(TrptPoint& p) const;

  // Pieces of descriptions.
  static String ByteToHex(std::uint8_t b);
  static String PointText(gfx::TPoint p);
  static String RectText(const gfx::TRect& r);
  static String ArrayText(const std::vector<std::uint32_t>& values);
  static String ArraySumText(const std::vector<std::uint32_t>& values);

 protected:
  // A remark on the record just played; every base handler calls it with
  // an empty text as its last step. The base does nothing.
  virtual void Comment(const String& text);
  // A new device context for PlaySaveDC; descendants with their own context
  // type return theirs (and make their first one in their constructor with
  // ResetDeviceContext).
  virtual std::unique_ptr<TDeviceContext> CreateDeviceContext();
  // A new font from the device context's font and text colour; the size is
  // left to the caller.
  virtual std::unique_ptr<gfx::TFont> CreateCurrentFont();
  virtual void BeforePlay();
  virtual void AfterPlay();
  virtual void PlayUnknown();
#define KORVI_EMF_HANDLER(Name, Type, Label) virtual void Play##Name();
  KORVI_EMF_RECORDS(KORVI_EMF_HANDLER)
#undef KORVI_EMF_HANDLER

  // Replaces the current device context by a new initialised one from
  // CreateDeviceContext.
  void ResetDeviceContext();
  TDeviceContext& MutableDC() { return *FDC; }
  rtl::TStream* InStream() const { return FInStream; }
  rtl::TStream* OutStream() const { return FOutStream; }

 private:
  void PlayRecord();
  // The base handler of a record type: record object, state, description,
  // comment.
  void PlayBase(std::uint32_t type);
  void ApplyRecord(const TEnhMetaObj& r);
  void ReadEofPalette(const TEnhMetaObj& header);
  void ClipCombine(const QRegion& region, std::uint32_t mode);
  String Describe(const TEnhMetaObj& r) const;

  bool FShowComments = false;
  bool FFormatted = true;
  bool FEnableTransform = true;
  String FParsing;
  rtl::TStream* FInStream;
  TEmrHeader FLastRecord;
  std::vector<std::unique_ptr<TDeviceContext>> FDCList;
  rtl::TStream* FOutStream;
  std::vector<std::unique_ptr<TEnhMetaObj>> FEMRList;
  TEnhMetaObjArray FEMRLastCreated;
  bool FHeaderSeen = false;
  std::unique_ptr<TDeviceContext> FDC;
};

}  // namespace rpt
