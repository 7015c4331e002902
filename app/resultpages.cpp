// The result pages of the main window: four sorting grids over the shared
// objects and results queries, the tool-bar commands and the marking
// procedures.
#include "app/resultpages.h"

#include <QCursor>
#include <cmath>
#include <utility>

#include "app/dialogs/formeditname.h"
#include "app/dialogs/pytform.h"
#include "app/startup.h"
#include "controls/uxbitbtn.h"
#include "controls/uxsortgrid.h"
#include "platform/db/connection.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"

namespace app {

namespace {


db::TFDStoredProc* MakeSelectProcedure(rtl::TComponent* owner, db::TFDConnection* connection,
                                       const char* component, const char* name,
                                       const char* first, const char* second,
                                       db::TFieldType type) {
  auto* proc = new db::TFDStoredProc(owner);  // owned by the window
  proc->SetName(QString::fromLatin1(component));
  proc->SetConnection(connection);
  proc->SetStoredProcName(QString::fromLatin1(name));
  proc->Params().Add(QString::fromLatin1(first), type);
  proc->Params().Add(QString::fromLatin1(second), type == db::ftDate ? db::ftDate : db::ftInteger);
  return proc;
}

}  // namespace

controls::TUxDBSortGrid* TVudeZezADIzor::MakeResultGrid(const char* name, const char* panel,
                                                        db::TDataSource* source,
                                                        std::initializer_list<TGridColumn> columns) {
  auto* parent = dynamic_cast<ui::TWinControl*>(FindComponent(QString::fromLatin1(panel)));
  auto* grid = new controls::TUxDBSortGrid(this);  // owned by the window
  grid->SetName(QString::fromLatin1(name));
  grid->SetParent(parent);
  grid->SetAlign(ui::alClient);
  grid->SetOptions(ui::TDBGridOptions{ui::dgTitles, ui::dgColumnResize, ui::dgColLines,
                                      ui::dgRowLines, ui::dgTabs, ui::dgRowSelect,
                                      ui::dgAlwaysShowSelection, ui::dgCancelOnExit});
  grid->SetTitleButtons(true);
  grid->SetReadOnly(true);
  grid->SetCanDelete(false);
  grid->SetRowsHeight(23);
  grid->SetTitleRowHeight(23);
  grid->SetWordWrapAllFields(true);
  grid->SetSortWith(controls::swUserFunc);
  grid->SetMultiColSort(false);
  grid->Font()->SetName(QStringLiteral("Tahoma"));
  grid->Font()->SetSize(12);
  grid->OnCheckIfBooleanField = [](controls::TUxDBGrid*, db::TField* field, String&, String&) {
    return field && field->Tag() == 4;
  };
  for (const TGridColumn& spec : columns) {
    ui::TColumn* column = grid->Columns()->Add();
    column->SetFieldName(QString::fromLatin1(spec.Field));
    column->Title()->SetCaption(QString::fromUtf8(spec.Title));
    column->Title()->SetAlignment(ui::taCenter);
    column->SetWidth(spec.Width);
    if (spec.Centred) column->SetAlignment(ui::taCenter);
  }
  grid->SetDataSource(source);
  return grid;
}

void TVudeZezADIzor::CreateResultPages() {
  FDQWyniki = new db::TFDQuery(this);  // owned by the window
  FDQWyniki->SetName(QStringLiteral("FDQWyniki"));
  FDQWyniki->SetConnection(FDConnection1);
  FDQWyniki->SQL.SetText(QStringLiteral("select * from WYNIKI where IDOB = :IDobj"));
  dsWyniki = new db::TDataSource(this);  // owned by the window
  dsWyniki->SetName(QStringLiteral("dsWyniki"));
  dsWyniki->SetDataSet(FDQWyniki);
  FDQObiekty->AfterScroll = [this](db::TDataSet* ds) { FDQObiektyAfterScroll(ds); };
  FDSP_SelectObjects = MakeSelectProcedure(this, FDConnection1, "FDSP_SelectObjects",
                                           "P_SELECT_OBJECTS", "IDDX", "SELE", db::ftInteger);
  FDSP_SelectWyniki = MakeSelectProcedure(this, FDConnection1, "FDSP_SelectWyniki",
                                          "P_SELECT_WYNIKI", "IDDX", "SELE", db::ftInteger);
  FDSP_SelectDates = MakeSelectProcedure(this, FDConnection1, "FDSP_SelectDates", "P_SELECTDATES",
                                         "DATA_OD", "DATA_DO", db::ftDate);

  uxdbGrHobjects = MakeResultGrid("uxdbGrHobjects", "pnlHObjects", dsObiekty,
                                  {{"REZI2", "√", 31, true},
                                   {"REZI1", "Sample number", 118, true},
                                   {"OPIS", "Sample name", 194, false},
                                   {"NAZWA_LONG", "Species", 227, false}});
  uxdbGrHresults = MakeResultGrid("uxdbGrHresults", "pnlHResults", dsWyniki,
                                  {{"REZI1", "√", 28, false},
                                   {"DATACZAS", "Measurement date", 182, false},
                                   {"DANE1", "Moisture", 106, false},
                                   {"DANE2", "Temperature", 127, false}});
  UxDBUGTempObjects = MakeResultGrid("UxDBUGTempObjects", "pnlTObjects", dsObiekty,
                                     {{"REZI2", "√", 28, false},
                                      {"NAZWA_DEV", "QMpro name", 173, false},
                                      {"NAZWA_LONG", "My name", 322, false}});
  UxDBUGTemp_details = MakeResultGrid("UxDBUGTemp_details", "pnlTResults", dsWyniki,
                                      {{"REZI1", "√", 23, false},
                                       {"DATACZAS", "Measurement date", 199, false},
                                       {"DANE2", "Temperature", 152, false}});

  // Pop-up menus of the window description.
  const std::pair<ui::TControl*, const char*> menus[] = {
      {uxdbGrHobjects, "PopupMenu1"},
      {uxdbGrHresults, "PopupMenu2"},
      {UxDBUGTempObjects, "PopupMenu3"}};
  for (const auto& [grid, menu] : menus)
    grid->SetPopupMenu(dynamic_cast<ui::TPopupMenu*>(FindComponent(QString::fromLatin1(menu))));

  for (controls::TUxDBSortGrid* g : {uxdbGrHobjects, UxDBUGTempObjects}) {
    g->OnCellClick = [this](ui::TColumn* c) { uxdbGrHobjectsCellClick(c); };
    g->OnUserSort = [this](controls::TUxDBSortGrid* s, controls::TSortFields& f, const String& t,
                           bool& ok) { uxdbGrHobjectsUserSort(s, f, t, ok); };
  }
  for (controls::TUxDBSortGrid* g : {uxdbGrHresults, UxDBUGTemp_details}) {
    g->OnCellClick = [this](ui::TColumn* c) { uxdbGrHresultsCellClick(c); };
    g->OnUserSort = [this](controls::TUxDBSortGrid* s, controls::TSortFields& f, const String& t,
                           bool& ok) { uxdbWynikiUserSort(s, f, t, ok); };
  }
  uxdbGrHobjects->OnTitleBtnClick = [this](rtl::TObject* s, int col, db::TField* f) {
    uxdbGrHobjectsTitleBtnClick(s, col, f);
  };
  UxDBUGTempObjects->OnTitleBtnClick = [this](rtl::TObject* s, int col, db::TField* f) {
    UxDBUGTempObjectsTitleBtnClick(s, col, f);
  };
  uxdbGrHresults->OnTitleBtnClick = [this](rtl::TObject* s, int col, db::TField* f) {
    uxdbGrHresultsTitleBtnClick(s, col, f);
  };
  UxDBUGTemp_details->OnTitleBtnClick = [this](rtl::TObject* s, int col, db::TField* f) {
    UxDBUGTemp_detailsTitleBtnClick(s, col, f);
  };

}

// The mark fields (REZI2 of an object, REZI1 of a result) show as check
// boxes: their Tag is 4.
void TVudeZezADIzor::TagMarkField(db::TDataSet* ds, const char* field) {
  if (db::TField* f = ds->FindField(QString::fromLatin1(field))) f->SetTag(4);
}

void TVudeZezADIzor::RefreshResults(const String& sortText) {
  if (!FDatabaseReady || !FDQWyniki) return;
  String sort = sortText.isEmpty() ? LastSortString[2] : sortText;
  FDQWyniki->Close();
  FDQWyniki->SQL.SetText(sort.isEmpty()
                             ? QStringLiteral("select * from WYNIKI where IDOB = :IDobj")
                             : QStringLiteral("select * from WYNIKI where IDOB = :IDobj order by ") +
                                   sort);
  const bool none = !FDQObiekty->Active() || FDQObiekty->IsEmpty();
  FDQWyniki->ParamByName(QStringLiteral("IDobj"))
      ->SetAsInteger(none ? 0 : FDQObiekty->FieldByName(QStringLiteral("IDOB"))->AsInteger());
  FDQWyniki->Open();
  TagMarkField(FDQWyniki, "REZI1");
  LastSortString[2] = sort;
}

void TVudeZezADIzor::FDQObiektyAfterScroll(db::TDataSet*) { RefreshResults(String()); }

void TVudeZezADIzor::ToggleMark(db::TDataSet* ds, const char* field) {
  if (!ds->Active() || ds->IsEmpty()) return;
  db::TField* mark = ds->FieldByName(QString::fromLatin1(field));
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

void TVudeZezADIzor::SelectAll(db::TFDStoredProc* proc, int id, bool& flag) {
  proc->ParamByName(QStringLiteral("IDDX"))->SetAsInteger(id);
  proc->ParamByName(QStringLiteral("SELE"))->SetAsInteger(flag ? 1 : 0);
  proc->ExecProc();
  flag = !flag;
}

int TVudeZezADIzor::CurrentDeviceId() const {
  return FDTableDevices->FieldByName(QStringLiteral("IDDEV"))->AsInteger();
}

int TVudeZezADIzor::CurrentObjectOfResults() const {
  if (!FDQWyniki->Active() || FDQWyniki->IsEmpty()) return 0;
  return FDQWyniki->FieldByName(QStringLiteral("IDOB"))->AsInteger();
}

void TVudeZezADIzor::uxdbGrHobjectsTitleBtnClick(rtl::TObject*, int ACol, db::TField*) {
  if (ACol != 0) return;
  SelectAll(FDSP_SelectObjects, CurrentDeviceId(), FlSelect_OH);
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
String SortText(const controls::TSortFields& fields) {
  return fields.front().Name + (fields.front().Order ? QStringLiteral(" asc ")
                                                     : QStringLiteral(" desc "));
}
}  // namespace

void TVudeZezADIzor::uxdbGrHobjectsUserSort(controls::TUxDBSortGrid*,
                                            controls::TSortFields& FieldsToSort, const String&,
                                            bool& SortOK) {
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
  FDSP_SelectDates->ParamByName(QStringLiteral("DATA_DO"))
      ->SetAsDateTime(std::floor(dtpDataDo->Date()) + 1);
  FDSP_SelectDates->ExecProc();
  RefreshObjects(String());
}

bool TVudeZezADIzor::Ask(int question) {
  if (AskHook) return AskHook(question);
  auto* pyt = dynamic_cast<TPytForm*>(PytForm);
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
    del.SQL.SetText(QStringLiteral("delete from WYNIKI where IDOB = :IDOB"));
    del.ParamByName(QStringLiteral("IDOB"))->SetAsInteger(id);
    del.ExecSQL();
    del.SQL.SetText(QStringLiteral("delete from OBIEKTY where IDOB = :IDOB"));
    del.ParamByName(QStringLiteral("IDOB"))->SetAsInteger(id);
    del.ExecSQL();
    FDTransaction1->Commit();
  } catch (...) {
    FDTransaction1->Rollback();
    throw;
  }
  RefreshObjects(String());
}

void TVudeZezADIzor::EditObjectName(const char* field, int maxLength) {
  if (!FDQObiekty->Active() || FDQObiekty->IsEmpty()) return;
  db::TField* f = FDQObiekty->FieldByName(QString::fromLatin1(field));
  String name = f->AsString();
  bool ok = false;
  if (EditNameHook) {
    ok = EditNameHook(name, maxLength);
  } else if (auto* dlg = dynamic_cast<TFormEditName*>(FormEditName)) {
    const QPoint at = QCursor::pos();
    dlg->SetLeft(at.x());
    dlg->SetTop(at.y());
    ok = dlg->EditName(name, maxLength);
  }
  if (!ok) return;
  FDQObiekty->Edit();
  try {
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
