/*
 * Checks conversion between strings and bytes in single-byte, double-byte, UTF-8 and UTF-16 code
 * pages, and how the process chooses its ANSI code page from the locale and the environment. Many
 * tests set the lenient calls, which substitute what they can't convert, against the Strict ones,
 * which throw EEncodingError. The ANSI code page is shared by the whole process, so tests that
 * change it run on CodePageTest, which resets it afterwards. The last tests go on to byte order
 * marks and whole text files, where that code page is the fallback.
 */
#include "platform/rtl/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/rtl/exceptions.h"

using namespace rtl;

namespace {

String S(const char16_t* text) { return QString::fromUtf16(text); }
// Stops at the first zero byte. Bytes with zeros inside need the QByteArray constructor that takes
// a length, as in Utf16InBothByteOrders.
QByteArray B(const char* bytes) { return QByteArray(bytes); }

// Sets the process ANSI code page for one test and goes back to the
// environment's choice afterwards.
class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAnsiCodePage(0); }
};

// Holds each Polish letter with a diacritic in both cases, so a wrong table entry for one of them
// shows in the round trips.
const String kPolish = S(u"Zażółć gęślą jaźń! ZAŻÓŁĆ GĘŚLĄ JAŹŃ.");
const String kRussian = S(u"Съешь же ещё этих мягких булок, Ёлка.");

}  // namespace

TEST(CodePage, LocaleChoosesTheAnsiCodePage) {
  // The language alone is enough ("fr"), and a charset such as .UTF-8 does not change the choice.
  // A modifier matters where it changes the script: sr_RS gives 1251 but sr_RS@latin 1250, while
  // @euro changes nothing. "C", "POSIX" and an empty locale give 1252.
  const std::pair<const char*, int> cases[] = {
      {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},
      {"sk_SK.utf8", 1250},  {"hu_HU", 1250},
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},
      {"bg_BG", 1251},       {"de_DE@euro", 1252},
      {"en_US.UTF-8", 1252}, {"fr", 1252},
      {"es_ES", 1252},       {"C", 1252},
      {"POSIX", 1252},       {"", 1252},
      {"C.UTF-8", 1252},     {"sr_RS", 1251},
      {"sr_RS@latin", 1250}, {"el_GR.UTF-8", 1253},
      {"zh_TW", 950},        {"zh_CN", 936},
  };
  for (const auto& [locale, cp] : cases) {
    EXPECT_EQ(AnsiCodePageForLocale(QString::fromLatin1(locale)), cp) << locale;
  }
}

// Runs this test program again with another environment; the child's half of
// the test checks the code page it chose.
TEST(CodePage, EnvironmentChoosesTheProcessCodePage) {
  // The variable is set for the child process. The child checks its code pages and returns here,
  // so it never starts a child of its own.
  if (qEnvironmentVariableIsSet("KORVI_TEST_EXPECT_ACP")) {
    EXPECT_EQ(AnsiCodePage(), qEnvironmentVariableIntValue("KORVI_TEST_EXPECT_ACP"));
    EXPECT_EQ(OemCodePage(), qEnvironmentVariableIntValue("KORVI_TEST_EXPECT_OEMCP"));
    return;
  }
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* override;
    int acp;
    int oemcp;
  };
  // The override wins over the locale, with or without the "CP" prefix. One that can't be used,
  // unknown text or the UTF-16 page 1200, leaves the locale's choice. The OEM page isn't settled
  // by the ANSI page alone: German and US English share 1252 but get 850 and 437.
  const Case cases[] = {
      {"pl_PL.UTF-8", "", nullptr, 1250, 852}, {"", "ru_RU.UTF-8", nullptr, 1251, 866},
      {"", "de_DE.UTF-8", nullptr, 1252, 850}, {"", "en_US.UTF-8", nullptr, 1252, 437},
      {"pl_PL.UTF-8", "", "1251", 1251, 866},  {"", "C", "CP1250", 1250, 852},
      {"ru_RU.UTF-8", "", "bogus", 1251, 866}, {"", "en_US", "1200", 1252, 437},
  };
  for (const Case& c : cases) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_CTYPE ranks between LC_ALL and LANG, so one inherited from the caller would hide the LANG
    // of a case. An empty LC_ALL counts as not set.
    env.remove(QStringLiteral("LC_CTYPE"));
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.lcAll));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
    if (c.override != nullptr) {
      env.insert(QStringLiteral("KORVI_ANSI_CODEPAGE"), QString::fromLatin1(c.override));
    } else {
      env.remove(QStringLiteral("KORVI_ANSI_CODEPAGE"));
    }
    env.insert(QStringLiteral("KORVI_TEST_EXPECT_ACP"), QString::number(c.acp));
    env.insert(QStringLiteral("KORVI_TEST_EXPECT_OEMCP"), QString::number(c.oemcp));
    QProcess child;
    child.setProcessEnvironment(env);
    // On Linux this path names the running program itself, wherever it was built. The filter
    // limits the child to this one test.
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=CodePage.EnvironmentChoosesTheProcessCodePage")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QByteArray errors = child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0)
        << c.lcAll << c.lang << " override " << (c.override ? c.override : "-") << "\n"
        << child.readAllStandardOutput().toStdString() << errors.toStdString();
    if (c.override != nullptr && QByteArray(c.override) == "bogus") {
      EXPECT_TRUE(errors.contains("KORVI_ANSI_CODEPAGE")) << errors.toStdString();
    }
  }
}

TEST(CodePage, PolishAndRussianRoundTripInTheirCodePages) {
  EXPECT_EQ(StringToBytes(S(u"żółć ŻÓŁĆ śąźń"), 1250),
            B("\xBF\xF3\xB3\xE6 \xAF\xD3\xA3\xC6 \x9C\xB9\x9F\xF1"));
  EXPECT_EQ(StringToBytes(S(u"Привет Ёё"), 1251), B("\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8"));
  EXPECT_EQ(StringToBytes(S(u"Привет"), 866), B("\x8F\xE0\xA8\xA2\xA5\xE2"));
  // The literal is split because a hex escape takes in all hex digits that follow: "\xDFe" would
  // read the e as part of the number.
  EXPECT_EQ(StringToBytes(S(u"Grüße €"), 1252), B("Gr\xFC\xDF"
                                                  "e \x80"));
  EXPECT_EQ(StringToBytes(S(u"é"), 437), B("\x82"));
  EXPECT_EQ(StringToBytes(S(u"ł"), 852), B("\x88"));
  for (const auto& [text, cp] :
       {std::pair{kPolish, 1250}, std::pair{kRussian, 1251}, std::pair{kPolish, 852},
        std::pair{kRussian, 866}, std::pair{kPolish, CP_UTF8}, std::pair{kRussian, CP_UTF16BE},
        std::pair{kPolish, 28592}, std::pair{kRussian, 20866}}) {
    // The strict call throws on a character the code page lacks, so passing here also proves that
    // the sample texts fit it.
    const QByteArray bytes = StringToBytesStrict(text, cp);
    EXPECT_EQ(BytesToStringStrict(bytes, cp), text) << cp;
    EXPECT_EQ(BytesToString(bytes, cp), text) << cp;
  }
}

TEST(CodePage, UnrepresentableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(StringToBytes(S(u"Łódź"), 1252), B("?\xF3"
                                               "d?"));
  EXPECT_EQ(StringToBytes(S(u"Да!"), 1250), B("?"
                                              "?!"));
  EXPECT_EQ(StringToBytes(S(u"a\U0001F600b"), 1251), B("a?b"));  // one mark per character
  EXPECT_EQ(StringToBytes(S(u"日本"), 866), B("??"));
  EXPECT_THROW(StringToBytesStrict(S(u"Łódź"), 1252), EEncodingError);
  try {
    StringToBytesStrict(S(u"ab\u0416"), 1250);
    FAIL() << "no error";
  } catch (const EEncodingError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("U+0416"))) << e.what();
    // Positions in strings count from 1, so the third character is at 3; byte offsets in the
    // decoding errors count from 0.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("position 3"))) << e.what();
  }
}

TEST(CodePage, UndefinedBytesMapToTheirControlCharactersOrRaiseWhenStrict) {
  EXPECT_EQ(BytesToString(B("a\x81z"), 1252), S(u"a\u0081z"));
  EXPECT_EQ(BytesToString(B("\x98"), 1251), S(u"\u0098"));
  EXPECT_EQ(BytesToString(B("\x83"), 1250), S(u"\u0083"));
  try {
    BytesToStringStrict(B("ab\x81"), 1252);
    FAIL() << "no error";
  } catch (const EEncodingError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("0x81"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("offset 2"))) << e.what();
  }
  // Every byte survives a lenient round trip, the undefined ones included.
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = char(i);
  for (int cp : {1250, 1251, 1252, 437, 850, 852, 866}) {
    const String text = BytesToString(all, cp);
    EXPECT_EQ(text.size(), 256) << cp;
    EXPECT_EQ(StringToBytes(text, cp), all) << cp;
  }
  // Single-byte code pages map byte for byte, without composing.
  EXPECT_EQ(BytesToString(B("a\xEC"), 1258), S(u"a\u0301"));
}

// Windows-1252 decodes from a table of its own: byte for byte as the
// system's converter has it, undefined bytes included.
TEST(CodePage, Windows1252AgreesWithTheSystemConverter) {
  // Naming UTF-16LE means no byte order mark is written, so the result lands straight in out[0] on
  // a little-endian machine.
  iconv_t system = iconv_open("UTF-16LE", "CP1252");
  ASSERT_NE(system, reinterpret_cast<iconv_t>(-1));  // NOLINT(performance-no-int-to-ptr)
  for (int b = 0; b < 256; ++b) {
    char in = char(b);
    char* inp = &in;
    size_t inLeft = 1;
    char16_t out[2] = {};
    char* outp = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    // Puts the converter back in its initial state, so a byte that failed leaves nothing behind
    // for the next one.
    iconv(system, nullptr, nullptr, nullptr, nullptr);
    const bool defined = iconv(system, &inp, &inLeft, &outp, &outLeft) != size_t(-1);
    const QByteArray byte(1, char(b));
    if (defined) {
      EXPECT_EQ(BytesToStringStrict(byte, 1252), QString(QChar(out[0]))) << "byte " << b;
    } else {
      EXPECT_THROW(BytesToStringStrict(byte, 1252), EEncodingError) << "byte " << b;
      EXPECT_EQ(BytesToString(byte, 1252), QString(QChar(b))) << "byte " << b;
    }
  }
  iconv_close(system);
  EXPECT_EQ(StringToBytes(S(u"€™Ÿÿ"), 1252), B("\x80\x99\x9F\xFF"));
}

TEST(CodePage, InvalidUtf8IsReplacedOrReported) {
  EXPECT_EQ(UTF8Decode(B("a\xFF"
                         "b")),
            S(u"a\uFFFDb"));
  EXPECT_EQ(UTF8Decode(B("ok\xC5")), S(u"ok\uFFFD"));                // cut short at the end
  // ED must be followed by 80 to 9F, so A0 makes the sequence invalid at its first byte and the
  // three bytes are replaced one by one.
  EXPECT_EQ(UTF8Decode(B("\xED\xA0\x80")).count(QChar(0xFFFD)), 3);  // encoded surrogate
  EXPECT_EQ(UTF8Decode(B("\xC5\xBC\xC3\xB3\xC5\x82w")), S(u"żółw"));
  try {
    BytesToStringStrict(B("ab\xC5"), CP_UTF8);
    FAIL() << "no error";
  } catch (const EEncodingError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("offset 2"))) << e.what();
  }
  EXPECT_THROW(BytesToStringStrict(B("\xC0\xAF"), CP_UTF8), EEncodingError);  // overlong
  const String withEmoji = S(u"zboże \U0001F33E");
  EXPECT_EQ(UTF8Decode(UTF8Encode(withEmoji)), withEmoji);
  // An unpaired surrogate is written as U+FFFD; the strict form refuses it.
  const String broken = S(u"x") + QChar(0xD800) + S(u"y");
  EXPECT_EQ(UTF8Encode(broken), B("x\xEF\xBF\xBDy"));
  EXPECT_THROW(StringToBytesStrict(broken, CP_UTF8), EEncodingError);
}

TEST(CodePage, Utf16InBothByteOrders) {
  // The letter ż is U+017C: low byte first gives 7C 01, high byte first 01 7C.
  EXPECT_EQ(StringToBytes(S(u"Aż"), CP_UTF16LE), QByteArray("A\0\x7C\x01", 4));
  EXPECT_EQ(StringToBytes(S(u"Aż"), CP_UTF16BE), QByteArray("\0A\x01\x7C", 4));
  EXPECT_EQ(BytesToString(QByteArray("A\0\x7C\x01", 4), CP_UTF16LE), S(u"Aż"));
  EXPECT_EQ(BytesToString(QByteArray("A\0B", 3), CP_UTF16LE), S(u"A\uFFFD"));
  EXPECT_THROW(BytesToStringStrict(QByteArray("A\0B", 3), CP_UTF16LE), EEncodingError);
  EXPECT_THROW(BytesToStringStrict(QByteArray("\0\xD8", 2), CP_UTF16LE), EEncodingError);
}

TEST_F(CodePageTest, AnsiConversionsFollowTheProcessCodePage) {
  SetAnsiCodePage(1250);
  EXPECT_EQ(AnsiCodePage(), 1250);
  EXPECT_EQ(StringToAnsi(S(u"żółw")), B("\xBF\xF3\xB3w"));
  EXPECT_EQ(AnsiToString(B("\xBF\xF3\xB3w")), S(u"żółw"));
  EXPECT_EQ(BytesToString(B("\xBF"), CP_ACP), S(u"ż"));
  EXPECT_EQ(OemCodePage(), 852);
  EXPECT_EQ(MacCodePage(), 10029);
  // Charsets 1, 255 and 77 follow the process's ANSI, OEM and Mac pages; fixed ones such as 238
  // are checked in the next test.
  EXPECT_EQ(CharsetToCodePage(1), 1250);
  EXPECT_EQ(CharsetToCodePage(255), 852);
  EXPECT_EQ(CharsetToCodePage(77), 10029);
  EXPECT_EQ(SetAnsiCodePage(1251), 1250);
  EXPECT_EQ(AnsiToString(B("\xBF\xF3\xB3w")), S(u"їуіw"));
  EXPECT_EQ(StringToAnsi(S(u"ж")), B("\xE6"));
  EXPECT_EQ(OemCodePage(), 866);
  EXPECT_THROW(SetAnsiCodePage(CP_UTF16LE), EEncodingError);
  EXPECT_THROW(SetAnsiCodePage(4242), EEncodingError);
  // The two refused calls must leave 1251 in place.
  EXPECT_EQ(AnsiCodePage(), 1251);
}

TEST(CodePage, SupportedCodePagesAndCharsets) {
  for (int cp :
       {437,   850,   852,   866,   874,   932,  936,  949,       950,    1250,     1251,    1252,
        1253,  1254,  1255,  1256,  1257,  1258, 1361, 10000,     10007,  10029,    20127,   20866,
        21866, 28591, 28592, 28605, 65001, 1200, 1201, CP_SYMBOL, CP_ACP, CP_OEMCP, CP_MACCP}) {
    EXPECT_TRUE(IsCodePageSupported(cp)) << cp;
  }
  EXPECT_FALSE(IsCodePageSupported(4242));
  EXPECT_THROW(BytesToString(B("x"), 4242), EEncodingError);
  EXPECT_THROW(StringToBytes(S(u"x"), 4242), EEncodingError);
  EXPECT_TRUE(IsSingleByteCodePage(1250));
  EXPECT_FALSE(IsSingleByteCodePage(CP_UTF8));
  EXPECT_EQ(CharsetToCodePage(0), 1252);
  EXPECT_EQ(CharsetToCodePage(238), 1250);
  EXPECT_EQ(CharsetToCodePage(204), 1251);
  EXPECT_EQ(CharsetToCodePage(128), 932);
  EXPECT_THROW(CharsetToCodePage(99), EOSError);
  // Symbol bytes move to U+F000 plus the byte, so 41 becomes U+F041, while the control byte 10
  // stays as it is. On the way back a plain x lies outside that range and turns into a question
  // mark.
  EXPECT_EQ(BytesToString(B("A\x10"), CP_SYMBOL), S(u"\uF041\u0010"));
  EXPECT_EQ(StringToBytes(S(u"\uF041x"), CP_SYMBOL), B("A?"));
  // A double-byte code page: invalid sequences are replaced, valid ones kept.
  const QByteArray sjis = StringToBytesStrict(S(u"日本"), 932);
  EXPECT_EQ(sjis, B("\x93\xFA\x96\x7B"));
  // 93 opens a two-byte character; alone at the end it is replaced.
  EXPECT_EQ(BytesToString(sjis + B("\x93"), 932), S(u"日本\uFFFD"));
}

TEST_F(CodePageTest, DetectsByteOrderMarksAndOptionallyUtf8) {
  SetAnsiCodePage(1250);
  EXPECT_EQ(DetectTextEncoding(B("\xEF\xBB\xBFx")), (TTextEncoding{CP_UTF8, 3}));
  EXPECT_EQ(DetectTextEncoding(B("\xFF\xFEx\0")), (TTextEncoding{CP_UTF16LE, 2}));
  EXPECT_EQ(DetectTextEncoding(B("\xFE\xFF\0x")), (TTextEncoding{CP_UTF16BE, 2}));
  EXPECT_EQ(DetectTextEncoding(B("")), (TTextEncoding{1250, 0}));
  const QByteArray utf8 = UTF8Encode(kPolish);
  // The platform's rule: no mark, no UTF-8.
  EXPECT_EQ(DetectTextEncoding(utf8), (TTextEncoding{1250, 0}));
  EXPECT_EQ(DetectTextEncoding(utf8, TEncodingDetection::BomOrUtf8), (TTextEncoding{CP_UTF8, 0}));
  // Plain ASCII reads the same either way, and the ANSI page is kept.
  EXPECT_EQ(DetectTextEncoding(B("plain ascii"), TEncodingDetection::BomOrUtf8),
            (TTextEncoding{1250, 0}));
  EXPECT_EQ(DetectTextEncoding(StringToAnsi(kPolish), TEncodingDetection::BomOrUtf8),
            (TTextEncoding{1250, 0}));
  EXPECT_EQ(DecodeText(utf8, TEncodingDetection::BomOrUtf8), kPolish);
}

TEST_F(CodePageTest, TextFilesInEveryEncodingReadBack) {
  SetAnsiCodePage(1251);
  const String text = kRussian + S(u"\r\n2;пшеница;14,5\r\n");
  for (int cp : {CP_UTF16LE, CP_UTF16BE, CP_UTF8, 1251}) {
    const QByteArray file = EncodeText(text, cp, true);
    // 1251 has no preamble, and every array starts with an empty one, so this holds for it too.
    EXPECT_TRUE(file.startsWith(GetPreamble(cp))) << cp;
    TTextEncoding found;
    EXPECT_EQ(DecodeText(file, TEncodingDetection::BomOnly, &found), text) << cp;
    // Without a mark the file is taken for the ANSI page. 1251 comes back only because it was set
    // at the start.
    EXPECT_EQ(found.CodePage, cp);
    EXPECT_EQ(found.PreambleSize, GetPreamble(cp).size());
  }
  EXPECT_TRUE(GetPreamble(1251).isEmpty());
  // A mark and nothing else is an empty text.
  EXPECT_EQ(DecodeText(B("\xEF\xBB\xBF")), String());
}
