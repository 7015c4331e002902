#include "report/export/pdf/pdfmemo.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/rtl/stringlist.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/export/pdf/pdfobjects.h"
#include "report/export/pdf/pdfops.h"
#include "report/model/drawtext.h"
#include "report/model/widestrings.h"

namespace rpt {

namespace {

// The text writer's own section, held inside the layout's lock.
std::mutex& MemoSection() {
  static std::mutex section;
  return section;
}

int Rnd(double value) { return int(std::nearbyint(value)); }

// The integer box the layout fills: the object's frame box with the drawn
// frame sides moved in, less the gaps.
gfx::TRect LayoutRect(const TrptPDFMemoText& memo) {
  gfx::TRect r;
  r.Left = Rnd(memo.AbsLeft);
  r.Top = Rnd(memo.AbsTop);
  r.Right = r.Left + int(std::ceil(memo.Width));
  r.Bottom = r.Top + int(std::ceil(memo.Height));
  const int inner = Rnd((memo.FrameWidth - 1) / 2), outer = Rnd(memo.FrameWidth / 2);
  if (memo.FrameLeft) r.Left += inner;
  if (memo.FrameTop) r.Top += inner;
  if (memo.FrameRight) r.Right -= outer;
  if (memo.FrameBottom) r.Bottom -= outer;
  r.Left += Rnd(memo.GapX);
  r.Top += Rnd(memo.GapY);
  r.Right -= Rnd(memo.GapX) - 1;
  r.Bottom -= Rnd(memo.GapY) - 1;
  return r;
}

void Stroke(TrptPDFOps& ops, gfx::TColor color, double width, double x1, double y1, double x2,
            double y2) {
  ops.Color(color).Add(" RG\r\n").Number(width).Add(" w\r\n");
  ops.Point(x1, y1).Add(" m\r\n").Point(x2, y2).Add(" l\r\nS\r\n");
}

}  // namespace

void ExportMemoText(TrptPDFDocument& doc, const TrptPDFMemoText& memo) {
  rtl::TStream& out = doc.OutStream();
  const gfx::TFont& font = *memo.Font;
  const double size = font.Size();
  const double left = doc.PointX(memo.AbsLeft), right = doc.PointX(memo.AbsLeft + memo.Width);

  // The object's operators are gathered and written at the end.
  TrptPDFOps ops;
  ops.Add("q\r\n")
      .Rect(left, doc.PointY(memo.AbsTop), right, doc.PointY(memo.AbsTop + memo.Height))
      .Add(" re\r\nW\r\nn\r\n");
  const double W = memo.Width - memo.ShadowWidth, H = memo.Height - memo.ShadowWidth;

  TrptDrawText& layout = rptGlobalDrawText();
  TrptDrawTextLock layoutLock(layout);
  std::lock_guard section(MemoSection());

  layout.SetFont(font);
  layout.SetOptions(memo.WordWrap, false, memo.RTLReading, memo.WordBreak, memo.Clipped,
                    memo.Wysiwyg, 0);
  layout.SetGaps(memo.ParagraphGap, memo.CharSpacing, memo.LineSpacing);
  const gfx::TRect rect = LayoutRect(memo);
  layout.SetDimensions(1, 1, 1, rect, rect);
  const double LH = layout.LineHeight(), LS = memo.LineSpacing;
  const double t = memo.AbsTop + memo.GapY - size * 0.1, B = H - 2 * memo.GapY;
  // Only the lines that cross the object's box show through the clip: the
  // others are not written (a baseline two lines below the box or one line
  // above it leaves no glyph in it). Lines that run down from the top past
  // the box's bottom are not even laid out.
  const double boxTop = memo.AbsTop, boxBottom = memo.AbsTop + memo.Height;
  const double margin = std::max(LH, size * 2);
  bool whole = true;
  if (memo.VAlign == vaTop && LH > 0) {
    const double shown = std::ceil((boxBottom + margin - t + LS) / LH);
    whole = layout.SetTextHead(*memo.Lines, int(std::clamp(shown, 0.0, 1e6)));
  } else {
    layout.SetText(*memo.Lines);
  }

  if (memo.Underlines && LH > 0)
    for (int k = 1; k <= int(H / LH); ++k) {
      const double y = doc.PointY(memo.AbsTop + memo.GapY + 1 + k * LH - LS);
      Stroke(ops, memo.FrameColor, memo.FrameWidth * 0.75, left, y, right, y);
    }

  const TrptWideStrings& lines = layout.Text();
  // Whether a paragraph wraps; the first lines of a text laid out in part
  // tell it when one of them goes on a paragraph, else the whole text does.
  bool wrapped = false;
  for (int i = 0; !whole && i + 1 < lines.Count() && !wrapped; ++i)
    wrapped = !(layout.LineFlags(i) & rptFirstParagraphLine);
  if (!whole && !wrapped) {
    layout.SetText(*memo.Lines);
    whole = true;
  }
  const int n = lines.Count();
  if (whole) wrapped = n != memo.Lines->Count();
  layout.SetGaps(0, memo.CharSpacing, memo.LineSpacing);
  for (int i = 0; i < n; ++i) {
    double y = t + (i + 1) * LH - LS;
    if (memo.VAlign == vaBottom)
      y = t + B - LS - (n - i - 1) * LH;
    else if (memo.VAlign == vaCenter)
      y = t + (B - n * LH) / 2 + (i + 1) * LH - LS;
    if (y + margin < boxTop || y - margin > boxBottom) continue;
    const String line = lines.Get(i);
    if (line.isEmpty()) continue;
    const int flags = layout.LineFlags(i);
    double indent = 0;
    if (!wrapped)
      indent = i == 0 ? memo.ParagraphGap : 0;
    else if (flags & rptFirstParagraphLine)
      indent = memo.ParagraphGap;

    const double TW = doc.TextWidth(font, line, memo.RTLReading) / 0.75;
    const double A = W - 2 * memo.GapX - indent;
    const double x0 = memo.AbsLeft + memo.GapX + indent;
    double x = x0;
    if (memo.HAlign == haRight)
      x = x0 + A - TW;
    else if (memo.HAlign == haCenter)
      x = x0 + (A - TW) / 2;
    const double X = doc.PointX(x), Y = doc.PointY(y);

    const bool lastOfParagraph = !wrapped || (flags & rptLastParagraphLine);
    const bool justify =
        memo.HAlign == haBlock && !lastOfParagraph && line.contains(QLatin1Char(' '));
    const double written =
        doc.WriteText(ops, font, X, Y, line, memo.RTLReading, justify ? A * 0.75 : 0);

    const bool underline = font.Style().Contains(gfx::fsUnderline);
    const bool strike = font.Style().Contains(gfx::fsStrikeOut);
    if (underline || strike) ops.Add("[] 0 d\r\n");
    const gfx::TColor color = font.Color() == gfx::clNone ? gfx::clBlack : font.Color();
    if (underline)
      Stroke(ops, color, size * 0.08, X, Y - size * 0.12, X + written, Y - size * 0.12);
    if (strike) Stroke(ops, color, size * 0.08, X, Y + size * 0.28, X + written, Y + size * 0.28);
  }
  ops.Add("Q\r\n");
  ops.WriteTo(out);
}

}  // namespace rpt
