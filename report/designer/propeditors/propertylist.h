// The rows behind the object inspector: one item per shown property of an
// object, each holding the property's editor and, for sets and
// object-valued properties, a nested list of the members or the value's own
// properties. Several selected objects share one list whose editors write
// all of them.
#pragma once

#include <memory>
#include <vector>

#include "report/designer/propeditors/propertyeditor.h"

namespace rpt {

class TrptPropertyList;

class TrptPropertyItem {
 public:
  TrptPropertyEditor* Editor() const { return FEditor.get(); }
  TrptPropertyList* SubProperty() const { return FSubProperty.get(); }
  // Whether the inspector shows the nested list.
  bool FExpanded = false;
  std::unique_ptr<TrptPropertyEditor> FEditor;
  std::unique_ptr<TrptPropertyList> FSubProperty;
};

class TrptPropertyList {
 public:
  explicit TrptPropertyList(TrptCustomDesigner* designer);
  ~TrptPropertyList();

  // The object whose properties are listed; setting it rebuilds the list.
  rtl::TObject* Component() const { return FComponent; }
  void SetComponent(rtl::TObject* value);
  TrptCustomDesigner* Designer() const { return FDesigner; }
  // The list holding the item that owns this nested list; none at the top.
  TrptPropertyList* Parent() const { return FParent; }

  int Count() const { return int(FItems.size()); }
  TrptPropertyItem* Items(int index) const { return FItems[size_t(index)].get(); }
  TrptPropertyItem* Add();
  // Takes an item out of the list (its editor and nested list go with it).
  std::unique_ptr<TrptPropertyItem> Extract(int index);
  void Append(std::unique_ptr<TrptPropertyItem> item);

  // The editor of one property of `object`: the registry's choice, else
  // `defaultClass`; nothing when the registry hides the property.
  std::unique_ptr<TrptPropertyEditor> CreatePropertyEditor(const rtl::TClassInfo* defaultClass,
                                                           rtl::TObject* object,
                                                           const rtl::TPropInfo* prop);

  // One list whose editors edit all `objects` together: the properties
  // every object has, of the same kind, type and name, whose editors allow
  // several objects. Nothing for no objects.
  static std::unique_ptr<TrptPropertyList> MergePropertyLists(
      const std::vector<rtl::TObject*>& objects, TrptCustomDesigner* designer);

 private:
  void Fill();
  // Keeps the items that `other` has too (see MergePropertyLists).
  void Reduce(const TrptPropertyList& other);
  // Adds the objects and properties of `other`'s editors (item for item,
  // nested lists too) to this list's editors.
  void Bind(const TrptPropertyList& other);

  rtl::TObject* FComponent = nullptr;
  TrptCustomDesigner* FDesigner;
  TrptPropertyList* FParent = nullptr;
  std::vector<std::unique_ptr<TrptPropertyItem>> FItems;
};

}  // namespace rpt
