// The report library's windows and the designer's settings dialogs in the
// program's six languages: every window drawn in each language, with no
// caption cut off by its control and no label running into its neighbours,
// and a picture of each saved for a look; switching back to English brings
// every English text back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/options/optionsstrings.h"
#include "report/designer/options/reporteditor.h"
#include "report/designer/window/designerstrings.h"
#include "report/engine/report.h"
#include "report/exportdialogs/csvexportdialog.h"
#include "report/exportdialogs/imgexportdialog.h"
#include "report/exportdialogs/odfexportdialog.h"
#include "report/exportdialogs/pdfexportdialog.h"
#include "report/exportdialogs/textexportdialog.h"
#include "report/library/librarystart.h"
#include "report/model/resources.h"
#include "report/preview/pagesettings.h"
#include "report/preview/printdialog.h"
#include "report/widgets/progress.h"
#include "report/widgets/reportdialogs.h"
#include "report/widgets/searchdialog.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

struct Language {
  const char* File;
  const char* OK;     // the text of resource "1"
  const char* Print;  // the text of resource "101"
};

const Language kLanguages[] = {
    {"english", "OK", "Print"},   {"polish", "OK", "Drukuj"},         {"german", "OK", "Drucken"},
    {"french", "OK", "Imprimer"}, {"spanish", "Aceptar", "Imprimir"}, {"russian", "ОК", "Печать"},
};

struct Window {
  const char* Name;
  std::function<ui::TCustomForm*()> Make;
};

const Window kWindows[] = {
    {"DesignerOptions", [] { return new TrptOptionsEditor(nullptr); }},
    {"ReportSettings", [] { return new TrptReportEditorForm(nullptr); }},
    {"PrintDialog", [] { return new TrptPrintDialog(nullptr); }},
    {"PageSettings", [] { return new TrptPageSettingsForm(nullptr); }},
    {"Search", [] { return new TrptSearchDialog(nullptr); }},
    {"Password", [] { return new TrptPasswordForm(nullptr); }},
    {"InheritError", [] { return new TrptInheritErrorForm(nullptr); }},
    {"PDFExport", [] { return new TrptPDFExportDialog(nullptr); }},
    {"CSVExport", [] { return new TrptCSVExportDialog(nullptr); }},
    {"TextExport", [] { return new TrptSimpleTextExportDialog(nullptr); }},
    {"ODFExport", [] { return new TrptODFExportDialog(nullptr); }},
    {"ImageExport", [] { return new TrptIMGExportDialog(nullptr); }},
    {"FrameEditor", [] { return new TrptFrameEditorForm(nullptr); }},
    {"FillEditor", [] { return new TrptFillEditorForm(nullptr); }},
    {"HighlightEditor", [] { return new TrptHighlightEditorForm(nullptr); }},
};

class LibraryLanguages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::App();
    rptStartLibrary();
    rptAddDesignerStrings();
    rptAddOptionsStrings();
    rptAddFormatStrings();
  }
  void TearDown() override { rptGetResources()->LoadLanguage(TableFile("english")); }
  static QString TableFile(const char* language) {
    return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + u'/' + QString::fromLatin1(language) +
           QStringLiteral(".rrc");
  }
};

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

TEST_F(LibraryLanguages, EveryWindowFitsItsTextsInEveryLanguage) {
  QDir().mkpath(QStringLiteral("pictures"));
  for (const Language& language : kLanguages) {
    ASSERT_TRUE(QFileInfo::exists(TableFile(language.File))) << language.File;
    rptGetResources()->LoadLanguage(TableFile(language.File));
    EXPECT_EQ(rptGetStr(QStringLiteral("1")), QString::fromUtf8(language.OK));
    EXPECT_EQ(rptGetStr(QStringLiteral("101")), QString::fromUtf8(language.Print));
    for (const Window& w : kWindows) {
      SCOPED_TRACE(std::string(language.File) + " " + w.Name);
      std::unique_ptr<ui::TCustomForm> form(w.Make());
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
        window->grab().save(
            QStringLiteral("pictures/%1_%2_%3.png")
                .arg(QString::fromLatin1(w.Name), QString::fromLatin1(language.File))
                .arg(page));
      }
      form->Hide();
    }
  }
}

// The colour boxes name the standard colours in the language in force; a
// colour without a name shows its number.
TEST_F(LibraryLanguages, ColourBoxesNameTheColoursInTheLanguage) {
  struct Case {
    const char* File;
    const char* Red;
    const char* None;
  };
  const Case cases[] = {
      {"polish", "Czerwony", "Brak"}, {"german", "Rot", "Keine"},    {"french", "Rouge", "Aucune"},
      {"spanish", "Rojo", "Ninguno"}, {"russian", "Красный", "Нет"}, {"english", "Red", "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    rptGetResources()->LoadLanguage(TableFile(c.File));
    EXPECT_EQ(TrptColorComboBox::ColorName(gfx::clRed), QString::fromUtf8(c.Red));
    EXPECT_EQ(TrptColorComboBox::ColorName(gfx::clNone), QString::fromUtf8(c.None));
    EXPECT_EQ(TrptColorComboBox::ColorName(gfx::TColor(0x123456)), QStringLiteral("$123456"));
  }
}

// The English table brings back every text a language table replaced,
// also after a chain of languages.
TEST_F(LibraryLanguages, EnglishComesBackWhole) {
  const String before[] = {rptGetStr(QStringLiteral("3000")), rptGetStr(QStringLiteral("4729")),
                           rptGetStr(QStringLiteral("8706")), rptGetStr(QStringLiteral("dsCode"))};
  for (const char* file : {"polish", "russian", "german"})
    rptGetResources()->LoadLanguage(TableFile(file));
  EXPECT_EQ(rptGetStr(QStringLiteral("3000")), QStringLiteral("Designer-Optionen"));
  rptGetResources()->LoadLanguage(TableFile("english"));
  const String after[] = {rptGetStr(QStringLiteral("3000")), rptGetStr(QStringLiteral("4729")),
                          rptGetStr(QStringLiteral("8706")), rptGetStr(QStringLiteral("dsCode"))};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
}

// A table added after a language was chosen (a window made later) keeps the
// language's texts at once, and again when the language is applied again.
TEST_F(LibraryLanguages, ATableAddedLaterFollowsTheLanguage) {
  rptGetResources()->LoadLanguage(TableFile("french"));
  rptGetResources()->AddXML(
      QByteArray("<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"1252\">"
                 "<StrRes Name=\"3001\" Text=\"Grid\"/></Resources>"));
  EXPECT_EQ(rptGetStr(QStringLiteral("3001")), QStringLiteral("Grille"));
  rptGetResources()->ReapplyLanguage();
  EXPECT_EQ(rptGetStr(QStringLiteral("3001")), QStringLiteral("Grille"));
}

}  // namespace
