/*
 * Keeps a dataset pointer, its free notification and a remembered name in step through rebinding,
 * renaming and loss of the dataset.
 */
#include "report/model/datasetlink.h"

#include "report/model/dataset.h"

namespace rpt {

void TrptDataSetLink::Set(TrptDataSet* value) {
  if (FDataSet) FDataSet->RemoveFreeNotification(FOwner);
  FDataSet = value;
  if (FDataSet) FDataSet->FreeNotification(FOwner);
  FName = value ? value->UserName() : String();
}

String TrptDataSetLink::Name() const { return FDataSet ? FDataSet->UserName() : FName; }

void TrptDataSetLink::SetName(const String& value) {
  TrptDataSet* found = FOwner->FindDataSet(FDataSet, value);
  if (found != FDataSet) Set(found);
  // Stored after Set, which would overwrite it with the found dataset's name.
  FName = value;
}

void TrptDataSetLink::Forget(const rtl::TComponent* component) {
  if (component && component == FDataSet) FDataSet = nullptr;
}

}  // namespace rpt
