// A user downloads two samples, ticks them and exports the report to PDF in
// English, then picks Polish and Russian from the language list and exports
// it again in each. In every file the temperature column's right-aligned
// bold caption ends whole ("°C", not cut to "°(") at the column's edge,
// where the values under it end, and the edge is the same in the three
// languages: the glyph positions are read back by poppler.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <map>

#include "localisation/langcontrols.h"
#include "tests/app/usersession.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace {

using namespace apptest;

class UserExportsInThreeLanguages : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    // The shipped language files: the list shows them in their order.
    for (const char* file :
         {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng", "lang5_ru.lng"})
      ASSERT_TRUE(QFile::copy(
          SourceDir() + QStringLiteral("/resources/languages/") + QString::fromLatin1(file),
          dir.filePath(QString::fromLatin1(file))))
          << file;
  }
};

QComboBox* LanguageBox() {
  return qobject_cast<QComboBox*>(app::VudeZezADIzor->LangFlagsCombo1->Widget());
}

bool ListShown() {
  QComboBox* box = LanguageBox();
  return box && box->view()->isVisible();
}

// The language list's entry `index` clicked.
void PickLanguage(int index) {
  QAbstractItemView* view = LanguageBox()->view();
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  ClickOn(view->viewport(), view->visualRect(item).center());
}

const char* PdfOf(int language) {
  switch (language) {
    case 1:
      return "report_pl.pdf";
    case 5:
      return "report_ru.pdf";
    default:
      return "report_en.pdf";
  }
}

TEST_F(UserExportsInThreeLanguages, TheBoldRightAlignedCaptionsEndWholeAtTheColumnsEdge) {
  std::vector<UserStep> session{
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [] { ClickOn(Main()->ButtonConnect->Widget()); }},
      {"the download", [] { return Idle() && Main()->LastDownload.Stored == 2; },
       [] {
         for (int row = 1; row <= 2; ++row) {
           ClickCell(Main()->uxdbGrHobjects, 0, row);
           ClickCell(Main()->uxdbGrHresults, 0, 1);
         }
       }},
      {"the ticks", [] { return Idle(); },
       [this] {
         EXPECT_EQ(TickedResults().size(), 2) << TickedResults().join(u' ').toStdString();
         ExportPDF(PdfOf(0));
       }},
  };
  int previous = 0;
  for (const int language : {1, 5}) {
    session.push_back({"the PDF", [this, previous] { return Idle() && Written(PdfOf(previous)); },
                       [] { ClickOn(LanguageBox()); }});
    previous = language;
    session.push_back(
        {"the language list", [] { return ListShown(); }, [language] { PickLanguage(language); }});
    session.push_back({"the language picked",
                       [language] {
                         return Idle() && !ListShown() &&
                                Main()->LangFlagsCombo1->ItemIndex() == language;
                       },
                       [this, language] { ExportPDF(PdfOf(language)); }});
  }
  session.push_back({"the last PDF", [this] { return Idle() && Written(PdfOf(5)); },
                     [] { Main()->Widget()->close(); }});
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  const QRegularExpression value(QStringLiteral("^\\d+[.,]\\d$"));
  std::map<int, double> edge;
  for (const int language : {0, 1, 5}) {
    SCOPED_TRACE(PdfOf(language));
    const std::vector<testsupport::Word> words =
        testsupport::PdfWords(dir.filePath(QString::fromLatin1(PdfOf(language))));
    // The caption's last word, whole.
    const auto caption = std::find_if(words.begin(), words.end(), [](const auto& w) {
      return w.text == QString::fromUtf8("°C");
    });
    ASSERT_NE(caption, words.end());
    for (const testsupport::Word& w : words)
      EXPECT_FALSE(w.text.endsWith(QString::fromUtf8("°("))) << w.text.toStdString();
    edge[language] = caption->right;
    // The values of the column end where the caption ends.
    int values = 0;
    for (const testsupport::Word& w : words)
      if (value.match(w.text).hasMatch() && std::abs(w.right - caption->right) < 10) {
        ++values;
        EXPECT_NEAR(w.right, caption->right, 0.25) << w.text.toStdString();
      }
    EXPECT_GE(values, 2);
  }
  EXPECT_NEAR(edge[1], edge[0], 0.25);
  EXPECT_NEAR(edge[5], edge[0], 0.25);
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
