// The lookup list over the results database: the objects table is the
// lookup dataset, a result's DANE3 column holds the chosen object's number.
// Real key presses, clicks and wheel turns go to the list's window.
#include "controls/uxdblookup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

#include "platform/db/errors.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "support/uxclexceptions.h"
#include "tests/controls/controlstest.h"

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using controls::TUxDBLookupList;

// Objects in name order: Barley 2, Buckwheat 7, Maize 5, Millet 6, Oats 3,
// Rye 4, Sorghum 8, Spelt 9, Triticale 10, Wheat 1.
const char* const kObjects[] = {"2, 'Barley'",  "3, 'Oats'",   "4, 'Rye'",
                                "5, 'Maize'",   "6, 'Millet'", "7, 'Buckwheat'",
                                "8, 'Sorghum'", "9, 'Spelt'",  "10, 'Triticale'"};

std::uint32_t g_Tick = 100000;

class LookupTest : public controlstest::DatabaseSuite<12> {
 protected:
  static void SetUpTestSuite() {
    // Results 1 to 12 carry DANE3 = 1 to 12; 11 and 12 name no object.
    DatabaseSuite::SetUpTestSuite();
    for (const char* o : kObjects)
      database->Connection().ExecSQL(
          QStringLiteral("insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV) values (%1)")
              .arg(QString::fromLatin1(o).replace(QLatin1String(", '"),
                                                  QLatin1String(", 1, 1, '"))));
    savedTick = controls::TUxLookupControl::TickSource;
    controls::TUxLookupControl::TickSource = [] { return g_Tick; };
  }
  static void TearDownTestSuite() {
    controls::TUxLookupControl::TickSource = savedTick;
    DatabaseSuite::TearDownTestSuite();
  }

  void SetUp() override {
    controlstest::Errors().clear();
    database->Connection().ExecSQL(QStringLiteral("update WYNIKI set DANE3 = IDWYN"));
    results =
        database->OpenResults(QStringLiteral("select IDWYN, DANE3 from WYNIKI order by IDWYN"));
    objects = OpenObjects(QStringLiteral("select IDOB, NAZWA_DEV from OBIEKTY order by NAZWA_DEV"));
    dataSource = std::make_unique<db::TDataSource>();
    dataSource->SetDataSet(results.get());
    lookupSource = std::make_unique<db::TDataSource>();
    lookupSource->SetDataSet(objects.get());
    form = std::make_unique<ui::TForm>(nullptr);
    form->SetBounds(0, 0, 300, 300);
    list = new TUxDBLookupList(form.get());
    list->SetParent(form.get());
    list->SetItemHeight(16);
    list->SetBounds(10, 10, 200, 100);
    list->SetDataSource(dataSource.get());
    list->SetDataField(QStringLiteral("DANE3"));
    list->SetLookupSource(lookupSource.get());
    list->SetLookupField(QStringLiteral("IDOB"));
    list->SetLookupDisplay(QStringLiteral("NAZWA_DEV"));
    list->OnChange = [this](rtl::TObject*) { ++changes; };
    list->OnClick = [this](rtl::TObject*) { ++clicks; };
    form->Show();
    controlstest::ProcessEvents();
  }
  void TearDown() override {
    if (results->State() != db::dsBrowse) results->Cancel();
    form.reset();
    lookupSource.reset();
    dataSource.reset();
    objects.reset();
    results.reset();
    EXPECT_TRUE(controlstest::Errors().isEmpty())
        << controlstest::Errors().join(u'\n').toStdString();
  }

  std::unique_ptr<db::TFDQuery> OpenObjects(const QString& sql) {
    auto q = std::make_unique<db::TFDQuery>();
    q->SetConnection(&database->Connection());
    q->SQL.SetText(sql);
    q->Open();
    return q;
  }
  QWidget* W() const { return list->Widget(); }
  // The centre of a row (row 0 is the empty row when one is shown).
  QPoint Row(int row) const {
    const gfx::TRect r = list->ItemRect(row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Mouse(QEvent::Type type, QPoint p) {
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(p), W()->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
    QApplication::sendEvent(W(), &e);
  }
  void Click(QPoint p) {
    Mouse(QEvent::MouseButtonPress, p);
    Mouse(QEvent::MouseButtonRelease, p);
  }
  void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(W(), &e);
  }
  void Type(const QString& text) {
    for (QChar c : text) {
      g_Tick += 300;
      Key(Qt::Key_A + (c.toUpper().unicode() - u'A'), QString(c));
    }
  }
  void Wheel(int notches, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const QPointF p = Row(1);
    QWheelEvent e(p, W()->mapToGlobal(p), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, m,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(W(), &e);
  }
  QString Stored() const { return results->FieldByName(QStringLiteral("DANE3"))->AsString(); }
  QString Current() const { return objects->FieldByName(QStringLiteral("NAZWA_DEV"))->AsString(); }
  // The names on show, top to bottom, and the row painted selected.
  QStringList Shown() {
    QStringList out;
    const int top = list->TopRecord();
    const db::TBookmark b = objects->GetBookmark();
    objects->DisableControls();
    for (int i = 0; i < list->DataRowCount() && top + i < objects->RecordCount(); ++i) {
      objects->SetRecNo(top + i + 1);
      out << Current();
    }
    objects->GotoBookmark(b);
    objects->EnableControls();
    return out;
  }
  std::unique_ptr<gfx::TBitmap> Picture() {
    auto b = std::make_unique<gfx::TBitmap>();
    b->SetSize(list->Width(), list->Height());
    list->PaintTo(b->Canvas());
    return b;
  }
  bool RowPaintedSelected(gfx::TBitmap& b, int row) {
    const QPoint p = Row(row);
    return controlstest::PixelAt(b, list->ItemRect(row).Right - 3, p.y()) ==
           gfx::ColorToRGB(gfx::clHighlight);
  }

  static std::function<std::uint32_t()> savedTick;
  std::unique_ptr<db::TFDQuery> results, objects;
  std::unique_ptr<db::TDataSource> dataSource, lookupSource;
  std::unique_ptr<ui::TForm> form;
  TUxDBLookupList* list = nullptr;
  int changes = 0, clicks = 0;
};

std::function<std::uint32_t()> LookupTest::savedTick;

TEST_F(LookupTest, ShownTextAndSelectionFollowTheData) {
  // 100 pixels, item height 16, a client edge of 4: six rows, snapped to 100.
  EXPECT_EQ(list->RowCount(), 6);
  EXPECT_EQ(list->Height(), 100);
  // Result 1 names Wheat, the last object: the rows end with it.
  EXPECT_EQ(list->Value(), QStringLiteral("1"));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Wheat"));
  EXPECT_EQ(Shown().last(), QStringLiteral("Wheat"));
  auto b = Picture();
  controlstest::SavePicture(*b, QStringLiteral("lookup-wheat"));
  EXPECT_TRUE(RowPaintedSelected(*b, 5));
  EXPECT_FALSE(RowPaintedSelected(*b, 0));
  // Another result: the list goes to its object.
  results->SetRecNo(5);  // Maize
  EXPECT_EQ(list->Value(), QStringLiteral("5"));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Maize"));
  EXPECT_EQ(Current(), QStringLiteral("Maize"));
  EXPECT_TRUE(Shown().contains(QStringLiteral("Maize")));
  EXPECT_GT(changes, 0);
  // A key that names no object: nothing is selected, nothing is shown as chosen.
  results->SetRecNo(11);
  EXPECT_EQ(list->Value(), QStringLiteral("11"));
  EXPECT_EQ(list->DisplayValue(), QString());
  b = Picture();
  for (int row = 0; row < list->RowCount(); ++row) EXPECT_FALSE(RowPaintedSelected(*b, row)) << row;
  // A null field is no value.
  results->Edit();
  results->FieldByName(QStringLiteral("DANE3"))->Clear();
  EXPECT_EQ(list->Value(), QString());
  EXPECT_TRUE(list->KeyValue().IsNull());
  results->Cancel();
}

TEST_F(LookupTest, ClickingARowWritesItsKey) {
  const QStringList shown = Shown();
  Click(Row(1));
  EXPECT_EQ(list->DisplayValue(), shown[1]);
  EXPECT_EQ(results->State(), db::dsEdit);
  EXPECT_EQ(Stored(), list->Value());
  EXPECT_EQ(changes, 1);
  EXPECT_GE(clicks, 1);
  results->Post();
  // The written key survives a reread of the results.
  const QString written = list->Value();
  results->Refresh();
  EXPECT_EQ(Stored(), written);
  // A double click on the chosen row is a double click of the list.
  int doubles = 0;
  list->OnDblClick = [&](rtl::TObject*) { ++doubles; };
  Mouse(QEvent::MouseButtonPress, Row(1));
  Mouse(QEvent::MouseButtonRelease, Row(1));
  Mouse(QEvent::MouseButtonDblClick, Row(1));
  Mouse(QEvent::MouseButtonRelease, Row(1));
  EXPECT_EQ(doubles, 1);
  // Dragging past the bottom edge selects the last row on show.
  Mouse(QEvent::MouseButtonPress, Row(0));
  Mouse(QEvent::MouseMove, Row(3));
  EXPECT_EQ(list->DisplayValue(), Shown()[3]);
  Mouse(QEvent::MouseButtonRelease, QPoint(20, list->Height() + 30));
  EXPECT_EQ(list->DisplayValue(), Shown().last());
  // Choices not posted go with a cancel, and the list follows.
  results->Cancel();
  EXPECT_EQ(Stored(), written);
  EXPECT_EQ(list->Value(), written);
  results->Close();
  results->Open();
  EXPECT_EQ(Stored(), written);
}

TEST_F(LookupTest, DraggingPastTheBottomScrollsUntilReleased) {
  results->SetRecNo(2);  // Barley, the first row
  Mouse(QEvent::MouseButtonPress, Row(0));
  // Below the list: the last row on show is chosen and the rows scroll by one at once.
  Mouse(QEvent::MouseMove, QPoint(20, list->Height() + 20));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Sorghum"));
  EXPECT_EQ(list->TopRecord(), 1);
  // Far from the edge the timer runs without a pause, to the last record.
  for (int i = 0; i < 10; ++i) controlstest::ProcessEvents();
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Wheat"));
  EXPECT_EQ(Stored(), QStringLiteral("1"));
  // Letting go over a row chooses it and ends the scrolling.
  Mouse(QEvent::MouseButtonRelease, Row(0));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Oats"));
  controlstest::ProcessEvents();
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Oats"));
  EXPECT_EQ(Stored(), QStringLiteral("3"));
}

TEST_F(LookupTest, RowPicturesSitInTheTextMargin) {
  // A blue square with a red centre; blue, the bottom-left colour, is see-through.
  gfx::TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(gfx::clBlue);
  picture.Canvas()->FillRect(gfx::Rect(0, 0, 8, 8));
  picture.Canvas()->Brush()->SetColor(gfx::clRed);
  picture.Canvas()->FillRect(gfx::Rect(2, 2, 6, 6));
  picture.SetTransparent(true);
  int asked = 0, askedEmpty = 0;
  list->OnGetImage = [&](rtl::TObject*, bool isEmpty, gfx::TGraphic*& graphic, int& margin) {
    ++asked;
    if (isEmpty) ++askedEmpty;
    graphic = &picture;
    margin = 16;
  };
  list->SetDisplayEmpty(QStringLiteral("(none)"));
  auto b = Picture();
  controlstest::SavePicture(*b, QStringLiteral("lookup-pictures"));
  EXPECT_EQ(askedEmpty, 1);
  EXPECT_EQ(asked, list->RowCount());
  // Centred in the 16-pixel margin of row 1: the picture covers x 4..11.
  const gfx::TRect r = list->ItemRect(1);
  const int cy = (r.Top + r.Bottom) / 2;
  EXPECT_EQ(controlstest::PixelAt(*b, r.Left + 8, cy), gfx::clRed);
  EXPECT_EQ(controlstest::PixelAt(*b, r.Left + 4, cy), gfx::ColorToRGB(gfx::clWindow));
}

TEST_F(LookupTest, KeysMoveTheChoiceAndTheEmptyRow) {
  results->SetRecNo(2);  // Barley, the first object
  list->SetDisplayEmpty(QStringLiteral("(none)"));
  EXPECT_EQ(list->RowCount(), 6);
  EXPECT_EQ(list->DataRowCount(), 5);
  struct Step {
    int key;
    const char* display;
    const char* stored;  // nullptr: null
  };
  const Step steps[] = {
      {Qt::Key_Down, "Buckwheat", "7"},
      {Qt::Key_End, "Wheat", "1"},
      {Qt::Key_Up, "Triticale", "10"},
      {Qt::Key_PageUp, "Oats", "3"},  // four rows up: the rows on show minus one
      {Qt::Key_Home, "Barley", "2"},
      {Qt::Key_Up, "", nullptr},      // from the first record onto the empty row
      {Qt::Key_Up, "", nullptr},      // stays there
      {Qt::Key_Down, "Barley", "2"},  // and back to the first record
      {Qt::Key_PageDown, "Oats", "3"},
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(list->DisplayValue(), QString::fromLatin1(s.display)) << s.display;
    if (s.stored)
      EXPECT_EQ(Stored(), QString::fromLatin1(s.stored)) << s.display;
    else
      EXPECT_TRUE(results->FieldByName(QStringLiteral("DANE3"))->IsNull()) << s.display;
  }
  // The empty row is painted selected while there is no value.
  Key(Qt::Key_Home);
  Key(Qt::Key_Up);
  auto b = Picture();
  EXPECT_TRUE(RowPaintedSelected(*b, 0));
  EXPECT_FALSE(RowPaintedSelected(*b, 1));
  // A click on the empty row clears the field too.
  Key(Qt::Key_Down);
  Click(Row(0));
  EXPECT_TRUE(results->FieldByName(QStringLiteral("DANE3"))->IsNull());
  results->Cancel();
}

TEST_F(LookupTest, KeyThatMatchesNoRecordStartsFromTheFirst) {
  results->SetRecNo(12);
  EXPECT_EQ(list->DisplayValue(), QString());
  Key(Qt::Key_Down);
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Barley"));
  EXPECT_EQ(Stored(), QStringLiteral("2"));
  results->Cancel();
}

TEST_F(LookupTest, TypingSearchesTheShownTexts) {
  Type(QStringLiteral("sp"));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Spelt"));
  EXPECT_EQ(Stored(), QStringLiteral("9"));
  EXPECT_EQ(list->SearchText(), QStringLiteral("Sp"));  // recased to the found text
  // A letter that finds nothing keeps the choice and the search text.
  Type(QStringLiteral("x"));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Spelt"));
  EXPECT_EQ(list->SearchText(), QStringLiteral("Sp"));
  // Backspace widens the search again; the chosen record still matches.
  g_Tick += 300;
  Key(Qt::Key_Backspace);
  EXPECT_EQ(list->SearchText(), QStringLiteral("S"));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Spelt"));
  // After a pause of 2.5 s the next letter starts a new search.
  g_Tick += 2500;
  Key(Qt::Key_M, QStringLiteral("m"));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Maize"));
  EXPECT_EQ(list->SearchText(), QStringLiteral("M"));
  Type(QStringLiteral("il"));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Millet"));
  EXPECT_EQ(Stored(), QStringLiteral("6"));
  // Escape and navigation keys end the search.
  Key(Qt::Key_Escape);
  EXPECT_EQ(list->SearchText(), QString());
  results->Cancel();
}

TEST_F(LookupTest, ReadOnlyListsChangeNothing) {
  struct Case {
    const char* name;
    bool listReadOnly;
    bool queryReadOnly;
  };
  const Case cases[] = {{"list read-only", true, false}, {"results read-only", false, true}};
  for (const Case& c : cases) {
    results->Close();
    results->UpdateOptions.ReadOnly = c.queryReadOnly;
    results->Open();
    list->SetReadOnly(c.listReadOnly);
    changes = 0;
    EXPECT_EQ(list->DisplayValue(), QStringLiteral("Wheat")) << c.name;
    Click(Row(0));
    Key(Qt::Key_Home);
    Type(QStringLiteral("ba"));
    EXPECT_EQ(results->State(), db::dsBrowse) << c.name;
    EXPECT_EQ(Stored(), QStringLiteral("1")) << c.name;
    EXPECT_EQ(list->Value(), QStringLiteral("1")) << c.name;
    EXPECT_EQ(changes, 0) << c.name;
    // Setting the value in code only sets the key.
    list->SetValue(QStringLiteral("3"));
    EXPECT_EQ(list->DisplayValue(), QStringLiteral("Oats")) << c.name;
    EXPECT_EQ(Stored(), QStringLiteral("1")) << c.name;
    list->SetReadOnly(false);
    changes = 0;
  }
}

TEST_F(LookupTest, EmptyLookupDatasetShowsOnlyTheEmptyRow) {
  auto none = OpenObjects(QStringLiteral("select IDOB, NAZWA_DEV from OBIEKTY where IDOB < 0"));
  db::TDataSource noneSource;
  noneSource.SetDataSet(none.get());
  list->SetLookupSource(&noneSource);
  list->SetDisplayEmpty(QStringLiteral("(none)"));
  EXPECT_TRUE(list->ListActive());
  EXPECT_EQ(list->DisplayValue(), QString());
  for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home}) Key(key);
  Click(Row(2));
  Type(QStringLiteral("w"));
  Wheel(-1);
  EXPECT_EQ(Stored(), QStringLiteral("1"));
  EXPECT_EQ(results->State(), db::dsBrowse);
  auto b = Picture();
  controlstest::SavePicture(*b, QStringLiteral("lookup-empty"));
  // The empty row still clears the value.
  Key(Qt::Key_Up);
  EXPECT_TRUE(results->FieldByName(QStringLiteral("DANE3"))->IsNull());
  results->Cancel();
  list->SetLookupSource(lookupSource.get());
}

TEST_F(LookupTest, WheelAndScrollBarMoveTheRows) {
  results->SetRecNo(2);  // Barley: the first rows
  int min = 0, max = 0, pos = 0;
  list->ScrollBarState(min, max, pos);
  EXPECT_EQ(max, 4);
  EXPECT_EQ(pos, 0);
  // Six rows, current row 0: a wheel notch down moves by 6 - 0 + 3 - 1 = 8.
  Wheel(-1);
  EXPECT_EQ(objects->RecNo(), 9);
  EXPECT_EQ(list->TopRecord(), 3);
  list->ScrollBarState(min, max, pos);
  EXPECT_EQ(pos, 2);
  // The choice stays while the rows move.
  EXPECT_EQ(list->Value(), QStringLiteral("2"));
  // With Shift, by one row: 6 - 5 = 1.
  Wheel(-1, Qt::ShiftModifier);
  EXPECT_EQ(objects->RecNo(), 10);
  list->ScrollBarState(min, max, pos);
  EXPECT_EQ(pos, 4);
  Wheel(1);  // -5 - 3
  EXPECT_EQ(objects->RecNo(), 2);
  // The bar's buttons, page areas and thumb.
  auto* bar = W()->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  const struct {
    QAbstractSlider::SliderAction action;
    int recNo;
  } steps[] = {
      {QAbstractSlider::SliderSingleStepAdd, 8},  // 6 - 0: the row below the last
      {QAbstractSlider::SliderSingleStepSub, 2},  // -5 - 1: the row above the first
      {QAbstractSlider::SliderPageStepAdd, 10},   // 2 x 6 - 0 - 2, stopped by the end
      {QAbstractSlider::SliderPageStepSub, 1},    // 1 - 5 - 6, stopped by the start
      {QAbstractSlider::SliderToMaximum, 10},
  };
  for (const auto& step : steps) {
    bar->triggerAction(step.action);
    EXPECT_EQ(objects->RecNo(), step.recNo) << step.action;
  }
  list->ScrollBarState(min, max, pos);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(bar->sliderPosition(), 4);
  bar->setSliderDown(true);
  bar->setSliderPosition(0);
  bar->setSliderDown(false);  // thumb let go at the top
  EXPECT_EQ(objects->RecNo(), 1);
  EXPECT_EQ(list->Value(), QStringLiteral("2"));
  // With the record count, the bar spans every record.
  list->SetUseRecordCount(true);
  list->ScrollBarState(min, max, pos);
  EXPECT_EQ(max, 9);
  EXPECT_EQ(pos, 0);
  objects->SetRecNo(4);
  list->ScrollBarState(min, max, pos);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(list->Value(), QStringLiteral("2"));
}

TEST_F(LookupTest, SettingsRefusedAndValuesInCode) {
  // A format may hold "%s" and "%%" only.
  const struct {
    const char* format;
    const char* error;
  } formats[] = {{"%s (%s)", nullptr},
                 {"100%% %S", nullptr},
                 {"%s %", "Invalid format: % not allowed"},
                 {"%d items", "Invalid format: '%d' not allowed"}};
  for (const auto& f : formats) {
    try {
      list->SetLookupFormat(QString::fromLatin1(f.format));
      EXPECT_EQ(f.error, nullptr) << f.format;
    } catch (const support::EUXCLException& e) {
      ASSERT_NE(f.error, nullptr) << f.format;
      EXPECT_EQ(e.Message(), QString::fromLatin1(f.error));
    }
  }
  // Rows as one text: the format filled with the list fields.
  list->SetLookupDisplay(QStringLiteral("NAZWA_DEV;IDOB"));
  list->SetListStyle(controls::lsDelimited);
  list->SetLookupFormat(QStringLiteral("%s (no. %s) 100%%"));
  EXPECT_EQ(list->RowText(), QStringLiteral("Wheat (no. 1) 100%"));
  list->SetLookupFormat(QString());
  EXPECT_EQ(list->RowText(), QStringLiteral("Wheat, 1"));
  // A format with more fields than the list has is dropped.
  list->SetLookupFormat(QStringLiteral("%s %s %s"));
  list->SetLookupDisplay(QStringLiteral("NAZWA_DEV"));
  EXPECT_EQ(list->LookupFormat(), QString());

  // The same dataset on both sides is refused.
  db::TDataSource other;
  other.SetDataSet(results.get());
  EXPECT_THROW(list->SetLookupSource(&other), db::EDatabaseError);
  try {
    list->SetLookupSource(dataSource.get());
    ADD_FAILURE();
  } catch (const db::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Circular datalinks are not allowed"));
  }

  // Without a data source the list keeps its value itself.
  list->SetDataSource(nullptr);
  EXPECT_TRUE(list->KeyValue().IsNull());
  list->SetKeyValue(rtl::Variant(4));
  EXPECT_EQ(list->DisplayValue(), QStringLiteral("Rye"));
  list->SetDisplayValue(QStringLiteral("oats"));  // ignoring case
  EXPECT_EQ(list->Value(), QStringLiteral("3"));
  list->SetEmptyValue(QStringLiteral("-1"));
  list->ClearValue();
  EXPECT_EQ(list->Value(), QStringLiteral("-1"));
  EXPECT_EQ(list->KeyValue().AsString(), QStringLiteral("-1"));
  EXPECT_FALSE(
      list->Locate(objects->FieldByName(QStringLiteral("NAZWA_DEV")), QStringLiteral("-1"), true));
  EXPECT_FALSE(
      list->Locate(objects->FieldByName(QStringLiteral("NAZWA_DEV")), QStringLiteral("Zz"), false));
  // Row count and the height it asks for.
  list->SetRowCount(80);
  EXPECT_EQ(list->RowCount(), 50);
  EXPECT_EQ(list->Height(), 4 + 50 * list->ItemHeight());
}

TEST_F(LookupTest, PopupListIsAThinBorderedToolWindow) {
  controls::TUxPopupDataList popup(list);
  EXPECT_EQ(popup.Combo(), list);
  EXPECT_EQ(popup.BorderSize(), 2);
  EXPECT_FALSE(popup.TabStop());
  EXPECT_EQ(popup.Widget()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  popup.SetLookupSource(lookupSource.get());
  popup.SetLookupField(QStringLiteral("IDOB"));
  popup.SetLookupDisplay(QStringLiteral("NAZWA_DEV"));
  popup.SetValue(QStringLiteral("8"));
  EXPECT_EQ(popup.DisplayValue(), QStringLiteral("Sorghum"));
}

TEST(LookupLoadTest, WindowDescriptionSetsTheListsProperties) {
  controlstest::App();
  ui::TForm form(nullptr);
  ui::LoadFormText(&form, QStringLiteral(R"(
object Form1: TForm
  ClientWidth = 300
  ClientHeight = 200
  object lstObjects: TUxDBLookupList
    Left = 8
    Top = 8
    Width = 150
    Height = 100
    ItemHeight = 20
    DisplayEmpty = '(none)'
    EmptyValue = '-1'
    EmptyItemColor = clInfoBk
    FieldsDelimiter = ';'
    IgnoreCase = False
    ListStyle = lsDelimited
    LookupField = 'IDOB'
    LookupDisplay = 'NAZWA_DEV;IDOB'
    LookupFormat = '%s (%s)'
  end
end
)"));
  auto* list = dynamic_cast<TUxDBLookupList*>(form.FindComponent(QStringLiteral("lstObjects")));
  ASSERT_NE(list, nullptr);
  // Read first, then snapped: (100 - 4) div 20 = 4 rows, 84 pixels.
  EXPECT_EQ(list->ItemHeight(), 20);
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(list->Height(), 84);
  EXPECT_EQ(list->DisplayEmpty(), QStringLiteral("(none)"));
  EXPECT_EQ(list->EmptyValue(), QStringLiteral("-1"));
  EXPECT_EQ(list->Value(), QStringLiteral("-1"));
  EXPECT_EQ(list->EmptyItemColor(), gfx::clInfoBk);
  EXPECT_EQ(list->FieldsDelimiter(), QChar(u';'));
  EXPECT_FALSE(list->IgnoreCase());
  EXPECT_EQ(list->ListStyle(), controls::lsDelimited);
  EXPECT_EQ(list->LookupDisplay(), QStringLiteral("NAZWA_DEV;IDOB"));
  EXPECT_EQ(list->LookupFormat(), QStringLiteral("%s (%s)"));
  EXPECT_FALSE(list->ListActive());
}

}  // namespace
