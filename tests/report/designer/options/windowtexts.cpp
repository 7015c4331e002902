#include "tests/report/designer/options/windowtexts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace windowtexts {

namespace {

// Whether a button's, check box's or radio button's caption fits the
// control as the style lays it out.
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

bool TitleFits(QGroupBox* box, QString& why) {
  const int need = QFontMetrics(box->font()).horizontalAdvance(box->title().trimmed()) + 16;
  why = box->title() + QStringLiteral(" needs %1 px, has %2").arg(need).arg(box->width());
  return box->title().trimmed().isEmpty() || need <= box->width();
}

}  // namespace

QString TableFile(const char* language) {
  return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + u'/' + QString::fromLatin1(language) +
         QStringLiteral(".rrc");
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
    for (QLabel* l : window->findChildren<QLabel*>())
      EXPECT_TRUE(LabelClear(l, why)) << why.toStdString();
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
      if (g->isVisible()) {
        EXPECT_TRUE(TitleFits(g, why)) << why.toStdString();
      }
    window->grab().save(QStringLiteral("pictures/%1_%2_%3.png")
                            .arg(QString::fromLatin1(name), QString::fromLatin1(language))
                            .arg(page));
  }
  form->Hide();
}

}  // namespace windowtexts
