// libFuzzer target for the report string tables beside the program: the
// input is read as a table, which either reads or raises the library's
// exceptions, and every text it brought (the script engine's messages
// among them) is then used as the library uses its texts: as a Format
// pattern with the arguments the library passes (none, names, numbers),
// where a pattern that does not fit its arguments raises EConvertError, and
// with its "%1" places filled.
//
// One table serves every input and is emptied before each.

#include <cstdint>

#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "report/model/resources.h"
#include "report/model/xmldocument.h"
#include "report/script/scriptmessages.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

namespace {

rpt::TrptResources& Table() {
  static rpt::TrptResources* const table = [] {
    // A text without a "%1" place warns when it is filled.
    fuzzsupport::QuietToolkitMessages();
    return new rpt::TrptResources();
  }();
  return *table;
}

// The names of the table's texts as the input holds them (the reader takes
// them in this order until one fails).
QStringList TextNames(const QByteArray& input) {
  QStringList names;
  try {
    rpt::TrptXMLDocument doc;
    rtl::TBytesStream in(input);
    doc.LoadFromStream(in);
    const rpt::TrptXMLItem* root = doc.Root();
    for (int i = 0; i < root->Count() && names.size() < 64; ++i)
      names << root->Items(i)->GetProp(QStringLiteral("Name"));
  } catch (const rtl::Exception&) {
  }
  return names;
}

// The text formatted with each list of arguments the library passes.
void FormatWithArguments(const rtl::String& text) {
  const rtl::String name = QStringLiteral("Memo1");
  const auto format = [&text](std::initializer_list<rtl::TVarRec> args) {
    try {
      (void)rtl::Format(text, args);
    } catch (const rtl::EConvertError&) {
      // a pattern that does not fit its arguments
    }
  };
  format({});
  format({name});
  format({name, QStringLiteral("Undeclared identifier")});
  format({rtl::Integer(42)});
  format({rtl::Int64(-1234567890123LL), name});
  format({1234.5, rtl::Integer(3), name});
  (void)text.arg(name).arg(12).arg(QStringLiteral("mm"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rpt::TrptResources& table = Table();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  table.Clear();
  try {
    rtl::TBytesStream in(input);
    table.LoadFromStream(in);
  } catch (const rtl::Exception&) {
    // A table refused at its code page or cut at a bad escape; the texts
    // read before the bad one are in force.
  }
  for (const rtl::String& name : TextNames(input))
    if (table.Has(name)) FormatWithArguments(table.Get(name));
  for (const rtl::String& name : rpt::rptScriptMessageNames())
    FormatWithArguments(rpt::rptScriptMessage(name));
  return 0;
}
