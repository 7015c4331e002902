// Page turning in the preview: a report of N pages (220 unless given) shown
// at zoom 1, each page made current and the view painted; prints the time a
// page beside its aim, under 50 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/preview/preview.h"
#include "report/preview/workspace.h"
#include "tests/report/engine/preparedpages.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 220;
  rpt::rptStartLibrary();
  auto report = std::make_unique<rpt::TrptReport>(nullptr);
  auto* prepared = dynamic_cast<rpt::TrptPreviewPages*>(report->PreviewPages());
  testsupport::PreparedPagesTemplate templ(report.get());
  templ.Fill(prepared, pages, 30);

  std::unique_ptr<ui::TForm, ui::TFormDeleter> form(new ui::TForm(nullptr));
  form->SetBounds(0, 0, 1000, 1100);
  auto* preview = new rpt::TrptPreview(form.get());
  preview->SetParent(form.get());
  preview->SetAlign(ui::alClient);
  form->Show();
  QApplication::processEvents();
  preview->Init(report.get(), prepared);
  preview->SetZoom(1);
  QWidget* view = preview->Workspace()->Widget();

  QElapsedTimer timer;
  timer.start();
  for (int page = 1; page <= pages; ++page) {
    preview->SetPageNo(page);
    // Renders the view as painting it on the screen would.
    view->grab();
  }
  const double perPage = double(timer.elapsed()) / pages;
  std::printf("%d pages turned, %.2f ms a page (aim: under 50 ms)\n", pages, perPage);
  form.reset();
  return 0;
}
