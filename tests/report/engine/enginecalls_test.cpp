// The engine's calls a script makes, each from the script's main block, the
// report's OnStartReport, a band's event and the report's OnStopReport, in
// each language: those that put something on the page being prepared work
// in the band's event and elsewhere end the run with an error naming the
// call; the others work everywhere.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "report/model/xmldocument.h"
#include "tests/fixtures/files.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;

namespace {

enum TCallPlace { cpMainBlock, cpStartReport, cpBandEvent, cpStopReport };
const char* const kCallPlaceNames[] = {"main block", "OnStartReport", "band event", "OnStopReport"};
const char* const kCallLanguages[] = {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"};

// A two-column page with every band around the data band "Rows" (one row,
// whose text object "Memo1" the script can process), calling Act from the
// place asked; `call` is Act's body and, for the main block, the block's.
QByteArray CallTemplate(int language, const QString& call, TCallPlace place) {
  const char* const forms[] = {
      "var Got: Variant;\r\nprocedure Act(Sender: TObject);\r\nbegin\r\n  %1\r\nend;\r\n\r\n"
      "begin\r\n  %2\r\nend.",
      "Variant Got;\r\nvoid Act(TObject Sender)\r\n{\r\n  %1\r\n}\r\n\r\n{\r\n  %2\r\n}",
      "Dim Got\r\nsub Act(Sender)\r\n  %1\r\nend sub\r\n%2",
      "var Got;\r\nfunction Act(Sender)\r\n{\r\n  %1\r\n}\r\n%2",
  };
  const QString script =
      QString::fromLatin1(forms[language]).arg(call, place == cpMainBlock ? call : QString());
  auto eventIf = [](bool on, const char* name) {
    return on ? QStringLiteral(" %1=\"Act\"").arg(QString::fromLatin1(name)) : QString();
  };
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             "<TrptReport ScriptLanguage=\"%1\" ScriptText.Text=\"%2\"%3%4>\n"
             "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
             "Columns=\"2\">\n"
             "<TrptReportTitle Name=\"Title1\" Top=\"0\" Height=\"20\"/>\n"
             "<TrptPageHeader Name=\"PageHeader1\" Top=\"30\" Height=\"20\"/>\n"
             "<TrptColumnHeader Name=\"ColumnHeader1\" Top=\"60\" Height=\"20\"/>\n"
             "<TrptMasterData Name=\"Rows\" Top=\"90\" Height=\"20\" RowCount=\"1\"%5>\n"
             "<TrptMemoView Name=\"Memo1\" Width=\"200\" Height=\"18\" Text=\"[Page#]\"/>\n"
             "</TrptMasterData>\n"
             "<TrptColumnFooter Name=\"ColumnFooter1\" Top=\"120\" Height=\"20\"/>\n"
             "<TrptReportSummary Name=\"Summary1\" Top=\"150\" Height=\"20\"/>\n"
             "<TrptPageFooter Name=\"PageFooter1\" Top=\"180\" Height=\"20\"/>\n"
             "</TrptReportPage>\n</TrptReport>\n")
      .arg(QString::fromLatin1(kCallLanguages[language]), rptXMLEncode(script),
           eventIf(place == cpStartReport, "OnStartReport"),
           eventIf(place == cpStopReport, "OnStopReport"),
           eventIf(place == cpBandEvent, "OnBeforePrint"))
      .toUtf8();
}

// One call in a language's own words: `assign` takes its value into Got;
// `argument` is a text ('...') or a name.
QString CallIn(int language, const char* call, const char* argument, bool assign) {
  QString arg = QString::fromLatin1(argument);
  if (arg.startsWith(u'\'') && language != 0) arg = u'"' + arg.mid(1, arg.size() - 2) + u'"';
  QString text = QString::fromLatin1(call);
  if (!arg.isEmpty())
    text += u'(' + arg + u')';
  else if (language == 1 || language == 3)
    text += QStringLiteral("()");
  if (assign) text = (language == 0 ? QStringLiteral("Got := ") : QStringLiteral("Got = ")) + text;
  if (language != 2) text += u';';
  return text;
}

class EngineCalls : public testsupport::EngineTest {
 protected:
  QTemporaryDir dir;
};

// Each binding of the engine and of the outline from each place in each
// language; the template is prepared twice, as a report is shown again
// (the run reloads its template in between).
TEST_F(EngineCalls, PageCallsNeedAPageAndTheOthersWorkEverywhere) {
  enum TNeeds { nAnywhere, nPage, nStops };
  const struct {
    const char* Call;
    const char* Argument;
    bool Assign;
    TNeeds Needs;
  } calls[] = {
      {"Engine.AddAnchor", "'here'", false, nPage},
      {"Engine.NewPage", "", false, nPage},
      {"Engine.NewColumn", "", false, nPage},
      {"Engine.ShowBand", "PageHeader1", false, nPage},
      {"Engine.ShowBand", "Summary1", false, nPage},
      {"Engine.StopReport", "", false, nStops},
      {"Engine.FreeSpace", "", true, nAnywhere},
      {"Engine.GetAnchorPage", "'here'", true, nAnywhere},
      {"Engine.GetPostProcessor", "", true, nAnywhere},
      {"Engine.ProcessObject", "Memo1", false, nAnywhere},
      {"Outline.AddItem", "'here'", false, nPage},
      {"Outline.LevelRoot", "", false, nAnywhere},
      {"Outline.LevelUp", "", false, nAnywhere},
  };
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("calls.re3"));
  for (int language = 0; language < 4; ++language)
    for (const auto& c : calls)
      for (TCallPlace place : {cpMainBlock, cpStartReport, cpBandEvent, cpStopReport}) {
        const QString call = CallIn(language, c.Call, c.Argument, c.Assign);
        SCOPED_TRACE(QStringLiteral("%1, %2 in the %3")
                         .arg(QString::fromLatin1(kCallLanguages[language]), call,
                              QString::fromLatin1(kCallPlaceNames[place]))
                         .toStdString());
        testsupport::WriteAll(path, CallTemplate(language, call, place));
        ASSERT_TRUE(report->LoadFromFile(path)) << Errors();
        report->EngineOptions()->DestroyForms = true;
        const std::string refused = std::string(c.Call) +
                                    " can be called only while a page of the report is being "
                                    "prepared";
        for (int run = 0; run < 2; ++run) {
          const bool prepared = Prepare();
          const bool works = c.Needs == nAnywhere || (c.Needs == nPage && place == cpBandEvent);
          EXPECT_EQ(prepared, works) << Errors();
          if (c.Needs == nPage && place != cpBandEvent) {
            EXPECT_NE(Errors().find(refused), std::string::npos) << Errors();
          } else {
            EXPECT_EQ(Errors(), "");
          }
          if (works) {
            EXPECT_GE(pages->Count(), 1);
          }
        }
      }
}

}  // namespace
