// The report-wide small dialogs over real reports and a registry file of
// the test's own: the datasets a report uses (another report's dataset is
// not offered; a stand-alone designer checks one connection), the size the
// datasets dialog keeps, the tab order moved and put back on Cancel, the
// stored connections added, edited and deleted and written back without
// losing the ones kept, the in-place editors' visibility toggled at once,
// and the about box's addresses opened through the desktop.
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/shell/shell.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/keys.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listview.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/reportdialogs/about.h"
#include "report/designer/reportdialogs/connections.h"
#include "report/designer/reportdialogs/connectionstore.h"
#include "report/designer/reportdialogs/regeditors.h"
#include "report/designer/reportdialogs/reportdata.h"
#include "report/designer/reportdialogs/taborder.h"
#include "report/engine/report.h"
#include "report/model/dataset.h"
#include "report/model/dialogpage.h"
#include "report/model/editors.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "report/widgets/dialogcontrol.h"
#include "report/widgets/reportdialogs.h"
#include "tests/report/designer/reportdialogs/dialogtest.h"

using namespace rpt;

namespace {

using dialogtest::DialogTest;

// The component name and the user name get the same text, so expectations hold whichever of them a
// dialog lists. With a null owner the caller has to delete the data set.
TrptUserDataSet* NewDataSet(rtl::TComponent* owner, const char* name) {
  auto* ds = new TrptUserDataSet(owner);
  ds->SetName(QString::fromLatin1(name));
  ds->SetUserName(QString::fromLatin1(name));
  return ds;
}

// Flattens the list to one string per row, with "+" after a checked one, so that a single
// comparison covers order, text and check marks.
QStringList Entries(ui::TCheckListBox* list) {
  QStringList out;
  for (int i = 0; i < list->Count(); ++i)
    out << list->Items(i) + (list->Checked(i) ? QStringLiteral("+") : QString());
  return out;
}

// ------------------------------------------------------------ report data --

TEST_F(DialogTest, ReportDataChoosesTheDatasetsAndSkipsAnotherReports) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "applied" : "cancelled");
    TrptReport report(nullptr), other(nullptr);
    // With the global list off, the candidates come from the report's own EnabledDataSets, filled
    // below.
    report.EngineOptions()->UseGlobalDataSetList = false;
    TrptUserDataSet* results = NewDataSet(nullptr, "Results");
    TrptUserDataSet* objects = NewDataSet(nullptr, "Objects");
    // Being owned by the other report is what must keep this one out of the list, although it is
    // enabled like the rest. That owner also frees it, so it is not deleted below.
    TrptUserDataSet* foreign = NewDataSet(&other, "Foreign");
    for (TrptDataSet* ds : {static_cast<TrptDataSet*>(results), static_cast<TrptDataSet*>(objects),
                            static_cast<TrptDataSet*>(foreign)})
      report.EnabledDataSets()->Add(ds);
    report.DataSets()->Add(results);
    std::unique_ptr<TrptReportDataForm, ui::TFormDeleter> form(
        new TrptReportDataForm(nullptr, &report, false));
    const int result = RunModal(form.get(), [&] {
      EXPECT_EQ(form->Caption(), QStringLiteral("Select Report Datasets"));
      // Objects is listed first although Results was added first, and Results is checked because
      // the report already uses it.
      EXPECT_EQ(Entries(form->DatasetsLB), (QStringList{"Objects", "Results+"}));
      // The clicks swap the choice: Objects on, Results off. OK must leave Objects as the one data
      // set in use, Cancel must leave Results.
      form->DatasetsLB->SetChecked(0, true);
      form->DatasetsLB->SetChecked(1, false);
      if (ok)
        form->OKB->Click();
      else
        form->CancelB->Click();
    });
    EXPECT_EQ(result, ok ? ui::mrOk : ui::mrCancel);
    ASSERT_EQ(report.DataSets()->Count(), 1);
    EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), ok ? objects : results);
    // The order matters: the form goes first, then the report's lists let go of the data sets, and
    // only then are the two without an owner deleted. Otherwise a list would hold pointers to
    // freed objects.
    form.reset();
    report.DataSets()->Clear();
    report.EnabledDataSets()->Clear();
    delete results;
    delete objects;
  }
}

TEST_F(DialogTest, ReportDataKeepsItsSizeForTheProgramRun) {
  TrptReport report(nullptr);
  std::unique_ptr<TrptReportDataForm, ui::TFormDeleter> form(
      new TrptReportDataForm(nullptr, &report, false));
  RunModal(form.get(), [&] {
    form->SetWidth(410);
    form->SetHeight(333);
    form->CancelB->Click();
  });
  // The new form is constructed before reset deletes the old one, so the size has to be kept when
  // the dialog closes, not when it is destroyed.
  form.reset(new TrptReportDataForm(nullptr, &report, false));
  RunModal(form.get(), [&] {
    EXPECT_EQ(form->Width(), 410);
    EXPECT_EQ(form->Height(), 333);
    // The list fills the window above the buttons.
    EXPECT_EQ(form->DatasetsLB->Width(), form->ClientWidth() - 8);
    // The right edge of Cancel stays 4 from the client edge, which shows that the buttons follow
    // the new size too.
    EXPECT_EQ(form->CancelB->Left() + form->CancelB->Width(), form->ClientWidth() - 4);
    EXPECT_TRUE(SavePicture(form.get(), QStringLiteral("report_data_dialog")));
    form->CancelB->Click();
  });
}

// Gives each test its own registry file with one system connection, Server, and two user
// connections, Laptop and Field. The dialogs and Stored both reach it through an environment
// variable, which has to be set before any connection is read.
class RegistryTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The variable belongs to the whole process, so its old value is kept for TearDown and later
    // tests do not read this test's file.
    FOld = qgetenv("KORVI_REGISTRY");
    qputenv("KORVI_REGISTRY", FDir.filePath(QStringLiteral("registry")).toLocal8Bit());
    QFile file(FDir.filePath(QStringLiteral("registry")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A line splits at its first "=": "Server=Database=/srv/grain.fdb" is the name Server with the
    // string "Database=/srv/grain.fdb". The machine key holds the system connections, the user key
    // the user's. The data is flushed when the local QFile is destroyed at the end of SetUp.
    file.write(
        "[HKEY_LOCAL_MACHINE\\Software\\Dezo Radorud\\Connections]\n"
        "Server=Database=/srv/grain.fdb\n"
        "[HKEY_CURRENT_USER\\Software\\Dezo Radorud\\Connections]\n"
        "Laptop=Database=/home/user/grain.fdb\n"
        "Field=Database=/media/field.fdb\n");
  }
  void TearDown() override {
    qputenv("KORVI_REGISTRY", FOld);
    DialogTest::TearDown();
  }
  // The stored connections, sorted.
  static QStringList Stored(bool system) {
    QStringList out;
    for (const TrptConnection& c : rptReadConnections(system))
      out << c.Name + QLatin1Char('=') + c.ConnectionString;
    // Sorting frees the expectations from the order in the store: Laptop is written before Field
    // above, but is expected after it.
    out.sort();
    return out;
  }
  QTemporaryDir FDir;
  QByteArray FOld;
};

TEST_F(RegistryTest, AStandaloneDesignerChecksOneConnectionAtMost) {
  struct Case {
    const char* Name;
    // Rows checked one after another, in list order: 0 is Server, 1 Laptop, 2 Field. So {0, 1}
    // checks Server, then Laptop, and Laptop must win. An empty list means that the initial check
    // is removed instead.
    std::vector<int> Clicks;
    const char* Chosen;
  };
  const Case cases[] = {
      {"one", {2}, "Field"}, {"another after one", {0, 1}, "Laptop"}, {"none", {}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TrptReport report(nullptr);
    // The upper case is deliberate: the row Laptop must still come up checked, so the name is
    // matched without regard to case.
    report.ReportOptions()->SetConnectionName(QStringLiteral("LAPTOP"));
    std::unique_ptr<TrptReportDataForm, ui::TFormDeleter> form(
        new TrptReportDataForm(nullptr, &report, true));
    RunModal(form.get(), [&] {
      EXPECT_EQ(form->Caption(), QStringLiteral("Connections"));
      EXPECT_EQ(Entries(form->DatasetsLB), (QStringList{"Server", "Laptop+", "Field"}));
      if (c.Clicks.empty()) form->DatasetsLB->SetChecked(1, false);
      for (int i : c.Clicks) {
        // The row is made current and checked before the handler is called by hand, so the handler
        // finds the state a user's click leaves and can clear the other checks.
        form->DatasetsLB->SetItemIndex(i);
        form->DatasetsLB->SetChecked(i, true);
        form->DatasetsLB->OnClickCheck(form->DatasetsLB);
      }
      int checked = 0;
      for (int i = 0; i < form->DatasetsLB->Count(); ++i) checked += form->DatasetsLB->Checked(i);
      // Zero is allowed too, for the case that unchecks Laptop; OK then has to store an empty
      // connection name.
      EXPECT_LE(checked, 1);
      form->OKB->Click();
    });
    EXPECT_EQ(report.ReportOptions()->ConnectionName(), QString::fromLatin1(c.Chosen));
  }
}

TEST_F(RegistryTest, ConnectionsAreEditedAndWrittenBackKeepingTheOthers) {
  TrptReport report(nullptr);
  // The suffix marks the strings that went through the handler, so the new connection's text shows
  // whether the editor's button called it.
  report.OnEditConnection = [](const String& s) { return s + QStringLiteral(";Role=READER"); };
  std::unique_ptr<TrptConnEditorForm, ui::TFormDeleter> form(
      new TrptConnEditorForm(nullptr, &report));
  // The fixture answers No by default, which would decline the deletion further down.
  Answer = rptIdYes;
  const int result = RunModal(form.get(), [&] {
    ui::TListView* lv = form->ConnLV;
    // System connections come first, then the user's: Server, Laptop, Field. A failed ASSERT
    // leaves only this lambda; RunModal then finds no modal result and cancels the form.
    ASSERT_EQ(lv->Count(), 3);
    EXPECT_EQ(lv->Item(0)->Caption(), QStringLiteral("Server"));
    EXPECT_EQ(lv->Item(0)->SubItems(),
              (QStringList{"System", "ADO Database", "Database=/srv/grain.fdb"}));
    EXPECT_EQ(lv->Item(2)->SubItems().value(0), QStringLiteral("User"));
    // New: the item editor, its "..." through the report's handler.
    QTimer::singleShot(0, [&] {
      // This is queued before NewB is clicked because that click returns only after the item
      // editor has closed. The test has no pointer to the editor and finds it among the components
      // the form owns.
      for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* edit = dynamic_cast<TrptConnectionItemEdit*>(form->Components(i))) {
          edit->NameE->SetText(QStringLiteral("Office"));
          edit->ConnE->SetText(QStringLiteral("Database=/srv/office.fdb"));
          edit->ConnB->Click();
          edit->UserRB->SetChecked(true);
          edit->OkB->Click();
        }
    });
    form->NewB->Click();
    ASSERT_EQ(lv->Count(), 4);
    // A new connection is added as the last row and becomes the selected one.
    EXPECT_EQ(lv->Selected(), lv->Item(3));
    EXPECT_EQ(lv->Item(3)->SubItems(),
              (QStringList{"User", "ADO Database", "Database=/srv/office.fdb;Role=READER"}));
    // Edit: the laptop becomes a system connection.
    lv->SetSelected(lv->Item(1));
    QTimer::singleShot(0, [&] {
      // The Visible check picks the editor that is open now, should the one used for New still be
      // among the form's components.
      for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* edit = dynamic_cast<TrptConnectionItemEdit*>(form->Components(i));
            edit && edit->Visible()) {
          EXPECT_EQ(edit->NameE->Text(), QStringLiteral("Laptop"));
          EXPECT_TRUE(edit->UserRB->Checked());
          edit->SystemRB->SetChecked(true);
          edit->OkB->Click();
        }
    });
    form->EditB->Click();
    // The row changes its kind but keeps its place, so row 2 below is still Field.
    EXPECT_EQ(lv->Item(1)->SubItems().value(0), QStringLiteral("System"));
    // Delete asks first.
    lv->SetSelected(lv->Item(2));
    form->DeleteB->Click();
    EXPECT_EQ(Messages, QStringList{"Delete connection Field?"});
    // Four rows less Field leave Server, Laptop and Office.
    EXPECT_EQ(lv->Count(), 3);
    EXPECT_TRUE(SavePicture(form.get(), QStringLiteral("report_connections_dialog")));
    form->OKB->Click();
  });
  EXPECT_EQ(result, ui::mrOk);
  // Laptop has moved from the user's connections to the system ones with its string unchanged, and
  // Server, which was not touched, is still there.
  EXPECT_EQ(Stored(true), (QStringList{"Laptop=Database=/home/user/grain.fdb",
                                       "Server=Database=/srv/grain.fdb"}));
  EXPECT_EQ(Stored(false), QStringList{"Office=Database=/srv/office.fdb;Role=READER"});
}

TEST_F(RegistryTest, DeclinedDeleteAndItemEditorCancelChangeNothing) {
  TrptReport report(nullptr);
  std::unique_ptr<TrptConnEditorForm, ui::TFormDeleter> form(
      new TrptConnEditorForm(nullptr, &report));
  Answer = rptIdNo;
  RunModal(form.get(), [&] {
    // Server is selected, so the delete button has a row to ask about, and the answer No must keep
    // it.
    form->ConnLV->SetSelected(form->ConnLV->Item(0));
    form->DeleteB->Click();
    QTimer::singleShot(0, [&] {
      for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* edit = dynamic_cast<TrptConnectionItemEdit*>(form->Components(i))) {
          // Without a handler "..." leaves the string.
          edit->ConnE->SetText(QStringLiteral("x"));
          edit->ConnB->Click();
          EXPECT_EQ(edit->ConnE->Text(), QStringLiteral("x"));
          edit->CancelB->Click();
        }
    });
    form->NewB->Click();
    // Three rows again: a cancelled New must not leave an empty row behind.
    EXPECT_EQ(form->ConnLV->Count(), 3);
    // OK rather than Cancel, so the unchanged list is really written back and the checks below
    // cover that writing as well.
    form->OKB->Click();
  });
  EXPECT_EQ(Stored(true), QStringList{"Server=Database=/srv/grain.fdb"});
  EXPECT_EQ(Stored(false), (QStringList{"Field=Database=/media/field.fdb",
                                        "Laptop=Database=/home/user/grain.fdb"}));
}

// A name the store would not keep as typed, a name another connection of
// the same kind has (in any case), or a string of more lines: OK says why
// and the item editor stays open; Cancel then leaves the list and the
// store as they were. The same name for the other kind is taken, trimmed.
TEST_F(RegistryTest, TheItemEditorRefusesANameTheStoreCannotKeepOrAnotherHas) {
  struct Case {
    const char* Name;
    const char* Typed;
    bool System;
    const char* Connection;
    const char* Message;  // empty: taken
  };
  // The only accepted case has to stay last. The registry file is written once for the whole test,
  // so a connection stored by one case would still be there for the next. In the fourth case
  // "fIELD" clashes with Field, and the message quotes the stored spelling, not the typed one.
  const Case cases[] = {
      {"no name", "  ", false, "Database=/x.fdb", "Type the connection's name"},
      {"an equals sign", "Lab=2", false, "Database=/x.fdb",
       "A connection's name cannot hold \"=\" or a line break, nor begin with \"[\", "
       "\";\" or \"#\""},
      {"a comment's sign first", "#Lab", false, "Database=/x.fdb",
       "A connection's name cannot hold \"=\" or a line break, nor begin with \"[\", "
       "\";\" or \"#\""},
      {"another user connection's name", "fIELD", false, "Database=/x.fdb",
       "There is already a connection named Field"},
      {"a string of two lines", "Lab", true, "Database=/x.fdb\nRole=ADMIN",
       "A connection string is one line"},
      {"a system connection's name for a user one", " Server ", false, "Database=/x.fdb", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TrptReport report(nullptr);
    std::unique_ptr<TrptConnEditorForm, ui::TFormDeleter> form(
        new TrptConnEditorForm(nullptr, &report));
    // One fixture serves all the cases, so the boxes of the previous case are dropped first.
    Messages.clear();
    bool stayedOpen = false;
    RunModal(form.get(), [&] {
      QTimer::singleShot(0, [&] {
        for (int i = 0; i < form->ComponentCount(); ++i)
          if (auto* edit = dynamic_cast<TrptConnectionItemEdit*>(form->Components(i));
              edit && edit->Visible()) {
            edit->NameE->SetText(QString::fromLatin1(c.Typed));
            edit->ConnE->SetText(QString::fromLatin1(c.Connection));
            // Both buttons are set, so the kind does not depend on one clearing the other.
            edit->SystemRB->SetChecked(c.System);
            edit->UserRB->SetChecked(!c.System);
            edit->OkB->Click();
            // No modal result after OK means the editor refused the input. It then has to be
            // cancelled here, or NewB's click would never return.
            stayedOpen = edit->ModalResult() == ui::mrNone;
            if (stayedOpen) edit->CancelB->Click();
          }
      });
      form->NewB->Click();
      // The connections dialog is accepted even after a refusal, so the store checks below would
      // catch a refused entry that had slipped into the list.
      form->OKB->Click();
    });
    EXPECT_EQ(stayedOpen, *c.Message != 0);
    EXPECT_EQ(Messages, *c.Message ? QStringList{QString::fromLatin1(c.Message)} : QStringList{});
    QStringList user{"Field=Database=/media/field.fdb", "Laptop=Database=/home/user/grain.fdb"};
    // The trimmed name Server sorts after Laptop, so appending it keeps the expected list in
    // Stored's order.
    if (!*c.Message) user << QStringLiteral("Server=Database=/x.fdb");
    EXPECT_EQ(Stored(false), user);
    EXPECT_EQ(Stored(true), QStringList{"Server=Database=/srv/grain.fdb"});
  }
}

// -------------------------------------------------------------- tab order --

class TabOrderControl : public TrptDialogControl {
  RTL_CLASS(TabOrderControl)
 public:
  // An edit has a tab position, so the dialog is expected to list this control. The edit is
  // created without an owner because SetControl takes it over through the unique_ptr.
  explicit TabOrderControl(rtl::TComponent* owner) : TrptDialogControl(owner) {
    SetControl(std::make_unique<ui::TEdit>(nullptr));
  }
};
RTL_CLASS_INFO(TabOrderControl, TrptDialogControl)
void TabOrderControl::DescribeClass(rtl::TClassBuilder<TabOrderControl>&) {}

// The counterpart that the tab order dialog must leave out of its list, while it still takes up a
// place among the page's objects.
class LabelControl : public TrptDialogControl {
  RTL_CLASS(LabelControl)
 public:
  explicit LabelControl(rtl::TComponent* owner) : TrptDialogControl(owner) {
    SetControl(std::make_unique<ui::TLabel>(nullptr));
  }
};
RTL_CLASS_INFO(LabelControl, TrptDialogControl)
void LabelControl::DescribeClass(rtl::TClassBuilder<LabelControl>&) {}

TEST_F(DialogTest, TabOrderMovesControlsAndCancelPutsTheOrderBack) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "applied" : "cancelled");
    TrptReport report(nullptr);
    auto* page = new TrptDialogPage(&report);
    TrptCustomDesigner designer(nullptr, &report, false);
    // The form is given only the designer, so the page whose controls it orders must be set there
    // beforehand.
    designer.SetPage(page);
    std::vector<TrptComponent*> made;
    // The label stands between the edits on purpose: list rows 0, 1 and 2 are made[0], made[2] and
    // made[3], so a row number is not an index into the page's objects.
    for (const char* name : {"NameE", "Caption", "SampleE", "DateE"}) {
      TrptComponent* c = QByteArray(name) == "Caption"
                             ? static_cast<TrptComponent*>(new LabelControl(page))
                             : static_cast<TrptComponent*>(new TabOrderControl(page));
      c->SetName(QString::fromLatin1(name));
      made.push_back(c);
    }
    std::unique_ptr<TrptTabOrderEditorForm, ui::TFormDeleter> form(
        new TrptTabOrderEditorForm(nullptr, &designer));
    const int result = RunModal(form.get(), [&] {
      rtl::TStrings* items = form->ControlsLB->Items();
      ASSERT_EQ(items->Count(), 3);
      EXPECT_TRUE(items->Get(0).startsWith(QStringLiteral("NameE: ")));
      // The last one up twice: it leads.
      form->ControlsLB->SetItemIndex(2);
      // DateE goes from row 2 to 1 and then to 0. The selection has to move with it, or the second
      // click would move another control.
      form->UpB->Click();
      form->UpB->Click();
      EXPECT_EQ(form->ControlsLB->ItemIndex(), 0);
      EXPECT_TRUE(items->Get(0).startsWith(QStringLiteral("DateE: ")));
      form->UpB->Click();  // nothing above the first
      form->ControlsLB->SetItemIndex(2);
      form->DownB->Click();  // nothing below the last
      // The page is already reordered while the dialog is open, so Cancel has to restore the order
      // actively.
      EXPECT_EQ(page->Objects().IndexOf(made[3]), 0);
      if (ok)
        form->OkB->Click();
      else
        form->CancelB->Click();
    });
    EXPECT_EQ(result, ok ? ui::mrOk : ui::mrCancel);
    // The static casts hold only for a control derived from TWinControl, so this is called for the
    // three edits and not for the label made[1].
    auto tab = [](TrptComponent* c) {
      return static_cast<ui::TWinControl*>(static_cast<TrptDialogControl*>(c)->Control())
          ->TabOrder();
    };
    // Tab positions stay as moved either way.
    EXPECT_EQ(tab(made[3]), 0);
    EXPECT_EQ(tab(made[0]), 1);
    EXPECT_EQ(tab(made[2]), 2);
    // Each move swaps two listed controls and leaves the label at index 1. From NameE, Caption,
    // SampleE, DateE the first move gives NameE, Caption, DateE, SampleE, and the second DateE,
    // Caption, NameE, SampleE.
    const std::vector<TrptComponent*> expected =
        ok ? std::vector<TrptComponent*>{made[3], made[1], made[0], made[2]} : made;
    EXPECT_EQ(page->Objects().List(), expected);
    form.reset();
  }
}

// ---------------------------------------------------- editors configurator --

class TestInPlaceEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
};

TEST_F(DialogTest, EditorsConfiguratorTogglesVisibilityAtOnceEvenWhenCancelled) {
  const TrptInPlaceEditorClass* editor = rptEditorClass<TestInPlaceEditor>("TTestInPlaceEditor");
  // Registered before the dialog is created, so that it is listed, and visible in the designer
  // only, which is the state the first check expects.
  rptComponentEditors().Register(TrptDialogPage::StaticClass(), {editor}, {{evDesigner}});
  std::unique_ptr<TrptRegEditorsDialog, ui::TFormDeleter> form(new TrptRegEditorsDialog(nullptr));
  RunModal(form.get(), [&] {
    const int index = form->ComponentsLB->Items()->IndexOf(QStringLiteral("TrptDialogPage"));
    ASSERT_GE(index, 0);
    form->ComponentsLB->SetItemIndex(index);
    // ShowClass is called by hand after the row is selected, to fill the editors list for that
    // class.
    form->ShowClass(index);
    // The editor registered last has the last row, so this holds even if the class has other
    // editors.
    const int row = form->EditorsVL->RowCount() - 1;
    EXPECT_EQ(form->EditorsVL->Cells(0, row), QStringLiteral("TTestInPlaceEditor"));
    EXPECT_EQ(form->EditorsVL->Cells(1, row), QStringLiteral("[evDesigner]"));
    // Each change is made in the same order: select the row, toggle values, close the popup. The
    // cell is read only after that.
    form->SelectRow(row);
    form->ToggleValue(evPreview);
    form->PopupClosed();
    // evPreview was added second but is printed first, so the text follows the order of the
    // values, not that of the toggles.
    ASSERT_EQ(form->EditorsVL->Cells(1, row), QStringLiteral("[evPreview,evDesigner]"));
    // Every class and visibility shows whole in its column, for every
    // class listed.
    const QFontMetrics metrics(form->EditorsVL->Widget()->font());
    for (int c = 0; c < form->ComponentsLB->Count(); ++c) {
      if (c != index) form->ShowClass(c);
      for (int r = 0; r < form->EditorsVL->RowCount(); ++r)
        for (int col = 0; col < 2; ++col)
          EXPECT_GT(form->EditorsVL->ColWidths(col),
                    metrics.horizontalAdvance(form->EditorsVL->Cells(col, r)))
              << form->EditorsVL->Cells(col, r).toStdString();
    }
    // The loop has put other classes on show, so the class and its row are selected again before
    // the next toggle.
    form->ShowClass(index);
    form->SelectRow(row);
    form->ToggleValue(evDesigner);
    form->ToggleValue(9);  // not a value: nothing
    form->PopupClosed();
    EXPECT_EQ(form->EditorsVL->Cells(1, row), QStringLiteral("[evPreview]"));
    form->SelectRow(row);
    form->ToggleValue(evPreview);
    form->PopupClosed();
    // Turning off the last value leaves an empty set, which is allowed and shown as "[]".
    EXPECT_EQ(form->EditorsVL->Cells(1, row), QStringLiteral("[]"));
    EXPECT_TRUE(SavePicture(form.get(), QStringLiteral("report_editors_configurator")));
    form->CancelBTN->Click();
  });
  TrptComponentEditorsClasses& registry = rptComponentEditors();
  const int i = registry.IndexOf(QStringLiteral("TrptDialogPage"));
  ASSERT_GE(i, 0);
  // The dialog was cancelled, yet the registry holds the empty set: the toggles go straight into
  // it. The last entry belongs to the editor registered above, as the last row did.
  EXPECT_TRUE(registry.Editors(i)->EditorsVisibility.back().Empty());
  // The registry outlives this test, so the editor is taken out again.
  registry.UnRegisterEditor(editor);
}

// ---------------------------------------------------------------- about box

TEST_F(DialogTest, TheAboutBoxOpensItsAddressesAndEscCloses) {
  QStringList opened;
  // The hook records each address and returns true to report it as handled, so the test opens no
  // browser or mail program. It refers to the local list and must not stay installed after this
  // test.
  shell::TShellOpenHook old = shell::SetShellOpenHook([&](const shell::TShellOpenRequest& r) {
    opened << r.Url.toString();
    return true;
  });
  std::unique_ptr<TrptAboutForm, ui::TFormDeleter> form(new TrptAboutForm(nullptr));
  const int result = RunModal(form.get(), [&] {
    EXPECT_EQ(form->VersionL->Caption(), QStringLiteral("Version 2.0.0"));
    EXPECT_EQ(form->NameL->Caption(), QStringLiteral("RuriDuveve"));
    form->LabelClick(form->WebL);
    form->LabelClick(form->SupportMailL);
    form->LabelClick(form->VersionL);  // no tag: nothing
    EXPECT_TRUE(SavePicture(form.get(), QStringLiteral("report_about_box")));
    rtl::Word key = ui::VK_ESCAPE;
    // No button is clicked here, so the key handler alone has to set the modal result to mrCancel.
    form->FormKeyDown(nullptr, key, ui::TShiftState());
  });
  // The old hook is put back before the assertions, because a failed ASSERT returns at once and
  // would leave a hook that refers to a destroyed list.
  shell::SetShellOpenHook(old);
  EXPECT_EQ(result, ui::mrCancel);
  // Three labels were clicked but only two addresses are expected, as the version label opens
  // nothing. The count is asserted first because the lines below index the list.
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://")));
  EXPECT_EQ(opened[1], QStringLiteral("mailto:") + form->SupportMailL->Caption());
}

}  // namespace
