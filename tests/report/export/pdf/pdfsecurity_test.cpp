/*
 * Checks the PDF encryption code from its primitives up to whole files. The first tests compare
 * the digest, the cipher, the permission word and the password padding with fixed values, and then
 * the keys of two handlers with each other. The last two build a small encrypted PDF by hand and
 * let qpdf and poppler tools judge it. There Prepare must run first, because the document builder
 * takes the permission word, both password entries and the object encryption from the handler, and
 * it must get the same id that Prepare was given.
 */
#include "report/export/pdf/pdfsecurity.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"

namespace rpt {
namespace {

// The size is passed explicitly because a digest may hold zero bytes, which would end a C string
// early.
QByteArray Hex(const std::uint8_t* bytes, int size) {
  return QByteArray(reinterpret_cast<const char*>(bytes), size).toHex();
}

TEST(PdfSecurity, MD5AndRC4MatchTheirPublishedVectors) {
  TrptMD5 md5;
  // Finalize without Init or Update: a newly built object must already be in the starting state,
  // so this is the digest of empty input.
  md5.Finalize();
  EXPECT_EQ(Hex(md5.Digest(), 16), "d41d8cd98f00b204e9800998ecf8427e");
  // Init drops the finished state so that the object can be used again. Splitting "abc" over two
  // updates checks that input is carried over between calls.
  md5.Init();
  md5.Update("ab", 2);
  md5.Update("c", 1);
  md5.Finalize();
  EXPECT_EQ(Hex(md5.Digest(), 16), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(MD5HexOfString("abc"), "900150983cd24fb0d6963f7d28e17f72");

  // RFC 6229, 40-bit key: the first 32 bytes of the key stream.
  const QByteArray key = QByteArray::fromHex("0102030405");
  TrptRC4 rc4;
  rc4.Start(key.constData(), int(key.size()));
  QByteArray stream(32, '\0');
  // RC4 XORs the data with its key stream, so encrypting zeros yields the key stream itself.
  rc4.Crypt(stream.constData(), stream.data(), stream.size());
  EXPECT_EQ(stream.toHex(), "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919");
  // The key stream restarts at every call, in place or not.
  QByteArray again(32, '\0');
  rc4.Crypt(again.constData(), again.data(), again.size());
  EXPECT_EQ(again, stream);
}

TEST(PdfSecurity, PermissionWordAndPasswordPadding) {
  // With no permission the word is -64, the low six bits clear. Print adds 4, giving -60; modify,
  // copy and annotate add 8, 16 and 32, so all four give -64 + 60 = -4.
  EXPECT_EQ(TrptPDFEncryption::PermissionBits(ePrint | eModify | eCopy | eAnnot), -4);
  EXPECT_EQ(TrptPDFEncryption::PermissionBits(0), -64);
  EXPECT_EQ(TrptPDFEncryption::PermissionBits(ePrint), -60);
  EXPECT_EQ(TrptPDFEncryption::PadPassword("").toHex(),
            "28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a");
  // The padding string fills up from its own start: "ab" is 61 62, followed by 28 bf. Input beyond
  // 32 bytes is cut off.
  EXPECT_EQ(TrptPDFEncryption::PadPassword("ab").left(4).toHex(), "616228bf");
  const QByteArray longPassword(40, 'x');
  EXPECT_EQ(TrptPDFEncryption::PadPassword(longPassword), QByteArray(32, 'x'));
}

// An owner password alone leaves the document open without one; a user
// password alone serves as the owner password too.
TEST(PdfSecurity, MissingOwnerPasswordTakesTheUserPassword) {
  const QByteArray id = "0123456789abcdef0123456789abcdef";
  TrptPDFEncryption userOnly, both;
  userOnly.Prepare("", "secret", 0, id);
  both.Prepare("secret", "secret", 0, id);
  EXPECT_EQ(userOnly.FOPass(), both.FOPass());
  EXPECT_EQ(userOnly.FEncKey(), both.FEncKey());
  EXPECT_EQ(userOnly.FUPass().size(), 32);
  // Only the first 16 bytes of a revision 3 user entry carry the check value; the rest is filler,
  // held here to zeros.
  EXPECT_EQ(userOnly.FUPass().right(16), QByteArray(16, '\0'));
}

using testsupport::RunTool;
using Tool = testsupport::ToolResult;

// A one-page document whose content stream and title are encrypted with the
// handler's keys, laid out with an exact cross-reference table.
QByteArray EncryptedDocument(const TrptPDFEncryption& enc, const QByteArray& id) {
  const QByteArray content = "BT /F1 12 Tf 10 50 Td (Grain moisture report) Tj ET";
  // The object number is part of the key, so 4 here and 6 for the title must match the places of
  // these objects in the array below.
  const QByteArray stream = enc.Crypt(4, content);
  // Position decides the object number, counting from 1; references such as "4 0 R" and the
  // trailer's entries rely on this order.
  const QByteArray objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Title <" + enc.Crypt(6, "Silos 7").toHex() + "> >>",
      "<< /Filter /Standard /V 2 /R 3 /Length 128 /P " + QByteArray::number(enc.FEncBits()) +
          " /O <" + enc.FOPass().toHex() + "> /U <" + enc.FUPass().toHex() + "> >>",
  };
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  int n = 0;
  for (const QByteArray& body : objects) {
    // Taken before the object header is appended, since the cross-reference table must point at
    // the object number's first digit.
    offsets.append(pdf.size());
    pdf += QByteArray::number(++n) + " 0 obj\n" + body + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  // The count includes the free entry 0, so seven objects give "0 8". Each entry has to be exactly
  // 20 bytes, hence the space before the line feed.
  pdf += "xref\n0 " + QByteArray::number(n + 1) + "\n0000000000 65535 f \n";
  for (qsizetype offset : offsets)
    pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  // The id is already hex text and goes between the angle brackets unchanged. Readers derive the
  // key from its bytes, so another id would make the passwords fail.
  pdf += "trailer\n<< /Size " + QByteArray::number(n + 1) +
         " /Root 1 0 R /Info 6 0 R /Encrypt 7 0 R /ID [<" + id + "> <" + id + ">] >>\n";
  pdf += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// The file opens in qpdf and poppler with either password, reports its
// permissions, and does not open without a password.
TEST(PdfSecurity, EncryptedDocumentOpensInRealReadersOnlyWithAPassword) {
  QTemporaryDir dir;
  const QString file = dir.filePath("protected.pdf");
  const QByteArray id = MD5HexOfString("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
  TrptPDFEncryption enc;
  enc.Prepare("owner-pw", "user-pw", ePrint, id);
  testsupport::WriteAll(file, EncryptedDocument(enc, id));

  EXPECT_EQ(RunTool("qpdf", {"--check", "--password=user-pw", file}).exitCode, 0);
  EXPECT_EQ(RunTool("qpdf", {"--check", "--password=owner-pw", file}).exitCode, 0);
  EXPECT_NE(RunTool("qpdf", {"--check", file}).exitCode, 0);
  EXPECT_NE(RunTool("qpdf", {"--check", "--password=wrong", file}).exitCode, 0);

  const Tool text = RunTool("pdftotext", {"-upw", "user-pw", file, "-"});
  EXPECT_EQ(text.exitCode, 0) << text.out.toStdString();
  EXPECT_TRUE(text.out.contains("Grain moisture report")) << text.out.toStdString();
  // The title is encrypted under object 6, so reading it back checks a second object key, this
  // time reached through the owner password.
  EXPECT_TRUE(RunTool("pdfinfo", {"-opw", "owner-pw", file}).out.contains("Silos 7"));
  EXPECT_NE(RunTool("pdftotext", {file, "-"}).exitCode, 0);

  const Tool shown = RunTool("qpdf", {"--show-encryption", "--password=user-pw", file});
  EXPECT_TRUE(shown.out.contains("R = 3")) << shown.out.toStdString();
  EXPECT_TRUE(shown.out.contains("P = -60")) << shown.out.toStdString();
  EXPECT_TRUE(shown.out.contains("print low resolution: allowed")) << shown.out.toStdString();
  EXPECT_TRUE(shown.out.contains("modify other: not allowed")) << shown.out.toStdString();
}

// Without a user password the document opens freely, yet stays encrypted.
TEST(PdfSecurity, OwnerPasswordOnlyOpensWithoutPassword) {
  QTemporaryDir dir;
  const QString file = dir.filePath("owner.pdf");
  const QByteArray id = MD5HexOfString("owner only");
  TrptPDFEncryption enc;
  enc.Prepare("owner-pw", "", ePrint | eModify | eCopy | eAnnot, id);
  testsupport::WriteAll(file, EncryptedDocument(enc, id));
  // Readers try the empty user password by themselves, so no password option is needed.
  EXPECT_EQ(RunTool("qpdf", {"--check", file}).exitCode, 0);
  const Tool text = RunTool("pdftotext", {file, "-"});
  EXPECT_TRUE(text.out.contains("Grain moisture report")) << text.out.toStdString();
  EXPECT_TRUE(RunTool("qpdf", {"--show-encryption", file}).out.contains("P = -4"));
}

}  // namespace
}  // namespace rpt
