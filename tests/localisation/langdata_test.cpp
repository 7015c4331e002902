// The translation stores and the shared text routines.
#include "localisation/langdata.h"

#include <gtest/gtest.h>

#include "localisation/isocodes.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"

using namespace localisation;

// Checks the in-memory containers that hold translations, then the routines that turn text into
// keys, codes and escapes and back. The tests build their own objects and share no state, so they
// can run in any order. Much of what they pin down is the answer for something absent: an unknown
// index or name gives an empty text, 0, -1 or descent 255 rather than an exception. A caller can
// therefore ask without checking first, and a change to one of these answers changes that
// contract.
TEST(WordList, GrowsInheritsAndIgnoresBadIndexes) {
  TWordList w;
  EXPECT_EQ(w.Capacity(), 32);
  for (int i = 0; i < 33; ++i) w.AddWord(Word(i));
  // The 33rd word no longer fits in 32, so the capacity grows by 64 to 96.
  EXPECT_EQ(w.Capacity(), 33 - 1 + 64);
  EXPECT_EQ(w.GetWord(40), 0);
  w.RewriteWord(-1, 7);
  w.Delete(99);
  EXPECT_EQ(w.Count(), 33);
  w.Delete(0);
  // Deleting moves the later words down by one, so value 5, added at index 5, is now at 4.
  EXPECT_EQ(w.GetWord(0), 1);
  EXPECT_EQ(w.IndexOfWord(5), 4);
  // Inheritance: below 254 goes up by one; 254, 255 and global marks stay.
  TWordList d;
  // 0x100 has a low byte of 0, so a test of the low byte alone would wrongly raise it.
  for (Word v : {Word(0), Word(253), Word(254), Word(255), Word(0x1FF), Word(0x100)}) d.AddWord(v);
  d.InheritAll();
  EXPECT_EQ(d.GetWord(0), 1);
  EXPECT_EQ(d.GetWord(1), 254);
  EXPECT_EQ(d.GetWord(2), 254);
  EXPECT_EQ(d.GetWord(3), 255);
  EXPECT_EQ(d.GetWord(4), 0x1FF);
  EXPECT_EQ(d.GetWord(5), 0x100);
}

TEST(ComponentStructure, KeysAreSortedCaseSensitiveAndUnique) {
  TComponentStructure s;
  s.AddTextProperty("Label1", "Form1", pnCaption, "Hello", "");
  s.AddTextProperty("label1", "Form1", pnCaption, "lower", "");
  s.AddTextProperty("Label1", "Form1", pnCaption, "Again", "");
  s.AddTextProperty("Clock", "Form1", pnCaption, "12:30", "");  // no letter
  s.AddTextProperty("Empty", "Form1", pnCaption, "", "");
  // The third call has the key of the first and replaces its text. Clock and Empty are not stored,
  // which leaves two lines.
  ASSERT_EQ(s.Count(), 2);
  // Upper case sorts before lower case, so Label1 comes ahead of label1.
  EXPECT_EQ(s.LineID(0), "Label1@Form1#0[");
  EXPECT_EQ(s.GetString("Label1", "Form1", pnCaption, ""), "Again");
  EXPECT_EQ(s.GetDescent(0), DescentDesign);
  EXPECT_EQ(s.GetChangeable(0), StatusTranslated);
  // Design texts are held escaped.
  s.AddTextProperty("Memo", "Form1", 32, "a\r\nb", "3");
  EXPECT_EQ(s.GetString("Memo", "Form1", 32, "3"), "a'#13''#10'b");
  EXPECT_EQ(s.Find("nothing"), -1);
  EXPECT_EQ(s.FoundItem(), "");
}

TEST(ComponentStructure, SplitsKeysAndNamesProperties) {
  TComponentStructure s;
  s.AddLine(TFullStructLine{"ListView1", "Form1", "x", "2.0", 69, 0, 1});
  s.AddLine(TFullStructLine{"Memo1", "Form1", "x", "3", 32, 0, 1});
  s.AddLine(TFullStructLine{"Chart1", "Form1", "x", "Title:Text,0", 101, 0, 1});
  s.AddLine(TSimpleStructLine{"Bad@Form1#x1[", "x", 0, 1});
  EXPECT_EQ(s.GetPropertyName(s.Find("ListView1", "Form1", 69, "2.0")), "Columns[2].Caption");
  EXPECT_EQ(s.GetPropertyName(s.Find("Memo1", "Form1", 32, "3")), "Lines.Item[3]");
  EXPECT_EQ(s.GetPropertyName(s.Find("Chart1", "Form1", 101, "Title:Text,0")),
            "TCH.Title.Text.Item[0]");
  int bad = s.Find("Bad@Form1#x1[");
  // The property part "x1" is no number: GetFull falls back to 521, while GetPropertyID throws on
  // the same line.
  EXPECT_EQ(s.GetFull(bad).PropertyID, 521);
  EXPECT_THROW(s.GetPropertyID(bad), rtl::EConvertError);
  TFullStructLine f = s.GetFull(s.Find("Chart1", "Form1", 101, "Title:Text,0"));
  EXPECT_EQ(f.CompName, "Chart1");
  EXPECT_EQ(f.OwnerName, "Form1");
  EXPECT_EQ(f.ItemAddr, "Title:Text,0");
  EXPECT_EQ(s.GetFull(99).Descent, 255);
  EXPECT_TRUE(s.SwitchLanguageOwner("Form1", "Main"));
  // The owner is part of the key, so after the switch the line is found under the new owner.
  EXPECT_GE(s.Find("Memo1", "Main", 32, "3"), 0);
  EXPECT_EQ(PropertyIDName(25), "");
  EXPECT_EQ(PropertyIDName(300), "Unknown");
  EXPECT_EQ(PropertyIDName(1001, {"A", "B"}), "B");
}

TEST(IndexedItems, SlotsPointersAndRemoval) {
  TIndexedItems items("L");
  items.Write(5, "five", 0);
  EXPECT_EQ(items.MaxIndex(), 5);
  // Writing number 5 leaves 0 to 4 as gaps, which are not counted and read as empty.
  EXPECT_EQ(items.Count(), 1);
  EXPECT_FALSE(items.IsIncluded(3));
  EXPECT_EQ(items.Get(3), "");
  EXPECT_EQ(items.IndexOf("FIVE"), 5);
  items.Remove(5);
  items.Add(5, "again", 1);
  // The removed text still counts, so one write and one add on the same number make 2.
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Get(5), "again");
  items.Write(300, "far", 0);
  EXPECT_EQ(items.Get(300), "far");
  EXPECT_EQ(items.GetLangDescent(301), 255);
  items.NewLanguage();
  // The text was added with descent 1, and a new language puts it one step further away.
  EXPECT_EQ(items.GetLangDescent(5), 2);
}

TEST(LexiconData, NamedListsCaseInsensitive) {
  TLexiconData d;
  d.NewLexicon("Form1.Lex");
  d.WriteItem("form1.lex", 2, "two", 0);
  EXPECT_EQ(d.ReadItem("FORM1.LEX", 2), "two");
  Word descent = 0;
  EXPECT_EQ(d.ReadItem("none", 2, descent), "");
  // The preset 0 is overwritten, so a missing list cannot pass for a text with descent 0.
  EXPECT_EQ(descent, 255);
  EXPECT_EQ(d.MaxItemNr("none"), -1);
  d.NewLexicon("Other");
  d.DeleteLexicon("Form1.Lex");
  EXPECT_FALSE(d.LexiconExists("Form1.Lex"));
  EXPECT_EQ(d.LexiconName(0), "Other");
}

TEST(FlagsList, GrowsOnDemand) {
  TFlagsList f;
  f.GetFlagStream(3);
  // Asking for stream 3 creates slots 0 to 3. They stay empty, and so not present, until something
  // is assigned through the returned reference.
  EXPECT_EQ(f.Count(), 4);
  EXPECT_FALSE(f.Present(3));
  f.GetFlagStream(3) = QByteArray(11, 'x');
  EXPECT_TRUE(f.Present(3));
}

TEST(TextRoutines, CodesQuotesKeysAndNames) {
  struct Case {
    const char* in;
    const char* out;
    bool ok;
  };
  // The code is changed in place: trimmed, put in lower case and cut from three letters to two
  // where known. A refused code is emptied.
  for (const Case& c : {Case{"  EN ", "en", true}, Case{"deu", "de", true}, Case{"xx", "", false},
                        Case{"e1", "", false}, Case{"e", "", false}}) {
    String code = String::fromUtf8(c.in);
    EXPECT_EQ(NormalizeISOCode(code), c.ok) << c.in;
    EXPECT_EQ(code, String::fromUtf8(c.out)) << c.in;
  }
  // The text runs from the first quote to the last, so inner quotes survive, and a single quote
  // gives nothing.
  EXPECT_EQ(GetQuotedText("0\t\"say \"hi\" now\"\t%X;"), "say \"hi\" now");
  EXPECT_EQ(GetQuotedText("only \" one"), "");
  EXPECT_EQ(ValueAfterKey("%CODE=pl;%X=1;", "%CODE="), "pl");
  // Without the closing semicolon the value does not count.
  EXPECT_EQ(ValueAfterKey("%CODE=pl", "%CODE="), "");
  EXPECT_EQ(NameFromISOEntry("lu - Luba-Katanga"), "Luba-Katanga");
  EXPECT_EQ(CombinePath("C:\\app\\", "/lang"), "C:\\app\\lang\\");
  EXPECT_EQ(IdentFromCaption("1st Item!"), "_1stItem");
  EXPECT_EQ(CleanCellText(" \r\n ab \r\n", false), " ab ");
  rtl::TComponent form(nullptr);
  form.SetName("Form1");
  rtl::TComponent* lex = new rtl::TComponent(&form);  // owned by the form
  lex->SetName("Lexicon1");
  EXPECT_EQ(OwnerDotName(lex), "Form1.Lexicon1");
  EXPECT_EQ(OwnerDotName(&form), "");
}

TEST(Escapes, EveryControlCharacterAndTheReaderForms) {
  String all;
  // Going up to 39 also takes in # (35) and the apostrophe (39), the marks the escapes are built
  // from.
  for (int c = 0; c < 40; ++c) all += QChar(char16_t(c));
  String e = Escaped(all);
  for (QChar c : e) EXPECT_GE(c.unicode(), 32);
  String back = Unescaped(e);
  EXPECT_EQ(back, all.mid(1));  // character 0 is dropped
  struct Case {
    const char* in;
    const char* out;
  };
  // One group may hold several codes, spaces around a code are allowed and the last quote may be
  // missing. A group without a number, or with one above 65535, stays as plain text.
  for (const Case& c :
       {Case{"a'#13#10'b", "a\r\nb"}, Case{"a' #9 'b", "a\tb"}, Case{"a'#13''#10'b", "a\r\nb"},
        Case{"it's #1", "it's #1"}, Case{"x'#'y", "x'#'y"}, Case{"x'#70000'y", "x'#70000'y"},
        Case{"x'#65", "xA"}}) {
    EXPECT_EQ(Unescaped(String::fromUtf8(c.in)), String::fromUtf8(c.out)) << c.in;
  }
}

TEST(ISOCodes, ListMapsCodesToNames) {
  EXPECT_EQ(ISOCodeEntries().size(), 186);
  EXPECT_EQ(ISOCodeEntry(0), "ab - Abkhazian");
  EXPECT_EQ(ISOCodeEntry(185), "zu - Zulu");
  EXPECT_EQ(ISOCodeEntry(186), "");
  EXPECT_EQ(LanguageNameOfCode("DE"), "German");
  EXPECT_EQ(LanguageNameOfCode("ny"), "Chewa");
  EXPECT_EQ(LanguageNameOfCode("qq"), "");
  int chewa = int(ISOCodeEntries().indexOf("ny - Chewa"));
  int nyanja = int(ISOCodeEntries().indexOf("ny - Nyanja"));
  // Both strings are cut down to their code in place, and two entries share "ny".
  String a = ISOCodeEntry(chewa), b = ISOCodeEntry(nyanja);
  ASSERT_TRUE(NormalizeISOCode(a));
  ASSERT_TRUE(NormalizeISOCode(b));
  EXPECT_EQ(a, b);
  EXPECT_TRUE(ISOCodeEntries().contains(QStringLiteral("nb - Norwegian Bokmål")));
}
