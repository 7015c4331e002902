// Datasets: a buffered cursor over rows with fields, navigation, search,
// bookmarks, editing and the notifications data-aware controls listen to.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/fields.h"
#include "platform/db/packedrow.h"
#include "platform/db/value.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/rtl/ustring.h"

namespace db {

class TDataSet;
class TDataSource;
class TDataLink;
class TFDConnection;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
using enum TDataSetState;

enum class TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using enum TLocateOption;
using TLocateOptions = int;  // or-ed TLocateOption values
inline constexpr TLocateOptions operator|(TLocateOption a, TLocateOption b) {
  return static_cast<int>(a) | static_cast<int>(b);
}

// A position in a dataset; stays valid while its row exists.
using TBookmark = QByteArray;

using TDataSetNotifyEvent = rtl::TEvent<void(TDataSet* DataSet)>;
using TDataChangeEvent = rtl::TEvent<void(TDataSource* Sender, TField* Field)>;
using TDataSourceNotifyEvent = rtl::TEvent<void(TDataSource* Sender)>;

enum class TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  deFocusControl
};
using enum TDataEvent;

class TDataSet : public rtl::TComponent {
  RTL_CLASS(TDataSet)
 public:
  explicit TDataSet(rtl::TComponent* owner = nullptr);
  ~TDataSet() override;

  // ---- life
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool value);
  void Open();
  void Close();
  // Reads the rows again, keeping the current row when it still exists.
  void Refresh();
  TDataSetState State() const { return FState; }

  // ---- fields
  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  int FieldCount() const { return FFields.Count(); }
  TField* FieldByName(const rtl::String& name) const { return FFields.FieldByName(name); }
  TField* FindField(const rtl::String& name) const { return FFields.FindField(name); }
  // Names of the fields, in order.
  QStringList FieldNames() const;
  // Declares a field before the dataset is opened (as a window description
  // does), so its settings (display format, tag, label...) are there from
  // the first open. A column of that name and of the same kind of type
  // (text, whole number, floating point, date-time...) binds to it; any
  // other column gets a field of its own.
  TField* CreatePersistentField(const rtl::String& name, TFieldType type, int size = 0);

  // ---- navigation
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  bool IsEmpty() const { return Rows().empty() && FState != dsInsert; }
  // 1-based number of the current row, 0 when there is none.
  int RecNo() const;
  void SetRecNo(int value);
  int RecordCount() const;

  // Moves to the first row whose fields (names separated by ";") equal the
  // values; leaves the position unchanged when none does.
  bool Locate(const rtl::String& keyFields, const std::vector<DbValue>& values,
              TLocateOptions options = 0);
  bool Locate(const rtl::String& keyFields, const DbValue& value, TLocateOptions options = 0) {
    return Locate(keyFields, std::vector<DbValue>{value}, options);
  }
  // With variants: one value, or an array of one value per key field.
  bool Locate(const rtl::String& keyFields, const rtl::Variant& values, TLocateOptions options = 0);
  rtl::Variant Lookup(const rtl::String& keyFields, const rtl::Variant& values,
                      const rtl::String& resultField);
  // The result field's value in the first row matching, Null when none; the
  // position does not change.
  DbValue Lookup(const rtl::String& keyFields, const std::vector<DbValue>& values,
                 const rtl::String& resultField);

  // ---- bookmarks
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark) const;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  void FreeBookmark(TBookmark&) {}
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& b) { GotoBookmark(b); }

  // ---- editing
  bool CanModify() const;
  bool Modified() const { return FModified; }
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit (as moving to another row does).
  void CheckBrowseMode();

  // Field names (";" separated, ":D" for descending) the rows are ordered
  // by after reading, on top of the statement's own order.
  rtl::String IndexFieldNames() const;
  void SetIndexFieldNames(const rtl::String& value);

  // ---- for cursor helpers of data-aware controls
  // Scroll notifications run by hand, around a direct positioning.
  void DoBeforeScroll() {
    if (BeforeScroll) {
      BeforeScroll(this);
    }
  }
  void DoAfterScroll() {
    if (AfterScroll) {
      AfterScroll(this);
    }
  }
  // The rows are always in memory, so the cursor never goes stale: these
  // only tell the data links to show the rows again.
  void CursorPosChanged() {}
  void UpdateCursorPos() {}
  void Resync() { DataEvent(deDataSetChange); }
  // The master source of a detail dataset; none here.
  virtual TDataSource* DataSource() const { return nullptr; }

  // Name, type and size of each column, also while the dataset is closed
  // (a closed query is prepared to learn them).
  struct TFieldDef {
    rtl::String Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
  };
  std::vector<TFieldDef> FieldDefs();

  // ---- controls
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // ---- events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll,
      BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, BeforePost, AfterPost, BeforeCancel,
      AfterCancel, BeforeDelete, AfterDelete, BeforeRefresh, AfterRefresh, OnNewRecord;

  // ---- for data links and fields
  // The row fields read: the current row, or the row a data link shows.
  int ActiveRow() const;
  // A data link shows another row than the current one while it paints;
  // the current row (or -1) ends that, and so does every move of the cursor.
  void SetActiveRowOverride(int row) { FReadRow = row == FCur ? -1 : row; }
  DbValue CurrentValue(int column) const;
  DbValue OldValueOf(int column) const;
  void SetFieldValue(TField* field, const DbValue& value);
  void DataEvent(TDataEvent event, const void* info = nullptr);
  void MoveField(TField* field, int index);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  virtual void ConnectionDestroyed(TFDConnection*) {}
  // The connection closes: close and drop what belongs to the attachment.
  virtual void ConnectionClosing() { Close(); }

 protected:
  // What a concrete dataset supplies.
  struct ColumnDesc {
    rtl::String name;
    TFieldType type = ftUnknown;
    int size = 0;
    bool required = false;
    bool readOnly = false;
    rtl::String origin, originTable;
  };
  struct Row {
    std::uint32_t id = 0;
    TPackedRow values;
  };
  // Fills the column descriptions and the rows, each packed into `store` as
  // it is read, so that no row is held twice (the rows' ids are given
  // afterwards).
  virtual void InternalOpen(std::vector<ColumnDesc>& columns, TRowStore& store,
                            std::vector<Row>& rows) = 0;
  virtual void InternalClose() {}
  // Writes a changed row (old and new values), a new row (which may come
  // back completed by the database) and a deletion. The base refuses.
  virtual void InternalUpdate(const std::vector<DbValue>& oldValues,
                              std::vector<DbValue>& newValues, const std::vector<bool>& changed);
  virtual void InternalInsert(std::vector<DbValue>& values, const std::vector<bool>& assigned);
  virtual void InternalDelete(const std::vector<DbValue>& values);
  virtual bool InternalCanModify() const { return false; }
  // The columns the dataset would have, without reading rows; the base has
  // none while closed.
  virtual void InternalDescribe(std::vector<ColumnDesc>& columns) {}
  // Stable order applied after reading (names with optional ":D").
  rtl::String FIndexFieldNames;
  void ApplyIndexOrder();
  void CheckActive() const;
  void CheckInactive() const;
  // The name messages give: the component's name, else its class name.
  rtl::String Who() const { return Name().isEmpty() ? ClassName() : Name(); }
  const std::vector<ColumnDesc>& Columns() const { return FColumns; }

 private:
  const std::vector<Row>& Rows() const { return FRows; }
  void BuildFields();
  void SetState(TDataSetState state);
  void DoScrollEvent(const TDataSetNotifyEvent& e);
  void Scrolled(int oldRow);
  int FindRowById(std::uint32_t id) const;
  bool RowMatches(const Row& row, const std::vector<int>& columns,
                  const std::vector<DbValue>& values, TLocateOptions options) const;

  TDataSetState FState = dsInactive;
  TFields FFields;
  std::vector<std::unique_ptr<TField>> FOwnedFields;  // also fields no longer in the result
  std::vector<ColumnDesc> FColumns;
  // The bytes of the rows. A posted edit or insert packs its row anew; the
  // bytes it replaces (and those of deleted rows) stay until the rows are
  // read again or the dataset closes.
  TRowStore FStore;
  std::vector<Row> FRows;
  std::uint32_t FNextId = 1;
  int FCur = -1;
  int FReadRow = -1;
  bool FEof = true, FBof = true;
  bool FModified = false;
  std::vector<DbValue> FEditBuffer, FOldBuffer;
  std::vector<bool> FChanged;
  int FInsertAt = -1;
  int FDisableCount = 0;
  bool FPendingChange = false;
  std::vector<TDataSource*> FSources;
};

// Connects data-aware controls (through their data links) to a dataset.
class TDataSource : public rtl::TComponent {
  RTL_CLASS(TDataSource)
 public:
  explicit TDataSource(rtl::TComponent* owner = nullptr);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool AutoEdit = true;
  TDataSetState State() const { return FDataSet && FEnabled ? FDataSet->State() : dsInactive; }
  void Edit();

  TDataChangeEvent OnDataChange;
  TDataSourceNotifyEvent OnStateChange, OnUpdateData;

  // Internal.
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);
  void Notify(TDataEvent event, const void* info);
  void DataSetDestroyed();

 private:
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  TDataSetState FLastState = dsInactive;
  std::vector<TDataLink*> FLinks;
};

// What a data-aware control overrides to follow its data source. The link's
// buffer is the whole dataset: `ActiveRecord` selects the row (0-based) the
// fields read while a control paints; `BufferCount` is the row count.
class TDataLink {
 public:
  TDataLink();
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  bool Active() const;
  bool Editing() const;
  bool ReadOnly = false;
  int ActiveRecord() const;
  void SetActiveRecord(int row);
  // Clears an `ActiveRecord` override so fields read the current row again.
  void ResetActiveRecord();
  int BufferCount() const;
  int RecordCount() const { return BufferCount(); }
  bool Edit();
  void UpdateRecord();

  // Notifications.
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) { DataSetChanged(); }
  virtual void RecordChanged(TField*) {}
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void UpdateData() {}
  virtual void FocusControl(TField**) {}
  virtual void CheckBrowseMode() {}

  // Internal: called by the data source.
  void DataEvent(TDataEvent event, const void* info);

 private:
  TDataSource* FDataSource = nullptr;
  bool FEditing = false, FActive = false;
};

}  // namespace db
