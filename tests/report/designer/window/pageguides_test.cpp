// Guides on a report page's surface: an object's edge drawn onto a guide
// at each unit and zoom, guides pulled from the rulers through the drag
// manager, a guide dragged with the objects on it (moved, or sized when
// their other edge is on another guide; alone with Ctrl), removed when
// dragged off the page, and the hint line of two tops lined up.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "platform/rtl/stringlist.h"
#include "platform/ui/dragdrop.h"
#include "report/designer/controls/guidetext.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/surface/guides.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

class PageGuidesTest : public DesignerTest {
 public:
  void SetUp() override {
    DesignerTest::SetUp();
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    // Wide enough that the page's objects the tests drag lie in sight
    // beside the tool windows' sites, and tall enough that more than half
    // the page shows under the tool bars however many rows their words take.
    Form->SetBounds(0, 0, 1200, 860);
    Settle();
    Surface = Form->Workspace;
    View = Form->View;
  }
  QWidget* W() const { return Surface->Widget(); }
  QPoint At(Extended x, Extended y) const {
    const Extended s = Surface->Scale();
    return QPoint(int(std::lround(double(x * s))), int(std::lround(double(y * s))));
  }
  void MoveTo(QWidget* w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                  QGuiApplication::mouseButtons(), mods);
    QApplication::sendEvent(w, &e);
  }
  void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    MoveTo(W(), p, mods);
    QTest::mousePress(W(), Qt::LeftButton, mods, p);
  }
  void DragTo(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    for (int i = 1; i <= 4; ++i) MoveTo(W(), from + (to - from) * i / 4, mods);
  }
  void Release(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseRelease(W(), Qt::LeftButton, mods, p);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Press(from, mods);
    DragTo(from, to, mods);
    Release(to, mods);
  }
  void Zoom(Extended scale) {
    Form->SetScale(scale);
    View->ScaleChanged();
    Settle();
  }

  TrptDesignerForm* Form = nullptr;
  TDesignerWorkspace* Surface = nullptr;
  TrptDesignerView* View = nullptr;
};

// Memo1's left edge is moved to 3 units short of a guide that lies off the
// grid; only the guide can put it there.
TEST_F(PageGuidesTest, AMovedEdgeSticksToAGuideAtEachUnitAndZoom) {
  const TrptDesignerUnits units[] = {duCM, duInches, duPixels, duChars};
  const Extended scales[] = {1, 1.5L, 2};
  for (TrptDesignerUnits u : units) {
    for (Extended scale : scales) {
      for (bool shown : {true, false}) {
        SCOPED_TRACE(testing::Message() << "units " << int(u) << " zoom " << double(scale)
                                        << (shown ? " guides shown" : " guides hidden"));
        View->SetUnits(u);
        View->SetShowGuides(shown);
        Zoom(scale);
        Memo->SetLeft(100);
        Surface->Invalidate();
        const Extended grid = Surface->GridX();
        const Extended steps = std::ceil(30 / grid) * grid;
        const Extended guide = rptRound8(100 + steps + 3);
        Page1->VGuides()->Clear();
        Page1->VGuides()->Add(rptGuideText(guide));
        const QPoint from = At(Memo->AbsLeft() + 20, Memo->AbsTop() + 10);
        Drag(from, from + QPoint(int(std::lround(double((steps + 1) * scale))), 0));
        EXPECT_NEAR(double(Memo->Left()), double(shown ? guide : 100 + steps), 1e-6);
      }
    }
  }
}

TEST_F(PageGuidesTest, GuidesArePulledOutOfTheRulersThroughTheDragManager) {
  View->SetUnits(duCM);
  Zoom(1);
  Page1->HGuides()->Clear();
  Page1->VGuides()->Clear();
  ui::TDragManager& drag = ui::TDragManager::Instance();
  struct Case {
    TrptRuler* Ruler;
    rtl::TStrings* List;
    QPoint Drop;  // surface client point
    Extended Value;
  };
  // At 100 pixels on a 1 mm grid: 26 whole steps of 3.77953.
  const Case cases[] = {
      {View->LeftRuler, Page1->VGuides(), QPoint(100, 60), 26 * 3.77953L},
      {View->TopRuler, Page1->HGuides(), QPoint(60, 100), 26 * 3.77953L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ruler->Name().toStdString());
    QWidget* r = c.Ruler->Widget();
    const QPoint on(r->width() / 2, r->height() / 2);
    QTest::mousePress(r, Qt::LeftButton, Qt::NoModifier, on);
    QMouseEvent move(QEvent::MouseMove, QPointF(on + QPoint(2, 2)),
                     r->mapToGlobal(QPointF(on + QPoint(2, 2))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(r, &move);
    ASSERT_TRUE(drag.Active());
    EXPECT_EQ(drag.Source(), c.Ruler);
    const QPoint screen = W()->mapToGlobal(c.Drop);
    drag.DragTo(gfx::TPoint{screen.x(), screen.y()});
    EXPECT_EQ(drag.Target(), Surface);
    EXPECT_TRUE(drag.Accepted());
    drag.EndDrag(true);
    ASSERT_EQ(c.List->Count(), 1);
    EXPECT_EQ(c.List->Get(0), rptGuideText(rptRound8(c.Value)));
    EXPECT_TRUE(Form->Modified());
  }
  EXPECT_EQ(Page1->VGuides()->Get(0), QStringLiteral("98.26778"));
  // The two guides over the page, drawn where they were dropped.
  Surface->Repaint();
  const QImage picture = W()->grab().toImage();
  EXPECT_TRUE(
      picture.save(QDir::current().absoluteFilePath(QStringLiteral("designer_guides.png"))));
  const QRgb guide = qRgb(0x00, 0xCC, 0xFF);
  int onVertical = 0, onHorizontal = 0;
  for (int i = 0; i < picture.height(); ++i) onVertical += picture.pixel(98, i) == guide;
  for (int i = 0; i < picture.width(); ++i) onHorizontal += picture.pixel(i, 98) == guide;
  EXPECT_GT(onVertical, picture.height() / 2);
  EXPECT_GT(onHorizontal, picture.width() / 2);
}

TEST_F(PageGuidesTest, ADraggedGuideCarriesMovesOrSizesTheObjectsOnIt) {
  View->SetUnits(duPixels);
  Zoom(1);
  struct Case {
    const char* Name;
    QStringList Guides;
    Qt::KeyboardModifiers Mods;
    Extended Left, Width;  // Memo1 afterwards
  };
  // Memo1 spans 100 to 300; the guide at 100 goes 40 pixels right.
  const Case cases[] = {
      {"moved with its left edge", {"100"}, Qt::NoModifier, 140, 200},
      {"sized between two guides", {"100", "300"}, Qt::NoModifier, 140, 160},
      {"left alone with Ctrl", {"100"}, Qt::ControlModifier, 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SetBounds(100, 10, 200, 20);
    Page1->VGuides()->Clear();
    for (const QString& g : c.Guides) Page1->VGuides()->Add(g);
    const QPoint from = At(100, 200);
    Drag(from, At(140, 200), c.Mods);
    EXPECT_EQ(Page1->VGuides()->Get(0), QStringLiteral("140"));
    EXPECT_NEAR(double(Memo->Left()), double(c.Left), 1e-6);
    EXPECT_NEAR(double(Memo->Width()), double(c.Width), 1e-6);
  }
  // Dragged off the page's left edge, the guide goes.
  Page1->VGuides()->Clear();
  Page1->VGuides()->Add(QStringLiteral("40"));
  Drag(At(40, 200), At(0, 200), Qt::ControlModifier);
  EXPECT_EQ(Page1->VGuides()->Count(), 0);
}

TEST_F(PageGuidesTest, TwoTopsLinedUpShowAHintLineForOnePaint) {
  View->SetUnits(duPixels);
  Zoom(1);
  Page1->VGuides()->Clear();
  auto* other = new TrptMemoView(Title);
  other->SetName(QStringLiteral("Memo2"));
  other->SetBounds(400, 30, 100, 20);
  Form->ReloadObjects();
  // Memo2's top goes up 20 pixels (five grid steps) to Memo1's.
  const Extended top = Memo->AbsTop();
  ASSERT_NEAR(double(other->AbsTop() - top), 20, 1e-6);
  const QPoint from = At(450, other->AbsTop() + 10);
  Press(from);
  DragTo(from, from - QPoint(0, 20));
  // A paint may already have come with the last step; else the next one
  // (a picture of the surface paints it whatever the display does) draws it.
  auto lined = [&] {
    for (const TrptGuideItem& h : Surface->PaintedHintLines())
      if (std::fabs(double(h.Top - top)) < 1e-6 && std::fabs(double(h.Bottom - top)) < 1e-6)
        return true;
    return false;
  };
  bool hint = lined();
  W()->grab();
  hint = hint || lined();
  EXPECT_TRUE(hint);
  Release(from - QPoint(0, 20));
  EXPECT_NEAR(double(other->AbsTop()), double(top), 1e-6);
  W()->grab();
  EXPECT_TRUE(Surface->PaintedHintLines().empty());
}

// The pointer lines the rulers report go when the pointer enters the page.
TEST_F(PageGuidesTest, ThePointerLinesGoWhenThePointerEntersThePage) {
  Surface->SetVirtualGuids(TrptRect{120, 80, 0, 0});
  ASSERT_EQ(Surface->VVirtualGuid(), 120);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(W(), &enter);
  EXPECT_EQ(Surface->VVirtualGuid(), 0);
  EXPECT_EQ(Surface->HVirtualGuid(), 0);
}

}  // namespace
}  // namespace designertest
