// The results list of the report benchmarks: a results database filled
// with N results of two samples, and a list report over them on A4 (a page
// header with the title and column captions, a data band 0.5 cm high with
// sample name, date and time, moisture and temperature, a page footer
// "Page N of M").
#pragma once

#include <QString>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"

namespace testsupport {

// Expects neither table to hold these keys yet: sample ids 1 and 2 and result ids from 1 up are
// fixed, so a second call would repeat them. With `results` at 0 the two samples are still added.
inline void FillResults(db::TFDConnection& connection, int results) {
  db::ExecuteScript(connection,
                    QStringLiteral("insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, OPIS) "
                                   "values (1, 1, 1, 'Wheat', 'North field');\n"
                                   "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, OPIS) "
                                   "values (2, 1, 2, 'Barley', 'South field');\n"));
  // One block loops inside the server, so a large count costs a single statement. Samples
  // alternate and times run a minute apart; i = 85 gives id 86, sample 2, 09:25, moisture 10 + 5 /
  // 10.0 = 10.5 and temperature 12 + 5 / 4.0 = 13.25.
  connection.ExecSQL(
      QStringLiteral("execute block as declare i integer = 0; begin "
                     "while (i < %1) do begin "
                     "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, DANE3) values "
                     "(:i + 1, mod(:i, 2) + 1, "
                     "dateadd(:i minute to timestamp '2026-01-01 08:00:00'), "
                     "10 + mod(:i, 80) / 10.0, 12 + mod(:i, 40) / 4.0, :i); "
                     "i = i + 1; end end")
          .arg(results));
}

// Bounds are in pixels from the parent band's corner, not the page's.
inline rpt::TrptMemoView* ListMemo(rpt::TrptComponent* parent, rpt::Extended left,
                                   rpt::Extended top, rpt::Extended width, rpt::Extended height,
                                   const QString& text) {
  auto* memo = new rpt::TrptMemoView(parent);
  memo->CreateUniqueName();
  memo->SetBounds(left, top, width, height);
  memo->SetText(text);
  return memo;
}

// `results` must supply OPIS, which FillResults writes to the sample table, beside the date and
// values of the results table, so it has to join the two.
inline void BuildResultsList(rpt::TrptReport& report, rpt::TrptDataSet* results) {
  auto* page = new rpt::TrptReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetPaperWidth(210);
  page->SetPaperHeight(297);
  for (auto set : {&rpt::TrptReportPage::SetLeftMargin, &rpt::TrptReportPage::SetRightMargin,
                   &rpt::TrptReportPage::SetTopMargin, &rpt::TrptReportPage::SetBottomMargin})
    (page->*set)(10);
  // Left edges shared by captions and data, which keeps them aligned. The last column ends at 580
  // + 120 = 700, inside the 718 pixels that 210 - 2 * 10 = 190 mm gives.
  const rpt::Extended left[] = {0, 250, 450, 580};
  const char* const captions[] = {"Sample name", "Date and time", "Moisture %", "Temperature °C"};
  const char* const fields[] = {"OPIS", "DATACZAS", "DANE1", "DANE2"};

  auto* header = new rpt::TrptPageHeader(page);
  header->SetName(QStringLiteral("PageHeader1"));
  header->SetBounds(0, 0, 718, 45);
  ListMemo(header, 0, 0, 500, 22, QStringLiteral("Moisture and temperature results"));
  auto* data = new rpt::TrptMasterData(page);
  data->SetName(QStringLiteral("MasterData1"));
  // 5 mm is about 18.9 pixels, just enough for the 18-pixel texts.
  data->SetBounds(0, 60, 718, 0.5 * 10 * rpt::rptPixelsPerMm);
  data->SetDataSet(results);
  for (int c = 0; c < 4; ++c) {
    // Captions start at 25, below the 22-pixel title, and end at 43 of the header's 45. UTF-8
    // decoding keeps the degree sign.
    ListMemo(header, left[c], 25, 120, 18, QString::fromUtf8(captions[c]));
    // The expression finds its data by the name rptDBWyniki, so the dataset passed in must be
    // known to the report by it.
    ListMemo(data, left[c], 0, c == 0 ? 240 : 120, 18,
             QStringLiteral("[rptDBWyniki.\"%1\"]").arg(QString::fromLatin1(fields[c])));
  }
  auto* footer = new rpt::TrptPageFooter(page);
  footer->SetName(QStringLiteral("PageFooter1"));
  footer->SetBounds(0, 120, 718, 20);
  ListMemo(footer, 0, 0, 300, 18, QStringLiteral("Page [Page] of [TotalPages]"));
}

}  // namespace testsupport
