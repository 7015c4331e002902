// The database dataset adapter: a report dataset over a platform dataset
// (a query, a table) or over the dataset of a data source. Between
// Initialize and Finalize it hangs its own handlers on the platform
// dataset's open, close and refresh notifications and on its field list.
#pragma once

#include <QByteArray>

#include "platform/db/datasetcore.h"
#include "report/model/dataset.h"

namespace rpt {

class TrptCustomDBDataSet : public TrptDataSet {
  RTL_CLASS(TrptCustomDBDataSet)
 public:
  explicit TrptCustomDBDataSet(rtl::TComponent* owner);
  ~TrptCustomDBDataSet() override;

  // Lines "field name=alias"; a field name beginning with "-" is hidden
  // from the field list. Assigning copies.
  rtl::TStrings* FieldAliases() const;
  void SetFieldAliases(rtl::TStrings* value);

  // The field name of the first line whose alias is `alias` (ignoring
  // case); `alias` itself when none.
  String ConvertAlias(const String& alias) const;
  // The alias of the first line whose field name is `fieldName` (ignoring
  // case); `fieldName` itself when none.
  String GetAlias(const String& fieldName) const;
  int FieldsCount() override;

 protected:
  std::unique_ptr<rtl::TStringList> FFieldAliases;
  // Sorted aliases without duplicates, each with the platform field it
  // stands for (nullptr when the dataset has no such field).
  std::unique_ptr<rtl::TStringList> FFields;
};

class TrptDBDataset : public TrptCustomDBDataSet {
  RTL_CLASS(TrptDBDataset)
 public:
  explicit TrptDBDataset(rtl::TComponent* owner);
  // Gives the platform dataset its own handlers back when a run is still
  // in progress.
  ~TrptDBDataset() override;

  db::TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(db::TDataSet* value);
  db::TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(db::TDataSource* value);
  // DataSet, else the data source's dataset, else nullptr.
  db::TDataSet* GetDataSet() const;
  bool BCDToCurrency() const { return FBCDToCurrency; }
  void SetBCDToCurrency(bool value) { FBCDToCurrency = value; }

  void Initialize() override;
  void Finalize() override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;

  void GetFieldList(rtl::TStrings& list) override;
  Variant GetValue(const String& index) override;
  String GetDisplayText(const String& index) override;
  int GetDisplayWidth(const String& index) override;
  TrptFieldType GetFieldType(const String& index) override;
  void AssignBlobTo(const String& fieldName, rtl::TObject* obj) override;
  bool IsBlobField(const String& fieldName) override;
  bool IsWideMemoBlobField(const String& fieldName) override;
  bool IsHasMaster() override;
  int RecordCount() override;

  // Links are written to a window's description only when the dataset does
  // not belong to a report.
  bool IsDataLinkStored() const;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void OpenIfNeeded();
  void RebuildFieldList();
  void ReleaseBookmark() { FBookmark.clear(); }
  void RestoreHandlers();
  // The platform field an entry of the field list stands for; `found` tells
  // whether the alias is in the list at all.
  db::TField* ListedField(const String& alias, bool& found) const;
  String ReferenceText(const String& name) const;

  void DoAfterOpen(db::TDataSet* sender);
  void DoBeforeClose(db::TDataSet* sender);
  void DoAfterRefresh(db::TDataSet* sender);
  void DoFieldsChange(db::TFields* sender);

  db::TBookmark FBookmark;
  db::TDataSet* FDataSet = nullptr;
  db::TDataSource* FDataSource = nullptr;
  // The platform dataset whose handlers are replaced; nullptr outside a run.
  db::TDataSet* FDS = nullptr;
  bool FDBEof = false;  // end of a range that ends at the kept record
  bool FBCDToCurrency = false;
  db::TDataSetNotifyEvent FSaveOpenEvent;
  db::TDataSetNotifyEvent FSaveCloseEvent;
  db::TDataSetNotifyEvent FSaveRefreshEvent;
  std::function<void(db::TFields*)> FSaveFieldsChange;
  bool FNeedUpdateFields = false;
};

// No behaviour of its own in this program.
class TrptDBComponents : public rtl::TComponent {
  RTL_CLASS(TrptDBComponents)
 public:
  explicit TrptDBComponents(rtl::TComponent* owner) : rtl::TComponent(owner) {}
  virtual String GetDescription() const { return String(); }
};

// A database connection that never connects: the report datasets here work
// on the program's own platform datasets.
class TrptCustomDatabase : public TrptDialogComponent {
  RTL_CLASS(TrptCustomDatabase)
 public:
  explicit TrptCustomDatabase(rtl::TComponent* owner) : TrptDialogComponent(owner) {}
  virtual bool Connected() const { return false; }
  virtual void SetConnected(bool) {}
  virtual String DatabaseName() const { return String(); }
  virtual void SetDatabaseName(const String&) {}
  virtual bool LoginPrompt() const { return false; }
  virtual void SetLoginPrompt(bool) {}
  virtual String ToString() const { return String(); }
  virtual void FromString(const String&) {}
  virtual void SetLogin(const String&, const String&) {}
};

}  // namespace rpt
