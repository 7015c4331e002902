// The component model: ownership, names, free notification and collections.
#include "platform/rtl/classes.h"

#include <gtest/gtest.h>

#include "platform/rtl/componentcost.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"

using namespace rtl;

namespace model {

// Records the notifications it receives and the order of destruction.
class TWatcher : public TComponent {
  RTL_CLASS(TWatcher)
 public:
  TWatcher(TComponent* owner, std::vector<String>* log = nullptr,
           std::vector<String>* notices = nullptr)
      : TComponent(owner), Log(log), Notices(notices) {}
  // Runs before the TComponent destructor, so Name() still works here, and an owner logs itself
  // ahead of the components its base class then frees.
  ~TWatcher() override {
    if (Log) Log->push_back("free " + Name());
  }
  // A borrowed pointer that Notification clears. Setting it registers nothing, so a test calls
  // FreeNotification on the target as well.
  TComponent* Linked = nullptr;
  // Both logs are optional and borrowed. They must outlive the watcher, because the destructor
  // writes to Log and Notification to Notices.
  std::vector<String>* Log;
  std::vector<String>* Notices;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    // The name is read at the time of the call. A component inserted by its own constructor has no
    // name yet, so its entry ends in a blank: "Form: insert ".
    if (Notices)
      Notices->push_back(Name() + (op == opInsert ? ": insert " : ": remove ") + c->Name());
    if (op == opRemove && c == Linked) Linked = nullptr;
  }
};

class TItem : public TCollectionItem {
  RTL_CLASS(TItem)
 public:
  using TCollectionItem::TCollectionItem;
  String Caption;
  // Copies from another TItem. Any other source, null included, fails the cast and goes to the
  // base class, which raises EConvertError for an unrelated class.
  void Assign(TPersistent* source) override {
    if (auto* i = dynamic_cast<TItem*>(source)) {
      Caption = i->Caption;
      return;
    }
    TCollectionItem::Assign(source);
  }
};

class TCountingCollection : public TCollection {
  RTL_CLASS(TCountingCollection)
 public:
  // The item class given here decides what Add and Insert create, which is what lets the tests
  // cast their results to TItem without a check.
  TCountingCollection() : TCollection(TItem::StaticClass()) {}
  int Updates = 0;
  std::vector<TCollectionNotification> Notes;

 protected:
  void Update(TCollectionItem*) override { ++Updates; }
  void Notify(TCollectionItem* item, TCollectionNotification n) override {
    // Items are announced once they are whole.
    if (n == cnAdded) {
      // While the TCollectionItem constructor runs, the object is not a TItem yet and this cast
      // would give null. It succeeds only if the collection announces the item after construction
      // has finished.
      EXPECT_NE(dynamic_cast<TItem*>(item), nullptr);
    }
    Notes.push_back(n);
  }
};

RTL_CLASS_INFO(TWatcher, TComponent)
void TWatcher::DescribeClass(TClassBuilder<TWatcher>&) {}
RTL_CLASS_INFO(TItem, TCollectionItem)
void TItem::DescribeClass(TClassBuilder<TItem>& c) { c.Property("Caption", &TItem::Caption); }
RTL_CLASS_INFO(TCountingCollection, TCollection)
void TCountingCollection::DescribeClass(TClassBuilder<TCountingCollection>&) {}

}  // namespace model

using namespace model;

TEST(Component, OwnerFreesItsComponentsLastFirst) {
  std::vector<String> log;
  {
    TWatcher owner(nullptr, &log);
    owner.SetName("Owner");
    auto* a = new TWatcher(&owner, &log);
    a->SetName("A");
    auto* b = new TWatcher(&owner, &log);
    b->SetName("B");
    auto* a1 = new TWatcher(a, &log);
    a1->SetName("A1");
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.FindComponent("b"), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
  }
  // The owner logs from its own destructor before the base class frees anything. B was added after
  // A and goes first; A then logs itself before its own component A1.
  EXPECT_EQ(log, (std::vector<String>{"free Owner", "free B", "free A", "free A1"}));
}

TEST(Component, NamesAreValidatedAndUniquePerOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Button1");
  EXPECT_THROW(b->SetName("button1"), EComponentError);
  // A leading digit, a blank, a letter outside ASCII and a hyphen are each refused; the leading
  // underscore below is accepted.
  for (const char* bad : {"1abc", "a b", "ą", "a-b"})
    EXPECT_THROW(b->SetName(QString::fromUtf8(bad)), EComponentError) << bad;
  b->SetName("_Button2");
  a->SetName("BUTTON1");  // a new case of its own name is fine
  EXPECT_EQ(a->Name(), "BUTTON1");
  a->SetName("");
  // Component a has an empty name now, yet a search for the empty name finds nothing.
  EXPECT_EQ(owner.FindComponent(""), nullptr);
}

// An owner that lets its components share names.
class TLenientOwner : public TComponent {
 public:
  using TComponent::TComponent;

 protected:
  // The owner is asked about a rename through this virtual method. Doing nothing here accepts
  // equal names, which the default check refuses with EComponentError.
  void ValidateRename(TComponent*, const String&, const String&) override {}
};

// When the component found under a name is freed, renamed or removed, the lookup must go on to the
// next one with that name, in the order they were added.
TEST(Component, EqualNamesStayFindableOneAfterAnother) {
  TLenientOwner owner(nullptr);
  std::vector<TComponent*> same;
  for (int i = 0; i < 3; ++i) {
    same.push_back(new TComponent(&owner));
    same.back()->SetName("Twin");
  }
  EXPECT_EQ(owner.FindComponent("TWIN"), same[0]);
  delete same[0];
  EXPECT_EQ(owner.FindComponent("twin"), same[1]);
  same[1]->SetName("Other");
  EXPECT_EQ(owner.FindComponent("Twin"), same[2]);
  EXPECT_EQ(owner.FindComponent("Other"), same[1]);
  owner.RemoveComponent(same[2]);
  EXPECT_EQ(owner.FindComponent("Twin"), nullptr);
  delete same[2];
  same[1]->SetName("Twin");
  EXPECT_EQ(owner.FindComponent("Twin"), same[1]);
}

TEST(Component, FreeNotificationClearsReferencesAcrossOwners) {
  TComponent form1(nullptr), form2(nullptr);
  auto* watcher = new TWatcher(&form1);
  auto* target = new TComponent(&form2);
  watcher->Linked = target;
  // The target belongs to form2 and the watcher to form1, so without this registration the watcher
  // would not hear of the removal.
  target->FreeNotification(watcher);
  delete target;
  EXPECT_EQ(watcher->Linked, nullptr);
  EXPECT_EQ(form2.ComponentCount(), 0);

  // Freeing the watcher first leaves no dangling registration behind.
  auto* target2 = new TComponent(&form2);
  auto* watcher2 = new TWatcher(&form1);
  target2->FreeNotification(watcher2);
  delete watcher2;
  delete target2;  // must not touch the freed watcher
  SUCCEED();
}

TEST(Component, RemovalsReachTheOwnerAndWhoAskedOnly) {
  std::vector<String> notices;
  TWatcher form(nullptr, nullptr, &notices);
  form.SetName("Form");
  auto* watcher = new TWatcher(&form, nullptr, &notices);
  watcher->SetName("Watcher");
  auto* bystander = new TWatcher(&form, nullptr, &notices);
  bystander->SetName("Bystander");
  auto* target = new TComponent(&form);
  target->SetName("Target");
  watcher->Linked = target;
  target->FreeNotification(watcher);  // same owner: asked all the same
  notices.clear();
  delete target;
  EXPECT_EQ(watcher->Linked, nullptr);
  // The registered watcher is told before the owner, once each, and the bystander under the same
  // owner hears nothing.
  EXPECT_EQ(notices, (std::vector<String>{"Watcher: remove Target", "Form: remove Target"}));

  // Inserts are told to the new owner alone.
  notices.clear();
  auto* late = new TComponent(&form);
  late->SetName("Late");
  EXPECT_EQ(notices, (std::vector<String>{"Form: insert "}));
}

TEST(Component, AComponentMovingOnIsDroppedUnderItsOldOwnerOnly) {
  TComponent form1(nullptr), form2(nullptr), form3(nullptr);
  auto* target = new TComponent(&form1);
  auto* sibling = new TWatcher(&form1);
  auto* nested = new TWatcher(sibling);  // under the old owner, one level down
  auto* stranger = new TWatcher(&form2);
  for (TWatcher* w : {sibling, nested, stranger}) {
    w->Linked = target;
    target->FreeNotification(w);
  }
  // InsertComponent takes the target away from form1 by itself. The watchers under the old owner,
  // sibling and nested alike, are told of a removal although the target lives on.
  form3.InsertComponent(target);
  EXPECT_EQ(target->Owner(), &form3);
  EXPECT_EQ(sibling->Linked, nullptr);
  EXPECT_EQ(nested->Linked, nullptr);
  EXPECT_EQ(stranger->Linked, target);  // it still exists: the reference holds
  delete target;
  // The stranger's registration outlived the move, so the real deletion still reaches it.
  EXPECT_EQ(stranger->Linked, nullptr);
}

TEST(Collection, AddsDeletesMovesAndAssigns) {
  TCountingCollection list;
  auto* first = static_cast<TItem*>(list.Add());
  first->Caption = "first";
  auto* second = static_cast<TItem*>(list.Add());
  second->Caption = "second";
  auto* inserted = static_cast<TItem*>(list.Insert(0));
  inserted->Caption = "zero";
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemAs<TItem>(0)->Caption, "zero");
  EXPECT_EQ(first->Index(), 1);
  EXPECT_NE(first->ID(), second->ID());
  EXPECT_EQ(list.FindItemID(second->ID()), second);

  // Moves second to the front: second, zero, first. The copy below therefore ends with "first".
  second->SetIndex(0);
  EXPECT_EQ(list.ItemAs<TItem>(0)->Caption, "second");

  TCountingCollection copy;
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.ItemAs<TItem>(2)->Caption, "first");

  // Frees second, leaving zero and first at indexes 0 and 1, so index 2 is out of range.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Items(2), EListError);
  delete first;  // an item freed on its own leaves its collection
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Notes.front(), cnAdded);
  EXPECT_GT(list.Updates, 0);
}

TEST(Collection, UpdatesAreBatched) {
  TCountingCollection list;
  list.BeginUpdate();
  for (int i = 0; i < 5; ++i) list.Add();
  EXPECT_EQ(list.Updates, 0);
  list.EndUpdate();
  EXPECT_EQ(list.Updates, 1);
}

// A report's reload clears collections of a million items: each way of
// emptying one looks at every entry a few times at most, not at the whole
// list for each item (which would walk 50 million entries for 10,000).
TEST(Collection, EmptyingLooksAtEachEntryOnce) {
  constexpr int kItems = 10000;
  // The list is passed as a unique_ptr by reference so that one of the ways can free it; it is
  // null afterwards and the count check is skipped.
  const struct {
    const char* Name;
    void (*Empty)(std::unique_ptr<TCountingCollection>& list);
  } ways[] = {
      {"cleared", [](std::unique_ptr<TCountingCollection>& list) { list->Clear(); }},
      {"freed", [](std::unique_ptr<TCountingCollection>& list) { list.reset(); }},
      {"deleted from the end",
       [](std::unique_ptr<TCountingCollection>& list) {
         while (list->Count() > 0) list->Delete(list->Count() - 1);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Name);
    auto list = std::make_unique<TCountingCollection>();
    for (int i = 0; i < kItems; ++i) static_cast<TItem*>(list->Add())->Caption = String::number(i);
    // The counter keeps running across lists, so the test takes the difference and leaves out any
    // walking done while filling.
    const std::uint64_t before = CollectionEntriesWalked();
    way.Empty(list);
    EXPECT_LE(CollectionEntriesWalked() - before, std::uint64_t(2 * kItems));
    if (list) {
      EXPECT_EQ(list->Count(), 0);
    }
  }
}

TEST(Persistent, AssignOfUnrelatedClassesRaises) {
  TItem item(nullptr);
  TComponent comp(nullptr);
  EXPECT_THROW(item.Assign(&comp), EConvertError);
}

TEST(Component, NameLookupFollowsRenamesMovesAndFrees) {
  TComponent form(nullptr), other(nullptr);
  std::vector<TComponent*> made;
  for (int i = 0; i < 2000; ++i) {
    auto* c = new TComponent(&form);
    c->SetName(QStringLiteral("Obj%1").arg(i));
    made.push_back(c);
  }
  EXPECT_EQ(form.FindComponent("obj1999"), made[1999]);
  made[5]->SetName("Renamed");
  EXPECT_EQ(form.FindComponent("Obj5"), nullptr);
  EXPECT_EQ(form.FindComponent("RENAMED"), made[5]);
  made[6]->SetName("Obj5");  // the freed name can be taken again
  EXPECT_EQ(form.FindComponent("obj5"), made[6]);
  form.RemoveComponent(made[7]);
  other.InsertComponent(made[7]);
  EXPECT_EQ(form.FindComponent("Obj7"), nullptr);
  EXPECT_EQ(other.FindComponent("Obj7"), made[7]);
  auto* clash = new TComponent(&other);
  clash->SetName("Obj8");
  // The refused insertion must leave clash with its old owner, as the last line checks.
  EXPECT_THROW(form.InsertComponent(clash), EComponentError);  // form already has Obj8
  delete made[8];
  EXPECT_EQ(form.FindComponent("Obj8"), nullptr);
  // 2000 were made; made[7] moved to the other form, made[8] was freed, and the refused clash
  // added nothing.
  EXPECT_EQ(form.ComponentCount(), 1998);
  EXPECT_EQ(clash->Owner(), &other);
}
