/*
 * Keeps a collection of panels and draws them, or one simple text, across the bar. A panel's
 * setter calls Changed, which reaches the bar through TStatusPanels::Update and PanelsChanged;
 * that asks for a repaint and renews the accessible name. Paint and PanelAt both take their
 * geometry from PanelRect, so drawing and hit testing follow the same layout.
 */
#include "platform/ui/statusbar.h"

#include <QWidget>
#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/ui/accessible.h"

namespace ui {

RTL_DEFINE_ENUM(TStatusPanelStyle, "psText", "psOwnerDraw")
RTL_DEFINE_ENUM(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")

// ------------------------------------------------------------ TStatusPanel --

RTL_CLASS_INFO(TStatusPanel, rtl::TCollectionItem)
void TStatusPanel::DescribeClass(rtl::TClassBuilder<TStatusPanel>& c) {
  // The defaults repeat the field initialisers in the class, and the two have to stay equal for an
  // unset property to mean the same in both places.
  c.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment)
      .Default(taLeftJustify);
  c.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  c.Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
  c.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  c.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).Default(50);
}

TStatusPanel::TStatusPanel(rtl::TCollection* collection) : rtl::TCollectionItem(collection) {}

void TStatusPanel::SetText(const String& value) {
  // Setting the same text again costs no repaint, which matters for a text that is refreshed
  // often.
  if (value == FText) return;
  FText = value;
  Changed(false);
}
void TStatusPanel::SetWidth(int value) {
  // A negative width would make later panels start further left than earlier ones. Changed gets
  // true here because a new width moves the panels that follow, whereas the other setters affect
  // one panel.
  FWidth = std::max(value, 0);
  Changed(true);
}
void TStatusPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Changed(false);
}
void TStatusPanel::SetBevel(TStatusPanelBevel value) {
  FBevel = value;
  Changed(false);
}
void TStatusPanel::SetStyle(TStatusPanelStyle value) {
  FStyle = value;
  Changed(false);
}

// ----------------------------------------------------------- TStatusPanels --

RTL_CLASS_INFO(TStatusPanels, rtl::TOwnedCollection)
void TStatusPanels::DescribeClass(rtl::TClassBuilder<TStatusPanels>&) {}

// FBar is a plain back pointer: the bar owns this collection through FPanels and so outlives it.
TStatusPanels::TStatusPanels(TStatusBar* bar)
    : rtl::TOwnedCollection(bar, TStatusPanel::StaticClass()), FBar(bar) {}

// The item is ignored; a change to one panel and a change to the whole collection both refresh the
// entire bar.
void TStatusPanels::Update(rtl::TCollectionItem*) { FBar->PanelsChanged(); }

// -------------------------------------------------------------- TStatusBar --

RTL_CLASS_INFO(TStatusBar, TCustomControl)
void TStatusBar::DescribeClass(rtl::TClassBuilder<TStatusBar>& c) {
  c.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  c.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
  c.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  c.Property("OnDrawPanel", &TStatusBar::OnDrawPanel);
}

TStatusBar::TStatusBar(rtl::TComponent* owner)
    : TCustomControl(owner), FPanels(std::make_unique<TStatusPanels>(this)) {
  FillsBackground = true;
  SetBounds(0, 0, 150, 19);
  auto* w = new QWidget();
  SetAccessibleRole(w, QAccessible::StatusBar);
  SetWidget(w);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool value) {
  FSimplePanel = value;
  PanelsChanged();
}

void TStatusBar::SetSimpleText(const String& value) {
  FSimpleText = value;
  PanelsChanged();
}

void TStatusBar::PanelsChanged() {
  Invalidate();
  UpdateAccessibleName();
}

void TStatusBar::UpdateAccessibleName() {
  QWidget* w = Widget();
  if (!w) return;
  QStringList texts;
  // Panels with empty texts are skipped so that no stray separators are read out: "Ready", "" and
  // "Ln 4" become "Ready | Ln 4". When nothing is left, the component's name is used.
  if (FSimplePanel) {
    texts << FSimpleText;
  } else {
    for (int i = 0; i < FPanels->Count(); ++i)
      if (!FPanels->Items(i)->Text().isEmpty()) texts << FPanels->Items(i)->Text();
  }
  const String shown = texts.join(QStringLiteral(" | "));
  w->setAccessibleName(shown.isEmpty() ? Name() : shown);
}

// Sums the widths of the panels before this one. Widths 50, 80 and 60 in a 300 pixel bar put panel
// 1 at 50 to 130 and the last at 130 to 300, whatever its own width. If the bar is only 100 wide,
// the last panel gets right = left = 130 and is empty rather than inverted. An index out of range
// gives an empty rectangle.
gfx::TRect TStatusBar::PanelRect(int index) const {
  int left = 0;
  for (int i = 0; i < index && i < FPanels->Count(); ++i) left += FPanels->Items(i)->Width();
  if (index < 0 || index >= FPanels->Count()) return gfx::Rect(0, 0, 0, 0);
  const bool last = index == FPanels->Count() - 1;
  const int right = last ? std::max(Width(), left) : left + FPanels->Items(index)->Width();
  return gfx::Rect(left, 0, right, Height());
}

int TStatusBar::PanelAt(int x, int y) const {
  // With SimplePanel on, the panels are not shown, so no point belongs to one even though they
  // still exist.
  if (FSimplePanel || y < 0 || y >= Height()) return -1;
  for (int i = 0; i < FPanels->Count(); ++i)
    if (PanelRect(i).Contains(gfx::Point(x, y))) return i;
  return -1;
}

void TStatusBar::Paint() {
  gfx::TCanvas& c = *Canvas();
  c.Brush()->SetColor(Color());
  c.FillRect(ClientRect());
  // Text keeps 3 pixels from the edge it is aligned to and is centred vertically. In a rectangle
  // from 0 to 100, a text 40 wide starts at 3, 57 or 30 for left, right and centre. The clear
  // brush keeps the text from painting its own background.
  auto textIn = [&](gfx::TRect r, const String& text, TAlignment alignment) {
    const int w = c.TextWidth(text);
    int x = r.Left + 3;
    if (alignment == taRightJustify) x = r.Right - 3 - w;
    if (alignment == taCenter) x = r.Left + (r.Width() - w) / 2;
    const int y = r.Top + (r.Height() - c.TextHeight(text)) / 2;
    c.Brush()->SetStyle(gfx::bsClear);
    c.TextRect(r, x, y, text);
  };
  if (FSimplePanel) {
    textIn(ClientRect(), FSimpleText, taLeftJustify);
    return;
  }
  for (int i = 0; i < FPanels->Count(); ++i) {
    TStatusPanel* p = FPanels->Items(i);
    gfx::TRect r = PanelRect(i);
    // Leaves a gap before the next panel. PanelRect does not know of it, so PanelAt still counts
    // the gap as part of this panel.
    r.Right -= 2;
    if (p->Bevel() != pbNone) {
      const TColor dark = gfx::clBtnShadow, light = gfx::clBtnHighlight;
      const bool lowered = p->Bevel() == pbLowered;
      // The left and top edges are drawn in one colour, then the right and bottom in the other.
      // Dark first looks sunken, light first looks raised. The pen position carries on from one
      // line to the next, so the order of the calls matters.
      c.Pen()->SetColor(lowered ? dark : light);
      c.MoveTo(r.Left, r.Bottom - 1);
      c.LineTo(r.Left, r.Top);
      c.LineTo(r.Right - 1, r.Top);
      c.Pen()->SetColor(lowered ? light : dark);
      c.LineTo(r.Right - 1, r.Bottom - 1);
      c.LineTo(r.Left, r.Bottom - 1);
    }
    // The edge pixel is left out even without a bevel, so the text stays in place when Bevel
    // changes.
    const gfx::TRect inner = gfx::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    if (p->Style() == psOwnerDraw)
      OnDrawPanel(this, p, inner);
    else
      textIn(inner, p->Text(), p->Alignment());
  }
}

}  // namespace ui
