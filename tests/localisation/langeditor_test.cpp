// The translation editor over a real engine, a real window and language
// files in a temporary folder: editing a language through the editor's
// controls, making a new one, and the read and save failures.
#include "localisation/langeditor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "localisation/langclient.h"
#include "localisation/langcontrols.h"
#include "localisation/lexicon.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/formloader.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "tests/platform/ui/uitest.h"

using namespace localisation;

namespace {

// Drives the editor from inside its own modal loop. A test queues its steps with WhenModal and
// then calls EditorExecute, which runs them and returns once a step has finished or closed the
// window, so a queued step has to end that way. The fixture supplies the window, the engine and a
// Polish file, and puts hooks in place of message boxes, beeps and file dialogs so that nothing
// waits for a user. Results are checked on the controls, then in the saved file, and in some tests
// on the window after the engine has rebuilt its language list.
const char kWindow[] = R"(object MainWin: TForm
  Caption = 'Grain meter'
  object LangKitEngine1: TLangKitEngine
    DesignLangISOCode = 'en - English'
    DesignLanguageName = 'English'
    DefaultLanguage = 'English'
    LangSubdirectory = '%1'
  end
  object LangKitClient1: TLangKitClient
    LangKitEngine = LangKitEngine1
    InitAfterCreateForm = True
  end
  object Label1: TLabel
    Caption = 'Temperature'
  end
  object Label2: TLabel
    Top = 20
    Caption = 'Moisture'
  end
  object Button1: TButton
    Top = 40
    Caption = 'Download'
  end
end
)";

// Polish translates the window's caption, both labels and item 1 of the
// lexicon; the button stays untranslated.
void WritePolish(const QString& path) {
  TComponentStructure st;
  auto add = [&](const char* comp, const char* owner, const QString& text) {
    TFullStructLine f;
    f.CompName = QString::fromLatin1(comp);
    f.OwnerName = QString::fromLatin1(owner);
    // Structure lines hold their text escaped, so it is converted before it is stored.
    f.Translation = Escaped(text);
    f.Descent = DescentLoaded;
    f.Changeable = StatusTranslated;
    st.AddLine(f);
  };
  // The window itself has no owner, while its labels name it as theirs.
  add("MainWin", "", QStringLiteral("Miernik ziarna"));
  add("Label1", "MainWin", QStringLiteral("Temperatura"));
  add("Label2", "MainWin", QStringLiteral("Wilgotność"));
  TLexiconData lex;
  lex.NewLexicon(QStringLiteral("MainWin.Lexicon1"));
  lex.WriteItem(QStringLiteral("MainWin.Lexicon1"), 1, QStringLiteral("Pszenica"), DescentLoaded);
  // The source only points to the two stores, so both must live until the file is saved.
  TLanguageFileSource src{
      QStringLiteral("Polski"),         QStringLiteral("pl"), QString(), &st, &lex,
      QStringLiteral("LangKitEngine1"), QByteArray()};
  SaveLanguageFile(src, QStringLiteral("LANGUAGE_FILE"), path, TLFEncoding::UTF8);
}

// Runs `step` once the editor's modal loop is running.
void WhenModal(std::function<void()> step) {
  // A zero timer fires only when an event loop runs, so the step waits for the one inside
  // EditorExecute. It has to be queued before that call.
  QTimer::singleShot(0, [step = std::move(step)] { ui::SafeCall(step); });
}

class LangEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // KORVI_SOURCE_DIR must be set in the environment of the test run; the form files are looked
    // up below it.
    qputenv("KORVI_FORMS_DIR", qgetenv("KORVI_SOURCE_DIR") + "/resources/forms");
    uitest::App();
    // The window text names the engine and client classes, so they are registered before it is
    // loaded.
    RegisterLangKitClasses();
    ASSERT_TRUE(Dir.isValid());
    WritePolish(Dir.filePath(QStringLiteral("pl.lng")));
    Main.reset(new ui::TForm(nullptr));
    // The folder's path takes the place of %1 in LangSubdirectory, which makes the engine read and
    // write its files there.
    ui::LoadFormText(Main.get(), QString::fromUtf8(kWindow).arg(Dir.path()),
                     QStringLiteral("main"));
    // The window owns the engine, so this pointer is good only until Main is reset.
    Engine = dynamic_cast<TLangKitEngine*>(Main->FindComponent(QStringLiteral("LangKitEngine1")));
    ASSERT_NE(Engine, nullptr);
    auto* lex = new TDesignedLexicon(Main.get());  // owned by the window
    // Together with the window's name this gives "MainWin.Lexicon1", the list name WritePolish
    // uses. Its items are numbered from 0.
    lex->SetName(QStringLiteral("Lexicon1"));
    lex->SetItems({QStringLiteral("Wheat"), QStringLiteral("Barley"), QStringLiteral("Rye")});
    lex->SetLangKitEngine(Engine);
    Main->EnsureCreated();
    Engine->RebuildLanguageList();
    Messages.clear();
    // The hooks go in last, so only what the test itself causes is recorded. Every question is
    // answered with Yes.
    OldMsg =
        ui::SetMessageDlgHook([this](const rtl::String& m, ui::TMsgDlgType, ui::TMsgDlgButtons) {
          Messages.append(m);
          return ui::mrYes;
        });
    OldBeep = ui::SetBeepHook([this] { ++Beeps; });
  }

  void TearDown() override {
    // The message and beep hooks capture this fixture and must be gone before it is. The editor
    // goes before the window because it works with the engine the window owns.
    ui::SetMessageDlgHook(OldMsg);
    ui::SetBeepHook(OldBeep);
    ui::SetFileDialogHook({});
    Editor.reset();
    Main.reset();
  }

  TLanguageEditor* NewEditor() {
    // A second call destroys the editor made before, so pointers to that one must not be used any
    // more.
    Editor.reset(new TLanguageEditor(nullptr, Engine));
    return Editor.get();
  }

  QTableWidget* Table() const {
    return qobject_cast<QTableWidget*>(Editor->LangListEditor->Widget());
  }
  int RowNamed(const QString& name) const {
    for (int r = 0; r < Editor->RowCount(); ++r)
      if (Editor->RowName(r) == name) return r;
    return -1;
  }
  void SelectObject(const QString& name) {
    // An ASSERT_ that fails here leaves only this helper, and the calling step goes on.
    const int i = Editor->ObjectCombo->IndexOf(name);
    ASSERT_GE(i, 0) << name.toStdString();
    Editor->ObjectCombo->Select(i);
  }
  // Types `text` into row `row` as a user does: F2 opens the cell, the
  // text replaces what is there, Enter closes it.
  void TypeInto(int row, const QString& text) {
    QTableWidget* t = Table();
    // Row 0 of the table is the heading, so editor row n is table row n + 1. Column 0 holds the
    // name and column 1 the text.
    t->setCurrentCell(row + 1, 1);
    t->setFocus();
    QTest::keyClick(t, Qt::Key_F2);
    ASSERT_TRUE(Editor->EditorOpened());
    QLineEdit* editor = nullptr;
    // The table may still have hidden line edits among its children, so those are passed over.
    for (QLineEdit* e : t->findChildren<QLineEdit*>())
      if (!e->isHidden()) editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Letters such as Ż have no plain key of their own, so the character travels as the text of
    // the key event.
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view closes its editor once the key has been handled.
    QCoreApplication::processEvents();
    ASSERT_FALSE(Editor->EditorOpened());
  }
  void ClickName(int row) {
    QTableWidget* t = Table();
    // The item's rectangle is given in viewport coordinates, so the click goes to the viewport and
    // not to the table.
    const QRect r = t->visualItemRect(t->item(row + 1, 0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
  }
  QString Caption(const char* name) {
    // The name must be that of a control in the window, as the cast result is used unchecked.
    return dynamic_cast<ui::TControl*>(Main->FindComponent(QString::fromLatin1(name)))->Caption();
  }
  TLanguageFileData ReadBack(const QString& file) {
    // The file is read from disk again, so the checks see what was saved and not what the editor
    // or engine still holds.
    return LoadLanguageFileData(Dir.filePath(file), QStringLiteral("LANGUAGE_FILE"), QString(),
                                Engine->OwnTextsLexiconName());
  }
  // Returns the first line of the component, or null if it has none. The pointer leads into `d`
  // and is good only as long as `d` is.
  static const TFullStructLine* Line(const TLanguageFileData& d, const char* comp) {
    for (const TFullStructLine& l : d.Properties)
      if (l.CompName == QLatin1String(comp)) return &l;
    return nullptr;
  }

  // Declared first and so destroyed last, after the window and the editor that use files in it.
  QTemporaryDir Dir;
  std::unique_ptr<ui::TForm> Main;
  std::unique_ptr<TLanguageEditor, ui::TFormDeleter> Editor;
  TLangKitEngine* Engine = nullptr;
  QStringList Messages;
  int Beeps = 0;
  ui::TMessageDlgHook OldMsg;
  ui::TBeepHook OldBeep;
};

TEST_F(LangEditorTest, EditsALanguageThroughItsControlsAndSavesIt) {
  TLanguageEditor* ed = NewEditor();
  WhenModal([&] {
    // The only editable language is chosen as the window shows.
    EXPECT_EQ(ed->LangCombo->SelectedText(), QStringLiteral("Polski"));
    EXPECT_FALSE(ed->LangCombo->Enabled());
    EXPECT_EQ(ed->ISOCombo->SelectedText(), QStringLiteral("pl - Polish"));
    EXPECT_EQ(ed->Caption(), QStringLiteral("Language Editor"));
    EXPECT_EQ(ed->LangLabel->Caption(), QStringLiteral("Language:"));
    EXPECT_EQ(ed->GroupCombo->Items(),
              (QStringList{QStringLiteral("MainWin"), QStringLiteral("MainWin.Lexicon1")}));
    // The names are sorted, so the editor opens on Button1 and not on the first control of the
    // window.
    EXPECT_EQ(ed->ObjectCombo->Items(),
              (QStringList{QStringLiteral("Button1"), QStringLiteral("Label1"),
                           QStringLiteral("Label2"), QStringLiteral("MainWin")}));
    EXPECT_EQ(ed->LItem->Caption(), QStringLiteral("1 / 4"));
    // The untranslated button shows its design text, inherited unchanged.
    EXPECT_EQ(ed->RowText(0), QStringLiteral("Download"));
    // The colour tells a row's state. This one marks an inherited text; further down come the
    // colours for translated, set to untranslated and emptied.
    EXPECT_EQ(ed->RowColor(0), (TRowColor{248, 241, 3}));
    EXPECT_EQ(ed->RowHint(0), QStringLiteral("Internal language"));

    SelectObject(QStringLiteral("Label1"));
    EXPECT_EQ(ed->LItem->Caption(), QStringLiteral("2 / 4"));
    const int caption = RowNamed(QStringLiteral("Caption"));
    ASSERT_GE(caption, 0);
    EXPECT_EQ(ed->RowText(caption), QStringLiteral("Temperatura"));
    EXPECT_EQ(ed->LRefText->Caption(), QStringLiteral("Temperature"));
    TypeInto(caption, QStringLiteral("Temperatura ziarna"));
    EXPECT_EQ(ed->RowText(caption), QStringLiteral("Temperatura ziarna"));
    EXPECT_EQ(ed->RowColor(caption), (TRowColor{34, 233, 0}));
    EXPECT_TRUE(ed->LangModify);

    // Label2 is made untranslated with a click on its name.
    QTest::mouseClick(ed->IRight->Widget(), Qt::LeftButton);
    EXPECT_EQ(ed->ObjectCombo->SelectedText(), QStringLiteral("Label2"));
    // The click switches the row's translation off, and the design text takes its place.
    ClickName(0);
    EXPECT_FALSE(ed->RowTranslated(0));
    EXPECT_EQ(ed->RowText(0), QStringLiteral("Moisture"));
    EXPECT_EQ(ed->RowColor(0), (TRowColor{249, 198, 175}));

    // The lexicon: item 2 translated, item 1 emptied.
    ed->GroupCombo->Select(1);
    // A lexicon has no objects to choose from, so the list is disabled and the counter shows no
    // position.
    EXPECT_FALSE(ed->ObjectCombo->Enabled());
    EXPECT_EQ(ed->LItem->Caption(), QStringLiteral("-/-"));
    ASSERT_EQ(ed->RowCount(), 3);
    EXPECT_EQ(ed->RowName(2), QStringLiteral("Item[2]"));
    EXPECT_EQ(ed->RowText(1), QStringLiteral("Pszenica"));
    TypeInto(2, QStringLiteral("Żyto"));
    // Sets the text directly, without opening the cell. Emptying item 1 drops it from the saved
    // file, as the check of the items below shows.
    ed->EditRow(1, QString());
    EXPECT_EQ(ed->RowColor(1), (TRowColor{202, 34, 34}));

    QTest::mouseClick(ed->FinishBtn->Widget(), Qt::LeftButton);
  });
  // The result is the name of the saved language, or an empty string when nothing was saved.
  EXPECT_EQ(ed->EditorExecute(1), QStringLiteral("Polski"));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();

  const TLanguageFileData saved = ReadBack(QStringLiteral("pl.lng"));
  EXPECT_EQ(saved.Ids.Name, QStringLiteral("Polski"));
  EXPECT_EQ(saved.Ids.Code, QStringLiteral("pl"));
  ASSERT_NE(Line(saved, "Label1"), nullptr);
  EXPECT_EQ(Line(saved, "Label1")->Translation, QStringLiteral("Temperatura ziarna"));
  ASSERT_NE(Line(saved, "Label2"), nullptr);
  // A row switched off by hand keeps its line, only without the translated bit. Button1 was merely
  // inherited and gets no line at all.
  EXPECT_EQ(Line(saved, "Label2")->Changeable & StatusTranslated, 0);
  EXPECT_EQ(Line(saved, "Button1"), nullptr);
  ASSERT_NE(Line(saved, "MainWin"), nullptr);
  EXPECT_EQ(Line(saved, "MainWin")->Translation, QStringLiteral("Miernik ziarna"));
  QStringList items;
  for (const TLangFileItem& i : saved.Items)
    items.append(QString::number(i.Number) + u'=' + Unescaped(i.Text));
  // Item 0 was only inherited and item 1 was emptied, so item 2 alone is written.
  EXPECT_EQ(items, QStringList{QStringLiteral("2=Żyto")});

  // The window follows the saved file.
  Engine->RebuildLanguageList();
  // The list was rebuilt first so that the engine takes in the changed file. Label2 then shows its
  // design text again.
  EXPECT_EQ(Engine->Translate(QStringLiteral("Polski")), QStringLiteral("Polski"));
  EXPECT_EQ(Caption("Label1"), QStringLiteral("Temperatura ziarna"));
  EXPECT_EQ(Caption("Label2"), QStringLiteral("Moisture"));
  EXPECT_EQ(Main->Caption(), QStringLiteral("Miernik ziarna"));
}

TEST_F(LangEditorTest, CreatesANewLanguageFromTheDesignLanguage) {
  TLanguageEditor* ed = NewEditor();
  ui::SetFileDialogHook([](ui::TFileDialog& d) {
    // The user names a file elsewhere; only its name counts.
    d.SetFileName(QStringLiteral("/nowhere/Cestina.txt"));
    return true;
  });
  WhenModal([&] {
    ed->LangCombo->Select(ed->LangCombo->IndexOf(QStringLiteral("English")));
    // Choosing the design language as the starting point means a new language, so a name is asked
    // for.
    EXPECT_EQ(ed->LangLabel->Caption(), QStringLiteral("New language name:"));
    ASSERT_TRUE(ed->LangEdit->Visible());
    // A listed name is refused.
    ed->LangEdit->SetText(QStringLiteral("Polski"));
    EXPECT_TRUE(ed->AddLangButton->Visible());
    QTest::mouseClick(ed->AddLangButton->Widget(), Qt::LeftButton);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Polski already exists! Enter another name.")});
    // The groups stay locked until a name has been accepted.
    EXPECT_FALSE(ed->GroupCombo->Enabled());
    // The code list proposes the name.
    ed->LangEdit->SetText(QString());
    ed->ISOCombo->Select(ed->ISOCombo->IndexOf(QStringLiteral("cs - Czech")));
    EXPECT_EQ(ed->LangEdit->Text(), QStringLiteral("Czech"));
    QTest::mouseClick(ed->AddLangButton->Widget(), Qt::LeftButton);
    // The folder is dropped and .txt becomes .lng, so the file ends up among the engine's own
    // language files.
    EXPECT_EQ(ed->NewLangFile, QStringLiteral("Cestina.lng"));
    ASSERT_TRUE(ed->GroupCombo->Enabled());
    SelectObject(QStringLiteral("Label1"));
    TypeInto(0, QStringLiteral("Teplota"));
    QTest::mouseClick(ed->FinishBtn->Widget(), Qt::LeftButton);
  });
  EXPECT_EQ(ed->EditorExecute(0), QStringLiteral("Czech"));

  const TLanguageFileData saved = ReadBack(QStringLiteral("Cestina.lng"));
  EXPECT_EQ(saved.Ids.Name, QStringLiteral("Czech"));
  EXPECT_EQ(saved.Ids.Code, QStringLiteral("cs"));
  // Only the edited caption is written; whatever is still inherited from the design language stays
  // out of the file.
  ASSERT_EQ(saved.Properties.size(), 1u);
  EXPECT_EQ(saved.Properties[0].Translation, QStringLiteral("Teplota"));
  Engine->RebuildLanguageList();
  // A language can be chosen by its code as well as by its name, once the rebuilt list contains
  // the new file.
  Engine->Translate(QStringLiteral("cs"));
  EXPECT_EQ(Caption("Label1"), QStringLiteral("Teplota"));
  EXPECT_EQ(Caption("Label2"), QStringLiteral("Moisture"));
}

TEST_F(LangEditorTest, SearchFindsRowTextsAndSourceTexts) {
  TLanguageEditor* ed = NewEditor();
  WhenModal([&] {
    SelectObject(QStringLiteral("Label1"));
    ed->FindEdit->SetText(QStringLiteral("ziarn"));
    // Not on this page of Label1: a beep.
    QTest::keyClick(ed->FindEdit->Widget(), Qt::Key_Return);
    EXPECT_EQ(Beeps, 1);
    SelectObject(QStringLiteral("MainWin"));
    QTest::keyClick(ed->FindEdit->Widget(), Qt::Key_Return);
    EXPECT_EQ(Beeps, 1);
    // The caption "Miernik ziarna" contains the text, so its row is selected and its cell opened
    // without another beep.
    EXPECT_EQ(ed->SelectedRow, 0);
    EXPECT_TRUE(ed->EditorOpened());
    // The source text only with Ctrl.
    ed->FindEdit->SetText(QStringLiteral("GRAIN"));
    // "GRAIN" occurs only in the design text "Grain meter", and case does not matter. The search
    // therefore fails until source texts are included.
    EXPECT_FALSE(ed->Search({seItem}));
    EXPECT_TRUE(ed->Search({seItem, seSource}));
    // Shift+Next moves on to a page with something left to translate.
    ed->MoveObject(-1, true);
    // Going back from MainWin, both labels are passed over because they are translated.
    EXPECT_EQ(ed->ObjectCombo->SelectedText(), QStringLiteral("Button1"));
    // Going forward, the labels and MainWin are passed over again, and the move carries on into
    // the next group.
    ed->MoveObject(1, true);
    EXPECT_EQ(ed->GroupCombo->ItemIndex(), 1);  // the lexicon's items are inherited
    EXPECT_TRUE(Messages.isEmpty());
    ed->MoveObject(1, true);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Not found any untranslated object.")});
    // When nothing is left to translate, the message appears and the page stays where it was.
    EXPECT_EQ(ed->GroupCombo->ItemIndex(), 1);
    ed->Close();
  });
  EXPECT_EQ(ed->EditorExecute(1), QString());
}

TEST_F(LangEditorTest, KeysToggleMoveAndSearchAndTheFlagIsSaved) {
  const QString flagFile =
      qEnvironmentVariable("KORVI_SOURCE_DIR") + QStringLiteral("/resources/pictures/flags/pl.bmp");
  ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    d.SetFileName(flagFile);
    return true;
  });
  TLanguageEditor* ed = NewEditor();
  WhenModal([&] {
    SelectObject(QStringLiteral("Label1"));
    QTableWidget* t = Table();
    t->setCurrentCell(1, 1);
    QTest::keyClick(t, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FALSE(ed->RowTranslated(0));
    EXPECT_EQ(ed->RowText(0), QStringLiteral("Temperature"));
    // The second press brings back the Polish text, so switching a row off does not lose its
    // translation.
    QTest::keyClick(t, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(ed->RowTranslated(0));
    EXPECT_EQ(ed->RowText(0), QStringLiteral("Temperatura"));
    // Down on the last row and Up on the first move between objects.
    QTest::keyClick(t, Qt::Key_Down);
    EXPECT_EQ(ed->ObjectCombo->SelectedText(), QStringLiteral("Label2"));
    QTest::keyClick(Table(), Qt::Key_Up);
    EXPECT_EQ(ed->ObjectCombo->SelectedText(), QStringLiteral("Label1"));
    ed->FindEdit->SetText(QStringLiteral("Wilgot"));
    QTest::keyClick(Table(), Qt::Key_F3);
    // The text is in Label2 while Label1 is showing. F3 looks at the current page only, so it
    // beeps.
    EXPECT_EQ(Beeps, 1);
    QTest::mouseClick(ed->FlagImage->Widget(), Qt::LeftButton);
    // The chosen picture is held by the engine until Finish writes it to the file.
    EXPECT_FALSE(Engine->FlagStream.isEmpty());
    QTest::mouseClick(ed->FinishBtn->Widget(), Qt::LeftButton);
  });
  EXPECT_EQ(ed->EditorExecute(1), QStringLiteral("Polski"));
  QFile picture(flagFile);
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  TLanguageFileData saved = ReadBack(QStringLiteral("pl.lng"));
  EXPECT_TRUE(saved.HasFlag);
  // The picture is normalised before it is saved, so the original bytes go through the same
  // routine before they are compared.
  EXPECT_EQ(saved.Flag, NormalizeFlagPicture(picture.readAll()));
  ASSERT_NE(Line(saved, "Label1"), nullptr);
  EXPECT_EQ(Line(saved, "Label1")->Translation, QStringLiteral("Temperatura"));

  // A right click removes the flag after asking.
  ed = NewEditor();
  WhenModal([&] {
    QTest::mouseClick(ed->FlagImage->Widget(), Qt::RightButton);
    // The question is answered with Yes by the hook, which empties the engine's flag.
    EXPECT_TRUE(Engine->FlagStream.isEmpty());
    QTest::mouseClick(ed->FinishBtn->Widget(), Qt::LeftButton);
  });
  EXPECT_EQ(ed->EditorExecute(1), QStringLiteral("Polski"));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Do you really want to remove flag?")});
  EXPECT_FALSE(ReadBack(QStringLiteral("pl.lng")).HasFlag);
}

TEST_F(LangEditorTest, ReadAndSaveFailuresAreReportedAndLoseNothing) {
  // A file that became unreadable after the list was made.
  {
    QFile f(Dir.filePath(QStringLiteral("pl.lng")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is given because the data starts with a zero byte, which would end a C string at
    // once: 3 bytes and 7 letters make 10.
    f.write(QByteArray("\x00\x01\x02garbage", 10));
    f.close();
    TLanguageEditor* ed = NewEditor();
    // No step is queued here: the read fails before the editor opens, and the call returns by
    // itself.
    EXPECT_EQ(ed->EditorExecute(1), QString());
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Read error from language file")});
    // The good content is put back for the second half. Leaving the block closes the file, so it
    // is complete before the next editor reads it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(good);
  }
  // The language file cannot be replaced: the error shows, the window stays
  // open with the work, and closing it asks first.
  Messages.clear();
  TLanguageEditor* ed = NewEditor();
  const QString file = Dir.filePath(QStringLiteral("pl.lng"));
  WhenModal([&] {
    SelectObject(QStringLiteral("Label1"));
    TypeInto(0, QStringLiteral("Ciepło"));
    // A folder with the file's name takes its place, so the save has to fail. This happens only
    // now because the editor must first have read the real file.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    QTest::mouseClick(ed->FinishBtn->Widget(), Qt::LeftButton);
    EXPECT_TRUE(ed->Visible());
    EXPECT_EQ(ed->RowText(0), QStringLiteral("Ciepło"));
    // The failed save left the change pending, so closing asks first, and the hook's Yes lets the
    // window go.
    ed->Close();
  });
  EXPECT_EQ(ed->EditorExecute(1), QString());
  EXPECT_EQ(Messages, (QStringList{QStringLiteral("Saving of language file fail!"),
                                   QStringLiteral("Close without saving changes?")}));
  // The failed save has left what stands at that path alone.
  EXPECT_TRUE(QFileInfo(file).isDir());
}

}  // namespace
