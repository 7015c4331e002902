#include "report/export/csvwriter.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/rtl/codepage.h"
#include "platform/rtl/streams.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/matrixbuilder.h"

namespace rpt {
namespace {

using testing::AddText;

TEST(CSVField, QuotesOnlyWhereNeeded) {
  TrptCSVOptions plain;
  plain.Separator = QStringLiteral(";");
  TrptCSVOptions keep = plain;
  keep.NoSysSymbols = false;
  TrptCSVOptions forced = plain;
  forced.ForcedQuotes = true;
  TrptCSVOptions comma = plain;
  comma.Separator = QStringLiteral(",;");
  struct Case {
    const char* name;
    QByteArray text;
    const TrptCSVOptions& options;
    QByteArray field;
  } cases[] = {
      {"plain text", "abc\r\n", plain, "abc;"},
      {"separator inside", "a;b\r\n", plain, "\"a;b\";"},
      {"quote doubled", "say \"hi\"\r\n", plain, "\"say \"\"hi\"\"\";"},
      {"lines joined without control characters", "one\r\ntwo\r\n", plain, "onetwo;"},
      {"lines kept in quotes", "one\r\ntwo\r\n", keep, "\"one\r\ntwo\";"},
      {"empty field", "\r\n", plain, ";"},
      {"only control characters", "\x01\x02", plain, ";"},
      {"forced quotes", "abc", forced, "\"abc\";"},
      {"first character of the separator", "a,b", comma, "\"a,b\","},
  };
  for (const Case& c : cases) EXPECT_EQ(rptCSVField(c.text, c.options), c.field) << c.name;
}

class CSVRows : public ::testing::Test {
 protected:
  QByteArray Write(const TrptCSVOptions& options) {
    m.Prepare();
    rtl::TBytesStream out;
    rptWriteCSVRows(m, options, out);
    return out.Bytes();
  }
  TrptIEMatrix m{false, QString()};
};

TEST_F(CSVRows, FieldsOfARowInColumnOrder) {
  AddText(m, 50, 0, 50, 20, "b");
  AddText(m, 0, 0, 50, 20, "a");
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  EXPECT_EQ(Write(options), "a;b\r\n");
}

TEST_F(CSVRows, SpannedColumnsKeepLaterFieldsInPlace) {
  AddText(m, 0, 0, 100, 20, "wide");
  AddText(m, 100, 0, 50, 20, "c");
  AddText(m, 0, 20, 50, 20, "a");
  AddText(m, 50, 20, 50, 20, "b");
  AddText(m, 100, 20, 50, 20, "");
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  EXPECT_EQ(Write(options), "wide;;c\r\na;b;\r\n");
}

TEST_F(CSVRows, EmptySeparatorUsesTheListSeparatorAndNothingForSpans) {
  AddText(m, 0, 0, 100, 20, "wide");
  AddText(m, 100, 0, 50, 20, "c");
  AddText(m, 0, 20, 50, 20, "a");
  TrptCSVOptions options;
  options.Separator.clear();
  // The locale's list separator of the tests is ",".
  EXPECT_EQ(Write(options), "wide,c\r\na\r\n");
}

// A results table as the application exports it, read back by Python's csv
// module in the code page it was written in.
class CSVReadBack : public ::testing::Test {
 protected:
  void SetUp() override { previous = rtl::SetAnsiCodePage(1250); }
  void TearDown() override { rtl::SetAnsiCodePage(previous); }

  QJsonArray ReadBack(const TrptCSVOptions& options, const char* encoding) {
    const QStringList rows[] = {
        {"Próbka", "Wilgotność", "Uwagi"},
        {"Pszenica; ozima", "14,2", "\"sucha\" partia"},
        {"Żyto", "17,9", "powyżej normy"},
    };
    TrptIEMatrix m(false, QString());
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) AddText(m, c * 100, r * 20, 100, 20, rows[r][c]);
    m.Prepare();
    const QString file = dir.filePath("results.csv");
    {
      rtl::TFileStream out(file, rtl::fmCreate);
      rptWriteCSVRows(m, options, out);
    }
    const char* script =
        "import sys, csv, json\n"
        "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n";
    const auto result = testsupport::RunTool("python3", {"-c", script, file, encoding});
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    expected = QJsonArray();
    for (const QStringList& row : rows) expected.append(QJsonArray::fromStringList(row));
    return QJsonDocument::fromJson(result.out.toUtf8()).array();
  }

  int previous = 0;
  QTemporaryDir dir;
  QJsonArray expected;
};

TEST_F(CSVReadBack, AnsiCodePage) {
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  EXPECT_EQ(ReadBack(options, "cp1250"), expected);
}

TEST_F(CSVReadBack, Utf8) {
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  options.UTF8 = true;
  EXPECT_EQ(ReadBack(options, "utf-8"), expected);
}

TEST_F(CSVReadBack, OemCodePage) {
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  options.OEMCodepage = true;
  EXPECT_EQ(ReadBack(options, "cp852"), expected);
}

}  // namespace
}  // namespace rpt
