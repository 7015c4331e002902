// libFuzzer target for memo text with tags: any text, with any of the
// layout's switches, rectangle and angle taken from the first bytes, lays
// out, measures, draws and splits without an error. Every laid-out line has
// a style record for each of its characters.

#include <cstdint>
#include <cstdlib>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "report/model/drawtext.h"
#include "report/model/widestrings.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

using namespace rpt;

KORVI_FUZZ_SHORT_STACKS_ONLY()

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Text is drawn through Qt, which wants its application object.
  testsupport::GuiApp();
  if (size < 5) return 0;
  const std::uint8_t flags = data[0];
  const int width = int(data[1]) - 16;  // a few negative widths too
  const int height = int(data[2]);
  const int angle = int(data[3]) * 3 - 360;
  const double spacing = (int(data[4]) - 128) / 8.0;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));

  TrptWideStrings lines;
  lines.SetText(text);
  gfx::TFont font;
  font.SetName((flags & 0x80) ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
  font.SetSize(1 + (flags & 0x0F));
  const gfx::TRect r = gfx::Rect(0, 0, width, height);

  TrptDrawText& dt = rptGlobalDrawText();
  TrptDrawTextLock lock(dt);
  const auto layOut = [&] {
    dt.SetFont(font);
    dt.SetOptions(true, flags & 0x10, flags & 0x20, flags & 0x40, true, true, angle);
    dt.SetGaps(spacing, spacing / 4, spacing);
    dt.SetDimensions(1, 1, 1, r, r);
    dt.SetText(lines, flags & 0x01);
  };
  layOut();
  const TrptWideStrings& laidOut = dt.Text();
  if (laidOut.Count() > 0 && dt.HTMLTags().Count() != laidOut.Count())
    fuzzsupport::Finding("%d lines laid out with tags for %d", laidOut.Count(),
                         dt.HTMLTags().Count());
  for (int i = 0; i < laidOut.Count(); ++i)
    if (dt.HTMLTags().Items(i).Count() < laidOut.Get(i).size())
      fuzzsupport::Finding("line %d has fewer tags than characters", i);
  dt.CalcHeight();
  dt.CalcWidth();

  gfx::TBitmap bmp;
  bmp.SetSize(64, 64);
  layOut();
  dt.DrawText(*bmp.Canvas(), TrptHAlign(flags % 4), TrptVAlign(flags / 4 % 3),
              TrptUnderlinesTextMode(flags / 16 % 4));
  layOut();
  bool paraBreak = false;
  dt.UnusedSpace();
  dt.GetOutBoundsText(paraBreak);
  return 0;
}
