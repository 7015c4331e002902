// The palette, component-editor, property-editor and wizard registries.
// Each test works on its own registry object, so the process-wide ones stay
// as the modules filled them.
#include "report/model/registries.h"

#include <gtest/gtest.h>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"
#include "report/model/dataset.h"
#include "report/model/reportcomponent.h"
#include "tests/report/model/testobjects.h"

namespace rpttest {

// A box that is a specialised box, a data set, and two editors.
class TSpecialBox : public TTestBox {
  RTL_CLASS(TSpecialBox)
 public:
  using TTestBox::TTestBox;
};
class TRegistryDataSet : public rpt::TrptDataSet {
  RTL_CLASS(TRegistryDataSet)
 public:
  using rpt::TrptDataSet::TrptDataSet;
};
// Two distinct editor classes are needed so that a lookup result shows which registration supplied
// it. They add no behaviour, and other tests reuse them as plain class references.
class TBoxEditor : public rpt::TrptComponentEditor {
  RTL_CLASS(TBoxEditor)
 public:
  using rpt::TrptComponentEditor::TrptComponentEditor;
};
class TSpecialEditor : public rpt::TrptComponentEditor {
  RTL_CLASS(TSpecialEditor)
 public:
  using rpt::TrptComponentEditor::TrptComponentEditor;
};

// The second argument names the parent in the class information. TTestBox here is what lets
// registrations made for the plain box reach the special one.
RTL_CLASS_INFO(TSpecialBox, TTestBox)
void TSpecialBox::DescribeClass(rtl::TClassBuilder<TSpecialBox>&) {}
RTL_CLASS_INFO(TRegistryDataSet, rpt::TrptDataSet)
void TRegistryDataSet::DescribeClass(rtl::TClassBuilder<TRegistryDataSet>&) {}
RTL_CLASS_INFO(TBoxEditor, rtl::TObject)
void TBoxEditor::DescribeClass(rtl::TClassBuilder<TBoxEditor>&) {}
RTL_CLASS_INFO(TSpecialEditor, rtl::TObject)
void TSpecialEditor::DescribeClass(rtl::TClassBuilder<TSpecialEditor>&) {}

namespace {

using namespace rpt;

// An entry is identified by class together with flags. Repeating the registration with the same
// flags adds nothing, while flags of 1 make a second entry for TTestBox.
TEST(ObjectRegistryTest, OneEntryPerClassAndFlags) {
  TrptObjectCollection palette;
  palette.RegisterCategory(QStringLiteral("Draw"), nullptr, QStringLiteral("Drawing"), 3);
  palette.RegisterObject(TTestBox::StaticClass(), nullptr, QStringLiteral("Draw"));
  palette.RegisterObject(TTestBox::StaticClass(), nullptr, QStringLiteral("Draw"));
  // The category takes a place in the same list, so the two entries are the category at 0 and the
  // box at 1.
  ASSERT_EQ(palette.Count(), 2);
  palette.RegisterObject1(TTestBox::StaticClass(), nullptr, QString(), QStringLiteral("Draw"), 1,
                          -1, {});
  palette.RegisterObject1(TSpecialBox::StaticClass(), nullptr, QString(), QString(), 0, 2, {ctDMP});
  ASSERT_EQ(palette.Count(), 4);
  EXPECT_EQ(palette.GetObjectItem(2)->Flags, 1);
  EXPECT_EQ(palette.GetObjectItem(3)->ButtonImageIndex, 2);
  EXPECT_TRUE(palette.GetObjectItem(3)->Category == TrptObjectCategories{ctDMP});
  // Registered classes can be streamed by name.
  EXPECT_EQ(rtl::GetClass(QStringLiteral("TSpecialBox")), TSpecialBox::StaticClass());

  // Unregistering goes by class alone, so both TTestBox entries go, whatever their flags. The
  // category stays, recognisable by its null ClassRef, and TSpecialBox moves from index 3 to 1.
  palette.Unregister(TTestBox::StaticClass());
  ASSERT_EQ(palette.Count(), 2);
  EXPECT_EQ(palette.GetObjectItem(0)->ClassRef, nullptr);
  EXPECT_EQ(palette.GetObjectItem(1)->ClassRef, TSpecialBox::StaticClass());
}

// When no category set is given, it is derived from the class: a data set descendant gets ctData
// and the box gets ctReport. The entry that is itself a category keeps an empty set.
TEST(ObjectRegistryTest, ClassesWithoutACategoryGetTheirKind) {
  TrptObjectCollection palette;
  palette.RegisterCategory(QStringLiteral("Other"), nullptr, QString(), -1);
  palette.RegisterObject(TRegistryDataSet::StaticClass(), nullptr, QString());
  palette.RegisterObject(TSpecialBox::StaticClass(), nullptr, QString());
  EXPECT_TRUE(palette.GetObjectItem(0)->Category.Empty());
  EXPECT_TRUE(palette.GetObjectItem(1)->Category == TrptObjectCategories{ctData});
  EXPECT_TRUE(palette.GetObjectItem(2)->Category == TrptObjectCategories{ctReport});
}

TEST(ComponentEditorRegistryTest, ExactClassWinsThenTheLastInherited) {
  TTestBox box(nullptr);
  TSpecialBox special(nullptr);
  // The result is the editor's class, not the editor, because the editor is released when the
  // lambda returns. Class information stays valid and can be compared by address; null means that
  // no editor was found.
  auto editorOf = [](const TrptComponentEditorCollection& r, TrptComponent* c) {
    auto editor = r.GetComponentEditor(c, nullptr, nullptr);
    return editor ? editor->ClassType() : nullptr;
  };
  {
    TrptComponentEditorCollection r;
    EXPECT_EQ(editorOf(r, &box), nullptr);
    // The order of these two registrations matters. The special box matches both by inheritance,
    // and the later one is taken even though TTestBox is its nearer ancestor.
    r.Register(TTestBox::StaticClass(), TrptComponentEditorClass::Of<TBoxEditor>());
    r.Register(TrptComponent::StaticClass(), TrptComponentEditorClass::Of<TSpecialEditor>());
    // Both inherited by the special box: the later (more general) one wins.
    EXPECT_EQ(editorOf(r, &special), TSpecialEditor::StaticClass());
    // An exact registration wins whatever the order.
    EXPECT_EQ(editorOf(r, &box), TBoxEditor::StaticClass());
    r.Register(TSpecialBox::StaticClass(), TrptComponentEditorClass::Of<TBoxEditor>());
    EXPECT_EQ(editorOf(r, &special), TBoxEditor::StaticClass());
    // The edited component comes first and the designer second. Two different objects are passed
    // so that a swap would show.
    auto editor = r.GetComponentEditor(&special, &box, nullptr);
    EXPECT_EQ(editor->Component(), &special);
    EXPECT_EQ(editor->Designer(), &box);
    // The argument is the editor class, not the component class. Both TBoxEditor entries go, for
    // the plain and for the special box, and the box then falls back to the editor registered for
    // TrptComponent.
    r.UnRegister(TBoxEditor::StaticClass());
    EXPECT_EQ(r.Count(), 1);
    EXPECT_EQ(editorOf(r, &box), TSpecialEditor::StaticClass());
  }
}

// Just the name is filled in, which is enough to act as a property type in the lookups below.
rtl::TTypeInfo TypeNamed(const QString& name) {
  rtl::TTypeInfo t;
  t.Name = name;
  return t;
}

// A lookup returns the index of an entry, or -1. Entries may be restricted by type, by class, by
// name or by a combination of these, and the rows check which restrictions count and which entry
// wins when several match.
TEST(PropertyEditorRegistryTest, LookUpRules) {
  const rtl::TTypeInfo colorType = TypeNamed(QStringLiteral("TColor"));
  // This is the type information the library itself holds for the event, in contrast to the
  // look-alikes built by name below.
  const rtl::TTypeInfo& notifyType = *rptEventTypeInfo("TrptNotifyEvent");
  // Only the event types the objects publish are events, whatever the name.
  const rtl::TTypeInfo namedLikeEvent = TypeNamed(QStringLiteral("TrptNotifyEvent"));
  const rtl::TTypeInfo middleType = TypeNamed(QStringLiteral("TrptEventHandlers"));
  const rtl::TTypeInfo stringType = TypeNamed(QStringLiteral("string"));
  const rtl::TClassInfo* first = TBoxEditor::StaticClass();
  const rtl::TClassInfo* second = TSpecialEditor::StaticClass();
  TTestBox box(nullptr);
  TSpecialBox special(nullptr);
  TTestPen pen;

  TrptPropertyEditorCollection r;
  // With nothing registered even a real event type finds no editor; there is no built-in fallback.
  EXPECT_EQ(r.GetPropertyEditor(&notifyType, &box, QStringLiteral("OnClick")), -1);
  r.Register(&colorType, nullptr, QString(), first);                                         // 0
  r.Register(&colorType, nullptr, QString(), second);                                        // 1
  // An entry with both a class and a name disregards its own type: it is registered for strings,
  // yet a colour property called "NAME" on a pen finds it. Names are compared without regard to
  // case.
  r.Register(&stringType, TTestPen::StaticClass(), QStringLiteral("Name"), first);           // 2
  r.Register(&stringType, nullptr, QStringLiteral("Caption"), first);                        // 3
  r.RegisterEventEditor(second);                                                             // 4
  // Each name in the list becomes its own entry without an editor, which hides that property. The
  // trailing semicolon adds none, so the list takes indexes 5 and 6 and the total is 7.
  r.RegisterPropertyEditorsByName(TTestBox::StaticClass(), QStringLiteral("Count;Ratio;"));  // 5, 6

  struct Row {
    const char* what;
    const rtl::TTypeInfo* type;
    const rtl::TObject* component;
    const char* name;
    int want;
  };
  // Colour properties match entries 0 and 1 equally and the earlier one wins, the reverse of the
  // component editor registry, where the later inherited entry does. The hidden entries apply
  // whatever the property type, and they reach descendants of TTestBox but not the pen.
  const Row rows[] = {
      {"type-only entries: the earlier one", &colorType, &box, "Color", 0},
      {"event types: the event editor", &notifyType, &box, "OnClick", 4},
      {"'event' inside the name is no event type", &middleType, &box, "Handlers", -1},
      {"an event's name on another type", &namedLikeEvent, &box, "OnClick", -1},
      {"class and name match any type", &colorType, &pen, "NAME", 2},
      {"type and name", &stringType, &box, "caption", 3},
      {"hidden by name on the class", &stringType, &box, "count", 5},
      {"hidden on descendants too", &colorType, &special, "Ratio", 6},
      {"not on other classes", &stringType, &pen, "Ratio", -1},
      {"nothing matches", &stringType, &box, "Text", -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(r.GetPropertyEditor(row.type, row.component, QLatin1String(row.name)), row.want)
        << row.what;
  // A null editor class marks a hidden property. Lookup still returns its index, so a caller can
  // tell hidden from unregistered, which gives -1, and must check for null before using the class.
  EXPECT_EQ(r.GetPropertyEditorItem(5)->EditorClass, nullptr);
  EXPECT_EQ(r.GetPropertyEditorItem(6)->PropertyName, QStringLiteral("Ratio"));
  EXPECT_EQ(r.Count(), 7);

  // Entries 0, 2 and 3 used this editor and are removed, leaving four. The second colour entry
  // moves from 1 to 0, so an index kept from before an UnRegister no longer points at the same
  // entry.
  r.UnRegister(first);
  EXPECT_EQ(r.Count(), 4);
  EXPECT_EQ(r.GetPropertyEditor(&colorType, &box, QStringLiteral("Color")), 0);
}

// An empty piece between two separators becomes an entry with an empty name, unlike the one after
// a trailing semicolon. "A;;B" therefore gives three entries, with B at index 2.
TEST(PropertyEditorRegistryTest, NamesListKeepsEmptyPieces) {
  TrptPropertyEditorCollection r;
  r.RegisterPropertyEditorsByName(TTestBox::StaticClass(), QStringLiteral("A;;B"));
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r.GetPropertyEditorItem(1)->PropertyName, QString());
  EXPECT_EQ(r.GetPropertyEditorItem(2)->PropertyName, QStringLiteral("B"));
}

// The first registration of a class stands. Neither the later false nor the image index 4 changes
// the first entry, which keeps its toolbar flag and both image indexes at -1.
TEST(WizardRegistryTest, OneEntryPerClass) {
  TrptWizardCollection r;
  r.Register(TBoxEditor::StaticClass(), nullptr, true);
  r.Register(TBoxEditor::StaticClass(), nullptr, false);
  r.Register1(TBoxEditor::StaticClass(), 4);
  // The short form leaves different defaults from Register: the toolbar image index is 0 instead
  // of -1, and the entry is not a toolbar wizard.
  r.Register1(TSpecialEditor::StaticClass(), 4);
  ASSERT_EQ(r.Count(), 2);
  EXPECT_TRUE(r.GetWizardItem(0)->IsToolbarWizard);
  EXPECT_EQ(r.GetWizardItem(0)->ButtonImageIndex, -1);
  EXPECT_EQ(r.GetWizardItem(0)->ToolBarButtonImageIndex, -1);
  EXPECT_EQ(r.GetWizardItem(1)->ButtonImageIndex, 4);
  EXPECT_EQ(r.GetWizardItem(1)->ToolBarButtonImageIndex, 0);
  EXPECT_FALSE(r.GetWizardItem(1)->IsToolbarWizard);
  r.Unregister(TBoxEditor::StaticClass());
  ASSERT_EQ(r.Count(), 1);
  EXPECT_EQ(r.GetWizardItem(0)->ClassRef, TSpecialEditor::StaticClass());
}

// Addresses are compared because modules and readers have to share one object: an entry registered
// in one copy would be missing from another. The contents are not touched.
TEST(RegistryAccessorsTest, EachIsMadeOnce) {
  EXPECT_EQ(&GetObjectRegistry(), &GetObjectRegistry());
  EXPECT_EQ(&GetComponentEditorRegistry(), &GetComponentEditorRegistry());
  EXPECT_EQ(&GetPropertyEditorRegistry(), &GetPropertyEditorRegistry());
  EXPECT_EQ(&GetWizardRegistry(), &GetWizardRegistry());
}

}  // namespace
}  // namespace rpttest
