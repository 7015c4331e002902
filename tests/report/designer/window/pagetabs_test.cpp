// The page tab strip on its own, over a plain designer of the report (no
// designer window): a tab dragged with the mouse onto another moves its
// page (never the code or data tab, never onto them), a click only shows
// the page, a refused leave keeps the page, and the captions follow a
// language switch while names of the report's own stay.
#include "report/designer/window/pagetabs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTabBar>
#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/tabset.h"
#include "report/designer/customdesigner.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/subreport.h"
#include "tests/report/designer/window/fixture.h"

namespace {

using namespace rpt;

QString LanguageTable(const char* language) {
  return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + u'/' + QString::fromLatin1(language) +
         QStringLiteral(".rrc");
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The report of the window tests with three more pages: Page2, a page
// shown by the title's subreport and a page of a name of its own. A plain
// designer of it is shown with nothing but the tab strip.
class PageTabsTest : public designertest::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    AddPages();
  }
  void TearDown() override {
    Close();
    rptGetResources()->LoadLanguage(LanguageTable("english"));
    DesignerTest::TearDown();
  }
  void AddPages() {
    auto* page2 = new TrptReportPage(Report.get());
    page2->SetName(QStringLiteral("Page2"));
    auto* subPage = new TrptReportPage(Report.get());
    subPage->SetName(QStringLiteral("Details"));
    auto* sub = new TrptSubreport(Title);
    sub->SetName(QStringLiteral("Subreport1"));
    sub->SetSubPage(subPage);
    auto* summary = new TrptReportPage(Report.get());
    summary->SetName(QStringLiteral("Summary"));
  }
  void Open() {
    Plain.reset(new TrptCustomDesigner(nullptr, Report.get(), false));
    Plain->SetBounds(0, 0, 640, 120);
    auto* panel = new ui::TPanel(Plain.get());
    panel->SetParent(Plain.get());
    panel->SetAlign(ui::alTop);
    Tabs = std::make_unique<TrptPageTabs>(*Plain, panel, nullptr, nullptr);
    Tabs->Reload(-2);
    Plain->Show();
    QApplication::processEvents();
  }
  void Close() {
    Tabs.reset();
    Plain.reset();
  }
  QTabBar* Bar() const { return static_cast<QTabBar*>(Tabs->Strip()->Widget()); }
  QStringList Captions() const {
    QStringList captions;
    for (int i = 0; i < Bar()->count(); ++i) captions << Bar()->tabText(i);
    return captions;
  }
  // The names of the pages after the data page, which stays first.
  QStringList PageNames() const {
    QStringList names;
    for (int i = 1; i < Report->PagesCount(); ++i) names << Report->Pages(i)->Name();
    return names;
  }
  // The user presses the left button on tab `from`, moves the mouse to
  // tab `to` and lets go there.
  void DragTab(int from, int to) {
    const QPoint start = Bar()->tabRect(from).center();
    const QPoint end = Bar()->tabRect(to).center();
    SendMouse(Bar(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(Bar(), QEvent::MouseMove, end, Qt::LeftButton);
    SendMouse(Bar(), QEvent::MouseButtonRelease, end, Qt::NoButton);
  }

  std::unique_ptr<TrptCustomDesigner, ui::TFormDeleter> Plain;
  std::unique_ptr<TrptPageTabs> Tabs;
};

TEST_F(PageTabsTest, DraggingATabOntoAnotherMovesItsPage) {
  const QStringList tabsBefore{"Code", "Data", "Page1", "Page2", "Subreport1", "Summary"};
  struct Case {
    const char* What;
    int From, To;
    QStringList Tabs;  // empty: as before, nothing moved
    QStringList Pages;
    int Current;  // the tab current afterwards
  };
  const Case cases[] = {
      {"a page onto a later one",
       2,
       4,
       {"Code", "Data", "Page2", "Subreport1", "Page1", "Summary"},
       {"Page2", "Details", "Page1", "Summary"},
       4},
      {"a page onto an earlier one",
       5,
       2,
       {"Code", "Data", "Summary", "Page1", "Page2", "Subreport1"},
       {"Summary", "Page1", "Page2", "Details"},
       2},
      {"a page onto the data tab", 3, 1, {}, {}, 3},
      {"a page onto the code tab", 3, 0, {}, {}, 3},
      {"the data tab onto a page", 1, 3, {}, {}, 1},
      {"a click without a move", 4, 4, {}, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ResetReport();
    AddPages();
    const QStringList pagesBefore = PageNames();
    Open();
    ASSERT_EQ(Captions(), tabsBefore);
    DragTab(c.From, c.To);
    const bool moved = !c.Tabs.isEmpty();
    EXPECT_EQ(Captions(), moved ? c.Tabs : tabsBefore);
    EXPECT_EQ(PageNames(), moved ? c.Pages : pagesBefore);
    EXPECT_EQ(Plain->Modified(), moved);
    // The pressed tab is current and its page shown, where it went.
    EXPECT_EQ(Tabs->Strip()->TabIndex(), c.Current);
    EXPECT_EQ(Plain->Page(), Report->Pages(c.Current - 1));
    Close();
  }
}

TEST_F(PageTabsTest, ARefusedLeaveKeepsTheTabAndItsPage) {
  Open();
  ASSERT_EQ(Tabs->Strip()->TabIndex(), 2);
  TrptPage* const shown = Plain->Page();
  int asked = 0;
  bool allow = false;
  Tabs->OnLeaving = [&] {
    ++asked;
    return allow;
  };
  Bar()->setCurrentIndex(3);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Tabs->Strip()->TabIndex(), 2);
  EXPECT_EQ(Bar()->currentIndex(), 2);
  EXPECT_EQ(Plain->Page(), shown);

  allow = true;
  Bar()->setCurrentIndex(0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Plain->Page(), nullptr);
}

TEST_F(PageTabsTest, CaptionsFollowTheLanguageWhileOwnNamesStay) {
  Open();
  struct Case {
    const char* Language;
    QStringList Captions;
  };
  const Case cases[] = {
      {"polish", {"Kod", "Dane", "Strona1", "Strona2", "Subreport1", "Summary"}},
      {"spanish",
       {QString::fromUtf8("Código"), "Datos", QString::fromUtf8("Página1"),
        QString::fromUtf8("Página2"), "Subreport1", "Summary"}},
      {"english", {"Code", "Data", "Page1", "Page2", "Subreport1", "Summary"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(QFile::exists(LanguageTable(c.Language)));
    rptGetResources()->LoadLanguage(LanguageTable(c.Language));
    Tabs->CaptionTabs();
    EXPECT_EQ(Captions(), c.Captions);
  }
  // The page names the report and its scripts use stay as they are.
  EXPECT_EQ(Report->Pages(1)->Name(), QStringLiteral("Page1"));
}

}  // namespace
