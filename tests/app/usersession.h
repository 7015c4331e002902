// What the user sessions with the whole program share: the pointer and the
// keys as the display delivers them, the windows looked for on the screen,
// and the fixture that starts the program on the simulated meter with the
// report templates beside it. The program runs on a virtual display of its
// own (Xvfb; Qt's offscreen platform where Xvfb is not installed), started
// before the program's application object is made (usersession.cpp).
//
// A process runs the program once (its application ends for good when the
// main window closes), so each session is a test run of its own: CTest runs
// them one by one, and a session that finds the program already run in its
// process is skipped.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <functional>
#include <vector>

#include "app/mainform.h"
#include "app/startup.h"
#include "controls/uxsortgrid.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"
#include "tests/app/usersteps.h"

namespace testsupport {
struct OutBand;
}

namespace apptest {

// Two samples with one result each: moisture 17.3 % and 13.8 %.
inline const QByteArray kTwoSamples =
    "serial;PP000001\n"
    "identity;OV000001;2.07\n"
    "H;2021-03-04 10:00:00;17.3;21.4;0;3\n"
    "H;2021-03-05 08:00:00;13.8;24.7;3;1\n";

// The pointer and the keys as the display delivers them: to the window at
// the widget's place.
inline QWindow* WindowOf(QWidget* w) { return w->window()->windowHandle(); }
inline QPoint InWindow(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }
inline void ClickOn(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(WindowOf(w), button, Qt::NoModifier, InWindow(w, p));
}
inline void ClickOn(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
  ClickOn(w, w->rect().center(), button);
}
// The pointer brought over a place (the design surface finds the object
// under the pointer from its last move).
inline void MoveTo(QWidget* w, QPoint p) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                QGuiApplication::mouseButtons(), Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
// A double click as the display delivers it: the pointer comes, then two
// presses and releases, of which the display makes the double click.
inline void DoubleClickOn(QWidget* w, QPoint p) {
  MoveTo(w, p);
  QTest::mouseDClick(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p));
}
// A drag on the design surface: press, moves on the way with the button
// (and the modifiers) held, release; as the surface's own tests drive it.
inline void DragOn(QWidget* w, QPoint from, QPoint to,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const auto move = [&](QPoint p) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                  QGuiApplication::mouseButtons(), mods);
    QApplication::sendEvent(w, &e);
  };
  move(from);
  QTest::mousePress(w, Qt::LeftButton, mods, from);
  for (int i = 1; i <= 8; ++i) move(from + (to - from) * i / 8);
  QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}
// Keys to a control of a window; the window sees them first (its key
// preview), as the shortcuts need.
inline void Keys(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(w, key, mods);
}

// The first text object below `root` whose text begins with `text`.
inline rpt::TrptMemoView* FindMemo(rpt::TrptComponent* root, const QString& text) {
  if (!root) return nullptr;
  for (rpt::TrptComponent* c : root->AllObjects())
    if (auto* memo = dynamic_cast<rpt::TrptMemoView*>(c); memo && memo->Text().startsWith(text))
      return memo;
  return nullptr;
}

// A visible window of class F, or none.
template <class F>
F* Shown() {
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<F*>(ui::Screen->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// The designer shown, or none.
inline rpt::TrptDesignerForm* OpenDesigner() {
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (auto* d = dynamic_cast<rpt::TrptDesignerForm*>(ui::Screen->Forms(i));
        d && d->Visible() && d->Showed())
      return d;
  return nullptr;
}

// The designer widened to 1400 pixels, as a user does on a wide screen to
// see the page's width beside the tool windows; true once it has that width.
inline bool DesignerWidened() {
  rpt::TrptDesignerForm* d = OpenDesigner();
  if (!d) return false;
  if (d->Width() < 1400) d->SetBounds(d->Left(), d->Top(), 1400, d->Height());
  return d->Width() >= 1400 && d->Workspace;
}

// The designer, with no window of its own over it (it is modal itself,
// opened from the modal preview).
inline bool DesignerOnTop() {
  rpt::TrptDesignerForm* d = OpenDesigner();
  return d && QApplication::activeModalWidget() == d->Widget() &&
         !QApplication::activePopupWidget();
}

// Set KORVI_WINDOW_MANAGER to a window manager's program to have it manage
// the virtual display; what kept it from doing so, or an empty text.
QString& WindowManagerProblem();

// The program started on the simulated meter (at its own pace), with the
// report templates in the program's folder and "Export to PDF" writing to
// the file `pdf` names.
class UserSession : public MainWindow {
 protected:
  void SetUp() override;
  void TearDown() override;

  static app::TVudeZezADIzor* Main() { return app::VudeZezADIzor; }
  // The preview of the main window's report while it is open, its pages
  // made or not.
  static rpt::TrptPreviewForm* ShownPreview();
  // The preview of the main window's report, its pages made.
  static rpt::TrptPreviewForm* ReadyPreview();
  // The main window with nothing running and no window over it.
  static bool Idle();
  // A grid cell clicked.
  static void ClickCell(controls::TUxDBSortGrid* g, int dataCol, int row) {
    ClickOn(g->Widget(), Centre(g, dataCol, row).toPoint());
  }
  // "Export to PDF" into `file` of the test's folder.
  void ExportPDF(const char* file);
  bool Written(const char* file) const;

  // Page point to the design surface's pixel.
  static QPoint At(rpt::TrptDesignerForm* d, double x, double y) {
    const double scale = double(d->Workspace->Scale());
    return QPoint(int(std::lround(x * scale)), int(std::lround(y * scale)));
  }
  static QWidget* Surface(rpt::TrptDesignerForm* d) { return d->Workspace->Widget(); }

  // The steps from the start to "Report": download, the results of
  // `objects` sample rows ticked (their first result each), then `before`
  // and a click on "Report". The preview comes with the next step.
  static std::vector<UserStep> ToTheReport(int objects, std::function<void()> before = {});
  // The steps from the start to the designer over the report's template:
  // download, the results of `objects` sample rows ticked (their first
  // result each), "Report", a right click on the preview's Edit button and
  // "Show template". The designer is on the screen when the next step is
  // ready.
  static std::vector<UserStep> ToTheDesigner(int objects);
  // The step once the preview's Edit button was right-clicked: its menu
  // shown, "Show template" clicked in it. The designer comes with the next
  // step.
  static UserStep ShowTemplateFromEditMenu();
  // The steps from the designer closed to the program's end: the preview
  // it was opened over closed with Escape (`look` sees it first), then
  // ThePDF(pdf), or without a file the main window closed.
  std::vector<UserStep> FromTheDesigner(const char* pdf = nullptr,
                                        std::function<void(rpt::TrptPreviewForm*)> look = {});
  // The message box on top when its text has `part`, or none.
  static QMessageBox* ModalBox(const char* part = "");
  // Once the designer is told to close: its question whether to save the
  // changes, should it ask, answered "No". The designer is closed over its
  // preview when the next step is ready.
  static UserStep ChangesNotKept();
  // The designer's report saved with Ctrl+S and the designer closed with
  // Alt+X.
  static void SaveAndCloseDesigner(rpt::TrptDesignerForm* d);
  // Once the designer is closed over its preview: the preview closed with
  // Escape and "Report" pressed again. The new preview comes with the next
  // step.
  static std::vector<UserStep> ToTheReportAgain();
  // The step with the preview ToTheReportAgain brings: its picture saved as
  // pictures/<picture>, each band of its pages given to `band` page by page
  // in print order, then the preview closed with Escape.
  static UserStep TheNewPreviewsBands(const char* picture,
                                      std::function<void(const testsupport::OutBand&)> band);
  // Once the preview is closed: "Export to PDF" into `pdf` of the test's
  // folder, and the main window closed when the file is there.
  std::vector<UserStep> ThePDF(const char* pdf);
  // The results the report will show: those ticked under a ticked sample
  // row, as the database holds them ("IDOB:DANE1" each).
  static QStringList TickedResults();
  // The program run with the steps; should a step never come, every window
  // is closed so the program ends (`first` runs before, as a held script
  // run needs). False (and the test failed) when a step never came.
  static bool Run(UserSteps& steps, std::function<void()> first = {});

  QString pdf;
  ui::TFileDialogHook oldFileHook;
};

}  // namespace apptest
