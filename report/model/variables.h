// Report variables: an ordered list of named values grouped in categories
// (an entry whose name begins with one blank heads a category), kept in
// templates and in stand-alone variables files; and the script engine's
// associative array of variants. Both lists are metered stores
// (platform/rtl/storemeter.h): a meter counting on the thread is asked
// before a variable's name or value is set.
#pragma once

#include <unordered_map>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/storemeter.h"
#include "platform/rtl/variant.h"
#include "report/model/collections.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptVariable : public TrptCollectionItem {
  RTL_CLASS(TrptVariable)
 public:
  explicit TrptVariable(rtl::TCollection* collection);

  const String& Name() const { return FName; }
  void SetName(const String& value);
  const rtl::Variant& Value() const { return FValue; }
  void SetValue(const rtl::Variant& value);
  bool IsCategory() const { return FName.startsWith(QLatin1Char(' ')); }

  // The name, or the item's unique "rptUIN" name while it has none.
  String InheritedName() const override;
  void Assign(rtl::TPersistent* source) override;
  // What the variable keeps: its name, its value and the entry.
  qint64 HeldBytes(std::unordered_set<const void*>& seen) const;

 private:
  // Asks the meter of the list the variable is in before it grows.
  void Growing(qint64 bytes);

  String FName;
  rtl::Variant FValue = rtl::Variant::FromNull();
};

class TrptVariables : public TrptCollection, public rtl::TMeteredStore {
  RTL_CLASS(TrptVariables)
 public:
  TrptVariables();
  ~TrptVariables() override;

  qint64 HeldBytes(std::unordered_set<const void*>& seen) const override;

  TrptVariable* Add() { return static_cast<TrptVariable*>(TrptCollection::Add()); }
  TrptVariable* Insert(int index) {
    return static_cast<TrptVariable*>(TrptCollection::Insert(index));
  }
  TrptVariable* Items(int index) const {
    return static_cast<TrptVariable*>(TrptCollection::Items(index));
  }

  // First entry named `name` ignoring case; -1 when none. Looked up in an
  // index of the names kept beside the list, so a script setting thousands
  // of new variables does not search the whole list for each.
  int IndexOf(const String& name) const;
  // The value of the named entry; Null when there is none.
  rtl::Variant Variables(const String& name) const;
  // Sets the value of the named entry, or appends a new variable.
  void SetVariables(const String& name, const rtl::Variant& value);

  void GetCategoriesList(rtl::TStrings& list, bool clearList = true) const;
  void GetVariablesList(const String& category, rtl::TStrings& list) const;
  void DeleteCategory(const String& name);
  void DeleteVariable(const String& name);
  void AddVariable(const String& category, const String& name, const rtl::Variant& value);

  void LoadFromFile(const String& fileName);
  void LoadFromStream(rtl::TStream& stream);
  void LoadFromXMLItem(TrptXMLItem* item, bool oldXMLFormat);
  void SaveToFile(const String& fileName);
  void SaveToStream(rtl::TStream& stream);
  void SaveToXMLItem(TrptXMLItem* item);

 protected:
  void Notify(rtl::TCollectionItem* item, rtl::TCollectionNotification action) override;
  void Reordered() override { ForgetNameIndex(); }

 private:
  friend class TrptVariable;
  void RebuildNameIndex() const;
  void ForgetNameIndex() const;
  // `item` was renamed from `oldName`.
  void Renamed(const TrptVariable* item, const String& oldName);

  int IndexOfCategory(const String& category) const;
  // End of the range that starts after entry `from`: the next category
  // entry or entry without name, else Count.
  int RangeEnd(int from) const;

  // Where the first entry of each name (case folded) stands. Entries added
  // last and named last join it; deletions, other renames and moves have it
  // built again at the next lookup. Names without text are not in it: they
  // are looked for in the list.
  mutable std::unordered_map<String, int> FNameIndex;
  mutable bool FNameIndexValid = false;
};

namespace variables {

// The script engine's key/value pairs; keys are compared as text ignoring
// case. (Named apart from the growable arrays of the same library name.)
class TrptArray : public rtl::TCollection, public rtl::TMeteredStore {
  RTL_CLASS(TrptArray)
 public:
  TrptArray();
  ~TrptArray() override;

  qint64 HeldBytes(std::unordered_set<const void*>& seen) const override;

  TrptVariable* Items(int index) const {
    return static_cast<TrptVariable*>(rtl::TCollection::Items(index));
  }
  int IndexOf(const rtl::Variant& key) const;
  rtl::Variant Variables(const rtl::Variant& key) const;
  void SetVariables(const rtl::Variant& key, const rtl::Variant& value);
};

}  // namespace variables

}  // namespace rpt
