#include "report/widgets/captionroom.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/ui/comctrls.h"
#include "platform/ui/controls.h"

namespace rpt {

namespace {

// The most a window widens: beyond it a caption is cut rather than the
// window made wider than a screen holds.
constexpr double kMostWidening = 1.5;

int TextWidth(const QWidget* widget, QString text) {
  return QFontMetrics(widget->font()).horizontalAdvance(text.remove(u'&'));
}

// The room a button's caption has, and the width it needs.
void ButtonNeed(QAbstractButton* button, int& need, int& room) {
  need = TextWidth(button, button->text());
  room = button->width();
  const QStyle* style = button->style();
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
  } else if (qobject_cast<QToolButton*>(button)) {
    room -= 4;
  } else {
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    room -=
        style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                           nullptr, button) +
        style->pixelMetric(
            check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr,
            button);
  }
}

// A label's text runs up to its nearest neighbour on its right in its row,
// or to its parent's right edge, with a few pixels between.
void LabelNeed(QLabel* label, int& need, int& room) {
  need = TextWidth(label, label->text()) + 4;
  const QRect own = label->geometry();
  int right = label->parentWidget()->width();
  for (QObject* o : label->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(o);
    if (!other || other == label || other->isHidden()) continue;
    const QRect g = other->geometry();
    if (g.left() >= own.left() + 1 && g.top() < own.bottom() && g.bottom() > own.top() &&
        !g.contains(own))
      right = std::min(right, g.left());
  }
  room = right - own.left();
}

}  // namespace

double rptCaptionWidening(const ui::TWinControl* window) {
  QWidget* top = window ? window->Widget() : nullptr;
  if (!top) return 1;
  double factor = 1;
  const auto widen = [&factor](int need, int room) {
    if (need > room) factor = std::max(factor, double(need) / std::max(room, 1));
  };
  int need = 0, room = 0;
  for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
    if (b->isHidden() || b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
    ButtonNeed(b, need, room);
    widen(need, room);
  }
  for (QLabel* l : top->findChildren<QLabel*>()) {
    if (l->isHidden() || l->wordWrap() || l->text().trimmed().isEmpty() || !l->parentWidget())
      continue;
    LabelNeed(l, need, room);
    widen(need, room);
  }
  for (QGroupBox* g : top->findChildren<QGroupBox*>())
    if (!g->isHidden() && !g->title().trimmed().isEmpty())
      widen(TextWidth(g, g->title().trimmed()) + 16, g->width());
  // A page control's tabs all in one row, none behind the strip's scroll
  // buttons.
  for (QTabBar* bar : top->findChildren<QTabBar*>()) {
    if (bar->isHidden() || !bar->parentWidget()) continue;
    // The bar lays its tabs out only once shown: each needs its caption and
    // the style's room around it.
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    int tabs = 0;
    for (int i = 0; i < bar->count(); ++i)
      if (bar->isTabVisible(i)) tabs += TextWidth(bar, bar->tabText(i)) + space;
    widen(tabs + 4, bar->parentWidget()->width());
  }
  return factor;
}

namespace {

void Widen(ui::TWinControl* parent, double factor) {
  const bool pages = dynamic_cast<ui::TPageControl*>(parent) != nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    ui::TControl* c = parent->Controls(i);
    // Aligned controls and the pages of a page control follow their parent.
    if (c->Align() == ui::alNone && !pages) {
      const int left = int(std::lround(c->Left() * factor));
      const int right = int(std::ceil((c->Left() + c->Width()) * factor));
      c->SetBounds(left, c->Top(), right - left, c->Height());
    }
    if (auto* w = dynamic_cast<ui::TWinControl*>(c)) Widen(w, factor);
  }
}

}  // namespace

void rptMakeRoomForCaptions(ui::TWinControl* window) {
  const double factor = std::min(rptCaptionWidening(window), kMostWidening);
  if (factor <= 1) return;
  window->SetClientWidth(int(std::ceil(window->ClientWidth() * factor)));
  Widen(window, factor);
}

}  // namespace rpt
