// The in-place editor registry, a window's instance list and the manager
// that routes an object's events to its editors.
#include "report/model/editors.h"

#include <gtest/gtest.h>

#include <memory>

#include "report/model/component.h"

using namespace rpt;

namespace {

// Editors that record what reaches them; the second one handles mouse downs.
struct Log {
  std::vector<std::string> Calls;
};
// The registry creates the editors from their classes, which leaves no way to hand them a log, so
// they reach it through this pointer. It is set only while a test of the Editors fixture runs; an
// editor that records a call outside one would dereference null.
Log* gLog = nullptr;

// Sees a mouse down but reports it as unhandled, so the event goes on to the next editor. Its
// active area is a 10 x 10 square given relative to the object, and its default content type is
// text.
class FirstEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
  bool DoMouseDown(int, int, TrptMouseButton, TrptShiftState,
                   TrptInteractiveEventsParams&) override {
    gLog->Calls.push_back("first");
    return false;
  }
  TrptRect GetActiveRect() override { return TrptRect{0, 0, 10, 10}; }
  void CopyContent(TrptComponent*, TrptInteractiveEventsParams&, rtl::TMemoryStream*,
                   TrptCopyPasteType as) override {
    gLog->Calls.push_back("copy " + std::to_string(int(as)));
  }
  TrptCopyPasteType DefaultContentType() override { return cptText; }
};

class SecondEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
  bool DoMouseDown(int, int, TrptMouseButton, TrptShiftState,
                   TrptInteractiveEventsParams&) override {
    gLog->Calls.push_back("second");
    return true;
  }
};

// Would handle a mouse down too, but stands behind SecondEditor in the route, so its entry in the
// log would show that the route did not stop.
class ThirdEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
  bool DoMouseDown(int, int, TrptMouseButton, TrptShiftState,
                   TrptInteractiveEventsParams&) override {
    gLog->Calls.push_back("third");
    return true;
  }
};

const TrptInPlaceEditorClass* First() { return rptEditorClass<FirstEditor>("FirstEditor"); }
const TrptInPlaceEditorClass* Second() { return rptEditorClass<SecondEditor>("SecondEditor"); }
const TrptInPlaceEditorClass* Third() { return rptEditorClass<ThirdEditor>("ThirdEditor"); }

// Gives each test its own registry and log. Editor lists are locals of the test bodies, so they
// are gone before TearDown unregisters the classes and clears the log pointer.
class Editors : public testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override {
    // Both classes are unregistered after every test, though most tests register just one of them,
    // so UnRegister has to accept a class it does not hold.
    registry.UnRegister(TrptComponent::StaticClass());
    registry.UnRegister(TrptReportBase::StaticClass());
    gLog = nullptr;
  }
  Log log;
  TrptComponentEditorsClasses registry;
};

TEST_F(Editors, ShortVisibilityListGivesLaterEditorsBothWindows) {
  // Two editors but one visibility entry: the first editor takes it, and the second falls back to
  // both preview and designer.
  registry.Register(TrptComponent::StaticClass(), {First(), Second()}, {{evDesigner}});
  TrptComponentEditorsRegItem* item = registry.Editors(0);
  ASSERT_EQ(item->EditorsVisibility.size(), 2u);
  EXPECT_EQ(item->EditorsVisibility[0], TrptComponentEditorVisibility{evDesigner});
  EXPECT_EQ(item->EditorsVisibility[1], (TrptComponentEditorVisibility{evPreview, evDesigner}));
}

TEST_F(Editors, DesignerOnlyEditorGivesThePreviewAManagerWithoutEditors) {
  registry.Register(TrptComponent::StaticClass(), {First()}, {{evDesigner}});
  std::unique_ptr<TrptComponentEditorsList> list(
      registry.CreateEditorsInstances(evPreview, nullptr));
  ASSERT_EQ(list->Count(), 1);
  // The object class keeps its manager in the preview list, but with no editors in it. The search
  // below treats such a manager as not found, while the designer list, where the editor is
  // visible, does return one.
  EXPECT_TRUE(list->Editors(0)->EditorsGlasses.empty());
  TrptComponent obj(nullptr);
  EXPECT_EQ(rptFindEditorsManager(list.get(), &obj), nullptr);
  std::unique_ptr<TrptComponentEditorsList> designer(
      registry.CreateEditorsInstances(evDesigner, nullptr));
  EXPECT_NE(rptFindEditorsManager(designer.get(), &obj), nullptr);
}

TEST_F(Editors, OneInstancePerEditorClassSharedByObjectClasses) {
  registry.Register(TrptComponent::StaticClass(), {First()});
  registry.Register(TrptReportBase::StaticClass(), {First(), Second()});
  std::unique_ptr<TrptComponentEditorsList> list(
      registry.CreateEditorsInstances(evPreview, nullptr));
  // Three editor entries over two object classes make only two instances. Both managers point to
  // the same FirstEditor, so state kept in an editor is shared between object classes.
  EXPECT_EQ(list->EditorsInstances().size(), 2u);
  EXPECT_EQ(list->Editors(0)->EditorsGlasses[0], list->Editors(1)->EditorsGlasses[0]);
  EXPECT_EQ(list->EditorsInstances()[0]->Editors, list.get());
}

TEST_F(Editors, FirstEditorThatHandlesAnEventEndsTheRoute) {
  registry.Register(TrptComponent::StaticClass(), {First(), Second(), Third()});
  std::unique_ptr<TrptComponentEditorsList> list(
      registry.CreateEditorsInstances(evPreview, nullptr));
  TrptComponentEditorsManager* m = list->Editors(0);
  // The offset and scale are handed on to the editors by the manager; the second editor is read
  // back below to show that it is not just the first that gets them.
  m->SetOffset(5, 6, 2);
  TrptInteractiveEventsParams params;
  EXPECT_TRUE(m->DoMouseDown(1, 1, mbLeft, {}, params));
  // The first editor returns false and the second true, so the manager returns true and the third
  // is not called.
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(m->EditorsGlasses[1]->OffsetX(), 5);
  EXPECT_EQ(m->EditorsGlasses[1]->Scale(), 2);
}

TEST_F(Editors, ActiveRectangleEdgesCountAsInside) {
  registry.Register(TrptComponent::StaticClass(), {First()});
  std::unique_ptr<TrptComponentEditorsList> list(
      registry.CreateEditorsInstances(evPreview, nullptr));
  TrptComponentEditorsManager* m = list->Editors(0);
  // The editor's 10 x 10 area is moved to the object's corner and covers 100 to 110 by 50 to 60.
  // The point 111 is still within the object but outside that area, so the editor's rectangle
  // decides and not the object's.
  const TrptRect object{100, 50, 200, 80};
  EXPECT_TRUE(m->IsContain(object, 110, 60));   // right edge
  EXPECT_TRUE(m->IsContain(object, 100, 50));   // top-left corner
  EXPECT_FALSE(m->IsContain(object, 111, 60));  // just outside
}

TEST_F(Editors, CopyUsesTheDefaultTypeAndRespectsRestrictions) {
  registry.Register(TrptComponent::StaticClass(), {First()});
  std::unique_ptr<TrptComponentEditorsList> list(
      registry.CreateEditorsInstances(evPreview, nullptr));
  TrptComponentEditorsManager* m = list->Editors(0);
  TrptComponent obj(nullptr);
  TrptInteractiveEventsParams params;
  m->CopyContent(&obj, params, cptDefault);
  // cptDefault is replaced by the editor's own default before the call; the 1 in the log is the
  // number of cptText.
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"copy 1"}));
  params.EditRestricted = true;
  m->CopyContent(&obj, params, cptDefault);
  obj.SetRestrictions({rfDontEditInPreview});
  // The parameter is cleared again so that the second refusal can come only from the restriction
  // on the object. The log still holds the one entry from the first copy, and pasting is refused
  // as well.
  params.EditRestricted = false;
  m->CopyContent(&obj, params, cptDefault);
  EXPECT_EQ(log.Calls.size(), 1u);
  EXPECT_FALSE(m->IsPasteAvailable(&obj, params, cptDefault));
}

TEST_F(Editors, FinishNotificationFiresOnce) {
  FirstEditor e(nullptr, nullptr);
  int finished = 0;
  // The callback counts its calls; the second DoFinishInPlace must not reach it, so whoever
  // listens has to set it again for another round.
  e.OnFinishInPlace = [&](rtl::TObject*, bool, bool) { ++finished; };
  e.DoFinishInPlace(nullptr, true, true);
  e.DoFinishInPlace(nullptr, true, true);
  EXPECT_EQ(finished, 1);
}

TEST(SelectedObjects, OnlyReportComponentsStaySelected) {
  TrptSelectedObjectsList list;
  TrptComponent obj(nullptr);
  rtl::TPersistent other;
  list.Add(&obj);
  // An object that is not a report component goes to the inspector's list alone, so the count
  // stays at 1 while that list holds 2.
  list.Add(&other);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(obj.IsSelected());
  EXPECT_EQ(list.InspSelectedObjects.size(), 2u);
  // Removing one object empties the inspector's list entirely, including the other entry, which
  // was not removed by name.
  list.Remove(&obj);
  EXPECT_FALSE(obj.IsSelected());
  EXPECT_TRUE(list.InspSelectedObjects.empty());
}

}  // namespace
