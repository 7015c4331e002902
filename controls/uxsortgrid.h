// The result pages' grid: a click on a title button sorts the dataset by
// that field (a table index, the dataset's in-memory order, or the
// application's own handler), each sorted title shows its direction, the
// current record is kept across the sort, and the columns can be searched
// for a value.
#pragma once

#include <memory>
#include <vector>

#include "controls/uxdbgrid.h"
#include "platform/rtl/stringlist.h"

namespace controls {

struct TSortField {
  String Name;
  bool Order = true;  // true ascending, false descending
};
using TSortFields = std::vector<TSortField>;

enum TSortWith { swIndex, swFields, swClient, swUserFunc, swWhere };
const rtl::TTypeInfo* RtlTypeInfo(TSortWith*);

RTL_DECLARE_EXCEPTION(EUxDBSortGrid, rtl::Exception);

class TUxDBSortGrid;

using TUserSortEvent = rtl::TEvent<void(TUxDBSortGrid* Sender, TSortFields& FieldsToSort,
                                        const String& SortString, bool& SortOK)>;
using TIndexNotFoundEvent =
    rtl::TEvent<void(TUxDBSortGrid* Sender, const TSortFields& FieldsToSort,
                     const String& IndexFieldNames, const String& DescFields, bool& Retry)>;
using TCheckIfValidSortFieldEvent =
    rtl::TEvent<bool(TUxDBSortGrid* Sender, db::TField* FieldToSort)>;
using TGetSortFieldNameEvent = rtl::TEvent<void(TUxDBSortGrid* Sender, String& FieldName)>;
using TRestoreGridPosEvent =
    rtl::TEvent<void(TUxDBSortGrid* Sender, const db::TBookmark& SavedBookmark, int SavedRowPos)>;

class TUxDBSortGrid : public TUxDBGrid {
  RTL_CLASS(TUxDBSortGrid)
 public:
  explicit TUxDBSortGrid(rtl::TComponent* owner);
  ~TUxDBSortGrid() override;

  TSortWith SortWith() const { return FSortWith; }
  void SetSortWith(TSortWith value) { FSortWith = value; }
  bool MultiColSort() const { return FMultiColSort; }
  void SetMultiColSort(bool value);
  bool RestoreOnSort() const { return FRestoreOnSort; }
  void SetRestoreOnSort(bool value) { FRestoreOnSort = value; }
  const String& SortExcludedFields() const { return FSortExcludedFields; }
  void SetSortExcludedFields(const String& value);
  const String& MasterFields() const { return FMasterFields; }
  void SetMasterFields(const String& value);

  const TSortFields& SortedFields() const { return FSortedFields; }
  bool SortOK() const { return FSortOK; }
  rtl::TStringList* SearchFields() const { return FSearchFields.get(); }

  // Sorts by the list (see SortWith); SortOK tells whether it did.
  void Sort(TSortFields FieldsToSort);
  void ClearSortedFields();
  void SaveGridPosition();
  void RestoreGridPosition(TResyncMode mode);
  // Looks for the value in the SearchFields columns from the first record;
  // SearchNext goes on after the current cell.
  bool Search(const rtl::Variant& ValueToSearch, int& ResultCol, db::TField*& ResultField,
              bool CaseSensitive, bool WholeFieldOnly, bool Focus);
  bool SearchNext(int& ResultCol, db::TField*& ResultField, bool CaseSensitive, bool WholeFieldOnly,
                  bool Focus);

  bool IsSortedTitleField(db::TField* field) const override;
  // The name a field sorts by (OnGetSortFieldName may change it).
  virtual void ResolveSortFieldName(String& FieldName) const;
  bool IsSortExcluded(db::TField* field) const;

  TUserSortEvent OnUserSort;
  TIndexNotFoundEvent OnIndexNotFound;
  TCheckIfValidSortFieldEvent OnCheckIfValidSortField;
  TGetSortFieldNameEvent OnGetSortFieldName;
  TRestoreGridPosEvent OnRestoreGridPosition;
  ui::TNotifyEvent OnAfterSort;

 protected:
  void TitleButtonClicked(int ACol, db::TField* Field) override;

 private:
  bool ValidSortField(db::TField* field);
  bool FindSortIndex(TSortFields& fields, const String& sortText, const String& descText);
  void ApplySortFields(const TSortFields& fields, const String& indexFieldNames, db::TField* last);
  bool SearchColumns(int startCol, bool fromFirst, int& ResultCol, db::TField*& ResultField,
                     bool CaseSensitive, bool WholeFieldOnly, bool Focus);

  TSortFields FSortedFields;
  TSortWith FSortWith = swIndex;
  bool FSortOK = true;
  bool FMultiColSort = true;
  bool FRestoreOnSort = true;
  String FSortExcludedFields;
  String FMasterFields;
  std::unique_ptr<rtl::TStringList> FSearchFields;
  db::TBookmark FSavedBookmark;
  int FSavedRowPos = 0;
  // The saved record's values, to find it again after a reopen.
  QStringList FSavedNames;
  std::vector<db::DbValue> FSavedValues;
  rtl::Variant FSearchValue;
};

}  // namespace controls
