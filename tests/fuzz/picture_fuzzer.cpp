// libFuzzer target for pictures that come from data fields, linked files
// and language files. The input is handed to the picture object's loader,
// which recognises the picture by its first bytes (a graphic field's header
// skipped; bitmap, JPEG, PNG, metafile or icon): it either loads, answers
// that it knows no such picture, or raises the library's exceptions. A
// loaded picture draws, and an object sized to it stays within the sizes a
// template may hold. The same bytes are read as a language's flag picture:
// one that reads is fitted into a flag, which reads again at the flag's
// size.
//
// The window system starts once; one picture object serves every input.

#include <QImage>
#include <cstdint>

#include "localisation/langengine.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "report/model/pictureview.h"
#include "report/model/registration.h"
#include "report/model/valueranges.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

namespace {

using fuzzsupport::Check;
using fuzzsupport::Finding;

rpt::TrptPictureView& ViewUnderTest() {
  static rpt::TrptPictureView* const view = [] {
    testsupport::GuiApp();
    fuzzsupport::QuietToolkitMessages();
    rpt::rptInitialize();
    return new rpt::TrptPictureView(nullptr);
  }();
  return *view;
}

void LoadPicture(const QByteArray& input) {
  rpt::TrptPictureView& view = ViewUnderTest();
  view.SetAutoSize(false);
  view.SetBounds(0, 0, 10, 10);
  rtl::TBytesStream in(input);
  rtl::Integer answer = rpt::rptPictureUnknown;
  try {
    answer = view.LoadPictureFromStream(in, true);
  } catch (const rtl::Exception&) {
    Check(view.Picture()->Graphic() == nullptr, "a picture that did not load was kept");
    return;
  }
  const gfx::TGraphic* graphic = view.Picture()->Graphic();
  if (answer != rpt::rptPictureLoaded) {
    Check(graphic == nullptr, "a picture answered unknown was kept");
    return;
  }
  Check(graphic != nullptr, "a picture answered loaded is not there");
  if (graphic->Width() < 0 || graphic->Height() < 0)
    Finding("a loaded picture of %d x %d pixels", graphic->Width(), graphic->Height());
  gfx::TBitmap bitmap;
  bitmap.SetSize(24, 16);
  bitmap.Canvas()->StretchDraw(gfx::Rect(0, 0, 24, 16), graphic);
  view.SetAutoSize(true);
  if (view.Width() > rpt::rptMaxLengthPx || view.Height() > rpt::rptMaxLengthPx)
    Finding("an object sized to its picture is %g x %g pixels, more than a template holds",
            double(view.Width()), double(view.Height()));
  view.Picture()->SetGraphic(nullptr);
}

void LoadFlag(const QByteArray& input) {
  QImage image;
  if (!localisation::LoadFlagPicture(input, image)) return;
  const QByteArray flag = localisation::NormalizeFlagPicture(input);
  QImage again;
  Check(localisation::LoadFlagPicture(flag, again), "a fitted flag does not read again");
  if (again.width() != localisation::FlagSize || again.height() != localisation::FlagSize)
    Finding("a fitted flag of %d x %d pixels", again.width(), again.height());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  ViewUnderTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  LoadPicture(input);
  LoadFlag(input);
  return 0;
}
