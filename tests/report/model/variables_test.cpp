// Report variables: categories, lookups, and the variables file read back
// as it was written.
#include "report/model/variables.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/model/xmldocument.h"

using rpt::TrptVariables;
using rtl::String;
using rtl::Variant;

namespace {

class VariablesTest : public ::testing::Test {
 protected:
  // Category A with a1, category B with b1.
  void SetUp() override {
    // A category is an entry in the same flat list as the variables: its name starts with a space
    // and its value is Null. The entries after it, up to the next category, belong to it, so the
    // order of these calls decides what holds what. Indices 0 to 3 become " A", "a1", " B" and
    // "b1".
    vars.SetVariables(QStringLiteral(" A"), Variant::FromNull());
    vars.SetVariables(QStringLiteral("a1"), Variant(QStringLiteral("1")));
    vars.SetVariables(QStringLiteral(" B"), Variant::FromNull());
    vars.SetVariables(QStringLiteral("b1"), Variant(QStringLiteral("2")));
  }
  QStringList Names(const String& category) {
    rtl::TStringList list;
    vars.GetVariablesList(category, list);
    return list.ToStringList();
  }
  TrptVariables vars;
};

TEST_F(VariablesTest, CategoriesAndLookups) {
  EXPECT_TRUE(vars.Variables(QStringLiteral("missing")).IsNull());
  EXPECT_EQ(vars.Variables(QStringLiteral("A1")).AsString(), QStringLiteral("1"));
  rtl::TStringList cats;
  vars.GetCategoriesList(cats);
  // Category names come back without the leading space that marks them in the list.
  EXPECT_EQ(cats.ToStringList(), (QStringList{"A", "B"}));
  EXPECT_EQ(Names(QStringLiteral("a")), QStringList{"a1"});
  EXPECT_EQ(Names(String()), QStringList{});
  EXPECT_EQ(Names(QStringLiteral("none")), QStringList{});

  vars.AddVariable(QStringLiteral("A"), QStringLiteral("b1"), Variant(5));
  EXPECT_EQ(vars.Count(), 4);  // b1 keeps its place in B
  EXPECT_EQ(vars.Variables(QStringLiteral("b1")).AsInteger(), 5);
  // A new name goes to the end of its category, not of the list: a2 lands at index 2, in front of
  // " B".
  vars.AddVariable(QStringLiteral("A"), QStringLiteral("a2"), Variant(6));
  EXPECT_EQ(Names(QStringLiteral("A")), (QStringList{"a1", "a2"}));
  vars.AddVariable(QStringLiteral("B"), QStringLiteral("b2"), Variant(7));
  EXPECT_EQ(vars.Items(vars.Count() - 1)->Name(), QStringLiteral("b2"));
  vars.AddVariable(QStringLiteral("Z"), QStringLiteral("z1"), Variant(8));
  EXPECT_EQ(vars.IndexOf(QStringLiteral("z1")), -1);

  // The category goes together with its variables: of six entries " A", a1 and a2 leave, so three
  // remain and " B" moves to index 0.
  vars.DeleteCategory(QStringLiteral("a"));
  EXPECT_EQ(vars.Count(), 3);
  EXPECT_EQ(vars.Items(0)->Name(), QStringLiteral(" B"));
  vars.DeleteVariable(QStringLiteral("B1"));
  EXPECT_EQ(Names(QStringLiteral("B")), QStringList{"b2"});
}

// The name lookup answers as a walk down the list would after every kind of
// change: new entries, renames (of the last entry and of others), entries
// inserted into a category, moved, exchanged, deleted and assigned, names
// differing in case only, repeated names and entries without a name.
TEST_F(VariablesTest, LookupsFollowEveryChangeOfTheList) {
  // The probes mix hits and misses: " a" can match a category entry, the empty name an entry
  // without a name, and "Żółw" needs case folding beyond ASCII.
  const QStringList probes = {QStringLiteral("a1"),   QStringLiteral("A1"), QStringLiteral("b1"),
                              QStringLiteral("x"),    QStringLiteral("Y"),  QStringLiteral("dup"),
                              QStringLiteral(" a"),   QStringLiteral(""),   QStringLiteral("Żółw"),
                              QStringLiteral("gone"), QStringLiteral("W")};
  // The reference answer: the first match from the front, ignoring case, or -1. With repeated
  // names the lowest index must win.
  auto walk = [&](const String& name) {
    for (int i = 0; i < vars.Count(); ++i)
      if (vars.Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  auto agree = [&](const char* step) {
    for (const QString& p : probes)
      EXPECT_EQ(vars.IndexOf(p), walk(p)) << step << ": " << p.toStdString();
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps run in order on one list, each building on what the last one left. After the first
  // step DUP is at index 5 and the added dup comes in at 7, so renaming the first leaves 7 as the
  // answer for "dup".
  const std::vector<Step> steps = {
      {"new entries",
       [&] {
         vars.SetVariables(QStringLiteral("x"), Variant(1));
         vars.SetVariables(QStringLiteral("DUP"), Variant(2));
         vars.SetVariables(QStringLiteral("żÓŁW"), Variant(3));
       }},
      {"a repeated name added last", [&] { vars.Add()->SetName(QStringLiteral("dup")); }},
      {"an entry without a name", [&] { vars.Add(); }},
      {"the first of a repeated name renamed",
       [&] { vars.Items(vars.IndexOf(QStringLiteral("dup")))->SetName(QStringLiteral("y")); }},
      {"an entry inserted into a category",
       [&] { vars.AddVariable(QStringLiteral("A"), QStringLiteral("w"), Variant(4)); }},
      {"a repeated name inserted before the first",
       [&] { vars.Insert(1)->SetName(QStringLiteral("Dup")); }},
      {"an entry moved to the front", [&] { vars.Items(vars.Count() - 1)->SetIndex(0); }},
      {"two entries exchanged", [&] { vars.Exchange(0, vars.Count() - 1); }},
      {"an entry deleted", [&] { vars.DeleteVariable(QStringLiteral("a1")); }},
      {"an entry given another's name and value",
       [&] { vars.Items(0)->Assign(vars.Items(vars.IndexOf(QStringLiteral("b1")))); }},
      {"the list cleared and filled again",
       [&] {
         vars.Clear();
         vars.SetVariables(QStringLiteral("gone"), Variant(5));
         vars.SetVariables(QStringLiteral("A1"), Variant(6));
       }},
  };
  agree("before");
  for (const Step& step : steps) {
    step.change();
    agree(step.name);
  }
}

TEST_F(VariablesTest, AnEntryWithoutNameEndsACategory) {
  vars.Insert(2)->SetValue(Variant(QStringLiteral("x")));  // after a1
  // The list is now " A", a1, the nameless entry, " B", b1. The walk through A stops at the empty
  // name.
  EXPECT_EQ(Names(QStringLiteral("A")), QStringList{"a1"});
  vars.AddVariable(QStringLiteral("A"), QStringLiteral("a2"), Variant(1));
  EXPECT_EQ(vars.Items(2)->Name(), QStringLiteral("a2"));
  // Deleting stops at the same place, so the nameless entry survives and comes first.
  vars.DeleteCategory(QStringLiteral("A"));
  EXPECT_EQ(vars.Items(0)->Name(), String());
}

TEST_F(VariablesTest, FileRoundTripGivesTextValues) {
  vars.SetVariables(QStringLiteral("n"), Variant(5));
  vars.SetVariables(QStringLiteral("self"), Variant(QStringLiteral("[self] + <1> & \"q\"")));
  rtl::TMemoryStream out;
  vars.SaveToStream(out);
  const QByteArray xml = out.Data();
  EXPECT_TRUE(xml.contains("<item Name=\" A\"/>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<item Name=\"n\" Value=\"5\"/>"));

  TrptVariables back;
  // An entry present before the load shows that loading replaces the list: had it stayed, the
  // counts would differ by one.
  back.SetVariables(QStringLiteral("old"), Variant(1));
  out.SetPosition(0);
  back.LoadFromStream(out);
  ASSERT_EQ(back.Count(), vars.Count());
  // The file stores no type: the integer 5 is written as the text "5" and read as a string.
  EXPECT_EQ(back.Variables(QStringLiteral("n")).VType(), rtl::varUString);
  EXPECT_EQ(back.Variables(QStringLiteral("n")).AsString(), QStringLiteral("5"));
  // A Null value is written without a Value attribute, and a missing attribute reads as Null.
  EXPECT_TRUE(back.Variables(QStringLiteral(" A")).IsNull());
  EXPECT_EQ(back.Variables(QStringLiteral("self")).AsString(),
            QStringLiteral("[self] + <1> & \"q\""));
  rtl::TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.Data(), xml);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String file = dir.filePath(QStringLiteral("variables.xml"));
  vars.SaveToFile(file);
  TrptVariables fromFile;
  fromFile.LoadFromFile(file);
  EXPECT_EQ(fromFile.Count(), vars.Count());
}

TEST_F(VariablesTest, ForeignOrBrokenFiles) {
  rtl::TMemoryStream other;
  // Well-formed XML with another root loads as an empty list, without an exception, and the old
  // entries go.
  other.WriteBytes(QByteArray("<?xml version=\"1.0\"?><report><item Name=\"x\"/></report>"));
  other.SetPosition(0);
  vars.LoadFromStream(other);
  EXPECT_EQ(vars.Count(), 0);

  // The load above emptied the list, so it is filled again; otherwise the zero count after the
  // failed load would prove nothing.
  SetUp();
  rtl::TMemoryStream broken;
  broken.WriteBytes(QByteArray("garbage"));
  broken.SetPosition(0);
  EXPECT_THROW(vars.LoadFromStream(broken), rpt::TrptInvalidXMLException);
  // A failed load also leaves the list empty, so the old entries cannot be counted on after the
  // exception.
  EXPECT_EQ(vars.Count(), 0);

  rtl::TMemoryStream odd;
  // Root and item names match regardless of case; the unknown attribute and the child of another
  // name are skipped.
  odd.WriteBytes(
      QByteArray("<?xml version=\"1.0\"?><VARIABLES><ITEM Name=\"k\" Bogus=\"1\"/>"
                 "<other Name=\"no\"/></VARIABLES>"));
  odd.SetPosition(0);
  vars.LoadFromStream(odd);
  ASSERT_EQ(vars.Count(), 1);
  EXPECT_EQ(vars.Items(0)->Name(), QStringLiteral("k"));
}

TEST(VariantArray, KeysAreTextIgnoringCase) {
  rpt::variables::TrptArray array;
  EXPECT_TRUE(array.Variables(Variant(1)).IsNull());
  // Keys are compared as text, so the integer 1 and the string "1" name the same entry.
  array.SetVariables(Variant(1), Variant(QStringLiteral("one")));
  array.SetVariables(Variant(QStringLiteral("Key")), Variant(2));
  // "KEY" meets the entry stored as "Key" and replaces its 2 with 3, which leaves two entries.
  array.SetVariables(Variant(QStringLiteral("KEY")), Variant(3));
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(array.Variables(Variant(QStringLiteral("1"))).AsString(), QStringLiteral("one"));
  EXPECT_EQ(array.Variables(Variant(QStringLiteral("key"))).AsInteger(), 3);
  EXPECT_EQ(array.IndexOf(Variant(QStringLiteral("none"))), -1);
}

}  // namespace
