/*
 * Keeps items that point to datasets without owning them, and clears a pointer when its dataset is
 * freed. SetDataSet on an item is the central step: it swaps the pointer, moves the registration
 * through the list's Unwatch and Watch, and refreshes the stored name. One notifier serves the
 * whole list and passes removals to Forget. Setting a name looks the dataset up and goes through
 * SetDataSet when the result differs.
 */
#include "report/model/reportdatasets.h"

#include "platform/rtl/published.h"
#include "report/model/dataset.h"

namespace rpt {

// Hears of datasets that are freed and clears the items that name them.
class TrptReportDataSets::TNotifier : public rtl::TComponent {
 public:
  explicit TNotifier(TrptReportDataSets* list) : rtl::TComponent(nullptr), FList(list) {}

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
    rtl::TComponent::Notification(component, operation);
    if (operation == rtl::opRemove) FList->Forget(component);
  }

 private:
  TrptReportDataSets* FList;
};

// ------------------------------------------------------- TrptDataSetItem ---

RTL_CLASS_INFO(TrptDataSetItem, TrptCollectionItem)
void TrptDataSetItem::DescribeClass(rtl::TClassBuilder<TrptDataSetItem>& c) {
  c.Property("DataSet", &TrptDataSetItem::DataSet, &TrptDataSetItem::SetDataSet);
  c.Property("DataSetName", &TrptDataSetItem::DataSetName, &TrptDataSetItem::SetDataSetName);
}

TrptDataSetItem::TrptDataSetItem(rtl::TCollection* collection) : TrptCollectionItem(collection) {}

TrptDataSetItem::~TrptDataSetItem() {
  TrptDataSet* dataSet = FDataSet;
  // Cleared first because Unwatch scans the list, where this item may still stand and would count
  // as a user of the dataset.
  FDataSet = nullptr;
  if (TrptReportDataSets* list = List()) list->Unwatch(dataSet);
}

TrptReportDataSets* TrptDataSetItem::List() const {
  return dynamic_cast<TrptReportDataSets*>(Collection());
}

void TrptDataSetItem::Assign(rtl::TPersistent* source) {
  if (auto* s = dynamic_cast<TrptDataSetItem*>(source)) {
    SetDataSet(s->FDataSet);
    // SetDataSet has overwritten the name. This brings back one that has no dataset, such as
    // "Orders" with a null pointer, which would otherwise be lost.
    FDataSetName = s->FDataSetName;
    return;
  }
  TrptCollectionItem::Assign(source);
}

void TrptDataSetItem::SetDataSet(TrptDataSet* value) {
  if (value == FDataSet) {
    FDataSetName = value ? value->UserName() : String();
    return;
  }
  TrptReportDataSets* list = List();
  TrptDataSet* old = FDataSet;
  // The new pointer goes in before Unwatch, whose scan must no longer find the old dataset in this
  // item.
  FDataSet = value;
  if (list) list->Unwatch(old);
  if (list) list->Watch(FDataSet);
  FDataSetName = value ? value->UserName() : String();
}

String TrptDataSetItem::DataSetName() const {
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TrptDataSetItem::SetDataSetName(const String& value) {
  FDataSetName = value;
  if (value.isEmpty()) {
    SetDataSet(nullptr);
    return;
  }
  if (FDataSet && FDataSet->UserName().compare(value, Qt::CaseInsensitive) == 0) return;
  TrptReportDataSets* list = List();
  TrptDataSet* found = rptFindDataSet(FDataSet, value, list ? list->Report() : nullptr);
  if (found != FDataSet) SetDataSet(found);
  // SetDataSet stored the found dataset's name, or an empty one when nothing was found. Writing
  // the asked name again keeps an unresolved name readable through DataSetName.
  FDataSetName = value;
}

// ---------------------------------------------------- TrptReportDataSets ---

RTL_CLASS_INFO(TrptReportDataSets, TrptCollection)
void TrptReportDataSets::DescribeClass(rtl::TClassBuilder<TrptReportDataSets>&) {}

TrptReportDataSets::TrptReportDataSets(TrptReportBase* report)
    : TrptCollection(TrptDataSetItem::StaticClass()),
      FReport(report),
      FNotifier(std::make_unique<TNotifier>(this)) {}

TrptReportDataSets::~TrptReportDataSets() {
  // Items are cleared while this class and the notifier still live: their destructors cast the
  // collection to this type and call Unwatch.
  Clear();
  FNotifier.reset();
}

void TrptReportDataSets::Forget(rtl::TComponent* dataSet) {
  for (int i = 0; i < Count(); ++i) {
    TrptDataSetItem* item = Items(i);
    // Written directly, as SetDataSet would reset the name and call back into a dataset that is
    // being destroyed.
    if (item->FDataSet == dataSet) item->FDataSet = nullptr;  // the name stays
  }
}

void TrptReportDataSets::Watch(TrptDataSet* dataSet) {
  if (dataSet && FNotifier) dataSet->FreeNotification(FNotifier.get());
}

void TrptReportDataSets::Unwatch(TrptDataSet* dataSet) {
  if (!dataSet || !FNotifier) return;
  // The items share one registration per dataset. With two items on A, moving one to B leaves the
  // other found here, so notices for A go on.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == dataSet) return;  // still named by another item
  dataSet->RemoveFreeNotification(FNotifier.get());
}

TrptDataSetItem* TrptReportDataSets::Items(int index) const {
  return static_cast<TrptDataSetItem*>(TrptCollection::Items(index));
}

TrptDataSetItem* TrptReportDataSets::Add(TrptDataSet* dataSet) {
  auto* item = static_cast<TrptDataSetItem*>(TrptCollection::Add());
  item->SetDataSet(dataSet);
  return item;
}

TrptDataSetItem* TrptReportDataSets::Find(TrptDataSet* dataSet) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == dataSet) return Items(i);
  return nullptr;
}

namespace {

// Whether two names are the same, ignoring case. Case folding keeps every
// character one code unit long, so names of other lengths never are; and
// most names asked for are spelt as they were given.
bool SameDataSetName(const String& a, const String& b) {
  return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

}  // namespace

TrptDataSetItem* TrptReportDataSets::Find(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    TrptDataSet* ds = Items(i)->DataSet();
    if (!ds) continue;
    // Item order decides before the kind of name: an earlier item matching by component name wins
    // over a later one matching by user name.
    if (SameDataSetName(ds->UserName(), name) || SameDataSetName(ds->Name(), name)) return Items(i);
  }
  return nullptr;
}

void TrptReportDataSets::Delete(const String& name) {
  for (int i = 0; i < Count(); ++i) {
    TrptDataSet* ds = Items(i)->DataSet();
    if (ds && ds->UserName().compare(name, Qt::CaseInsensitive) == 0) {
      TrptCollection::Delete(i);
      return;
    }
  }
}

void TrptReportDataSets::Initialize() {
  for (int i = 0; i < Count(); ++i) {
    if (TrptDataSet* ds = Items(i)->DataSet()) {
      // Set before Initialize, so the dataset already has its report there.
      ds->ReportRef = FReport;
      ds->Initialize();
    }
  }
}

void TrptReportDataSets::Finalize() {
  for (int i = 0; i < Count(); ++i)
    if (TrptDataSet* ds = Items(i)->DataSet()) ds->Finalize();
}

}  // namespace rpt
