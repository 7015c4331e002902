// The process that the export tests kill part way: exports six prepared
// pages in one format into a file, as the program does.
//
//   korvi_export_child FORMAT FILE [BYTES]
//
// With BYTES, the export's file stream writes that many bytes, then prints
// "writing" and waits to be killed. Without, the export runs to its end;
// the exit code is 0 when it was exported.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "tests/fixtures/fulldisk.h"
#include "tests/fixtures/guiapp.h"
#include "tests/report/engine/preparedpages.h"
#include "tests/report/export/exportformats.h"
#include "tests/report/fulldisktransport.h"

namespace {

// Writes its budget, then stops the process where it stands.
class THaltingStream : public testsupport::TFullDiskStream {
 public:
  using TFullDiskStream::TFullDiskStream;

 protected:
  ssize_t Exhausted() override {
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    for (;;) ::pause();
  }
};

using THaltingTransport = rpt::testing::TBudgetTransport<THaltingStream>;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: korvi_export_child FORMAT FILE [BYTES]\n", stderr);
    return 2;
  }
  testsupport::GuiApp();
  rpt::rptStartLibrary();
  const rpt::testing::TExportFormat* format = nullptr;
  for (const auto& f : rpt::testing::kFormats)
    if (std::strcmp(f.name, argv[1]) == 0) format = &f;
  if (!format) return 2;

  rpt::TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = rpt::simSilent;
  testsupport::PreparedPagesTemplate source(&report);
  rpt::TrptPreviewPages pages(&report);
  source.Fill(&pages, 6, 3);
  std::unique_ptr<rpt::TrptCustomExportFilter> filter(format->make());
  filter->SetFileName(QString::fromLocal8Bit(argv[2]));
  std::unique_ptr<THaltingTransport> transport;
  if (argc > 3) {
    transport = std::make_unique<THaltingTransport>(std::atoll(argv[3]));
    filter->SetIOTransport(transport.get());
  }
  const bool exported = pages.Export(filter.get());
  std::fputs(report.Errors().Text().toLocal8Bit().constData(), stderr);
  return exported ? 0 : 1;
}
