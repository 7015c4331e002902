// A user opens the report's template from the preview ("Show template"),
// changes the text of one line in the text editor, saves with Ctrl+S and
// closes the designer. The template on disk differs from the one the
// program shipped in that line's text and the time of the last change
// only: the program's own settings of the run (its file cache, the
// preview's buttons), the data page the designer works with and the
// places the designer gave the bands on its page are not written into it.
// "Report" then shows the changed line, and "Export to PDF" prints it.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include "platform/ui/memo.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/window/designerform.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "tests/app/userrescue.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

using UserKeepsTheTemplate = UserSession;

// Every attribute of a template as "element path: name=value" lines, the
// path made of the elements' names (their Name attribute where they have
// one), so two templates compare line by line.
QSet<QString> TemplateLines(const QString& file) {
  QFile f(file);
  QSet<QString> lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  QXmlStreamReader xml(&f);
  QStringList path;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString name = xml.attributes().value(QLatin1String("Name")).toString();
      path << (name.isEmpty() ? xml.name().toString() : xml.name().toString() + u'.' + name);
      const QString at = path.join(u'/');
      lines << at;
      for (const QXmlStreamAttribute& a : xml.attributes())
        lines << at + QStringLiteral(": ") + a.name().toString() + u'=' + a.value().toString();
    } else if (xml.isEndElement()) {
      path.removeLast();
    }
  }
  EXPECT_FALSE(xml.hasError()) << file.toStdString() << ": " << xml.errorString().toStdString();
  return lines;
}

QString Joined(QSet<QString> lines) {
  QStringList sorted(lines.begin(), lines.end());
  sorted.sort();
  return sorted.join(u'\n');
}

TEST_F(UserKeepsTheTemplate, OnlyTheChangedLineDiffersAfterASave) {
  const QString templ = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  const QString shipped = dir.filePath(QStringLiteral("shipped.re3"));
  ASSERT_TRUE(QFile::copy(templ, shipped));
  QString changed, previewText;
  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             rpt::TrptMemoView* line = FindMemo(d->Page(), QStringLiteral("Grain moisture meter"));
             ASSERT_NE(line, nullptr);
             DoubleClickOn(Surface(d), At(d, double(line->AbsLeft()) + 20,
                                          double(line->AbsTop()) + double(line->Height()) / 2));
           }},
          {"the text editor", [] { return Shown<rpt::TrptMemoEditorForm>() != nullptr; },
           [] {
             auto* editor = Shown<rpt::TrptMemoEditorForm>();
             QWidget* memo = editor->Memo->Widget();
             Keys(memo, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(memo, QStringLiteral("Moisture meter of the north barn"));
             ClickOn(editor->OkB->Widget());
           }},
          {"the text editor closed",
           [] { return !Shown<rpt::TrptMemoEditorForm>() && DesignerOnTop(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             rpt::TrptMemoView* line = FindMemo(d->Page(), QStringLiteral("Moisture meter"));
             changed = line ? line->Name() : QString();
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
          {"the designer closed", [] { return !OpenDesigner() && ReadyPreview(); },
           [] { Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape); }},
          {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
           [] { ClickOn(Main()->btnRaport->Widget()); }},
          {"the new preview", [] { return ReadyPreview() != nullptr; },
           [&] {
             rpt::TrptMemoView* line =
                 FindMemo(Main()->rptReport1, QStringLiteral("Moisture meter of the north barn"));
             previewText = line ? line->Text().trimmed() : QString();
             Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape);
           }},
      });
  AppendSteps(session, ThePDF("kept.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;
  ASSERT_EQ(changed, QStringLiteral("Memo2"));
  EXPECT_EQ(previewText, QStringLiteral("Moisture meter of the north barn"));

  // The saved template against the shipped one: the changed line's text
  // and the time of the last change, nothing else.
  const QSet<QString> before = TemplateLines(shipped), after = TemplateLines(templ);
  ASSERT_FALSE(before.isEmpty());
  const QString memo = QStringLiteral(
      "TrptReport/TrptReportPage.Page1/TrptReportTitle.ReportTitle1/"
      "TrptMemoView.Memo2: Text=");
  const QString lastChange = QStringLiteral("TrptReport: ReportOptions.LastChange=");
  QSet<QString> gone = before - after, added = after - before;
  const auto drop = [](QSet<QString>& lines, const QString& prefix) {
    int n = 0;
    for (auto i = lines.begin(); i != lines.end();)
      if (i->startsWith(prefix)) {
        i = lines.erase(i);
        ++n;
      } else {
        ++i;
      }
    return n;
  };
  EXPECT_EQ(drop(gone, memo + QStringLiteral("Grain moisture meter")), 1);
  EXPECT_EQ(drop(added, memo + QStringLiteral("Moisture meter of the north barn")), 1);
  drop(gone, lastChange);
  drop(added, lastChange);
  EXPECT_TRUE(gone.isEmpty()) << "left out of the saved template:\n" << Joined(gone).toStdString();
  EXPECT_TRUE(added.isEmpty()) << "added to the saved template:\n" << Joined(added).toStdString();

  // The PDF prints the changed line.
  const auto text = testsupport::RunTool(
      QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("kept.pdf")), QStringLiteral("-")});
  EXPECT_TRUE(text.out.contains(QLatin1String("Moisture meter of the north barn")))
      << text.out.toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
