// The chart's parts: titles, axes and legend, with their published properties.
#include <algorithm>
#include <cmath>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/color.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"

namespace charts {

// Stores the settings of a chart's titles, axes, legend, walls and 3D view, and tells the chart
// when one of them changes. A setter stores its value and calls Changed, which leads to the
// chart's PartChanged; setters for fonts, title text and nested titles only copy, because those
// objects report their own changes. Assign copies settings from a part of the same class and
// leaves other sources to the base class. TChartAxis also computes: CalcRange turns the stored
// limits, the automatic flags and the range of the series data into the limits to use, and zooming
// feeds new limits back through SetMinMax.
RTL_DEFINE_ENUM(TLegendAlignment, "laLeft", "laRight", "laTop", "laBottom")
RTL_DEFINE_ENUM(TLegendStyle, "lsAuto", "lsSeries", "lsValues", "lsLastValues")
RTL_DEFINE_ENUM(TVertAxis, "aLeftAxis", "aRightAxis")
RTL_DEFINE_ENUM(THorizAxis, "aTopAxis", "aBottomAxis")
RTL_DEFINE_ENUM(TSeriesPointerStyle, "psRectangle", "psCircle", "psTriangle", "psDownTriangle",
                "psCross", "psDiagCross", "psStar", "psDiamond", "psSmallDot")
RTL_DEFINE_ENUM(TSeriesMarksStyle, "smsValue", "smsPercent", "smsLabel", "smsLabelPercent",
                "smsLabelValue", "smsLegend", "smsPercentTotal", "smsLabelPercentTotal",
                "smsXValue")
RTL_DEFINE_ENUM(TAxisLabelStyle, "talAuto", "talNone", "talValue", "talMark", "talText")
RTL_DEFINE_ENUM(TChartShapeStyle, "chasRectangle", "chasCircle")
RTL_DEFINE_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

namespace {

// Chart text defaults: Tahoma 8 in black.
std::unique_ptr<gfx::TFont> NewChartFont(gfx::TColor color = gfx::clBlack) {
  // The caller owns the font. No OnChange handler is attached yet, so these settings notify
  // nobody; the part that receives the font hooks it afterwards with Watch.
  auto font = std::make_unique<gfx::TFont>();
  font->SetName(QStringLiteral("Tahoma"));
  font->SetSize(8);
  font->SetColor(color);
  return font;
}

}  // namespace

// ------------------------------------------------------------------ parts ---

RTL_CLASS_INFO(TChartPart, rtl::TPersistent)
void TChartPart::DescribeClass(rtl::TClassBuilder<TChartPart>&) {}

// The owner is the component that stands for the chart, not the panel object itself. A part
// without a chart has no owner.
rtl::TPersistent* TChartPart::GetOwner() const {
  return FChart ? FChart->PanelComponent() : nullptr;
}

// A part may exist without a chart; its changes are then stored but reported to nobody.
void TChartPart::Changed() {
  if (FChart) FChart->PartChanged();
}

// The handler keeps a plain pointer to this part and replaces any handler the font had, so use it
// only on fonts the part owns. It is also the reason the font setters don't call Changed
// themselves.
void TChartPart::Watch(gfx::TFont* font) {
  font->OnChange = [this](gfx::TGraphicsObject*) { Changed(); };
}

// ------------------------------------------------------------------ title ---

RTL_CLASS_INFO(TChartTitle, TChartPart)
void TChartTitle::DescribeClass(rtl::TClassBuilder<TChartTitle>& c) {
  c.Property("Alignment", &TChartTitle::Alignment, &TChartTitle::SetAlignment).Default(taCenter);
  c.Property("Font", &TChartTitle::Font, &TChartTitle::SetFont);
  c.Property("Text", &TChartTitle::Text, &TChartTitle::SetText);
  c.Property("Visible", &TChartTitle::Visible, &TChartTitle::SetVisible).Default(true);
}

// Both the lines and the font are hooked here, so edits made directly on them reach the chart just
// like calls to the setters.
TChartTitle::TChartTitle(TCustomPlotPanel* chart)
    : TChartPart(chart), FText(std::make_unique<rtl::TStringList>()), FFont(NewChartFont()) {
  FText->OnChange = [this](rtl::TObject*) { Changed(); };
  Watch(FFont.get());
}

// Unhooks the list before the members are destroyed, so that nothing it does on its way out can
// call Changed on a half-destroyed title.
TChartTitle::~TChartTitle() { FText->OnChange = nullptr; }

// Text and font are copied into the objects this title already owns, which keeps their change
// handlers in place. The plain fields are written directly, so the Changed at the end is what
// reports them.
void TChartTitle::Assign(rtl::TPersistent* source) {
  if (auto* t = dynamic_cast<TChartTitle*>(source)) {
    FText->Assign(t->FText.get());
    FFont->Assign(t->FFont.get());
    FVisible = t->FVisible;
    FAlignment = t->FAlignment;
    Changed();
    return;
  }
  TChartPart::Assign(source);
}

// Copies the lines; the caller keeps its own list. The notification comes from the OnChange
// handler set in the constructor.
void TChartTitle::SetText(rtl::TStrings* value) { FText->Assign(value); }

void TChartTitle::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed();
}

void TChartTitle::SetFont(gfx::TFont* value) { FFont->Assign(value); }

void TChartTitle::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Changed();
}

// Joins the lines without a trailing break: "A" and "B" give "A\nB", and an empty list gives an
// empty string.
String TChartTitle::Caption() const {
  QStringList lines;
  for (int i = 0; i < FText->Count(); ++i) lines << FText->Get(i);
  return lines.join(QLatin1Char('\n'));
}

bool TChartTitle::Showing() const {
  // Blank lines still take their room (a title of spaces keeps a gap).
  if (!FVisible) return false;
  // One line with at least one character is enough. A single empty line hides the title, a line
  // holding one space shows it, and so does an empty line followed by "x".
  for (int i = 0; i < FText->Count(); ++i)
    if (!FText->Get(i).isEmpty()) return true;
  return false;
}

// ------------------------------------------------------------- axis title ---

RTL_CLASS_INFO(TChartAxisTitle, TChartPart)
void TChartAxisTitle::DescribeClass(rtl::TClassBuilder<TChartAxisTitle>& c) {
  c.Property("Caption", &TChartAxisTitle::Caption, &TChartAxisTitle::SetCaption);
  c.Property("Font", &TChartAxisTitle::Font, &TChartAxisTitle::SetFont);
  c.Property("Visible", &TChartAxisTitle::Visible, &TChartAxisTitle::SetVisible).Default(true);
}

TChartAxisTitle::TChartAxisTitle(TCustomPlotPanel* chart)
    : TChartPart(chart), FFont(NewChartFont()) {
  Watch(FFont.get());
}

TChartAxisTitle::~TChartAxisTitle() = default;

// As with TChartTitle, the font is copied into the existing object so that it stays watched.
void TChartAxisTitle::Assign(rtl::TPersistent* source) {
  if (auto* t = dynamic_cast<TChartAxisTitle*>(source)) {
    FCaption = t->FCaption;
    FVisible = t->FVisible;
    FFont->Assign(t->FFont.get());
    Changed();
    return;
  }
  TChartPart::Assign(source);
}

void TChartAxisTitle::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  Changed();
}

void TChartAxisTitle::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed();
}

void TChartAxisTitle::SetFont(gfx::TFont* value) { FFont->Assign(value); }

// ------------------------------------------------------------------- axis ---

RTL_CLASS_INFO(TChartAxis, TChartPart)
void TChartAxis::DescribeClass(rtl::TClassBuilder<TChartAxis>& c) {
  // SetAutomatic overwrites the flags of both ends, so a value for Automatic has to be applied
  // before the values for the single ends, or it would wipe them out.
  c.Property("Automatic", &TChartAxis::Automatic, &TChartAxis::SetAutomatic).Default(true);
  c.Property("AutomaticMaximum", &TChartAxis::AutomaticMaximum, &TChartAxis::SetAutomaticMaximum)
      .Default(true);
  c.Property("AutomaticMinimum", &TChartAxis::AutomaticMinimum, &TChartAxis::SetAutomaticMinimum)
      .Default(true);
  // The format is a string with its own test for the default, AxisValuesFormatStored, instead of a
  // fixed Default value.
  c.Property("AxisValuesFormat", &TChartAxis::AxisValuesFormat, &TChartAxis::SetAxisValuesFormat)
      .Stored(&TChartAxis::AxisValuesFormatStored);
  c.Property("DateTimeFormat", &TChartAxis::DateTimeFormat, &TChartAxis::SetDateTimeFormat);
  c.Property("GridVisible", &TChartAxis::GridVisible, &TChartAxis::SetGridVisible).Default(true);
  c.Property("LabelStyle", &TChartAxis::LabelStyle, &TChartAxis::SetLabelStyle).Default(talAuto);
  c.Property("Increment", &TChartAxis::Increment, &TChartAxis::SetIncrement);
  c.Property("LabelsFont", &TChartAxis::LabelsFont, &TChartAxis::SetLabelsFont);
  c.Property("Maximum", &TChartAxis::Maximum, &TChartAxis::SetMaximum);
  c.Property("Minimum", &TChartAxis::Minimum, &TChartAxis::SetMinimum);
  c.Property("Title", &TChartAxis::Title, &TChartAxis::SetTitle);
  c.Property("Visible", &TChartAxis::Visible, &TChartAxis::SetVisible).Default(true);
}

// The title is given the chart, not the axis, so its changes go straight to the chart without
// passing through the axis.
TChartAxis::TChartAxis(TCustomPlotPanel* chart, TAxisKind kind)
    : TChartPart(chart),
      FKind(kind),
      FTitle(std::make_unique<TChartAxisTitle>(chart)),
      FLabelsFont(NewChartFont()) {
  Watch(FLabelsFont.get());
}

TChartAxis::~TChartAxis() = default;

// FKind is not copied: a right axis that takes over the settings of a left one stays a right axis
// and still reads the series assigned to the right.
void TChartAxis::Assign(rtl::TPersistent* source) {
  if (auto* a = dynamic_cast<TChartAxis*>(source)) {
    FAutomatic = a->FAutomatic;
    FAutomaticMinimum = a->FAutomaticMinimum;
    FAutomaticMaximum = a->FAutomaticMaximum;
    FMinimum = a->FMinimum;
    FMaximum = a->FMaximum;
    FVisible = a->FVisible;
    FIncrement = a->FIncrement;
    FAxisValuesFormat = a->FAxisValuesFormat;
    FDateTimeFormat = a->FDateTimeFormat;
    FTitle->Assign(a->FTitle.get());
    FLabelsFont->Assign(a->FLabelsFont.get());
    FGridVisible = a->FGridVisible;
    FLabelStyle = a->FLabelStyle;
    Changed();
    return;
  }
  TChartPart::Assign(source);
}

// Switching the whole axis switches both ends with it.
void TChartAxis::SetAutomatic(bool value) {
  // All three flags are compared because the ends can be switched on their own. With FAutomatic
  // already true but the minimum fixed, SetAutomatic(true) must still release the minimum.
  if (value == FAutomatic && value == FAutomaticMinimum && value == FAutomaticMaximum) return;
  FAutomatic = value;
  FAutomaticMinimum = value;
  FAutomaticMaximum = value;
  Changed();
}

// Leaves FAutomatic alone. While that flag is off, switching an end to automatic is remembered but
// has no effect in CalcRange.
void TChartAxis::SetAutomaticMinimum(bool value) {
  if (value == FAutomaticMinimum) return;
  FAutomaticMinimum = value;
  Changed();
}

void TChartAxis::SetAutomaticMaximum(bool value) {
  if (value == FAutomaticMaximum) return;
  FAutomaticMaximum = value;
  Changed();
}

// Stores the value unchecked and leaves the automatic flags as they are, so it shows only when
// this end is not automatic. CalcRange deals with limits that are reversed or not finite, which
// lets the two ends be set in either order.
void TChartAxis::SetMinimum(double value) {
  FMinimum = value;
  Changed();
}

void TChartAxis::SetMaximum(double value) {
  FMaximum = value;
  Changed();
}

void TChartAxis::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed();
}

// Zero stands for "no usable increment": negative values, NaN and infinity all become 0, so
// readers need to test for that one value only.
void TChartAxis::SetIncrement(double value) {
  FIncrement = std::isfinite(value) && value > 0 ? value : 0;
  Changed();
}

void TChartAxis::SetAxisValuesFormat(const String& value) {
  FAxisValuesFormat = value;
  Changed();
}

bool TChartAxis::AxisValuesFormatStored() const {
  return FAxisValuesFormat != kDefaultValuesFormat;
}

void TChartAxis::SetDateTimeFormat(const String& value) {
  FDateTimeFormat = value;
  Changed();
}

// Copies into the axis's own title object; the pointer passed in is not kept.
void TChartAxis::SetTitle(TChartAxisTitle* value) { FTitle->Assign(value); }

void TChartAxis::SetLabelsFont(gfx::TFont* value) { FLabelsFont->Assign(value); }

void TChartAxis::SetLabelStyle(TAxisLabelStyle value) {
  FLabelStyle = value;
  Changed();
}

void TChartAxis::SetGridVisible(bool value) {
  if (value == FGridVisible) return;
  FGridVisible = value;
  Changed();
}

// Accepts the ends in either order: (8, 3) is stored as 3 to 8. The automatic flags must go off as
// well, or CalcRange would replace the new limits with the data range. Zooming and scrolling rely
// on this.
void TChartAxis::SetMinMax(double min, double max) {
  if (min > max) std::swap(min, max);
  FMinimum = min;
  FMaximum = max;
  FAutomatic = false;
  FAutomaticMinimum = false;
  FAutomaticMaximum = false;
  Changed();
}

// Merges the ranges of the visible series that belong to this axis. Returns false, with min and
// max untouched, when there is no chart or no series supplies a range, so callers must check the
// result.
bool TChartAxis::DataRange(double& min, double& max) const {
  const TCustomPlotPanel* chart = ParentChart();
  bool any = false;
  if (!chart) return false;
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    const TChartSeries* s = chart->Series(i);
    if (!s->Visible()) continue;
    // A horizontal axis takes in all visible series; a vertical one only those assigned to its
    // side.
    if (!Horizontal() && s->VertAxis() != (FKind == akRightAxis ? aRightAxis : aLeftAxis)) continue;
    double lo = 0, hi = 0;
    if (!s->AxisRange(Horizontal(), lo, hi)) continue;
    // The first range is taken as it is. Starting from 0 instead would drag zero into the result:
    // series spanning 5 to 8 and 7 to 12 must give 5 to 12, not 0 to 12.
    if (!any) {
      min = lo;
      max = hi;
      any = true;
    } else {
      min = std::min(min, lo);
      max = std::max(max, hi);
    }
  }
  return any;
}

// Freezes the present data range into the stored limits but leaves the automatic flags alone. An
// automatic end goes on following the data, and the stored value counts once that end is fixed.
// Without data nothing changes.
void TChartAxis::AdjustMaxMin() {
  double lo = 0, hi = 0;
  if (!DataRange(lo, hi)) return;
  FMinimum = lo;
  FMaximum = hi;
  Changed();
}

// True only when there is at least one series that uses axes and all such series have dates along
// the horizontal axis. Hidden series count too, unlike in DataRange.
bool TChartAxis::IsDateTime() const {
  const TCustomPlotPanel* chart = ParentChart();
  if (!chart || !Horizontal()) return false;
  bool any = false;
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    const TChartSeries* s = chart->Series(i);
    if (!s->UsesAxes()) continue;
    // A series with horizontal values has its Y values along this axis, so the Y flag decides
    // there and the X flag otherwise. One series without dates settles the answer.
    if (s->HorizontalValues() ? !s->YValuesDateTime() : !s->XValuesDateTime()) return false;
    any = true;
  }
  return any;
}

// Starts from the stored limits, which remain in force for fixed ends and also for automatic ends
// when there is no data. The results are always handed out in ascending order, and the stored
// fields are not changed.
void TChartAxis::CalcRange(double& min, double& max) const {
  min = FMinimum;
  max = FMaximum;
  // An end follows the data while the axis and that end are automatic.
  const bool autoMin = FAutomatic && FAutomaticMinimum;
  const bool autoMax = FAutomatic && FAutomaticMaximum;
  if (autoMin || autoMax) {
    double lo = 0, hi = 0;
    if (DataRange(lo, hi)) {
      if (autoMin) min = lo;
      if (autoMax) max = hi;
    }
  }
  // The minimum is repaired first because the maximum falls back on it. NaN and 7 become 0 and 7;
  // 3 and infinity become 3 and 3, which is then widened below.
  if (!std::isfinite(min)) min = 0;
  if (!std::isfinite(max)) max = min;
  // One fixed end can lie beyond the data: a fixed minimum of 10 with data up to 4 gives 4 to 10.
  if (min > max) std::swap(min, max);
  // Widens an empty or nearly empty range, since converting between values and pixels needs a span
  // to divide by. The tolerance grows with the size of the values, and "<=" also catches 0 to 0.
  // Data at 5 only gives 4 to 6, or 4.5 to 5.5 on a date axis.
  if (max - min <= std::max(std::abs(min), std::abs(max)) * 1e-12) {
    const double half = IsDateTime() ? 0.5 : 1.0;
    min -= half;
    max += half;
  }
}

// ----------------------------------------------------------------- legend ---

RTL_CLASS_INFO(TChartLegend, TChartPart)
void TChartLegend::DescribeClass(rtl::TClassBuilder<TChartLegend>& c) {
  c.Property("Alignment", &TChartLegend::Alignment, &TChartLegend::SetAlignment).Default(laRight);
  c.Property("Font", &TChartLegend::Font, &TChartLegend::SetFont);
  c.Property("LegendStyle", &TChartLegend::LegendStyle, &TChartLegend::SetLegendStyle)
      .Default(lsAuto);
  c.Property("SymbolWidth", &TChartLegend::SymbolWidth, &TChartLegend::SetSymbolWidth).Default(20);
  c.Property("Title", &TChartLegend::Title, &TChartLegend::SetTitle);
  c.Property("Visible", &TChartLegend::Visible, &TChartLegend::SetVisible).Default(true);
}

// The legend's heading is a full TChartTitle with its own text, font and visibility, and it
// reports directly to the chart.
TChartLegend::TChartLegend(TCustomPlotPanel* chart)
    : TChartPart(chart), FFont(NewChartFont()), FTitle(std::make_unique<TChartTitle>(chart)) {
  Watch(FFont.get());
}

TChartLegend::~TChartLegend() = default;

// The nested font and title are copied by value into the legend's own objects, so the two legends
// share nothing afterwards.
void TChartLegend::Assign(rtl::TPersistent* source) {
  if (auto* l = dynamic_cast<TChartLegend*>(source)) {
    FVisible = l->FVisible;
    FAlignment = l->FAlignment;
    FLegendStyle = l->FLegendStyle;
    FFont->Assign(l->FFont.get());
    FSymbolWidth = l->FSymbolWidth;
    FTitle->Assign(l->FTitle.get());
    Changed();
    return;
  }
  TChartPart::Assign(source);
}

void TChartLegend::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed();
}

void TChartLegend::SetAlignment(TLegendAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Changed();
}

void TChartLegend::SetLegendStyle(TLegendStyle value) {
  if (value == FLegendStyle) return;
  FLegendStyle = value;
  Changed();
}

void TChartLegend::SetFont(gfx::TFont* value) { FFont->Assign(value); }

// Values outside 0 to 1000 are pulled to the nearer limit: -5 becomes 0 and 5000 becomes 1000.
void TChartLegend::SetSymbolWidth(int value) {
  FSymbolWidth = std::clamp(value, 0, 1000);
  Changed();
}

void TChartLegend::SetTitle(TChartTitle* value) { FTitle->Assign(value); }

// ------------------------------------------------------------------- wall ---

RTL_CLASS_INFO(TChartWall, TChartPart)
void TChartWall::DescribeClass(rtl::TClassBuilder<TChartWall>& c) {
  c.Property("Color", &TChartWall::Color, &TChartWall::SetColor)
      .Type(gfx::TypeInfoColor())
      .NoDefault();
  c.Property("Visible", &TChartWall::Visible, &TChartWall::SetVisible).Default(true);
}

// The colour comes from the caller because the walls of one chart start out with different
// colours.
TChartWall::TChartWall(TCustomPlotPanel* chart, TColor color) : TChartPart(chart), FColor(color) {}

void TChartWall::Assign(rtl::TPersistent* source) {
  if (auto* w = dynamic_cast<TChartWall*>(source)) {
    FColor = w->FColor;
    FVisible = w->FVisible;
    Changed();
    return;
  }
  TChartPart::Assign(source);
}

// There is no test for an equal value here, so setting the same colour again still notifies the
// chart.
void TChartWall::SetColor(TColor value) {
  FColor = value;
  Changed();
}

void TChartWall::SetVisible(bool value) {
  FVisible = value;
  Changed();
}

// ------------------------------------------------------------ 3D options ---

RTL_CLASS_INFO(TView3DOptions, TChartPart)
void TView3DOptions::DescribeClass(rtl::TClassBuilder<TView3DOptions>& c) {
  using C = TView3DOptions;
  c.Property("Elevation", &C::Elevation, &C::SetElevation).Default(345);
  c.Property("Orthogonal", &C::Orthogonal, &C::SetOrthogonal).Default(true);
  c.Property("Perspective", &C::Perspective, &C::SetPerspective).Default(15);
  c.Property("Rotation", &C::Rotation, &C::SetRotation).Default(345);
  c.Property("Zoom", &C::Zoom, &C::SetZoom).Default(100);
}

// Writes the fields directly rather than through the setters, so the plain values are reported
// with one Changed instead of five.
void TView3DOptions::Assign(rtl::TPersistent* source) {
  if (auto* o = dynamic_cast<TView3DOptions*>(source)) {
    FOrthogonal = o->FOrthogonal;
    FRotation = o->FRotation;
    FElevation = o->FElevation;
    FZoom = o->FZoom;
    FPerspective = o->FPerspective;
    Changed();
    return;
  }
  TChartPart::Assign(source);
}

void TView3DOptions::SetOrthogonal(bool value) {
  FOrthogonal = value;
  Changed();
}

// The number is stored as given, with no wrapping or limit; code that uses the angle must accept
// any int. The same goes for elevation, zoom and perspective.
void TView3DOptions::SetRotation(int value) {
  FRotation = value;
  Changed();
}

void TView3DOptions::SetElevation(int value) {
  FElevation = value;
  Changed();
}

void TView3DOptions::SetZoom(int value) {
  FZoom = value;
  Changed();
}

void TView3DOptions::SetPerspective(int value) {
  FPerspective = value;
  Changed();
}

}  // namespace charts
