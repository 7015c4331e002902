/*
 * Checks the way from report text to a CSV file in three steps: one quoted field, the rows of a
 * matrix, and the final bytes. Texts are placed in a matrix by position, Prepare arranges them,
 * and AddRows turns them into lines that are read back as a string or as encoded bytes. The
 * encoding tests switch the ANSI code page, which their fixture puts back afterwards, and let
 * Python read the files as an independent check.
 */
#include "report/export/csvwriter.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/rtl/codepage.h"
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
  // Only the first character counts: "a,b" is quoted because of the comma, and the field ends with
  // a comma alone.
  comma.Separator = QStringLiteral(",;");
  struct Case {
    const char* name;
    const char* text;
    // A reference, so each case uses the option objects above, which must outlive the table.
    const TrptCSVOptions& options;
    // The expected field includes the separator that closes it, so even an empty text gives ";".
    const char* field;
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
      {"letters of any script", "Łąka; Пшеница", plain, "\"Łąka; Пшеница\";"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rptCSVField(QString::fromUtf8(c.text), c.options), QString::fromUtf8(c.field))
        << c.name;
}

class CSVRows : public ::testing::Test {
 protected:
  QString Write(const TrptCSVOptions& options) {
    // All texts have to be in the matrix before this call, as AddRows works on the prepared grid.
    m.Prepare();
    TrptCSVText text;
    text.AddRows(m, options);
    return text.Text();
  }
  TrptIEMatrix m{false, QString()};
};

TEST_F(CSVRows, FieldsOfARowInColumnOrder) {
  // Added right to left on purpose of the check: the output must follow the left edges, not the
  // order of adding.
  AddText(m, 50, 0, 50, 20, "b");
  AddText(m, 0, 0, 50, 20, "a");
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  EXPECT_EQ(Write(options), "a;b\r\n");
}

TEST_F(CSVRows, SpannedColumnsKeepLaterFieldsInPlace) {
  // "wide" covers the columns at 0 and 50, so it takes two separators and "c" stays third:
  // "wide;;c". The empty text in the second row keeps its place too, giving "a;b;".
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

// Rows of objects with gaps between them (bands taller than their texts)
// give one line each, no empty line between them.
TEST_F(CSVRows, GapsBetweenRowsAreNoLines) {
  // The texts cover 0 to 18, 20 to 38 and 60 to 78. The strips between them, 18 to 20 and 38 to
  // 60, hold no text and must not give lines.
  AddText(m, 0, 0, 50, 18, "a");
  AddText(m, 50, 0, 50, 18, "b");
  AddText(m, 0, 20, 50, 18, "c");
  AddText(m, 0, 60, 50, 18, "d");
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  EXPECT_EQ(Write(options), "a;b\r\nc\r\nd\r\n");
}

// The bytes of a file for the code page of the locale: the code page while
// it holds every character, else UTF-8 with a byte-order mark; each file
// read back by Python's csv module in the encoding its start names.
class CSVEncoding : public ::testing::Test {
 protected:
  void SetUp() override { previous = rtl::AnsiCodePage(); }
  // Runs after a failed assertion as well, so a changed code page does not reach later tests.
  void TearDown() override { rtl::SetAnsiCodePage(previous); }

  int previous = 0;
  QTemporaryDir dir;
};

TEST_F(CSVEncoding, TheCodePageWhileEveryCharacterFitsElseUtf8WithAMark) {
  const QByteArray bom("\xEF\xBB\xBF");
  const struct {
    const char* name;
    int codePage;
    bool oem;
    const char* text;
    const char* encoding;  // Python's name for what the file must be in
    // A hex escape in a literal runs on through every hex digit, so it matters which letter
    // follows: "\xB9ka" ends in time because k is not one.
    QByteArray start;      // the file's first bytes
  } cases[] = {
      {"English names in 1252", 1252, false, "Wheat", "cp1252", "Sample;Wheat"},
      {"French names in 1252", 1252, false, "Blé", "cp1252", "Sample;Bl\xE9"},
      {"Polish names in 1252", 1252, false, "Łąka żółć", "utf-8-sig", bom + "Sample;\xC5\x81"},
      {"Cyrillic names in 1252", 1252, false, "Пшеница", "utf-8-sig", bom + "Sample;\xD0\x9F"},
      {"Polish names in 1250", 1250, false, "Łąka żółć", "cp1250", "Sample;\xA3\xB9ka"},
      {"Cyrillic names in 1250", 1250, false, "Пшеница", "utf-8-sig", bom + "Sample;"},
      {"Cyrillic names in 1251", 1251, false, "Пшеница", "cp1251", "Sample;\xCF\xF8"},
      {"Polish and Cyrillic in 1251", 1251, false, "Łąka Пшеница", "utf-8-sig", bom},
      {"Polish names in the OEM code page of 1250", 1250, true, "Łąka", "cp852",
       "Sample;\x9D\xA5ka"},
      {"Cyrillic names in the OEM code page of 1250", 1250, true, "Пшеница", "utf-8-sig", bom},
  };
  // After the script come pairs of file and encoding, which it takes apart by odd and even
  // position. Opening with newline='' leaves the line ends to the csv module.
  QStringList arguments = {
      QStringLiteral("-c"),
      QStringLiteral("import sys, csv, json\n"
                     "rows = []\n"
                     "for f, e in zip(sys.argv[1::2], sys.argv[2::2]):\n"
                     "    with open(f, encoding=e, newline='') as t:\n"
                     "        rows.append(list(csv.reader(t, delimiter=';')))\n"
                     "print(json.dumps(rows))\n")};
  QJsonArray expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set before Encoded, whose choice between the code page and UTF-8 depends on it.
    rtl::SetAnsiCodePage(c.codePage);
    // The second row holds a separator and quotes, which must come back unchanged, and a decimal
    // comma, which is no separator here.
    const QStringList rows[] = {{"Sample", QString::fromUtf8(c.text)},
                                {"Pszenica; \"ozima\"", "14,2"}};
    TrptIEMatrix m(false, QString());
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 2; ++col) AddText(m, col * 100, r * 20, 100, 20, rows[r][col]);
    m.Prepare();
    TrptCSVOptions options;
    options.Separator = QStringLiteral(";");
    options.OEMCodepage = c.oem;
    TrptCSVText csv;
    csv.AddRows(m, options);
    const QByteArray bytes = csv.Encoded(options);
    EXPECT_TRUE(bytes.startsWith(c.start)) << bytes.left(16).toHex().toStdString();
    // One CR LF per row, nothing doubled.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    // With two pairs counted above, two of each character means that none stands alone.
    EXPECT_EQ(bytes.count('\r'), 2);
    EXPECT_EQ(bytes.count('\n'), 2);
    const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".csv"));
    testsupport::WriteAll(file, bytes);
    arguments << file << QString::fromLatin1(c.encoding);
    QJsonArray table;
    for (const QStringList& row : rows) table.append(QJsonArray::fromStringList(row));
    expected.append(table);
  }
  // One run reads the files of all cases, and its answer lists them in the order they were added.
  const auto result = testsupport::RunTool("python3", arguments);
  ASSERT_EQ(result.exitCode, 0) << result.out.toStdString();
  const QJsonArray read = QJsonDocument::fromJson(result.out.toUtf8()).array();
  ASSERT_EQ(read.size(), expected.size()) << result.out.toStdString();
  for (qsizetype i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], expected[i]) << cases[i].name;
}

// UTF-8 chosen by the filter's property is UTF-8 without a mark, whatever
// the text.
TEST_F(CSVEncoding, Utf8AsChosen) {
  // Code page 1250 has the letter Ż, so without the option this text would fit it; the two bytes
  // C5 BB expected below show that the option decides.
  rtl::SetAnsiCodePage(1250);
  TrptIEMatrix m(false, QString());
  AddText(m, 0, 0, 100, 20, QStringLiteral("Żyto"));
  m.Prepare();
  TrptCSVOptions options;
  options.Separator = QStringLiteral(";");
  options.UTF8 = true;
  TrptCSVText csv;
  csv.AddRows(m, options);
  EXPECT_EQ(csv.Encoded(options), QByteArray("\xC5\xBByto\r\n"));
}

}  // namespace
}  // namespace rpt
