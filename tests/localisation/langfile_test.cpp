// Language files: exact bytes as written, round trips through every encoding,
// recognition of the encoding, tag words inside texts, and bad input.
#include "localisation/langfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/rtl/codepage.h"

using namespace localisation;

namespace {

// LanguageFileLines writes this signature in square brackets as the first line, and the readers
// compare it with regard to case, so "[language_file]" is not accepted.
const String kSig = QStringLiteral("LANGUAGE_FILE");

// The ANSI code page is a setting of the whole process. The guard keeps the value that
// SetAnsiCodePage returns and puts it back on leaving the scope, also when a failed ASSERT returns
// early from a test. Guards may be nested, because the inner one restores what the outer one has
// set.
struct AnsiCodePageGuard {
  explicit AnsiCodePageGuard(int cp) : old(rtl::SetAnsiCodePage(cp)) {}
  ~AnsiCodePageGuard() { rtl::SetAnsiCodePage(old); }
  int old;
};

// Builds a picture of known bytes: "BM", then i * 7 cut to 8 bits, so byte 2 is 14 and byte 37 is
// 259 - 256 = 3. Neighbouring bytes differ, so a lost or shifted byte shows in a comparison. The
// same size gives the same bytes again, which lets tests call it for the expected value. The size
// must be at least 2.
QByteArray Flag(int size) {
  QByteArray b(size, '\0');
  b[0] = 'B';
  b[1] = 'M';
  for (int i = 2; i < size; ++i) b[i] = char(i * 7);
  return b;
}

// A small language: one translated line, one untranslated obsolete line with
// an item address, one lexicon and the engine's own-texts lexicon.
struct Sample {
  // The source below holds pointers to this member and to the lexicons, so a Sample has to stay in
  // place while its source is used. A copy would still point into the original.
  TComponentStructure structure;
  TLexiconData lexicons;
  TLanguageFileSource source;
  // The text goes in twice, as a component's caption and as a lexicon item, both in escaped form.
  // An empty flag leaves the flag section out of the file.
  explicit Sample(const String& text, const QByteArray& flag = QByteArray()) {
    structure.AddLine(TFullStructLine{"Label1", "Form1", Escaped(text), "", pnCaption, 0, 1});
    // The empty translation is written as %NOTRANS and the obsolete status as %OLD.
    structure.AddLine(TFullStructLine{"Memo1", "Form1", "", "3", 32, 0, StatusObsolete});
    lexicons.NewLexicon("Form1.Lexicon1");
    lexicons.WriteItem("Form1.Lexicon1", 2, Escaped(text), 0);
    lexicons.NewLexicon("Engine1");
    lexicons.WriteItem("Engine1", 1, "> Add <", 0);
    // The code is given in upper case here and comes out in lower case as "pl". Naming "Engine1"
    // as the engine's lexicon is what makes the writer add %LANGKIT to its heading.
    source = {"Polski", "PL", "English", &structure, &lexicons, "Engine1", flag};
  }
};

}  // namespace

TEST(LanguageFileWriter, ExactLinesAndBytes) {
  Sample s("Zapisz\r\nplik", Flag(100));
  QStringList lines = LanguageFileLines(s.source, kSig);
  // The file holds upper case digits while toHex gives lower case ones. 100 bytes make 200 digits,
  // which the expected lines cut into two rows of 100 digits, 50 bytes each.
  QString flagHex = QString::fromLatin1(Flag(100).toHex().toUpper());
  QStringList expected = {
      "[LANGUAGE_FILE]",
      "0\t%LANGUAGE_NAME=\"Polski\"\t%CODE=pl;\t%SUPERIOR_LANGUAGE=English;\t%FILEVER=QNVX1;",
      "0\t\"Zapisz'#13''#10'plik\"\t%COMPONENT=Label1;\t%OWNER=Form1;",
      "32\t%NOTRANS\t%COMPONENT=Memo1;\t%OWNER=Form1;\t%ITEM=3;\t%OLD",
      "0\t%LEXICON_STRINGS",
      "0\t%LEXICON_NAME=Form1.Lexicon1;",
      "2\t\"Zapisz'#13''#10'plik\"",
      "0\t%LEXICON_NAME=Engine1;\t%LANGKIT",
      "1\t\"> Add <\"",
      "0\t%SMART_STRINGS",
      "0\t%FLAG_ICON",
      "0\t" + flagHex.left(100),
      "1\t" + flagHex.mid(100),
      "2\t"};  // a multiple of 50 bytes ends with an empty data line
  // The lines are compared before the bytes, so a wrong line shows up here in readable form rather
  // than as a byte mismatch below.
  EXPECT_EQ(lines, expected);

  // Each line ends with CR LF, the last one too.
  String text = expected.join("\r\n") + "\r\n";
  struct Case {
    TLFEncoding encoding;
    QByteArray bytes;
  };
  // The UTF-16 bytes are put together by hand, independent of the encoder under test. "P" is
  // U+0050, giving 50 00 in little-endian order and 00 50 in big-endian order.
  QByteArray le, be;
  for (QChar c : text) {
    le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  // The two UTF-16 forms and UTF-8 begin with their byte order mark, ANSI has none. The sample
  // text is plain ASCII, so toLatin1 can stand for the ANSI bytes without setting a code page.
  for (const Case& c : {Case{TLFEncoding::Unicode, QByteArray("\xFF\xFE") + le},
                        Case{TLFEncoding::BigEndianUnicode, QByteArray("\xFE\xFF") + be},
                        Case{TLFEncoding::UTF8, QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
                        Case{TLFEncoding::ANSI, text.toLatin1()}}) {
    EXPECT_EQ(EncodeLanguageFile(lines, c.encoding), c.bytes) << int(c.encoding);
  }
  // A flag of 49 bytes is one short line; no flag, no section.
  EXPECT_EQ(WriteFlagLines(Flag(49)).size(), 1);
  s.source.Flag.clear();
  EXPECT_FALSE(LanguageFileLines(s.source, kSig).join("\n").contains("%FLAG_ICON"));
}

TEST(LanguageFileReader, RoundTripsEveryTextThroughEveryEncoding) {
  // Code page 1250 holds the Czech, Polish and German letters used below. With a page lacking some
  // of them the ANSI pass would fail at saving.
  AnsiCodePageGuard guard(1250);
  String controls;
  // Characters 1 to 31 include tab, CR and LF. Written raw, these would split a field or a line,
  // so they must travel in escaped form.
  for (int c = 1; c < 32; ++c) controls += QChar(char16_t(c));
  const String texts[] = {
      "Plain text",
      "Two\r\nlines",
      "ctl" + controls + "end",
      "He said \"yes\" and \"no\"",
      // Tag words inside a translation are text, not tags.
      "%NOTRANS %OLD\t%COMPONENT=Evil; %OWNER=X; %ITEM=9; %LEXICON_STRINGS %SMART_STRINGS "
      "%FLAG_ICON %LANGUAGE_NAME=\"Fake\" %LANGKIT %LEXICON_NAME=Other;",
      QString::fromUtf8("Čeština ąęłńóśźż Üöß"),
      "'#13' typed by hand",
  };
  const TLFEncoding encodings[] = {TLFEncoding::Unicode, TLFEncoding::BigEndianUnicode,
                                   TLFEncoding::UTF8, TLFEncoding::ANSI};
  QTemporaryDir dir;
  for (const String& text : texts) {
    for (TLFEncoding enc : encodings) {
      SCOPED_TRACE(text.toStdString() + " / " + std::to_string(int(enc)));
      Sample s(text, Flag(77));
      // The name is the same in each pass, so from the second pass on the save also has to replace
      // an existing file.
      String file = dir.filePath("pl.lng");
      SaveLanguageFile(s.source, kSig, file, enc);
      TLanguageFileData d = LoadLanguageFileData(file, kSig, "Polski", "Engine1");
      EXPECT_EQ(d.Ids, (TLangIDs{"Polski", "pl"}));
      EXPECT_EQ(d.Superiors, QStringList{"English"});
      ASSERT_EQ(d.Properties.size(), 2u);
      const TFullStructLine& p = d.Properties[0];
      EXPECT_EQ(p.CompName, "Label1");
      EXPECT_EQ(p.OwnerName, "Form1");
      EXPECT_EQ(p.ItemAddr, "");
      EXPECT_EQ(p.Changeable, StatusTranslated);
      // A typed '#13' looks just like the stored form of a carriage return, so it reads back as
      // that character. This is the one text here that does not return unchanged.
      String expectedText = text == "'#13' typed by hand" ? "\r typed by hand" : text;
      EXPECT_EQ(Unescaped(p.Translation), expectedText);
      EXPECT_EQ(d.Properties[1].Changeable, StatusObsolete);
      EXPECT_EQ(d.Properties[1].ItemAddr, "3");
      EXPECT_EQ(d.Lexicons, (QStringList{"Form1.Lexicon1", "Engine1"}));
      ASSERT_EQ(d.Items.size(), 2u);
      EXPECT_EQ(Unescaped(d.Items[0].Text), expectedText);
      EXPECT_EQ(d.Items[0].Number, 2);
      EXPECT_TRUE(d.HasFlag);
      EXPECT_EQ(d.Flag, Flag(77));
      QByteArray flag;
      // The header reader used on its own must give the same names and picture as the full load.
      EXPECT_EQ(ReadLanguageHeaderFromFile(file, kSig, &flag), (TLangIDs{"Polski", "pl"}));
      EXPECT_EQ(flag, Flag(77));
    }
  }
}

// Names in tag values holding other tags' words, ";", tabs, other control
// characters or "%": read from where a tag can start, written escaped, so a
// save reads back the same names.
TEST(LanguageFileReader, TagValuesHoldingTagWordsKeepTheirNames) {
  // These lines are written by hand to test the reader alone. A plain search for "%COMPONENT="
  // would find "Evil" inside the owner's value first. A tag counts where a field starts, after a
  // tab, and its value runs to the semicolon.
  TLangFileLines lines = SplitLanguageText(
      "[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"Polski\"\t%CODE=pl;\r\n"
      "0\t\"Tekst\"\t%OWNER=%COMPONENT=Evil;\t%COMPONENT=Label1;\r\n"
      "0\t\"Drugi\"\t%COMPONENT=%OLD;\t%OWNER=Form1;\t%ITEM=%NOTRANS;\r\n"
      "0\t%LEXICON_STRINGS\r\n0\t%SMART_STRINGS\r\n");
  TLanguageFileData read = ParseLanguageFile(lines, kSig, "Polski", "Engine1");
  ASSERT_EQ(read.Properties.size(), 2u);
  EXPECT_EQ(read.Properties[0].CompName, "Label1");
  EXPECT_EQ(read.Properties[0].OwnerName, "%COMPONENT=Evil");
  EXPECT_EQ(read.Properties[1].CompName, "%OLD");
  EXPECT_EQ(read.Properties[1].ItemAddr, "%NOTRANS");
  EXPECT_EQ(read.Properties[1].Changeable, StatusTranslated);  // neither obsolete nor untranslated

  // The names hold what could end or confuse a tag value: another tag, a semicolon, a tab, a
  // percent sign alone or before digits, and control characters. The zero character is joined in
  // separately because a plain literal would end there.
  const String names[] = {"%COMPONENT=Evil",
                          "a;%OWNER=b;",
                          "tab\there",
                          "100%",
                          "%41",
                          String("zero") + QChar(0) + "here",
                          "bell\x07"};
  QTemporaryDir dir;
  for (const String& name : names) {
    SCOPED_TRACE(name.toStdString());
    Sample s("Zapisz");
    // One name fills the component, the owner, the item address and, below, a lexicon, so each
    // kind of tag value is tried with it.
    s.structure.AddLine(TFullStructLine{name, name, Escaped("x"), name, pnCaption, 0, 1});
    s.lexicons.NewLexicon(name);
    s.lexicons.WriteItem(name, 4, "y", 0);
    const String file = dir.filePath("pl.lng");
    SaveLanguageFile(s.source, kSig, file, TLFEncoding::UTF8);
    TLanguageFileData d = LoadLanguageFileData(file, kSig, "Polski", "Engine1");
    ASSERT_EQ(d.Properties.size(), 3u);
    // The line is looked up by name, so the test does not depend on the order of the lines read.
    const auto added = std::find_if(d.Properties.begin(), d.Properties.end(),
                                    [&](const TFullStructLine& l) { return l.CompName == name; });
    ASSERT_NE(added, d.Properties.end());
    EXPECT_EQ(added->OwnerName, name);
    EXPECT_EQ(added->ItemAddr, name);
    EXPECT_TRUE(d.Lexicons.contains(name)) << d.Lexicons.join(u'|').toStdString();
  }
}

TEST(LanguageFileReader, RecognisesTheEncodingWithAndWithoutMark) {
  AnsiCodePageGuard guard(1252);
  String body = QString::fromUtf8(
      "[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"Čeština\"\t%CODE=cs;\r\n"
      "0\t\"Příliš\"\t%COMPONENT=L;\t%OWNER=F;\r\n0\t%LEXICON_STRINGS\r\n0\t%SMART_STRINGS\r\n");
  // In code page 1250 "Č" is the byte C8, and the "e" after it cannot continue a UTF-8 sequence.
  // These bytes are therefore not valid UTF-8 and must be read through the ANSI code page.
  QByteArray ansi1250 = rtl::StringToBytes(body, 1250);
  struct Case {
    const char* what;
    QByteArray bytes;
    int codePage;
  };
  for (const Case& c : {Case{"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + body.toUtf8(), 1252},
                        Case{"UTF-8 without mark", body.toUtf8(), 1252},
                        Case{"UTF-16 LE", rtl::EncodeText(body, rtl::CP_UTF16LE, true), 1252},
                        Case{"UTF-16 BE", rtl::EncodeText(body, rtl::CP_UTF16BE, true), 1252},
                        Case{"ANSI 1250", ansi1250, 1250}}) {
    // Under page 1252 the unmarked UTF-8 bytes would turn into wrong letters if taken for ANSI, so
    // that case proves the recognition.
    AnsiCodePageGuard cp(c.codePage);
    TLanguageFileData d = ParseLanguageFile(SplitLanguageText(c.bytes), kSig, "", "E");
    EXPECT_EQ(d.Ids.Name, QString::fromUtf8("Čeština")) << c.what;
    ASSERT_EQ(d.Properties.size(), 1u) << c.what;
    EXPECT_EQ(d.Properties[0].Translation, QString::fromUtf8("Příliš")) << c.what;
  }
}

TEST(LanguageFileReader, HeaderRulesOfDiscovery) {
  // Unlike the full parser, the header reader answers a file it does not accept with empty names
  // instead of an exception.
  auto header = [](const char* text) {
    return ReadLanguageHeader(SplitLanguageText(QByteArray(text)), kSig);
  };
  EXPECT_EQ(header("[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"X\";\r\n").Name, "");  // two lines
  EXPECT_EQ(header("[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"X\"\t%CODE=DE;\r\n0\tx\r\n"),
            (TLangIDs{"X", "de"}));
  // Blanks around the signature are ignored, and the third line that a header needs may be empty.
  EXPECT_EQ(header("  [LANGUAGE_FILE] \r\n0\t%LANGUAGE_NAME=\"X\"\r\n\r\n").Name, "X");
  EXPECT_EQ(header("[language_file]\r\n0\t%LANGUAGE_NAME=\"X\"\r\n\r\n").Name, "");
  EXPECT_EQ(header("[LANGUAGE_FILE]\r\n0\t%language_name=\"X\"\r\n\r\n").Name, "");
  // A language code that is not known is dropped.
  EXPECT_EQ(header("[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"X\"\t%CODE=xx;\r\n\r\n").Code, "");
}

TEST(LanguageFileReader, BadInputGivesAClearError) {
  Sample s("Text", Flag(77));
  QByteArray good = EncodeLanguageFile(LanguageFileLines(s.source, kSig), TLFEncoding::UTF8);
  QByteArray goodLe = EncodeLanguageFile(LanguageFileLines(s.source, kSig), TLFEncoding::Unicode);
  auto parse = [](const QByteArray& b) {
    return ParseLanguageFile(SplitLanguageText(b), kSig, "", "E");
  };
  // The undamaged files must parse first, otherwise the refusals below would prove nothing.
  ASSERT_NO_THROW(parse(good));
  ASSERT_NO_THROW(parse(goodLe));
  // Every truncation is refused, except a cut that happens to leave a whole
  // file without its flag picture, or drops only the last line feed.
  for (const QByteArray& full : {good, goodLe}) {
    // The lengths run from nothing to one byte short of the whole. In the UTF-16 file every odd
    // length also cuts a character in half.
    for (int len = 0; len < full.size(); ++len) {
      QByteArray cut = full.left(len);
      try {
        TLanguageFileData d = parse(cut);
        // If a flag was read it must be complete, so at most the last two bytes may be missing: CR
        // LF in UTF-8, the line feed alone in UTF-16.
        if (d.HasFlag) {
          EXPECT_EQ(d.Flag, Flag(77)) << len;
          EXPECT_GE(len, full.size() - 2);
          continue;
        }
        EXPECT_TRUE(cut.endsWith("%SMART_STRINGS\r\n") || cut.endsWith("%SMART_STRINGS\r") ||
                    cut.endsWith(rtl::EncodeText("%SMART_STRINGS\r\n", rtl::CP_UTF16LE, false)) ||
                    cut.endsWith(rtl::EncodeText("%SMART_STRINGS\r", rtl::CP_UTF16LE, false)))
            << len;
      } catch (const ELanguageFileError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
      }
    }
  }
  QByteArray binary = good;
  // Byte 40 falls inside the name, between "Po" and "lski", after 3 bytes of mark, 17 of the first
  // line and 20 more. The length 3 is given because the literal starts with a zero byte.
  binary.insert(40, QByteArray("\x00\x01\x02", 3));
  EXPECT_THROW(parse(binary), ELanguageFileError);
  QByteArray badUtf8 = good;
  // C3 opens a two-byte sequence that 28 cannot finish. As the file carries the UTF-8 mark, it is
  // refused and not read as ANSI.
  badUtf8.insert(40, "\xC3\x28");
  EXPECT_THROW(parse(badUtf8), ELanguageFileError);
  EXPECT_THROW(SplitLanguageText(QByteArray(MaxLanguageFileSize + 1, 'a')), ELanguageFileError);
  EXPECT_THROW(parse("[OTHER]\r\n0\t%LANGUAGE_NAME=\"X\"\r\n"), ELanguageFileError);
  EXPECT_THROW(parse("[LANGUAGE_FILE]\r\n0\t%LEXICON_STRINGS\r\n0\t%SMART_STRINGS\r\n"),
               ELanguageFileError);
  EXPECT_THROW(parse("[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"X\"\r\n0\t%LEXICON_STRINGS\r\n"
                     "0\t%LEXICON_NAME=;\r\n0\t%SMART_STRINGS\r\n"),
               ELanguageFileError);
  // Names holding the key's separators or a quote cannot name a component.
  TLanguageFileData odd = parse(
      "[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"X\"\r\n"
      "0\t\"a\"\t%COMPONENT=L@1;\t%OWNER=F;\r\n0\t\"b\"\t%COMPONENT=L;\t%OWNER=F#;\r\n"
      "0\t%COMPONENT=L\"x;\t%OWNER=F;\r\n0\t\"ok\"\t%COMPONENT=L;\t%OWNER=F;\r\n"
      "0\t%LEXICON_STRINGS\r\n0\t%SMART_STRINGS\r\n");
  // The three odd lines are passed over without an error, and the good line after them is still
  // read.
  ASSERT_EQ(odd.Properties.size(), 1u);
  EXPECT_EQ(odd.Properties[0].Translation, "ok");
  QTemporaryDir dir;
  EXPECT_THROW(LoadLanguageFileData(dir.filePath("missing.lng"), kSig, "X", "E"),
               ELanguageFileError);
  EXPECT_EQ(ReadLanguageHeaderFromFile(dir.filePath("missing.lng"), kSig).Name, "");
}

TEST(LanguageFileWriter, FailedSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  String file = dir.filePath("pl.lng");
  Sample s("Old");
  SaveLanguageFile(s.source, kSig, file, TLFEncoding::UTF8);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray before = f.readAll();
  f.close();
  // A text the ANSI code page cannot hold fails before anything is written.
  AnsiCodePageGuard guard(1252);
  Sample wide(QString::fromUtf8("日本語"));
  EXPECT_THROW(SaveLanguageFile(wide.source, kSig, file, TLFEncoding::ANSI), ELanguageFileError);
  // A folder that cannot be written fails at the temporary file.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  Sample fresh("New");
  // For a user whose rights override the folder's permissions, the folder stays writable and this
  // part is skipped.
  if (!QFileInfo(dir.path()).isWritable()) {
    EXPECT_THROW(SaveLanguageFile(fresh.source, kSig, file, TLFEncoding::UTF8), ELanguageFileError);
  }
  // The rights come back before the next ASSERT, so that the temporary folder can still be removed
  // if it fails.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  // A failed save must not leave its temporary file behind either.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pl.lng"});
}
