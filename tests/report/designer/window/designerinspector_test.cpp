// The object inspector docked in the designer window over the program's
// moisture template: it follows the surface's selection, a value typed
// there reaches every selected object as one undo step, Undo takes it back,
// and deleting what it shows, or loading the report again, leaves no row
// behind.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/graphics/color.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/paintbox.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

class DesignerInspectorTest : public DesignerTest {
 public:
  void SetUp() override {
    DesignerTest::SetUp();
    const QString templ =
        QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
    ASSERT_TRUE(QFileInfo::exists(templ));
    ASSERT_TRUE(Report->LoadFromFile(templ, true));
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    Form->Units = duCM;
    Inspector = dynamic_cast<TrptObjectInspector*>(Form->Inspector);
    ASSERT_NE(Inspector, nullptr);
  }

  TrptComponent* Object(const char* name) const {
    TrptComponent* c = Report->FindObject(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // A click on the object's middle on the design surface.
  void ClickOnSurface(TrptComponent* c, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const double s = double(Form->Workspace->Scale());
    const QPoint p(int(rtl::Round(double(c->AbsLeft() + c->Width() / 2) * s)),
                   int(rtl::Round(double(c->AbsTop() + c->Height() / 2) * s)));
    QTest::mouseClick(Form->Workspace->Widget(), Qt::LeftButton, mods, p);
    Settle();
  }

  int Row(const char* name) const {
    for (int i = 0; i < Inspector->RowCount(); ++i)
      if (Inspector->RowName(i) == QLatin1String(name)) return i;
    return -1;
  }

  void Type(const char* row, const QString& text) {
    const int index = Row(row);
    ASSERT_GE(index, 0) << row;
    QTest::mouseClick(Inspector->PB->Widget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, index * Inspector->RowHeight() + Inspector->RowHeight() / 2));
    Settle();
    QWidget* edit = Inspector->Edit1->Widget();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
  }

  TrptDesignerForm* Form = nullptr;
  TrptObjectInspector* Inspector = nullptr;
};

TEST_F(DesignerInspectorTest, TheInspectorFollowsTheSurfacesSelection) {
  auto* a = Object("Memo7");
  auto* b = Object("Memo9");
  ClickOnSurface(a);
  ASSERT_GE(Row("Name"), 0);
  EXPECT_EQ(Inspector->RowValue(Row("Name")), QStringLiteral("Memo7"));
  const int entry = Inspector->ObjectsCB->ItemIndex();
  ASSERT_GE(entry, 0);
  EXPECT_EQ(Inspector->ObjectsCB->Items().at(entry), QStringLiteral("Memo7: TrptMemoView"));
  ClickOnSurface(b, Qt::ShiftModifier);
  ASSERT_EQ(Form->SelectedObjects().Count(), 2);
  EXPECT_EQ(Row("Name"), -1);
  EXPECT_GE(Row("Color"), 0);
}

TEST_F(DesignerInspectorTest, AValueTypedThereIsOneUndoStepForEverySelectedObject) {
  auto* a = static_cast<TrptMemoView*>(Object("Memo7"));
  auto* b = static_cast<TrptMemoView*>(Object("Memo9"));
  ClickOnSurface(a);
  const long double left = a->Left();
  int steps = Form->Document().UndoBuffer().UndoCount();
  Type("Left", QStringLiteral("3"));
  EXPECT_NEAR(double(a->Left()), 113.38582677, 1e-6);
  EXPECT_TRUE(Form->Modified());
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), steps + 1);

  ClickOnSurface(b, Qt::ShiftModifier);
  steps = Form->Document().UndoBuffer().UndoCount();
  Type("Color", QStringLiteral("clRed"));
  EXPECT_EQ(a->Color(), gfx::clRed);
  EXPECT_EQ(b->Color(), gfx::clRed);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), steps + 1);

  // Undo twice: the colour, then the place. The objects are read back
  // from the snapshots, so they are looked up again.
  Form->UndoCmd->GetOnExecute()(nullptr);
  Settle();
  EXPECT_NE(static_cast<TrptMemoView*>(Object("Memo9"))->Color(), gfx::clRed);
  Form->UndoCmd->GetOnExecute()(nullptr);
  Settle();
  EXPECT_NEAR(double(Object("Memo7")->Left()), double(left), 1e-9);
  // The inspector shows live objects only.
  for (int i = 0; i < Inspector->RowCount(); ++i) Inspector->RowValue(i);
}

TEST_F(DesignerInspectorTest, DeletingTheObjectShownLeavesNoRowOfIt) {
  ClickOnSurface(Object("Memo7"));
  ASSERT_EQ(Inspector->RowValue(Row("Name")), QStringLiteral("Memo7"));
  Form->DeleteCmd->GetOnExecute()(nullptr);
  Settle();
  EXPECT_EQ(Report->FindObject(QStringLiteral("Memo7")), nullptr);
  for (int i = 0; i < Inspector->RowCount(); ++i)
    EXPECT_NE(Inspector->RowValue(i), QStringLiteral("Memo7"));
  Inspector->PB->Repaint();
}

// The report loaded again from a stream behind the designer's back frees
// the objects shown: the inspector keeps no row that would read them nor
// builds any again, and laying it out and closing the designer read
// nothing freed.
TEST_F(DesignerInspectorTest, AReportLoadedAgainUnderItLeavesNoRowOfTheFreedObjects) {
  // An object of this report's own (the template's inherited objects stay).
  auto* memo = new TrptMemoView(Report.get());
  memo->SetName(QStringLiteral("Fresh"));
  memo->SetParent(Object("Memo7")->Parent());
  Inspector->Inspect({memo});
  ASSERT_GT(Inspector->RowCount(), 0);
  TrptUndoBuffer buffer;
  buffer.AddUndo(Report.get());
  buffer.AddUndo(Report.get());
  buffer.GetUndo(Report.get());
  ASSERT_NE(Report->FindObject(QStringLiteral("Fresh")), memo);
  EXPECT_EQ(Inspector->RowCount(), 0);
  // Nor are rows of it built again.
  Inspector->UpdateProperties();
  EXPECT_EQ(Inspector->RowCount(), 0);
  Inspector->SetBounds(Inspector->Left(), Inspector->Top(), Inspector->Width() + 10,
                       Inspector->Height());
  Inspector->PB->Repaint();
}

TEST_F(DesignerInspectorTest, ChangesMadeThereAreInTheSavedTemplate) {
  auto* a = static_cast<TrptMemoView*>(Object("Memo7"));
  ClickOnSurface(a);
  Type("Left", QStringLiteral("3"));
  Type("HAlign", QStringLiteral("haCenter"));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("inspected.re3"));
  Report->SaveToFile(file);
  TrptReport loaded(nullptr);
  ASSERT_TRUE(loaded.LoadFromFile(file, true));
  auto* back = static_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("Memo7")));
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(double(back->Left()), 113.38582677, 1e-6);
  EXPECT_EQ(back->HAlign(), haCenter);
}

}  // namespace
}  // namespace designertest
