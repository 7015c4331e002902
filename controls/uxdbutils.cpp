/*
 * Moves datasets to a wanted record by field value or bookmark, and saves and restores the layout
 * of their fields. A search goes through TUxLocateObject::Locate, which puts the request into
 * members that the matching and searching methods read, and clears them before it ends. It tries
 * the current record first, then a key search, the dataset's own search or a scan, and goes back
 * to a bookmark when nothing is found. The layout functions keep one text per field, holding
 * index, width and visibility, in the application storage.
 */
#include "controls/uxdbutils.h"

#include "platform/db/errors.h"
#include "platform/db/waitcursor.h"
#include "platform/rtl/convert.h"
#include "platform/ui/forms.h"
#include "support/uxappstorage.h"
#include "support/uxclutils.h"

namespace controls {

// A null outer pointer is passed on as a null field to the single-pointer overload.
void TUxDataLink::FocusControl(db::TField** field) {
  FocusControl(field ? *field : static_cast<db::TField*>(nullptr));
}

// DataSetChanging runs while FDataSet still holds the previous dataset, so the order matters.
void TUxLocateObject::SetDataSet(db::TDataSet* value) {
  DataSetChanging();
  FDataSet = value;
}

bool TUxLocateObject::MatchesLookupValue(db::TField* field) const {
  String text = field->AsString();
  // Cuts the field text to the length of the search value: "Smithson" becomes "Smith" for the
  // value "Smith". An empty value without exact matching therefore matches any record.
  if (!FLookupExact) text = text.left(FLookupValue.size());
  return text.compare(FLookupValue, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Calculated and lookup fields are not accepted here, which leaves them to the scan when there is
// no key search either.
bool TUxLocateObject::CanLocateByDataSet() {
  return FLookupField && (FLookupField->FieldKind() == db::fkData ||
                          FLookupField->FieldKind() == db::fkInternalCalc);
}

bool TUxLocateObject::LocateByDataSet() {
  db::TWaitCursorScope wait;
  db::TLocateOptions options = 0;
  if (!FCaseSensitive) options |= int(db::loCaseInsensitive);
  if (!FLookupExact) options |= int(db::loPartialKey);
  // An empty search text is passed as a default-constructed value instead of an empty string.
  const db::DbValue value =
      FLookupValue.isEmpty() ? db::DbValue() : db::DbValue::FromString(FLookupValue);
  return FDataSet->Locate(FLookupField->FieldName(), value, options);
}

// Reads from the first record on and stops at the first match. A failed scan leaves the dataset at
// its end; Locate moves it back.
bool TUxLocateObject::LocateByScan() {
  FDataSet->First();
  while (!FDataSet->Eof()) {
    if (MatchesLookupValue(FLookupField)) return true;
    FDataSet->Next();
  }
  return false;
}

bool TUxLocateObject::Locate(const String& keyField, const String& keyValue, bool exact,
                             bool caseSensitive, bool disableControls, bool rightTrimmedLookup) {
  if (!FDataSet) return false;
  // Must come before the search moves the cursor, as it settles a pending edit or insert.
  FDataSet->CheckBrowseMode();
  FLookupField = FDataSet->FieldByName(keyField);
  FDataSet->CursorPosChanged();
  FLookupValue = keyValue;
  // Trims only the search value, not the field text: "AB  " is looked up as "AB", and a value of
  // blanks becomes empty.
  if (rightTrimmedLookup) {
    while (!FLookupValue.isEmpty() && FLookupValue.back() <= QChar(u' ')) FLookupValue.chop(1);
  }
  FLookupExact = exact;
  FCaseSensitive = caseSensitive;
  auto finish = [this] {
    FLookupValue.clear();
    FLookupField = nullptr;
    FBookmark.clear();
  };
  const db::TFieldType t = FLookupField->DataType();
  if (t != db::ftString && t != db::ftWideString) {
    // For non-text fields caseSensitive is overridden, and a value that CheckLookupField rejects
    // by throwing gives false instead of an exception.
    FCaseSensitive = true;
    try {
      CheckLookupField(FLookupField);
    } catch (...) {
      finish();
      return false;
    }
  }
  if (disableControls) FDataSet->DisableControls();
  bool result = false;
  try {
    FBookmark = FDataSet->GetBookmark();
    // A match on the current record ends the search there, even if an earlier record matches too.
    // The IsEmpty test is needed because the blank field of an empty dataset would match an empty
    // value.
    if (MatchesLookupValue(FLookupField) && !FDataSet->IsEmpty()) {
      result = true;
    } else {
      if (CanLocateByKey())
        result = LocateByKey();
      else if (CanLocateByDataSet())
        result = LocateByDataSet();
      else
        result = LocateByScan();
      if (!result) TryGotoBookmark(FDataSet, FBookmark);
    }
  } catch (...) {
    // DisableControls calls are counted, so each must be paired with EnableControls even when the
    // search throws.
    if (disableControls) FDataSet->EnableControls();
    finish();
    throw;
  }
  if (disableControls) FDataSet->EnableControls();
  finish();
  return result;
}

std::unique_ptr<TUxLocateObject> NewLocator(db::TDataSet* dataSet) {
  auto locator = std::make_unique<TUxLocateObject>();
  if (dataSet) locator->SetDataSet(dataSet);
  return locator;
}

void RaiseDatabaseError(const String& message) { throw db::EDatabaseError(message); }

// Reports every failure as false, including exceptions from the dataset, so callers such as Locate
// can use it without a handler.
bool TryGotoBookmark(db::TDataSet* dataSet, const db::TBookmark& bookmark) {
  if (!dataSet || !dataSet->Active() || bookmark.isEmpty()) return false;
  if (dataSet->Bof() && dataSet->Eof()) return false;
  try {
    if (!dataSet->BookmarkValid(bookmark)) return false;
    dataSet->GotoBookmark(bookmark);
    return true;
  } catch (...) {
    return false;
  }
}

// The mode and forceScroll only decide whether the extra scroll notifications are sent around the
// move; the jump and the resync happen either way.
void GotoBookmarkResync(db::TDataSet* dataSet, const db::TBookmark& bookmark, TResyncMode mode,
                        bool forceScroll) {
  if (!dataSet || bookmark.isEmpty()) return;
  dataSet->CheckBrowseMode();
  const bool notify = forceScroll || mode.Contains(rmCenter);
  if (notify) dataSet->DoBeforeScroll();
  // The dataset has no direct positioning without its own scroll
  // notifications: its ordinary jump does the move.
  dataSet->GotoBookmark(bookmark);
  dataSet->Resync();
  if (notify) dataSet->DoAfterScroll();
}

// A null or closed dataset counts as empty.
bool DataSetIsEmpty(db::TDataSet* dataSet) {
  return !dataSet || !dataSet->Active() || (dataSet->Bof() && dataSet->Eof());
}

// A dataset owned by a form shares the form's section; otherwise its own name is the section.
String DataSetStorageSection(db::TDataSet* dataSet) {
  if (!dataSet) return String();
  if (auto* form = dynamic_cast<ui::TCustomForm*>(dataSet->Owner()))
    return support::ComponentSectionName(form);
  return dataSet->Name();
}

String ResolveDataSetSection(db::TDataSet* dataSet, const String& section) {
  return section.isEmpty() ? DataSetStorageSection(dataSet) : section;
}

namespace {

const String kLayoutWordDelimiters = QStringLiteral(" ,");

// Word n (1-based) of a stored layout value as a number, else `current`.
int LayoutWord(const String& value, int n, int current) {
  // For "3,120,1" word 2 gives 120; a missing or non-numeric word gives `current`.
  return rtl::StrToIntDef(support::ExtractDelimitedWord(n, value, kLayoutWordDelimiters), current);
}

}  // namespace

void SaveDataSetFields(db::TDataSet* dataSet, support::TUxCustomAppStorage* appStorage,
                       const String& section) {
  if (!dataSet || !appStorage) return;
  const String path = ResolveDataSetSection(dataSet, section);
  {
    support::TUxAppStorageUpdate update(appStorage);
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
      db::TField* f = dataSet->Fields()[i];
      const String value =
          QStringLiteral("%1,%2,%3").arg(f->Index()).arg(f->DisplayWidth()).arg(f->Visible ? 1 : 0);
      appStorage->WriteString(
          support::TUxCustomAppStorage::ConcatPaths({path, dataSet->Name() + f->FieldName()}),
          value);
    }
  }
}

void RestoreDataSetFields(db::TDataSet* dataSet, support::TUxCustomAppStorage* appStorage,
                          const String& section, bool restoreVisible) {
  if (!dataSet || !appStorage) return;
  const String path = ResolveDataSetSection(dataSet, section);
  {
    support::TUxAppStorageUpdate update(appStorage);
    TFieldArray wanted;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
      db::TField* f = dataSet->Fields()[i];
      const String value = appStorage->ReadString(
          support::TUxCustomAppStorage::ConcatPaths({path, dataSet->Name() + f->FieldName()}),
          String());
      // A field without a stored value keeps its present index as the wanted one.
      TFieldInfo info{f, f->Index()};
      if (!value.isEmpty()) {
        info.EndIndex = LayoutWord(value, 1, f->Index());
        f->SetDisplayWidth(LayoutWord(value, 2, f->DisplayWidth()));
        if (restoreVisible) f->Visible = LayoutWord(value, 3, f->Visible ? 1 : 0) != 0;
      }
      wanted.push_back(info);
    }
    // For each position, the first field that wants it moves there.
    for (int p = 0; p < int(wanted.size()); ++p) {
      // Wanted positions were collected beforehand because SetIndex reorders the fields. With A,
      // B, C wanting 2, 0, 1, the steps give B A C, then B C A. If two fields want the same
      // position, the earlier in `wanted` gets it and the other is only shifted by the moves.
      for (const TFieldInfo& info : wanted) {
        if (info.EndIndex == p) {
          info.Field->SetIndex(p);
          break;
        }
      }
    }
  }
  if (dataSet->Active()) dataSet->DataEvent(db::deLayoutChange);
}

}  // namespace controls
