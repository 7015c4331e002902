/*
 * Exports a page of text through the PDF export filter under several PDF/A levels and checks what
 * outside tools read back from the file. The fixture's Export sets the document information,
 * writes the file and runs qpdf over it; ReadPdfA then turns the pikepdf script's JSON into an
 * object the tests look fields up in. Attachments go to the filter before Export, which takes them
 * into the file it writes. The last two tests need no export: they call the metadata template
 * filler and the colour profile directly.
 */
#include "report/export/pdf/pdfa.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QColorTransform>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/graphics/fontengine.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/iccprofile.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/export/pdf/pdfexport.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"

namespace rpt {
namespace {

using testsupport::RunTool;

// Reads what PDF/A asks of a file back with pikepdf: the metadata's
// fields, the information's entries, the output intent, the structure
// root, encryption and the attached files.
const char* const kReadPdfA = R"py(
import json, sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
meta = pdf.open_metadata(set_pikepdf_as_editor=False)
def text(v):
    return str(v) if v is not None else None
fields = {k: meta.get(k) for k in ['dc:title', 'dc:description', 'pdf:Keywords',
          'pdf:Producer', 'xmp:CreatorTool', 'xmp:CreateDate', 'xmp:ModifyDate',
          'pdfaid:part', 'pdfaid:conformance', 'pdf:PDFVersion']}
fields['dc:creator'] = list(meta.get('dc:creator') or [])
info = {k: text(pdf.docinfo.get('/' + k)) for k in
        ['Title', 'Author', 'Subject', 'Keywords', 'Creator', 'Producer', 'CreationDate', 'ModDate']}
intent = pdf.Root.OutputIntents[0]
profile = intent.DestOutputProfile
files = {name: {'data': spec.get_file().read_bytes().decode('utf-8'),
                'relationship': str(spec.obj.get('/AFRelationship')),
                'description': spec.description}
         for name, spec in pdf.attachments.items()}
raw = bytes(pdf.Root.Metadata.read_bytes()).decode('utf-8')
print(json.dumps({
    'status': meta.pdfa_status, 'xmp': fields, 'info': info,
    'version': pdf.pdf_version, 'encrypted': pdf.is_encrypted,
    'intent': [str(intent.S), str(intent.OutputConditionIdentifier), int(profile.N)],
    'profile': profile.read_bytes().hex(),
    'struct': str(pdf.Root.StructTreeRoot.Type), 'marked': bool(pdf.Root.MarkInfo.Marked),
    'files': files, 'af': len(pdf.Root.get('/AF', [])),
    'metadata_lines': raw.count('\n'), 'invoice': 'zf:DocumentFileName' in raw}))
)py";

// A failing script is recorded but does not end the test: output that is not JSON gives an empty
// object, whose missing keys read as empty text, 0 or false.
QJsonObject ReadPdfA(const QString& path) {
  const auto result = RunTool(testsupport::SystemPython(), {"-c", kReadPdfA, path});
  EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
  return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

std::unique_ptr<rtl::TStream> StreamOf(const QByteArray& bytes) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  stream->Write(bytes.constData(), bytes.size());
  return stream;
}

// Each test gets its own filter and directory, but several exports within one test share the
// filter, so state left by one export would show in the next.
class PdfA : public ::testing::Test {
 protected:
  // One page of text through the export filter's document, with
  // document information that needs escaping in both PDF and XML.
  QString Export(TPDFStandard standard, const char* name, bool compressed = true) {
    f.SetPDFStandard(standard);
    f.SetCompressed(compressed);
    // The angle brackets, ampersand and quotes need escaping in XML, the parentheses in a PDF
    // string. {2} has the form of a placeholder in FillXMPTemplate and must come through as plain
    // text.
    f.SetTitle(QStringLiteral("Grain <moisture> & \"temperature\" (1) {2}"));
    f.SetAuthor(QString::fromUtf8("Łukasz O'Brien"));
    f.SetCreator(QStringLiteral("Korvi QM"));
    // A backslash starts an escape in a PDF string, so written singly it would be lost on reading.
    f.SetSubject(QStringLiteral("Results \\ probes"));
    f.SetKeywords(QStringLiteral("wheat, rye"));
    f.SetProducer(QStringLiteral("Korvi report library"));
    // Set for every export although the levels test expects an unencrypted file. The tools below
    // are given no password, so a file that did ask for one would fail to open.
    f.SetUserPassword(QStringLiteral("secret"));
    TrptPDFDocument& doc = f.Document();
    rtl::TBytesStream out;
    f.SetStream(&out);
    EXPECT_TRUE(f.DoStart());
    doc.StartPage(TrptPDFPageSetup(), 0);
    gfx::TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(12);
    doc.WriteText(font, 50, 700, QStringLiteral("Moisture 14.5%"), false);
    doc.FinishPage();
    // The bytes are taken after this call because a PDF's cross-reference data and trailer close
    // the file.
    f.DoFinish();
    const QString path = dir.filePath(QLatin1String(name));
    testsupport::WriteAll(path, out.Bytes());
    const auto check = RunTool("qpdf", {"--check", path});
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning QString cannot do.
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    return path;
  }
  QTemporaryDir dir;
  TrptPDFExport f{nullptr};
};

TEST_F(PdfA, LevelsCarryMetadataOutputIntentAndEmbeddedFonts) {
  struct Row {
    TPDFStandard standard;
    const char* status;
    const char* version;
  };
  // One filter runs through all four rows, so the 1.4 of the first level must give way to 1.7 in
  // the second. The status also serves as the file name.
  for (const Row& row : {Row{psPDFA_1b, "1B", "1.4"}, Row{psPDFA_2b, "2B", "1.7"},
                         Row{psPDFA_3b, "3B", "1.7"}, Row{psPDFA_2a, "2A", "1.7"}}) {
    SCOPED_TRACE(row.status);
    const QString path = Export(row.standard, row.status);
    const QJsonObject pdf = ReadPdfA(path);
    EXPECT_EQ(pdf["status"].toString(), row.status);
    EXPECT_EQ(pdf["version"].toString(), row.version);
    EXPECT_FALSE(pdf["encrypted"].toBool()) << "passwords are ignored under PDF/A";

    // The information and the metadata agree field by field.
    const QJsonObject xmp = pdf["xmp"].toObject();
    const QJsonObject info = pdf["info"].toObject();
    EXPECT_EQ(xmp["dc:title"].toString(), "Grain <moisture> & \"temperature\" (1) {2}");
    EXPECT_EQ(info["Title"], xmp["dc:title"]);
    EXPECT_EQ(xmp["dc:creator"].toArray().at(0).toString(), QString::fromUtf8("Łukasz O'Brien"));
    // The script returns dc:creator as a list, since XMP keeps authors as a sequence; the
    // information has a single text, compared with the first element.
    EXPECT_EQ(info["Author"], xmp["dc:creator"].toArray().at(0));
    EXPECT_EQ(info["Subject"], xmp["dc:description"]);
    EXPECT_EQ(info["Keywords"], xmp["pdf:Keywords"]);
    EXPECT_EQ(info["Creator"], xmp["xmp:CreatorTool"]);
    EXPECT_EQ(info["Producer"], xmp["pdf:Producer"]);
    EXPECT_EQ(xmp["pdf:PDFVersion"].toString(), row.version);
    // D:yyyymmddhhnnss-00'00' and yyyy-mm-ddThh:nn:ss+00:00 name one moment.
    const QString date = info["CreationDate"].toString();
    const QString xmpDate = xmp["xmp:CreateDate"].toString();
    // The prefix D: is 2 characters, the digits 14 and the zone -00'00' 7, which makes 23. The
    // fixed offsets below rely on this length.
    ASSERT_EQ(date.size(), 23) << date.toStdString();
    EXPECT_EQ(xmpDate, date.mid(2, 4) + '-' + date.mid(6, 2) + '-' + date.mid(8, 2) + 'T' +
                           date.mid(10, 2) + ':' + date.mid(12, 2) + ':' + date.mid(14, 2) +
                           "+00:00");
    EXPECT_EQ(info["ModDate"], info["CreationDate"]);
    EXPECT_EQ(xmp["xmp:ModifyDate"], xmp["xmp:CreateDate"]);

    const QJsonArray intent =
        QJsonDocument::fromJson(R"(["/GTS_PDFA1", "sRGB IEC61966-2.1", 3])").array();
    EXPECT_EQ(pdf["intent"].toArray(), intent);
    // The script sends the profile as hex because JSON cannot carry raw bytes. The comparison is
    // byte for byte, after the stream's filters are undone.
    EXPECT_EQ(QByteArray::fromHex(pdf["profile"].toString().toLatin1()), rptSRGBProfile());
    EXPECT_EQ(pdf["struct"].toString(), "/StructTreeRoot");
    EXPECT_TRUE(pdf["marked"].toBool());
    EXPECT_FALSE(pdf["invoice"].toBool()) << "no invoice description without an invoice";
    EXPECT_EQ(pdf["metadata_lines"].toInt(), 1) << "a compressed file's metadata is one line";

    const auto fonts = RunTool("pdffonts", {path});
    const QStringList rows = fonts.out.split('\n').filter("CID TrueType");
    ASSERT_EQ(rows.size(), 1) << fonts.out.toStdString();
    // After the encoding, pdffonts prints whether the font is embedded, whether it is a subset and
    // whether it has a Unicode map; all three must be yes.
    EXPECT_TRUE(rows[0].contains(QRegularExpression("Identity-H +yes +yes +yes")))
        << rows[0].toStdString();
  }
}

TEST_F(PdfA, UncompressedMetadataKeepsItsLayout) {
  const QJsonObject pdf = ReadPdfA(Export(psPDFA_1b, "plain.pdf", false));
  // The script counts newline characters, so the same metadata gives 1 when compressed and more
  // than 50 here.
  EXPECT_GT(pdf["metadata_lines"].toInt(), 50);
  EXPECT_EQ(pdf["status"].toString(), "1B");
}

TEST_F(PdfA, FilesAttachedUnderPdfA3Only) {
  f.AddEmbeddedXML(QStringLiteral("invoice.xml"), QStringLiteral("The invoice (XML)"), 0,
                   StreamOf("<Invoice>42</Invoice>"), clCOMFORT);
  // The parentheses in the name need escaping in a PDF string, and the \r\n in the data shows that
  // line ends are not converted on the way.
  f.AddEmbeddedFile(QStringLiteral("a (raw) readings.csv"), QString::fromUtf8("Odczyty"), 0,
                    erSource, QStringLiteral("text/csv"), StreamOf("wheat;14.5\r\n"));
  const QJsonObject pdf = ReadPdfA(Export(psPDFA_3b, "attached.pdf"));
  EXPECT_EQ(pdf["status"].toString(), "3B");
  const QJsonObject files = pdf["files"].toObject();
  ASSERT_EQ(files.size(), 2) << QJsonDocument(files).toJson().toStdString();
  EXPECT_EQ(files["invoice.xml"].toObject()["data"].toString(), "<Invoice>42</Invoice>");
  EXPECT_EQ(files["invoice.xml"].toObject()["relationship"].toString(), "/Alternative");
  EXPECT_EQ(files["invoice.xml"].toObject()["description"].toString(), "The invoice (XML)");
  EXPECT_EQ(files["a (raw) readings.csv"].toObject()["data"].toString(), "wheat;14.5\r\n");
  EXPECT_EQ(files["a (raw) readings.csv"].toObject()["relationship"].toString(), "/Source");
  EXPECT_EQ(pdf["af"].toInt(), 2);
  EXPECT_TRUE(pdf["invoice"].toBool());

  // The streams went into that file; a later PDF/A-1b file attaches nothing.
  f.AddEmbeddedFile(QStringLiteral("late.txt"), QString(), 0, erData, QStringLiteral("text/plain"),
                    StreamOf("x"));
  const QJsonObject older = ReadPdfA(Export(psPDFA_1b, "older.pdf"));
  EXPECT_TRUE(older["files"].toObject().isEmpty());
  // The script puts an empty list in place of a missing /AF, so 0 covers both an absent and an
  // empty entry.
  EXPECT_EQ(older["af"].toInt(), 0);
}

TEST(PdfAMetadata, TemplateFilledInOnePassWithEscapes) {
  // Values of the first map are escaped, those of the second go in raw. The {2} inside the value
  // of {1} is not filled again, {10} is not taken for {1} followed by 0, and {x}, which has no
  // value, stays. The character \x01, which XML 1.0 forbids, is dropped. With the last argument
  // true the line break and indentation between the tags go too.
  const QByteArray filled = FillXMPTemplate(
      "<a>{1}</a>\r\n   <b>{2}</b><c>{10}</c>{x}",
      {{"1", QStringLiteral("{2} & <b>")}, {"2", QStringLiteral("it's \x01\"ok\"")}},
      {{"10", "<raw/>"}}, true);
  EXPECT_EQ(filled, "<a>{2} &amp; &lt;b&gt;</a><b>it&apos;s &quot;ok&quot;</b><c><raw/></c>{x}");
}

// The profile is one a colour engine reads as sRGB: converting through it
// to the built-in sRGB changes no colour.
TEST(PdfAProfile, ReadsAsSRGB) {
  const QColorSpace space = QColorSpace::fromIccProfile(rptSRGBProfile());
  ASSERT_TRUE(space.isValid());
  const QColorTransform t = space.transformationToColorSpace(QColorSpace::SRgb);
  // Black and white fix the ends of the range; the other two have three different channels, so
  // swapped primaries would show. The tolerance of 1 allows for rounding in the conversion.
  for (QRgb rgb : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 64, 200), qRgb(10, 250, 30)}) {
    const QRgb mapped = t.map(rgb);
    EXPECT_NEAR(qRed(mapped), qRed(rgb), 1) << std::hex << rgb;
    EXPECT_NEAR(qGreen(mapped), qGreen(rgb), 1) << std::hex << rgb;
    EXPECT_NEAR(qBlue(mapped), qBlue(rgb), 1) << std::hex << rgb;
  }
}

}  // namespace
}  // namespace rpt
