// The published-property type information: a small class hierarchy that uses
// every property kind, set and read by name, created from its class name and
// walked in declaration order.
#include <gtest/gtest.h>

#include <limits>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/variant.h"

using namespace rtl;

namespace shapes {

// The ordinals run from 0 to 3 and the tests depend on them: the text "3" reads as psClear, while
// 4 and 9 are refused. Reordering the values means reordering the name list in RTL_DEFINE_ENUM as
// well.
enum TPenStyle { psSolid, psDash, psDot, psClear };
RTL_ENUM(TPenStyle);
// Each ordinal is also the element's bit in a set mask, so bLeft is 1, bTop 2, bRight 4 and
// bBottom 8. The helper test spells out masks by these positions.
enum TBorder { bLeft, bTop, bRight, bBottom };
RTL_ENUM(TBorder);
using TBorders = TSet<TBorder>;
using TNotifyEvent = TEvent<void(TObject* Sender)>;

class TPen : public TPersistent {
  RTL_CLASS(TPen)
 public:
  TPenStyle Style = psSolid;
  Integer Width = 1;
  // Copies the two fields and leaves the identity of this pen alone. TShape::SetPen relies on that
  // to change its embedded pen without replacing it.
  void Assign(TPersistent* source) override {
    if (auto* p = dynamic_cast<TPen*>(source)) {
      Style = p->Style;
      Width = p->Width;
      return;
    }
    // Reached for a source that is not a TPen, and for null too, since dynamic_cast then gives
    // null. The base class decides what happens.
    TPersistent::Assign(source);
  }
};

class TShape : public TComponent {
  RTL_CLASS(TShape)
 public:
  using TComponent::TComponent;
  ~TShape() override = default;

  Integer Left() const { return FLeft; }
  void SetLeft(Integer v) { FLeft = v; }
  // The pen lives inside the shape, so the pointer is valid only as long as the shape is, and must
  // not be deleted. The cast lets a const getter hand out a pen that callers can change.
  TPen* Pen() const { return const_cast<TPen*>(&FPen); }
  // Takes the values of p and keeps no pointer to it, so a caller may pass a local pen. The
  // address given by Pen() stays the same.
  void SetPen(TPen* p) { FPen.Assign(p); }

  Integer FLeft = 0;
  QChar FAccel = QLatin1Char('x');
  TPenStyle FStyle = psSolid;
  // Must agree with the default published for Borders in DescribeClass: the defaults test expects
  // a new shape to count as unchanged.
  TBorders FBorders{bLeft, bTop};
  double FRatio = 1.5;
  Int64 FBig = 0;
  String FCaption;
  bool FVisible = true;
  // A plain reference to another shape, not owned: destroying this shape leaves the buddy alone,
  // and the buddy has to outlive any use of the pointer.
  TShape* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  TPen FPen;
  Variant FTagValue;
  // The stored rule of Caption. Only the exact text "(default)" is left out, so an empty caption
  // still counts as stored.
  bool CaptionStored() const { return FCaption != QStringLiteral("(default)"); }

  // Has the signature of TNotifyEvent, so that it can be bound to OnClick, either by its published
  // name or by member pointer. The count and the sender let a test see that the call arrived at
  // the right object.
  void Clicked(TObject* sender) {
    ++Clicks;
    LastSender = sender;
  }
  int Clicks = 0;
  TObject* LastSender = nullptr;
};

class TFancyShape : public TShape {
  RTL_CLASS(TFancyShape)
 public:
  using TShape::TShape;
  // Published twice further down: as Glow here and as Hush in TQuietShape. Both properties reach
  // this one field.
  Integer FGlow = 3;
};

// Properties published again under other cases, over three generations,
// and a class in between with no properties of its own.
class TLoudShape : public TFancyShape {
  RTL_CLASS(TLoudShape)
 public:
  using TFancyShape::TFancyShape;
};

class TPlainLoudShape : public TLoudShape {
  RTL_CLASS(TPlainLoudShape)
 public:
  using TLoudShape::TLoudShape;
};

class TQuietShape : public TPlainLoudShape {
  RTL_CLASS(TQuietShape)
 public:
  using TPlainLoudShape::TPlainLoudShape;
};

// Declared names: a named set and aliases over a string, an integer and an
// enumeration, as property editors and scripts must see them.
enum TCorner { cTopLeft, cTopRight, cBottomLeft, cBottomRight };
RTL_ENUM(TCorner);
using TCorners = TSet<TCorner>;
RTL_SET(TCorners);

// The static local makes the alias once, on the first call, and returns the same pointer
// afterwards. That matters because type information is compared by address. No unit is given here,
// and the tests then expect "System".
const TTypeInfo* TypeInfoTitle() {
  static const TTypeInfo* t = MakeAliasTypeInfo("TTitle", TypeInfoString());
  return t;
}
// The third argument is the unit name that the type reports, which the tests read back as
// "Paints".
const TTypeInfo* TypeInfoTint() {
  static const TTypeInfo* t = MakeAliasTypeInfo("TTint", TypeInfoInteger(), "Paints");
  return t;
}
// Wraps the information of TPenStyle, so names and bounds come from the enumeration: "psclear" is
// still 3 and an ordinal of 4 is still out of range.
const TTypeInfo* TypeInfoLineMode() {
  static const TTypeInfo* t = MakeAliasTypeInfo("TLineMode", TypeInfoOf<TPenStyle>());
  return t;
}

class TLabelShape : public TShape {
  RTL_CLASS(TLabelShape)
 public:
  using TShape::TShape;
  TCorners FCorners{cTopLeft};
  String FTitle;
  Integer FTint = 0;
  TPenStyle FMode = psSolid;
};

// Read-only properties of every kind family, and properties over callables
// (with and without a setter).
class TFrozenShape : public TComponent {
  RTL_CLASS(TFrozenShape)
 public:
  using TComponent::TComponent;
  Integer Count() const { return 7; }
  double Scale() const { return 2.5; }
  String Label() const { return QStringLiteral("frozen"); }
  // Hands back whatever the test put in FAnchor, which is null until then. The frozen shape does
  // not own it.
  TShape* Anchor() const { return FAnchor; }
  TNotifyEvent OnDone() const { return FOnDone; }
  Variant Note() const { return Variant(Integer(3)); }
  TShape* FAnchor = nullptr;
  TNotifyEvent FOnDone;
  // Seen through two properties over callables: Depth is ten times this value and Height is this
  // value plus 100. At 1 they read 10 and 101.
  Integer FDepth = 1;
};

class TAbstractShape : public TComponent {
  RTL_CLASS(TAbstractShape)
 public:
  using TComponent::TComponent;
  // Being pure virtual, this keeps the class from being instantiated. The registry test uses it to
  // show that such a class has the constructor kind ckNone and cannot be created by name.
  virtual void Paint() = 0;
};

// The names are matched to the values by position, so they must stand in the order of the enum,
// with none left out.
RTL_DEFINE_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psClear");
RTL_DEFINE_ENUM(TBorder, "bLeft", "bTop", "bRight", "bBottom");

RTL_CLASS_INFO(TPen, TPersistent)
void TPen::DescribeClass(TClassBuilder<TPen>& c) {
  c.Property("Style", &TPen::Style).Default(psSolid);
  // The range takes in both ends. It is tested only by CheckPropertyRange; SetOrdProp with 1000
  // goes through.
  c.Property("Width", &TPen::Width).Default(1).Range(0, 100);
}

RTL_CLASS_INFO(TShape, TComponent)
void TShape::DescribeClass(TClassBuilder<TShape>& c) {
  // The order of these calls is the order in which properties are walked, after the Name and Tag
  // inherited from TComponent. Left therefore gets index 2 and TagValue index 13; moving a line
  // changes the indexes the tests expect.
  c.Property("Left", &TShape::Left, &TShape::SetLeft).Default(0);
  c.Property("Accel", &TShape::FAccel);
  c.Property("Style", &TShape::FStyle).Default(psSolid);
  c.Property("Borders", &TShape::FBorders).Default(TBorders{bLeft, bTop});
  c.Property("Ratio", &TShape::FRatio);
  c.Property("Big", &TShape::FBig);
  c.Property("Caption", &TShape::FCaption).Stored(&TShape::CaptionStored);
  c.Property("Visible", &TShape::FVisible).Default(true);
  c.Property("Buddy", &TShape::FBuddy);
  // Goes through the accessors and not the field, so that writing the property copies into the
  // embedded pen.
  c.Property("Pen", &TShape::Pen, &TShape::SetPen);
  c.Property("OnClick", &TShape::FOnClick);
  c.Property("TagValue", &TShape::FTagValue);
  // Publishing the method gives it a name that an event can be bound by, and by which a binding
  // made in code is reported.
  c.Method("Clicked", &TShape::Clicked);
}

RTL_CLASS_INFO(TFancyShape, TShape)
void TFancyShape::DescribeClass(TClassBuilder<TFancyShape>& c) {
  c.Property("Glow", &TFancyShape::FGlow).Default(3);
  // The name matches the inherited property, so this replaces it at index 9 and does not append.
  // What changes is the owner and the default, which is now 0.
  c.Property("Visible", &TFancyShape::FVisible).Default(false);  // published again
}

RTL_CLASS_INFO(TLoudShape, TFancyShape)
void TLoudShape::DescribeClass(TClassBuilder<TLoudShape>& c) {
  // Differs from the inherited name in case only, which counts as the same property. It takes over
  // index 9 and the walk now shows this spelling.
  c.Property("VISIBLE", &TLoudShape::FVisible).Default(true);
  c.Property("CAPTION", &TLoudShape::FCaption);
}

RTL_CLASS_INFO(TPlainLoudShape, TLoudShape)
void TPlainLoudShape::DescribeClass(TClassBuilder<TPlainLoudShape>&) {}

RTL_CLASS_INFO(TQuietShape, TPlainLoudShape)
void TQuietShape::DescribeClass(TClassBuilder<TQuietShape>& c) {
  c.Property("visible", &TQuietShape::FVisible).Default(false);
  // A new name over an inherited field is a new property: it is appended at index 15 and Glow
  // stays at 14.
  c.Property("Hush", &TQuietShape::FGlow);
}

RTL_DEFINE_ENUM(TCorner, "cTopLeft", "cTopRight", "cBottomLeft", "cBottomRight");
RTL_DEFINE_SET(TCorners)

RTL_CLASS_INFO(TLabelShape, TShape)
void TLabelShape::DescribeClass(TClassBuilder<TLabelShape>& c) {
  c.Property("Corners", &TLabelShape::FCorners).Default(TCorners{cTopLeft});
  // Type replaces the information derived from the field's C++ type, since a String member alone
  // cannot say that it should appear as TTitle. Reading and writing still go to the member.
  c.Property("Title", &TLabelShape::FTitle).Type(TypeInfoTitle());
  c.Property("Tint", &TLabelShape::FTint).Type(TypeInfoTint());
  c.Property("Mode", &TLabelShape::FMode).Type(TypeInfoLineMode());
}

RTL_CLASS_INFO(TFrozenShape, TComponent)
void TFrozenShape::DescribeClass(TClassBuilder<TFrozenShape>& c) {
  c.Property("Count", &TFrozenShape::Count);
  c.Property("Scale", &TFrozenShape::Scale);
  c.Property("Label", &TFrozenShape::Label);
  c.Property("Anchor", &TFrozenShape::Anchor);
  c.Property("OnDone", &TFrozenShape::OnDone);
  c.Property("Note", &TFrozenShape::Note);
  // The setter undoes the scaling of the getter, so 40 is kept as 4 and read back as 40. The
  // division is in whole numbers: 45 would also be kept as 4 and read as 40.
  c.PropertyFn<Integer>(
      "Depth", [](const TFrozenShape& s) { return s.FDepth * 10; },
      [](TFrozenShape& s, const Integer& v) { s.FDepth = v / 10; });
  // The null setter is what makes Height read-only; a write then raises EPropReadOnly.
  c.PropertyFn<Integer>(
      "Height", [](const TFrozenShape& s) { return s.FDepth + 100; }, nullptr);
}

RTL_CLASS_INFO(TAbstractShape, TComponent)
void TAbstractShape::DescribeClass(TClassBuilder<TAbstractShape>&) {}

}  // namespace shapes

using namespace shapes;

namespace {

// Keeps the order of GetPropList and the spelling of the class that published each property last,
// so comparing two results checks both.
std::vector<String> Names(const TClassInfo* cls) {
  std::vector<String> out;
  for (const TPropInfo* p : GetPropList(cls)) out.push_back(p->Name);
  return out;
}

}  // namespace

// Checks the whole walk against a literal list, because both the order and the indexes derived
// from it are under test. The list has 14 names, so the first property added by a descendant lands
// at index 14.
TEST(TypeInfo, WalksPropertiesInDeclarationOrderInheritedFirst) {
  const std::vector<String> base = {"Name",    "Tag",   "Left",    "Accel",   "Style",
                                    "Borders", "Ratio", "Big",     "Caption", "Visible",
                                    "Buddy",   "Pen",   "OnClick", "TagValue"};
  EXPECT_EQ(Names(TShape::StaticClass()), base);
  // A property published again keeps its inherited place; new ones follow.
  std::vector<String> fancy = base;
  fancy.push_back("Glow");
  EXPECT_EQ(Names(TFancyShape::StaticClass()), fancy);
  const TPropInfo* visible = GetPropInfo(TFancyShape::StaticClass(), "visible");
  ASSERT_NE(visible, nullptr);
  // Defaults are kept as ordinals, so false is 0 here.
  EXPECT_EQ(visible->Default, 0);
  EXPECT_EQ(visible->NameIndex, 9);
  EXPECT_EQ(GetPropInfo(TFancyShape::StaticClass(), "Glow")->NameIndex, 14);
}

// A published range is what readers of outside values check: the ends are
// in, anything beyond and NaN are out, with the property, the value and the
// range in the error; the program's own writes are not held to it.
TEST(TypeInfo, PublishedRangeIsCheckedOnRequest) {
  const TPropInfo* width = TPen::StaticClass()->FindProperty(QStringLiteral("Width"));
  ASSERT_NE(width, nullptr);
  // 55.5 passes for an integer property: the check looks at the bounds only, not at whether the
  // value is whole.
  for (Extended v : {0.0L, 100.0L, 55.5L}) EXPECT_NO_THROW(CheckPropertyRange(*width, v)) << v;
  // 100.5 is refused, which shows that the value is compared as it is and not first cut down to
  // 100.
  for (Extended v : {-1.0L, 100.5L, Extended(std::numeric_limits<double>::quiet_NaN()),
                     Extended(std::numeric_limits<double>::infinity())})
    EXPECT_THROW(CheckPropertyRange(*width, v), EPropertyRangeError) << double(v);
  // Caught by hand because the parts of the error are examined. FAIL stops the test if nothing is
  // thrown.
  try {
    CheckPropertyRange(*width, 2147483647);
    FAIL() << "in range";
  } catch (const EPropertyRangeError& e) {
    EXPECT_EQ(e.PropName(), QStringLiteral("Width"));
    EXPECT_EQ(e.ValueText(), QStringLiteral("2147483647"));
    EXPECT_EQ(e.RangeText(), QStringLiteral("0 to 100"));
    EXPECT_EQ(e.Message(), QStringLiteral("Value 2147483647 of Width is out of range (0 to 100)"));
    EXPECT_FALSE(e.Placed());
  }
  const TPropInfo* left = TShape::StaticClass()->FindProperty(QStringLiteral("Left"));
  ASSERT_NE(left, nullptr);
  EXPECT_NO_THROW(CheckPropertyRange(*left, 1e300L));  // no range published
  TPen pen;
  // A direct write well beyond the published 0 to 100, which is stored unchanged.
  SetOrdProp(&pen, *width, 1000);
  EXPECT_EQ(pen.Width, 1000);
}

TEST(TypeInfo, KindsAndTypeNames) {
  struct Case {
    const char* prop;
    TTypeKind kind;
    const char* typeName;
  } cases[] = {
      {"Left", tkInteger, "Integer"},        {"Accel", tkWChar, "WideChar"},
      {"Style", tkEnumeration, "TPenStyle"}, {"Borders", tkSet, "set of TBorder"},
      {"Ratio", tkFloat, "Double"},          {"Big", tkInt64, "Int64"},
      {"Caption", tkUString, "string"},      {"Visible", tkEnumeration, "Boolean"},
      {"Buddy", tkClass, "TShape"},          {"Pen", tkClass, "TPen"},
      {"OnClick", tkMethod, "TMethod"},      {"Name", tkUString, "string"},
      {"TagValue", tkVariant, "Variant"},
  };
  // ASSERT_NE comes before the other checks because a misspelt name gives a null pointer, which
  // they would dereference. Note that OnClick reports TMethod and not the C++ name TNotifyEvent.
  for (const Case& c : cases) {
    const TPropInfo* p = GetPropInfo(TShape::StaticClass(), c.prop);
    ASSERT_NE(p, nullptr) << c.prop;
    EXPECT_EQ(p->PropType->Kind, c.kind) << c.prop;
    EXPECT_EQ(p->PropType->Name, c.typeName) << c.prop;
  }
}

TEST(TypeInfo, NamedSetsAndAliasesKeepTheirNamesAndTheirBaseBehaviour) {
  struct Case {
    const char* prop;
    TTypeKind kind;
    const char* typeName;
    const char* unitName;
    // Null for Corners, since a named set is a type of its own and not an alias of another.
    const TTypeInfo* aliasOf;
    const char* value;  // written and read back as a Variant
  } cases[] = {
      {"Corners", tkSet, "TCorners", "System", nullptr, "cTopRight, cBottomRight"},
      {"Title", tkUString, "TTitle", "System", TypeInfoString(), "Zbiornik"},
      {"Tint", tkInteger, "TTint", "Paints", TypeInfoInteger(), "255"},
      {"Mode", tkEnumeration, "TLineMode", "System", TypeInfoOf<TPenStyle>(), "psDot"},
  };
  TLabelShape shape(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    const TPropInfo* p = GetPropInfo(TLabelShape::StaticClass(), c.prop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PropType->Kind, c.kind);
    EXPECT_EQ(p->PropType->Name, c.typeName);
    EXPECT_EQ(p->PropType->UnitName, c.unitName);
    EXPECT_EQ(p->PropType->AliasOf, c.aliasOf);
    // One loop serves all four kinds because each value goes in as text: "255" becomes an integer,
    // "psDot" an ordinal and the list of corners a mask. Reading it back as a string must give the
    // same text.
    SetPropValue(&shape, *p, Variant(String(c.value)));
    EXPECT_EQ(GetPropValue(&shape, *p).AsString(), c.value);
  }
  // Looks at the members themselves, so that a write and a read that were wrong in the same way
  // would not pass.
  EXPECT_EQ(shape.FCorners, (TCorners{cTopRight, cBottomRight}));
  EXPECT_EQ(shape.FMode, psDot);
  // The alias keeps the enumeration's names and bounds.
  EXPECT_EQ(GetEnumValue(TypeInfoLineMode(), "psclear"), 3);
  EXPECT_THROW(SetOrdProp(&shape, "Mode", 4), ERangeError);
  // The named set is the type information of the set type everywhere.
  EXPECT_EQ(TypeInfoOf<TCorners>(), GetPropInfo(TLabelShape::StaticClass(), "Corners")->PropType);
  EXPECT_EQ(TypeInfoOf<TCorners>()->BaseType, TypeInfoOf<TCorner>());
  // An undeclared set still reads as "set of" its element.
  EXPECT_EQ(GetPropInfo(TLabelShape::StaticClass(), "Borders")->PropType->Name, "set of TBorder");
}

TEST(TypeInfo, FindsEveryPropertyByNameInAnyCase) {
  for (const TClassInfo* cls :
       {TShape::StaticClass(), TFancyShape::StaticClass(), TLabelShape::StaticClass(),
        TLoudShape::StaticClass(), TQuietShape::StaticClass()}) {
    // Compares pointers and not names: both spellings must lead to the very entry that the walk of
    // this class shows, not to an inherited one it has replaced.
    for (const TPropInfo* p : GetPropList(cls)) {
      EXPECT_EQ(GetPropInfo(cls, p->Name.toUpper()), p) << p->Name.toStdString();
      EXPECT_EQ(GetPropInfo(cls, p->Name.toLower()), p) << p->Name.toStdString();
    }
    // An unknown or empty name gives null here, whereas setting an unknown property by name raises
    // EPropertyError.
    EXPECT_EQ(GetPropInfo(cls, "Colour"), nullptr);
    EXPECT_EQ(GetPropInfo(cls, ""), nullptr);
  }
  // A property published again is found as the descendant publishes it.
  EXPECT_EQ(GetPropInfo(TFancyShape::StaticClass(), "VISIBLE")->Owner, TFancyShape::StaticClass());
}

TEST(TypeInfo, APropertyPublishedAgainUnderAnotherCaseHidesEveryNameAbove) {
  const TClassInfo* shape = TShape::StaticClass();
  const TClassInfo* fancy = TFancyShape::StaticClass();
  const TClassInfo* loud = TLoudShape::StaticClass();
  const TClassInfo* plain = TPlainLoudShape::StaticClass();
  const TClassInfo* quiet = TQuietShape::StaticClass();
  struct Case {
    const TClassInfo* cls;
    const char* name;
    // The class whose declaration must win, which is the nearest one at or above cls.
    // TPlainLoudShape publishes nothing, so every lookup there ends at TLoudShape or higher.
    const TClassInfo* owner;  // of the property found
  } cases[] = {
      // Each name any generation declared, asked of each class below it.
      {shape, "Visible", shape},
      {fancy, "Visible", fancy},
      {loud, "Visible", loud},
      {loud, "VISIBLE", loud},
      {loud, "visible", loud},
      {plain, "Visible", loud},
      {plain, "VISIBLE", loud},
      {quiet, "Visible", quiet},
      {quiet, "VISIBLE", quiet},
      {quiet, "visible", quiet},
      {quiet, "vIsIbLe", quiet},
      {shape, "Caption", shape},
      {loud, "Caption", loud},
      {quiet, "Caption", loud},
      {quiet, "caption", loud},
      {quiet, "Glow", fancy},
      {quiet, "GLOW", fancy},
      {quiet, "Hush", quiet},
      {quiet, "Name", TComponent::StaticClass()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->ClassName().toStdString() + "." + c.name);
    const TPropInfo* p = GetPropInfo(c.cls, c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Owner, c.owner);
    // The index must hold in the class that was asked, not only in the owner. Glow belongs to
    // TFancyShape, for instance, yet has to stand at index 14 in the list of TQuietShape too.
    EXPECT_EQ(p, c.cls->Properties()[size_t(p->NameIndex)]);
  }
  // Each published again keeps the place the first publisher gave it.
  std::vector<String> names = Names(fancy);
  // Indexes 8 and 9 are where TShape first published Caption and Visible. Only the spelling
  // changes there, and the length of the list stays the same.
  names[8] = "CAPTION";
  names[9] = "VISIBLE";
  EXPECT_EQ(Names(loud), names);
  EXPECT_EQ(Names(plain), names);
  names[9] = "visible";
  names.push_back("Hush");
  EXPECT_EQ(Names(quiet), names);
  EXPECT_EQ(GetPropInfo(quiet, "Hush")->NameIndex, 15);
  EXPECT_EQ(GetPropInfo(quiet, "Visible")->Default, 0);
  // TPlainLoudShape inherits the default of true from TLoudShape, while TQuietShape above has set
  // its own back to false.
  EXPECT_EQ(GetPropInfo(plain, "visible")->Default, 1);
  EXPECT_EQ(GetPropInfo(quiet, "Colour"), nullptr);
}

TEST(TypeInfo, ClassReferencesAsTypesAndValues) {
  const TTypeInfo* ref = MakeClassRefTypeInfo("TShapeClass", TShape::StaticClass());
  EXPECT_EQ(ref->Kind, tkClassRef);
  EXPECT_EQ(ref->Name, "TShapeClass");
  EXPECT_EQ(ref->ClassType, TShape::StaticClass());

  const Variant shapeClass(TShape::StaticClass());
  EXPECT_EQ(shapeClass.VType(), varClass);
  EXPECT_EQ(shapeClass.AsClass(), TShape::StaticClass());
  EXPECT_EQ(VarTypeAsText(varClass), "Class");
  // A class reference can construct its instances, compares by identity and
  // is no object.
  TComponent owner(nullptr);
  // The class is known only through the variant at this point, so this shows that the reference is
  // enough to construct from. The new object is handed to owner, and the test does not delete it.
  TObject* made = shapeClass.AsClass()->CreateInstance(&owner);
  EXPECT_EQ(made->ClassType(), TShape::StaticClass());
  EXPECT_TRUE(shapeClass == Variant(TShape::StaticClass()));
  EXPECT_FALSE(shapeClass == Variant(TFancyShape::StaticClass()));
  // A class reference is not equal to the integer 0, although an integer 0 can be read as a null
  // class reference, as checked below.
  EXPECT_FALSE(shapeClass == Variant(0));
  EXPECT_THROW(shapeClass.AsObject(), EVariantTypeCastError);
  EXPECT_THROW(Variant(made).AsClass(), EVariantTypeCastError);
  EXPECT_THROW(shapeClass.AsInteger(), EVariantTypeCastError);
  // An empty variant and a zero both read as no class, with no exception, unlike a variant that
  // holds an object.
  EXPECT_EQ(Variant().AsClass(), nullptr);
  EXPECT_EQ(Variant(0).AsClass(), nullptr);
  EXPECT_EQ(VarAsType(shapeClass, varClass).AsClass(), TShape::StaticClass());
}

TEST(TypeInfo, SetsAndReadsEveryKindByName) {
  TComponent owner(nullptr);
  // Both shapes are given to owner and the test never deletes them. The second one serves as the
  // buddy and as the target of the event.
  auto* shape = new TShape(&owner);
  auto* other = new TShape(&owner);
  other->SetName("Other");

  SetOrdProp(shape, "Left", 42);
  SetOrdProp(shape, "Accel", 'Q');
  SetEnumProp(shape, "Style", "PSDOT");
  SetSetProp(shape, "Borders", "[bRight, bBottom]");
  SetFloatProp(shape, "Ratio", 0.25);
  // The cast has to come before the shift: 1 << 40 does not fit a 32-bit int. The value shows that
  // nothing is cut to 32 bits on the way.
  SetOrdProp(shape, "Big", Int64(1) << 40);
  SetStrProp(shape, "Caption", QStringLiteral("Zbiornik łąka"));
  SetEnumProp(shape, "Visible", "False");
  SetObjectProp(shape, "Buddy", other);
  // Given in lower case on purpose. The binding is read back below as "Clicked", the name as
  // published.
  SetMethodProp(shape, "OnClick", TMethod{other, "clicked"});
  TPen pen;
  pen.Style = psClear;
  pen.Width = 7;
  SetObjectProp(shape, "Pen", &pen);  // a sub-object is assigned, not replaced

  EXPECT_EQ(shape->FLeft, 42);
  EXPECT_EQ(shape->FAccel, QLatin1Char('Q'));
  EXPECT_EQ(shape->FStyle, psDot);
  EXPECT_EQ(shape->FBorders, (TBorders{bRight, bBottom}));
  EXPECT_EQ(shape->FRatio, 0.25);
  EXPECT_EQ(shape->FBig, Int64(1) << 40);
  EXPECT_EQ(shape->FCaption, QStringLiteral("Zbiornik łąka"));
  EXPECT_FALSE(shape->FVisible);
  EXPECT_EQ(shape->FBuddy, other);
  EXPECT_EQ(shape->FPen.Style, psClear);
  EXPECT_EQ(shape->FPen.Width, 7);

  EXPECT_EQ(GetOrdProp(shape, "left"), 42);
  EXPECT_EQ(GetEnumProp(shape, "Style"), "psDot");
  EXPECT_EQ(GetSetProp(shape, "Borders", true), "[bRight, bBottom]");
  EXPECT_EQ(GetFloatProp(shape, "Ratio"), 0.25);
  EXPECT_EQ(GetStrProp(shape, "Caption"), QStringLiteral("Zbiornik łąka"));
  EXPECT_EQ(GetObjectProp(shape, "Buddy"), other);
  // The address is still that of the embedded pen, which proves that the local pen was copied and
  // not referred to.
  EXPECT_EQ(GetObjectProp(shape, "Pen"), &shape->FPen);
  EXPECT_EQ(GetOrdProp(GetObjectProp(shape, "Pen"), "Width"), 7);

  // The event is bound to the named method of the other object and calls it.
  EXPECT_EQ(GetMethodProp(shape, "OnClick"), (TMethod{other, "Clicked"}));
  shape->FOnClick(shape);
  EXPECT_EQ(other->Clicks, 1);
  EXPECT_EQ(other->LastSender, shape);
  // An empty TMethod is the way to unbind an event by name.
  SetMethodProp(shape, "OnClick", TMethod{});
  EXPECT_FALSE(shape->FOnClick.Assigned());
}

TEST(TypeInfo, BindingAMethodInCodeKeepsItsPublishedName) {
  TShape a(nullptr), b(nullptr);
  // Only a member pointer is given, and the published name is found from it.
  a.FOnClick.Bind(&b, &TShape::Clicked);
  EXPECT_EQ(GetMethodProp(&a, "OnClick"), (TMethod{&b, "Clicked"}));
  // A lambda has no published method behind it, so the event is assigned and yet its name reads as
  // empty.
  a.FOnClick = [](TObject*) {};
  EXPECT_TRUE(a.FOnClick.Assigned());
  EXPECT_EQ(GetMethodProp(&a, "OnClick").Name, String());
}

TEST(TypeInfo, DefaultsAndStoredRules) {
  TShape s(nullptr);
  // Returns a copy of the property information. The name has to exist, since a failed lookup would
  // dereference null.
  auto prop = [](const char* n) { return *GetPropInfo(TShape::StaticClass(), n); };
  EXPECT_TRUE(IsDefaultPropValue(&s, prop("Left")));
  EXPECT_TRUE(IsDefaultPropValue(&s, prop("Borders")));
  EXPECT_FALSE(IsDefaultPropValue(&s, prop("Accel")));  // no default: always written
  // The mask goes from 0b0011 to 0b0111 and so no longer equals the default.
  s.FBorders.Include(bRight);
  EXPECT_FALSE(IsDefaultPropValue(&s, prop("Borders")));

  EXPECT_FALSE(IsStoredProp(&s, prop("Name")));
  // The caption is still empty here, which differs from "(default)" and is therefore stored.
  EXPECT_TRUE(IsStoredProp(&s, prop("Caption")));
  s.FCaption = "(default)";
  EXPECT_FALSE(IsStoredProp(&s, prop("Caption")));
}

TEST(TypeInfo, BadValuesRaiseClearErrors) {
  TShape s(nullptr);
  TPen pen;
  EXPECT_THROW(SetOrdProp(&s, "NoSuchProperty", 1), EPropertyError);
  EXPECT_THROW(SetEnumProp(&s, "Style", "psWavy"), EPropertyConvertError);
  EXPECT_THROW(SetSetProp(&s, "Borders", "[bLeft, bMiddle]"), EPropertyConvertError);
  EXPECT_THROW(SetOrdProp(&s, "Style", 9), ERangeError);
  EXPECT_THROW(SetStrProp(&s, "Left", "x"), EPropertyError);
  EXPECT_THROW(SetObjectProp(&s, "Buddy", &pen), EPropertyError);  // wrong class
  // The method name is right but TPen publishes no method, so it cannot be resolved on this
  // target.
  EXPECT_THROW(SetMethodProp(&s, "OnClick", TMethod{&pen, "Clicked"}), EPropertyError);
  EXPECT_THROW(SetPropText(&s, *GetPropInfo(&s, "Left"), "12a"), EConvertError);
  // Refused writes must leave the property as it was: both fields still have their initial values.
  EXPECT_EQ(s.FLeft, 0);
  EXPECT_EQ(s.FStyle, psSolid);
}

// Each property keeps the accessors of its own kind family only: a
// read-only one of any family reads and refuses a write as read-only, and
// reading it through another family is refused as the wrong type.
TEST(TypeInfo, ReadOnlyPropertiesOfEveryKindReadAndRefuseWrites) {
  TFrozenShape s(nullptr);
  TShape anchor(nullptr);
  s.FAnchor = &anchor;
  EXPECT_EQ(GetOrdProp(&s, "Count"), 7);
  EXPECT_DOUBLE_EQ(GetFloatProp(&s, "Scale"), 2.5);
  EXPECT_EQ(GetStrProp(&s, "Label"), QStringLiteral("frozen"));
  EXPECT_EQ(GetObjectProp(&s, "Anchor"), &anchor);
  EXPECT_FALSE(GetMethodProp(&s, "OnDone").Assigned());
  EXPECT_EQ(GetVariantProp(&s, *GetPropInfo(&s, "Note")).AsInteger(), 3);
  EXPECT_EQ(GetOrdProp(&s, "Height"), 101);
  // Each write uses the setter and a value that suit the property's kind. Being read-only is then
  // the one reason left to refuse it, and EPropReadOnly is not confused with a wrong type.
  const struct {
    const char* Name;
    std::function<void()> Write;
  } writes[] = {
      {"Count", [&] { SetOrdProp(&s, "Count", 1); }},
      {"Scale", [&] { SetFloatProp(&s, "Scale", 1.0); }},
      {"Label", [&] { SetStrProp(&s, "Label", "x"); }},
      {"Anchor", [&] { SetObjectProp(&s, "Anchor", nullptr); }},
      {"OnDone", [&] { SetMethodProp(&s, "OnDone", TMethod{}); }},
      {"Note", [&] { SetVariantProp(&s, *GetPropInfo(&s, "Note"), Variant(Integer(1))); }},
      {"Height", [&] { SetOrdProp(&s, "Height", 1); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.Name);
    EXPECT_THROW(w.Write(), EPropReadOnly);
    EXPECT_FALSE(GetPropInfo(&s, w.Name)->Writable());
  }
  // These properties can all be read, but not through the accessors of another kind.
  EXPECT_THROW(GetStrProp(&s, "Count"), EPropertyError);
  EXPECT_THROW(GetOrdProp(&s, "Label"), EPropertyError);
  EXPECT_THROW(GetFloatProp(&s, "Anchor"), EPropertyError);
  EXPECT_THROW(GetObjectProp(&s, "Note"), EPropertyError);
  // A property over callables with a setter writes through it.
  SetOrdProp(&s, "Depth", 40);
  EXPECT_EQ(s.FDepth, 4);
  EXPECT_EQ(GetOrdProp(&s, "Depth"), 40);
  EXPECT_TRUE(GetPropInfo(&s, "Depth")->Writable());
}

TEST(TypeInfo, PropertiesAsText) {
  TShape s(nullptr);
  struct Case {
    const char* prop;
    const char* text;
    // Differs from the text written where the value has one normal form: an ordinal comes back as
    // a name, a list gets a space after each comma, and "true" becomes "True".
    const char* readBack;
  } cases[] = {
      {"Left", "-17", "-17"},
      {"Style", "psDash", "psDash"},
      {"Style", "3", "psClear"},  // an ordinal number is taken as is
      {"Borders", "bTop,bBottom", "bTop, bBottom"},
      {"Borders", "", ""},
      {"Ratio", "2,5", "2.5"},
      {"Visible", "true", "True"},
      {"Accel", "Ż", "Ż"},
      {"Caption", "a \"b\"", "a \"b\""},
  };
  for (const Case& c : cases) {
    const TPropInfo& p = *GetPropInfo(&s, c.prop);
    SetPropText(&s, p, QString::fromUtf8(c.text));
    String got = GetPropText(&s, p);
    // Lets the comparison hold whether the number is written with a comma or a point. Only floats
    // are changed, since the comma in a set's text is part of the list.
    if (p.PropType->Kind == tkFloat) got.replace(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(got, QString::fromUtf8(c.readBack)) << c.prop << " " << c.text;
  }
}

TEST(TypeInfo, EnumerationAndSetHelpers) {
  const TTypeInfo* style = TypeInfoOf<TPenStyle>();
  EXPECT_EQ(GetEnumName(style, 2), "psDot");
  // One past the last value gives an empty name and no exception. In the other direction, an
  // unknown name gives -1.
  EXPECT_EQ(GetEnumName(style, 4), String());
  EXPECT_EQ(GetEnumValue(style, "psclear"), 3);
  EXPECT_EQ(GetEnumValue(style, "nope"), -1);
  EXPECT_EQ(GetEnumValue(TypeInfoBoolean(), "TRUE"), 1);

  const TTypeInfo* borders = detail::SetTypeInfoOf<TBorder>();
  // Bits 0, 1 and 3 are set, which are bLeft, bTop and bBottom; bRight is bit 2 and is missing.
  // The last argument asks for the brackets.
  EXPECT_EQ(SetToString(borders, 0b1011, true), "[bLeft, bTop, bBottom]");
  // The empty item between the commas is skipped. bTop gives 2 and bRight gives 4, together
  // 0b0110.
  EXPECT_EQ(StringToSet(borders, "[bTop, , bRight]"), 0b0110);
  EXPECT_EQ(StringToSet(borders, ""), 0);
}

TEST(ClassRegistry, CreatesByNameAndRejectsUnknownOrWrongClasses) {
  // Has to come before the lookups by name below. The abstract class and the pen are registered
  // too, so that creating them fails for what they are and not because they are unknown.
  RegisterClasses({TShape::StaticClass(), TFancyShape::StaticClass(), TPen::StaticClass(),
                   TAbstractShape::StaticClass()});
  RegisterClass(TShape::StaticClass());  // twice is harmless

  TComponent owner(nullptr);
  TComponent* c = CreateComponent("tfancyshape", &owner);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ClassName(), "TFancyShape");
  EXPECT_TRUE(c->InheritsFrom(TShape::StaticClass()));
  EXPECT_EQ(c->Owner(), &owner);
  // The value 3 comes from the member initialiser, so the object was built as a full TFancyShape.
  // The cast relies on the class name checked above.
  EXPECT_EQ(static_cast<TFancyShape*>(c)->FGlow, 3);

  // The two lookups differ only in how they report an unknown name: GetClass returns null and
  // FindClass raises.
  EXPECT_EQ(GetClass("TCircle"), nullptr);
  EXPECT_THROW(FindClass("TCircle"), EClassNotFound);
  // TPen is registered but descends from TPersistent, so it is no component. The next line fails
  // because an abstract class cannot be constructed.
  EXPECT_THROW(CreateComponent("TPen", &owner), EInvalidCast);
  EXPECT_THROW(CreateComponent("TAbstractShape", &owner), EInvalidCast);
  EXPECT_EQ(TAbstractShape::StaticClass()->ConstructorKind(), ckNone);
}

TEST(TypeInfo, PropertiesAsVariants) {
  TShape s(nullptr), other(nullptr);
  SetPropValue(&s, "Left", Variant(String("12")));  // a numeric text converts
  SetPropValue(&s, "Style", Variant(String("psDash")));
  SetPropValue(&s, "Visible", Variant(false));
  SetPropValue(&s, "Ratio", Variant(3));
  SetPropValue(&s, "Caption", Variant(7));
  // The cast makes the variant hold a TObject pointer, the form in which AsObject returns it
  // below.
  SetPropValue(&s, "Buddy", Variant(static_cast<TObject*>(&other)));
  SetPropValue(&s, "TagValue", Variant::FromNull());
  EXPECT_EQ(s.FLeft, 12);
  EXPECT_EQ(s.FStyle, psDash);
  EXPECT_FALSE(s.FVisible);
  EXPECT_EQ(s.FRatio, 3.0);
  EXPECT_EQ(s.FCaption, "7");
  EXPECT_EQ(s.FBuddy, &other);
  EXPECT_TRUE(s.FTagValue.IsNull());

  EXPECT_EQ(GetPropValue(&s, "Left").AsInt64(), 12);
  EXPECT_EQ(GetPropValue(&s, "Style").AsString(), "psDash");
  EXPECT_EQ(GetPropValue(&s, "Visible").AsBoolean(), false);
  EXPECT_EQ(GetPropValue(&s, "Buddy").AsObject(), &other);
  EXPECT_TRUE(GetPropValue(&s, "TagValue").IsNull());
  EXPECT_THROW(SetPropValue(&s, "Left", Variant(String("twelve"))), Exception);
  // An event cannot be read as a variant; GetMethodProp is the way to read it.
  EXPECT_THROW(GetPropValue(&s, "OnClick"), EPropertyError);
  // The text that could not be converted left the earlier 12 in place.
  EXPECT_EQ(s.FLeft, 12);
}
