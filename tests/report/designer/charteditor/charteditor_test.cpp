// The chart object's component editor in the designer: its context-menu
// items with their check marks, the commands on a mixed selection (locked
// objects left alone), and the double click opening the chart editor
// window, which changes the chart on OK only.
#include "report/designer/charteditor/charteditor.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "platform/chart/plotpanel.h"
#include "platform/ui/application.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/charteditor/charteditorform.h"
#include "report/designer/charteditor/chartregistration.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/objects/chartview.h"
#include "tests/fixtures/modals.h"
#include "tests/report/designer/charteditor/charteditorfixture.h"

namespace rpt {
namespace {

using chartedtest::ChartFixture;

// Fetches a chart's component editor from the registry and checks its menu, its commands and its
// double-click window against the state of the charts. The fixture adds a memo to the page so that
// a selection can mix charts with another kind of view. Tests set the charts up, fill the
// designer's selection, run the editor and read the objects back. The editor is asked for with one
// chart, yet its commands work on the whole selection, so Select has to come before Execute.
class ChartComponentEditor : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    // The registry can hand out the chart editor only after this call, so it precedes every
    // EditorOf.
    rptRegisterChartEditors();
    memo = new TrptMemoView(report.get());
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetParent(page);
    memo->SetBounds(10, 300, 100, 20);
  }
  // The caller owns the editor. A menu is needed only to read the items, so tests that just run
  // Execute or Edit leave it null.
  std::unique_ptr<TrptComponentEditor> EditorOf(TrptComponent* c, rtl::TObject* menu = nullptr) {
    return GetComponentEditorRegistry().GetComponentEditor(c, designer, menu);
  }
  void Select(std::initializer_list<TrptComponent*> objects) {
    // The designer keeps its selection between calls, so the old one is dropped first.
    designer->SelectedObjects().Clear();
    for (TrptComponent* c : objects) designer->SelectedObjects().Add(c);
  }
  TrptMemoView* memo = nullptr;
};

TEST_F(ChartComponentEditor, TheMenuHasTheChartSwitchesBeforeTheViewOnes) {
  // The 3D view is on and the axis off, so the two check marks must differ; with smDontShift
  // neither shift item may be checked.
  chart1->Chart()->SetView3D(true);
  chart1->Chart()->SetAxisVisible(false);
  chart1->SetShiftMode(smDontShift);
  TrptEditorMenu menu;
  std::unique_ptr<TrptComponentEditor> editor = EditorOf(chart1, &menu);
  ASSERT_TRUE(dynamic_cast<TrptChartEditor*>(editor.get()));
  EXPECT_TRUE(editor->HasEditor());
  editor->GetMenuItems();
  // Tag is the number that Execute takes to run the item, so captions and tags are checked
  // together.
  const struct {
    const char* Caption;
    int Tag;
    bool Checked;
  } expected[] = {{"Hyperlink...", 50, false}, {"-", -1, false},
                  {"3D View", 1, true},        {"Show Axis", 2, false},
                  {"Shift", 51, false},        {"Shift When Overlapped", 52, false},
                  {"Visible", 53, true},       {"Printable", 54, true}};
  // A fatal check, since the loop below indexes the expected rows by the menu's own count.
  ASSERT_EQ(menu.Count(), int(std::size(expected)));
  for (int i = 0; i < menu.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu.Items(i)->Caption, QString::fromUtf8(expected[i].Caption));
    EXPECT_EQ(menu.Items(i)->Tag, expected[i].Tag);
    EXPECT_EQ(menu.Items(i)->Checked, expected[i].Checked);
  }
}

// The commands over a selection of two charts and a memo, one chart locked.
TEST_F(ChartComponentEditor, CommandsActOnEveryUnlockedSelectedChart) {
  // Checked is the state the command should set and Reported is what Execute should return. For
  // example, tag 1 with false turns the 3D view off on both charts, leaves their axes and the memo
  // as they were, and returns true.
  const struct {
    const char* Name;
    int Tag;
    bool Checked;
    bool LockSecond;
    bool Reported;
    bool View3D1, Axis1, View3D2, Axis2;
    bool MemoVisible;
  } rows[] = {
      {"3d_off_on_both", 1, false, false, true, false, true, false, true, true},
      {"axis_off_on_both", 2, false, false, true, true, false, true, false, true},
      {"locked_chart_left_alone", 1, false, true, true, false, true, true, true, true},
      {"visible_off_on_every_view", 53, false, false, true, true, true, true, true, false},
      {"unknown_tag_changes_nothing", 7, false, false, false, true, true, true, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row starts from the same state; otherwise a switch turned off or a lock set by an
    // earlier row would carry over.
    for (TrptChartView* c : {chart1, chart2}) {
      c->Chart()->SetView3D(true);
      c->Chart()->SetAxisVisible(true);
      c->SetRestrictions({});
    }
    memo->SetVisible(true);
    if (row.LockSecond) chart2->SetRestrictions({rfDontModify});
    Select({chart1, memo, chart2});
    // One chart that could be changed is enough for true, even when the other is locked.
    EXPECT_EQ(EditorOf(chart1)->Execute(row.Tag, row.Checked), row.Reported);
    EXPECT_EQ(chart1->Chart()->View3D(), row.View3D1);
    EXPECT_EQ(chart1->Chart()->AxisVisible(), row.Axis1);
    EXPECT_EQ(chart2->Chart()->View3D(), row.View3D2);
    EXPECT_EQ(chart2->Chart()->AxisVisible(), row.Axis2);
    EXPECT_EQ(memo->Visible(), row.MemoVisible);
  }
  // Only locked charts: no change reported.
  chart1->SetRestrictions({rfDontModify});
  Select({chart1});
  EXPECT_FALSE(EditorOf(chart1)->Execute(1, false));
  // The last row reset the 3D view to on and its unknown tag changed nothing, so it is still on
  // unless the locked chart was touched.
  EXPECT_TRUE(chart1->Chart()->View3D());
}

// The double click opens the editor window: OK changes the chart, Cancel
// does not.
TEST_F(ChartComponentEditor, EditOpensTheChartEditorWindow) {
  // Cancel goes first, while the chart has no series; after OK the count would already be 1.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    // The answer is queued before Edit, which does not return until the window is closed.
    testsupport::AnswerModals({[ok](QWidget* w) {
      for (int i = ui::Screen->FormCount() - 1; i >= 0; --i)
        if (auto* form = dynamic_cast<TrptChartEditorForm*>(ui::Screen->Forms(i))) {
          // The series is added in both runs, so only the button pressed decides whether the chart
          // gets it.
          form->AddGallerySeries(charts::TAreaSeries::StaticClass());
          testsupport::PressButton(w, ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
          return;
        }
      ADD_FAILURE() << "no chart editor";
    }});
    Select({chart1});
    EXPECT_EQ(EditorOf(chart1)->Edit(), ok);
    EXPECT_EQ(chart1->SeriesCount(), ok ? 1 : 0);
  }
}

}  // namespace
}  // namespace rpt
