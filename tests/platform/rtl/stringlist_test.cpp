/*
 * Exercises the string list end to end: indexing and editing, sorted order and duplicates,
 * name/value lines, delimited text, change events, owned objects, and loading and saving in
 * several encodings. Most tests build a list through its public calls, flatten it with Lines() and
 * compare it with literal lines, so one assertion covers both content and order. Two tests check
 * against a reference instead: name lookup against the base class's search, and a list that is set
 * repeatedly against a fresh one. The encoding tests share a fixture that switches the process to
 * ANSI code page 1250 and restores the old one, because their expected bytes depend on it.
 */
#include "platform/rtl/stringlist.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/listnameindex.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"

namespace rtl {
namespace {

// Copies the lines out so that a single EXPECT_EQ can compare the whole list and print both sides
// when they differ.
QStringList Lines(const TStrings& list) { return list.ToStringList(); }

// With one line in the list, index 0 is the one valid position for reading, and 1 equals Count.
// The loop therefore probes just below the range, just past it and well past it.
TEST(StringListTest, IndexesOutOfRangeRaise) {
  TStringList list;
  list.Add(QStringLiteral("a"));
  for (int index : {-1, 1, 5}) {
    try {
      list.Get(index);
      FAIL() << index;
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
  }
  // Each refused call must also leave the list untouched: the final comparison finds just "a" and
  // the "b" inserted at the end. Insert accepts one position more than the others, so 2 is its
  // first bad index here while Delete already fails at 1.
  EXPECT_THROW(list.Delete(1), EStringListError);
  EXPECT_THROW(list.Put(-1, QStringLiteral("x")), EStringListError);
  EXPECT_THROW(list.GetObject(2), EStringListError);
  EXPECT_THROW(list.Insert(2, QStringLiteral("x")), EStringListError);
  EXPECT_THROW(list.Exchange(0, 1), EStringListError);
  EXPECT_THROW(list.Move(0, 3), EStringListError);
  list.Insert(1, QStringLiteral("b"));  // inserting at Count appends
  EXPECT_EQ(Lines(list), QStringList({"a", "b"}));
}

TEST(StringListTest, EditingOperations) {
  TStringList list;
  list.SetCommaText(QStringLiteral("a,b,c,d"));
  list.Exchange(0, 3);
  EXPECT_EQ(Lines(list), QStringList({"d", "b", "c", "a"}));
  // The target index counts positions after the line has been taken out. Removing "d" from d,b,c,a
  // leaves b,c,a, and putting it back at 2 gives b,c,d,a.
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), QStringList({"b", "c", "d", "a"}));
  list.Delete(1);
  list.Put(0, QStringLiteral("B"));
  EXPECT_EQ(Lines(list), QStringList({"B", "d", "a"}));
  // IndexOf ignores case unless CaseSensitive.
  EXPECT_EQ(list.IndexOf(QStringLiteral("b")), 0);
  EXPECT_EQ(list.IndexOf(QStringLiteral("x")), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(QStringLiteral("b")), -1);

  // Assign copies the lines, so adding "z" to the copy makes the two lists unequal and leaves the
  // source with its three lines.
  TStringList other;
  other.Assign(list);
  EXPECT_TRUE(other.Equals(list));
  other.Add(QStringLiteral("z"));
  EXPECT_FALSE(other.Equals(list));
  // The source grows while it is being read, so the number of lines to copy has to be settled
  // before the first one is added. Four lines (B, d, a, z) become eight.
  other.AddStrings(other);  // adding a list to itself doubles it
  EXPECT_EQ(other.Count(), 8);
}

TEST(StringListTest, SortedListsAndDuplicates) {
  TStringList list;
  list.Add(QStringLiteral("pear"));
  list.Add(QStringLiteral("Apple"));
  list.Add(QStringLiteral("fig"));
  list.SetSorted(true);  // setting Sorted sorts
  EXPECT_EQ(Lines(list), QStringList({"Apple", "fig", "pear"}));
  // Add reports where the line landed, not the last index: on a sorted list "banana" goes between
  // "Apple" and "fig".
  EXPECT_EQ(list.Add(QStringLiteral("banana")), 1);  // inserted in order

  // Find writes its second argument on a miss as well as on a hit. "FIG" is found at 2, and
  // "cherry" is missing but would also go to 2, between "banana" and "fig", so a caller has to
  // test the result before using the index as a match.
  int index = -1;
  EXPECT_TRUE(list.Find(QStringLiteral("FIG"), index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(list.Find(QStringLiteral("cherry"), index));
  EXPECT_EQ(index, 2);  // where it would go
  EXPECT_EQ(list.IndexOf(QStringLiteral("PEAR")), 3);

  // dupIgnore (default): the existing index, nothing added.
  EXPECT_EQ(list.Add(QStringLiteral("apple")), 0);
  EXPECT_EQ(list.Count(), 4);
  // The duplicate rule uses the list's case rule. "Fig" collides with the stored "fig" because
  // CaseSensitive is off.
  list.SetDuplicates(dupError);
  try {
    list.Add(QStringLiteral("Fig"));
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("String list does not allow duplicates"));
  }
  // Accepting duplicates puts two equal lines at 2 and 3. A binary search could stop at either, so
  // Find has to step back to the first of them.
  list.SetDuplicates(dupAccept);
  list.Add(QStringLiteral("fig"));
  EXPECT_EQ(list.Count(), 5);
  EXPECT_TRUE(list.Find(QStringLiteral("fig"), index));
  EXPECT_EQ(index, 2);  // the first of equal lines

  // Positional changes are refused on a sorted list.
  EXPECT_THROW(list.Insert(0, QStringLiteral("x")), EStringListError);
  EXPECT_THROW(list.Put(0, QStringLiteral("x")), EStringListError);
  EXPECT_THROW(list.Move(0, 1), EStringListError);

  // A find on "a", "c" for "b" gives false and index 1.
  TStringList ac;
  // Sorted is set while the list is still empty, so the order comes from the two Add calls: "c"
  // goes to 0, then "a" is placed before it.
  ac.SetSorted(true);
  ac.Add(QStringLiteral("c"));
  ac.Add(QStringLiteral("a"));
  EXPECT_FALSE(ac.Find(QStringLiteral("b"), index));
  EXPECT_EQ(index, 1);
}

TEST(StringListTest, CaseSensitiveSortingAndCustomSort) {
  TStringList list;
  // The case rule is set before anything is added. With the default rule, dupIgnore would have
  // dropped "B" as a repeat of "b".
  list.SetCaseSensitive(true);
  list.SetSorted(true);
  list.SetDuplicates(dupIgnore);
  list.Add(QStringLiteral("b"));
  list.Add(QStringLiteral("B"));
  list.Add(QStringLiteral("a"));
  EXPECT_EQ(list.Count(), 3);  // "b" and "B" are different lines
  // (The order of "B" and "a" follows the locale's collation.)
  const int upper = list.IndexOf(QStringLiteral("B"));
  const int lower = list.IndexOf(QStringLiteral("b"));
  EXPECT_TRUE(upper >= 0 && lower >= 0 && upper != lower);
  // The duplicate rule acts on Add and not on re-sorting, so "b" and "B" both survive although
  // they are now equal. They occupy 1 and 2 after "a", and IndexOf reports the first of the pair
  // whichever spelling it is given.
  list.SetCaseSensitive(false);  // re-sorts; both stay
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0), QStringLiteral("a"));
  EXPECT_EQ(list.IndexOf(QStringLiteral("B")), 1);

  TStringList numbers;
  numbers.SetCommaText(QStringLiteral("10,9,100,1"));
  // The comparison function receives two positions, not two texts, and reads the lines through the
  // list passed to it. Subtracting is fine for numbers this small; values near the integer limits
  // would overflow.
  numbers.CustomSort(
      [](TStringList& l, int a, int b) { return l.Get(a).toInt() - l.Get(b).toInt(); });
  EXPECT_EQ(Lines(numbers), QStringList({"1", "9", "10", "100"}));
  // As text, "10" is a prefix of "100" and so comes first, and "9" follows both because its first
  // character is greater.
  numbers.Sort();  // text order
  EXPECT_EQ(Lines(numbers), QStringList({"1", "10", "100", "9"}));
}

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  // The five lines cover the shapes a name can take: two ordinary pairs, a line with no separator,
  // an empty name, and a value that contains the separator itself.
  list.SetText(QStringLiteral("Port=COM1\r\nSpeed=9600\r\nplain line\r\n=empty name\r\nA=b=c"));
  EXPECT_EQ(list.Names(0), QStringLiteral("Port"));
  // A line without a separator has no name and no value. It is not treated as a name with an empty
  // value, which is why looking up "plain line" further down gives -1.
  EXPECT_EQ(list.Names(2), QString());
  EXPECT_EQ(list.Values(QStringLiteral("speed")), QStringLiteral("9600"));  // name ignores case
  EXPECT_EQ(list.Values(QStringLiteral("plain line")), QString());
  EXPECT_EQ(list.Values(QStringLiteral("A")), QStringLiteral("b=c"));  // first separator splits
  EXPECT_EQ(list.ValueFromIndex(2), QString());
  EXPECT_EQ(list.ValueFromIndex(3), QStringLiteral("empty name"));
  EXPECT_EQ(list.IndexOfName(QStringLiteral("PORT")), 0);
  EXPECT_EQ(list.IndexOfName(QStringLiteral("plain line")), -1);

  list.SetValues(QStringLiteral("Speed"), QStringLiteral("19200"));  // replaces in place
  EXPECT_EQ(list.Get(1), QStringLiteral("Speed=19200"));
  list.SetValues(QStringLiteral("Parity"), QStringLiteral("None"));  // appends
  EXPECT_EQ(list.Get(list.Count() - 1), QStringLiteral("Parity=None"));
  // Deleting "Port" moves every later line up by one, so "Speed" is at index 0 for the next call.
  // SetValueFromIndex then replaces what follows the separator and keeps the name.
  list.SetValues(QStringLiteral("port"), QString());  // empty value deletes
  EXPECT_EQ(list.IndexOfName(QStringLiteral("Port")), -1);
  list.SetValueFromIndex(0, QStringLiteral("1"));
  EXPECT_EQ(list.Get(0), QStringLiteral("Speed=1"));

  // Names are worked out with the current separator, not the one in force when a line was added.
  // After this call the older "=" lines have no name, and "Key:Val" is the one line that has.
  list.SetNameValueSeparator(u':');
  list.Add(QStringLiteral("Key:Val"));
  EXPECT_EQ(list.Values(QStringLiteral("key")), QStringLiteral("Val"));
}

// A list long enough to have its names indexed finds what a search of its
// lines finds after every kind of change: the first of equal names, by the
// list's case rule, lines without a separator never, a changed separator.
TEST(StringListTest, NamesFoundAsASearchFindsThemAfterEveryChange) {
  TStringList list;
  // The probes include names in both cases, an empty name, the text of a line without a separator,
  // a letter beyond ASCII in both cases, and "k3:v", which is a whole line later on and must not
  // be taken for a name once the separator is "=" again.
  const QStringList probes = {"k0", "K0", "k7",    "k19", "k25", "dup", "DUP",
                              "x",  "",   "plain", "new", "Ä",   "ä",   "k3:v"};
  // The qualified call bypasses the list's own override and runs the base class's search over the
  // same lines. That makes it the reference: whatever a step does to the list, both answers must
  // be the same index.
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const QString& name : probes)
      EXPECT_EQ(list.IndexOfName(name), list.TStrings::IndexOfName(name)) << name.toStdString();
  };
  // Builds 35 lines. arg() replaces both "%1" marks with the same number, giving "k7=v7" for 7.
  // The two "dup" spellings stand at 30 and 32, so a lookup that ignores case must give 30.
  const auto fill = [&] {
    list.Clear();
    for (int i = 0; i < 30; ++i) list.Add(QStringLiteral("k%1=v%1").arg(i));
    list.Add(QStringLiteral("dup=1"));
    list.Add(QStringLiteral("plain"));
    list.Add(QStringLiteral("DUP=2"));
    list.Add(QStringLiteral("=no name"));
    list.Add(QStringLiteral("ä=umlaut"));
  };
  // The steps run in this order on one list, each starting from what the last one left: "the last
  // deleted" removes the "x=1" added just before it. Inserting a step changes the lines that all
  // later ones see. The lambdas capture nothing, which lets them convert to plain function
  // pointers.
  const struct {
    const char* Step;
    void (*Change)(TStringList& list);
  } steps[] = {
      {"added at the end", [](TStringList& l) { l.Add(QStringLiteral("x=1")); }},
      {"the last deleted", [](TStringList& l) { l.Delete(l.Count() - 1); }},
      {"a duplicate added", [](TStringList& l) { l.Add(QStringLiteral("K7=again")); }},
      {"inserted first", [](TStringList& l) { l.Insert(0, QStringLiteral("DUP=0")); }},
      {"the first of a name deleted", [](TStringList& l) { l.Delete(l.IndexOfName("dup")); }},
      {"a value set in place", [](TStringList& l) { l.SetValues("k7", "seven"); }},
      {"a new value", [](TStringList& l) { l.SetValues("new", "1"); }},
      {"a value cleared", [](TStringList& l) { l.SetValues("k19", QString()); }},
      {"a line renamed", [](TStringList& l) { l.Put(1, QStringLiteral("k25=renamed")); }},
      {"the first of two renamed",
       [](TStringList& l) { l.Put(l.IndexOfName("k7"), QStringLiteral("k0=was k7")); }},
      {"a name taken away", [](TStringList& l) { l.Put(2, QStringLiteral("plain")); }},
      {"a name given", [](TStringList& l) { l.Put(l.IndexOf("plain"), QStringLiteral("x=2")); }},
      {"exchanged", [](TStringList& l) { l.Exchange(0, l.Count() - 1); }},
      {"moved", [](TStringList& l) { l.Move(l.Count() - 1, 3); }},
      {"sorted", [](TStringList& l) { l.Sort(); }},
      {"case sensitive", [](TStringList& l) { l.SetCaseSensitive(true); }},
      {"a case-sensitive duplicate", [](TStringList& l) { l.Add(QStringLiteral("Dup=3")); }},
      {"case insensitive", [](TStringList& l) { l.SetCaseSensitive(false); }},
      {"another separator", [](TStringList& l) { l.SetNameValueSeparator(u':'); }},
      {"a line of that separator", [](TStringList& l) { l.Add(QStringLiteral("x:9")); }},
      {"text set", [](TStringList& l) { l.SetText(QStringLiteral("k3:v\r\n").repeated(20)); }},
      {"the separator back", [](TStringList& l) { l.SetNameValueSeparator(u'='); }},
      {"sorted list with duplicates",
       [](TStringList& l) {
         // This step comes last because a sorted list refuses Insert, Put and Move, which earlier
         // steps use.
         l.SetDuplicates(dupAccept);
         l.SetSorted(true);
         l.Add(QStringLiteral("dup=sorted"));
       }},
  };
  fill();
  check("filled");
  // Checking after each step makes the lookup run between changes, so names remembered from before
  // a change would show up as a wrong index at the step that left them stale.
  for (const auto& step : steps) {
    step.Change(list);
    check(step.Step);
  }
  // The list is still sorted at this point, so the same lines now arrive at their sorted places
  // instead of at the end.
  fill();
  check("cleared and filled again");
}

// Setting and reading values by name looks at each line a few times, not
// at the whole list for each name (200 million lines for 20,000 names).
TEST(StringListTest, ValuesBySomeNamesCostInStepWithTheLines) {
  constexpr int kNames = 20000;
  for (const bool caseSensitive : {false, true}) {
    SCOPED_TRACE(caseSensitive ? "case sensitive" : "ignoring case");
    TStringList list;
    list.SetCaseSensitive(caseSensitive);
    // The counter keeps running across lists, so the test measures the difference from here and
    // not the absolute value.
    const std::uint64_t before = ListNameEntriesLooked();
    // Every one of these names is new, so each call is a failed lookup followed by an append.
    // Rebuilding an index after every append would exceed the limit on its own; it has to be
    // extended.
    for (int i = 0; i < kNames; ++i) list.SetValues(QStringLiteral("Key%1").arg(i), "v");
    // Rewrites the even names in place. The reads below therefore expect "w" for even numbers and
    // "v" for odd ones.
    for (int i = 0; i < kNames; i += 2) list.SetValues(QStringLiteral("Key%1").arg(i), "w");
    for (int i = 0; i < kNames; i += 7)
      ASSERT_EQ(list.Values(QStringLiteral("Key%1").arg(i)), i % 2 ? "v" : "w");
    // About 32,900 lookups are made (20,000 + 10,000 + 2,858) and 80,000 entries may be looked at,
    // which leaves room for a few looks per line but not for a scan per name.
    EXPECT_LE(ListNameEntriesLooked() - before, std::uint64_t(4 * kNames));
    EXPECT_EQ(list.Count(), kNames);
  }
}

TEST(StringListTest, TextSplitsAtAnyLineBreak) {
  // A carriage return directly followed by a line feed is one break; otherwise each of them is a
  // break by itself. In "a\r\r\nb" the first \r ends "a" and the following pair ends an empty
  // line. A break ends a line and does not start one, so "\r\n" is one empty line while empty text
  // has no lines.
  struct Case {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},  // a final line break adds no empty line
      {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"\r\n", {""}},
      {"a\n\n", {"a", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(QString::fromLatin1(c.text));
    EXPECT_EQ(Lines(list), c.lines) << c.text;
  }
  TStringList list;
  list.SetCommaText(QStringLiteral("a,b"));
  // Text puts a break after the last line too. SetText adds no line for a final break, so the two
  // are inverse to each other.
  EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\n"));
  list.SetLineBreak(QStringLiteral("|"));
  EXPECT_EQ(list.Text(), QStringLiteral("a|b|"));
  list.SetText(QStringLiteral("x|y\nz|"));  // a custom break splits only there
  EXPECT_EQ(Lines(list), QStringList({"x", "y\nz"}));
}

TEST(StringListTest, CommaTextQuoting) {
  // A blank, a comma or a quote inside a line forces quoting, and inner quotes are doubled. A
  // single empty line is written as a pair of quotes because empty text already means a list
  // without lines; in ",a" the comma is enough to show the empty line.
  struct Case {
    QStringList lines;
    const char* text;
  } cases[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{""}, "\"\""},
      {{"", "a"}, ",a"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.AddStrings(c.lines);
    EXPECT_EQ(list.CommaText(), QString::fromLatin1(c.text)) << c.text;
    TStringList back;
    back.SetCommaText(list.CommaText());
    // The lines are compared after reading back except for an empty list and for a list of one
    // empty line.
    if (!c.lines.isEmpty() && !(c.lines.size() == 1 && c.lines[0].isEmpty())) {
      EXPECT_EQ(Lines(back), c.lines) << c.text;
    }
  }
}

TEST(StringListTest, DelimitedTextParsing) {
  // A closing quote ends the item even when no delimiter follows, so "\"x\"y,z" gives three lines.
  // Blanks around a delimiter belong to it: "  a ,  b  " yields two lines and no empty ones.
  struct Case {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"a b,c", {"a", "b", "c"}},                        // blanks separate when not strict
      {"  a ,  b  ", {"a", "b"}},    {"a,", {"a", ""}},  // a final delimiter adds an empty line
      {"a,,b", {"a", "", "b"}},      {"\"a, b\",c", {"a, b", "c"}},
      {"\"open", {"open"}},  // an unclosed quote runs to the end
      {"\"x\"y,z", {"x", "y", "z"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(QString::fromLatin1(c.text));
    EXPECT_EQ(Lines(list), c.lines) << c.text;
  }
  TStringList strict;
  strict.SetDelimiter(u';');
  strict.SetQuoteChar(u'\'');
  // In strict mode only the delimiter separates, and blanks become part of the line. " a b "
  // therefore keeps its outer blanks, and the quoted ";" does not split "c;d".
  strict.SetStrictDelimiter(true);
  strict.SetDelimitedText(QStringLiteral(" a b ;'c;d';"));
  EXPECT_EQ(Lines(strict), QStringList({" a b ", "c;d", ""}));
  // Quoting on output follows the same mode: " a b " needs no quotes here, but CommaText below has
  // to quote it, and there "c;d" can go bare because ";" means nothing to it.
  EXPECT_EQ(strict.DelimitedText(), QStringLiteral(" a b ;'c;d';"));
  // CommaText ignores the delimiter settings.
  EXPECT_EQ(strict.CommaText(), QStringLiteral("\" a b \",c;d,"));
}

TEST(StringListTest, ArbitraryTextNeverBreaksParsing) {
  // Every short text over the characters that matter: parsing never fails,
  // and CommaText gives back the same lines.
  const QString alphabet = QStringLiteral("a ,\"\r\n\t;'");
  QString text;
  for (int n = 0; n < 6 * 6 * 6 * 6 * 6; ++n) {
    text.clear();
    for (int k = n, i = 0; i < 5; ++i, k /= 6) text += alphabet[k % alphabet.size()];
    TStringList list;
    list.SetCommaText(text);
    // The second list reads what the first one wrote, not the original text. Different inputs may
    // parse to the same lines, so the lines are what must survive, not the spelling.
    TStringList back;
    back.SetCommaText(list.CommaText());
    if (!(list.Count() == 1 && list.Get(0).isEmpty())) {
      ASSERT_TRUE(back.Equals(list)) << text.toStdString();
    }
    // This only has to return: its lines are replaced by SetDelimitedText a few lines down.
    list.SetText(text);
    list.SetStrictDelimiter(true);
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    list.SetDelimitedText(text);
    // The delimiter, quote and strict settings belong to the list and are not carried in the text,
    // so the reading list needs the same three as the writing one.
    back.SetStrictDelimiter(true);
    back.SetDelimiter(u';');
    back.SetQuoteChar(u'\'');
    back.SetDelimitedText(list.DelimitedText());
    if (!(list.Count() == 1 && list.Get(0).isEmpty())) {
      ASSERT_TRUE(back.Equals(list)) << text.toStdString();
    }
  }
}

TEST(StringListTest, ChangeEventsAndUpdates) {
  TStringList list;
  int changes = 0, changing = 0;
  TObject* sender = nullptr;
  list.OnChange = [&](TObject* s) {
    ++changes;
    sender = s;
  };
  list.OnChanging = [&](TObject*) { ++changing; };
  list.Add(QStringLiteral("a"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(sender, &list);
  // Updates nest. The inner EndUpdate takes the count from 2 to 1 and stays silent; the outer one
  // brings it to 0 and raises the single OnChange. OnChanging likewise fires once for the whole
  // block, going from 1 to 2.
  list.BeginUpdate();
  list.Add(QStringLiteral("b"));
  list.Add(QStringLiteral("c"));
  list.BeginUpdate();
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);  // one notification for the whole update
  EXPECT_EQ(changing, 2);
  // Replacing all lines counts as one change, although three lines are added.
  list.SetText(QStringLiteral("x\ny\nz"));
  EXPECT_EQ(changes, 3);
  // The count must not drop below zero. At -1 the next BeginUpdate would only reach 0 and would
  // hold nothing back.
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(list.UpdateCount(), 0);
}

// Counts destructions, so a test can tell when a list has freed the objects attached to its lines.
class Tracked : public TObject {
 public:
  explicit Tracked(int& counter) : FCounter(counter) {}
  ~Tracked() override { ++FCounter; }

 private:
  // Held by reference, so the counter must outlive every object that refers to it. The tests
  // declare it before the lists for that reason.
  int& FCounter;
};

TEST(StringListTest, ObjectsAndOwnership) {
  int freed = 0;
  {
    // The constructor argument makes the list own its objects. They must come from new and must
    // not be deleted elsewhere.
    TStringList list(true);
    auto* a = new Tracked(freed);  // owned by the list
    list.AddObject(QStringLiteral("a"), a);
    list.AddObject(QStringLiteral("b"), new Tracked(freed));
    list.AddObject(QStringLiteral("c"), new Tracked(freed));
    EXPECT_EQ(list.IndexOfObject(a), 0);
    EXPECT_EQ(list.Objects(0), a);
    list.Delete(1);
    EXPECT_EQ(freed, 1);
    // An object travels with its line, so "a" is found at the new position. The two objects left
    // after the Delete go with the list at the end of the block, which brings the count to 3.
    list.Exchange(0, 1);
    EXPECT_EQ(list.IndexOfObject(a), 1);
  }
  EXPECT_EQ(freed, 3);

  // This object lives on the stack, so a list that tried to free it would corrupt memory. The
  // count stays at 3 through Clear, and "keep" itself is destroyed only after the last check.
  Tracked keep(freed);
  TStringList notOwning;
  notOwning.AddObject(QStringLiteral("k"), &keep);
  notOwning.Clear();
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(notOwning.IndexOfObject(&keep), -1);
}

// One list set again and again, with more, fewer and other lines each
// time, reads as a fresh list set once; lines read from it earlier keep
// their text; the objects of the old lines go; a long line's storage is not
// kept for a short one.
TEST(StringListTest, ListSetAgainReadsAsAFreshOne) {
  // The texts give 4, 1, 5, 0, 9, 2 and 1 lines, so the list shrinks, grows and empties between
  // rounds and any line or object left from the round before would be seen.
  const char* const texts[] = {
      "a,bb,ccc,dddd", "x", "\"q,r\",s,,t,", "", "1,2,3,4,5,6,7,8,9", "longer than before,z", "k"};
  int freed = 0;
  Tracked kept(freed);
  TStringList reused;
  TStringList sorted;
  sorted.SetSorted(true);
  TStringList owning(true);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Attaches an object to a line of the previous round. If the list reuses that line's storage,
    // it still has to drop the object. The first round has no line to attach it to.
    if (reused.Count() > 0) reused.PutObject(0, &kept);
    reused.SetCommaText(QString::fromLatin1(text));
    TStringList fresh;
    fresh.SetCommaText(QString::fromLatin1(text));
    EXPECT_EQ(Lines(reused), Lines(fresh));
    EXPECT_EQ(reused.IndexOfObject(&kept), -1);
    const String lines = QString::fromLatin1(text).replace(u',', QStringLiteral("\r\n"));
    reused.SetText(lines);
    fresh.SetText(lines);
    EXPECT_EQ(Lines(reused), Lines(fresh));
    fresh.SetCommaText(QString::fromLatin1(text));
    sorted.SetCommaText(QString::fromLatin1(text));
    QStringList order = Lines(fresh);
    // The sorted list drops repeats by default, so they must go from the expected lines too; the
    // third text has two empty lines. removeDuplicates distinguishes case and the list does not,
    // which makes no difference here because no text has lines that differ only in case.
    order.removeDuplicates();
    std::sort(order.begin(), order.end(),
              [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
    EXPECT_EQ(Lines(sorted), order);
    // Adds one owned object per round, and the SetCommaText that follows has to free it. Seven
    // rounds give the seven destructions checked after the loop.
    owning.AddObject(QStringLiteral("owned"), new Tracked(freed));
    owning.SetCommaText(QString::fromLatin1(text));
    EXPECT_EQ(Lines(owning), Lines(fresh));
  }
  EXPECT_EQ(freed, int(std::size(texts)));

  // Lines handed out keep what they said.
  TStringList list;
  list.SetCommaText(QStringLiteral("one,two,three"));
  // QString copies share their storage until one is written to. A list that reuses a line's buffer
  // must therefore not write into one that "first" or "third" still shares.
  const String first = list[0];
  const String third = list[2];
  list.SetCommaText(QStringLiteral("uno,dos,tres"));
  EXPECT_EQ(first, QStringLiteral("one"));
  EXPECT_EQ(third, QStringLiteral("three"));
  EXPECT_EQ(Lines(list), QStringList({"uno", "dos", "tres"}));

  // A line of 100,000 characters is followed by one of a single character. Reusing the buffer
  // would be correct but would keep all that memory, which the capacity check rules out.
  list.SetCommaText(String(100000, u'w') + QStringLiteral(",b"));
  list.SetCommaText(QStringLiteral("a,b"));
  EXPECT_LT(list[0].capacity(), 1000);
}

TEST(StringListTest, RuntimeClassAndAssignThroughPersistent) {
  TStringList source;
  source.Add(QStringLiteral("one"));
  TStringList target;
  // The pointer's static type hides that the source is a string list, so Assign has to find out at
  // run time that it can copy lines from it.
  TPersistent* p = &source;
  target.Assign(p);
  EXPECT_EQ(Lines(target), QStringList({"one"}));
  EXPECT_EQ(target.ClassName(), QStringLiteral("TStringList"));
  EXPECT_TRUE(target.InheritsFrom(TStrings::StaticClass()));
}

TEST(StringListTest, LinesTravelThroughPropertyStreams) {
  TStringList source;
  // Has letters beyond ASCII and an empty line in the middle, both of which must survive the
  // stream.
  source.SetText(QStringLiteral("Pšenice\r\n\r\nŻyto"));
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteProperties(&source);
  // WriteProperties writes no end mark of its own, as the zero size for an empty list below shows,
  // so the mark that closes the property list is written separately.
  writer.WriteListEnd();
  stream.SetPosition(0);
  TStringList target;
  // The line already in the target must be replaced by the ones read, not kept in front of them.
  target.Add(QStringLiteral("replaced"));
  TReader reader(stream);
  reader.ReadProperties(&target);
  EXPECT_TRUE(target.Equals(source));

  // An empty list writes nothing.
  TStringList empty;
  TMemoryStream none;
  TWriter emptyWriter(none);
  emptyWriter.WriteProperties(&empty);
  EXPECT_EQ(none.Size(), 0);
}

// ---------------------------------------------------------------- encodings

class StringListFileTest : public ::testing::Test {
 protected:
  // SetAnsiCodePage hands back the page it replaces. The setting outlives a single test, so
  // TearDown has to put that value back or later tests would run under 1250.
  void SetUp() override { FSavedCodePage = SetAnsiCodePage(1250); }
  void TearDown() override { SetAnsiCodePage(FSavedCodePage); }

  // Takes the list from the caller, so that the encoding and mark found while loading can be
  // inspected afterwards.
  QStringList LoadBytes(const QByteArray& bytes, TStringList& list) {
    TBytesStream stream(bytes);
    list.LoadFromStream(stream);
    return Lines(list);
  }
  // Names no code page, so the list decides by itself which encoding to write and whether to add a
  // mark.
  QByteArray SaveBytes(const TStringList& list) {
    TMemoryStream stream;
    list.SaveToStream(stream);
    return stream.Data();
  }

  int FSavedCodePage = 0;
  QTemporaryDir FDir;
};

TEST_F(StringListFileTest, LoadDetectsEncoding) {
  // These letters exist in code page 1250, and their bytes there do not form valid UTF-8. That is
  // what lets the unmarked ANSI case be told apart from the unmarked UTF-8 one.
  const QString text = QStringLiteral("Pšenice ozimá\r\nŻyto");
  const QStringList lines = {QStringLiteral("Pšenice ozimá"), QStringLiteral("Żyto")};
  struct Case {
    const char* name;
    QByteArray bytes;
    int codePage;
    bool bom;
  } cases[] = {
      {"utf-8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), CP_UTF8, true},
      {"utf-8 no bom", text.toUtf8(), CP_UTF8, false},
      {"utf-16le bom", QByteArray("\xFF\xFE") + StringToBytes(text, CP_UTF16LE), CP_UTF16LE, true},
      {"utf-16be bom", QByteArray("\xFE\xFF") + StringToBytes(text, CP_UTF16BE), CP_UTF16BE, true},
      {"ansi 1250", StringToBytes(text, 1250), 1250, false},
  };
  for (const Case& c : cases) {
    TStringList list;
    EXPECT_EQ(LoadBytes(c.bytes, list), lines) << c.name;
    EXPECT_EQ(list.Encoding(), c.codePage) << c.name;
    EXPECT_EQ(list.WriteBOM(), c.bom) << c.name;
    // Saving without naming an encoding gives the same bytes back (plus the
    // final line break).
    EXPECT_EQ(SaveBytes(list), c.bytes + StringToBytes(QStringLiteral("\r\n"), c.codePage))
        << c.name;
  }
  // Plain ASCII without a mark is read in the ANSI code page.
  TStringList ascii;
  EXPECT_EQ(LoadBytes("a\nb", ascii), QStringList({"a", "b"}));
  // ASCII bytes are valid UTF-8 as well, so validity alone does not settle it: without a
  // multi-byte sequence the ANSI page is chosen.
  EXPECT_EQ(ascii.Encoding(), 1250);
  // Formats that know no BOM-less UTF-8 read it as ANSI.
  TStringList bomOnly;
  // The letter is the two bytes C5 BC in UTF-8, and in code page 1250 each byte is a character of
  // its own, hence two characters in the result.
  bomOnly.SetEncodingDetection(TEncodingDetection::BomOnly);
  EXPECT_EQ(LoadBytes(QStringLiteral("ż").toUtf8(), bomOnly), QStringList({QStringLiteral("ĹĽ")}));
  EXPECT_EQ(bomOnly.Encoding(), 1250);
  // Broken UTF-8 is not UTF-8: every byte is an ANSI character.
  TStringList broken;
  // C5 opens a two-byte sequence, but 41 is not a continuation byte, so the whole input falls back
  // to the ANSI page.
  EXPECT_EQ(LoadBytes("\xC5\x41", broken), QStringList({QStringLiteral("ĹA")}));
  // Empty input gives no lines.
  TStringList empty;
  empty.Add(QStringLiteral("old"));
  EXPECT_EQ(LoadBytes(QByteArray(), empty), QStringList());
}

TEST_F(StringListFileTest, SaveInGivenEncoding) {
  TStringList list;
  list.Add(QStringLiteral("Číslo"));
  TMemoryStream ansi;
  list.SaveToStream(ansi);  // default: ANSI code page, no mark
  EXPECT_EQ(ansi.Data(), QByteArray("\xC8\xEDslo\r\n"));
  TMemoryStream utf8;
  list.SaveToStream(utf8, CP_UTF8);  // UTF-8 with its mark
  EXPECT_EQ(utf8.Data(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Číslo\r\n").toUtf8());
  // Turning the mark off changes only the first three bytes of the output; the text is still
  // written as UTF-8.
  list.SetWriteBOM(false);
  TMemoryStream utf8NoBom;
  list.SaveToStream(utf8NoBom, CP_UTF8);
  EXPECT_EQ(utf8NoBom.Data(), QStringLiteral("Číslo\r\n").toUtf8());
  // A character the code page lacks becomes '?'.
  TStringList greek;
  greek.Add(QStringLiteral("α"));
  TMemoryStream lossy;
  greek.SaveToStream(lossy, 1250);
  EXPECT_EQ(lossy.Data(), QByteArray("?\r\n"));
}

TEST_F(StringListFileTest, FileRoundTripsAndErrors) {
  const QString name = FDir.filePath(QStringLiteral("species.txt"));
  TStringList list;
  list.Add(QStringLiteral("Pšenice=1"));
  list.Add(QStringLiteral("Ječmen=2"));
  // Saving as UTF-8 writes a mark, and the load without a code page below relies on detection to
  // find it.
  list.SaveToFile(name, CP_UTF8);
  TStringList loaded;
  loaded.LoadFromFile(name);
  EXPECT_TRUE(loaded.Equals(list));
  // The stored name starts with a capital letter beyond ASCII, so this checks that names ignore
  // case for such letters too.
  EXPECT_EQ(loaded.Values(QStringLiteral("ječmen")), QStringLiteral("2"));
  // Loading with a named code page skips its mark.
  TStringList forced;
  forced.LoadFromFile(name, CP_UTF8);
  EXPECT_TRUE(forced.Equals(list));
  // The file has to be opened before the old lines are dropped, or the failure would leave an
  // empty list.
  EXPECT_THROW(loaded.LoadFromFile(FDir.filePath(QStringLiteral("missing.txt"))), EFOpenError);
  EXPECT_EQ(loaded.Count(), 2);  // a failed load leaves the list alone
  // Saving does not create missing directories; it fails with the error for creating a file, not
  // the one for opening it.
  EXPECT_THROW(list.SaveToFile(FDir.filePath(QStringLiteral("no/dir/x.txt"))), EFCreateError);
}

}  // namespace
}  // namespace rtl
