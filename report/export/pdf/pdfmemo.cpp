#include "report/export/pdf/pdfmemo.h"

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
  layout.SetText(*memo.Lines);
  const double LH = layout.LineHeight(), LS = memo.LineSpacing;

  if (memo.Underlines && LH > 0)
    for (int k = 1; k <= int(H / LH); ++k) {
      const double y = doc.PointY(memo.AbsTop + memo.GapY + 1 + k * LH - LS);
      Stroke(ops, memo.FrameColor, memo.FrameWidth * 0.75, left, y, right, y);
    }

  const TrptWideStrings& lines = layout.Text();
  const int n = lines.Count();
  const bool wrapped = n != memo.Lines->Count();
  layout.SetGaps(0, memo.CharSpacing, memo.LineSpacing);
  for (int i = 0; i < n; ++i) {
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

    const double t = memo.AbsTop + memo.GapY - size * 0.1, B = H - 2 * memo.GapY;
    double y = t + (i + 1) * LH - LS;
    if (memo.VAlign == vaBottom)
      y = t + B - LS - (n - i - 1) * LH;
    else if (memo.VAlign == vaCenter)
      y = t + (B - n * LH) / 2 + (i + 1) * LH - LS;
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
