// The chart's parts: titles, axes and legend, with their published properties.
#include <algorithm>
#include <cmath>

#include "platform/chart/chart.h"
#include "platform/graphics/color.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"

namespace charts {

RTL_DEFINE_ENUM(TLegendAlignment, "laTop", "laBottom", "laLeft", "laRight")
RTL_DEFINE_ENUM(TVertAxis, "aLeftAxis", "aRightAxis")
RTL_DEFINE_ENUM(TSeriesPointerStyle, "psRectangle", "psTriangle", "psCircle", "psDiamond")

namespace {

// Chart text defaults: Tahoma 8 in black.
std::unique_ptr<gfx::TFont> NewChartFont(gfx::TColor color = gfx::clBlack) {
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

rtl::TPersistent* TChartPart::GetOwner() const { return FChart; }

void TChartPart::Changed() {
  if (FChart) FChart->PartChanged();
}

void TChartPart::Watch(gfx::TFont* font) {
  font->OnChange = [this](gfx::TGraphicsObject*) { Changed(); };
}

// ------------------------------------------------------------------ title ---

RTL_CLASS_INFO(TChartTitle, TChartPart)
void TChartTitle::DescribeClass(rtl::TClassBuilder<TChartTitle>& c) {
  c.Property("Alignment", &TChartTitle::Alignment, &TChartTitle::SetAlignment)
      .Default(ui::taCenter);
  c.Property("Font", &TChartTitle::Font, &TChartTitle::SetFont);
  c.Property("Text", &TChartTitle::Text, &TChartTitle::SetText);
  c.Property("Visible", &TChartTitle::Visible, &TChartTitle::SetVisible).Default(true);
}

TChartTitle::TChartTitle(TCustomChart* chart)
    : TChartPart(chart), FText(std::make_unique<rtl::TStringList>()), FFont(NewChartFont()) {
  FText->OnChange = [this](rtl::TObject*) { Changed(); };
  Watch(FFont.get());
}

TChartTitle::~TChartTitle() { FText->OnChange = nullptr; }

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

void TChartTitle::SetText(rtl::TStrings* value) { FText->Assign(value); }

void TChartTitle::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed();
}

void TChartTitle::SetFont(gfx::TFont* value) { FFont->Assign(value); }

void TChartTitle::SetAlignment(ui::TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Changed();
}

String TChartTitle::Caption() const {
  QStringList lines;
  for (int i = 0; i < FText->Count(); ++i) lines << FText->Get(i);
  return lines.join(QLatin1Char('\n'));
}

bool TChartTitle::Showing() const {
  // Blank lines still take their room (a title of spaces keeps a gap).
  if (!FVisible) return false;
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

TChartAxisTitle::TChartAxisTitle(TCustomChart* chart) : TChartPart(chart), FFont(NewChartFont()) {
  Watch(FFont.get());
}

TChartAxisTitle::~TChartAxisTitle() = default;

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
  c.Property("Automatic", &TChartAxis::Automatic, &TChartAxis::SetAutomatic).Default(true);
  c.Property("AutomaticMaximum", &TChartAxis::AutomaticMaximum, &TChartAxis::SetAutomaticMaximum)
      .Default(true);
  c.Property("AutomaticMinimum", &TChartAxis::AutomaticMinimum, &TChartAxis::SetAutomaticMinimum)
      .Default(true);
  c.Property("AxisValuesFormat", &TChartAxis::AxisValuesFormat, &TChartAxis::SetAxisValuesFormat);
  c.Property("DateTimeFormat", &TChartAxis::DateTimeFormat, &TChartAxis::SetDateTimeFormat);
  c.Property("GridVisible", &TChartAxis::GridVisible, &TChartAxis::SetGridVisible).Default(true);
  c.Property("Increment", &TChartAxis::Increment, &TChartAxis::SetIncrement);
  c.Property("LabelsFont", &TChartAxis::LabelsFont, &TChartAxis::SetLabelsFont);
  c.Property("Maximum", &TChartAxis::Maximum, &TChartAxis::SetMaximum);
  c.Property("Minimum", &TChartAxis::Minimum, &TChartAxis::SetMinimum);
  c.Property("Title", &TChartAxis::Title, &TChartAxis::SetTitle);
  c.Property("Visible", &TChartAxis::Visible, &TChartAxis::SetVisible).Default(true);
}

TChartAxis::TChartAxis(TCustomChart* chart, TAxisKind kind)
    : TChartPart(chart),
      FKind(kind),
      FTitle(std::make_unique<TChartAxisTitle>(chart)),
      FLabelsFont(NewChartFont()) {
  Watch(FLabelsFont.get());
}

TChartAxis::~TChartAxis() = default;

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
    Changed();
    return;
  }
  TChartPart::Assign(source);
}

// Switching the whole axis switches both ends with it.
void TChartAxis::SetAutomatic(bool value) {
  if (value == FAutomatic && value == FAutomaticMinimum && value == FAutomaticMaximum) return;
  FAutomatic = value;
  FAutomaticMinimum = value;
  FAutomaticMaximum = value;
  Changed();
}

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

void TChartAxis::SetIncrement(double value) {
  FIncrement = std::isfinite(value) && value > 0 ? value : 0;
  Changed();
}

void TChartAxis::SetAxisValuesFormat(const String& value) {
  FAxisValuesFormat = value;
  Changed();
}

void TChartAxis::SetDateTimeFormat(const String& value) {
  FDateTimeFormat = value;
  Changed();
}

void TChartAxis::SetTitle(TChartAxisTitle* value) { FTitle->Assign(value); }

void TChartAxis::SetLabelsFont(gfx::TFont* value) { FLabelsFont->Assign(value); }

void TChartAxis::SetGridVisible(bool value) {
  if (value == FGridVisible) return;
  FGridVisible = value;
  Changed();
}

void TChartAxis::SetMinMax(double min, double max) {
  if (min > max) std::swap(min, max);
  FMinimum = min;
  FMaximum = max;
  FAutomatic = false;
  FAutomaticMinimum = false;
  FAutomaticMaximum = false;
  Changed();
}

bool TChartAxis::DataRange(double& min, double& max) const {
  const TCustomChart* chart = ParentChart();
  bool any = false;
  if (!chart) return false;
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    const TChartSeries* s = chart->Series(i);
    if (!s->Visible() || s->Count() == 0) continue;
    double lo = 0, hi = 0;
    switch (FKind) {
      case akBottomAxis:
      case akTopAxis:
        lo = s->MinXValue();
        hi = s->MaxXValue();
        break;
      case akLeftAxis:
        if (s->VertAxis() != aLeftAxis) continue;
        lo = s->MinYValue();
        hi = s->MaxYValue();
        break;
      case akRightAxis:
        if (s->VertAxis() != aRightAxis) continue;
        lo = s->MinYValue();
        hi = s->MaxYValue();
        break;
    }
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

void TChartAxis::AdjustMaxMin() {
  double lo = 0, hi = 0;
  if (!DataRange(lo, hi)) return;
  FMinimum = lo;
  FMaximum = hi;
  Changed();
}

bool TChartAxis::IsDateTime() const {
  const TCustomChart* chart = ParentChart();
  if (!chart || !Horizontal()) return false;
  bool any = false;
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    const TChartSeries* s = chart->Series(i);
    if (!s->XValuesDateTime()) return false;
    any = true;
  }
  return any;
}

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
  if (!std::isfinite(min)) min = 0;
  if (!std::isfinite(max)) max = min;
  if (min > max) std::swap(min, max);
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
  c.Property("SymbolWidth", &TChartLegend::SymbolWidth, &TChartLegend::SetSymbolWidth).Default(20);
  c.Property("Title", &TChartLegend::Title, &TChartLegend::SetTitle);
  c.Property("Visible", &TChartLegend::Visible, &TChartLegend::SetVisible).Default(true);
}

TChartLegend::TChartLegend(TCustomChart* chart)
    : TChartPart(chart), FFont(NewChartFont()), FTitle(std::make_unique<TChartTitle>(chart)) {
  Watch(FFont.get());
}

TChartLegend::~TChartLegend() = default;

void TChartLegend::Assign(rtl::TPersistent* source) {
  if (auto* l = dynamic_cast<TChartLegend*>(source)) {
    FVisible = l->FVisible;
    FAlignment = l->FAlignment;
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

void TChartLegend::SetFont(gfx::TFont* value) { FFont->Assign(value); }

void TChartLegend::SetSymbolWidth(int value) {
  FSymbolWidth = std::clamp(value, 0, 1000);
  Changed();
}

void TChartLegend::SetTitle(TChartTitle* value) { FTitle->Assign(value); }

}  // namespace charts
