// The database grid over a real query of the results database: which cell
// gets which glyph, which text and which colours, title buttons with sort
// markers, and pictures of the grid in each state.
#include "controls/uxdbgrid.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>

#include "platform/db/errors.h"
#include "platform/rtl/exceptions.h"
#include "tests/controls/controlstest.h"

namespace {

using controls::TUxDBGrid;
using controlstest::PixelAt;
using controlstest::SavePicture;

// A stored REZI1 of 7 is read as null, so the integer flag can also appear as an empty cell. The
// order by clause pins each row to a fixed record number, which the tests use both in SetRecNo and
// as grid rows.
const QString kResults = QStringLiteral(
    "select IDWYN, DATACZAS, DANE1, DANE2, REZC, nullif(REZI1, 7) as REZI1 "
    "from WYNIKI order by IDWYN");

// Each test gets its own chain of query, data source and grid, built in SetUp. The database behind
// them comes from the base suite. The grid has no parent and is never shown: tests look at it
// through Picture, which paints it onto a bitmap, or ask it directly about a field, a cell or a
// setting.
class GridTest : public controlstest::DatabaseSuite<12> {
 protected:
  void SetUp() override {
    // The error list lives outside the fixture. Without clearing it, faults from an earlier test
    // would count in the paint fault test, which expects exact totals.
    controlstest::Errors().clear();
    query = database->OpenResults(kResults);
    source = std::make_unique<db::TDataSource>();
    source->SetDataSet(query.get());
    grid = std::make_unique<TUxDBGrid>(nullptr);
    grid->SetBounds(0, 0, 560, 260);
    grid->SetDataSource(source.get());
    // As the main window's grids: titles, buttons, check boxes, no indicator.
    ui::TDBGridOptions o = grid->Options();
    // With no indicator, raw column 0 is the first data column. That is why the tests can pass the
    // result of ColumnOf straight to CellRect; with the indicator on, every data column would sit
    // one further right.
    o.Exclude(ui::dgIndicator);
    grid->SetOptions(o);
    grid->SetTitleButtons(true);
    // Only REZC changes the false text. For REZI1 the strings stay as the grid handed them over,
    // which lets a test see what the grid puts there before it asks. Each call is counted in
    // asked, whichever field it is about.
    grid->OnCheckIfBooleanField = [this](TUxDBGrid*, db::TField* f, QString& t, QString& fl) {
      ++asked;
      if (f->FieldName() == QLatin1String("REZC")) fl = QStringLiteral("N");
      return f->FieldName() == QLatin1String("REZI1") || f->FieldName() == QLatin1String("REZC");
    };
  }
  // Taken down in the reverse of the order they were wired: the grid refers to the source and the
  // source to the query, so neither may go before its user.
  void TearDown() override {
    grid.reset();
    source.reset();
    query.reset();
  }

  // The grid painted onto a new bitmap.
  std::unique_ptr<gfx::TBitmap> Picture() {
    auto b = std::make_unique<gfx::TBitmap>();
    // The bitmap has exactly the grid's size, so a point taken from CellRect is the same point in
    // the picture.
    b->SetSize(grid->Width(), grid->Height());
    grid->PaintTo(b->Canvas());
    return b;
  }
  // The glyph slot of a field on a record (1-based).
  int GlyphOn(int record, const char* field) {
    // The glyph depends on the value in the current record, so the record must be set before the
    // field is asked about. The query stays on that record afterwards.
    query->SetRecNo(record);
    return grid->CellGlyphFor(query->FieldByName(QString::fromLatin1(field)));
  }
  // Compares names exactly, including case, and gives -1 when no column has the field. Callers use
  // the result unchecked, so the name must be one of those selected in kResults.
  int ColumnOf(const char* field) {
    for (int i = 0; i < grid->Columns()->Count(); ++i)
      if (grid->Columns()->Items(i)->FieldName() == QLatin1String(field)) return i;
    return -1;
  }

  std::unique_ptr<db::TFDQuery> query;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<TUxDBGrid> grid;
  int asked = 0;
};

TEST_F(GridTest, GlyphOfEachCellFollowsFieldTypeValueAndSettings) {
  struct Case {
    const char* name;
    int record;
    const char* field;
    bool booleanEditor;
    bool showGlyphs;
    int slot;
  };
  // Records 1 to 4 hold a different kind of value for each flag. The last two rows reuse cells
  // that show a glyph further up (record 1 ticked, record 4 unticked) and change one switch each,
  // so the missing glyph can only come from that switch.
  const Case cases[] = {
      // Integer flag confirmed by the handler: 0 unticked, 1 and -5 ticked, null nothing.
      {"integer one", 1, "REZI1", true, true, controls::ggChecked},
      {"integer minus five", 2, "REZI1", true, true, controls::ggChecked},
      {"integer null", 3, "REZI1", true, true, controls::NoGlyph},
      {"integer zero", 4, "REZI1", true, true, controls::ggUnchecked},
      // Text flag with "N" for false: lower-case n is unticked, other text ticked.
      {"text Y", 1, "REZC", true, true, controls::ggChecked},
      {"text null", 2, "REZC", true, true, controls::NoGlyph},
      {"text remark", 3, "REZC", true, true, controls::ggChecked},
      {"text n", 4, "REZC", true, true, controls::ggUnchecked},
      // Fields the handler declines and the switches that turn glyphs off.
      {"float", 1, "DANE1", true, true, controls::NoGlyph},
      {"date", 1, "DATACZAS", true, true, controls::NoGlyph},
      {"no boolean editor", 1, "REZI1", false, true, controls::NoGlyph},
      {"no glyphs", 4, "REZI1", true, false, controls::NoGlyph},
  };
  for (const Case& c : cases) {
    // Both switches are set for every case because the same grid serves them all. Otherwise the
    // false from "no boolean editor" would carry over into the next case.
    grid->SetBooleanEditor(c.booleanEditor);
    grid->SetShowGlyphs(c.showGlyphs);
    EXPECT_EQ(GlyphOn(c.record, c.field), c.slot) << c.name;
  }
}

// The order of the questions matters. REZC comes first and leaves "N" as the false text; the
// handler does not touch the strings for REZI1, so finding "0" and "1" afterwards shows that the
// grid restored its defaults before asking.
TEST_F(GridTest, CheckBoxStringsAreResetBeforeEachQuestion) {
  query->SetRecNo(4);
  EXPECT_TRUE(grid->FieldShowsAsCheckBox(query->FieldByName(QStringLiteral("REZC"))));
  EXPECT_EQ(grid->StringForFalse(), QStringLiteral("N"));
  EXPECT_TRUE(grid->FieldShowsAsCheckBox(query->FieldByName(QStringLiteral("REZI1"))));
  EXPECT_EQ(grid->StringForFalse(), QStringLiteral("0"));
  EXPECT_EQ(grid->StringForTrue(), QStringLiteral("1"));
  // A float field is never asked about.
  asked = 0;
  EXPECT_FALSE(grid->FieldShowsAsCheckBox(query->FieldByName(QStringLiteral("DANE1"))));
  EXPECT_EQ(asked, 0);
}

TEST_F(GridTest, CellColoursAlternateSelectAndFollowHandlers) {
  grid->SetAlternateRowColor(gfx::RGB(0xCC, 0xCC, 0xCC));
  grid->SetAlternateRowFontColor(gfx::clNavy);
  grid->SetShowGlyphs(false);
  grid->SetBooleanEditor(false);
  ui::TDBGridOptions o = grid->Options();
  // The grid never gets the keyboard focus here. This option keeps the selection highlighted
  // anyway, which row 3 needs.
  o.Include(ui::dgAlwaysShowSelection);
  grid->SetOptions(o);
  query->SetRecNo(3);  // grid row 3 is current
  const int col = ColumnOf("DANE2");
  // The column whose pixels are read is also made the selected one, so the sample in row 3 falls
  // inside the selected cell.
  grid->SetSelectedIndex(col);
  auto pic = Picture();
  SavePicture(*pic, QStringLiteral("grid_alternate_rows"));
  struct Case {
    int row;
    gfx::TColor background;
  };
  // With one title row, data rows 2 and 4 alternate; row 3 is highlighted.
  const Case cases[] = {{1, gfx::clWhite},
                        {2, gfx::RGB(0xCC, 0xCC, 0xCC)},
                        {3, gfx::ColorToRGB(gfx::clHighlight)},
                        {4, gfx::RGB(0xCC, 0xCC, 0xCC)},
                        {5, gfx::clWhite}};
  for (const Case& c : cases) {
    const gfx::TRect r = grid->CellRect(col, c.row);
    // The sample lies two pixels in from the right and bottom edges, where background is expected
    // and not text or a grid line. For a cell with Right 100 and Bottom 20 it is the pixel (98,
    // 18).
    EXPECT_EQ(PixelAt(*pic, r.Right - 2, r.Bottom - 2), c.background) << "row " << c.row;
  }

  // A handler's background wins over the grid's rules.
  grid->OnGetCellParams = [](rtl::TObject*, db::TField* f, gfx::TFont*, gfx::TColor& bg, bool) {
    if (f && f->FieldName() == QLatin1String("DANE2")) bg = gfx::clYellow;
  };
  pic = Picture();
  const gfx::TRect r = grid->CellRect(col, 2);
  EXPECT_EQ(PixelAt(*pic, r.Right - 2, r.Bottom - 2), gfx::clYellow);
}

TEST_F(GridTest, ReadOnlyColourPaintsCellsThatCannotBeEdited) {
  grid->SetReadOnlyCellColor(gfx::clSilver);
  grid->Columns()->Items(ColumnOf("DANE2"))->SetReadOnly(true);
  struct Case {
    const char* name;
    bool gridReadOnly;
    const char* field;
    gfx::TColor background;
  };
  // DANE1 appears twice, white and then silver, with only the grid's own flag changed between the
  // two. In the middle case the grid is editable and the colour comes from the column alone.
  const Case cases[] = {{"editable", false, "DANE1", gfx::clWhite},
                        {"read-only column", false, "DANE2", gfx::clSilver},
                        {"read-only grid", true, "DANE1", gfx::clSilver}};
  for (const Case& c : cases) {
    grid->SetReadOnly(c.gridReadOnly);
    auto pic = Picture();
    // Row 2 is used because the freshly opened query stands on its first record, in row 1, where
    // the selection could colour the cell.
    const gfx::TRect r = grid->CellRect(ColumnOf(c.field), 2);
    EXPECT_EQ(PixelAt(*pic, r.Right - 2, r.Bottom - 2), c.background) << c.name;
  }
}

TEST_F(GridTest, TitleShowsSortMarkerOnlyOnSortedFieldWithButtons) {
  const int col = ColumnOf("DANE1");
  // Measured once for all cases. This holds as long as the loop changes only title settings and
  // not column widths or the title's height.
  const gfx::TRect title = grid->CellRect(col, 0);
  // The marker's pixels: grey ink in the right part of the title.
  auto markerPixels = [&](gfx::TBitmap& pic) {
    int n = 0;
    for (int x = title.Right - 20; x < title.Right; ++x)
      for (int y = title.Top; y < title.Bottom; ++y)
        if (PixelAt(pic, x, y) == gfx::clGray) ++n;
    return n;
  };
  struct Case {
    const char* name;
    bool buttons;
    const char* sorted;
    controls::TSortMarker marker;
    bool shown;
    const char* picture;
  };
  // The first row shows a marker, and the last three each change one thing from it: the marker,
  // the sorted field or the buttons. The lower-case "dane1" shows that the sorted field is matched
  // without regard to case.
  const Case cases[] = {
      {"up", true, "DANE1", controls::smUp, true, "grid_title_sorted_up"},
      {"down", true, "dane1", controls::smDown, true, "grid_title_sorted_down"},
      {"none", true, "DANE1", controls::smNone, false, nullptr},
      {"other field", true, "DANE2", controls::smUp, false, nullptr},
      {"no buttons", false, "DANE1", controls::smUp, false, "grid_title_plain"},
  };
  for (const Case& c : cases) {
    grid->SetTitleButtons(c.buttons);
    grid->SetSortedField(QString::fromLatin1(c.sorted));
    grid->SetSortMarker(c.marker);
    auto pic = Picture();
    if (c.picture) SavePicture(*pic, QString::fromLatin1(c.picture));
    EXPECT_EQ(markerPixels(*pic) > 0, c.shown) << c.name;
  }
}

TEST_F(GridTest, ButtonParamsHandlerMayMarkAnyTitleAndGetsPressedState) {
  QStringList seen;
  grid->OnGetBtnParams = [&](rtl::TObject*, db::TField* f, gfx::TFont* font, gfx::TColor& bg,
                             controls::TSortMarker& m, bool down) {
    // Notes each title the grid asks about, with ":down" added when it is pressed, so the pressed
    // REZC is listed as "REZC:down".
    seen << f->FieldName() + (down ? QStringLiteral(":down") : QString());
    if (f->FieldName() == QLatin1String("DANE2")) {
      // No sorted field is set in this test, so grey ink in the DANE2 title can only come from the
      // marker assigned here.
      m = controls::smDown;
      bg = gfx::clAqua;
    }
  };
  grid->SetTitlePressed(ColumnOf("REZC"), true);
  auto pic = Picture();
  SavePicture(*pic, QStringLiteral("grid_title_pressed"));
  EXPECT_TRUE(seen.contains(QStringLiteral("REZC:down")));
  const gfx::TRect r = grid->CellRect(ColumnOf("DANE2"), 0);
  EXPECT_EQ(PixelAt(*pic, r.Left + 4, r.Bottom - 3), gfx::clAqua);
  // The handler's marker shows on that title only.
  int grey = 0;
  for (int x = r.Right - 16; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y) grey += PixelAt(*pic, x, y) == gfx::clGray;
  EXPECT_GT(grey, 0);
}

TEST_F(GridTest, PicturesOfWordWrapAndCheckBoxes) {
  // Only the integer flag is a check box here: the remark is text.
  grid->OnCheckIfBooleanField = [](TUxDBGrid*, db::TField* f, QString&, QString&) {
    return f->FieldName() == QLatin1String("REZI1");
  };
  grid->SetWordWrap(true);
  // Has to be off before the height is set: while rows size themselves, SetRowsHeight has no
  // effect.
  grid->SetAutoSizeRows(false);
  grid->SetRowsHeight(36);
  grid->Columns()->Items(ColumnOf("REZC"))->SetWidth(120);
  grid->SetSortedField(QStringLiteral("IDWYN"));
  grid->SetSortMarker(controls::smUp);
  auto pic = Picture();
  SavePicture(*pic, QStringLiteral("grid_word_wrap_check_boxes"));
  // The remark of record 7 (row 7) wraps onto a second line: ink below the
  // first line's height.
  const gfx::TRect remark = grid->CellRect(ColumnOf("REZC"), 3);
  EXPECT_EQ(grid->RowHeights(3), 36);
  int inkLow = 0;
  // Looks for ink in the lower half of the 36 pixel row, from 18 pixels down to just above the
  // bottom edge. A pixel counts as ink when it differs from the one near the top right corner,
  // which is taken as the background. Text on a single line would leave this half empty.
  for (int x = remark.Left; x < remark.Right; ++x)
    for (int y = remark.Top + 18; y < remark.Bottom - 1; ++y)
      inkLow += PixelAt(*pic, x, y) != PixelAt(*pic, remark.Right - 2, remark.Top + 1);
  EXPECT_GT(inkLow, 0);
  // Record 1's flag shows the ticked box: black tick pixels in the cell.
  const gfx::TRect flag = grid->CellRect(ColumnOf("REZI1"), 1);
  int black = 0;
  for (int x = flag.Left; x < flag.Right; ++x)
    for (int y = flag.Top; y < flag.Bottom; ++y) black += PixelAt(*pic, x, y) == gfx::clBlack;
  EXPECT_GT(black, 5);
  // Record 4's flag is unticked: a box without a tick.
  const gfx::TRect off = grid->CellRect(ColumnOf("REZI1"), 4);
  int blackOff = 0;
  for (int x = off.Left; x < off.Right; ++x)
    for (int y = off.Top; y < off.Bottom; ++y) blackOff += PixelAt(*pic, x, y) == gfx::clBlack;
  // Zero works as a limit only because the box's frame is not drawn in pure black; the black
  // pixels counted for record 1 are therefore the tick itself.
  EXPECT_EQ(blackOff, 0);
}

TEST_F(GridTest, PictureWithIndicatorTitleArrowAndSelectedRows) {
  ui::TDBGridOptions o = grid->Options();
  // With the indicator on, raw column 0 is the indicator column, so CellRect(0, 0) below is the
  // corner cell and not a data title.
  o.Include(ui::dgIndicator).Include(ui::dgMultiSelect).Include(ui::dgAlwaysShowSelection);
  grid->SetOptions(o);
  EXPECT_TRUE(grid->MultiSelect());
  EXPECT_TRUE(grid->Options().Contains(ui::dgMultiSelect));
  grid->SetTitleArrow(true);
  query->SetRecNo(2);
  // Marks whichever record is current, so each call needs its own SetRecNo before it. Records 2
  // and 4 give the count of 2.
  grid->SelectedRows()->SetCurrentRowSelected(true);
  query->SetRecNo(4);
  grid->SelectedRows()->SetCurrentRowSelected(true);
  auto pic = Picture();
  SavePicture(*pic, QStringLiteral("grid_indicator_multiselect"));
  EXPECT_EQ(grid->SelectedRows()->Count(), 2);
  // The corner arrow: black pixels in cell (0, 0).
  const gfx::TRect corner = grid->CellRect(0, 0);
  int black = 0;
  for (int x = corner.Left; x < corner.Right; ++x)
    for (int y = corner.Top; y < corner.Bottom; ++y) black += PixelAt(*pic, x, y) == gfx::clBlack;
  EXPECT_GT(black, 4);
  // Without the indicator there is no corner arrow (the main window's grids).
  o.Exclude(ui::dgIndicator);
  // The set in o is a copy, so the change reaches the grid only through this call. From here on
  // CellRect(0, 0) is the title of the first data column.
  grid->SetOptions(o);
  pic = Picture();
  const gfx::TRect first = grid->CellRect(0, 0);
  int arrow = 0;
  for (int x = first.Left; x < first.Left + 12; ++x)
    for (int y = first.Top + 2; y < first.Bottom - 2; ++y)
      arrow += PixelAt(*pic, x, y) == gfx::clBlack;
  EXPECT_EQ(arrow, 0);
}

TEST_F(GridTest, RowHeightSettingsFollowAutoSize) {
  const int platformHeight = grid->DefaultRowHeight();
  // Ignored while automatic sizing is on, which is why the same call is repeated once it has been
  // turned off.
  grid->SetRowsHeight(30);
  EXPECT_EQ(grid->RowsHeight(), platformHeight);
  grid->SetAutoSizeRows(false);
  grid->SetRowsHeight(30);
  EXPECT_EQ(grid->RowsHeight(), 30);
  EXPECT_EQ(grid->RowHeights(2), 30);
  grid->SetTitleRowHeight(40);
  EXPECT_EQ(grid->RowHeights(0), 40);
  grid->SetAutoSizeRows(true);
  // Turning automatic sizing back on drops the height of 30 and returns the data rows to the
  // height remembered at the start.
  EXPECT_EQ(grid->RowHeights(2), platformHeight);
  EXPECT_FALSE(grid->RowResize());
}

TEST_F(GridTest, OptionsDefaultAndHeldBits) {
  // A new grid is needed because SetUp has already changed the options of the shared one.
  TUxDBGrid fresh(nullptr);
  EXPECT_EQ(fresh.Options().Bits(), 27901u);
  ui::TDBGridOptions o = fresh.Options();
  o.Include(ui::dgAlwaysShowEditor);
  fresh.SetOptions(o);
  EXPECT_TRUE(fresh.Options().Contains(ui::dgAlwaysShowEditor));
  // The qualified call reads the base class's own option set. The always shown editor is kept by
  // TUxDBGrid and not handed down, so the two sets differ in this option.
  EXPECT_FALSE(fresh.ui::TCustomDBGrid::Options().Contains(ui::dgAlwaysShowEditor));
  EXPECT_TRUE(fresh.UseXPThemes());
  EXPECT_FALSE(fresh.ui::TCustomGrid::DefaultDrawing());
}

// A fault while painting reaches the error box once and the other cells
// are still painted.
TEST_F(GridTest, PaintFaultIsReportedOnceAndPaintingGoesOn) {
  int cells = 0;
  grid->OnGetCellParams = [&](rtl::TObject*, db::TField* f, gfx::TFont*, gfx::TColor&, bool) {
    // Counted before the throw, so cells whose handler fails are included in the total.
    ++cells;
    if (f && f->FieldName() == QLatin1String("DANE1"))
      throw rtl::EConvertError(QStringLiteral("bad value"));
  };
  auto pic = Picture();
  // Lets a report that waits in the event queue arrive before the next paint, so the second faulty
  // paint runs after the first one's report is out.
  controlstest::ProcessEvents();
  pic = Picture();
  controlstest::ProcessEvents();
  ASSERT_EQ(controlstest::Errors().size(), 1);
  EXPECT_TRUE(controlstest::Errors().front().startsWith(QStringLiteral("bad value")));
  // Every data cell of both paints was asked.
  EXPECT_GE(cells, 2 * 6 * 10);
  // A paint without faults re-arms the report.
  grid->OnGetCellParams = nullptr;
  pic = Picture();
  grid->OnGetCellParams = [&](rtl::TObject*, db::TField*, gfx::TFont*, gfx::TColor&, bool) {
    throw rtl::EConvertError(QStringLiteral("again"));
  };
  pic = Picture();
  controlstest::ProcessEvents();
  // The list was not cleared in between: one report from the first pair of paints and one from
  // after the clean paint.
  EXPECT_EQ(controlstest::Errors().size(), 2);
}

TEST_F(GridTest, HintsShowFieldNamesAndTextsThatDoNotFit) {
  // At 60 pixels the text of record 3 no longer fits while that of record 1 still does, which
  // gives both outcomes in one column.
  grid->Columns()->Items(ColumnOf("REZC"))->SetWidth(60);
  grid->OnCheckIfBooleanField = [](TUxDBGrid*, db::TField* f, QString&, QString&) {
    return f->FieldName() == QLatin1String("REZI1");
  };
  // Asks for a hint the way the platform does, with a message that carries a pointer to the hint
  // record. The record is a local variable, so the grid must fill it in before Perform returns.
  // The cursor is placed three pixels inside the cell.
  auto hintAt = [&](const char* field, int row) {
    const gfx::TRect r = grid->CellRect(ColumnOf(field), row);
    controls::THintInfo info;
    info.CursorPos = gfx::Point(r.Left + 3, r.Top + 3);
    grid->Perform(controls::CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
    return info.HintStr;
  };
  grid->SetShowTitleHint(true);
  EXPECT_EQ(hintAt("DANE2", 0), QStringLiteral("DANE2"));
  grid->SetShowCellHint(true);
  struct Case {
    const char* field;
    int row;
    const char* hint;
  };
  const Case cases[] = {
      {"REZC", 3, "Sample taken at the north edge after rain"},  // too wide for its cell
      {"REZC", 1, ""},                                           // fits
      {"REZI1", 1, ""},                                          // a check box
  };
  for (const Case& c : cases)
    EXPECT_EQ(hintAt(c.field, c.row), QString::fromLatin1(c.hint)) << c.field << c.row;
}

TEST_F(GridTest, MouseToCellGivesRawCellsAndMinusOneOutside) {
  const gfx::TRect r = grid->CellRect(2, 3);
  int col = 0, row = 0;
  grid->MouseToCell(r.Left + 1, r.Top + 1, col, row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 3);
  // Only x lies outside here, as y = 10 is within the grid's height, yet both results must be -1.
  // Starting from 2 and 3 also shows that the old values are overwritten.
  grid->MouseToCell(-5, 10, col, row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);
}

}  // namespace
