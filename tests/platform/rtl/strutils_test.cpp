/*
 * Pins the behaviour of the string routines, mostly through tables of inputs and expected results:
 * one-based positions and their clamping, trimming, three levels of case handling, locale-aware
 * comparison, replacing, quoting, hex, wrapping and line breaks. Texts are written as UTF-16
 * literals and turned into strings by S(), so non-ASCII cases do not depend on any code page. The
 * comparison tests change the default locale of the whole process; they save it first and restore
 * it at the end, and they use EXPECT checks so that a failure does not skip the restore.
 */
#include "platform/rtl/strutils.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <future>
#include <thread>
#include <vector>

using namespace rtl;

namespace {

// Reads up to the terminating zero, so a text containing U+0000 cannot be written through it; the
// trim test adds that character separately.
String S(const char16_t* text) { return QString::fromUtf16(text); }

struct CopyCase {
  const char16_t* s;
  Integer index;
  Integer count;
  const char16_t* expected;
};

}  // namespace

TEST(StrUtils, CopyClampsLikeTheOriginal) {
  // Positions start at 1. An index below 1 counts as 1 without shortening the count, so (0, 2)
  // gives "ab" and not "a". The rows with 2147483647 guard against adding index and count, which
  // would overflow; the count has to be limited by what is left of the text.
  const CopyCase cases[] = {
      {u"abcdef", 1, 3, u"abc"}, {u"abcdef", 3, 2, u"cd"},        {u"abcdef", 0, 2, u"ab"},
      {u"abcdef", -5, 2, u"ab"}, {u"abcdef", 5, 100, u"ef"},      {u"abcdef", 6, 1, u"f"},
      {u"abcdef", 7, 1, u""},    {u"abcdef", 2, 0, u""},          {u"abcdef", 2, -1, u""},
      {u"", 1, 1, u""},          {u"abc", 1, 2147483647, u"abc"}, {u"abc", 2147483647, 5, u""},
      {u"zażółć", 3, 3, u"żół"},
  };
  for (const CopyCase& c : cases) {
    EXPECT_EQ(Copy(S(c.s), c.index, c.count), S(c.expected))
        << "Copy('" << S(c.s).toStdString() << "', " << c.index << ", " << c.count << ")";
  }
  // Without a count, everything from the index to the end is copied.
  EXPECT_EQ(Copy(S(u"abcdef"), 3), S(u"cdef"));
  EXPECT_EQ(MidStr(S(u"abcdef"), 0, 2), S(u"ab"));
  EXPECT_EQ(Length(S(u"zażółć")), 6);
}

TEST(StrUtils, PosAndPosExAreOneBased) {
  EXPECT_EQ(Pos(S(u"b"), S(u"abcb")), 2);
  EXPECT_EQ(Pos(S(u"x"), S(u"abc")), 0);
  // An empty search text is not found, so 0 comes back and not position 1.
  EXPECT_EQ(Pos(S(u""), S(u"abc")), 0);
  EXPECT_EQ(Pos(S(u"abcd"), S(u"abc")), 0);
  EXPECT_EQ(Pos(S(u"B"), S(u"abc")), 0);  // case matters
  // The start position itself is part of the search: from 4 the "b" at 4 is still found. A start
  // below 1 gives 0 and is not raised to 1, unlike the index of Copy.
  EXPECT_EQ(PosEx(S(u"b"), S(u"abcb"), 3), 4);
  EXPECT_EQ(PosEx(S(u"b"), S(u"abcb"), 4), 4);
  EXPECT_EQ(PosEx(S(u"b"), S(u"abcb"), 5), 0);
  EXPECT_EQ(PosEx(S(u"b"), S(u"abcb"), 0), 0);
  EXPECT_EQ(PosEx(S(u"b"), S(u"abcb"), -1), 0);
}

TEST(StrUtils, DeleteAndInsertChangeTheirVarArgument) {
  struct DeleteCase {
    Integer index, count;
    const char16_t* expected;
  };
  // An index outside the text deletes nothing, so index 0 is not treated as 1 here. A count that
  // runs past the end is cut: (1, 100) empties the text.
  const DeleteCase deletes[] = {
      {2, 2, u"adef"},   {1, 100, u""},      {6, 5, u"abcde"},  {7, 1, u"abcdef"},
      {0, 2, u"abcdef"}, {-1, 2, u"abcdef"}, {3, 0, u"abcdef"}, {3, -2, u"abcdef"},
  };
  for (const DeleteCase& c : deletes) {
    // Delete edits its argument in place, so each row needs a fresh copy.
    String s = S(u"abcdef");
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, S(c.expected)) << "Delete(s, " << c.index << ", " << c.count << ")";
  }
  struct InsertCase {
    Integer index;
    const char16_t* expected;
  };
  // Insert accepts any index and pulls it into range: 0 and -3 insert at the front, and 99 appends
  // to the three characters.
  const InsertCase inserts[] = {
      {1, u"XYabc"}, {2, u"aXYbc"}, {4, u"abcXY"}, {99, u"abcXY"}, {0, u"XYabc"}, {-3, u"XYabc"},
  };
  for (const InsertCase& c : inserts) {
    String s = S(u"abc");
    Insert(S(u"XY"), s, c.index);
    EXPECT_EQ(s, S(c.expected)) << "Insert at " << c.index;
  }
}

TEST(StrUtils, TrimRemovesEveryControlCharacterAndBlank) {
  // Trimming removes characters up to U+0020 from the ends and stops at the first one above it.
  // From the right that is DEL, so the control characters after it go while the blank before it
  // stays.
  const String text = QString(QChar(0)) + S(u"\t\r\n \x1F a b \x7F\x1F\x01 ");
  EXPECT_EQ(Trim(text), S(u"a b \x7F"));  // DEL (0x7F) is above U+0020 and stays
  EXPECT_EQ(TrimLeft(text), S(u"a b \x7F\x1F\x01 "));
  EXPECT_EQ(TrimRight(S(u"  x\t\n")), S(u"  x"));
  EXPECT_EQ(Trim(S(u" \t ")), S(u""));
  EXPECT_EQ(Trim(S(u"\u00A0x\u00A0")), S(u"\u00A0x\u00A0"));  // no-break space is not trimmed
}

TEST(StrUtils, AsciiCaseRoutinesLeaveOtherLettersAlone) {
  // Only the 26 ASCII letters change; "ż" stays lower case in the middle of an upper-case word.
  EXPECT_EQ(UpperCase(S(u"abc zażółć äöü ß")), S(u"ABC ZAżółć äöü ß"));
  EXPECT_EQ(LowerCase(S(u"ABC ZAŻÓŁĆ ÄÖÜ")), S(u"abc zaŻÓŁĆ ÄÖÜ"));
  EXPECT_LT(CompareText(S(u"abc"), S(u"ABD")), 0);
  EXPECT_EQ(CompareText(S(u"Hello"), S(u"hELLO")), 0);
  EXPECT_TRUE(SameText(S(u"Korvi"), S(u"KORVI")));
  // Follows the same ASCII rule: "ż" and "Ż" count as different characters here, although
  // AnsiSameText treats them as equal.
  EXPECT_FALSE(SameText(S(u"żółw"), S(u"ŻÓŁW")));
  EXPECT_GT(CompareStr(S(u"b"), S(u"a")), 0);
  // CompareStr goes by code units, so "B" (0x42) precedes "a" (0x61). In the next check a text
  // that is a prefix of the other is the smaller one.
  EXPECT_LT(CompareStr(S(u"B"), S(u"a")), 0);
  EXPECT_LT(CompareStr(S(u"ab"), S(u"abc")), 0);
}

TEST(StrUtils, UnicodeCaseMappingKeepsLengths) {
  struct CaseCase {
    const char16_t* lower;
    const char16_t* upper;
  };
  // Every row must map both ways with one unit for one unit. A full upper-casing would turn the
  // sharp s into "SS" and lengthen the text, so it is left as it is.
  const CaseCase cases[] = {
      {u"zażółć gęślą jaźń", u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"},
      {u"съешь же ещё этих мягких булок", u"СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ БУЛОК"},
      {u"grüße aus köln", u"GRÜßE AUS KÖLN"},  // sharp s has no one-letter upper case
      {u"1,5 % – 12°c", u"1,5 % – 12°C"},
  };
  for (const CaseCase& c : cases) {
    EXPECT_EQ(AnsiUpperCase(S(c.lower)), S(c.upper));
    EXPECT_EQ(AnsiLowerCase(S(c.upper)), S(c.lower));
  }
  EXPECT_EQ(AnsiUpperChar(QChar(u'ł')), QChar(u'Ł'));
  EXPECT_EQ(AnsiLowerChar(QChar(u'Я')), QChar(u'я'));
  // A character outside the basic plane keeps its surrogate pair.
  EXPECT_EQ(AnsiUpperCase(S(u"\U00010428x")), S(u"\U00010400X"));  // Deseret
}

TEST(StrUtils, OneFoldingRuleForEveryIgnoreCaseRoutine) {
  const std::pair<const char16_t*, const char16_t*> equal[] = {
      {u"ŻÓŁW", u"żółw"},          {u"Москва", u"МОСКВА"},
      {u"STRAẞE", u"straße"},  // capital sharp s folds onto sharp s
      {u"ΣΟΦΟΣ", u"σοφος"},        {u"Results.Moisture", u"RESULTS.moisture"},
      {u"\u212Aelvin", u"kELVIN"},  // the Kelvin sign folds onto an ASCII letter
      {u"Straſſe", u"STRASSE"},     // and so does the long s
  };
  // Each pair goes through every routine that ignores case. If one of them used another rule, a
  // name could be equal in one place and missing in another. Both texts of a pair have the same
  // length, so StringReplace has to consume the whole of it and leave just "#".
  for (const auto& [a, b] : equal) {
    EXPECT_TRUE(AnsiSameText(S(a), S(b))) << S(a).toStdString();
    EXPECT_EQ(AnsiCompareText(S(a), S(b)), 0) << S(a).toStdString();
    EXPECT_TRUE(ContainsText(S(u"-") + S(a) + S(u"-"), S(b)));
    EXPECT_TRUE(StartsText(S(b), S(a)));
    EXPECT_TRUE(EndsText(S(b), S(a)));
    EXPECT_EQ(StringReplace(S(a), S(b), S(u"#"), rfIgnoreCase), S(u"#"));
    EXPECT_EQ(AnsiFoldCase(S(a)), AnsiFoldCase(S(b)));
  }
  // "@" and "`", like "[" and "{", differ by 0x20, just as an ASCII letter's two cases do, so
  // folding by flipping that bit without checking for a letter would make them equal. The first
  // pair shows that accents still count.
  const std::pair<const char16_t*, const char16_t*> unequal[] = {
      {u"łódź", u"lodz"}, {u"@", u"`"}, {u"[x]", u"{X}"}, {u"ab", u"abc"}, {u"", u"a"},
  };
  for (const auto& [a, b] : unequal) {
    EXPECT_FALSE(AnsiSameText(S(a), S(b))) << S(a).toStdString();
    EXPECT_NE(AnsiCompareText(S(a), S(b)), 0) << S(a).toStdString();
  }
  // Folding keeps the length at six; a full case folding would expand the sharp s and give seven.
  EXPECT_EQ(AnsiFoldCase(S(u"Straße")).size(), 6);
}

TEST(StrUtils, FoldedNamesFollowTheirWholeRule) {
  // Each rule's ASCII fold is pinned; every name, short or long, ASCII or
  // not, folds as the whole rule folds it.
  struct FoldCase {
    // A null expectation means that the complete folding routine supplies the value, so those rows
    // check that the shorter path and the full rule agree. The literal rows pin the actual result:
    // upper case for one rule, lower case for the other.
    String name;
    const char16_t* ansi;    // null: as AnsiFoldCase
    const char16_t* folded;  // null: as QString::toCaseFolded
  };
  // 204 characters of plain ASCII. The rows that add "ż" behind or in front of it make the first
  // non-ASCII unit turn up late or at once.
  const String longName = String(200, u'x') + S(u"Name");
  const FoldCase cases[] = {
      {S(u""), u"", u""},
      {S(u"Font.Name_2"), u"FONT.NAME_2", u"font.name_2"},
      {S(u"@AZ[`az{"), u"@AZ[`AZ{", u"@az[`az{"},  // the units beside the letters stay
      {S(u"Größe"), nullptr, nullptr},
      {S(u"ΣΟΦΟΣ σοφος"), nullptr, nullptr},
      {S(u"\u212Aelvin Straſſe STRAẞE İi"), nullptr, nullptr},
      {S(u"\U00010400x\U00010428"), nullptr, nullptr},  // a pair of surrogates
      {S(u"a\xD800-\xDC00!"), nullptr, nullptr},        // surrogates alone
      {longName, nullptr, nullptr},                     // past the stack buffer
      {longName + S(u"ż"), nullptr, nullptr},
      {S(u"ż") + longName, nullptr, nullptr},
  };
  for (const FoldCase& c : cases) {
    const String ansi = c.ansi ? S(c.ansi) : AnsiFoldCase(c.name);
    const String folded = c.folded ? S(c.folded) : c.name.toCaseFolded();
    EXPECT_EQ(TFoldedName(c.name, TNameFold::Ansi).View(), ansi) << c.name.toStdString();
    EXPECT_EQ(TFoldedName(c.name, TNameFold::CaseFolded).View(), folded) << c.name.toStdString();
  }
  // For an ASCII name the general Qt mappings give the same answer, which checks the long case
  // independently of the routines used as reference above.
  EXPECT_EQ(TFoldedName(longName, TNameFold::Ansi).View(), longName.toUpper());
  EXPECT_EQ(TFoldedName(longName, TNameFold::CaseFolded).View(), longName.toLower());
}

TEST(StrUtils, AnsiComparisonsAreTotalOrdersThatAgreeWithEquality) {
  EXPECT_EQ(AnsiCompareStr(S(u"abc"), S(u"abc")), 0);
  EXPECT_NE(AnsiCompareStr(S(u"abc"), S(u"ABC")), 0);
  // Swapping the arguments must give the exact negative, not merely the opposite sign.
  EXPECT_EQ(AnsiCompareStr(S(u"a"), S(u"b")), -AnsiCompareStr(S(u"b"), S(u"a")));
  // By code units "BANANA" would come first, since capitals precede small letters; here the
  // letters decide and not their case.
  EXPECT_LT(AnsiCompareText(S(u"apple"), S(u"BANANA")), 0);
  EXPECT_GT(AnsiCompareText(S(u"Cherry"), S(u"banana")), 0);
  // Texts that only differ in characters the collation ignores still differ.
  const String a = S(u"a\u200Bb");
  const String b = S(u"ab");
  EXPECT_NE(AnsiCompareText(a, b), 0);
  EXPECT_EQ(AnsiCompareText(a, b), -AnsiCompareText(b, a));
  // Names longer than any short buffer compare the same way.
  const String longName = String(300, u'x');
  EXPECT_EQ(AnsiCompareText(longName + S(u"Ż"), longName.toUpper() + S(u"ż")), 0);
  EXPECT_LT(AnsiCompareText(longName + S(u"a"), longName.toUpper() + S(u"B")), 0);
  EXPECT_GT(AnsiCompareText(longName + S(u"ł"), longName + S(u"A")), 0);
}

// In the C locale, comparing texts ignoring case gives what the locale's
// own collation of the folded texts gives, code units breaking ties, for
// ASCII texts and for texts that differ beyond ASCII.
TEST(StrUtils, AnsiCompareTextFollowsTheCLocaleCollation) {
  // A default-constructed QLocale takes on the current default, so this keeps the value to
  // restore.
  const QLocale saved;
  SetDefaultLocale(QLocale::c());
  QCollator collator(QLocale::c());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Only the sign of a comparison has a meaning; the two sides may return different magnitudes.
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  // "_", "[" and "`" lie between the capitals and the small letters in ASCII, so their order
  // against a letter depends on which way the text is folded. The "name" entries add shared
  // prefixes, digits and endings beyond ASCII.
  const std::vector<String> words = {
      S(u""),   S(u"a"),  S(u"A"),      S(u"ab"),    S(u"aB"),     S(u"b"),     S(u"_"),
      S(u"["),  S(u"`"),  S(u"{"),      S(u"~"),     S(u" "),      S(u"0"),     S(u"9"),
      S(u"a_"), S(u"A1"), S(u"name10"), S(u"NAME9"), S(u"name1"),  S(u"ż"),     S(u"aż"),
      S(u"aŻ"), S(u"aé"), S(u"Zz"),     S(u"zZ@"),   S(u"name7z"), S(u"Name7Ą")};
  // Compares all 729 ordered pairs, including each word with itself, so both argument orders are
  // covered.
  for (const String& a : words) {
    for (const String& b : words) {
      // Both texts are folded before the tie-break as well; comparing the raw units would make "a"
      // and "A" unequal.
      const String x = AnsiFoldCase(a), y = AnsiFoldCase(b);
      int expected = sign(collator.compare(x, y));
      if (expected == 0) expected = sign(CompareStr(x, y));
      EXPECT_EQ(sign(AnsiCompareText(a, b)), expected)
          << a.toStdString() << " / " << b.toStdString();
    }
  }
  SetDefaultLocale(saved);
}

TEST(StrUtils, AnsiCompareTextSortsPolishWordsByThePolishAlphabet) {
  const QLocale saved;
  SetDefaultLocale(QLocale(QStringLiteral("pl_PL")));
  // Polish places "ć" after "c", "ł" after "l" and "ż" after "z". By code units "ł" and "Ż" would
  // come after every ASCII letter, so "łubin" would land behind "zboże".
  std::vector<String> words = {S(u"Żyto"),  S(u"zboże"), S(u"łubin"),      S(u"Len"),
                               S(u"owies"), S(u"Ćma"),   S(u"ciecierzyca")};
  std::sort(words.begin(), words.end(),
            [](const String& x, const String& y) { return AnsiCompareText(x, y) < 0; });
  SetDefaultLocale(saved);
  const std::vector<String> expected = {S(u"ciecierzyca"), S(u"Ćma"),   S(u"Len"), S(u"łubin"),
                                        S(u"owies"),       S(u"zboże"), S(u"Żyto")};
  EXPECT_EQ(words, expected);
}

// Czech sorts "ch" after "h"; English does not. The comparisons follow each
// change of the default locale, on the thread that changed it and on a
// thread that compared before the change.
TEST(StrUtils, AnsiComparisonsFollowTheDefaultLocaleChanges) {
  const QLocale saved;
  // True only when both comparisons, with and without case, put "chata" first.
  const auto chBeforeH = [] {
    return AnsiCompareText(S(u"chata"), S(u"Hrad")) < 0 &&
           AnsiCompareStr(S(u"chata"), S(u"hrad")) < 0;
  };
  const struct {
    const char* Locale;
    bool ChBeforeH;
  } rows[] = {{"en_US", true}, {"cs_CZ", false}, {"en_GB", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Locale);
    // Three handovers fix the order of the two threads: the other thread compares once, this one
    // changes the locale, then the other compares again. Without the first wait the change could
    // come before the first comparison, and a stale collator would go unnoticed.
    std::promise<void> compared;
    std::promise<void> changed;
    std::promise<bool> after;
    std::future<void> comparedDone = compared.get_future();
    std::future<void> changedDone = changed.get_future();
    std::future<bool> afterResult = after.get_future();
    std::thread other([&] {
      chBeforeH();  // the thread's collators are made before the change
      compared.set_value();
      changedDone.wait();
      after.set_value(chBeforeH());
    });
    comparedDone.wait();
    SetDefaultLocale(QLocale(QString::fromLatin1(row.Locale)));
    changed.set_value();
    // The thread's lambda captures the promises and futures by reference, so it has to finish
    // before they go out of scope at the end of this round.
    other.join();
    // This thread's collators date from the round before, so from the second row on this checks
    // that they are replaced too.
    EXPECT_EQ(chBeforeH(), row.ChBeforeH);
    EXPECT_EQ(afterResult.get(), row.ChBeforeH);
  }
  SetDefaultLocale(saved);
}

TEST(StrUtils, StringReplaceFlags) {
  struct ReplaceCase {
    const char16_t* s;
    const char16_t* from;
    const char16_t* to;
    TReplaceFlags flags;
    const char16_t* expected;
  };
  // With no flags just the first exact match is replaced. The two flags are independent: ignoring
  // case alone turns "Ab ab AB" into "x ab AB", because the search still stops after one match.
  // The replacement is inserted as written, whatever the case of the text it replaces.
  const ReplaceCase cases[] = {
      {u"a-b-c", u"-", u"+", 0, u"a+b-c"},
      {u"a-b-c", u"-", u"+", rfReplaceAll, u"a+b+c"},
      {u"Ab ab AB", u"ab", u"x", rfReplaceAll, u"Ab x AB"},
      {u"Ab ab AB", u"ab", u"x", rfIgnoreCase, u"x ab AB"},
      {u"Ab ab AB", u"ab", u"x", rfReplaceAll | rfIgnoreCase, u"x x x"},
      {u"aaaa", u"aa", u"b", rfReplaceAll, u"bb"},     // no overlaps
      {u"aaa", u"a", u"aa", rfReplaceAll, u"aaaaaa"},  // replacement not rescanned
      {u"abc", u"", u"x", rfReplaceAll, u"abc"},       // empty pattern: unchanged
      {u"", u"a", u"x", rfReplaceAll, u""},
      {u"%FORM_NAME%\\%FORM_NAME%", u"%form_name%", u"Main", rfIgnoreCase, u"Main\\%FORM_NAME%"},
      {u"ZBOŻE zboże", u"zboże", u"żyto", rfReplaceAll | rfIgnoreCase, u"żyto żyto"},
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(StringReplace(S(c.s), S(c.from), S(c.to), c.flags), S(c.expected))
        << S(c.s).toStdString() << " / " << S(c.from).toStdString();
  }
}

TEST(StrUtils, QuotingRoundTrips) {
  EXPECT_EQ(QuotedStr(S(u"it's")), S(u"'it''s'"));
  EXPECT_EQ(QuotedStr(S(u"")), S(u"''"));
  EXPECT_EQ(AnsiQuotedStr(S(u"say \"hi\""), QChar(u'"')), S(u"\"say \"\"hi\"\"\""));
  struct DequoteCase {
    const char16_t* s;
    const char16_t* expected;
  };
  // Text that does not start with a quote, or whose quote is not closed, comes back unchanged,
  // including a lone quote. After a closed quote the rest is dropped: "'a'rest" gives "a".
  const DequoteCase cases[] = {
      {u"'it''s'", u"it's"}, {u"plain", u"plain"}, {u"'open", u"'open"}, {u"''", u""},
      {u"'a'rest", u"a"},    {u"'", u"'"},         {u"", u""},
  };
  for (const DequoteCase& c : cases) {
    EXPECT_EQ(AnsiDequotedStr(S(c.s), QChar(u'\'')), S(c.expected)) << S(c.s).toStdString();
  }
  // Whatever quotes a text contains, quoting and then dequoting must give it back.
  for (const char16_t* text : {u"", u"x", u"'", u"''", u"a'b''c", u"ąę'"}) {
    EXPECT_EQ(AnsiDequotedStr(QuotedStr(S(text)), QChar(u'\'')), S(text));
  }
  const String s = S(u"x'a''b'y");
  // The index is both input and output. It starts on the opening quote at 2, passes over the
  // doubled quote at 4 and 5 and the closing one at 7, and stops at 8.
  Integer index = 2;
  EXPECT_EQ(AnsiExtractQuotedStr(s, index, QChar(u'\'')), S(u"a'b"));
  EXPECT_EQ(index, 8);  // at the "y"
  // Position 1 holds "x" and not a quote, so the result is empty and the index does not move. A
  // caller that loops has to notice this or it will not advance.
  index = 1;
  EXPECT_EQ(AnsiExtractQuotedStr(s, index, QChar(u'\'')), S(u""));
  EXPECT_EQ(index, 1);
}

TEST(StrUtils, DelimitersAndHex) {
  // The first argument is a set of characters, not a text to find. The last "/" is at 3 and the
  // last "." at 7, so 7 is returned.
  EXPECT_EQ(LastDelimiter(S(u"./"), S(u"/a/b.c.txt")), 7);
  EXPECT_EQ(LastDelimiter(S(u"."), S(u"abc")), 0);
  EXPECT_TRUE(IsDelimiter(S(u",;"), S(u"a;b"), 2));
  EXPECT_FALSE(IsDelimiter(S(u",;"), S(u"a;b"), 1));
  // Positions 0 and 4 lie just outside the three characters, and the answer there is false, not an
  // error.
  EXPECT_FALSE(IsDelimiter(S(u",;"), S(u"a;b"), 0));
  EXPECT_FALSE(IsDelimiter(S(u",;"), S(u"a;b"), 4));
  // The second argument is a minimum width: short values are padded with zeros, and longer ones
  // are not cut.
  EXPECT_EQ(IntToHex(255, 4), S(u"00FF"));
  EXPECT_EQ(IntToHex(0xABCDEF, 2), S(u"ABCDEF"));
  // A negative value shows all the bits of its own type: 8 digits for Integer and 16 for Int64. A
  // Word is unsigned, so 0xFFFF is padded with zeros and not with F.
  EXPECT_EQ(IntToHex(-1, 2), S(u"FFFFFFFF"));
  EXPECT_EQ(IntToHex(Int64(-2), 1), S(u"FFFFFFFFFFFFFFFE"));
  EXPECT_EQ(IntToHex(Word(0xFFFF), 8), S(u"0000FFFF"));
  EXPECT_EQ(IntToHex(0, 0), S(u"0"));
}

TEST(StrUtils, SmallExtractionRoutines) {
  EXPECT_TRUE(StartsStr(S(u""), S(u"abc")));
  EXPECT_FALSE(StartsStr(S(u"A"), S(u"abc")));
  EXPECT_TRUE(StartsText(S(u"A"), S(u"abc")));
  EXPECT_FALSE(StartsText(S(u"abcd"), S(u"abc")));
  EXPECT_TRUE(EndsStr(S(u"bc"), S(u"abc")));
  EXPECT_FALSE(EndsStr(S(u"BC"), S(u"abc")));
  EXPECT_TRUE(ContainsStr(S(u"abc"), S(u"b")));
  EXPECT_EQ(LeftStr(S(u"abc"), 2), S(u"ab"));
  // Negative counts act as zero, and counts beyond the length give the whole text, as with Copy.
  EXPECT_EQ(LeftStr(S(u"abc"), -1), S(u""));
  EXPECT_EQ(RightStr(S(u"abc"), 5), S(u"abc"));
  EXPECT_EQ(RightStr(S(u"abc"), 1), S(u"c"));
  EXPECT_EQ(StringOfChar(QChar(u'-'), 3), S(u"---"));
  EXPECT_EQ(StringOfChar(QChar(u'-'), -3), S(u""));
  EXPECT_EQ(DupeString(S(u"ab"), 3), S(u"ababab"));
  EXPECT_EQ(DupeString(S(u"ab"), 0), S(u""));
  // The emoji is a surrogate pair. Reversing unit by unit would swap its halves and leave an
  // invalid character, so the pair moves as one.
  EXPECT_EQ(ReverseString(S(u"ab\U0001F600c")), S(u"c\U0001F600ba"));
  EXPECT_EQ(sLineBreak, S(u"\r\n"));
}

TEST(StrUtils, WrapTextBreaksAtTheLastBreakCharacterThatFits) {
  // The break goes in after the blank, which stays at the end of its line. "The rain in" would be
  // 11 characters, so the first line ends after "rain ".
  EXPECT_EQ(WrapText(S(u"The rain in Spain falls"), 10), S(u"The rain \r\nin Spain \r\nfalls"));
  EXPECT_EQ(WrapText(S(u"short"), 10), S(u"short"));
  // A word longer than the line stays whole.
  EXPECT_EQ(WrapText(S(u"abcdefghijkl mn"), 5), S(u"abcdefghijkl \r\nmn"));
  // No break inside quotes.
  EXPECT_EQ(WrapText(S(u"x 'a b c d e' y"), 4), S(u"x \r\n'a b c d e' \r\ny"));
  // An existing line break restarts the count.
  EXPECT_EQ(WrapText(S(u"aa bb\r\ncc dd"), 5), S(u"aa bb\r\ncc dd"));
  // Takes its own break text and break characters. "a-b-" is four characters at width 3, so the
  // break character itself may stand just past the limit.
  EXPECT_EQ(WrapText(S(u"a-b-c-d"), S(u"|"), S(u"-"), 3), S(u"a-b-|c-d"));
  // Nothing is lost: removing the inserted breaks gives the input back.
  const String text = S(u"Wilgotność ziarna: 14,5 %; temperatura: 21,3 °C; gatunek: pszenica");
  EXPECT_EQ(WrapText(text, 12).remove(S(u"\r\n")), text);
}

TEST(StrUtils, AdjustLineBreaksCountsEachPairOnce) {
  // A line feed followed by a carriage return counts as one break just like the usual order, so
  // "d\n\re" gets a single break. Two equal characters in a row are two breaks, as the next check
  // shows.
  EXPECT_EQ(AdjustLineBreaks(S(u"a\nb\rc\r\nd\n\re")), S(u"a\r\nb\r\nc\r\nd\r\ne"));
  EXPECT_EQ(AdjustLineBreaks(S(u"a\n\nb")), S(u"a\r\n\r\nb"));
  // The style chooses only what is written. The input is split the same way, so two pairs become
  // two line feeds.
  EXPECT_EQ(AdjustLineBreaks(S(u"a\r\n\r\nb"), TTextLineBreakStyle::tlbsLF), S(u"a\n\nb"));
  EXPECT_EQ(AdjustLineBreaks(S(u"x\r")), S(u"x\r\n"));
}
