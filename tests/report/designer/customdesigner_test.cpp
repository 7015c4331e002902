/*
 * Checks the custom designer's modified flag, its changed-expression test, and its lock and
 * inspector lock without a user at the screen. Each test builds a report and, over it, a designer
 * whose expression editor returns a preset answer, then drives the designer and reads back its
 * state and the report's.
 */
#include "report/designer/customdesigner.h"

#include <gtest/gtest.h>

#include "platform/rtl/stringlist.h"
#include "report/engine/report.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

// A designer whose expression editor answers a fixed text (empty: Cancel).
class AnsweringDesigner : public TrptCustomDesigner {
 public:
  AnsweringDesigner(TrptReport* report, String answer)
      : TrptCustomDesigner(nullptr, report, false), Answer(std::move(answer)) {}
  // IsChangedExpression gets its new text through this override, so Answer alone decides each case
  // below.
  String InsertExpression(const String&) override { return Answer; }
  String Answer;
};

TEST(CustomDesignerTest, ModifiedMarksTheReportOnlyWhenSet) {
  testsupport::App();
  TrptReport report(nullptr);
  AnsweringDesigner designer(&report, String());
  designer.SetModified(true);
  EXPECT_TRUE(designer.Modified());
  EXPECT_TRUE(report.Modified());
  // Clearing the designer's flag leaves the report's to its owner.
  designer.SetModified(false);
  EXPECT_FALSE(designer.Modified());
  EXPECT_TRUE(report.Modified());
}

TEST(CustomDesignerTest, ChangedExpressionOnlyOnOkWithANewText) {
  testsupport::App();
  TrptReport report(nullptr);
  struct Case {
    const char* answer;
    bool changed;
    const char* out;
  };
  for (const Case& c :
       {Case{"", false, ""}, Case{"[Total]", false, ""}, Case{"[Sum]", true, "[Sum]"}}) {
    AnsweringDesigner designer(&report, QString::fromUtf8(c.answer));
    // Starts non-empty so that the two unchanged cases prove the output is cleared: an answer of
    // "[Total]" equals the old expression, giving false and an empty out.
    String out = QStringLiteral("left over");
    EXPECT_EQ(designer.IsChangedExpression(QStringLiteral("[Total]"), out), c.changed) << c.answer;
    EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.answer;
  }
}

TEST(CustomDesignerTest, LockForgetsObjectsAndSelectionAndCodeIsTheScript) {
  testsupport::App();
  TrptReport report(nullptr);
  AnsweringDesigner designer(&report, String());
  // The report itself serves as the listed object; filling both lists first makes the zero counts
  // below the work of Lock.
  designer.Objects().Add(&report);
  designer.SelectedObjects().Add(&report);
  designer.Lock();
  EXPECT_EQ(designer.Objects().Count(), 0);
  EXPECT_EQ(designer.SelectedObjects().Count(), 0);
  EXPECT_TRUE(designer.SelectedObjects().InspSelectedObjects.empty());
  EXPECT_EQ(designer.Code(), report.ScriptText());

  designer.DisableInspectorUpdate();
  EXPECT_TRUE(designer.InspectorLock());
  designer.EnableInspectorUpdate();
  EXPECT_FALSE(designer.InspectorLock());
}

}  // namespace
