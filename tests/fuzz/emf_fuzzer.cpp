// libFuzzer target for enhanced metafiles from outside: any input either
// loads or is refused with rtl::EInvalidOperation; what loads plays onto a
// small bitmap, and every input walks through the export's metafile player
// with descriptions on and through its translation into PDF page content,
// each ending normally or with rtl::EReadError.

#include <cstdint>
#include <cstdlib>

#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/emf/emfplayer.h"
#include "report/export/pdf/emf/emftopdf.h"
#include "report/export/pdf/pdfobjects.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

class TDescribingPlayer : public rpt::TEMFAbstractExport {
 public:
  using TEMFAbstractExport::TEMFAbstractExport;
  std::size_t Described = 0;

 protected:
  void Comment(const rtl::String&) override { Described += std::size_t(Parsing().size()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testsupport::GuiApp();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  gfx::TMetafile metafile;
  try {
    metafile.SetData(bytes);
  } catch (const rtl::EInvalidOperation&) {
  }
  if (!metafile.Empty()) {
    gfx::TBitmap bitmap;
    bitmap.SetSize(64, 48);
    bitmap.Canvas()->StretchDraw(gfx::Rect(0, 0, 64, 48), &metafile);
  }
  rtl::TMemoryStream stream;
  stream.WriteBytes(bytes);
  stream.SetPosition(0);
  TDescribingPlayer player(&stream, nullptr);
  player.SetShowComments(true);
  try {
    player.PlayMetaFile();
  } catch (const rtl::EReadError&) {
  }
  stream.SetPosition(0);
  rtl::TMemoryStream content, file;
  rpt::TPDFObjectsHelper objects;
  objects.FpdfStream = &file;
  rpt::TEMFtoPDFExport translator(&stream, &content, rpt::TrptPDFRect{0, 100, 200, 0}, &objects);
  translator.SetTransparency(size % 2 == 1);
  try {
    translator.PlayMetaFile();
  } catch (const rtl::EReadError&) {
  }
  return 0;
}
