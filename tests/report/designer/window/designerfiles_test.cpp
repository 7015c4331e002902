// The designer window's file commands: saving through the file dialog,
// the hooks of the settings component, opening files and what a file that
// does not load leaves, the recent-files list and the template list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/menus.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/widgets/filedialogtransport.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

// Answers the file dialogs with `file` (cancels when it is empty) and
// records the name each one proposed.
class DialogAnswer {
 public:
  explicit DialogAnswer(QString file) : FFile(std::move(file)) {
    FOld = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
      ++Shown;
      Proposed = d.FileName();
      Folder = d.InitialDir();
      if (FFile.isEmpty()) return false;
      d.SetFileName(FFile);
      return true;
    });
  }
  ~DialogAnswer() { ui::SetFileDialogHook(std::move(FOld)); }
  int Shown = 0;
  QString Proposed;
  QString Folder;

 private:
  QString FFile;
  ui::TFileDialogHook FOld;
};

class FilesTest : public DesignerTest {
 protected:
  static void SetUpTestSuite() {
    DesignerTest::SetUpTestSuite();
    // The file dialog the designer's Open and Save ask, of the library with
    // windows, which these tests do not link.
    static const bool registered = (rptRegisterFileDialogTransport(), true);
    (void)registered;
  }
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
  }
  QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
  // The captions of the File menu's recent-file items, top first.
  // A file as the document puts it among the recent files.
  static void Opened(TrptDesignerForm* designer, const QString& name) {
    designer->Document().AddRecentFile(name);
    designer->FileChanged();
  }
  static QStringList RecentItems(TrptDesignerForm* designer) {
    QStringList items;
    for (int i = 0; i < designer->FileMenu->Count(); ++i)
      if (designer->FileMenu->Items(i)->Tag() == 100)
        items << designer->FileMenu->Items(i)->Caption();
    return items;
  }
  QTemporaryDir Dir;
};

TEST_F(FilesTest, SaveWithoutANameAsksForOneAndLeavesTheUndoCountAlone) {
  Report->ScriptText()->SetText(QStringLiteral("begin   \r\n  x := 1;  \r\nend."));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Memo->SetText(QStringLiteral("changed"));
  designer->SetModified(true);
  const int undoCount = designer->Document().UndoBuffer().UndoCount();
  DialogAnswer answer(Path("saved.re3"));
  designer->SaveCmd->Execute();
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_TRUE(answer.Proposed.startsWith(QStringLiteral("Untitled")))
      << answer.Proposed.toStdString();
  ASSERT_TRUE(QFileInfo::exists(Path("saved.re3")));
  EXPECT_EQ(Report->FileName(), Path("saved.re3"));
  EXPECT_FALSE(designer->Modified());
  EXPECT_FALSE(designer->SaveCmd->Enabled());
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), undoCount);
  EXPECT_EQ(designer->Caption(), QStringLiteral("RuriDuveve - saved.re3"));
  EXPECT_EQ(RecentItems(designer), QStringList{Path("saved.re3")});
  EXPECT_GT(Report->ReportOptions()->LastChange, 0);

  // The file reads back with the change, its script without trailing
  // blanks.
  TrptReport copy(nullptr);
  ASSERT_TRUE(copy.LoadFromFile(Path("saved.re3")));
  EXPECT_EQ(copy.ScriptText()->Text(), QStringLiteral("begin\r\n  x := 1;\r\nend.\r\n"));
  auto* memo = dynamic_cast<TrptMemoView*>(copy.FindObject(QStringLiteral("Memo1")));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), QStringLiteral("changed\r\n"));

  // A cancelled dialog saves nothing. Save As proposes the report's own
  // name in its own folder.
  designer->SetModified(true);
  DialogAnswer cancel{QString()};
  EXPECT_FALSE(designer->Document().SaveFile(true, true));
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(cancel.Proposed, QStringLiteral("saved"));
  EXPECT_EQ(QDir(cancel.Folder), QDir(Dir.path()));
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

// "Save As" through the desktop's own file dialog: a name typed without its
// extension that names an existing file is asked about; "No" leaves the file
// and the dialog open, "Yes" replaces it.
TEST_F(FilesTest, SaveAsOverAnExistingFileAsksBeforeReplacingIt) {
  {
    QFile f(Path("kept.re3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  const auto contents = [this] {
    QFile f(Path("kept.re3"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  const ui::TFileDialogHook old = ui::SetFileDialogHook({});
  QStringList questions;
  QByteArray afterNo;
  bool typed = false;
  // Looks at the window on top every 20 ms, as long as the test runs.
  QTimer poll;
  const auto drive = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      questions << box->text();
      // The first question is answered "No", the second "Yes".
      if (questions.size() == 2) afterNo = contents();
      QMetaObject::invokeMethod(
          box->button(questions.size() == 1 ? QMessageBox::No : QMessageBox::Yes), "click",
          Qt::QueuedConnection);
      typed = false;
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !typed) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!edit) return;
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (!buttons || !buttons->button(QDialogButtonBox::Save)) return;
      typed = true;
      // The name as typed (without the pop-up of completions typing opens),
      // then the dialog's Save button.
      edit->setText(Path("kept"));
      // Clicked once this look is over: the question it may bring waits in
      // a loop of its own.
      QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Save), "click",
                                Qt::QueuedConnection);
    }
  };
  QObject::connect(&poll, &QTimer::timeout, drive);
  poll.start(20);
  const bool saved = designer->Document().SaveFile(true, false);
  poll.stop();
  ui::SetFileDialogHook(old);
  EXPECT_TRUE(saved);
  ASSERT_EQ(questions.size(), 2);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("kept.re3"))) << questions[0].toStdString();
  EXPECT_EQ(afterNo, QByteArray("kept"));
  // After "Yes" the file is the report.
  TrptReport copy(nullptr);
  EXPECT_TRUE(copy.LoadFromFile(Path("kept.re3")));
  EXPECT_NE(copy.FindObject(QStringLiteral("Memo1")), nullptr);
  designer->Close();
  Settle();
}

TEST_F(FilesTest, TheHostsSaveHookReplacesSaving) {
  TrptDesigner component(nullptr);
  std::vector<bool> calls;
  component.OnSaveReport = [&](TrptReport*, bool saveAs) {
    calls.push_back(saveAs);
    return true;
  };
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->SetModified(true);
  designer->SaveAsCmd->Execute();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_FALSE(designer->Modified());
  // Called by code, not through the command: no hook, and no file to save to.
  designer->SetModified(true);
  DialogAnswer cancel{QString()};
  EXPECT_FALSE(designer->Document().SaveFile(false, false));
  EXPECT_EQ(calls.size(), 1u);
  designer->Close();
  Settle();
}

TEST_F(FilesTest, OpeningThroughTheFileDialogReplacesTheReport) {
  {
    TrptReport other(nullptr);
    other.CheckDataPage();
    auto* page = new TrptReportPage(&other);
    page->SetName(QStringLiteral("Other"));
    other.SaveToFile(Path("other.re3"));
  }
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ASSERT_EQ(designer->FilterList()->Count(), 1);
  {
    DialogAnswer cancel{QString()};
    designer->OpenCmd->Execute();
    EXPECT_EQ(cancel.Shown, 1);
  }
  EXPECT_EQ(designer->Page(), Page1);
  EXPECT_GE(designer->Objects().IndexOf(Memo), 0);

  DialogAnswer answer(Path("other.re3"));
  designer->OpenCmd->Execute();
  EXPECT_EQ(answer.Shown, 1);
  ASSERT_NE(designer->Page(), nullptr);
  EXPECT_EQ(designer->Page()->Name(), QStringLiteral("Other"));
  EXPECT_EQ(Report->FindObject(QStringLiteral("Memo1")), nullptr);
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 1);
  EXPECT_EQ(designer->Caption(), QStringLiteral("RuriDuveve - other.re3"));
  EXPECT_TRUE(Messages.isEmpty());
  designer->Close();
  Settle();
}

TEST_F(FilesTest, AFileThatDoesNotLoadSaysSo) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // A missing file: the report stays as it was.
  designer->Document().LoadFile(Path("missing.re3"), false);
  EXPECT_TRUE(Messages.contains(QStringLiteral("Couldn't load file")));
  EXPECT_NE(Report->FindObject(QStringLiteral("Memo1")), nullptr);
  EXPECT_EQ(designer->Page()->Name(), QStringLiteral("Page1"));

  // A damaged file: two empty default pages.
  QFile damaged(Path("damaged.re3"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("<?xml version=\"1.0\"?><TrptReport><TrptReportPage Name=\"X\" <<");
  damaged.close();
  Messages.clear();
  designer->Document().LoadFile(Path("damaged.re3"), false);
  EXPECT_TRUE(Messages.contains(QStringLiteral("Couldn't load file")))
      << Messages.join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(Report->PagesCount(), 2);
  EXPECT_EQ(Report->Pages(0)->Name(), QStringLiteral("Data"));
  EXPECT_EQ(Report->Pages(1)->Name(), QStringLiteral("Page1"));
  EXPECT_EQ(Report->Pages(1)->Objects().Count(), 0);
  EXPECT_EQ(designer->Page(), Report->Pages(1));
  designer->Close();
  Settle();
}

TEST_F(FilesTest, RecentFilesKeepEightNewestOnTop) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_FALSE(designer->SepMI11->Visible());
  for (int i = 1; i <= 9; ++i) Opened(designer, Path(qPrintable(QStringLiteral("r%1.re3").arg(i))));
  EXPECT_TRUE(designer->SepMI11->Visible());
  ASSERT_EQ(designer->Document().RecentFiles().Count(), 8);
  EXPECT_EQ(designer->Document().RecentFiles().Get(0), Path("r2.re3"));
  Opened(designer, Path("r4.re3"));
  QStringList items = RecentItems(designer);
  ASSERT_EQ(items.size(), 8);
  EXPECT_EQ(items.front(), Path("r4.re3"));
  EXPECT_EQ(items[1], Path("r9.re3"));
  EXPECT_EQ(items.back(), Path("r2.re3"));
  // They stand between the two separators.
  const int first = designer->FileMenu->IndexOf(designer->SepMI11) + 1;
  EXPECT_EQ(designer->FileMenu->Items(first)->Caption(), Path("r4.re3"));
  EXPECT_EQ(designer->FileMenu->IndexOf(designer->SepMI4), first + 8);

  // Hidden by the restriction, but still kept.
  TrptDesigner component(nullptr);
  component.Restrictions = {drDontShowRecentFiles};
  Opened(designer, Path("r5.re3"));
  EXPECT_TRUE(RecentItems(designer).isEmpty());
  EXPECT_EQ(designer->Document().RecentFiles().Get(7), Path("r5.re3"));
  designer->Close();
  Settle();
}

TEST_F(FilesTest, ARecentFileOpensThroughTheHostsHook) {
  TrptDesigner component(nullptr);
  QStringList asked;
  component.OnLoadRecentReport = [&](TrptReport*, const QString& name) {
    asked << name;
    return false;
  };
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Opened(designer, Path("a&b.re3"));
  ui::TMenuItem* item = nullptr;
  for (int i = 0; i < designer->FileMenu->Count(); ++i)
    if (designer->FileMenu->Items(i)->Tag() == 100) item = designer->FileMenu->Items(i);
  ASSERT_NE(item, nullptr);
  item->Click();
  EXPECT_EQ(asked, QStringList{Path("a&b.re3")});
  EXPECT_EQ(designer->Page(), Page1);
  designer->Close();
  Settle();
}

TEST_F(FilesTest, TheTemplateListComesFromTheTemplateFolderOrTheHost) {
  for (const char* name : {"b.re3", "a.re3", "notes.txt"}) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TrptDesigner component(nullptr);
  component.TemplateDir = Dir.path();
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  rtl::TStringList list;
  list.Add(QStringLiteral("left over"));
  designer->Document().GetTemplateList(&list);
  EXPECT_EQ(list.Text(),
            Path("a.re3") + QStringLiteral("\r\n") + Path("b.re3") + QStringLiteral("\r\n"));

  component.OnGetTemplateList = [](rtl::TStrings* l) { l->Add(QStringLiteral("from the host")); };
  designer->Document().GetTemplateList(&list);
  EXPECT_EQ(list.Text(), QStringLiteral("from the host\r\n"));
  designer->Close();
  Settle();
}

// A template's bands at places of its own (no width, tops apart from the
// designer's stack): saved untouched they keep them; a band the user put
// elsewhere is saved where the designer stacked it, and so are the others.
TEST_F(FilesTest, ASaveKeepsTheTemplatesBandPlacesUnlessTheBandsWereReordered) {
  struct Place {
    QString Band;
    Extended Top, Width;
  };
  const auto placesIn = [](const QString& file) {
    TrptReport read(nullptr);
    read.LoadFromFile(file);
    std::vector<Place> places;
    for (TrptComponent* page : read.Objects().List())
      if (dynamic_cast<TrptReportPage*>(page))
        for (TrptComponent* c : page->Objects().List())
          if (auto* band = dynamic_cast<TrptBand*>(c))
            places.push_back({band->Name(), band->Top(), band->Width()});
    return places;
  };
  for (const bool reorder : {false, true}) {
    SCOPED_TRACE(reorder ? "reordered" : "untouched");
    ResetReport();
    Title->SetBounds(0, 0, 0, 80);
    auto* master = new TrptMasterData(Page1);
    master->SetName(QStringLiteral("MasterData1"));
    master->SetBounds(0, 100, 0, 30);
    auto* detail = new TrptDetailData(Page1);
    detail->SetName(QStringLiteral("DetailData1"));
    detail->SetBounds(0, 150, 0, 20);
    const QString file = Path(reorder ? "reordered.re3" : "untouched.re3");
    Report->SetFileName(file);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    std::vector<Place> stacked;
    if (reorder) {
      // The master band put below the detail band; the designer restacks.
      master->SetTop(detail->Top() + detail->Height() + 40);
      designer->Workspace->AdjustBands();
      for (TrptComponent* c : Page1->Objects().List())
        if (auto* band = dynamic_cast<TrptBand*>(c))
          stacked.push_back({band->Name(), band->Top(), band->Width()});
    }
    designer->SetModified(true);
    EXPECT_TRUE(designer->Document().SaveFile(false, false));
    designer->Close();
    Settle();
    const std::vector<Place> saved = placesIn(file);
    const std::vector<Place> expected =
        reorder ? stacked
                : std::vector<Place>{{QStringLiteral("ReportTitle1"), 0, 0},
                                     {QStringLiteral("MasterData1"), 100, 0},
                                     {QStringLiteral("DetailData1"), 150, 0}};
    ASSERT_EQ(saved.size(), expected.size());
    for (size_t i = 0; i < saved.size(); ++i) {
      EXPECT_EQ(saved[i].Band, expected[i].Band);
      EXPECT_NEAR(double(saved[i].Top), double(expected[i].Top), 1e-3)
          << saved[i].Band.toStdString();
      // A reordered page keeps the template's widths: only the tops moved.
      EXPECT_NEAR(double(saved[i].Width), 0, 1e-3) << saved[i].Band.toStdString();
    }
    if (reorder) {
      EXPECT_GT(saved[1].Top, saved[2].Top);
    }
  }
}

}  // namespace
