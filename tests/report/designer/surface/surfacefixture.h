// What the design surface's tests share: the program's moisture template
// loaded into a report, its report page shown on a design surface in a
// window (offscreen), and the pointer and keys driven through Qt's own
// events on the surface's widget.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <memory>

#include "platform/rtl/list.h"
#include "report/model/editors.h"

namespace ui {
class TForm;
class TPanel;
}  // namespace ui

namespace rpt {
class TrptComponent;
class TrptDesignerWorkspace;
class TrptReport;
class TrptReportPage;
}  // namespace rpt

namespace surfacetest {

class SurfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The template beside the program.
  static QString TemplatePath();
  // The page's objects as the designer lists them and the page alone
  // selected; the surface at `scale`.
  void ShowPage(double scale = 1);
  // The object of the page named `name` (the test fails without it).
  rpt::TrptComponent* Object(const char* name) const;
  // The client pixel of the page point (x, y).
  QPoint At(double x, double y) const;
  // Pointer actions on the surface at client pixels.
  void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier);
  void MoveTo(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier);
  void Release(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // Press, a few moves on the way, release.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier);
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // The sheet with the surface on it as the screen shows it.
  QImage Picture() const;
  // Saves the report and reads the file back into a new report.
  std::unique_ptr<rpt::TrptReport> SavedAndReloaded(const QString& name);
  static void Settle();
  // Selects exactly these objects.
  void Select(std::initializer_list<rpt::TrptComponent*> objects);

  std::unique_ptr<rpt::TrptReport> Report;
  rpt::TrptReportPage* Page = nullptr;
  ui::TForm* Form = nullptr;
  ui::TPanel* Host = nullptr;
  rpt::TrptDesignerWorkspace* Surface = nullptr;
  rtl::TList Objects;
  rpt::TrptSelectedObjectsList Selection;
  int Modifications = 0;
};

}  // namespace surfacetest
