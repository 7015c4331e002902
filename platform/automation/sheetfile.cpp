/*
 * Turns the workbook model into an .xlsx file through libxlsxwriter. WriteSheetBookFile opens a
 * partial file, lets TWriter fill and close the workbook there, and commits it only if closing
 * succeeded. For each sheet TWriter writes merges, then cells, sizes, page setup and pictures,
 * while one TFormats shares cell formats across the sheets. The model counts rows and columns from
 * 1 and the library from 0, so positions are shifted at each library call. A library error on a
 * sheet becomes an exception that ends the export.
 */
#include "platform/automation/sheetfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <cerrno>
#include <map>
#include <tuple>

#include "platform/automation/xlsxlibrary.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safefilestream.h"

namespace automation {

namespace {

// The file's colour (0xRRGGBB) of a platform colour (0xBBGGRR).
lxw_color_t FileColor(unsigned color) {
  // Swaps the outer bytes: red is 0x0000FF on the platform and 0xFF0000 in the file.
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

uint8_t HorizontalAlign(int value) {
  switch (value) {
    case xl::Left:
      return LXW_ALIGN_LEFT;
    case xl::Right:
      return LXW_ALIGN_RIGHT;
    case xl::Center:
      return LXW_ALIGN_CENTER;
    case xl::Justify:
      return LXW_ALIGN_JUSTIFY;
    default:
      // Other values give no alignment, and the caller then leaves the library's default in place.
      return LXW_ALIGN_NONE;
  }
}

uint8_t VerticalAlign(int value) {
  switch (value) {
    case xl::Top:
      return LXW_ALIGN_VERTICAL_TOP;
    case xl::Center:
      return LXW_ALIGN_VERTICAL_CENTER;
    case xl::Justify:
      return LXW_ALIGN_VERTICAL_JUSTIFY;
    default:
      return LXW_ALIGN_VERTICAL_BOTTOM;
  }
}

// One file format per distinct look of cells.
class TFormats {
 public:
  TFormats(const TXlsxLibrary& xlsx, lxw_workbook* workbook, TSheetBook& book)
      : FXlsx(xlsx), FWorkbook(workbook), FBook(book) {}

  // Returns the format for a cell's look, making it on first use. A null result means the
  // library's default format. The workbook owns the formats and frees them when it closes, so this
  // cache must not be used after that.
  lxw_format* Of(const TSheetCell& cell, bool wrapAll) {
    const bool wrap = cell.Wrap || wrapAll;
    if (cell.Style == 0 && cell.NumberFormat == 0 && cell.Borders == 0 && !wrap) return nullptr;
    // The key holds the effective wrap, so a cell wrapped by itself and one wrapped through the
    // sheet share a format.
    const auto key = std::make_tuple(cell.Style, cell.NumberFormat, cell.Borders, wrap);
    auto it = FFormats.find(key);
    if (it != FFormats.end()) return it->second;
    lxw_format* f = FXlsx.workbook_add_format(FWorkbook);
    const TSheetStyle& style = FBook.Style(cell.Style);
    const QByteArray fontName = style.Font.Name.toUtf8();
    FXlsx.format_set_font_name(f, fontName.constData());
    FXlsx.format_set_font_size(f, style.Font.Size);
    if (style.Font.Bold) FXlsx.format_set_bold(f);
    if (style.Font.Italic) FXlsx.format_set_italic(f);
    if (style.Font.Underline) FXlsx.format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (style.Font.Strikethrough) FXlsx.format_set_font_strikeout(f);
    if (style.Font.Color != 0) FXlsx.format_set_font_color(f, FileColor(style.Font.Color));
    if (style.InteriorColor) {
      FXlsx.format_set_pattern(f, LXW_PATTERN_SOLID);
      FXlsx.format_set_bg_color(f, FileColor(*style.InteriorColor));
    }
    if (const uint8_t h = HorizontalAlign(style.HorizontalAlignment); h != LXW_ALIGN_NONE)
      FXlsx.format_set_align(f, h);
    // The library keeps horizontal and vertical alignment apart, so this second call does not undo
    // the first.
    FXlsx.format_set_align(f, VerticalAlign(style.VerticalAlignment));
    if (style.Orientation != 0) FXlsx.format_set_rotation(f, int16_t(style.Orientation));
    if (cell.NumberFormat != 0) {
      const QByteArray code = FBook.NumberFormat(cell.NumberFormat).toUtf8();
      FXlsx.format_set_num_format(f, code.constData());
    }
    if (cell.Borders & sbLeft) FXlsx.format_set_left(f, LXW_BORDER_THIN);
    if (cell.Borders & sbRight) FXlsx.format_set_right(f, LXW_BORDER_THIN);
    if (cell.Borders & sbTop) FXlsx.format_set_top(f, LXW_BORDER_THIN);
    if (cell.Borders & sbBottom) FXlsx.format_set_bottom(f, LXW_BORDER_THIN);
    if (wrap) FXlsx.format_set_text_wrap(f);
    FFormats.emplace(key, f);
    return f;
  }

 private:
  const TXlsxLibrary& FXlsx;
  lxw_workbook* FWorkbook;
  TSheetBook& FBook;
  std::map<std::tuple<int, int, unsigned char, bool>, lxw_format*> FFormats;
};

class TWriter {
 public:
  TWriter(const TXlsxLibrary& xlsx, TSheetBook& book, const QByteArray& path)
      : FXlsx(xlsx), FBook(book) {
    lxw_workbook_options options{};
    // Constant memory mode would flush each row as the next begins, so cells could not fill merges
    // written earlier, nor could row heights be set after the cells.
    options.constant_memory = LXW_FALSE;
    FWorkbook = FXlsx.workbook_new_opt(path.constData(), &options);
    if (!FWorkbook) throw rtl::EFCreateError(QStringLiteral("Cannot start the workbook"));
  }
  ~TWriter() {
    // Closing writes the file; a writer left unclosed after an error frees
    // the workbook by closing it too (its file is removed by the caller).
    if (FWorkbook) FXlsx.workbook_close(FWorkbook);
  }

  void WriteSheets() {
    TFormats formats(FXlsx, FWorkbook, FBook);
    for (int i = 0; i < FBook.SheetCount(); ++i) WriteSheet(FBook.Sheet(i), formats);
  }

  // Writes the file; the library's text of a failure.
  lxw_error Close() {
    lxw_error error = FXlsx.workbook_close(FWorkbook);
    // The library frees the workbook even when closing fails, so the pointer is dropped to keep
    // the destructor from closing it again.
    FWorkbook = nullptr;
    return error;
  }

 private:
  // Every failure in a sheet's contents passes through here, so the message names the sheet at
  // fault.
  void Check(lxw_error error, const TSheetData& sheet) {
    if (error != LXW_NO_ERROR)
      throw rtl::EFCreateError(QStringLiteral("Sheet %1: %2")
                                   .arg(sheet.Name, QString::fromUtf8(FXlsx.lxw_strerror(error))));
  }

  void WriteCell(lxw_worksheet* ws, const TSheetData& sheet, int r, int c, const TSheetCell& cell,
                 lxw_format* format) {
    const lxw_row_t row = lxw_row_t(r - 1);
    const lxw_col_t col = lxw_col_t(c - 1);
    switch (cell.Kind) {
      case TSheetCell::ckNumber:
        Check(FXlsx.worksheet_write_number(ws, row, col, cell.Number, format), sheet);
        break;
      case TSheetCell::ckText: {
        const QByteArray text = cell.Text.toUtf8();
        Check(FXlsx.worksheet_write_string(ws, row, col, text.constData(), format), sheet);
        break;
      }
      case TSheetCell::ckBoolean:
        Check(FXlsx.worksheet_write_boolean(ws, row, col, cell.Number != 0, format), sheet);
        break;
      case TSheetCell::ckEmpty:
        // An empty cell matters only for its look, such as borders or a fill; without a format
        // nothing is written.
        if (format) Check(FXlsx.worksheet_write_blank(ws, row, col, format), sheet);
        break;
    }
  }

  void WriteSheet(TSheetData& sheet, TFormats& formats) {
    const QByteArray name = sheet.Name.toUtf8();
    lxw_worksheet* ws = FXlsx.workbook_add_worksheet(FWorkbook, name.constData());
    // The library returns null for a name it refuses, such as one over 31 characters or one
    // already used.
    if (!ws) throw rtl::EFCreateError(QStringLiteral("Cannot add the sheet %1").arg(sheet.Name));
    // Merged areas first: the library writes them as blanks, which the
    // cells below then fill.
    for (const TSheetArea& m : sheet.Merges()) {
      // The top left cell's format is applied to the whole area. Its text is left empty here
      // because the cell loop writes the value.
      const TSheetCell* first = sheet.FindCell(m.Row1, m.Col1);
      Check(FXlsx.worksheet_merge_range(ws, lxw_row_t(m.Row1 - 1), lxw_col_t(m.Col1 - 1),
                                        lxw_row_t(m.Row2 - 1), lxw_col_t(m.Col2 - 1), "",
                                        first ? formats.Of(*first, sheet.WrapAll) : nullptr),
            sheet);
    }
    for (int r = 1; r <= sheet.RowCount(); ++r) {
      for (int c = 1; c <= sheet.ColumnCount(r); ++c) {
        // The loop bounds keep the row and column inside the stored cells, so FindCell cannot
        // return null here.
        const TSheetCell& cell = *sheet.FindCell(r, c);
        // Storing a cell also creates the ones to its left: after Cell(5, 3) on a new sheet, A5
        // and B5 exist without ever having been entered.
        if (!cell.Touched) continue;
        // Wrapping every cell of the sheet writes no blank cells.
        const bool wrapAll = sheet.WrapAll && cell.Kind != TSheetCell::ckEmpty;
        WriteCell(ws, sheet, r, c, cell, formats.Of(cell, wrapAll));
      }
    }
    // A size of 0 means it was never set, and the library's default height or width then stays.
    for (int r = 1; r <= sheet.SizedRowCount(); ++r)
      if (const double h = sheet.RowHeight(r); h > 0)
        Check(FXlsx.worksheet_set_row(ws, lxw_row_t(r - 1), h, nullptr), sheet);
    for (int c = 1; c <= sheet.SizedColumnCount(); ++c)
      if (const double w = sheet.ColumnWidth(c); w > 0)
        Check(FXlsx.worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), w, nullptr),
              sheet);
    WritePageSetup(ws, sheet);
    for (const TSheetPicture& p : sheet.Pictures) WritePicture(ws, sheet, p);
  }

  void WritePageSetup(lxw_worksheet* ws, const TSheetData& sheet) {
    if (!sheet.DisplayGridlines) FXlsx.worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    if (sheet.Orientation == xl::Landscape) FXlsx.worksheet_set_landscape(ws);
    // The library's defaults, in inches, for margins never set.
    auto inches = [](const std::optional<double>& points, double fallback) {
      return points ? *points / 72.0 : fallback;
    };
    // The model holds margins in points, 72 to the inch: 36 points become 0.5.
    FXlsx.worksheet_set_margins(ws, inches(sheet.LeftMargin, 0.7), inches(sheet.RightMargin, 0.7),
                                inches(sheet.TopMargin, 0.75), inches(sheet.BottomMargin, 0.75));
    if (!sheet.RowBreaks.empty()) {
      // A break is stored as the row above it (0-based), the list ends in 0.
      std::vector<lxw_row_t> breaks;
      // A break before row 11 is passed as 10. Row 1 is left out because its 0 would end the list
      // early, and breaks past 1023 are dropped.
      for (int row : sheet.RowBreaks)
        if (row > 1 && breaks.size() < 1023) breaks.push_back(lxw_row_t(row - 1));
      breaks.push_back(0);
      if (breaks.size() > 1) Check(FXlsx.worksheet_set_h_pagebreaks(ws, breaks.data()), sheet);
    }
  }

  // Positions and sizes come in points and go out in pixels at 96 per inch, so 72 points are 96
  // pixels. The scale is the wanted size over the image's own: 144 points are 192 pixels, which
  // for an image 384 pixels wide gives 0.5. Without a wanted size or a known image size the scale
  // is 1.
  void WritePicture(lxw_worksheet* ws, const TSheetData& sheet, const TSheetPicture& p) {
    lxw_image_options options{};
    options.x_offset = int32_t(p.OffsetX * 96 / 72);
    options.y_offset = int32_t(p.OffsetY * 96 / 72);
    const QSize size = PixelSize(p.Data);
    options.x_scale = size.width() > 0 && p.Width > 0 ? p.Width * 96 / 72 / size.width() : 1;
    options.y_scale = size.height() > 0 && p.Height > 0 ? p.Height * 96 / 72 / size.height() : 1;
    Check(FXlsx.worksheet_insert_image_buffer_opt(
              ws, lxw_row_t(p.Row - 1), lxw_col_t(p.Column - 1),
              reinterpret_cast<const unsigned char*>(p.Data.constData()), size_t(p.Data.size()),
              &options),
          sheet);
  }

  // Width and height of a PNG (from its header); 0 for other formats, which
  // keep their own size.
  static QSize PixelSize(const QByteArray& data) {
    // A PNG has an 8-byte signature, then the length and type of its first chunk, 4 bytes each, so
    // width starts at byte 16, height at 20, and 24 bytes are needed. A default QSize has negative
    // sides, which is why the caller tests for more than 0.
    if (data.size() < 24 || !data.startsWith("\x89PNG")) return QSize();
    auto be32 = [&](int at) {
      // The uchar casts stop bytes above 0x7F from being sign-extended into the higher bits.
      return int((uchar(data[at]) << 24) | (uchar(data[at + 1]) << 16) |
                 (uchar(data[at + 2]) << 8) | uchar(data[at + 3]));
    };
    return QSize(be32(16), be32(20));
  }

  const TXlsxLibrary& FXlsx;
  TSheetBook& FBook;
  lxw_workbook* FWorkbook = nullptr;
};

}  // namespace

void WriteSheetBookFile(TSheetBook& book, const String& fileName) {
  // The library writes the hidden partial file beside the target; it takes
  // the target's place only once the workbook is complete.
  const TXlsxLibrary& xlsx = Xlsx();
  rtl::TSafeFileStream file(fileName);
  lxw_error error = LXW_NO_ERROR;
  int cause = 0;
  {
    // The inner block destroys the writer before `file`, also when WriteSheets throws, so the
    // library is done with the partial file before the stream cleans up.
    TWriter writer(xlsx, book, QFile::encodeName(file.PartialName()));
    writer.WriteSheets();
    // Cleared so that an older error is not taken for the cause, and copied right after closing
    // because later calls may change it.
    errno = 0;
    error = writer.Close();
    cause = errno;
  }
  if (error != LXW_NO_ERROR) {
    // For these file and zip errors the system's reason, such as a full disk, says more than the
    // library's text. The range test relies on the zip codes being consecutive in the library's
    // enum.
    const bool written = error == LXW_ERROR_CREATING_XLSX_FILE ||
                         error == LXW_ERROR_CREATING_TMPFILE ||
                         (error >= LXW_ERROR_ZIP_FILE_OPERATION && error <= LXW_ERROR_ZIP_CLOSE);
    throw rtl::EWriteError(QStringLiteral("Cannot write file \"%1\": %2")
                               .arg(fileName, written && cause != 0
                                                  ? rtl::FileErrorReason(cause)
                                                  : QString::fromUtf8(xlsx.lxw_strerror(error))));
  }
  file.Commit();
}

}  // namespace automation
