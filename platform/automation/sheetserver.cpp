/*
 * Serves a spreadsheet program's object tree to automation clients by name: an application hands
 * out workbooks, then sheets, then ranges, styles, borders and pictures. Each object is a thin
 * view that registers its properties and methods in its constructor and reads or edits the
 * in-memory workbook directly. They share one TServerState, which owns the workbooks and points at
 * the open one. A client adds a workbook first, since most calls go through OpenBook, which
 * refuses when none is open or the program has quit. Values pass through the range object into
 * cells, and SaveAs hands the finished workbook to the file writer.
 */
#include "platform/automation/sheetserver.h"

#include <QFileInfo>
#include <QStringList>

#include "platform/automation/dispatch.h"
#include "platform/automation/pasteboard.h"
#include "platform/automation/sheetfile.h"
#include "platform/automation/sheetmodel.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/strutils.h"
#include "platform/shell/shell.h"

namespace automation {

namespace {

using Args = std::vector<Variant>;

const String kSource = QStringLiteral("Spreadsheet");

// Being noreturn, it can end a function or lambda that returns a value, as in Alignment, without a
// dummy return after it.
[[noreturn]] void Refuse(const String& message) { throw rtl::EInvalidOperation(message); }

// An argument given, not left out.
bool Given(const Args& args, size_t i) { return i < args.size() && !args[i].IsEmpty(); }

// What every object of one server shares: the workbook and the
// application's settings.
struct TServerState {
  // The open workbook. Closed ones stay until the server goes, so objects
  // still held by a client never point at freed memory.
  TSheetBook* Book = nullptr;
  // Owns the workbooks; Book only points at one of them. Font, style, picture and page set-up
  // objects hold references straight into a workbook, so an entry must not be removed while the
  // state lives. The unique_ptr keeps each workbook's address fixed when this vector grows.
  std::vector<std::unique_ptr<TSheetBook>> Books;
  bool ScreenUpdating = true;
  bool DisplayAlerts = true;
  bool Visible = false;
  // Set by the application's Quit and not reset afterwards, so a server that has quit takes no new
  // workbook.
  bool Quit = false;

  // A visible program shows its saved workbook: the desktop opens the
  // file (this program has no window of its own).
  void ShowBook() {
    // Called both when Visible is assigned and after a save, because either may come last: a
    // client may show the program first and save later, or the other way round. Shown is set
    // before the file is opened, so further saves or assignments do not open it again.
    if (Visible && Book && !Book->FullName.isEmpty() && !Shown) {
      Shown = true;
      shell::ShellOpen(Book->FullName);
    }
  }
  bool Shown = false;

  // The way to the open workbook for objects that look it up at call time. Quit is tested first
  // because quitting also clears Book, and the client would otherwise be told only that no
  // workbook is open.
  TSheetBook& OpenBook() {
    if (Quit) Refuse(QStringLiteral("The spreadsheet program has quit"));
    if (!Book) Refuse(QStringLiteral("No workbook is open"));
    return *Book;
  }
};
using State = std::shared_ptr<TServerState>;

// Holds a share of the server state, so any object a client still keeps also keeps the workbooks
// alive, even after the application object is released.
class TObjectBase : public TDispatchObject {
 protected:
  explicit TObjectBase(State state) : TDispatchObject(kSource), FState(std::move(state)) {}
  // A read-write Boolean, integer or floating-point field.
  template <class T>
  void Field(const String& name, T& field) {
    // Both lambdas capture the field by reference, so it must live at least as long as this
    // object. The fields passed in belong to the server state or to a workbook it owns, which
    // FState keeps alive. The bool case has to come before the integral one, since bool also
    // counts as an integral type.
    AddProperty(
        name, [&field] { return Variant(field); },
        [&field](const Variant& v) {
          if constexpr (std::is_same_v<T, bool>)
            field = v.AsBoolean();
          else if constexpr (std::is_integral_v<T>)
            field = T(v.AsInteger());
          else
            field = T(v.AsDouble());
        });
  }
  State FState;
};

// Builds a T and wraps it as an automation object in a Variant. T is named by the caller and the
// argument types are deduced; a bare braced list cannot be deduced, which is why callers spell out
// std::vector<TSheetArea>. Each call makes a new object, but two objects for the same range see
// the same cells, because the data stays in the workbook.
template <class T, class... A>
Variant Make(A&&... args) {
  return Variant(
      std::shared_ptr<rtl::IDispatchObject>(std::make_shared<T>(std::forward<A>(args)...)));
}

// ------------------------------------------------------------ styles ---

class TFontObject : public TObjectBase {
 public:
  TFontObject(State s, int style) : TObjectBase(std::move(s)) {
    // The font belongs to the style, not to a cell, so a change made here shows in every cell that
    // uses the style.
    TSheetFont& f = FState->OpenBook().Style(style).Font;
    Field(QStringLiteral("Bold"), f.Bold);
    Field(QStringLiteral("Italic"), f.Italic);
    Field(QStringLiteral("Strikethrough"), f.Strikethrough);
    Field(QStringLiteral("Size"), f.Size);
    Field(QStringLiteral("Color"), f.Color);
    AddProperty(
        QStringLiteral("Name"), [&f] { return Variant(f.Name); },
        [&f](const Variant& v) { f.Name = v.AsString(); });
    // True, False or an underline style (none is -4142).
    AddProperty(
        QStringLiteral("Underline"), [&f] { return Variant(f.Underline); },
        [&f](const Variant& v) {
          // A number turns underlining on unless it is 0 or -4142, so 2 gives True. The kind of
          // underline is not kept: reading the property back yields a Boolean.
          f.Underline = v.VType() == rtl::varBoolean
                            ? v.AsBoolean()
                            : v.AsInteger() != xl::LineStyleNone && v.AsInteger() != 0;
        });
  }
};

class TInteriorObject : public TObjectBase {
 public:
  TInteriorObject(State s, int style) : TObjectBase(std::move(s)) {
    // A style without a fill reads as white, 0xFFFFFF, yet stays unfilled until a colour is
    // assigned; assigning white stores a real fill. The mask keeps the three colour bytes, so
    // 0x010000FF is stored as 0x0000FF.
    std::optional<unsigned>& color = FState->OpenBook().Style(style).InteriorColor;
    AddProperty(
        QStringLiteral("Color"), [&color] { return Variant(color.value_or(0xFFFFFF)); },
        [&color](const Variant& v) { color = unsigned(v.AsInt64() & 0xFFFFFF); });
  }
};

// Returns the value when it is in the caller's list and raises otherwise. The horizontal and
// vertical properties pass different lists, so -4131 (Left) is accepted for the first and refused
// for the second.
int Alignment(const Variant& v, std::initializer_list<int> allowed) {
  const int value = v.AsInteger();
  for (int a : allowed)
    if (a == value) return value;
  Refuse(QStringLiteral("%1 is not an alignment").arg(value));
}

class TStyleObject : public TObjectBase {
 public:
  TStyleObject(State s, int index) : TObjectBase(std::move(s)) {
    TSheetStyle& style = FState->OpenBook().Style(index);
    AddProperty(QStringLiteral("Name"), [&style] { return Variant(style.Name); });
    AddProperty(QStringLiteral("Font"), [this, index] { return Make<TFontObject>(FState, index); });
    AddProperty(QStringLiteral("Interior"),
                [this, index] { return Make<TInteriorObject>(FState, index); });
    AddProperty(
        QStringLiteral("HorizontalAlignment"),
        [&style] { return Variant(style.HorizontalAlignment); },
        [&style](const Variant& v) {
          style.HorizontalAlignment =
              Alignment(v, {xl::General, xl::Left, xl::Right, xl::Center, xl::Justify});
        });
    AddProperty(
        QStringLiteral("VerticalAlignment"), [&style] { return Variant(style.VerticalAlignment); },
        [&style](const Variant& v) {
          style.VerticalAlignment = Alignment(v, {xl::Top, xl::Bottom, xl::Center, xl::Justify});
        });
    AddProperty(
        QStringLiteral("Orientation"), [&style] { return Variant(style.Orientation); },
        [&style](const Variant& v) {
          const int degrees = v.AsInteger();
          // Both ends are allowed: 90 and -90 are stored, 91 is refused and leaves the old angle
          // in place.
          if (degrees < -90 || degrees > 90)
            Refuse(QStringLiteral("%1 is not an orientation").arg(degrees));
          style.Orientation = degrees;
        });
  }
};

class TStylesObject : public TObjectBase {
 public:
  explicit TStylesObject(State s) : TObjectBase(std::move(s)) {
    AddMethod(QStringLiteral("Add"), -1, [this](const Args& a) {
      if (!Given(a, 0)) Refuse(QStringLiteral("A style needs a name"));
      return Make<TStyleObject>(FState, FState->OpenBook().AddStyle(a[0].AsString()));
    });
    AddMethod(QStringLiteral("Item"), 1, [this](const Args& a) {
      const int index = FState->OpenBook().FindStyle(a[0].AsString());
      // The index has to be checked before an object is made from it, because the workbook's
      // Style() does not check its range.
      if (index < 0) Refuse(QStringLiteral("There is no style '%1'").arg(a[0].AsString()));
      return Make<TStyleObject>(FState, index);
    });
    AddProperty(QStringLiteral("Count"),
                [this] { return Variant(FState->OpenBook().StyleCount()); });
  }
};

// ------------------------------------------------------------ ranges ---

class TRangeObject;

// One edge of each area of a range, made by the range's Borders method. It keeps its own copy of
// the areas, so it does not depend on the range object that made it.
class TBorderObject : public TObjectBase {
 public:
  TBorderObject(State s, int sheet, std::vector<TSheetArea> areas, int index);

 private:
  void SetLine(bool on);
  int FSheet;
  std::vector<TSheetArea> FAreas;
  // Between 7 and 10, as the constructor makes sure; SetLine relies on this when it treats its
  // default case as the bottom edge.
  int FIndex;
};

// A range is a sheet index and a list of areas; it holds no cell data. Formats are written to all
// the areas but read from the top left cell of the first one, so a range with mixed formats
// reports that cell's format.
class TRangeObject : public TObjectBase {
 public:
  TRangeObject(State s, int sheet, std::vector<TSheetArea> areas);

 private:
  // Looked up anew on each use, so a range kept after its workbook was closed raises an error
  // instead of editing the closed workbook.
  TSheetData& Sheet() const { return FState->OpenBook().Sheet(FSheet); }
  // Needs at least one area, since front() on an empty vector is undefined; code that builds a
  // range must not pass an empty list.
  const TSheetArea& First() const { return FAreas.front(); }
  // Calls `f(cell)` for every cell of every area, making the cells.
  template <class F>
  void ForEach(F&& f) {
    // The limit applies to each area separately: 2000 by 2000 cells pass, 2000 by 2001 are
    // refused. The product is taken in double because two large ints could overflow. Cells sit in
    // vectors that grow as cells are made, so `f` must not keep the reference it receives beyond
    // its call.
    TSheetData& sheet = Sheet();
    for (const TSheetArea& a : FAreas) {
      if (double(a.Rows()) * a.Columns() > 4e6) Refuse(QStringLiteral("The range is too large"));
      for (int r = a.Row1; r <= a.Row2; ++r)
        for (int c = a.Col1; c <= a.Col2; ++c) f(sheet.Cell(r, c));
    }
  }
  void PutValue(const Variant& value);
  void StoreValue(TSheetCell& cell, const Variant& value);
  Variant GetValue();
  Variant CellValue(int row, int column);
  void Paste();

  int FSheet;
  std::vector<TSheetArea> FAreas;
};

TBorderObject::TBorderObject(State s, int sheet, std::vector<TSheetArea> areas, int index)
    : TObjectBase(std::move(s)), FSheet(sheet), FAreas(std::move(areas)), FIndex(index) {
  // The four edge constants are the consecutive numbers 7 to 10, so a range test is enough to
  // accept exactly those.
  if (index < xl::EdgeLeft || index > xl::EdgeRight)
    Refuse(QStringLiteral("%1 is not a border of a range").arg(index));
  AddProperty(
      QStringLiteral("LineStyle"), [] { return Variant(xl::Continuous); },
      [this](const Variant& v) { SetLine(v.AsInteger() != xl::LineStyleNone); });
  AddProperty(
      QStringLiteral("Weight"), [] { return Variant(2); }, [](const Variant&) {});
}

void TBorderObject::SetLine(bool on) {
  TSheetData& sheet = FState->OpenBook().Sheet(FSheet);
  for (const TSheetArea& a : FAreas) {
    // The edge of the area: its first or last column or row.
    TSheetArea edge = a;
    unsigned char side = 0;
    // Shrinks the copy of the area to the one column or row that carries the line. For B2:D5,
    // EdgeRight moves Col1 to column D and gives D2:D5; EdgeTop moves Row2 up to row 2 and gives
    // B2:D2.
    switch (FIndex) {
      case xl::EdgeLeft:
        edge.Col2 = a.Col1, side = sbLeft;
        break;
      case xl::EdgeRight:
        edge.Col1 = a.Col2, side = sbRight;
        break;
      case xl::EdgeTop:
        edge.Row2 = a.Row1, side = sbTop;
        break;
      default:
        edge.Row1 = a.Row2, side = sbBottom;
        break;
    }
    // Measured after the shrinking, so a large area passes as long as its edge is short: 3000 rows
    // by 2000 columns has a left edge of only 3000 cells.
    if (double(edge.Rows()) * edge.Columns() > 4e6)
      Refuse(QStringLiteral("The range is too large"));
    for (int r = edge.Row1; r <= edge.Row2; ++r)
      for (int c = edge.Col1; c <= edge.Col2; ++c) {
        TSheetCell& cell = sheet.Cell(r, c);
        cell.Touched = true;
        // Changes just the one side's bit. A cell with left and top lines holds 1 + 4 = 5;
        // clearing the left one leaves 4. The facing side of the neighbouring cell is not changed.
        cell.Borders = on ? (cell.Borders | side) : (cell.Borders & ~side);
      }
  }
}

class TPictureObject : public TObjectBase {
 public:
  TPictureObject(State s, int sheet, int index) : TObjectBase(std::move(s)) {
    TSheetData& data = FState->OpenBook().Sheet(sheet);
    // Pictures are numbered from 1 in the order they were added, so number 1 is element 0 of the
    // deque.
    if (index < 1 || index > int(data.Pictures.size()))
      Refuse(QStringLiteral("There is no picture %1").arg(index));
    TSheetPicture& p = data.Pictures[size_t(index - 1)];
    TSheetData* sh = &data;
    // The position is worked out from the anchor cell at each read, so widening a column to the
    // left of the picture moves it along.
    AddProperty(
        QStringLiteral("Left"), [sh, &p] { return Variant(sh->ColumnLeft(p.Column) + p.OffsetX); },
        [sh, &p](const Variant& v) {
          // Moves the picture only by its offset; the anchor cell stays the same. With the anchor
          // column starting at 100 points, setting Left to 130 stores an offset of 30, while 80
          // stores 0 and reads back as 100.
          p.OffsetX = std::max(0.0, v.AsDouble() - sh->ColumnLeft(p.Column));
        });
    AddProperty(
        QStringLiteral("Top"), [sh, &p] { return Variant(sh->RowTop(p.Row) + p.OffsetY); },
        [sh, &p](const Variant& v) {
          p.OffsetY = std::max(0.0, v.AsDouble() - sh->RowTop(p.Row));
        });
    Field(QStringLiteral("Width"), p.Width);
    Field(QStringLiteral("Height"), p.Height);
  }
};

TRangeObject::TRangeObject(State s, int sheet, std::vector<TSheetArea> areas)
    : TObjectBase(std::move(s)), FSheet(sheet), FAreas(std::move(areas)) {
  AddProperty(
      QStringLiteral("Value"), [this] { return GetValue(); },
      [this](const Variant& v) { PutValue(v); });
  AddProperty(QStringLiteral("Address"), [this] {
    QStringList parts;
    for (const TSheetArea& a : FAreas)
      parts << (a.Rows() == 1 && a.Columns() == 1
                    ? SheetCellName(a.Col1, a.Row1)
                    : SheetCellName(a.Col1, a.Row1) + u':' + SheetCellName(a.Col2, a.Row2));
    return Variant(parts.join(u','));
  });
  AddProperty(QStringLiteral("Count"), [this] {
    // Summed in double, as a few very large areas could exceed an int. A cell that lies in two of
    // the areas is counted twice.
    double n = 0;
    for (const TSheetArea& a : FAreas) n += double(a.Rows()) * a.Columns();
    return Variant(n);
  });
  AddProperty(
      QStringLiteral("Style"),
      [this] {
        // Uses FindCell, which does not make the cell, so reading a format does not enlarge the
        // sheet. A cell never written reports style 0, "Normal". The number format and wrap
        // getters work the same way.
        const TSheetCell* cell = Sheet().FindCell(First().Row1, First().Col1);
        return Variant(FState->OpenBook().Style(cell ? cell->Style : 0).Name);
      },
      [this](const Variant& v) {
        // The name is resolved before the first cell is visited, so an unknown style raises with
        // the range unchanged.
        const int index = FState->OpenBook().FindStyle(v.AsString());
        if (index < 0) Refuse(QStringLiteral("There is no style '%1'").arg(v.AsString()));
        ForEach([index](TSheetCell& cell) {
          cell.Style = index;
          cell.Touched = true;
        });
      });
  AddProperty(
      QStringLiteral("NumberFormat"),
      [this] {
        const TSheetCell* cell = Sheet().FindCell(First().Row1, First().Col1);
        return Variant(FState->OpenBook().NumberFormat(cell ? cell->NumberFormat : 0));
      },
      [this](const Variant& v) {
        // The code is turned into an index once, and the cells store only that index into the
        // workbook's shared list of formats.
        const int index = FState->OpenBook().NumberFormatIndex(v.AsString());
        ForEach([index](TSheetCell& cell) {
          cell.NumberFormat = index;
          cell.Touched = true;
        });
      });
  AddProperty(
      QStringLiteral("WrapText"),
      [this] {
        const TSheetCell* cell = Sheet().FindCell(First().Row1, First().Col1);
        return Variant(Sheet().WrapAll || (cell && cell->Wrap));
      },
      [this](const Variant& v) {
        const bool wrap = v.AsBoolean();
        TSheetData& sheet = Sheet();
        for (const TSheetArea& a : FAreas) {
          // A whole sheet has too many cells to make one by one, so the setting goes into a
          // sheet-wide flag. The cells that already exist are updated as well, or their own Wrap
          // would still hold the earlier setting.
          if (a.Rows() == kSheetMaxRows && a.Columns() == kSheetMaxColumns) {
            sheet.WrapAll = wrap;
            sheet.ForEachCell(a, [wrap](int, int, TSheetCell& cell) { cell.Wrap = wrap; });
          } else {
            if (double(a.Rows()) * a.Columns() > 4e6)
              Refuse(QStringLiteral("The range is too large"));
            for (int r = a.Row1; r <= a.Row2; ++r)
              for (int c = a.Col1; c <= a.Col2; ++c) {
                TSheetCell& cell = sheet.Cell(r, c);
                cell.Wrap = wrap;
                cell.Touched = true;
              }
          }
        }
      });
  AddProperty(
      QStringLiteral("MergeCells"),
      [this] { return Variant(Sheet().MergedAreaOf(First().Row1, First().Col1) != nullptr); },
      [this](const Variant& v) {
        if (!v.AsBoolean()) Refuse(QStringLiteral("Unmerging cells is not supported"));
        // Each area becomes a merged area of its own; separate areas are not joined into one.
        for (const TSheetArea& a : FAreas) Sheet().Merge(a);
      });
  AddMethod(QStringLiteral("Merge"), -1, [this](const Args&) {
    for (const TSheetArea& a : FAreas) Sheet().Merge(a);
    return Variant();
  });
  AddProperty(
      QStringLiteral("RowHeight"),
      [this] {
        // A stored 0 means that no height was set, so the default of 15 points is reported in its
        // place.
        const double h = Sheet().RowHeight(First().Row1);
        return Variant(h > 0 ? h : TSheetData::kDefaultRowHeight);
      },
      [this](const Variant& v) {
        const double h = v.AsDouble();
        if (h < 0 || h > 409) Refuse(QStringLiteral("Row height %1 is out of range").arg(h));
        for (const TSheetArea& a : FAreas) {
          // Heights are stored row by row, so an area that spans all rows, such as one from the
          // sheet's Columns method, is refused rather than filled in for the whole sheet.
          if (a.Rows() == kSheetMaxRows) Refuse(QStringLiteral("The range is too large"));
          for (int r = a.Row1; r <= a.Row2; ++r) Sheet().SetRowHeight(r, h);
        }
      });
  AddProperty(
      QStringLiteral("ColumnWidth"),
      [this] {
        const double w = Sheet().ColumnWidth(First().Col1);
        return Variant(w > 0 ? w : TSheetData::kDefaultColumnWidth);
      },
      [this](const Variant& v) {
        const double w = v.AsDouble();
        // Checked before the loop, so a refused width changes no column. Both 0 and 255 are
        // allowed.
        if (w < 0 || w > 255) Refuse(QStringLiteral("Column width %1 is out of range").arg(w));
        for (const TSheetArea& a : FAreas)
          for (int c = a.Col1; c <= a.Col2; ++c) Sheet().SetColumnWidth(c, w);
      });
  AddProperty(
      QStringLiteral("PageBreak"),
      [this] {
        return Variant(Sheet().RowBreaks.count(First().Row1) ? xl::PageBreakManual
                                                             : xl::PageBreakNone);
      },
      [this](const Variant& v) {
        // Only the first row of the first area counts, and the break falls above that row.
        // Repeating a call does no harm: inserting a row already in the set, or erasing one that
        // is not there, changes nothing.
        const int kind = v.AsInteger();
        if (kind == xl::PageBreakManual)
          Sheet().RowBreaks.insert(First().Row1);
        else if (kind == xl::PageBreakNone)
          Sheet().RowBreaks.erase(First().Row1);
        else
          Refuse(QStringLiteral("%1 is not a kind of page break").arg(kind));
      });
  // Rows and Columns without an index give a new range over a copy of the same areas, so a client
  // can go on to set a height or width on the result.
  auto self = [this](const Args&) { return Make<TRangeObject>(FState, FSheet, FAreas); };
  AddMethod(QStringLiteral("Rows"), 0, self);
  AddMethod(QStringLiteral("Columns"), 0, self);
  AddMethod(QStringLiteral("Cells"), -1, [this](const Args& a) {
    if (a.empty()) return Make<TRangeObject>(FState, FSheet, FAreas);
    if (a.size() != 2) Refuse(QStringLiteral("Cells takes a row and a column"));
    // Counts from the top left cell of the first area, starting at 1. In a range that begins at
    // C5, Cells(2, 1) is row 5 + 2 - 1 = 6 and column 3 + 1 - 1 = 3, which is C6. The area's
    // members are given in the order first row, first column, last row, last column.
    const int r = First().Row1 + a[0].AsInteger() - 1, c = First().Col1 + a[1].AsInteger() - 1;
    return Make<TRangeObject>(FState, FSheet, std::vector<TSheetArea>{{r, c, r, c}});
  });
  AddMethod(QStringLiteral("Borders"), 1, [this](const Args& a) {
    return Make<TBorderObject>(FState, FSheet, FAreas, a[0].AsInteger());
  });
  AddMethod(QStringLiteral("Select"), -1, [](const Args&) { return Variant(true); });
  AddMethod(QStringLiteral("PasteSpecial"), -1, [this](const Args&) {
    Paste();
    return Variant(true);
  });
}

// Stores one value according to its Variant type. CellValue goes by Kind alone, so a Number or
// Text left over from an earlier value does no harm.
void TRangeObject::StoreValue(TSheetCell& cell, const Variant& value) {
  const rtl::TVarType type = value.VType();
  // Returns before Touched is set, so clearing a cell that was never written does not make it
  // count as written.
  if (type == rtl::varEmpty || type == rtl::varNull) {
    // Clears the value; the cell keeps its formats.
    cell.Kind = TSheetCell::ckEmpty;
    cell.Text.clear();
    return;
  }
  cell.Touched = true;
  if (rtl::VarIsStr(value)) {
    // Text is handled like typed input, so a string that looks like a number or a date may end up
    // as a number in the cell.
    FState->OpenBook().EnterText(cell, value.AsString());
  } else if (type == rtl::varBoolean) {
    // Tested ahead of the numbers so that True stays a Boolean in the cell, with 1 or 0 in Number.
    cell.Kind = TSheetCell::ckBoolean;
    cell.Number = value.AsBoolean() ? 1 : 0;
  } else if (rtl::VarIsNumeric(value)) {
    cell.Kind = TSheetCell::ckNumber;
    cell.Number = value.AsDouble();
    // A date is stored as its number and needs a date format to look like one. It gets this format
    // only while the cell is still "General", so a format chosen beforehand is kept.
    if (type == rtl::varDate && cell.NumberFormat == 0)
      cell.NumberFormat =
          FState->OpenBook().NumberFormatIndex(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  } else {
    Refuse(QStringLiteral("A %1 cannot be stored in a cell").arg(rtl::VarTypeAsText(type)));
  }
}

// A single value goes into every cell of every area, while an array fills only the first area,
// from its top left cell.
void TRangeObject::PutValue(const Variant& value) {
  TSheetData& sheet = Sheet();
  const TSheetArea& a = First();
  if (!value.IsArray()) {
    ForEach([&](TSheetCell& cell) { StoreValue(cell, value); });
    return;
  }
  const int dims = value.DimCount();
  if (dims > 2) Refuse(QStringLiteral("Only arrays of one or two dimensions fit a range"));
  // The first dimension of a two-dimensional array runs over rows and the second over columns; a
  // one-dimensional array counts as a single row. The bounds are read from the array, so it may
  // start at 0, 1 or any other index.
  const int rowLow = dims == 2 ? value.LowBound(1) : 0;
  const int rows = dims == 2 ? value.HighBound(1) - rowLow + 1 : 1;
  const int colDim = dims == 2 ? 2 : 1;
  const int colLow = value.LowBound(colDim);
  const int cols = value.HighBound(colDim) - colLow + 1;
  // Only the overlap is written: surplus elements are dropped and surplus cells keep their values.
  // An array indexed 0..2 by 1..4 put into B2:C3 fills 2 rows and 2 columns, with element [0, 1]
  // in B2 and [1, 2] in C3.
  const int lastRow = std::min(a.Rows(), rows), lastCol = std::min(a.Columns(), cols);
  std::vector<rtl::Integer> index(static_cast<size_t>(dims));
  for (int i = 0; i < lastRow; ++i)
    for (int j = 0; j < lastCol; ++j) {
      if (dims == 2) {
        index[0] = rowLow + i;
        index[1] = colLow + j;
      } else {
        index[0] = colLow + j;
      }
      StoreValue(sheet.Cell(a.Row1 + i, a.Col1 + j), value.GetElement(index));
    }
}

// Gives an empty Variant both for a cell never made and for one without a value. A date comes back
// as a plain number, since the cell keeps only the number and its format.
Variant TRangeObject::CellValue(int row, int column) {
  const TSheetCell* cell = Sheet().FindCell(row, column);
  if (!cell) return Variant();
  switch (cell->Kind) {
    case TSheetCell::ckNumber:
      return Variant(cell->Number);
    case TSheetCell::ckText:
      return Variant(cell->Text);
    case TSheetCell::ckBoolean:
      return Variant(cell->Number != 0);
    default:
      return Variant();
  }
}

Variant TRangeObject::GetValue() {
  const TSheetArea& a = First();
  // One cell gives its bare value, while a larger area gives an array even when it is a single row
  // or column, so clients must expect both forms. Only the first area is read.
  if (a.Rows() == 1 && a.Columns() == 1) return CellValue(a.Row1, a.Col1);
  if (double(a.Rows()) * a.Columns() > 4e6) Refuse(QStringLiteral("The range is too large"));
  // Two dimensions, both starting at 1: an area of 3 rows and 2 columns gives [1..3, 1..2] with
  // its top left cell at [1, 1]. PutValue accepts this layout and puts each element back in the
  // same place.
  Variant result = rtl::VarArrayCreate({1, a.Rows(), 1, a.Columns()}, rtl::varVariant);
  for (int r = 0; r < a.Rows(); ++r)
    for (int c = 0; c < a.Columns(); ++c)
      result.PutElement({r + 1, c + 1}, CellValue(a.Row1 + r, a.Col1 + c));
  return result;
}

void TRangeObject::Paste() {
  if (PastePicture().isEmpty()) Refuse(QStringLiteral("There is no picture to paste"));
  TSheetPicture picture;
  picture.Data = PastePicture();
  // Anchored at the range's top left cell with no offset. Width and Height remain 0 until a client
  // sets them through the sheet's Pictures method, where the new picture has the highest number.
  picture.Row = First().Row1;
  picture.Column = First().Col1;
  Sheet().Pictures.push_back(std::move(picture));
}

// ------------------------------------------------------------ sheets ---

class TPageSetupObject : public TObjectBase {
 public:
  TPageSetupObject(State s, int sheet) : TObjectBase(std::move(s)) {
    TSheetData& d = FState->OpenBook().Sheet(sheet);
    // The inner lambdas capture `field` by reference, which binds them to the sheet's own member
    // and not to this helper's parameter, so they remain valid after the helper returns.
    auto margin = [this](const char* name, std::optional<double>& field) {
      // An unset margin reads as 0 but stays unset, so the writer's default still applies;
      // assigning 0 stores a real margin of zero.
      AddProperty(
          QString::fromLatin1(name), [&field] { return Variant(field.value_or(0)); },
          [&field](const Variant& v) {
            const double points = v.AsDouble();
            if (points < 0) Refuse(QStringLiteral("A margin cannot be negative"));
            field = points;
          });
    };
    margin("LeftMargin", d.LeftMargin);
    margin("RightMargin", d.RightMargin);
    margin("TopMargin", d.TopMargin);
    margin("BottomMargin", d.BottomMargin);
    AddProperty(
        QStringLiteral("Orientation"), [&d] { return Variant(d.Orientation); },
        [&d](const Variant& v) {
          const int o = v.AsInteger();
          if (o != xl::Portrait && o != xl::Landscape)
            Refuse(QStringLiteral("%1 is not a page orientation").arg(o));
          d.Orientation = o;
        });
  }
};

class TSheetObject : public TObjectBase {
 public:
  TSheetObject(State s, int sheet) : TObjectBase(std::move(s)), FSheet(sheet) {
    TSheetData& d = FState->OpenBook().Sheet(sheet);
    AddProperty(
        QStringLiteral("Name"), [&d] { return Variant(d.Name); },
        [&d](const Variant& v) { d.Name = v.AsString(); });
    AddMethod(QStringLiteral("Range"), -1, [this](const Args& a) {
      if (a.empty() || a.size() > 2) Refuse(QStringLiteral("Range takes one or two cells"));
      std::vector<TSheetArea> areas = ParseSheetReference(a[0].AsString());
      // With two arguments the result is one rectangle, from the first area of the first reference
      // to the last area of the second: "B2" and "D5" give B2:D5. With one argument, all the areas
      // of the reference are kept.
      if (a.size() == 2) {
        const std::vector<TSheetArea> last = ParseSheetReference(a[1].AsString());
        areas = {SheetAreaSpanning(areas.front(), last.back())};
      }
      return Make<TRangeObject>(FState, FSheet, std::move(areas));
    });
    AddMethod(QStringLiteral("Cells"), -1, [this](const Args& a) {
      // The whole sheet as a single area, which is the form that the WrapText setter recognises
      // and stores as a sheet-wide flag.
      if (a.empty())
        return Make<TRangeObject>(FState, FSheet,
                                  std::vector<TSheetArea>{{1, 1, kSheetMaxRows, kSheetMaxColumns}});
      if (a.size() != 2) Refuse(QStringLiteral("Cells takes a row and a column"));
      const int r = a[0].AsInteger(), c = a[1].AsInteger();
      return Make<TRangeObject>(FState, FSheet, std::vector<TSheetArea>{{r, c, r, c}});
    });
    AddMethod(QStringLiteral("Rows"), 1, [this](const Args& a) {
      const int r = a[0].AsInteger();
      if (r < 1 || r > kSheetMaxRows) Refuse(QStringLiteral("There is no row %1").arg(r));
      return Make<TRangeObject>(FState, FSheet,
                                std::vector<TSheetArea>{{r, 1, r, kSheetMaxColumns}});
    });
    AddMethod(QStringLiteral("Columns"), 1, [this](const Args& a) {
      const int c = a[0].AsInteger();
      if (c < 1 || c > kSheetMaxColumns) Refuse(QStringLiteral("There is no column %1").arg(c));
      return Make<TRangeObject>(FState, FSheet, std::vector<TSheetArea>{{1, c, kSheetMaxRows, c}});
    });
    AddProperty(QStringLiteral("PageSetup"),
                [this] { return Make<TPageSetupObject>(FState, FSheet); });
    AddMethod(QStringLiteral("Pictures"), 1, [this](const Args& a) {
      return Make<TPictureObject>(FState, FSheet, a[0].AsInteger());
    });
    AddMethod(QStringLiteral("Activate"), 0, [](const Args&) { return Variant(); });
    AddMethod(QStringLiteral("Select"), -1, [](const Args&) { return Variant(); });
  }

 private:
  int FSheet;
};

class TWindowObject : public TObjectBase {
 public:
  explicit TWindowObject(State s) : TObjectBase(std::move(s)) {
    // The gridlines setting is that of the first sheet, the same one that ActiveSheet returns.
    Field(QStringLiteral("DisplayGridlines"), FState->OpenBook().Sheet(0).DisplayGridlines);
  }
};

// ---------------------------------------------------------- workbooks ---

class TBookObject : public TObjectBase {
 public:
  explicit TBookObject(State s) : TObjectBase(std::move(s)) {
    auto sheets = [this](const Args& a) {
      if (a.size() != 1) Refuse(QStringLiteral("Name a sheet by its number or name"));
      TSheetBook& book = FState->OpenBook();
      // A string is taken as a name even when it looks like a number, so "2" finds a sheet called
      // 2 and not the second sheet. Names are compared without regard to case, and numbers start
      // at 1.
      if (rtl::VarIsStr(a[0])) {
        for (int i = 0; i < book.SheetCount(); ++i)
          if (rtl::AnsiSameText(book.Sheet(i).Name, a[0].AsString()))
            return Make<TSheetObject>(FState, i);
        Refuse(QStringLiteral("There is no sheet '%1'").arg(a[0].AsString()));
      }
      const int n = a[0].AsInteger();
      if (n < 1 || n > book.SheetCount()) Refuse(QStringLiteral("There is no sheet %1").arg(n));
      return Make<TSheetObject>(FState, n - 1);
    };
    AddMethod(QStringLiteral("Worksheets"), -1, sheets);
    AddMethod(QStringLiteral("Sheets"), -1, sheets);
    AddProperty(QStringLiteral("ActiveSheet"), [this] { return Make<TSheetObject>(FState, 0); });
    AddProperty(QStringLiteral("Styles"), [this] { return Make<TStylesObject>(FState); });
    AddProperty(QStringLiteral("FullName"),
                [this] { return Variant(FState->OpenBook().FullName); });
    AddMethod(QStringLiteral("SaveAs"), -1, [this](const Args& a) {
      SaveAs(a);
      return Variant(true);
    });
    AddMethod(QStringLiteral("Close"), -1, [this](const Args&) {
      // Saves nothing: changes made since the last SaveAs do not reach the file. The workbook
      // stays in Books, and with Book cleared the client may add another one.
      FState->Book = nullptr;
      return Variant(true);
    });
  }

 private:
  // All the checks come before the write, so a refused format or name leaves no file behind. The
  // format argument may be left out, but the extension must be .xlsx in either case of letters.
  void SaveAs(const Args& a) {
    TSheetBook& book = FState->OpenBook();
    if (!Given(a, 0)) Refuse(QStringLiteral("SaveAs needs a file name"));
    const String name = a[0].AsString();
    // The workbooks this program writes are Office Open XML workbooks.
    if (Given(a, 1) && a[1].AsInteger() != xl::OpenXMLWorkbook)
      Refuse(QStringLiteral("File format %1 cannot be written; workbooks are saved as Office Open "
                            "XML workbooks (file format %2, .xlsx)")
                 .arg(a[1].AsInteger())
                 .arg(xl::OpenXMLWorkbook));
    if (rtl::AnsiCompareText(rtl::ExtractFileExt(name), QStringLiteral(".xlsx")) != 0)
      Refuse(QStringLiteral("\"%1\": an Office Open XML workbook is named *.xlsx").arg(name));
    WriteSheetBookFile(book, name);
    // Set only after the write has succeeded, so a failed save keeps the earlier name, and before
    // ShowBook, which needs it. The absolute path stays right if the current directory changes
    // later.
    book.FullName = QFileInfo(name).absoluteFilePath();
    FState->ShowBook();
  }
};

class TBooksObject : public TObjectBase {
 public:
  explicit TBooksObject(State s) : TObjectBase(std::move(s)) {
    AddMethod(QStringLiteral("Add"), -1, [this](const Args&) {
      // OpenBook cannot do this check here, because it also refuses when no workbook is open,
      // which is the very state Add requires.
      if (FState->Quit) Refuse(QStringLiteral("The spreadsheet program has quit"));
      if (FState->Book) Refuse(QStringLiteral("This program keeps one workbook open at a time"));
      FState->Books.push_back(std::make_unique<TSheetBook>());
      FState->Book = FState->Books.back().get();
      // A new workbook starts with one sheet; ActiveSheet and ActiveWindow depend on it, as they
      // use sheet 0 without checking the count.
      FState->Book->AddSheet();
      return Make<TBookObject>(FState);
    });
    AddProperty(QStringLiteral("Count"), [this] { return Variant(FState->Book ? 1 : 0); });
  }
};

class TApplicationObject : public TObjectBase {
 public:
  // Without an argument this starts a new server with a state of its own. The Application property
  // passes the existing state instead, so the object it returns controls the same server.
  explicit TApplicationObject(State s = std::make_shared<TServerState>())
      : TObjectBase(std::move(s)) {
    Field(QStringLiteral("ScreenUpdating"), FState->ScreenUpdating);
    Field(QStringLiteral("DisplayAlerts"), FState->DisplayAlerts);
    AddProperty(
        QStringLiteral("Visible"), [this] { return Variant(FState->Visible); },
        [this](const Variant& v) {
          FState->Visible = v.AsBoolean();
          FState->ShowBook();
        });
    AddProperty(QStringLiteral("Application"), [this] { return Make<TApplicationObject>(FState); });
    AddProperty(QStringLiteral("Workbooks"), [this] { return Make<TBooksObject>(FState); });
    AddProperty(QStringLiteral("ActiveWorkbook"), [this] {
      // Called only for its refusal: the workbook object's constructor does not look for an open
      // workbook, so without this line a client would get an object and fail on a later call.
      FState->OpenBook();
      return Make<TBookObject>(FState);
    });
    AddProperty(QStringLiteral("ActiveSheet"), [this] {
      FState->OpenBook();
      return Make<TSheetObject>(FState, 0);
    });
    AddProperty(QStringLiteral("ActiveWindow"), [this] { return Make<TWindowObject>(FState); });
    AddMethod(QStringLiteral("Quit"), 0, [this](const Args&) {
      // Drops the open workbook without saving it. Objects that clients still hold remain valid,
      // but calls that go through OpenBook are refused from now on.
      FState->Book = nullptr;
      FState->Quit = true;
      return Variant();
    });
  }
};

}  // namespace

String SpreadsheetProgId() { return QStringLiteral("Excel.Application"); }

// Has to run before a client can create the server by its name. The factory makes a new
// application object with a fresh state each time it is called, so two servers share neither
// workbooks nor settings.
void RegisterSpreadsheetServer() {
  RegisterAutomationClass(SpreadsheetProgId(), [] {
    return std::shared_ptr<rtl::IDispatchObject>(std::make_shared<TApplicationObject>());
  });
}

}  // namespace automation
