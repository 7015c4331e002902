// A user opens the designer from the preview's "Show template" for the
// first time: it fills the screen's work area and shows the rulers. A
// double click on the top ruler adds a guide at once. The user widens the
// inspector's name column and raises its description panel with the
// mouse, closes the designer without saving, and opens it again: the
// rulers show (the settings keep them shown), the inspector's two
// splitters and the window stand as they were left, and a double click on
// the left ruler adds a guide too. Last the preview's Edit button opens its
// page in the designer: the page has a name, on its tab, in the report
// tree and in the inspector's list of objects.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QRect>
#include <QScreen>

#include "platform/rtl/custominifile.h"
#include "platform/ui/combobox.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/tabset.h"
#include "platform/ui/treeview.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/pagetabs.h"
#include "report/engine/report.h"
#include "report/model/reportpage.h"
#include "tests/app/userrescue.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

rpt::TrptObjectInspector* InspectorOf(TrptDesignerForm* d) {
  return dynamic_cast<rpt::TrptObjectInspector*>(d->Inspector);
}

int GuideCount(TrptDesignerForm* d) {
  auto* page = dynamic_cast<rpt::TrptReportPage*>(d->Page());
  return page ? page->HGuides()->Count() + page->VGuides()->Count() : -1;
}

// Both rulers shown on the screen.
bool RulersShown(TrptDesignerForm* d) {
  return d->View->ShowRulers() && d->View->TopRuler->Widget()->isVisible() &&
         d->View->LeftRuler->Widget()->isVisible();
}

// A double click on a ruler, a third along it.
void DoubleClickRuler(rpt::TrptRuler* ruler) {
  QWidget* w = ruler->Widget();
  const QPoint at = ruler->Vertical() ? QPoint(w->width() / 2, w->height() / 3)
                                      : QPoint(w->width() / 3, w->height() / 2);
  DoubleClickOn(w, at);
}

// The question whether to save, shown.
QMessageBox* SaveQuestion() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() && box->button(QMessageBox::No) ? box : nullptr;
}

// The designer's settings as the report's settings store keeps them.
QString Kept(const char* section, const char* key) {
  std::unique_ptr<rtl::TCustomIniFile> ini = app::VudeZezADIzor->rptReport1->GetIniFile();
  return ini ? ini->ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QString())
             : QString();
}

class UserReopensTheDesigner : public UserSession {
 protected:
  // The designer closed with Alt+X, its question whether to save
  // answered "No".
  static std::vector<UserStep> CloseWithoutSaving() {
    return {
        {"the designer to close", [] { return DesignerOnTop(); },
         [] { Keys(Surface(OpenDesigner()), Qt::Key_X, Qt::AltModifier); }},
        // (A guide added is no change of the report: it may not ask.)
        {"the designer closed or its question to save",
         [] { return SaveQuestion() != nullptr || (!OpenDesigner() && ReadyPreview()); },
         [] {
           if (QMessageBox* box = SaveQuestion()) ClickOn(box->button(QMessageBox::No));
         }},
    };
  }
  // "Show template" from the menu of the preview's Edit button.
  static std::vector<UserStep> ShowTemplateAgain() {
    return {
        {"the preview again",
         [] {
           rpt::TrptPreviewForm* p = ReadyPreview();
           return !OpenDesigner() && p && p->DesignerB->Enabled() &&
                  QApplication::activeModalWidget() == p->Widget();
         },
         [] { ClickOn(ReadyPreview()->DesignerB->Widget(), Qt::RightButton); }},
        ShowTemplateFromEditMenu(),
    };
  }
};

TEST_F(UserReopensTheDesigner, FindsRulersSplittersAndSizeAsLeftAndNamedPages) {
  QRect firstBounds, workArea, leftBounds, secondBounds;
  bool rulersFirst = false, rulersSecond = false;
  int guidesBefore = -1, guidesAfterTop = -1, guidesSecond = -1, guidesAfterLeft = -1;
  int namesLeft = -1, hintLeft = -1, namesSecond = -1, hintSecond = -1;
  QString keptRulers, pageName, pageTab, pageInTree;
  QStringList unnamedInCombo;
  std::vector<UserStep> session = ToTheDesigner(1);
  AppendSteps(
      session,
      {
          // The first opening.
          {"the designer", [] { return DesignerOnTop() && OpenDesigner()->Workspace; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             firstBounds = QRect(d->Left(), d->Top(), d->Width(), d->Height());
             if (const QScreen* s = QGuiApplication::primaryScreen())
               workArea = s->availableGeometry();
             rulersFirst = RulersShown(d);
             guidesBefore = GuideCount(d);
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_first_opening.png"));
             DoubleClickRuler(d->View->TopRuler);
           }},
          // The inspector's name column widened by 40 pixels, its
          // description panel raised by 30.
          {"the guide",
           [&] { return DesignerOnTop() && GuideCount(OpenDesigner()) > guidesBefore; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             guidesAfterTop = GuideCount(d);
             rpt::TrptObjectInspector* inspector = InspectorOf(d);
             ASSERT_NE(inspector, nullptr);
             QWidget* grid = inspector->PB->Widget();
             const int x = inspector->SplitterPos() - 1;
             DragOn(grid, QPoint(x, 5), QPoint(x + 40, 5));
             QWidget* splitter = inspector->Splitter1->Widget();
             const QPoint middle = splitter->rect().center();
             DragOn(splitter, middle, middle - QPoint(0, 30));
           }},
          {"the splitters moved",
           [&] {
             rpt::TrptObjectInspector* inspector = InspectorOf(OpenDesigner());
             return inspector && inspector->Splitter1Pos() > 65;
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             namesLeft = InspectorOf(d)->SplitterPos();
             hintLeft = InspectorOf(d)->Splitter1Pos();
             leftBounds = QRect(d->Left(), d->Top(), d->Width(), d->Height());
           }},
      });
  AppendSteps(session, CloseWithoutSaving());
  AppendSteps(session, ShowTemplateAgain());
  AppendSteps(
      session,
      {
          // The second opening.
          {"the designer again", [] { return DesignerOnTop() && OpenDesigner()->Workspace; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             keptRulers = Kept("Form5.TrptDesignerForm", "ShowRulers");
             rulersSecond = RulersShown(d);
             secondBounds = QRect(d->Left(), d->Top(), d->Width(), d->Height());
             namesSecond = InspectorOf(d)->SplitterPos();
             hintSecond = InspectorOf(d)->Splitter1Pos();
             guidesSecond = GuideCount(d);
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_second_opening.png"));
             DoubleClickRuler(d->View->LeftRuler);
           }},
          {"the guide of the left ruler",
           [&] { return DesignerOnTop() && GuideCount(OpenDesigner()) > guidesSecond; },
           [&] { guidesAfterLeft = GuideCount(OpenDesigner()); }},
      });
  AppendSteps(session, CloseWithoutSaving());
  AppendSteps(
      session,
      {
          // The page printed, edited from the preview's Edit button.
          {"the preview once more",
           [] {
             rpt::TrptPreviewForm* p = ReadyPreview();
             return !OpenDesigner() && p && p->DesignerB->Enabled() &&
                    QApplication::activeModalWidget() == p->Widget();
           },
           [] { ClickOn(ReadyPreview()->DesignerB->Widget()); }},
          {"the page's designer", [] { return DesignerOnTop() && OpenDesigner()->Page(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             pageName = d->Page()->Name();
             ui::TTabSet* tabs = d->PageTabs().Strip();
             for (int i = 0; i < tabs->Tabs()->Count(); ++i)
               if (i == tabs->TabIndex()) pageTab = tabs->Tabs()->Get(i);
             ui::TTreeView* tree = d->ReportTree->Tree;
             for (int i = 0; i < tree->Items()->Count(); ++i)
               if (tree->Items()->Item(i)->Data() == d->Page())
                 pageInTree = tree->Items()->Item(i)->Text();
             if (auto* combo = InspectorOf(d)->ObjectsCB)
               for (const QString& item : combo->Items())
                 if (item.startsWith(u':')) unnamedInCombo << item;
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_page_edit.png"));
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;

  // The first opening fills the work area; the rulers show.
  EXPECT_EQ(firstBounds, workArea);
  EXPECT_TRUE(rulersFirst);
  EXPECT_EQ(guidesAfterTop, guidesBefore + 1);
  // The second opening as the first was left.
  EXPECT_EQ(keptRulers, QStringLiteral("1"));
  EXPECT_TRUE(rulersSecond);
  EXPECT_EQ(secondBounds, leftBounds);
  EXPECT_EQ(namesSecond, namesLeft);
  EXPECT_EQ(hintSecond, hintLeft);
  EXPECT_GE(namesLeft, 40);
  EXPECT_EQ(guidesAfterLeft, guidesSecond + 1);
  // The edited page's name.
  EXPECT_FALSE(pageName.isEmpty());
  EXPECT_EQ(pageTab, pageName);
  EXPECT_EQ(pageInTree, pageName);
  EXPECT_TRUE(unnamedInCombo.isEmpty()) << unnamedInCombo.join(u'|').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
