// Report datasets: the one interface the report engine reads data through
// (navigation, field lists, values and display texts), the event-driven base
// and the user dataset whose fields and values come from events. Every
// dataset of the process sits in one shared list so that templates find
// datasets by their user name.
#pragma once

#include "platform/rtl/event.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/variant.h"
#include "report/model/dialogcomponent.h"

namespace rpt {

using rtl::Variant;

enum TrptRangeBegin { rbFirst, rbCurrent };
RTL_ENUM(TrptRangeBegin);
enum TrptRangeEnd { reLast, reCurrent, reCount };
RTL_ENUM(TrptRangeEnd);
enum TrptFieldType { fftNumeric, fftString, fftBoolean, fftDateTime };
RTL_ENUM(TrptFieldType);

using TrptDataSetNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;
using TrptCheckEOFEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& Eof)>;
using TrptUserGetValueEvent = rtl::TEvent<void(const String& VarName, Variant& Value)>;
using TrptNewGetValueEvent =
    rtl::TEvent<void(rtl::TObject* Sender, const String& VarName, Variant& Value)>;
using TrptGetBlobValueEvent =
    rtl::TEvent<void(rtl::TObject* Sender, const String& FieldName, rtl::TObject* Obj)>;
using TrptIsBlobFieldEvent = rtl::TEvent<bool(rtl::TObject* Sender, const String& FieldName)>;

class TrptDataSet : public TrptDialogComponent {
  RTL_CLASS(TrptDataSet)
 public:
  // Joins the shared dataset list.
  explicit TrptDataSet(rtl::TComponent* owner);
  // Leaves the shared dataset list.
  ~TrptDataSet() override;

  // The component name changes first; then, when the new name is not empty
  // and UserName is empty or equal to the name as it now stands, UserName
  // becomes the new name.
  void SetName(const String& newName) override;

  // ---- the engine's interface
  virtual String GetDisplayText(const String& index);
  virtual int GetDisplayWidth(const String& index);
  virtual TrptFieldType GetFieldType(const String& index);
  virtual Variant GetValue(const String& index);
  virtual void SetUserName(const String& value);
  virtual void Initialize() {}
  virtual void Finalize() {}
  virtual void Open();
  virtual void Close();
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  virtual int FieldsCount();
  virtual bool IsBlobField(const String& fieldName);
  virtual bool IsWideMemoBlobField(const String& fieldName);
  virtual bool IsHasMaster();
  virtual int RecordCount();
  virtual void AssignBlobTo(const String& fieldName, rtl::TObject* obj);
  virtual void GetFieldList(rtl::TStrings& list);
  // Whether GetFieldList holds `name` (ignoring case).
  bool HasField(const String& name);

  String DisplayText(const String& index) { return GetDisplayText(index); }
  int DisplayWidth(const String& index) { return GetDisplayWidth(index); }
  TrptFieldType FieldType(const String& index) { return GetFieldType(index); }
  Variant Value(const String& index) { return GetValue(index); }

  // ---- published settings
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  bool CloseDataSource() const { return FCloseDataSource; }
  void SetCloseDataSource(bool value) { FCloseDataSource = value; }
  bool OpenDataSource() const { return FOpenDataSource; }
  void SetOpenDataSource(bool value) { FOpenDataSource = value; }
  TrptRangeBegin RangeBegin() const { return FRangeBegin; }
  virtual void SetRangeBegin(TrptRangeBegin value) { FRangeBegin = value; }
  TrptRangeEnd RangeEnd() const { return FRangeEnd; }
  virtual void SetRangeEnd(TrptRangeEnd value) { FRangeEnd = value; }
  int RangeEndCount() const { return FRangeEndCount; }
  virtual void SetRangeEndCount(int value) { FRangeEndCount = value; }
  const String& UserName() const { return FUserName; }

  // The report that uses the dataset now: field errors go to its error list
  // after its current object's name. May be nullptr.
  TrptReportBase* ReportRef = nullptr;
  // Number of the current record, counted from 0 by this interface.
  int RecNo = 0;
  // The dataset was opened for the current run.
  bool Initialized() const { return FInitialized; }

  TrptCheckEOFEvent OnCheckEOF;
  TrptDataSetNotifyEvent OnFirst, OnNext, OnPrior, OnOpen, OnClose;

 protected:
  // Adds "<current object>: <line>" to ReportRef's error list.
  void AddError(const String& line);

  bool FCloseDataSource = false;
  bool FEnabled = true;
  bool FEof = false;  // end reached by a record-count range
  bool FOpenDataSource = true;
  TrptRangeBegin FRangeBegin = rbFirst;
  TrptRangeEnd FRangeEnd = reLast;
  int FRangeEndCount = 0;
  String FUserName;
  bool FInitialized = false;
};

class TrptUserDataSet : public TrptDataSet {
  RTL_CLASS(TrptUserDataSet)
 public:
  explicit TrptUserDataSet(rtl::TComponent* owner);
  ~TrptUserDataSet() override;

  rtl::TStrings* Fields() const;
  // Copies the lines.
  void SetFields(rtl::TStrings* value);

  void GetFieldList(rtl::TStrings& list) override;
  int FieldsCount() override;
  Variant GetValue(const String& index) override;
  String GetDisplayText(const String& index) override;
  void AssignBlobTo(const String& fieldName, rtl::TObject* obj) override;
  bool IsBlobField(const String& fieldName) override;

  TrptUserGetValueEvent OnGetValue;
  TrptNewGetValueEvent OnNewGetValue;
  TrptGetBlobValueEvent OnGetBlobValue;
  TrptIsBlobFieldEvent OnIsBlobField;

 private:
  std::unique_ptr<rtl::TStringList> FFields;
};

// The first dataset whose UserName equals `name` (ignoring case), skipping
// datasets owned by another report when `owner` is a report; `defaultSet`
// when none matches or `owner` is missing; nullptr for an empty name.
TrptDataSet* rptFindDataSet(TrptDataSet* defaultSet, const String& name, rtl::TComponent* owner);
// Clears `list` and adds every enabled dataset with a user name (the text)
// and the dataset (the object).
void rptGetDataSetList(rtl::TStrings& list);
// A text as wide as the values the dataset's field shows, to size a column
// by: a date with a time of day for a date-and-time field, else as many
// digits as the field's display width.
String rptWidestDisplayText(TrptDataSet* ds, const String& field);

}  // namespace rpt
