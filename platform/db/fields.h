// Fields of a dataset: typed access to the current record's values.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/value.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace db {

class TDataSet;

enum class TFieldType {
  ftUnknown,
  ftString,
  ftFixedChar,
  ftWideString,
  ftFixedWideChar,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftBoolean,
  ftSingle,
  ftFloat,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftTimeStamp,
  ftMemo,
  ftWideMemo,
  ftBlob,
  ftBytes
};
using enum TFieldType;

enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
using enum TFieldKind;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

// A field is a component without an owner: its dataset keeps it (and keeps
// it across closing and reopening while the result has a column of its name
// and type, so settings made on it stay).
class TField : public rtl::TComponent {
  RTL_CLASS(TField)
 public:
  TField(TDataSet* dataSet, const rtl::String& fieldName, TFieldType dataType, int size = 0);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  const rtl::String& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return fkData; }
  // Characters for text fields, 0 for others.
  int Size() const { return FSize; }
  // Position in the dataset's field list; setting it moves the field there
  // (the order fields are shown in, not the columns they read).
  int Index() const;
  void SetIndex(int index);
  // The table column it comes from ("" for expressions) and its table.
  const rtl::String& Origin() const { return FOrigin; }
  const rtl::String& OriginTable() const { return FOriginTable; }

  bool Required = false;
  bool ReadOnly = false;
  bool Visible = true;
  TAlignment Alignment = taLeftJustify;
  rtl::String DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const rtl::String& v) { FDisplayLabel = v; }
  int DisplayWidth() const;
  void SetDisplayWidth(int v) { FDisplayWidth = v; }

  // Value of the current record (the dataset's active record).
  bool IsNull() const { return Value().IsNull(); }
  virtual std::int32_t AsInteger() const;
  virtual std::int64_t AsLargeInt() const;
  virtual double AsFloat() const;
  virtual TDateTime AsDateTime() const;
  virtual bool AsBoolean() const;
  virtual rtl::String AsString() const;
  DbValue Value() const;
  virtual rtl::Variant AsVariant() const { return Value().ToVariant(); }

  // Assignments need the dataset in edit or insert mode.
  void SetAsInteger(std::int32_t v) { SetValue(DbValue::FromInt(v)); }
  void SetAsLargeInt(std::int64_t v) { SetValue(DbValue::FromInt(v)); }
  void SetAsFloat(double v) { SetValue(DbValue::FromFloat(v)); }
  void SetAsDateTime(TDateTime v) { SetValue(DbValue::FromDateTime(v)); }
  void SetAsBoolean(bool v) { SetValue(DbValue::FromBool(v)); }
  void SetAsString(const rtl::String& v);
  void SetValue(const DbValue& v);
  void SetAsVariant(const rtl::Variant& v) { SetValue(DbValue::FromVariant(v)); }
  void Clear() { SetValue(DbValue()); }

  // The value as the user sees it (display format applied) and as it is
  // edited.
  rtl::String DisplayText() const { return GetText(true); }
  rtl::String Text() const { return GetText(false); }
  void SetText(const rtl::String& v) { SetAsString(v); }
  std::function<void(TField* sender, rtl::String& text, bool displayText)> OnGetText;
  std::function<void(TField* sender)> OnChange;

  // The value stored before the current edit began.
  DbValue OldValue() const;

  // Internal: bind to a result column, convert a value to the field's type.
  void Bind(int column, const rtl::String& origin, const rtl::String& originTable, int size = -1);
  int Column() const { return FColumn; }
  virtual DbValue Convert(const DbValue& v) const;

 protected:
  virtual rtl::String FormatValue(const DbValue& v, bool display) const;

 private:
  rtl::String GetText(bool display) const;
  TDataSet* FDataSet;
  rtl::String FFieldName;
  TFieldType FDataType;
  int FSize;
  int FColumn = -1;
  int FDisplayWidth = -1;
  rtl::String FDisplayLabel, FOrigin, FOriginTable;
};

class TStringField : public TField {
 public:
  TStringField(TDataSet* ds, const rtl::String& name, int size, bool fixed = false,
               bool wide = true);
  bool FixedChar() const { return DataType() == ftFixedChar || DataType() == ftFixedWideChar; }
  DbValue Convert(const DbValue& v) const override;
};
class TWideStringField : public TStringField {
 public:
  using TStringField::TStringField;
};

class TNumericField : public TField {
 public:
  TNumericField(TDataSet* ds, const rtl::String& name, TFieldType type);
  rtl::String DisplayFormat;
  rtl::String EditFormat;

 protected:
  rtl::String FormatValue(const DbValue& v, bool display) const override;
};

class TIntegerField : public TNumericField {
 public:
  TIntegerField(TDataSet* ds, const rtl::String& name, TFieldType type = ftInteger);
  DbValue Convert(const DbValue& v) const override;
};
class TSmallintField : public TIntegerField {
 public:
  TSmallintField(TDataSet* ds, const rtl::String& name) : TIntegerField(ds, name, ftSmallint) {}
};
class TLargeintField : public TIntegerField {
 public:
  TLargeintField(TDataSet* ds, const rtl::String& name) : TIntegerField(ds, name, ftLargeint) {}
};

class TFloatField : public TNumericField {
 public:
  TFloatField(TDataSet* ds, const rtl::String& name, TFieldType type = ftFloat);
  DbValue Convert(const DbValue& v) const override;
  // Significant digits of the text of a value without a display format.
  int Precision = 15;

 protected:
  rtl::String FormatValue(const DbValue& v, bool display) const override;
};
// 32-bit floating point: a value is rounded to single precision when set
// and read as the number the single was written as (rtl::DecimalOfSingle:
// 11.2, not 11.1999998092651), so that sums, comparisons and texts come out
// as typed; the database keeps the single.
class TSingleField : public TFloatField {
 public:
  TSingleField(TDataSet* ds, const rtl::String& name);
  DbValue Convert(const DbValue& v) const override;
};

class TDateTimeField : public TField {
 public:
  TDateTimeField(TDataSet* ds, const rtl::String& name, TFieldType type = ftDateTime);
  rtl::String DisplayFormat;
  DbValue Convert(const DbValue& v) const override;

 protected:
  rtl::String FormatValue(const DbValue& v, bool display) const override;
};
class TSQLTimeStampField : public TDateTimeField {
 public:
  TSQLTimeStampField(TDataSet* ds, const rtl::String& name)
      : TDateTimeField(ds, name, ftTimeStamp) {}
};
class TDateField : public TDateTimeField {
 public:
  TDateField(TDataSet* ds, const rtl::String& name) : TDateTimeField(ds, name, ftDate) {}
};
class TTimeField : public TDateTimeField {
 public:
  TTimeField(TDataSet* ds, const rtl::String& name) : TDateTimeField(ds, name, ftTime) {}
};

class TBooleanField : public TField {
 public:
  TBooleanField(TDataSet* ds, const rtl::String& name);
  DbValue Convert(const DbValue& v) const override;
  rtl::String DisplayValues;  // "true text;false text"

 protected:
  rtl::String FormatValue(const DbValue& v, bool display) const override;
};

class TBlobField : public TField {
 public:
  TBlobField(TDataSet* ds, const rtl::String& name, TFieldType type);
};
class TMemoField : public TBlobField {
 public:
  TMemoField(TDataSet* ds, const rtl::String& name, TFieldType type = ftWideMemo)
      : TBlobField(ds, name, type) {}
};

// The fields of a dataset, in result order.
class TFields {
 public:
  int Count() const { return static_cast<int>(FList.size()); }
  TField* operator[](int i) const { return FList.at(i); }
  TField* Fields(int i) const { return FList.at(i); }
  TField* FindField(const rtl::String& name) const;
  TField* FieldByName(const rtl::String& name) const;  // raises when missing
  int IndexOf(const TField* f) const;
  // Fired when fields join, leave or move.
  std::function<void(TFields* Sender)> OnChange;
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

 private:
  friend class TDataSet;
  TDataSet* FDataSet = nullptr;
  std::vector<TField*> FList;
};

// Creates the field class that suits a type.
std::unique_ptr<TField> CreateField(TDataSet* ds, const rtl::String& name, TFieldType type,
                                    int size);

}  // namespace db
