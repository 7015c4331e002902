// The datasets a report uses: its list of dataset items, each a reference
// to a report dataset and the user name it was found by.
#pragma once

#include <memory>

#include "report/model/collections.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptDataSetItem : public TrptCollectionItem {
  RTL_CLASS(TrptDataSetItem)
 public:
  explicit TrptDataSetItem(rtl::TCollection* collection);
  ~TrptDataSetItem() override;
  void Assign(rtl::TPersistent* source) override;

  TrptDataSet* DataSet() const { return FDataSet; }
  // Also takes the dataset's user name (empty for none).
  void SetDataSet(TrptDataSet* value);
  // The dataset's user name, else the name stored.
  String DataSetName() const;
  // Looks the dataset up by that name for the owning report, keeping the
  // current one when it still matches; an empty name clears the dataset.
  void SetDataSetName(const String& value);

 private:
  friend class TrptReportDataSets;
  TrptReportDataSets* List() const;
  TrptDataSet* FDataSet = nullptr;
  String FDataSetName;
};

class TrptReportDataSets : public TrptCollection {
  RTL_CLASS(TrptReportDataSets)
 public:
  explicit TrptReportDataSets(TrptReportBase* report = nullptr);
  ~TrptReportDataSets() override;

  TrptReportBase* Report() const { return FReport; }
  TrptDataSetItem* Items(int index) const;
  // A new item for the dataset.
  TrptDataSetItem* Add(TrptDataSet* dataSet);
  // The item holding that dataset object; nullptr when none.
  TrptDataSetItem* Find(TrptDataSet* dataSet) const;
  // The first item whose dataset's user name or component name equals
  // `name` (ignoring case); items without dataset are skipped.
  TrptDataSetItem* Find(const String& name) const;
  // Frees the first item whose dataset's user name equals `name` (ignoring case).
  void Delete(const String& name);
  using TrptCollection::Delete;
  // Each listed dataset gets the report as its report and its Initialize.
  void Initialize();
  void Finalize();

  // Keeps the items' references in step when a dataset is freed.
  void Watch(TrptDataSet* dataSet);
  void Unwatch(TrptDataSet* dataSet);

 private:
  class TNotifier;
  // A freed dataset: the items that held it keep only its name.
  void Forget(rtl::TComponent* dataSet);
  TrptReportBase* FReport;
  std::unique_ptr<TNotifier> FNotifier;
};

}  // namespace rpt
