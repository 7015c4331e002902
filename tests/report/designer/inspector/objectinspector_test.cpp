// The object inspector on a designer window (offscreen) over the program's
// moisture template, driven by Qt's own pointer and key events on its grid,
// its in-place edit and its value list.
#include "report/designer/inspector/objectinspector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/customdesigner.h"
#include "report/designer/inspector/propertydescriptions.h"
#include "report/designer/propeditors/propertylist.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/reportpage.h"
#include "report/widgets/reportdialogs.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;
using rtl::String;

namespace {

// A gauge that takes a level up to its own maximum: two of them with
// different maximums take a value one accepts and the other refuses.
class Gauge : public rtl::TComponent {
  RTL_CLASS(Gauge)
 public:
  Gauge() : rtl::TComponent(nullptr) {}
  int Level() const { return FLevel; }
  void SetLevel(int value) {
    if (value > Maximum) throw rtl::Exception(QStringLiteral("above the gauge's maximum"));
    FLevel = value;
  }
  int Maximum = 0;

 private:
  int FLevel = 0;
};

RTL_CLASS_INFO(Gauge, rtl::TComponent)
void Gauge::DescribeClass(rtl::TClassBuilder<Gauge>& c) {
  c.Property("Level", &Gauge::Level, &Gauge::SetLevel);
}

class HostDesigner : public TrptCustomDesigner {
 public:
  explicit HostDesigner(TrptReport* report) : TrptCustomDesigner(nullptr, report, false) {}
  void ShowCodeLine(int line, int) override { ShownLine = line; }
  int ShownLine = -1;
};

class ObjectInspector : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  static void SetUpTestSuite() {
    testsupport::App();
    rptStartLibrary();
    RegisterScriptCodeResources();
  }

  void SetUp() override {
    const QString path =
        QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    Report = std::make_unique<TrptReport>(nullptr);
    ASSERT_TRUE(Report->LoadFromFile(path, true));
    Record();
    Designer = new HostDesigner(Report.get());
    Designer->Units = duCM;
    Designer->SetBounds(0, 0, 320, 760);
    Inspector = new TrptObjectInspector(Designer);
    Inspector->SetParent(Designer);
    Inspector->SetAlign(ui::alClient);
    Inspector->OnModify = [this](rtl::TObject*) { ++Modifications; };
    Designer->Show();
    Settle();
  }

  void TearDown() override {
    delete Designer;
    Designer = nullptr;
    Report.reset();
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) ui::Application->ProcessMessages();
  }

  TrptComponent* Object(const char* name) const {
    TrptComponent* c = Report->FindObject(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  void Select(std::initializer_list<rtl::TObject*> objects) {
    TrptSelectedObjectsList& selection = Designer->SelectedObjects();
    selection.Clear();
    for (rtl::TObject* o : objects) selection.Add(o);
    Inspector->SetSelectedObjects(&selection);
    Settle();
  }

  int Row(const char* name) const {
    for (int i = 0; i < Inspector->RowCount(); ++i)
      if (Inspector->RowName(i) == QLatin1String(name)) return i;
    ADD_FAILURE() << "no row " << name;
    return -1;
  }

  // The first row of that name, or -1.
  int FindRow(const char* name) const {
    for (int i = 0; i < Inspector->RowCount(); ++i)
      if (Inspector->RowName(i) == QLatin1String(name)) return i;
    return -1;
  }

  // The middle of a row's name or value cell in the grid.
  QPoint Cell(int row, bool value, int dx = 20) const {
    const int y = row * Inspector->RowHeight() + Inspector->RowHeight() / 2;
    return QPoint(value ? Inspector->SplitterPos() + dx : dx, y);
  }

  QWidget* Grid() const { return Inspector->PB->Widget(); }
  QWidget* Edit() const { return Inspector->Edit1->Widget(); }

  void Click(QPoint p) {
    QTest::mouseClick(Grid(), Qt::LeftButton, Qt::NoModifier, p);
    Settle();
  }

  // Makes a row current with a click on its name, types into the edit and
  // presses Enter.
  void Type(const char* row, const QString& text) {
    Click(Cell(Row(row), false));
    ASSERT_TRUE(Inspector->Edit1->Visible());
    QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit(), text);
    QTest::keyClick(Edit(), Qt::Key_Return);
    Settle();
  }

  // Opens the row's value list and clicks the item with that text.
  void Pick(const char* row, const QString& item) {
    Click(Cell(Row(row), false));
    ASSERT_TRUE(Inspector->ComboPanel->Visible());
    QTest::mouseClick(Inspector->ComboBtn->Widget(), Qt::LeftButton);
    Settle();
    ASSERT_NE(Inspector->FPopupLB, nullptr);
    ui::TListBox* list = Inspector->FPopupLB;
    const int index = list->Items()->IndexOf(item);
    ASSERT_GE(index, 0) << item.toStdString();
    auto* widget = qobject_cast<QListWidget*>(list->Widget());
    ASSERT_NE(widget, nullptr);
    const QRect r = widget->visualItemRect(widget->item(index));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    Settle();
  }

  std::unique_ptr<TrptReport> Report;
  HostDesigner* Designer = nullptr;
  TrptObjectInspector* Inspector = nullptr;
  int Modifications = 0;
};

TEST_F(ObjectInspector, NothingSelectedShowsNoRowsAndNoEdit) {
  Select({});
  EXPECT_EQ(Inspector->RowCount(), 0);
  EXPECT_EQ(Inspector->ItemIndex(), -1);
  EXPECT_FALSE(Inspector->Edit1->Visible());
  EXPECT_FALSE(Inspector->EditPanel->Visible());
  EXPECT_FALSE(Inspector->ComboPanel->Visible());
}

TEST_F(ObjectInspector, TypedSizesAreStoredInPixels) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  struct Case {
    const char* name;
    TrptDesignerUnits units;
    const char* typed;
    double left;
  };
  const Case cases[] = {
      {"centimetres", duCM, "3", 113.38582677},
      {"centimetres with a comma", duCM, "2,5", 94.48818898},
      {"millimetre fraction", duCM, "0.1", 3.77952756},
      {"inches", duInches, "1.5", 144},
      {"pixels", duPixels, "33", 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Designer->Units = c.units;
    const int before = Modifications;
    Type("Left", QString::fromLatin1(c.typed));
    EXPECT_NEAR(double(memo->Left()), c.left, 1e-6);
    EXPECT_EQ(Modifications, before + 1);
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ObjectInspector, ABadValueIsRefusedWithTheRowsNameAndTheEditShowsTheOldValue) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  const long double left = memo->Left();
  const int before = Modifications;
  Type("Left", QStringLiteral("three"));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.front().startsWith(QStringLiteral("Left: ")))
      << Messages.front().toStdString();
  EXPECT_EQ(memo->Left(), left);
  EXPECT_EQ(Inspector->Edit1->Text(), Inspector->RowValue(Row("Left")));
  EXPECT_EQ(Modifications, before);
}

TEST_F(ObjectInspector, ValueListPicksAnEnumerationAndAField) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  Pick("HAlign", QStringLiteral("haCenter"));
  EXPECT_EQ(memo->HAlign(), haCenter);
  EXPECT_EQ(Inspector->Edit1->Text(), QStringLiteral("haCenter"));
  Pick("Color", QStringLiteral("clYellow"));
  EXPECT_EQ(memo->Color(), gfx::clYellow);
  EXPECT_GE(Modifications, 2);
}

// A value the list does not hold (a colour of no name): the list opens
// with no item picked and stays open until the user picks one, and once
// picked the designer's window has the keys back in the inspector's edit.
TEST_F(ObjectInspector, AValueListOverAValueItDoesNotHoldWaitsForThePick) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  memo->SetColor(gfx::TColor(0x123456));
  Select({memo});
  Designer->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Designer->Widget()));
  Click(Cell(Row("Color"), false));
  const int before = Modifications;
  QTest::mouseClick(Inspector->ComboBtn->Widget(), Qt::LeftButton);
  Settle();
  ASSERT_NE(Inspector->FPopupLB, nullptr);
  QWidget* list = Inspector->FPopupLB->Widget();
  ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
  Settle();
  ASSERT_NE(Inspector->FPopupLB, nullptr) << "the list closed by itself";
  EXPECT_TRUE(list->hasFocus());
  EXPECT_EQ(Inspector->FPopupLB->ItemIndex(), -1);
  EXPECT_EQ(memo->Color(), gfx::TColor(0x123456));
  EXPECT_EQ(Modifications, before);

  auto* widget = qobject_cast<QListWidget*>(list);
  const int index = Inspector->FPopupLB->Items()->IndexOf(QStringLiteral("clYellow"));
  ASSERT_GE(index, 0);
  widget->scrollToItem(widget->item(index));
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                    widget->visualItemRect(widget->item(index)).center());
  Settle();
  EXPECT_EQ(memo->Color(), gfx::clYellow);
  EXPECT_EQ(Modifications, before + 1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Designer->Widget()));
  EXPECT_EQ(QApplication::focusWidget(), Edit());
}

TEST_F(ObjectInspector, TheColourListDrawsASwatchOfEachColour) {
  Select({Object("Memo7")});
  Click(Cell(Row("Color"), false));
  QTest::mouseClick(Inspector->ComboBtn->Widget(), Qt::LeftButton);
  Settle();
  ASSERT_NE(Inspector->FPopupLB, nullptr);
  auto* widget = qobject_cast<QListWidget*>(Inspector->FPopupLB->Widget());
  ASSERT_NE(widget, nullptr);
  struct Case {
    const char* name;
    QColor color;
  };
  for (const Case& c :
       {Case{"clRed", Qt::red}, Case{"clBlue", Qt::blue}, Case{"clLime", Qt::green}}) {
    SCOPED_TRACE(c.name);
    const int index = Inspector->FPopupLB->Items()->IndexOf(QString::fromLatin1(c.name));
    ASSERT_GE(index, 0);
    widget->scrollToItem(widget->item(index));
    Settle();
    const QRect r = widget->visualItemRect(widget->item(index));
    const QImage picture = widget->viewport()->grab(r).toImage();
    // The swatch fills the square at the item's left end.
    EXPECT_EQ(picture.pixelColor(r.height() / 2, r.height() / 2).rgb(), c.color.rgb());
  }
  Inspector->FPopupForm->Close();
  Settle();
}

TEST_F(ObjectInspector, APressOnABooleansBoxTogglesItWithoutMakingItCurrent) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  const int current = Inspector->ItemIndex();
  const int row = Row("WordWrap");
  const bool before = memo->WordWrap();
  Click(Cell(row, true, 5));
  EXPECT_NE(memo->WordWrap(), before);
  EXPECT_EQ(Inspector->ItemIndex(), current);
  Click(Cell(row, true, 5));
  EXPECT_EQ(memo->WordWrap(), before);
  EXPECT_EQ(Modifications, 2);
}

TEST_F(ObjectInspector, ExpandingASubObjectShowsItsRowsAndKeysMove) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  const int rows = Inspector->RowCount();
  const int font = Row("Font");
  // The expand box sits at the start of the name cell.
  Click(QPoint(5, Cell(font, false).y()));
  EXPECT_GT(Inspector->RowCount(), rows);
  EXPECT_EQ(Inspector->RowName(font + 1), QStringLiteral("Charset"));
  // Down walks into the nested rows; Esc reverts what was typed.
  QTest::keyClick(Edit(), Qt::Key_Down);
  EXPECT_EQ(Inspector->ItemIndex(), font + 1);
  QTest::keyClicks(Edit(), QStringLiteral("99"));
  QTest::keyClick(Edit(), Qt::Key_Escape);
  EXPECT_EQ(Inspector->Edit1->Text(), Inspector->RowValue(font + 1));
  // A double click on the row folds it again.
  Click(QPoint(5, Cell(font, false).y()));
  EXPECT_EQ(Inspector->RowCount(), rows);
  // Page Down near the end makes the last row current.
  Inspector->SetItemIndex(Inspector->RowCount() - 2);
  QTest::keyClick(Edit(), Qt::Key_PageDown);
  EXPECT_EQ(Inspector->ItemIndex(), Inspector->RowCount() - 1);
}

// Expanding a row puts its sub-object's rows right under it and leaves
// every other row where the order had it; collapsing takes exactly those
// rows away again. The row expanded or collapsed stays the current one,
// however deep it sits.
TEST_F(ObjectInspector, ExpandingAndCollapsingKeepTheCurrentRowAndTheOrder) {
  Select({Object("Memo7")});
  auto names = [this] {
    QStringList all;
    for (int i = 0; i < Inspector->RowCount(); ++i) all << Inspector->RowName(i);
    return all;
  };
  // A click on the expand box of a row at `level`; the row is current after
  // it and the rows around it are as before with the sub-object's rows
  // (or without them) in between.
  auto flip = [&](int row, int level) {
    const QStringList before = names();
    const String name = Inspector->RowName(row);
    TrptPropertyItem* item = Inspector->RowItem(row);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->SubProperty(), nullptr) << name.toStdString();
    const bool expanding = !item->FExpanded;
    Click(QPoint(level * 12 + 5, Cell(row, false).y()));
    const QStringList after = names();
    EXPECT_EQ(Inspector->ItemIndex(), row) << name.toStdString();
    EXPECT_EQ(Inspector->RowName(row), name);
    const QStringList& longer = expanding ? after : before;
    const QStringList& shorter = expanding ? before : after;
    const qsizetype added = longer.size() - shorter.size();
    ASSERT_GE(added, item->SubProperty()->Count()) << name.toStdString();
    EXPECT_EQ(longer.mid(0, row + 1), shorter.mid(0, row + 1));
    EXPECT_EQ(longer.mid(row + 1 + added), shorter.mid(row + 1));
    // The sub-object's own rows in their order, each followed by the rows
    // of a sub-object of its own that is open.
    const QStringList between = longer.mid(row + 1, added);
    qsizetype at = 0;
    for (int i = 0; i < item->SubProperty()->Count(); ++i) {
      const String sub = item->SubProperty()->Items(i)->Editor()->GetName();
      at = between.indexOf(sub, at);
      ASSERT_GE(at, 0) << sub.toStdString() << " under " << name.toStdString();
      ++at;
    }
    EXPECT_EQ(between.value(0), item->SubProperty()->Items(0)->Editor()->GetName());
  };
  const QStringList start = names();
  flip(Row("Font"), 0);
  flip(Row("Frame"), 0);
  // A sub-object inside the frame: its rows one level deeper.
  const int frame = Row("Frame");
  int nested = -1;
  for (int i = frame + 1; i < Inspector->RowCount() && nested < 0; ++i)
    if (TrptPropertyItem* item = Inspector->RowItem(i); item && item->SubProperty()) nested = i;
  ASSERT_GT(nested, frame) << "the frame has a line of its own";
  flip(nested, 1);
  // Folding the font leaves the frame's rows open and in place; folding
  // the frame takes its open line with it.
  flip(Row("Font"), 0);
  flip(Row("Frame"), 0);
  EXPECT_EQ(names(), start);
}

TEST_F(ObjectInspector, TheFontDialogMakesTheFontBold) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo8"));
  Select({memo});
  Click(Cell(Row("Font"), false));
  ASSERT_TRUE(Inspector->EditPanel->Visible());
  auto old = ui::SetFontDialogHook([](ui::TFontDialog& dialog) {
    dialog.Font()->SetStyle({gfx::fsBold});
    return true;
  });
  QTest::mouseClick(Inspector->EditBtn->Widget(), Qt::LeftButton);
  Settle();
  ui::SetFontDialogHook(old);
  EXPECT_TRUE(memo->Font()->Style().Contains(gfx::fsBold));
  EXPECT_EQ(Modifications, 1);
}

TEST_F(ObjectInspector, TwoObjectsShareOneColourAndHaveNoNameRow) {
  auto* a = static_cast<TrptMemoView*>(Object("Memo7"));
  auto* b = static_cast<TrptMemoView*>(Object("Memo9"));
  Select({a, b});
  for (int i = 0; i < Inspector->RowCount(); ++i)
    EXPECT_NE(Inspector->RowName(i), QStringLiteral("Name"));
  Type("Color", QStringLiteral("clRed"));
  EXPECT_EQ(a->Color(), gfx::clRed);
  EXPECT_EQ(b->Color(), gfx::clRed);
  EXPECT_EQ(Modifications, 1);
}

TEST_F(ObjectInspector, TheSamePropertyStaysCurrentFromObjectToObject) {
  Select({Object("Memo7")});
  Click(Cell(Row("Font"), false));
  Select({Object("Memo9")});
  EXPECT_EQ(Inspector->RowName(Inspector->ItemIndex()), QStringLiteral("Font"));
  // The report has no font: its first row is current.
  Select({Report.get()});
  EXPECT_EQ(Inspector->ItemIndex(), 0);
  Select({Object("Memo8")});
  EXPECT_EQ(Inspector->RowName(Inspector->ItemIndex()), QStringLiteral("Font"));
}

// The handler is written in the report's own script language: its heading
// in that language's words, the caret sent into its body.
TEST_F(ObjectInspector, ADoubleClickOnAnEventWritesItsHandlerInTheReportsLanguage) {
  struct Case {
    const char* language;
    const char* script;  // empty: the language's empty program
    const char* heading;
  };
  const Case cases[] = {
      {"PascalScript", "", "procedure Memo7OnBeforePrint(Sender: TrptComponent);"},
      {"R++Everaz", "", "void Memo7OnBeforePrint(TrptComponent Sender)"},
      {"ZudivIdurev", "dim x\r\nx = 1", "sub Memo7OnBeforePrint(Sender)"},
      {"JScript", "var x;\r\nx = 1;", "function Memo7OnBeforePrint(Sender)"},
  };
  TrptComponent* memo = Object("Memo7");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    rtl::SetStrProp(memo, QStringLiteral("OnBeforePrint"), String());
    Report->SetScriptLanguage(QString::fromLatin1(c.language));
    rtl::TStrings& code = *Designer->Code();
    if (*c.script)
      code.SetText(QString::fromLatin1(c.script));
    else
      FillEmptyScript(code, Report->ScriptLanguage());
    Designer->ShownLine = -1;
    const int before = Modifications;
    Select({memo});
    Inspector->SetTab(1);
    const int row = Row("OnBeforePrint");
    QTest::mouseClick(Grid(), Qt::LeftButton, Qt::NoModifier, Cell(row, true));
    QTest::mouseClick(Edit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Settle();
    const int heading = code.IndexOf(QString::fromLatin1(c.heading));
    ASSERT_GE(heading, 0) << code.Text().toStdString();
    EXPECT_GT(Designer->ShownLine, heading);
    EXPECT_LT(Designer->ShownLine, code.Count());
    EXPECT_EQ(rtl::GetStrProp(memo, QStringLiteral("OnBeforePrint")),
              QStringLiteral("Memo7OnBeforePrint"));
    EXPECT_EQ(Inspector->RowValue(row), QStringLiteral("Memo7OnBeforePrint"));
    EXPECT_EQ(Modifications, before + 1);
    Inspector->SetTab(0);
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
}

// Every kind of row typed: a good value is taken and shown; a bad one is
// refused in a box naming the row, the object and the row keep the old
// value and nothing counts as a change.
TEST_F(ObjectInspector, EveryKindOfRowTakesAGoodValueAndRefusesABadOneByName) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  struct Case {
    const char* kind;
    int tab;
    const char* under;  // the row to open first for a nested row
    const char* row;
    const char* good;
    const char* shown;
    const char* bad;
  };
  const Case cases[] = {
      {"integer", 0, "", "Tag", "42", "42", "4x2"},
      {"length in centimetres", 0, "", "Left", "2,5", "2.50", "2..5"},
      {"string", 0, "", "Name", "Moisture", "Moisture", "Memo9"},
      {"enumeration", 0, "", "HAlign", "haRight", "haRight", "haMiddle"},
      {"colour", 0, "", "Color", "$0000FF00", "clLime", "clBanana"},
      {"event", 1, "", "OnBeforePrint", "MoisturePrint", "MoisturePrint", "Moisture print"},
      {"member of a set", 0, "Visibility", "vsExport", "False", "False", "maybe"},
      {"number of a sub-object", 0, "Font", "Size", "14", "14", "big"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Inspector->SetTab(c.tab);
    Settle();
    if (*c.under && FindRow(c.row) < 0) Click(QPoint(5, Cell(Row(c.under), false).y()));
    ASSERT_GE(FindRow(c.row), 0) << c.row;
    Messages.clear();
    int before = Modifications;
    Type(c.row, QString::fromLatin1(c.good));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Inspector->RowValue(Row(c.row)), QString::fromLatin1(c.shown));
    EXPECT_EQ(Modifications, before + 1);

    before = Modifications;
    const QString saved = Inspector->RowValue(Row(c.row));
    Type(c.row, QString::fromLatin1(c.bad));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.front().startsWith(QString::fromLatin1(c.row) + QStringLiteral(": ")))
        << Messages.front().toStdString();
    EXPECT_EQ(Inspector->RowValue(Row(c.row)), saved);
    EXPECT_EQ(Inspector->Edit1->Text(), saved);
    EXPECT_EQ(Modifications, before);
  }
  Inspector->SetTab(0);
  // What the rows showed is what the object holds.
  EXPECT_EQ(memo->Name(), QStringLiteral("Moisture"));
  EXPECT_EQ(rtl::GetOrdProp(memo, QStringLiteral("Tag")), 42);
  EXPECT_NEAR(double(memo->Left()), 94.48818898, 1e-6);
  EXPECT_EQ(memo->HAlign(), haRight);
  EXPECT_EQ(memo->Color(), gfx::clLime);
  EXPECT_EQ(rtl::GetStrProp(memo, QStringLiteral("OnBeforePrint")),
            QStringLiteral("MoisturePrint"));
  EXPECT_FALSE(memo->Visibility().Contains(vsExport));
  EXPECT_EQ(memo->Font()->Size(), 14);
}

// Two objects, one of which refuses the value: the one that took it first
// gets its old value back, the refusal is named, and nothing counts as a
// change.
TEST_F(ObjectInspector, AValueOneSelectedObjectRefusesChangesNoneAndIsNamed) {
  Gauge roomy, tight;
  roomy.Maximum = 10;
  tight.Maximum = 5;
  roomy.SetLevel(1);
  tight.SetLevel(1);
  Select({&roomy, &tight});
  ASSERT_EQ(Inspector->RowValue(Row("Level")), QStringLiteral("1"));
  const int before = Modifications;
  Type("Level", QStringLiteral("7"));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages.front(), QStringLiteral("Level: above the gauge's maximum"));
  EXPECT_EQ(roomy.Level(), 1);
  EXPECT_EQ(tight.Level(), 1);
  EXPECT_EQ(Inspector->Edit1->Text(), QStringLiteral("1"));
  EXPECT_EQ(Modifications, before);
  // A value both take reaches both.
  Type("Level", QStringLiteral("4"));
  EXPECT_EQ(roomy.Level(), 4);
  EXPECT_EQ(tight.Level(), 4);
  EXPECT_EQ(Modifications, before + 1);
  Select({});
}

// An object freed while the inspector shows it and lists it in its combo:
// no row reads it, the combo no longer offers it, and rows built again
// describe only the objects still there.
TEST_F(ObjectInspector, AnObjectFreedWhileShownLeavesNoRowEntryOrSelection) {
  TrptComponent* kept = Object("Memo9");
  auto* fresh = new TrptMemoView(Report.get());
  fresh->SetParent(kept->Parent());
  fresh->SetName(QStringLiteral("Fresh"));
  rtl::TList listed;
  listed.Add(fresh);
  listed.Add(kept);
  Inspector->SetObjects(&listed);
  Select({fresh, kept});
  ASSERT_GT(Inspector->RowCount(), 0);
  ASSERT_GE(Inspector->ObjectsCB->IndexOf(QStringLiteral("Fresh: TrptMemoView")), 0);
  const int entry = Inspector->ObjectsCB->IndexOf(QStringLiteral("Fresh: TrptMemoView"));
  delete fresh;
  EXPECT_EQ(Inspector->RowCount(), 0);
  Inspector->PB->Repaint();
  // Its entry, still in the list that was open, picks nothing.
  ASSERT_GE(entry, 0);
  Inspector->ObjectsCB->Select(entry);
  Settle();
  EXPECT_EQ(Inspector->RowCount(), 0);
  // Built again: the object left is shown alone, with its name, and the
  // combo offers only what is there.
  Inspector->UpdateProperties();
  ASSERT_GE(FindRow("Name"), 0);
  EXPECT_EQ(Inspector->RowValue(Row("Name")), QStringLiteral("Memo9"));
  EXPECT_EQ(Inspector->ObjectsCB->IndexOf(QStringLiteral("Fresh: TrptMemoView")), -1);
  EXPECT_GE(Inspector->ObjectsCB->IndexOf(QStringLiteral("Memo9: TrptMemoView")), 0);
  // Picking the entry left in the combo shows it.
  Inspector->ObjectsCB->Select(
      Inspector->ObjectsCB->IndexOf(QStringLiteral("Memo9: TrptMemoView")));
  Settle();
  EXPECT_EQ(Inspector->RowValue(Row("Name")), QStringLiteral("Memo9"));
}

TEST_F(ObjectInspector, TheDescriptionPanelNamesAndDescribesTheCurrentRow) {
  Select({Object("Memo7")});
  struct Case {
    const char* row;
    const char* description;
  };
  const Case cases[] = {
      {"Color", "Color of the object"},
      {"WordWrap", "Determines if the text is wrapped at the object's right edge"},
      {"AllowMirrorMode", "Determines if the object is mirrored with the page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Click(Cell(Row(c.row), false));
    EXPECT_EQ(Inspector->PropL->Caption(), QString::fromLatin1(c.row));
    EXPECT_EQ(Inspector->DescrL->Caption(), QString::fromLatin1(c.description));
  }
  // A class that words a property its own way: the font's colour.
  Click(QPoint(5, Cell(Row("Font"), false).y()));
  int fontColor = -1;
  for (int i = Row("Font") + 1; i < Inspector->RowCount() && fontColor < 0; ++i)
    if (Inspector->RowName(i) == QLatin1String("Color")) fontColor = i;
  ASSERT_GE(fontColor, 0);
  Click(Cell(fontColor, false, 40));
  EXPECT_EQ(Inspector->ItemIndex(), fontColor);
  EXPECT_EQ(Inspector->DescrL->Caption(), QStringLiteral("Color of the font"))
      << Inspector->DescrL->Caption().toStdString();
  // A name the table has no text for comes back as the key it was looked
  // up by (every property the inspector lists has a text).
  EXPECT_EQ(rptPropertyDescription(Object("Memo7"), QStringLiteral("NoSuchProperty")),
            QStringLiteral("propNoSuchProperty"));
}

TEST_F(ObjectInspector, TypingAndLeavingWritesTheValue) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  Click(Cell(Row("Tag"), false));
  QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Edit(), QStringLiteral("42"));
  Inspector->CommitEdit();
  EXPECT_EQ(rtl::GetOrdProp(memo, QStringLiteral("Tag")), 42);
}

TEST_F(ObjectInspector, DraggingTheSplitterStopsShortOfTheEdges) {
  Select({Object("Memo7")});
  const int y = Cell(0, false).y();
  const int width = Inspector->PB->Width();
  QTest::mouseMove(Grid(), QPoint(Inspector->SplitterPos() - 1, y));
  QMouseEvent move(QEvent::MouseMove, QPointF(Inspector->SplitterPos() - 1, y),
                   Grid()->mapToGlobal(QPointF(Inspector->SplitterPos() - 1, y)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Grid(), &move);
  QTest::mousePress(Grid(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(Inspector->SplitterPos() - 1, y));
  for (int x : {width - 10, 5}) {
    QMouseEvent drag(QEvent::MouseMove, QPointF(x, y), Grid()->mapToGlobal(QPointF(x, y)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Grid(), &drag);
    EXPECT_GT(Inspector->SplitterPos(), 30);
    EXPECT_LT(Inspector->SplitterPos(), width - 30);
  }
  QTest::mouseRelease(Grid(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
}

TEST_F(ObjectInspector, NamedNumbersArePickedTypedAndABadOneIsNamed) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  Select({memo});
  // The font's rows open below it.
  Click(QPoint(5, Cell(Row("Font"), false).y()));
  Pick("Cursor", QStringLiteral("crHandPoint"));
  EXPECT_EQ(memo->Cursor(), -21);
  Pick("Charset", QStringLiteral("GREEK_CHARSET"));
  EXPECT_EQ(int(memo->Font()->Charset()), 161);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
  struct Case {
    const char* row;
    const char* typed;
    const char* shown;  // empty: refused
  };
  const Case cases[] = {
      {"Cursor", "-11", "crHourGlass"}, {"Charset", "204", "RUSSIAN_CHARSET"},
      {"Cursor", "crBanana", ""},       {"Charset", "CYRILLIC", ""},
      {"Charset", "256", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.typed);
    Messages.clear();
    const int cursor = memo->Cursor();
    const int charset = memo->Font()->Charset();
    const int before = Modifications;
    const QString old = Inspector->RowValue(Row(c.row));
    Type(c.row, QString::fromLatin1(c.typed));
    if (*c.shown) {
      EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(Inspector->RowValue(Row(c.row)), QString::fromLatin1(c.shown));
      EXPECT_EQ(Modifications, before + 1);
      continue;
    }
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.front().startsWith(QString::fromLatin1(c.row) + QStringLiteral(": ")))
        << Messages.front().toStdString();
    EXPECT_EQ(memo->Cursor(), cursor);
    EXPECT_EQ(int(memo->Font()->Charset()), charset);
    EXPECT_EQ(Inspector->RowValue(Row(c.row)), old);
    EXPECT_EQ(Inspector->Edit1->Text(), old);
    EXPECT_EQ(Modifications, before);
  }
}

// A window too short for a text object's rows: the grid scrolls to the
// rows below with the wheel, and a row made current below the fold is
// brought into view with its edit.
TEST_F(ObjectInspector, AShortWindowScrollsToEveryRow) {
  Designer->SetBounds(0, 0, 320, 260);
  Select({Object("Memo7")});
  ui::TScrollBox* box = Inspector->Box;
  const int rows = Inspector->RowCount() * Inspector->RowHeight();
  ASSERT_GT(rows, box->ClientHeight());
  QScrollBar* vertical = qobject_cast<QScrollArea*>(box->Widget())->verticalScrollBar();
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->maximum(), rows - box->ClientHeight());
  // The wheel turned down over the grid.
  const QPointF at(20, 20);
  QWheelEvent wheel(at, Grid()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Grid(), &wheel);
  EXPECT_EQ(box->VertPosition(), Inspector->RowHeight());
  // The last row current: it and its edit are in view.
  Inspector->SetItemIndex(Inspector->RowCount() - 1);
  Settle();
  EXPECT_EQ(box->VertPosition(), rows - box->ClientHeight());
  EXPECT_TRUE(Inspector->Edit1->Visible());
}

}  // namespace
