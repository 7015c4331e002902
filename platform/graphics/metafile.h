// Enhanced metafiles: a picture kept as the drawing records that make it.
// TMetafileCanvas records whatever is drawn on it; TMetafile holds the
// records, saves and loads them as ".emf" files and plays them back onto any
// canvas (PlayMetafile).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

#include "platform/graphics/canvas.h"

namespace gfx {

class TMetafile : public TGraphic {
  RTL_CLASS(TMetafile)
 public:
  TMetafile();
  ~TMetafile() override;
  void Assign(rtl::TPersistent* source) override;

  bool Empty() const override { return FData.isEmpty(); }
  // The picture's size in pixels at 96 per inch. A metafile canvas made on
  // an empty metafile with no size takes the size of what was drawn.
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  void Clear();

  // Loading checks the whole chain of records; data that is not an
  // enhanced metafile raises rtl::EInvalidOperation naming the fault and
  // leaves the metafile as it was.
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;
  // The picture played onto a transparent image of its size.
  void ToImage(QImage& image) const override;
  // Drawn onto a canvas, a metafile plays its records (stays vectors).
  bool PlayOn(TCanvas& canvas, const TRect& r) const override;
  std::unique_ptr<TGraphic> NewEmpty() const override;

  // The metafile's bytes, from the header record to the end-of-file record.
  const QByteArray& Data() const { return FData; }
  // Takes `data` as the metafile (checked as LoadFromStream does); the size
  // comes from the header's picture frame.
  void SetData(const QByteArray& data);

 private:
  QByteArray FData;
  int FWidth = 0;
  int FHeight = 0;
};

// A canvas that records enhanced-metafile records into a metafile. The
// records are handed to the metafile when the canvas is freed. Text is
// measured with the screen's fonts, the only reference device here.
class TMetafileCanvas : public TCanvas {
  RTL_CLASS(TMetafileCanvas)
 public:
  // `referenceDevice` names the device whose fonts measure text; 0 (the
  // screen) is the only one.
  explicit TMetafileCanvas(TMetafile* metafile, std::intptr_t referenceDevice = 0);
  ~TMetafileCanvas() override;

 protected:
  void DoLine(const std::vector<TPoint>& points, bool closed, bool fill) override;
  void DoRectangle(const TRect& r) override;
  void DoFillRect(const TRect& r, TColor color, TBrushStyle style) override;
  void DoEllipse(const TRect& r) override;
  void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) override;
  void DoText(int x, int y, const TRect* clip, bool opaque, const String& text) override;
  TSize DoTextExtent(const String& text) override;
  int DoTextHeight(const String& text) override;
  void DoDraw(const TRect& r, const TGraphic& graphic) override;
  TColor DoGetPixel(int x, int y) override;
  void DoSetPixel(int x, int y, TColor color) override;
  TRect SurfaceRect() const override;
  void DoExtTextOut(int x, int y, int options, const TRect* rect, const String& text,
                    const int* dx) override;
  void DoSaveDC() override;
  void DoRestoreDC(int saved) override;

 private:
  // Clip, raster operation and pen as the next line drawing needs them.
  void SyncPen();
  // Clip, font and text colour as the next text needs them.
  void SyncText();
  // One text record of text whose top-left corner is (x, y) and whose
  // baseline lies `ascent` below it; `dx` holds each character's advance.
  void RecordText(int x, int y, int ascent, int options, const TRect* rect, const String& text,
                  const int* dx, const TRect& drawn);

  struct Impl;
  std::unique_ptr<Impl> D;
  TMetafile* FMetafile;
};

// Plays the metafile's records onto `canvas`, its picture frame stretched
// onto `dest`. Records the canvas cannot show are passed over; play stops at
// a damaged record (the records before it are drawn).
void PlayMetafile(const TMetafile& metafile, TCanvas& canvas, const TRect& dest);

}  // namespace gfx
