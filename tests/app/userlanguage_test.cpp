// A user switches the program through its six languages and back by
// picking each flag from the language box's list. After every switch each
// button whose caption its action gives ("Chart", "Edit sample name",
// "Delete object", ...) shows its action's text in the language picked,
// English included on the way back.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <map>

#include "localisation/langcontrols.h"
#include "localisation/langdata.h"
#include "localisation/langfile.h"
#include "platform/ui/actnlist.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;

// The shipped language files in the order the flag box lists them after
// English.
const char* const kFiles[] = {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng",
                              "lang5_ru.lng"};

// Puts the language files beside the program's other files in the test's folder, where the test
// later reads them again to work out the captions it expects.
class UserSwitchesLanguages : public UserSession {
 protected:
  // The base set-up runs first because the copies go into its folder. A failed copy is a fatal
  // failure, so the test body does not run.
  void SetUp() override {
    UserSession::SetUp();
    for (const char* file : kFiles)
      ASSERT_TRUE(QFile::copy(
          SourceDir() + QStringLiteral("/resources/languages/") + QString::fromLatin1(file),
          dir.filePath(QString::fromLatin1(file))))
          << file;
  }
};

// Control name -> action name, for the main window's controls an action
// gives their caption.
using Shown = std::map<QString, QString>;

// Walks the main window's components and keeps the controls that have an action; the cast yields
// null for components that are not controls, which skips them. The window must exist.
std::map<QString, QString> ActionOfEachButton() {
  std::map<QString, QString> actions;
  app::TVudeZezADIzor* form = app::VudeZezADIzor;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<ui::TControl*>(form->Components(i));
        control && control->Action())
      actions[control->Name()] = control->Action()->Name();
  return actions;
}

// The cast result is used unchecked because the names come from ActionOfEachButton, which kept
// controls only.
Shown Captions() {
  Shown shown;
  for (const auto& [control, action] : ActionOfEachButton())
    shown[control] =
        dynamic_cast<ui::TControl*>(app::VudeZezADIzor->FindComponent(control))->Caption();
  return shown;
}

QComboBox* LanguageBox() {
  return qobject_cast<QComboBox*>(app::VudeZezADIzor->LangFlagsCombo1->Widget());
}

bool ListShown() {
  QComboBox* box = LanguageBox();
  return box && box->view()->isVisible();
}

TEST_F(UserSwitchesLanguages, EveryButtonFollowsEverySwitchBothWays) {
  // Row 0 is English and row n is kFiles[n - 1]. No two neighbours are equal, so waiting for the
  // picked row cannot be met by the row of the previous switch.
  const int order[] = {1, 2, 3, 4, 5, 0, 5, 4, 3, 2, 1, 0};
  std::vector<Shown> shown;
  Shown english;
  std::map<QString, QString> actions;

  std::vector<UserStep> session{
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [&] {
         // Taken before the first switch: English has no file in kFiles, so these captions are the
         // reference for row 0 and for texts a file leaves untranslated.
         english = Captions();
         actions = ActionOfEachButton();
         ClickOn(LanguageBox());
       }},
  };
  for (size_t i = 0; i < std::size(order); ++i) {
    const int index = order[i];
    const bool last = i + 1 == std::size(order);
    session.push_back({"the language list", [] { return ListShown(); },
                       [index] {
                         // The row is scrolled into view first, since a click at its rectangle
                         // only lands when that lies inside the viewport, whose coordinates
                         // visualRect uses.
                         QAbstractItemView* view = LanguageBox()->view();
                         const QModelIndex item = view->model()->index(index, 0);
                         view->scrollTo(item);
                         ClickOn(view->viewport(), view->visualRect(item).center());
                       }});
    session.push_back({"the language picked",
                       [index] {
                         // The index alone is not enough: the captions are read only once the list
                         // has closed and the program is idle.
                         return Idle() && !ListShown() &&
                                Main()->LangFlagsCombo1->ItemIndex() == index;
                       },
                       [&shown, last] {
                         // One entry per switch, so shown[i] belongs to order[i]. Every switch but
                         // the last reopens the list, which the next step waits for.
                         shown.push_back(Captions());
                         if (last)
                           Main()->Widget()->close();
                         else
                           ClickOn(LanguageBox());
                       }});
  }
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  // Guards the indexing below, where shown and order are read in step.
  ASSERT_EQ(shown.size(), std::size(order));
  ASSERT_EQ(english.at(QStringLiteral("UxBitBtn1")), QStringLiteral("Chart"));
  // The first switch, to Polish, changed the button's word.
  EXPECT_NE(shown[0].at(QStringLiteral("UxBitBtn1")), QStringLiteral("Chart"));
  // Keeps the comparison from passing on an almost empty set of buttons.
  EXPECT_GE(actions.size(), 4u);
  for (size_t i = 0; i < shown.size(); ++i) {
    const int index = order[i];
    // Starts from English and overwrites what the file translates. For i = 6 the index is 5, so
    // kFiles[4], "lang5_ru.lng", is read; for index 0 nothing is overwritten.
    Shown expected = english;
    if (index > 0) {
      const localisation::TLanguageFileData file = localisation::LoadLanguageFileData(
          dir.filePath(QString::fromLatin1(kFiles[index - 1])),
          QString::fromLatin1(localisation::DefaultLangFileSignature), QString(), QString());
      // Lines are matched by the action's name, not the button's, so buttons sharing an action
      // expect the same text. Empty translations are passed over, and a later matching line
      // replaces an earlier one.
      for (const auto& [control, action] : actions)
        for (const localisation::TFullStructLine& l : file.Properties)
          if (l.CompName == action && l.PropertyID == 0 && l.ItemAddr.isEmpty() &&
              !l.Translation.isEmpty())
            expected[control] = localisation::Unescaped(l.Translation);
    }
    for (const auto& [control, text] : expected)
      EXPECT_EQ(shown[i].at(control).toStdString(), text.toStdString())
          << "switch " << i << " to language " << index << ": " << control.toStdString();
  }
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
