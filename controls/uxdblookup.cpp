/*
 * Binds a key value to a row of a lookup dataset and shows that dataset as a scrolling, searchable
 * list. A change in the bound field arrives through the data link, becomes the key text in FValue
 * and sends the lookup dataset to the matching record. User input runs the other way: keys, mouse
 * and search move the lookup dataset first, then SelectCurrent reads the key of the record reached
 * and SelectKeyValue writes it to the field. The dataset's cursor is thus shared state: scrolling
 * moves it while the key stays, and FLockPosition and FChangeLock keep the resulting notifications
 * from searching again or reporting a change twice.
 */
#include "controls/uxdblookup.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "platform/db/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"
#include "support/uxclexceptions.h"
#include "support/uxclutils.h"

namespace controls {

RTL_DEFINE_ENUM(TLookupListStyle, "lsFixed", "lsDelimited")

namespace {

using ui::VK_BACK;
using ui::VK_DOWN;
using ui::VK_END;
using ui::VK_ESCAPE;
using ui::VK_HOME;
using ui::VK_LEFT;
using ui::VK_NEXT;
using ui::VK_PRIOR;
using ui::VK_RIGHT;
using ui::VK_TAB;
using ui::VK_UP;

// The keys the list handles, as virtual-key numbers; 0 for others.
rtl::Word KeyCodeOf(int key) {
  switch (const rtl::Word vk = ui::VirtualKeyOf(key)) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_BACK:
    case VK_ESCAPE:
      return vk;
    case VK_TAB:  // Tab only, not Shift+Tab
      return key == Qt::Key_Tab ? vk : 0;
    default:
      return 0;
  }
}

// Milliseconds since the first call, cut to 32 bits. The value wraps after about 49.7 days, so
// ticks may only be compared by unsigned subtraction, as ProcessSearchKey does.
std::uint32_t DefaultTick() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return std::uint32_t(clock.elapsed());
}

// The tick of the last key of an incremental search, shared by every
// lookup control.
std::uint32_t g_SearchTickCount = 0;

// Reads fields of another row of the lookup dataset while alive.
class TActiveRecordScope {
 public:
  explicit TActiveRecordScope(db::TDataLink* link) : FLink(link) {}
  // The reset runs on every way out of the block, exceptions included. Copying is deleted because
  // a copy's destructor would reset the link while the first scope is still reading.
  ~TActiveRecordScope() { FLink->ResetActiveRecord(); }
  void Set(int row) { FLink->SetActiveRecord(row); }
  TActiveRecordScope(const TActiveRecordScope&) = delete;
  TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

 private:
  db::TDataLink* FLink;
};

// The field text a key is compared with: the empty value for null.
String KeyTextOf(db::TField* field, const String& emptyValue) {
  return field->IsNull() ? emptyValue : field->Text();
}

// Counts the "%s" pairs, stepping over both characters of a pair so that the second one is never
// read as a new start: "%s %%s" gives 1, as the last "s" follows an escaped percent sign.
int CountStringSpecifiers(const String& format) {
  int count = 0;
  for (int i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != u'%') continue;
    if (format[i + 1] == u's' || format[i + 1] == u'S') ++count;
    ++i;
  }
  return count;
}

}  // namespace

// The clock is a replaceable function, one for all lookup controls, just as the tick it is
// compared with is shared.
std::function<std::uint32_t()> TUxLookupControl::TickSource = DefaultTick;

// ---------------------------------------------------------------- the links --

void TUxDataSourceLink::ActiveChanged() {
  if (FDataControl) FDataControl->DataLinkActiveChanged();
}
void TUxDataSourceLink::LayoutChanged() {
  // A new layout can replace the field objects, so it takes the same path as a change of activity
  // and looks the fields up again by name.
  if (FDataControl) FDataControl->DataLinkActiveChanged();
}
void TUxDataSourceLink::RecordChanged(db::TField* field) {
  if (FDataControl) FDataControl->DataLinkRecordChanged(field);
}
void TUxDataSourceLink::FocusControl(db::TField* field) {
  if (FDataControl) FDataControl->FocusDataField(field);
}

void TLookupSourceLink::ActiveChanged() {
  if (FDataControl) FDataControl->LookupLinkActiveChanged();
}
void TLookupSourceLink::LayoutChanged() {
  if (FDataControl) FDataControl->LookupLinkActiveChanged();
}
void TLookupSourceLink::DataSetChanged() {
  // Changed data and a moved cursor end in the same call, because the list derives its window, row
  // index and scroll bar afresh from the dataset each time.
  if (FDataControl) FDataControl->ListLinkDataChanged();
}
void TLookupSourceLink::DataSetScrolled(int) {
  if (FDataControl) FDataControl->ListLinkDataChanged();
}

// ------------------------------------------------------- TUxLookupControl --

RTL_CLASS_INFO(TUxLookupControl, TUxExCustomControl)
void TUxLookupControl::DescribeClass(rtl::TClassBuilder<TUxLookupControl>& c) {
  c.Property("DataField", &TUxLookupControl::DataField, &TUxLookupControl::SetDataField);
  c.Property("DataSource", &TUxLookupControl::DataSource, &TUxLookupControl::SetDataSource);
  c.Property("DisplayEmpty", &TUxLookupControl::DisplayEmpty, &TUxLookupControl::SetDisplayEmpty);
  c.Property("EmptyItemColor", &TUxLookupControl::EmptyItemColor,
             &TUxLookupControl::SetEmptyItemColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clWindow);
  c.Property("EmptyValue", &TUxLookupControl::EmptyValue, &TUxLookupControl::SetEmptyValue)
      .Stored(&TUxLookupControl::EmptyValueStored);
  c.Property("EmptyStrIsNull", &TUxLookupControl::EmptyStrIsNull,
             &TUxLookupControl::SetEmptyStrIsNull)
      .Default(true);
  c.Property("FieldsDelimiter", &TUxLookupControl::FieldsDelimiter,
             &TUxLookupControl::SetFieldsDelimiter)
      .Default(QChar(u','));
  c.Property("IgnoreCase", &TUxLookupControl::IgnoreCase, &TUxLookupControl::SetIgnoreCase)
      .Default(true);
  c.Property("IndexSwitch", &TUxLookupControl::IndexSwitch, &TUxLookupControl::SetIndexSwitch)
      .Default(true);
  c.Property("ListStyle", &TUxLookupControl::ListStyle, &TUxLookupControl::SetListStyle)
      .Default(lsFixed);
  c.Property("LookupField", &TUxLookupControl::LookupField, &TUxLookupControl::SetLookupField);
  c.Property("LookupDisplay", &TUxLookupControl::LookupDisplay,
             &TUxLookupControl::SetLookupDisplay);
  c.Property("LookupDisplayIndex", &TUxLookupControl::LookupDisplayIndex,
             &TUxLookupControl::SetLookupDisplayIndex)
      .Default(0);
  c.Property("LookupFormat", &TUxLookupControl::LookupFormat, &TUxLookupControl::SetLookupFormat);
  c.Property("LookupSource", &TUxLookupControl::LookupSource, &TUxLookupControl::SetLookupSource);
  c.Property("ReadOnly", &TUxLookupControl::ReadOnly, &TUxLookupControl::SetReadOnly)
      .Default(false);
  c.Property("UseRecordCount", &TUxLookupControl::UseRecordCount,
             &TUxLookupControl::SetUseRecordCount)
      .Default(false);
  c.Property("HintColor", &TUxLookupControl::HintColor, &TUxLookupControl::SetHintColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clDefault);
  c.Property("OnChange", &TUxLookupControl::OnChange);
  c.Property("OnGetImage", &TUxLookupControl::OnGetImage);
  c.Property("OnMouseEnter", &TUxLookupControl::OnMouseEnter);
  c.Property("OnMouseLeave", &TUxLookupControl::OnMouseLeave);
  c.Property("OnParentColorChange", &TUxLookupControl::OnParentColorChange);
}

// The locator starts without a dataset and gets one in LookupLinkActiveChanged; until then Locate
// finds nothing. The key starts out as the empty value, not as an unset state of its own.
TUxLookupControl::TUxLookupControl(rtl::TComponent* owner)
    : TUxExCustomControl(owner),
      FLookupSource(std::make_unique<db::TDataSource>()),
      FDataLink(std::make_unique<TUxDataSourceLink>(this)),
      FLookupLink(std::make_unique<TLookupSourceLink>(this)),
      FLocate(NewLocator(nullptr)) {
  SetParentColor(false);
  SetTabStop(true);
  FValue = FEmptyValue;
}

TUxLookupControl::~TUxLookupControl() {
  // Unhook both links before the control's parts go.
  FDataLink->Detach();
  FDataLink->SetDataSource(nullptr);
  FLookupLink->Detach();
  FLookupLink->SetDataSource(nullptr);
}

db::TDataSource* TUxLookupControl::DataSource() const { return FDataLink->DataSource(); }

void TUxLookupControl::SetDataSource(db::TDataSource* value) {
  if (value == DataSource()) return;
  // Data and lookup side must not share a dataset: finding a key moves the lookup cursor, which
  // would then move the very record being edited. The test compares the sources and also their
  // datasets, since two sources can lead to one dataset.
  if (value && value->State() != db::dsInactive &&
      (value == LookupSource() || (value->DataSet() && value->DataSet() == FLookupLink->DataSet())))
    RaiseDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(value);
  // The free notification makes a dying source report to Notification, which drops the link's
  // pointer to it. The old source's request was withdrawn above.
  if (value) value->FreeNotification(this);
  DataLinkActiveChanged();
}

void TUxLookupControl::SetDataField(const String& value) {
  if (value == FDataFieldName) return;
  FDataFieldName = value;
  DataLinkActiveChanged();
}

db::TDataSource* TUxLookupControl::LookupSource() const { return FLookupLink->DataSource(); }

void TUxLookupControl::SetLookupSource(db::TDataSource* value) {
  if (FLookupMode) RaiseDatabaseError(QStringLiteral("Property already defined by lookup field"));
  if (value == LookupSource()) return;
  if (value && FDataLink->Active() &&
      (value == DataSource() || (value->DataSet() && value->DataSet() == FDataLink->DataSet())))
    RaiseDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
  if (LookupSource()) LookupSource()->RemoveFreeNotification(this);
  FLookupLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
  LookupLinkActiveChanged();
}

void TUxLookupControl::SetLookupField(const String& value) {
  if (FLookupMode) RaiseDatabaseError(QStringLiteral("Property already defined by lookup field"));
  if (value == FLookupFieldName) return;
  FLookupFieldName = value;
  LookupLinkActiveChanged();
}

void TUxLookupControl::SetLookupDisplay(const String& value) {
  if (value == FLookupDisplay) return;
  FLookupDisplay = value;
  LookupLinkActiveChanged();
}

// An index out of range is accepted here; LookupLinkActiveChanged then falls back to the first
// list field.
void TUxLookupControl::SetLookupDisplayIndex(int value) {
  if (value == FDisplayIndex) return;
  FDisplayIndex = value;
  LookupLinkActiveChanged();
}

bool TUxLookupControl::ReadOnly() const { return FDataLink->ReadOnly; }
void TUxLookupControl::SetReadOnly(bool value) { FDataLink->ReadOnly = value; }

// The two tests are independent, because one source can sit on both links as long as it is
// inactive. Each one clears its link first and then lets the control fall back to its unbound or
// empty state.
void TUxLookupControl::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TUxExCustomControl::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  if (component == DataSource()) {
    FDataLink->SetDataSource(nullptr);
    DataLinkActiveChanged();
  }
  if (component == LookupSource()) {
    FLookupLink->SetDataSource(nullptr);
    LookupLinkActiveChanged();
  }
}

db::TDataSet* TUxLookupControl::LookupDataSet() const { return FLookupLink->DataSet(); }

// Without a data source the control stands alone and an active list is enough. With one, the field
// must have been found and both it and its dataset must allow changes, so a source whose field
// name is still empty makes the control unchangeable.
bool TUxLookupControl::CanModify() const {
  return FListActive && !ReadOnly() &&
         (!FDataLink->DataSource() ||
          (FMasterField && !FMasterField->ReadOnly && FMasterField->DataSet()->CanModify()));
}

void TUxLookupControl::CheckNotCircular() const {
  if (FDataLink->Active() &&
      (FDataLink->DataSource() == LookupSource() || FDataLink->DataSet() == LookupDataSet()))
    RaiseDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
}

void TUxLookupControl::FocusDataField(db::TField* field) {
  if (field && field == FDataField && CanFocus()) SetFocus();
}

void TUxLookupControl::DataLinkActiveChanged() {
  // Cleared first, so that an inactive link or an empty field name leaves the control unbound. The
  // call at the end then turns the key into the empty value.
  FDataField = nullptr;
  FMasterField = nullptr;
  if (FDataLink->Active() && !FDataFieldName.isEmpty()) {
    FDataField = FDataLink->DataSet()->FieldByName(FDataFieldName);
    // The dataset layer has no lookup fields: the data field is the master.
    FMasterField = FDataField;
  }
  DataLinkRecordChanged(nullptr);
}

// A null field stands for the whole record; a change to a field other than the master is ignored.
// The key becomes the empty value when there is no field, its dataset is closed or it holds null.
void TUxLookupControl::DataLinkRecordChanged(db::TField* field) {
  if (field && field != FMasterField) return;
  String key = FEmptyValue;
  if (FMasterField && FMasterField->DataSet()->Active()) key = KeyTextOf(FMasterField, FEmptyValue);
  if (key != FValue) {
    SetKeyText(key);
    // WriteKeyToField raises the lock, and its write can come back here. The key is still taken
    // over, but the notification is left to the method that started the write, so that it goes out
    // once.
    if (FChangeLock == 0) Changed();
  }
}

// Rebuilds all that depends on the lookup dataset's fields. FListActive stays false until the last
// field is found, so an exception on the way leaves the list inactive and not half set up.
void TUxLookupControl::LookupLinkActiveChanged() {
  FListActive = false;
  FKeyField = nullptr;
  FDisplayField = nullptr;
  FListFields.clear();
  db::TDataSet* ds = LookupDataSet();
  if (FLookupLink->Active() && !FLookupFieldName.isEmpty()) {
    FKeyField = ds->FieldByName(FLookupFieldName);
    // "Name; City" gives two fields, since blanks around a name are trimmed and empty parts
    // skipped. With no usable name the key field itself is shown, so an active list has at least
    // one field and FDisplayField is never null.
    for (const QString& name : FLookupDisplay.split(u';', Qt::SkipEmptyParts)) {
      const String trimmed = name.trimmed();
      if (!trimmed.isEmpty()) FListFields.push_back(ds->FieldByName(trimmed));
    }
    if (FListFields.empty()) FListFields.push_back(FKeyField);
    FDisplayField = FDisplayIndex >= 0 && FDisplayIndex < int(FListFields.size())
                        ? FListFields[size_t(FDisplayIndex)]
                        : FListFields[0];
    // A format that asks for more texts than there are fields is dropped: "%s (%s)" with one list
    // field falls back to the joined field texts of RowText.
    if (CountStringSpecifiers(FLookupFormat) > int(FListFields.size())) FLookupFormat.clear();
    FListActive = true;
  }
  // With a null dataset Locate gives up at once, so no search runs on a list that is not active.
  FLocate->SetDataSet(FListActive ? ds : nullptr);
}

// Writes the key through to the field when the control is bound and editable, else keeps it in the
// control alone. Edit stands last in the condition so that the dataset is not asked to enter edit
// mode unless the other tests hold. Changed is called even if the key is the same as before.
void TUxLookupControl::SetValue(const String& value) {
  if (CanModify() && FDataLink->DataSource() && FMasterField && FDataLink->Edit()) {
    WriteKeyToField(FMasterField, value);
    // The field tells the key back in its own spelling.
    SetKeyText(KeyTextOf(FMasterField, FEmptyValue));
  } else {
    SetKeyText(value);
  }
  Changed();
}

// The empty key comes out as null only if the empty value is the empty string and FEmptyStrIsNull
// is set, the same condition under which WriteKeyToField clears the field. Any other empty value,
// such as "0", is returned as text.
rtl::Variant TUxLookupControl::KeyValue() const {
  if (IsEmptyKey(FValue)) {
    if (FEmptyValue.isEmpty() && FEmptyStrIsNull) return rtl::Variant::FromNull();
    return rtl::Variant(FEmptyValue);
  }
  return rtl::Variant(FValue);
}

void TUxLookupControl::SetKeyValue(const rtl::Variant& value) {
  SetValue(rtl::VarIsNullOrEmpty(value) ? FEmptyValue : value.AsString());
}

void TUxLookupControl::SetDisplayValue(const String& value) {
  // Locate has a side effect that is used here: a hit on the display field puts the found record's
  // key into FValue, and SetValue then writes that key to the field.
  if (FListActive && FDisplayField && Locate(FDisplayField, value, true)) {
    SetValue(FValue);
    return;
  }
  // No record shows this text, so the lookup dataset goes back to the current key and the text is
  // displayed without a key of its own. The order matters, since a successful LocateKey overwrites
  // FDisplayValue.
  LocateKey();
  FDisplayValue = value;
  Invalidate();
}

void TUxLookupControl::SetDisplayEmpty(const String& value) {
  if (value == FDisplayEmpty) return;
  FDisplayEmpty = value;
  UpdateDisplayEmpty();
}

void TUxLookupControl::SetEmptyValue(const String& value) {
  if (value == FEmptyValue) return;
  // Asked before FEmptyValue changes. A control that held the old empty value goes over to the new
  // one and does not end up with the old one as an ordinary key.
  const bool wasEmpty = IsEmptyKey(FValue);
  FEmptyValue = value;
  if (wasEmpty) FValue = value;
  Invalidate();
}

void TUxLookupControl::SetEmptyItemColor(TColor value) {
  if (value == FEmptyItemColor) return;
  FEmptyItemColor = value;
  Invalidate();
}

void TUxLookupControl::SetFieldsDelimiter(QChar value) {
  if (value == FFieldsDelimiter) return;
  FFieldsDelimiter = value;
  if (FListStyle == lsDelimited) Invalidate();
}

void TUxLookupControl::SetListStyle(TLookupListStyle value) {
  if (value == FListStyle) return;
  FListStyle = value;
  ListStyleChanged();
}

void TUxLookupControl::SetUseRecordCount(bool value) {
  if (value == FUseRecordCount) return;
  FUseRecordCount = value;
  ListLinkDataChanged();
}

// Accepts just "%s", "%S" and "%%": "100%" and "%d" both throw, "100%% %s" passes. The check runs
// to the end before anything is assigned, so a bad format leaves the old one in force. How many
// fields there are is tested later, when the lookup link becomes active.
void TUxLookupControl::SetLookupFormat(const String& value) {
  for (int i = 0; i < value.size(); ++i) {
    if (value[i] != u'%') continue;
    if (i + 1 >= value.size())
      throw support::EUXCLException(QStringLiteral("Invalid format: % not allowed"));
    const QChar next = value[i + 1];
    if (next != u'%' && next != u's' && next != u'S')
      throw support::EUXCLException(
          QStringLiteral("Invalid format: '%1' not allowed").arg(value.mid(i, 2)));
    ++i;
  }
  if (value == FLookupFormat) return;
  FLookupFormat = value;
  Invalidate();
}

// Measuring needs a canvas, so a one-pixel bitmap supplies it and the result is kept under a key
// of font name, height and bold. ItemHeight calls this for every row and mouse move, hence the
// cache. A further font property that should affect the height has to go into the key.
int TUxLookupControl::TextHeight() const {
  const gfx::TFont* f = Font();
  const QString key = f->Name() + u'/' + QString::number(f->Height()) + u'/' +
                      QString::number(int(f->Style().Contains(gfx::fsBold)));
  if (key == FTextHeightFont) return FTextHeight;
  gfx::TBitmap bitmap;
  bitmap.SetSize(1, 1);
  gfx::TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->Assign(Font());
  FTextHeight = support::CanvasTextHeight(canvas);
  FTextHeightFont = key;
  return FTextHeight;
}

int TUxLookupControl::ItemHeight() const { return std::max(TextHeight(), FItemHeight); }

void TUxLookupControl::SetItemHeight(int value) {
  // While loading, the value is kept as it was read; ItemHeight still raises it to the text height
  // whenever it is asked.
  FItemHeight = IsLoading() ? value : std::max(value, TextHeight());
  Invalidate();
}

// The counterpart of KeyTextOf: null is read as the empty value, and the empty value is written as
// null if it is the empty string and FEmptyStrIsNull is set. FChangeLock is a counter, so nested
// writes work, and it is lowered on an exception too; otherwise changes of the field would stay
// unreported from then on.
void TUxLookupControl::WriteKeyToField(db::TField* field, const String& key) {
  ++FChangeLock;
  try {
    if (key == FEmptyValue && FEmptyValue.isEmpty() && FEmptyStrIsNull)
      field->Clear();
    else
      field->SetText(key);
  } catch (...) {
    --FChangeLock;
    throw;
  }
  --FChangeLock;
}

// Takes over a key without calling Changed, which is up to the caller. An equal key returns early,
// which ends the circle of writing a field, hearing of it and setting the key again.
void TUxLookupControl::SetKeyText(const String& key) {
  if (key == FValue) return;
  FValue = key;
  KeyValueChanged();
  Invalidate();
}

void TUxLookupControl::KeyValueChanged() {
  if (!LocateKey()) FDisplayValue.clear();
}

// Reads the display field at the record the lookup dataset stands on, so the dataset must already
// be at the key's record when this is called.
void TUxLookupControl::RefreshDisplayValue() {
  FDisplayValue = IsEmptyKey(FValue) || !FDisplayField ? String() : FDisplayField->DisplayText();
}

void TUxLookupControl::ClearValue() { SetKeyText(FEmptyValue); }

// Moves the lookup dataset to the record whose field matches and refreshes the display text. Empty
// text and the empty value are never searched, so a control without a key reports "not found" and
// leaves the cursor where it is.
bool TUxLookupControl::Locate(db::TField* searchField, const String& aValue, bool exact) {
  FLocate->SetIndexSwitch(FIndexSwitch);
  try {
    if (!searchField || aValue.isEmpty() || aValue == FEmptyValue || !FLocate->DataSet())
      return false;
    if (!FLocate->Locate(searchField->FieldName(), aValue, exact, !FIgnoreCase, true,
                         FRightTrimmedLookup))
      return false;
    // A search by display text also changes the key. Callers that still need the old key must save
    // it beforehand, as SearchAndSelect does.
    if (searchField == FDisplayField && FKeyField) FValue = KeyTextOf(FKeyField, FEmptyValue);
    RefreshDisplayValue();
    return true;
  } catch (...) {
    // An exception from the search or from reading the fields counts as "not found", so callers
    // have one kind of failure to handle.
    return false;
  }
}

bool TUxLookupControl::LocateKey() { return FListActive && Locate(FKeyField, FValue, true); }

void TUxLookupControl::SelectKeyValue(const String& key) {
  // Compared before the write, since the field's own notification may already have put the new key
  // into FValue.
  const bool changed = key != FValue;
  if (FMasterField) {
    // If the field may not be changed, nothing happens at all: no new key, no Click and no
    // Changed.
    if (!CanModify() || !FDataLink->Edit()) return;
    WriteKeyToField(FMasterField, key);
  }
  SetKeyText(key);
  // SetKeyText does nothing for an equal key, so the text is read again here. This relies on the
  // lookup dataset standing on the chosen record, as it does after SelectCurrent. Click follows on
  // every selection, Changed only on a new key.
  RefreshDisplayValue();
  Repaint();
  Click();
  if (changed) Changed();
}

void TUxLookupControl::ResetField() {
  // Taken first, because writing the empty value to the field can empty FValue through
  // DataLinkRecordChanged before the end of this method is reached.
  const bool changed = !IsEmptyKey(FValue);
  if (FMasterField && FDataLink->DataSource() && CanModify() && FDataLink->Edit())
    WriteKeyToField(FMasterField, FEmptyValue);
  SetKeyText(FEmptyValue);
  FDisplayValue.clear();
  Repaint();
  Click();
  if (changed) Changed();
}

// Extends or shortens the search text by one character and selects the first match. Tab and Escape
// end the search, other control characters except Backspace are ignored; for these three the
// virtual-key number equals the character code.
void TUxLookupControl::ProcessSearchKey(QChar key) {
  if (!FDisplayField) return;
  if (key == QChar(VK_TAB) || key == QChar(VK_ESCAPE)) {
    FSearchText.clear();
    return;
  }
  if (key.unicode() < 32 && key != QChar(VK_BACK)) return;
  if (!CanModify()) return;
  if (!FPopup) {
    const std::uint32_t tick = TickSource();
    // A pause of more than 2000 ms starts a new search, except in a popup list, which keeps its
    // text. The unsigned difference stays right when the tick wraps: from 4294967000 to 500 it is
    // 796, so the search goes on.
    if (tick - g_SearchTickCount > 2000) FSearchText.clear();
    g_SearchTickCount = tick;
  }
  String candidate;
  if (key == QChar(VK_BACK))
    candidate = FSearchText.left(std::max<qsizetype>(0, FSearchText.size() - 1));
  else if (FSearchText.size() < 32)
    candidate = FSearchText + key;
  const bool found = SearchAndSelect(candidate);
  // A key without a match leaves the text alone: with "Ber" typed, a stray "x" is dropped and "l"
  // can still follow. The test for an empty candidate is needed because SearchAndSelect returns
  // false for it, and Backspace could not remove the last character otherwise.
  if (found || candidate.isEmpty()) FSearchText = candidate;
}

// Makes the record the lookup dataset stands on the selected one. Moving the cursor is the
// caller's part; an empty dataset selects nothing.
void TUxLookupControl::SelectCurrent() {
  db::TDataSet* ds = LookupDataSet();
  if (FListActive && ds && !ds->IsEmpty()) SelectKeyValue(KeyTextOf(FKeyField, FEmptyValue));
}

// Empty text selects the first record but returns false, as nothing was searched for.
bool TUxLookupControl::SearchAndSelect(String& text) {
  db::TDataSet* ds = LookupDataSet();
  if (!FListActive || !ds) return false;
  if (text.isEmpty()) {
    ds->First();
    SelectCurrent();
    return false;
  }
  // Locating on the display field takes the found key; the selection below
  // must see the key as it was.
  const String before = FValue;
  if (!Locate(FDisplayField, text, false)) return false;
  // With the old key back in place, SelectKeyValue sees the difference and calls Changed. Left at
  // the found key, the selection would pass for unchanged.
  FValue = before;
  // The text takes on the record's spelling at the typed length: "be" that finds "Berlin" becomes
  // "Be".
  text = FDisplayField->DisplayText().left(text.size());
  SelectCurrent();
  return true;
}

// Builds a row's text from the fields of the record that is active at the time. With the texts
// "Oslo" and "NO" and a comma as delimiter it gives "Oslo, NO"; with the format "%s (%s)" it gives
// "Oslo (NO)". A "%s" beyond the last field adds nothing.
String TUxLookupControl::RowText() const {
  if (FLookupFormat.isEmpty()) {
    QStringList texts;
    for (db::TField* f : FListFields) texts << f->DisplayText();
    return texts.join(String(FFieldsDelimiter) + u' ');
  }
  // "%s" takes the next field's text, "%%" is a percent sign.
  String out;
  size_t next = 0;
  for (int i = 0; i < FLookupFormat.size(); ++i) {
    const QChar ch = FLookupFormat[i];
    if (ch != u'%' || i + 1 >= FLookupFormat.size()) {
      out += ch;
      continue;
    }
    const QChar spec = FLookupFormat[++i];
    if (spec == u'%')
      out += u'%';
    else if (next < FListFields.size())
      out += FListFields[next++]->DisplayText();
  }
  return out;
}

// Draws a row either as one text or, in the fixed style, as columns parted by grid lines. In the
// empty row the first column shows FDisplayEmpty and the others stay blank, though their lines are
// drawn.
void TUxLookupControl::DrawItemText(gfx::TCanvas* canvas, gfx::TRect rect, bool selected,
                                    bool isEmpty) {
  (void)selected;
  const int textTop = rect.Top;
  if (FListStyle == lsDelimited) {
    canvas->TextRect(rect, rect.Left + 2, textTop, isEmpty ? FDisplayEmpty : RowText());
    return;
  }
  const int mWidth = canvas->TextWidth(QStringLiteral("M"));
  // On a face-coloured control a line in the face colour would vanish, so the shadow colour is
  // used there.
  const TColor gridColor = Color() == gfx::clBtnFace ? gfx::clBtnShadow : gfx::clBtnFace;
  gfx::TRect r = rect;
  const int last = int(FListFields.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    db::TField* f = FListFields[size_t(i)];
    // A column is as wide as its field's display width in "M" characters plus 4 pixels: 10
    // characters at 8 pixels make 84. The last column takes what is left, and none reaches beyond
    // the row.
    r.Right = i < last ? std::min(rect.Right, r.Left + f->DisplayWidth() * mWidth + 4) : rect.Right;
    const String text = isEmpty ? (i == 0 ? FDisplayEmpty : String()) : f->DisplayText();
    int x = r.Left + 2;
    if (f->Alignment == db::taRightJustify)
      x = r.Right - canvas->TextWidth(text) - 3;
    else if (f->Alignment == db::taCenter)
      x = r.Left + (r.Right - r.Left - canvas->TextWidth(text)) / 2;
    canvas->TextRect(r, x, textTop, text);
    if (i < last) {
      // The pen colour is put back after each line, since the pen belongs to the canvas and its
      // other users.
      const TColor penColor = canvas->Pen()->Color();
      canvas->Pen()->SetColor(gridColor);
      canvas->MoveTo(r.Right, r.Top);
      canvas->LineTo(r.Right, r.Bottom);
      canvas->Pen()->SetColor(penColor);
      // The next column starts one pixel past the grid line; columns that would begin outside the
      // row are not drawn.
      r.Left = r.Right + 1;
      if (r.Left >= rect.Right) break;
    }
  }
}

// ---------------------------------------------------------- TUxDBLookupList --

struct TUxDBLookupList::Widgets {
  // Bar and timer are children of the list's widget, which deletes them. QPointer turns null when
  // that happens, which is why the methods test it before use.
  QPointer<QScrollBar> Bar;
  QPointer<QTimer> Timer;
  // Set while the code itself moves the bar, so that the handler of actionTriggered does not take
  // this for a user's action and scroll the dataset.
  bool UpdatingBar = false;
};

namespace {
// The list's window: takes the focus on a click, paints all of itself.
class LookupListWidget : public QWidget {
 public:
  LookupListWidget() {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
};
}  // namespace

RTL_CLASS_INFO(TUxDBLookupList, TUxLookupControl)
void TUxDBLookupList::DescribeClass(rtl::TClassBuilder<TUxDBLookupList>& c) {
  c.Property("BorderStyle", &TUxDBLookupList::BorderStyle, &TUxDBLookupList::SetBorderStyle)
      .Default(ui::bsSingle);
  c.Property("Color", &TControl::Color, &TControl::SetColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clWindow);
  c.Property("ItemHeight", &TUxDBLookupList::ItemHeight, &TUxDBLookupList::SetItemHeight)
      .Stored(&TUxDBLookupList::ItemHeightStored);
}

TUxDBLookupList::TUxDBLookupList(rtl::TComponent* owner)
    : TUxLookupControl(owner), FWidgets(std::make_unique<Widgets>()) {
  auto* w = new LookupListWidget();
  SetWidget(w);
  auto* bar = new QScrollBar(Qt::Vertical, w);
  bar->hide();
  bar->setFocusPolicy(Qt::NoFocus);
  // Without tracking the bar's value does not follow the drag. The dataset moves once, on
  // sliderReleased, and SliderMove is skipped in the actionTriggered handler for the same reason.
  bar->setTracking(false);
  FWidgets->Bar = bar;
  QObject::connect(bar, &QScrollBar::actionTriggered, w, [this](int action) {
    if (FWidgets->UpdatingBar || action == QAbstractSlider::SliderMove) return;
    ui::SafeCall([this, action] { ScrollBarAction(action, 0); });
  });
  QObject::connect(bar, &QScrollBar::sliderReleased, w, [this] {
    ui::SafeCall(
        [this] { ScrollBarAction(QAbstractSlider::SliderMove, FWidgets->Bar->sliderPosition()); });
  });
  auto* timer = new QTimer(w);
  FWidgets->Timer = timer;
  // The widget is the context object of the connections, so they end with it and the lambdas are
  // not called afterwards.
  QObject::connect(timer, &QTimer::timeout, w, [this] { ui::SafeCall([this] { TimerScroll(); }); });
  SetColor(gfx::clWindow);
  SetBounds(0, 0, 121, BorderSize() + 7 * ItemHeight());
}

// Defined here because std::unique_ptr needs the complete type Widgets to delete it.
TUxDBLookupList::~TUxDBLookupList() = default;

// A height no larger than the text has no effect in ItemHeight, so it is not worth storing.
bool TUxDBLookupList::ItemHeightStored() const { return FItemHeight > TextHeight(); }

// Both edges together: two one-pixel rings at top and bottom make 4, a single line makes 2.
// PaintTo draws the matching edges.
int TUxDBLookupList::BorderSize() const {
  if (FBorderStyle == ui::bsNone) return 0;
  return FCtl3D ? 4 : 2;
}

void TUxDBLookupList::SetBorderStyle(ui::TFormBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  SetBounds(Left(), Top(), Width(), Height());
  Invalidate();
}

// Trims the height to whole rows, at least one. With a border of 4 and rows of 16, a height of 110
// holds 106 / 16 = 6 rows and becomes 100. While loading, the height is left as given and Loaded
// calls this again.
void TUxDBLookupList::SetBounds(int left, int top, int width, int height) {
  const int border = BorderSize();
  const int ih = std::max(1, ItemHeight());
  const int rows = std::max(1, (height - border) / ih);
  if (!IsLoading()) height = border + rows * ih;
  const int oldRows = FRowCount;
  // Stored before the inherited call, so that whatever the resize sets off already works with the
  // new row count.
  FRowCount = rows;
  TUxLookupControl::SetBounds(left, top, width, height);
  LayoutRows();
  // Another number of rows changes which records fit, so the window onto the dataset is worked out
  // again.
  if (rows != oldRows) ListLinkDataChanged();
}

void TUxDBLookupList::Loaded() {
  TUxLookupControl::Loaded();
  SetBounds(Left(), Top(), Width(), Height());
}

void TUxDBLookupList::SetRowCount(int value) {
  value = std::clamp(value, 1, 50);
  SetBounds(Left(), Top(), Width(), BorderSize() + value * ItemHeight());
}

void TUxDBLookupList::SetItemHeight(int value) {
  TUxLookupControl::SetItemHeight(value);
  if (!IsLoading()) SetBounds(Left(), Top(), Width(), Height());
}

void TUxDBLookupList::FontChangedEx() {
  TUxLookupControl::FontChangedEx();
  if (!IsLoading()) SetBounds(Left(), Top(), Width(), Height());
}

void TUxDBLookupList::UpdateDisplayEmpty() { ListLinkDataChanged(); }

int TUxDBLookupList::RowsWidth() const {
  int w = Width() - BorderSize();
  // isHidden tells whether the bar itself was hidden, even while the whole list is not on screen
  // yet; isVisible would be false then and make the rows too wide.
  if (FWidgets->Bar && !FWidgets->Bar->isHidden()) w -= FWidgets->Bar->sizeHint().width();
  return std::max(0, w);
}

void TUxDBLookupList::LayoutRows() {
  if (!FWidgets || !FWidgets->Bar) return;
  const int b = ItemTop();
  const int barWidth = FWidgets->Bar->sizeHint().width();
  FWidgets->Bar->setGeometry(Width() - b - barWidth, b, barWidth, std::max(0, Height() - 2 * b));
}

// The row counts from the top of the list and includes the empty row if shown; it is not a record
// number. With an inset of 2 and a height of 16, row 3 covers 50 up to but not including 66.
gfx::TRect TUxDBLookupList::ItemRect(int row) const {
  const int b = ItemTop();
  const int ih = ItemHeight();
  return gfx::Rect(b, b + row * ih, b + RowsWidth(), b + (row + 1) * ih);
}

// Shifts FTopRecord, the zero-based number of the first record on show, just far enough to bring
// the current record into view. With 5 rows, 20 records, top 0 and the cursor on zero-based record
// 7, the top becomes 3. The last clamp avoids blank rows at the end while there are records to
// fill them. The dataset must be active.
void TUxDBLookupList::UpdateWindow() {
  db::TDataSet* ds = LookupDataSet();
  const int rows = std::max(1, DataRowCount());
  const int count = ds->RecordCount();
  const int cur = std::max(0, ds->RecNo() - 1);
  if (cur < FTopRecord) FTopRecord = cur;
  if (cur >= FTopRecord + rows) FTopRecord = cur - rows + 1;
  FTopRecord = std::clamp(FTopRecord, 0, std::max(0, count - rows));
}

void TUxDBLookupList::ListLinkDataChanged() {
  db::TDataSet* ds = LookupDataSet();
  if (FListActive && ds && ds->Active()) {
    // Must come first: the row index and the record count below are measured from the FTopRecord
    // it sets.
    UpdateWindow();
    FRecordIndex = std::max(0, ds->RecNo() - 1) - FTopRecord;
    const int count = ds->RecordCount();
    FRecordCount =
        FUseRecordCount ? count : std::min(std::max(0, DataRowCount()), count - FTopRecord);
    // False only if there is no key and the cursor has not left the first record. PaintRows then
    // marks the top row as selected, provided no empty row is shown.
    FKeySelected = !IsEmptyKey(FValue) || ds->RecNo() > 1;
  } else {
    FTopRecord = 0;
    FRecordIndex = 0;
    FRecordCount = 0;
    FKeySelected = false;
  }
  UpdateScrollBar();
  Invalidate();
}

void TUxDBLookupList::ScrollBarState(int& min, int& max, int& position) const {
  QScrollBar* bar = FWidgets->Bar;
  if (!bar || bar->isHidden()) {
    // A hidden bar is reported as the empty range 0 to -1, so callers can tell it from a real one.
    min = 0;
    max = -1;
    position = 0;
    return;
  }
  min = bar->minimum();
  max = bar->maximum();
  position = bar->value();
}

void TUxDBLookupList::UpdateScrollBar() {
  QScrollBar* bar = FWidgets ? FWidgets->Bar.data() : nullptr;
  if (!bar) return;
  FWidgets->UpdatingBar = true;
  db::TDataSet* ds = LookupDataSet();
  int max = -1, pos = 0;
  if (FListActive && ds && ds->Active()) {
    const int count = ds->RecordCount();
    const int recNo = ds->RecNo();
    // With FUseRecordCount the bar has one position per record. Otherwise it has just five, and
    // the thumb rests at 0 on the first record, 4 on the last and 2 anywhere between, so it shows
    // no exact place.
    if (FUseRecordCount && recNo > 0) {
      max = count - 1;
      pos = recNo - 1;
    } else if (count > DataRowCount()) {
      max = 4;
      pos = recNo <= 1 ? 0 : recNo >= count ? 4 : 2;
    }
  }
  const bool wasHidden = bar->isHidden();
  // Also hides the bar for a single record, where the range would be 0 to 0.
  if (max > 0) {
    bar->setRange(0, max);
    bar->setPageStep(FUseRecordCount ? std::max(1, DataRowCount()) : 1);
    bar->setValue(pos);
    bar->setSliderPosition(pos);
    bar->show();
  } else {
    bar->hide();
  }
  FWidgets->UpdatingBar = false;
  if (wasHidden != bar->isHidden()) LayoutRows();
}

// Turns a scroll bar action into a move of the dataset's cursor; the key stays as it is. As
// UpdateWindow shifts the view only when the cursor leaves it, each distance aims past an edge.
// With r = 5 rows and the cursor on row i = 2, a step down moves by 3, to the first record below
// the view, which scrolls one row. A page down moves by 6 and scrolls 4 rows, so one old row stays
// in sight.
void TUxDBLookupList::ScrollBarAction(int action, int position) {
  db::TDataSet* ds = LookupDataSet();
  if (!FListActive || !ds || !ds->Active()) return;
  ClearSearchText();
  const int r = DataRowCount();
  const int i = FRecordIndex;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      ds->MoveBy(-i - 1);
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      ds->MoveBy(r - i);
      break;
    case QAbstractSlider::SliderPageStepSub:
      ds->MoveBy(1 - i - r);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      ds->MoveBy(2 * r - i - 2);
      break;
    case QAbstractSlider::SliderToMinimum:
      ds->First();
      break;
    case QAbstractSlider::SliderToMaximum:
      ds->Last();
      break;
    case QAbstractSlider::SliderMove:
      if (FUseRecordCount) {
        // Bar positions count from 0, record numbers from 1.
        ds->SetRecNo(position + 1);
      } else {
        // On the five-position bar the ends go to the first and last record, 1 and 3 scroll a
        // page, and the middle leaves the dataset where it is.
        switch (position) {
          case 0:
            ds->First();
            break;
          case 1:
            ds->MoveBy(1 - i - r);
            break;
          case 3:
            ds->MoveBy(2 * r - i - 2);
            break;
          case 4:
            ds->Last();
            break;
          default:
            break;
        }
      }
      break;
    default:
      break;
  }
  // The bar shows where the dataset went, not where the slider was pulled.
  int min = 0, max = 0, pos = 0;
  UpdateScrollBar();
  ScrollBarState(min, max, pos);
  if (FWidgets->Bar) {
    FWidgets->UpdatingBar = true;
    FWidgets->Bar->setSliderPosition(pos);
    FWidgets->UpdatingBar = false;
  }
}

void TUxDBLookupList::LookupLinkActiveChanged() {
  TUxLookupControl::LookupLinkActiveChanged();
  if (FListActive && !FLockPosition) {
    // The key is read from the master field again, because the list may become active after the
    // field delivered its value. It is assigned directly, without Changed, since the user has not
    // chosen anything.
    if (FMasterField && FMasterField->DataSet()->Active())
      FValue = KeyTextOf(FMasterField, FEmptyValue);
    KeyValueChanged();
  }
  ListLinkDataChanged();
}

// Sends the lookup dataset to the new key, or to the first record if the key is not found. While
// FLockPosition is set the dataset already stands on the chosen record, so only the display text
// is read.
void TUxDBLookupList::KeyValueChanged() {
  if (FListActive && !FLockPosition) {
    // Found: Locate refreshed the display value.
    if (!LocateKey()) {
      if (db::TDataSet* ds = LookupDataSet()) ds->First();
      FDisplayValue.clear();
    }
  } else {
    RefreshDisplayValue();
  }
}

void TUxDBLookupList::SelectCurrent() {
  // Setting the key would otherwise search for it, and with duplicate keys that search could leave
  // the chosen record for another one with the same key. The lock is released on an exception too,
  // or the list would stop following its key.
  FLockPosition = true;
  try {
    TUxLookupControl::SelectCurrent();
  } catch (...) {
    FLockPosition = false;
    throw;
  }
  FLockPosition = false;
}

// The distance is counted from the dataset's current record, not from the selected row. Callers
// see to it that the lookup dataset is there.
void TUxDBLookupList::MoveAndSelect(int distance) {
  LookupDataSet()->MoveBy(distance);
  SelectCurrent();
}

void TUxDBLookupList::KeyDown(rtl::Word key, TShiftState shift) {
  (void)shift;
  if (!CanModify()) return;
  const int r = std::max(1, DataRowCount());
  int delta = 0;
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      delta = -1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      delta = 1;
      break;
    case VK_PRIOR:
      // A page is one row less than the list shows, so one row stays in sight: 7 rows move by 6.
      delta = 1 - r;
      break;
    case VK_NEXT:
      delta = r - 1;
      break;
    case VK_HOME:
      // INT_MAX and its negative only mark End and Home. Both are handled below and must not reach
      // MoveBy or the sums with delta.
      delta = -INT_MAX;
      break;
    case VK_END:
      delta = INT_MAX;
      break;
    default:
      return;
  }
  ClearSearchText();
  db::TDataSet* ds = LookupDataSet();
  if (ds->IsEmpty()) {
    // Only the empty row is there to move up to.
    if (delta < 0 && delta != -INT_MAX && EmptyRowShown() && !IsEmptyKey(FValue)) ResetField();
    return;
  }
  if (delta == -INT_MAX) {
    ds->First();
    SelectCurrent();
    return;
  }
  if (delta == INT_MAX) {
    ds->Last();
    SelectCurrent();
    return;
  }
  if (IsEmptyKey(FValue)) {
    if (EmptyRowShown()) {
      // The empty row is the selected one.
      if (delta < 0) return;
      ds->First();
      // The empty row lies one step above the first record, so one step is already used up: Down
      // moves by 0 and selects the first record.
      MoveAndSelect(delta - 1);
    } else {
      // Row 0 counts as selected.
      ds->SetRecNo(FTopRecord + 1);
      MoveAndSelect(delta);
    }
    return;
  }
  // Position on the key's row among those on show.
  int keyRow = -1;
  {
    // The braces end the scope before the dataset is moved below, so the link's active record is
    // back in place by then.
    TActiveRecordScope scope(FLookupLink.get());
    const int shown = std::min(r, ds->RecordCount() - FTopRecord);
    for (int row = 0; row < shown && keyRow < 0; ++row) {
      scope.Set(FTopRecord + row);
      if (KeyTextOf(FKeyField, FEmptyValue) == FValue) keyRow = row;
    }
  }
  if (keyRow < 0) {
    // Not on show: the list goes to the key and moves no further; a key
    // that matches no record starts from the first.
    if (!LocateKey()) {
      ds->First();
      SelectCurrent();
    }
    return;
  }
  // Scrolling may have taken the cursor away from the selected row, so it returns there first.
  // With top 3, key row 2 and record number 9, the move is 5 - 8 = -3.
  ds->MoveBy(FTopRecord + keyRow - (ds->RecNo() - 1));
  // Going up from the first record leads to the empty row, which selects the empty value.
  if (delta < 0 && ds->RecNo() == 1 && EmptyRowShown()) {
    ResetField();
    return;
  }
  MoveAndSelect(delta);
}

// Selects the row at a mouse position. Positions above or below the rows count as the first or
// last row, so a drag that leaves the list still selects at its edge.
void TUxDBLookupList::SelectItemAt(int x, int y) {
  (void)x;
  db::TDataSet* ds = LookupDataSet();
  if (!FListActive || !ds || !ds->Active()) return;
  const int top = ItemTop();
  const int ih = ItemHeight();
  const int bottom = top + FRowCount * ih;
  y = std::clamp(y, top, bottom - 1);
  int row = (y - top) / ih;
  if (EmptyRowShown()) {
    if (row == 0) {
      // While the mouse is dragged within an empty row that is already selected, ResetField is not
      // called again, and with it Click. FSelectEmpty remembers that the last position was on that
      // row.
      if (!IsEmptyKey(FValue) || !FSelectEmpty) ResetField();
      FSelectEmpty = true;
      return;
    }
    --row;
  }
  FSelectEmpty = false;
  const int shown = std::min(DataRowCount(), ds->RecordCount() - FTopRecord);
  if (shown <= 0) return;
  // A click below the last record selects the last record.
  row = std::min(row, shown - 1);
  MoveAndSelect(FTopRecord + row - (ds->RecNo() - 1));
}

void TUxDBLookupList::StopTracking() {
  if (FTracking) {
    if (FWidgets->Timer) FWidgets->Timer->stop();
    FTimerActive = false;
    FTracking = false;
  }
}

// Scrolls one record while the mouse is held outside the rows, then restarts the timer for the
// next. MouseMove makes the first call itself, so scrolling begins without delay. It stops once
// the mouse is back inside or the list is no longer active.
void TUxDBLookupList::TimerScroll() {
  db::TDataSet* ds = LookupDataSet();
  const int top = ItemTop();
  const int bottom = top + FRowCount * ItemHeight();
  int delta = 0, distance = 0;
  if (FMousePos < top) {
    delta = -1;
    distance = top - FMousePos;
  } else if (FMousePos >= bottom) {
    delta = 1;
    distance = FMousePos - bottom + 1;
  }
  if (delta == 0 || !FListActive || !ds || !ds->Active()) {
    if (FWidgets->Timer) FWidgets->Timer->stop();
    FTimerActive = false;
    return;
  }
  // At either end of the dataset MoveBy returns 0, and the same record is not selected over and
  // over.
  if (ds->MoveBy(delta) != 0) SelectCurrent();
  if (FWidgets->Timer) {
    // The further out the mouse, the faster the scrolling: 5 pixels give 125 ms, and from 14
    // pixels on the interval is 0.
    FWidgets->Timer->setInterval(std::max(0, 200 - distance * 15));
    FWidgets->Timer->start();
  }
  FTimerActive = true;
}

void TUxDBLookupList::MouseDown(ui::TMouseButton button, TShiftState shift, int x, int y) {
  if (button == ui::mbLeft) {
    ClearSearchText();
    bool ignore = false;
    // A popup list never takes the focus. Any other list must be able to take it, or the click
    // selects nothing; the inherited handler runs in both cases.
    if (!FPopup) {
      if (CanFocus())
        SetFocus();
      else
        ignore = true;
    }
    if (!ignore && CanModify()) {
      FTracking = true;
      FMousePos = y;
      SelectItemAt(x, y);
    }
  }
  TUxLookupControl::MouseDown(button, shift, x, y);
}

void TUxDBLookupList::MouseMove(TShiftState shift, int x, int y) {
  if (FTracking) {
    FMousePos = y;
    SelectItemAt(x, y);
    const int top = ItemTop();
    const int bottom = top + FRowCount * ItemHeight();
    if (y < top || y >= bottom) {
      // Only the first move outside starts the scrolling. Later ones just update FMousePos for the
      // next timer call, otherwise every mouse movement would scroll a record.
      if (!FTimerActive) TimerScroll();
    } else if (FTimerActive) {
      if (FWidgets->Timer) FWidgets->Timer->stop();
      FTimerActive = false;
    }
  }
  TUxLookupControl::MouseMove(shift, x, y);
}

void TUxDBLookupList::MouseUp(ui::TMouseButton button, TShiftState shift, int x, int y) {
  if (FTracking) {
    // Tracking ends before the last selection, so a timer still running cannot scroll on after the
    // button is released.
    StopTracking();
    SelectItemAt(x, y);
  }
  TUxLookupControl::MouseUp(button, shift, x, y);
}

bool TUxDBLookupList::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      // Tab and Escape end a search and go on to the window (focus, dialog).
      if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab || ke->key() == Qt::Key_Escape) {
        ClearSearchText();
        break;
      }
      rtl::Word key = KeyCodeOf(ke->key());
      const bool printable = !ke->text().isEmpty() && ke->text().at(0).unicode() >= 32;
      if (key == 0 && !printable) break;
      const TShiftState shift = ui::ShiftStateOf(ke->modifiers());
      if (key != 0) {
        // The handler may change the key or set it to 0 to swallow it, in which case neither
        // KeyDown nor the search sees it.
        if (OnKeyDown) OnKeyDown(this, key, shift);
        if (key == 0) return true;
        KeyDown(key, shift);
      }
      // Backspace may come without printable text, so its character is made from the key number.
      // Navigation keys leave the character null and do not enter the search.
      QChar ch;
      if (printable)
        ch = ke->text().at(0);
      else if (key == VK_BACK)
        ch = QChar(key);
      if (!ch.isNull()) {
        if (OnKeyPress) OnKeyPress(this, ch);
        if (!ch.isNull()) ProcessSearchKey(ch);
      }
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) break;
      ClearSearchText();
      if (!FPopup && !CanFocus()) return true;
      if (CanModify()) {
        const int y = me->position().toPoint().y();
        int row = (y - ItemTop()) / std::max(1, ItemHeight());
        // The selected row is counted as the user sees it, so the empty row shifts the records by
        // one. If the list was scrolled off its key, no row qualifies and the double click has no
        // effect.
        int selected = -1;
        if (EmptyRowShown() && IsEmptyKey(FValue))
          selected = 0;
        else if (LookupDataSet() && KeyTextOf(FKeyField, FEmptyValue) == FValue)
          selected = FRecordIndex + (EmptyRowShown() ? 1 : 0);
        if (row == selected) OnDblClick(this);
      }
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(event);
      db::TDataSet* ds = LookupDataSet();
      if (!FListActive || !ds || !ds->Active()) return true;
      // 120 units make one wheel notch. Finer devices send less, so the rest is carried over:
      // three events of 50 give one notch and leave 30. Division truncates toward zero, so both
      // directions behave alike.
      FWheelRest += we->angleDelta().y();
      const int notches = FWheelRest / 120;
      FWheelRest -= notches * 120;
      const TShiftState shift = ui::ShiftStateOf(we->modifiers());
      const bool fine = shift.Contains(ui::ssShift) || shift.Contains(ui::ssCtrl);
      for (int n = 0; n < std::abs(notches); ++n) {
        // Read anew for each notch, because every MoveBy changes FRecordIndex through the lookup
        // link.
        const int r = DataRowCount();
        const int i = FRecordIndex;
        if (notches < 0)
          ds->MoveBy(fine ? r - i : r - i + r / 2 - 1);
        else
          ds->MoveBy(fine ? -i - 1 : -i - r / 2);
      }
      return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      FFocused = event->type() == QEvent::FocusIn;
      Invalidate();
      break;
    default:
      break;
  }
  return TUxLookupControl::HandleEvent(event);
}

void TUxDBLookupList::Paint() { PaintTo(Canvas()); }

void TUxDBLookupList::PaintTo(gfx::TCanvas* canvas) {
  // Border: a client edge (two rings) or a single line.
  const gfx::TRect all = gfx::Rect(0, 0, Width(), Height());
  if (FBorderStyle != ui::bsNone) {
    if (FCtl3D) {
      canvas->Brush()->SetColor(gfx::clBtnShadow);
      canvas->FrameRect(all);
      canvas->Brush()->SetColor(gfx::clBtnFace);
      canvas->FrameRect(gfx::Rect(1, 1, Width() - 1, Height() - 1));
    } else {
      canvas->Brush()->SetColor(gfx::clWindowFrame);
      canvas->FrameRect(all);
    }
  }
  PaintRows(canvas);
}

// Paints the background, then the rows from top to bottom. For each record row the link's active
// record is switched so that the field reads deliver that row's texts, and the scope resets it at
// the end.
void TUxDBLookupList::PaintRows(gfx::TCanvas* canvas) {
  canvas->Font()->Assign(Font());
  const int b = ItemTop();
  const gfx::TRect inner = gfx::Rect(b, b, b + RowsWidth(), Height() - b);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(inner);
  db::TDataSet* ds = LookupDataSet();
  const bool active = FListActive && ds && ds->Active();
  const bool emptyRow = EmptyRowShown();
  const int shown =
      active ? std::max(0, std::min(DataRowCount(), ds->RecordCount() - FTopRecord)) : 0;
  // A popup list has no focus of its own but draws its selection as if it had.
  const bool focusDrawn = FFocused || FPopup;
  TActiveRecordScope scope(FLookupLink.get());
  for (int row = 0; row < FRowCount; ++row) {
    const gfx::TRect r = ItemRect(row);
    if (r.Top >= inner.Bottom) break;
    const bool isEmpty = emptyRow && row == 0;
    const int dataRow = row - (emptyRow ? 1 : 0);
    if (!isEmpty && dataRow >= shown) {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(r);
      continue;
    }
    bool selected = false;
    if (isEmpty) {
      selected = IsEmptyKey(FValue);
    } else {
      scope.Set(FTopRecord + dataRow);
      // A record whose key equals the empty value is not marked, as that selection belongs to the
      // empty row.
      selected = KeyTextOf(FKeyField, FEmptyValue) == FValue && !IsEmptyKey(FValue);
      if (!FKeySelected && !emptyRow && row == 0) selected = true;
    }
    TColor back = isEmpty && !selected ? FEmptyItemColor : Color();
    TColor fore = Font()->Color();
    if (selected) {
      back = gfx::clHighlight;
      fore = gfx::clHighlightText;
    }
    canvas->Brush()->SetColor(back);
    canvas->Font()->SetColor(fore);
    canvas->FillRect(r);
    gfx::TRect textRect = r;
    if (OnGetImage) {
      gfx::TGraphic* graphic = nullptr;
      int margin = 0;
      OnGetImage(this, isEmpty, graphic, margin);
      // The handler supplies a picture and the width to keep free for it. The picture is centred
      // in that width, so 16 pixels in a margin of 20 start 2 pixels in. A margin without a
      // picture still indents the text, which keeps rows aligned; a margin below 1 means neither.
      if (margin >= 1) {
        if (graphic) {
          const int gx = r.Left + (margin - graphic->Width()) / 2;
          const int gy = r.Top + (r.Bottom - r.Top - graphic->Height()) / 2;
          auto* bitmap = dynamic_cast<gfx::TBitmap*>(graphic);
          if (bitmap && bitmap->Transparent())
            support::PaintTransparentBitmap(canvas, gx, gy, bitmap, gfx::clDefault);
          else
            canvas->Draw(gx, gy, graphic);
        }
        textRect.Left = std::min(r.Right, r.Left + margin);
      }
    }
    DrawItemText(canvas, textRect, selected, isEmpty);
    if (selected && focusDrawn) {
      canvas->Pen()->SetColor(fore);
      canvas->Pen()->SetStyle(gfx::psDot);
      // Right and Bottom lie just outside the rectangle, hence the -1 to keep the frame within the
      // row.
      canvas->Polyline({{r.Left, r.Top},
                        {r.Right - 1, r.Top},
                        {r.Right - 1, r.Bottom - 1},
                        {r.Left, r.Bottom - 1},
                        {r.Left, r.Top}});
      // Back to solid, or the grid lines of the following rows would be dotted.
      canvas->Pen()->SetStyle(gfx::psSolid);
    }
  }
  canvas->Font()->SetColor(Font()->Color());
}

// --------------------------------------------------------- TUxPopupDataList --

RTL_CLASS_INFO(TUxPopupDataList, TUxDBLookupList)
void TUxPopupDataList::DescribeClass(rtl::TClassBuilder<TUxPopupDataList>&) {}

// Sets the list up as a frameless tool window that is shown without being activated and accepts no
// focus, so typing stays with the window that had it. FCombo is null if the owner is not a lookup
// control.
TUxPopupDataList::TUxPopupDataList(rtl::TComponent* owner) : TUxDBLookupList(owner) {
  FPopup = true;
  FCtl3D = false;
  FCombo = dynamic_cast<TUxLookupControl*>(owner);
  SetTabStop(false);
  if (QWidget* w = Widget()) {
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  // The inherited constructor fitted the height before FCtl3D was changed here, and the border
  // size depends on it, so the rows are fitted again.
  SetBounds(Left(), Top(), Width(), Height());
}

}  // namespace controls
