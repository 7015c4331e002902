// libFuzzer target for pictures in templates through to the PDF export: the
// input's first byte names the picture's class as a template stores it
// (bitmap, PNG, JPEG, metafile, or one no reader knows) and sets the
// picture object's drawing switches; the rest are the picture's bytes. They
// go into a template as its picture object's stored picture; the template
// loads (a picture that does not read is left out), the report prepares,
// and its pages export to a PDF in memory, which must then be there.
//
// One report and one PDF filter serve every input; the report library and
// its fonts start once.

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/library/librarystart.h"
#include "report/model/options.h"
#include "report/model/utils.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

struct TState {
  rpt::TrptReport* Report = nullptr;
  rpt::TrptPDFExport* Filter = nullptr;
};

TState& State() {
  static TState state = [] {
    testsupport::GuiApp();
    rpt::rptStartLibrary();
    TState s;
    s.Report = new rpt::TrptReport(nullptr);
    s.Report->EngineOptions()->NewSilentMode = rpt::simSilent;
    s.Report->SetShowProgress(false);
    s.Report->OnLoadTemplate = [](rpt::TrptReport*, const rtl::String&) {};
    s.Filter = new rpt::TrptPDFExport(nullptr);
    s.Filter->SetShowDialog(false);
    s.Filter->SetShowProgress(false);
    return s;
  }();
  return state;
}

// The picture's stored form: the filer's binary property "Data" holding the
// class name as a short string and the class's own bytes.
QByteArray PictureBlock(const QByteArray& className, const QByteArray& bytes) {
  rtl::TMemoryStream block;
  {
    rtl::TWriter writer(block);
    writer.DefineBinaryProperty(
        QStringLiteral("Data"), nullptr,
        [&](rtl::TStream& s) {
          const auto length = std::uint8_t(className.size());
          s.WriteBuffer(&length, 1);
          s.WriteBuffer(className.constData(), length);
          if (!bytes.isEmpty()) s.WriteBuffer(bytes.constData(), bytes.size());
        },
        true);
  }
  block.SetPosition(0);
  return rpt::rptStreamToHex(block).toLatin1();
}

const char* Flag(bool on) { return on ? "True" : "False"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TState& s = State();
  if (size < 1) return 0;
  static const char* const kClasses[] = {"TBitmap", "TPngImage", "TJPEGImage", "TMetafile",
                                         "TIcon"};
  const std::uint8_t switches = data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const QByteArray hex = PictureBlock(kClasses[(switches & 0x07) % 5], bytes);

  QByteArray text;
  text +=
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TrptReport>"
      "<TrptReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"80\">"
      "<TrptMasterData Name=\"MasterData1\" Height=\"120\" Top=\"20\" RowCount=\"1\">"
      "<TrptPictureView Name=\"Picture1\" Left=\"4\" Top=\"4\" Width=\"160\" Height=\"100\"";
  text += QByteArray(" Stretched=\"") + Flag(switches & 0x08) + "\"";
  text += QByteArray(" Center=\"") + Flag(switches & 0x10) + "\"";
  text += QByteArray(" KeepAspectRatio=\"") + Flag(switches & 0x20) + "\"";
  text += QByteArray(" Transparent=\"") + Flag(switches & 0x40) + "\"";
  text += QByteArray(" HightQuality=\"") + Flag(switches & 0x80) + "\"";
  text += " Picture.PropData=\"" + hex + "\"/></TrptMasterData></TrptReportPage></TrptReport>";

  try {
    rtl::TMemoryStream in;
    in.WriteBytes(text);
    in.SetPosition(0);
    s.Report->LoadFromStream(in);
  } catch (const rtl::Exception&) {
    return 0;
  }
  if (!fuzzsupport::MustSucceed("the run raised", [&s] { return s.Report->PrepareReport(); }))
    return 0;
  rtl::TBytesStream pdf;
  s.Filter->SetStream(&pdf);
  const bool exported =
      fuzzsupport::MustSucceed("the export raised", [&s] { return s.Report->Export(s.Filter); });
  s.Filter->SetStream(nullptr);
  if (exported && !pdf.Bytes().startsWith("%PDF-")) fuzzsupport::Finding("the export wrote no PDF");
  return 0;
}
