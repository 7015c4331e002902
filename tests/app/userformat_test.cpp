// A user formats the report template on the design surface of the whole
// program: the View menu's "Rulers" (pictured in centimetres at 100 % and
// 150 %, typed into the zoom box), a double click on the status bar's
// units for inches, "200%" typed into the zoom box; a guide pulled out of
// the left ruler and a new text object dropped next to it (it sticks to
// the guide); the three column captions taken by a rubber band, their left
// edges aligned, Bold, all frame lines at width 2, green from the fill
// colour's picker and a shadow from the frame editor; Ctrl+S, Alt+X. The
// saved template holds the guide written with a point and the new object's
// Left on it, and the exported PDF's page shows the green fill inside its
// frame lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/colorpalette.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/controls/selectors.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/widgets/reportdialogs.h"
#include "tests/app/userdesignersteps.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using rpt::TrptComponent;
using rpt::TrptDesignerForm;
using rpt::TrptMemoView;

TrptDesignerForm* Designer() { return OpenDesigner(); }

// The mouse held on `start` of one control and released over `end` of
// another, the way the display delivers it: every move and the release go
// to the control pressed (it holds the pointer), with the place on the
// screen.
void DragAcross(QWidget* from, QPoint start, QWidget* onto, QPoint end) {
  const QPoint target = from->mapFromGlobal(onto->mapToGlobal(end));
  MoveTo(from, start);
  QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
  for (int i = 1; i <= 8; ++i) {
    const QPoint p = start + (target - start) * i / 8;
    QMouseEvent e(QEvent::MouseMove, QPointF(p), from->mapToGlobal(QPointF(p)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &e);
  }
  QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, target);
}

// The place of a tool button's arrow (its drop-down part).
QPoint ArrowOf(QWidget* button) {
  auto* tool = qobject_cast<QToolButton*>(button);
  if (!tool) return QPoint(button->width() - 4, button->height() / 2);
  QStyleOptionToolButton option;
  option.initFrom(tool);
  option.features = QStyleOptionToolButton::MenuButtonPopup;
  option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
  const QRect r = tool->style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                QStyle::SC_ToolButtonMenu, tool);
  return r.isValid() ? r.center() : QPoint(button->width() - 4, button->height() / 2);
}

// The visible colour picker, or none.
rpt::TrptColorSelector* ShownPicker() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    for (auto* child : w->findChildren<QWidget*>()) {
      auto* control = ui::TDragManager::ControlOfWidget(child);
      if (auto* picker = dynamic_cast<rpt::TrptColorSelector*>(control);
          picker && picker->Widget() == child && child->isVisible())
        return picker;
    }
  }
  return nullptr;
}

// The centre of the picker's cell of `color`.
QPoint CellOf(rpt::TrptColorSelector* picker, gfx::TColor color) {
  const auto& palette = rpt::rptColorPalette();
  const double scale = double(picker->GetScale());
  const int gap = int(std::lround(rpt::TrptColorSelector::kGap * scale));
  const int cell = int(std::lround(rpt::TrptColorSelector::kCell * scale));
  for (int i = 1; i < rpt::kPaletteSize; ++i)
    if (palette[size_t(i)] == color)
      return QPoint(gap + (cell + gap) * (i % rpt::TrptColorSelector::kColumns) + cell / 2,
                    gap + (cell + gap) * (i / rpt::TrptColorSelector::kColumns) + cell / 2);
  return QPoint(-1, -1);
}

// Pixels of a rendered page: the green ones, and how many of the pixels
// along the green area's top and left edges have a frame line's pixel
// next to them.
struct FillAndFrame {
  int Green = 0;
  int DarkEdge = 0;
  int Edge = 0;
};
FillAndFrame Inspect(const QImage& page) {
  FillAndFrame out;
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.green() > 200 && c.red() < 80 && c.blue() < 80) {
        ++out.Green;
        box |= QRect(x, y, 1, 1);
      }
    }
  if (box.isEmpty()) return out;
  // A line's pixel: grey to black (the frame keeps the template's colour),
  // neither the fill nor the page or a band's pale background.
  auto dark = [&](int x, int y) {
    if (!page.rect().contains(x, y)) return false;
    const QColor c = page.pixelColor(x, y);
    return std::max({c.red(), c.green(), c.blue()}) < 200;
  };
  // A frame line of width 2 lies across the fill's edge: dark within
  // three pixels of it, inside or out.
  auto darkNear = [&](int x, int y, int dx, int dy) {
    for (int k = -3; k <= 3; ++k)
      if (dark(x + k * dx, y + k * dy)) return true;
    return false;
  };
  for (int x = box.left(); x <= box.right(); ++x) {
    out.Edge += 1;
    out.DarkEdge += darkNear(x, box.top(), 0, 1);
  }
  for (int y = box.top(); y <= box.bottom(); ++y) {
    out.Edge += 1;
    out.DarkEdge += darkNear(box.left(), y, 1, 0);
  }
  return out;
}

using UserFormatsTheTemplate = UserSession;

TEST_F(UserFormatsTheTemplate, RulersGuidesAlignmentFramesAndFillsThenThePDF) {
  const QString templ = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  QString guideText, inserted;
  QStringList captions;
  rpt::TrptDesignerUnits unitsBefore = rpt::duPixels, unitsAfter = rpt::duCM;
  double rulerAt150 = 0, zoomTyped = 0, insertedLeft = -1;
  bool savedClean = false;
  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          {"the designer", [] { return DesignerWidened(); },
           [] {
             auto* bar = Designer()->Widget()->findChild<QMenuBar*>();
             ASSERT_NE(bar, nullptr);
             for (QAction* a : bar->actions())
               if (a->text().remove(u'&') == QStringLiteral("View"))
                 ClickOn(bar, bar->actionGeometry(a).center());
           }},
          {"the View menu",
           [] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             return menu && menu->isVisible();
           },
           [] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             QAction* rulers = nullptr;
             for (QAction* a : menu->actions())
               if (a->text().remove(u'&') == QStringLiteral("Rulers")) rulers = a;
             ASSERT_NE(rulers, nullptr);
             // The settings' default shows the rulers from the opening:
             // the menu is left with Escape; clicked, it would hide them.
             EXPECT_TRUE(rulers->isChecked()) << "the rulers are shown from the opening";
             if (rulers->isChecked())
               QTest::keyClick(menu, Qt::Key_Escape);
             else
               QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                 menu->actionGeometry(rulers).center());
           }},
          {"the rulers",
           [] {
             return Designer() && Designer()->View->ShowRulers() &&
                    !QApplication::activePopupWidget();
           },
           [&] {
             unitsBefore = Designer()->Units;
             TypeInto(Designer()->View->ScaleCB, QStringLiteral("100"));
           }},
          {"the zoom at 100 %",
           [] { return Designer() && std::abs(double(Designer()->Scale) - 1) < 1e-9; },
           [] {
             TrptDesignerForm* d = Designer();
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_rulers_100.png"));
             TypeInto(d->View->ScaleCB, QStringLiteral("150"));
           }},
          {"the zoom at 150 %",
           [] { return Designer() && std::abs(double(Designer()->Scale) - 1.5) < 1e-9; },
           [&] {
             TrptDesignerForm* d = Designer();
             rulerAt150 = double(d->View->TopRuler->Scale());
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_rulers_150.png"));
             QWidget* status = d->StatusBar->Widget();
             DoubleClickOn(status, QPoint(10, status->height() / 2));
           }},
          {"the units changed", [] { return Designer() && Designer()->Units != rpt::duCM; },
           [&] {
             TrptDesignerForm* d = Designer();
             unitsAfter = d->Units;
             TypeInto(d->View->ScaleCB, QStringLiteral("200%"));
           }},
          {"the zoom at 200 %",
           [] { return Designer() && std::abs(double(Designer()->Scale) - 2) < 1e-9; },
           [&] {
             TrptDesignerForm* d = Designer();
             zoomTyped = double(d->Scale);
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_inches_200.png"));
             // A guide out of the left ruler, dropped 205 units into the
             // page: 21 tenths of an inch (201.6) with the grid.
             QWidget* ruler = d->View->LeftRuler->Widget();
             DragAcross(ruler, QPoint(ruler->width() / 2, ruler->height() / 3), Surface(d),
                        At(d, 205, 60));
           }},
          {"the guide",
           [] {
             auto* page =
                 Designer() ? dynamic_cast<rpt::TrptReportPage*>(Designer()->Page()) : nullptr;
             return page && page->VGuides()->Count() > 0;
           },
           [&] {
             TrptDesignerForm* d = Designer();
             auto* page = dynamic_cast<rpt::TrptReportPage*>(d->Page());
             guideText = page->VGuides()->Strings(0);
             // A new text object dropped 3 units right of the guide, in
             // the page's first band.
             rpt::TrptBand* band = nullptr;
             for (TrptComponent* c : page->AllObjects())
               if (auto* b = dynamic_cast<rpt::TrptBand*>(c); b && !band) band = b;
             ASSERT_NE(band, nullptr);
             ui::TToolButton* memoButton = PaletteButton(d, TrptMemoView::StaticClass());
             ASSERT_NE(memoButton, nullptr);
             ClickOn(memoButton->Widget());
             const QPoint drop = At(d, 204.6, double(band->AbsTop() + band->Height()) - 12);
             MoveTo(Surface(d), drop);
             ClickOn(Surface(d), drop);
           }},
          {"the new text object",
           [] {
             TrptDesignerForm* d = Designer();
             return d && d->SelectedObjects().Count() == 1 &&
                    dynamic_cast<TrptMemoView*>(d->SelectedObjects().Items(0));
           },
           [&] {
             TrptDesignerForm* d = Designer();
             auto* memo = dynamic_cast<TrptMemoView*>(d->SelectedObjects().Items(0));
             inserted = memo->Name();
             insertedLeft = double(memo->AbsLeft());
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_guide.png"));
             // The column captions by a rubber band (Ctrl, as it starts
             // over a band).
             auto* header =
                 dynamic_cast<rpt::TrptBand*>(d->Page()->FindObject(QStringLiteral("Header1")));
             ASSERT_NE(header, nullptr);
             const double top = double(header->AbsTop()), left = double(header->AbsLeft());
             DragOn(Surface(d), At(d, left + 30, top + 6), At(d, left + 400, top + 14),
                    Qt::ControlModifier);
           }},
          {"the captions", [] { return Designer() && Designer()->SelectedObjects().Count() == 3; },
           [&] {
             TrptDesignerForm* d = Designer();
             for (int i = 0; i < d->SelectedObjects().Count(); ++i)
               if (auto* m = dynamic_cast<TrptMemoView*>(d->SelectedObjects().Items(i)))
                 captions << m->Name();
             rpt::TrptFormatBars* bars = d->FormatBars;
             ClickOn(bars->AlignLeftsB->Widget());
             ClickOn(bars->BoldB->Widget());
             ClickOn(bars->FrameAllB->Widget());
             TypeInto(bars->FrameWidthCB, QStringLiteral("2"));
             // The arrow of the fill colour's button opens its picker.
             QWidget* fill = bars->FillColorB->Widget();
             ClickOn(fill, ArrowOf(fill));
           }},
          {"the fill colour's picker",
           [] { return ShownPicker() != nullptr && !QApplication::activePopupWidget(); },
           [] {
             rpt::TrptColorSelector* picker = ShownPicker();
             const QPoint green = CellOf(picker, gfx::TColor(0x00FF00));
             ASSERT_GE(green.x(), 0);
             picker->Widget()->window()->grab().save(
                 QStringLiteral("pictures/app_fill_colour_picker.png"));
             MoveTo(picker->Widget(), green);
             ClickOn(picker->Widget(), green);
           }},
          {"the frame editor's button",
           [] { return Designer() && !ShownPicker() && DesignerOnTop(); },
           [] { ClickOn(Designer()->FormatBars->FrameEditB->Widget()); }},
          {"the frame editor", [] { return Shown<rpt::TrptFrameEditorForm>() != nullptr; },
           [] {
             rpt::TrptFrameEditorForm* e = Shown<rpt::TrptFrameEditorForm>();
             ClickOn(e->ShadowCB->Widget(), QPoint(8, e->ShadowCB->Widget()->height() / 2));
             e->Widget()->grab().save(QStringLiteral("pictures/app_frame_editor_shadow.png"));
             ClickOn(e->OkB->Widget());
           }},
          {"the frames", [] { return !Shown<rpt::TrptFrameEditorForm>() && DesignerOnTop(); },
           [&] {
             TrptDesignerForm* d = Designer();
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_frames.png"));
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             savedClean = !d->Modified();
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner("formatted.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;
  EXPECT_EQ(unitsBefore, rpt::duCM);
  EXPECT_EQ(rulerAt150, 1.5);
  EXPECT_EQ(unitsAfter, rpt::duInches);
  EXPECT_EQ(zoomTyped, 2);
  EXPECT_EQ(guideText, QStringLiteral("201.6"));
  EXPECT_FALSE(inserted.isEmpty());
  EXPECT_NEAR(insertedLeft, 201.6, 1e-6);
  EXPECT_EQ(captions.size(), 3);
  EXPECT_TRUE(savedClean);

  // The saved template, read back.
  rpt::TrptReport saved(nullptr);
  ASSERT_TRUE(saved.LoadFromFile(templ, true));
  auto* page = dynamic_cast<rpt::TrptReportPage*>(saved.FindObject(QStringLiteral("Page1")));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->VGuides()->Count(), 1);
  EXPECT_EQ(page->VGuides()->Strings(0), QStringLiteral("201.6"));
  auto* memo = dynamic_cast<TrptMemoView*>(saved.FindObject(inserted));
  ASSERT_NE(memo, nullptr) << inserted.toStdString();
  EXPECT_NEAR(double(memo->AbsLeft()), 201.6, 1e-6);
  const rpt::TrptFrameTypes all{rpt::ftLeft, rpt::ftRight, rpt::ftTop, rpt::ftBottom};
  double left = -1;
  for (const QString& name : captions) {
    SCOPED_TRACE(name.toStdString());
    auto* m = dynamic_cast<TrptMemoView*>(saved.FindObject(name));
    ASSERT_NE(m, nullptr);
    if (left < 0) left = double(m->Left());
    EXPECT_EQ(double(m->Left()), left);
    EXPECT_TRUE(m->Font()->Style().Contains(gfx::fsBold));
    EXPECT_EQ(m->Frame()->Typ(), all);
    EXPECT_EQ(double(m->Frame()->Width()), 2);
    EXPECT_TRUE(m->Frame()->DropShadow());
    auto* brush = dynamic_cast<rpt::TrptBrushFill*>(m->Fill());
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->BackColor(), gfx::TColor(0x00FF00));
  }

  // The exported page, rendered: green inside dark frame lines.
  const QString png = dir.filePath(QStringLiteral("formatted"));
  const auto r = testsupport::RunTool(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
       QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("formatted.pdf")), png});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  const QImage image(png + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull());
  image.save(QStringLiteral("pictures/app_formatted_pdf.png"));
  const FillAndFrame seen = Inspect(image);
  EXPECT_GT(seen.Green, 200);
  EXPECT_GT(seen.DarkEdge, seen.Edge * 8 / 10) << seen.DarkEdge << " of " << seen.Edge;
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
