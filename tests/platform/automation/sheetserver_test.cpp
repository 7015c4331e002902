// The spreadsheet automation server: cell references, what typed text
// becomes, finding the program by its registered name, and a workbook built
// by late-bound calls, saved and read back by Python's openpyxl.
#include "platform/automation/sheetserver.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "platform/automation/oleobject.h"
#include "platform/automation/pasteboard.h"
#include "platform/automation/sheetcells.h"
#include "platform/automation/sheetmodel.h"
#include "platform/rtl/formatsettings.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"

namespace automation {
namespace {

using rtl::Variant;

// Column names count in base 26 without a zero digit: after Z comes AA, and 702 = 26 * 26 + 26 is
// ZZ. XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column.
TEST(SheetCells, ColumnNames) {
  const std::pair<int, const char*> rows[] = {{1, "A"},     {26, "Z"},     {27, "AA"},
                                              {52, "AZ"},   {53, "BA"},    {702, "ZZ"},
                                              {703, "AAA"}, {16384, "XFD"}};
  for (auto [column, name] : rows) EXPECT_EQ(SheetColumnName(column), name) << column;
  // SheetCellName takes the column first, while a TSheetArea lists the row first.
  EXPECT_EQ(SheetCellName(2, 12), "B12");
}

TEST(SheetCells, References) {
  struct Row {
    const char* name;
    const char* reference;
    // Each area is first row, first column, last row, last column, so B12 is {12, 2, 12, 2}. The
    // corners come out sorted whatever order they were typed in, and whole rows or columns run to
    // the sheet's limits.
    std::vector<TSheetArea> areas;
  } rows[] = {
      {"one cell", "B12", {{12, 2, 12, 2}}},
      {"corners in any order", "C3:A1", {{1, 1, 3, 3}}},
      {"absolute signs", "$A$1:$b$2", {{1, 1, 2, 2}}},
      {"whole rows", "3:5", {{3, 1, 5, kSheetMaxColumns}}},
      {"whole columns", "B:D", {{1, 2, kSheetMaxRows, 4}}},
      {"union by ; and ,", "A1:A3;C5,D6", {{1, 1, 3, 1}, {5, 3, 5, 3}, {6, 4, 6, 4}}},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseSheetReference(r.reference), r.areas) << r.name;
  // The process's list separator joins areas as well.
  rtl::TFormatSettings settings = rtl::TFormatSettings::Invariant();
  settings.ListSeparator = u'|';
  {
    // The override lasts for this block. The same text is refused right after it, which shows that
    // the separator is looked up at each call and not remembered.
    rtl::TFormatSettingsOverride scope(settings);
    EXPECT_EQ(ParseSheetReference("A1|B2").size(), 2u);
  }
  EXPECT_THROW(ParseSheetReference("A1|B2"), rtl::EConvertError);
  // The causes in turn: nothing at all, row 0, digits before letters, column 16385, a cell paired
  // with a bare column, an empty member of a union, a column without a colon, and a letter outside
  // A to Z.
  for (const char* bad : {"", "A0", "1A", "XFE1", "A1:B", "A1;;B2", "A", "Ą1"})
    EXPECT_THROW(ParseSheetReference(QString::fromUtf8(bad)), rtl::EConvertError) << bad;
}

// Text stored as a user's typing: decimal point, comma thousands,
// day.month.year dates.
TEST(SheetBook, TypedText) {
  // The date separator is now the same character as the decimal point, so the number of parts has
  // to decide: "1.2" is a number and "12.12.2026" a date. In "1,5" the comma is not followed by
  // three digits, so it does not count as a thousands separator and the entry stays text.
  rtl::TFormatSettings settings = rtl::TFormatSettings::Invariant();
  settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  settings.DateSeparator = u'.';
  rtl::TFormatSettingsOverride scope(settings);
  struct Row {
    const char* name;
    const char* typed;
    TSheetCell::TKind kind;
    // A date is stored as its day number with the time as a fraction: 12 December 2026 is 46368,
    // and noon adds 0.5. For text the number stays 0, and for a number the text stays empty.
    double number;
    const char* text;
    const char* format;
  } rows[] = {
      {"apostrophe keeps text", "'12", TSheetCell::ckText, 0, "12", "General"},
      {"number", "14.2", TSheetCell::ckNumber, 14.2, "", "General"},
      {"thousands", "-1,234.5", TSheetCell::ckNumber, -1234.5, "", "General"},
      {"exponent", "1e3", TSheetCell::ckNumber, 1000, "", "General"},
      {"decimal comma is text here", "1,5", TSheetCell::ckText, 0, "1,5", "General"},
      {"date", "12.12.2026", TSheetCell::ckNumber, 46368, "", "dd.mm.yyyy"},
      {"date and time", "12.12.2026 12:00", TSheetCell::ckNumber, 46368.5, "", "dd.mm.yyyy hh:mm"},
      {"ISO date", "2026-12-12", TSheetCell::ckNumber, 46368, "", "yyyy-mm-dd"},
      {"no such day", "31.02.2026", TSheetCell::ckText, 0, "31.02.2026", "General"},
      {"two-part text", "1.2", TSheetCell::ckNumber, 1.2, "", "General"},
      {"words", "Silo 1", TSheetCell::ckText, 0, "Silo 1", "General"},
  };
  for (const Row& r : rows) {
    // Each row gets a new book, so a format added by one entry cannot affect the next. The cell's
    // format is looked up through the book it was entered with.
    TSheetBook book;
    TSheetCell cell;
    book.EnterText(cell, QString::fromUtf8(r.typed));
    EXPECT_EQ(cell.Kind, r.kind) << r.name;
    EXPECT_DOUBLE_EQ(cell.Number, r.number) << r.name;
    EXPECT_EQ(cell.Text, r.text) << r.name;
    EXPECT_EQ(book.NumberFormat(cell.NumberFormat), r.format) << r.name;
  }
}

// Merged areas of a sheet with many merged rows (as an export merges them):
// an area overlapping one merged before is refused wherever the two meet,
// above, below and across the rows a tall area spans; a repeated merge is
// taken once; the area of a cell is found in each of its rows.
TEST(SheetData, MergedAreas) {
  TSheetData sheet(QStringLiteral("Sheet1"));
  for (int row = 1; row <= 5000; ++row) sheet.Merge({row, 1, row, 2});  // A:B of each row
  sheet.Merge({30, 4, 70, 5});                                          // D30:E70, a tall one
  // Row 1 was merged already, so the count below is 5000 pairs and the tall area, 5001.
  sheet.Merge({1, 1, 1, 2});
  EXPECT_EQ(sheet.Merges().size(), 5001u);
  struct Row {
    const char* name;
    TSheetArea area;
    bool refused;
  } rows[] = {
      {"a row's pair again, shifted", {2500, 2, 2500, 3}, true},
      {"last row's pair, grown down", {5000, 1, 5001, 1}, true},
      {"the tall area's first row", {30, 5, 30, 6}, true},
      {"the tall area's last row", {70, 3, 70, 4}, true},
      {"inside the tall area, rows apart from its ends", {47, 4, 48, 4}, true},
      {"across the whole tall area", {1, 3, 100, 3}, false},
      {"beside the tall area", {20, 6, 90, 7}, false},
      {"below the tall area", {71, 4, 72, 5}, false},
      {"past the merged rows", {5001, 1, 5001, 2}, false},
  };
  // The order of the rows matters: an accepted area stays merged and takes part in the checks
  // after it. Four are accepted, which gives 5001 + 4 = 5005.
  for (const Row& r : rows) {
    if (r.refused) {
      EXPECT_THROW(sheet.Merge(r.area), rtl::EInvalidOperation) << r.name;
    } else {
      EXPECT_NO_THROW(sheet.Merge(r.area)) << r.name;
    }
  }
  EXPECT_EQ(sheet.Merges().size(), 5005u);
  const std::tuple<int, int, const char*> cells[] = {
      {1, 2, "A1:B1"},    {4999, 1, "A4999:B4999"}, {30, 4, "D30:E70"}, {55, 5, "D30:E70"},
      {70, 5, "D30:E70"}, {71, 5, "D71:E72"},       {29, 4, ""},        {5002, 1, ""},
      {50, 3, "C1:C100"}};
  for (const auto& [row, column, expected] : cells) {
    // MergedAreaOf returns null for a cell outside any merged area, shown in the table as an empty
    // text. D71 and C50 lie in areas that the loop above has added.
    const TSheetArea* area = sheet.MergedAreaOf(row, column);
    const String found =
        area ? SheetCellName(area->Col1, area->Row1) + u':' + SheetCellName(area->Col2, area->Row2)
             : String();
    EXPECT_EQ(found, expected) << qPrintable(SheetCellName(column, row));
  }
}

// Gives each test a registry file of its own in a temporary folder, so the outcome does not depend
// on the registry of the user who runs the tests.
class SheetServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadsheetServer(); }
  void SetUp() override {
    oldRegistry = qgetenv("KORVI_REGISTRY");
    Register("");
  }
  void TearDown() override { qputenv("KORVI_REGISTRY", oldRegistry); }
  // Replaces the whole registry text. Tests call it again between two creations and expect the new
  // text to count at once.
  void Register(const QByteArray& text) {
    testsupport::WriteAll(dir.filePath("registry"), text);
    qputenv("KORVI_REGISTRY", QFile::encodeName(dir.filePath("registry")));
  }

  QByteArray oldRegistry;
  QTemporaryDir dir;
};

// The server lists its program name itself; the user's registry file can
// remove it, and a name no server answers to is not created.
TEST_F(SheetServer, FoundByTheNameItListsUnlessTheRegistryFileRemovesIt) {
  EXPECT_TRUE(CreateOleObject(QStringLiteral("Excel.Application")));
  EXPECT_TRUE(CreateOleObject(QStringLiteral("excel.application")));
  // Neither the same name under another root nor a longer name that begins with it may affect the
  // lookup.
  Register("[HKEY_CURRENT_USER\\Excel.Application]\n[HKEY_CLASSES_ROOT\\Excel.ApplicationX]\n");
  EXPECT_TRUE(CreateOleObject(QStringLiteral("Excel.Application")));
  // Removing the name, the whole root or just the CurVer key below the name is enough to hide the
  // program, again without regard to case.
  for (const char* registry :
       {"[-HKEY_CLASSES_ROOT\\Excel.Application]\n", "[-HKEY_CLASSES_ROOT]\n",
        "[-HKEY_CLASSES_ROOT\\excel.application\\CurVer]\n"}) {
    Register(registry);
    try {
      CreateOleObject(QStringLiteral("Excel.Application"));
      ADD_FAILURE() << "created with registry " << registry;
    } catch (const rtl::EDispatchError& e) {
      EXPECT_EQ(e.Code(), CO_E_CLASSSTRING);
    }
  }
  // Listed again below its removal.
  Register("[-HKEY_CLASSES_ROOT\\Excel.Application]\n[HKEY_CLASSES_ROOT\\Excel.Application]\n");
  // The lines of the registry file take effect in order, so a key added after its removal exists
  // again.
  EXPECT_TRUE(CreateOleObject(QStringLiteral("Excel.Application")));
  // A name the registry lists but no server answers to.
  Register("[HKEY_CLASSES_ROOT\\Other.Application]\n");
  EXPECT_THROW(CreateOleObject(QStringLiteral("Other.Application")), rtl::EDispatchError);
}

QByteArray Png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data();
}

TEST_F(SheetServer, WorkbookByLateBoundCalls) {
  const TOleRef excel(CreateOleObject(QStringLiteral("Excel.Application")));
  const TOleRef book = excel.Obj("Workbooks").Obj("Add");
  const TOleRef sheet = book.Obj("Worksheets", {1});
  const TOleRef style = excel.Obj("ActiveWorkbook").Obj("Styles").Obj("Add", {"S0"});
  style.Obj("Font").Set("Bold", true);
  // These colours keep red in the lowest byte. 0x0000FF reads back as FFFF0000 in alpha, red,
  // green, blue order, and 0xFFFF00 below as FF00FFFF, which is cyan.
  style.Obj("Font").Set("Color", 0x0000FF);  // red
  style.Obj("Interior").Set("Color", 0xFFFF00);
  style.Set("HorizontalAlignment", -4108);
  sheet.Obj("Range", {"A1:B1;A3"}).Set("Style", "S0");
  sheet.Obj("Range", {"A1", "B1"}).Set("MergeCells", true);
  // Border 7 is the left edge and 9 the bottom edge of the range as a whole, not of each cell.
  // Hence A2 prints "l", A3 "lb", B3 "b" and B2 nothing.
  sheet.Obj("Range", {"A2:B3"}).Obj("Cells").Obj("Borders", {7}).Set("LineStyle", 1);
  sheet.Obj("Range", {"A2:B3"}).Obj("Borders", {9}).Set("LineStyle", 1);
  sheet.Obj("Range", {"B2"}).Set("NumberFormat", "0.00");
  sheet.Obj("Range", {"A1:A3"}).Set("RowHeight", 20.5);
  // The file stores the width with the cell padding added. With digits 7 pixels wide and 5 pixels
  // of padding, (12 * 7 + 5) / 7 cut to 1/256 is the 12.7109375 expected below.
  sheet.Obj("Columns", {2}).Set("ColumnWidth", 12);
  // The break is set on the row that starts the new page, while the file records the row before
  // it, hence [2].
  sheet.Obj("Rows", {3}).Set("PageBreak", -4135);
  excel.Obj("ActiveWindow").Set("DisplayGridlines", false);
  // The bounds are rows 1 to 3 and columns 1 to 2, matching A1:B3. Elements never set stay empty,
  // so B3 reads back as None.
  Variant values = rtl::VarArrayCreate({1, 3, 1, 2}, rtl::varVariant);
  values.PutElement({1, 1}, "Title");
  // The apostrophe marks text as in typed input: the cell holds 007 with its zeros and without the
  // apostrophe.
  values.PutElement({2, 1}, "'007");
  values.PutElement({2, 2}, 3.25);
  values.PutElement({3, 1}, true);
  sheet.Obj("Range", {"A1:B3"}).Set("Value", values);
  SetPastePicture(Png(40, 20));
  sheet.Obj("Range", {"B3"}).Call("PasteSpecial");
  // The pasteboard is emptied after use, as it would otherwise keep the picture beyond this test.
  SetPastePicture(QByteArray());
  sheet.Obj("Pictures", {1}).Set("Width", 60);
  // The value of a range with several cells is an array counted from 1 within the range, so {1, 2}
  // is B2.
  EXPECT_EQ(sheet.Obj("Range", {"A2:B2"}).Get("Value").GetElement({1, 2}).AsDouble(), 3.25);
  const QString file = dir.filePath("book.xlsx");
  book.Call("SaveAs", {file, 51});
  excel.Call("Quit");

  const char* script = R"py(
import sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1]).worksheets[0]
for c in ('A1', 'A2', 'B2', 'A3', 'B3'):
    x = ws[c]
    b = x.border
    print(c, repr(x.value), x.number_format, x.font.b, x.font.color.rgb if x.font.color is not None and x.font.color.type == 'rgb' else None,
          x.fill.fgColor.rgb, x.alignment.horizontal,
          ''.join(s for s, e in (('l', b.left), ('b', b.bottom)) if e is not None and e.style))
print(ws.merged_cells.ranges, ws.row_dimensions[2].height, ws.column_dimensions['B'].width)
print([b.id for b in ws.row_breaks.brk], ws.sheet_view.showGridLines, len(ws._images))
)py";
  // openpyxl reads the file, so an error that the server's own writer and reader might share would
  // still show.
  const auto r = testsupport::RunTool(testsupport::SystemPython(), {"-c", script, file});
  EXPECT_EQ(r.out.toStdString(),
            "A1 'Title' General True FFFF0000 FF00FFFF center \n"
            "A2 '007' General False None 00000000 None l\n"
            "B2 3.25 0.00 False None 00000000 None \n"
            "A3 True General True FFFF0000 FF00FFFF center lb\n"
            "B3 None General False None 00000000 None b\n"
            "[<MergedCellRange A1:B1>] 20.5 12.7109375\n"
            "[2] False 1\n");
}

TEST_F(SheetServer, SavingRefusesWhatItCannotWrite) {
  const TOleRef excel(CreateOleObject(QStringLiteral("Excel.Application")));
  const TOleRef book = excel.Obj("Workbooks").Obj("Add");
  struct Row {
    const char* name;
    QString file;
    Variant format;
    const char* says;
  } rows[] = {
      {"binary workbook format", dir.filePath("a.xlsx"), -4143, "File format -4143"},
      {"extension of another format", dir.filePath("a.xls"), Variant(), "is named *.xlsx"},
      {"missing folder", dir.filePath("no/a.xlsx"), 51, "the folder does not exist"},
  };
  for (const Row& r : rows) {
    try {
      // The same book is used for each attempt, so a refused save must leave it able to try again.
      book.Call("SaveAs", {r.file, r.format});
      ADD_FAILURE() << r.name;
    } catch (const rtl::EDispatchError& e) {
      // An error inside the called method arrives as DISP_E_EXCEPTION, with the actual reason in
      // the description.
      EXPECT_EQ(e.Code(), DISP_E_EXCEPTION) << r.name;
      EXPECT_NE(e.Description().indexOf(r.says), -1)
          << r.name << ": " << e.Description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(r.file)) << r.name;
  }
  // The fixture's registry file is the only one left, so no partial workbook remains.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"registry"});
}

}  // namespace
}  // namespace automation
