// libFuzzer target for the report XML reader: any input either loads or
// raises the library's exceptions; what loads saves, and the saved text
// loads into the same tree. Elements are compared by their written form:
// blanks around an attribute text may go (the writer puts the separating
// blank only before a text that lacks one, the reader drops one trailing
// blank), and an unloadable element
// without attributes reads back as one whose text is the marker.
// Partial loading and reloading of every element left on disk are
// exercised too.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/model/xmldocument.h"
#include "tests/fuzz/fuzzfinding.h"

using namespace rpt;

namespace {

QByteArray Save(TrptXMLDocument& doc) {
  rtl::TMemoryStream out;
  doc.SaveToStream(out);
  return out.Data();
}

bool SameTree(const TrptXMLItem* a, const TrptXMLItem* b) {
  // Iterative: inputs may nest deeply.
  std::vector<std::pair<const TrptXMLItem*, const TrptXMLItem*>> pending{{a, b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    auto written = [](const TrptXMLItem* e) {
      QString s = e->Text() + (e->Unloadable ? QStringLiteral(" ld=\"0\"") : QString());
      qsizetype i = 0;
      qsizetype j = s.size();
      while (i < j && s.at(i) == QLatin1Char(' ')) ++i;
      while (j > i && s.at(j - 1) == QLatin1Char(' ')) --j;
      return s.mid(i, j - i);
    };
    auto name = [](const TrptXMLItem* e) {
      QString n = e->Name();
      while (n.endsWith(QLatin1Char('/'))) n.chop(1);
      return n;
    };
    if (name(x) != name(y) || written(x) != written(y) || x->Count() != y->Count()) return false;
    for (int i = 0; i < x->Count(); ++i) pending.emplace_back(x->Items(i), y->Items(i));
  }
  return true;
}

void LoadAll(TrptXMLDocument& doc, TrptXMLItem* item, int depth) {
  if (depth > 64) return;
  doc.LoadItem(item);
  for (int i = 0; i < item->Count(); ++i) LoadAll(doc, item->Items(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  TrptXMLDocument doc;
  QByteArray first;
  try {
    rtl::TBytesStream in(input);
    doc.LoadFromStream(in);
    first = Save(doc);
  } catch (const rtl::Exception&) {
    return 0;
  }
  TrptXMLDocument again;
  rtl::TBytesStream in(first);
  fuzzsupport::MustSucceed("the saved text does not load", [&] { again.LoadFromStream(in); });
  if (!SameTree(doc.Root(), again.Root()))
    fuzzsupport::Finding("the saved text loads into another tree:\n%s", first.constData());

  try {
    TrptXMLDocument partial;
    partial.LoadFromStream(std::make_unique<rtl::TBytesStream>(input), true);
    Save(partial);
    LoadAll(partial, partial.Root(), 0);
    Save(partial);
  } catch (const rtl::Exception&) {
  }
  return 0;
}
