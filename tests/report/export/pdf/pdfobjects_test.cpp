/*
 * Checks the helpers that write PDF syntax at three levels: exact text of numbers, colours and
 * strings, exact bytes of stream objects and image names, and a complete small document read by
 * outside tools. The document tests share one helper, which records the offset of an object as it
 * is numbered and later supplies those offsets for the cross-reference table. Encryption has to be
 * set up on that helper before the first object is written, and the file identifier used for the
 * key must be the one in the trailer.
 */
#include "report/export/pdf/pdfobjects.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/graphics/jpeg.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/model/zstream.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"

namespace rpt {
namespace {

using testsupport::RunTool;

// Takes a plain function pointer, so a lambda passed here cannot capture anything.
QByteArray Text(void (*write)(rtl::TStream&)) {
  rtl::TBytesStream out;
  write(out);
  return out.Bytes();
}

TEST(PdfObjects, NumbersColoursRectanglesAndStrings) {
  EXPECT_EQ(XRefOffset(0), "0000000000");
  EXPECT_EQ(XRefOffset(1234), "0000001234");
  EXPECT_EQ(ObjHeader(7), "7 0 obj");
  EXPECT_EQ(ObjRef(7), "7 0 R");
  EXPECT_EQ(RGBToPDF(gfx::clRed), "1 0 0");
  // Red sits in the low byte: 128/255 gives 0.502 and 64/255, from the second byte, gives 0.251.
  EXPECT_EQ(RGBToPDF(gfx::TColor(128 | 64 << 8)), "0.502 0.251 0");
  EXPECT_EQ(RGBToPDF(gfx::clNone), "0 0 0");
  // Arguments are left, top, right, bottom with the top as the larger y; the result is x, y,
  // width, height: 60.25 - 10 = 50.25 and 100.5 - 20 = 80.5.
  EXPECT_EQ(RectToPDF(10, 100.5, 60.25, 20), "10 20 50.25 80.5");
  EXPECT_EQ(EscapeString("a(b)c\\\r\n"), "a\\(b\\)c\\\\\\r\\n");
  EXPECT_EQ(UTF16BEHexString("A"), "FEFF0041");
  EXPECT_EQ(UTF16BEString(QString::fromUtf8("Ł")), QByteArray("\xFE\xFF\x01\x41", 4));
  TPDFObjectsHelper plain;
  EXPECT_EQ(plain.PDFTextString("", 3), "()");
  // The length 7 is spelled out because the zero byte would otherwise end the literal. The low
  // byte of the UTF-16 unit 0029 is itself a closing parenthesis, so it needs the backslash even
  // inside two-byte text.
  EXPECT_EQ(plain.PDFTextString(")", 3), QByteArray("(\xFE\xFF\0\\))", 7));
  EXPECT_EQ(Text([](rtl::TStream& s) {
              PutLn(s, "x");
              PutAnsiLn(s, "y");
            }),
            "x\r\ny\r\n");
}

TEST(PdfObjects, StreamObjectLayout) {
  TPDFObjectsHelper helper;
  rtl::TBytesStream out, source(QByteArray("abc"));
  // With the first two flags true the dictionary gets its << and >>; with both false, as below,
  // they are left out so that a caller can add entries of its own. Length counts the three source
  // bytes, not the line break before endstream.
  helper.WriteStreamObject(out, source, true, true, false, false, 4);
  EXPECT_EQ(out.Bytes(), "<</Length 3>>\r\nstream\r\nabc\nendstream\r\nendobj\r\n");

  rtl::TBytesStream packed, text(QByteArray(1000, 'q'));
  helper.WriteStreamObject(packed, text, false, false, false, true, 4);
  EXPECT_TRUE(packed.Bytes().startsWith("/Length ")) << packed.Bytes().left(40).toStdString();
  EXPECT_TRUE(packed.Bytes().contains("/Filter/FlateDecode\r\nstream\r\n"));
  EXPECT_LT(packed.Bytes().size(), 100);
}

// Stream after stream, a packed stream object holds its source as one whole
// zlib stream at the fastest level, byte for byte what the compression
// stream writes.
TEST(PdfObjects, PackedStreamsAreWholeZlibStreamsOneAfterAnother) {
  // A fixed seed and wrapping 32-bit arithmetic give the same bytes on every run. Such noise
  // hardly compresses, so the packed result stays large, unlike the run of one letter.
  QByteArray noise(200000, '\0');
  std::uint32_t seed = 12345;
  for (char& c : noise) {
    seed = seed * 1103515245 + 12345;
    c = char(seed >> 24);
  }
  // One helper serves all four sources, so anything left over from one stream would show up in the
  // next.
  TPDFObjectsHelper helper;
  for (const QByteArray& plain : {QByteArray(1000, 'q'), noise, QByteArray(),
                                  QByteArray("BT /F1 12 Tf 10 20 Td (abc) Tj ET")}) {
    rtl::TBytesStream source(plain), expected;
    rptDeflateStream(source, expected, zcFastest);
    rtl::TBytesStream out;
    helper.WriteStreamObject(out, source, true, true, false, true, 4);
    EXPECT_EQ(out.Bytes(), "<</Length " + QByteArray::number(expected.Bytes().size()) +
                               "/Filter/FlateDecode>>\r\nstream\r\n" + expected.Bytes() +
                               "\nendstream\r\nendobj\r\n")
        << plain.size();
    // The round trip also covers the empty source, which must still give a complete zlib stream.
    EXPECT_EQ(ZDecompress(expected.Bytes().constData(), expected.Bytes().size()), plain);
  }
}

// The image table shares an image within a page and writes it again after
// the page is finished; names go on counting.
TEST(PdfObjects, ImageTableSharesWithinAPage) {
  TPDFObjectsHelper helper;
  rtl::TBytesStream pdf;
  helper.FpdfStream = &pdf;
  TrptPDFXObjectHash a{}, b{};
  a[0] = 1;
  b[0] = 2;
  EXPECT_EQ(helper.AddXObject(5, a), 0);
  EXPECT_EQ(helper.AddXObject(6, b), 1);
  EXPECT_EQ(helper.FindXObject(b), 1);
  // Uses are listed in call order with repeats kept, hence Im1, Im0, Im1 below.
  helper.AddUsedObject(1);
  helper.AddUsedObject(0);
  helper.AddUsedObject(1);
  helper.OutUsedXObjects();
  EXPECT_EQ(pdf.Bytes(), "/XObject << /Im1 6 0 R /Im0 5 0 R /Im1 6 0 R >>\r\n");
  // Clearing forgets the digests, so b is no longer found, but the counter stays: the next image
  // becomes 2, not 0.
  helper.ClearXObject();
  EXPECT_EQ(helper.FindXObject(b), -1);
  EXPECT_EQ(helper.AddXObject(9, b), 2);
}

// A picture with alpha, written as an image with a soft mask, inside a small
// document laid out with the object table; checked by qpdf, pdfimages and
// pdftoppm, plain and encrypted.
class PdfImages : public ::testing::TestWithParam<bool> {
 protected:
  QByteArray Document(TPDFObjectsHelper& helper, rtl::TBytesStream& pdf, bool encrypted) {
    helper.FpdfStream = &pdf;
    PutLn(pdf, "%PDF-1.7");
    const int pages = helper.UpdateXRef();  // page tree, written at the end
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 255));
    for (int y = 0; y < 20; ++y)
      for (int x = 20; x < 40; ++x) picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    gfx::TBitmap png;
    png.FromImage(picture);
    // Writes whole objects to the stream, so it must run before the content object is opened. The
    // result is the number in the image's /Im name, not an object number.
    const int image = helper.OutTransparentPNG(png, {40, 20});
    EXPECT_EQ(helper.OutTransparentPNG(png, {40, 20}), image) << "one image per digest";
    helper.AddUsedObject(image);

    const int content = helper.UpdateXRef();
    PutLn(pdf, ObjHeader(content));
    // Paints the page red, then scales the unit square of the image to the full 200 by 100 points,
    // so red shows wherever the mask is transparent.
    rtl::TBytesStream drawing(QByteArray("1 0 0 rg 0 0 200 100 re f q 200 0 0 100 0 0 cm /Im") +
                              QByteArray::number(image) + " Do Q");
    // The last argument must match the number in the object header, since PDF encryption mixes it
    // into the key for the object.
    helper.WriteStreamObject(pdf, drawing, true, true, encrypted, true, content);

    const int page = helper.UpdateXRef();
    PutLn(pdf, ObjHeader(page));
    PutLn(pdf, "<< /Type /Page /Parent " + ObjRef(pages) + " /MediaBox [0 0 200 100]");
    PutLn(pdf, "/Resources <<");
    helper.OutUsedXObjects();
    PutLn(pdf, ">> /Contents " + ObjRef(content) + " >>");
    PutLn(pdf, "endobj");
    // The number was taken at the start so the page could name its parent; the offset recorded
    // then is stale and is replaced here, directly before the header is written.
    helper.CorrectXRef(pages);
    PutLn(pdf, ObjHeader(pages));
    PutLn(pdf, "<< /Type /Pages /Kids [" + ObjRef(page) + "] /Count 1 >>");
    PutLn(pdf, "endobj");
    const int info = helper.UpdateXRef();
    PutLn(pdf, ObjHeader(info));
    // The title is already raw bytes, possibly encrypted, so it goes through the byte writer;
    // PutLn would convert it as text.
    PutAnsiLn(pdf, "<< /Title " +
                       helper.PDFTextString(QString::fromUtf8("Wilgotność (ziarno)"), info) +
                       " >>");
    PutLn(pdf, "endobj");
    const int catalog = helper.UpdateXRef();
    PutLn(pdf, ObjHeader(catalog));
    PutLn(pdf, "<< /Type /Catalog /Pages " + ObjRef(pages) + " >>");
    PutLn(pdf, "endobj");
    return Finish(helper, pdf, catalog, info);
  }

  QByteArray Finish(TPDFObjectsHelper& helper, rtl::TBytesStream& pdf, int catalog, int info) {
    // Zero can mean no encryption because object 0 is reserved for the head of the free list.
    int encrypt = 0;
    if (GetParam()) {
      encrypt = helper.UpdateXRef();
      PutLn(pdf, ObjHeader(encrypt));
      // These values stay unencrypted, as a reader needs them to derive the key.
      PutAnsiLn(pdf, "<< /Filter /Standard /V 2 /R 3 /Length 128 /P " +
                         QByteArray::number(security.FEncBits()) + " /O <" +
                         security.FOPass().toHex() + "> /U <" + security.FUPass().toHex() + "> >>");
      PutLn(pdf, "endobj");
    }
    // Must be taken before the table is written, because startxref points at the xref keyword.
    const rtl::Int64 xref = pdf.Position();
    PutLn(pdf, "xref");
    // One more than the recorded offsets, to count the free entry for object 0.
    PutLn(pdf, "0 " + QString::number(helper.XRef().size() + 1));
    PutLn(pdf, "0000000000 65535 f ");
    for (const QString& offset : helper.XRef()) PutLn(pdf, offset + " 00000 n ");
    PutLn(pdf, "trailer");
    PutLn(pdf, "<< /Size " + QString::number(helper.XRef().size() + 1) + " /Root " +
                   ObjRef(catalog) + " /Info " + ObjRef(info) +
                   (encrypt ? " /Encrypt " + ObjRef(encrypt) : QString()) + " /ID [<" + id + "> <" +
                   id + ">] >>");
    PutLn(pdf, "startxref");
    PutLn(pdf, QString::number(xref));
    PutLn(pdf, "%%EOF");
    return pdf.Bytes();
  }

  QTemporaryDir dir;
  TrptPDFEncryption security;
  const QByteArray id = MD5HexOfString("document");
};

TEST_P(PdfImages, SoftMaskedImageReadsBackInRealReaders) {
  const bool encrypted = GetParam();
  TPDFObjectsHelper helper;
  if (encrypted) {
    security.Prepare("owner", "user", ePrint, id);
    // The image and title writers take no encryption flag, so they depend on these two fields
    // being set before Document runs.
    helper.FProtection = true;
    helper.FEncKey = security.FEncKey();
  }
  rtl::TBytesStream pdf;
  const QString file = dir.filePath("images.pdf");
  testsupport::WriteAll(file, Document(helper, pdf, encrypted));
  const QStringList password = encrypted ? QStringList{"--password=user"} : QStringList{};

  // qpdf returns a nonzero code for warnings too, so a wrong offset or length fails here.
  const auto check = RunTool("qpdf", password + QStringList{"--check", file});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  const auto images =
      RunTool("pdfimages", (encrypted ? QStringList{"-upw", "user"} : QStringList{}) +
                               QStringList{"-list", file});
  // Colours are stored as JPEG, while the alpha mask checked next is 8-bit gray without JPEG loss.
  EXPECT_TRUE(images.out.contains(QRegularExpression("image +40 +20 +rgb +3 +8 +jpeg")))
      << images.out.toStdString();
  EXPECT_TRUE(images.out.contains(QRegularExpression("smask +40 +20 +gray +1 +8 +image")))
      << images.out.toStdString();
  const auto info = RunTool(
      "pdfinfo", (encrypted ? QStringList{"-upw", "user"} : QStringList{}) + QStringList{file});
  EXPECT_TRUE(info.out.contains(QString::fromUtf8("Wilgotność (ziarno)")))
      << info.out.toStdString();

  // Left half of the picture blue, right half transparent over the red page.
  const QString png = dir.filePath("page");
  // At 72 dots per inch one point is one pixel, so the image is 200 by 100.
  RunTool("pdftoppm", (encrypted ? QStringList{"-upw", "user"} : QStringList{}) +
                          QStringList{"-png", "-r", "72", "-singlefile", file, png});
  QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  // Both samples lie 50 pixels from the edge at x = 100, away from JPEG bleeding and mask
  // smoothing, and the limits leave room for small colour loss.
  const QColor left = page.pixelColor(50, 50), right = page.pixelColor(150, 50);
  EXPECT_TRUE(left.blue() > 200 && left.red() < 60) << left.name().toStdString();
  EXPECT_TRUE(right.red() > 200 && right.blue() < 60) << right.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, PdfImages, ::testing::Bool());

}  // namespace
}  // namespace rpt
