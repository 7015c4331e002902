// The file commands of the designed report without a window: a report
// saved and opened again, the save question before it is replaced, files
// that cannot be written or read, the settings component's hooks, the
// recent files and the template list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/stringlist.h"
#include "report/designer/document/designercomponent.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/page.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

// Works on real files in a temporary folder, with message boxes recorded instead of shown.
// Messages holds the texts that came up, Answers gives replies in turn, and Answer gives a single
// one, so a test can check both what was asked and what each reply leads to.
class DocumentFiles : public DocumentTest, public testsupport::MessageBoxRecorder {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    Record();
    ASSERT_TRUE(Dir.isValid());
  }
  QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
  // Trimmed so that a line break at the end of the memo's text does not disturb the comparisons.
  QString MemoText() { return Find<TrptMemoView>("Memo1")->Text().trimmed(); }
  // The memo's text changed as an edit in the window reports it.
  void Edit(const char* text) {
    Find<TrptMemoView>("Memo1")->SetText(QString::fromLatin1(text));
    Designer->SetModified(true);
  }

  // A member of the fixture object and not made in SetUp, so files written to it are still there
  // when a test calls TearDown and SetUp again.
  QTemporaryDir Dir;
};

TEST_F(DocumentFiles, ASavedReportOpensAgainAsItWasSavedAfterTheSaveQuestion) {
  const QString file = Path("moisture.re3");
  Report->SetFileName(file);
  // The trailing blanks do not survive the round trip: after loading, the first script line is
  // expected to be plain "begin".
  Report->ScriptText()->Add(QStringLiteral("begin   "));
  Report->ScriptText()->Add(QStringLiteral("end."));
  Edit("Saved");
  const int undoSteps = Doc().UndoSteps();
  ASSERT_TRUE(Doc().SaveFile(false, false));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(Doc().Modified());
  // Saving is no step of its own to undo.
  EXPECT_EQ(Doc().UndoSteps(), undoSteps);
  EXPECT_EQ(Doc().FileTitle(), QStringLiteral("moisture.re3"));
  ASSERT_EQ(Doc().RecentFiles().Count(), 1);
  EXPECT_EQ(Doc().RecentFiles().Get(0), file);
  EXPECT_GT(Designer->FileChanges, 0);
  ASSERT_TRUE(QFile::exists(file));

  // Cancel keeps the edited report; No drops the edit for the file.
  Edit("Changed");
  // The first load is answered with Cancel and leaves "Changed" in place; the second is answered
  // with No and reads "Saved" from the file. Two messages in total show that the second load asked
  // its question and reported nothing else.
  Answers = {rptIdCancel, rptIdNo};
  Doc().LoadFile(file, false);
  EXPECT_EQ(MemoText(), QStringLiteral("Changed"));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("Save changes to moisture.re3?"));
  Doc().LoadFile(file, false);
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_EQ(MemoText(), QStringLiteral("Saved"));
  EXPECT_EQ(Report->ScriptText()->Get(0), QStringLiteral("begin"));
  EXPECT_FALSE(Doc().Modified());
  // The opened file starts a new history, so the edits made before it cannot be undone into it.
  EXPECT_EQ(Doc().UndoSteps(), 0);
  EXPECT_EQ(Doc().Page(), Find<TrptComponent>("Page1"));
  EXPECT_EQ(Designer->Loads, 2);
}

TEST_F(DocumentFiles, AReadOnlyFileIsNamedAndTheReportStaysModified) {
  const QString file = Path("locked.re3");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
  Report->SetFileName(file);
  Edit("Unsaved");
  Answer = rptIdNo;
  EXPECT_FALSE(Doc().SaveFile(false, false));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(file)) << Messages[0].toStdString();
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("read-only")));
  EXPECT_TRUE(Doc().Modified());
  // The file was created empty, so a size of 0 shows that the refused save wrote nothing into it.
  EXPECT_EQ(QFile(file).size(), 0);
}

TEST_F(DocumentFiles, AFileThatDoesNotLoadIsToldAndOnlyADamagedOneClearsTheReport) {
  const QString damaged = Path("damaged.re3");
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The markup breaks off inside a tag, so the file can be opened but not parsed. That sets it
    // apart from the missing file, where reading never starts and the old report stays.
    f.write("<?xml version=\"1.0\"?><TrptReport><unclosed");
  }
  const struct {
    const char* name;
    QString file;
    bool cleared;
  } cases[] = {{"missing", Path("missing.re3"), false}, {"damaged", damaged, true}};
  for (const auto& c : cases) {
    // A load may clear the report, so each case is given a new one; otherwise the check for Memo1
    // would depend on the case before.
    TearDown();
    SetUp();
    Doc().LoadFile(c.file, false);
    // What the reader found comes before it.
    ASSERT_FALSE(Messages.isEmpty()) << c.name;
    EXPECT_EQ(Messages.last(), QStringLiteral("Couldn't load file")) << c.name;
    EXPECT_EQ(Find<TrptComponent>("Memo1") == nullptr, c.cleared) << c.name;
    // Either way there is a data page and a page to design on.
    EXPECT_EQ(Report->PagesCount(), 2) << c.name;
    EXPECT_NE(Doc().Page(), nullptr) << c.name;
    EXPECT_FALSE(Doc().Modified()) << c.name;
    // Emptied so that the next case cannot pass its check for a message with one left from this
    // case.
    Messages.clear();
  }
}

TEST_F(DocumentFiles, WithoutANameTheHostChoosesTheFile) {
  Report->SetFileName(Path("chosen.re3"));
  Edit("Chosen");
  ASSERT_TRUE(Doc().SaveFile(false, false));
  Edit("Edited");
  // With the flag cleared, the loads below raise no save question, while the memo still reads
  // "Edited" and the file holds "Chosen".
  Doc().SetModified(false);
  // An empty name leaves the choice to the host. FileToOpen has not been set yet, so nothing is
  // loaded and the text stays.
  Doc().LoadFile(QString(), false);
  EXPECT_EQ(MemoText(), QStringLiteral("Edited"));
  Designer->FileToOpen = Path("chosen.re3");
  Doc().LoadFile(QString(), false);
  EXPECT_EQ(MemoText(), QStringLiteral("Chosen"));
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(DocumentFiles, TheSettingsComponentsHooksOpenAndSaveInstead) {
  // The component is not handed to the document; its hooks apply while it exists, so it has to
  // outlive the calls below.
  TrptDesigner comp(nullptr);
  QStringList calls;
  comp.OnSaveReport = [&](TrptReport*, bool saveAs) {
    calls << (saveAs ? QStringLiteral("save as") : QStringLiteral("save"));
    return false;
  };
  comp.OnLoadReport = [&](TrptReport*) {
    calls << QStringLiteral("open");
    Find<TrptMemoView>("Memo1")->SetText(QStringLiteral("From the host"));
    return true;
  };
  Edit("Edited");
  // The host chose not to save: its answer stands, the report stays
  // modified.
  EXPECT_TRUE(Doc().SaveFile(true, true));
  EXPECT_TRUE(Doc().Modified());
  // Not used when the window does not ask for it.
  Report->SetFileName(Path("own.re3"));
  EXPECT_TRUE(Doc().SaveFile(false, false));
  EXPECT_TRUE(QFile::exists(Path("own.re3")));
  // The hook takes the place of reading a file, so the empty name does not matter. After it
  // returns true the report counts as freshly opened: unmodified and without undo steps.
  Doc().LoadFile(QString(), true);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("save as"), QStringLiteral("open")}));
  EXPECT_EQ(MemoText(), QStringLiteral("From the host"));
  EXPECT_FALSE(Doc().Modified());
  EXPECT_EQ(Doc().UndoSteps(), 0);
}

TEST_F(DocumentFiles, RecentFilesKeepTheEightNewestAndTemplatesComeFromTheirFolder) {
  // Nine names are one too many, so /r/1.re3 drops out and 2 to 9 remain. Adding /R/4.RE3 then
  // matches /r/4.re3 regardless of case: the old entry goes and the new spelling is put last, at
  // index 7, with the count still 8.
  for (int i = 1; i <= 9; ++i) Doc().AddRecentFile(QStringLiteral("/r/%1.re3").arg(i));
  Doc().AddRecentFile(QStringLiteral("/R/4.RE3"));
  rtl::TStringList& recent = Doc().RecentFiles();
  ASSERT_EQ(recent.Count(), 8);
  EXPECT_EQ(recent.Get(0), QStringLiteral("/r/2.re3"));
  EXPECT_EQ(recent.Get(7), QStringLiteral("/R/4.RE3"));
  EXPECT_EQ(recent.IndexOf(QStringLiteral("/r/4.re3")), 7);

  // Made in the order b, a to show that the list comes back sorted, and with a text file to show
  // that other extensions are left out.
  for (const char* name : {"b.re3", "a.re3", "notes.txt"}) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Doc().TemplatePath = Dir.path();
  rtl::TStringList list;
  // An entry already in the list must be gone afterwards: the list is refilled, not added to.
  list.Add(QStringLiteral("left over"));
  Doc().GetTemplateList(&list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), Path("a.re3"));
  EXPECT_EQ(list.Get(1), Path("b.re3"));
  TrptDesigner comp(nullptr);
  // The hook only adds a line, yet that line is all the list holds afterwards, so the folder's
  // templates are neither kept nor mixed in.
  comp.OnGetTemplateList = [](rtl::TStrings* l) { l->Add(QStringLiteral("from the host")); };
  Doc().GetTemplateList(&list);
  EXPECT_EQ(list.Text(), QStringLiteral("from the host\r\n"));
}

}  // namespace
