// Report objects on a PDF page: each view goes to the writer that keeps it
// sharpest — shapes as vector paths with their fills and frames, anything
// else drawn into a bitmap and placed as an image.
#pragma once

#include "report/export/pdf/pdfgraphics.h"
#include "report/model/modelfwd.h"

namespace rpt {

struct TrptPDFViewOptions {
  bool PrintOptimized = false;  // raster images at three times the resolution
  bool Transparency = false;    // views without a colour let the page show through
  int Quality = 95;             // JPEG quality of raster images
  bool Background = false;      // the page background picture is written
  bool BackPictureVisible = false;
  bool BackPictureStretched = false;  // the page background picture keeps its stretching
  bool SaveOriginalImages = true;     // pictures keep at least their own pixel count
  int PictureDPI = 0;                 // when positive: pictures drawn at this resolution
  bool UsePNGAlpha = true;            // PNG pictures with alpha get a soft mask from it
  bool PdfA = false;                  // the file keeps to an archival standard
};

// The view's box (without its shadow), outline and clip rectangle.
TrptPDFShapeArea AreaOf(const TrptPDFDocument& doc, TrptView& view);

void ExportView(TrptPDFDocument& doc, TrptView& view, const TrptPDFViewOptions& options);
void ExportShape(TrptPDFDocument& doc, TrptShapeView& view);
// Whether the text object is written as PDF text: no tags the layout
// draws, no rotation and no character spacing.
bool IsPlainMemo(TrptCustomMemoView& memo);
void ExportMemo(TrptPDFDocument& doc, TrptCustomMemoView& memo);
void ExportLineView(TrptPDFDocument& doc, TrptCustomLineView& line);
void ExportRaster(TrptPDFDocument& doc, TrptView& view, const TrptPDFViewOptions& options);
// The view's own drawing as vector graphics: its metafile translated into
// the page between its fill and its frame (views that do not allow vector
// export write nothing here).
void ExportViaEMF(TrptPDFDocument& doc, TrptView& view, const TrptPDFViewOptions& options);

// "q" and the clip to the object's box (inside its frame when it has one);
// EndClip's "Q" closes it.
void BeginClip(TrptPDFDocument& doc, const TrptPDFBox& box, const TrptFrame* frame);
void EndClip(TrptPDFDocument& doc);

}  // namespace rpt
