// Datasets over the connection: the query with named parameters, the table
// opened whole and the stored procedure with positional parameters.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/datasetcore.h"
#include "platform/rtl/stringlist.h"

namespace db {

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
using enum TParamType;

class TFDParam {
 public:
  TFDParam(const rtl::String& name, TParamType type = ptInput, TFieldType dataType = ftUnknown,
           int size = 0)
      : Name(name), ParamType(type), DataType(dataType), Size(size) {}

  rtl::String Name;
  TParamType ParamType;
  TFieldType DataType;
  int Size;
  int Position = 0;  // 1-based position in the statement

  bool IsNull() const { return FValue.IsNull(); }
  void Clear() { FValue = DbValue(); }
  const DbValue& Value() const { return FValue; }
  void SetValue(const DbValue& v) { FValue = v; }

  std::int32_t AsInteger() const { return static_cast<std::int32_t>(FValue.ToInt64()); }
  void SetAsInteger(std::int32_t v) { Typed(ftInteger), FValue = DbValue::FromInt(v); }
  std::int64_t AsLargeInt() const { return FValue.ToInt64(); }
  void SetAsLargeInt(std::int64_t v) { Typed(ftLargeint), FValue = DbValue::FromInt(v); }
  double AsFloat() const { return FValue.ToDouble(); }
  void SetAsFloat(double v) { Typed(ftFloat), FValue = DbValue::FromFloat(v); }
  // 32-bit floating point: the value is rounded to single precision.
  float AsSingle() const { return static_cast<float>(FValue.ToDouble()); }
  void SetAsSingle(float v) { Typed(ftSingle), FValue = DbValue::FromFloat(v); }
  TDateTime AsDateTime() const { return FValue.ToDateTime(); }
  void SetAsDateTime(TDateTime v) { Typed(ftDateTime), FValue = DbValue::FromDateTime(v); }
  void SetAsDate(TDateTime v) { Typed(ftDate), FValue = DbValue::FromDateTime(v); }
  void SetAsSQLTimeStamp(TDateTime v) { Typed(ftTimeStamp), FValue = DbValue::FromDateTime(v); }
  bool AsBoolean() const { return FValue.ToBool(); }
  void SetAsBoolean(bool v) { Typed(ftBoolean), FValue = DbValue::FromBool(v); }
  rtl::String AsString() const { return FValue.ToString(); }
  void SetAsString(const rtl::String& v) { Typed(ftWideString), FValue = DbValue::FromString(v); }
  void SetAsWideString(const rtl::String& v) { SetAsString(v); }
  rtl::Variant AsVariant() const { return FValue.ToVariant(); }
  void SetAsVariant(const rtl::Variant& v) { FValue = DbValue::FromVariant(v); }

 private:
  void Typed(TFieldType t) {
    if (DataType == ftUnknown) {
      DataType = t;
    }
  }
  DbValue FValue;
};

class TFDParams {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TFDParam* operator[](int i) const { return Items(i); }
  TFDParam* Items(int i) const;  // raises on a bad index
  TFDParam* FindParam(const rtl::String& name) const;
  TFDParam* ParamByName(const rtl::String& name) const;  // raises when missing
  TFDParam* Add(const rtl::String& name, TFieldType dataType = ftUnknown,
                TParamType type = ptInput);
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<std::unique_ptr<TFDParam>> FItems;
};

// The part a query and a table share: a connection, a select that fills the
// rows, and edits written back to one table by its key field(s).
class TFDRdbmsDataSet : public TDataSet {
  RTL_CLASS(TFDRdbmsDataSet)
 public:
  explicit TFDRdbmsDataSet(rtl::TComponent* owner = nullptr);
  ~TFDRdbmsDataSet() override;

  TFDConnection* Connection() const { return FConnection; }
  void SetConnection(TFDConnection* connection);
  // A transaction of the connection's own that this dataset's statements
  // run in while it is active (null: the connection's transaction). The
  // owner keeps it alive as long as it is set.
  TFDTransaction* Transaction() const { return FTransaction; }
  void SetTransaction(TFDTransaction* transaction) { FTransaction = transaction; }

  // Where edits are written: the table behind the select (found from the
  // columns when empty) and its key fields (";" separated, the table's
  // primary key when empty).
  struct TUpdateOptions {
    rtl::String UpdateTableName;
    rtl::String KeyFields;
    bool ReadOnly = false;
  } UpdateOptions;

  void ConnectionDestroyed(TFDConnection* connection) override;
  void ConnectionClosing() override;

 protected:
  // The statement `InternalOpen` runs and its parameter values.
  virtual rtl::String SelectSql() = 0;
  virtual std::vector<DbValue> SelectParams() { return {}; }
  void InternalOpen(std::vector<ColumnDesc>& columns, TRowStore& store,
                    std::vector<Row>& rows) override;
  void InternalDescribe(std::vector<ColumnDesc>& columns) override;

 public:
 protected:
  // The columns of a prepared select.
  void Describe(FbStatement& stmt, std::vector<ColumnDesc>& columns);
  // Runs `sql` with `params` (values in statement order) and reads all rows.
  void RunSelect(const rtl::String& sql, const std::vector<DbValue>& params,
                 std::vector<ColumnDesc>& columns, TRowStore& store, std::vector<Row>& rows);
  void InternalUpdate(const std::vector<DbValue>& oldValues, std::vector<DbValue>& newValues,
                      const std::vector<bool>& changed) override;
  void InternalInsert(std::vector<DbValue>& values, const std::vector<bool>& assigned) override;
  void InternalDelete(const std::vector<DbValue>& values) override;
  bool InternalCanModify() const override;
  void CheckConnection() const;
  FbStatement& Prepared(const rtl::String& sql);
  void Unprepare();

 private:
  rtl::String UpdateTable() const;
  std::vector<int> KeyColumns();
  rtl::String FSourceTable;  // the one table every column comes from, if any
  TFDConnection* FConnection = nullptr;
  TFDTransaction* FTransaction = nullptr;
  std::unique_ptr<FbStatement> FStatement;
  rtl::String FStatementSql;
};

// A select with named parameters (":NAME"); ExecSQL runs any other statement.
class TFDQuery : public TFDRdbmsDataSet {
  RTL_CLASS(TFDQuery)
 public:
  explicit TFDQuery(rtl::TComponent* owner = nullptr);
  // The statement; changing it closes the query.
  rtl::TStringList SQL;
  rtl::TStrings* GetSQL() const { return const_cast<rtl::TStringList*>(&SQL); }
  void SetSQL(rtl::TStrings* value) {
    if (value) {
      SQL.Assign(*value);
    }
  }
  TFDParams& Params() { return FParams; }
  TFDParam* ParamByName(const rtl::String& name) { return FParams.ParamByName(name); }
  void Prepare();
  void Unprepare() { TFDRdbmsDataSet::Unprepare(); }
  // Runs a statement that returns no rows.
  void ExecSQL();
  int RowsAffected() const { return FRowsAffected; }
  rtl::String SQLText() const { return SQL.Text(); }
  void SetSQLText(const rtl::String& text) { SQL.SetText(text); }

 protected:
  rtl::String SelectSql() override;
  std::vector<DbValue> SelectParams() override { return ParamValues(); }

 private:
  void SqlChanged();
  std::vector<DbValue> ParamValues() const;
  rtl::String FParsedSql;               // the text with "?" in place of the names
  std::vector<rtl::String> FParamRefs;  // the name behind each "?"
  TFDParams FParams;
  int FRowsAffected = 0;
};

// A whole table, ordered by its primary key unless `IndexFieldNames` says
// otherwise.
class TFDTable : public TFDRdbmsDataSet {
  RTL_CLASS(TFDTable)
 public:
  explicit TFDTable(rtl::TComponent* owner = nullptr) : TFDRdbmsDataSet(owner) {}
  rtl::String TableName() const { return FTableName; }
  void SetTableName(const rtl::String& name);
  // The index the rows are ordered by (the primary key's name, or another
  // index of the table); empty: the primary key.
  rtl::String IndexName;

 protected:
  rtl::String SelectSql() override;

 private:
  rtl::String FTableName;
};

// A stored procedure called with positional parameters: inputs first, then
// the outputs the call returns.
class TFDStoredProc : public TFDRdbmsDataSet {
  RTL_CLASS(TFDStoredProc)
 public:
  explicit TFDStoredProc(rtl::TComponent* owner = nullptr) : TFDRdbmsDataSet(owner) {}
  rtl::String StoredProcName() const { return FName; }
  void SetStoredProcName(const rtl::String& name);
  TFDParams& Params() { return FParams; }
  TFDParam* ParamByName(const rtl::String& name) { return FParams.ParamByName(name); }
  // Reads the parameters from the database when none are declared.
  void Prepare();
  // Calls the procedure (one call, automatic commit); output parameters
  // receive what it returns.
  void ExecProc();

 protected:
  rtl::String SelectSql() override;
  std::vector<DbValue> SelectParams() override { return Inputs(); }

 private:
  rtl::String CallSql() const;
  std::vector<DbValue> Inputs() const;
  rtl::String FName;
  TFDParams FParams;
};

// Runs a script of statements separated by ";" (or by the terminator a
// "SET TERM" line sets), each with automatic commit. Comments are skipped.
// Raises with the failing statement's engine message and its line number.
void ExecuteScript(TFDConnection& connection, const rtl::String& script);
// Splits a script into its statements (exposed for tests).
QStringList SplitScript(const rtl::String& script, std::vector<int>* lines = nullptr);

}  // namespace db
