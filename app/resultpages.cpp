// The result pages of the main window: four sorting grids over the shared
// objects and results queries, the tool-bar commands and the marking
// procedures.
#include "app/resultpages.h"

#include <QCursor>
#include <cmath>

#include "app/dialogs/formeditname.h"
#include "app/dialogs/pytform.h"
#include "app/startup.h"
#include "controls/uxsortgrid.h"
#include "platform/db/connection.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"

namespace app {

namespace {

// Builds a procedure call with two parameters added by hand under the names given. The handlers
// further down look the parameters up by those same names (IDDX and SELE, or DATA_OD and DATA_DO),
// so a name changed here or in a caller must change in both.
db::TFDStoredProc* MakeSelectProcedure(rtl::TComponent* owner, db::TFDConnection* connection,
                                       const char* component, const char* name, const char* first,
                                       const char* second, db::TFieldType type) {
  auto* proc = new db::TFDStoredProc(owner);  // owned by the window
  proc->SetName(QString::fromLatin1(component));
  proc->SetConnection(connection);
  proc->SetStoredProcName(QString::fromLatin1(name));
  proc->Params().Add(QString::fromLatin1(first), type);
  // The second parameter follows the first for dates, giving a pair of dates; for any other type
  // it is an integer, as the 0 or 1 passed in SELE.
  proc->Params().Add(QString::fromLatin1(second), type == db::ftDate ? db::ftDate : db::ftInteger);
  return proc;
}

}  // namespace

// The results query and the marking procedures; the grids and their
// handlers come from the window description.
void TVudeZezADIzor::CreateResultData() {
  FDQWyniki = new db::TFDQuery(this);  // owned by the window
  FDQWyniki->SetName(QStringLiteral("FDQWyniki"));
  FDQWyniki->SetConnection(FDConnection1);
  FDQWyniki->SQL.SetText(QStringLiteral("select * from WYNIKI where IDOB = :IDobj"));
  dsWyniki = new db::TDataSource(this);  // owned by the window
  dsWyniki->SetName(QStringLiteral("dsWyniki"));
  dsWyniki->SetDataSet(FDQWyniki);
  // From here on each move in the objects reruns the results query. FDQObiekty must therefore
  // exist before this method is called.
  FDQObiekty->AfterScroll = [this](db::TDataSet* ds) { FDQObiektyAfterScroll(ds); };
  FDSP_SelectObjects = MakeSelectProcedure(this, FDConnection1, "FDSP_SelectObjects",
                                           "P_SELECT_OBJECTS", "IDDX", "SELE", db::ftInteger);
  FDSP_SelectWyniki = MakeSelectProcedure(this, FDConnection1, "FDSP_SelectWyniki",
                                          "P_SELECT_WYNIKI", "IDDX", "SELE", db::ftInteger);
  FDSP_SelectDates = MakeSelectProcedure(this, FDConnection1, "FDSP_SelectDates", "P_SELECTDATES",
                                         "DATA_OD", "DATA_DO", db::ftDate);
}

// The mark fields (REZI2 of an object, REZI1 of a result) show as check
// boxes: their Tag is 4.
void TVudeZezADIzor::TagMarkField(db::TDataSet* ds, const char* field) {
  // A query without this field is left as it is, since FindField gives null instead of failing.
  if (db::TField* f = ds->FindField(QString::fromLatin1(field))) f->SetTag(4);
}

// Moisture shows as "21.0%", temperature as "-1.0°C", a measurement's
// time with its date and time, midnight too.
void TVudeZezADIzor::SetDisplayFormat(db::TDataSet* ds, const char* field, const String& format) {
  db::TField* f = ds->FindField(QString::fromLatin1(field));
  // A null field fails both casts, so a missing field, or one of another kind, simply gets no
  // format.
  if (auto* number = dynamic_cast<db::TNumericField*>(f))
    number->DisplayFormat = format;
  else if (auto* time = dynamic_cast<db::TDateTimeField*>(f))
    time->DisplayFormat = format;
}

bool TVudeZezADIzor::ResultGridCheckIfBooleanField(controls::TUxDBGrid*, db::TField* Field, String&,
                                                   String&) {
  return Field && Field->Tag() == 4;
}

// Reopens the results for the current object. An empty sort text means "keep the order in force",
// which is how scrolling or marking leaves the user's sorting alone: after "DATACZAS desc " was
// passed once, a later call with an empty text still orders by it.
void TVudeZezADIzor::RefreshResults(const String& sortText) {
  if (!FDatabaseReady || !FDQWyniki) return;
  String sort = sortText.isEmpty() ? LastSortString[2] : sortText;
  FDQWyniki->Close();
  // The sort text goes into the SQL as it stands, so it has to be a valid "order by" list, such as
  // the one SortText builds.
  FDQWyniki->SQL.SetText(
      sort.isEmpty() ? QStringLiteral("select * from WYNIKI where IDOB = :IDobj")
                     : QStringLiteral("select * from WYNIKI where IDOB = :IDobj order by ") + sort);
  // Without a current object the query is still opened, with id 0, so that the results of the
  // object shown before do not stay in the grid.
  const bool none = !FDQObiekty->Active() || FDQObiekty->IsEmpty();
  FDQWyniki->ParamByName(QStringLiteral("IDobj"))
      ->SetAsInteger(none ? 0 : FDQObiekty->FieldByName(QStringLiteral("IDOB"))->AsInteger());
  FDQWyniki->Open();
  TagMarkField(FDQWyniki, "REZI1");
  SetDisplayFormat(FDQWyniki, "DANE1", QStringLiteral("#.0'%'"));
  SetDisplayFormat(FDQWyniki, "DANE2", QStringLiteral("#.0'\u00B0C'"));
  // The short date and the long time: a time of 00:00 is shown as well.
  SetDisplayFormat(FDQWyniki, "DATACZAS", QStringLiteral("ddddd tt"));
  // Stored last: if opening throws, the order that worked before remains the one remembered.
  LastSortString[2] = sort;
}

void TVudeZezADIzor::FDQObiektyAfterScroll(db::TDataSet*) { RefreshResults(String()); }

// Flips the mark of the current row and posts it at once. Marks are expected to be 0 or 1, since
// the new value is 1 minus the old one.
void TVudeZezADIzor::ToggleMark(db::TDataSet* ds, const char* field) {
  if (!ds->Active() || ds->IsEmpty()) return;
  db::TField* mark = ds->FieldByName(QString::fromLatin1(field));
  // A mark never set counts as 0, so the first click on such a row stores 1.
  const int value = mark->IsNull() ? 0 : mark->AsInteger();
  ds->Edit();
  try {
    mark->SetAsInteger(1 - value);
    ds->Post();
  } catch (...) {
    ds->Cancel();  // the row keeps its stored mark
    throw;
  }
}

// The tick goes to the row the click made current; only the check column
// acts.
void TVudeZezADIzor::uxdbGrHobjectsCellClick(ui::TColumn* Column) {
  if (Column && Column->Index() == 0) ToggleMark(FDQObiekty, "REZI2");
}

void TVudeZezADIzor::uxdbGrHresultsCellClick(ui::TColumn* Column) {
  if (Column && Column->Index() == 0) ToggleMark(FDQWyniki, "REZI1");
}

// Marks or unmarks all rows the procedure covers for `id`, in turn: a flag of true sends SELE = 1
// and becomes false, so the next call sends 0. Each grid passes a flag of its own.
void TVudeZezADIzor::SelectAll(db::TFDStoredProc* proc, int id, bool& flag) {
  proc->ParamByName(QStringLiteral("IDDX"))->SetAsInteger(id);
  proc->ParamByName(QStringLiteral("SELE"))->SetAsInteger(flag ? 1 : 0);
  proc->ExecProc();
  // Flipped after the call, so a procedure that throws is repeated with the same value at the next
  // click.
  flag = !flag;
}

int TVudeZezADIzor::CurrentDeviceId() const {
  return FDTableDevices->FieldByName(QStringLiteral("IDDEV"))->AsInteger();
}

// Takes the object from the results themselves; 0 when there are none to mark.
int TVudeZezADIzor::CurrentObjectOfResults() const {
  if (!FDQWyniki->Active() || FDQWyniki->IsEmpty()) return 0;
  return FDQWyniki->FieldByName(QStringLiteral("IDOB"))->AsInteger();
}

void TVudeZezADIzor::uxdbGrHobjectsTitleBtnClick(rtl::TObject*, int ACol, db::TField*) {
  if (ACol != 0) return;
  SelectAll(FDSP_SelectObjects, CurrentDeviceId(), FlSelect_OH);
  // The procedure changes the rows in the database, not in the open query, so the query has to be
  // run again to show the new marks.
  RefreshObjects(String());
}

void TVudeZezADIzor::UxDBUGTempObjectsTitleBtnClick(rtl::TObject*, int ACol, db::TField*) {
  if (ACol != 0) return;
  SelectAll(FDSP_SelectObjects, CurrentDeviceId(), FlSelect_OT);
  RefreshObjects(String());
}

void TVudeZezADIzor::uxdbGrHresultsTitleBtnClick(rtl::TObject*, int ACol, db::TField*) {
  if (ACol != 0) return;
  SelectAll(FDSP_SelectWyniki, CurrentObjectOfResults(), FlSelect_WH);
  RefreshResults(String());
}

void TVudeZezADIzor::UxDBUGTemp_detailsTitleBtnClick(rtl::TObject*, int ACol, db::TField*) {
  if (ACol != 0) return;
  SelectAll(FDSP_SelectWyniki, CurrentObjectOfResults(), FlSelect_WT);
  RefreshResults(String());
}

namespace {
// Uses the first sort field and ignores the rest. The list must not be empty, which both callers
// check first. A field DATACZAS with Order false gives "DATACZAS desc ".
String SortText(const controls::TSortFields& fields) {
  return fields.front().Name +
         (fields.front().Order ? QStringLiteral(" asc ") : QStringLiteral(" desc "));
}
}  // namespace

void TVudeZezADIzor::uxdbGrHobjectsUserSort(controls::TUxDBSortGrid*,
                                            controls::TSortFields& FieldsToSort, const String&,
                                            bool& SortOK) {
  // The mark column is not sorted by: its title click marks or unmarks all instead. SortOK is then
  // left as the grid passed it.
  if (FieldsToSort.empty() || FieldsToSort.front().Name == QLatin1String("REZI2")) return;
  SortOK = true;
  RefreshObjects(SortText(FieldsToSort));
}

void TVudeZezADIzor::uxdbWynikiUserSort(controls::TUxDBSortGrid*,
                                        controls::TSortFields& FieldsToSort, const String&,
                                        bool& SortOK) {
  if (FieldsToSort.empty() || FieldsToSort.front().Name == QLatin1String("REZI1")) return;
  SortOK = true;
  RefreshResults(SortText(FieldsToSort));
}

void TVudeZezADIzor::btnSelectDateClick(rtl::TObject*) {
  FDSP_SelectDates->ParamByName(QStringLiteral("DATA_OD"))
      ->SetAsDateTime(std::floor(dtpDataOd->Date()));
  // The end is the midnight after the last day chosen, so that day's times lie before it: a picker
  // value of 45000.75 is floored to 45000 and passed as 45001.
  FDSP_SelectDates->ParamByName(QStringLiteral("DATA_DO"))
      ->SetAsDateTime(std::floor(dtpDataDo->Date()) + 1);
  FDSP_SelectDates->ExecProc();
  RefreshObjects(String());
}

bool TVudeZezADIzor::Ask(int question) {
  // A hook, when set, answers in place of the window.
  if (AskHook) return AskHook(question);
  TPytForm* pyt = QuestionWindow();
  // No window counts as "no", so the deletions that ask first are not carried out.
  if (!pyt) return false;
  pyt->NumerKomunikatu = question;
  return pyt->ShowModal() == ui::mrOk;
}

void TVudeZezADIzor::actDelRekordExecute(rtl::TObject*) {
  if (!Ask(1)) return;
  if (!FDQWyniki->Active()) return;
  db::TField* mark = FDQWyniki->FieldByName(QStringLiteral("REZI1"));
  FDQWyniki->First();
  while (!FDQWyniki->Eof()) {
    // Delete leaves the cursor on the row that follows, so Next is called just for rows that are
    // kept; calling it after a deletion too would skip the second of two ticked neighbours. A null
    // mark counts as unticked.
    if (!mark->IsNull() && mark->AsInteger() >= 1)
      FDQWyniki->Delete();
    else
      FDQWyniki->Next();
  }
}

// The object and its results go in one transaction: a failure leaves both.
void TVudeZezADIzor::actDelObjectExecute(rtl::TObject*) {
  // With no object on the page there is nothing to ask about.
  if (!FDQObiekty->Active() || FDQObiekty->IsEmpty()) return;
  if (!Ask(2)) return;
  const int id = FDQObiekty->FieldByName(QStringLiteral("IDOB"))->AsInteger();
  FDTransaction1->StartTransaction();
  try {
    db::TFDQuery del;
    del.SetConnection(FDConnection1);
    // Results go before their object, so at no point are there results whose object is gone.
    del.SQL.SetText(QStringLiteral("delete from WYNIKI where IDOB = :IDOB"));
    del.ParamByName(QStringLiteral("IDOB"))->SetAsInteger(id);
    del.ExecSQL();
    del.SQL.SetText(QStringLiteral("delete from OBIEKTY where IDOB = :IDOB"));
    // The new SQL text has its own parameter to fill, even though the name and the id are the
    // same.
    del.ParamByName(QStringLiteral("IDOB"))->SetAsInteger(id);
    del.ExecSQL();
    FDTransaction1->Commit();
  } catch (...) {
    FDTransaction1->Rollback();
    // Passed on after the rollback, so the caller learns of the failure and the refresh below is
    // skipped.
    throw;
  }
  RefreshObjects(String());
}

// Lets the user change one text field of the current object. `name` goes in as the stored text and
// comes back edited; with neither hook nor window `ok` stays false and the row is untouched.
void TVudeZezADIzor::EditObjectName(const char* field, int maxLength) {
  if (!FDQObiekty->Active() || FDQObiekty->IsEmpty()) return;
  db::TField* f = FDQObiekty->FieldByName(QString::fromLatin1(field));
  String name = f->AsString();
  bool ok = false;
  if (EditNameHook) {
    ok = EditNameHook(name, maxLength);
  } else if (TFormEditName* dlg = NameEntryWindow()) {
    // The window opens at the mouse pointer.
    const QPoint at = QCursor::pos();
    dlg->SetLeft(at.x());
    dlg->SetTop(at.y());
    ok = dlg->EditName(name, maxLength);
  }
  if (!ok) return;
  FDQObiekty->Edit();
  try {
    // Cut here as well, whatever length came back: with a maximum of 3, "Beech" is stored as
    // "Bee".
    f->SetAsString(name.left(maxLength));
    FDQObiekty->Post();
  } catch (...) {
    FDQObiekty->Cancel();  // the row keeps its stored name
    throw;
  }
}

void TVudeZezADIzor::actSamplenameExecute(rtl::TObject*) { EditObjectName("OPIS", OpisMaxLength); }

void TVudeZezADIzor::actMynameExecute(rtl::TObject*) {
  EditObjectName("NAZWA_LONG", NazwaLongMaxLength);
}

}  // namespace app
