// Type descriptions over a small published class hierarchy: set texts with
// ranges, value conversion of every kind, reports and declarations.
#include "support/ucltypeinfo.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "support/uclerrors.h"

using namespace support;
using rtl::Int64;
using rtl::String;

namespace greek {

// The ordinals run from 0 to 3. The expected texts below depend on that: 4 is the first ordinal
// out of range, and the report of the type gives 0 and 3 as its bounds.
enum TGreek { gAlpha, gBeta, gGamma, gDelta };
RTL_ENUM(TGreek);
using TGreeks = rtl::TSet<TGreek>;
using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;

// The object behind TSample's Inner property. Its Caption is the end of the dotted path
// "Inner.Caption", and it has no Missing property, which a failing path relies on.
class TInner : public rtl::TPersistent {
  RTL_CLASS(TInner)
 public:
  String FCaption;
  int FTag = 0;
};

// Publishes one property for each kind of value under test. The plain fields are read and written
// directly, while Count goes through methods, so both sorts of accessor appear in the reports.
class TSample : public rtl::TPersistent {
  RTL_CLASS(TSample)
 public:
  int Count() const { return FCount; }
  void SetCount(int v) { FCount = v; }
  // Decides at run time whether Count is to be stored. With FCount at 0 IsStored gives false, and
  // with 2 it gives true.
  bool Stored() const { return FCount != 0; }

  int FCount = 0;
  TGreek FLetter = gAlpha;
  TGreeks FLetters;
  double FRatio = 0;
  String FCaption;
  Int64 FBig = 0;
  // Converts to text as its character code, not as the character: loading "90" makes it 'Z'.
  QChar FMark = QLatin1Char('a');
  // Not owned here. The conversion test points it at a local TInner and later resets it to null to
  // see how a path through a missing object is reported.
  TInner* FInner = nullptr;
  TNotifyEvent FOnChange;
  rtl::Variant FData;
};

// Adds a single property, so the own count (1) and the total count (11) differ and the order of
// own and inherited properties becomes visible.
class TDerived : public TSample {
  RTL_CLASS(TDerived)
 public:
  int FExtra = 0;
};

// These are the names that texts use, not the C++ identifiers: gAlpha is written and read as
// "alpha".
RTL_DEFINE_ENUM(TGreek, "alpha", "beta", "gamma", "delta")
RTL_CLASS_INFO(TInner, rtl::TPersistent)
void TInner::DescribeClass(rtl::TClassBuilder<TInner>& c) {
  c.Property("Caption", &TInner::FCaption);
  c.Property("Tag", &TInner::FTag);
}
RTL_CLASS_INFO(TSample, rtl::TPersistent)
void TSample::DescribeClass(rtl::TClassBuilder<TSample>& c) {
  // TDerived sets no unit of its own, yet its description is expected to answer "Greek" too, so
  // this line also decides the header of TDerived's declaration.
  c.UnitName("Greek");
  // The tests look at each part of this chain: the reader is reported as a static method, the
  // default as "[default 0]", and the stored rule calls Stored on the object.
  c.Property("Count", &TSample::Count, &TSample::SetCount).Default(0).Stored(&TSample::Stored);
  // The order of these calls is the order of the property indexes. Moving one changes what
  // Properties(1) and Properties(10) of TDerived return.
  c.Property("Letter", &TSample::FLetter).Default(gAlpha);
  c.Property("Letters", &TSample::FLetters);
  c.Property("Ratio", &TSample::FRatio);
  // Gives a constant stored rule instead of a method. It is reported as pskConstant with value 0,
  // and the property has an index but no default.
  c.Property("Caption", &TSample::FCaption).Index(3).Stored(false);
  c.Property("Big", &TSample::FBig);
  c.Property("Mark", &TSample::FMark);
  c.Property("Inner", &TSample::FInner);
  c.Property("OnChange", &TSample::FOnChange);
  c.Property("Data", &TSample::FData);
}
RTL_CLASS_INFO(TDerived, TSample)
void TDerived::DescribeClass(rtl::TClassBuilder<TDerived>& c) {
  c.Property("Extra", &TDerived::FExtra);
}

}  // namespace greek

namespace {

using namespace greek;

// Collects the lines written, indenting two blanks a level.
class TLines : public IUclInfoWriter {
 public:
  void WriteText(const String& S) override { FLine += S; }
  void WriteLine(const String& S) override {
    const String line = FLine + S;
    // The indent is added when a line is closed, using the level at that moment. An empty line
    // gets no blanks, so the separators between parameters compare equal to "" at any level.
    Lines << (line.isEmpty() ? line : String(FIndent * 2, QLatin1Char(' ')) + line);
    FLine.clear();
  }
  void IncreaseIndent() override { ++FIndent; }
  void DecreaseIndent() override { --FIndent; }
  // Appends the unfinished line, so a one-line declaration gives the same text whether it was
  // ended with WriteLine or left in FLine by WriteText.
  String Text() const { return Lines.join(QLatin1Char('\n')) + FLine; }

  QStringList Lines;
  String FLine;
  int FIndent = 0;
};

// Takes the set type from the published property, so the tests use the same description the class
// hands out. Renaming "Letters" in DescribeClass breaks the tests that call this.
const rtl::TTypeInfo* GreekSet() {
  return TSample::StaticClass()->FindProperty("Letters")->PropType;
}

// A set over the integers 10..20.
const rtl::TTypeInfo* TenToTwenty() {
  // The lambda runs once, on the first call, so later calls return the same description. The range
  // inside is static as well, because its address is handed to the set type and must stay valid
  // after the lambda returns.
  static const rtl::TTypeInfo* set = [] {
    static rtl::TTypeInfo range;
    range.Kind = rtl::tkInteger;
    range.Name = QStringLiteral("TTeens");
    range.OrdType = rtl::otUByte;
    // A minimum that is not a multiple of 8 is what makes the bit layout worth testing: the first
    // element does not sit at bit 0.
    range.MinValue = 10;
    range.MaxValue = 20;
    return rtl::MakeSetTypeInfo(QStringLiteral("TTeenSet"), &range);
  }();
  return set;
}

// Gives a set as the Int64 that SetToText and TextToSet work on.
Int64 Bits(std::initializer_list<TGreek> g) { return Int64(TGreeks(g).Bits()); }

TEST(UclSetText, ElementsAndRuns) {
  struct Case {
    TGreeks Set;
    bool Brackets, Ranges;
    const char* Text;
  };
  // Two neighbours already make a run: with ranges on, gamma and delta become "gamma .. delta".
  // Beta and delta are not adjacent, so they stay separate even with ranges on.
  const Case cases[] = {
      {{gAlpha, gBeta, gGamma}, true, true, "[alpha .. gamma]"},
      {{gAlpha, gBeta, gGamma}, false, false, "alpha, beta, gamma"},
      {{gAlpha, gGamma, gDelta}, true, true, "[alpha, gamma .. delta]"},
      {{gBeta, gDelta}, false, true, "beta, delta"},
      {{}, true, true, "[]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SetToText(GreekSet(), Int64(c.Set.Bits()), c.Brackets, c.Ranges),
              QString::fromLatin1(c.Text))
        << c.Text;
}

TEST(UclSetText, TextToSetReadsNamesRangesAndBrackets) {
  struct Case {
    const char* Text;
    TGreeks Want;
  };
  // The rows pin down how tolerant the reader is: brackets are optional, blanks around names and
  // dots are ignored, case does not matter, and an empty piece between two commas is skipped.
  const Case cases[] = {
      {"[beta,delta]", {gBeta, gDelta}},
      {"", {}},
      {"[]", {}},
      {"alpha,, gamma", {gAlpha, gGamma}},
      {"[ BETA , Gamma ]", {gBeta, gGamma}},
      {"alpha..gamma", {gAlpha, gBeta, gGamma}},
      {"[alpha .. beta, delta]", {gAlpha, gBeta, gDelta}},
  };
  for (const Case& c : cases) {
    // Starts with delta set, so a reader that only added elements would leave that bit behind.
    // "alpha..gamma" has to give exactly three elements, without delta.
    Int64 v = Bits({gDelta});
    TextToSet(GreekSet(), v, QString::fromLatin1(c.Text));
    EXPECT_EQ(v, Int64(c.Want.Bits())) << c.Text;
  }
  // Round trip with ranges.
  Int64 v = 0;
  // The text in between is "[alpha .. gamma]", so the reader must accept the blanks that the
  // writer puts around the dots.
  TextToSet(GreekSet(), v, SetToText(GreekSet(), Bits({gAlpha, gBeta, gGamma}), true, true));
  EXPECT_EQ(v, Bits({gAlpha, gBeta, gGamma}));
}

TEST(UclSetText, UnknownOrOutsideElementsRaiseAndLeaveTheValue) {
  // Four ways to fail: an unknown element after a known one, an unknown end of a range, text
  // behind the closing bracket, and a range without an end.
  for (const char* text : {"[beta, omega]", "alpha..omega", "[beta]x", "alpha.."}) {
    // The value must change completely or not at all. In "[beta, omega]" beta is readable before
    // omega fails, so storing elements as they are read would replace gamma with beta.
    Int64 v = Bits({gGamma});
    try {
      TextToSet(GreekSet(), v, QString::fromLatin1(text));
      ADD_FAILURE() << text;
    } catch (const EUclRTTIError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unknown identifier '"))) << text;
    }
    EXPECT_EQ(v, Bits({gGamma})) << text;
  }
  Int64 v = 0;
  try {
    TextToSet(GreekSet(), v, QStringLiteral("beta, omega"));
  } catch (const EUclRTTIError& e) {
    // The message names only the element that failed, not the whole text.
    EXPECT_EQ(e.Message(), QStringLiteral("Unknown identifier 'omega'."));
  }
  // Numbers outside an integer set's range would land in foreign bits.
  EXPECT_THROW(TextToSet(TenToTwenty(), v, QStringLiteral("9")), EUclRTTIError);
  // Both ends of a range are checked: 15 is allowed, but 21 lies above the maximum of 20.
  EXPECT_THROW(TextToSet(TenToTwenty(), v, QStringLiteral("15..21")), EUclRTTIError);
  // Elements of an integer set are read as numbers, so text that is not a number raises the
  // platform's conversion error instead of the "Unknown identifier" one.
  EXPECT_THROW(TextToSet(TenToTwenty(), v, QStringLiteral("1x")), rtl::EConvertError);
  // A type that is not a set is refused, even for the value 0.
  EXPECT_THROW(SetToText(rtl::TypeInfoInteger(), 0), EUclRTTIError);
}

TEST(UclSetText, IntegerSetsKeepElementsAtMinMod8) {
  Int64 v = 0;
  // The bit of an element is its ordinal minus the minimum rounded down to a multiple of 8, here
  // minus 8. So 12..14 take bits 4 to 6, which is 7 << 4, and the whole value is 4 + 112 + 4096 =
  // 4212.
  TextToSet(TenToTwenty(), v, QStringLiteral("[10, 12..14, 20]"));
  // Element 10 is bit 2 (10 mod 8), element 20 bit 12.
  EXPECT_EQ(v, Int64((1 << 2) | (7 << 4) | (1 << 12)));
  EXPECT_EQ(SetToText(TenToTwenty(), v, true, true), QStringLiteral("[10, 12 .. 14, 20]"));
  // Without the two flags the text has neither brackets nor ranges.
  EXPECT_EQ(SetToText(TenToTwenty(), v), QStringLiteral("10, 12, 13, 14, 20"));
  // SetAsList clears only the bytes holding element bits (2 bytes here).
  Int64 high = Int64(0xAB) << 16 | 0xFFFF;
  TextToSet(TenToTwenty(), high, QStringLiteral("11"));
  EXPECT_EQ(high, Int64(0xAB) << 16 | (1 << 3));
}

TEST(UclSetText, GetAsListAddsOneEntryPerElementOrRun) {
  auto set = std::dynamic_pointer_cast<TUclSetTypeInfo>(TypeInfoObjectFor(GreekSet()));
  // Stops the test here if the factory gave another class, because the pointer is dereferenced
  // below.
  ASSERT_TRUE(set);
  rtl::TStringList list;
  // The entries carry no brackets. Alpha and beta form one run and delta stands alone, so three
  // elements give two entries.
  set->GetAsList(Bits({gAlpha, gBeta, gDelta}), true, list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], QStringLiteral("alpha .. beta"));
  EXPECT_EQ(list[1], QStringLiteral("delta"));
  EXPECT_EQ(set->BaseType()->Name(), QStringLiteral("TGreek"));
}

TEST(UclOrdinalValueName, NamesInRangeAndReportsOutOfRange) {
  const rtl::TTypeInfo* greek = rtl::TypeInfoOf<TGreek>();
  EXPECT_EQ(OrdinalValueName(greek, gGamma), QStringLiteral("gamma"));
  // An ordinal out of range does not raise. The result is a text that names the value and both
  // bounds, using element names for an enumeration and numbers for an integer range.
  EXPECT_EQ(OrdinalValueName(greek, 4),
            QStringLiteral("Value ordinal=4 out of range alpha..delta."));
  EXPECT_EQ(OrdinalValueName(TenToTwenty()->BaseType, 21),
            QStringLiteral("Value ordinal=21 out of range 10..20."));
}

TEST(UclTypeInfo, FactoryGivesTheClassOfEachKind) {
  auto enumInfo = std::dynamic_pointer_cast<TUclEnumerationTypeInfo>(
      TypeInfoObjectFor(rtl::TypeInfoOf<TGreek>()));
  ASSERT_TRUE(enumInfo);
  // Compares the pointers, so BaseType has to return the very object that was asked, not an equal
  // description of the same type.
  EXPECT_EQ(enumInfo->BaseType(), enumInfo);  // its own base
  // Names are found without regard to case. An unknown name gives -1, and an index past the last
  // name gives an empty string instead of an error.
  EXPECT_EQ(enumInfo->IndexOfName(QStringLiteral("GAMMA")), 2);
  EXPECT_EQ(enumInfo->IndexOfName(QStringLiteral("omega")), -1);
  EXPECT_EQ(enumInfo->Names(3), QStringLiteral("delta"));
  EXPECT_EQ(enumInfo->Names(9), String());

  auto card = std::dynamic_pointer_cast<TUclOrdinalRangeTypeInfo>(
      TypeInfoObjectFor(rtl::TypeInfoCardinal()));
  ASSERT_TRUE(card);
  // The upper bound of an unsigned 32-bit type must arrive as 4294967295. Widened as a signed
  // number it would be -1.
  EXPECT_EQ(card->MaxValue(), Int64(0xFFFFFFFF));
  EXPECT_EQ(card->OrdinalType(), rtl::otULong);
  EXPECT_TRUE(
      std::dynamic_pointer_cast<TUclFloatTypeInfo>(TypeInfoObjectFor(rtl::TypeInfoDouble())));
  EXPECT_TRUE(
      std::dynamic_pointer_cast<TUclStringTypeInfo>(TypeInfoObjectFor(rtl::TypeInfoString())));
  EXPECT_TRUE(
      std::dynamic_pointer_cast<TUclInt64TypeInfo>(TypeInfoObjectFor(rtl::TypeInfoInt64())));
  // A character type is described as an ordinal range, which is why its declaration reads
  // "#0..#65535".
  EXPECT_TRUE(std::dynamic_pointer_cast<TUclOrdinalRangeTypeInfo>(
      TypeInfoObjectFor(rtl::TypeInfoWideChar())));
  const IUclTypeInfo variant = TypeInfoObjectFor(rtl::TypeInfoVariant());
  // Compares the dynamic type of the object, so a class derived from TUclTypeInfo would fail here,
  // which a dynamic cast to the base could not show.
  EXPECT_EQ(typeid(*variant), typeid(TUclTypeInfo));
  EXPECT_FALSE(variant->HasStringValue());
  EXPECT_EQ(TypeInfoObjectFor(nullptr), nullptr);
}

TEST(UclClassTypeInfo, OwnPropertiesComeFirstThenTheParents) {
  auto cls = std::dynamic_pointer_cast<TUclClassTypeInfo>(
      TypeInfoObjectFor(TDerived::StaticClass()->TypeInfo()));
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->PropertyCount(), 1);
  // One own property plus the ten of TSample. Index 0 is Extra, indexes 1 to 10 are the inherited
  // ones in the order they were declared, and 11 gives null.
  EXPECT_EQ(cls->TotalPropertyCount(), 11);
  EXPECT_EQ(cls->Properties(0)->Name(), QStringLiteral("Extra"));
  EXPECT_EQ(cls->Properties(1)->Name(), QStringLiteral("Count"));
  EXPECT_EQ(cls->Properties(10)->Name(), QStringLiteral("Data"));
  EXPECT_EQ(cls->Properties(11), nullptr);
  EXPECT_EQ(cls->Parent()->Name(), QStringLiteral("TSample"));
  EXPECT_EQ(cls->UnitName(), QStringLiteral("Greek"));
  // The search ignores case, and the property found keeps the spelling it was declared with.
  EXPECT_EQ(cls->PropNames(QStringLiteral("letters"))->Name(), QStringLiteral("Letters"));
  EXPECT_EQ(cls->PropNames(QStringLiteral("nothing")), nullptr);

  const IUclPropInfo caption = cls->PropNames(QStringLiteral("Caption"));
  EXPECT_TRUE(caption->HasIndex());
  EXPECT_EQ(caption->Index(), 3);
  EXPECT_FALSE(caption->HasDefault());
  EXPECT_EQ(caption->StoredType(), rtl::pskConstant);
  EXPECT_EQ(caption->StoredValue(), 0u);
  const IUclPropInfo count = cls->PropNames(QStringLiteral("Count"));
  EXPECT_EQ(count->ReaderType(), rtl::pskStaticMethod);
  // Only checks that a method address is present, since its value differs between builds.
  EXPECT_NE(count->ReaderValue(), 0u);
  EXPECT_EQ(count->StoredType(), rtl::pskStaticMethod);
  TDerived d;
  EXPECT_FALSE(count->IsStored(&d));
  d.FCount = 2;
  EXPECT_TRUE(count->IsStored(&d));
}

TEST(UclPropInfo, ValuesConvertToTextAndBackByKind) {
  // Sets a decimal comma for this test, so Ratio must read "2,5" as 2.5 and write it the same way.
  const rtl::TFormatSettingsOverride scope(QLatin1Char(','), QLatin1Char('.'));
  TInner inner;
  TSample s;
  s.FInner = &inner;
  auto cls = std::static_pointer_cast<TUclClassTypeInfo>(
      TypeInfoObjectFor(TSample::StaticClass()->TypeInfo()));
  struct Case {
    const char* Prop;
    const char* Text;
  };
  // Each text must come back unchanged. The comma in "Wheat, dry" must not be treated as a
  // separator, and 9000000000 does not fit into 32 bits, so it shows that Big keeps its full
  // width.
  const Case cases[] = {
      {"Count", "-42"}, {"Letter", "gamma"},       {"Letters", "alpha, delta"},
      {"Ratio", "2,5"}, {"Caption", "Wheat, dry"}, {"Big", "9000000000"},
      {"Mark", "90"},
  };
  for (const Case& c : cases) {
    const IUclPropInfo p = cls->PropNames(QString::fromLatin1(c.Prop));
    p->LoadValueFromString(&s, QString::fromLatin1(c.Text));
    EXPECT_EQ(p->SaveValueToString(&s), QString::fromLatin1(c.Text)) << c.Prop;
  }
  EXPECT_EQ(s.FRatio, 2.5);
  EXPECT_EQ(s.FMark, QLatin1Char('Z'));
  EXPECT_EQ(s.FLetters, (TGreeks{gAlpha, gDelta}));

  // Through an object property, by a dotted path.
  const IUclTypeInfo innerType = cls->PropNames(QStringLiteral("Inner"))->PropType();
  // The object passed is the outer one, s, not inner. The path is followed from there: "Inner"
  // leads to the object and "Caption" names the property that is set.
  innerType->LoadValueFromString(&s, QStringLiteral("Inner.Caption"), QStringLiteral("Oats"));
  EXPECT_EQ(inner.FCaption, QStringLiteral("Oats"));
  EXPECT_EQ(innerType->SaveValueToString(&s, QStringLiteral("Inner.Caption")),
            QStringLiteral("Oats"));

  // Kinds without a text form name the property and its type.
  auto message = [&](auto f) {
    try {
      f();
    } catch (const EUclRTTIError& e) {
      return e.Message();
    }
    return String();
  };
  EXPECT_EQ(message([&] { cls->PropNames(QStringLiteral("Inner"))->SaveValueToString(&s); }),
            QStringLiteral("The property Inner of type TInner has no string value"));
  // The message repeats the whole path, but the type in it is that of the description the call was
  // made on, TInner.
  EXPECT_EQ(message([&] { innerType->SaveValueToString(&s, QStringLiteral("Inner.Missing")); }),
            QStringLiteral("The property Inner.Missing of type TInner has no string value"));
  // With no object behind Inner the path cannot be followed. This must end in the same error as an
  // unknown property, not in an access through null.
  s.FInner = nullptr;
  EXPECT_EQ(message([&] { innerType->SaveValueToString(&s, QStringLiteral("Inner.Caption")); }),
            QStringLiteral("The property Inner.Caption of type TInner has no string value"));
  EXPECT_EQ(message([&] { cls->PropNames(QStringLiteral("Data"))->LoadValueFromString(&s, "1"); }),
            QStringLiteral("The property Data of type Variant has no string value"));
  EXPECT_EQ(message([&] { cls->PropNames(QStringLiteral("OnChange"))->SaveValueToString(&s); }),
            QStringLiteral("The property OnChange of type TMethod has no string value"));
  // A bad enumeration name is the platform's conversion error.
  EXPECT_THROW(cls->PropNames(QStringLiteral("Letter"))->LoadValueFromString(&s, "omega"),
               rtl::EPropertyConvertError);
}

TEST(UclTypeInfo, ReportsAndDeclarations) {
  TLines enumReport;
  TypeInfoObjectFor(rtl::TypeInfoOf<TGreek>())->WriteTo(enumReport);
  ASSERT_EQ(enumReport.Lines.size(), 8);
  EXPECT_EQ(enumReport.Lines[0], QStringLiteral("Name: TGreek"));
  EXPECT_EQ(enumReport.Lines[1], QStringLiteral("Type kind: tkEnumeration"));
  // The rest of this line varies from run to run, so only its beginning is compared, and the exact
  // comparison starts at index 3.
  EXPECT_TRUE(enumReport.Lines[2].startsWith(QStringLiteral("Type info: ")));
  EXPECT_EQ(enumReport.Lines.mid(3),
            QStringList({"Ordinal type: otUByte", "Min value: 0", "Max value: 3",
                         "Unit name: System", "Names: (alpha, beta, gamma, delta)"}));

  struct Case {
    const rtl::TTypeInfo* Type;
    const char* Declaration;
  };
  // The order matters: the event report further down takes its type from cases[8]. The last row
  // also shows that a const array parameter of TVarRec is declared as "array of const".
  const Case cases[] = {
      {rtl::TypeInfoOf<TGreek>(), "TGreek = (alpha, beta, gamma, delta); // otUByte"},
      {rtl::TypeInfoSmallInt(), "SmallInt = -32768..32767; // otSWord"},
      {rtl::TypeInfoWideChar(), "WideChar = #0..#65535; // otUWord"},
      {rtl::TypeInfoDouble(), "Double = type Double;"},
      {rtl::TypeInfoString(), "string = UnicodeString;"},
      {rtl::TypeInfoInt64(), "Int64 = -9223372036854775808 .. 9223372036854775807;"},
      {TenToTwenty(), "TTeenSet = set of TTeens; // otULong"},
      {rtl::TypeInfoVariant(), "// Declaration for 'Variant' not supported."},
      {rtl::MakeMethodTypeInfo(
           QStringLiteral("TCheckEvent"),
           {{{}, QStringLiteral("Sender"), QStringLiteral("TObject")},
            {{rtl::pfVar}, QStringLiteral("Accept"), QStringLiteral("Boolean")},
            {{rtl::pfConst, rtl::pfArray}, QStringLiteral("Args"), QStringLiteral("TVarRec")}},
           QStringLiteral("Integer")),
       "TCheckEvent = function(Sender: TObject; var Accept: Boolean; const Args: array of const): "
       "Integer of object;"},
  };
  for (const Case& c : cases) {
    TLines out;
    TypeInfoObjectFor(c.Type)->DeclarationTo(out);
    EXPECT_EQ(out.Text(), QString::fromLatin1(c.Declaration));
    // A declaration that raised the indent must have lowered it again, or what is written next to
    // the same writer would be shifted.
    EXPECT_EQ(out.FIndent, 0);
  }

  TLines decl;
  TypeInfoObjectFor(TDerived::StaticClass()->TypeInfo())->DeclarationTo(decl);
  // Only TDerived's own property is declared. The ten inherited ones are represented by the
  // parent's name in the header, which leaves four lines.
  ASSERT_EQ(decl.Lines.size(), 4);
  EXPECT_EQ(decl.Lines[0], QStringLiteral("TDerived = class(TSample) // unit Greek"));
  EXPECT_EQ(decl.Lines[1], QStringLiteral("published"));
  // The number after "$" depends on the layout of the class, so only the two ends of the line are
  // compared. Extra was given no stored rule, and that shows as "stored = True".
  EXPECT_TRUE(decl.Lines[2].startsWith(QStringLiteral("  property Extra: Integer read [field $")));
  EXPECT_TRUE(decl.Lines[2].endsWith(QStringLiteral("] stored = True;")));
  EXPECT_EQ(decl.Lines[3], QStringLiteral("end;"));

  TLines classReport;
  TypeInfoObjectFor(TSample::StaticClass()->TypeInfo())->WriteTo(classReport);
  EXPECT_EQ(classReport.FIndent, 0);
  // Both numbers are 10 because TPersistent adds no published property. Details of a property
  // stand one level deeper than its name, hence four blanks instead of two.
  EXPECT_TRUE(classReport.Lines.contains(QStringLiteral("Property count: 10 (10)")));
  EXPECT_TRUE(classReport.Lines.contains(QStringLiteral("  Caption: string")));
  EXPECT_TRUE(classReport.Lines.contains(QStringLiteral("    [index 3]")));
  EXPECT_TRUE(classReport.Lines.contains(QStringLiteral("    [stored=False]")));
  EXPECT_TRUE(classReport.Lines.contains(QStringLiteral("    [default 0]")));

  TLines eventReport;
  TypeInfoObjectFor(cases[8].Type)->WriteTo(eventReport);
  // Skips the name, the kind and the type info line. An empty line separates two parameters, and
  // none follows the last one.
  EXPECT_EQ(eventReport.Lines.mid(3),
            QStringList({"Method kind: mkFunction", "Parameter count: 3", "  Name: Sender",
                         "  Type: TObject", "  Flags: []", "", "  Name: Accept", "  Type: Boolean",
                         "  Flags: [pfVar]", "", "  Name: Args", "  Type: TVarRec",
                         "  Flags: [pfConst, pfArray]", "Return type: Integer"}));
}

}  // namespace
