/*
 * Gives report datasets their default behaviour: a record counter that fires events as it moves,
 * neutral answers about fields and values, and a variant that takes its fields from a string list
 * and its values from events. A walk starts with First and then alternates Eof and Next; RecNo and
 * FEof carry the end of a counted range from Next to Eof. The constructor and destructor keep one
 * process-wide list in step with the living datasets, and the search functions at the end read
 * that list under the same lock.
 */
#include "report/model/dataset.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "report/model/registration.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptRangeBegin, "rbFirst", "rbCurrent")
RTL_DEFINE_ENUM(TrptRangeEnd, "reLast", "reCurrent", "reCount")
RTL_DEFINE_ENUM(TrptFieldType, "fftNumeric", "fftString", "fftBoolean", "fftDateTime")

namespace {

// Every report dataset of the process, guarded by its lock.
struct SharedDataSetList {
  std::mutex Lock;
  std::vector<TrptDataSet*> Items;
};

SharedDataSetList& SharedList() {
  static SharedDataSetList list;
  return list;
}

}  // namespace

// ------------------------------------------------------------ TrptDataSet ---

RTL_CLASS_INFO(TrptDataSet, TrptDialogComponent)
void TrptDataSet::DescribeClass(rtl::TClassBuilder<TrptDataSet>& c) {
  c.Property("Enabled", &TrptDataSet::Enabled, &TrptDataSet::SetEnabled).Default(true);
  c.Property("RangeBegin", &TrptDataSet::RangeBegin, &TrptDataSet::SetRangeBegin).Default(rbFirst);
  c.Property("RangeEnd", &TrptDataSet::RangeEnd, &TrptDataSet::SetRangeEnd).Default(reLast);
  c.Property("RangeEndCount", &TrptDataSet::RangeEndCount, &TrptDataSet::SetRangeEndCount)
      .Default(0);
  c.Property("UserName", &TrptDataSet::UserName, &TrptDataSet::SetUserName);
  c.Property("OnCheckEOF", &TrptDataSet::OnCheckEOF);
  c.Property("OnFirst", &TrptDataSet::OnFirst);
  c.Property("OnNext", &TrptDataSet::OnNext);
  c.Property("OnPrior", &TrptDataSet::OnPrior);
}

TrptDataSet::TrptDataSet(rtl::TComponent* owner) : TrptDialogComponent(owner) {
  SharedDataSetList& shared = SharedList();
  std::lock_guard guard(shared.Lock);
  shared.Items.push_back(this);
}

TrptDataSet::~TrptDataSet() {
  SharedDataSetList& shared = SharedList();
  std::lock_guard guard(shared.Lock);
  std::erase(shared.Items, this);
}

void TrptDataSet::SetName(const String& newName) {
  TrptDialogComponent::SetName(newName);
  if (!newName.isEmpty() && (FUserName.isEmpty() || FUserName == Name())) SetUserName(newName);
}

void TrptDataSet::SetUserName(const String& value) {
  // Blanks are trimmed for the test alone: " Orders" is stored with its leading blank, while a
  // name of nothing but blanks throws and leaves the old name.
  if (rtl::Trim(value).isEmpty()) throw rtl::Exception(rptResourceText("prInvProp"));
  FUserName = value;
}

void TrptDataSet::AddError(const String& line) {
  if (ReportRef) ReportRef->Errors().Add(ReportRef->CurObject + QStringLiteral(": ") + line);
}

String TrptDataSet::GetDisplayText(const String&) { return String(); }
int TrptDataSet::GetDisplayWidth(const String&) { return 10; }
TrptFieldType TrptDataSet::GetFieldType(const String&) { return fftNumeric; }
Variant TrptDataSet::GetValue(const String&) { return rtl::Null(); }

void TrptDataSet::Open() { OnOpen(this); }
void TrptDataSet::Close() { OnClose(this); }

void TrptDataSet::First() {
  RecNo = 0;
  FEof = false;
  OnFirst(this);
}

void TrptDataSet::Next() {
  FEof = false;
  ++RecNo;
  // With a count of 3 the records are 0, 1 and 2. The third call raises RecNo to 3, puts it back
  // to 2 so that it still names the last record, sets FEof and returns without firing OnNext.
  if (FRangeEnd == reCount && RecNo >= FRangeEndCount) {
    RecNo = FRangeEndCount - 1;
    FEof = true;
    return;
  }
  OnNext(this);
}

void TrptDataSet::Prior() {
  --RecNo;
  OnPrior(this);
}

bool TrptDataSet::Eof() {
  // FEof is needed because Next has put RecNo back below the count. A count of 0 is at its end
  // right after First, as 0 >= 0. Other ranges start from false here, and in each case the handler
  // gets the result by reference and can overrule it.
  bool result = FRangeEnd == reCount && (RecNo >= FRangeEndCount || FEof);
  OnCheckEOF(this, result);
  return result;
}

int TrptDataSet::FieldsCount() { return 0; }
bool TrptDataSet::IsBlobField(const String&) { return false; }
bool TrptDataSet::IsWideMemoBlobField(const String&) { return false; }
bool TrptDataSet::IsHasMaster() { return false; }

int TrptDataSet::RecordCount() {
  return FRangeBegin == rbFirst && FRangeEnd == reCount ? FRangeEndCount : 0;
}

void TrptDataSet::AssignBlobTo(const String&, rtl::TObject*) {}
void TrptDataSet::GetFieldList(rtl::TStrings& list) { list.Clear(); }

bool TrptDataSet::HasField(const String& name) {
  rtl::TStringList list;
  GetFieldList(list);
  for (int i = 0; i < list.Count(); ++i)
    if (rtl::AnsiSameText(list.Get(i), name)) return true;
  return false;
}

// -------------------------------------------------------- TrptUserDataSet ---

RTL_CLASS_INFO(TrptUserDataSet, TrptDataSet)
void TrptUserDataSet::DescribeClass(rtl::TClassBuilder<TrptUserDataSet>& c) {
  c.Property("Fields", &TrptUserDataSet::Fields, &TrptUserDataSet::SetFields);
  c.Property("OnGetValue", &TrptUserDataSet::OnGetValue);
  c.Property("OnNewGetValue", &TrptUserDataSet::OnNewGetValue);
  c.Property("OnGetBlobValue", &TrptUserDataSet::OnGetBlobValue);
  c.Property("OnIsBlobField", &TrptUserDataSet::OnIsBlobField);
}

TrptUserDataSet::TrptUserDataSet(rtl::TComponent* owner)
    : TrptDataSet(owner), FFields(std::make_unique<rtl::TStringList>()) {}

TrptUserDataSet::~TrptUserDataSet() = default;

rtl::TStrings* TrptUserDataSet::Fields() const { return FFields.get(); }

void TrptUserDataSet::SetFields(rtl::TStrings* value) {
  if (value)
    FFields->Assign(*value);
  else
    FFields->Clear();
}

void TrptUserDataSet::GetFieldList(rtl::TStrings& list) { list.Assign(*FFields); }
int TrptUserDataSet::FieldsCount() { return FFields->Count(); }

Variant TrptUserDataSet::GetValue(const String& index) {
  Variant value = rtl::Null();
  OnGetValue(index, value);
  // The second event receives the value the first one left, so it can build on it or replace it;
  // GetDisplayText instead gives each event a fresh Null.
  OnNewGetValue(this, index, value);
  return value;
}

String TrptUserDataSet::GetDisplayText(const String& index) {
  String text;
  if (OnGetValue) {
    Variant value = rtl::Null();
    OnGetValue(index, value);
    text = rtl::VarToStr(value);
  }
  // When both events are set, this text replaces the first one, even if the handler left the value
  // Null.
  if (OnNewGetValue) {
    Variant value = rtl::Null();
    OnNewGetValue(this, index, value);
    text = rtl::VarToStr(value);
  }
  return text;
}

void TrptUserDataSet::AssignBlobTo(const String& fieldName, rtl::TObject* obj) {
  OnGetBlobValue(this, fieldName, obj);
}

bool TrptUserDataSet::IsBlobField(const String& fieldName) {
  return OnIsBlobField(this, fieldName);
}

// ------------------------------------------------------ the shared list ---

TrptDataSet* rptFindDataSet(TrptDataSet* defaultSet, const String& name, rtl::TComponent* owner) {
  if (name.isEmpty()) return nullptr;
  if (!owner) return defaultSet;
  const bool ownerIsReport = rptIsKindOf(owner, "TrptReportBase");
  SharedDataSetList& shared = SharedList();
  std::lock_guard guard(shared.Lock);
  // The list is in creation order, so of two matches the older dataset wins.
  for (TrptDataSet* ds : shared.Items) {
    if (!rtl::AnsiSameText(ds->UserName(), name)) continue;
    // Datasets owned by something other than a report, such as a form, stay visible to every
    // report. If reports A and B each own an "Orders", a search for B passes over A's.
    if (ownerIsReport && ds->Owner() != owner && rptIsKindOf(ds->Owner(), "TrptReportBase"))
      continue;
    return ds;
  }
  return defaultSet;
}

void rptGetDataSetList(rtl::TStrings& list) {
  SharedDataSetList& shared = SharedList();
  std::lock_guard guard(shared.Lock);
  list.Clear();
  for (TrptDataSet* ds : shared.Items)
    if (!ds->UserName().isEmpty() && ds->Enabled()) list.AddObject(ds->UserName(), ds);
}

String rptWidestDisplayText(TrptDataSet* ds, const String& field) {
  if (!ds) return {};
  // 28 December 2000, 20:58:58 has two digits in its month, day, hour, minute and second. Other
  // fields get zeros: a width of 4 gives "0000", and a negative width counts as 0 and gives an
  // empty text.
  if (ds->FieldType(field) == fftDateTime)
    return rtl::DateTimeToStr(rtl::EncodeDateTime(2000, 12, 28, 20, 58, 58, 0));
  return String(std::max(ds->DisplayWidth(field), 0), QLatin1Char('0'));
}

}  // namespace rpt
