#include "tests/report/designer/options/windowtexts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/statusbar.h"
#include "report/model/xmldocument.h"
#include "report/widgets/captionroom.h"

namespace windowtexts {

namespace {

// The part of a widget its parents leave in sight (its own coordinates):
// a control that reaches past the edge of a parent is cut there.
QRect PartInSight(const QWidget* widget) {
  QRect part = widget->rect();
  QPoint offset(0, 0);
  for (const QWidget* w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
    offset += w->pos();
    part &= w->parentWidget()->rect().translated(-offset);
  }
  return part;
}

// Whether a button's, check box's or radio button's caption fits the
// control as the style lays it out, and the control is in sight as wide
// as its caption needs.
bool CaptionFits(QAbstractButton* button, QString& why) {
  const QString text = button->text();
  if (text.isEmpty()) return true;
  const QFontMetrics metrics(button->font());
  const int textWidth = metrics.horizontalAdvance(QString(text).remove(u'&'));
  int room = button->width();
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = text;
    room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
  } else if (qobject_cast<QToolButton*>(button)) {
    // A tool button's text has the button less a frame of two pixels a side.
    room -= 4;
  } else {
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    const QStyle* style = button->style();
    room -=
        style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                           nullptr, button) +
        style->pixelMetric(
            check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr,
            button);
  }
  room -= button->width() - PartInSight(button).width();
  why = QStringLiteral("%1 needs %2 px, has %3").arg(text).arg(textWidth).arg(room);
  return textWidth <= room;
}

// Whether a label's text runs into a visible neighbour of its parent.
bool LabelClear(QLabel* label, QString& why) {
  // A label that wraps its text keeps it within its own width.
  if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->parentWidget() ||
      label->wordWrap())
    return true;
  const QRect text(label->pos(), QSize(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                                       label->height()));
  for (QObject* o : label->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(o);
    if (!other || other == label || !other->isVisible() ||
        other->geometry().contains(label->geometry()))
      continue;
    if (text.intersects(other->geometry())) {
      why = label->text() + QStringLiteral(" runs into ") + other->objectName();
      return false;
    }
  }
  if (text.right() > label->parentWidget()->width()) {
    why = label->text() + QStringLiteral(" runs out of ") + label->parentWidget()->objectName();
    return false;
  }
  return true;
}

// Whether a label that wraps its text shows all of it: no word wider than
// the label, and the lines as high as the label, in sight.
bool WrappedLabelFits(QLabel* label, QString& why) {
  if (!label->isVisible() || !label->wordWrap() || label->text().trimmed().isEmpty() ||
      label->textFormat() == Qt::RichText)
    return true;
  const QRect room = PartInSight(label).intersected(label->contentsRect());
  const QRect need = QFontMetrics(label->font())
                         .boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                       Qt::TextWordWrap | int(label->alignment()), label->text());
  why = label->text() + QStringLiteral(" needs %1 x %2 px, has %3 x %4")
                            .arg(need.width())
                            .arg(need.height())
                            .arg(room.width())
                            .arg(room.height());
  return need.width() <= room.width() && need.height() <= room.height();
}

// Whether every tab of a tab strip is in sight, its caption whole.
bool TabsFit(QTabBar* bar, QString& why) {
  const QRect sight = PartInSight(bar);
  const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
  for (int i = 0; i < bar->count(); ++i) {
    if (!bar->isTabVisible(i)) continue;
    const QRect tab = bar->tabRect(i);
    const QString text = QString(bar->tabText(i)).remove(u'&');
    const int need = QFontMetrics(bar->font()).horizontalAdvance(text) + space;
    const int has = tab.intersected(sight).width();
    why = text + QStringLiteral(" (tab) needs %1 px, has %2").arg(need).arg(has);
    if (has < need) return false;
  }
  return true;
}

// Whether a panel's caption (drawn two pixels in from its border) and a
// status bar's texts fit their places.
bool ControlTextsFit(QWidget* widget, QString& why) {
  ui::TControl* control = ui::TDragManager::ControlOfWidget(widget);
  if (!control || control->Widget() != widget || !widget->isVisible()) return true;
  const QFontMetrics metrics(widget->font());
  const int inSight = PartInSight(widget).width();
  if (auto* panel = dynamic_cast<ui::TPanel*>(control)) {
    const QString text = panel->Caption();
    if (text.trimmed().isEmpty()) return true;
    const int need = metrics.horizontalAdvance(text) + 4 + 2 * panel->BorderWidth();
    why =
        text +
        QStringLiteral(" (panel %1) needs %2 px, has %3").arg(panel->Name()).arg(need).arg(inSight);
    return need <= inSight;
  }
  if (auto* bar = dynamic_cast<ui::TStatusBar*>(control)) {
    if (bar->SimplePanel()) {
      const int need = metrics.horizontalAdvance(bar->SimpleText()) + 6;
      why = bar->SimpleText() + QStringLiteral(" needs %1 px, has %2").arg(need).arg(inSight);
      return need <= inSight;
    }
    for (int i = 0; i < bar->Panels()->Count(); ++i) {
      const QString text = bar->Panels()->Items(i)->Text();
      if (text.isEmpty()) continue;
      const gfx::TRect place = bar->PanelRect(i);
      const int has = std::min(place.Right, inSight) - place.Left;
      const int need = metrics.horizontalAdvance(text) + 6;
      why =
          text + QStringLiteral(" (status panel %1) needs %2 px, has %3").arg(i).arg(need).arg(has);
      if (need > has) return false;
    }
  }
  return true;
}

// Whether every menu of a menu bar has its place on the bar, none of them
// pushed off into the bar's overflow.
bool MenusFit(QMenuBar* bar, QString& why) {
  const QRect sight = PartInSight(bar);
  for (QAction* action : bar->actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    const QRect place = bar->actionGeometry(action);
    why = action->text() + QStringLiteral(" (menu) is out of the bar");
    if (place.isEmpty() || !sight.contains(place)) return false;
  }
  return true;
}

bool TitleFits(QGroupBox* box, QString& why) {
  const int need = QFontMetrics(box->font()).horizontalAdvance(box->title().trimmed()) + 16;
  why = box->title() + QStringLiteral(" needs %1 px, has %2").arg(need).arg(box->width());
  return box->title().trimmed().isEmpty() || need <= box->width();
}

// Where a widget sits in its window: the names of it and its parents, or
// their class and place among their like where they have no name.
QString PlaceOf(const QWidget* widget) {
  QStringList parts;
  for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
    QString part = w->objectName();
    if (part.isEmpty()) {
      int place = 0;
      if (const QWidget* parent = w->parentWidget())
        for (QObject* sibling : parent->children()) {
          if (sibling == w) break;
          if (sibling->metaObject() == w->metaObject()) ++place;
        }
      part = QString::fromLatin1(w->metaObject()->className()) + u'#' + QString::number(place);
    }
    parts.prepend(part);
  }
  return parts.join(u'/');
}

// Whether a table's columns all lie inside it: none runs past its edge
// into a scrolled part.
bool ColumnsFit(QTableView* table, QString& why) {
  const int need = table->horizontalHeader()->length();
  const int has = table->viewport()->width();
  why = QStringLiteral("the columns of %1 need %2 px, have %3")
            .arg(PlaceOf(table))
            .arg(need)
            .arg(has);
  return need <= has;
}

// Whether the window is as wide as its title needs in a title bar.
bool TitleFitsBar(ui::TCustomForm* form, QString& why) {
  const int need = rpt::rptTitleNeed(form);
  why = QStringLiteral("the title %1 needs %2 px, the window has %3")
            .arg(form->Caption())
            .arg(need)
            .arg(form->Width());
  return need <= form->Width();
}

void AddText(ShownTexts& texts, const QString& place, const QString& text) {
  if (!text.trimmed().isEmpty()) texts.insert(place, text);
}

void AddMenuTexts(ShownTexts& texts, const QString& place, const QList<QAction*>& actions) {
  for (int i = 0; i < actions.size(); ++i) {
    QAction* action = actions[i];
    if (!action->isVisible() || action->isSeparator()) continue;
    const QString item = place + QStringLiteral("/menu#") + QString::number(i);
    AddText(texts, item, action->text());
    if (QMenu* menu = action->menu()) AddMenuTexts(texts, item, menu->actions());
  }
}

// The entries of a list or tree two levels deep and its column headers.
void AddItemTexts(ShownTexts& texts, const QString& place, const QAbstractItemModel* model,
                  const QModelIndex& parent, int depth) {
  if (!model || depth > 2) return;
  const int rows = std::min(model->rowCount(parent), 200);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < model->columnCount(parent); ++c) {
      const QModelIndex index = model->index(r, c, parent);
      const QString item = place + QStringLiteral("/%1.%2").arg(r).arg(c);
      AddText(texts, item, model->data(index).toString());
      if (c == 0) AddItemTexts(texts, item, model, index, depth + 1);
    }
}

// A text that names rather than says: an object's name ("Memo1"), a name
// written as one word of several capitals ("PascalScript", "BackPicture",
// "PDF/A-1a": script languages, properties, standards), an object with its
// class ("Memo1: TrptMemoView"), a font's family ("Nimbus Sans [urw]"), a
// paper by its size ("A4, 210 x 297 mm"), a set or a text with fields in
// brackets ("[evDesigner]"), an address, a file's name ("Untitled.re3"),
// or the names scripts know the report and its data page by (the report
// tree's).
bool IsName(const QString& text) {
  static const QRegularExpression kObject(QStringLiteral("^[A-Za-z_]+[0-9]+$"));
  static const QRegularExpression kIdentifier(
      QStringLiteral("^[A-Za-z0-9_+#/-]*[A-Z][A-Za-z0-9_+#/-]*[A-Z][A-Za-z0-9_+#/-]*$"));
  static const QRegularExpression kWithClass(QStringLiteral(": T[A-Za-z]+$"));
  static const QRegularExpression kFoundry(QStringLiteral(" \\[[^]]*\\]$"));
  // A paper named by its format ("A4", "Quarto", "A4 Extra") and its size
  // in millimetres: the same words in every language.
  static const QRegularExpression kPaper(QStringLiteral(
      "^([A-Z][A-Z0-9]*|\\((JIS|ISO)\\)|Quarto|Extra|Plus|Super)( ([A-Z][A-Z0-9]*|\\((JIS|ISO)\\)|"
      "Quarto|Extra|Plus|Super))*, [0-9./ ]+ x [0-9./ ]+ mm$"));
  static const QRegularExpression kFields(QStringLiteral("\\[[^]]+\\]"));
  static const QRegularExpression kAddress(QStringLiteral("^(https?://|[^ ]+@)|\\.re3$"));
  static const QStringList kFamilies = QFontDatabase::families();
  QString family = text;
  if (family.contains(kFoundry)) return true;
  return kObject.match(text).hasMatch() || kIdentifier.match(text).hasMatch() ||
         kWithClass.match(text).hasMatch() || kPaper.match(text).hasMatch() ||
         kFields.match(text).hasMatch() || kAddress.match(text).hasMatch() ||
         kFamilies.contains(family) || text == u"Report" || text == u"Data";
}

}  // namespace

QString TableFile(const char* language) {
  return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + u'/' + QString::fromLatin1(language) +
         QStringLiteral(".rrc");
}

QHash<QString, QString> ReadTable(const char* language) {
  QHash<QString, QString> texts;
  QFile file(TableFile(language));
  if (!file.open(QIODevice::ReadOnly)) return texts;
  static const QRegularExpression kRow(
      QStringLiteral("<StrRes Name=\"([^\"]*)\" Text=\"([^\"]*)\"/>"));
  const QString content = QString::fromUtf8(file.readAll());
  for (auto it = kRow.globalMatch(content); it.hasNext();) {
    const QRegularExpressionMatch row = it.next();
    QString text = row.captured(2);
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    texts.insert(row.captured(1), rpt::rptXMLDecode(text));
  }
  return texts;
}

ShownTexts TextsShown(QWidget* window) {
  ShownTexts texts;
  AddText(texts, QStringLiteral("title"), window->windowTitle());
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window) continue;
    const QString place = PlaceOf(w);
    AddText(texts, place + QStringLiteral("#hint"), w->toolTip());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      AddText(texts, place, button->text());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      AddText(texts, place, label->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      AddText(texts, place, box->title());
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        AddText(texts, place + QStringLiteral("/tab#") + QString::number(i), tabs->tabText(i));
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      AddMenuTexts(texts, place, bar->actions());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // The font box lists the fonts by their own names.
      if (!qobject_cast<QFontComboBox*>(combo))
        for (int i = 0; i < std::min(combo->count(), 200); ++i)
          AddText(texts, place + QStringLiteral("/item#") + QString::number(i), combo->itemText(i));
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      const QAbstractItemModel* model = view->model();
      if (model)
        for (int c = 0; c < model->columnCount(); ++c)
          AddText(texts, place + QStringLiteral("/header#") + QString::number(c),
                  model->headerData(c, Qt::Horizontal).toString());
      AddItemTexts(texts, place, model, view->rootIndex(), 0);
    }
    ui::TControl* control = ui::TDragManager::ControlOfWidget(w);
    if (!control || control->Widget() != w) continue;
    if (auto* panel = dynamic_cast<ui::TPanel*>(control)) {
      AddText(texts, place + QStringLiteral("#caption"), panel->Caption());
    } else if (auto* status = dynamic_cast<ui::TStatusBar*>(control)) {
      if (status->SimplePanel()) AddText(texts, place, status->SimpleText());
      for (int i = 0; i < status->Panels()->Count(); ++i)
        AddText(texts, place + QStringLiteral("/panel#") + QString::number(i),
                status->Panels()->Items(i)->Text());
    }
  }
  return texts;
}

QStringList EnglishLeftovers(const ShownTexts& english, const ShownTexts& shown,
                             const char* language) {
  QSet<QString> ownWords;
  for (const QString& text : ReadTable(language)) {
    ownWords.insert(text);
    ownWords.insert(QString(text).remove(u'&'));
  }
  static const QRegularExpression kSmallLetters(QStringLiteral("[a-z]{2}"));
  // A number (a version's "2.0.0") is no word: the words around it are
  // looked up without it.
  static const QRegularExpression kNumber(QStringLiteral("\\s*[0-9]+(\\.[0-9]+)*"));
  QStringList leftovers;
  for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
    const QString text = it.value();
    if (english.value(it.key()) != text) continue;
    const QString bare = QString(text).remove(u'&').trimmed();
    if (!bare.contains(kSmallLetters) || IsName(bare) || ownWords.contains(text) ||
        ownWords.contains(bare) || ownWords.contains(QString(bare).remove(kNumber).trimmed()))
      continue;
    leftovers << it.key() + QStringLiteral(": ") + text;
  }
  return leftovers;
}

void MeasureWindow(ui::TCustomForm* form, const char* name, const char* language) {
  SCOPED_TRACE(std::string(language) + " " + name);
  QDir().mkpath(QStringLiteral("pictures"));
  form->Show();
  ui::Application->ProcessMessages();
  QWidget* window = form->Widget();
  ASSERT_NE(window, nullptr);
  // Every page of a page control is looked at.
  QList<QTabWidget*> tabs = window->findChildren<QTabWidget*>();
  int pages = 1;
  for (QTabWidget* t : tabs) pages = std::max(pages, t->count());
  for (int page = 0; page < pages; ++page) {
    for (QTabWidget* t : tabs)
      if (page < t->count()) t->setCurrentIndex(page);
    ui::Application->ProcessMessages();
    QString why;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if (b->isVisible()) {
        EXPECT_TRUE(CaptionFits(b, why)) << why.toStdString();
      }
    for (QLabel* l : window->findChildren<QLabel*>()) {
      EXPECT_TRUE(LabelClear(l, why)) << why.toStdString();
      EXPECT_TRUE(WrappedLabelFits(l, why)) << why.toStdString();
    }
    for (QTabBar* t : window->findChildren<QTabBar*>())
      if (t->isVisible()) {
        EXPECT_TRUE(TabsFit(t, why)) << why.toStdString();
      }
    for (QWidget* w : window->findChildren<QWidget*>())
      EXPECT_TRUE(ControlTextsFit(w, why)) << why.toStdString();
    for (QMenuBar* m : window->findChildren<QMenuBar*>())
      if (m->isVisible()) {
        EXPECT_TRUE(MenusFit(m, why)) << why.toStdString();
      }
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
      if (g->isVisible()) {
        EXPECT_TRUE(TitleFits(g, why)) << why.toStdString();
      }
    for (QTableView* t : window->findChildren<QTableView*>())
      if (t->isVisible()) {
        EXPECT_TRUE(ColumnsFit(t, why)) << why.toStdString();
      }
    EXPECT_TRUE(TitleFitsBar(form, why)) << why.toStdString();
    // The words the window shows in English, by window and page, for the
    // languages measured after it.
    static QHash<QString, ShownTexts> englishTexts;
    const QString shownPage = QString::fromLatin1(name) + u'/' + QString::number(page);
    const ShownTexts texts = TextsShown(window);
    if (qstrcmp(language, "english") == 0) {
      englishTexts.insert(shownPage, texts);
    } else if (englishTexts.contains(shownPage)) {
      const QStringList leftovers =
          EnglishLeftovers(englishTexts.value(shownPage), texts, language);
      EXPECT_TRUE(leftovers.isEmpty())
          << "English words left: " << leftovers.join(u'\n').toStdString();
    }
    window->grab().save(QStringLiteral("pictures/%1_%2_%3.png")
                            .arg(QString::fromLatin1(name), QString::fromLatin1(language))
                            .arg(page));
  }
  form->Hide();
}

}  // namespace windowtexts
