// The cell grid the two spreadsheet exports share: a field dropped a
// millimetre below its neighbours (or moved a millimetre right) stays in
// their row (column) in the .xlsx and the .ods file alike, while fields that
// are genuinely lower or further right get rows and columns of their own.
// The written files are unzipped and their sheet XML read back.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>

#include "report/export/iematrix.h"
#include "report/export/odsexport.h"
#include "report/export/xlsexport.h"
#include "report/library/librarystart.h"
#include "report/model/memoview.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/exportdriver.h"

namespace rpt {
namespace {

using testing::RunExport;
using testing::TestPage;

constexpr double kCm = 96 / 2.54;  // report pixels

// Each text cell of the first sheet as "text row column" (both from 1),
// read from the sheet's XML in the zip: the .xlsx sheet with its shared
// strings, or the .ods content with repeated rows and columns counted.
const char kCellPlaces[] = R"py(
import sys, zipfile, re
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
if sys.argv[1].endswith('.xlsx'):
    ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
    shared = []
    if 'xl/sharedStrings.xml' in z.namelist():
        for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
            shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
    sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
    for c in sheet.iter('{%s}c' % ns['m']):
        ref = re.match(r'([A-Z]+)(\d+)', c.get('r'))
        col = 0
        for ch in ref.group(1):
            col = col * 26 + ord(ch) - 64
        v = c.find('m:v', ns)
        if c.get('t') == 's' and v is not None:
            text = shared[int(v.text)]
        elif c.get('t') == 'inlineStr':
            text = ''.join(t.text or '' for t in c.iter('{%s}t' % ns['m']))
        else:
            continue
        print(text, ref.group(2), col)
else:
    T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
    P = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p'
    content = ET.fromstring(z.read('content.xml'))
    table = next(content.iter(T + 'table'))
    row = 0
    for r in table.iter(T + 'table-row'):
        row += 1
        col = 0
        for c in r:
            col += 1
            text = ''.join(''.join(p.itertext()) for p in c.iter(P))
            if text:
                print(text, row, col)
            col += int(c.get(T + 'number-columns-repeated', '1')) - 1
        row += int(r.get(T + 'number-rows-repeated', '1')) - 1
)py";

struct Place {
  int Row = 0, Column = 0;
};

class SpreadsheetGrid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rptStartLibrary();
  }

  void Text(double left, double top, const char* text) {
    auto* memo = page().Add<TrptMemoView>(left, top, 3 * kCm, 0.5 * kCm);
    memo->Font()->SetName(QStringLiteral("Arial"));
    memo->Font()->SetSize(10);
    memo->SetText(QString::fromLatin1(text));
  }
  TestPage& page() { return pages.front(); }

  std::map<std::string, Place> Places(const QString& file) {
    const auto r = testsupport::RunTool(testsupport::SystemPython(), {"-c", kCellPlaces, file});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    std::map<std::string, Place> places;
    for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts)) {
      const QStringList parts = line.split(u' ');
      if (parts.size() == 3) places[parts[0].toStdString()] = {parts[1].toInt(), parts[2].toInt()};
    }
    return places;
  }

  QTemporaryDir dir;
  std::vector<TestPage> pages;
};

TEST_F(SpreadsheetGrid, FieldsAMillimetreOffShareTheirRowAndColumnInBothFormats) {
  pages.emplace_back(794, 1123);
  // A header row; below it a row whose middle field was dropped 0.1 cm
  // lower; a field 0.3 cm lower than its neighbour, which is a row of its
  // own; and a column whose second field sits 0.1 cm to the right.
  Text(0, 0, "Sample");
  Text(3 * kCm, 0, "Moisture");
  Text(6 * kCm, 0, "Temperature");
  Text(0, 1 * kCm, "Wheat");
  Text(3 * kCm, 1.1 * kCm, "14.2");
  Text(6 * kCm, 1 * kCm, "18.5");
  Text(0, 2 * kCm, "Rye");
  Text(3 * kCm, 2.3 * kCm, "lower");
  Text(9 * kCm, 3 * kCm, "right");
  Text(9.1 * kCm, 3.5 * kCm, "nudged");
  Text(9.5 * kCm, 4 * kCm, "further");

  // 2 mm laid out true to the page, as both exports are here.
  EXPECT_NEAR(double(rptSpreadsheetGridTolerance(true)), 0.2 * kCm, 1e-9);
  for (const char* format : {"xlsx", "ods"}) {
    SCOPED_TRACE(format);
    const QString file = dir.filePath(QStringLiteral("grid.%1").arg(QLatin1String(format)));
    std::unique_ptr<TrptCustomExportFilter> filter;
    if (QLatin1String(format) == QLatin1String("xlsx")) {
      auto* xls = TrptCustomExportFilter::CreateNoRegister<TrptXLSExport>();
      xls->SetBackground(false);
      xls->SetExportEMF(false);
      filter.reset(xls);
    } else {
      filter.reset(TrptCustomExportFilter::CreateNoRegister<TrptODSExport>());
    }
    filter->SetShowDialog(false);
    filter->SetOpenAfterExport(false);
    filter->SetFileName(file);
    ASSERT_TRUE(RunExport(*filter, pages));
    std::map<std::string, Place> at = Places(file);
    for (const char* name : {"Sample", "Moisture", "Temperature", "Wheat", "14.2", "18.5", "Rye",
                             "lower", "right", "nudged", "further"})
      ASSERT_TRUE(at.count(name)) << name;
    EXPECT_EQ(at["Moisture"].Row, at["Sample"].Row);
    EXPECT_EQ(at["Temperature"].Row, at["Sample"].Row);
    EXPECT_EQ(at["14.2"].Row, at["Wheat"].Row);
    EXPECT_EQ(at["18.5"].Row, at["Wheat"].Row);
    EXPECT_EQ(at["14.2"].Column, at["Moisture"].Column);
    EXPECT_GT(at["Wheat"].Row, at["Sample"].Row);
    EXPECT_GT(at["lower"].Row, at["Rye"].Row);
    EXPECT_EQ(at["nudged"].Column, at["right"].Column);
    EXPECT_GT(at["further"].Column, at["right"].Column);
  }
}

}  // namespace
}  // namespace rpt
