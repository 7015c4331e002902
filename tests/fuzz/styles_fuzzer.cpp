// libFuzzer target for style files: the input is read as a set of styles
// into a report whose text objects name styles, and as a style sheet. A
// file either reads or raises the library's exceptions; one that is refused
// leaves the report's set as it was. What reads is written, and the written
// file reads back into a set (a sheet) that writes the same bytes.
//
// The library starts once; one report serves every input and gets its own
// styles back after each.

#include <cstdint>
#include <iterator>

#include "platform/rtl/streams.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/model/styles.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

namespace {

using fuzzsupport::Check;
using fuzzsupport::Finding;
using fuzzsupport::MustSucceed;

// Two styles the report's text objects name, as its own set holds them
// before every input.
const char kOwnStyles[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<style Name=\"Own\">"
    "<item Name=\"Title\" Color=\"16777215\" Font.Height=\"-16\" Font.Style=\"1\" "
    "Frame.Typ=\"15\" ApplyFill=\"False\"/>"
    "<item Name=\"Data\" Font.Name=\"Arial\" Frame.Width=\"2\"/>"
    "</style>";

// The style each text object names before every input.
const char* const kNamedStyles[] = {"Title", "Data", "title", "Missing"};

rpt::TrptReport* ReportUnderTest() {
  static rpt::TrptReport* const report = [] {
    rpt::rptInitialize();
    auto* r = new rpt::TrptReport(nullptr);
    r->EngineOptions()->NewSilentMode = rpt::simSilent;
    auto* page = new rpt::TrptReportPage(r);
    page->SetName(QStringLiteral("Page1"));
    auto* band = new rpt::TrptMasterData(r);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetParent(page);
    for (std::size_t i = 0; i < std::size(kNamedStyles); ++i) {
      auto* memo = new rpt::TrptMemoView(r);
      memo->SetParent(band);
      memo->CreateUniqueName();
    }
    return r;
  }();
  return report;
}

template <class Set>
QByteArray Written(Set& set) {
  rtl::TMemoryStream out;
  set.SaveToStream(out);
  return out.Data();
}

template <class Set>
void Read(Set& set, const QByteArray& bytes) {
  rtl::TBytesStream in(bytes);
  set.LoadFromStream(in);
}

// Written again after reading what was written: the same bytes.
template <class Set>
void CheckRoundTrip(const QByteArray& first, const char* what) {
  Set again;
  MustSucceed(what, [&] { Read(again, first); });
  const QByteArray second = Written(again);
  if (second != first)
    Finding("%s: written:\n%s\nwritten again:\n%s", what, first.constData(), second.constData());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  ReportUnderTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rpt::TrptReport* const report = ReportUnderTest();
  rpt::TrptStyles* const styles = report->Styles();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

  Read(*styles, QByteArray(kOwnStyles));
  int named = 0;
  for (rpt::TrptComponent* c : report->AllObjects())
    if (auto* memo = dynamic_cast<rpt::TrptMemoView*>(c))
      memo->SetStyle(QString::fromLatin1(kNamedStyles[named++]));
  const QByteArray own = Written(*styles);
  bool read = true;
  try {
    Read(*styles, input);
  } catch (const rtl::Exception&) {
    read = false;
  }
  const QByteArray first = Written(*styles);
  if (!read) {
    if (first != own)
      Finding("a refused style file changed the set:\nbefore:\n%s\nafter:\n%s", own.constData(),
              first.constData());
  } else {
    // Every text object names a style of the set or none.
    for (rpt::TrptComponent* c : report->AllObjects())
      if (auto* memo = dynamic_cast<rpt::TrptMemoView*>(c))
        Check(memo->Style().isEmpty() || styles->Find(memo->Style()) != nullptr,
              "a text object names a style the set does not have");
    CheckRoundTrip<rpt::TrptStyles>(first, "the written style file does not read again");
  }

  rpt::TrptStyleSheet sheet;
  try {
    Read(sheet, input);
  } catch (const rtl::Exception&) {
    Check(sheet.Count() == 0, "a refused style sheet left sets behind");
    return 0;
  }
  CheckRoundTrip<rpt::TrptStyleSheet>(Written(sheet),
                                      "the written style sheet does not read again");
  return 0;
}
