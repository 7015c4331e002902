/*
 * Builds a workbook by driving the installed spreadsheet program through late-bound automation
 * calls. Start creates an export matrix, ExportObject and FinishPage fill it page by page, and
 * Finish hands it to RunProgram, which opens the program, prepares the matrix, transfers it and
 * saves. Both transfers set row heights and column widths first, then create named styles, then
 * fill the cells, because the cells refer to the styles by name. Cancelling is one shared flag:
 * Tick sets it, the loops stop on it, and RunProgram turns it into an exception before anything is
 * saved.
 */
#include "report/export/xlsexport.h"

#include <cmath>

#include "platform/automation/pasteboard.h"
#include "platform/automation/sheetcells.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "report/engine/exportloop.h"
#include "report/engine/report.h"
#include "report/export/exportoutput.h"
#include "report/export/exportprogress.h"
#include "report/export/exportstrings.h"
#include "report/export/filteroptions.h"
#include "report/export/iematrix.h"
#include "report/export/imageconverter.h"
#include "report/model/memoview.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/model/view.h"

namespace rpt {

using automation::EmptyParam;
using rtl::Variant;

namespace {

// The spreadsheet program's constants the export uses.
constexpr int xlLeft = -4131, xlRight = -4152, xlCenter = -4108, xlJustify = -4130;
constexpr int xlTop = -4160, xlBottom = -4107;
constexpr int xlContinuous = 1;
constexpr int xlPortrait = 1, xlLandscape = 2;
constexpr int xlPageBreakManual = -4135;
constexpr int xlOpenXMLWorkbook = 51;
constexpr int xlNoChange = 1;

const String kProgId = QStringLiteral("Excel.Application");

}  // namespace

// ------------------------------------------------------------- TrptExcel ---

TrptExcel::TrptExcel() = default;
TrptExcel::~TrptExcel() = default;

// FIsOpened turns true only once the workbook and its first sheet are there. Until then SetVisible
// does nothing.
void TrptExcel::OpenExcel() {
  try {
    Excel = automation::TOleRef(automation::CreateOleObject(kProgId));
    const automation::TOleRef app = Excel.Obj(QStringLiteral("Application"));
    // With ScreenUpdating off the program does not repaint after each call. With DisplayAlerts off
    // SaveAs replaces an existing file without asking. RunProgram switches both on again.
    app.Set(QStringLiteral("ScreenUpdating"), false);
    app.Set(QStringLiteral("DisplayAlerts"), false);
    WorkBook = Excel.Obj(QStringLiteral("WorkBooks")).Obj(QStringLiteral("Add"));
    WorkSheet = WorkBook.Obj(QStringLiteral("WorkSheets"), {1});
    FIsOpened = true;
  } catch (...) {
    FIsOpened = false;
    throw;
  }
}

void TrptExcel::SetVisible(bool value) {
  if (!FIsOpened) return;
  Excel.Set(QStringLiteral("Visible"), value);
  FIsVisible = value;
}

void TrptExcel::SetPageMargin(Extended left, Extended right, Extended top, Extended bottom,
                              int orientation) {
  const automation::TOleRef setup =
      Excel.Obj(QStringLiteral("ActiveSheet")).Obj(QStringLiteral("PageSetup"));
  setup.Set(QStringLiteral("LeftMargin"), double(left));
  setup.Set(QStringLiteral("RightMargin"), double(right));
  setup.Set(QStringLiteral("TopMargin"), double(top));
  setup.Set(QStringLiteral("BottomMargin"), double(bottom));
  // The two numberings cross: 1 means landscape in the report but portrait in the program, so the
  // value is translated and not passed on.
  WorkSheet.Obj(QStringLiteral("PageSetup"))
      .Set(QStringLiteral("Orientation"), orientation == 1 ? xlLandscape : xlPortrait);
}

// Moves Range, which MergeCells, SetCellFrame and the callers then act on. The sum x + dx is held
// to 255: x = 250 with dx = 10 gives dx = 5, columns 250 to 254. When dx or dy is zero or less,
// Range keeps the cells it had.
void TrptExcel::SetRange(int x, int y, int dx, int dy) {
  if (x > 255) x = 255;
  if (x + dx > 255) dx = 255 - x;
  if (dx > 0 && dy > 0)
    Range = WorkSheet.Obj(
        QStringLiteral("Range"),
        {automation::SheetCellName(x, y), automation::SheetCellName(x + dx - 1, y + dy - 1)});
}

// A width outside the accepted range is skipped, not cut, so the column keeps the width it had.
void TrptExcel::SetColSize(int x, Extended size) {
  if (size > 0 && size < 256 && x < 256)
    WorkSheet.Obj(QStringLiteral("Columns"), {x}).Set(QStringLiteral("ColumnWidth"), double(size));
}

// Zero and negative heights are skipped, because a row height of zero would hide the row.
void TrptExcel::SetRowSize(int y, Extended size) {
  if (size > 0)
    WorkSheet.Obj(QStringLiteral("Rows"), {y})
        .Set(QStringLiteral("RowHeight"), double(std::min<Extended>(size, 409)));
}

void TrptExcel::MergeCells() { Range.Set(QStringLiteral("MergeCells"), true); }

// The numbers are the program's edge borders: 7 left, 8 top, 9 bottom, 10 right. They run along
// the outside of the whole range, so an object covering several cells gets one outline and no
// inner lines.
void TrptExcel::SetCellFrame(TrptFrameTypes frame) {
  auto line = [](const automation::TOleRef& on, int border) {
    on.Obj(QStringLiteral("Borders"), {border}).Set(QStringLiteral("Linestyle"), xlContinuous);
  };
  if (frame.Contains(ftLeft)) line(Range.Obj(QStringLiteral("Cells")), 7);
  if (frame.Contains(ftRight)) line(Range.Obj(QStringLiteral("Cells")), 10);
  if (frame.Contains(ftTop)) line(Range, 8);
  if (frame.Contains(ftBottom)) line(Range, 9);
}

// --------------------------------------------------------------- filter ---

RTL_CLASS_INFO(TrptXLSExport, TrptBaseDialogExportFilter)
void TrptXLSExport::DescribeClass(rtl::TClassBuilder<TrptXLSExport>& c) {
  using C = TrptXLSExport;
  // Each default below repeats the initial value of its field in the class, so the two have to be
  // changed together.
  c.Property("ExportStyles", &C::ExportStyles, &C::SetExportStyles).Default(true);
  c.Property("ExportPictures", &C::ExportPictures, &C::SetExportPictures).Default(true);
  c.Property("MergeCells", &C::MergeCells, &C::SetMergeCells).Default(true);
  c.Property("OpenExcelAfterExport", &C::OpenExcelAfterExport, &C::SetOpenExcelAfterExport)
      .Default(false);
  c.Property("Wysiwyg", &C::Wysiwyg, &C::SetWysiwyg).Default(true);
  c.Property("AsText", &C::AsText, &C::SetAsText).Default(false);
  c.Property("Background", &C::Background, &C::SetBackground).Default(true);
  c.Property("FastExport", &C::FastExport, &C::SetFastExport).Default(true);
  c.Property("PageBreaks", &C::PageBreaks, &C::SetPageBreaks).Default(true);
  c.Property("EmptyLines", &C::EmptyLines, &C::SetEmptyLines).Default(true);
  c.Property("ExportEMF", &C::ExportEMF, &C::SetExportEMF).Default(true);
  c.Property("TruncateLongTexts", &C::TruncateLongTexts, &C::SetTruncateLongTexts).Default(true);
  c.Property("GridLines", &C::GridLines, &C::SetGridLines).Default(true);
}

TrptXLSExport::TrptXLSExport(rtl::TComponent* owner) : TrptBaseDialogExportFilter(owner) {
  rptAddExportStrings();
  SetFilterDesc(rptGetResString(8009));
  SetDefaultExt(rptGetResString(8010));
}

TrptXLSExport::~TrptXLSExport() = default;

String TrptXLSExport::GetDescription() const { return rptGetResources()->Get("XlsOLEexport"); }

String TrptXLSExport::ExportDialogClass() const { return QStringLiteral("TrptXLSExportDialog"); }

std::unique_ptr<TrptExportDialogOptions> TrptXLSExport::CreateDialogOptions() {
  return std::make_unique<TrptXLSExportDialogOptions>();
}

// Without a file name no matrix is created, and the later steps, which test FMatrix, then have
// nothing to collect or write.
bool TrptXLSExport::Start() {
  if (FileName().isEmpty()) return false;
  FFirstPage = true;
  FMatrix = std::make_unique<TrptIEMatrix>(UseFileCache(), rptGetTempDir());
  TrptIEMatrix& m = *FMatrix;
  const auto* report = dynamic_cast<const TrptReport*>(Report());
  m.DotMatrix = report && report->DotMatrixReport();
  m.ShowProgress = ShowProgress();
  // This is the tallest row the sheet takes, 409 points, in report pixels: 409 * 1.315 = 537.835.
  // The factor is the one SetRowHeightsAndBreaks divides by, so a change to one needs a change to
  // the other.
  m.MaxCellHeight = 537.835;
  m.BackgroundImage = false;
  m.Background = FBackground && FEmptyLines;
  m.RichText = !FExportEMF;
  m.PlainRich = !FExportEMF;
  m.Inaccuracy = rptSpreadsheetGridTolerance(FWysiwyg);
  // Turned text stays text, because MakeStyle can turn the cell's contents through the style's
  // orientation.
  m.RotatedAsImage = false;
  m.DeleteHTMLTags = true;
  m.Printable = ExportNotPrintable();
  m.EmptyLines = FEmptyLines;
  m.EMFPictures = FExportEMF;
  rptLinkMatrixToReport(m, *this, 0);
  return true;
}

// All pages share one sheet, which has a single page setup, so only the first page's margins and
// orientation are kept. FinishPage clears FFirstPage, which locks them.
void TrptXLSExport::StartPage(TrptComponent* page, int index) {
  if (!FFirstPage || !page) return;
  const TrptExportPage p = rptExportPage(page);
  // The products are what SetPageMargin later receives as points: a margin of 10 becomes 26.
  FPageLeft = p.LeftMargin * 2.6;
  FPageTop = p.TopMargin * 2.6;
  FPageBottom = p.BottomMargin * 2.6;
  FPageRight = p.RightMargin * 2.6;
  FPageOrientation = p.Orientation;
}

// Memos are always taken, other views only with ExportPictures. Page backgrounds and views not
// marked visible for export are left out.
void TrptXLSExport::ExportObject(TrptComponent* obj) {
  auto* view = dynamic_cast<TrptView*>(obj);
  if (!FMatrix || !view || rptIsPageBackground(view)) return;
  if (!view->Visibility().Contains(vsExport)) return;
  if (dynamic_cast<TrptCustomMemoView*>(view) || FExportPictures) FMatrix->AddObject(view);
}

void TrptXLSExport::FinishPage(TrptComponent* page, int index) {
  FFirstPage = false;
  if (!FMatrix) return;
  const TrptExportPage p = rptExportPage(page);
  FMatrix->AddPage(p.Orientation, p.Width, p.Height, p.LeftMargin, p.TopMargin, p.RightMargin,
                   p.BottomMargin, p.MirrorMargins, index);
}

void TrptXLSExport::Finish() {
  if (!FMatrix) return;
  // A failure goes on to the export's caller, which reports it as the
  // report's silent mode says (the prepared pages' export loop).
  struct TDone {
    TrptXLSExport& filter;
    // A destructor does the clearing so that it also happens when RunProgram throws. The filter
    // then holds no window, matrix or automation references and can be started again.
    ~TDone() {
      filter.FProgress.reset();
      filter.FMatrix.reset();
      filter.FExcel.reset();
    }
  } done{*this};
  RunProgram();
}

// Dropping the matrix is enough here: the program and the progress window are created only inside
// Finish, which returns at once when there is no matrix.
void TrptXLSExport::AbortExport() { FMatrix.reset(); }

// An exception from any step is kept in `failure` and thrown again only at the end, so that the
// program's settings are restored first.
void TrptXLSExport::RunProgram() {
  FExcel = std::make_unique<TrptExcel>();
  FCancelled = false;
  FPictureCount = 0;
  std::exception_ptr failure;
  try {
    FExcel->OpenExcel();
    FExcel->Excel.Obj(QStringLiteral("ActiveWindow"))
        .Set(QStringLiteral("DisplayGridlines"), FGridLines);
    // Has to come before Transfer, which reads the grid's positions, cells and styles.
    FMatrix->Prepare();
    Transfer();
    // A cancelled loop simply ends and Transfer returns normally. Throwing here is what keeps the
    // steps below, saving included, from running on a half-filled sheet.
    if (FCancelled) throw EExportTerminated(QStringLiteral("Export stopped"));
    // Selecting the top left cell leaves the saved workbook with its cursor there and not on the
    // last range used.
    FExcel->SetRange(1, 1, 1, 1);
    FExcel->Range.Call(QStringLiteral("Select"));
    if (OpenAfterExport()) FExcel->SetVisible(true);
    // Only a complete workbook is saved: a failed or cancelled transfer
    // leaves no file.
    SavingPhase();
    SaveWorkbook();
  } catch (...) {
    failure = std::current_exception();
  }
  // The program is handed back as it was found, whatever happened above.
  if (FExcel->IsOpened()) {
    try {
      const automation::TOleRef app = FExcel->Excel.Obj(QStringLiteral("Application"));
      app.Set(QStringLiteral("DisplayAlerts"), true);
      app.Set(QStringLiteral("ScreenUpdating"), true);
      // The program keeps running only when the user is to see the workbook and nothing failed. In
      // the other cases it is told to quit and the reference is released.
      if (!OpenAfterExport() || failure) {
        FExcel->Excel.Call(QStringLiteral("Quit"));
        FExcel->Excel.Clear();
      }
    } catch (...) {
      // The first failure wins: an error while restoring the program is reported only if the
      // export itself went well.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void TrptXLSExport::SaveWorkbook() {
  String name = FileName();
  // The program runs as its own process with its own current directory, so a bare file name is
  // completed with the directory of this process before it is handed over.
  if (rtl::ExtractFilePath(name).isEmpty())
    name = rtl::IncludeTrailingPathDelimiter(rtl::GetCurrentDir()) + name;
  // The program writes Office Open XML workbooks, whose files are *.xlsx.
  if (rtl::ExtractFileExt(name).compare(QStringLiteral(".xlsx"), Qt::CaseInsensitive) != 0) {
    name = rtl::ChangeFileExt(name, QStringLiteral(".xlsx"));
    // The filter's file name follows the replaced extension, so that code asking for it later gets
    // the file really written: "list.xls" is stored with its full path as "list.xlsx".
    SetFileName(name);
  }
  // The arguments are positional and EmptyParam stands for one left out. The fillers therefore
  // count: they put xlNoChange in seventh place, the access mode.
  FExcel->WorkBook.Call(QStringLiteral("SaveAs"),
                        {name, xlOpenXMLWorkbook, EmptyParam(), EmptyParam(), EmptyParam(),
                         EmptyParam(), xlNoChange, EmptyParam(), EmptyParam(), EmptyParam()});
}

void TrptXLSExport::Transfer() {
  if (FFastExport)
    ExportFast();
  else
    ExportCells();
  // Closes the window with the bar and the cancel button. SavingPhase then opens a fresh one that
  // has neither.
  FProgress.reset();
}

// ------------------------------------------------------------- progress ---

void TrptXLSExport::Phase(const String& text, int count) {
  if (!ShowProgress()) return;
  // One window serves all phases of a transfer: the first phase creates it, later ones only give
  // it a new text and count. If none can be created the export goes on without it and cannot be
  // cancelled.
  if (!FProgress) FProgress = rptCreateExportProgress();
  if (FProgress) FProgress->Execute(count, text, true, true);
}

void TrptXLSExport::SavingPhase() {
  if (!ShowProgress()) return;
  if (!FProgress) FProgress = rptCreateExportProgress();
  if (FProgress)
    FProgress->Execute(0, rptGetResources()->Get(QStringLiteral("clSaving")), false, false);
}

// The only place that sets FCancelled. Nothing clears it before the next RunProgram, so a loop
// that ends early also ends the loops after it.
void TrptXLSExport::Tick() {
  if (FProgress) {
    FProgress->Tick();
    if (FProgress->Terminated()) FCancelled = true;
  }
}

bool TrptXLSExport::Cancelled() const { return FCancelled; }

// ------------------------------------------------------- shared steps ---

void TrptXLSExport::SetRowHeightsAndBreaks(
    const std::function<void(int row, Extended height)>& setHeight) {
  TrptIEMatrix& m = *FMatrix;
  int page = 0;
  // The matrix holds positions, not rows: n positions bound n - 1 rows, and row i lies between
  // positions i - 1 and i. With Height() 3 the loop handles rows 1 and 2.
  for (int i = 1; i < m.Height() && !Cancelled(); ++i) {
    // Sheet row i + 1 shows matrix row i; a break goes above the row that
    // starts a page (the last position ends the grid, no row starts there).
    if (FPageBreaks && page < m.GetPagesCount() && i + 1 < m.Height() &&
        m.GetPageBreak(page) <= m.GetYPosById(i)) {
      FExcel->WorkSheet.Obj(QStringLiteral("Rows"), {i + 1})
          .Set(QStringLiteral("PageBreak"), xlPageBreakManual);
      // Breaks are used up in page order, at most one for each row, so `page` is the next page end
      // still waiting for its break.
      ++page;
    }
    // Converts report pixels to points: positions 26.3 apart give a row of 20 points. The callback
    // decides how the height is applied, at once or grouped with equal ones.
    setHeight(i, (m.GetYPosById(i) - m.GetYPosById(i - 1)) / 1.315);
    Tick();
  }
}

void TrptXLSExport::SetColumnWidths() {
  TrptIEMatrix& m = *FMatrix;
  for (int i = 1; i < m.Width() && !Cancelled(); ++i) {
    // Column widths are counted in characters, taken here as 8 report pixels each: positions 80
    // apart give a width of 10.
    FExcel->SetColSize(i, (m.GetXPosById(i) - m.GetXPosById(i - 1)) / 8);
    Tick();
  }
}

namespace {

struct TAlignments {
  int Horizontal;
  int Vertical;
};

int FromHAlign(TrptHAlign a) {
  switch (a) {
    case haRight:
      return xlRight;
    case haCenter:
      return xlCenter;
    case haBlock:
      return xlJustify;
    default:
      return xlLeft;
  }
}

int FromVAlign(TrptVAlign a) {
  switch (a) {
    case vaBottom:
      return xlBottom;
    case vaCenter:
      return xlCenter;
    default:
      return xlTop;
  }
}

// The cell's alignments for a style; turned text swaps the two.
TAlignments Alignments(const TrptIEMStyle& s) {
  // At 90 degrees text runs upwards, so a line starts at the bottom and the first line is at the
  // left. Left and top aligned text therefore becomes bottom vertically and left horizontally.
  if (s.Rotation == 90) {
    const int h = s.VAlign == vaBottom ? xlRight : s.VAlign == vaCenter ? xlCenter : xlLeft;
    const int v = s.HAlign == haRight    ? xlTop
                  : s.HAlign == haCenter ? xlCenter
                  : s.HAlign == haBlock  ? xlJustify
                                         : xlBottom;
    return {h, v};
  }
  // At 270 degrees text runs downwards: a line starts at the top and the first line is at the
  // right, so left and top aligned text becomes top and right. Angles other than these two keep
  // the plain mapping below.
  if (s.Rotation == 270) {
    const int h = s.VAlign == vaBottom ? xlLeft : s.VAlign == vaCenter ? xlCenter : xlRight;
    const int v = s.HAlign == haRight    ? xlBottom
                  : s.HAlign == haCenter ? xlCenter
                  : s.HAlign == haBlock  ? xlJustify
                                         : xlTop;
    return {h, v};
  }
  return {FromHAlign(s.HAlign), FromVAlign(s.VAlign)};
}

}  // namespace

// The style's name is "S" and its index in the matrix, "S3" for index 3. Both transfers build the
// same name from an object's StyleIndex, so the naming has to stay the same in all of them.
void TrptXLSExport::MakeStyle(int index, const TrptIEMStyle& style) {
  const automation::TOleRef s =
      FExcel->Excel.Obj(QStringLiteral("ActiveWorkbook"))
          .Obj(QStringLiteral("Styles"))
          .Obj(QStringLiteral("Add"), {QStringLiteral("S") + String::number(index)});
  const automation::TOleRef font = s.Obj(QStringLiteral("Font"));
  const gfx::TFontStyles fs = style.Font().Style();
  font.Set(QStringLiteral("Bold"), fs.Contains(gfx::fsBold));
  font.Set(QStringLiteral("Italic"), fs.Contains(gfx::fsItalic));
  font.Set(QStringLiteral("Underline"), fs.Contains(gfx::fsUnderline));
  font.Set(QStringLiteral("Strikethrough"), fs.Contains(gfx::fsStrikeOut));
  font.Set(QStringLiteral("Name"), style.Font().Name());
  font.Set(QStringLiteral("Size"), style.Font().Size());
  font.Set(QStringLiteral("Color"), unsigned(gfx::ColorToRGB(style.Font().Color())));
  // White and "no colour" set no fill, because even a white fill would hide the sheet's grid
  // lines.
  if (style.Color != gfx::TColor(0xFFFFFF) && style.Color != kIEMNoColor)
    s.Obj(QStringLiteral("Interior"))
        .Set(QStringLiteral("Color"), unsigned(gfx::ColorToRGB(style.Color)));
  // The program takes turns from -90 to 90 degrees, so 270 becomes -90 and 315 becomes -45. Angles
  // between 90 and 270 cannot be expressed and leave the text unturned.
  if (style.Rotation > 0 && style.Rotation <= 90)
    s.Set(QStringLiteral("Orientation"), style.Rotation);
  else if (style.Rotation >= 270 && style.Rotation < 360)
    s.Set(QStringLiteral("Orientation"), style.Rotation - 360);
  const TAlignments a = Alignments(style);
  s.Set(QStringLiteral("VerticalAlignment"), a.Vertical);
  s.Set(QStringLiteral("HorizontalAlignment"), a.Horizontal);
}

void TrptXLSExport::MakeStyles() {
  for (int k = 0; k < FMatrix->GetStylesCount() && !Cancelled(); ++k) {
    MakeStyle(k, *FMatrix->GetStyleById(k));
    Tick();
  }
}

// The picture is converted to PNG, laid on the pasteboard, pasted at the range and then fetched
// from the sheet's picture list to be placed and sized.
bool TrptXLSExport::PastePicture(int objIndex, int x, int y, int dx, int dy, bool nudge) {
  TrptIEMObject* obj = FMatrix->GetObjectById(objIndex);
  // The metafile with ExportEMF, else the bitmap (or the metafile when
  // there is none).
  const gfx::TGraphic* graphic = FExportEMF ? nullptr : obj->Image();
  if (!graphic) graphic = obj->Metafile();
  // An object without a usable picture pastes nothing and must not raise FPictureCount, which
  // would then point past the sheet's last picture.
  if (!graphic || graphic->Width() < 1) return false;
  // The program's own pasteboard takes the picture: the user's clipboard
  // is left alone.
  rtl::TMemoryStream png;
  rptWriteGraphicAs(*graphic, png, gpPNG);
  automation::SetPastePicture(png.Data());
  FExcel->SetRange(x, y, dx, dy);
  // The sheet numbers its pictures from 1 in the order they arrive, so the running count is the
  // number of the one pasted next. RunProgram sets it back to zero for each new workbook.
  ++FPictureCount;
  FExcel->Range.Call(QStringLiteral("PasteSpecial"),
                     {EmptyParam(), EmptyParam(), EmptyParam(), EmptyParam()});
  automation::SetPastePicture(QByteArray());
  const automation::TOleRef picture =
      FExcel->WorkSheet.Obj(QStringLiteral("Pictures"), {FPictureCount});
  // The fast transfer asks for this shift of one point right and down, which moves the picture off
  // the left and top edges of its cell.
  if (nudge) {
    picture.Set(QStringLiteral("Left"), picture.Get(QStringLiteral("Left")).AsDouble() + 1);
    picture.Set(QStringLiteral("Top"), picture.Get(QStringLiteral("Top")).AsDouble() + 1);
  }
  // The size comes from the object and not from the cells or the picture: an object 138 wide gives
  // a picture 100 wide.
  picture.Set(QStringLiteral("Width"), double(obj->Width / 1.38));
  picture.Set(QStringLiteral("Height"), double(obj->Height / 1.38));
  return true;
}

void TrptXLSExport::ForEachObject(int rows, int columns, const TObjectStep& step) {
  TrptIEMatrix& m = *FMatrix;
  for (int i = 1; i <= rows && !Cancelled(); ++i) {
    for (int j = 1; j <= columns; ++j) {
      // Sheet cells count from 1 and matrix cells from 0. A negative index marks a cell that no
      // object covers.
      const int index = m.GetCell(j - 1, i - 1);
      if (index < 0) continue;
      TrptIEMObject* obj = m.GetObjectById(index);
      // An object spanning several cells has its index in each of them. The walk goes row by row
      // from the left, so the first hit is its top left cell, and Counter makes the others be
      // skipped. Counter is not set back here, so a second walk over the same matrix would find
      // the objects already done.
      if (obj->Counter != 0) continue;
      obj->Counter = 1;
      step(i, j, index, *obj, m.GetObjectPos(index));
    }
    Tick();
  }
}

String rptXLSCellText(const QStringList& memo, bool truncate) {
  // The lines "a\r", "b" and "" give "a", a line feed and "b". Trailing line feeds go before the
  // cut, so they do not use up any of the 900 characters.
  String text = memo.join(u'\n');
  text.remove(u'\r');
  while (text.endsWith(u'\n')) text.chop(1);
  if (truncate && text.size() > 900) text.truncate(900);
  return text;
}

// -------------------------------------------------- cell-by-cell transfer ---

void TrptXLSExport::ExportCells() {
  TrptIEMatrix& m = *FMatrix;
  TrptResources* res = rptGetResources();
  FExcel->SetPageMargin(FPageLeft, FPageRight, FPageTop, FPageBottom, FPageOrientation);
  Phase(res->Get("ProgressRows"), m.Height() - 1);
  SetRowHeightsAndBreaks([this](int row, Extended height) { FExcel->SetRowSize(row, height); });
  Phase(res->Get("ProgressColumns"), m.Width() - 1);
  SetColumnWidths();
  Phase(res->Get("ProgressStyles"), m.GetStylesCount() - 1);
  // Has to run before the objects are placed, because they are given their styles by name.
  MakeStyles();
  // At least one row and one column, so that an empty matrix still gives valid array bounds, 0 to
  // 0 and not 0 to -1.
  const int rows = std::max(m.Height(), 1), columns = std::max(m.Width(), 1);
  // The texts are gathered here and written in one call at the end, which saves a call into the
  // other process for each cell.
  Variant values = rtl::VarArrayCreate({0, rows - 1, 0, columns - 1}, rtl::varVariant);
  Phase(res->Get("ProgressObjects"), m.Height());
  ForEachObject(m.Height() - 1, m.Width() - 1,
                [&](int i, int j, int index, TrptIEMObject& obj, const TrptIEMObjectPos& pos) {
                  if (!obj.IsText) {
                    PastePicture(index, j, i, pos.dx, pos.dy, false);
                    return;
                  }
                  FExcel->SetRange(j, i, pos.dx, pos.dy);
                  // The style comes before the frame, because applying a style replaces the cells'
                  // formats, borders included.
                  if (FExportStyles)
                    FExcel->Range.Set(QStringLiteral("Style"),
                                      QStringLiteral("S") + String::number(obj.StyleIndex));
                  if (FMergeCells && (pos.dx > 1 || pos.dy > 1)) FExcel->MergeCells();
                  if (FExportStyles && obj.Style) FExcel->SetCellFrame(obj.Style->FrameTyp);
                  // The array starts at 0, hence the - 1. Only the object's top left cell gets the
                  // text, which is the cell whose value a merged area shows.
                  values.PutElement({i - 1, j - 1}, rptXLSCellText(obj.Memo, true));
                });
  FExcel->SetRange(1, 1, m.Width() - 1, m.Height() - 1);
  // The range starts at the top left cell like the array, so element (0, 0) lands there. With
  // fewer than two positions in either direction there is no cell to fill and the call is left
  // out.
  if (m.Width() > 1 && m.Height() > 1) FExcel->Range.Set(QStringLiteral("Value"), values);
  // Without wrapping, the line feeds inside a text would not show as separate lines.
  FExcel->WorkSheet.Obj(QStringLiteral("Cells")).Set(QStringLiteral("WrapText"), true);
}

// --------------------------------------------------------------- dialog ---

namespace {

// "Continuous" stands for two settings of the filter and is read apart.
const TrptFilterOptions<TrptXLSExportDialogOptions, TrptXLSExport>& XLSFilterOptions() {
  using O = TrptXLSExportDialogOptions;
  using F = TrptXLSExport;
  // Each entry ties a dialog field to the filter's getter and setter, and both directions run over
  // this one table. A new option that maps one to one needs only a line here.
  static const TrptFilterOptions<O, F> table{
      {&O::Pictures, &F::ExportPictures, &F::SetExportPictures},
      {&O::Merge, &F::MergeCells, &F::SetMergeCells},
      {&O::Wysiwyg, &F::Wysiwyg, &F::SetWysiwyg},
      {&O::AsText, &F::AsText, &F::SetAsText},
      {&O::Background, &F::Background, &F::SetBackground},
      {&O::FastExport, &F::FastExport, &F::SetFastExport},
      {&O::PageBreaks, &F::PageBreaks, &F::SetPageBreaks},
      {&O::GridLines, &F::GridLines, &F::SetGridLines},
  };
  return table;
}

}  // namespace

void TrptXLSExportDialogOptions::OptionsFromFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsFromFilter(filter);
  TransportsVisible = false;
  if (auto* xls = dynamic_cast<TrptXLSExport*>(filter)) {
    // Either setting is enough to show the box as ticked, while OptionsToFilter writes both from
    // it. A filter with only empty lines switched off therefore comes back from the dialog with
    // page headers and footers suppressed as well.
    Continuous = !xls->EmptyLines() || xls->SuppressPageHeadersFooters();
    rptReadFilterOptions(XLSFilterOptions(), *this, *xls);
  }
}

void TrptXLSExportDialogOptions::OptionsToFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsToFilter(filter);
  if (auto* xls = dynamic_cast<TrptXLSExport*>(filter)) {
    xls->SetEmptyLines(!Continuous);
    xls->SetSuppressPageHeadersFooters(Continuous);
    rptWriteFilterOptions(XLSFilterOptions(), *this, *xls);
  }
}

}  // namespace rpt
