// The settings store's path model, typed values with their default and
// conversion rules, sub-storages, lists, collections and published
// properties. The store under test is the INI store without a file, so the
// values can be seen as the text they become.
#include <gtest/gtest.h>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "support/hextext.h"
#include "support/uxappinistorage.h"

using namespace support;
using rtl::String;

namespace storetest {

// Declares consecutive ordinals from 0, so the stored text "2" and the name "shDark" read as the
// same value.
enum TShade { shLight, shMedium, shDark };
RTL_ENUM(TShade);
using TShades = rtl::TSet<TShade>;

// Serves both as a nested object property and as the item class of the object lists. Neither X nor
// Y declares a default, so both are written even when they are 0.
class TPoint : public rtl::TPersistent {
  RTL_CLASS(TPoint)
 public:
  rtl::Integer X = 0;
  rtl::Integer Y = 0;
};

class TMark : public rtl::TCollectionItem {
  RTL_CLASS(TMark)
 public:
  // An item is created for a collection, so Add and the reading of stored collections can make
  // marks from the class alone.
  explicit TMark(rtl::TCollection* c) : TCollectionItem(c) {}
  String Caption;
  double Position = 0;
};

// One published property for each kind of value the store handles. Each member starts at its
// default or empty, so a new object shows what is left out when defaults are not stored.
class TSample : public rtl::TPersistent {
  RTL_CLASS(TSample)
 public:
  // The collection is told its owner and the class of its items, which is what lets Add create a
  // TMark.
  TSample() : Marks(this, TMark::StaticClass()) { Lines.SetText(String()); }
  rtl::Integer Width = 10;
  TShade Shade = shLight;
  TShades Shades;
  double Ratio = 0;
  double Stamp = 0;  // a date-time
  String Title;
  rtl::Int64 Big = 0;
  bool Visible = true;
  TPoint Origin;
  rtl::TStringList Lines;
  rtl::TOwnedCollection Marks;
  // Stays null on purpose, to show that an object property without an object leaves no folder in
  // the store.
  TPoint* Missing = nullptr;

  // The getters hand out the member itself, not a copy, because the store fills nested objects in
  // place. The caller must not delete what it gets.
  TPoint* GetOrigin() const { return const_cast<TPoint*>(&Origin); }
  rtl::TStringList* GetLines() const { return const_cast<rtl::TStringList*>(&Lines); }
  rtl::TOwnedCollection* GetMarks() const { return const_cast<rtl::TOwnedCollection*>(&Marks); }
  TPoint* GetMissing() const { return Missing; }
};

RTL_DEFINE_ENUM(TShade, "shLight", "shMedium", "shDark")
RTL_CLASS_INFO(TPoint, rtl::TPersistent)
void TPoint::DescribeClass(rtl::TClassBuilder<TPoint>& c) {
  c.Property("X", &TPoint::X);
  c.Property("Y", &TPoint::Y);
}
RTL_CLASS_INFO(TMark, rtl::TCollectionItem)
void TMark::DescribeClass(rtl::TClassBuilder<TMark>& c) {
  c.Property("Caption", &TMark::Caption);
  c.Property("Position", &TMark::Position);
}
RTL_CLASS_INFO(TSample, rtl::TPersistent)
void TSample::DescribeClass(rtl::TClassBuilder<TSample>& c) {
  // The default matches the initial value of the member, so a new object counts as unchanged. If
  // the two drifted apart, Width would be written for such an object.
  c.Property("Width", &TSample::Width).Default(10);
  c.Property("Shade", &TSample::Shade).Default(shLight);
  c.Property("Shades", &TSample::Shades);
  c.Property("Ratio", &TSample::Ratio);
  // Stamp is a double like Ratio. Only the type given here makes it a date-time for the store.
  c.Property("Stamp", &TSample::Stamp).Type(rtl::TypeInfoDateTime());
  c.Property("Title", &TSample::Title);
  c.Property("Big", &TSample::Big);
  c.Property("Visible", &TSample::Visible).Default(true);
  // Object properties have a getter and no setter: reading changes the content of the existing
  // object and does not replace it.
  c.Property("Origin", &TSample::GetOrigin);
  c.Property("Lines", &TSample::GetLines);
  c.Property("Marks", &TSample::GetMarks);
  c.Property("Missing", &TSample::GetMissing);
}

}  // namespace storetest

using namespace storetest;

namespace {

// A store without a file: its content is what AsString shows.
class StoreTest : public ::testing::Test {
 protected:
  // The format settings are a member declared before the store, so they apply before it is created
  // and are put back only after it is destroyed.
  StoreTest() : fs(rtl::TFormatSettings::Invariant()) {}
  String Text() { return store.AsString(); }
  rtl::TFormatSettingsOverride fs;
  TUxAppIniFileStorage store{nullptr};
};

}  // namespace

// A piece that begins with a backslash starts again from the root, so "Form1\" and "\Grid" give
// "Grid". Two dots go up one level and three dots go up two, so "a\b" with "..." ends at the root.
// Going above the root stops there, doubled backslashes and single dots vanish, and dots inside a
// piece work like separate ones.
TEST(StoragePaths, ConcatPathsNormalises) {
  struct Case {
    QStringList pieces;
    const char* expected;
  } cases[] = {
      {{"", "Form1", "Width"}, "Form1\\Width"},
      {{"Form1\\", "\\Grid"}, "Grid"},
      {{"a\\\\b\\", ".\\c"}, "a\\b\\c"},
      {{"a\\b\\c", ".."}, "a\\b"},
      {{"a\\b", "..."}, ""},
      {{"a", "", "b"}, "a\\b"},
      {{"x", "\\"}, ""},
      {{"a\\b", ".."}, "a"},
      {{"a", "b\\..\\c"}, "a\\c"},
      {{"x", "y\\z", ".."}, "x\\y"},
      {{"a", "."}, "a"},
      {{"..", "a"}, "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TUxCustomAppStorage::ConcatPaths(c.pieces), QString::fromLatin1(c.expected))
        << c.pieces.join(QLatin1Char('|')).toStdString();
}

TEST_F(StoreTest, CurrentPathAppliesToRelativePathsOnly) {
  // The outer and doubled backslashes are removed, so the path reads back as "Main\Form".
  store.SetPath("\\Main\\\\Form\\");
  EXPECT_EQ(store.Path(), "Main\\Form");
  store.WriteInteger("Width", 5);
  store.WriteInteger("\\Other\\Width", 6);
  // Goes one level up from Main\Form, so the value lands in [Main]. The write before it began with
  // a backslash and ignored the current path.
  store.WriteInteger("..\\Up", 7);
  EXPECT_EQ(Text(),
            "[Main\\Form]\r\nWidth=5\r\n\r\n[Other]\r\nWidth=6\r\n\r\n[Main]\r\nUp=7\r\n\r\n");
}

TEST_F(StoreTest, TypedValuesRoundTripAsTheirText) {
  const unsigned char blob[] = {0x00, 0x7F, 0xFF, 0x10};
  store.WriteInteger("V\\Int", -42);
  // Stored as hex digits of its ten bytes, not as decimal text, so no digit is lost to rounding.
  store.WriteFloat("V\\Float", 45000.0L);
  // The value contains the characters that have a meaning in the file. Only the first "=" of a
  // line separates name and value, so the later one, the semicolon and the brackets must come back
  // untouched.
  store.WriteString("V\\Str", QString::fromUtf8("a=b; [c] \\ ż"));
  store.WriteBoolean("V\\Yes", true);
  store.WriteBoolean("V\\No", false);
  store.WriteDateTime("V\\When", rtl::EncodeDateTime(2023, 3, 15, 10, 20, 30, 0));
  store.WriteBinary("V\\Blob", blob, sizeof blob);
  EXPECT_EQ(Text(), QString::fromUtf8("[V]\r\nInt=-42\r\nFloat=000000000000C8AF0E40\r\n"
                                      "Str=a=b; [c] \\ ż\r\nYes=TRUE\r\nNo=FALSE\r\n"
                                      "When=03/15/2023 10:20:30\r\nBlob=007FFF10\r\n\r\n"));
  EXPECT_EQ(store.ReadInteger("v\\int", 0), -42);
  EXPECT_EQ(store.ReadFloat("V\\Float", 0), 45000.0L);
  EXPECT_EQ(store.ReadString("V\\Str"), QString::fromUtf8("a=b; [c] \\ ż"));
  EXPECT_TRUE(store.ReadBoolean("V\\Yes", false));
  EXPECT_FALSE(store.ReadBoolean("V\\No", true));
  EXPECT_EQ(store.ReadDateTime("V\\When", 0), rtl::EncodeDateTime(2023, 3, 15, 10, 20, 30, 0));
  // The buffer is larger than the data. The result is the number of bytes stored, 4, not the size
  // of the buffer; for a missing value it is 0.
  unsigned char back[8] = {};
  EXPECT_EQ(store.ReadBinary("V\\Blob", back, sizeof back), 4);
  EXPECT_EQ(0, memcmp(back, blob, sizeof blob));
  EXPECT_EQ(store.ReadBinary("V\\Gone", back, sizeof back), 0);
}

TEST(StorageFloats, ExtendedBytesRoundTripExactly) {
  // The values include ones a double cannot hold: 1e4000 is far above its limit of about 1.8e308
  // and would become infinity on the way. The smallest denormal and infinity test both ends of the
  // range.
  for (rtl::Extended v : {0.0L, -0.0L, 1.0L, -2.5L, 45000.0L, 1e-300L, 3.14159265358979323846L,
                          1e4000L, std::numeric_limits<rtl::Extended>::denorm_min(),
                          std::numeric_limits<rtl::Extended>::infinity()}) {
    unsigned char b[10];
    ExtendedToBytes(v, b);
    const rtl::Extended back = BytesToExtended(b);
    EXPECT_EQ(back, v);
    // Zero and negative zero compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
}

TEST_F(StoreTest, MissingValuesGiveTheDefault) {
  EXPECT_EQ(store.ReadInteger("S\\Nothing", 7), 7);
  EXPECT_EQ(store.ReadString("S\\Nothing", "d"), "d");
  EXPECT_EQ(store.ReadFloat("S\\Nothing", 1.5L), 1.5L);
  EXPECT_TRUE(store.ReadBoolean("S\\Nothing", true));
  EXPECT_EQ(store.ReadDateTime("S\\Nothing", 12.25), 12.25);
  // With the option off, the typed reads shown here still return the default they are given. New
  // default values are used, so an answer kept from before would be noticed.
  store.StorageOptions()->SetDefaultIfValueNotExists(false);
  EXPECT_EQ(store.ReadInteger("S\\Nothing", 8), 8);
  EXPECT_TRUE(store.ReadBoolean("S\\Nothing", true));
  EXPECT_EQ(store.ReadDateTime("S\\Nothing", 3.0), 3.0);
}

TEST_F(StoreTest, ValuesThatDoNotConvertRaiseOrGiveTheDefault) {
  store.SetAsString(
      "[S]\nInt=abc\nEmpty=\nShortFloat=0E40\nBadFloat=ZZ\nWhen=not a date\n"
      "Yes=yes\nN=n\nSeven=7\nMaybe=maybe\nShade=shDark\nShadeNo=2\nShadeBad=purple\n");
  // An empty text is a value of its own for an integer: it reads as 0, not as the default 5.
  EXPECT_EQ(store.ReadInteger("S\\Empty", 5), 0);
  // The text has hex digits for only two of the ten bytes. That gives the default instead of an
  // error, unlike "ZZ", which is neither hex nor a number.
  EXPECT_EQ(store.ReadFloat("S\\ShortFloat", 2.5L), 2.5L);
  EXPECT_TRUE(store.ReadBoolean("S\\Yes", false));
  EXPECT_FALSE(store.ReadBoolean("S\\N", true));
  // A number other than 0 counts as true, and "yes" and "n" are understood beside TRUE and FALSE.
  // "maybe" is none of these and raises.
  EXPECT_TRUE(store.ReadBoolean("S\\Seven", false));
  EXPECT_THROW(store.ReadInteger("S\\Int", 1), rtl::EConvertError);
  EXPECT_THROW(store.ReadFloat("S\\BadFloat", 1), rtl::EConvertError);
  EXPECT_THROW(store.ReadBoolean("S\\Maybe", false), rtl::EConvertError);
  EXPECT_THROW(store.ReadDateTime("S\\When", 1), rtl::EConvertError);

  rtl::Int64 v = 0;
  store.ReadEnumeration("S\\Shade", rtl::TypeInfoOf<TShade>(), shLight, v);
  EXPECT_EQ(v, shDark);
  // An enumeration may be stored by name or by ordinal, so "2" gives shDark as well.
  store.ReadEnumeration("S\\ShadeNo", rtl::TypeInfoOf<TShade>(), shLight, v);
  EXPECT_EQ(v, shDark);
  EXPECT_THROW(store.ReadEnumeration("S\\ShadeBad", rtl::TypeInfoOf<TShade>(), shMedium, v),
               rtl::EConvertError);

  // From here on the texts that raised above give the default passed to the read instead.
  store.StorageOptions()->SetDefaultIfReadConvertError(true);
  EXPECT_EQ(store.ReadInteger("S\\Int", 1), 1);
  EXPECT_EQ(store.ReadFloat("S\\BadFloat", 1.25L), 1.25L);
  EXPECT_TRUE(store.ReadBoolean("S\\Maybe", true));
  EXPECT_EQ(store.ReadDateTime("S\\When", 4.0), 4.0);
  store.ReadEnumeration("S\\ShadeBad", rtl::TypeInfoOf<TShade>(), shMedium, v);
  EXPECT_EQ(v, shMedium);
}

TEST_F(StoreTest, FloatTextFollowsTheDecimalSeparator) {
  // Replaces the invariant settings of the fixture for this test only, so the comma separates the
  // decimals and "1.5" no longer converts.
  rtl::TFormatSettingsOverride comma(u',', u'.');
  store.SetAsString("[S]\nComma=1,5\nPoint=1.5\n");
  EXPECT_EQ(store.ReadFloat("S\\Comma", 0), 1.5L);  // not hexadecimal: read as decimal text
  EXPECT_THROW(store.ReadFloat("S\\Point", 0), rtl::EConvertError);
  store.StorageOptions()->SetFloatAsString(true);
  // With the option on, the value is written as "2,25", following the separator in force, instead
  // of as hex digits.
  store.WriteFloat("S\\Text", 2.25L);
  EXPECT_EQ(store.ReadString("S\\Text"), "2,25");
  EXPECT_EQ(store.ReadFloat("S\\Text", 0), 2.25L);
}

TEST_F(StoreTest, ValueWithoutFolderNeedsTheDefaultSection) {
  EXPECT_THROW(store.WriteInteger("Width", 1), EUXCLAppStorageError);
  // The default does not help here: without a section there is no place to look, so reading and
  // asking for the value raise just as writing does.
  EXPECT_THROW(store.ReadInteger("Width", 1), EUXCLAppStorageError);
  EXPECT_THROW(store.ValueStored("Width"), EUXCLAppStorageError);
  store.SetDefaultSection("Main");
  store.WriteInteger("Width", 1);
  EXPECT_EQ(Text(), "[Main]\r\nWidth=1\r\n\r\n");
}

TEST_F(StoreTest, LineBreaksAndBlanksSurviveWithTheirOptions) {
  // Holds a real line break and also a backslash followed by n. Escaping must keep them apart: the
  // break becomes \n and the single backslash is doubled, so reading can restore both.
  const String value = "  one\r\ntwo\\n  ";
  store.StorageOptions()->SetReplaceCRLF(true);
  store.StorageOptions()->SetPreserveLeadingTrailingBlanks(true);
  store.WriteString("S\\V", value);
  // The value brings its own quotes and gets a second pair around it. Reading removes just one
  // pair, so the original quotes stay.
  store.WriteString("S\\Q", "\"quoted\"");
  EXPECT_EQ(Text(), "[S]\r\nV=\"  one\\ntwo\\\\n  \"\r\nQ=\"\"quoted\"\"\r\n\r\n");
  // Parses the text again, so the reads below depend on what was written and not on values held in
  // memory.
  store.SetAsString(Text());  // as loaded from a file
  EXPECT_EQ(store.ReadString("S\\V"), value);
  EXPECT_EQ(store.ReadString("S\\Q"), "\"quoted\"");
}

TEST_F(StoreTest, LineBreakNeverSplitsTheFileLine) {
  // The replace option has not been set here, yet the break is still written as \n. Written as it
  // is, "b" would become a line of its own in the file.
  store.WriteString("S\\V", "a\nb");
  store.WriteInteger("S\\After", 1);
  EXPECT_EQ(Text(), "[S]\r\nV=a\\nb\r\nAfter=1\r\n\r\n");
}

TEST_F(StoreTest, EncryptionHooksWrapValuesInBase64) {
  // Reversing the text undoes itself, so the same function serves both ways. "secret" becomes
  // "terces", which is dGVyY2Vz in Base64.
  store.OnEncryptPropertyValue = [](String& v) { std::reverse(v.begin(), v.end()); };
  store.OnDecryptPropertyValue = [](String& v) { std::reverse(v.begin(), v.end()); };
  store.WriteString("S\\Plain", "secret");
  // Only values written while this is on pass through the hook, so Plain stays readable in the
  // text. Hidden has to be read before it is turned off again.
  store.EnablePropertyValueCrypt();
  store.WriteString("S\\Hidden", "secret");
  EXPECT_EQ(store.ReadString("S\\Hidden"), "secret");
  store.DisablePropertyValueCrypt();
  EXPECT_EQ(Text(), "[S]\r\nPlain=secret\r\nHidden=dGVyY2Vz\r\n\r\n");
}

TEST_F(StoreTest, SubStoragesTakeThePathsBelowTheirRoot) {
  TUxAppIniFileStorage grids(nullptr);
  auto* other = new TUxAppIniFileStorage(&grids);  // owned by `grids`
  store.SubStorages()->Add("Grids", other);
  // The root "Grids" is cut off and the rest of the path goes to the other store, which therefore
  // shows [Main]. The match ignores case, as the next write shows.
  store.WriteInteger("Grids\\Main\\Width", 5);
  store.WriteInteger("grids\\Main\\Height", 6);
  store.SetDefaultSection("Root");
  // The name of the root alone is an ordinary value of this store, not a path into the
  // sub-storage, so it goes to the default section.
  store.WriteInteger("Grids", 7);
  EXPECT_EQ(other->AsString(), "[Main]\r\nWidth=5\r\nHeight=6\r\n\r\n");
  EXPECT_EQ(Text(), "[Root]\r\nGrids=7\r\n\r\n");
  EXPECT_EQ(store.ReadInteger("Grids\\Main\\Width", 0), 5);

  // A root below one already in use is refused, because a path could then belong to two stores.
  // The next two calls would make a store its own sub-storage, directly or through the other one,
  // and passing a path on would never end.
  EXPECT_THROW(store.SubStorages()->Add("grids\\Below", other), EUXCLAppStorageError);
  EXPECT_THROW(store.SubStorages()->Add("Loop", &store), EUXCLAppStorageError);
  EXPECT_THROW(other->SubStorages()->Add("Back", &store), EUXCLAppStorageError);
  EXPECT_EQ(store.SubStorages()->Count(), 1);

  // The entry has to disappear with the store, or the next path below "Grids" would be sent to a
  // deleted object. Afterwards such a path is looked up in this store and gives the default.
  delete other;  // the store forgets it
  EXPECT_EQ(store.SubStorages()->Count(), 0);
  EXPECT_EQ(store.ReadInteger("Grids\\Main\\Width", -1), -1);
}

TEST_F(StoreTest, UnbalancedEndUpdateLeavesTheCountAtZero) {
  // An EndUpdate without a BeginUpdate must not take the count to -1. The next BeginUpdate would
  // then only reach 0, and the store would not be updating.
  store.EndUpdate();
  EXPECT_FALSE(store.IsUpdating());
  store.BeginUpdate();
  store.BeginUpdate();
  store.EndUpdate();
  EXPECT_TRUE(store.IsUpdating());
  store.EndUpdate();
  EXPECT_FALSE(store.IsUpdating());
}

TEST_F(StoreTest, SetsAsFolderOrText) {
  const rtl::TTypeInfo* setType = rtl::detail::PropTypeOf<TShades>();
  const rtl::Int64 bits = TShades{shLight, shDark}.Bits();
  // As a folder the set has one boolean for each element of its type, so elements that are not in
  // it are written as FALSE.
  store.WriteSet("S\\Folder", setType, bits);
  store.StorageOptions()->SetSetAsString(true);
  store.WriteSet("T\\Text", setType, bits);
  EXPECT_EQ(Text(),
            "[S\\Folder]\r\nshLight=TRUE\r\nshMedium=FALSE\r\nshDark=TRUE\r\n\r\n"
            "[T]\r\nText=[shLight, shDark]\r\n\r\n");
  rtl::Int64 v = 0;
  // The set was written as a folder and is read while the option asks for text, so reading goes by
  // what is stored, not by the option.
  store.ReadSet("S\\Folder", setType, 0, v);
  EXPECT_EQ(v, bits);
  v = 0;
  store.ReadSet("T\\Text", setType, 0, v);
  EXPECT_EQ(v, bits);
  // Nothing is stored under this path, so the default set replaces the value left from the read
  // before.
  store.ReadSet("T\\None", setType, TShades{shMedium}.Bits(), v);
  EXPECT_EQ(v, TShades{shMedium}.Bits());
}

TEST_F(StoreTest, ShorterListLeavesNoStaleItems) {
  for (bool oldFormat : {true, false}) {
    SCOPED_TRACE(oldFormat);
    store.SetAsString(String());
    store.StorageOptions()->SetUseOldItemNameFormat(oldFormat);
    rtl::TStringList five;
    five.SetCommaText("a,b,c,d,e");
    store.WriteStringList("L", five);
    rtl::TStringList three;
    three.SetCommaText("x,y,z");
    // The second list is shorter, so items 3 and 4 of the first have to be deleted and not just
    // hidden by the smaller Count. Both ways of naming the items are tried.
    store.WriteStringList("L", three);
    const String expected = oldFormat
                                ? "[L]\r\nItem0=x\r\nItem1=y\r\nItem2=z\r\nCount=3\r\n\r\n"
                                : "[L]\r\nItem[0]=x\r\nItem[1]=y\r\nItem[2]=z\r\nCount=3\r\n\r\n";
    EXPECT_EQ(Text(), expected);
    rtl::TStringList back;
    EXPECT_EQ(store.ReadStringList("L", back), 3);
    EXPECT_EQ(back.CommaText(), "x,y,z");
  }
}

TEST_F(StoreTest, StringListFromASingleValueAndAsOneValue) {
  store.StorageOptions()->SetReplaceCRLF(true);
  // Stored as one value and not as a folder with Count and items. Reading it as a list splits the
  // text at the line break and gives two lines.
  store.WriteString("S\\Lines", "one\r\ntwo");
  rtl::TStringList list;
  EXPECT_EQ(store.ReadStringList("S\\Lines", list), 2);
  EXPECT_EQ(list[1], "two");
  store.StorageOptions()->SetStoreStringListAsSingleString(true);
  list.SetCommaText("p,q");
  store.WriteStringList("S\\Lines", list);
  // Each line, the last one too, is followed by a line break when the list is stored as one value.
  EXPECT_EQ(store.ReadString("S\\Lines"), "p\r\nq\r\n");
}

TEST_F(StoreTest, ObjectAndStringObjectListsUseTheItemCreator) {
  // Lets ReadObjectList turn a stored class name into an object when no item creator is passed.
  rtl::RegisterClass(TPoint::StaticClass());
  TUxPersistentList points;
  for (int i = 1; i <= 2; ++i) {
    auto p = std::make_unique<TPoint>();
    p->X = i;
    p->Y = -i;
    points.push_back(std::move(p));
  }
  store.WriteObjectList("Points", points);
  // Without a creator the Classname decides what is made. "TNoSuchClass" is not registered, so the
  // second item is skipped and the count is 1, although two are stored.
  store.WriteString("Points\\Item0\\Classname", "TPoint");
  store.WriteString("Points\\Item1\\Classname", "TNoSuchClass");
  TUxPersistentList back;
  EXPECT_EQ(store.ReadObjectList("Points", back), 1);  // no class for the second
  EXPECT_EQ(static_cast<TPoint*>(back[0].get())->Y, -1);

  int created = 0;
  back.clear();
  // With a creator the stored class names do not matter, so both items are made. It receives the
  // full path of the item, beginning with a backslash, and its index.
  store.ReadObjectList("Points", back,
                       [&created](TUxCustomAppStorage*, const String& path, int index) {
                         EXPECT_EQ(path, "\\Points\\Item" + QString::number(index));
                         ++created;
                         return new TPoint;
                       });
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(created, 2);
  EXPECT_EQ(static_cast<TPoint*>(back[1].get())->X, 2);

  // The list owns its objects and frees them, so the points added here need no deleting.
  rtl::TStringList named(true);
  auto* origin = new TPoint;
  origin->X = 9;
  named.AddObject("origin", origin);
  named.AddObject("none", nullptr);
  store.WriteStringObjectList("Named", named);
  rtl::TStringList namedBack(true);
  // The creator also runs for "none", which was written without an object. Nothing is stored for
  // it, so its X stays at 0.
  store.ReadStringObjectList("Named", namedBack,
                             [](TUxCustomAppStorage*, const String&, int) { return new TPoint; });
  ASSERT_EQ(namedBack.Count(), 2);
  EXPECT_EQ(namedBack[0], "origin");
  EXPECT_EQ(static_cast<TPoint*>(namedBack.Objects(0))->X, 9);
  EXPECT_EQ(static_cast<TPoint*>(namedBack.Objects(1))->X, 0);
}

TEST_F(StoreTest, PublishedPropertiesRoundTrip) {
  TSample s;
  s.Width = 640;
  s.Shade = shDark;
  s.Shades = {shMedium};
  s.Ratio = 0.25;
  // The half is noon, so the time of day has to survive along with the date.
  s.Stamp = 45000.5;
  s.Title = "Plan";
  s.Big = 1LL << 40;
  s.Visible = false;
  s.Origin.X = 3;
  s.Lines.SetCommaText("l1,l2");
  static_cast<TMark*>(s.Marks.Add())->Caption = "m0";
  static_cast<TMark*>(s.Marks.Add())->Position = 1.5;
  store.WritePersistent("Sample", &s);

  TSample r;
  // The target starts with a line and three marks of its own. Reading must replace them: the old
  // line goes, and two marks remain, not five.
  r.Lines.SetCommaText("old");
  r.Marks.Add();
  r.Marks.Add();
  r.Marks.Add();
  store.ReadPersistent("Sample", &r);
  EXPECT_EQ(r.Width, 640);
  EXPECT_EQ(r.Shade, shDark);
  EXPECT_EQ(r.Shades, TShades{shMedium});
  EXPECT_EQ(r.Ratio, 0.25);
  EXPECT_EQ(r.Stamp, 45000.5);
  EXPECT_EQ(r.Title, "Plan");
  EXPECT_EQ(r.Big, 1LL << 40);
  EXPECT_FALSE(r.Visible);
  EXPECT_EQ(r.Origin.X, 3);
  EXPECT_EQ(r.Lines.CommaText(), "l1,l2");
  ASSERT_EQ(r.Marks.Count(), 2);
  EXPECT_EQ(static_cast<TMark*>(r.Marks.Items(0))->Caption, "m0");
  EXPECT_EQ(static_cast<TMark*>(r.Marks.Items(1))->Position, 1.5);
  // Nothing is written for the null object, not even an empty folder.
  EXPECT_FALSE(store.PathExists("Sample\\Missing"));

  // One property alone, and the names it is stored under.
  store.SetAsString(String());
  // The value is stored under the path given here, and "Width" only selects the property.
  store.WriteProperty("Form\\Panel_Width", &s, "Width");
  EXPECT_EQ(Text(), "[Form]\r\nPanel_Width=640\r\n\r\n");
}

TEST_F(StoreTest, DefaultsAreLeftOutWhenAsked) {
  store.StorageOptions()->SetStoreDefaultValues(false);
  // Values without a declared default, such as Ratio and Title, are left out as well when they are
  // zero or empty. What remains is the set as a folder, the coordinates of the nested object and
  // the Count of the collection.
  TSample s;  // every value at its default or empty
  store.WritePersistent("Sample", &s);
  EXPECT_EQ(Text(),
            "[Sample\\Shades]\r\nshLight=FALSE\r\nshMedium=FALSE\r\nshDark=FALSE\r\n\r\n"
            "[Sample\\Origin]\r\nX=0\r\nY=0\r\n\r\n"
            "[Sample\\Marks]\r\nCount=0\r\n\r\n");
}

TEST_F(StoreTest, StoredValuesAreListedWithTheirKind) {
  store.SetAsString("[F]\nA=1\nB=2\n[F\\C]\nX=1\n[F\\L]\nCount=1\nItem0=a\n");
  rtl::TStringList found;
  store.GetStoredValues("F", found,
                        {aeoValues, aeoFolders, aeoReportRelative, aeoReportListAsValue});
  // The list L counts as a value of its own folder, not as a folder.
  ASSERT_EQ(found.Count(), 3);
  // The object slot of an entry holds the kind of the entry as a number, not a pointer to an
  // object, so it must not be dereferenced or freed.
  const auto flag = [&](int i) { return reinterpret_cast<std::intptr_t>(found.Objects(i)); };
  EXPECT_EQ(found[0], "A");
  EXPECT_EQ(flag(0), aeoStoredValue);
  EXPECT_EQ(found[1], "B");
  EXPECT_EQ(found[2], "C");
  EXPECT_EQ(flag(2), aeoStoredFolder);
  // Each call replaces the content of the list. Without the relative option the full paths are
  // given, and L is now reported as a folder because lists no longer count as values.
  store.GetStoredValues("F", found, {aeoValues, aeoFolders});
  EXPECT_EQ(found.CommaText(), "F\\A,F\\B,F\\C,F\\L");
  // Folders are not asked for, so C shows up only through its value "F\C\X". L is reported as one
  // value, and its Count and items are not listed.
  store.GetStoredValues("", found, {aeoValues, aeoRecursive, aeoReportListAsValue});
  EXPECT_EQ(found.CommaText(), "F\\A,F\\B,F\\C\\X,F\\L");
}

TEST_F(StoreTest, VersionCheckDeletesOutdatedFolders) {
  store.SetAsString("[Grid]\nVersion=1\nWidth=5\n");
  // The stored version equals the one asked for, so the folder and its Width are kept.
  store.CheckDeletePathByVersion("Grid", 1, true, true);
  EXPECT_EQ(store.ReadInteger("Grid\\Width", 0), 5);
  // Version 1 is lower than 2, so Width is deleted with the folder and the new version is written
  // in its place. The next check with 2 would leave the folder alone.
  store.CheckDeletePathByVersion("Grid", 2, false, true);  // older: the folder goes
  EXPECT_EQ(Text(), "[Grid]\r\nVersion=2\r\n\r\n");
  store.SetReadOnly(true);
  // In a read-only store neither the outdated folder is deleted nor the version raised, and the
  // write that follows is ignored too.
  store.CheckDeletePathByVersion("Grid", 3, true, true);
  store.WriteInteger("Grid\\Width", 9);
  EXPECT_EQ(Text(), "[Grid]\r\nVersion=2\r\n\r\n");
}
