// A report object's binding to a report dataset: by the dataset itself and
// by its user name, which stays when the dataset goes. The owner hears of
// the dataset's end through its free notification and passes it on.
#pragma once

#include "report/model/component.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptDataSetLink {
 public:
  explicit TrptDataSetLink(TrptComponent* owner) : FOwner(owner) {}
  ~TrptDataSetLink() { Set(nullptr); }
  TrptDataSetLink(const TrptDataSetLink&) = delete;
  TrptDataSetLink& operator=(const TrptDataSetLink&) = delete;

  TrptDataSet* DataSet() const { return FDataSet; }
  // Also takes the dataset's user name (empty for none).
  void Set(TrptDataSet* value);
  // The dataset's user name, else the name stored.
  String Name() const;
  // Binds the dataset of that name the owner's report finds.
  void SetName(const String& value);
  // From the owner's Notification: a dataset that goes is let go.
  void Forget(const rtl::TComponent* component);

 private:
  TrptComponent* FOwner;
  TrptDataSet* FDataSet = nullptr;
  String FName;
};

}  // namespace rpt
