// Enhanced metafiles translated into PDF page content: the metafile player
// keeps the drawing state, and this translator writes each drawing record
// as PDF operators — paths painted with the pen and brush, clip regions,
// saved and restored graphics states, text in the document's fonts and
// bitmaps as image objects — mapping the metafile's frame onto a rectangle
// of the page. Every metafile leaves the page's graphics state as it found
// it.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "report/export/pdf/emf/emfplayer.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdfdocument.h"

namespace rpt {

class TPDFObjectsHelper;

// The device context of the translator: remembers whether a clip region
// opened a graphics state that must be closed before the clip changes.
class TPDFDeviceContext : public TDeviceContext {
 public:
  void CopyFrom(const TDeviceContext& dc) override;
  void Init() override;
  bool FExtSelectClipRgnCreated = false;
};

// The path under construction: its lines wait in a buffer until the path
// is painted (the painting state is written before them).
class TPDFPath {
 public:
  explicit TPDFPath(rtl::TStream* outStream);
  ~TPDFPath();
  bool Exists() const { return FExists; }
  void SetExists(bool value) { FExists = value; }
  void Put(const String& line);
  // Moves the buffered lines into the output.
  void Flush();
  // Forgets the buffered lines.
  void Discard();

 private:
  rtl::TStream* FOutStream;
  bool FExists = false;
  std::unique_ptr<rtl::TMemoryStream> FStream;
};

class TEMFtoPDFExport : public TEMFAbstractExport {
 public:
  // Plays `inStream` into `outStream` (the page's content), fitting the
  // metafile's frame into `pdfRect` (points); images and fonts go through
  // `objects`. None is owned.
  TEMFtoPDFExport(rtl::TStream* inStream, rtl::TStream* outStream, const TrptPDFRect& pdfRect,
                  TPDFObjectsHelper* objects);
  ~TEMFtoPDFExport() override;

  bool ForceMitterLineJoin() const { return FForceMitterLineJoin; }
  void SetForceMitterLineJoin(bool value) { FForceMitterLineJoin = value; }
  bool ForceButtLineCap() const { return FForceButtLineCap; }
  void SetForceButtLineCap(bool value) { FForceButtLineCap = value; }
  int JPGQuality() const { return FJPGQuality; }
  void SetJPGQuality(int value) { FJPGQuality = value; }
  bool ForceNullBrush() const { return FForceNullBrush; }
  void SetForceNullBrush(bool value) { FForceNullBrush = value; }
  bool Transparency() const { return FTransparency; }
  void SetTransparency(bool value) { FTransparency = value; }
  bool ForceAnsi() const { return FForceAnsi; }
  void SetForceAnsi(bool value) { FForceAnsi = value; }
  bool Clipped() const { return FClipped; }
  void SetClipped(bool value) { FClipped = value; }

  // Device units to PDF units on each axis.
  const TrptPoint& EMFtoPDFFactor() const { return FEMFtoPDFFactor; }

 protected:
  void Comment(const String& text) override;
  std::unique_ptr<TDeviceContext> CreateDeviceContext() override;
  std::unique_ptr<gfx::TFont> CreateCurrentFont() override;
  void BeforePlay() override;
  void AfterPlay() override;

  void PlayHeader() override;
  void PlayEoF() override;
  void PlaySaveDC() override;
  void PlayRestoreDC() override;
  void PlayExtSelectClipRgn() override;
  void PlaySelectClipPath() override;
  void PlayBeginPath() override;
  void PlayFillPath() override;
  void PlayStrokePath() override;
  void PlayStrokeAndFillPath() override;
  void PlayCloseFigure() override;
  void PlayMoveToEx() override;
  void PlayLineTo() override;
  void PlayPolyline() override;
  void PlayPolyline16() override;
  void PlayPolygon() override;
  void PlayPolygon16() override;
  void PlayPolylineTo() override;
  void PlayPolylineTo16() override;
  void PlayPolyPolyline() override;
  void PlayPolyPolyline16() override;
  void PlayPolyPolygon() override;
  void PlayPolyPolygon16() override;
  void PlayPolyBezier() override;
  void PlayPolyBezier16() override;
  void PlayPolyBezierTo() override;
  void PlayPolyBezierTo16() override;
  void PlayPolyDraw() override;
  void PlayPolyDraw16() override;
  void PlayRectangle() override;
  void PlayEllipse() override;
  void PlayRoundRect() override;
  void PlayAngleArc() override;
  void PlayPie() override;
  void PlayBitBlt() override;
  void PlayStretchBlt() override;
  void PlayMaskBlt() override;
  void PlayTransparentBlt() override;
  void PlayStretchDIBits() override;
  void PlayAlphaBlend() override;
  void PlayExtTextOutW() override;

 private:
  // A line of the page content, written straight to the output.
  void Out(const String& line);
  void SaveState();
  void RestoreState();
  // A line of path construction; moveto and rectangle lines start a path.
  void PathLine(const String& line, bool starts = false);
  TPDFDeviceContext& PDFDC();
  const TEnhMetaObj& Record() const { return *Records().back(); }

  // Logical coordinates to PDF.
  TrptPoint ToPDF(TrptPoint device) const;
  TrptPoint PDFPoint(Extended x, Extended y) const;
  Extended PDFLength(Extended logical) const;
  Extended DeviceToPDFLength(Extended device) const;
  // The em height of the current font in points, unrounded.
  Extended FontPDFSize();
  TrptPDFRect PDFRectOf(const gfx::TRect& logical) const;
  String PointOut(const TrptPoint& p) const;
  String RectOut(const TrptPDFRect& r) const;
  static String ColorOut(std::uint32_t colorRef);

  void MoveTo(const TrptPoint& p);
  void LineTo(const TrptPoint& p);
  void CurveTo(const TrptPoint& a, const TrptPoint& b, const TrptPoint& c);
  void CurveFromCurrent(const TrptPoint& b, const TrptPoint& c);
  void Rect(const TrptPDFRect& r);
  void Clip();

  // Paints the path with kind k: 2 stroke, 4 fill, 1 close.
  void Paint(int kind, bool fillWithBackground = false);
  // A shape: its path from `body`, painted with `kind` unless it is part of
  // a path bracket; kind flag 8 marks the records that continue from the
  // current position.
  void Framed(int kind, const std::function<void()>& body);
  void PenState();

  // The points of a poly record (count at byte 24, from byte 28), 16 or 32 bits each.
  std::vector<TrptPoint> PolyPoints(bool small, std::uint64_t countAt = 24,
                                    std::uint64_t pointsAt = 28) const;
  void Polyline(bool small, bool polygon);
  void PolylineTo(bool small);
  void PolyPoly(bool small, bool polygon);
  void PolyBezier(bool small, bool to);
  void PolyDraw(bool small);
  void Arc(Extended cx, Extended cy, Extended rx, Extended ry, Extended start, Extended sweep);
  void RoundedBox(const TrptPDFRect& r, Extended rx, Extended ry);
  void Blit(std::uint64_t xAt, std::uint64_t yAt, std::uint64_t wAt, std::uint64_t hAt,
            std::uint64_t selectorAt);
  void PlaceImage(int index, const TrptPDFRect& r);
  void Text();

  bool FForceMitterLineJoin = false;
  bool FForceButtLineCap = false;
  int FJPGQuality = 90;
  bool FForceNullBrush = false;
  bool FTransparency = false;
  bool FForceAnsi = false;
  bool FClipped = true;
  TrptPDFRect FPDFRect;
  TrptPoint FEMFtoPDFFactor{0.75L, 0.75L};
  TPDFObjectsHelper* FPOH;
  std::unique_ptr<TRotation2D> FRotation2D;
  int FqQBalance = 0;
  int FSaveDepth = 0;
  std::unique_ptr<TPDFPath> FPath;
};

}  // namespace rpt
