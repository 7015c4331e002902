// Templates whose shapes once ran without end: bands that fill the page but
// never reach its end, bands made zero or negative in height, counts whose
// product is out of reach. Each run ends soon, within the run's budget, with
// a report or a message.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>

#include "platform/rtl/runlimits.h"
#include "report/model/xmldocument.h"
#include "tests/fixtures/files.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;

namespace {

// A page holding `bands` (with `pageAttributes` on the page) and a script in
// `language` when one is given.
QByteArray BandsTemplate(const QString& bands, const char* pageAttributes = "",
                         const char* language = nullptr, const QString& script = QString()) {
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport");
  if (language)
    xml += QStringLiteral(" ScriptLanguage=\"%1\" ScriptText.Text=\"%2\"")
               .arg(QString::fromLatin1(language), rptXMLEncode(script));
  xml +=
      QStringLiteral(">\n<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" ") +
      QString::fromLatin1(pageAttributes) + QStringLiteral(">\n") + bands +
      QStringLiteral("</TrptReportPage>\n</TrptReport>\n");
  return xml.toUtf8();
}

// A data band "Rows" of `rows` rows with one text object, `attributes`
// added to the band.
QString RowsBand(int rows, const char* attributes = "") {
  return QStringLiteral(
             "<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"20\" RowCount=\"%1\" %2>\n"
             "<TrptMemoView Name=\"Memo1\" Width=\"200\" Height=\"18\" Text=\"[Line]\"/>\n"
             "</TrptMasterData>\n")
      .arg(rows)
      .arg(QString::fromLatin1(attributes));
}

class BoundedRuns : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    oldBudget = rtl::SetRunBudget(kBudget);
  }
  void TearDown() override {
    rtl::SetRunBudget(oldBudget);
    EngineTest::TearDown();
  }
  void Load(const QByteArray& xml) {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shape.re3"));
    testsupport::WriteAll(path, xml);
    ASSERT_TRUE(report->LoadFromFile(path)) << Errors();
  }
  // Prepares under a guard of the test's budget; answers the seconds taken.
  double TimedPrepare(bool& prepared) {
    const auto start = std::chrono::steady_clock::now();
    {
      rtl::TRunGuard guard({}, {});
      prepared = Prepare();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  static constexpr qint64 kBudget = qint64(256) << 20;
  qint64 oldBudget = 0;
  QTemporaryDir dir;
};

}  // namespace

// A child band that fills the rest of the page with copies of itself but
// never moves down the page (no height, a negative one, or hidden) ends the
// filling at once: the report is its rows on one page.
TEST_F(BoundedRuns, ChildFillingThePageWithoutMovingDownEnds) {
  const struct {
    const char* Name;
    const char* Child;
  } rows[] = {
      {"negative height", "Height=\"-100\""},
      {"no height", "Height=\"0\""},
      {"hidden", "Height=\"20\" Visible=\"False\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Load(BandsTemplate(
        RowsBand(3, "Child=\"Fill\"") +
        QStringLiteral("<TrptChild Name=\"Fill\" Top=\"60\" ToNRowsMode=\"rmTillPageEnds\" ") +
        QString::fromLatin1(row.Child) + QStringLiteral("/>\n")));
    bool prepared = false;
    EXPECT_LT(TimedPrepare(prepared), 20.0);
    EXPECT_TRUE(prepared) << Errors();
    EXPECT_EQ(pages->Count(), 1);
  }
}

// A script that makes the data band of no height or of a negative one as
// each row prints, in every language: the rows stay on one page, none above
// the one before.
TEST_F(BoundedRuns, BandMadeFlatOrNegativeByAScriptStaysOnItsPage) {
  const struct {
    const char* Language;
    const char* Script;
  } languages[] = {
      {"PascalScript",
       "procedure RowsOnBeforePrint(Sender: TObject);\r\nbegin\r\n  Rows.Height := HEIGHT;\r\n"
       "end;\r\n\r\nbegin\r\nend."},
      {"R++Everaz",
       "void RowsOnBeforePrint(TObject Sender)\r\n{\r\n  Rows.Height = HEIGHT;\r\n}\r\n{\r\n}"},
      {"ZudivIdurev", "Sub RowsOnBeforePrint(Sender)\r\n  Rows.Height = HEIGHT\r\nEnd Sub"},
      {"JScript", "function RowsOnBeforePrint(Sender) { Rows.Height = HEIGHT; }"},
  };
  for (const char* height : {"0", "-37800"}) {
    for (const auto& language : languages) {
      SCOPED_TRACE(std::string(language.Language) + " height " + height);
      Load(BandsTemplate(RowsBand(25, "OnBeforePrint=\"RowsOnBeforePrint\""), "", language.Language,
                         QString::fromLatin1(language.Script)
                             .replace(QLatin1String("HEIGHT"), QLatin1String(height))));
      bool prepared = false;
      EXPECT_LT(TimedPrepare(prepared), 20.0);
      EXPECT_TRUE(prepared) << Errors();
      ASSERT_EQ(pages->Count(), 1);
      const std::vector<testsupport::OutBand> bands = Read(0);
      ASSERT_EQ(bands.size(), 25u);
      for (size_t i = 1; i < bands.size(); ++i) EXPECT_GE(bands[i].Top, bands[i - 1].Top) << i;
    }
  }
}

// Counts each in range whose product is out of reach: a million rows on a
// page that grows without end (down, or down and across), a million detail
// rows under each of a million master rows. Each ends soon within the run's
// budget, with the report or the budget's message.
TEST_F(BoundedRuns, ProductsOfCountsEndWithinTheBudget) {
  const QString details = QStringLiteral(
      "<TrptDetailData Name=\"Details\" Top=\"60\" Height=\"20\" RowCount=\"1000000\">\n"
      "<TrptMemoView Name=\"Memo2\" Width=\"200\" Height=\"18\" Text=\"[Line]\"/>\n"
      "</TrptDetailData>\n");
  const struct {
    const char* Name;
    QString Bands;
    const char* Page;
  } rows[] = {
      {"a page endless in height", RowsBand(1000000), "EndlessHeight=\"True\""},
      {"a page endless both ways", RowsBand(1000000),
       "EndlessHeight=\"True\" EndlessWidth=\"True\""},
      {"a million details under each master", RowsBand(1000000) + details, ""},
  };
  // A smaller budget than the other shapes': these reach any budget.
  rtl::SetRunBudget(qint64(64) << 20);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Load(BandsTemplate(row.Bands, row.Page));
    bool prepared = false;
    const double seconds = TimedPrepare(prepared);
    EXPECT_LT(seconds, 30.0);
    if (!prepared) {
      EXPECT_NE(Errors().find("The report needs more memory than it may take"), std::string::npos)
          << Errors();
    }
  }
}

// A memo of a large font holding a long text on a band that stretches to
// hold it: every character is wider than the memo, a line of its own. Its
// layout costs in proportion to the text, so the run ends soon: with the
// band's error where a line is taller than a page (the largest font), else
// with the text's every character printed once over the pages.
TEST_F(BoundedRuns, LargeFontLaysOutALongTextSoon) {
  const struct {
    const char* Name;
    int FontHeight;
    const char* Text;
    int Characters;
    bool Prepared;
  } rows[] = {
      {"largest font, 100 KB of one word", -2000, "x", 100000, false},
      {"largest font, 100 KB of words", -2000, "grain ", 100000, false},
      {"a few lines a page", -300, "x", 1000, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const QString text =
        QString::fromLatin1(row.Text).repeated(row.Characters / int(strlen(row.Text)));
    Load(BandsTemplate(
        QStringLiteral("<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"20\" RowCount=\"1\" "
                       "Stretched=\"True\" AllowSplit=\"True\">\n"
                       "<TrptMemoView Name=\"Memo1\" Width=\"200\" Height=\"18\" "
                       "StretchMode=\"smActualHeight\" Font.Height=\"%1\" Text=\"%2\"/>\n"
                       "</TrptMasterData>\n")
            .arg(row.FontHeight)
            .arg(text)));
    bool prepared = false;
    EXPECT_LT(TimedPrepare(prepared), 20.0);
    EXPECT_EQ(prepared, row.Prepared) << Errors();
    if (!prepared) {
      EXPECT_NE(Errors().find("Rows: the band does not fit on a page"), std::string::npos)
          << Errors();
      continue;
    }
    qsizetype printed = 0;
    for (int i = 0; i < pages->Count(); ++i)
      for (const testsupport::OutBand& band : Read(i)) printed += band.Text.count(QLatin1Char('x'));
    EXPECT_EQ(printed, row.Characters);
  }
}
