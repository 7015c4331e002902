// Opening a large prepared report in the preview: a report of PAGES pages
// (26,723 unless given, about 100 MB on disk) is written by a process of its
// own, then opened here through the preview as its Open button does. Prints
// the file's size, the seconds until the first page shows and the peak
// resident memory the opening took, beside their aims; then the same file
// opened again with Cancel pressed after a second, and how long the preview
// took to stop.
//   preparedopen_benchmark [PAGES]
//   preparedopen_benchmark write FILE PAGES   (the writing process)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ui/forms.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/options.h"
#include "report/preview/preview.h"
#include "report/preview/workspace.h"
#include "tests/report/engine/benchmarkmeasures.h"

namespace {

using rpt::bench::PeakResidentMiB;
using rpt::bench::ResetPeakResident;
using rpt::bench::Seconds;

// A results list: a page header, a data band of `rows` rows 1 cm high with
// five texts, a page footer "Page N of M" from two passes; 27 rows a page,
// about 3.7 KB a page on disk.
QByteArray ListTemplate(int rows) {
  QString xml = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport EngineOptions.DoublePass=\"1\">\n"
      "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
      "<TrptPageHeader Name=\"Header\" Top=\"0\" Height=\"40\">\n"
      "<TrptMemoView Name=\"Title\" Width=\"600\" Height=\"30\" Text=\"Moisture results\"/>\n"
      "</TrptPageHeader>\n"
      "<TrptMasterData Name=\"Rows\" Top=\"60\" Height=\"37.8\" RowCount=\"%1\">\n"
      "<TrptMemoView Name=\"No\" Width=\"60\" Height=\"18\" Text=\"[Line#]\"/>\n"
      "<TrptMemoView Name=\"Sample\" Left=\"70\" Width=\"200\" Height=\"18\" "
      "Text=\"Sample [Line#]\"/>\n"
      "<TrptMemoView Name=\"Moisture\" Left=\"280\" Width=\"80\" Height=\"18\" "
      "Text=\"1[Line#] %\"/>\n"
      "<TrptMemoView Name=\"Temperature\" Left=\"370\" Width=\"80\" Height=\"18\" "
      "Text=\"2[Line#] C\"/>\n"
      "<TrptMemoView Name=\"Species\" Left=\"460\" Width=\"200\" Height=\"18\" "
      "Text=\"Wheat, silo [Line#], north bin\"/>\n"
      "</TrptMasterData>\n"
      "<TrptPageFooter Name=\"Footer\" Top=\"120\" Height=\"30\">\n"
      "<TrptMemoView Name=\"PageNo\" Width=\"300\" Height=\"18\" "
      "Text=\"Page [Page#] of [TotalPages#]\"/>\n"
      "</TrptPageFooter>\n</TrptReportPage>\n</TrptReport>\n");
  return xml.arg(rows).toUtf8();
}
constexpr int kRowsPerPage = 27;

// Prepares the results list of about `pages` pages and saves it to `path`;
// 0 when written.
int WriteReport(const QString& path, int pages) {
  rpt::rptStartLibrary();
  auto report = std::make_unique<rpt::TrptReport>(nullptr);
  report->EngineOptions()->NewSilentMode = rpt::simSilent;
  report->EngineOptions()->UseFileCache = true;
  report->EngineOptions()->MaxMemSize = 50;
  const QString templ = path + QStringLiteral(".re3");
  QFile file(templ);
  if (!file.open(QIODevice::WriteOnly) || file.write(ListTemplate(pages * kRowsPerPage)) < 0)
    return 1;
  file.close();
  if (!report->LoadFromFile(templ) || !report->PrepareReport()) {
    std::printf("not prepared: %s\n", qPrintable(report->Errors().Text()));
    return 1;
  }
  report->PreviewPages()->SaveToFile(path);
  std::printf("%d pages prepared\n", report->PreviewPages()->Count());
  return QFileInfo::exists(path) ? 0 : 1;
}

// The preview in a window of its own, showing an empty report.
struct PreviewWindow {
  PreviewWindow() {
    rpt::rptStartLibrary();
    report = std::make_unique<rpt::TrptReport>(nullptr);
    report->EngineOptions()->NewSilentMode = rpt::simSilent;
    form.reset(new ui::TForm(nullptr));
    form->SetBounds(0, 0, 1000, 1100);
    preview = new rpt::TrptPreview(form.get());
    preview->SetParent(form.get());
    preview->SetAlign(ui::alClient);
    form->Show();
    QApplication::processEvents();
    preview->Init(report.get(), report->PreviewPages());
  }
  std::unique_ptr<rpt::TrptReport> report;
  std::unique_ptr<ui::TForm, ui::TFormDeleter> form;
  rpt::TrptPreview* preview = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  if (argc == 4 && QByteArray(argv[1]) == "write")
    return WriteReport(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  const int pages = argc > 1 ? std::atoi(argv[1]) : 26723;

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.rp3"));
  QElapsedTimer timer;
  timer.start();
  const int written = QProcess::execute(QCoreApplication::applicationFilePath(),
                                        {QStringLiteral("write"), path, QString::number(pages)});
  if (written != 0) {
    std::printf("the prepared report could not be written\n");
    return 1;
  }
  const double megabytes = double(QFileInfo(path).size()) / 1e6;
  std::printf("prepared report of %d pages, %.1f MB, written in %.1f s\n", pages, megabytes,
              Seconds(timer));

  PreviewWindow window;
  QWidget* view = window.preview->Workspace()->Widget();
  ResetPeakResident();
  const double before = PeakResidentMiB();
  timer.restart();
  window.preview->LoadFromFile(path);
  view->grab();
  const double firstPage = Seconds(timer);
  const double peak = PeakResidentMiB() - before;
  const bool opened = window.preview->PageCount() == pages;
  std::printf("opened %d of %d pages; first page shown after %.2f s (aim: within 10 s) %s\n",
              window.preview->PageCount(), pages, firstPage,
              opened && firstPage <= 10 ? "met" : "not met");
  std::printf("peak memory of the opening %.0f MiB (aim: within the file's size, %.0f MB) %s\n",
              peak, megabytes, opened && peak <= megabytes * 1.05 ? "met" : "not met");

  // Opened again, Cancel pressed after a second: the pages shown stay.
  QTimer cancel;
  cancel.setSingleShot(true);
  QElapsedTimer sinceCancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    sinceCancel.start();
    window.preview->Cancel();
  });
  cancel.start(1000);
  timer.restart();
  window.preview->LoadFromFile(path);
  if (sinceCancel.isValid())
    std::printf("opened again, Cancel after 1 s: stopped %.0f ms later (aim: within 1000 ms) %s\n",
                double(sinceCancel.elapsed()), sinceCancel.elapsed() <= 1000 ? "met" : "not met");
  else
    std::printf("opened again in %.2f s, before Cancel was pressed\n", Seconds(timer));
  return 0;
}
