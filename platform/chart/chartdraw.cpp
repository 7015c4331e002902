// Drawing the chart onto a canvas: background, titles, legend, axes with
// their labels and grid lines, the walls of the 3D view, the series and
// their marks.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/chart/plotpanel.h"
#include "platform/chart/seriesdraw.h"
#include "platform/graphics/color.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"

namespace charts {

namespace {

using gfx::TCanvas;
using gfx::TRect;

constexpr int kMargin = 8;    // around the whole chart
constexpr int kTick = 4;      // axis tick length
constexpr int kLabelGap = 2;  // between a tick and its label
constexpr int kTitleGap = 4;  // between an axis title and the labels
constexpr TColor kGridColor = gfx::RGB(210, 210, 210);
constexpr TColor kAxisColor = gfx::clBlack;

// ------------------------------------------------------------- ticks ---

struct Ticks {
  std::vector<double> Values;
  std::vector<String> Labels;
  int MaxWidth = 0;
  int Height = 0;
};

// Round steps for value axes: 1, 2, 5 times a power of ten, at least `raw`.
double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw * (1 - 1e-9)) return m * p;
  return 10 * p;
}

// Date-time steps (days), from a second to a year.
double DateTimeStep(double raw) {
  static const double steps[] = {1.0 / 86400,
                                 2.0 / 86400,
                                 5.0 / 86400,
                                 10.0 / 86400,
                                 15.0 / 86400,
                                 30.0 / 86400,
                                 1.0 / 1440,
                                 2.0 / 1440,
                                 5.0 / 1440,
                                 10.0 / 1440,
                                 15.0 / 1440,
                                 30.0 / 1440,
                                 1.0 / 24,
                                 2.0 / 24,
                                 3.0 / 24,
                                 4.0 / 24,
                                 6.0 / 24,
                                 12.0 / 24,
                                 1,
                                 2,
                                 3,
                                 7,
                                 14,
                                 30,
                                 61,
                                 91,
                                 182,
                                 365};
  for (double s : steps)
    if (s >= raw * (1 - 1e-9)) return s;
  return NiceStep(raw / 365) * 365;
}

String DateTimeFormatFor(const TChartAxis* axis, double span, double step) {
  if (!axis->DateTimeFormat().isEmpty()) return axis->DateTimeFormat();
  if (span < 1) return step < 1.0 / 1440 ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn");
  if (step < 1) return QStringLiteral("dd/mm hh:nn");
  return QStringLiteral("dd/mm");
}

String LabelOf(const TChartAxis* axis, bool dateTime, double v, const String& dtFormat) {
  if (dateTime) return rtl::FormatDateTime(dtFormat, v);
  const String format =
      axis->AxisValuesFormat().isEmpty() ? kDefaultValuesFormat : axis->AxisValuesFormat();
  return rtl::FormatFloat(format, v);
}

// The ticks of an axis `length` pixels long over min..max. Labels are at
// least their own size plus a gap apart: the step is widened (to a rounder
// step, or to whole multiples of the axis's Increment) until they fit.
Ticks MakeTicks(TCanvas* canvas, const TChartAxis* axis, bool dateTime, double min, double max,
                int length) {
  Ticks t;
  canvas->Font()->Assign(axis->LabelsFont());
  t.Height = canvas->TextHeight(QStringLiteral("0"));
  const double span = max - min;
  if (!(span > 0) || length <= 1) return t;
  const bool horizontal = axis->Horizontal();
  auto labelSize = [&](double step, const String& fmt) {
    if (!horizontal) return t.Height * 2 + 2;  // a label's height of air between labels
    int w = 0;
    for (double v : {min, max, (min + max) / 2, min + step})
      w = std::max(w, canvas->TextWidth(LabelOf(axis, dateTime, v, fmt)));
    return w + 10;
  };
  double step = 0;
  String fmt = dateTime ? DateTimeFormatFor(axis, span, span / 4) : String();
  for (int pass = 0; pass < 3; ++pass) {
    const double need = labelSize(step > 0 ? step : span / 4, fmt);
    const double raw = span * need / length;  // the smallest step that fits
    if (axis->Increment() > 0) {
      // Whole multiples of the increment, themselves round (1, 2, 5, 10, ...).
      const double k = raw <= axis->Increment() ? 1.0 : NiceStep(raw / axis->Increment());
      step = k * axis->Increment();
    } else {
      step = dateTime ? DateTimeStep(raw) : NiceStep(raw);
    }
    if (dateTime) fmt = DateTimeFormatFor(axis, span, step);
  }
  if (!(step > 0) || span / step > 10000) return t;
  const double eps = step * 1e-7;
  for (double k = std::ceil((min - eps) / step);; k += 1) {
    double v = k * step;
    if (v > max + eps) break;
    if (std::abs(v) < eps) v = 0;  // no "-0"
    t.Values.push_back(v);
    t.Labels.push_back(LabelOf(axis, dateTime, v, fmt));
    t.MaxWidth = std::max(t.MaxWidth, canvas->TextWidth(t.Labels.back()));
  }
  return t;
}

// The part two rectangles share (empty when they do not meet).
TRect CommonRect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// ------------------------------------------------------------- text ---

// Text turned a quarter (bottom to top, or top to bottom), centred on
// (cx, cy): drawn with the font's orientation, so it stays text on every
// canvas.
void DrawRotatedText(TCanvas* canvas, gfx::TFont* font, int cx, int cy, const String& text,
                     bool upwards) {
  canvas->Font()->Assign(font);
  const int w = canvas->TextWidth(text), h = canvas->TextHeight(text);
  canvas->Font()->SetOrientation(upwards ? 900 : 2700);
  const gfx::TBrushStyle brush = canvas->Brush()->Style();
  canvas->Brush()->SetStyle(gfx::bsClear);
  // The text's top-left corner: turned upwards its cell lies right of it
  // and above, turned downwards left of it and below.
  if (upwards)
    canvas->TextOut(cx - h / 2, cy + w / 2, text);
  else
    canvas->TextOut(cx + (h + 1) / 2, cy - w / 2, text);
  canvas->Brush()->SetStyle(brush);
  canvas->Font()->SetOrientation(0);
}

int TextLinesHeight(TCanvas* canvas, const TChartTitle* title) {
  if (!title->Showing()) return 0;
  canvas->Font()->Assign(title->Font());
  const int lh = canvas->TextHeight(QStringLiteral("Wg"));
  return lh * title->Text()->Count();
}

// Draws a title's lines from `y` down inside r.Left..r.Right; returns the height used.
int DrawTitle(TCanvas* canvas, const TChartTitle* title, const TRect& r, int y) {
  if (!title->Showing()) return 0;
  canvas->Font()->Assign(title->Font());
  canvas->Brush()->SetStyle(gfx::bsClear);
  const int lh = canvas->TextHeight(QStringLiteral("Wg"));
  for (int i = 0; i < title->Text()->Count(); ++i) {
    const String line = title->Text()->Get(i);
    const int w = canvas->TextWidth(line);
    int x = r.Left + (r.Width() - w) / 2;
    if (title->Alignment() == taLeftJustify)
      x = r.Left;
    else if (title->Alignment() == taRightJustify)
      x = r.Right - w;
    canvas->TextOut(x, y + i * lh, line);
  }
  canvas->Brush()->SetStyle(gfx::bsSolid);
  return lh * title->Text()->Count();
}

// ------------------------------------------------------------- legend ---

// One line of the legend: a series, or one point of a pie.
struct LegendItem {
  const TChartSeries* Series = nullptr;
  int Point = -1;
  String Text;
};

struct LegendLayout {
  std::vector<LegendItem> Items;
  std::vector<TRect> ItemRects;  // relative to the box's top-left
  int TitleHeight = 0;
  int Width = 0, Height = 0;
  int LineHeight = 0;
};

// The legend lists the points of a lone pie (or of the first series when
// asked for values), the series otherwise.
std::vector<LegendItem> LegendItems(const TCustomPlotPanel* chart) {
  std::vector<LegendItem> items;
  const TChartLegend* legend = chart->Legend();
  std::vector<const TChartSeries*> shown;
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    const TChartSeries* s = chart->Series(i);
    if (s->Visible() && s->ShowInLegend()) shown.push_back(s);
  }
  const bool values = !shown.empty() &&
                      (legend->LegendStyle() == lsValues || legend->LegendStyle() == lsLastValues ||
                       (legend->LegendStyle() == lsAuto && shown.size() == 1 &&
                        dynamic_cast<const TPieSeries*>(shown.front())));
  if (values) {
    const TChartSeries* s = shown.front();
    for (int i = 0; i < s->Count(); ++i) {
      const String label = s->Value(i).Label;
      const String value =
          s->IsNull(i) ? String() : rtl::FormatFloat(QStringLiteral("#,##0.###"), s->YValue(i));
      items.push_back({s, i, label.isEmpty() ? value : label + QLatin1Char(' ') + value});
    }
  } else {
    for (const TChartSeries* s : shown) items.push_back({s, -1, s->LegendText()});
  }
  return items;
}

LegendLayout LayoutLegend(TCanvas* canvas, const TCustomPlotPanel* chart, int maxWidth) {
  LegendLayout l;
  const TChartLegend* legend = chart->Legend();
  if (!legend->Visible()) return l;
  l.Items = LegendItems(chart);
  if (l.Items.empty()) return l;
  constexpr int pad = 4, gap = 4, between = 12;
  canvas->Font()->Assign(legend->Font());
  l.LineHeight = std::max(canvas->TextHeight(QStringLiteral("Wg")), 10) + 2;
  const int sym = legend->SymbolWidth();
  const bool row = legend->Alignment() == laTop || legend->Alignment() == laBottom;
  int titleWidth = 0;
  if (legend->Title()->Showing()) {
    l.TitleHeight = TextLinesHeight(canvas, legend->Title());
    canvas->Font()->Assign(legend->Title()->Font());
    for (int i = 0; i < legend->Title()->Text()->Count(); ++i)
      titleWidth = std::max(titleWidth, canvas->TextWidth(legend->Title()->Text()->Get(i)));
    canvas->Font()->Assign(legend->Font());
  }
  int x = pad, y = pad + l.TitleHeight, widest = 0;
  for (const LegendItem& item : l.Items) {
    const int w = sym + gap + canvas->TextWidth(item.Text);
    if (row) {
      if (x > pad && x + w + pad > maxWidth) {  // wrap to a new row
        x = pad;
        y += l.LineHeight;
      }
      l.ItemRects.push_back(gfx::Bounds(x, y, w, l.LineHeight));
      x += w + between;
      widest = std::max(widest, x - between + pad);
    } else {
      l.ItemRects.push_back(gfx::Bounds(x, y, w, l.LineHeight));
      y += l.LineHeight;
      widest = std::max(widest, x + w + pad);
    }
  }
  l.Width = std::max(widest, titleWidth + 2 * pad);
  l.Height = (row ? y + l.LineHeight : y) + pad;
  return l;
}

void DrawLegend(TCanvas* canvas, const TCustomPlotPanel* chart, const LegendLayout& l, int left,
                int top) {
  const TChartLegend* legend = chart->Legend();
  const TRect box = gfx::Bounds(left, top, l.Width, l.Height);
  canvas->Brush()->SetColor(gfx::clWhite);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Pen()->SetColor(gfx::clBlack);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Rectangle(box);
  if (l.TitleHeight > 0) DrawTitle(canvas, legend->Title(), box, top + 4);
  const int sym = legend->SymbolWidth();
  for (size_t i = 0; i < l.Items.size(); ++i) {
    const LegendItem& item = l.Items[i];
    const TRect r = l.ItemRects[i];
    const TRect s = gfx::Bounds(left + r.Left, top + r.Top, sym, r.Height());
    if (item.Point < 0) {
      item.Series->DrawLegendSymbol(canvas, s);
    } else {
      const auto* pie = dynamic_cast<const TPieSeries*>(item.Series);
      canvas->Pen()->SetColor(gfx::clBlack);
      canvas->Pen()->SetStyle(gfx::psSolid);
      canvas->Brush()->SetStyle(gfx::bsSolid);
      canvas->Brush()->SetColor(pie ? pie->SliceColor(item.Point)
                                    : item.Series->ValueColor(item.Point));
      canvas->Rectangle(s.Left, s.Top + 2, s.Right, s.Bottom - 2);
    }
    canvas->Font()->Assign(legend->Font());
    canvas->Brush()->SetStyle(gfx::bsClear);
    const int th = canvas->TextHeight(QStringLiteral("Wg"));
    canvas->TextOut(s.Right + 4, top + r.Top + (r.Height() - th) / 2, item.Text);
    canvas->Brush()->SetStyle(gfx::bsSolid);
  }
}

// The points' labels an axis shows in place of values: the labelled points
// of the visible series spread along it, when its style allows.
bool PointLabels(const TCustomPlotPanel* chart, const TChartAxis* axis, Ticks& t, TCanvas* canvas) {
  if (axis->LabelStyle() != talAuto && axis->LabelStyle() != talText) return false;
  canvas->Font()->Assign(axis->LabelsFont());
  t = Ticks();
  t.Height = canvas->TextHeight(QStringLiteral("0"));
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    const TChartSeries* s = chart->Series(i);
    if (!s->Visible() || !s->UsesAxes()) continue;
    // The points are spread along the bottom axis unless the values are.
    if (s->HorizontalValues() == axis->Horizontal()) continue;
    for (int k = 0; k < s->Count(); ++k) {
      const String label = s->Value(k).Label;
      if (label.isEmpty()) continue;
      if (std::find(t.Values.begin(), t.Values.end(), s->XValue(k)) != t.Values.end()) continue;
      t.Values.push_back(s->XValue(k));
      t.Labels.push_back(label);
      t.MaxWidth = std::max(t.MaxWidth, canvas->TextWidth(label));
    }
  }
  return !t.Values.empty();
}

// The title of an axis shows when it is visible and has a caption.
bool AxisTitleShows(const TChartAxis* a) {
  return a->Visible() && a->Title()->Visible() && !a->Title()->Caption().trimmed().isEmpty();
}

int AxisTitleHeight(TCanvas* canvas, const TChartAxis* a) {
  if (!AxisTitleShows(a)) return 0;
  canvas->Font()->Assign(a->Title()->Font());
  return canvas->TextHeight(a->Title()->Caption());
}

void FillGradient(TCanvas* canvas, const TRect& r, TColor from, TColor to) {
  const TColor a = gfx::ColorToRGB(from), b = gfx::ColorToRGB(to);
  const int h = std::max(r.Height(), 1);
  for (int y = r.Top; y < r.Bottom; ++y) {
    const double f = h > 1 ? double(y - r.Top) / (h - 1) : 0;
    auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
    canvas->Brush()->SetColor(gfx::RGB(mix(gfx::GetRValue(a), gfx::GetRValue(b)),
                                       mix(gfx::GetGValue(a), gfx::GetGValue(b)),
                                       mix(gfx::GetBValue(a), gfx::GetBValue(b))));
    canvas->FillRect(gfx::Rect(r.Left, y, r.Right, y + 1));
  }
}

}  // namespace

// Where the axes put the plot and their ticks, for the drawing steps after
// the layout.
struct TPlotAxesLayout {
  TChartScales Scales;
  TRect Area;  // what the titles and the legend leave of the chart
  TRect Plot;
  int Depth = 0;
  Ticks LeftTicks, RightTicks, BottomTicks;
};

void TCustomPlotPanel::Draw(gfx::TCanvas* canvas, const gfx::TRect& rect) {
  if (!canvas) return;
  const bool oldAntiAlias = canvas->AntiAlias();
  const TRect oldClip = canvas->ClipRect();
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetMode(gfx::pmCopy);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(gfx::bsSolid);

  DrawBackground(canvas, rect);
  // A turned or zoomed 3D view may reach past the chart: it is cut at its edges.
  if (FView3D) canvas->SetClipRect(CommonRect(rect, oldClip));
  TRect r{rect.Left + kMargin, rect.Top + kMargin, rect.Right - kMargin, rect.Bottom - kMargin};
  DrawTitles(canvas, r);
  DrawLegendBox(canvas, r);

  // A chart whose series all do without axes (pies) is only its series.
  bool usesAxes = FSeries.empty();
  for (const TChartSeries* series : FSeries) usesAxes = usesAxes || series->UsesAxes();
  if (!usesAxes) {
    TChartScales s = ScalesFor(r);
    if (FView3D) PlaceCircledSeries(s, r);
    FLastScales = s;
    if (s.Solid()) canvas->SetClipRect(CommonRect(r, canvas->ClipRect()));
    for (const TChartSeries* series : FSeries)
      if (series->Visible()) series->Draw(canvas, s);
    if (FView3D) canvas->SetClipRect(CommonRect(rect, oldClip));
    for (const TChartSeries* series : FSeries) series->DrawMarks(canvas);
    if (FView3D) canvas->SetClipRect(oldClip);
    canvas->SetAntiAlias(oldAntiAlias);
    return;
  }

  TPlotAxesLayout layout;
  LayoutAxes(canvas, r, layout);
  FLastScales = layout.Scales;
  DrawPlotArea(canvas, layout);
  DrawSeriesInPlot(canvas, layout, FView3D ? CommonRect(rect, oldClip) : oldClip);
  DrawValueAxisLabels(canvas, rect, layout, aLeftAxis);
  DrawValueAxisLabels(canvas, rect, layout, aRightAxis);
  DrawBottomAxisLabels(canvas, rect, layout);
  if (FView3D) canvas->SetClipRect(oldClip);
  canvas->SetAntiAlias(oldAntiAlias);
}

// How the box of `front` and `depth` is seen, fitted into `into`.
TPlotProjection TCustomPlotPanel::ViewFor(const gfx::TRect& front, int depth,
                                          const gfx::TRect& into) const {
  const TView3DOptions* o = FView3DOptions.get();
  if (o->Orthogonal())
    return TPlotProjection::Oblique(
        o->Zoom(), {(into.Left + into.Right - 1) / 2.0, (into.Top + into.Bottom - 1) / 2.0});
  return TPlotProjection::Turned(o->Rotation(), o->Elevation(), o->Perspective(), o->Zoom(), front,
                                 depth, into);
}

// A pie in 3D is a disc as thick as its share of the diameter: standing,
// its face the flat pie, in the oblique view (which takes its depth off the
// top and right); lying, seen from the elevation, in the turned one.
void TCustomPlotPanel::PlaceCircledSeries(TChartScales& s, const gfx::TRect& r) const {
  const int side = std::min(r.Width(), r.Height());
  const int depth = std::max(0, side * FChart3DPercent / 100);
  if (depth <= 0) return;
  s.Depth = depth;
  s.ZFront = 0;
  s.ZBack = depth;
  if (FView3DOptions->Orthogonal()) {
    s.Plot = TRect{r.Left, r.Top + depth, r.Right - depth, r.Bottom};
    s.View = ViewFor(s.Plot, depth, r);
    return;
  }
  // The disc's box: its diameter across and back, its thickness down.
  const int d = std::max(2, side - 8);
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const TRect front{int(std::floor(cx - d / 2.0)), int(std::floor(cy - depth / 2.0)),
                    int(std::ceil(cx + d / 2.0)) + 1, int(std::ceil(cy + depth / 2.0)) + 1};
  s.View = ViewFor(front, d, r);
}

void TCustomPlotPanel::DrawBackground(gfx::TCanvas* canvas, const gfx::TRect& rect) const {
  if (FGradientVisible) {
    FillGradient(canvas, rect, FGradientStartColor, FGradientEndColor);
  } else {
    canvas->Brush()->SetColor(PanelColor());
    canvas->FillRect(rect);
  }
}

// Titles above, feet below.
void TCustomPlotPanel::DrawTitles(gfx::TCanvas* canvas, gfx::TRect& r) const {
  r.Top += DrawTitle(canvas, FTitle.get(), r, r.Top);
  r.Top += DrawTitle(canvas, FSubTitle.get(), r, r.Top);
  const int subFootH = TextLinesHeight(canvas, FSubFoot.get());
  DrawTitle(canvas, FSubFoot.get(), r, r.Bottom - subFootH);
  r.Bottom -= subFootH;
  const int footH = TextLinesHeight(canvas, FFoot.get());
  DrawTitle(canvas, FFoot.get(), r, r.Bottom - footH);
  r.Bottom -= footH;
  if (FTitle->Showing() || FSubTitle->Showing()) r.Top += 4;
  if (footH + subFootH > 0) r.Bottom -= 4;
}

void TCustomPlotPanel::DrawLegendBox(gfx::TCanvas* canvas, gfx::TRect& r) const {
  const LegendLayout legend = LayoutLegend(
      canvas, this,
      FLegend->Alignment() == laTop || FLegend->Alignment() == laBottom ? r.Width()
                                                                        : r.Width() / 3);
  if (legend.Items.empty()) return;
  constexpr int gap = 8;
  int lx = 0, ly = 0;
  switch (FLegend->Alignment()) {
    case laTop:
      lx = r.Left + (r.Width() - legend.Width) / 2;
      ly = r.Top;
      r.Top += legend.Height + gap;
      break;
    case laBottom:
      lx = r.Left + (r.Width() - legend.Width) / 2;
      ly = r.Bottom - legend.Height;
      r.Bottom -= legend.Height + gap;
      break;
    case laLeft:
      lx = r.Left;
      ly = r.Top + (r.Height() - legend.Height) / 2;
      r.Left += legend.Width + gap;
      break;
    case laRight:
      lx = r.Right - legend.Width;
      ly = r.Top + (r.Height() - legend.Height) / 2;
      r.Right -= legend.Width + gap;
      break;
  }
  DrawLegend(canvas, this, legend, lx, ly);
}

// A value axis shows when visible and some series stands on it (or the
// chart has no series at all).
bool TCustomPlotPanel::ValueAxisShown(const TChartAxis* a) const {
  if (!a->Visible()) return false;
  if (FSeries.empty()) return true;
  const TVertAxis which = a->Kind() == akRightAxis ? aRightAxis : aLeftAxis;
  for (const TChartSeries* series : FSeries)
    if (series->UsesAxes() && series->VertAxis() == which) return true;
  return false;
}

// Axes: the space their labels and titles take, then the plot.
void TCustomPlotPanel::LayoutAxes(gfx::TCanvas* canvas, const gfx::TRect& r,
                                  TPlotAxesLayout& layout) const {
  TChartScales& s = layout.Scales;
  s = ScalesFor(r);
  const bool dateTime = FBottomAxis->IsDateTime();
  TChartAxis* left = FLeftAxis.get();
  TChartAxis* right = FRightAxis.get();
  TChartAxis* bottom = FBottomAxis.get();
  canvas->Font()->Assign(bottom->LabelsFont());
  const int bottomLabelH = canvas->TextHeight(QStringLiteral("0"));
  canvas->Font()->Assign(left->LabelsFont());
  const int halfLeftLabel = canvas->TextHeight(QStringLiteral("0")) / 2;
  canvas->Font()->Assign(right->LabelsFont());
  const int halfLabel = std::max(halfLeftLabel, canvas->TextHeight(QStringLiteral("0")) / 2);

  TRect plot = r;
  // The 3D view reaches back up and to the right of the front plane.
  const int depth =
      FView3D ? std::max(0, std::min(r.Width(), r.Height()) * FChart3DPercent / 200) : 0;
  plot.Top += depth;
  plot.Right -= depth;
  plot.Top += halfLabel;  // room for the top value label
  if (bottom->Visible())
    plot.Bottom -= kTick + kLabelGap + bottomLabelH +
                   (AxisTitleShows(bottom) ? kTitleGap + AxisTitleHeight(canvas, bottom) : 0);
  else
    plot.Bottom -= halfLabel;
  // Two rounds: the labels' widths narrow the plot, which may change the ticks.
  for (int round = 0; round < 2; ++round) {
    TRect p = plot;
    if (ValueAxisShown(left)) {
      if (!PointLabels(this, left, layout.LeftTicks, canvas))
        layout.LeftTicks = MakeTicks(canvas, left, false, s.LeftMin, s.LeftMax, p.Height());
      p.Left += kTick + kLabelGap + layout.LeftTicks.MaxWidth +
                (AxisTitleShows(left) ? kTitleGap + AxisTitleHeight(canvas, left) : 0);
    }
    if (ValueAxisShown(right)) {
      layout.RightTicks = MakeTicks(canvas, right, false, s.RightMin, s.RightMax, p.Height());
      p.Right -= kTick + kLabelGap + layout.RightTicks.MaxWidth +
                 (AxisTitleShows(right) ? kTitleGap + AxisTitleHeight(canvas, right) : 0);
    }
    if (bottom->Visible()) {
      if (!PointLabels(this, bottom, layout.BottomTicks, canvas))
        layout.BottomTicks =
            MakeTicks(canvas, bottom, dateTime, s.XMin, s.XMax, std::max(p.Width(), 2));
      // Half a label may stick out past the plot's sides.
      const int half = layout.BottomTicks.MaxWidth / 2 + 1;
      p.Left = std::max(p.Left, r.Left + half);
      p.Right = std::min(p.Right, r.Right - half);
    }
    if (round == 1)
      plot = p;
    else
      s.Plot = p;
  }
  if (plot.Right < plot.Left + 2) plot.Right = plot.Left + 2;
  if (plot.Bottom < plot.Top + 2) plot.Bottom = plot.Top + 2;
  s.Plot = plot;
  s.Depth = depth;
  s.ZBack = depth;
  // The box's picture may take the room the oblique depth was given.
  if (depth > 0)
    s.View =
        ViewFor(plot, depth, TRect{plot.Left, plot.Top - depth, plot.Right + depth, plot.Bottom});
  layout.Area = r;
  layout.Plot = plot;
  layout.Depth = depth;
}

// Plot area, grid and frame.
void TCustomPlotPanel::DrawPlotArea(gfx::TCanvas* canvas, const TPlotAxesLayout& layout) const {
  const TRect& plot = layout.Plot;
  const int depth = layout.Depth;
  const TChartScales& s = layout.Scales;
  const double l = plot.Left, t = plot.Top, r = plot.Right - 1, b = plot.Bottom - 1;
  // The grid lies on the back wall, where the viewer sees its inside.
  const bool backSeen = depth > 0 && s.View.Faces({{l, t, double(depth)},
                                                   {r, t, double(depth)},
                                                   {r, b, double(depth)},
                                                   {l, b, double(depth)}});
  if (depth > 0) {
    canvas->SetClipRect(CommonRect(layout.Area, canvas->ClipRect()));
    DrawWalls(canvas, s);
  } else if (FBackWall->Visible()) {
    canvas->Brush()->SetColor(FBackWall->Color());
    canvas->Brush()->SetStyle(gfx::bsSolid);
    canvas->FillRect(plot);
  }
  canvas->Pen()->SetColor(kGridColor);
  canvas->Pen()->SetStyle(gfx::psSolid);
  auto line = [&](const TPoint3D& from, const TPoint3D& to) {
    const gfx::TPoint a = s.View.Pixel(from), z = s.View.Pixel(to);
    canvas->MoveTo(a.X, a.Y);
    canvas->LineTo(z.X, z.Y);
  };
  const double back = depth;
  if (depth == 0 || backSeen) {
    if (FBottomAxis->Visible() && FBottomAxis->GridVisible())
      for (double v : layout.BottomTicks.Values) {
        const double x = double(std::lround(s.XPos(v)));
        line({x, t, back}, {x, b + (depth > 0 ? 0 : 1), back});
      }
    auto hgrid = [&](const TChartAxis* a, const Ticks& ticks, TVertAxis which) {
      if (!ValueAxisShown(a) || !a->GridVisible()) return;
      for (double v : ticks.Values) {
        const double y = double(std::lround(s.YPos(which, v)));
        line({l, y, back}, {r + (depth > 0 ? 0 : 1), y, back});
      }
    };
    hgrid(FLeftAxis.get(), layout.LeftTicks, aLeftAxis);
    hgrid(FRightAxis.get(), layout.RightTicks, aRightAxis);
  }

  // Frame: the whole plot in 2D, the axis lines of the front plane in 3D.
  canvas->Pen()->SetColor(kAxisColor);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(gfx::psSolid);
  if (depth > 0) {
    line({l, t, 0}, {l, b, 0});
    line({l, b, 0}, {r + 1, b, 0});
  } else {
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->Rectangle(plot);
    canvas->Brush()->SetStyle(gfx::bsSolid);
  }
}

// Series: their lines clip themselves to the plot; markers of points on
// the plot's edge show whole.
void TCustomPlotPanel::DrawSeriesInPlot(gfx::TCanvas* canvas, const TPlotAxesLayout& layout,
                                        const gfx::TRect& oldClip) const {
  const TRect& plot = layout.Plot;
  const int depth = layout.Depth;
  if (depth > 0) {
    DrawSeriesInDepth(canvas, layout, oldClip);
  } else {
    int reach = 0;
    for (const TChartSeries* series : FSeries)
      if (auto* line = dynamic_cast<const TCustomSeries*>(series))
        reach = std::max(reach, line->PointerVisible() ? line->PointerSize() + 1 : 0);
    canvas->SetClipRect(gfx::Rect(std::max(plot.Left - reach, oldClip.Left),
                                  std::max(plot.Top - reach, oldClip.Top),
                                  std::min(plot.Right + reach, oldClip.Right),
                                  std::min(plot.Bottom + reach, oldClip.Bottom)));
    for (const TChartSeries* series : FSeries)
      if (series->Visible()) series->Draw(canvas, layout.Scales);
  }
  canvas->SetClipRect(oldClip);
  for (const TChartSeries* series : FSeries) series->DrawMarks(canvas);
  canvas->SetAntiAlias(false);
}

// In 3D each shown series stands in a slice of the depth of its own, the
// first at the front; the slices are drawn from the farthest to the nearest.
void TCustomPlotPanel::DrawSeriesInDepth(gfx::TCanvas* canvas, const TPlotAxesLayout& layout,
                                         const gfx::TRect& oldClip) const {
  canvas->SetClipRect(CommonRect(layout.Area, oldClip));
  std::vector<const TChartSeries*> shown;
  for (const TChartSeries* series : FSeries)
    if (series->Visible()) shown.push_back(series);
  const double slice = double(layout.Depth) / double(std::max<std::size_t>(shown.size(), 1));
  const double gap = shown.size() > 1 ? slice / 8 : 0;
  std::vector<std::pair<double, TChartScales>> slices;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    TChartScales s = layout.Scales;
    s.ZFront = slice * double(i) + gap;
    s.ZBack = slice * double(i + 1) - gap;
    const TRect& plot = layout.Plot;
    const double distance = s.View.Distance(TPoint3D{
        (plot.Left + plot.Right) / 2.0, (plot.Top + plot.Bottom) / 2.0, (s.ZFront + s.ZBack) / 2});
    slices.emplace_back(distance, s);
  }
  std::vector<std::size_t> order(shown.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return slices[a].first > slices[b].first; });
  for (std::size_t i : order) shown[i]->Draw(canvas, slices[i].second);
}

// A value axis's ticks, labels and title.
void TCustomPlotPanel::DrawValueAxisLabels(gfx::TCanvas* canvas, const gfx::TRect& rect,
                                           const TPlotAxesLayout& layout, TVertAxis which) const {
  const bool isLeft = which == aLeftAxis;
  const TChartAxis* a = isLeft ? FLeftAxis.get() : FRightAxis.get();
  if (!ValueAxisShown(a)) return;
  const Ticks& t = isLeft ? layout.LeftTicks : layout.RightTicks;
  const TRect& plot = layout.Plot;
  const int x = isLeft ? plot.Left : plot.Right - 1;
  canvas->Font()->Assign(a->LabelsFont());
  canvas->Pen()->SetColor(kAxisColor);
  int lastTop = INT32_MAX;
  for (size_t i = 0; i < t.Values.size(); ++i) {
    // Beside the box's side wherever the 3D view puts it: at the front
    // plane's edge, or at the back's where that reaches farther out.
    const double vy = double(std::lround(layout.Scales.YPos(which, t.Values[i])));
    const gfx::TPoint at = layout.Scales.View.Pixel({double(x), vy, 0});
    const gfx::TPoint back = layout.Scales.View.Pixel({double(x), vy, double(layout.Depth)});
    const int y = at.Y, ax = isLeft ? std::min(at.X, back.X) : std::max(at.X, back.X);
    canvas->MoveTo(isLeft ? ax - kTick : ax + 1, y);
    canvas->LineTo(isLeft ? ax : ax + 1 + kTick, y);
    const int w = canvas->TextWidth(t.Labels[i]);
    int ty = y - t.Height / 2;
    ty = std::clamp(ty, rect.Top, rect.Bottom - t.Height);
    if (ty + t.Height > lastTop) continue;  // would overlap the label above
    const int tx = isLeft ? ax - kTick - kLabelGap - w : ax + 1 + kTick + kLabelGap;
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->TextOut(tx, ty, t.Labels[i]);
    canvas->Brush()->SetStyle(gfx::bsSolid);
    lastTop = ty;
  }
  if (AxisTitleShows(a)) {
    const int th = AxisTitleHeight(canvas, a);
    const int cx = isLeft ? x - kTick - kLabelGap - t.MaxWidth - kTitleGap - th / 2
                          : x + 1 + kTick + kLabelGap + t.MaxWidth + kTitleGap + th / 2;
    DrawRotatedText(canvas, a->Title()->Font(), cx, (plot.Top + plot.Bottom) / 2,
                    a->Title()->Caption(), isLeft);
  }
}

// The bottom axis's ticks, labels and title.
void TCustomPlotPanel::DrawBottomAxisLabels(gfx::TCanvas* canvas, const gfx::TRect& rect,
                                            const TPlotAxesLayout& layout) const {
  const TChartAxis* bottom = FBottomAxis.get();
  if (!bottom->Visible()) return;
  const Ticks& ticks = layout.BottomTicks;
  const TRect& plot = layout.Plot;
  canvas->Font()->Assign(bottom->LabelsFont());
  const int y = plot.Bottom - 1;
  int lastRight = INT32_MIN;
  int lastLeft = INT32_MAX;
  for (size_t i = 0; i < ticks.Values.size(); ++i) {
    const double vx = double(std::lround(layout.Scales.XPos(ticks.Values[i])));
    const gfx::TPoint at = layout.Scales.View.Pixel({vx, double(y), 0});
    const gfx::TPoint back = layout.Scales.View.Pixel({vx, double(y), double(layout.Depth)});
    const int x = at.X, ay = std::max(at.Y, back.Y);
    canvas->MoveTo(x, ay + 1);
    canvas->LineTo(x, ay + 1 + kTick);
    const int w = canvas->TextWidth(ticks.Labels[i]);
    const int tx = std::clamp(x - w / 2, rect.Left, std::max(rect.Left, rect.Right - w));
    // A view turned past the side runs the axis right to left.
    if (tx < lastRight + 4 && tx + w + 4 > lastLeft) continue;  // would overlap the label before
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->TextOut(tx, ay + 1 + kTick + kLabelGap, ticks.Labels[i]);
    canvas->Brush()->SetStyle(gfx::bsSolid);
    lastRight = tx + w;
    lastLeft = tx;
  }
  if (AxisTitleShows(bottom)) {
    canvas->Font()->Assign(bottom->Title()->Font());
    const String cap = bottom->Title()->Caption();
    const int w = canvas->TextWidth(cap);
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->TextOut((plot.Left + plot.Right - w) / 2,
                    y + 1 + kTick + kLabelGap + ticks.Height + kTitleGap, cap);
    canvas->Brush()->SetStyle(gfx::bsSolid);
  }
}

// The back, left and bottom walls, each seen from inside the box; a wall
// whose outside the viewer sees is left out, so it hides nothing.
void TCustomPlotPanel::DrawWalls(gfx::TCanvas* canvas, const TChartScales& s) const {
  canvas->Pen()->SetColor(kAxisColor);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  const double l = s.Plot.Left, t = s.Plot.Top, r = s.Plot.Right - 1, b = s.Plot.Bottom - 1;
  const double d = s.Depth;
  const TFace3D backWall = {{l, t, d}, {r, t, d}, {r, b, d}, {l, b, d}};
  const TFace3D leftWall = {{l, t, 0}, {l, t, d}, {l, b, d}, {l, b, 0}};
  const TFace3D bottomWall = {{l, b, d}, {r, b, d}, {r, b, 0}, {l, b, 0}};
  const struct {
    const TFace3D& Face;
    const TChartWall* Wall;
    bool Side;
  } walls[] = {{backWall, FBackWall.get(), false},
               {leftWall, FLeftWall.get(), true},
               {bottomWall, FBottomWall.get(), true}};
  for (const auto& w : walls) {
    if (!w.Wall->Visible() || (w.Side && !FView3DWalls) || !s.View.Faces(w.Face)) continue;
    canvas->Brush()->SetColor(w.Wall->Color());
    canvas->Polygon(s.View.Pixels(w.Face));
  }
}

}  // namespace charts
