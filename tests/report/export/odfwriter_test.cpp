/*
 * Checks the OpenDocument spreadsheet writer from its text helpers up to whole packages. The
 * helpers are compared with literal markup. For packages, a matrix is filled with text objects,
 * prepared and written to a temporary .ods file, which outside programs then read: unzip for the
 * container, Python scripts for cells and styles, and LibreOffice for the values as shown. The
 * expected listings therefore describe what a reader sees, not the writer's raw XML.
 */
#include "report/export/odfwriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/libreoffice.h"
#include "tests/report/export/matrixbuilder.h"
#include "tests/report/export/odsreader.h"

namespace rpt {
namespace {

using testing::AddText;
using testing::kReadSheets;
using testing::TextLook;
using testsupport::RunTool;

// A blank that follows a character and precedes another stays literal, and the rest of its run
// goes into one text:s element, whose count is left out when it is 1. Three inner blanks thus give
// one literal blank and a count of 2. Leading and trailing blanks go wholly into markup, since XML
// readers of this format would collapse them.
TEST(ODFText, BlanksBecomeSpaceMarkup) {
  struct Case {
    const char* name;
    const char* text;
    const char* markup;
  } cases[] = {
      {"single inner blank", "a b", "a b"},
      {"two inner blanks", "a  b", "a <text:s/>b"},
      {"three inner blanks", "a   b", "a <text:s text:c=\"2\"/>b"},
      {"two leading blanks", "  a", "<text:s text:c=\"2\"/>a"},
      {"single trailing blank", "a ", "a<text:s/>"},
      {"blanks only", "   ", "<text:s text:c=\"3\"/>"},
      {"empty", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rptODFProcessSpaces(QString::fromUtf8(c.text)), QString::fromUtf8(c.markup))
        << c.name;
}

TEST(ODFText, EscapeKeepsXMLWellFormed) {
  EXPECT_EQ(rptODFEscape(QStringLiteral("a<b>&\"c\"\r\n")), "a&lt;b&gt;&amp;&quot;c&quot;");
  EXPECT_EQ(rptODFEscape(QStringLiteral("x\ny")), "xy");
  // Characters XML cannot hold are dropped; a lone surrogate too.
  EXPECT_EQ(rptODFEscape(QString::fromUtf16(u"a\x01"
                                            u"b\xFFFE"
                                            u"c\xD800")),
            "abc");
  EXPECT_EQ(rptODFProcessTabs(QStringLiteral("a\tb")), "a<text:tab/>b");
  // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
  EXPECT_EQ(rptODFProcessControlSymbols(QStringLiteral("a\r\x1f"
                                                       "b")),
            "ab");
}

// A two-page results report in one package, read back by unzip, by Python's
// OpenDocument reader and (where installed) by the spreadsheet program.
class ODFPackage : public ::testing::Test {
 protected:
  // The order matters: a page's objects are added first and AddPage then closes that page. AddText
  // adds the matrix's DeltaY to each top, so the second page can use 40 again for its row. Prepare
  // comes last, once all objects are in.
  void SetUp() override {
    m.Inaccuracy = 0.5;
    m.EmptyLines = false;
    TextLook title;
    title.fontStyle = gfx::TFontStyles{gfx::fsBold};
    title.frame = TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
    title.color = 0xE0E0E0;
    AddText(m, 0, 0, 300, 30, QStringLiteral("Results <moisture> & temperature"), title);
    Row(40, {"Sample", "Moisture %", "Date"}, false);
    Row(60, {"Wheat;  \"winter\"", "14.20", "12.12.2026"}, true);
    Row(80, {"Rye", "1,234.50", "13.12.2026"}, true);
    m.AddPage(0, 794, 1123, 10, 10, 10, 10, false, 0);
    Row(40, {"Oats", "9.50", "14.12.2026"}, true);
    m.AddPage(0, 794, 1123, 10, 10, 10, 10, false, 1);
    m.Prepare();
  }
  // Lays three cells of width 100 side by side. In a data row the middle cell gets the numeric
  // format and the last one the date format; header rows stay plain text, so "Moisture %" is not
  // taken for a number.
  void Row(double top, const std::vector<const char*>& cells, bool data) {
    TextLook number;
    number.kind = fkNumeric;
    number.format = "%2.2n";
    number.decimalSeparator = ".";
    number.thousandSeparator = ",";
    TextLook date;
    date.kind = fkDateTime;
    date.format = "dd.mm.yyyy";
    for (int c = 0; c < 3; ++c)
      AddText(m, c * 100, top, 100, 20, QString::fromUtf8(cells[size_t(c)]),
              data && c == 1   ? number
              : data && c == 2 ? date
                               : TextLook());
  }
  // Returns the path once the local stream is gone, so callers open a finished file. The writer is
  // handed the address of the local thumbnail, which therefore has to stay alive through
  // WritePackage.
  QString Write(const TrptODFOptions& options) {
    const QString file = dir.filePath("results.ods");
    TrptODFWriter writer(m, options);
    gfx::TBitmap thumbnail;
    thumbnail.SetSize(159, 225);
    writer.Thumbnail = &thumbnail;
    rtl::TFileStream out(file, rtl::fmCreate);
    writer.WritePackage(out);
    return file;
  }

  TrptIEMatrix m{false, QString()};
  QTemporaryDir dir;
};

// Takes the first cell of the first sheet, follows its style name to the automatic style and
// prints those of the four properties that are set. It then lists the master pages' names, which
// shows how many page styles the document carries.
const char kReadStyles[] = R"py(
import sys
from odf.opendocument import load
from odf.style import Style
from odf.table import Table, TableCell
from odf.namespaces import TABLENS, STYLENS, FONS
doc = load(sys.argv[1])
styles = {s.getAttrNS(STYLENS, 'name'): s for s in doc.automaticstyles.getElementsByType(Style)}
cell = doc.spreadsheet.getElementsByType(Table)[0].getElementsByType(TableCell)[0]
style = styles[cell.getAttrNS(TABLENS, 'style-name')]
for props in style.childNodes:
    for key in ('font-weight', 'background-color', 'border-left', 'border-bottom'):
        value = props.getAttrNS(FONS, key)
        if value:
            print(key, value)
print('page styles', [m.getAttrNS(STYLENS, 'name') for m in doc.masterstyles.childNodes
                      if getattr(m, 'qname', ('', ''))[1] == 'master-page'])
)py";

TEST_F(ODFPackage, ReadersSeeValuesMergedCellsAndStyles) {
  TrptODFOptions options;
  options.ExportPageBreaks = false;
  const QString file = Write(options);

  // Testing the archive makes unzip unpack each entry and compare its checksum.
  const auto test = RunTool("unzip", {"-t", file});
  EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
  // The mimetype comes first, stored, so that the file's type shows in its
  // first bytes.
  const QByteArray bytes = testsupport::ReadAll(file);
  // A zip local header is 30 bytes long and the entry name follows it. With an 8-byte name and no
  // extra field, the uncompressed content starts at 38; the media type is 46 bytes long.
  EXPECT_EQ(bytes.mid(30, 8), "mimetype");
  EXPECT_EQ(bytes.mid(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
  const auto listing = RunTool("unzip", {"-Z1", file});
  // The listing keeps the archive's own order, so this fixes the sequence of the entries as well
  // as their names.
  EXPECT_EQ(listing.out.split('\n', Qt::SkipEmptyParts),
            (QStringList{"mimetype", "Thumbnails/thumbnail.jpg", "styles.xml", "content.xml",
                         "META-INF/manifest.xml", "meta.xml"}));

  const auto sheets = RunTool(testsupport::SystemPython(), {"-c", kReadSheets, file});
  ASSERT_EQ(sheets.exitCode, 0) << sheets.out.toStdString();
  // The title covers three columns, leaving two covered cells. "1,234.50" becomes the value
  // 1234.50 while its shown text keeps the separator, and the dates are written as strings.
  EXPECT_EQ(sheets.out.toStdString(),
            "sheet Page 1\n"
            "  string::Results <moisture> & temperature span 3x1 bold / covered*2\n"
            "  string::Sample / string::Moisture % / string::Date\n"
            "  string::Wheat;  \"winter\" / float:14.20:14.20 / string::12.12.2026\n"
            "  string::Rye / float:1234.50:1,234.50 / string::13.12.2026\n"
            "sheet Page 2\n"
            "  string::Oats / float:9.50:9.50 / string::14.12.2026\n");

  const auto styles = RunTool(testsupport::SystemPython(), {"-c", kReadStyles, file});
  ASSERT_EQ(styles.exitCode, 0) << styles.out.toStdString();
  // Both pages of the report share a single page style, so one name is expected.
  EXPECT_EQ(styles.out.toStdString(),
            "font-weight bold\n"
            "background-color #E0E0E0\n"
            "border-left 0.026cm solid #000000\n"
            "border-bottom 0.026cm solid #000000\n"
            "page styles ['PageDef0']\n");
}

// Texts with simple markup: styled spans in text cells, the number alone in
// numeric cells, never a raw tag in the document.
TEST(ODFMarkup, TagsBecomeSpansOrAreDropped) {
  TrptIEMatrix m(false, QString());
  AddText(m, 0, 0, 100, 20, "<b>dry</b> & <i>cool</i>");
  TextLook number;
  number.kind = fkNumeric;
  number.format = "%2.1f";
  AddText(m, 100, 0, 100, 20, "<b>12.5</b>", number);
  // AddText has no setting for markup, so the flag is put on the two objects by id, before Prepare
  // runs.
  for (int i = 0; i < 2; ++i) m.GetObjectById(i)->HTMLTags = true;
  m.Prepare();
  QTemporaryDir dir;
  const QString file = dir.filePath("markup.ods");
  {
    // The inner scope ends the stream's life before Python opens the file.
    rtl::TFileStream out(file, rtl::fmCreate);
    TrptODFWriter(m, TrptODFOptions()).WritePackage(out);
  }
  // The script maps each style name to its weight and slant, the last property element winning,
  // and then prints every span of the first cell with its look. For the second cell it prints
  // type, value and text.
  const char* script = R"py(
import sys
from odf.opendocument import load
from odf.style import Style
from odf.table import TableCell
from odf.text import Span
from odf import teletype
from odf.namespaces import OFFICENS, STYLENS, TEXTNS, FONS
doc = load(sys.argv[1])
looks = {}
for s in doc.automaticstyles.getElementsByType(Style):
    for p in s.childNodes:
        looks[s.getAttrNS(STYLENS, 'name')] = (p.getAttrNS(FONS, 'font-weight') or '') + (p.getAttrNS(FONS, 'font-style') or '')
text, number = doc.spreadsheet.getElementsByType(TableCell)[:2]
print([(teletype.extractText(sp), looks[sp.getAttrNS(TEXTNS, 'style-name')]) for sp in text.getElementsByType(Span)])
print(number.getAttrNS(OFFICENS, 'value-type'), number.getAttrNS(OFFICENS, 'value'), str(number))
)py";
  const auto result = RunTool(testsupport::SystemPython(), {"-c", script, file});
  // The text between the two tagged parts gets a span of its own with no weight or slant. In the
  // numeric cell the tags are gone from both value and text.
  EXPECT_EQ(result.out.toStdString(),
            "[('dry', 'bold'), (' & ', ''), ('cool', 'italic')]\n"
            "float 12.5 12.5\n");
}

TEST_F(ODFPackage, SpreadsheetProgramOpensIt) {
  const QString file = Write(TrptODFOptions());
  // The first sheet as text, cells as shown (through their number styles).
  const auto csv = testing::LibreOfficeCSV(file, dir.path(), dir.path(), 44);
  // An empty result means the program was not found, which skips the test; a conversion that
  // yields other text still fails below.
  if (!csv) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
  // Separator 44 is the comma, so "1,234.50" is quoted, and quotes inside a field are doubled. The
  // merged title leaves two empty fields, and the second page is absent because only the first
  // sheet is saved.
  EXPECT_EQ(csv->toStdString(),
            "Results <moisture> & temperature,,\n"
            "Sample,Moisture %,Date\n"
            "\"Wheat;  \"\"winter\"\"\",14.20,12.12.2026\n"
            "Rye,\"1,234.50\",13.12.2026\n");
}

}  // namespace
}  // namespace rpt
