// The start of the report library with its windows, in a program of its
// own: before it none of the services is in place, after it each is (the
// windowless start's first, in its order), and the inheritance question
// shows its window and goes on as answered. A later start puts back a
// window a test took out and leaves a double where it stands.
#include "report/librarywindows/librarywindows.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/model/shapeview.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/modals.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

// A template of one page with a shape of each name.
QString WriteTemplate(const QTemporaryDir& dir, const char* file,
                      std::initializer_list<const char*> shapes) {
  TrptReport report(nullptr);
  auto* page = new TrptReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(&report);
  int top = 0;
  for (const char* name : shapes) {
    auto* shape = new TrptShapeView(&report);
    shape->SetName(QString::fromLatin1(name));
    shape->SetParent(page);
    shape->SetBounds(0, top += 30, 100, 20);
  }
  const QString path = dir.filePath(QString::fromLatin1(file));
  report.SaveToFile(path);
  return path;
}

TEST(LibraryWindowsStart, InstallsEveryServiceAndAsksAboutInheritedNames) {
  testsupport::App();
  const TrptLibraryServices& services = rptLibraryWindowsServices();
  const TrptLibraryServices& windowless = rptLibraryServices();
  ASSERT_GT(services.size(), windowless.size());
  for (size_t i = 0; i < windowless.size(); ++i)
    EXPECT_EQ(services[i].Install, windowless[i].Install) << windowless[i].Name;
  for (const TrptLibraryService& s : services) EXPECT_FALSE(s.Installed()) << s.Name;
  EXPECT_EQ(&rptStartLibraryWindows(), &services);
  for (const TrptLibraryService& s : services) EXPECT_TRUE(s.Installed()) << s.Name;

  QTemporaryDir dir;
  const QString parent = WriteTemplate(dir, "parent.re3", {"Shape1", "Common"});
  const QString own = WriteTemplate(dir, "own.re3", {"Shape1", "Extra"});
  const struct {
    const char* Choice;  // the radio button chosen; none: Cancel
    bool Result;
    int Shapes;
  } cases[] = {
      {nullptr, false, 2},  // own content back
      {"Delete", true, 3},  // Shape1, Common, Extra
      {"Rename", true, 4},  // and the renamed Shape1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Choice ? c.Choice : "Cancel");
    TrptReport report(nullptr);
    report.EngineOptions()->NewSilentMode = simSilent;
    ASSERT_TRUE(report.LoadFromFile(own));
    QString title;
    testsupport::AnswerModals({[&](QWidget* window) {
      title = window->windowTitle();
      if (!c.Choice) return testsupport::PressButton(window, QStringLiteral("Cancel"));
      for (auto* radio : window->findChildren<QRadioButton*>())
        if (radio->text().remove(u'&').startsWith(QString::fromLatin1(c.Choice))) radio->click();
      testsupport::PressButton(window, QStringLiteral("OK"));
    }});
    EXPECT_EQ(report.InheritFromTemplate(parent), c.Result);
    EXPECT_EQ(title, QStringLiteral("Inherit error"));
    int shapes = 0;
    for (TrptComponent* obj : report.AllObjects())
      if (obj->ClassNameIs(QStringLiteral("TrptShapeView"))) ++shapes;
    EXPECT_EQ(shapes, c.Shapes);
  }
}

// A case that set the message boxes to nothing and one that put a double
// in: the next start shows the library's boxes again, and leaves the double.
TEST(LibraryWindowsStart, StartingAgainPutsBackATakenOutWindowAndKeepsADouble) {
  testsupport::App();
  const TrptLibraryServices& services = rptStartLibraryWindows();
  rptSetMessageBoxHandler(nullptr);
  rptStartLibraryWindows();
  for (const TrptLibraryService& s : services) EXPECT_TRUE(s.Installed()) << s.Name;
  bool shown = false;
  testsupport::AnswerModals({[&](QWidget* window) {
    shown = true;
    testsupport::PressButton(window, QStringLiteral("OK"));
  }});
  rptShowError(QStringLiteral("Printer selected is not valid"));
  EXPECT_TRUE(shown) << "the library's error box came up";

  testsupport::MessageBoxRecorder boxes;
  boxes.Record();
  rptStartLibraryWindows();
  rptShowError(QStringLiteral("Printer selected is not valid"));
  EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Printer selected is not valid")});
}

}  // namespace
