// The design surface while the pointer drags the selection: what stays in
// place is drawn once and copied in at each step, and what the screen shows
// is what drawing the whole page shows, also when something that was to
// stay in place changes during the drag. Outside a drag the surface is
// drawn through the same picture, the part a paint asks for only.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "report/designer/surface/designerworkspace.h"
#include "report/designer/surface/marginspanel.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/surface/surfacefixture.h"

namespace surfacetest {
namespace {

using namespace rpt;

class SurfaceDragTest : public SurfaceTest {
 protected:
  // A band with three texts apart from each other.
  void BuildPage() {
    auto* page = new TrptReportPage(Report.get());
    page->SetName(QStringLiteral("Drag"));
    page->SetDefaults();
    auto* band = new TrptMasterData(page);
    band->SetName(QStringLiteral("Data1"));
    band->SetHeight(200);
    auto text = [band](const char* name, Extended left, Extended top, const char* text) {
      auto* memo = new TrptMemoView(band);
      memo->SetName(QString::fromLatin1(name));
      memo->SetBounds(left, top, 120, 22);
      memo->SetText(QString::fromLatin1(text));
      memo->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
      return memo;
    };
    Moved = text("Moved", 20, 20, "Dragged along");
    Still = text("Still", 260, 20, "Stays in place");
    text("Below", 20, 120, "[Sample.\"Moisture\"]");
    Page = page;
    ShowPage();
  }
  // The pixels that differ between two pictures of the same size.
  static int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  // The page drawn whole, with nothing selected and no button held.
  QImage WholePage() {
    Select({Page});
    return Picture();
  }

  TrptMemoView* Moved = nullptr;
  TrptMemoView* Still = nullptr;
};

TEST_F(SurfaceDragTest, EachStepShowsWhatDrawingTheWholePageShows) {
  BuildPage();
  Select({Moved});
  const QPoint from = At(double(Moved->AbsLeft() + 30), double(Moved->AbsTop() + 10));
  MoveTo(from);
  Press(from);
  // Whole grid steps and a part of one.
  const QPoint to = from + QPoint(58, 43);
  for (int i = 1; i <= 6; ++i) MoveTo(from + (to - from) * i / 6);
  ASSERT_EQ(Surface->Mode(), TrptDesignerWorkspace::dmMove);
  const QImage dragged = Picture();

  // Something that was to stay in place moves while the drag goes on (an
  // aligned object following its band, say): the next step shows it there.
  Still->SetLeft(Still->Left() + 80);
  MoveTo(to + QPoint(1, 1));
  const QImage stillMoved = Picture();
  Release(to + QPoint(1, 1));
  Settle();
  dragged.save(QDir::current().absoluteFilePath(QStringLiteral("designsurface_drag.png")));

  EXPECT_EQ(Differences(stillMoved, WholePage()), 0);
  Still->SetLeft(Still->Left() - 80);
  EXPECT_EQ(Differences(dragged, WholePage()), 0);
  EXPECT_NE(Differences(dragged, stillMoved), 0);
}

// A paint of one part of the surface, after a drag and a change to a text
// in that part, leaves on the screen what drawing the whole page shows:
// that part drawn anew, the rest as it was.
TEST_F(SurfaceDragTest, APaintOfOnePartAfterADragShowsWhatTheWholePageShows) {
  BuildPage();
  Select({Moved});
  const QPoint from = At(double(Moved->AbsLeft() + 30), double(Moved->AbsTop() + 10));
  Drag(from, from + QPoint(40, 60));
  Select({Page});
  Surface->Widget()->repaint();

  Still->SetText(QStringLiteral("Changed in place"));
  const QPoint topLeft = At(double(Still->AbsLeft()), double(Still->AbsTop()));
  const QPoint bottomRight =
      At(double(Still->AbsLeft() + Still->Width()), double(Still->AbsTop() + Still->Height()));
  Surface->Widget()->repaint(QRect(topLeft, bottomRight).adjusted(-4, -4, 4, 4));
  // What the window's screen memory holds, the sheet's part of it.
  QWidget* window = Host->Widget()->window();
  TMarginsPanel* sheet = Surface->MarginsPanel();
  const QRect onWindow(Host->Widget()->mapTo(window, QPoint(sheet->Left(), sheet->Top())),
                       QSize(sheet->Width(), sheet->Height()));
  const QImage shown =
      QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().copy(onWindow);
  const QImage whole = WholePage();
  ASSERT_EQ(shown.size(), whole.size());
  EXPECT_EQ(Differences(shown.convertToFormat(whole.format()), whole), 0);
  // The text changed on the screen.
  Still->SetText(QStringLiteral("Stays in place"));
  EXPECT_NE(Differences(shown.convertToFormat(whole.format()), WholePage()), 0);
}

}  // namespace
}  // namespace surfacetest
