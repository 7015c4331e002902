// The column chooser over a grid of a real results query: opened from the
// corner title arrow, columns ticked and unticked with real clicks and
// keys, the refusal to hide the last column, OK against Escape, and the
// order of the grid's columns afterwards, in both list modes.
#include "controls/uxselectcolumn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formloader.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "tests/controls/controlstest.h"

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using controls::TfrmSelectColumn;
using controls::TUxDBGrid;

// Real input, sent as the window system would.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, m);
  QApplication::sendEvent(w, &e);
}
void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonPress, p, m);
}
void Release(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonRelease, p, m);
}
void Click(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Press(w, p, m);
  Release(w, p, m);
}
void Click(QWidget* w) { Click(w, w->rect().center()); }
// A move with the left button held, after the chooser's drag-step pause.
void DragTo(QWidget* w, QPoint p) {
  QThread::msleep(110);
  Mouse(w, QEvent::MouseMove, p);
}

class ChooserTest : public controlstest::DatabaseSuite<5> {
 protected:
  void SetUp() override {
    controlstest::Errors().clear();
    warnings.clear();
    oldDlg = ui::SetMessageDlgHook([this](const QString& m, ui::TMsgDlgType, ui::TMsgDlgButtons) {
      warnings << m;
      return ui::mrOk;
    });
    query = database->OpenResults(
        QStringLiteral("select IDWYN, DATACZAS, DANE1, DANE2 from WYNIKI order by IDWYN"));
    source = std::make_unique<db::TDataSource>();
    source->SetDataSet(query.get());
    grid = std::make_unique<TUxDBGrid>(nullptr);
    grid->SetBounds(0, 0, 500, 200);
    grid->SetDataSource(source.get());
    grid->SetTitleArrow(true);
    // Columns in another order than the fields; one title is the field
    // name in other letters.
    grid->Columns()->Clear();
    AddColumn("DANE1", "Moisture");
    AddColumn("IDWYN", "idwyn");
    AddColumn("DATACZAS", "Date");
    AddColumn("DANE2", "Temperature");
  }
  void TearDown() override {
    grid.reset();
    source.reset();
    query.reset();
    ui::SetMessageDlgHook(oldDlg);
  }

  void AddColumn(const char* field, const char* title) {
    ui::TColumn* c = grid->Columns()->Add();
    c->SetFieldName(QString::fromLatin1(field));
    c->Title()->SetCaption(QString::fromLatin1(title));
  }
  // The grid's columns as "FIELD" or "-FIELD" for a hidden one, in order.
  QStringList GridColumns() const {
    QStringList out;
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
      ui::TColumn* c = grid->Columns()->Items(i);
      out << (c->Visible() ? QString() : QStringLiteral("-")) + c->FieldName();
    }
    return out;
  }
  // The list as "text" or "-text" for an unticked item.
  static QStringList Items(TfrmSelectColumn* f) {
    QStringList out;
    for (int i = 0; i < f->clbList->Count(); ++i)
      out << (f->clbList->Checked(i) ? QString() : QStringLiteral("-")) + f->clbList->Items(i);
    return out;
  }
  static TfrmSelectColumn* OpenChooser() {
    for (int i = 0; i < ui::Application->ComponentCount(); ++i)
      if (auto* f = dynamic_cast<TfrmSelectColumn*>(ui::Application->Components(i))) return f;
    return nullptr;
  }
  // Opens the chooser from the grid and runs `step` inside its modal loop;
  // the step ends it (OK, Escape ...).
  void Choose(const std::function<void(TfrmSelectColumn*)>& step,
              const std::function<void()>& open = {}) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ui::SafeCall([&] {
        TfrmSelectColumn* f = OpenChooser();
        ASSERT_NE(f, nullptr);
        ran = true;
        step(f);
      });
      // Whatever the step did, the window closes.
      if (TfrmSelectColumn* f = OpenChooser(); f && f->Modal() && f->ModalResult() == ui::mrNone)
        f->SetModalResult(ui::mrCancel);
    });
    if (open)
      open();
    else
      grid->ShowColumnsDialog();
    EXPECT_TRUE(ran);
    EXPECT_EQ(OpenChooser(), nullptr) << "the chooser is freed after use";
  }

  // Real input on the list's items.
  static QWidget* View(TfrmSelectColumn* f) {
    return static_cast<QListWidget*>(f->clbList->Widget())->viewport();
  }
  static QPoint InItem(TfrmSelectColumn* f, int index, int dx) {
    const gfx::TRect r = f->clbList->ItemRect(index);
    return QPoint(r.Left + dx, (r.Top + r.Bottom) / 2) - View(f)->pos();
  }
  static void ClickCheck(TfrmSelectColumn* f, int index) { Click(View(f), InItem(f, index, 4)); }
  static void ClickText(TfrmSelectColumn* f, int index, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Click(View(f), InItem(f, index, 60), m);
  }
  static void Key(TfrmSelectColumn* f, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const QString text = key == Qt::Key_Escape  ? QStringLiteral("\x1b")
                         : key == Qt::Key_Space ? QStringLiteral(" ")
                                                : QString();
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(f->clbList->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, text);
    QApplication::sendEvent(f->clbList->Widget(), &release);
  }
  // On the field-name option's box.
  static void ClickBox(TfrmSelectColumn* f) {
    QWidget* box = f->cbWithFieldName->Widget();
    Click(box, QPoint(6, box->height() / 2));
  }
  static void PressOk(TfrmSelectColumn* f) { Click(f->ButtonOK->Widget()); }
  void SetOption(ui::TDBGridOption option, bool on) {
    ui::TDBGridOptions o = grid->Options();
    if (on)
      o.Include(option);
    else
      o.Exclude(option);
    grid->SetOptions(o);
  }

  std::unique_ptr<db::TFDQuery> query;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<TUxDBGrid> grid;
  QStringList warnings;
  ui::TMessageDlgHook oldDlg;
};

TEST_F(ChooserTest, TitleArrowOpensOnlyWithAnIndicatorAndTheHandlerMayDecline) {
  int asked = 0;
  grid->OnSelectColumns = [&](TUxDBGrid* g, bool& defaultDialog) {
    EXPECT_EQ(g, grid.get());
    ++asked;
    defaultDialog = false;
  };
  const gfx::TRect corner = grid->CellRect(0, 0);
  const QPoint centre((corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2);
  auto clickCorner = [&] { Click(grid->Widget(), centre); };
  clickCorner();
  EXPECT_EQ(asked, 1);
  // Pressed on the corner, released on a title: nothing.
  Press(grid->Widget(), centre);
  const gfx::TRect title = grid->CellRect(2, 0);
  Release(grid->Widget(), QPoint(title.Left + 5, title.Top + 5));
  EXPECT_EQ(asked, 1);
  // As the main window's grids: no indicator, no arrow, no chooser.
  SetOption(ui::dgIndicator, false);
  clickCorner();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(OpenChooser(), nullptr);
}

TEST_F(ChooserTest, RightPressOnTheTitlesGivesTheArrowsEventOrTheTitleMenu) {
  ui::TPopupMenu* menu = new ui::TPopupMenu(nullptr);
  auto* item = new ui::TMenuItem(menu);
  item->SetCaption(QStringLiteral("Columns..."));
  menu->Items()->Add(item);
  grid->SetTitlePopup(menu);
  grid->Show();
  auto rightPress = [&](int col, int row) {
    const gfx::TRect cell = grid->CellRect(col, row);
    const QPoint p((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), grid->Widget()->mapToGlobal(QPointF(p)),
                  Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(grid->Widget(), &e);
    return grid->Widget()->mapToGlobal(p);
  };
  // Whether the menu is up (closing it when it is).
  auto menuShown = [&] {
    QWidget* shown = menu->MenuWidget();
    const bool up = shown && shown->isVisible();
    if (shown) shown->close();
    return up;
  };
  int arrowEvents = 0;
  grid->OnTitleArrowMenuEvent = [&](rtl::TObject* sender) {
    EXPECT_EQ(sender, grid.get());
    ++arrowEvents;
  };

  const QPoint at = rightPress(2, 0);
  ASSERT_NE(menu->MenuWidget(), nullptr);
  EXPECT_EQ(menu->MenuWidget()->pos(), at);
  EXPECT_EQ(menu->PopupComponent(), grid.get());
  EXPECT_TRUE(menuShown());
  // The corner takes the arrow's event instead, while it has one.
  rightPress(0, 0);
  EXPECT_EQ(arrowEvents, 1);
  EXPECT_FALSE(menuShown());
  grid->OnTitleArrowMenuEvent = nullptr;
  rightPress(0, 0);
  EXPECT_TRUE(menuShown());
  // Data rows, and titles without the indicator, bring up nothing.
  rightPress(2, 2);
  EXPECT_FALSE(menuShown());
  SetOption(ui::dgIndicator, false);
  rightPress(1, 0);
  EXPECT_FALSE(menuShown());
  EXPECT_EQ(arrowEvents, 1);

  delete menu;
  EXPECT_EQ(grid->TitlePopup(), nullptr);
}

TEST_F(ChooserTest, DatabaseModeListsFieldsInFieldOrderAndAppliesTicksOnOk) {
  grid->Columns()->Items(3)->SetVisible(false);  // Temperature hidden
  // Not listed: a column without a field and a second column of a field.
  AddColumn("REMARK", "Remark");
  AddColumn("DANE1", "Moisture again");
  grid->Columns()->Items(4)->SetIndex(0);
  Choose([&](TfrmSelectColumn* f) {
    EXPECT_EQ(f->Caption(), QStringLiteral("Select columns"));
    EXPECT_EQ(f->ButtonOK->Caption(), QStringLiteral("&OK"));
    // Placed at the corner cell's bottom-left corner, one pixel down.
    const gfx::TRect corner = grid->CellRect(0, 0);
    const gfx::TPoint at = grid->ClientToScreen(gfx::Point(corner.Left, corner.Bottom + 1));
    EXPECT_EQ(f->Widget()->geometry().topLeft(), QPoint(at.X, at.Y));
    EXPECT_EQ(Items(f), (QStringList{"idwyn", "Date", "Moisture", "-Temperature"}));
    EXPECT_FALSE(f->cbWithFieldName->Visible()) << "no field-name option text";
    EXPECT_EQ(f->clbList->ItemIndex(), 0);
    // Room for six items at least; the list shows whole items.
    EXPECT_EQ(f->clbList->ClientHeight() % f->clbList->ItemHeight(), 0);
    EXPECT_GE(f->clbList->ClientHeight(), 6 * f->clbList->ItemHeight());
    ClickCheck(f, 1);  // Date off
    ClickCheck(f, 3);  // Temperature on
    f->clbList->SetItemIndex(2);
    Key(f, Qt::Key_Space);  // Moisture off
    EXPECT_EQ(Items(f), (QStringList{"idwyn", "-Date", "-Moisture", "Temperature"}));
    PressOk(f);
  });
  // The listed columns take the list's (field) order and its ticks; the
  // others follow in their order.
  EXPECT_EQ(GridColumns(),
            (QStringList{"IDWYN", "-DATACZAS", "-DANE1", "DANE2", "REMARK", "DANE1"}));
  EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(ChooserTest, EscapeAndClosingWithoutOkApplyNothing) {
  const QStringList before = GridColumns();
  Choose([&](TfrmSelectColumn* f) {
    ClickCheck(f, 0);
    ClickCheck(f, 2);
    EXPECT_EQ(Items(f), (QStringList{"-idwyn", "Date", "-Moisture", "Temperature"}));
    Key(f, Qt::Key_Escape);
    EXPECT_EQ(f->ModalResult(), ui::mrCancel);
  });
  EXPECT_EQ(GridColumns(), before);
  Choose([&](TfrmSelectColumn* f) {
    ClickCheck(f, 1);
    f->Close();
  });
  EXPECT_EQ(GridColumns(), before);
}

TEST_F(ChooserTest, TheLastVisibleColumnCannotBeUnticked) {
  Choose([&](TfrmSelectColumn* f) {
    for (int i = 0; i < 3; ++i) ClickCheck(f, i);
    EXPECT_TRUE(warnings.isEmpty());
    ClickCheck(f, 3);  // the last ticked one
    EXPECT_EQ(warnings, QStringList{"At least one column must be visible!"});
    EXPECT_EQ(Items(f), (QStringList{"-idwyn", "-Date", "-Moisture", "Temperature"}));
    // Space on the only ticked item: refused the same way.
    Key(f, Qt::Key_Space);
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_TRUE(f->clbList->Checked(3));
    PressOk(f);
  });
  EXPECT_EQ(GridColumns(), (QStringList{"-IDWYN", "-DATACZAS", "-DANE1", "DANE2"}));
}

TEST_F(ChooserTest, FieldNamesShowBehindDifferingTitlesWhileTheOptionIsTicked) {
  grid->SelectColumnsDialogStrings()->SetRealNamesOption(QStringLiteral("Field names"));
  grid->SelectColumnsDialogStrings()->SetNoSelectionWarning(QStringLiteral("Keep one!"));
  Choose([&](TfrmSelectColumn* f) {
    EXPECT_TRUE(f->cbWithFieldName->Visible());
    EXPECT_EQ(f->cbWithFieldName->Caption(), QStringLiteral("Field names"));
    EXPECT_EQ(f->Warning(), QStringLiteral("Keep one!"));
    ClickCheck(f, 0);  // unapplied: the rebuild drops it
    ClickBox(f);
    EXPECT_EQ(Items(f),
              (QStringList{"idwyn", "Date [DATACZAS]", "Moisture [DANE1]", "Temperature [DANE2]"}));
    ClickBox(f);
    EXPECT_EQ(Items(f), (QStringList{"idwyn", "Date", "Moisture", "Temperature"}));
    Key(f, Qt::Key_Escape);
  });
}

TEST_F(ChooserTest, GridModeReordersByKeysAndByDragging) {
  grid->SetSelectColumn(controls::scGrid);
  Choose([&](TfrmSelectColumn* f) {
    ASSERT_TRUE(f->CanReorder());
    EXPECT_EQ(Items(f), (QStringList{"Moisture", "idwyn", "Date", "Temperature"}));
    // Ctrl+Up with the first item selected: nothing moves.
    Key(f, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(f->clbList->Items(0), QStringLiteral("Moisture"));
    // Moisture and Date selected, one place down together.
    ClickText(f, 2, Qt::ControlModifier);
    Key(f, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Items(f), (QStringList{"idwyn", "Moisture", "Temperature", "Date"}));
    EXPECT_TRUE(f->clbList->Selected(1));
    EXPECT_TRUE(f->clbList->Selected(3));
    // The last item is selected: Ctrl+Down is refused and consumed.
    Key(f, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Items(f), (QStringList{"idwyn", "Moisture", "Temperature", "Date"}));
    // Drag idwyn below Temperature: one step per 100 ms.
    ClickText(f, 0);
    ASSERT_EQ(f->clbList->SelCount(), 1);
    QWidget* view = View(f);
    Press(view, InItem(f, 0, 60));
    DragTo(view, InItem(f, 1, 60));
    DragTo(view, InItem(f, 2, 60));
    Release(view, InItem(f, 2, 60));
    EXPECT_EQ(Items(f), (QStringList{"Moisture", "Temperature", "idwyn", "Date"}));
    EXPECT_EQ(f->clbList->ItemIndex(), 2);
    // A press on a check box ticks and never drags.
    Press(view, InItem(f, 3, 4));
    DragTo(view, InItem(f, 0, 4));
    Release(view, InItem(f, 0, 4));
    EXPECT_EQ(Items(f), (QStringList{"Moisture", "Temperature", "idwyn", "-Date"}));
    PressOk(f);
  });
  EXPECT_EQ(GridColumns(), (QStringList{"DANE1", "DANE2", "IDWYN", "-DATACZAS"}));
}

TEST_F(ChooserTest, DatabaseModeNeverDrags) {
  Choose([&](TfrmSelectColumn* f) {
    EXPECT_FALSE(f->CanReorder());
    QWidget* view = View(f);
    Press(view, InItem(f, 0, 60));
    DragTo(view, InItem(f, 2, 60));
    Release(view, InItem(f, 2, 60));
    Key(f, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Items(f), (QStringList{"idwyn", "Date", "Moisture", "Temperature"}));
    Key(f, Qt::Key_Escape);
  });
}

TEST_F(ChooserTest, TextsComeFromTheWindowDescription) {
  ui::LoadFormText(grid.get(), QStringLiteral("object G: TUxDBGrid\n"
                                              "  SelectColumn = scGrid\n"
                                              "  SelectColumnsDialogStrings.Caption = 'Spalten'\n"
                                              "  SelectColumnsDialogStrings.OK = '&Gut'\n"
                                              "end\n"));
  EXPECT_EQ(grid->SelectColumn(), controls::scGrid);
  Choose([&](TfrmSelectColumn* f) {
    EXPECT_EQ(f->Caption(), QStringLiteral("Spalten"));
    EXPECT_EQ(f->ButtonOK->Caption(), QStringLiteral("&Gut"));
    Key(f, Qt::Key_Escape);
  });
}

}  // namespace
