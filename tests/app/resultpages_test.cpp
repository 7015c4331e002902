// The result pages after a simulated download: ticks by real clicks on the
// grids, the check titles, sorting, marking by date, renaming and deleting;
// every change is read back through a connection of its own.
#include "app/resultpages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "app/dialogs/formeditname.h"
#include "app/dialogs/progresform.h"
#include "app/startup.h"
#include "controls/uxsortgrid.h"
#include "platform/db/connection.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"

namespace {

// Drives the two result pages through grid clicks, buttons, menus and direct calls to action
// handlers, then compares what the form shows with what the database holds. Each test starts from
// the same simulated download of kMeter, so the expected values in the tests come from these
// lines. Stored asks the database, while Shown and ShownText walk the form's live datasets. Page 0
// holds the objects with IDDEV 1, built from the H lines, and page 1 those with IDDEV 2, built
// from the P and T lines. Hooks stand in for the rename and confirmation dialogs.
const QByteArray kMeter =
    "serial;PP000001\n"
    "identity;OV000001;2.07\n"
    "H;2021-03-04 23:59:58;15.4;-1.0;0;3\n"
    "H;2021-03-05 00:00:00;12.0;20.5;0;3;77\n"
    "H;2021-03-05 23:59:58;11.0;20.5;0;3;78\n"
    "H;2021-03-06 00:00:00;9.9;5.0;0;3;80\n"
    "H;2021-03-05 08:00:00;13.0;18.0;1;0;81\n"
    "P;1;Silo 1\n"
    "P;2;Bin 2\n"
    "T;1;2021-03-05 11:16:20;-1.0\n"
    "T;1;2021-03-05 12:00:00;3.5;9\n"
    "T;2;2021-03-07 10:00:00;-4.0;10\n";

class ResultPages : public apptest::MainWindow {
 protected:
  // The download must store eight measurements, five from the H lines and three from the T lines.
  // The assertion is fatal, so a short download ends SetUp and the test body is skipped. A
  // measurement line added to or taken from kMeter changes this 8 and the counts in the tests.
  void SetUp() override {
    MainWindow::SetUp();
    StartAndDownload(kMeter);
    ASSERT_EQ(form->LastDownload.Stored, 8)
        << apptest::Errors().join(QLatin1Char('\n')).toStdString()
        << progress->LabError->Caption().toStdString();
    ShowPage(0);
  }

  // One text per row of `select` (its first column), read through a
  // connection of the test's own.
  QStringList Stored(const QString& select) {
    // Declared before the query, so that the query is destroyed first, while its connection still
    // exists. Work the form has not committed stays invisible here, so an expected change must
    // really have reached the database.
    db::TFDConnection con;
    testsupport::SetProgramConnection(con, dir.filePath(QStringLiteral("QMbase.fb")));
    con.Open();
    db::TFDQuery q;
    q.SetConnection(&con);
    q.SQL.SetText(select);
    q.Open();
    QStringList rows;
    // No rows give an empty list. The order is whatever the select yields, so a caller that
    // compares several rows needs an order by.
    for (q.First(); !q.Eof(); q.Next()) rows << q.Fields()[0]->AsString();
    return rows;
  }

  // What a grid's dataset shows in `field`, top to bottom.
  static QStringList Shown(controls::TUxDBSortGrid* g, const char* field) {
    db::TDataSet* ds = g->DataSource()->DataSet();
    QStringList out;
    // Walking the dataset moves its current record, and in an objects grid that record decides
    // whose results the other grid shows. The bookmark puts it back, so reading a grid does not
    // change what the next step acts on.
    const db::TBookmark saved = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
      out << ds->FieldByName(QString::fromLatin1(field))->AsString();
    ds->GotoBookmark(saved);
    return out;
  }
  // What a grid's cells show in `field`, top to bottom.
  static QStringList ShownText(controls::TUxDBSortGrid* g, const char* field) {
    // DisplayText applies the field's display format and AsString does not: a stored -1.0 reads
    // "-1.0°C" here, while Shown gives "-4" for a stored -4.0. The walk ends on the first record
    // and does not restore the one that was current.
    db::TDataSet* ds = g->DataSource()->DataSet();
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next())
      out << ds->FieldByName(QString::fromLatin1(field))->DisplayText();
    ds->First();
    return out;
  }
};

// Four H lines carry 0;3 after the temperature and one carries 1;0, which makes two objects with
// REZI1 3 and 0. The first is current, so its four results are shown.
TEST_F(ResultPages, GridsShowTheDownloadedObjectsAndTheCurrentObjectsResults) {
  EXPECT_EQ(Shown(form->uxdbGrHobjects, "REZI1"), QStringList({"3", "0"}));
  EXPECT_EQ(Shown(form->uxdbGrHresults, "DANE1").size(), 4);
  EXPECT_EQ(form->uxdbGrHobjects->Columns()->Items(0)->Field()->Tag(), 4);
  EXPECT_EQ(form->uxdbGrHresults->Columns()->Items(0)->Field()->Tag(), 4);
  ShowPage(1);
  EXPECT_EQ(Shown(form->UxDBUGTempObjects, "NAZWA_DEV"), QStringList({"Silo 1", "Bin 2"}));
  // Silo 1 is current, so its two T;1 readings are listed and the T;2 reading of Bin 2 is not.
  EXPECT_EQ(Shown(form->UxDBUGTemp_details, "DANE2").size(), 2);
}

// What the result grids' cells show: one decimal and the unit.
TEST_F(ResultPages, MoistureAndTemperatureShowOneDecimalAndTheirUnit) {
  // ShownText is static, so this is a plain function pointer and needs no object to be called.
  const auto shownText = &ResultPages::ShownText;
  const QString deg = QStringLiteral("\u00B0C");
  EXPECT_EQ(shownText(form->uxdbGrHresults, "DANE1"),
            QStringList({"15.4%", "12.0%", "11.0%", "9.9%"}));
  EXPECT_EQ(shownText(form->uxdbGrHresults, "DANE2"),
            QStringList({"-1.0" + deg, "20.5" + deg, "20.5" + deg, "5.0" + deg}));
  ShowPage(1);
  EXPECT_EQ(shownText(form->UxDBUGTemp_details, "DANE2"), QStringList({"-1.0" + deg, "3.5" + deg}));
}

// A measurement's time shows with its date, a time of midnight too.
TEST_F(ResultPages, MeasurementTimesShowTheirTimeAtMidnightToo) {
  const QStringList shown = ShownText(form->uxdbGrHresults, "DATACZAS");
  // The expected times follow the first four H lines. Only the end of the text and the year are
  // compared, which leaves the order of day and month open.
  const char* const times[] = {"23:59:58", "00:00:00", "23:59:58", "00:00:00"};
  ASSERT_EQ(shown.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(shown[i].endsWith(QLatin1String(times[i]))) << shown[i].toStdString();
    EXPECT_TRUE(shown[i].contains(QLatin1String("2021"))) << shown[i].toStdString();
  }
}

// Click takes the column, then the row; row 0 is the title and column 0 the check column. Both
// objects start unticked, so a click on row 2 turns 0, 0 into 0, 1 and a second one brings back 0,
// 0.
TEST_F(ResultPages, ACheckCellClickTogglesTheClickedRowAtOnce) {
  const QString sql = QStringLiteral("select REZI2 from OBIEKTY where IDDEV = 1 order by IDOB");
  Click(form->uxdbGrHobjects, 0, 2);
  EXPECT_EQ(Stored(sql), QStringList({"0", "1"}));
  Click(form->uxdbGrHobjects, 1, 1);  // not the check column: no change
  EXPECT_EQ(Stored(sql), QStringList({"0", "1"}));
  Click(form->uxdbGrHobjects, 0, 2);
  EXPECT_EQ(Stored(sql), QStringList({"0", "0"}));
  // A result of the current (first) object.
  Click(form->uxdbGrHobjects, 1, 1);
  // The click on column 1 made the first object current without ticking it, so the results grid
  // holds that object's rows. One tick there gives a sum of 1 over the whole table.
  Click(form->uxdbGrHresults, 0, 1);
  EXPECT_EQ(Stored(QStringLiteral("select sum(REZI1) from WYNIKI")), QStringList({"1"}));
}

// The first title click clears and the second ticks. Nothing is ticked after the download, so the
// sum stays 0 after the first click and becomes 2, one for each object, after the second.
TEST_F(ResultPages, CheckTitleClearsThenTicksAllEachGridOnItsOwn) {
  const QString humi = QStringLiteral("select sum(REZI2) from OBIEKTY where IDDEV = 1");
  const QString temp = QStringLiteral("select sum(REZI2) from OBIEKTY where IDDEV = 2");
  Click(form->uxdbGrHobjects, 0, 0);
  EXPECT_EQ(Stored(humi), QStringList({"0"}));
  Click(form->uxdbGrHobjects, 0, 0);
  EXPECT_EQ(Stored(humi), QStringList({"2"}));
  EXPECT_EQ(Shown(form->uxdbGrHobjects, "REZI2"), QStringList({"1", "1"}));
  ShowPage(1);
  Click(form->UxDBUGTempObjects, 0, 0);  // its own first click: clear
  EXPECT_EQ(Stored(temp), QStringList({"0"}));
  Click(form->UxDBUGTempObjects, 0, 0);
  EXPECT_EQ(Stored(temp), QStringList({"2"}));
  // Results: the current object's only.
  Click(form->UxDBUGTemp_details, 0, 0);
  Click(form->UxDBUGTemp_details, 0, 0);
  EXPECT_EQ(Shown(form->UxDBUGTemp_details, "REZI1"), QStringList({"1", "1"}));
  // WYNIKI holds eight rows, so a sum of 2 means that only Silo 1's two readings were ticked, not
  // Bin 2's and none from page 0.
  EXPECT_EQ(Stored(QStringLiteral("select sum(REZI1) from WYNIKI")), QStringList({"2"}));
}

TEST_F(ResultPages, TitleClicksSortByEveryColumnBothWaysThroughTheDatabase) {
  struct Case {
    // A pointer to member lets the table name a grid without a form; it is bound to the running
    // form inside the loop.
    controls::TUxDBSortGrid* app::TVudeZezADIzor::*Grid;
    int Column;
    const char* Field;
  };
  const Case cases[] = {
      {&app::TVudeZezADIzor::uxdbGrHobjects, 1, "REZI1"},
      {&app::TVudeZezADIzor::uxdbGrHobjects, 2, "OPIS"},
      {&app::TVudeZezADIzor::uxdbGrHobjects, 3, "NAZWA_LONG"},
      {&app::TVudeZezADIzor::uxdbGrHresults, 1, "DATACZAS"},
      {&app::TVudeZezADIzor::uxdbGrHresults, 2, "DANE1"},
      {&app::TVudeZezADIzor::uxdbGrHresults, 3, "DANE2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    controls::TUxDBSortGrid* g = form.get()->*c.Grid;
    // LastSortString keeps one entry per sorted list: 0 for the objects, 2 for the results of page
    // 0.
    const int slot = g == form->uxdbGrHobjects ? 0 : 2;
    Click(g, c.Column, 0);
    // The trailing space is part of the stored text, and the comparisons are exact.
    const QString asc = QString::fromLatin1(c.Field) + QStringLiteral(" asc ");
    const QString desc = QString::fromLatin1(c.Field) + QStringLiteral(" desc ");
    const QString first = form->LastSortString[size_t(slot)];
    // Either direction is accepted for the first click; only the second click has to give the
    // opposite one.
    ASSERT_TRUE(first == asc || first == desc) << first.toStdString();
    QStringList shown = Shown(g, c.Field);
    Click(g, c.Column, 0);
    EXPECT_EQ(form->LastSortString[size_t(slot)], first == asc ? desc : asc);
    QStringList reversed = Shown(g, c.Field);
    // Equal values do not upset this check: DANE2 holds 20.5 twice, and swapping two equal texts
    // leaves the list the same.
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(shown, reversed);
  }
  // The check column is not sorted.
  const QString before = form->LastSortString[0];
  Click(form->uxdbGrHobjects, 0, 0);
  EXPECT_EQ(form->LastSortString[0], before);
}

TEST_F(ResultPages, TheObjectsOrderIsSharedByBothPages) {
  Click(form->uxdbGrHobjects, 2, 0);  // "Sample name"
  // The first click may sort either way and another click turns it round, so two clicks at most
  // reach ascending order.
  if (form->LastSortString[0] != QStringLiteral("OPIS asc ")) Click(form->uxdbGrHobjects, 2, 0);
  EXPECT_EQ(form->LastSortString[0], QStringLiteral("OPIS asc "));
  ShowPage(1);
  // Page 1 follows the order chosen on page 0 though none of its own titles was clicked. Names are
  // compared rather than ids, so objects with equal names may stand in either order.
  EXPECT_EQ(Shown(form->UxDBUGTempObjects, "OPIS"),
            Stored(QStringLiteral("select OPIS from OBIEKTY where IDDEV = 2 order by OPIS asc")));
  EXPECT_EQ(form->LastSortString[0], QStringLiteral("OPIS asc "));
}

// Both pickers hold 5 March. The readings at 00:00:00 (77) and 23:59:58 (78) are marked, while
// those at 23:59:58 the day before and at 00:00:00 the day after are not.
TEST_F(ResultPages, MarkingByDateTakesTheWholeLastDay) {
  form->dtpDataOd->SetDate(rtl::EncodeDate(2021, 3, 5));
  form->dtpDataDo->SetDate(rtl::EncodeDate(2021, 3, 5));
  form->btnSelectDateClick(form->btnSelectDate);
  // DANE3 is the last number of a measurement line and tells the readings apart. The T line of
  // 11:16:20 has none and is stored with 1. Numbers from H and T lines appear together, so marking
  // reaches both pages and every object, not just the current one.
  EXPECT_EQ(Stored(QStringLiteral("select DANE3 from WYNIKI where REZI1 = 1 order by DANE3")),
            QStringList({"1", "9", "77", "78", "81"}));
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from WYNIKI where REZI1 = 0")),
            QStringList({"3"}));
}

TEST_F(ResultPages, RenamingStoresTheNameAndLimitsItToTheColumn) {
  int limit = -1;
  bool ok = true;
  QString typed = QStringLiteral("Barley, silo 3");
  // The hook replaces the name dialog and holds the locals by reference, so later changes to typed
  // and ok take effect without setting it again. The starting limit of -1 would show that the hook
  // was never called.
  form->EditNameHook = [&](QString& name, int maxLength) {
    limit = maxLength;
    name = typed;
    return ok;
  };
  form->actSamplenameExecute(nullptr);
  EXPECT_EQ(limit, app::OpisMaxLength);
  EXPECT_TRUE(Stored(QStringLiteral("select OPIS from OBIEKTY where IDDEV = 1"))
                  .contains(QStringLiteral("Barley, silo 3")));
  ShowPage(1);
  // The hook hands back 80 characters and ignores the limit, so the cut to 50 happens after the
  // dialog. The list's contains matches whole texts, so a stored name of any other length would
  // fail.
  typed = QString(80, QLatin1Char('x'));
  form->actMynameExecute(nullptr);
  EXPECT_EQ(limit, app::NazwaLongMaxLength);
  EXPECT_TRUE(Stored(QStringLiteral("select NAZWA_LONG from OBIEKTY where IDDEV = 2"))
                  .contains(QString(50, QLatin1Char('x'))));
  ok = false;  // Cancel changes nothing
  typed = QStringLiteral("never");
  form->actMynameExecute(nullptr);
  EXPECT_FALSE(
      Stored(QStringLiteral("select NAZWA_LONG from OBIEKTY")).contains(QStringLiteral("never")));
}

// Question 1 comes up on all three calls, even with nothing ticked. A yes then deletes nothing, a
// no keeps both ticked rows, and the last yes takes the count from 8 to 6.
TEST_F(ResultPages, DeletingMarkedRecordsAsksAndDeletesOnlyTheTicked) {
  std::vector<int> asked;
  bool answer = false;
  form->AskHook = [&](int question) {
    asked.push_back(question);
    return answer;
  };
  const QString count = QStringLiteral("select count(*) from WYNIKI");
  answer = true;
  form->actDelRekordExecute(nullptr);  // nothing ticked
  EXPECT_EQ(Stored(count), QStringList({"8"}));
  // Ticks rows 1 and 3 of the current object's four results, so the two that must survive are not
  // next to each other.
  Click(form->uxdbGrHresults, 0, 1);
  Click(form->uxdbGrHresults, 0, 3);
  answer = false;
  form->actDelRekordExecute(nullptr);
  EXPECT_EQ(Stored(count), QStringList({"8"}));
  answer = true;
  form->actDelRekordExecute(nullptr);
  EXPECT_EQ(Stored(count), QStringList({"6"}));
  EXPECT_EQ(Shown(form->uxdbGrHresults, "DANE1").size(), 2);
  EXPECT_EQ(asked, std::vector<int>({1, 1, 1}));
}

TEST_F(ResultPages, DeletingObjectsEmptiesThePageAndThenDoesNothing) {
  // Only question 2 gets a yes, so the deletes below go through only if the command asks exactly
  // that one.
  form->AskHook = [](int question) { return question == 2; };
  ShowPage(1);
  form->actDelObjectExecute(nullptr);
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from OBIEKTY where IDDEV = 2")),
            QStringList({"1"}));
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from WYNIKI w join OBIEKTY o on o.IDOB = "
                                  "w.IDOB where o.IDDEV = 2")),
            QStringList({"1"}));
  // Silo 1 went with its two readings, and Bin 2 became current with its single reading of -4.0.
  EXPECT_EQ(Shown(form->UxDBUGTemp_details, "DANE2"), QStringList({"-4"}));
  form->actDelObjectExecute(nullptr);
  EXPECT_TRUE(form->FDQObiekty->IsEmpty());
  EXPECT_TRUE(form->FDQWyniki->IsEmpty());
  // No object is left to delete, so the call returns without an error. The five H readings remain,
  // which shows that page 0 was untouched.
  form->actDelObjectExecute(nullptr);  // an empty list: nothing happens
  EXPECT_TRUE(apptest::Errors().isEmpty());
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from WYNIKI")), QStringList({"5"}));
}

// The results are deleted before their object. When the trigger refuses the object, the deleted
// results must come back too, so both counts stay at 8 and 4.
TEST_F(ResultPages, AFailedObjectDeleteLeavesTheObjectAndItsResults) {
  form->AskHook = [](int) { return true; };
  // A trigger refusing the object's delete makes the second statement fail.
  Exec(QStringLiteral("create exception E_KEEP 'kept'"));
  Exec(
      QStringLiteral("create trigger T_KEEP for OBIEKTY before delete as begin "
                     "exception E_KEEP; end"));
  ShowPage(0);
  // The database error leaves the handler as an exception, so whoever calls the action directly
  // has to expect it.
  EXPECT_ANY_THROW(form->actDelObjectExecute(nullptr));
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from WYNIKI")), QStringList({"8"}));
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from OBIEKTY")), QStringList({"4"}));
}

TEST_F(ResultPages, ARefusedTickLeavesTheRowAsStoredAndTellsTheError) {
  Exec(QStringLiteral("create exception E_KEEP 'kept'"));
  Exec(
      QStringLiteral("create trigger T_KEEP for OBIEKTY before update as begin "
                     "exception E_KEEP; end"));
  // Here the error does not reach the caller but is collected in Errors().
  Click(form->uxdbGrHobjects, 0, 1);
  EXPECT_FALSE(apptest::Errors().isEmpty());
  // Browse state means the failed edit was dropped, so the row is not left half changed and the
  // grid shows the stored 0 again.
  EXPECT_EQ(form->FDQObiekty->State(), db::dsBrowse);
  EXPECT_EQ(Shown(form->uxdbGrHobjects, "REZI2"), QStringList({"0", "0"}));
  EXPECT_EQ(Stored(QStringLiteral("select sum(REZI2) from OBIEKTY")), QStringList({"0"}));
}

// Both hooks answer no, so the commands reach their dialogs without changing data, and the
// recorded questions and limits show which command each button ran.
TEST_F(ResultPages, ToolBarButtonsRunTheirCommands) {
  std::vector<int> asked;
  std::vector<int> limits;
  form->AskHook = [&](int question) {
    asked.push_back(question);
    return false;
  };
  form->EditNameHook = [&](QString&, int maxLength) {
    limits.push_back(maxLength);
    return false;
  };
  for (const char* name :
       {"UxBitBtn4", "UxBitBtn2", "UxBitBtn5", "UxBitBtn6", "UxBitBtn7", "UxBitBtn8"}) {
    auto* button = dynamic_cast<ui::TButton*>(form->FindComponent(QString::fromLatin1(name)));
    ASSERT_NE(button, nullptr) << name;
    button->Click();
  }
  // The order follows the list of names: UxBitBtn4 renames and asks nothing, UxBitBtn2 asks
  // question 2 and UxBitBtn5 question 1.
  EXPECT_EQ(asked, std::vector<int>({2, 1, 2, 1}));
  EXPECT_EQ(limits, std::vector<int>({app::OpisMaxLength, app::NazwaLongMaxLength}));
  form->dtpDataOd->SetDate(rtl::EncodeDate(2021, 3, 6));
  form->dtpDataDo->SetDate(rtl::EncodeDate(2021, 3, 7));
  form->btnSelectDate->Click();
  // The reading at midnight on 6 March (80) belongs to the range, as does the one at 10:00 on its
  // last day (10).
  EXPECT_EQ(Stored(QStringLiteral("select DANE3 from WYNIKI where REZI1 = 1 order by DANE3")),
            QStringList({"10", "80"}));
}

TEST_F(ResultPages, PopUpMenusAndButtonsRunTheSameActions) {
  const std::pair<const char*, const char*> actions[] = {{"actChart", "Chart"},
                                                         {"actSamplename", "Edit sample name"},
                                                         {"actMyname", "Edit my name"},
                                                         {"actDelRekord", "Delete marked records"},
                                                         {"actDelObject", "Delete object"}};
  for (const auto& [name, caption] : actions) {
    auto* a = dynamic_cast<ui::TAction*>(form->FindComponent(QString::fromLatin1(name)));
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->Caption(), QString::fromUtf8(caption));
  }
  auto captions = [](ui::TPopupMenu* m) {
    QStringList out;
    // The test for m is in the loop condition, so a grid without a menu yields an empty list
    // instead of a crash.
    for (int i = 0; m && i < m->Items()->Count(); ++i) out << m->Items()->Items(i)->Caption();
    return out;
  };
  EXPECT_EQ(captions(form->uxdbGrHobjects->PopupMenu()),
            QStringList({"Edit sample name", "Chart"}));
  EXPECT_EQ(captions(form->uxdbGrHresults->PopupMenu()), QStringList({"Delete marked records"}));
  EXPECT_EQ(captions(form->UxDBUGTempObjects->PopupMenu()), QStringList({"Edit my name", "Chart"}));
  EXPECT_EQ(form->UxDBUGTemp_details->PopupMenu(), nullptr);
  // The page control shares the results grid's menu object, so a change to that menu shows in both
  // places.
  EXPECT_EQ(form->PageControl1->PopupMenu(), form->uxdbGrHresults->PopupMenu());

  std::vector<int> asked;
  std::vector<int> limits;
  form->AskHook = [&](int question) {
    asked.push_back(question);
    return false;
  };
  form->EditNameHook = [&](QString&, int maxLength) {
    limits.push_back(maxLength);
    return false;
  };
  // A right click on the results grid pops its menu; its item and the
  // tool-bar button both ask about deleting the marked records.
  Click(form->uxdbGrHresults, 0, 1);
  ui::TPopupMenu* menu = form->uxdbGrHresults->PopupMenu();
  QWidget* w = form->uxdbGrHresults->Widget();
  // The event needs the same point twice, in the widget's own coordinates and in those of the
  // screen.
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(20, 40), w->mapToGlobal(QPoint(20, 40)));
  QApplication::sendEvent(w, &ev);
  // The cast gives null if no menu widget was made; the assertion stops the test before the
  // pointer is used.
  auto* shown = qobject_cast<QMenu*>(menu->MenuWidget());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->actions().size(), 1);
  EXPECT_EQ(shown->actions()[0]->text(), QStringLiteral("Delete marked records"));
  // Its picture is the delete picture of the actions' image list.
  EXPECT_FALSE(shown->actions()[0]->icon().isNull());
  auto* images = dynamic_cast<gfx::TImageList*>(form->FindComponent(QStringLiteral("ImageList1")));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Count(), 3);
  EXPECT_EQ(images->Width(), 24);
  // Triggering the action runs the command as a user's choice would and records the first 1 in
  // asked; the button adds the second.
  shown->actions()[0]->trigger();
  shown->hide();
  auto* button = dynamic_cast<ui::TButton*>(form->FindComponent(QStringLiteral("UxBitBtn5")));
  ASSERT_NE(button, nullptr);
  // Menu item and button hold the same action object, not two with equal captions.
  EXPECT_EQ(button->Action(), menu->Items()->Items(0)->Action());
  EXPECT_EQ(button->Caption(), QStringLiteral("Delete marked records"));
  button->Click();
  EXPECT_EQ(asked, std::vector<int>({1, 1}));
  // The sample name item runs the same rename as its button.
  form->uxdbGrHobjects->PopupMenu()->Items()->Items(0)->Click();
  dynamic_cast<ui::TButton*>(form->FindComponent(QStringLiteral("UxBitBtn4")))->Click();
  EXPECT_EQ(limits, std::vector<int>({app::OpisMaxLength, app::OpisMaxLength}));
  // Lets pending messages run while asked and limits, which the form's hooks hold by reference,
  // still exist.
  apptest::App()->ProcessMessages();
}

}  // namespace
