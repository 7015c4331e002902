// Collections whose items keep a name across report inheritance: an item of
// a descendant report finds its counterpart in the ancestor's collection by
// its inherited name.
#pragma once

#include "platform/rtl/classes.h"

namespace rpt {

using rtl::String;

class TrptCollectionItem : public rtl::TCollectionItem {
  RTL_CLASS(TrptCollectionItem)
 public:
  // Items whose unique name is not stored.
  explicit TrptCollectionItem(rtl::TCollection* collection);

  // "rptUIN" and the unique index in the base; items with names of their
  // own return their name.
  virtual String InheritedName() const;
  virtual void SetInheritedName(const String& value);
  // Whether the unique index is written to templates and given to new items.
  virtual bool IsUniqueNameStored() const { return FUniqueNameStored; }

  int UniqueIndex = 0;
  bool IsInherited = false;

 protected:
  // Classes whose items store their unique name pass true: the item gets its
  // unique index before it joins the collection.
  TrptCollectionItem(rtl::TCollection* collection, bool uniqueNameStored);

 private:
  TrptCollectionItem(rtl::TCollection* collection, bool uniqueNameStored, int uniqueIndex);
  static int NextUniqueIndex(const rtl::TCollection* collection);
  bool FUniqueNameStored = false;
};

class TrptCollection : public rtl::TCollection {
  RTL_CLASS(TrptCollection)
 public:
  explicit TrptCollection(const rtl::TClassInfo* itemClass);

  // The first item whose inherited name equals `name` exactly; nullptr when none.
  TrptCollectionItem* FindByName(const String& name) const;

  // Extension points of the binary property form; nothing in the base.
  virtual void SerializeProperties(rtl::TFiler* writer, TrptCollection* ancestor,
                                   rtl::TComponent* owner);
  virtual void DeserializeProperties(const String& propName, rtl::TFiler* reader,
                                     TrptCollection* ancestor);
};

}  // namespace rpt
