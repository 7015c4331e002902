// The species list: lines stored in the rows they name, fields closed by
// '#', the encodings the reader detects, and faulty lines skipped and told.
#include "app/species.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/exceptions.h"
#include "platform/ui/grids.h"
#include "tests/app/apptest.h"

using namespace app;

namespace {

// Loads small species files into a string grid and checks which cells are filled, which lines are
// reported and when loading fails outright. Write puts the bytes of a test into a temporary file,
// and LoadSpeciesList reads that file into the fixture's grid and returns the lines it skipped.
// Cells takes the column first, then the row: column 0 holds the row number and columns 1 to 6 the
// names. Every test gets a fresh grid and directory.
class Species : public ::testing::Test {
 protected:
  // The application object comes first, before any control is created.
  void SetUp() override {
    apptest::App();
    grid = std::make_unique<ui::TStringGrid>(nullptr);
  }
  QString Write(const QByteArray& bytes) {
    const QString file = dir.filePath(QStringLiteral("GatunkiQMM.txt"));
    // The file is closed when f goes out of scope on return, so its content is on disk before the
    // reader opens it.
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file;
  }
  QTemporaryDir dir;
  std::unique_ptr<ui::TStringGrid> grid;
};

// The lines come in the order 3, 1, 2, so a row is found by the number in its line and not by the
// line's place in the file.
TEST_F(Species, FieldsClosedByHashFillTheNamedRow) {
  const QString file = Write(
      "3#Wheat#Pszenica#Weizen#Bl\xc3\xa9#Trigo#"
      "\xd0\x9f\xd1\x88\xd0\xb5\xd0\xbd\xd0\xb8\xd1\x86\xd0\xb0#\n"
      "1#Rye\n"
      "2#Oats#Owies#dropped\n");
  // A UTF-8 file without byte-order mark is read in the system code page;
  // this one has none, so only the ASCII names are compared below.
  int calls = 0;
  const auto problems = LoadSpeciesList(grid.get(), file, [&] { ++calls; });
  EXPECT_TRUE(problems.empty());
  // The callback runs once for each of the three lines.
  EXPECT_EQ(calls, 3);
  // The grid gets five rows beyond the three that are filled.
  EXPECT_EQ(grid->RowCount(), 3 + 5);
  EXPECT_EQ(grid->ColCount(), 30);
  EXPECT_EQ(grid->Cells(0, 3), QStringLiteral("3"));
  EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("Wheat"));
  EXPECT_EQ(grid->Cells(3, 3), QStringLiteral("Weizen"));
  EXPECT_EQ(grid->Cells(5, 3), QStringLiteral("Trigo"));
  EXPECT_EQ(grid->Cells(7, 3), QString());
  // A name without its closing '#' is dropped.
  EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("1"));
  EXPECT_EQ(grid->Cells(1, 1), QString());
  EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("Owies"));
  // Row 2 keeps its closed names, and only the unclosed last field is lost.
  EXPECT_EQ(grid->Cells(3, 2), QString());
}

TEST_F(Species, ByteOrderMarksChooseTheEncoding) {
  const QString names = QStringLiteral(
      "1#Wheat#Pszenica#Weizen#Bl\u00e9#Trigo#\u041f\u0448\u0435\u043d\u0438\u0446\u0430#\r\n");
  for (const char* codec : {"utf-8", "utf-16le"}) {
    QByteArray bytes;
    if (QByteArrayView(codec) == "utf-8") {
      bytes = QByteArray("\xef\xbb\xbf") + names.toUtf8();
    } else {
      bytes = QByteArray("\xff\xfe");
      // UTF-16LE puts the low byte first: U+041F becomes 1f 04. The bytes are appended singly
      // because an ASCII letter has a zero high byte, which would end a C string.
      for (QChar c : names) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
      }
    }
    LoadSpeciesList(grid.get(), Write(bytes));
    EXPECT_EQ(grid->Cells(4, 1), QStringLiteral("Bl\u00e9")) << codec;
    EXPECT_EQ(grid->Cells(6, 1), QStringLiteral("\u041f\u0448\u0435\u043d\u0438\u0446\u0430"))
        << codec;
  }
}

// Line numbers count from 1 and include the empty line. Rows 99 and -1 are numbers, but they are
// refused just like the text "Rye".
TEST_F(Species, FaultyLinesAreSkippedAndTold) {
  const QString file = Write(
      "1#Wheat#Pszenica#Weizen#Ble#Trigo#Pshenitsa#\n"
      "\n"
      "Rye#Zyto#\n"
      "no hash at all\n"
      "99#Far#away#\n"
      "-1#Negative#\n"
      "2#Oats#Owies#Hafer#Avoine#Avena#Oves#\n");
  const auto problems = LoadSpeciesList(grid.get(), file);
  ASSERT_EQ(problems.size(), 5u);
  const int lines[] = {2, 3, 4, 5, 6};
  for (size_t i = 0; i < problems.size(); ++i) EXPECT_EQ(problems[i].LineNumber, lines[i]);
  // The good lines around them are all stored.
  EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Wheat"));
  EXPECT_EQ(grid->Cells(6, 2), QStringLiteral("Oves"));
  // The limit of 3 cuts the details, not the total: five lines are counted, three are described
  // and the other 2 are summed up.
  const QString text = DescribeSpeciesProblems(file, problems, 3);
  EXPECT_TRUE(text.contains(QStringLiteral("5 line(s) skipped"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("line 3: 'Rye' is not a row number")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("... and 2 more"))) << text.toStdString();
}

// The file has to be opened before the grid is resized, otherwise the 7 rows set here would be
// lost on failure.
TEST_F(Species, MissingFileRaisesAndLeavesTheGrid) {
  grid->SetRowCount(7);
  EXPECT_THROW(LoadSpeciesList(grid.get(), dir.filePath(QStringLiteral("none.txt"))),
               rtl::Exception);
  EXPECT_EQ(grid->RowCount(), 7);
}

TEST_F(Species, TheDeliveredListHasSixNamesOnEveryLine) {
  // KORVI_SOURCE_DIR must name the source tree; unset, it gives an empty text and the path starts
  // at /resources.
  const QString file = QString::fromLocal8Bit(qgetenv("KORVI_SOURCE_DIR")) +
                       QStringLiteral("/resources/GatunkiQMM.txt");
  const auto problems = LoadSpeciesList(grid.get(), file);
  EXPECT_TRUE(problems.empty());
  // With more than 6 rows the loop's bound is at least 2, so row 1 is visited and the loop cannot
  // pass by checking nothing.
  ASSERT_GT(grid->RowCount(), 6);
  for (int row = 1; row < grid->RowCount() - 5; ++row) {
    for (int col = 1; col <= 6; ++col)
      EXPECT_FALSE(grid->Cells(col, row).isEmpty()) << "row " << row << " column " << col;
    // An empty column 7 shows that the line has no seventh name.
    EXPECT_TRUE(grid->Cells(7, row).isEmpty());
  }
  EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Wheat"));
  EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("Pszenica"));
  EXPECT_EQ(grid->Cells(6, 1), QStringLiteral("\u041f\u0448\u0435\u043d\u0438\u0446\u0430"));
}

}  // namespace
