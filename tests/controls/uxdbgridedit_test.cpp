// Editing in the database grid over a real table of a real database, with
// real key and mouse events on an offscreen window: typing into a cell and
// posting, cancelling with Esc, check boxes ticked by a click and by keys,
// grids and columns that refuse edits, pick-list completion, and controls
// of the form placed over their cells.
#include "controls/uxdbgridedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

#include "platform/rtl/formatsettings.h"
#include "platform/ui/edits.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "tests/controls/controlstest.h"

namespace {

using controls::TUxDBGrid;

// Ordering by ID makes the record number equal to the ID, because the rows are numbered 1 to 3.
// Tests rely on this when they edit record 2 and then read the stored row with ID 2.
const QString kSelect =
    QStringLiteral("select ID, NAME, FLAGI, FLAGS, FLAGB, AMOUNT from EDITS order by ID");
// Positions in the select list above, used as data column numbers. Changing the order of the
// selected fields means changing this order too.
enum { cId, cName, cFlagI, cFlagS, cFlagB, cAmount };

// Holds one database for the whole suite. The table is created once in the constructor and
// refilled by Reset before each test.
class EditDatabase {
 public:
  EditDatabase() : FResults(0) {
    db::TFDConnection& c = FResults.Connection();
    c.ExecSQL(QStringLiteral(
        "create table EDITS (ID integer not null primary key, NAME varchar(20), FLAGI integer, "
        "FLAGS varchar(3), FLAGB boolean, AMOUNT double precision)"));
  }
  db::TFDConnection& Connection() { return FResults.Connection(); }
  // Row 1 has null in all three flags, row 2 holds values that count as true, and row 3 holds the
  // awkward ones: an integer 2 and a lower-case "n". A query that is already open must be closed
  // and opened again to read the fresh rows.
  void Reset() {
    db::TFDConnection& c = FResults.Connection();
    c.ExecSQL(QStringLiteral("delete from EDITS"));
    c.ExecSQL(QStringLiteral("insert into EDITS values (1, 'alpha', null, null, null, 1.5)"));
    c.ExecSQL(QStringLiteral("insert into EDITS values (2, 'bravo', -1, 'Y', true, 2)"));
    c.ExecSQL(QStringLiteral("insert into EDITS values (3, 'charlie', 2, 'n', false, 3)"));
  }
  // A value as the database holds it, read by a query of its own.
  QString Stored(int id, const char* field) {
    db::TFDQuery q;
    q.SetConnection(&FResults.Connection());
    q.SQL.SetText(
        QStringLiteral("select %1 from EDITS where ID = %2").arg(QLatin1String(field)).arg(id));
    q.Open();
    const QString v =
        q.Fields()[0]->IsNull() ? QStringLiteral("<null>") : q.Fields()[0]->AsString();
    q.Close();
    return v;
  }

 private:
  controlstest::ResultsDatabase FResults;
};

// Builds a visible form with a focused grid on a live query for each test, while the database is
// shared by the suite. Input goes in as Qt events through Key, Type and ClickCell. Results are
// read at three levels: the editor's text, the field's value in the open record, and the row in
// the table.
class EditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    controlstest::App();
    database = new EditDatabase();
  }
  static void TearDownTestSuite() {
    delete database;
    database = nullptr;
  }
  void SetUp() override {
    controlstest::Errors().clear();
    // The rows must be in place before the query is opened below, since the grid shows what that
    // query reads.
    database->Reset();
    form.reset(new ui::TForm(nullptr));
    form->SetName(QStringLiteral("EditForm"));
    form->SetBounds(0, 0, 640, 300);
    query = std::make_unique<db::TFDQuery>();
    query->SetConnection(&database->Connection());
    query->SQL.SetText(kSelect);
    query->Open();
    source = std::make_unique<db::TDataSource>();
    source->SetDataSet(query.get());
    // The form owns the grid, so the pointer is a plain one and must not be deleted by the test.
    grid = new TUxDBGrid(form.get());
    grid->SetName(QStringLiteral("Grid1"));
    grid->SetParent(form.get());
    grid->SetBounds(10, 10, 600, 200);
    grid->SetDataSource(source.get());
    ui::TDBGridOptions o = grid->Options();
    // Row selection is turned off so that single cells can be current and edited.
    o.Include(ui::dgEditing).Exclude(ui::dgRowSelect).Exclude(ui::dgIndicator);
    grid->SetOptions(o);
    // FLAGB is not named here, yet its cells behave as check boxes in the tests: a boolean field
    // needs no confirmation, unlike integer and text fields.
    grid->OnCheckIfBooleanField = [](TUxDBGrid*, db::TField* f, QString&, QString& no) {
      if (f->FieldName() == QLatin1String("FLAGS")) no = QStringLiteral("N");
      return f->FieldName() == QLatin1String("FLAGI") || f->FieldName() == QLatin1String("FLAGS");
    };
    form->Show();
    // The window is shown and activated, and its events are handled, before the grid asks for the
    // focus; a widget in a window that is not active would not have the keyboard.
    form->Widget()->activateWindow();
    controlstest::ProcessEvents();
    grid->SetFocus();
    controlstest::ProcessEvents();
  }
  void TearDown() override {
    // Takes the grid with it, so nothing refers to the source and the query when they go.
    form.reset();
    source.reset();
    query.reset();
  }

  // Both events are delivered at once, and the release goes to the same widget even if the press
  // closed the editor or moved the focus. The widget must therefore survive the press.
  void KeyTo(QWidget* w, int key, const QString& text = QString(),
             Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, text);
    QApplication::sendEvent(w, &release);
  }
  // A key to whatever has the keyboard: the editor when it is open.
  void Key(int key, const QString& text = QString()) {
    // Decided anew for every key. When "Zulu" is typed, Z goes to the grid and opens the editor,
    // and the other letters then go to the editor.
    QWidget* target = grid->EditorMode() ? Editor() : grid->Widget();
    KeyTo(target, key, text);
  }
  void Type(const QString& text) {
    // Turns a letter into its Qt key code by its distance from A: "z" is 25 places on, which gives
    // Key_Z. This works for the letters A to Z; other characters are sent with key code 0 and only
    // their text.
    for (QChar c : text) Key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : 0, c);
  }
  QWidget* Editor() const { return grid->InplaceEditor()->Widget(); }
  QString EditorText() const { return grid->InplaceEditor()->Text(); }
  // Clicks the middle of a cell given by data column and 1-based record. With one title row,
  // record 2 is raw row 2 (1 + 2 - 1). This is right only while the grid is not scrolled, which
  // three records do not cause.
  void ClickCell(int dataCol, int record) {
    const gfx::TRect r =
        grid->CellRect(grid->DataToRawColumn(dataCol), grid->TitleOffset() + record - 1);
    const QPointF p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // The press reports the left button as held and the release reports none, as Qt does for a
    // real click.
    QMouseEvent press(QEvent::MouseButtonPress, p, grid->Widget()->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->Widget(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, grid->Widget()->mapToGlobal(p),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->Widget(), &release);
  }
  void GoTo(int dataCol, int record) {
    query->SetRecNo(record);
    grid->SetSelectedIndex(dataCol);
  }
  // The value in the grid's own query, including an edit that has not been posted yet.
  QString Value(const char* field) const {
    db::TField* f = query->FieldByName(QLatin1String(field));
    return f->IsNull() ? QStringLiteral("<null>") : f->AsString();
  }

  static EditDatabase* database;
  std::unique_ptr<ui::TForm, ui::TFormDeleter> form;
  std::unique_ptr<db::TFDQuery> query;
  std::unique_ptr<db::TDataSource> source;
  TUxDBGrid* grid = nullptr;
};

EditDatabase* EditTest::database = nullptr;

TEST_F(EditTest, TypingOpensTheEditorAndEnterPostsTheRecord) {
  int changes = 0;
  grid->OnEditChange = [&](rtl::TObject*) { ++changes; };
  grid->SetPostOnEnterKey(true);
  GoTo(cName, 1);
  Type(QStringLiteral("Z"));
  ASSERT_TRUE(grid->EditorMode());
  // A character typed on the closed cell replaces its text: the result is "Z" and not "alphaZ".
  EXPECT_EQ(EditorText(), QStringLiteral("Z"));
  EXPECT_EQ(query->State(), db::dsEdit);
  Type(QStringLiteral("ulu"));
  EXPECT_EQ(EditorText(), QStringLiteral("Zulu"));
  // At least one notice for each of the four letters of "Zulu"; more are allowed.
  EXPECT_GE(changes, 4);
  Key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(database->Stored(1, "NAME"), QStringLiteral("Zulu"));

  // Without PostOnEnterKey Enter keeps the record open; moving posts it.
  grid->SetPostOnEnterKey(false);
  // F2 opens the editor with the present text, and typing then replaces it as a whole, so "Yankee"
  // does not end up behind "Zulu".
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(EditorText(), QStringLiteral("Zulu"));
  Type(QStringLiteral("Yankee"));
  Key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(query->State(), db::dsEdit);
  EXPECT_EQ(Value("NAME"), QStringLiteral("Yankee"));
  // The new name is in the open record but not yet in the table. Only the move below posts it.
  EXPECT_EQ(database->Stored(1, "NAME"), QStringLiteral("Zulu"));
  Key(Qt::Key_Down);
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(database->Stored(1, "NAME"), QStringLiteral("Yankee"));
}

TEST_F(EditTest, EscapeCancelsTheEditAndTabMovesOn) {
  GoTo(cName, 2);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(EditorText(), QStringLiteral("bravo"));
  Type(QStringLiteral("Q"));
  EXPECT_EQ(query->State(), db::dsEdit);
  Key(Qt::Key_Escape, QStringLiteral("\x1b"));
  // A single Esc both closes the editor and cancels the record's edit, as nothing but this one
  // cell was being changed.
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(Value("NAME"), QStringLiteral("bravo"));
  EXPECT_EQ(database->Stored(2, "NAME"), QStringLiteral("bravo"));
  // Tab writes the text and moves to the next column.
  Key(Qt::Key_F2);
  Type(QStringLiteral("Kilo"));
  Key(Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->SelectedIndex(), cFlagI);
  EXPECT_EQ(Value("NAME"), QStringLiteral("Kilo"));
  // Clicking the current cell opens the editor again.
  ClickCell(cName, 2);
  ClickCell(cName, 2);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(EditorText(), QStringLiteral("Kilo"));
}

TEST_F(EditTest, CheckBoxesToggleByClickAndKeysWithTheRulesOfEachType) {
  struct Case {
    const char* name;
    int col;
    int record;
    int key;
    const char* text;
    const char* field;
    const char* after;
  };
  // The handler sets only the false text, so a text flag that becomes true gets the grid's default
  // "1", as the lower-case "n" shows. For integers, null becomes 1 and -1 becomes 0, while a 2
  // becomes -1. In the last case the expected value equals the starting one, since a letter must
  // change nothing.
  const Case cases[] = {
      {"null integer toggles to 1", cFlagI, 1, Qt::Key_Space, " ", "FLAGI", "1"},
      {"null text toggles to false text", cFlagS, 1, Qt::Key_Space, " ", "FLAGS", "N"},
      {"null boolean toggles to false", cFlagB, 1, Qt::Key_Space, " ", "FLAGB", "False"},
      {"-1 toggles to 0", cFlagI, 2, Qt::Key_Space, " ", "FLAGI", "0"},
      {"2 toggles to -1", cFlagI, 3, Qt::Key_Space, " ", "FLAGI", "-1"},
      {"true text toggles to false", cFlagS, 2, Qt::Key_Space, " ", "FLAGS", "N"},
      {"false text in another case toggles to true", cFlagS, 3, Qt::Key_Space, " ", "FLAGS", "1"},
      {"1 ticks", cFlagI, 3, Qt::Key_1, "1", "FLAGI", "1"},
      {"minus unticks", cFlagB, 2, Qt::Key_Minus, "-", "FLAGB", "False"},
      {"a letter does nothing", cFlagI, 2, Qt::Key_A, "a", "FLAGI", "-1"},
  };
  for (const Case& c : cases) {
    // Each case posts its change, so the rows are restored and the query reopened; otherwise
    // record 3 would no longer hold 2 when its second integer case runs.
    database->Reset();
    query->Close();
    query->Open();
    GoTo(c.col, c.record);
    Key(c.key, QString::fromLatin1(c.text));
    EXPECT_FALSE(grid->EditorMode()) << c.name;
    EXPECT_EQ(Value(c.field), QString::fromLatin1(c.after)) << c.name;
    // Posts the pending edit, so that the same value can then be checked in the table.
    query->CheckBrowseMode();
    EXPECT_EQ(database->Stored(c.record, c.field), QString::fromLatin1(c.after)) << c.name;
  }
  // A click on another cell selects it; a click on the current cell ticks.
  database->Reset();
  query->Close();
  query->Open();
  GoTo(cName, 1);
  ClickCell(cFlagI, 1);
  EXPECT_EQ(Value("FLAGI"), QStringLiteral("<null>"));
  ClickCell(cFlagI, 1);
  EXPECT_EQ(Value("FLAGI"), QStringLiteral("1"));
  ClickCell(cFlagI, 1);
  EXPECT_EQ(Value("FLAGI"), QStringLiteral("0"));
  // After the mouse button is released the grid no longer holds on to a check box field.
  EXPECT_EQ(grid->CheckBoxField(), nullptr);
}

TEST_F(EditTest, ReadOnlyGridsColumnsAndRefusingHandlersNeverChangeData) {
  // A read-only grid: check boxes do not tick, typing changes nothing.
  grid->SetReadOnly(true);
  GoTo(cFlagI, 1);
  ClickCell(cFlagI, 1);
  ClickCell(cFlagI, 1);
  Key(Qt::Key_Space, QStringLiteral(" "));
  EXPECT_EQ(Value("FLAGI"), QStringLiteral("<null>"));
  GoTo(cName, 1);
  Type(QStringLiteral("X"));
  // The test allows a read-only grid to open its editor or not. If it did, Enter closes it, and
  // the checks after it require that nothing was changed.
  if (grid->EditorMode()) Key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(Value("NAME"), QStringLiteral("alpha"));
  // Made editable again so that the refusals below come from the column or the handler and not
  // from the grid.
  grid->SetReadOnly(false);

  // A read-only column.
  grid->Columns()->Items(cFlagS)->SetReadOnly(true);
  GoTo(cFlagS, 2);
  Key(Qt::Key_Space, QStringLiteral(" "));
  EXPECT_EQ(Value("FLAGS"), QStringLiteral("Y"));

  // A handler refusing a field: no editor at all.
  std::vector<QString> asked;
  grid->OnCanEditCell = [&](TUxDBGrid*, db::TField* f, bool& allow) {
    asked.push_back(f->FieldName());
    allow = f->FieldName() != QLatin1String("AMOUNT");
  };
  GoTo(cAmount, 1);
  Key(Qt::Key_F2);
  EXPECT_FALSE(grid->EditorMode());
  // Exactly one question for one F2: moving to the cell must not ask, and the key must not ask
  // twice.
  EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("AMOUNT")});
  // OnShowEditor may refuse as well.
  grid->OnShowEditor = [](rtl::TObject*, db::TField*, bool& allow) { allow = false; };
  // OnCanEditCell allows NAME, so the editor can stay closed here only because OnShowEditor
  // refuses it.
  GoTo(cName, 1);
  Key(Qt::Key_F2);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(query->State(), db::dsBrowse);

  // Without dgEditing a character never opens the editor.
  grid->OnShowEditor = nullptr;
  // Both handlers now let NAME be edited, which leaves the missing option as the only thing that
  // stops the editor.
  grid->SetOptions(grid->Options().Exclude(ui::dgEditing));
  Type(QStringLiteral("X"));
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(Value("NAME"), QStringLiteral("alpha"));
}

TEST_F(EditTest, PickListCompletesAndDecimalKeysFollowTheSeparator) {
  rtl::TStringList* picks = nullptr;
  // Customised columns so the pick list belongs to a column of the grid.
  for (const char* f : {"ID", "NAME", "FLAGI", "FLAGS", "FLAGB", "AMOUNT"})
    grid->Columns()->Add()->SetFieldName(QLatin1String(f));
  picks = grid->Columns()->Items(cName)->PickList();
  picks->SetText(QStringLiteral("Mike\nNovember\nOscar"));
  GoTo(cName, 1);
  Type(QStringLiteral("n"));
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(EditorText(), QStringLiteral("November"));
  // The completed part is selected, so the next key replaces it. With "N" kept and "ovember"
  // selected, typing x gives "Nx".
  EXPECT_EQ(grid->InplaceEditor()->SelText(), QStringLiteral("ovember"));
  EXPECT_EQ(Value("NAME"), QStringLiteral("November"));
  // A letter that starts no item stays as typed.
  Type(QStringLiteral("x"));
  EXPECT_EQ(EditorText(), QStringLiteral("Nx"));
  // The drop-down offers the pick list; choosing writes the item.
  grid->InplaceEditor()->DropDown();
  ASSERT_TRUE(grid->InplaceEditor()->DroppedDown());
  // Items are counted from 0, so 2 is "Oscar".
  grid->InplaceEditor()->ChoosePickItem(2);
  EXPECT_EQ(EditorText(), QStringLiteral("Oscar"));
  EXPECT_EQ(Value("NAME"), QStringLiteral("Oscar"));
  Key(Qt::Key_Escape, QStringLiteral("\x1b"));

  rtl::TFormatSettings& fs = rtl::FormatSettings();
  // The format settings are shared by the whole program, so the old separator is put back below.
  // Until then only EXPECT checks are used: a failing ASSERT would leave the test early and keep
  // the changed separator for later tests.
  const QChar savedSeparator = fs.DecimalSeparator;
  fs.DecimalSeparator = u'.';
  GoTo(cAmount, 1);
  KeyTo(grid->Widget(), Qt::Key_2, QStringLiteral("2"));
  // The comma key must yield the separator in force, which is a point here, so 2, comma and 5 read
  // "2.5".
  Key(Qt::Key_Comma, QStringLiteral(","));
  Key(Qt::Key_5, QStringLiteral("5"));
  EXPECT_EQ(EditorText(), QStringLiteral("2.5"));
  Key(Qt::Key_Return, QStringLiteral("\r"));
  query->CheckBrowseMode();
  fs.DecimalSeparator = savedSeparator;
  EXPECT_EQ(database->Stored(1, "AMOUNT").left(3), QStringLiteral("2.5"));
}

TEST_F(EditTest, AlwaysShownEditorFollowsTheCurrentCell) {
  grid->SetOptions(grid->Options().Include(ui::dgAlwaysShowEditor));
  EXPECT_TRUE(grid->Options().Contains(ui::dgAlwaysShowEditor));
  GoTo(cName, 1);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->EditorMode());
  // Right at the end of the text moves to the next column, editor and all.
  Key(Qt::Key_End);
  Key(Qt::Key_Right);
  EXPECT_EQ(grid->SelectedIndex(), cFlagI);
  EXPECT_FALSE(grid->EditorMode());  // a check-box cell has no editor
  // Three steps from FLAGI pass FLAGS and FLAGB and end on AMOUNT. The check-box cells have no
  // editor, so these keys go to the grid, and the editor comes back by itself on AMOUNT.
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(grid->SelectedIndex(), cAmount);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(EditorText(), QStringLiteral("1.5"));
  // Down moves the record and opens the editor on the next one.
  Key(Qt::Key_Down);
  EXPECT_EQ(query->RecNo(), 2);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(EditorText(), QStringLiteral("2"));
  // The wheel over the editor drops a pending edit first.
  Type(QStringLiteral("9"));
  EXPECT_EQ(query->State(), db::dsEdit);
  const QPointF p(2, 2);
  // One wheel notch downwards, sent to the editor and not to the grid, because the editor covers
  // the cell under the mouse. The pending 9 must be gone afterwards and the table must still hold
  // 2.
  QWheelEvent wheel(p, Editor()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Editor(), &wheel);
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(database->Stored(2, "AMOUNT").left(1), QStringLiteral("2"));
}

TEST_F(EditTest, BoundControlsArePlacedOverTheirCellsAndLeaveWithTheirKeys) {
  auto* edit = new ui::TEdit(form.get());
  edit->SetName(QStringLiteral("edtAmount"));
  edit->SetParent(form.get());
  edit->SetBounds(0, 250, 250, 30);
  controls::TUxDBGridControl* binding = grid->EditControls()->Add();
  // The control and the field are written in another case than their real names, so both must be
  // found without regard to case.
  binding->SetControlName(QStringLiteral("EDTAMOUNT"));
  binding->SetFieldName(QStringLiteral("amount"));
  binding->SetFitCell(controls::fcBiggest);
  binding->SetLeaveOnUpDownKey(true);
  EXPECT_EQ(grid->EditControls()->ControlByField(QStringLiteral("AMOUNT")), binding);
  // The last column lies near the grid's right edge: the wide control is
  // moved left so that it stays inside the grid.
  GoTo(cAmount, 1);
  Key(Qt::Key_F2);
  // The bound control takes the place of the grid's own editor, which stays closed.
  EXPECT_FALSE(grid->EditorMode());
  ASSERT_EQ(grid->EditControl(), edit);
  EXPECT_TRUE(edit->Visible());
  const gfx::TRect cell = grid->CellRect(grid->DataToRawColumn(cAmount), grid->Row());
  EXPECT_EQ(edit->Width(), 250);
  EXPECT_EQ(edit->Height(), std::max(30, cell.Height()));
  // The control's right edge is lined up with the cell's, but it never starts left of the grid.
  // With the grid at 10, a cell ending at 500 puts it at max(10, 260) = 260, while one ending at
  // 200 would give max(10, -40) = 10.
  EXPECT_EQ(edit->Left(), std::max(grid->Left(), grid->Left() + cell.Right - 250));
  EXPECT_LE(edit->Left() + edit->Width(), grid->Left() + grid->ClientWidth());
  EXPECT_EQ(edit->Top(), grid->Top() + cell.Top);
  // Down leaves the control, posts and moves the grid.
  query->Edit();
  // The plain edit box is not tied to the field, so the new value is set through the query. The
  // keys below test only how leaving the control treats that pending value.
  query->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(7.25);
  KeyTo(edit->Widget(), Qt::Key_Down);
  EXPECT_EQ(grid->EditControl(), nullptr);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(database->Stored(1, "AMOUNT").left(4), QStringLiteral("7.25"));
  // Escape in the control puts the field's old value back.
  Key(Qt::Key_F2);
  ASSERT_EQ(grid->EditControl(), edit);
  query->Edit();
  query->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(9);
  KeyTo(edit->Widget(), Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(grid->EditControl(), nullptr);
  EXPECT_EQ(Value("AMOUNT"), QStringLiteral("2"));
  // Esc in the control restored the field's value; cancelling here ends any edit still open on the
  // record before the next part begins.
  query->Cancel();
  // Enter leaves it with LeaveOnEnterKey and posts with PostOnEnterKey.
  binding->SetLeaveOnEnterKey(true);
  grid->SetPostOnEnterKey(true);
  Key(Qt::Key_F2);
  ASSERT_EQ(grid->EditControl(), edit);
  query->Edit();
  query->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(5.5);
  KeyTo(edit->Widget(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(grid->EditControl(), nullptr);
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(database->Stored(2, "AMOUNT").left(3), QStringLiteral("5.5"));
  // Tab leaves it and moves on (past the last column to the next record).
  Key(Qt::Key_F2);
  ASSERT_EQ(grid->EditControl(), edit);
  KeyTo(edit->Widget(), Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(grid->EditControl(), nullptr);
  EXPECT_EQ(query->RecNo(), 3);
  // AMOUNT is the last column, so Tab goes on to the first column of the next record, from record
  // 2 to 3.
  EXPECT_EQ(grid->SelectedIndex(), cId);
  // A read-only grid never places it.
  GoTo(cAmount, 1);
  grid->SetReadOnly(true);
  Key(Qt::Key_F2);
  EXPECT_EQ(grid->EditControl(), nullptr);
  grid->SetReadOnly(false);
  // A binding to a missing control is an error, once.
  binding->SetControlName(QStringLiteral("edtMissing"));
  EXPECT_THROW(grid->ShowEditor(), controls::EUXCLDbGridException);
  // The failed lookup empties the binding's field name. The second call then finds no binding for
  // the column, which is why it does not throw again.
  EXPECT_TRUE(binding->FieldName().isEmpty());
  EXPECT_NO_THROW(grid->ShowEditor());
  // Assigning the collection copies the bindings without their sizes.
  controls::TUxDBGridControls copy(grid);
  copy.Add()->SetControlName(QStringLiteral("edtAmount"));
  // Set only in the source collection, so a width of 0 in the grid's own copy shows that it was
  // not carried over.
  copy.Items(0)->DesignWidth = 99;
  grid->SetEditControls(&copy);
  ASSERT_EQ(grid->EditControls()->Count(), 1);
  EXPECT_EQ(grid->EditControls()->Items(0)->DesignWidth, 0);
}

// Loads a form from its text description and reads the properties back through the grid. The grid
// names its bound control in EditControls, and that control is a sibling on the same form.
TEST(EditDescriptionTest, WindowDescriptionSetsTheColumnAndEditingProperties) {
  controlstest::App();
  std::unique_ptr<ui::TForm, ui::TFormDeleter> f(new ui::TForm(nullptr));
  ui::LoadFormText(f.get(), QStringLiteral(R"(
object Form2: TForm
  ClientWidth = 400
  ClientHeight = 300
  object edtNote: TEdit
    Left = 0
    Top = 250
  end
  object Grid2: TUxDBGrid
    Left = 0
    Top = 0
    Width = 400
    Height = 200
    AutoSizeColumnIndex = -2
    ColumnResize = gcrDataSet
    FixedCols = 1
    MinColumnWidth = 20
    MaxColumnWidth = 300
    PostOnEnterKey = True
    EditControls = <
      item
        ControlName = 'edtNote'
        FieldName = 'NAME'
        FitCell = fcBiggest
        LeaveOnEnterKey = True
      end>
  end
end
)"));
  auto* g = dynamic_cast<TUxDBGrid*>(f->FindComponent(QStringLiteral("Grid2")));
  // Stops the test here if the loader made no grid of this class, since everything below goes
  // through the pointer.
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->AutoSizeColumnIndex(), -2);
  EXPECT_EQ(g->ColumnResize(), controls::gcrDataSet);
  EXPECT_EQ(g->FixedCols(), 1);
  EXPECT_EQ(g->MinColumnWidth(), 20);
  EXPECT_EQ(g->MaxColumnWidth(), 300);
  EXPECT_TRUE(g->PostOnEnterKey());
  ASSERT_EQ(g->EditControls()->Count(), 1);
  EXPECT_EQ(g->EditControls()->Items(0)->FitCell(), controls::fcBiggest);
  EXPECT_TRUE(g->EditControls()->Items(0)->LeaveOnEnterKey());
  // The bound control shows only over its cell.
  EXPECT_FALSE(f->FindComponent(QStringLiteral("edtNote")) == nullptr);
  // The description does not set Visible for edtNote, so it must have been hidden because the grid
  // binds it.
  EXPECT_FALSE(dynamic_cast<ui::TControl*>(f->FindComponent(QStringLiteral("edtNote")))->Visible());
}

}  // namespace
