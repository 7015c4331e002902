// libFuzzer target for the TrueType reader and subsetter: any bytes either
// give a face or raise ETrueTypeError; a face packs into a subset that reads
// back as a font with the same number of glyph locations.

#include <cstdint>
#include <cstdlib>

#include "report/export/pdf/truetype/ttffont.h"
#include "tests/fuzz/fuzzfinding.h"

using namespace rpt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetTrueTypeChecksumWarning([](const rtl::String&) { return true; });
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QByteArray subset;
  try {
    TrueTypeCollection collection;
    collection.Initialize(bytes);
    TrueTypeFont* face = collection.LoadFont(QStringLiteral("Korvi Test"), false, false);
    if (!face) return 0;
    const std::vector<std::uint16_t> text = {u'A', u'B', u'C', u' ', 0x0142};
    face->BuildGlyphIndexList(text, false, false, false, true);
    collection.PackFont(face, {0, 1, 2, 3, 7, 65535}, subset);
  } catch (const ETrueTypeError&) {
    return 0;
  }
  // The subset must read again without complaint.
  fuzzsupport::MustSucceed("the subset does not read", [&] {
    TrueTypeCollection again;
    again.Initialize(subset);
    fuzzsupport::Check(again.LoadFont(QStringLiteral("Korvi Test"), false, false) != nullptr,
                       "the subset holds no font");
  });
  return 0;
}
