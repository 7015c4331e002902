/*
 * Feeds a report from a platform dataset, reached directly or through a data source. Initialize
 * saves the platform dataset's handlers and installs its own; Finalize puts the saved ones back.
 * Open, called directly or by the first step that needs it, opens the dataset, builds FFields, the
 * sorted table from alias to platform field, and keeps a bookmark when the range starts or ends at
 * the current record. First, Next and Eof then move the platform cursor and the base class's
 * counter together, while value and blob reads find their field through FFields.
 */
#include "report/model/dbdataset.h"

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/format.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "report/model/registration.h"
#include "report/model/widestrings.h"

namespace rpt {

namespace {

String Quoted(const String& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

bool IsWideType(db::TFieldType type) {
  return type == db::ftWideString || type == db::ftFixedWideChar || type == db::ftWideMemo;
}

// Asked of every field value read: the answer per field class is kept.
bool IsBlob(const db::TField* field) {
  return rtl::CachedCast<const db::TBlobField>(field) != nullptr;
}

}  // namespace

// ---------------------------------------------------- TrptCustomDBDataSet ---

RTL_CLASS_INFO(TrptCustomDBDataSet, TrptDataSet)
void TrptCustomDBDataSet::DescribeClass(rtl::TClassBuilder<TrptCustomDBDataSet>& c) {
  c.Property("CloseDataSource", &TrptDataSet::CloseDataSource, &TrptDataSet::SetCloseDataSource)
      .NoDefault();
  c.Property("FieldAliases", &TrptCustomDBDataSet::FieldAliases,
             &TrptCustomDBDataSet::SetFieldAliases);
  c.Property("OpenDataSource", &TrptDataSet::OpenDataSource, &TrptDataSet::SetOpenDataSource)
      .Default(true);
  c.Property("OnClose", &TrptDataSet::OnClose);
  c.Property("OnOpen", &TrptDataSet::OnOpen);
}

TrptCustomDBDataSet::TrptCustomDBDataSet(rtl::TComponent* owner)
    : TrptDataSet(owner),
      FFieldAliases(std::make_unique<rtl::TStringList>()),
      FFields(std::make_unique<rtl::TStringList>()) {
  FFields->SetSorted(true);
  FFields->SetDuplicates(rtl::dupIgnore);
}

TrptCustomDBDataSet::~TrptCustomDBDataSet() = default;

rtl::TStrings* TrptCustomDBDataSet::FieldAliases() const { return FFieldAliases.get(); }

void TrptCustomDBDataSet::SetFieldAliases(rtl::TStrings* value) {
  if (value)
    FFieldAliases->Assign(*value);
  else
    FFieldAliases->Clear();
}

String TrptCustomDBDataSet::ConvertAlias(const String& alias) const {
  for (int i = 0; i < FFieldAliases->Count(); ++i)
    if (rtl::AnsiSameText(FFieldAliases->ValueFromIndex(i), alias)) return FFieldAliases->Names(i);
  return alias;
}

String TrptCustomDBDataSet::GetAlias(const String& fieldName) const {
  for (int i = 0; i < FFieldAliases->Count(); ++i)
    if (rtl::AnsiSameText(FFieldAliases->Names(i), fieldName))
      return FFieldAliases->ValueFromIndex(i);
  return fieldName;
}

int TrptCustomDBDataSet::FieldsCount() {
  // Counts a fresh list rather than FFields, so the answer does not depend on the dataset having
  // been opened by a run. The fresh list is unsorted and also counts repeated aliases.
  rtl::TStringList list;
  GetFieldList(list);
  return list.Count();
}

// ---------------------------------------------------------- TrptDBDataset ---

RTL_CLASS_INFO(TrptDBDataset, TrptCustomDBDataSet)
void TrptDBDataset::DescribeClass(rtl::TClassBuilder<TrptDBDataset>& c) {
  c.Property("BCDToCurrency", &TrptDBDataset::BCDToCurrency, &TrptDBDataset::SetBCDToCurrency)
      .Default(false);
  c.Property("DataSet", &TrptDBDataset::DataSet, &TrptDBDataset::SetDataSet)
      .Stored(&TrptDBDataset::IsDataLinkStored);
  c.Property("DataSource", &TrptDBDataset::DataSource, &TrptDBDataset::SetDataSource)
      .Stored(&TrptDBDataset::IsDataLinkStored);
}

TrptDBDataset::TrptDBDataset(rtl::TComponent* owner) : TrptCustomDBDataSet(owner) {}

// The installed handlers capture this object, so they have to leave the platform dataset before
// the object ends.
TrptDBDataset::~TrptDBDataset() { RestoreHandlers(); }

void TrptDBDataset::SetDataSet(db::TDataSet* value) {
  // A dataset still in a run keeps its notification even when the link moves on, because
  // Notification must hear of its end to drop FDS.
  if (FDataSet && FDataSet != value && FDataSet != FDS) RemoveFreeNotification(FDataSet);
  FDataSet = value;
  if (value) {
    FreeNotification(value);
    SetDataSource(nullptr);
  }
}

void TrptDBDataset::SetDataSource(db::TDataSource* value) {
  if (FDataSource && FDataSource != value) RemoveFreeNotification(FDataSource);
  FDataSource = value;
  if (value) {
    FreeNotification(value);
    SetDataSet(nullptr);
  }
}

db::TDataSet* TrptDBDataset::GetDataSet() const {
  if (FDataSet) return FDataSet;
  if (FDataSource) return FDataSource->DataSet();
  return nullptr;
}

bool TrptDBDataset::IsDataLinkStored() const { return !rptIsKindOf(Owner(), "TrptReportBase"); }

void TrptDBDataset::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptCustomDBDataSet::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  if (component == FDS) {
    // Its handlers go with it.
    FDS = nullptr;
    FSaveOpenEvent.Clear();
    FSaveCloseEvent.Clear();
    FSaveRefreshEvent.Clear();
    FSaveFieldsChange = nullptr;
    ReleaseBookmark();
    // The entries hold pointers to fields of the dataset that is going. Clearing FInitialized as
    // well sends the next navigation call through Open.
    FFields->Clear();
    FInitialized = false;
  }
  if (component == FDataSet) {
    FDataSet = nullptr;
    FFields->Clear();
  }
  if (component == FDataSource) FDataSource = nullptr;
}

// ---- the run

void TrptDBDataset::Initialize() {
  // A second Initialize without a Finalize would otherwise save this object's own handlers as the
  // old ones, and DoAfterOpen would then call itself without end.
  RestoreHandlers();
  db::TDataSet* ds = GetDataSet();
  if (!ds) throw rtl::Exception(rtl::Format(rptResourceText("dbNotConn"), {Name()}));
  FDS = ds;
  // Needed for a dataset reached through the data source, which SetDataSet has not registered.
  FreeNotification(ds);
  FSaveOpenEvent = ds->AfterOpen;
  FSaveCloseEvent = ds->BeforeClose;
  FSaveRefreshEvent = ds->AfterRefresh;
  FSaveFieldsChange = ds->Fields().OnChange;
  ds->AfterOpen = [this](db::TDataSet* sender) { DoAfterOpen(sender); };
  ds->BeforeClose = [this](db::TDataSet* sender) { DoBeforeClose(sender); };
  ds->AfterRefresh = [this](db::TDataSet* sender) { DoAfterRefresh(sender); };
  ds->Fields().OnChange = [this](db::TFields* sender) { DoFieldsChange(sender); };
  FDBEof = false;
  FInitialized = false;
}

void TrptDBDataset::RestoreHandlers() {
  if (!FDS) return;
  FDS->AfterOpen = FSaveOpenEvent;
  FDS->BeforeClose = FSaveCloseEvent;
  FDS->AfterRefresh = FSaveRefreshEvent;
  FDS->Fields().OnChange = FSaveFieldsChange;
  FSaveOpenEvent.Clear();
  FSaveCloseEvent.Clear();
  FSaveRefreshEvent.Clear();
  FSaveFieldsChange = nullptr;
  // When the run's dataset is also the linked one, the link still needs the notification
  // SetDataSet asked for.
  if (FDS != FDataSet) RemoveFreeNotification(FDS);
  FDS = nullptr;
}

void TrptDBDataset::Finalize() {
  if (db::TDataSet* ds = FDS ? FDS : GetDataSet()) {
    // The cursor returns to the kept record before the bookmark is dropped. Close comes before
    // RestoreHandlers, so closing still passes through DoBeforeClose, which also calls the saved
    // handler.
    if (!FBookmark.isEmpty() && ds->Active() && ds->BookmarkValid(FBookmark))
      ds->GotoBookmark(FBookmark);
    ReleaseBookmark();
    if (FCloseDataSource) Close();
    RestoreHandlers();
  }
  FInitialized = false;
}

void TrptDBDataset::Open() {
  // Set before the platform dataset opens: a saved AfterOpen handler that reads a value here would
  // otherwise enter Open again through OpenIfNeeded.
  FInitialized = true;
  db::TDataSet* ds = GetDataSet();
  if (ds && !ds->Active()) ds->Open();
  // DoAfterOpen covers only a dataset that opens during a run; one that was already active, or is
  // used without Initialize, gets its list here.
  RebuildFieldList();
  if (ds && (FRangeBegin == rbCurrent || FRangeEnd == reCurrent))
    FBookmark = ds->GetBookmark();
  else
    ReleaseBookmark();
  TrptCustomDBDataSet::Open();
}

void TrptDBDataset::Close() {
  TrptCustomDBDataSet::Close();
  if (db::TDataSet* ds = GetDataSet()) ds->Close();
}

void TrptDBDataset::OpenIfNeeded() {
  if (!FInitialized) Open();
}

void TrptDBDataset::First() {
  OpenIfNeeded();
  if (db::TDataSet* ds = GetDataSet()) {
    if (FRangeBegin == rbCurrent) {
      if (!FBookmark.isEmpty() && ds->BookmarkValid(FBookmark)) ds->GotoBookmark(FBookmark);
    } else {
      ds->First();
    }
  }
  FDBEof = false;
  TrptCustomDBDataSet::First();
}

void TrptDBDataset::Next() {
  OpenIfNeeded();
  db::TDataSet* ds = GetDataSet();
  FDBEof = false;
  // The comparison comes before the move: leaving the kept record ends the range, wherever the
  // cursor lands next.
  if (ds && FRangeEnd == reCurrent && !FBookmark.isEmpty() &&
      ds->CompareBookmarks(ds->GetBookmark(), FBookmark) == 0)
    FDBEof = true;
  // The same test the base class makes after raising RecNo. With a count of 3 and RecNo 2, 2 + 1
  // >= 3 holds, so the cursor stays on the third record while the base sets FEof. A range of just
  // the kept record does not move the cursor either.
  const bool countReached = FRangeEnd == reCount && RecNo + 1 >= FRangeEndCount;
  const bool singleRecord = FRangeBegin == rbCurrent && FRangeEnd == reCurrent;
  if (ds && !countReached && !singleRecord) ds->Next();
  TrptCustomDBDataSet::Next();
}

void TrptDBDataset::Prior() {
  OpenIfNeeded();
  if (db::TDataSet* ds = GetDataSet()) ds->Prior();
  TrptCustomDBDataSet::Prior();
}

bool TrptDBDataset::Eof() {
  OpenIfNeeded();
  // The base is asked first so that OnCheckEOF fires on each call. A handler can end the walk
  // early, but clearing its result cannot carry the walk past the platform dataset's end.
  const bool base = TrptCustomDBDataSet::Eof();
  db::TDataSet* ds = GetDataSet();
  // Without a platform dataset there is nothing to walk.
  return base || !ds || ds->Eof() || FDBEof;
}

// ---- the platform dataset's notifications during a run

void TrptDBDataset::DoAfterOpen(db::TDataSet* sender) {
  RebuildFieldList();
  FSaveOpenEvent(sender);
}

void TrptDBDataset::DoBeforeClose(db::TDataSet* sender) {
  FSaveCloseEvent(sender);
  ReleaseBookmark();
  FInitialized = false;
}

void TrptDBDataset::DoAfterRefresh(db::TDataSet* sender) {
  if (FNeedUpdateFields) RebuildFieldList();
  FSaveRefreshEvent(sender);
}

void TrptDBDataset::DoFieldsChange(db::TFields* sender) {
  FNeedUpdateFields = true;
  if (FSaveFieldsChange) FSaveFieldsChange(sender);
}

// ---- fields

void TrptDBDataset::GetFieldList(rtl::TStrings& list) {
  list.Clear();
  // Once there are alias lines, they alone make the list: CUST_NO=Number and -NOTE=Remark give
  // just Number, and a field without a line is left out.
  if (FFieldAliases->Count() > 0) {
    for (int i = 0; i < FFieldAliases->Count(); ++i)
      if (!FFieldAliases->Names(i).startsWith(QLatin1Char('-')))
        list.Add(FFieldAliases->ValueFromIndex(i));
    return;
  }
  db::TDataSet* ds = GetDataSet();
  if (!ds) return;
  try {
    if (ds->FieldCount() > 0) {
      for (const db::TField* field : ds->Fields()) list.Add(field->FieldName());
    } else {
      // A closed dataset names the columns it would have.
      for (const db::TDataSet::TFieldDef& def : ds->FieldDefs()) list.Add(def.Name);
    }
  } catch (const rtl::Exception&) {
    // A dataset that cannot describe itself has no fields to offer.
  }
}

void TrptDBDataset::RebuildFieldList() {
  FFields->Clear();
  // FFields sorts as it fills, so the fields are attached by index only afterwards, when positions
  // no longer move. An alias the dataset has no field for keeps nullptr, which GetValue reports by
  // field name.
  GetFieldList(*FFields);
  db::TDataSet* ds = GetDataSet();
  for (int i = 0; i < FFields->Count(); ++i) {
    db::TField* field = ds ? ds->FindField(ConvertAlias(FFields->Get(i))) : nullptr;
    FFields->PutObject(i, field);
  }
  FNeedUpdateFields = false;
}

db::TField* TrptDBDataset::ListedField(const String& alias, bool& found) const {
  int index = -1;
  // Names are mostly asked for as listed: a plain scan of a short list
  // finds them without the collation's case folding.
  const int count = FFields->Count();
  for (int i = 0; i < count && i < 32 && index < 0; ++i)
    if (FFields->Strings(i) == alias) index = i;
  // Find runs only when the scan missed, as for an entry past the first 32 or one spelt in another
  // case. It may write a position without finding the name, so its result decides, not index.
  found = index >= 0 || FFields->Find(alias, index);
  return found ? static_cast<db::TField*>(FFields->GetObject(index)) : nullptr;
}

String TrptDBDataset::ReferenceText(const String& name) const {
  return UserName() + QLatin1Char('.') + Quoted(name);
}

Variant TrptDBDataset::GetValue(const String& index) {
  OpenIfNeeded();
  bool found = false;
  db::TField* field = ListedField(index, found);
  if (!field) {
    // An unknown alias is reported as asked for, a listed one by its field name: Orders."CUST_NO"
    // for the alias Number. The caller goes on with Null.
    AddError(rptResourceText("dbFldNotFound") + QLatin1Char(' ') +
             ReferenceText(found ? ConvertAlias(index) : index));
    return rtl::Null();
  }
  // Tested before the conversions, so an empty field stays Null instead of becoming a number or a
  // date.
  if (field->IsNull()) return rtl::Null();
  switch (field->DataType()) {
    case db::ftBCD:
      if (FBCDToCurrency) return Variant::FromCurrency(field->AsFloat());
      return Variant(field->AsFloat());
    case db::ftLargeint:
      return Variant(static_cast<long long>(field->AsLargeInt()));
    case db::ftTimeStamp:
      return rtl::VarFromDateTime(field->AsDateTime());
    default:
      break;
  }
  if (IsBlob(field)) return Variant(field->AsString());
  return field->AsVariant();
}

String TrptDBDataset::GetDisplayText(const String& index) {
  db::TDataSet* ds = GetDataSet();
  if (!ds || !ds->Active()) return ReferenceText(index);
  if (FFields->Count() == 0) return ds->FieldByName(index)->DisplayText();
  bool found = false;
  db::TField* field = ListedField(index, found);
  if (!field) {
    const String text = rptResourceText("dbFldNotFound") + QLatin1Char(' ') +
                        ReferenceText(found ? ConvertAlias(index) : index);
    AddError(text);
    return text;
  }
  if (field->DataType() == db::ftWideString || field->DataType() == db::ftFixedWideChar)
    return rtl::VarToStr(field->AsVariant());
  return field->DisplayText();
}

int TrptDBDataset::GetDisplayWidth(const String& index) {
  const String name = ConvertAlias(index);
  db::TDataSet* ds = GetDataSet();
  if (!ds) return 10;
  // A live field knows its width; failing that, the column descriptions serve, so a closed dataset
  // can be measured too. There a string column of size 40 gives 40, a date with time 20 and a
  // plain date 10.
  if (const db::TField* field = ds->FindField(name)) return field->DisplayWidth();
  try {
    for (const db::TDataSet::TFieldDef& def : ds->FieldDefs()) {
      if (!rtl::AnsiSameText(def.Name, name)) continue;
      switch (def.DataType) {
        case db::ftString:
        case db::ftFixedChar:
        case db::ftWideString:
        case db::ftFixedWideChar:
          return def.Size;
        case db::ftDateTime:
        case db::ftTimeStamp:
          return 20;
        case db::ftLargeint:
          return 15;
        default:
          return 10;
      }
    }
  } catch (const rtl::Exception&) {
    // No description: the default width.
  }
  return 10;
}

TrptFieldType TrptDBDataset::GetFieldType(const String& index) {
  db::TDataSet* ds = GetDataSet();
  if (!ds) return fftNumeric;
  const String name = ConvertAlias(index);
  db::TFieldType type = db::ftInteger;
  if (const db::TField* field = ds->FindField(name)) {
    type = field->DataType();
  } else {
    try {
      for (const db::TDataSet::TFieldDef& def : ds->FieldDefs())
        if (rtl::AnsiSameText(def.Name, name)) {
          type = def.DataType;
          break;
        }
    } catch (const rtl::Exception&) {
      type = db::ftInteger;
    }
  }
  switch (type) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString:
    case db::ftFixedWideChar:
    case db::ftMemo:
    case db::ftWideMemo:
      return fftString;
    case db::ftBoolean:
      return fftBoolean;
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
    case db::ftTimeStamp:
      return fftDateTime;
    default:
      return fftNumeric;
  }
}

// ---- blobs

void TrptDBDataset::AssignBlobTo(const String& fieldName, rtl::TObject* obj) {
  OpenIfNeeded();
  const int index = FFields->IndexOf(fieldName);
  if (index < 0) throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  auto* field = static_cast<db::TField*>(FFields->GetObject(index));
  if (!IsBlob(field)) return;
  const bool wide = IsWideType(field->DataType());
  // The target's class decides the form. Wide text goes over as one string; other blobs are split
  // into lines by loading their bytes into a string list. An object that is neither wide strings
  // nor a stream is left alone.
  if (auto* lines = dynamic_cast<TrptWideStrings*>(obj)) {
    if (wide) {
      lines->SetText(field->AsString());
    } else {
      rtl::TBytesStream bytes(field->Value().ToBytes());
      rtl::TStringList list;
      list.LoadFromStream(bytes);
      lines->Assign(list);
    }
  } else if (auto* stream = dynamic_cast<rtl::TStream*>(obj)) {
    auto* text = dynamic_cast<rtl::TStringStream*>(stream);
    // A string stream takes wide text as a string. Any other stream gets the UTF-16 units as raw
    // bytes, two per unit, so "abc" writes 6 bytes.
    if (wide && text) {
      text->WriteString(field->AsString());
    } else {
      QByteArray bytes;
      if (wide) {
        const String value = field->AsString();
        bytes =
            QByteArray(reinterpret_cast<const char*>(value.utf16()), qsizetype(value.size() * 2));
      } else {
        bytes = field->Value().ToBytes();
      }
      stream->Write(bytes.constData(), bytes.size());
    }
    stream->SetPosition(0);
  }
}

bool TrptDBDataset::IsBlobField(const String& fieldName) {
  OpenIfNeeded();
  bool found = false;
  return IsBlob(ListedField(fieldName, found));
}

bool TrptDBDataset::IsWideMemoBlobField(const String& fieldName) {
  bool found = false;
  const db::TField* field = ListedField(fieldName, found);
  // The order of the test matters: the type may be read only once IsBlob has ruled out a missing
  // field. Unlike IsBlobField, this method does not open the dataset first.
  return IsBlob(field) && IsWideType(field->DataType());
}

bool TrptDBDataset::IsHasMaster() {
  db::TDataSet* ds = GetDataSet();
  return ds && ds->DataSource();
}

int TrptDBDataset::RecordCount() {
  db::TDataSet* ds = GetDataSet();
  if (!ds) return 0;
  // The range settings play no part: a RangeEndCount of 3 still gives the platform dataset's own
  // count. The test is on Active rather than FInitialized, so a dataset that is already open is
  // counted without a call of Open.
  if (!ds->Active()) Open();
  return ds->RecordCount();
}

// ------------------------------------------------------- other classes ---

RTL_CLASS_INFO(TrptDBComponents, rtl::TComponent)
void TrptDBComponents::DescribeClass(rtl::TClassBuilder<TrptDBComponents>&) {}

RTL_CLASS_INFO(TrptCustomDatabase, TrptDialogComponent)
void TrptCustomDatabase::DescribeClass(rtl::TClassBuilder<TrptCustomDatabase>&) {}

}  // namespace rpt
