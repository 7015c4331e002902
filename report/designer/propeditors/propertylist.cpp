/*
 * Builds the inspector's rows from run-time type information and merges the rows of several
 * selected objects into one list. Giving a list its object clears it and runs Fill, which picks an
 * editor for each readable property and builds nested lists for sets and object values.
 * MergePropertyLists builds one such list per object, cuts the first down to the rows it shares
 * with the others, and binds their objects to its editors. A list owns its items, and an item owns
 * its editor and nested list; parents and edited objects are plain pointers.
 */
#include "report/designer/propeditors/propertylist.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "report/model/registries.h"

namespace rpt {

namespace {

// Nested object lists deeper than this are not built (a value that holds
// itself would otherwise nest without end).
constexpr int kMaxDepth = 8;

// Counts the parents above a list: 0 for a top list, 1 for one nested in it. Fill uses this to
// stop at kMaxDepth, so FParent must be set before a nested list is filled.
int Depth(const TrptPropertyList* list) {
  int depth = 0;
  for (; list->Parent(); list = list->Parent()) ++depth;
  return depth;
}

// Null means the kind has no default editor. Class kinds end there too: Fill chooses for them from
// the declared class and the current value.
const rtl::TClassInfo* DefaultEditorClass(rtl::TTypeKind kind) {
  switch (kind) {
    case rtl::tkInteger:
    case rtl::tkInt64:
      return TrptIntegerProperty::StaticClass();
    case rtl::tkChar:
    case rtl::tkWChar:
      return TrptCharProperty::StaticClass();
    case rtl::tkEnumeration:
      return TrptEnumProperty::StaticClass();
    case rtl::tkFloat:
      return TrptFloatProperty::StaticClass();
    case rtl::tkString:
    case rtl::tkLString:
    case rtl::tkWString:
    case rtl::tkUString:
      return TrptStringProperty::StaticClass();
    case rtl::tkSet:
      return TrptSetProperty::StaticClass();
    default:
      return nullptr;
  }
}

// Whether two items stand for the same property (see MergePropertyLists).
bool SameProperty(const TrptPropertyItem& a, const TrptPropertyItem& b) {
  const rtl::TTypeInfo* ta = a.Editor()->PropType();
  const rtl::TTypeInfo* tb = b.Editor()->PropType();
  if (!ta || !tb || ta->Kind != tb->Kind || ta->Name != tb->Name) return false;
  if (a.Editor()->GetName() != b.Editor()->GetName()) return false;
  const TrptPropertyList* la = a.SubProperty();
  const TrptPropertyList* lb = b.SubProperty();
  // Without two nested lists to compare, type and name decide. Otherwise both must stand on
  // objects of exactly the same class, because Bind goes on to pair their rows.
  if (!la || !lb || !la->Component() || !lb->Component()) return true;
  return la->Component()->ClassType() == lb->Component()->ClassType();
}

}  // namespace

TrptPropertyList::TrptPropertyList(TrptCustomDesigner* designer) : FDesigner(designer) {}

TrptPropertyList::~TrptPropertyList() = default;

// The pointer stays good while the list grows, since the vector moves only the owning pointers.
// The new item has no editor yet; the caller must set one, as Reduce and Bind use it unchecked.
TrptPropertyItem* TrptPropertyList::Add() {
  FItems.push_back(std::make_unique<TrptPropertyItem>());
  return FItems.back().get();
}

// The index is not checked. A nested list inside the item still points to this list as its parent
// until Append puts the item elsewhere.
std::unique_ptr<TrptPropertyItem> TrptPropertyList::Extract(int index) {
  std::unique_ptr<TrptPropertyItem> item = std::move(FItems[size_t(index)]);
  FItems.erase(FItems.begin() + index);
  return item;
}

void TrptPropertyList::Append(std::unique_ptr<TrptPropertyItem> item) {
  if (item->FSubProperty) item->FSubProperty->FParent = this;
  FItems.push_back(std::move(item));
}

// Items and editors of the former object are destroyed first, so pointers to them end here. Null
// leaves an empty list.
void TrptPropertyList::SetComponent(rtl::TObject* value) {
  FComponent = value;
  FItems.clear();
  if (value) Fill();
}

std::unique_ptr<TrptPropertyEditor> TrptPropertyList::CreatePropertyEditor(
    const rtl::TClassInfo* defaultClass, rtl::TObject* object, const rtl::TPropInfo* prop) {
  const TrptPropertyEditorCollection& registry = GetPropertyEditorRegistry();
  const int index = registry.GetPropertyEditor(prop->PropType, object, prop->Name);
  const rtl::TClassInfo* cls = defaultClass;
  if (index >= 0) {
    cls = registry.GetPropertyEditorItem(index)->EditorClass;
    // A registered entry without a class hides the property, even where a default editor exists.
    if (!cls) return nullptr;
  }
  if (!cls) return nullptr;
  std::unique_ptr<TrptPropertyEditor> editor = TrptPropertyEditor::Create(cls, FDesigner);
  editor->AddObject(object, prop);
  return editor;
}

void TrptPropertyList::Fill() {
  std::vector<const rtl::TPropInfo*> props;
  for (const rtl::TPropInfo* p : FComponent->ClassType()->Properties())
    if (p->PropType && p->PropType->Kind != rtl::tkUnknown && p->Readable()) props.push_back(p);
  // Rows are ordered by name whatever the letter case; names that compare equal keep the order in
  // which the class lists them.
  std::stable_sort(props.begin(), props.end(),
                   [](const rtl::TPropInfo* a, const rtl::TPropInfo* b) {
                     return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
                   });

  for (const rtl::TPropInfo* prop : props) {
    const rtl::TTypeInfo* type = prop->PropType;
    const rtl::TClassInfo* defaultClass = DefaultEditorClass(type->Kind);
    std::unique_ptr<TrptPropertyList> nested;
    if (type->Kind == rtl::tkSet) {
      // One row per member the set can hold.
      const rtl::TTypeInfo* element = type->BaseType ? type->BaseType : type;
      nested = std::make_unique<TrptPropertyList>(FDesigner);
      // Assigned directly, because SetComponent would fill the nested list with the object's own
      // properties instead of the set's members.
      nested->FComponent = FComponent;
      // Both bounds are included: an element type running from 0 to 3 gives four rows. Their
      // editors all share the same property and differ only in FElement.
      for (rtl::Int64 v = element->MinValue; v <= element->MaxValue; ++v) {
        auto editor = std::make_unique<TrptSetElementProperty>();
        editor->SetDesigner(FDesigner);
        editor->FElement = int(v);
        editor->AddObject(FComponent, prop);
        nested->Add()->FEditor = std::move(editor);
      }
    } else if (type->Kind == rtl::tkClass && type->ClassType) {
      rtl::TObject* value = rtl::GetObjectProp(FComponent, *prop);
      auto* valueComponent = dynamic_cast<rtl::TComponent*>(value);
      // An empty component property, or one holding a component that is not a subcomponent, is a
      // reference chosen by name. A subcomponent falls through and is expanded like other
      // persistent values.
      if (type->ClassType->InheritsFrom(rtl::TComponent::StaticClass()) &&
          (!value ||
           (valueComponent && !valueComponent->ComponentStyle().Contains(rtl::csSubComponent)))) {
        defaultClass = TrptComponentProperty::StaticClass();
      } else if (type->ClassType->InheritsFrom(rtl::TPersistent::StaticClass())) {
        defaultClass = TrptClassProperty::StaticClass();
        if (value && Depth(this) < kMaxDepth) {
          nested = std::make_unique<TrptPropertyList>(FDesigner);
          // The parent comes before SetComponent, which fills at once and measures its depth
          // through it. With a limit of 8, a list at depth 7 still expands its object values and
          // one at depth 8 does not.
          nested->FParent = this;
          nested->SetComponent(value);
          if (nested->Count() == 0) nested.reset();
        }
      }
    }
    // The registry may replace the default chosen above, so whether nested rows are kept is
    // decided from the editor actually created.
    std::unique_ptr<TrptPropertyEditor> editor =
        CreatePropertyEditor(defaultClass, FComponent, prop);
    if (!editor) continue;
    // A row whose editor opens no nested rows has none: objects whose
    // values differ in class (fills of two kinds) then still share it.
    if (nested && !editor->GetAttributes().Contains(paSubProperties)) nested.reset();
    TrptPropertyItem* item = Add();
    item->FEditor = std::move(editor);
    if (nested) {
      nested->FParent = this;
      item->FSubProperty = std::move(nested);
    }
  }
}

void TrptPropertyList::Reduce(const TrptPropertyList& other) {
  std::erase_if(FItems, [&other](const std::unique_ptr<TrptPropertyItem>& item) {
    // An editor that does not allow several objects loses its row even when the other list has the
    // same one.
    if (!item->Editor()->GetAttributes().Contains(paMultiSelect)) return true;
    return std::none_of(
        other.FItems.begin(), other.FItems.end(),
        [&item](const std::unique_ptr<TrptPropertyItem>& o) { return SameProperty(*item, *o); });
  });
}

// Objects are added behind those already in each editor, so the first selected object stays at
// index 0, the one whose value is shown.
void TrptPropertyList::Bind(const TrptPropertyList& other) {
  for (const auto& item : FItems) {
    auto match = std::find_if(
        other.FItems.begin(), other.FItems.end(),
        [&item](const std::unique_ptr<TrptPropertyItem>& o) { return SameProperty(*item, *o); });
    if (match == other.FItems.end()) continue;
    const TrptPropertyEditor* source = (*match)->Editor();
    for (int i = 0; i < source->ObjectCount(); ++i)
      item->Editor()->AddObject(source->Objects(i), source->Props(i));
    if (item->SubProperty() && (*match)->SubProperty())
      item->SubProperty()->Bind(*(*match)->SubProperty());
  }
}

std::unique_ptr<TrptPropertyList> TrptPropertyList::MergePropertyLists(
    const std::vector<rtl::TObject*>& objects, TrptCustomDesigner* designer) {
  if (objects.empty()) return nullptr;
  std::vector<std::unique_ptr<TrptPropertyList>> lists;
  for (rtl::TObject* object : objects) {
    lists.push_back(std::make_unique<TrptPropertyList>(designer));
    lists.back()->SetComponent(object);
  }
  TrptPropertyList& first = *lists.front();
  // A single object skips both loops and so keeps the rows that do not allow several objects. With
  // more, the first list is cut against all the others before anything is bound.
  for (size_t i = 1; i < lists.size(); ++i) first.Reduce(*lists[i]);
  for (size_t i = 1; i < lists.size(); ++i) {
    lists[i]->Reduce(first);
    first.Bind(*lists[i]);
    // The list can go now: Bind copied plain object and property pointers, none of which it owned.
    lists[i].reset();
  }
  return std::move(lists.front());
}

}  // namespace rpt
