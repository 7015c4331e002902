/*
 * Checks how text and fonts are prepared for a PDF, from small formatting helpers up to the
 * strings of glyph numbers written on a page. Font file bytes come first, then the mapping of text
 * to glyphs with their widths, the splitting of mixed-direction text into runs, and the naming and
 * numbering of fonts. An export font gathers the glyphs it has met, so later steps of a test build
 * on earlier calls with the same object. The expectations rest on which faces are installed, as
 * another face may stand in for the one asked for.
 */
#include "report/export/pdf/exportfont.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "platform/graphics/graphics.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/fontfiles.h"
#include "report/export/pdf/pdffont.h"
#include "report/export/pdf/pdfobjects.h"

namespace rpt {
namespace {

// Fonts cannot be copied: tests hold them by pointer.
std::shared_ptr<gfx::TFont> Font(const char* name, gfx::TFontStyles style = {}) {
  auto font = std::make_shared<gfx::TFont>();
  font->SetName(QString::fromUtf8(name));
  font->SetSize(10);
  font->SetStyle(style);
  return font;
}

TEST(ExportHelpers, NumbersAndRotation) {
  EXPECT_EQ(NumberText(1.5), "1.5");
  EXPECT_EQ(NumberText(2.0), "2");
  // Rounding to three decimals leaves minus zero here, which has to be written without its sign.
  EXPECT_EQ(NumberText(-0.0001), "0");
  EXPECT_EQ(PointText(10.25, -3.1256), "10.25 -3.126");
  TRotation2D rotation;
  rotation.Init(100, 0, 3.14159265358979323846 / 6);
  // The last two numbers keep the centre 100, 0 in place. Turning by 30 degrees alone would take
  // it to 86.6025, 50, so the matrix adds 100 - 86.6025 = 13.3975 and 0 - 50 = -50. The next line
  // confirms that the centre maps onto itself.
  EXPECT_EQ(rotation.Matrix(), "0.8660 0.5000 -0.5000 0.8660 13.3975 -50.0000");
  EXPECT_EQ(rotation.Turn2Str(100, 0), "100 0");
  EXPECT_EQ(PDFFontSize(10), 9.9);
  // Only the first tag counts.
  EXPECT_TRUE(HasSupportedTag(QStringLiteral("a <b>bold</b>")));
  EXPECT_TRUE(HasSupportedTag(QStringLiteral("<font color =\"red\">x")));
  // The first "<" opens no known tag, and that settles the answer: the "<b>" at the end is not
  // considered.
  EXPECT_FALSE(HasSupportedTag(QStringLiteral("1 < 2 and 3 > 2 <b>")));
  EXPECT_FALSE(HasSupportedTag(QStringLiteral("<table>")));
  EXPECT_FALSE(HasSupportedTag(QStringLiteral("no tags")));
}

// A font file's bytes are shared while the file stays as it was, read again
// when it changed, and a file gone reads as nothing; more files than are
// kept each still give their own bytes.
TEST(FontFiles, AFileIsReadAgainOnlyWhenItChanged) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("face.ttf"));
  // The time is set in a second opening, after the written bytes are closed, because writing would
  // change it again. That opening does not truncate, so the contents stay. A failed ASSERT leaves
  // only this lambda, not the test.
  const auto write = [&](const QByteArray& bytes, const QDateTime& modified) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  };
  const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

  write("first bytes", noon);
  const QByteArray first = rptFontFileBytes(path);
  EXPECT_EQ(first, "first bytes");
  // Comparing the addresses, not the contents, shows that the second call hands out the same
  // buffer. `first` keeps that buffer alive meanwhile.
  EXPECT_EQ(rptFontFileBytes(path).constData(), first.constData()) << "read again unchanged";

  // The time stays at noon while the length goes from 11 to 19 bytes, so the size alone has to
  // reveal the change.
  write("longer second bytes", noon);
  EXPECT_EQ(rptFontFileBytes(path), "longer second bytes") << "size changed";
  write("same size  bytes 3", noon.addSecs(60));
  EXPECT_EQ(rptFontFileBytes(path), "same size  bytes 3") << "modified later, size alike";
  // Both texts are 18 bytes long and the time goes back by a minute. A test for "newer than
  // before" would miss this, so any different time must count as a change.
  write("same size  bytes 4", noon);
  EXPECT_EQ(rptFontFileBytes(path), "same size  bytes 4") << "modified earlier, size alike";
  EXPECT_EQ(first, "first bytes") << "bytes handed out stay as they were";

  // The path was read just before, so bytes still kept for it must not be given out once the file
  // is gone.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(rptFontFileBytes(path).isEmpty());
  EXPECT_TRUE(rptFontFileBytes(folder.filePath(QStringLiteral("none.ttf"))).isEmpty());
  EXPECT_TRUE(rptFontFileBytes(folder.path()).isEmpty()) << "a folder";

  std::vector<QString> paths;
  // Lengths run from 100 to 119 and letters from 'a' to 't', so bytes given out for the wrong file
  // differ in both.
  for (int i = 0; i < 20; ++i) {
    paths.push_back(folder.filePath(QStringLiteral("face%1.ttf").arg(i)));
    QFile file(paths.back());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100 + i, char('a' + i)));
  }
  // The second round asks again after all twenty files have been through, so files dropped to make
  // room have to be read anew and still come out right.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(rptFontFileBytes(paths[std::size_t(i)]), QByteArray(100 + i, char('a' + i)))
          << "file " << i << ", round " << round;
}

// Glyphs, advances and the characters registered for the text-extraction map.
TEST(ExportFont, RemapsTextIntoGlyphsAndRegistersThem) {
  TrptExportFont font(*Font("Arial"));
  TRemapedString rs;
  // 77 is a marker that no mapping of an empty text would produce, so finding it afterwards shows
  // the field was not touched.
  rs.Width = 77;
  font.SoftRemapString(String(), false, rs);
  EXPECT_TRUE(rs.Data.isEmpty());
  EXPECT_EQ(rs.Width, 77) << "an empty text leaves the other fields alone";
  EXPECT_TRUE(font.UsedAlphabet.empty());

  font.SoftRemapString(QString::fromUtf8("Zażółć gęślą"), false, rs);
  // The text is six letters, a blank and five letters, all different, which is why the alphabet
  // below also counts twelve. Later lines index into Data, so a wrong length stops the test.
  ASSERT_EQ(rs.Data.size(), 12);
  EXPECT_EQ(rs.SpacesCount, 1);
  EXPECT_FALSE(rs.IsHasLigatures);
  EXPECT_EQ(rs.CharWidth.size(), 12u);
  EXPECT_EQ(ArraySum(rs.CharWidth), rs.Width);
  // A range is used because the exact sum depends on the face found. Twelve glyphs within it
  // average roughly 420 to 670 thousandths of the font size.
  EXPECT_GT(rs.Width, 5000);
  EXPECT_LT(rs.Width, 8000);
  // Every distinct glyph once, with its character.
  EXPECT_EQ(font.UsedAlphabet.size(), 12u);
  // UsedAlphabet and UsedAlphabetUnicode run in parallel: the position of a character in one is
  // the position of its glyph in the other. The letter sought is the third of the text, hence the
  // glyph at index 2.
  const auto at = std::find(font.UsedAlphabetUnicode.begin(), font.UsedAlphabetUnicode.end(),
                            QString::fromUtf8("ż"));
  ASSERT_NE(at, font.UsedAlphabetUnicode.end());
  EXPECT_EQ(QChar(font.UsedAlphabet[std::size_t(at - font.UsedAlphabetUnicode.begin())]),
            rs.Data.at(2));
  ASSERT_NE(font.ttf, nullptr) << font.FaceError().toStdString();

  // A kerned pair: the shaper places the glyphs closer than their own
  // widths, which are what the font's width list gives them.
  TRemapedString kerned;
  font.SoftRemapString(QStringLiteral("AVA"), false, kerned);
  ASSERT_EQ(kerned.Advances.size(), 3u);
  const std::vector<int> own = font.DrawnWidths(kerned.Data);
  EXPECT_LT(kerned.Advances[0], own[0]);
  // The first two advances give the place of the last glyph, and its own width completes the line.
  // If each glyph were 667 wide and each pair 74 closer, that would be 593 + 593 + 667 = 1853.
  EXPECT_EQ(kerned.Advances[0] + kerned.Advances[1] + own[2], kerned.Width)
      << "drawn with their own widths from where they were placed, the glyphs end at the width";
  // In a fresh font the A is met only at the end of "VA", where no following glyph pulls it
  // closer. The first font met it inside a kerned pair, yet both must give it the same width.
  TrptExportFont unkerned(*Font("Arial"));
  TRemapedString alone;
  unkerned.SoftRemapString(QStringLiteral("VA"), false, alone);
  EXPECT_EQ(unkerned.DrawnWidths(alone.Data).back(), own[0]) << "registered without the kerning";

  // Pre-indexed text is taken as glyphs.
  TRemapedString indexed;
  // Read as characters these two codes would be "$" and "%" and be looked up in the font. With the
  // last argument true the numbers 36 and 37 pass through unchanged.
  font.SoftRemapString(QString(QChar(0x24)) + QChar(0x25), false, indexed, true);
  EXPECT_EQ(indexed.Data, QString(QChar(36)) + QChar(37));
}

TEST(ExportFont, CombiningMarksAndRightToLeft) {
  TrptExportFont font(*Font("DejaVu Sans"));
  TRemapedString rs;
  // A letter with a combining mark the font has no precomposed glyph for.
  font.SoftRemapString(QString::fromUtf8("q\u0301"), false, rs);
  ASSERT_EQ(rs.Data.size(), 2);
  // The -1 is a marker, not a width, and must be left out of any sum: the width is that of the
  // letter alone, while plain addition would come out one short.
  EXPECT_EQ(rs.CharWidth[1], -1) << "the mark has no advance of its own";
  EXPECT_EQ(rs.Width, rs.CharWidth[0]);

  // Hebrew: glyphs in visual order, widths in logical order.
  TRemapedString hebrew;
  // Data and CharWidth run in opposite directions here. For these four letters, the width at index
  // i belongs to the glyph at 3 - i, so the first letter is found at Data 3 and CharWidth 0.
  font.SoftRemapString(QString::fromUtf8("שלום"), true, hebrew);
  ASSERT_EQ(hebrew.Data.size(), 4);
  TRemapedString first;
  font.SoftRemapString(QString::fromUtf8("ש"), true, first);
  EXPECT_EQ(hebrew.Data.at(3), first.Data.at(0)) << "the first letter is drawn rightmost";
  EXPECT_EQ(hebrew.CharWidth[0], first.CharWidth[0]);
}

TEST(ExportFont, ItemizesMixedDirectionsIntoVisualOrder) {
  // Writes each run as its level and text, so one string shows order and direction together. Even
  // levels read left to right and odd ones right to left, while the text inside a run stays in
  // logical order.
  const auto visual = [](const std::vector<TrptPDFRun>& runs) {
    QStringList texts;
    for (const TrptPDFRun& run : runs) texts << QString::number(run.Level()) + ":" + run.text;
    return texts.join('|');
  };
  // The blank after the Hebrew word forms a run of its own although its neighbour has the same
  // level, so equal levels do not mean that runs are joined.
  EXPECT_EQ(visual(ItemizeText(QString::fromUtf8("abc שלום def 12"), false)),
            QString::fromUtf8("0:abc |1:שלום|0: |0:def 12"));
  EXPECT_EQ(visual(ItemizeText(QString::fromUtf8("שלום abc, 12"), true)),
            QString::fromUtf8("2:abc, 12|1:שלום "))
      << "a right-to-left paragraph ends visually with its first word";
}

// Names, simulated styles and the lookup of page fonts.
TEST(PdfFont, NamesSimulationAndFontLists) {
  TPDFObjectsHelper objects;
  const auto arialBoldItalic = Font("Arial", {gfx::fsBold, gfx::fsItalic});
  TrptPDFFont* f = objects.GetGlobalFont(*arialBoldItalic);
  TRemapedString rs;
  f->SoftRemapString(QStringLiteral("x"), false, rs);
  EXPECT_EQ(f->GetFontName(), "Liberation#20Sans,BoldItalic") << "the face that stands in for it";

  const auto tahomaItalic = Font("Tahoma", {gfx::fsItalic});
  // These are the first four numbers of a text matrix. The 0.25 moves a point right by a quarter
  // of its height, so the top of a letter 8 units high leans over by 2.
  EXPECT_EQ(ItalicSimulation(*tahomaItalic), "1 0 0.25 1");
  EXPECT_EQ(BoldSimulation(*tahomaItalic), "");
  const auto tahomaBold = Font("Tahoma", {gfx::fsBold});
  EXPECT_EQ(ItalicSimulation(*tahomaBold), "");
  const auto black = Font("Arial Black", {gfx::fsBold});
  // Mode 2 fills the glyphs and also strokes their outline, here 0.29 wide and in black, which
  // thickens them. As the bold is drawn this way, the real style on the next line is empty.
  EXPECT_EQ(BoldSimulation(*black), "2 Tr 0.29 w 0 0 0 RG");
  EXPECT_TRUE(RealFontStyle(*black).Empty());

  const int italic = objects.GetObjFontNumber(*tahomaItalic);
  const int regular = objects.GetObjFontNumber(*Font("Tahoma"));
  EXPECT_EQ(italic, regular) << "simulated italic shares the regular face";
  EXPECT_NE(objects.GetObjFontNumber(*tahomaBold), regular);
  // Asking twice for the same font must find the existing entry, or every use would add another
  // font to the page.
  EXPECT_EQ(objects.GetObjFontNumber(*arialBoldItalic), objects.GetObjFontNumber(*arialBoldItalic));
  EXPECT_EQ(objects.FontsCount(), objects.PageFontsCount());
  EXPECT_EQ(objects.GetFonts(2)->Name, "/F2");

  TrptPDFFont odd(*Font("Zażółć"));
  // PDF names carry bytes outside plain ASCII as "#" and two hex digits. The two bytes of the
  // third letter in UTF-8 become #C5#BC, while "Z" and "a" stay readable.
  EXPECT_TRUE(odd.GetFontName().startsWith("Za#C5#BC#C3#B3")) << odd.GetFontName().toStdString();
}

// A number between ">" and "<" closes one hex string, shifts the pen and opens the next. In the
// last case the first glyph gives 500 - 480 = 20, the blank gives -250 from the justification
// alone, and the 700 - 650 = 50 of the last glyph is not written.
TEST(PdfFont, GlyphStrings) {
  const String glyphs = QString(QChar(0x12)) + QChar(0x3) + QChar(0xABC);
  EXPECT_EQ(HexOfText(glyphs), "001200030ABC");
  // A blank is followed by its share of the justification; fractions carry over.
  EXPECT_EQ(HexWithSpacing(QStringLiteral("a b"), glyphs, -250.5), "00120003>-250<0ABC");
  // The first blank brings the shift to 0.5, which is no whole unit, so nothing is written. The
  // second brings it to 1, and that is written after it.
  EXPECT_EQ(HexWithSpacing(QStringLiteral("  x"), glyphs, 0.5),
            "0012"
            "0003>1<"
            "0ABC");
  // The shift is the glyph's own width less the wanted advance: 600 - 598.6 = 1.4, written as 1.
  // Glyphs whose two values agree get no number and stay in the same hex string.
  EXPECT_EQ(HexWithKerning(glyphs, {500, 600, 700}, {500.0, 598.6, 700.0}), "00120003>1<0ABC");
  // Justification and kerning together; no shift after the last glyph.
  EXPECT_EQ(
      HexWithSpacing(QStringLiteral("a b"), glyphs, -250.5, {500, 600, 700}, {480.0, 600.0, 650.0}),
      "0012>20<0003>-250<0ABC");
}

}  // namespace
}  // namespace rpt
