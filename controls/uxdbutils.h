// Dataset utilities the grids and the lookup list stand on: a data link
// whose focus request can be overridden, a record locator that finds a
// record by a key field's text, bookmark jumps, an emptiness test and the
// storage of a dataset's field layout in the settings store.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/datasetcore.h"

namespace support {
class TUxCustomAppStorage;
}

namespace controls {

using rtl::String;

// A data link whose focus request (a reference to a field) reaches a
// virtual FocusControl with that field.
class TUxDataLink : public db::TDataLink {
 public:
  void FocusControl(db::TField** field) override;
  virtual void FocusControl(db::TField* field) {}
};

// What a data-aware control offers others: its data link.
class IUxDataControl {
 public:
  virtual ~IUxDataControl() = default;
  virtual db::TDataLink* GetDataLink() const = 0;
};

// Finds a record by a key field's text.
class TUxLocateObject : public rtl::TObject {
 public:
  TUxLocateObject() = default;
  ~TUxLocateObject() override = default;

  db::TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(db::TDataSet* value);
  bool IndexSwitch() const { return FIndexSwitch; }
  void SetIndexSwitch(bool value) { FIndexSwitch = value; }

  // Moves to the first record whose key field's text equals KeyValue (or,
  // without Exact, starts with it). A failed search leaves the dataset
  // where it was. Raises the dataset's error for a missing key field.
  bool Locate(const String& keyField, const String& keyValue, bool exact, bool caseSensitive,
              bool disableControls, bool rightTrimmedLookup);

 protected:
  virtual void CheckLookupField(db::TField* field) {}
  virtual void DataSetChanging() {}
  virtual bool LocateByDataSet();
  virtual bool LocateByKey() { return false; }
  virtual bool LocateByScan();
  virtual bool CanLocateByKey() { return false; }
  virtual bool CanLocateByDataSet();
  bool MatchesLookupValue(db::TField* field) const;

  db::TDataSet* FDataSet = nullptr;
  db::TField* FLookupField = nullptr;
  String FLookupValue;
  bool FLookupExact = false;
  bool FCaseSensitive = false;
  db::TBookmark FBookmark;
  bool FIndexSwitch = false;
};

enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = rtl::TSet<TResyncModeItem>;

// A new locator (owned by the caller) with its dataset set when given.
std::unique_ptr<TUxLocateObject> NewLocator(db::TDataSet* dataSet);
[[noreturn]] void RaiseDatabaseError(const String& message);
// Goes to the bookmark when that is possible; never raises.
bool TryGotoBookmark(db::TDataSet* dataSet, const db::TBookmark& bookmark);
// Goes to the bookmark with the scroll notifications when ForceScroll or
// rmCenter asks for them; the dataset's errors come through.
void GotoBookmarkResync(db::TDataSet* dataSet, const db::TBookmark& bookmark, TResyncMode mode,
                        bool forceScroll);
// True when the dataset is not open or has no records.
bool DataSetIsEmpty(db::TDataSet* dataSet);

// The wanted position of a field while a field layout is restored.
struct TFieldInfo {
  db::TField* Field = nullptr;
  int EndIndex = 0;
};
using TFieldArray = std::vector<TFieldInfo>;

// The settings section of a dataset: the section name of the form that owns
// it, else the dataset's own name.
String DataSetStorageSection(db::TDataSet* dataSet);
// Section, or the dataset's section when Section is empty.
String ResolveDataSetSection(db::TDataSet* dataSet, const String& section);
// The field layout: under Section\<dataset name><field name> the value
// "position,display width,1 or 0 for visible".
void SaveDataSetFields(db::TDataSet* dataSet, support::TUxCustomAppStorage* appStorage,
                       const String& section);
// Reads the layout back; words that are not numbers keep the current
// values; visibility only with RestoreVisible.
void RestoreDataSetFields(db::TDataSet* dataSet, support::TUxCustomAppStorage* appStorage,
                          const String& section, bool restoreVisible);

}  // namespace controls
