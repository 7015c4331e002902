/*
 * Checks string routines against literal inputs and expected results, mostly with tables whose
 * UTF-16 literals S turns into QString before the call. Positions in the search and extraction
 * routines count from 1, with 0 for not found, while CopyCharsIntoString takes offsets from 0 and
 * WideTextPos gives a pointer. Some tests also check that an in-place change leaves a shared copy
 * alone. Each test builds its own data, so they can run in any order.
 */
#include "support/uclstrings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/rtl/stringlist.h"
#include "support/uclerrors.h"

namespace {

using namespace support;
using namespace Qt::StringLiterals;

QString S(const char16_t* s) { return QString::fromUtf16(s); }

QStringList Lines(const rtl::TStrings& list) {
  QStringList result;
  for (int i = 0; i < list.Count(); ++i) {
    result << list[i];
  }
  return result;
}

struct FindCase {
  const char16_t* sub;
  const char16_t* text;
  int from;
  int expected;
};

TEST(UclStrings, StrFindNoCaseFindsIgnoringCaseFromAPosition) {
  // In the third row the b at position 2 lies before the start 3, so the result is the B at 5. An
  // empty search text is not found, and a start past the end finds nothing.
  const FindCase cases[] = {
      {u"%form_name%", u"%FORM_NAME%\\x", 1, 1},
      {u"%form_name%", u"%FORM_NAME%\\x", 2, 0},
      {u"b", u"abcABC", 3, 5},  // the position counts in the whole text
      {u"b", u"abc", 0, 2},     // a start before the text is the start
      {u"b", u"abc", 4, 0},
      {u"", u"abc", 1, 0},
      {u"a", u"", 1, 0},
      // Letters beyond ASCII, one folding rule: Polish, German sharp s and
      // the Kelvin sign fold like their partners.
      {u"\u017c\u00f3\u0142\u0107", u"ZA \u017b\u00d3\u0141\u0106", 1, 4},
      {u"\u1e9e", u"stra\u00dfe", 1, 5},
      {u"k", u"\u212a", 1, 1},
      // A letter outside the basic plane (two code units) folds too.
      {u"\U00010428", u"a\U00010400", 1, 2},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(StrFindNoCase(S(c.sub), S(c.text), c.from), c.expected)
        << QString::fromUtf16(c.sub).toStdString() << " in "
        << QString::fromUtf16(c.text).toStdString() << " from " << c.from;
  }
  EXPECT_EQ(StrPosNoCase(u"ÄB"_s, u"xäb"_s), 2);
}

TEST(UclStrings, StrFindFromComparesExactlyFromAPosition) {
  EXPECT_EQ(StrFindFrom(u"a"_s, u"abcabc"_s, 2), 4);
  EXPECT_EQ(StrFindFrom(u"A"_s, u"abcabc"_s, 1), 0);
  EXPECT_EQ(StrFindFrom(u"a"_s, u"abc"_s, 4), 0);
  EXPECT_EQ(StrFindFrom(u"c"_s, u"abc"_s, 3), 3);
}

struct ReplaceCase {
  const char16_t* text;
  const char16_t* search;
  const char16_t* replace;
  // Flags joined with |. Without rfReplaceAll just the first match is replaced; without
  // rfIgnoreCase upper and lower case must agree.
  TStrReplaceOptions options;
  const char16_t* expected;
};

TEST(UclStrings, StrReplaceTextReplacesFirstOrAllWithoutOverlaps) {
  // In "aaa" the first two letters become b and the search goes on after them, where a single a is
  // left, so the result is "ba".
  const ReplaceCase cases[] = {
      {u"%FORM_NAME%\\%FORM_NAME%", u"%form_name%", u"Main", rfIgnoreCase, u"Main\\%FORM_NAME%"},
      {u"%FORM_NAME%\\%FORM_NAME%", u"%form_name%", u"Main", rfIgnoreCase | rfReplaceAll,
       u"Main\\Main"},
      {u"%FORM_NAME%", u"%form_name%", u"Main", rfReplaceAll, u"%FORM_NAME%"},  // case counts
      {u"aaaa", u"aa", u"b", rfReplaceAll, u"bb"},
      {u"aaa", u"aa", u"b", rfReplaceAll, u"ba"},  // no overlap
      {u"xyz", u"q", u"r", rfReplaceAll, u"xyz"},
      {u"abab", u"b", u"", rfReplaceAll, u"aa"},
      {u"\u017b\u00f3\u0142w", u"\u017c\u00d3", u"zo", rfIgnoreCase, u"zo\u0142w"},
      {u"", u"x", u"y", rfReplaceAll, u""},
      {u"", u"", u"y", 0, u"y"},  // an empty text with an empty search becomes the replacement
  };
  for (const ReplaceCase& c : cases) {
    QString s = S(c.text);
    StrReplaceText(s, S(c.search), S(c.replace), c.options);
    EXPECT_EQ(s, S(c.expected)) << S(c.text).toStdString();
  }
}

// An empty search is refused with an exception when there is text to search, and the text must be
// left as it was. It is accepted for an empty text, as the last row of the table above shows.
TEST(UclStrings, StrReplaceTextRefusesAnEmptySearchInAText) {
  QString s = u"abc"_s;
  try {
    StrReplaceText(s, QString(), u"x"_s, rfReplaceAll);
    FAIL() << "no exception";
  } catch (const EUclStringError& e) {
    EXPECT_EQ(e.Message(), u"Search string cannot be blank"_s);
  }
  EXPECT_EQ(s, u"abc"_s);
}

TEST(UclStrings, CaseMappingAndCharacterClasses) {
  EXPECT_EQ(StrToUpper(u"za\u017c\u00f3\u0142\u0107 1-\u00df"_s),
            u"ZA\u017b\u00d3\u0141\u0106 1-\u00df"_s);  // sharp s stays one letter
  QString s = u"gr\u00fc\u00dfe \u0436"_s;
  // Shares its data with s, so the in-place change has to detach first or this copy would change
  // too.
  const QString shared = s;
  StrMakeUpper(s);
  EXPECT_EQ(s, u"GR\u00dc\u00dfE \u0416"_s);
  EXPECT_EQ(shared, u"gr\u00fc\u00dfe \u0436"_s);  // a shared copy is not touched

  QString r = u"aB1\u00c4\u00f6-\u01c5\U00010400"_s;
  ApplyCaseMap(r, TCaseMap::cmReflect);
  // Title-case letters and halves of surrogate pairs have no class: unchanged.
  EXPECT_EQ(r, u"Ab1\u00e4\u00d6-\u01c5\U00010400"_s);
  QString l = u"\u0141\u00d3D\u0179"_s;
  ApplyCaseMap(l, TCaseMap::cmLower);
  EXPECT_EQ(l, u"\u0142\u00f3d\u017a"_s);

  EXPECT_EQ(WideCharToUpper(u'\u00e9'), QChar(u'\u00c9'));
  EXPECT_EQ(WideCharToUpper(u'7'), QChar(u'7'));
  EXPECT_TRUE(WideCharIsUpper(u'\u0141'));
  EXPECT_FALSE(WideCharIsUpper(u'\u0142'));
  EXPECT_TRUE(WideCharIsLower(u'\u0142'));
  EXPECT_FALSE(WideCharIsLower(u'1'));
  EXPECT_FALSE(WideCharIsUpper(u'1'));
}

TEST(UclStrings, PrefixesSuffixesAndSeparators) {
  EXPECT_EQ(StrWithPrefix(u"\\"_s, u"a"_s), u"\\a"_s);
  EXPECT_EQ(StrWithPrefix(u"\\"_s, u"\\a"_s), u"\\a"_s);
  EXPECT_EQ(StrWithPrefix(u"Ab"_s, u"abc"_s), u"Ababc"_s);  // case-sensitive
  EXPECT_EQ(StrWithSuffix(u".ini"_s, u"x.ini"_s), u"x.ini"_s);
  EXPECT_EQ(StrWithSuffix(u".ini"_s, u"x.INI"_s), u"x.INI.ini"_s);
  EXPECT_EQ(StrWithSuffix(u"x"_s, QString()), u"x"_s);
  EXPECT_EQ(StrWithoutPrefix(u"Form."_s, u"Form.Width"_s), u"Width"_s);
  EXPECT_EQ(StrWithoutPrefix(u"form."_s, u"Form.Width"_s), u"Form.Width"_s);
  EXPECT_EQ(StrWithoutPrefix(QString(), u"a"_s), u"a"_s);

  EXPECT_EQ(StrBeforeText(u"="_s, u"Name=Value=2"_s), u"Name"_s);
  EXPECT_EQ(StrAfterText(u"="_s, u"Name=Value=2"_s), u"Value=2"_s);
  EXPECT_EQ(StrBeforeText(u"X"_s, u"axbXc"_s), u"a"_s);  // found ignoring case
  EXPECT_EQ(StrAfterText(u"X"_s, u"axbXc"_s), u"bXc"_s);
  // With no separator in the text, or an empty one, the whole text counts as lying before it and
  // nothing after.
  EXPECT_EQ(StrBeforeText(u";"_s, u"abc"_s), u"abc"_s);
  EXPECT_EQ(StrAfterText(u";"_s, u"abc"_s), QString());
  EXPECT_EQ(StrBeforeText(QString(), u"abc"_s), u"abc"_s);
  EXPECT_EQ(StrAfterText(QString(), u"abc"_s), QString());
}

TEST(UclStrings, SmallExtractionRoutines) {
  EXPECT_EQ(StrFirstChars(u"abcdef"_s, 3), u"abc"_s);
  EXPECT_EQ(StrFirstChars(u"ab"_s, 5), u"ab"_s);
  EXPECT_EQ(StrFirstChars(u"ab"_s, -1), QString());
  EXPECT_EQ(StrFromIndex(u"abcdef"_s, 4), u"def"_s);
  EXPECT_EQ(StrFromIndex(u"abc"_s, 9), QString());
  EXPECT_EQ(StrSwapChar(u"a\\b\\c"_s, u'\\', u'/'), u"a/b/c"_s);

  // The length 7 keeps the NUL and the letters behind it; without it the text would end at abc and
  // the cut would have nothing to do.
  QString nul = QString::fromUtf16(u"abc\0def", 7);
  StrCutAtNul(nul);
  EXPECT_EQ(nul, u"abc"_s);
  QString plain = u"abc"_s;
  StrCutAtNul(plain);
  EXPECT_EQ(plain, u"abc"_s);

  const QString dots = u"1.2.3"_s;
  // The third argument is the lowest position accepted, not a point to search back from: in
  // "1.2.3" the dots are at 2 and 4, and from 1 the last one is 4. CharFirstIndex finds nothing
  // from a start of 0, unlike StrFindNoCase, which takes it as the start.
  EXPECT_EQ(CharLastIndex(dots, u'.', 1), 4);
  EXPECT_EQ(CharFirstIndex(dots, u'.', 3), 4);
  EXPECT_EQ(CharFirstIndex(dots, u'.', 1), 2);
  EXPECT_EQ(CharLastIndex(dots, u'.', 5), 0);  // none at or after 5
  EXPECT_EQ(CharFirstIndex(dots, u'.', 0), 0);
  EXPECT_EQ(CharFirstIndex(dots, u'.', 6), 0);
  EXPECT_EQ(CharLastIndex(QString(), u'.', 1), 0);
}

TEST(UclStrings, SplitToStringsKeepsOrDropsEmptyPieces) {
  struct Case {
    const char16_t* text;
    const char16_t* separator;
    bool allowEmpty;
    QStringList expected;
  };
  const Case cases[] = {
      {u"a,,b", u",", false, {u"a"_s, u"b"_s}},
      {u"a,,b", u",", true, {u"a"_s, QString(), u"b"_s}},
      {u",a,", u",", true, {QString(), u"a"_s, QString()}},
      {u"a, b, c", u", ", false, {u"a"_s, u"b"_s, u"c"_s}},
      {u"abc", u"", true, {u"abc"_s}},
      {u"", u",", false, {}},
      {u"", u",", true, {QString()}},
  };
  rtl::TStringList list;
  // Content from before the call, which the first split must replace rather than extend.
  list.Add(u"old"_s);
  for (const Case& c : cases) {
    SplitToStrings(S(c.text), S(c.separator), list, c.allowEmpty);
    EXPECT_EQ(Lines(list), c.expected) << S(c.text).toStdString();
    // Zero means that any update block the split opened on the list was closed again.
    EXPECT_EQ(list.UpdateCount(), 0);
  }
}

TEST(UclStrings, CopyCharsIntoStringStaysInsideBothTexts) {
  const QString source = u"abcdef"_s;
  QString dest = u"123456"_s;
  const QString shared = dest;
  // Takes "bcd" from offset 1 and writes it over "345" at offset 2; the length of dest stays the
  // same.
  CopyCharsIntoString(source, 1, dest, 2, 3);
  EXPECT_EQ(dest, u"12bcd6"_s);
  EXPECT_EQ(shared, u"123456"_s);

  QString shortDest = u"1234"_s;
  // Ten are asked for, but the source has just "ef" left from 4 and the target two places from 2,
  // so two are copied.
  CopyCharsIntoString(source, 4, shortDest, 2, 10);  // only what fits in both
  EXPECT_EQ(shortDest, u"12ef"_s);
  CopyCharsIntoString(source, -1, shortDest, 0, 2);
  CopyCharsIntoString(source, 0, shortDest, 9, 2);
  CopyCharsIntoString(source, 7, shortDest, 0, 2);
  EXPECT_EQ(shortDest, u"12ef"_s);
}

TEST(UclStrings, WideTextPosFindsANulTerminatedText) {
  const char16_t* text = u"settings\\form\\width";
  // The result points into text itself: settings and its backslash take 9 characters, and form
  // with the next backslash 5 more, which gives 14 for width.
  EXPECT_EQ(WideTextPos(text, u"form"), text + 9);
  EXPECT_EQ(WideTextPos(text, u"width"), text + 14);
  EXPECT_EQ(WideTextPos(text, u"widths"), nullptr);
  EXPECT_EQ(WideTextPos(text, u"Form"), nullptr);
  EXPECT_EQ(WideTextPos(text, u""), nullptr);
  EXPECT_EQ(WideTextPos(u"", u"a"), nullptr);
  EXPECT_EQ(WideTextPos(nullptr, u"a"), nullptr);
  EXPECT_EQ(WideTextPos(text, nullptr), nullptr);
}

TEST(UclStrings, BitsInAnArrayOfWords) {
  std::array<std::uint32_t, 2> words{};
  SetBitInArray(words, 0);
  SetBitInArray(words, 33);
  SetBitInArray(words, 63);
  SetBitInArray(words, 64);  // outside: ignored
  SetBitInArray(words, -1);
  EXPECT_EQ(words[0], 1u);
  // Bit 33 is bit 1 of the second word and bit 63 its bit 31, so the word is 0x2 + 0x80000000 =
  // 0x80000002.
  EXPECT_EQ(words[1], 0x80000002u);
  EXPECT_TRUE(TestBitInArray(words, 33));
  EXPECT_FALSE(TestBitInArray(words, 32));
  EXPECT_FALSE(TestBitInArray(words, 64));
  EXPECT_FALSE(TestBitInArray(words, -1));
}

}  // namespace
