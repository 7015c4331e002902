// The version-block reader: a block written byte by byte in the test, its
// malformed variants, blocks of byte text, and the program's own block.
#include "support/uclfileversion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/uclerrors.h"
#include "tests/support/versionblock.h"

using namespace support;
using namespace testblock;

namespace {

// The length is passed along because a version block contains zero bytes and cannot be measured
// like a terminated string. A malformed block raises EUclFileVersionInfoError here.
std::unique_ptr<TUclFileVersionInfo> Read(const QByteArray& block) {
  return TUclFileVersionInfo::Attach(block.constData(), int(block.size()));
}

// Two string tables, translations for both, one binary item of each kind.
Node GoodRoot() {
  QByteArray shortBinary;
  DWord(shortBinary, 0x1234);  // two bytes of value, two of padding
  // Each entry gives key, value, value length, type and children, where type 1 is text and 0
  // binary. Long has 6 bytes: the two UTF-16 characters of Hi and their terminator. The second
  // table's key, with its x marks, is read as 041504E2. A translation holds the language in its
  // low half and the code page in its high half, so 0x04B00409 is 0409 with 04B0.
  return Root({{"StringFileInfo",
                {},
                0,
                1,
                {{"040904B0",
                  {},
                  0,
                  1,
                  {Text("CompanyName", "Acme"),
                   Text("FileVersion", " 1, 2 ,3, 4"),
                   Text("ProductVersion", "5.6"),
                   Text("ProductName", "Korvi"),
                   Text("Empty", ""),
                   {"Short", shortBinary, 2, 0, {}},
                   {"Long", WideText("Hi"), 6, 0, {}}}},
                 {"0x0415x04E2", {}, 0, 1, {Text("CompanyName", "Akme")}}}},
               Translations({0x04B00409u, 0x04E20415u})},
              Fixed(0xFEEF04BDu, 0x00010002u, 0x00030004u, 0x00050006u, 0x00070008u, 0x3F, 0x43));
}

}  // namespace

TEST(FileVersionInfo, ReadsAWellFormedBlock) {
  const auto info = Read(Write(GoodRoot()));
  // Each 32-bit number holds two parts, the high half first: 0x00010002 and 0x00030004 make
  // 1.2.3.4.
  EXPECT_EQ(info->BinFileVersion(), "1.2.3.4");
  EXPECT_EQ(info->BinProductVersion(), "5.6.7.8");
  EXPECT_EQ(info->FixedInfo().dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(info->FileOS(), 0x00040004u);
  EXPECT_EQ(info->FileType(), 1u);
  // 0x43 and-ed with the mask 0x3F: debug and pre-release.
  EXPECT_EQ(info->FileFlags(), (TFileFlags{ffDebug, ffPreRelease}));

  ASSERT_EQ(info->LanguageCount(), 2);
  EXPECT_EQ(info->GetLanguageIds(0), "040904B0");
  EXPECT_EQ(info->GetLanguageIds(1), "041504E2");
  EXPECT_EQ(info->GetLanguages(1), (TLangIdRec{0x0415, 0x04E2}));
  EXPECT_EQ(info->GetLanguageNames(0), "English (United States)");
  ASSERT_EQ(info->TranslationCount(), 2);
  EXPECT_EQ(info->GetTranslations(0), (TLangIdRec{0x0409, 0x04B0}));
  // The exact form holds because there are two translations for two languages and each names one
  // of them.
  EXPECT_TRUE(info->TranslationMatchesLanguages(true));

  // Until an index is set, the first table is the current one, and the items and named fields come
  // from it.
  EXPECT_EQ(info->LanguageIndex(), 0);
  EXPECT_EQ(info->Items().Count(), 7);
  EXPECT_EQ(info->CompanyName(), "Acme");
  EXPECT_EQ(info->ProductName(), "Korvi");
  // A named field that the table lacks reads as empty, while GetCustomFieldValue raises for an
  // unknown name. The item Empty exists without text, so it gives an empty string and no error.
  EXPECT_EQ(info->Comments(), "");
  EXPECT_EQ(info->GetCustomFieldValue("Empty"), "");
  // Short, a binary item of 2 bytes, reads as a hexadecimal number, and Long, with 6, as text.
  // Item names compare ignoring case.
  EXPECT_EQ(info->GetCustomFieldValue("Short"), "$1234");
  EXPECT_EQ(info->GetCustomFieldValue("long"), "Hi");
  // Version parts: commas read as points, each part trimmed.
  EXPECT_EQ(info->FileVersionMajor(), "1");
  EXPECT_EQ(info->FileVersionMinor(), "2");
  EXPECT_EQ(info->FileVersionRelease(), "3");
  EXPECT_EQ(info->FileVersionBuild(), "4");
  EXPECT_EQ(info->ProductVersionMajor(), "5");
  EXPECT_EQ(info->ProductVersionMinor(), "6");
  // The text 5.6 has no third part, so the release is empty, while the build still gives 6, the
  // last part there is.
  EXPECT_EQ(info->ProductVersionRelease(), "");
  EXPECT_EQ(info->ProductVersionBuild(), "6");

  // Changing the index swaps the whole item list: the second table has a single item.
  info->SetLanguageIndex(1);
  EXPECT_EQ(info->CompanyName(), "Akme");
  EXPECT_EQ(info->Items().Count(), 1);
}

TEST(FileVersionInfo, RefusesBadIndexesAndFieldNames) {
  const auto info = Read(Write(GoodRoot()));
  // Runs a call and returns the text of its error, or a fixed text when nothing was raised, so
  // each refusal fits in one comparison. An exception of another type is not caught here and fails
  // the test.
  const auto message = [](auto&& f) {
    try {
      f();
    } catch (const EUclFileVersionInfoError& e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  EXPECT_EQ(message([&] { info->SetLanguageIndex(2); }), "Illegal language index");
  EXPECT_EQ(message([&] { info->SetLanguageIndex(-1); }), "Illegal language index");
  EXPECT_EQ(message([&] { info->GetLanguageIds(2); }), "Illegal language index");
  EXPECT_EQ(message([&] { info->GetTranslations(5); }), "Illegal language index");
  EXPECT_EQ(message([&] { info->GetCustomFieldValue(""); }), "No value was supplied");
  EXPECT_EQ(message([&] { info->GetCustomFieldValue("Nope"); }), "The value Nope was not found.");
  EXPECT_EQ(info->LanguageIndex(), 0);
}

TEST(FileVersionInfo, MalformedBlocksHoldNoVersionInformation) {
  struct Case {
    const char* name;
    QByteArray block;
  };
  // Each variant breaks one thing in an otherwise good block, so no second defect can explain the
  // refusal.
  Node badKey = GoodRoot();
  badKey.Key = "VS_VERSION_INFX";
  Node badLength = GoodRoot();
  // The fixed part is 13 numbers of 4 bytes, 52 in all, so 50 is too short.
  badLength.ValueLength = 50;
  Node badSignature = GoodRoot();
  badSignature.Value[0] = 0;
  Node tooLong = GoodRoot();
  tooLong.ExtraLength = 8;
  Node childTooLong = GoodRoot();
  childTooLong.Children[0].ExtraLength = 400;
  Node badTable = GoodRoot();
  badTable.Children[0].Children[0].Key = "0409B0";
  // Its first 6 bytes are just the three 16-bit words in front of the key, so the shortest cut
  // leaves no key to read.
  const QByteArray good = Write(GoodRoot());
  const Case cases[] = {
      {"empty", QByteArray()},
      {"header only", good.left(6)},
      {"root key", Write(badKey)},
      {"fixed length", Write(badLength)},
      {"signature", Write(badSignature)},
      {"root longer than the block", Write(tooLong)},
      {"child longer than the root", Write(childTooLong)},
      {"table key not 8 digits", Write(badTable)},
      {"cut short", good.left(good.size() - 20)},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure, as all cases report from the same lines.
    SCOPED_TRACE(c.name);
    try {
      Read(c.block);
      ADD_FAILURE() << "no error";
    } catch (const EUclFileVersionInfoError& e) {
      EXPECT_EQ(e.Message(), "File contains no version information");
    }
  }
  // The root key compares ignoring case.
  Node lower = GoodRoot();
  lower.Key = "vs_version_info";
  EXPECT_EQ(Read(Write(lower))->CompanyName(), "Acme");
}

TEST(FileVersionInfo, UnknownBlocksAndItemTypesEndTheParse) {
  // An item of type 2 ends it: the items before it stay, nothing after is read.
  Node stop = Root(
      {{"StringFileInfo",
        {},
        0,
        1,
        {{"040904B0", {}, 0, 1, {Text("A", "1"), {"B", WideText("2"), 2, 2, {}}, Text("C", "3")}},
         {"041504E2", {}, 0, 1, {Text("A", "4")}}}},
       Translations({0x04B00409u})});
  // Nothing is raised: item A stays, while C, the second table and the translations, which all
  // come after the type 2 item, are absent.
  const auto a = Read(Write(stop));
  EXPECT_EQ(a->LanguageCount(), 1);
  EXPECT_EQ(a->Items().Count(), 1);
  EXPECT_EQ(a->TranslationCount(), 0);
  // An unknown child ends it too.
  const auto b = Read(Write(Root({{"Other", {}, 0, 1, {}}, Translations({0x04B00409u})})));
  EXPECT_EQ(b->TranslationCount(), 0);
  EXPECT_EQ(b->LanguageCount(), 0);
  EXPECT_EQ(b->Items().Count(), 0);
  // Translations: exact needs equal counts, otherwise one is enough; each
  // must be one of the languages.
  const Node table{
      "StringFileInfo", {}, 0, 1, {{"040904B0", {}, 0, 1, {}}, {"041504E2", {}, 0, 1, {}}}};
  // One translation for two languages fails the exact form but passes the looser one.
  EXPECT_FALSE(
      Read(Write(Root({table, Translations({0x04B00409u})})))->TranslationMatchesLanguages(true));
  EXPECT_TRUE(
      Read(Write(Root({table, Translations({0x04B00409u})})))->TranslationMatchesLanguages(false));
  // The counts agree at two, but language 0407 has no table.
  EXPECT_FALSE(Read(Write(Root({table, Translations({0x04B00409u, 0x04B00407u})})))
                   ->TranslationMatchesLanguages(true));
  // Without translations there is nothing to match, so even the looser form gives false.
  EXPECT_FALSE(Read(Write(Root({table})))->TranslationMatchesLanguages(false));
}

TEST(FileVersionInfo, BlocksOfByteText) {
  Node root =
      Root({{"StringFileInfo",
             {},
             0,
             1,
             {{"040904E4", {}, 0, 1, {{"ProductName", QByteArray("Ansi\0", 5), 5, 1, {}}}}}}});
  // The false argument writes the block with one-byte characters. The value length of 5 counts
  // bytes, Ansi and its terminator.
  const auto info = Read(Write(root, false));
  EXPECT_EQ(info->ProductName(), "Ansi");
  EXPECT_EQ(info->GetLanguageIds(0), "040904E4");
}

TEST(FileVersionInfo, AttachKeepsItsOwnCopy) {
  QByteArray block = Write(GoodRoot());
  const auto info = Read(block);
  // Overwrites the caller's bytes in place, so an object that only pointed at them would now read
  // zeros. For the same reason the data is compared with a newly written block.
  block.fill('\0');
  EXPECT_EQ(info->CompanyName(), "Acme");
  EXPECT_EQ(info->Data(), Write(GoodRoot()));
}

TEST(FileVersionInfo, FilesAndTheProgramsOwnVersion) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.bin");
  {
    // The inner scope closes the file, and so flushes it, before it is read.
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no version here");
  }
  const QString missing = dir.filePath("missing.exe");
  try {
    TUclFileVersionInfo info(missing);
    ADD_FAILURE();
  } catch (const EUclFileVersionInfoError& e) {
    EXPECT_EQ(e.Message(), "The file " + missing + " does not exist");
  }
  try {
    TUclFileVersionInfo info(plain);
    ADD_FAILURE();
  } catch (const EUclFileVersionInfoError& e) {
    EXPECT_EQ(e.Message(), "File contains no version information");
  }
  try {
    // The cast selects the constructor that takes a module handle. The error is caught through the
    // base class EUclError.
    TUclFileVersionInfo info(TModuleHandle(nullptr));
    ADD_FAILURE();
  } catch (const EUclError& e) {
    EXPECT_EQ(e.Message(), "The Module with handle 0 is not valid");
  }
  // The two query functions answer false where the constructor raises.
  EXPECT_FALSE(TUclFileVersionInfo::FileHasVersionInfo(plain));
  TVSFixedFileInfo fixed;
  EXPECT_FALSE(ReadFixedFileInfo(plain, fixed));

  // The program's own file carries the build's data.
  const QString program = ModuleFilePath();
  // The test program itself must be built with a version block. ASSERT_TRUE stops here if it is
  // not, as the constructor below would raise.
  ASSERT_TRUE(TUclFileVersionInfo::FileHasVersionInfo(program));
  ASSERT_TRUE(ReadFixedFileInfo(program, fixed));
  EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
  TUclFileVersionInfo own(program);
  EXPECT_EQ(own.ProductName(), "KorviQM");
  // The version is stored twice, as text and as fixed numbers, and both must agree.
  EXPECT_EQ(own.FileVersion(), own.BinFileVersion());
  EXPECT_EQ(own.ProductVersion(), own.BinProductVersion());
  EXPECT_EQ(own.OriginalFilename(), "korviqm");
  EXPECT_EQ(own.CompanyName(), "");
  EXPECT_EQ(own.GetLanguageIds(0), "040904B0");
  EXPECT_TRUE(own.TranslationMatchesLanguages(true));
}
