#include "report/widgets/captionroom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

namespace rpt {

namespace {

// The most a window widens: beyond it a caption is cut rather than the
// window made wider than a screen holds.
constexpr double kMostWidening = 1.5;

// The squares of a title bar beside its title: the window's icon, its
// three buttons and the margins between them.
constexpr int kTitleBarButtons = 5;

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
  // A window's title whole in the title bar the desktop draws over it.
  if (const auto* form = dynamic_cast<const ui::TCustomForm*>(window))
    widen(rptTitleNeed(form), form->Width());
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

namespace rpt {

int rptListRoom(const ui::TCustomComboBox* box) {
  auto* combo = qobject_cast<QComboBox*>(box->Widget());
  if (!combo) return box->Width();
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.rect = QRect(0, 0, box->Width(), box->Height());
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  return combo->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
      .width();
}

int rptListNeed(const ui::TCustomComboBox* box) {
  const QFontMetrics metrics(box->Widget()->font());
  int need = 0;
  for (const QString& item : box->Items()) need = std::max(need, metrics.horizontalAdvance(item));
  // The field keeps a little room around its text.
  return need + 4;
}

namespace {

void CollectLists(ui::TWinControl* parent, std::vector<ui::TCustomComboBox*>& lists) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    ui::TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (auto* box = dynamic_cast<ui::TCustomComboBox*>(c))
      lists.push_back(box);
    else if (auto* w = dynamic_cast<ui::TWinControl*>(c))
      CollectLists(w, lists);
  }
}

// Makes `delta` more room right of `grown`, which was `right` wide before,
// in its parent and in every parent above up to the window.
// The boxes of `column` have grown already.
void MakeRoomRightOf(ui::TControl* grown, int right, int delta, ui::TWinControl* window,
                     const std::vector<ui::TCustomComboBox*>& column) {
  for (ui::TControl* g = grown; g && g != window; g = g->Parent()) {
    ui::TWinControl* parent = g->Parent();
    if (!parent) break;
    const int left = g->Left();
    for (int i = 0; i < parent->ControlCount(); ++i) {
      ui::TControl* c = parent->Controls(i);
      if (c == g || c->Align() != ui::alNone ||
          std::find(column.begin(), column.end(), c) != column.end())
        continue;
      const bool button = qobject_cast<QPushButton*>(c->Widget()) != nullptr;
      const int cRight = c->Left() + c->Width();
      if (c->Left() >= right - 1 || (button && c->Left() >= left))
        c->SetLeft(c->Left() + delta);
      else if (!button && cRight >= right - 2)
        c->SetWidth(c->Width() + delta);
    }
    if (parent == window) {
      window->SetClientWidth(window->ClientWidth() + delta);
      break;
    }
    right = parent->Left() + parent->Width();
    if (parent->Align() == ui::alNone) parent->SetWidth(parent->Width() + delta);
  }
}

}  // namespace

void rptMakeRoomForLists(ui::TWinControl* window) {
  if (!window) return;
  std::vector<ui::TCustomComboBox*> lists;
  CollectLists(window, lists);
  const int most = window->ClientWidth() / 2;
  // A box widened once is not widened again: the room made for one box of a
  // column is made for the whole column.
  std::vector<ui::TControl*> done;
  for (ui::TCustomComboBox* box : lists) {
    if (std::find(done.begin(), done.end(), box) != done.end()) continue;
    const int right = box->Left() + box->Width();
    // The boxes of the column take the room the widest need among them asks.
    int delta = 0;
    std::vector<ui::TCustomComboBox*> column;
    for (ui::TCustomComboBox* other : lists)
      if (other->Parent() == box->Parent() && other->Left() + other->Width() == right) {
        column.push_back(other);
        delta = std::max(delta, rptListNeed(other) - rptListRoom(other));
      }
    done.insert(done.end(), column.begin(), column.end());
    delta = std::min(delta, most);
    if (delta <= 0) continue;
    for (ui::TCustomComboBox* other : column) other->SetWidth(other->Width() + delta);
    MakeRoomRightOf(box, right, delta, window, column);
  }
}

int rptTitleNeed(const ui::TCustomForm* form) {
  const QWidget* window = form->Widget();
  if (!window) return 0;
  QFont font = QApplication::font();
  font.setBold(true);
  const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return QFontMetrics(font).horizontalAdvance(form->Caption()) + kTitleBarButtons * bar;
}

}  // namespace rpt
