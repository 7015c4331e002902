/*
 * Draws a page of report objects onto a grid of characters and writes it as text lines. CellSize
 * first derives one scale for the whole page from the objects' fonts and texts, then each object
 * is placed at its scaled position, surplus blank columns are squeezed out, and the rows are
 * trimmed and written. Squeezing must come after all placing, since it shifts columns away from
 * their scaled positions.
 */
#include "report/export/textwriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/streams.h"
#include "report/export/iematrix.h"

namespace rpt {

namespace {

using rtl::Extended;

// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int RoundToCell(Extended value) { return int(std::nearbyint(double(value))); }

// A page of 8-bit characters, blank at start; writes outside are dropped.
class CharGrid {
 public:
  CharGrid(int width, int height)
      : FWidth(std::max(width, 0)), FRows(size_t(std::max(height, 0)), QByteArray(FWidth, ' ')) {}

  // Callers rely on the bounds check: a frame around an object at column 0 is drawn at column -1.
  void Put(int x, int y, char c) {
    if (x >= 0 && y >= 0 && x < FWidth && y < int(FRows.size())) FRows[size_t(y)][x] = c;
  }
  bool ColumnEmpty(int x) const {
    for (const QByteArray& row : FRows)
      if (row.at(x) != ' ') return false;
    return true;
  }
  // The blank added at the end keeps each row FWidth long, which Put and ColumnEmpty depend on.
  void RemoveColumn(int x) {
    for (QByteArray& row : FRows) {
      row.remove(x, 1);
      row.append(' ');
    }
  }
  int Width() const { return FWidth; }
  const std::vector<QByteArray>& Rows() const { return FRows; }

 private:
  int FWidth;
  std::vector<QByteArray> FRows;
};

// Report pixels per character column and row, from the objects' texts.
void CellSize(TrptIEMatrix& matrix, Extended& pX, Extended& pY) {
  pX = 65535;
  pY = 65535;
  for (int i = 0; i < matrix.GetObjectsCount(); ++i) {
    const TrptIEMObject* obj = matrix.GetObjectById(i);
    if (!obj || !obj->Style || obj->Style->Font().Size() <= 0) continue;
    const Extended size = obj->Style->Font().Size();
    qsizetype longest = 0;
    for (const rtl::String& line : obj->Memo) longest = std::max(longest, line.size());
    Extended column = longest > 0 ? obj->Width * 6 / (Extended(longest) * size) : 0;
    if (longest == 0 || column < 1) column = 1;
    pX = std::min(pX, column);
    const qsizetype lines = obj->Memo.size();
    const Extended row = lines > 0 ? obj->Height * 5 / (Extended(lines) * size) : 0;
    if (row != 0 && row < pY) pY = row;
  }
}

void PlaceObject(const TrptIEMObject& obj, const TrptTextOptions& options, Extended pX, Extended pY,
                 CharGrid& grid) {
  const int x = RoundToCell(obj.Left / pX);
  const int y = RoundToCell(obj.Top / pY);
  const int n = RoundToCell(obj.Width / pX);
  const int m = RoundToCell(obj.Height / pY);
  // Two of the n columns are kept from the text for the frame. Longer text is not cut and can run
  // over its neighbours.
  const int room = n - 2;
  const TrptHAlign align = obj.Style ? obj.Style->HAlign : haLeft;
  for (qsizetype k = 0; k < obj.Memo.size(); ++k) {
    // Converted before padding, because widths are counted in bytes, one to a grid cell.
    QByteArray text =
        rtl::StringToBytes(obj.Memo.at(k), options.OEMCodepage ? rtl::CP_OEMCP : rtl::CP_ACP);
    if (text.size() < room) {
      const int spare = room - int(text.size());
      if (align == haRight) {
        text.prepend(QByteArray(spare, ' '));
      } else if (align == haCenter) {
        // With room 10 and 3 characters, 5 - 1 = 4 blanks go before and 3 after.
        const int before = std::max(room / 2 - int(text.size()) / 2, 0);
        text.prepend(QByteArray(before, ' '));
        if (text.size() < room) text.append(QByteArray(room - int(text.size()), ' '));
      } else {
        text.append(QByteArray(spare, ' '));
      }
    }
    for (int i = 0; i < text.size(); ++i) grid.Put(x + i, y + int(k), text.at(i));
  }
  // Frames go on after the text and overwrite it where they meet. The bottom line lies on row y +
  // m - 1, the same row as the top line of an object starting at y + m.
  if (!options.Frames || !obj.Style) return;
  const TrptFrameTypes sides = obj.Style->FrameTyp;
  for (int row = y; row < y + m; ++row) {
    if (sides.Contains(ftLeft)) grid.Put(x - 1, row, '|');
    if (sides.Contains(ftRight)) grid.Put(x + n - 2, row, '|');
  }
  for (int col = x - 1; col <= x + n - 2; ++col) {
    if (sides.Contains(ftTop)) grid.Put(col, y - 1, '-');
    if (sides.Contains(ftBottom)) grid.Put(col, y + m - 1, '-');
  }
}

// Keeps at most two blank columns of each run, so five in a row become two. After a removal i
// stays put, as the next column has moved into its place; limit shrinks so that the blanks
// appended on the right are not examined, which would keep the loop from ending.
void SqueezeEmptyColumns(CharGrid& grid) {
  int i = 0;
  int allowance = 2;
  int limit = grid.Width();
  while (i < limit - 1) {
    if (!grid.ColumnEmpty(i)) {
      ++i;
      allowance = 2;
    } else if (allowance > 0) {
      ++i;
      --allowance;
    } else {
      grid.RemoveColumn(i);
      --limit;
    }
  }
}

}  // namespace

void rptWriteTextPage(TrptIEMatrix& matrix, const TrptTextOptions& options, Extended pageWidth,
                      Extended pageHeight, rtl::TStream& out) {
  Extended pX = 0;
  Extended pY = 0;
  CellSize(matrix, pX, pY);
  CharGrid grid(RoundToCell(pageWidth / pX), RoundToCell(pageHeight / pY));
  // An object may fill several matrix cells; it is drawn at the first one met.
  std::vector<bool> placed(size_t(matrix.GetObjectsCount()), false);
  for (int r = 0; r + 1 < matrix.Height(); ++r) {
    for (int c = 0; c < matrix.Width(); ++c) {
      const int index = matrix.GetCell(c, r);
      if (index < 0 || placed[size_t(index)]) continue;
      placed[size_t(index)] = true;
      if (const TrptIEMObject* obj = matrix.GetObjectById(index))
        PlaceObject(*obj, options, pX, pY, grid);
    }
  }
  if (options.DeleteEmptyColumns) SqueezeEmptyColumns(grid);
  QByteArray text;
  // Trims trailing blanks and control characters on a copy of the row. The unsigned cast keeps
  // characters above 127 from comparing as negative and being cut.
  for (QByteArray line : grid.Rows()) {
    while (!line.isEmpty() && static_cast<unsigned char>(line.back()) < 33) line.chop(1);
    if (line.isEmpty() && !options.EmptyLines) continue;
    text += line + "\r\n";
  }
  // Follows every page, the last included.
  if (options.PageBreaks) text += '\f';
  out.WriteBuffer(text.constData(), text.size());
}

}  // namespace rpt
