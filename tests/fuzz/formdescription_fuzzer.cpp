// libFuzzer target for window descriptions: any text either parses into an
// object tree or raises rtl::EFilerError with its line, and either loads
// into a window (controls made through the class registry, properties set
// by name) or raises the library's exceptions. The same bytes are read as a
// binary property block of the filer into the window as well.
//
// The application is made once; each input gets a window of its own.

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"
#include "tests/fuzz/fuzzwindows.h"

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

// Objects nested no deeper than the reader allows, counted.
int Count(const ui::TFormObject& object) {
  int n = 1;
  for (const ui::TFormObject& child : object.Children) n += Count(child);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::StartWindows();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = QString::fromUtf8(bytes);
  try {
    const ui::TFormObject tree = ui::ParseFormText(text, QStringLiteral("fuzz"));
    fuzzsupport::Check(Count(tree) >= 1, "a window description read into no object");
  } catch (const rtl::EFilerError& e) {
    if (!e.Message().startsWith(QLatin1String("fuzz(")))
      fuzzsupport::Finding("an error without its line: %s", qPrintable(e.Message()));
  }

  ui::TForm form(nullptr);
  try {
    ui::LoadFormText(&form, text, QStringLiteral("fuzz"));
  } catch (const rtl::Exception&) {
  }

  // The binary form of properties, as templates and stored windows keep it.
  rtl::TBytesStream in(bytes);
  rtl::TReader reader(in);
  reader.SetRoot(&form);
  try {
    while (in.Position() < in.Size()) reader.ReadProperty(&form);
  } catch (const rtl::Exception&) {
  }
  try {
    reader.FixupReferences();
  } catch (const rtl::Exception&) {
  }
  return 0;
}
