/*
 * Implements typed access to one column of a dataset's current record, plus the name lookup and
 * factory for such fields. A field stores no value itself: reads go to the dataset through the
 * column number given by Bind, and writes are handed to the dataset together with the field.
 * Subclasses differ in two virtual hooks, Convert, which checks and normalises a value for the
 * data type, and FormatValue, which turns one into text. Until a field has a dataset, a bound
 * column and an active result, it reads as null.
 */
#include "platform/db/fields.h"

#include <cmath>
#include <limits>

#include "platform/db/datasetcore.h"
#include "platform/db/errors.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/published.h"

namespace db {

RTL_CLASS_INFO(TField, rtl::TComponent)
void TField::DescribeClass(rtl::TClassBuilder<TField>& c) {
  c.Property("FieldName", &TField::FieldName);
  c.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel);
  c.Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth);
  c.Property("Required", &TField::Required).Default(false);
  c.Property("ReadOnly", &TField::ReadOnly).Default(false);
  c.Property("Visible", &TField::Visible).Default(true);
}

TField::TField(TDataSet* dataSet, const rtl::String& fieldName, TFieldType dataType, int size)
    : rtl::TComponent(nullptr),
      FDataSet(dataSet),
      FFieldName(fieldName),
      FDataType(dataType),
      FSize(size) {}

TField::~TField() = default;

// Found by a linear search on each call, so it follows moves at once; -1 means no dataset, or a
// field absent from its list.
int TField::Index() const { return FDataSet ? FDataSet->Fields().IndexOf(this) : -1; }

void TField::SetIndex(int index) {
  if (FDataSet) {
    FDataSet->MoveField(this, index);
  }
}

int TField::DisplayWidth() const {
  // A negative width means none was set, so an explicit 0 is honoured. Otherwise the width comes
  // from the type, and for text types it follows FSize, which Bind may change.
  if (FDisplayWidth >= 0) {
    return FDisplayWidth;
  }
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
      return FSize;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return 20;
    case ftLargeint:
      return 15;
    case ftSmallint:
      return 6;
    default:
      return 10;
  }
}

// A negative size keeps the current one, while the column and both origins are always overwritten.
// Binding to a negative column makes Value and OldValue return null.
void TField::Bind(int column, const rtl::String& origin, const rtl::String& originTable, int size) {
  FColumn = column;
  if (size >= 0) {
    FSize = size;
  }
  FOrigin = origin;
  FOriginTable = originTable;
}

DbValue TField::Value() const {
  if (!FDataSet || FColumn < 0 || !FDataSet->Active()) {
    return {};
  }
  return FDataSet->CurrentValue(FColumn);
}

DbValue TField::OldValue() const {
  if (!FDataSet || FColumn < 0 || !FDataSet->Active()) {
    return {};
  }
  return FDataSet->OldValueOf(FColumn);
}

// Reads through 64 bits so that the range can be tested before narrowing: 3000000000 raises here,
// while AsLargeInt returns it.
std::int32_t TField::AsInteger() const {
  const std::int64_t v = Value().ToInt64();
  if (v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    DatabaseError(
        QStringLiteral("Value of field '%1' is out of range for an integer").arg(FFieldName));
  }
  return static_cast<std::int32_t>(v);
}
std::int64_t TField::AsLargeInt() const { return Value().ToInt64(); }
double TField::AsFloat() const { return Value().ToDouble(); }
TDateTime TField::AsDateTime() const { return Value().ToDateTime(); }
bool TField::AsBoolean() const { return Value().ToBool(); }
// Uses the edit form of the text and bypasses OnGetText, so a handler affects Text and DisplayText
// but not this.
rtl::String TField::AsString() const { return FormatValue(Value(), false); }

void TField::SetAsString(const rtl::String& v) {
  // An empty text clears a field of a non-text type, since it holds no number or date to parse.
  // Text and memo fields store the empty string, which stays distinct from null.
  if (v.isEmpty() && FDataType != ftString && FDataType != ftWideString &&
      FDataType != ftFixedChar && FDataType != ftFixedWideChar && FDataType != ftMemo &&
      FDataType != ftWideMemo) {
    SetValue(DbValue());
  } else {
    SetValue(DbValue::FromString(v));
  }
}

// Passes the value on as given, without calling Convert here. A missing dataset raises, unlike in
// Value, which then returns null.
void TField::SetValue(const DbValue& v) {
  if (!FDataSet) {
    DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
  }
  FDataSet->SetFieldValue(this, v);
}

// The base accepts a value of whatever kind; blob and memo fields inherit this and so have no
// check of their own.
DbValue TField::Convert(const DbValue& v) const { return v; }

rtl::String TField::FormatValue(const DbValue& v, bool) const { return v.ToString(); }

rtl::String TField::GetText(bool display) const {
  rtl::String text = FormatValue(Value(), display);
  // The handler gets the formatted text by reference and may replace it. It takes a non-const
  // sender, hence the cast in this const method.
  if (OnGetText) {
    OnGetText(const_cast<TField*>(this), text, display);
  }
  return text;
}

// ---- strings

TStringField::TStringField(TDataSet* ds, const rtl::String& name, int size, bool fixed, bool wide)
    : TField(ds, name,
             fixed ? (wide ? ftFixedWideChar : ftFixedChar) : (wide ? ftWideString : ftString),
             size) {}

DbValue TStringField::Convert(const DbValue& v) const {
  if (v.IsNull()) {
    return v;
  }
  const rtl::String text = v.ToString();
  // A size of 0 means no limit. Text that is too long raises instead of being cut: with size 5, a
  // text of 6 is refused.
  if (Size() > 0 && text.size() > Size()) {
    DatabaseError(QStringLiteral("Text for field '%1' is longer than %2 characters")
                      .arg(FieldName())
                      .arg(Size()));
  }
  return DbValue::FromString(text);
}

// ---- numbers

TNumericField::TNumericField(TDataSet* ds, const rtl::String& name, TFieldType type)
    : TField(ds, name, type) {
  Alignment = taRightJustify;
}

rtl::String TNumericField::FormatValue(const DbValue& v, bool display) const {
  if (v.IsNull()) {
    return {};
  }
  const rtl::String& mask = display || EditFormat.isEmpty() ? DisplayFormat : EditFormat;
  // Editing without an EditFormat gives the plain text even if DisplayFormat is set. With
  // DisplayFormat 0.00 alone, the shown text follows the mask and the edited text does not.
  if (!display && EditFormat.isEmpty()) {
    return v.ToString();
  }
  if (mask.isEmpty()) {
    return v.ToString();
  }
  return rtl::FormatFloat(mask, v.ToDouble());
}

TIntegerField::TIntegerField(TDataSet* ds, const rtl::String& name, TFieldType type)
    : TNumericField(ds, name, type) {}

DbValue TIntegerField::Convert(const DbValue& v) const {
  if (v.IsNull()) {
    return v;
  }
  const std::int64_t x = v.ToInt64();
  // The 32-bit range applies unless the type is small or large: 40000 passes for ftInteger but
  // raises for ftSmallint. For ftLargeint the limits span the whole type, so the test below cannot
  // fail.
  std::int64_t lo = std::numeric_limits<std::int32_t>::min(),
               hi = std::numeric_limits<std::int32_t>::max();
  if (DataType() == ftSmallint) {
    lo = -32768;
    hi = 32767;
  } else if (DataType() == ftLargeint) {
    lo = std::numeric_limits<std::int64_t>::min();
    hi = std::numeric_limits<std::int64_t>::max();
  }
  if (x < lo || x > hi) {
    DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'").arg(x).arg(FieldName()));
  }
  return DbValue::FromInt(x);
}

TFloatField::TFloatField(TDataSet* ds, const rtl::String& name, TFieldType type)
    : TNumericField(ds, name, type) {}

DbValue TFloatField::Convert(const DbValue& v) const {
  if (v.IsNull()) {
    return v;
  }
  return DbValue::FromFloat(v.ToDouble());
}

rtl::String TFloatField::FormatValue(const DbValue& v, bool display) const {
  const rtl::String& mask = display || EditFormat.isEmpty() ? DisplayFormat : EditFormat;
  // The base handles nulls and the cases where a mask applies. The second half matters when
  // editing with only DisplayFormat set: the mask is then non-empty but must not be used, so the
  // text is made below with Precision digits.
  if (v.IsNull() || (!mask.isEmpty() && (display || !EditFormat.isEmpty()))) {
    return TNumericField::FormatValue(v, display);
  }
  // As the platform shows a float: general format to the field's precision,
  // with the process decimal separator.
  return rtl::FloatToStrF(v.ToDouble(), rtl::ffGeneral, Precision, 0);
}

TSingleField::TSingleField(TDataSet* ds, const rtl::String& name)
    : TFloatField(ds, name, ftSingle) {
  Precision = 7;
}

DbValue TSingleField::Convert(const DbValue& v) const {
  if (v.IsNull()) {
    return v;
  }
  const double d = v.ToDouble();
  // Narrowing a finite double beyond the float range is undefined in C++, so 1e39 is refused, the
  // limit being about 3.4e38. Infinities and NaN skip the test.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
    DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'").arg(d).arg(FieldName()));
  }
  return DbValue::FromFloat(rtl::DecimalOfSingle(static_cast<float>(d)));
}

// ---- dates

TDateTimeField::TDateTimeField(TDataSet* ds, const rtl::String& name, TFieldType type)
    : TField(ds, name, type) {}

DbValue TDateTimeField::Convert(const DbValue& v) const {
  if (v.IsNull()) {
    return v;
  }
  double d = v.ToDateTime();
  // The whole part counts days and the fraction is the time of day: 45000.75 becomes 45000 in a
  // date field and 0.75 in a time field. Other types keep both parts.
  if (DataType() == ftDate) {
    d = std::floor(d);
  }
  if (DataType() == ftTime) {
    d -= std::floor(d);
  }
  return DbValue::FromDateTime(d);
}

rtl::String TDateTimeField::FormatValue(const DbValue& v, bool display) const {
  if (v.IsNull()) {
    return {};
  }
  const double d = v.ToDateTime();
  // DisplayFormat affects shown text alone; edited text takes the default form for the type.
  if (display && !DisplayFormat.isEmpty()) {
    return rtl::FormatDateTime(DisplayFormat, d);
  }
  if (DataType() == ftDate) {
    return rtl::DateToStr(d);
  }
  if (DataType() == ftTime) {
    return rtl::TimeToStr(d);
  }
  return rtl::DateTimeToStr(d);
}

// ---- others

TBooleanField::TBooleanField(TDataSet* ds, const rtl::String& name) : TField(ds, name, ftBoolean) {}

DbValue TBooleanField::Convert(const DbValue& v) const {
  if (v.IsNull()) {
    return v;
  }
  return DbValue::FromBool(v.ToBool());
}

rtl::String TBooleanField::FormatValue(const DbValue& v, bool) const {
  if (v.IsNull()) {
    return {};
  }
  if (!DisplayValues.isEmpty()) {
    const QStringList parts = DisplayValues.split(QLatin1Char(';'));
    // QStringList::value gives an empty string past the end, so "Yes" without a second part shows
    // false as empty. The same words are used for display and editing.
    return v.ToBool() ? parts.value(0) : parts.value(1);
  }
  return v.ToBool() ? QStringLiteral("True") : QStringLiteral("False");
}

TBlobField::TBlobField(TDataSet* ds, const rtl::String& name, TFieldType type)
    : TField(ds, name, type) {}

// ---- list

TField* TFields::FindField(const rtl::String& name) const {
  // Ignores case and returns the first match in list order, so of two fields with the same name
  // the later one is not reachable by name.
  for (TField* f : FList) {
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
      return f;
    }
  }
  return nullptr;
}

// Callers may use the result without a null test, because DatabaseError raises. The message starts
// with the dataset's name when it has one.
TField* TFields::FieldByName(const rtl::String& name) const {
  TField* f = FindField(name);
  if (!f) {
    const rtl::String owner = FDataSet ? FDataSet->Name() : rtl::String();
    DatabaseError(owner.isEmpty() ? QStringLiteral("Field '%1' not found").arg(name)
                                  : QStringLiteral("%1: Field '%2' not found").arg(owner, name));
  }
  return f;
}

// Compares pointers, not names, so fields with equal names keep separate positions.
int TFields::IndexOf(const TField* f) const {
  for (int i = 0; i < Count(); ++i) {
    if (FList[i] == f) {
      return i;
    }
  }
  return -1;
}

// The caller owns the result. The size reaches text fields only; for the other types it is
// ignored.
std::unique_ptr<TField> CreateField(TDataSet* ds, const rtl::String& name, TFieldType type,
                                    int size) {
  switch (type) {
    case ftString:
      // The two flags are fixed and wide; the constructor derives the data type back from them, so
      // they must agree with the case label.
      return std::make_unique<TStringField>(ds, name, size, false, false);
    case ftFixedChar:
      return std::make_unique<TStringField>(ds, name, size, true, false);
    case ftWideString:
      return std::make_unique<TWideStringField>(ds, name, size, false, true);
    case ftFixedWideChar:
      return std::make_unique<TWideStringField>(ds, name, size, true, true);
    case ftSmallint:
      return std::make_unique<TSmallintField>(ds, name);
    case ftInteger:
      return std::make_unique<TIntegerField>(ds, name);
    case ftLargeint:
      return std::make_unique<TLargeintField>(ds, name);
    case ftSingle:
      return std::make_unique<TSingleField>(ds, name);
    case ftFloat:
    case ftBCD:
      // The type is passed on so that a ftBCD field still reports ftBCD, although its values are
      // converted to double like those of ftFloat.
      return std::make_unique<TFloatField>(ds, name, type);
    case ftDate:
      return std::make_unique<TDateField>(ds, name);
    case ftTime:
      return std::make_unique<TTimeField>(ds, name);
    case ftDateTime:
      return std::make_unique<TDateTimeField>(ds, name);
    case ftTimeStamp:
      return std::make_unique<TSQLTimeStampField>(ds, name);
    case ftBoolean:
      return std::make_unique<TBooleanField>(ds, name);
    case ftMemo:
    case ftWideMemo:
      return std::make_unique<TMemoField>(ds, name, type);
    case ftBlob:
    case ftBytes:
    case ftUnknown:
      break;
  }
  // An unknown type is reported as ftBlob, while ftBytes and ftBlob keep their own type.
  return std::make_unique<TBlobField>(ds, name, type == ftUnknown ? ftBlob : type);
}

}  // namespace db
