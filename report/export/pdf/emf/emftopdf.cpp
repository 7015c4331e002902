/*
 * Translates an enhanced metafile, record by record, into PDF content operators on an output
 * stream. A Play method calls the base handler and then writes what the device context and the
 * record ask for. Path segments are held in a buffer, because PDF wants colours and pen settings
 * before the path, and these are written only when it is painted. Every counted q is matched by a
 * Q, so the page around the drawing keeps its state. BeforePlay comes first, then the header
 * record, which sets the scale for all later coordinates, and AfterPlay closes whatever is still
 * open.
 */
#include "report/export/pdf/emf/emftopdf.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/canvas.h"
#include "platform/graphics/emf.h"
#include "platform/graphics/fontengine.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdffont.h"
#include "report/export/pdf/pdfobjects.h"

namespace rpt {

using namespace gfx::emf;

namespace {

// ColorOut writes this value as black instead of splitting it into channels.
constexpr std::uint32_t kNoPdfColor = 0x1FFFFFFF;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;
constexpr std::uint32_t SRCAND = 0x008800C6;
constexpr std::uint32_t SRCINVERT = 0x00660046;
// The blend function of an alpha-blend record. It is read from the same offset 40 where the other
// blit records hold their raster operation, so one switch in Blit can handle both.
constexpr std::uint32_t AlphaOverConstant255 = 0x01FF0000;
constexpr std::uint32_t DestinationUnchanged = 0x00AA0029;
constexpr std::uint32_t ETO_OPAQUE_OPTION = 2;
constexpr std::uint32_t ETO_CLIPPED_OPTION = 4;
constexpr std::uint32_t ETO_RTLREADING_OPTION = 0x80;
constexpr std::uint32_t TA_RTLREADING = 0x100;
constexpr std::uint32_t LAYOUT_RTL = 1;
constexpr std::uint32_t ALTERNATE = 1;
// The circle's cubic approximation: control points this far along the tangents.
constexpr Extended Kappa = 0.5522847498L;
// Coordinates and lengths beyond what PDF readers take are held at this size.
constexpr Extended PDFLimit = 32767;

// NaN and infinities become 0, so neither reaches the stream as text. Finite values are held at
// the limit: 40000 comes out as 32767.
Extended InPDFRange(Extended v) {
  if (!std::isfinite(double(v))) return 0;
  return std::clamp(v, -PDFLimit, PDFLimit);
}

String Num(Extended v) { return NumberText(double(InPDFRange(v))); }

// Records whose translation is not complete (value "?"), for the comments.
const QSet<QString>& Realized() {
  // Comment writes a Realization line only for a record name missing from this set. The set is
  // built once, on the first call.
  static const QSet<QString> names = {"EMR_AngleArc",
                                      "EMR_AlphaBlend",
                                      "EMR_BeginPath",
                                      "EMR_BitBlt",
                                      "EMR_BrushOrgEx",
                                      "EMR_CloseFigure",
                                      "EMR_CreateBrushIndirect",
                                      "EMR_CreatePen",
                                      "EMR_DeleteObject",
                                      "EMR_PolyDraw",
                                      "EMR_PolyDraw16",
                                      "EMR_Ellipse",
                                      "EMR_EndPath",
                                      "EMR_EoF",
                                      "EMR_ExtCreateFontIndirectW",
                                      "EMR_ExtCreatePen",
                                      "EMR_ExtSelectClipRgn",
                                      "EMR_ExtTextOutW",
                                      "EMR_FillPath",
                                      "EMR_GDIComment",
                                      "EMR_Header",
                                      "EMR_LineTo",
                                      "EMR_MaskBlt",
                                      "EMR_ModifyWorldTransform",
                                      "EMR_MoveToEx",
                                      "EMR_PolyBezier",
                                      "EMR_PolyBezier16",
                                      "EMR_PolyBezierTo",
                                      "EMR_PolyBezierTo16",
                                      "EMR_Polygon",
                                      "EMR_Polygon16",
                                      "EMR_Polyline",
                                      "EMR_Polyline16",
                                      "EMR_PolylineTo",
                                      "EMR_PolylineTo16",
                                      "EMR_PolyPolygon",
                                      "EMR_PolyPolygon16",
                                      "EMR_PolyPolyline",
                                      "EMR_PolyPolyline16",
                                      "EMR_Rectangle",
                                      "EMR_RestoreDC",
                                      "EMR_RoundRect",
                                      "EMR_SaveDC",
                                      "EMR_SelectClipPath",
                                      "EMR_SelectObject",
                                      "EMR_SetBkColor",
                                      "EMR_SetBkMode",
                                      "EMR_SetICMMode",
                                      "EMR_SetLayout",
                                      "EMR_SetMetaRgn",
                                      "EMR_SetMiterLimit",
                                      "EMR_SetPolyFillMode",
                                      "EMR_SetRop2",
                                      "EMR_SetTextAlign",
                                      "EMR_SetTextColor",
                                      "EMR_SetStretchBltMode",
                                      "EMR_SetWorldTransform",
                                      "EMR_StretchDIBits",
                                      "EMR_StretchBlt",
                                      "EMR_StrokeAndFillPath",
                                      "EMR_StrokePath",
                                      "EMR_TransparentBlt"};
  return names;
}

}  // namespace

// --------------------------------------------------------- device context --

void TPDFDeviceContext::CopyFrom(const TDeviceContext& dc) {
  // The clip flag travels with the copied state, but only when the source is a PDF context too.
  // Copied from a plain context, the target keeps the flag it has.
  TDeviceContext::CopyFrom(dc);
  if (const auto* pdf = dynamic_cast<const TPDFDeviceContext*>(&dc))
    FExtSelectClipRgnCreated = pdf->FExtSelectClipRgnCreated;
}

void TPDFDeviceContext::Init() {
  TDeviceContext::Init();
  FExtSelectClipRgnCreated = false;
}

// ------------------------------------------------------------------- path --

TPDFPath::TPDFPath(rtl::TStream* outStream) : FOutStream(outStream) {
  // Without an output stream there is no buffer: Put then drops its lines and Flush only clears
  // the flag.
  if (outStream) FStream = std::make_unique<rtl::TMemoryStream>();
}

TPDFPath::~TPDFPath() = default;

void TPDFPath::Put(const String& line) {
  if (FStream) PutLn(*FStream, line);
}

void TPDFPath::Flush() {
  if (FStream && FStream->Size() > 0) {
    // Writing left the position at the end of the buffer, so it goes back to the start before the
    // copy.
    FStream->SetPosition(0);
    FOutStream->CopyFrom(*FStream, FStream->Size());
  }
  // The buffer and the flag are cleared together, so one path is never written twice.
  Discard();
}

void TPDFPath::Discard() {
  if (FStream) FStream->Clear();
  FExists = false;
}

// ------------------------------------------------------------- translator --

TEMFtoPDFExport::TEMFtoPDFExport(rtl::TStream* inStream, rtl::TStream* outStream,
                                 const TrptPDFRect& pdfRect, TPDFObjectsHelper* objects)
    : TEMFAbstractExport(inStream, outStream),
      FPDFRect(pdfRect),
      FPOH(objects),
      FRotation2D(std::make_unique<TRotation2D>()),
      FPath(std::make_unique<TPDFPath>(outStream)) {
  // While the base constructor runs, virtual calls do not reach this class yet. The context is
  // therefore reset here, where the CreateDeviceContext of this class is in force.
  ResetDeviceContext();
}

TEMFtoPDFExport::~TEMFtoPDFExport() = default;

// The cast is unchecked and relies on the current context having been made by CreateDeviceContext
// below.
TPDFDeviceContext& TEMFtoPDFExport::PDFDC() { return static_cast<TPDFDeviceContext&>(MutableDC()); }

std::unique_ptr<TDeviceContext> TEMFtoPDFExport::CreateDeviceContext() {
  return std::make_unique<TPDFDeviceContext>();
}

std::unique_ptr<gfx::TFont> TEMFtoPDFExport::CreateCurrentFont() {
  auto font = TEMFAbstractExport::CreateCurrentFont();
  // This font has a whole point size, with halves going to the even number by default: 10.5
  // becomes 10. Text uses it to find the font object, but writes the unrounded FontPDFSize to the
  // page.
  font->SetSize(int(std::nearbyint(double(FontPDFSize()))));
  return font;
}

Extended TEMFtoPDFExport::FontPDFSize() {
  Extended em = LogToDevSize(DC().FontSize());
  // A cell height leaves the face's internal leading out of the em, in
  // whole pixels as the font engine sizes the font it draws with.
  if (DC().FontCellHeight() && std::isfinite(double(em))) {
    // The base class version is called on purpose: the one of this class asks FontPDFSize for its
    // size, and the two would call each other without end.
    const std::unique_ptr<gfx::TFont> font = TEMFAbstractExport::CreateCurrentFont();
    // Clamped before the conversion to int, which could not hold a huge height; a height that
    // rounds to 0 becomes 1.
    font->SetHeight(int(std::clamp<Extended>(std::round(em), 1, 100000)));
    em = gfx::EmHeightOf(*font);
  }
  // Fonts of no height or of absurd heights are held to sizes a page shows.
  return std::clamp<Extended>(InPDFRange(DeviceToPDFLength(em)), 1, 1000);
}

// A given text is written whatever the comment setting is. An empty one means the current record,
// which is described only when comments are switched on.
void TEMFtoPDFExport::Comment(const String& text) {
  if (!text.isEmpty()) {
    Out(QStringLiteral("%--") + text);
    return;
  }
  if (!ShowComments() || Parsing().isEmpty()) return;
  // The first word of the parsed text is the record's name.
  const String label = Parsing().section(QLatin1Char(' '), 0, 0);
  const bool partial =
      label == QLatin1String("EMR_AbortPath") || label == QLatin1String("EMR_IntersectClipRect");
  const String value = partial ? QStringLiteral("?") : QStringLiteral("0");
  if (!Realized().contains(label)) Out(QStringLiteral("% Realization: ") + value);
  String parsing = Parsing();
  // A line break would end the PDF comment, and a reader would take the rest of the text for
  // operators.
  parsing.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  Out(QStringLiteral("%--") + parsing);
}

// ----------------------------------------------------------------- output --

void TEMFtoPDFExport::Out(const String& line) { PutLn(*OutStream(), line); }

void TEMFtoPDFExport::SaveState() {
  Out(QStringLiteral("q"));
  // Only states opened here are counted. The outer q of BeforePlay is not, so RestoreState cannot
  // close it by mistake.
  ++FqQBalance;
}

// A "Q" without its "q" would take away the state of the page around the
// metafile: restores beyond the saved states are not written.
void TEMFtoPDFExport::RestoreState() {
  if (FqQBalance <= 0) return;
  Out(QStringLiteral("Q"));
  --FqQBalance;
}

// A line that starts a path switches buffering on, and the lines after it join the buffer until
// Paint, Clip or Discard ends the path. With no path begun, a line goes straight to the output.
void TEMFtoPDFExport::PathLine(const String& line, bool starts) {
  if (starts) FPath->SetExists(true);
  if (FPath->Exists())
    FPath->Put(line);
  else
    Out(line);
}

// Device y grows downward and PDF y upward, so y is taken off the top edge. With the target's left
// at 100, its top at 700 and both factors 0.75, the device point (40, 20) becomes (130, 685).
TrptPoint TEMFtoPDFExport::ToPDF(TrptPoint device) const {
  return TrptPoint{device.X * FEMFtoPDFFactor.X + Extended(FPDFRect.Left),
                   Extended(FPDFRect.Top) - device.Y * FEMFtoPDFFactor.Y};
}

TrptPoint TEMFtoPDFExport::PDFPoint(Extended x, Extended y) const {
  return ToPDF(LogToDevXY(x, y));
}

Extended TEMFtoPDFExport::PDFLength(Extended logical) const {
  return DeviceToPDFLength(LogToDevSize(logical));
}

Extended TEMFtoPDFExport::DeviceToPDFLength(Extended device) const {
  // A length has no direction, so it takes the mean of both factors: with 0.5 and 1, ten pixels
  // give 7.5 points.
  return device * (FEMFtoPDFFactor.X + FEMFtoPDFFactor.Y) / 2;
}

TrptPDFRect TEMFtoPDFExport::PDFRectOf(const gfx::TRect& r) const {
  // A record may give its corners in either order, and the transform or the turned y axis may swap
  // them. Sorting guarantees that Left is not above Right and Bottom not above Top, which
  // RoundedBox and PlaceImage need for their sizes.
  const TrptPoint a = PDFPoint(r.Left, r.Top), b = PDFPoint(r.Right, r.Bottom);
  return TrptPDFRect{double(std::min(a.X, b.X)), double(std::max(a.Y, b.Y)),
                     double(std::max(a.X, b.X)), double(std::min(a.Y, b.Y))};
}

String TEMFtoPDFExport::PointOut(const TrptPoint& p) const {
  return Num(p.X) + QLatin1Char(' ') + Num(p.Y);
}

String TEMFtoPDFExport::RectOut(const TrptPDFRect& r) const {
  // The re operator takes the lower left corner, then width and height: left 10, top 50, right 40
  // and bottom 20 give 10, 20, 30 and 30.
  return Num(r.Left) + QLatin1Char(' ') + Num(r.Bottom) + QLatin1Char(' ') + Num(r.Right - r.Left) +
         QLatin1Char(' ') + Num(r.Top - r.Bottom);
}

String TEMFtoPDFExport::ColorOut(std::uint32_t c) {
  if (c == kNoPdfColor) return QStringLiteral("0 0 0");
  // Red is in the lowest byte, so 0x0000FF gives 1, 0 and 0. PDF wants each channel between 0 and
  // 1.
  return NumberText((c & 0xFF) / 255.0) + QLatin1Char(' ') + NumberText((c >> 8 & 0xFF) / 255.0) +
         QLatin1Char(' ') + NumberText((c >> 16 & 0xFF) / 255.0);
}

void TEMFtoPDFExport::MoveTo(const TrptPoint& p) {
  PathLine(PointOut(p) + QStringLiteral(" m"), true);
}
void TEMFtoPDFExport::LineTo(const TrptPoint& p) { PathLine(PointOut(p) + QStringLiteral(" l")); }

void TEMFtoPDFExport::CurveTo(const TrptPoint& a, const TrptPoint& b, const TrptPoint& c) {
  PathLine(PointOut(a) + QLatin1Char(' ') + PointOut(b) + QLatin1Char(' ') + PointOut(c) +
           QStringLiteral(" c"));
}

void TEMFtoPDFExport::CurveFromCurrent(const TrptPoint& b, const TrptPoint& c) {
  // The v operator takes the current point as its first control point, so only the second control
  // point and the end are written.
  PathLine(PointOut(b) + QLatin1Char(' ') + PointOut(c) + QStringLiteral(" v"));
}

void TEMFtoPDFExport::Rect(const TrptPDFRect& r) {
  PathLine(RectOut(r) + QStringLiteral(" re"), true);
}

void TEMFtoPDFExport::Clip() {
  // The order is fixed by PDF: the path, then W or W*, then an operator that ends the path. The
  // clip takes effect at n, which paints nothing itself. Flush also clears the flag, so a later
  // Paint cannot write this path again.
  FPath->Flush();
  Out(DC().Data().PolyFillMode == ALTERNATE ? QStringLiteral("W*") : QStringLiteral("W"));
  Out(QStringLiteral("n"));
}

// ---------------------------------------------------------------- painting --

void TEMFtoPDFExport::PenState() {
  const Extended w = PDFLength(DC().PenWidth());
  // Dash lengths grow with the pen: a dotted pen 2 points wide gets dashes of 4 and gaps of 12.
  const auto n = [w](Extended k) { return Num(k * w); };
  String pattern;
  switch (DC().PenStyle()) {
    case PS_SOLID:
    case PS_NULL:
    case PS_INSIDEFRAME:
      // An empty pattern makes the line solid.
      break;
    case PS_DASH:
      // PDF uses a single number for dash and gap alike.
      pattern = n(6);
      break;
    case PS_DOT:
      pattern = n(2) + QLatin1Char(' ') + n(6);
      break;
    case PS_DASHDOT:
      pattern = n(6) + QLatin1Char(' ') + n(6) + QLatin1Char(' ') + n(2) + QLatin1Char(' ') + n(6);
      break;
    case PS_DASHDOTDOT:
      pattern = n(6) + QLatin1Char(' ') + n(6) + QLatin1Char(' ') + n(2) + QLatin1Char(' ') + n(6) +
                QLatin1Char(' ') + n(2) + QLatin1Char(' ') + n(6);
      break;
    case 8:  // alternate
      pattern = n(2) + QLatin1Char(' ') + n(2);
      break;
    default:
      pattern = n(6) + QLatin1Char(' ') + n(2);
      break;
  }
  Out(QLatin1Char('[') + pattern + QStringLiteral("] 0 d"));
  Out(ColorOut(DC().PenColor()) + QStringLiteral(" RG"));
  Out(Num(w) + QStringLiteral(" w"));
  // PDF does not allow a miter limit below 1.
  Out(Num(std::max<Extended>(DC().MiterLimit(), 1)) + QStringLiteral(" M"));
  if (FForceButtLineCap)
    Out(QStringLiteral("2 J"));
  else if (DC().PenEndCap() == 0)
    Out(QStringLiteral("1 J"));
  else if (DC().PenEndCap() == 0x100)
    Out(QStringLiteral("2 J"));
  else
    Out(QStringLiteral("0 J"));
  // GDI and PDF number the joins differently: 0 is round in GDI but a miter in PDF, so each value
  // is translated by hand.
  if (FForceMitterLineJoin)
    Out(QStringLiteral("0 j"));
  else if (DC().PenLineJoin() == 0)
    Out(QStringLiteral("1 j"));
  else if (DC().PenLineJoin() == 0x1000)
    Out(QStringLiteral("2 j"));
  else
    Out(QStringLiteral("0 j"));
}

void TEMFtoPDFExport::Paint(int kind, bool fillWithBackground) {
  // The kind is a sum of bits: 1 closes the path, 2 strokes and 4 fills, while 0 ends the path
  // unpainted. Whether a path is buffered must be read before the flag is cleared in the next
  // line.
  const bool hadPath = FPath->Exists();
  FPath->SetExists(false);
  if (kind & 4)
    Out(ColorOut(fillWithBackground ? DC().Data().BkColor : DC().BrushColor()) +
        QStringLiteral(" rg"));
  if (kind & 2) PenState();
  // The path comes after the colours and pen settings, because PDF allows no such operators
  // between building a path and painting it.
  if (hadPath) FPath->Flush();
  const bool alternate = DC().Data().PolyFillMode == ALTERNATE;
  String op;
  switch (kind) {
    case 0:
      op = QStringLiteral("n");
      break;
    case 2:
      op = QStringLiteral("S");
      break;
    case 3:
      op = QStringLiteral("s");
      break;
    // Filling closes open figures by itself, so the closing bit makes no difference here.
    case 4:
    case 5:
      op = QStringLiteral("f");
      break;
    case 6:
      op = QStringLiteral("B");
      break;
    case 7:
      op = QStringLiteral("b");
      break;
    default:
      throw rtl::Exception(QStringLiteral("Invalid Patch Painting"));
  }
  // The star selects the even-odd rule. It applies only to operators that fill; S, s and n have no
  // such form.
  if (alternate && kind >= 4) op += QLatin1Char('*');
  Out(op);
}

void TEMFtoPDFExport::Framed(int kind, const std::function<void()>& body) {
  // Inside a path bracket the body only adds its segments to the open path, which a later fill or
  // stroke record paints. Outside one, the shape is painted at once within its own q and Q. Bit 8
  // asks for a start at the current position, so 10 means a stroked line going on from there.
  const bool bracket = DC().Data().IsPathBracketOpened;
  if (!bracket) {
    // Segments left over from an earlier path would otherwise be painted with this shape.
    FPath->Discard();
    SaveState();
    // Records that go on from the current position start their own path there.
    if (kind & 8) MoveTo(PDFPoint(DC().Data().PositionCurrent.X, DC().Data().PositionCurrent.Y));
  }
  body();
  if (bracket) return;
  // The record says what it may paint; pen and brush decide what is painted. A rectangle has kind
  // 6: with a null pen 4 remains, and with a null brush as well 0, which ends the path unseen.
  // Brush styles 7, 8 and 9 are not filled. Bit 1 is not passed on, so a body that needs closing
  // writes its own h.
  int effective = 0;
  if ((kind & 2) && DC().PenStyle() != PS_NULL) effective |= 2;
  const std::uint32_t brush = DC().BrushStyle();
  if ((kind & 4) && !FForceNullBrush && brush != BS_NULL && brush != 7 && brush != 8 && brush != 9)
    effective |= 4;
  // A body that started no path gets no painting operator, as there would be nothing for it to act
  // on.
  if (FPath->Exists())
    Paint(effective);
  else
    FPath->Discard();
  RestoreState();
}

// ----------------------------------------------------------- play brackets --

void TEMFtoPDFExport::BeforePlay() {
  // Written without counting, because PlayHeader sets the count to 0. AfterPlay writes the
  // matching Q itself.
  Out(QStringLiteral("q"));
  if (FClipped) {
    // The clip to the target rectangle lasts until the final Q, as it lies in the outermost state.
    Out(RectOut(FPDFRect) + QStringLiteral(" re"));
    Out(QStringLiteral("W"));
    Out(QStringLiteral("n"));
  }
}

void TEMFtoPDFExport::AfterPlay() {
  // A metafile that breaks off without its end record is closed here: the buffered path is
  // dropped, open states are restored, and the outer Q comes last.
  FPath->Discard();
  while (FqQBalance > 0) RestoreState();
  Out(QStringLiteral("Q"));
}

void TEMFtoPDFExport::PlayHeader() {
  TEMFAbstractExport::PlayHeader();
  const TEnhMetaObj& h = Record();
  // The frame in device pixels fills the target rectangle. A header whose
  // frame or device size is empty would divide by zero: one device pixel
  // then stays three quarters of a point.
  const auto factor = [](double target, Extended dev, Extended mm, Extended frame) {
    // The frame is in hundredths of a millimetre and the device size in pixels and millimetres.
    // With 1920 pixels on 480 mm, a frame 10000 wide covers 400 pixels, and a target 300 points
    // wide gives the factor 0.75.
    const Extended pixels = mm != 0 ? dev / mm * frame / 100 : 0;
    const Extended f = pixels != 0 ? Extended(target) / pixels : 0;
    // The sign is dropped, so a frame with swapped edges does not mirror the drawing.
    return std::isfinite(double(f)) && f != 0 ? std::fabs(f) : 0.75L;
  };
  // The frame starts at offset 24, the device size in pixels at 72 and in millimetres at 80. Each
  // axis gets its own factor, so the drawing may be stretched to fill the target.
  FEMFtoPDFFactor.X =
      factor(FPDFRect.Right - FPDFRect.Left, h.I32(72), h.I32(80), Extended(h.I32(32)) - h.I32(24));
  FEMFtoPDFFactor.Y =
      factor(FPDFRect.Top - FPDFRect.Bottom, h.I32(76), h.I32(84), Extended(h.I32(36)) - h.I32(28));
  FqQBalance = 0;
}

void TEMFtoPDFExport::PlayEoF() {
  TEMFAbstractExport::PlayEoF();
  FPath->Discard();
  // The state of the clip region is closed first because it was opened last; the loop below then
  // closes the saves that no record restored.
  if (PDFDC().FExtSelectClipRgnCreated) {
    RestoreState();
    PDFDC().FExtSelectClipRgnCreated = false;
  }
  while (FqQBalance > 0) RestoreState();
}

void TEMFtoPDFExport::PlaySaveDC() {
  TEMFAbstractExport::PlaySaveDC();
  SaveState();
  // This counts only the saves of the metafile, whereas FqQBalance includes the states opened for
  // clip regions and shapes.
  ++FSaveDepth;
  // The saved state's "q" encloses the clip region in force; a new region
  // opens a state of its own inside it.
  PDFDC().FExtSelectClipRgnCreated = false;
}

void TEMFtoPDFExport::PlayRestoreDC() {
  // The clip region's state lies inside the saved one, so its Q has to come first. The flag is
  // read before the base handler runs, as that may change the context holding it.
  if (PDFDC().FExtSelectClipRgnCreated) {
    RestoreState();
    PDFDC().FExtSelectClipRgnCreated = false;
  }
  TEMFAbstractExport::PlayRestoreDC();
  // A value of -2 undoes two saves, but never more than are open; zero or a positive value writes
  // no Q. The 64-bit type lets even the lowest 32-bit value be negated without overflow.
  const std::int64_t rel = Record().I32(8);
  const int levels = rel < 0 ? int(std::min<std::int64_t>(-rel, FSaveDepth)) : 0;
  FSaveDepth -= levels;
  for (int i = 0; i < levels; ++i) RestoreState();
}

void TEMFtoPDFExport::PlayExtSelectClipRgn() {
  TEMFAbstractExport::PlayExtSelectClipRgn();
  FPath->Discard();
  TPDFDeviceContext& dc = PDFDC();
  // A PDF clip can only be narrowed. To replace a region, the state that holds the old one is
  // closed and a new one opened, which brings back the clip that was in force before.
  if (dc.FExtSelectClipRgnCreated) {
    RestoreState();
    dc.FExtSelectClipRgnCreated = false;
  }
  const std::shared_ptr<QRegion> region = dc.Data().ClipRgn;
  // No region means no clip of its own: the old one is gone and no state is opened.
  if (!region) return;
  dc.FExtSelectClipRgnCreated = true;
  SaveState();
  // The region is already in device units, so the world transform is switched off while its
  // rectangles are converted and then put back as it was.
  const bool transform = EnableTransform();
  SetEnableTransform(false);
  bool any = false;
  for (const QRect& r : *region) {
    // QRect counts its last pixel as inside, so right() of a rectangle at 0 with width 10 is 9;
    // adding 1 gives the true edge.
    Out(RectOut(PDFRectOf(gfx::TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1})) +
        QStringLiteral(" re"));
    any = true;
  }
  SetEnableTransform(transform);
  // An empty region lets nothing through.
  if (!any) Out(QStringLiteral("0 0 0 0 re"));
  // One W follows all the rectangles, which makes their union the clip. Clipping to each in turn
  // would leave only what they have in common.
  Out(QStringLiteral("W"));
  Out(QStringLiteral("n"));
}

void TEMFtoPDFExport::PlaySelectClipPath() {
  TEMFAbstractExport::PlaySelectClipPath();
  if (FPath->Exists()) Clip();
}

void TEMFtoPDFExport::PlayBeginPath() {
  TEMFAbstractExport::PlayBeginPath();
  // A new bracket starts with an empty buffer; the records up to its end then add their segments
  // through Framed.
  FPath->Discard();
}

void TEMFtoPDFExport::PlayFillPath() {
  TEMFAbstractExport::PlayFillPath();
  // Paints what the bracket has gathered, using the brush, pen and fill mode in force now, not
  // those set while the path was built.
  Paint(4);
}

void TEMFtoPDFExport::PlayStrokePath() {
  TEMFAbstractExport::PlayStrokePath();
  Paint(2);
}

void TEMFtoPDFExport::PlayStrokeAndFillPath() {
  TEMFAbstractExport::PlayStrokeAndFillPath();
  Paint(6);
}

void TEMFtoPDFExport::PlayCloseFigure() {
  TEMFAbstractExport::PlayCloseFigure();
  // An h with no path begun would go straight to the output, where it has nothing to close.
  if (FPath->Exists()) PathLine(QStringLiteral("h"));
}

// ----------------------------------------------------------------- shapes --

void TEMFtoPDFExport::PlayMoveToEx() {
  TEMFAbstractExport::PlayMoveToEx();
  // Outside a path the next line starts from the current position itself.
  if (DC().Data().IsPathBracketOpened)
    MoveTo(PDFPoint(DC().Data().PositionNext.X, DC().Data().PositionNext.Y));
}

void TEMFtoPDFExport::PlayLineTo() {
  TEMFAbstractExport::PlayLineTo();
  // The line runs from PositionCurrent, where Framed starts the path, to PositionNext. Inside a
  // bracket only the end point is added.
  Framed(10, [&] { LineTo(PDFPoint(DC().Data().PositionNext.X, DC().Data().PositionNext.Y)); });
}

std::vector<TrptPoint> TEMFtoPDFExport::PolyPoints(bool small, std::uint64_t countAt,
                                                   std::uint64_t pointsAt) const {
  const TEnhMetaObj& r = Record();
  // A point takes 4 bytes in the 16-bit records and 8 in the others.
  const std::uint64_t each = small ? 4 : 8;
  // The record's count is held to the points that fit into it: with 60 bytes and points from 28
  // on, at most four 8-byte points are read, whatever the count says.
  const std::uint64_t fit = r.Size() > pointsAt ? (r.Size() - pointsAt) / each : 0;
  const std::uint64_t n = std::min<std::uint64_t>(r.U32(countAt), fit);
  std::vector<TrptPoint> points;
  points.reserve(std::size_t(n));
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint64_t at = pointsAt + each * i;
    // The 16-bit values are read unsigned and cast to signed, so 0xFFFF stands for -1.
    if (small)
      points.push_back(PDFPoint(std::int16_t(r.U16(at)), std::int16_t(r.U16(at + 2))));
    else
      points.push_back(PDFPoint(r.I32(at), r.I32(at + 4)));
  }
  return points;
}

void TEMFtoPDFExport::Polyline(bool small, bool polygon) {
  const std::vector<TrptPoint> points = PolyPoints(small);
  // A single point makes no line, so nothing is drawn for it.
  if (points.size() < 2) return;
  Framed(polygon ? 6 : 2, [&] {
    MoveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i]);
    if (polygon) PathLine(QStringLiteral("h"));
  });
}

void TEMFtoPDFExport::PlayPolyline() {
  TEMFAbstractExport::PlayPolyline();
  Polyline(false, false);
}
void TEMFtoPDFExport::PlayPolyline16() {
  TEMFAbstractExport::PlayPolyline16();
  Polyline(true, false);
}
void TEMFtoPDFExport::PlayPolygon() {
  TEMFAbstractExport::PlayPolygon();
  Polyline(false, true);
}
void TEMFtoPDFExport::PlayPolygon16() {
  TEMFAbstractExport::PlayPolygon16();
  Polyline(true, true);
}

void TEMFtoPDFExport::PolylineTo(bool small) {
  const std::vector<TrptPoint> points = PolyPoints(small);
  // One point is enough here, since the line starts at the current position.
  if (points.empty()) return;
  Framed(10, [&] {
    for (const TrptPoint& p : points) LineTo(p);
  });
}

void TEMFtoPDFExport::PlayPolylineTo() {
  TEMFAbstractExport::PlayPolylineTo();
  PolylineTo(false);
}
void TEMFtoPDFExport::PlayPolylineTo16() {
  TEMFAbstractExport::PlayPolylineTo16();
  PolylineTo(true);
}

void TEMFtoPDFExport::PolyPoly(bool small, bool polygon) {
  const TEnhMetaObj& r = Record();
  // The number of figures is at 24, the total of points at 28, and the point count of each figure
  // from 32 on. The limit keeps a false number from exceeding the 4-byte values the record could
  // hold.
  const std::uint64_t nPolys = std::min<std::uint64_t>(r.U32(24), r.Size() / 4);
  if (nPolys == 0) return;
  // The points follow the list of counts: with three figures they begin at 44.
  const std::uint64_t pointsAt = 32 + 4 * nPolys;
  const std::vector<TrptPoint> points = PolyPoints(small, 28, pointsAt);
  Framed(polygon ? 6 : 2, [&] {
    std::size_t at = 0;
    for (std::uint64_t p = 0; p < nPolys && at < points.size(); ++p) {
      // A figure claiming more points than are left gets only the rest, which keeps the index
      // inside the list.
      const std::size_t count = std::min<std::size_t>(r.U32(32 + 4 * p), points.size() - at);
      if (count == 0) continue;
      MoveTo(points[at]);
      for (std::size_t i = 1; i < count; ++i) LineTo(points[at + i]);
      at += count;
    }
    if (polygon) PathLine(QStringLiteral("h"));
  });
}

void TEMFtoPDFExport::PlayPolyPolyline() {
  TEMFAbstractExport::PlayPolyPolyline();
  PolyPoly(false, false);
}
void TEMFtoPDFExport::PlayPolyPolyline16() {
  TEMFAbstractExport::PlayPolyPolyline16();
  PolyPoly(true, false);
}
void TEMFtoPDFExport::PlayPolyPolygon() {
  TEMFAbstractExport::PlayPolyPolygon();
  PolyPoly(false, true);
}
void TEMFtoPDFExport::PlayPolyPolygon16() {
  TEMFAbstractExport::PlayPolyPolygon16();
  PolyPoly(true, true);
}

void TEMFtoPDFExport::PolyBezier(bool small, bool to) {
  const std::vector<TrptPoint> points = PolyPoints(small);
  if (points.empty()) return;
  Framed(to ? 10 : 2, [&] {
    std::size_t i = 0;
    // Without a current position to go on from, the first point is the start and the curves begin
    // with the second.
    if (!to) MoveTo(points[i++]);
    while (points.size() - i >= 2) {
      const std::size_t left = points.size() - i;
      // Curves normally take three points each. Two or four left over are drawn as curves of two
      // points, so that no single point remains: five points go as three and two, four as two and
      // two.
      if (left == 2 || left == 4) {
        CurveFromCurrent(points[i], points[i + 1]);
        i += 2;
      } else {
        CurveTo(points[i], points[i + 1], points[i + 2]);
        i += 3;
      }
    }
  });
}

void TEMFtoPDFExport::PlayPolyBezier() {
  TEMFAbstractExport::PlayPolyBezier();
  PolyBezier(false, false);
}
void TEMFtoPDFExport::PlayPolyBezier16() {
  TEMFAbstractExport::PlayPolyBezier16();
  PolyBezier(true, false);
}
void TEMFtoPDFExport::PlayPolyBezierTo() {
  TEMFAbstractExport::PlayPolyBezierTo();
  PolyBezier(false, true);
}
void TEMFtoPDFExport::PlayPolyBezierTo16() {
  TEMFAbstractExport::PlayPolyBezierTo16();
  PolyBezier(true, true);
}

void TEMFtoPDFExport::PolyDraw(bool small) {
  const std::vector<TrptPoint> points = PolyPoints(small);
  const TEnhMetaObj& r = Record();
  // The point types, one byte each, follow the points directly. The offset uses the record's own
  // count, as the list may have been cut short: five 16-bit points put them at 48.
  const std::uint64_t typesAt = 28 + (small ? 4ull : 8ull) * r.U32(24);
  Framed(2, [&] {
    bool started = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::uint8_t type = r.U8(typesAt + i);
      // Bits 2 and 4 together mean a move, 2 alone a line and 4 alone a curve; bit 1 closes the
      // figure. The move has to be tested with both bits, since it contains the other two.
      if ((type & 6) == 6) {
        MoveTo(points[i]);
        started = true;
      } else if (!started) {
        // A line or curve needs a point to start from.
        MoveTo(points[i]);
        started = true;
      } else if ((type & 6) == 2) {
        LineTo(points[i]);
      } else if ((type & 6) == 4) {
        if (i + 2 < points.size()) {
          CurveTo(points[i], points[i + 1], points[i + 2]);
          // A curve uses up three points: two are skipped here and the loop steps over the third.
          i += 2;
        } else if (i + 1 < points.size()) {
          CurveFromCurrent(points[i], points[i + 1]);
          i += 1;
        }
      }
      if (type & 1) PathLine(QStringLiteral("h"));
    }
  });
}

void TEMFtoPDFExport::PlayPolyDraw() {
  TEMFAbstractExport::PlayPolyDraw();
  PolyDraw(false);
}
void TEMFtoPDFExport::PlayPolyDraw16() {
  TEMFAbstractExport::PlayPolyDraw16();
  PolyDraw(true);
}

void TEMFtoPDFExport::PlayRectangle() {
  TEMFAbstractExport::PlayRectangle();
  const TrptPDFRect r = PDFRectOf(Record().RectAt(8));
  Framed(6, [&] { Rect(r); });
}

void TEMFtoPDFExport::RoundedBox(const TrptPDFRect& r, Extended rx, Extended ry) {
  const Extended L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // Corner radii beyond half the box would turn the outline inside out.
  rx = std::clamp<Extended>(rx, 0, (R - L) / 2);
  ry = std::clamp<Extended>(ry, 0, (T - B) / 2);
  // The distance of the control points from the corner: a radius of 10 gives about 4.48, the part
  // of the tangent that Kappa leaves over.
  const Extended kx = rx * (1 - Kappa), ky = ry * (1 - Kappa);
  // The outline starts on the bottom edge and runs counterclockwise, so each piece begins where
  // the last one ended.
  MoveTo({L + rx, B});
  LineTo({R - rx, B});
  CurveTo({R - kx, B}, {R, B + ky}, {R, B + ry});
  LineTo({R, T - ry});
  CurveTo({R, T - ky}, {R - kx, T}, {R - rx, T});
  LineTo({L + rx, T});
  CurveTo({L + kx, T}, {L, T - ky}, {L, T - ry});
  LineTo({L, B + ry});
  CurveTo({L, B + ky}, {L + kx, B}, {L + rx, B});
  PathLine(QStringLiteral("h"));
}

void TEMFtoPDFExport::PlayEllipse() {
  TEMFAbstractExport::PlayEllipse();
  const TrptPDFRect r = PDFRectOf(Record().RectAt(8));
  // With radii of half the box the straight edges shrink to nothing and the four corners form the
  // ellipse.
  Framed(6, [&] { RoundedBox(r, (r.Right - r.Left) / 2, (r.Top - r.Bottom) / 2); });
}

void TEMFtoPDFExport::PlayRoundRect() {
  TEMFAbstractExport::PlayRoundRect();
  const TrptPDFRect r = PDFRectOf(Record().RectAt(8));
  // The record holds the full width and height of the corner ellipse, hence the halving: a width
  // of 40 at a factor of 0.75 gives a radius of 15 points.
  const Extended rx = std::fabs(Record().I32(24)) * FEMFtoPDFFactor.X / 2;
  const Extended ry = std::fabs(Record().I32(28)) * FEMFtoPDFFactor.Y / 2;
  Framed(6, [&] { RoundedBox(r, rx, ry); });
}

void TEMFtoPDFExport::Arc(Extended cx, Extended cy, Extended rx, Extended ry, Extended start,
                          Extended sweep) {
  // The angles may come as raw floats from the record; one that is not finite would spoil every
  // point, so nothing is drawn.
  if (!std::isfinite(double(start)) || !std::isfinite(double(sweep))) return;
  // More than a whole turn draws the same circle again.
  sweep = std::clamp<Extended>(sweep, -360, 360);
  start = std::fmod(start, 360.0L);
  // Pieces of at most 60 degrees keep the curves close to the true arc: 90 degrees make two of 45.
  // At least one piece is needed, or a sweep of 0 would divide by zero.
  const int n = std::max(1, int(std::ceil(std::fabs(sweep) / 60)));
  const Extended d = sweep / n * std::numbers::pi_v<long double> / 180;
  // The share of the tangent at which the control points lie; for a piece of 60 degrees it is
  // about 0.357.
  const Extended k = std::sin(d) * (std::sqrt(4 + 3 * std::pow(std::tan(d / 2), 2)) - 1) / 3;
  const auto at = [&](Extended phi) {
    // Angles run counterclockwise as seen on the page, so the sine is subtracted where logical y
    // grows downward.
    return TrptPoint{cx + rx * std::cos(phi), cy - ry * std::sin(phi)};
  };
  const auto tangent = [&](Extended phi) {
    return TrptPoint{-rx * std::sin(phi), -ry * std::cos(phi)};
  };
  Extended phi = start * std::numbers::pi_v<long double> / 180;
  const TrptPoint first = at(phi);
  MoveTo(PDFPoint(first.X, first.Y));
  for (int i = 0; i < n; ++i, phi += d) {
    const TrptPoint p0 = at(phi), p1 = at(phi + d);
    const TrptPoint t0 = tangent(phi), t1 = tangent(phi + d);
    // The curve is worked out in logical units and only its points are converted. This way the
    // world transform acts on the whole arc, even when it turns or stretches it.
    CurveTo(PDFPoint(p0.X + k * t0.X, p0.Y + k * t0.Y), PDFPoint(p1.X - k * t1.X, p1.Y - k * t1.Y),
            PDFPoint(p1.X, p1.Y));
  }
}

void TEMFtoPDFExport::PlayAngleArc() {
  TEMFAbstractExport::PlayAngleArc();
  const TEnhMetaObj& r = Record();
  const Extended radius = r.U32(16);
  Framed(2, [&] { Arc(r.I32(8), r.I32(12), radius, radius, r.F32(20), r.F32(24)); });
}

void TEMFtoPDFExport::PlayPie() {
  TEMFAbstractExport::PlayPie();
  const TEnhMetaObj& r = Record();
  const gfx::TRect box = r.RectAt(8);
  const Extended cx = (Extended(box.Left) + box.Right) / 2,
                 cy = (Extended(box.Top) + box.Bottom) / 2;
  const Extended rx = std::fabs(Extended(box.Right) - box.Left) / 2;
  const Extended ry = std::fabs(Extended(box.Bottom) - box.Top) / 2;
  const auto angle = [&](gfx::TPoint p) {
    // The sign is turned because y grows downward, which gives the counterclockwise angles that
    // Arc expects.
    return -std::atan2(Extended(p.Y) - cy, Extended(p.X) - cx) * 180 /
           std::numbers::pi_v<long double>;
  };
  const Extended start = angle(r.PointAt(24)), end = angle(r.PointAt(32));
  Extended sweep = end - start;
  // The sweep ends up above 0 and at most 360: from 90 to 0 degrees it is 270, and equal angles
  // give the whole ellipse.
  if (sweep <= 0) sweep += 360;
  Framed(7, [&] {
    Arc(cx, cy, rx, ry, start, sweep);
    LineTo(PDFPoint(cx, cy));
    PathLine(QStringLiteral("h"));
  });
}

// ---------------------------------------------------------------- bitmaps --

void TEMFtoPDFExport::PlaceImage(int index, const TrptPDFRect& r) {
  FPOH->AddUsedObject(index);
  SaveState();
  // An image fills a square of side 1, which the matrix stretches to the target's size and moves
  // to its lower left corner. The surrounding q and Q keep the matrix away from what follows.
  Out(Num(r.Right - r.Left) + QStringLiteral(" 0 0 ") + Num(r.Top - r.Bottom) + QLatin1Char(' ') +
      Num(r.Left) + QLatin1Char(' ') + Num(r.Bottom) + QStringLiteral(" cm"));
  Out(QStringLiteral("/Im") + QString::number(index) + QStringLiteral(" Do"));
  RestoreState();
}

void TEMFtoPDFExport::Blit(std::uint64_t xAt, std::uint64_t yAt, std::uint64_t wAt,
                           std::uint64_t hAt, std::uint64_t selectorAt) {
  // The arguments are byte offsets into the record, since the blit records do not all keep
  // position, size and operation in the same places.
  const TEnhMetaObj& r = Record();
  const std::int64_t x = r.I32(xAt), y = r.I32(yAt);
  // The far corner is added up in 64 bits and then clamped, as position plus size may exceed an
  // int.
  const gfx::TRect dest{int(x), int(y),
                        int(std::clamp<std::int64_t>(x + r.I32(wAt), INT32_MIN, INT32_MAX)),
                        int(std::clamp<std::int64_t>(y + r.I32(hAt), INT32_MIN, INT32_MAX))};
  const TrptPDFRect target = PDFRectOf(dest);
  const std::uint32_t selector = r.U32(selectorAt);
  const auto* bitmapRecord = dynamic_cast<const TEMRBitmap*>(&r);
  // The JPEG data is identified by its hash, so a picture drawn repeatedly is stored once and only
  // placed again. A negative index means it is not stored yet.
  const auto asJPEG = [&](const gfx::TBitmap& bitmap) {
    gfx::TJPEGImage jpeg;
    jpeg.Assign(const_cast<gfx::TBitmap*>(&bitmap));
    jpeg.SetCompressionQuality(std::clamp(FJPGQuality, 1, 100));
    jpeg.Compress();
    rtl::TMemoryStream stream;
    jpeg.SaveToStream(stream);
    const TrptPDFXObjectHash hash = StreamMD5(stream);
    int index = FPOH->FindXObject(hash);
    if (index < 0) index = FPOH->OutXObjectImage(hash, jpeg, stream, false, 0);
    PlaceImage(index, target);
  };
  try {
    switch (selector) {
      case SRCCOPY:
      case SRCPAINT:
      case SRCAND:
      case SRCINVERT:
        // A record of a kind that carries no bitmap draws nothing here.
        if (bitmapRecord) asJPEG(*bitmapRecord->GetBitmap());
        return;
      case PATCOPY:
        // No source picture is involved: the target is filled with the current brush and gets no
        // outline.
        Framed(4, [&] { Rect(target); });
        return;
      case AlphaOverConstant255:
        if (const auto* alpha = dynamic_cast<const TEMRAlphaBlendObj*>(&r)) {
          if (FTransparency) {
            const std::unique_ptr<gfx::TPngImage> png = alpha->GetPngObject();
            PlaceImage(FPOH->OutTransparentPNG(*png, gfx::TSize{png->Width(), png->Height()}),
                       target);
          } else {
            // Without transparency the picture lies on the white page.
            QImage onWhite;
            alpha->GetPngObject()->ToImage(onWhite);
            QImage page(onWhite.size(), QImage::Format_RGB32);
            page.fill(Qt::white);
            // The painter is a temporary that ends with this statement, so the page image is
            // finished before it is copied below.
            QPainter(&page).drawImage(0, 0, onWhite);
            gfx::TBitmap bitmap;
            bitmap.FromImage(page);
            asJPEG(bitmap);
          }
        }
        return;
      case DestinationUnchanged:
        return;
      default:
        // This note is written even when comments are switched off, since its text is not empty.
        Comment(QStringLiteral(" Unsupported dwRop: ") + QString::number(selector));
        return;
    }
  } catch (const rtl::Exception& e) {
    // A damaged or absurd bitmap is left out; the drawing goes on.
    Comment(QStringLiteral(" Bitmap left out: ") + e.Message());
  }
}

void TEMFtoPDFExport::PlayBitBlt() {
  TEMFAbstractExport::PlayBitBlt();
  Blit(24, 28, 32, 36, 40);
}
void TEMFtoPDFExport::PlayStretchBlt() {
  TEMFAbstractExport::PlayStretchBlt();
  Blit(24, 28, 32, 36, 40);
}
void TEMFtoPDFExport::PlayMaskBlt() {
  TEMFAbstractExport::PlayMaskBlt();
  Blit(24, 28, 32, 36, 40);
}
void TEMFtoPDFExport::PlayTransparentBlt() {
  TEMFAbstractExport::PlayTransparentBlt();
  Blit(24, 28, 32, 36, 40);
}
void TEMFtoPDFExport::PlayStretchDIBits() {
  TEMFAbstractExport::PlayStretchDIBits();
  // This record keeps its raster operation at 68 and the target size behind it, at 72 and 76.
  Blit(24, 28, 72, 76, 68);
}
void TEMFtoPDFExport::PlayAlphaBlend() {
  TEMFAbstractExport::PlayAlphaBlend();
  Blit(24, 28, 32, 36, 40);
}

// ------------------------------------------------------------------- text --

void TEMFtoPDFExport::PlayExtTextOutW() {
  TEMFAbstractExport::PlayExtTextOutW();
  Text();
}

void TEMFtoPDFExport::Text() {
  const auto& r = static_cast<const TEMRExtTextOutWObj&>(Record());
  const TDeviceContextData& d = DC().Data();
  // The background rectangles below use the path buffer and must not pick up segments left in it.
  FPath->Discard();
  SaveState();
  if (r.IsOption(ETO_OPAQUE_OPTION)) {
    // The rectangle of the record is filled with the background colour, as the second argument of
    // Paint asks, and not with the brush.
    Rect(PDFRectOf(r.RectAt(56)));
    Paint(4, true);
  }
  if (d.BkMode == OPAQUE) {
    gfx::TRect b = r.RectAt(8);
    // The bounds are in device units, but PDFRectOf applies the world transform, so its scale is
    // divided out first. At positive scales the result is rounded inward: with a scale of 2, edges
    // at 11 and 21 become 6 and 10. A zero scale cannot be divided by and leaves the bounds as
    // they are.
    if (!DC().IsXFormDefault() && d.XForm.eM11 != 0 && d.XForm.eM22 != 0) {
      const auto scaled = [](int v, float by, bool up) {
        const double s = v / double(by);
        return int(std::clamp<double>(up ? std::ceil(s) : std::floor(s), INT32_MIN, INT32_MAX));
      };
      b = gfx::TRect{scaled(b.Left, d.XForm.eM11, true), scaled(b.Top, d.XForm.eM22, true),
                     scaled(b.Right, d.XForm.eM11, false), scaled(b.Bottom, d.XForm.eM22, false)};
    }
    // The character cells take the background colour.
    Rect(PDFRectOf(b));
    Paint(4, true);
  }
  const bool rtl = r.IsOption(ETO_RTLREADING_OPTION) || (d.TextAlignmentMode & TA_RTLREADING) ||
                   (d.Layout & LAYOUT_RTL);
  // Right-to-left order alone only affects how the glyphs are written further down; shaping also
  // requires one of these two character sets.
  const bool shapeRTL = rtl && (DC().FontCharSet() == 177 || DC().FontCharSet() == 178);
  const String text = r.OutputString(DC().FontFamily(), shapeRTL);
  // The backgrounds stand even when there is no text, so the state opened above has to be closed
  // before leaving.
  if (text.isEmpty()) {
    RestoreState();
    return;
  }
  // The clip comes after the backgrounds, so it limits only the text and its lines, until the
  // final RestoreState.
  if (r.IsOption(ETO_CLIPPED_OPTION)) {
    Out(RectOut(PDFRectOf(r.RectAt(56))) + QStringLiteral(" re"));
    Out(QStringLiteral("W"));
    Out(QStringLiteral("n"));
  }

  const std::unique_ptr<gfx::TFont> font = CreateCurrentFont();
  const int number = FPOH->GetObjFontNumber(*font);
  TrptPDFFont* pageFont = FPOH->GetPageFonts(number);
  // The size the metafile's font has, not rounded to whole points: a
  // rounded size would draw the glyphs smaller or larger than the
  // positions the metafile gives them.
  const Extended p = FontPDFSize();

  // The reference point moved to the start of the baseline.
  const Extended len = Extended(r.TextLength()), s = DC().FontSize(), e = DC().FontRadian();
  // The shift along the line is a share of the text length and the shift across it a share of the
  // font size. For unturned text of size 100, top alignment puts the baseline 92 units below the
  // reference point; right alignment moves the start back by the whole length.
  Extended h = 0, v = 0;
  switch (DC().HAlign()) {
    case haRight:
      h = -1;
      break;
    case haCenter:
      h = -0.5L;
      break;
    default:
      break;
  }
  switch (DC().VAlign()) {
    case vaTop:
      v = 0.92L;
      break;
    case vaBottom:
      v = -0.23L;
      break;
    default:
      break;
  }
  const gfx::TPoint ref = r.PointAt(36);
  // The shifts are turned with the text, so they follow its direction. At an angle of 0 they are
  // simply added to x and y.
  const Extended x = ref.X + std::cos(e) * h * len + std::sin(e) * v * s;
  const Extended y = ref.Y + std::cos(e) * v * s - std::sin(e) * h * len;
  TrptPoint origin = PDFPoint(x, y);
  if (DC().FontOrientation() != 0) {
    // The matrix turns the axes of everything that follows, so the start point has to be given in
    // the turned axes as well.
    FRotation2D->Init(0, 0, double(e));
    Out(FRotation2D->Matrix() + QStringLiteral(" cm"));
    double tx = 0, ty = 0;
    FRotation2D->Turn(double(origin.X), double(origin.Y), tx, ty);
    origin = TrptPoint{tx, ty};
  }
  const String point = PointOut(origin);
  Out(QStringLiteral("BT"));
  PutAnsiLn(*OutStream(), FPOH->GetFonts(number)->Name + " " + Num(p).toLatin1() + " Tf");
  Out(QStringLiteral("[] 0 d"));
  Out(ColorOut(d.TextColor) + QStringLiteral(" rg"));
  Out(point + QStringLiteral(" Td"));

  TRemapedString rs;
  // The page font outlives this call, so its own setting is put back once the string has been
  // remapped.
  const bool ansi = pageFont->FForceAnsi;
  pageFont->FForceAnsi = FForceAnsi;
  pageFont->SoftRemapString(text, shapeRTL, rs);
  pageFont->FForceAnsi = ansi;

  const String italic = ItalicSimulation(*font);
  const String bold = BoldSimulation(*font);
  // Tm replaces the whole text matrix, including the position set by Td, so the point is written
  // again.
  if (!italic.isEmpty()) Out(italic + QLatin1Char(' ') + point + QStringLiteral(" Tm"));
  if (!bold.isEmpty()) Out(bold);

  // The glyphs stand where the metafile put them, which may leave gaps
  // between letters wider than readers take for a letter gap; the span
  // gives the run's characters, in reading order, for text extraction.
  String reading = text;
  if (shapeRTL) std::reverse(reading.begin(), reading.end());
  // A single character has no gaps inside it and needs no span.
  const bool span = reading.size() > 1;
  if (span)
    Out(QStringLiteral("/Span <</ActualText <FEFF") + HexOfText(reading) +
        QStringLiteral(">>> BDC"));
  const std::vector<std::uint32_t> dx = r.OutputDx();
  // The advances can be used only if each belongs to exactly one glyph; a ligature or differing
  // counts would shift them onto the wrong glyphs.
  const bool widthsValid =
      rs.IsValidCharWidth && !rs.IsHasLigatures && std::size_t(rs.Data.size()) == dx.size();
  // Here the glyphs follow each other at the font's own widths.
  if (rtl || !widthsValid) {
    Out(QLatin1Char('<') + HexOfText(rs.Data) + QStringLiteral("> Tj"));
  } else {
    // Each requested advance in thousandths of the font size.
    std::vector<double> requested;
    requested.reserve(dx.size());
    // Logical units to device units scale linearly; a zero advance stays
    // zero, and none reaches beyond the page's coordinates.
    const Extended perUnit = LogToDevSizeX(1000) / 1000 * FEMFtoPDFFactor.X * 1000 / p;
    const Extended limit = PDFLimit * 1000 / p;
    for (std::uint32_t a : dx) {
      // The advance is stored unsigned but meant as signed, so a negative one moves back.
      const Extended advance = Extended(std::int32_t(a)) * perUnit;
      requested.push_back(double(std::isfinite(double(advance)) ? std::clamp(advance, -limit, limit)
                                                                : Extended(0)));
    }
    Out(QStringLiteral("[<") + HexWithKerning(rs.Data, pageFont->DrawnWidths(rs.Data), requested) +
        QStringLiteral(">] TJ"));
  }
  if (span) Out(QStringLiteral("EMC"));
  Out(QStringLiteral("ET"));
  // The rendering mode belongs to the graphics state and would outlast ET, so it is set back to
  // plain filling.
  if (!bold.isEmpty()) Out(QStringLiteral("0 Tr"));

  const bool underline = DC().FontUnderline(), strike = DC().FontStrikeOut();
  if (underline || strike) {
    // The lines are drawn after ET, because a text object may not contain path operators. If the
    // text is turned, the axes are too, so a level line still runs along the baseline.
    const Extended length = PDFLength(len);
    const auto rule = [&](Extended at, Extended width) {
      Out(QStringLiteral("[] 0 d"));
      Out(ColorOut(d.TextColor) + QStringLiteral(" RG"));
      Out(Num(width) + QStringLiteral(" w"));
      Out(PointOut({origin.X, origin.Y + at}) + QStringLiteral(" m"));
      Out(PointOut({origin.X + length, origin.Y + at}) + QStringLiteral(" l"));
      Out(QStringLiteral("S"));
    };
    // Position and width follow the font size: at 12 points the underline lies 1.5 below the
    // baseline and is 0.855 thick, while the strike-out lies 3.48 above it at half that width.
    if (underline) rule(-0.125L * p, 0.07125L * p);
    if (strike) rule(0.29L * p, 0.07125L * p / 2);
  }
  RestoreState();
}

}  // namespace rpt
