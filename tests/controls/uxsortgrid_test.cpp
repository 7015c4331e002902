// The database grids under real mouse, wheel and key events over a real
// database: title buttons that sink and click, rows selected by the mouse
// and the keys, the wheel's steps, deletion after a question, and the
// sorting grid's orders, markers and kept position for each way of sorting.
#include "controls/uxsortgrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

#include "platform/db/errors.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "tests/controls/controlstest.h"

namespace {

using controls::TSortFields;
using controls::TUxDBGrid;
using controls::TUxDBSortGrid;

// A table of its own with an ascending and a descending index over VAL.
class SortDatabase {
 public:
  // The constructor argument 0 goes to the results database the table is built in; the rows the
  // tests use come only from the inserts below.
  SortDatabase() : FResults(0) {
    db::TFDConnection& c = FResults.Connection();
    // The primary key on ID backs the "order by ID" that most tests start from. NAME gets no index
    // on purpose of the tests: the index sort must have one column it can sort and one it cannot.
    c.ExecSQL(QStringLiteral(
        "create table SAMPLES (ID integer not null primary key, NAME varchar(20), VAL integer)"));
    // Two indexes over the same column, because an index sort switches direction by switching
    // index. The tests on VAL expect both 10 first and 80 first.
    c.ExecSQL(QStringLiteral("create index IX_SAMPLES_VAL on SAMPLES (VAL)"));
    c.ExecSQL(QStringLiteral("create descending index IX_SAMPLES_VAL_D on SAMPLES (VAL)"));
    // ID 1..8, NAME in a third order, VAL in a fourth.
    const char* names[] = {"delta", "alpha", "hotel",   "bravo",
                           "golf",  "echo",  "charlie", "foxtrot"};
    const int vals[] = {50, 20, 80, 10, 70, 40, 60, 30};
    // ID is i + 1, so the row with VAL 10 is ID 4. Sorted by NAME the IDs run 2, 4, 7, 1, 6, 8, 5,
    // 3, and by VAL 4, 2, 8, 6, 1, 7, 5, 3. No two orders agree, so a test can tell which one was
    // applied. Names and values carry expected results in the tests below; changing one here means
    // changing those.
    for (int i = 0; i < 8; ++i)
      c.ExecSQL(QStringLiteral("insert into SAMPLES (ID, NAME, VAL) values (%1, '%2', %3)")
                    .arg(i + 1)
                    .arg(QLatin1String(names[i]))
                    .arg(vals[i]));
  }
  // The reference points into FResults, so it may be used only while this object lives. The
  // queries and tables of the tests must be gone before TearDownTestSuite deletes it.
  db::TFDConnection& Connection() { return FResults.Connection(); }

 private:
  controlstest::ResultsDatabase FResults;
};

// The fixture is a template so that the same mouse, key and wheel helpers drive both grid classes.
// Each test gets a fresh query, source and grid from SetUp, while the database is shared by the
// whole suite. Whatever a test changes in the table therefore stays for the tests after it.
template <class Grid>
class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs before the database object is made, and once per suite rather than once per test.
    controlstest::App();
    database = new SortDatabase();
  }
  static void TearDownTestSuite() {
    delete database;
    database = nullptr;
  }
  void SetUp() override {
    controlstest::Errors().clear();
    beeps = 0;
    questions.clear();
    answer = ui::mrNo;
    // Both hooks capture this, and the hooks they replace are kept in oldBeep and oldDlg. TearDown
    // has to put those back, or a later call would run a lambda of a fixture that no longer
    // exists.
    oldBeep = ui::SetBeepHook([this] { ++beeps; });
    // Stands in for the message box: the text is recorded and the prepared answer returned at
    // once. With mrNo as the starting answer a question that a test did not expect is declined.
    oldDlg = ui::SetMessageDlgHook([this](const QString& m, ui::TMsgDlgType, ui::TMsgDlgButtons) {
      questions << m;
      return answer;
    });
    OpenQuery(QStringLiteral("select ID, NAME, VAL from SAMPLES order by ID"));
  }
  void TearDown() override {
    // The grid holds a plain pointer to the source and the source one to the dataset, so they are
    // released from the user down to the used.
    grid.reset();
    source.reset();
    query.reset();
    table.reset();
    ui::SetBeepHook(oldBeep);
    ui::SetMessageDlgHook(oldDlg);
  }
  // Builds a new grid over the dataset each time. Handlers, SortWith, MultiSelect and the other
  // settings of the previous grid are lost, so a test that opens another query or table has to set
  // them again afterwards.
  void MakeGrid(db::TDataSet* ds) {
    // The old grid goes first, because the next line destroys the source it points to.
    grid.reset();
    source = std::make_unique<db::TDataSource>();
    source->SetDataSet(ds);
    grid = std::make_unique<Grid>(nullptr);
    grid->SetBounds(0, 0, 400, 200);
    grid->SetDataSource(source.get());
    grid->SetTitleButtons(true);
  }
  void OpenQuery(const QString& sql) {
    query = std::make_unique<db::TFDQuery>();
    query->SetConnection(&database->Connection());
    query->SetSQLText(sql);
    query->Open();
    MakeGrid(query.get());
  }
  // The query of SetUp stays open beside the table, but source now leads to the table, and the
  // helpers that go through Data() follow it.
  void OpenTable() {
    table = std::make_unique<db::TFDTable>();
    table->SetConnection(&database->Connection());
    table->SetTableName(QStringLiteral("SAMPLES"));
    table->Open();
    MakeGrid(table.get());
  }
  // Asks the source rather than query or table, so the helpers work on whichever of the two
  // MakeGrid was last given.
  db::TDataSet* Data() const { return source->DataSet(); }
  QWidget* W() const { return grid->Widget(); }

  // The centre of a raw cell.
  QPointF Centre(int col, int row) const {
    // Raw coordinates count the title row as row 0, so in an unscrolled grid raw row 3 is the
    // third record. Columns found with ColumnOf have to go through DataToRawColumn first.
    const gfx::TRect r = grid->CellRect(col, row);
    return QPointF((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Mouse(QEvent::Type type, QPointF p, Qt::MouseButton b = Qt::LeftButton,
             Qt::KeyboardModifiers m = Qt::NoModifier) {
    // Follows Qt's rules for the two button arguments: a release reports its button but holds
    // none, while a move reports no button of its own but holds the one pressed. Every move sent
    // here is thus a drag.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, p, W()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : b, held,
                  m);
    // sendEvent delivers directly and returns when the widget has handled the event, so a test can
    // check the result on its next line without running the event loop.
    QApplication::sendEvent(W(), &e);
  }
  void Click(QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, m);
    Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, m);
  }
  // A click on the title of a data column.
  void ClickTitle(int dataCol, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Click(Centre(grid->DataToRawColumn(dataCol), 0), m);
  }
  void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m);
    QApplication::sendEvent(W(), &e);
  }
  void Wheel(int notches, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const QPointF p = Centre(1, 2);
    // 120 is the angle Qt reports for one notch of a common wheel. Positive turns move toward the
    // first record and negative ones toward the last, so Wheel(-1) goes down.
    QWheelEvent e(p, W()->mapToGlobal(p), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, m,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(W(), &e);
  }
  // The values of a field, top to bottom.
  QStringList Column(const char* field) {
    QStringList out;
    const db::TBookmark saved = Data()->GetBookmark();
    // The walk moves the dataset's own cursor. With the controls disabled the grid does not follow
    // it, and the bookmark is restored before they are enabled again, so the grid finds the record
    // it was on and a test can read Row() afterwards.
    Data()->DisableControls();
    for (Data()->First(); !Data()->Eof(); Data()->Next())
      out << Data()->FieldByName(QLatin1String(field))->AsString();
    Data()->GotoBookmark(saved);
    Data()->EnableControls();
    return out;
  }
  QString Current(const char* field) {
    return Data()->FieldByName(QLatin1String(field))->AsString();
  }
  int ColumnOf(const char* field) {
    // The result counts data columns, not raw ones, and is -1 when no column shows the field.
    for (int i = 0; i < grid->Columns()->Count(); ++i)
      if (grid->Columns()->Items(i)->FieldName() == QLatin1String(field)) return i;
    return -1;
  }

  // One pointer for each instantiation of the template: GridInput and SortGrid each have a
  // database of their own, so the deletions in GridInput cannot reach the sorting tests.
  static SortDatabase* database;
  std::unique_ptr<db::TFDQuery> query;
  std::unique_ptr<db::TFDTable> table;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<Grid> grid;
  int beeps = 0;
  QStringList questions;
  int answer = ui::mrNo;
  ui::TBeepHook oldBeep;
  ui::TMessageDlgHook oldDlg;
};

// A static member of a class template needs this definition outside the class; SetUpTestSuite
// fills it.
template <class Grid>
SortDatabase* InputTest<Grid>::database = nullptr;

using GridInput = InputTest<TUxDBGrid>;
using SortGrid = InputTest<TUxDBSortGrid>;

// The untouched order. A test compares with it to show that a click left the rows alone.
const QStringList kById{"1", "2", "3", "4", "5", "6", "7", "8"};

TEST_F(GridInput, TitleSinksWhilePressedAndClicksOnlyWhenReleasedOverIt) {
  QList<int> clicked;
  // The event passes a data column index, which is why it can be used on Columns() directly,
  // whereas the mouse needs the raw column.
  grid->OnTitleBtnClick = [&](rtl::TObject*, int col, db::TField* f) {
    clicked << col;
    EXPECT_EQ(f, grid->Columns()->Items(col)->Field());
  };
  const int name = ColumnOf("NAME");
  const int raw = grid->DataToRawColumn(name);
  Mouse(QEvent::MouseButtonPress, Centre(raw, 0));
  EXPECT_TRUE(grid->TitlePressed());
  // Off the title it springs back, over it again it sinks.
  Mouse(QEvent::MouseMove, Centre(raw, 2));
  EXPECT_FALSE(grid->TitlePressed());
  Mouse(QEvent::MouseMove, Centre(raw, 0));
  EXPECT_TRUE(grid->TitlePressed());
  Mouse(QEvent::MouseButtonRelease, Centre(raw, 0));
  EXPECT_FALSE(grid->TitlePressed());
  EXPECT_EQ(clicked, QList<int>{name});

  // Released over another title or outside the grid: no click.
  for (QPointF away : {Centre(grid->DataToRawColumn(ColumnOf("VAL")), 0), QPointF(-5, 5)}) {
    // The second point, x = -5, lies left of the widget. It still gets these events, as it does in
    // use while the button is held down.
    Mouse(QEvent::MouseButtonPress, Centre(raw, 0));
    Mouse(QEvent::MouseMove, away);
    Mouse(QEvent::MouseButtonRelease, away);
    EXPECT_FALSE(grid->TitlePressed());
  }
  // The one click counted is that of the first half; neither release elsewhere added to it. Nor is
  // letting go elsewhere an error, so there is no beep.
  EXPECT_EQ(clicked.size(), 1);
  EXPECT_EQ(beeps, 0);
}

TEST_F(GridInput, RefusedTitleDoesNotSinkAndBeeps) {
  int clicks = 0;
  // The handler can refuse a title by clearing enabled. Here VAL is refused and every other field
  // allowed.
  grid->OnCheckButton = [](rtl::TObject*, int, db::TField* f, bool& enabled) {
    enabled = f->FieldName() != QLatin1String("VAL");
  };
  grid->OnTitleBtnClick = [&](rtl::TObject*, int, db::TField*) { ++clicks; };
  const QPointF val = Centre(grid->DataToRawColumn(ColumnOf("VAL")), 0);
  Mouse(QEvent::MouseButtonPress, val);
  EXPECT_FALSE(grid->TitlePressed());
  Mouse(QEvent::MouseButtonRelease, val);
  EXPECT_EQ(clicks, 0);
  // One refused click gives one beep, although the grid sees both a press and a release.
  EXPECT_EQ(beeps, 1);
  grid->SetBeepOnError(false);
  Click(val);
  // The count stays at 1: with BeepOnError off the title is refused in silence.
  EXPECT_EQ(beeps, 1);
}

TEST_F(GridInput, BaseGridWithoutIndexTogglesMarkersAndFiresAfterwards) {
  std::vector<controls::TSortMarker> seen;
  // The marker is read inside the event, so the list also proves that the grid sets it before it
  // calls the handler.
  grid->OnTitleBtnClick = [&](rtl::TObject*, int, db::TField*) {
    seen.push_back(grid->SortMarker());
  };
  ClickTitle(ColumnOf("NAME"));
  ClickTitle(ColumnOf("NAME"));
  ClickTitle(ColumnOf("VAL"));
  // The second click on NAME turns the marker round, and moving to VAL starts at smUp again
  // instead of carrying smDown over.
  EXPECT_EQ(seen,
            (std::vector<controls::TSortMarker>{controls::smUp, controls::smDown, controls::smUp}));
  EXPECT_EQ(grid->SortedField(), QStringLiteral("VAL"));
  EXPECT_EQ(Column("ID"), kById);  // a query has no index: the rows stay
}

TEST_F(GridInput, BaseGridSortsATableByItsIndexes) {
  OpenTable();
  ClickTitle(ColumnOf("VAL"));
  // An index of the other direction than the current order is taken: with
  // no order yet, the descending one.
  EXPECT_EQ(grid->SortMarker(), controls::smUp);
  // In this grid smUp goes with the falling order, 80 first. The sorting grid's index sort starts
  // with 10 first on the same table, so expectations cannot be copied from one to the other.
  EXPECT_EQ(Column("VAL"), (QStringList{"80", "70", "60", "50", "40", "30", "20", "10"}));
  ClickTitle(ColumnOf("VAL"));
  EXPECT_EQ(grid->SortMarker(), controls::smDown);
  EXPECT_EQ(Column("VAL"), (QStringList{"10", "20", "30", "40", "50", "60", "70", "80"}));
  EXPECT_EQ(grid->SortedField(), QStringLiteral("VAL"));
}

TEST_F(GridInput, MouseMovesToTheRowAndSelectsWithCtrlAndShift) {
  // MultiSelect is still off here, so the click only moves the current record.
  Click(Centre(1, 3));
  EXPECT_EQ(Current("ID"), QStringLiteral("3"));
  grid->SetMultiSelect(true);
  Click(Centre(1, 2));
  EXPECT_EQ(grid->SelCount(), 1);  // a plain click selects the row alone
  Click(Centre(1, 5), Qt::ControlModifier);
  EXPECT_EQ(grid->SelCount(), 2);
  Click(Centre(1, 5), Qt::ControlModifier);  // toggled off again
  EXPECT_EQ(grid->SelCount(), 1);
  // Shift selects from the last selected row (2) to the clicked one (6).
  Click(Centre(1, 6), Qt::ShiftModifier);
  // Rows 2 to 6 are five rows. Row 5, toggled off before, is back in because Shift takes the whole
  // range.
  EXPECT_EQ(grid->SelCount(), 5);
  EXPECT_EQ(Current("ID"), QStringLiteral("6"));
  Click(Centre(1, 1));
  EXPECT_EQ(grid->SelCount(), 1);
  grid->SetClearSelection(false);
  Click(Centre(1, 4));
  // With ClearSelection off, the plain click on row 4 ends with no row selected, where the click
  // on row 1 before it ended with one.
  EXPECT_EQ(grid->SelCount(), 0);
}

TEST_F(GridInput, KeysMoveAndShiftArrowsSelectARange) {
  grid->SetMultiSelect(true);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(Current("ID"), QStringLiteral("3"));
  // The first Shift+Down takes the row it starts from as the anchor: from 3, two presses select 3,
  // 4 and 5.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid->SelCount(), 3);      // 3, 4 and 5
  Key(Qt::Key_Up, Qt::ShiftModifier);  // back toward the anchor drops 5
  EXPECT_EQ(grid->SelCount(), 2);
  EXPECT_EQ(Current("ID"), QStringLiteral("4"));
  Key(Qt::Key_Down);  // a move without Shift ends the selection
  EXPECT_EQ(grid->SelCount(), 0);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Current("ID"), QStringLiteral("8"));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Current("ID"), QStringLiteral("1"));
  // The user's handler sees the key first and can swallow it.
  grid->OnKeyDown = [](rtl::TObject*, rtl::Word& key, ui::TShiftState) {
    // The Down key reaches the handler as 0x28. Setting key to 0 uses it up, so the record stays
    // at 1.
    if (key == 0x28) key = 0;
  };
  Key(Qt::Key_Down);
  EXPECT_EQ(Current("ID"), QStringLiteral("1"));
}

TEST_F(GridInput, WheelStepsByTwoOneOrAPage) {
  // A page is one record less than the rows in view, and at least 1, so it follows the grid's
  // height and row height instead of being a fixed number.
  const int page = std::max(1, grid->VisibleRowCount() - 1);
  struct Case {
    int notches;
    Qt::KeyboardModifiers mods;
    int from, to;
  };
  // A plain notch moves two records, 1 to 3 or 6 to 4, and Shift makes it one. Ctrl moves a page.
  // With both held the directions differ: down still moves a page, while up moves a single record,
  // 6 to 5.
  const Case cases[] = {
      {-1, Qt::NoModifier, 1, 3},
      {-1, Qt::ShiftModifier, 1, 2},
      {-1, Qt::ControlModifier, 1, 1 + page},
      {-1, Qt::ControlModifier | Qt::ShiftModifier, 1, 1 + page},
      {1, Qt::NoModifier, 6, 4},
      {1, Qt::ControlModifier | Qt::ShiftModifier, 6, 5},
  };
  for (const Case& c : cases) {
    Data()->SetRecNo(c.from);
    Wheel(c.notches, c.mods);
    // The cap at 8 covers a page that would run past the last record, since the wheel stops there.
    EXPECT_EQ(Data()->RecNo(), std::min(c.to, 8)) << c.notches << " " << int(c.mods);
  }
  bool handled = false;
  grid->OnMouseWheelDown = [&](rtl::TObject*, ui::TShiftState, const gfx::TPoint&, bool& h) {
    // Sets two things at once: handled records that the event came, and h tells the grid to leave
    // the record where it is.
    h = handled = true;
  };
  Data()->SetRecNo(1);
  Wheel(-1);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Data()->RecNo(), 1);
}

// This test deletes rows 1 to 4 from the suite's shared database and inserts them again as its
// last step, with the values the constructor gave them. It uses only EXPECT checks, so a failed
// one does not leave the test before that step; an ASSERT would.
TEST_F(GridInput, CtrlDeleteAsksAndDeletesOnlyOnYes) {
  OpenTable();
  Data()->SetRecNo(2);
  // The answer is still mrNo, so the question is recorded and all eight records stay.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(questions, QStringList{QStringLiteral("Delete record?")});
  EXPECT_EQ(Data()->RecordCount(), 8);
  answer = ui::mrYes;
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Data()->RecordCount(), 7);
  EXPECT_FALSE(Column("ID").contains(QStringLiteral("2")));
  // Several selected rows: the other question, and all of them go.
  grid->SetMultiSelect(true);
  Click(Centre(1, 1));
  // Raw rows, not IDs: with ID 2 gone, rows 1 to 3 show IDs 1, 3 and 4. That leaves 5 to 8.
  Click(Centre(1, 3), Qt::ShiftModifier);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(questions.last(), QStringLiteral("Delete all selected records?"));
  EXPECT_EQ(Column("ID"), (QStringList{"5", "6", "7", "8"}));
  // Without CanDelete nothing is asked.
  grid->SetCanDelete(false);
  const int asked = questions.size();
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(questions.size(), asked);
  EXPECT_EQ(Data()->RecordCount(), 4);
  // The rows deleted are gone from the database too.
  db::TFDQuery check;
  // A query of its own reads the count from the database, independent of what the grid's table
  // holds.
  check.SetConnection(&database->Connection());
  check.SetSQLText(QStringLiteral("select count(*) as N from SAMPLES"));
  check.Open();
  EXPECT_EQ(check.FieldByName(QStringLiteral("N"))->AsInteger(), 4);
  // Put the rows back for the other tests.
  database->Connection().ExecSQL(QStringLiteral(
      "insert into SAMPLES (ID, NAME, VAL) select 1, 'delta', 50 from RDB$DATABASE union all "
      "select 2, 'alpha', 20 from RDB$DATABASE union all select 3, 'hotel', 80 from RDB$DATABASE "
      "union all select 4, 'bravo', 10 from RDB$DATABASE"));
}

TEST_F(GridInput, CtrlDeleteOnAnEmptyDatasetAsksNothing) {
  // The IDs start at 1, so this opens an empty result with the same columns.
  OpenQuery(QStringLiteral("select ID, NAME, VAL from SAMPLES where ID < 0"));
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(questions.isEmpty());
}

// ---- the sorting grid

TEST_F(SortGrid, UserSortReopensInTheOrderPassedAndMarkersFollowSuccess) {
  // In this mode the grid does not order anything itself: it passes the wanted order as text to
  // OnUserSort, which has to reopen the data and report through ok.
  grid->SetSortWith(controls::swUserFunc);
  // Each click then replaces the sorted field instead of adding one, so the text passed names one
  // field.
  grid->SetMultiColSort(false);
  QStringList texts;
  bool accept = true;
  grid->OnUserSort = [&](TUxDBSortGrid*, TSortFields&, const QString& text, bool& ok) {
    texts << text;
    // Leaving ok untouched counts as a sort not done, as SortOK() shows at the end of the test.
    if (!accept) return;
    query->Close();
    // The text arrives as "[NAME] ASC". The brackets are taken out before it goes into the
    // statement, giving "order by NAME ASC".
    query->SetSQLText(QStringLiteral("select ID, NAME, VAL from SAMPLES order by ") +
                      QString(text).remove(QLatin1Char('[')).remove(QLatin1Char(']')));
    // The same query object is reopened, so the source and the grid stay attached to it.
    query->Open();
    ok = true;
  };
  QStringList events;
  grid->OnTitleBtnClick = [&](rtl::TObject*, int, db::TField* f) {
    // Fired after the sort: the list already shows it.
    events << f->FieldName() + (grid->SortedFields().empty()
                                    ? QString()
                                    : QLatin1Char(' ') + grid->SortedFields()[0].Name);
  };
  Click(Centre(1, 5));  // ID 5, golf
  ClickTitle(ColumnOf("NAME"));
  EXPECT_EQ(Column("NAME").first(), QStringLiteral("alpha"));
  // The reopened query is back on the same record.
  EXPECT_EQ(Current("ID"), QStringLiteral("5"));
  // Golf is seventh by name, so six records stand above it, and the title row adds one: row 7.
  EXPECT_EQ(grid->Row(), 1 + 6);
  ClickTitle(ColumnOf("NAME"));
  EXPECT_EQ(Column("NAME").first(), QStringLiteral("hotel"));
  EXPECT_EQ(Current("ID"), QStringLiteral("5"));
  ClickTitle(ColumnOf("VAL"));
  EXPECT_EQ(Column("VAL").first(), QStringLiteral("10"));
  EXPECT_EQ(texts, (QStringList{"[NAME] ASC", "[NAME] DESC", "[VAL] ASC"}));
  EXPECT_EQ(events, (QStringList{"NAME NAME", "NAME NAME", "VAL VAL"}));
  // Both fields are fetched after the last reopening, so they belong to the query as it is now
  // open. The refused sort below does not reopen it, and the pointers stay in use.
  db::TField* val = Data()->FieldByName(QStringLiteral("VAL"));
  db::TField* name = Data()->FieldByName(QStringLiteral("NAME"));
  EXPECT_TRUE(grid->IsSortedTitleField(val));
  EXPECT_EQ(grid->SortMarker(), controls::smUp);
  EXPECT_FALSE(grid->IsSortedTitleField(name));
  // A sort the handler does not carry out moves no marker.
  accept = false;
  ClickTitle(ColumnOf("NAME"));
  EXPECT_FALSE(grid->SortOK());
  // An ASSERT because the next line reads element 0.
  ASSERT_EQ(grid->SortedFields().size(), 1u);
  EXPECT_EQ(grid->SortedFields()[0].Name, QStringLiteral("VAL"));
  EXPECT_FALSE(grid->IsSortedTitleField(name));
  // The fourth event is that of the refused sort: the click is reported whether or not the sort
  // succeeded.
  EXPECT_EQ(events.size(), 4);
}

TEST_F(SortGrid, FieldsAndClientOrdersKeepTheCurrentRecord) {
  for (controls::TSortWith how : {controls::swFields, controls::swClient}) {
    // Each pass needs the rows by ID again and a grid with no sorted field. OpenQuery gives both,
    // and for that reason SetSortWith and OnAfterSort come after it.
    OpenQuery(QStringLiteral("select ID, NAME, VAL from SAMPLES order by ID"));
    grid->SetSortWith(how);
    int after = 0;
    grid->OnAfterSort = [&](rtl::TObject*) { ++after; };
    Click(Centre(1, 4));  // ID 4, bravo
    ClickTitle(ColumnOf("NAME"));
    EXPECT_EQ(Column("NAME"), (QStringList{"alpha", "bravo", "charlie", "delta", "echo", "foxtrot",
                                           "golf", "hotel"}));
    // Bravo moves from fourth place to second, so staying on ID 4 means the record was kept and
    // not the row number.
    EXPECT_EQ(Current("ID"), QStringLiteral("4"));
    EXPECT_TRUE(grid->IsSortedTitleField(Data()->FieldByName(QStringLiteral("NAME"))));
    EXPECT_EQ(grid->SortMarker(), controls::smUp);
    ClickTitle(ColumnOf("NAME"));
    EXPECT_EQ(Column("NAME").first(), QStringLiteral("hotel"));
    EXPECT_EQ(Current("ID"), QStringLiteral("4"));
    // The result is not used. The call is made so that the marker read on the next line is the one
    // for NAME.
    grid->IsSortedTitleField(Data()->FieldByName(QStringLiteral("NAME")));
    EXPECT_EQ(grid->SortMarker(), controls::smDown);
    // Shift adds a second field; each title keeps its own direction.
    ClickTitle(ColumnOf("VAL"), Qt::ShiftModifier);
    ASSERT_EQ(grid->SortedFields().size(), 2u);
    // Order is true for ascending: NAME was clicked twice and is descending, VAL was added just
    // now and is ascending.
    EXPECT_FALSE(grid->SortedFields()[0].Order);
    EXPECT_TRUE(grid->SortedFields()[1].Order);
    // Three sorts were run, two on NAME and one that added VAL, with one event for each. A failure
    // prints the way of sorting it happened in.
    EXPECT_EQ(after, 3) << how;
  }
}

TEST_F(SortGrid, IndexSortPicksTheTablesIndexOrSaysItIsMissing) {
  OpenTable();
  // An index sort needs a table, which is why OpenTable comes first.
  grid->SetSortWith(controls::swIndex);
  Click(Centre(1, 3));  // ID 3, VAL 80
  ClickTitle(ColumnOf("VAL"));
  EXPECT_EQ(Column("VAL").first(), QStringLiteral("10"));
  // ID 3 holds the largest value, so it goes to the last row here and to the first after the next
  // click, and stays the current record both times.
  EXPECT_EQ(Current("ID"), QStringLiteral("3"));
  ClickTitle(ColumnOf("VAL"));
  EXPECT_EQ(Column("VAL").first(), QStringLiteral("80"));
  EXPECT_EQ(Current("ID"), QStringLiteral("3"));
  // No index over NAME: the error comes through, the click event still
  // fires and the markers stay on VAL.
  int clicks = 0;
  grid->OnTitleBtnClick = [&](rtl::TObject*, int, db::TField*) { ++clicks; };
  ClickTitle(ColumnOf("NAME"));
  // The error of a click does not come back through sendEvent to the test. It is collected in
  // Errors(), which is read after the pending events have run.
  controlstest::ProcessEvents();
  ASSERT_EQ(controlstest::Errors().size(), 1);
  EXPECT_TRUE(controlstest::Errors()[0].startsWith(
      QStringLiteral("Cannot sort. The corresponding index is missing")))
      << controlstest::Errors()[0].toStdString();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(grid->SortOK());
  EXPECT_TRUE(grid->IsSortedTitleField(Data()->FieldByName(QStringLiteral("VAL"))));
  EXPECT_EQ(grid->SortMarker(), controls::smDown);
  // An index sort over a query is refused.
  OpenQuery(QStringLiteral("select ID, NAME, VAL from SAMPLES"));
  // OpenQuery has made a new grid, so the sort runs in the mode a grid starts with, not the one
  // set above. Sort() is called directly, and its exception reaches the test instead of Errors().
  EXPECT_THROW(grid->Sort({{QStringLiteral("VAL"), true}}), controls::EUxDBSortGrid);
}

TEST_F(SortGrid, ExcludedFieldsAndUnassignedHandlerDoNotSort) {
  grid->SetSortWith(controls::swFields);
  grid->SetSortExcludedFields(QStringLiteral(" NAME; VAL "));
  // The list is taken apart and put together again: blanks are trimmed and the semicolon comes
  // back as a comma.
  EXPECT_EQ(grid->SortExcludedFields(), QStringLiteral("NAME, VAL"));
  ClickTitle(ColumnOf("NAME"));
  EXPECT_TRUE(grid->SortedFields().empty());
  EXPECT_EQ(Column("ID"), kById);
  grid->SetSortWith(controls::swUserFunc);
  // No OnUserSort is assigned, and without it this mode has nothing that could sort. The call
  // throws instead of doing nothing.
  EXPECT_THROW(grid->Sort({{QStringLiteral("ID"), false}}), controls::EUXCLDbGridException);
}

TEST_F(SortGrid, SearchFindsTheValueInTheSearchColumnsAndGoesOn) {
  grid->SearchFields()->Add(QStringLiteral("NAME"));
  int col = -1;
  db::TField* field = nullptr;
  // An empty value is never found, though every field could be said to contain it.
  EXPECT_FALSE(grid->Search(rtl::Variant(QString()), col, field, false, false, false));
  // Both switches are off, so a small o anywhere in the field is enough. By ID, delta and alpha
  // have none and hotel is the first match; SearchNext goes on from there to bravo.
  ASSERT_TRUE(grid->Search(rtl::Variant(QStringLiteral("O")), col, field, false, false, false));
  EXPECT_EQ(Current("ID"), QStringLiteral("3"));  // hotel
  EXPECT_EQ(field, Data()->FieldByName(QStringLiteral("NAME")));
  // The column returned is a raw one, ready to compare with Col().
  EXPECT_EQ(col, grid->DataToRawColumn(ColumnOf("NAME")));
  EXPECT_EQ(grid->Col(), col);
  ASSERT_TRUE(grid->SearchNext(col, field, false, false, false));
  EXPECT_EQ(Current("ID"), QStringLiteral("4"));  // bravo
  // A whole-field search with case finds nothing and stays where it was.
  EXPECT_FALSE(grid->Search(rtl::Variant(QStringLiteral("ECHO")), col, field, true, true, false));
  EXPECT_EQ(Current("ID"), QStringLiteral("4"));
  // The first switch is for case and the second for the whole field. With case off and whole field
  // on, ECHO matches echo, ID 6.
  ASSERT_TRUE(grid->Search(rtl::Variant(QStringLiteral("ECHO")), col, field, false, true, false));
  EXPECT_EQ(Current("ID"), QStringLiteral("6"));
}

TEST_F(GridInput, DoubleClickOnATitleFiresTheTitleDoubleClick) {
  QList<int> dbl;
  grid->OnTitleBtnDblClick = [&](rtl::TObject*, int col, db::TField*) { dbl << col; };
  const QPointF p = Centre(grid->DataToRawColumn(ColumnOf("VAL")), 0);
  Click(p);
  // Qt sends a double click as press, release, double click, release, and the double-click event
  // takes the place of the second press. The test keeps to that order.
  Mouse(QEvent::MouseButtonDblClick, p);
  Mouse(QEvent::MouseButtonRelease, p);
  EXPECT_EQ(dbl, QList<int>{ColumnOf("VAL")});
  // On a data cell it is the platform's double click.
  int plain = 0;
  grid->OnDblClick = [&](rtl::TObject*) { ++plain; };
  Click(Centre(1, 2));
  Mouse(QEvent::MouseButtonDblClick, Centre(1, 2));
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(dbl.size(), 1);
}

TEST_F(GridInput, DisabledScrollingCatchesUpOnceEnabled) {
  grid->DisableScroll();
  // Disabling is counted: two calls need two EnableScroll calls, and only the last lets the grid
  // move. Meanwhile the dataset is at record 5 with the grid's row still 1.
  grid->DisableScroll();
  Data()->SetRecNo(5);
  EXPECT_EQ(grid->Row(), 1);
  grid->EnableScroll();
  EXPECT_TRUE(grid->ScrollDisabled());
  EXPECT_EQ(grid->Row(), 1);
  grid->EnableScroll();
  EXPECT_FALSE(grid->ScrollDisabled());
  EXPECT_EQ(grid->Row(), 5);
}

}  // namespace
