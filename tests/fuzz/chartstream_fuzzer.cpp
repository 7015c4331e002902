// libFuzzer target for chart streams from templates: any input either
// reads into a windowless chart or is refused with rtl::EReadError (or the
// conversion errors its values may raise); what reads draws onto a small
// bitmap with sample values in every series, and writes a stream that reads
// back and writes the same bytes again.

#include <cstdint>
#include <cstdlib>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

QByteArray Save(charts::TPlotChart& chart) {
  rtl::TMemoryStream out;
  chart.SaveChartToStream(out);
  out.SetPosition(0);
  return out.ReadAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testsupport::GuiApp();
  charts::RegisterSeriesClasses();
  charts::TPlotChart chart(nullptr);
  rtl::TMemoryStream stream;
  stream.WriteBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  stream.SetPosition(0);
  try {
    chart.LoadChartFromStream(stream, &chart);
  } catch (const rtl::Exception&) {
    return 0;
  }
  for (int i = 0; i < chart.SeriesCount(); ++i) chart.Series(i)->FillSampleValues(4);
  gfx::TBitmap bitmap;
  chart.SaveToBitmap(bitmap, 96, 64);

  const QByteArray first = Save(chart);
  charts::TPlotChart again(nullptr);
  rtl::TMemoryStream in;
  in.WriteBytes(first);
  in.SetPosition(0);
  fuzzsupport::MustSucceed("the written chart stream does not read again",
                           [&] { again.LoadChartFromStream(in, &again); });
  const QByteArray second = Save(again);
  if (second != first)
    fuzzsupport::Finding("the chart stream read back writes %lld bytes, not the %lld written",
                         static_cast<long long>(second.size()),
                         static_cast<long long>(first.size()));
  return 0;
}
