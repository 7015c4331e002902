// The report designer reached from the program's preview, over the
// program's own templates beside it: "Edit" puts an edited page back in
// the preview only when the user says Yes; "Show template" opens the
// template the command loaded, saving writes that file (nothing else of it
// changes) and the next "Report" shows the change; a template that cannot
// be written is told, naming it, and "Save as" keeps the change; a
// modeless designer of the report goes with the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/window/designerform.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"
#include "tests/app/usersteps.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/messageboxes.h"

namespace {

using apptest::UserStep;
using apptest::UserSteps;
using rpt::TrptComponent;
using rpt::TrptDesignerForm;
using rpt::TrptMemoView;
using rpt::TrptPreviewForm;

const QByteArray kMeter =
    "serial;PP000001\n"
    "identity;OV000001;2.07\n"
    "H;2021-03-04 10:00:00;17.3;21.4;0;3\n"
    "H;2021-03-05 10:00:00;18.6;22.5;0;3\n"
    "H;2021-03-05 08:00:00;13.8;24.7;3;1\n";

// The English moisture template's title.
const char* const kTitle = "Grain moisture measurements";
// How far the tests move it: 2 cm in the report's pixels.
constexpr double kMove = 75;

// The memo of `root` (or below it) whose text begins with `text`.
TrptMemoView* FindMemo(TrptComponent* root, const QString& text) {
  if (!root) return nullptr;
  for (TrptComponent* c : root->AllObjects())
    if (auto* memo = dynamic_cast<TrptMemoView*>(c); memo && memo->Text().startsWith(text))
      return memo;
  return nullptr;
}

// The texts of the memos of `root`, sorted, one a line.
QString Texts(TrptComponent* root) {
  QStringList texts;
  for (TrptComponent* c : root->AllObjects())
    if (auto* memo = dynamic_cast<TrptMemoView*>(c)) texts << memo->Text().trimmed();
  texts.sort();
  return texts.join(u'\n');
}

// The designer window the user sees, if any.
TrptDesignerForm* OpenDesigner() {
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (auto* d = dynamic_cast<TrptDesignerForm*>(ui::Screen->Forms(i));
        d && d->Visible() && d->Showed())
      return d;
  return nullptr;
}

class PreviewDesigner : public apptest::MainWindow, protected testsupport::MessageBoxRecorder {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    for (const QString& name : QDir(apptest::BinDir()).entryList({QStringLiteral("KorvQM*.re3")}))
      ASSERT_TRUE(QFile::copy(apptest::BinDir() + u'/' + name, dir.filePath(name)))
          << name.toStdString();
    Answer = rpt::rptIdNo;
    Record();
    oldFileHook = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
      if (saveAs.isEmpty()) return false;
      d.SetFileName(saveAs);
      return true;
    });
  }
  void TearDown() override {
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    ui::SetFileDialogHook(std::move(oldFileHook));
    MainWindow::TearDown();
  }

  // The download, with both samples of the moisture page ticked.
  void DownloadAndTick() {
    StartAndDownload(kMeter);
    ASSERT_EQ(form->LastDownload.Stored, 3) << apptest::Errors().join(u'\n').toStdString();
    ShowPage(0);
    Click(form->uxdbGrHobjects, 0, 1);
    Click(form->uxdbGrHobjects, 0, 2);
  }

  QString Template() const { return dir.filePath(QStringLiteral("KorvQMrep_enH.re3")); }

  // The preview window while it shows finished pages.
  TrptPreviewForm* ReadyPreview() const {
    auto* control = dynamic_cast<ui::TControl*>(form->rptReport1->Preview());
    auto* preview = control ? dynamic_cast<TrptPreviewForm*>(control->Parent()) : nullptr;
    if (!preview || !preview->Visible() || preview->Preview()->Running() ||
        preview->Preview()->PageCount() == 0)
      return nullptr;
    return preview;
  }
  // Where the title stands on the first prepared page.
  double ShownTitleLeft() const {
    TrptMemoView* memo = FindMemo(form->rptReport1->PreviewPages()->GetPage(0), kTitle);
    EXPECT_NE(memo, nullptr);
    return memo ? double(memo->AbsLeft()) : -1;
  }

  // "Report" pressed with `steps` running inside its preview; the steps
  // must close the preview.
  void Report(std::vector<UserStep> list) {
    UserSteps steps(std::move(list));
    steps.Start();
    form->btnRaport->Click();
    apptest::App()->ProcessMessages();
    EXPECT_TRUE(steps.Finished()) << steps.Failure().toStdString();
    EXPECT_EQ(form->rptReport1->Preview(), nullptr);
  }
  // A step that closes the preview.
  UserStep ClosePreview() {
    return {"preview closes", [this] { return ReadyPreview() && !OpenDesigner(); },
            [this] { ReadyPreview()->Close(); }};
  }

  QString saveAs;
  ui::TFileDialogHook oldFileHook;
};

TEST_F(PreviewDesigner, EditPutsTheEditedPageBackOnlyAfterYes) {
  DownloadAndTick();
  const struct {
    const char* Answer;
    int Button;
    double Moved;
  } cases[] = {{"No", rpt::rptIdNo, 0}, {"Yes", rpt::rptIdYes, kMove}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    Messages.clear();
    double before = -1, after = -1;
    Report({{"preview ready", [this] { return ReadyPreview() != nullptr; },
             [&] {
               TrptPreviewForm* preview = ReadyPreview();
               EXPECT_TRUE(preview->DesignerB->Visible());
               EXPECT_TRUE(preview->DesignerB->Enabled());
               before = ShownTitleLeft();
               preview->DesignerB->Click();
             }},
            {"page in the designer", [] { return OpenDesigner() != nullptr; },
             [&] {
               TrptDesignerForm* designer = OpenDesigner();
               EXPECT_TRUE(designer->IsPreviewDesigner());
               // Every text of the page is there, each sample's band too
               // (a prepared page repeats its bands' names).
               EXPECT_EQ(Texts(designer->Page()),
                         Texts(form->rptReport1->PreviewPages()->GetPage(0)));
               EXPECT_EQ(Texts(designer->Page()).count(QStringLiteral("Sample")), 2);
               // The copy has no bands: the title stands on the page itself.
               TrptMemoView* title = FindMemo(designer->Page(), kTitle);
               ASSERT_NE(title, nullptr);
               EXPECT_EQ(title->Parent(), designer->Page());
               EXPECT_EQ(double(title->Left()), before - double(designer->Page()->AbsLeft()));
               title->SetLeft(title->Left() + kMove);
               designer->SetModified(true);
               Answer = c.Button;
               designer->Close();
             }},
            {"designer gone", [] { return OpenDesigner() == nullptr; },
             [&] { after = ShownTitleLeft(); }},
            ClosePreview()});
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Save changes to preview page?")});
    EXPECT_DOUBLE_EQ(after - before, c.Moved);
  }
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// What a template holds, object by object: class, place and size, text.
// A band's place on the design surface is the designer's to arrange (it
// stacks the bands when it shows the page): of a band only its height
// counts.
std::map<std::string, std::string> Objects(const QString& file) {
  rpt::TrptReport report(nullptr);
  EXPECT_TRUE(report.LoadFromFile(file, true)) << file.toStdString();
  std::map<std::string, std::string> objects;
  for (TrptComponent* c : report.AllObjects()) {
    auto* memo = dynamic_cast<TrptMemoView*>(c);
    const QString text =
        dynamic_cast<rpt::TrptBand*>(c)
            ? QStringLiteral("%1 height %2").arg(c->ClassName()).arg(double(c->Height()))
            : QStringLiteral("%1 %2,%3 %4x%5 %6")
                  .arg(c->ClassName())
                  .arg(double(c->Left()))
                  .arg(double(c->Top()))
                  .arg(double(c->Width()))
                  .arg(double(c->Height()))
                  .arg(memo ? memo->Text() : QString());
    objects[c->Name().toStdString()] = text.toStdString();
  }
  objects["(script)"] = report.ScriptText()->Text().toStdString();
  objects["(datasets)"] = std::to_string(report.DataSets()->Count());
  return objects;
}

TEST_F(PreviewDesigner, ShowTemplateSavesTheLoadedTemplateAndTheNextReportShowsIt) {
  DownloadAndTick();
  const std::map<std::string, std::string> original = Objects(Template());
  double before = -1, after = -1;
  std::string titleName;
  Report({{"preview ready", [this] { return ReadyPreview() != nullptr; },
           [&] {
             before = ShownTitleLeft();
             TrptPreviewForm* preview = ReadyPreview();
             // The Edit button's right-click menu.
             EXPECT_EQ(preview->DesignerB->PopupMenu(), preview->HiddenMenu);
             EXPECT_EQ(preview->ShowTemplateItem->Caption(), QStringLiteral("Show template"));
             preview->ShowTemplateItem->Click();
           }},
          {"template in the designer", [] { return OpenDesigner() != nullptr; },
           [&] {
             TrptDesignerForm* designer = OpenDesigner();
             EXPECT_FALSE(designer->IsPreviewDesigner());
             EXPECT_EQ(designer->Report(), form->rptReport1);
             EXPECT_EQ(designer->Report()->FileName(), Template());
             EXPECT_EQ(designer->Caption(), QStringLiteral("RuriDuveve - KorvQMrep_enH.re3"));
             TrptMemoView* title = FindMemo(designer->Page(), kTitle);
             ASSERT_NE(title, nullptr);
             titleName = title->Name().toStdString();
             title->SetLeft(title->Left() + kMove);
             designer->SetModified(true);
             designer->SaveCmd->Execute();
             EXPECT_FALSE(designer->Modified());
             designer->Close();  // saved: no question
           }},
          ClosePreview()});
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();

  // The file holds the change and nothing else changed.
  std::map<std::string, std::string> saved = Objects(Template());
  ASSERT_EQ(saved.size(), original.size());
  ASSERT_FALSE(titleName.empty());
  for (const auto& [name, text] : original) {
    if (name != titleName) {
      EXPECT_EQ(saved[name], text) << name;
    }
  }
  EXPECT_NE(saved[titleName], original.at(titleName));

  Report({{"preview ready", [this] { return ReadyPreview() != nullptr; },
           [&] { after = ShownTitleLeft(); }},
          ClosePreview()});
  EXPECT_DOUBLE_EQ(after - before, kMove);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

TEST_F(PreviewDesigner, ATemplateThatCannotBeWrittenIsToldAndSaveAsKeepsTheChange) {
  DownloadAndTick();
  QDir().mkpath(dir.filePath(QStringLiteral("mine")));
  const struct {
    const char* What;
    bool Folder;  // the program's folder read-only, else the template
    const char* Reason;
  } cases[] = {{"read-only file", false, "the file is read-only"},
               {"read-only folder", true, "the folder is read-only"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const QByteArray templateBytes = testsupport::ReadAll(Template());
    const QString copy = dir.filePath(QStringLiteral("mine/%1.re3").arg(c.Folder ? 2 : 1));
    const QByteArray locked = QFile::encodeName(c.Folder ? dir.path() : Template());
    Messages.clear();
    Report({{"preview ready", [this] { return ReadyPreview() != nullptr; },
             [&] { ReadyPreview()->ShowTemplateItem->Click(); }},
            {"template in the designer", [] { return OpenDesigner() != nullptr; },
             [&] {
               TrptDesignerForm* designer = OpenDesigner();
               TrptMemoView* title = FindMemo(designer->Page(), kTitle);
               ASSERT_NE(title, nullptr);
               title->SetLeft(title->Left() + kMove);
               designer->SetModified(true);
               ASSERT_EQ(::chmod(locked.constData(), c.Folder ? 0555 : 0444), 0);
               // Declined: nothing written, the change still there to save.
               Answer = rpt::rptIdNo;
               designer->SaveCmd->Execute();
               ASSERT_EQ(Messages.size(), 1);
               EXPECT_TRUE(Messages[0].contains(QStringLiteral("\"%1\"").arg(Template())))
                   << Messages[0].toStdString();
               EXPECT_TRUE(Messages[0].contains(QString::fromLatin1(c.Reason)))
                   << Messages[0].toStdString();
               EXPECT_TRUE(Messages[0].contains(QStringLiteral("Save it under another name?")));
               EXPECT_TRUE(designer->Modified());
               EXPECT_TRUE(designer->SaveCmd->Enabled());
               EXPECT_EQ(designer->Report()->FileName(), Template());
               // Accepted: the report goes where the user says.
               Answer = rpt::rptIdYes;
               saveAs = copy;
               designer->SaveCmd->Execute();
               saveAs.clear();
               EXPECT_EQ(Messages.size(), 2);
               EXPECT_FALSE(designer->Modified());
               EXPECT_EQ(designer->Report()->FileName(), copy);
               designer->Close();
             }},
            ClosePreview()});
    ASSERT_EQ(::chmod(locked.constData(), c.Folder ? 0700 : 0644), 0);
    EXPECT_EQ(testsupport::ReadAll(Template()), templateBytes);
    const std::map<std::string, std::string> kept = Objects(copy);
    const std::map<std::string, std::string> before = Objects(Template());
    EXPECT_EQ(kept.size(), before.size());
    EXPECT_NE(kept, before);
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
      EXPECT_FALSE(f.contains(QStringLiteral("partial"))) << f.toStdString();
  }
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// The report frees a designer left open on it: the program ends cleanly.
TEST_F(PreviewDesigner, AModelessDesignerOfTheReportGoesWithTheProgram) {
  StartProgram();
  ASSERT_TRUE(form->rptReport1->LoadFromFile(Template(), true));
  form->rptReport1->DesignReport(false);
  for (int i = 0; i < 3; ++i) apptest::App()->ProcessMessages();
  TrptDesignerForm* designer = OpenDesigner();
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->Report(), form->rptReport1);
  form.reset();
  apptest::App()->ProcessMessages();
  EXPECT_EQ(OpenDesigner(), nullptr);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
