/*
 * Keeps named values in list order, where a category is simply an entry whose name starts with a
 * blank and the entries behind it belong to it. Lookups by name use a hash index built on demand;
 * Notify and Renamed either extend it or drop it, so changes to entries must reach them. Loading
 * and saving turn entries into text through the XML serializer, one "item" node each. The script
 * array at the end stores the same entry type but searches its list directly.
 */
#include "report/model/variables.h"

#include <utility>

#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/model/serializer.h"
#include "report/model/xmldocument.h"

namespace rpt {

RTL_CLASS_INFO(TrptVariable, TrptCollectionItem)
void TrptVariable::DescribeClass(rtl::TClassBuilder<TrptVariable>& c) {
  c.Property("Name", &TrptVariable::Name, &TrptVariable::SetName);
  c.Property("Value", &TrptVariable::Value, &TrptVariable::SetValue);
}

RTL_CLASS_INFO(TrptVariables, TrptCollection)
void TrptVariables::DescribeClass(rtl::TClassBuilder<TrptVariables>&) {}

TrptVariable::TrptVariable(rtl::TCollection* collection) : TrptCollectionItem(collection) {}

// The cast finds the store in either list class; for a variable in no collection, or in one that
// is not metered, it yields null and nothing is reported.
void TrptVariable::Growing(qint64 bytes) {
  if (!rtl::tStoreMeter) return;
  if (auto* store = dynamic_cast<rtl::TMeteredStore*>(Collection())) store->Growing(bytes);
}

// The name and the value are shared with the code that made them.
void TrptVariable::SetName(const String& value) {
  // Comes before the exchange, so if it throws, the name and the list's index are still the old
  // ones.
  Growing(rtl::kStoredEntryBytes);
  // Renamed reads the new name from the item and needs the old one to tell a first naming from a
  // rename, so the field must change first and the old text be kept.
  const String old = std::exchange(FName, value);
  if (auto* list = dynamic_cast<TrptVariables*>(Collection())) list->Renamed(this, old);
}

void TrptVariable::SetValue(const rtl::Variant& value) {
  // Passes zero because the entry already exists; what the value itself holds is counted in
  // HeldBytes.
  Growing(0);
  FValue = value;
}

qint64 TrptVariable::HeldBytes(std::unordered_set<const void*>& seen) const {
  return rtl::kStoredEntryBytes + qint64(rtl::TextHeldBytes(FName, seen)) +
         qint64(rtl::VarHeldBytes(FValue, seen));
}

namespace {

// The cast relies on both list classes handing TrptVariable's class to their base constructor. One
// `seen` set runs through all entries, so text shared between them can be counted once.
qint64 VariablesHeldBytes(const rtl::TCollection& list, std::unordered_set<const void*>& seen) {
  qint64 bytes = 0;
  for (int i = 0; i < list.Count(); ++i)
    bytes += static_cast<const TrptVariable*>(list.Items(i))->HeldBytes(seen);
  return bytes;
}

}  // namespace

String TrptVariable::InheritedName() const {
  return FName.isEmpty() ? TrptCollectionItem::InheritedName() : FName;
}

// Follows the order of SetName: meter, name, index, then the value. A source of another class goes
// to the base.
void TrptVariable::Assign(rtl::TPersistent* source) {
  if (auto* v = dynamic_cast<TrptVariable*>(source)) {
    Growing(rtl::kStoredEntryBytes);
    const String old = std::exchange(FName, v->FName);
    if (auto* list = dynamic_cast<TrptVariables*>(Collection())) list->Renamed(this, old);
    FValue = v->FValue;
    IsInherited = v->IsInherited;
    return;
  }
  TrptCollectionItem::Assign(source);
}

TrptVariables::TrptVariables() : TrptCollection(TrptVariable::StaticClass()) {}
// Done here because the entries still exist and HeldBytes still resolves to this class; base
// destructors run later.
TrptVariables::~TrptVariables() { LeaveMeter(); }

qint64 TrptVariables::HeldBytes(std::unordered_set<const void*>& seen) const {
  return VariablesHeldBytes(*this, seen);
}

namespace {

bool SameText(const String& a, const String& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

int TrptVariables::IndexOf(const String& name) const {
  if (name.isEmpty()) {
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->Name().isEmpty()) return i;
    return -1;
  }
  const String key = name.toCaseFolded();
  if (!FNameIndexValid) RebuildNameIndex();
  const auto it = FNameIndex.find(key);
  return it == FNameIndex.end() ? -1 : it->second;
}

void TrptVariables::RebuildNameIndex() const {
  FNameIndex.clear();
  FNameIndex.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TrptVariable* v = Items(i);
    // The walk goes forward and try_emplace keeps a key already there, so with "Total" at 2 and
    // "TOTAL" at 5 the index says 2.
    if (!v->Name().isEmpty()) FNameIndex.try_emplace(v->Name().toCaseFolded(), i);
  }
  FNameIndexValid = true;
}

void TrptVariables::ForgetNameIndex() const {
  FNameIndex.clear();
  FNameIndexValid = false;
}

// A new entry joins at the end of the list: it is the first of its name
// only when no entry before has the name.
void TrptVariables::Notify(rtl::TCollectionItem* item, rtl::TCollectionNotification action) {
  TrptCollection::Notify(item, action);
  if (!FNameIndexValid) return;
  const int last = Count() - 1;
  // An insertion before the end shifts the stored positions: a new entry at 1 moves the old 1 to
  // 2. Deletions drop the index as well.
  if (action != rtl::cnAdded || last < 0 || Items(last) != item) {
    ForgetNameIndex();
    return;
  }
  const auto* v = static_cast<const TrptVariable*>(item);
  if (!v->Name().isEmpty()) FNameIndex.try_emplace(v->Name().toCaseFolded(), last);
}

// Naming the last entry, as setting a new variable does, adds its name;
// any other rename may change which entry comes first for the old name.
void TrptVariables::Renamed(const TrptVariable* item, const String& oldName) {
  if (!FNameIndexValid) return;
  const int last = Count() - 1;
  // If "A" at 0 becomes "B" while another "A" stands at 3, the first "A" is now 3, which the index
  // can't tell without a new walk.
  if (!oldName.isEmpty() || last < 0 || Items(last) != item) {
    ForgetNameIndex();
    return;
  }
  if (!item->Name().isEmpty()) FNameIndex.try_emplace(item->Name().toCaseFolded(), last);
}

// A missing variable and one that holds Null give the same result; IndexOf tells them apart.
rtl::Variant TrptVariables::Variables(const String& name) const {
  const int i = IndexOf(name);
  return i < 0 ? rtl::Variant::FromNull() : Items(i)->Value();
}

void TrptVariables::SetVariables(const String& name, const rtl::Variant& value) {
  const int i = IndexOf(name);
  if (i >= 0) {
    Items(i)->SetValue(value);
    return;
  }
  // The new entry is last and unnamed, so SetName adds one key to a valid index instead of
  // dropping it.
  TrptVariable* v = Add();
  v->SetName(name);
  v->SetValue(value);
}

int TrptVariables::IndexOfCategory(const String& category) const {
  // Callers pass the category without its blank: "Sales" finds the entry " Sales".
  const String name = QLatin1Char(' ') + category;
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), name)) return i;
  return -1;
}

// With " A", "x", "y", " B", "z", from 0 gives 3 and from 3 gives 5. From -1 covers the entries
// ahead of the first category, here none, and gives 0.
int TrptVariables::RangeEnd(int from) const {
  int i = from + 1;
  while (i < Count()) {
    const String& n = Items(i)->Name();
    if (n.isEmpty() || n.startsWith(QLatin1Char(' '))) break;
    ++i;
  }
  return i;
}

void TrptVariables::GetCategoriesList(rtl::TStrings& list, bool clearList) const {
  if (clearList) list.Clear();
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IsCategory()) list.Add(Items(i)->Name().mid(1).left(255));
}

void TrptVariables::GetVariablesList(const String& category, rtl::TStrings& list) const {
  list.Clear();
  // Stays -1 for an empty category, which lists the variables before the first category.
  int start = -1;
  if (!category.isEmpty()) {
    start = IndexOfCategory(category);
    if (start < 0) return;
  }
  const int end = RangeEnd(start);
  for (int i = start + 1; i < end; ++i) list.Add(Items(i)->Name());
}

void TrptVariables::DeleteCategory(const String& name) {
  const int start = IndexOfCategory(name);
  if (start < 0) return;
  const int end = RangeEnd(start);
  // Runs backwards so that a deletion doesn't move the entries still to be deleted; the category's
  // own entry goes last.
  for (int i = end - 1; i >= start; --i) Delete(i);
}

void TrptVariables::DeleteVariable(const String& name) {
  const int i = IndexOf(name);
  if (i >= 0) Delete(i);
}

void TrptVariables::AddVariable(const String& category, const String& name,
                                const rtl::Variant& value) {
  const int start = IndexOfCategory(category);
  if (start < 0) return;
  // Searches the whole list: a variable found in another category gets the new value but stays
  // where it is.
  const int existing = IndexOf(name);
  if (existing >= 0) {
    Items(existing)->SetValue(value);
    return;
  }
  TrptVariable* v = Insert(RangeEnd(start));
  v->SetName(name);
  v->SetValue(value);
}

void TrptVariables::LoadFromFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  LoadFromStream(stream);
}

void TrptVariables::LoadFromStream(rtl::TStream& stream) {
  // Clears before reading, so a document with another root name, or a load that throws, leaves the
  // list empty.
  Clear();
  TrptXMLDocument doc;
  doc.LoadFromStream(stream);
  TrptXMLItem* root = doc.Root();
  if (root->Name().compare(QLatin1String("variables"), Qt::CaseInsensitive) == 0)
    LoadFromXMLItem(root, doc.OldVersion);
}

void TrptVariables::LoadFromXMLItem(TrptXMLItem* item, bool oldXMLFormat) {
  Clear();
  if (!item) return;
  TrptXMLSerializer serializer(nullptr);
  serializer.OldFormat = oldXMLFormat;
  for (int i = 0; i < item->Count(); ++i) {
    TrptXMLItem* child = item->Items(i);
    if (child->Name().compare(QLatin1String("item"), Qt::CaseInsensitive) != 0) continue;
    serializer.XMLToObj(child->Text(), Add());
  }
}

void TrptVariables::SaveToFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmCreate);
  SaveToStream(stream);
}

void TrptVariables::SaveToStream(rtl::TStream& stream) {
  TrptXMLDocument doc;
  doc.AutoIndent = true;
  SaveToXMLItem(doc.Root());
  doc.SaveToStream(stream);
}

// Adds to whatever children the item has. The root name set here is the one LoadFromStream checks
// for.
void TrptVariables::SaveToXMLItem(TrptXMLItem* item) {
  if (!item) return;
  item->SetName(QStringLiteral("variables"));
  TrptXMLSerializer serializer(nullptr);
  for (int i = 0; i < Count(); ++i)
    item->Add(QStringLiteral("item"))->SetText(serializer.ObjToXML(Items(i)));
}

namespace variables {

RTL_CLASS_INFO(TrptArray, rtl::TCollection)
void TrptArray::DescribeClass(rtl::TClassBuilder<TrptArray>&) {}

TrptArray::TrptArray() : rtl::TCollection(TrptVariable::StaticClass()) {}
TrptArray::~TrptArray() { LeaveMeter(); }

qint64 TrptArray::HeldBytes(std::unordered_set<const void*>& seen) const {
  return VariablesHeldBytes(*this, seen);
}

namespace {

String KeyText(const rtl::Variant& key) {
  // Null, Empty and the empty text are therefore one key, which matches the first unnamed entry.
  if (key.IsNull() || key.IsEmpty()) return String();
  return key.AsString();
}

}  // namespace

int TrptArray::IndexOf(const rtl::Variant& key) const {
  const String name = KeyText(key);
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), name)) return i;
  return -1;
}

rtl::Variant TrptArray::Variables(const rtl::Variant& key) const {
  const int i = IndexOf(key);
  return i < 0 ? rtl::Variant::FromNull() : Items(i)->Value();
}

void TrptArray::SetVariables(const rtl::Variant& key, const rtl::Variant& value) {
  const int i = IndexOf(key);
  if (i >= 0) {
    Items(i)->SetValue(value);
    return;
  }
  auto* v = static_cast<TrptVariable*>(Add());
  v->SetName(KeyText(key));
  v->SetValue(value);
}

}  // namespace variables

}  // namespace rpt
