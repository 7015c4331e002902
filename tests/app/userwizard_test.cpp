// A user makes a new report in the designer: from the preview's "Show
// template", File "New...", the standard report wizard over the results
// (every field, grouped by object, tabular); "Preview" shows the ticked
// object's group with its result below the captions, and closing the
// designer without saving keeps the template as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listview.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/window/designerform.h"
#include "report/designer/wizards/newitem.h"
#include "report/designer/wizards/stdwizardform.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "tests/app/usersession.h"
#include "tests/report/engine/enginetesting.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;
using rpt::TrptPreviewForm;

using UserMakesANewReport = UserSession;

// The preview the designer's "Preview" runs: modal, over the designer.
TrptPreviewForm* DesignerPreview() {
  // Only the modal window is of interest: the program's own preview is open as well, behind the
  // designer, and must not be matched.
  QWidget* modal = QApplication::activeModalWidget();
  // A form counts only once its run is over and it has at least one page, so the step that reads
  // the pages never meets a half-made report.
  for (int i = 0; i < ui::Screen->FormCount() && modal; ++i)
    if (auto* p = dynamic_cast<TrptPreviewForm*>(ui::Screen->Forms(i));
        p && p->Widget() == modal && !p->Preview()->Running() && p->Preview()->PageCount() > 0)
      return p;
  return nullptr;
}

// The steps only collect texts and flags while the windows are open; the expectations on them
// follow after Run, when the program is back out of the designer.
TEST_F(UserMakesANewReport, MakesAGroupedReportWithTheStandardWizard) {
  QStringList groups, rows, captions, footers;
  QString stamp;
  bool replaced = false;
  const QString templ = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  // Gives an empty array when the file cannot be opened. Two failed reads would compare equal,
  // which is why the first result is checked for being non-empty before the comparison.
  const auto read = [&templ] {
    QFile f(templ);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // Taken before the session starts, so it holds the template as it was before the designer opened
  // it.
  const QByteArray original = read();

  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          // File, "New...".
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [] { OpenDesigner()->NewItemCmd->Execute(); }},
          {"the new-item dialog", [] { return Shown<rpt::TrptNewItemForm>() != nullptr; },
           [] {
             rpt::TrptNewItemForm* form = Shown<rpt::TrptNewItemForm>();
             form->Widget()->grab().save(QStringLiteral("pictures/app_new_item.png"));
             ui::TListView* items = form->ItemsLV;
             for (int i = 0; i < items->Count(); ++i)
               if (items->Item(i)->Caption() == QStringLiteral("Standard Report Wizard"))
                 items->SetSelected(items->Item(i));
             // Without a selected item OK would have no wizard to start, and the next step would
             // wait in vain.
             ASSERT_NE(items->Selected(), nullptr);
             ClickOn(form->OkB->Widget());
           }},
          {"the wizard", [] { return Shown<rpt::TrptStdWizardForm>() != nullptr; },
           [] {
             rpt::TrptStdWizardForm* w = Shown<rpt::TrptStdWizardForm>();
             // Looked up by name, as the position depends on which datasets the report offers. A
             // missing name gives a negative index, and the message then lists the names that are
             // there.
             const int results = w->DatasetsCB->IndexOf(QStringLiteral("rptDBWyniki"));
             ASSERT_GE(results, 0) << w->DatasetsCB->Items().join(u',').toStdString();
             w->DatasetsCB->Select(results);
             // The clicks follow the wizard's pages in order: dataset, fields, groups, layout.
             // Each page's choice has to be made before "Next" leaves it.
             ClickOn(w->NextB->Widget());
             ClickOn(w->AddAllFieldsB->Widget());
             ClickOn(w->NextB->Widget());
             const int object = w->AvailableFieldsLB->Items()->IndexOf(QStringLiteral("IDOB"));
             ASSERT_GE(object, 0);
             // The group button works on the selected field, so the selection comes first.
             w->AvailableFieldsLB->SetItemIndex(object);
             ClickOn(w->AddGroupB->Widget());
             ClickOn(w->NextB->Widget());
             ClickOn(w->TabularRB->Widget());
             w->Widget()->grab().save(QStringLiteral("pictures/app_wizard_layout.png"));
             ClickOn(w->FinishB->Widget());
           }},
          // "Preview" (Ctrl+P) on the new report.
          {"the new report", [] { return DesignerOnTop() && !Shown<rpt::TrptStdWizardForm>(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             // An object of the wizard's grouped report, looked for before the preview opens. It
             // shows that the new report has taken the template's place in the designer.
             replaced = d->Report()->FindObject(QStringLiteral("GroupHeader1")) != nullptr;
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_wizard_report.png"));
             Keys(Surface(d), Qt::Key_P, Qt::ControlModifier);
           }},
          {"the new report's preview", [] { return DesignerPreview() != nullptr; },
           [&] {
             TrptPreviewForm* p = DesignerPreview();
             p->Widget()->grab().save(QStringLiteral("pictures/app_wizard_preview.png"));
             auto* pages = dynamic_cast<rpt::TrptPreviewPages*>(Main()->rptReport1->PreviewPages());
             for (int i = 0; pages && i < pages->Count(); ++i)
               for (const testsupport::OutBand& b : testsupport::ReadPage(pages, i)) {
                 if (b.Kind == "TrptGroupHeader") groups << b.Text.simplified();
                 if (b.Kind == "TrptMasterData") rows << b.Text.simplified();
                 if (b.Kind == "TrptPageHeader") captions << b.Text.simplified();
                 if (b.Kind == "TrptPageFooter") footers << b.Text.simplified();
               }
             // The date and time the run started, as the settings in force
             // write them.
             const rpt::TrptCustomEngine* engine = Main()->rptReport1->Engine();
             // Built from the engine's own start and not from the current clock, so a minute that
             // passes during the session does not make the footer differ.
             stamp = rtl::DateToStr(engine->StartDate) + QLatin1Char(' ') +
                     rtl::FormatDateTime(rtl::FormatSettings().ShortTimeFormat, engine->StartTime);
             Keys(p->Preview()->Widget(), Qt::Key_Escape);
           }},
          {"the designer again", [] { return DesignerOnTop(); },
           [] { Keys(Surface(OpenDesigner()), Qt::Key_X, Qt::AltModifier); }},
          // The new report is not kept.
          {"the save question",
           [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
           [] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             // Answering "No" is what the comparison of the template's bytes depends on.
             ClickOn(box->button(QMessageBox::No));
           }},
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  // A session that stopped early leaves the lists empty, and the checks below would only add
  // noise.
  if (!Run(steps)) return;
  EXPECT_TRUE(replaced);
  ASSERT_FALSE(original.isEmpty());
  EXPECT_EQ(read(), original);
  // One object ticked: its group, with its result below the captions.
  ASSERT_EQ(groups.size(), 1) << groups.join(u'|').toStdString();
  ASSERT_EQ(rows.size(), 1) << rows.join(u'|').toStdString();
  // Accepts a point or a comma, as the decimal sign depends on the settings: "17.3" and "13,8"
  // both match. The word bounds keep longer numbers such as "117.3" or "17.35" out.
  static const QRegularExpression moisture(QStringLiteral(R"re(\b(17|13)[.,][38]\b)re"));
  EXPECT_TRUE(rows[0].contains(moisture)) << rows[0].toStdString();
  ASSERT_FALSE(captions.isEmpty());
  EXPECT_TRUE(captions[0].contains(QStringLiteral("DANE1"))) << captions[0].toStdString();
  // The page footer reads the date and the time, not their numbers of days.
  ASSERT_FALSE(footers.isEmpty());
  EXPECT_TRUE(footers[0].startsWith(stamp))
      << footers[0].toStdString() << " / " << stamp.toStdString();
  // A raw day count such as 45292 has five digits in a row, while a written year has only four.
  EXPECT_FALSE(footers[0].contains(QRegularExpression(QStringLiteral("\\d{5}"))))
      << footers[0].toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
