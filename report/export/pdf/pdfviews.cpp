/*
 * Writes report views into the content stream of a PDF page. ExportView tests a view's kind and
 * the options in a fixed order and passes it to one writer: text, lines and shapes become PDF
 * operators, views that allow it a translated metafile, check boxes a mark, and the rest a JPEG
 * image. AreaOf gives the writers of fills and frames their common geometry. ExportViaEMF takes
 * its output back and turns to ExportRaster when the metafile fails. While an image is drawn, the
 * view's frame widths and picture are changed for a moment, and two scope objects put them back.
 */
#include "report/export/pdf/pdfviews.h"

#include <QImage>
#include <array>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/cachedcast.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/emf/emftopdf.h"
#include "report/export/pdf/emf/viewtoemf.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdfmemo.h"
#include "report/export/pdf/pdfobjects.h"
#include "report/model/drawutils.h"
#include "report/model/highlight.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/shapeview.h"
#include "report/model/view.h"
#include "report/objects/checkboxview.h"

namespace rpt {

namespace {

// Rounds in the current floating-point mode, by default halves to the even number: 2.5 gives 2 and
// 3.5 gives 4.
int NearestPoint(double value) { return int(std::nearbyint(value)); }

void OutLine(TrptPDFDocument& doc, const String& text) { PutLn(doc.OutStream(), text); }

TrptPDFOutline OutlineOf(TrptShapeKind kind) {
  switch (kind) {
    case skRoundRectangle:
      return poRoundRectangle;
    case skEllipse:
      return poEllipse;
    case skTriangle:
      return poTriangle;
    case skDiamond:
      return poDiamond;
    default:
      return poRectangle;
  }
}

// Lets a view draw itself without its frame lines, and gives them back.
class FrameWidthsOff {
 public:
  // The four line widths are saved before the frame's own width is set to 0, since a line may
  // differ from the others and from the frame. A frame whose width is 0 or less is left alone, and
  // the destructor then undoes nothing.
  explicit FrameWidthsOff(TrptFrame& frame) : FFrame(frame) {
    const TrptFrameLine* lines[] = {frame.LeftLine(), frame.TopLine(), frame.RightLine(),
                                    frame.BottomLine()};
    for (std::size_t i = 0; i < 4; ++i) FWidths[i] = lines[i]->Width();
    FWidth = frame.Width();
    if (FWidth > 0) frame.SetWidth(0);
  }
  ~FrameWidthsOff() {
    if (FWidth <= 0) return;
    // The frame's width goes back first and the lines' after it, so that each line's own width is
    // what stands at the end.
    FFrame.SetWidth(FWidth);
    TrptFrameLine* lines[] = {FFrame.LeftLine(), FFrame.TopLine(), FFrame.RightLine(),
                              FFrame.BottomLine()};
    for (std::size_t i = 0; i < 4; ++i) lines[i]->SetWidth(FWidths[i]);
  }
  FrameWidthsOff(const FrameWidthsOff&) = delete;
  FrameWidthsOff& operator=(const FrameWidthsOff&) = delete;

 private:
  TrptFrame& FFrame;
  std::array<Extended, 4> FWidths{};
  Extended FWidth = 0;
};

// The PDF's own mark for what a check box shows.
TrptPDFCheckMark CheckMarkOf(const TrptCheckBoxView& box) {
  switch (box.Mark()) {
    case cmCross:
      return pcmCross;
    case cmCheck:
      return pcmCheck;
    case cmLineCross:
      return pcmLineCross;
    case cmPlus:
      return pcmPlus;
    case cmMinus:
      return pcmMinus;
    case cmNone:
      break;
  }
  return pcmNone;
}

// The picture's own resolution: a fixed one in dots per inch, or, keeping
// the original pictures, enough pixels for every pixel of the picture.
double PictureScale(const gfx::TGraphic& graphic, double bw, double bh,
                    const TrptPDFViewOptions& options) {
  // A fixed resolution goes before SaveOriginalImages and takes no notice of the picture's size.
  if (options.PictureDPI > 0) return double(options.PictureDPI) / gfx::ScreenPixelsPerInch;
  const double pixels = double(graphic.Width()) * double(graphic.Height());
  // The root turns a ratio of areas into a factor for each side: a 400 by 300 picture shown at 200
  // by 150 has 4 times the pixels, so the scale is 2. A picture with fewer pixels than its place
  // keeps 1.
  if (options.SaveOriginalImages && bw * bh > 0 && pixels > bw * bh)
    return std::sqrt(pixels / (bw * bh));
  return 1;
}

// A PNG picture some of whose pixels are see-through, fully or partly.
bool HasPartialAlpha(const gfx::TGraphic& graphic) {
  const auto* png = dynamic_cast<const gfx::TPngImage*>(&graphic);
  if (!png || !png->Image().hasAlphaChannel()) return false;
  const QImage image = png->Image().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x]) < 255) return true;
  }
  return false;
}

// A rectangle of a page in pixels.
struct TrptRasterArea {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

// The part of the rectangle at `left`, `top` of `width` by `height` pixels
// that lies on the current page.
TrptRasterArea ShownPart(const TrptPDFDocument& doc, double left, double top, double width,
                         double height) {
  // The page's edges in pixels, from where its points place pixel 0.
  const double pageLeft = -doc.PointX(0) / 0.75;
  const double pageRight = (doc.PageWidth() - doc.PointX(0)) / 0.75;
  // PDF's y grows upwards, so the signs turn round: with PointY(0) at 812 on a page 842 points
  // high, the top edge is pixel -40 and the bottom edge about 1083.
  const double pageTop = (doc.PointY(0) - doc.PageHeight()) / 0.75;
  const double pageBottom = doc.PointY(0) / 0.75;
  TrptRasterArea shown;
  shown.Left = std::max(left, pageLeft);
  shown.Top = std::max(top, pageTop);
  // Zero or negative when the rectangle lies wholly off the page, which the caller has to test
  // for.
  shown.Width = std::min(left + width, pageRight) - shown.Left;
  shown.Height = std::min(top + height, pageBottom) - shown.Top;
  return shown;
}

// Changes to a picture object for its image, undone when the image is written.
class PictureOverride {
 public:
  // `picture` is null for views that are not pictures. The destructor then does nothing, and
  // Stretch and StandIn must not be called.
  explicit PictureOverride(TrptPictureView* picture) : FPicture(picture) {}
  ~PictureOverride() {
    if (!FPicture) return;
    // Still set when an exception came between StandIn and Restore, so the real picture returns on
    // that path too.
    if (FSwapped) {
      FPicture->SetPicture(&FSaved);
      FPicture->SetTransparent(FTransparent);
    }
    if (FStretchChanged) FPicture->SetStretched(FStretched);
  }
  PictureOverride(const PictureOverride&) = delete;
  PictureOverride& operator=(const PictureOverride&) = delete;

  // To be called once: a second call would save the first call's value as the original.
  void Stretch(bool value) {
    FStretched = FPicture->Stretched();
    FStretchChanged = true;
    FPicture->SetStretched(value);
  }
  // Draws `stand-in` in place of the picture, without colour keying, until Restore.
  void StandIn(gfx::TPicture& standIn) {
    FSaved.Assign(FPicture->Picture());
    FTransparent = FPicture->Transparent();
    FSwapped = true;
    FPicture->SetTransparent(false);
    FPicture->SetPicture(&standIn);
  }
  void Restore() {
    FPicture->SetPicture(&FSaved);
    FPicture->SetTransparent(FTransparent);
    FSwapped = false;
  }

 private:
  TrptPictureView* FPicture;
  gfx::TPicture FSaved;
  bool FSwapped = false;
  bool FTransparent = false;
  bool FStretched = false;
  bool FStretchChanged = false;
};

void DrawInto(TrptView& view, gfx::TBitmap& bitmap, double s, double left, double top) {
  try {
    // The offset counts in bitmap pixels, after scaling: with `s` 3 and `left` 10 the drawing
    // moves 30 pixels to the left, which brings the shown part to pixel 0.
    view.DrawClipped(bitmap.Canvas(), s, s, -NearestPoint(left * s), -NearestPoint(top * s));
  } catch (const std::exception&) {
    // A view that fails to draw leaves what it drew so far.
  }
}

// Opaque wherever the view drew over the transparent colour.
TMaskArray ColorMaskOf(const gfx::TBitmap& bitmap, gfx::TColor key) {
  const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  // ColorToRGB keeps red in the low byte and QRgb keeps blue there, so the key is taken apart and
  // rebuilt before comparing: 0x0000FF becomes 0xFF0000.
  const QRgb keyRgb = gfx::ColorToRGB(key) & 0xFFFFFF;
  const QRgb keyPixel = qRgb(int(keyRgb & 0xFF), int((keyRgb >> 8) & 0xFF), int(keyRgb >> 16));
  TMaskArray mask;
  mask.reserve(qsizetype(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      mask.append((row[x] & 0xFFFFFF) == (keyPixel & 0xFFFFFF) ? '\0' : '\xFF');
  }
  return mask;
}

// The picture's alpha drawn as grey in its place, on black: where and how
// much the picture covers its image.
TMaskArray PictureAlphaMask(TrptView& view, PictureOverride& picture, const gfx::TGraphic& graphic,
                            int pw, int ph, double s, double left, double top) {
  // The cast is not tested, so the graphic must be a PNG image; ExportRaster calls this only after
  // HasPartialAlpha has found one. The graphic is read in full before StandIn replaces the
  // picture.
  const auto* png = dynamic_cast<const gfx::TPngImage*>(&graphic);
  const QImage rgba = rptPngToRGBA(*png)->Image().convertToFormat(QImage::Format_ARGB32);
  QImage grey(rgba.size(), QImage::Format_RGB32);
  for (int y = 0; y < rgba.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(rgba.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < rgba.width(); ++x) {
      const int a = qAlpha(from[x]);
      to[x] = qRgb(a, a, a);
    }
  }
  gfx::TPngImage alpha;
  alpha.FromImage(grey);
  gfx::TPicture standIn;
  standIn.SetGraphic(&alpha);
  // The view itself draws the grey picture, so its size and position in the mask agree with those
  // in the colour image.
  picture.StandIn(standIn);
  gfx::TBitmap bitmap;
  bitmap.SetSize(pw, ph);
  bitmap.Canvas()->Brush()->SetColor(gfx::clBlack);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, pw, ph});
  DrawInto(view, bitmap, s, left, top);
  // `standIn` is a local, so the view needs its own picture back before this function returns.
  picture.Restore();
  const QImage drawn = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  TMaskArray mask;
  mask.reserve(qsizetype(pw) * ph);
  for (int y = 0; y < ph; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    for (int x = 0; x < pw; ++x) mask.append(char(qRed(row[x])));
  }
  return mask;
}

}  // namespace

TrptPDFShapeArea AreaOf(const TrptPDFDocument& doc, TrptView& view) {
  TrptPDFShapeArea area;
  const double shadow = view.ShadowSize();
  // Each asks the view's parents in turn: asked once.
  const double left = double(view.AbsLeft()), top = double(view.AbsTop());
  // The box leaves the shadow out, while the clip below is taken from the full size.
  area.Box = {left, top, double(view.Width()) - shadow, double(view.Height()) - shadow};
  if (auto* shape = rtl::CachedCast<TrptShapeView>(&view)) {
    area.Outline = OutlineOf(shape->Shape());
    area.Curve = int(shape->Curve());
  }
  const TrptPDFBox full{left, top, double(view.Width()), double(view.Height())};
  area.Clip = ClipRect(doc, full, *view.Frame(), 0);
  return area;
}

void ExportShape(TrptPDFDocument& doc, TrptShapeView& view) {
  const TrptPDFShapeArea area = AreaOf(doc, view);
  const TrptFrame& frame = *view.Frame();
  // A diagonal has neither fill nor outline: it is written as one line, and the function returns
  // before both.
  if (view.Shape() == skDiagonal1 || view.Shape() == skDiagonal2) {
    const TrptPDFRect r = ViewRect(doc, area.Box, 0);
    TrptPDFLine line;
    line.X1 = r.Left;
    line.X2 = r.Right;
    // skDiagonal1 runs from the bottom left to the top right corner, skDiagonal2 from the top left
    // to the bottom right.
    line.Y1 = view.Shape() == skDiagonal1 ? r.Bottom : r.Top;
    line.Y2 = view.Shape() == skDiagonal1 ? r.Top : r.Bottom;
    line.Color = frame.Color();
    line.Style = frame.Style();
    line.Width = frame.Width();
    line.SolidWhenSloped = false;
    ExportLine(doc, line);
    return;
  }
  ExportFill(doc, view.Fill(), area);
  ExportShapeOutline(doc, frame, area);
}

bool IsPlainMemo(TrptCustomMemoView& memo) {
  // Tags count only when the memo allows them; otherwise they are plain characters and do not keep
  // the memo from being written as text.
  return !(memo.AllowHTMLTags() && HasSupportedTag(memo.Text())) && memo.Rotation() == 0 &&
         memo.CharSpacing() == 0;
}

void ExportMemo(TrptPDFDocument& doc, TrptCustomMemoView& memo) {
  const TrptPDFShapeArea area = AreaOf(doc, memo);
  // PDF paints in the order of the operators, so the fill comes first, then the text, and the
  // frame last, where nothing covers it.
  ExportFill(doc, memo.Fill(), area);
  const TrptFrame& frame = *memo.Frame();
  TrptPDFMemoText m;
  m.AbsLeft = double(memo.AbsLeft());
  m.AbsTop = double(memo.AbsTop());
  // Width and height include the shadow here, unlike area.Box; ShadowWidth below tells its size.
  m.Width = double(memo.Width());
  m.Height = double(memo.Height());
  m.GapX = double(memo.GapX());
  m.GapY = double(memo.GapY());
  m.LineSpacing = double(memo.LineSpacing());
  m.ParagraphGap = double(memo.ParagraphGap());
  m.HAlign = memo.HAlign();
  m.VAlign = memo.VAlign();
  m.RTLReading = memo.RTLReading();
  m.WordWrap = memo.WordWrap();
  m.WordBreak = memo.WordBreak();
  m.Clipped = memo.Clipped();
  m.Wysiwyg = memo.Wysiwyg();
  m.Underlines = memo.Underlines();
  m.ShadowWidth = double(memo.ShadowSize());
  m.FrameLeft = frame.Typ().Contains(ftLeft);
  m.FrameTop = frame.Typ().Contains(ftTop);
  m.FrameRight = frame.Typ().Contains(ftRight);
  m.FrameBottom = frame.Typ().Contains(ftBottom);
  m.FrameWidth = double(frame.Width());
  m.FrameColor = frame.Color();
  // An active highlight that sets a font writes the text in it (a memo
  // without one is not given a blank one here).
  const TrptHighlightCollection& highlights = *memo.Highlights();
  const TrptHighlight* highlight = highlights.Count() > 0 ? highlights.Items(0) : nullptr;
  m.Font =
      highlight && highlight->Active() && highlight->ApplyFont() ? highlight->Font() : memo.Font();
  m.Lines = memo.Lines();
  ExportMemoText(doc, m);
  ExportFrame(doc, frame, ViewRect(doc, area.Box, 0));
}

void ExportLineView(TrptPDFDocument& doc, TrptCustomLineView& view) {
  const TrptFrame& frame = *view.Frame();
  // The box keeps its full size and the shadow is ViewRect's own argument, where ExportShape
  // passes a box already reduced and 0.
  const TrptPDFRect r = ViewRect(
      doc,
      {double(view.AbsLeft()), double(view.AbsTop()), double(view.Width()), double(view.Height())},
      double(view.ShadowSize()));
  TrptPDFLine line;
  line.X1 = r.Left;
  line.Y1 = r.Top;
  line.X2 = r.Right;
  line.Y2 = r.Bottom;
  line.Color = frame.Color();
  line.Style = frame.Style();
  line.Width = double(frame.Width());
  line.ArrowStart = view.ArrowStart();
  line.ArrowEnd = view.ArrowEnd();
  line.ArrowSolid = view.ArrowSolid();
  line.ArrowLength = double(view.ArrowLength());
  line.ArrowWidth = double(view.ArrowWidth());
  ExportLine(doc, line);
}

void ExportRaster(TrptPDFDocument& doc, TrptView& view, const TrptPDFViewOptions& options) {
  const TrptPDFShapeArea area = AreaOf(doc, view);
  {
    // Keeps the frame out of the bitmap, as ExportFrame writes it as vectors. The widths return at
    // the end of this block.
    FrameWidthsOff frameOff(*view.Frame());
    ExportFill(doc, view.Fill(), area);
    auto* picture = dynamic_cast<TrptPictureView*>(&view);
    const gfx::TGraphic* graphic = picture ? picture->Picture()->Graphic() : nullptr;
    if (picture && (!graphic || graphic->Empty())) {
      // An empty picture object shows only its fill and frame.
      ExportFrame(doc, *view.Frame(), ViewRect(doc, area.Box, 0));
      return;
    }

    // A drawing may differ in size from the view's own box, so the image is measured by the export
    // bounds.
    const TrptRect bounds = view.GetExportBounds();
    const double bw = double(bounds.Right - bounds.Left), bh = double(bounds.Bottom - bounds.Top);
    const double left = double(view.AbsLeft()), top = double(view.AbsTop());
    const double width = double(view.Width()), height = double(view.Height());
    // Tells how far the drawing begins before the view's edge. Equal sizes or equal starts give 0,
    // equal ends the whole difference, and anything else half of it. For a view of 100 at 0 and a
    // drawing of 110, a start of -10 gives 10 and one of -5 gives 5.
    const auto shift = [](double extent, double own, double from, double start) {
      if (extent == own || from == start) return 0.0;
      if (from + extent == start + own) return extent - own;
      return (extent - own) / 2;
    };
    const double dx = shift(bw, width, double(bounds.Left), left);
    const double dy = shift(bh, height, double(bounds.Top), top);
    // Only the part the page shows is drawn: an object far larger than its
    // page (a picture stretched over metres) gives an image no larger than
    // the page at the image's resolution.
    const TrptRasterArea shown = ShownPart(doc, left - dx, top - dy, bw, bh);
    if (shown.Width <= 0 || shown.Height <= 0) {
      ExportFrame(doc, *view.Frame(), ViewRect(doc, area.Box, 0));
      return;
    }

    const bool plainBrush = view.BrushStyle() == gfx::bsSolid || view.BrushStyle() == gfx::bsClear;
    const bool memo = rtl::CachedCast<TrptCustomMemoView>(&view) != nullptr;
    double s = 1;
    if ((options.PrintOptimized || memo) && plainBrush) s = 3;
    // Multiplies the factor already set: 3 for print and 2 for the picture give 6 bitmap pixels
    // along each side of a view pixel.
    if (picture) s *= PictureScale(*graphic, bw, bh, options);
    const int pw = NearestPoint(shown.Width * s), ph = NearestPoint(shown.Height * s);
    if (pw <= 0 || ph <= 0) return;

    // Where the view draws nothing, the transparent colour stays and the
    // page shows through; a PNG picture's own alpha can serve instead.
    gfx::TColor key = gfx::clWhite;
    bool transparent = false, fromAlpha = false;
    if (picture) {
      key = picture->TransparentColor();
      const bool hasColor = key != gfx::clNone;
      fromAlpha = options.UsePNGAlpha && picture->Transparent() && HasPartialAlpha(*graphic);
      transparent = picture->Transparent() && options.Transparency && (hasColor || fromAlpha);
      fromAlpha = fromAlpha && transparent;
      // Without a key colour a transparent picture takes its mask from its alpha, so white is just
      // the ground to draw on and white pixels of the picture stay visible.
      if (!hasColor) key = gfx::clWhite;
    } else {
      transparent = view.Color() == gfx::clNone && options.Transparency;
    }

    PictureOverride restore(picture);
    if (picture && view.Name() == QLatin1String("_pagebackground"))
      restore.Stretch(picture->Stretched() && options.BackPictureStretched);

    TMaskArray mask;
    // The picture has been restored by the time this returns, so the colour drawing below shows
    // the real one.
    if (fromAlpha)
      mask = PictureAlphaMask(view, restore, *graphic, pw, ph, s, shown.Left, shown.Top);

    gfx::TBitmap bitmap;
    bitmap.SetSize(pw, ph);
    bitmap.Canvas()->Brush()->SetColor(transparent ? key : gfx::clWhite);
    bitmap.Canvas()->FillRect(gfx::TRect{0, 0, pw, ph});
    DrawInto(view, bitmap, s, shown.Left, shown.Top);
    // Taken from the bitmap and not from the JPEG, whose lossy compression shifts colours and
    // would spoil the exact comparison with the key.
    if (transparent && !fromAlpha) mask = ColorMaskOf(bitmap, key);

    const bool vectorLike =
        dynamic_cast<TrptShapeView*>(&view) || dynamic_cast<TrptCustomLineView*>(&view);
    gfx::TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    // Lines and shapes get 5 more, held at 100: both 95 and 98 give 100.
    jpeg.SetCompressionQuality(std::min(100, options.Quality + (vectorLike ? 5 : 0)));
    jpeg.Compress();
    rtl::TMemoryStream jpegStream;
    jpeg.SaveToStream(jpegStream);

    TPDFObjectsHelper& objects = doc.Objects();
    int index = -1;
    if (transparent) {
      TrptPDFXObjectHash combined{};
      int maskId = 0;
      index = objects.WriteMaskXObject(jpegStream, mask, pw, ph, combined, maskId);
      if (index < 0) index = objects.OutXObjectImage(combined, jpeg, jpegStream, true, maskId);
    } else {
      // The JPEG bytes' hash identifies the image, so one that is already in the document is used
      // again instead of being written twice.
      const TrptPDFXObjectHash hash = StreamMD5(jpegStream);
      index = objects.FindXObject(hash);
      if (index < 0) index = objects.OutXObjectImage(hash, jpeg, jpegStream, false, 0);
    }
    objects.AddUsedObject(index);
    OutLine(doc, QStringLiteral("q"));
    // An image fills PDF's unit square; the matrix stretches it to its size in points, 400 by 200
    // pixels giving 300 by 150, and moves its lower left corner into place. Hence y comes from the
    // bottom edge.
    OutLine(doc, NumberText(shown.Width * 0.75, 2) + QStringLiteral(" 0 0 ") +
                     NumberText(shown.Height * 0.75, 2) + QLatin1Char(' ') +
                     NumberText(doc.PointX(shown.Left), 2) + QLatin1Char(' ') +
                     NumberText(doc.PointY(shown.Top + shown.Height), 2) + QStringLiteral(" cm"));
    OutLine(doc, QStringLiteral("/Im") + QString::number(index) + QStringLiteral(" Do"));
    OutLine(doc, QStringLiteral("Q"));
  }
  // Stands outside the block because the frame has its widths again only there.
  ExportFrame(doc, *view.Frame(), ViewRect(doc, area.Box, 0));
}

void ExportViaEMF(TrptPDFDocument& doc, TrptView& view, const TrptPDFViewOptions& options) {
  if (!view.IsEMFExportable()) return;
  // The drawing goes straight into the page, passed on as it grows. A view
  // whose metafile cannot be read is taken back out and drawn as an image
  // instead; a stop or a want of memory ends the export.
  doc.MarkContent();
  try {
    const TrptRect b = view.GetExportBounds();
    const TrptPDFRect rect{doc.PointX(double(b.Left)), doc.PointY(double(b.Top)),
                           doc.PointX(double(b.Right)), doc.PointY(double(b.Bottom))};
    const std::unique_ptr<rtl::TMemoryStream> metafile = ViewToEMFStream(view);
    ExportFill(doc, view.Fill(), AreaOf(doc, view));
    TEMFtoPDFExport translator(metafile.get(), &doc.PassingOutStream(), rect, &doc.Objects());
    translator.SetForceNullBrush(dynamic_cast<TrptShapeView*>(&view) != nullptr);
    translator.SetTransparency(options.Transparency);
    // Archival files map check marks onto the 8-bit range.
    translator.SetForceAnsi(options.PdfA && dynamic_cast<TrptCheckBoxView*>(&view) != nullptr);
    const auto* memo = dynamic_cast<TrptMemoView*>(&view);
    translator.SetClipped(!memo || memo->Clipped());
    translator.PlayMetaFile();
  } catch (const rtl::EAbort&) {
    // The first handler that fits is taken, so this one and the next must stand before the general
    // one. What was written stays, and the exception goes on to the caller.
    doc.KeepContent();
    throw;
  } catch (const rtl::EOutOfMemory&) {
    doc.KeepContent();
    throw;
  } catch (const rtl::Exception&) {
    // The fill goes along with the drawing. ExportRaster writes fill, image and frame afresh,
    // hence the return before the frame below.
    doc.TakeBackContent();
    ExportRaster(doc, view, options);
    return;
  }
  doc.KeepContent();
  ExportFrame(doc, *view.Frame(), ViewRect(doc, AreaOf(doc, view).Box, 0));
}

void ExportView(TrptPDFDocument& doc, TrptView& view, const TrptPDFViewOptions& options) {
  // A memo that is not plain, or has a negative gap, falls through to the metafile or image form
  // further down.
  auto* memo = rtl::CachedCast<TrptCustomMemoView>(&view);
  if (memo && IsPlainMemo(*memo) && std::min(memo->GapX(), memo->GapY()) >= 0) {
    ExportMemo(doc, *memo);
    return;
  }
  if (auto* line = rtl::CachedCast<TrptCustomLineView>(&view)) {
    ExportLineView(doc, *line);
    return;
  }
  if (auto* shape = rtl::CachedCast<TrptShapeView>(&view)) {
    ExportShape(doc, *shape);
    return;
  }
  if (view.Name() == QLatin1String("_pagebackground") &&
      !(options.Background && options.BackPictureVisible))
    return;
  if (view.IsEMFExportable()) {
    ExportViaEMF(doc, view, options);
    return;
  }
  // Reached only by check boxes that do not allow metafile export.
  if (const auto* box = rtl::CachedCast<const TrptCheckBoxView>(&view)) {
    const TrptFrame& frame = *view.Frame();
    const bool allSides = frame.Typ() == TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
    ExportCheckBox(doc, AreaOf(doc, view).Box, CheckMarkOf(*box), frame.Color(),
                   double(frame.Width()), view.Color(), allSides);
    return;
  }
  // Stands after the lines and shapes, so that a level line of height 0 is still written; an image
  // without area is not.
  if (view.Width() == 0 || view.Height() == 0) return;
  ExportRaster(doc, view, options);
}

void BeginClip(TrptPDFDocument& doc, const TrptPDFBox& box, const TrptFrame* frame) {
  const TrptPDFRect r = frame ? ClipRect(doc, box, *frame, 1) : ViewRect(doc, box, 0);
  OutLine(doc, QStringLiteral("q"));
  OutLine(doc, RectToPDF(r.Left, r.Top, r.Right, r.Bottom) + QStringLiteral(" re"));
  // W only names the path as the clip; n ends the path without painting it and puts the clip into
  // force. The q before it is what lets EndClip lift the clip, so the two calls must come in
  // pairs.
  OutLine(doc, QStringLiteral("W"));
  OutLine(doc, QStringLiteral("n"));
}

void EndClip(TrptPDFDocument& doc) { OutLine(doc, QStringLiteral("Q")); }

}  // namespace rpt
