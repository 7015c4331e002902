// A template of one page whose data band "Data" of `rows` rows, 40 pixels
// high, holds `count` text objects in a grid of 20 columns and 2 rows
// repeated over the band: 25 rows fill one page, which holds rows x count
// printed objects.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

inline QByteArray ManyMemosTemplate(int count, int rows = 25) {
  QString xml = QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>\n"
                    "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
                    "<TrptMasterData Name=\"Data\" Top=\"20\" Height=\"40\" RowCount=\"%1\">\n")
                    .arg(rows);
  for (int i = 0; i < count; ++i)
    xml += QStringLiteral(
               "<TrptMemoView Name=\"Memo%1\" Left=\"%2\" Top=\"%3\" Width=\"35\" Height=\"20\" "
               "Text=\"M%1\"/>\n")
               .arg(i + 1)
               .arg(i % 20 * 35)
               .arg(i / 20 % 2 * 20);
  xml += QStringLiteral("</TrptMasterData>\n</TrptReportPage>\n</TrptReport>\n");
  return xml.toUtf8();
}

}  // namespace testsupport
