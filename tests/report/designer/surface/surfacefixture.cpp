/*
 * Builds a design surface over the moisture template for each test and drives it with synthetic
 * mouse and key events. SetUp loads the report and creates the form, host panel and surface, which
 * is handed the fixture's own Objects and Selection lists, so tests and surface work on the same
 * state. ShowPage then fills those lists and sizes the sheet, and has to run before pointer, key
 * or picture helpers mean anything. Results are read back from the lists, the model, the
 * Modifications counter, a grabbed image or a reloaded file.
 */
#include "tests/report/designer/surface/surfacefixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include "platform/rtl/rtlmath.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/designer/surface/marginspanel.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/testapp.h"

namespace surfacetest {

using namespace rpt;

void SurfaceTest::SetUpTestSuite() {
  testsupport::App();
  rptStartLibrary();
}

QString SurfaceTest::TemplatePath() {
  return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
}

void SurfaceTest::SetUp() {
  ASSERT_TRUE(QFileInfo::exists(TemplatePath())) << TemplatePath().toStdString();
  Report = std::make_unique<TrptReport>(nullptr);
  ASSERT_TRUE(Report->LoadFromFile(TemplatePath(), true));
  // Takes the first page that is a report page and passes over other kinds.
  for (int i = 0; i < Report->PagesCount() && !Page; ++i)
    Page = dynamic_cast<TrptReportPage*>(Report->Pages(i));
  ASSERT_NE(Page, nullptr);
  Form = new ui::TForm(nullptr);
  Form->SetBounds(0, 0, 1800, 2500);
  Host = new ui::TPanel(Form);
  Host->SetParent(Form);
  Host->SetBevelOuter(ui::bvNone);
  Host->SetBounds(0, 0, 1800, 2500);
  Surface = new TrptDesignerWorkspace(Form);
  Surface->SetParent(Host);
  Surface->SetObjects(&Objects);
  Surface->SetSelectedObjects(&Selection);
  Surface->OnModify = [this](rtl::TObject*) { ++Modifications; };
}

// The form goes before the report because the surface on it was given the report's page. This also
// runs when an assertion stopped SetUp early; Form is then still null and deleting it does
// nothing.
void SurfaceTest::TearDown() {
  Selection.Forget();
  Objects.Clear();
  delete Form;
  Form = nullptr;
  Report.reset();
}

void SurfaceTest::Settle() {
  for (int i = 0; i < 3; ++i) ui::Application->ProcessMessages();
}

void SurfaceTest::ShowPage(double scale) {
  Objects.Clear();
  Selection.Clear();
  // The order matters to tests: some cast item 0 to a band, others insert new objects at the
  // report's index.
  for (TrptComponent* c : Page->AllObjects()) Objects.Add(c);
  Objects.Add(Report.get());
  Objects.Add(Page);
  Page->FIsDesigning = true;
  Selection.Add(Page);
  Surface->SetPage(Page);
  // Rounds at 96 dpi before any zoom: 210 mm is 793.7, so 794, and the sheet is 1588 wide at scale
  // 2.
  auto px = [](Extended mm) { return int(rtl::Round(mm * 96 / 25.4L)); };
  Surface->SetOrigin({10, 10});
  Surface->SetScale(scale);
  Surface->SetPageDimensions(px(Page->PaperWidth()), px(Page->PaperHeight()),
                             gfx::Rect(px(Page->LeftMargin()), px(Page->TopMargin()),
                                       px(Page->RightMargin()), px(Page->BottomMargin())));
  Form->Show();
  Settle();
}

TrptComponent* SurfaceTest::Object(const char* name) const {
  TrptComponent* c = Page->FindObject(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Relative to the surface's corner, not the sheet's, so margins are not added.
QPoint SurfaceTest::At(double x, double y) const {
  return QPoint(int(rtl::Round(x * Surface->Scale())), int(rtl::Round(y * Surface->Scale())));
}

void SurfaceTest::Press(QPoint p, Qt::KeyboardModifiers mods) {
  QTest::mousePress(Surface->Widget(), Qt::LeftButton, mods, p);
}

void SurfaceTest::MoveTo(QPoint p, Qt::KeyboardModifiers mods) {
  // A move with the modifiers held: QTest's own move carries none.
  QMouseEvent e(QEvent::MouseMove, QPointF(p), Surface->Widget()->mapToGlobal(QPointF(p)),
                Qt::NoButton, QGuiApplication::mouseButtons(), mods);
  QApplication::sendEvent(Surface->Widget(), &e);
}

void SurfaceTest::Release(QPoint p, Qt::KeyboardModifiers mods) {
  QTest::mouseRelease(Surface->Widget(), Qt::LeftButton, mods, p);
}

// The first move, with no button down, lets the surface pick its mode from what lies under the
// pointer. The last of the four steps lands exactly on `to`.
void SurfaceTest::Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
  MoveTo(from, mods);
  Press(from, mods);
  for (int i = 1; i <= 4; ++i) MoveTo(from + (to - from) * i / 4, mods);
  Release(to, mods);
}

void SurfaceTest::Key(Qt::Key key, Qt::KeyboardModifiers mods) {
  QTest::keyClick(Surface->Widget(), key, mods);
}

QImage SurfaceTest::Picture() const {
  Surface->Repaint();
  TMarginsPanel* sheet = Surface->MarginsPanel();
  return Host->Widget()
      ->grab(QRect(sheet->Left(), sheet->Top(), sheet->Width(), sheet->Height()))
      .toImage();
}

std::unique_ptr<TrptReport> SurfaceTest::SavedAndReloaded(const QString& name) {
  // Tests run in the build folder's test directory.
  const QString file = QDir::current().absoluteFilePath(name);
  Report->SaveToFile(file);
  auto loaded = std::make_unique<TrptReport>(nullptr);
  EXPECT_TRUE(loaded->LoadFromFile(file, true));
  return loaded;
}

// The list is changed directly, so the surface has to be told afterwards.
void SurfaceTest::Select(std::initializer_list<TrptComponent*> objects) {
  Selection.Clear();
  for (TrptComponent* c : objects) Selection.Add(c);
  Surface->SelectionChanged();
}

}  // namespace surfacetest
