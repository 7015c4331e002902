// The database grid's columns over a real results database: sizing by
// dragging a title edge and by code within the limits, the optimal width of
// a double click, fitting to the client width, frozen columns while
// scrolling, listeners of layout changes, and the column and field layouts
// kept in a real settings file in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "controls/uxdbgrid.h"
#include "platform/ui/forms.h"
#include "support/uxappinistorage.h"
#include "support/uxformstorage.h"
#include "tests/controls/controlstest.h"
#include "tests/fixtures/env.h"

namespace {

using controls::TUxDBGrid;
using support::TUxAppIniFileStorage;

const QString kResults =
    QStringLiteral("select IDWYN, DANE1, DANE2, REZC, REZI1, DATACZAS from WYNIKI order by IDWYN");

// XDG_CONFIG_HOME pointed at a folder of the test for its lifetime.
class ConfigHome {
 public:
  QString File(const QString& name) const { return FDir.filePath(name); }

 private:
  QTemporaryDir FDir;
  testsupport::ScopedEnv FEnv{"XDG_CONFIG_HOME", QFile::encodeName(FDir.path())};
};

// A settings file in the user's settings folder.
std::unique_ptr<TUxAppIniFileStorage> OpenStore(const QString& name) {
  auto s = std::make_unique<TUxAppIniFileStorage>(nullptr);
  s->BeginLoading();
  s->SetLocation(support::flUserFolder);
  s->SetFileName(name);
  s->Loaded();
  return s;
}

class LayoutTest : public controlstest::DatabaseSuite<12> {
 protected:
  void SetUp() override {
    controlstest::Errors().clear();
    query = database->OpenResults(kResults);
    source = std::make_unique<db::TDataSource>();
    source->SetDataSet(query.get());
    grid = MakeGrid();
  }
  void TearDown() override {
    grid.reset();
    source.reset();
    query.reset();
  }
  // As the main window's grids: titles as buttons, sizing, no indicator.
  std::unique_ptr<TUxDBGrid> MakeGrid(bool customColumns = false) {
    auto g = std::make_unique<TUxDBGrid>(nullptr);
    g->SetName(QStringLiteral("Grid1"));
    g->SetBounds(0, 0, 400, 200);
    if (customColumns)
      for (const char* f : {"IDWYN", "DANE1", "DANE2", "REZC"})
        g->Columns()->Add()->SetFieldName(QLatin1String(f));
    g->SetDataSource(source.get());
    ui::TDBGridOptions o = g->Options();
    o.Exclude(ui::dgIndicator);
    g->SetOptions(o);
    g->SetTitleButtons(true);
    g->OnTitleBtnClick = [this](rtl::TObject*, int, db::TField*) { ++titleClicks; };
    return g;
  }

  QWidget* W() const { return grid->Widget(); }
  void Mouse(QEvent::Type type, QPointF p, Qt::MouseButton b = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, p, W()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : b, held,
                  Qt::NoModifier);
    QApplication::sendEvent(W(), &e);
  }
  // Presses at `from` on the title row, moves and releases at `to`.
  void Drag(int from, int to) {
    Mouse(QEvent::MouseButtonPress, QPointF(from, 5));
    Mouse(QEvent::MouseMove, QPointF(to, 5));
    Mouse(QEvent::MouseButtonRelease, QPointF(to, 5));
  }
  gfx::TRect Title(int dataCol) const { return grid->CellRect(grid->DataToRawColumn(dataCol), 0); }
  std::vector<int> Widths() const {
    std::vector<int> w;
    for (int i = 0; i < grid->Columns()->Count(); ++i) w.push_back(grid->ColumnWidth(i));
    return w;
  }
  QStringList Order() const {
    QStringList names;
    for (int i = 0; i < grid->Columns()->Count(); ++i)
      names << grid->Columns()->Items(i)->FieldName();
    return names;
  }
  int TextWidth(const QString& text) const {
    gfx::TBitmap b;
    b.Canvas()->Font()->Assign(grid->Font());
    return b.Canvas()->TextWidth(text);
  }

  std::unique_ptr<db::TFDQuery> query;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<TUxDBGrid> grid;
  int titleClicks = 0;
};

TEST_F(LayoutTest, DraggingTheZoneAtEitherTitleEdgeSizesTheColumnInsteadOfClickingIt) {
  std::vector<std::pair<int, int>> resized;
  grid->OnColumnResized = [&](TUxDBGrid*, int col, int width) { resized.emplace_back(col, width); };
  const std::vector<int> before = Widths();
  // 3 pixels inside the right edge of column 1 sizes column 1.
  int x = Title(1).Right - 3;
  Drag(x, x + 30);
  EXPECT_EQ(grid->ColumnWidth(1), before[1] + 30);
  // 3 pixels inside the left edge of column 2 sizes column 1 again.
  x = Title(2).Left + 3;
  Drag(x, x - 10);
  EXPECT_EQ(grid->ColumnWidth(1), before[1] + 20);
  EXPECT_EQ(grid->ColumnWidth(0), before[0]);
  EXPECT_EQ(grid->ColumnWidth(2), before[2]);
  ASSERT_EQ(resized.size(), 2u);
  EXPECT_EQ(resized[1], std::make_pair(1, before[1] + 20));
  EXPECT_EQ(titleClicks, 0);
  // The middle of a title is a title button, not a sizing spot.
  const gfx::TRect t = Title(2);
  Drag((t.Left + t.Right) / 2, (t.Left + t.Right) / 2 + 20);
  EXPECT_EQ(grid->ColumnWidth(2), before[2]);
  EXPECT_EQ(resized.size(), 2u);
  // Without column sizing there is no spot at all.
  grid->SetOptions(grid->Options().Exclude(ui::dgColumnResize));
  int raw = -1, offset = 0;
  EXPECT_FALSE(grid->SizingSpotAt(Title(1).Right - 3, 5, raw, offset));
}

TEST_F(LayoutTest, WidthsStayWithinTheMinimumAndMaximum) {
  grid->SetMinColumnWidth(70);
  for (int w : Widths()) EXPECT_GE(w, 70);
  // Dragged past its own left edge a column keeps the minimum.
  const int x = Title(0).Right - 2;
  Drag(x, 0);
  EXPECT_EQ(grid->ColumnWidth(0), 70);
  grid->SetMaxColumnWidth(80);
  for (int w : Widths()) {
    EXPECT_GE(w, 70);
    EXPECT_LE(w, 80);
  }
  // Set in code the limits hold as well.
  grid->Columns()->Items(2)->SetWidth(300);
  EXPECT_EQ(grid->ColumnWidth(2), 80);

  // The rules of InitializeColumnsWidth: the last entry repeats, limits win.
  grid->SetMinColumnWidth(0);
  grid->SetMaxColumnWidth(0);
  grid->InitializeColumnsWidth(0, 0, false, {50});
  for (int w : Widths()) EXPECT_EQ(w, 50);
  grid->InitializeColumnsWidth(0, 0, false, {40, 90, 30});
  EXPECT_EQ(Widths(), (std::vector<int>{40, 90, 30, 30, 30, 30}));
  grid->InitializeColumnsWidth(60, 0, false, {40, 90, 30});
  EXPECT_EQ(grid->MinColumnWidth(), 60);
  EXPECT_EQ(Widths(), (std::vector<int>{60, 90, 60, 60, 60, 60}));
  // A negative minimum takes the first width and then follows narrower ones.
  grid->SetMinColumnWidth(0);
  grid->InitializeColumnsWidth(-1, 0, false, {40, 20});
  EXPECT_EQ(grid->MinColumnWidth(), 20);
  // A whole title asks for at least its caption.
  grid->InitializeColumnsWidth(0, 0, true, {5});
  EXPECT_GE(grid->ColumnWidth(5), TextWidth(QStringLiteral("DATACZAS")));
}

TEST_F(LayoutTest, DoubleClickOnATitleEdgeFitsTheLongestTextMeasured) {
  // Two rows on screen: 'Y' and an empty text; the long remark is below.
  grid->SetBounds(0, 0, 900, grid->RowHeights(0) + 2 * (grid->RowHeights(1) + 1) + 4);
  const int rezc = 3;
  const QString remark = QStringLiteral("Sample taken at the north edge after rain");
  auto doubleClick = [&] {
    const QPointF p(Title(rezc).Right - 2, 5);
    Mouse(QEvent::MouseButtonPress, p);
    Mouse(QEvent::MouseButtonRelease, p);
    Mouse(QEvent::MouseButtonDblClick, p);
    Mouse(QEvent::MouseButtonRelease, p);
  };
  doubleClick();
  EXPECT_EQ(grid->ColumnWidth(rezc), grid->DefaultColWidth());
  grid->SetColumnResize(controls::gcrDataSet);
  query->SetRecNo(2);
  doubleClick();
  EXPECT_EQ(grid->ColumnWidth(rezc), TextWidth(remark) + 11);
  // The walk over the records leaves the current record where it was.
  EXPECT_EQ(query->RecNo(), 2);
  grid->SetColumnResize(controls::gcrNone);
  grid->Columns()->Items(rezc)->SetWidth(50);
  doubleClick();
  EXPECT_EQ(grid->ColumnWidth(rezc), 50);
}

TEST_F(LayoutTest, AutoSizedColumnsFillTheClientWidth) {
  auto filled = [this] {
    int sum = 0;
    for (int w : Widths()) sum += w + 1;
    return sum;
  };
  grid->SetAutoSizeColumns(true);
  EXPECT_EQ(filled(), grid->ClientWidth());
  // Already filling: nothing changes.
  const std::vector<int> fitted = Widths();
  grid->FitColumnsToWidth();
  EXPECT_EQ(Widths(), fitted);
  // A wider grid is filled again.
  grid->SetBounds(0, 0, 520, 200);
  EXPECT_EQ(filled(), grid->ClientWidth());

  // The last column takes the rest; an index beyond the columns does nothing.
  grid->SetAutoSizeColumns(false);
  grid->InitializeColumnsWidth(0, 0, false, {40});
  grid->SetAutoSizeColumnIndex(-2);
  grid->SetAutoSizeColumns(true);
  EXPECT_EQ(Widths(), (std::vector<int>{40, 40, 40, 40, 40, grid->ClientWidth() - 5 * 41 - 1}));
  grid->SetAutoSizeColumns(false);
  grid->InitializeColumnsWidth(0, 0, false, {40});
  grid->SetAutoSizeColumnIndex(9);
  grid->SetAutoSizeColumns(true);
  EXPECT_EQ(Widths(), std::vector<int>(6, 40));
  grid->SetAutoSizeColumnIndex(1);
  EXPECT_EQ(grid->ColumnWidth(1), grid->ClientWidth() - 5 * 41 - 1);
  // A tiny grid gives every column at least one pixel.
  grid->SetAutoSizeColumnIndex(-1);
  grid->SetBounds(0, 0, 3, 200);
  for (int w : Widths()) EXPECT_GE(w, 1);
}

TEST_F(LayoutTest, FrozenColumnsStayWhileTheGridScrolls) {
  grid->SetBounds(0, 0, 260, 200);
  grid->SetFixedCols(2);
  EXPECT_EQ(grid->FixedCols(), 2);
  EXPECT_FALSE(grid->TabStops(0));
  EXPECT_FALSE(grid->TabStops(1));
  EXPECT_TRUE(grid->TabStops(2));
  const gfx::TRect frozen = Title(1);
  grid->SetLeftCol(grid->ColCount() - 1);
  EXPECT_GT(grid->LeftCol(), 2);
  EXPECT_EQ(Title(0).Left, 0);
  EXPECT_EQ(Title(1), frozen);
  EXPECT_TRUE(Title(2).IsEmpty());
  // The current cell never enters a frozen column; a press there selects
  // the row and keeps the column.
  grid->SetCol(0);
  EXPECT_EQ(grid->Col(), 2);
  grid->SetCol(3);
  const gfx::TRect cell = grid->CellRect(0, 3);
  Mouse(QEvent::MouseButtonPress, QPointF(cell.Left + 5, cell.Top + 3));
  Mouse(QEvent::MouseButtonRelease, QPointF(cell.Left + 5, cell.Top + 3));
  EXPECT_EQ(query->RecNo(), 3);
  EXPECT_EQ(grid->Col(), 3);
  // A frozen column is sized by its edge too, within the minimum.
  grid->SetMinColumnWidth(30);
  const int x = Title(1).Right - 2;
  Drag(x, Title(1).Left + 5);
  EXPECT_EQ(grid->ColumnWidth(1), 30);
  Drag(Title(1).Right - 2, Title(1).Right + 18);
  EXPECT_EQ(grid->ColumnWidth(1), 50);
  // Frozen columns keep one column scrollable and survive a reopened query.
  grid->SetFixedCols(40);
  EXPECT_EQ(grid->FixedCols(), 5);
  grid->SetFixedCols(1);
  query->Close();
  EXPECT_EQ(grid->FixedCols(), 1);
  query->Open();
  EXPECT_EQ(grid->FixedCols(), 1);
  grid->SetFixedCols(-3);
  EXPECT_EQ(grid->FixedCols(), 0);
}

TEST_F(LayoutTest, LayoutListenersHearSizeScrollAndLayoutChangesUntilTheyLeave) {
  std::vector<controls::TUxDBGridLayoutChangeKind> heard;
  controls::TUxDBGridLayoutChangeLink link;
  link.OnChange = [&](TUxDBGrid* g, controls::TUxDBGridLayoutChangeKind k) {
    EXPECT_EQ(g, grid.get());
    heard.push_back(k);
  };
  grid->RegisterLayoutChangeLink(&link);
  grid->SetBounds(0, 0, 200, 200);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), controls::lcSizeChanged), 1);
  heard.clear();
  grid->SetLeftCol(3);
  EXPECT_EQ(heard, std::vector{controls::lcTopLeftChanged});
  heard.clear();
  grid->Columns()->Items(0)->SetWidth(90);
  EXPECT_NE(std::find(heard.begin(), heard.end(), controls::lcLayoutChanged), heard.end());
  heard.clear();
  grid->UnregisterLayoutChangeLink(&link);
  grid->SetBounds(0, 0, 300, 200);
  EXPECT_TRUE(heard.empty());
}

TEST_F(LayoutTest, ColumnLayoutSurvivesARealSettingsFile) {
  ConfigHome home;
  grid = MakeGrid(true);
  grid->Columns()->Items(1)->SetWidth(91);
  grid->Columns()->Items(2)->SetVisible(false);
  grid->Columns()->Items(3)->SetIndex(0);
  const std::vector<int> widths = Widths();
  {
    auto store = OpenStore(QStringLiteral("layout.cfp"));
    store->WriteString(QStringLiteral("Layout\\Old.Stale"), QStringLiteral("1,1"));
    grid->SaveToAppStore(store.get(), QStringLiteral("Layout"));
    store->Flush();
  }
  QFile file(home.File(QStringLiteral("layout.cfp")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("[Layout]"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Grid1.REZC=0,"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Grid1.DANE1=2,91"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Grid1.DANE2=3,-1"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Old.Stale"))) << text.toStdString();

  grid = MakeGrid(true);
  auto store = OpenStore(QStringLiteral("layout.cfp"));
  grid->LoadFromAppStore(store.get(), QStringLiteral("Layout"));
  EXPECT_EQ(Order(), (QStringList{"REZC", "IDWYN", "DANE1", "DANE2"}));
  EXPECT_FALSE(grid->Columns()->Items(3)->Visible());
  EXPECT_EQ(Widths(), widths);
}

TEST_F(LayoutTest, MissingOrDamagedLayoutKeepsWhatCannotBeRead) {
  ConfigHome home;
  grid = MakeGrid(true);
  grid->Columns()->Items(2)->SetWidth(77);
  const std::vector<int> widths = Widths();
  auto store = OpenStore(QStringLiteral("damaged.cfp"));
  // Nothing stored: nothing changes.
  grid->LoadFromAppStore(store.get(), QStringLiteral("Layout"));
  EXPECT_EQ(Order(), (QStringList{"IDWYN", "DANE1", "DANE2", "REZC"}));
  EXPECT_EQ(Widths(), widths);
  // A word that is not a number keeps the value; width -1 hides in place.
  store->WriteString(QStringLiteral("Layout\\Grid1.IDWYN"), QStringLiteral("x 80"));
  store->WriteString(QStringLiteral("Layout\\Grid1.DANE1"), QStringLiteral("2,-1"));
  store->WriteString(QStringLiteral("Layout\\Grid1.DANE2"), QStringLiteral("garbage"));
  grid->LoadFromAppStore(store.get(), QStringLiteral("Layout"));
  EXPECT_EQ(Order(), (QStringList{"IDWYN", "DANE2", "DANE1", "REZC"}));
  EXPECT_EQ(grid->ColumnWidth(0), 80);
  EXPECT_EQ(grid->ColumnWidth(1), 77);
  EXPECT_TRUE(grid->Columns()->Items(1)->Visible());
  EXPECT_FALSE(grid->Columns()->Items(2)->Visible());
  grid->Columns()->Items(2)->SetVisible(true);
  EXPECT_EQ(grid->ColumnWidth(2), widths[1]);

  // A settings file of random bytes loads as nothing stored.
  {
    QFile f(home.File(QStringLiteral("noise.cfp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x01\xff[Layout\n=,,\x00\n[\nGrid1.REZC=,", 30));
  }
  grid = MakeGrid(true);
  auto noise = OpenStore(QStringLiteral("noise.cfp"));
  EXPECT_NO_THROW(grid->LoadFromAppStore(noise.get(), QStringLiteral("Layout")));
  EXPECT_EQ(Order(), (QStringList{"IDWYN", "DANE1", "DANE2", "REZC"}));
  // Without a dataset nothing is read or written.
  grid->SetDataSource(nullptr);
  grid->SaveToAppStore(noise.get(), QStringLiteral("Empty"));
  EXPECT_FALSE(noise->PathExists(QStringLiteral("Empty")));
}

TEST_F(LayoutTest, DefaultColumnsKeepTheDatasetsFieldLayout) {
  ConfigHome home;
  query->SetName(QStringLiteral("Q"));
  auto store = OpenStore(QStringLiteral("fields.cfp"));
  query->FieldByName(QStringLiteral("DANE1"))->SetDisplayWidth(9);
  query->FieldByName(QStringLiteral("REZI1"))->Visible = false;
  grid->SaveToAppStore(store.get(), QStringLiteral("F"));
  // The dataset's name and the field's run together.
  EXPECT_EQ(store->ReadString(QStringLiteral("F\\QDANE1")), QStringLiteral("1,9,1"));
  EXPECT_EQ(
      store->ReadString(QStringLiteral("F\\QREZI1")),
      QStringLiteral("4,%1,0").arg(query->FieldByName(QStringLiteral("REZI1"))->DisplayWidth()));
  store->WriteString(QStringLiteral("F\\QIDWYN"), QStringLiteral("5,x,1"));
  store->WriteString(QStringLiteral("F\\QDATACZAS"), QStringLiteral("0,x,1"));
  query->FieldByName(QStringLiteral("REZI1"))->Visible = true;
  grid->LoadFromAppStore(store.get(), QStringLiteral("F"));
  EXPECT_EQ(query->Fields()[0]->FieldName(), QStringLiteral("DATACZAS"));
  EXPECT_EQ(query->Fields()[5]->FieldName(), QStringLiteral("IDWYN"));
  EXPECT_EQ(query->FieldByName(QStringLiteral("DANE1"))->DisplayWidth(), 9);
  // Loading a grid never changes the fields' visibility.
  EXPECT_TRUE(query->FieldByName(QStringLiteral("REZI1"))->Visible);
  controls::RestoreDataSetFields(query.get(), store.get(), QStringLiteral("F"), true);
  EXPECT_FALSE(query->FieldByName(QStringLiteral("REZI1"))->Visible);
  EXPECT_EQ(grid->Columns()->State(), ui::csDefault);
  EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), QStringLiteral("DATACZAS"));
}

TEST_F(LayoutTest, FormPlacementSavesAndRestoresTheGridsLayout) {
  ConfigHome home;
  std::unique_ptr<ui::TForm, ui::TFormDeleter> form(new ui::TForm(nullptr));
  form->SetName(QStringLiteral("Form1"));
  auto* store = new TUxAppIniFileStorage(form.get());
  store->BeginLoading();
  store->SetLocation(support::flUserFolder);
  store->SetFileName(QStringLiteral("placement.cfp"));
  store->Loaded();
  auto* placement = new support::TUxFormPlacement(form.get());
  placement->BeginLoading();
  placement->SetAppStorage(store);
  placement->SetAppStoragePath(QStringLiteral("Win"));
  placement->Loaded();
  grid.reset();
  auto* g = new TUxDBGrid(form.get());
  g->SetName(QStringLiteral("Grid1"));
  g->SetParent(form.get());
  for (const char* f : {"IDWYN", "DANE1"}) g->Columns()->Add()->SetFieldName(QLatin1String(f));
  g->SetDataSource(source.get());
  g->SetIniStorage(placement);
  EXPECT_EQ(g->IniStorage(), placement);
  g->Columns()->Items(1)->SetWidth(123);
  placement->SaveFormPlacement();
  const QString key =
      QStringLiteral("Win\\") + support::ComponentSectionName(g) + QStringLiteral("\\Grid1.DANE1");
  EXPECT_EQ(store->ReadString(key), QStringLiteral("1,123"));
  g->Columns()->Items(1)->SetWidth(40);
  placement->RestoreFormPlacement();
  EXPECT_EQ(g->Columns()->Items(1)->Width(), 123);
  g->Columns()->Items(1)->SetWidth(40);
  g->Load();
  EXPECT_EQ(g->Columns()->Items(1)->Width(), 123);
}

}  // namespace
