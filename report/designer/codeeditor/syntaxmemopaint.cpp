// The code editor's painting: the coloured text in runs of equal
// attributes, the selection and the active line, the gutter with its
// markers and line numbers, and the message bar.
#include "platform/graphics/canvas.h"
#include "report/designer/codeeditor/memotext.h"
#include "report/designer/codeeditor/syntaxmemo.h"

namespace rpt {

namespace {

constexpr int kGutterWidth = 30;
// Shares one word with the bits made from the colour codes, so no colour may use code 2: it would
// be painted as selected.
constexpr unsigned kSelectedFlag = 1u << 2;
const gfx::TColor kMarkerBlue = gfx::RGB(0xA6, 0xCA, 0xF0);

void SetBrushAndPen(gfx::TCanvas& c, gfx::TColor brush, gfx::TColor pen) {
  c.Brush()->SetStyle(gfx::bsSolid);
  c.Brush()->SetColor(brush);
  c.Pen()->SetColor(pen);
  c.Pen()->SetStyle(gfx::psSolid);
  c.Pen()->SetWidth(1);
}

void SetTahoma(gfx::TCanvas& c, int size, gfx::TColor color, bool bold) {
  c.Font()->SetName(QStringLiteral("Tahoma"));
  c.Font()->SetSize(size);
  c.Font()->SetColor(color);
  c.Font()->SetStyle(bold ? gfx::TFontStyles{gfx::fsBold} : gfx::TFontStyles{});
}

}  // namespace

unsigned TrptSyntaxMemo::FlagsAt(int x, int line) const {
  const int code = FColors.CodeAt(x, line - 1);
  // The colour code becomes a bit; codes of 32 and up give none, since such a shift is undefined.
  unsigned flags = code < 32 ? 1u << code : 0u;
  if (HasSelection()) {
    const int w = rptPosWeight(QPoint(x, line));
    const int a = rptPosWeight(FSelStart), b = rptPosWeight(FSelEnd);
    // The start belongs to the selection and the end does not: columns 3 to 5 mark 3 and 4. Taking
    // the smaller and larger weight lets it be made in either direction.
    if (w >= std::min(a, b) && w < std::max(a, b)) flags |= kSelectedFlag;
  }
  return flags;
}

void TrptSyntaxMemo::Paint() {
  TrptScrollWin::Paint();
  gfx::TCanvas& c = *Canvas();
  const int height = ClientHeight();
  if (FGutterWidth > 0) {
    SetBrushAndPen(c, gfx::clBtnFace, gfx::clBtnFace);
    c.FillRect(gfx::Rect(0, 0, FGutterWidth - 2, height));
    c.Pen()->SetColor(gfx::clBtnHighlight);
    c.MoveTo(FGutterWidth - 4, 0);
    c.LineTo(FGutterWidth - 4, height + 1);
  }
  if (FCharHeight > 0) {
    const int first = FOffset.y() + 1;
    const int last = std::min(FOffset.y() + FWindowSize.y(), FLines.Count());
    // FlagsAt reads the colours while the lines are painted, so they are brought up to the last
    // visible line first. FColors counts lines from 0.
    FColors.Update(FLines, last - 1);
    int widest = 0;
    for (int line = first; line <= last; ++line) {
      const int y = (line - first) * FCharHeight;
      PaintLine(c, line, y);
      if (FShowGutter) {
        PaintGutterMarkers(c, line, y);
        if (FShowLineNumber && line % 5 == 0) {
          // PaintLine leaves a text font behind, so the number's own font is set before its width
          // is measured.
          SetTahoma(c, 8, kMarkerBlue, false);
          widest = std::max(widest, c.TextWidth(String::number(line)) + 10);
        }
      }
    }
    // The gutter grows to fit the widest number shown, and returns to its
    // width when that is enough again.
    if (FShowGutter && FShowLineNumber) {
      // A number 27 pixels wide asks for 37, more than the standard 30. Setting the width only on
      // a difference keeps each paint from changing the gutter again.
      const int wanted = std::max(widest, kGutterWidth);
      if (wanted != FGutterWidth) SetGutterWidth(wanted);
    }
  }
  PaintMessage(c);
}

void TrptSyntaxMemo::PaintLine(gfx::TCanvas& c, int line, int y) {
  const String text = Line(line);
  const int first = FOffset.x() + 1;
  const int lastVisible = FOffset.x() + FWindowSize.x();
  const int length = int(text.size());
  int x = FGutterWidth;
  int runStart = first;
  unsigned flags = FlagsAt(first, line);
  for (int col = first; col <= lastVisible && col <= length; ++col) {
    const unsigned f = FlagsAt(col, line);
    // A run lasts while the flags stay equal. If columns 1 to 3 are a keyword and 4 is plain,
    // column 4 paints the first three characters, moves x by three widths and starts the next run.
    if (f == flags) continue;
    PaintRun(c, line, x, y, text.mid(runStart - 1, col - runStart), flags);
    x += (col - runStart) * FCharWidth;
    runStart = col;
    flags = f;
  }
  const String rest = runStart <= length ? text.mid(runStart - 1, rptMaxLineLength) : String();
  PaintRun(c, line, x, y, rest, flags);
  // From here x marks the end of the text. The filler below is counted in blanks: a window of 80
  // columns, a text of 20 and no scrolling give 63, with 3 to spare.
  x += int(rest.size()) * FCharWidth;
  // A selection that holds the whole line, and the active line, reach the
  // right edge.
  if ((FlagsAt(1, line) & kSelectedFlag) || line == FActiveLine)
    PaintRun(c, line, x, y, String(std::max(FWindowSize.x() - length - FOffset.x() + 3, 0), u' '),
             flags);
}

void TrptSyntaxMemo::PaintRun(gfx::TCanvas& c, int line, int x, int y, const String& text,
                              unsigned flags) {
  if (text.isEmpty()) return;
  c.Brush()->SetStyle(gfx::bsSolid);
  c.Brush()->SetColor(Color());
  if (flags & (1u << rptPlainColor)) c.Font()->Assign(FTextAttr.get());
  if (flags & (1u << rptCommentColor)) c.Font()->Assign(FCommentAttr.get());
  if (flags & (1u << rptKeywordColor)) c.Font()->Assign(FKeywordAttr.get());
  if (flags & (1u << rptNumberColor)) c.Font()->Assign(FNumberAttr.get());
  if (flags & (1u << rptStringColor)) c.Font()->Assign(FStringAttr.get());
  // Comes after the fonts are assigned, as Assign would bring back the attribute's own colour. The
  // same holds for the character set below.
  if ((flags & kSelectedFlag) || line == FActiveLine) {
    c.Brush()->SetColor(FBlockColor);
    c.Font()->SetColor(FBlockFontColor);
  }
  c.Font()->SetCharset(Font()->Charset());
  const int n = int(text.size());
  c.FillRect(gfx::Rect(x, y, x + n * FCharWidth, y + FCharHeight));
  if (FMonospaced) {
    c.TextOut(x, y, text);
    return;
  }
  // Other fonts are drawn one character per cell, so that the text stays in step with the columns
  // the mouse and the selection count in.
  for (int i = 0; i < n; ++i) c.TextOut(x + i * FCharWidth, y, String(text.at(i)));
}

void TrptSyntaxMemo::PaintGutterMarkers(gfx::TCanvas& c, int line, int y) {
  // Later markers cover earlier ones, so a breakpoint is painted last, over the dot of a run line.
  // Bookmarks are looked up by a line number from 0, the others from 1.
  SetBrushAndPen(c, kMarkerBlue, kMarkerBlue);
  c.Ellipse(6, y + 8, 10, y + 12);
  if (FShowLineNumber && line % 5 == 0) {
    SetTahoma(c, 8, kMarkerBlue, false);
    c.Brush()->SetColor(gfx::clBtnFace);
    c.TextOut(4, y + 2, String::number(line));
  }
  const int bookmark = IsBookmark(line - 1);
  if (bookmark >= 0) {
    SetBrushAndPen(c, gfx::clBlack, gfx::clBlack);
    c.Rectangle(13, y + 3, 23, y + 14);
    SetBrushAndPen(c, gfx::clGreen, gfx::clGreen);
    c.Rectangle(12, y + 4, 22, y + 15);
    SetTahoma(c, 7, gfx::clWhite, true);
    c.Brush()->SetStyle(gfx::bsClear);
    c.TextOut(14, y + 4, String::number(bookmark));
  }
  if (GetRunLine(line)) {
    SetBrushAndPen(c, gfx::clBlue, gfx::clBlack);
    c.Ellipse(4, y + 7, 8, y + 11);
    c.SetPixel(5, y + 7, gfx::clAqua);
    c.SetPixel(4, y + 8, gfx::clAqua);
  }
  if (IsBreakPoint(line)) {
    if (IsActiveBreakPoint(line))
      SetBrushAndPen(c, gfx::clRed, gfx::clRed);
    else
      SetBrushAndPen(c, gfx::clGray, gfx::clBlack);
    c.Ellipse(2, y + 4, 13, y + 15);
  }
}

void TrptSyntaxMemo::PaintMessage(gfx::TCanvas& c) {
  if (FMessage.isEmpty()) return;
  SetTahoma(c, 8, gfx::clWhite, true);
  // The bar's height follows from the font set just before: a text height of 14 gives a bar of 20
  // pixels at the bottom edge.
  const int h = c.TextHeight(QStringLiteral("|"));
  const int height = ClientHeight();
  SetBrushAndPen(c, gfx::clMaroon, gfx::clMaroon);
  c.FillRect(gfx::Rect(0, height - h - 6, ClientWidth(), height));
  c.TextOut(6, height - h - 5, FMessage);
}

}  // namespace rpt
