// The language core: discovery of language files, switching registered
// windows and lexicons, superior languages, and files that cannot be read.
#include "localisation/langcore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "localisation/lexicon.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/published.h"

using namespace localisation;

namespace {

// A window and its controls: components with published texts.
class TTestControl : public rtl::TComponent {
  // Only what DescribeClass publishes further down can be reached by name. Caption and Hint are
  // found through the property list and not through these members directly.
  RTL_CLASS(TTestControl)
 public:
  using rtl::TComponent::TComponent;
  String FCaption, FHint;
};

class TTestForm : public rtl::TComponent {
  RTL_CLASS(TTestForm)
 public:
  using rtl::TComponent::TComponent;
  String FCaption;
};

// A window client: records the Caption and Hint of its window and the
// window's controls, and puts them in the engine's language.
class TTestClient : public TLangKitComponent {
 public:
  using TLangKitComponent::TLangKitComponent;
  // Holds the window's own texts, keyed by component name, owner name and property id.
  // LanguageChanged falls back on them and also uses them to tell which texts it may overwrite.
  TComponentStructure Design;
  bool Recorded = false;

  const TComponentStructure* DesignStructure() const override { return &Design; }

  // Runs its body once. A second recording after a switch would take the shown translation for the
  // design text: with Polish active, "Zapisz" would stand where "Save" belongs, and the way back
  // to English would be lost.
  void InitLangComponent() override {
    if (Recorded) return;
    Recorded = true;
    ForEachText([&](rtl::TComponent* c, const String& prop, int id) {
      // The names are read at this moment and become the lookup key, so window and controls must
      // have their names before the first recording.
      Design.AddTextProperty(c->Name(), Owner()->Name(), id, rtl::GetStrProp(c, prop), "");
    });
  }

  // Takes each text from the engine's loaded data and falls back on the recorded one. For Chart's
  // Label1 the Polish file has a caption but no hint, so the caption becomes "Zapisz wykres" and
  // the hint stays "Saves the results".
  void LanguageChanged() override {
    // Before the engine is initialized nothing is recorded or written; only the inherited handler
    // at the end runs.
    if (LangKitEngine() != nullptr && LangKitEngine()->IsInitialized) {
      InitLangComponent();
      TComponentStructure& data = LangKitEngine()->Data().DataStruct;
      ForEachText([&](rtl::TComponent* c, const String& prop, int id) {
        int d = Design.Find(c->Name(), Owner()->Name(), id, "");
        // A text that was not recorded has no fall-back, so it is left as it stands.
        if (d < 0) return;
        String text = data.GetString(c->Name(), Owner()->Name(), id, "");
        // An empty result counts as "no translation", so a language file cannot blank a text
        // through this client.
        if (text.isEmpty()) text = Design.GetTranslation(d);
        // Unescaping comes last, so it applies to translated and recorded texts alike.
        rtl::SetStrProp(c, prop, Unescaped(text));
      });
    }
    TLangKitComponent::LanguageChanged();
  }

 private:
  // Visits the window itself first and then the components it owns directly, without descending
  // into theirs. A class that publishes neither Caption nor Hint is passed over, because the ids
  // come from matching the published names.
  template <class F>
  void ForEachText(F fn) {
    std::vector<rtl::TComponent*> comps{Owner()};
    for (int i = 0; i < Owner()->ComponentCount(); ++i) comps.push_back(Owner()->Components(i));
    for (rtl::TComponent* c : comps) {
      for (const rtl::TPropInfo* p : rtl::GetPropList(c->ClassType())) {
        if (p->Name == "Caption") fn(c, p->Name, pnCaption);
        if (p->Name == "Hint") fn(c, p->Name, pnHint);
      }
    }
  }
};

struct TestWindow {
  TTestForm form{nullptr};
  TTestControl* label;
  TTestClient* client;
  TDesignedLexicon* lexicon = nullptr;
  // The name given here is also what the %OWNER tags of the language files have to match. The
  // engine may be null, and is then set later by the test.
  TestWindow(const String& name, TLangKitCore* engine) {
    form.SetName(name);
    form.FCaption = name + " window";
    label = new TTestControl(&form);  // owned by the form
    label->SetName("Label1");
    label->FCaption = "Save";
    label->FHint = "Saves the results";
    client = new TTestClient(&form);
    client->SetName("LangKitClient1");
    // The engine is set last because the client may translate as soon as it has one; by then names
    // and texts must be in place to be recorded.
    client->SetLangKitEngine(engine);
  }
};

// Replaces whatever the file held before, which the tests use to swap a good file for a broken
// one. The file is closed when f goes out of scope, so it is complete on return.
void WriteFile(const String& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Builds a whole language file in memory. For "Polski" and "pl" the second line is 0,
// %LANGUAGE_NAME="Polski", %CODE=pl; and %FILEVER=QNVX1; separated by tabs. An empty code or
// superior leaves its tag out altogether instead of writing an empty one.
QByteArray Lang(const String& name, const String& code, const QStringList& body,
                const String& superior = String()) {
  String text = "[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"" + name + "\"";
  if (!code.isEmpty()) text += "\t%CODE=" + code + ";";
  if (!superior.isEmpty()) text += "\t%SUPERIOR_LANGUAGE=" + superior + ";";
  text += "\t%FILEVER=QNVX1;\r\n";
  for (const String& l : body) text += l + "\r\n";
  return rtl::EncodeText(text, rtl::CP_UTF16LE, true);
}

// In the component lines the leading number is the property: 0 gives a caption, 1 a hint. Below
// %LEXICON_NAME it is the item index. Label1 occurs under both Main and Chart, so the owner must
// take part in the lookup. Chart's hint and lexicon item 1 are left out on purpose for the
// fall-back checks.
const QStringList kPolish = {"0\t\"Zapisz\"\t%COMPONENT=Label1;\t%OWNER=Main;",
                             "1\t\"Zapisuje wyniki\"\t%COMPONENT=Label1;\t%OWNER=Main;",
                             "0\t\"Okno główne\"\t%COMPONENT=Main;\t%OWNER=Main;",
                             "0\t\"Zapisz wykres\"\t%COMPONENT=Label1;\t%OWNER=Chart;",
                             "0\t%LEXICON_STRINGS",
                             "0\t%LEXICON_NAME=Main.Lexicon1;",
                             "0\t\"Pomiar\"",
                             "2\t\"Linia'#13''#10'druga\"",
                             "7\t\"Nie wolno\"",
                             "0\t%SMART_STRINGS"};

class LangCore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("pl.lng"), Lang("Polski", "pl", kPolish));
  }
  // The error handler captures the fixture, so the engine must not outlive it. Tests declare their
  // windows after the engine, so the windows are destroyed first.
  std::unique_ptr<TLangKitCore> MakeEngine() {
    auto engine = std::make_unique<TLangKitCore>(nullptr);
    engine->SetProgramFolder(dir.path());
    engine->SetDesignLangISOCode("en - English");
    engine->OnLanguageError = [this](rtl::TObject*, const String& m) { errors.append(m); };
    return engine;
  }
  QTemporaryDir dir;
  QStringList errors;
};

}  // namespace

RTL_CLASS_INFO(TTestControl, rtl::TComponent)
void TTestControl::DescribeClass(rtl::TClassBuilder<TTestControl>& c) {
  // These strings are the names ForEachText compares with, so they must match exactly.
  c.Property("Caption", &TTestControl::FCaption);
  c.Property("Hint", &TTestControl::FHint);
}
RTL_CLASS_INFO(TTestForm, rtl::TComponent)
void TTestForm::DescribeClass(rtl::TClassBuilder<TTestForm>& c) {
  c.Property("Caption", &TTestForm::FCaption);
}

TEST_F(LangCore, DiscoversFilesInNameOrder) {
  // The file name sorts last although "Deutsch" would sort before "Polski", which shows that the
  // order follows file names and not language names.
  WriteFile(dir.filePath("z.lng"),
            Lang("Deutsch", "de",
                 {"0\t%LEXICON_STRINGS", "0\t%SMART_STRINGS", "0\t%FLAG_ICON", "0\t424D0102"}));
  // Upper case in both extension and code: the file must still be found, and the code is expected
  // back as "fr".
  WriteFile(dir.filePath("B.LNG"), Lang("Français", "FR", {"0\t%LEXICON_STRINGS"}));
  // The same name again: the first file in name order wins.
  WriteFile(dir.filePath("q.lng"), Lang("Polski", "pl", {"0\t%LEXICON_STRINGS"}));
  // The length is given because the data starts with a zero byte; without it the array would end
  // there and be empty.
  WriteFile(dir.filePath("d.lng"), QByteArray("\x00\x01\x02garbage", 10));
  WriteFile(dir.filePath("e.txt"), Lang("Other", "ot", {}));
  WriteFile(dir.filePath("f.lng"), "[LANGUAGE_FILE]\r\n0\t%LANGUAGE_NAME=\"Two lines\"\r\n");
  // Opening a pipe for reading blocks until something writes to it, so a scan that opened this
  // entry would hang the test. It must not appear in the list either.
  ASSERT_EQ(mkfifo(dir.filePath("pipe.lng").toLocal8Bit().constData(), 0600), 0);
  auto engine = MakeEngine();
  engine->SetDesignLangFlag("BM-design");
  const TLangCoreData& d = engine->Data();
  EXPECT_EQ(*engine->FlagImage(0), QByteArray("BM-design"));
  // Files whose header cannot be read keep their place under their own
  // names, so the languages after them keep their numbers.
  EXPECT_EQ(d.Languages, (QStringList{"English", "Français", "d", "f", "Polski", "Deutsch"}));
  // Runs parallel to Languages: the design language is at 0, and the two unreadable files d and f
  // have empty codes at 2 and 3.
  EXPECT_EQ(d.LangCodes, (QStringList{"en", "fr", "", "", "pl", "de"}));
  EXPECT_EQ(d.FileNames.value(1), dir.filePath("B.LNG"));
  EXPECT_EQ(d.FileNames.value(2), dir.filePath("d.lng"));
  EXPECT_EQ(d.FileNames.value(4), dir.filePath("pl.lng"));
  // Leaves out the design language, which has no file here, and the two files whose header could
  // not be read.
  EXPECT_EQ(d.EditableLangs, (QStringList{"Français", "Polski", "Deutsch"}));
  EXPECT_EQ(*engine->FlagImage("de"), QByteArray("BM\x01\x02"));
  EXPECT_EQ(engine->GetISOCode(0), "en");
  EXPECT_EQ(engine->GetISOCode(-1), "");
  // Six languages are listed, so 6 is the first index past the end.
  EXPECT_EQ(engine->GetISOCode(6), "");
  EXPECT_EQ(engine->GetISOCode("POLSKI"), "pl");
  EXPECT_EQ(engine->DesignLanguageName(), "English");
  EXPECT_TRUE(errors.isEmpty());
}

// Made while its window's description is read, the engine reads its folder
// once, at its Loaded, not when made, named and given its folder; its folder
// given again is not read again, another one is.
TEST_F(LangCore, ReadsItsFolderOnceWhenLoadedAndAgainOnlyForAnotherFolder) {
  TTestForm form(nullptr);
  form.BeginLoading();
  auto* engine = new TLangKitCore(&form);  // owned by the form
  engine->SetName("LangKitEngine1");
  engine->BeginLoading();
  engine->SetProgramFolder(dir.path());
  EXPECT_FALSE(engine->LangExists("pl")) << "read before its Loaded";
  engine->Loaded();
  form.Loaded();
  EXPECT_TRUE(engine->LangExists("pl"));

  WriteFile(dir.filePath("de.lng"), Lang("Deutsch", "de", {"0\t%LEXICON_STRINGS"}));
  // The added slash spells the same folder differently. The new de.lng serves as the detector: it
  // would show up if the folder were read again.
  engine->SetProgramFolder(dir.path() + u'/');
  EXPECT_FALSE(engine->LangExists("de")) << "the same folder read again";
  engine->RebuildLanguageList();
  EXPECT_TRUE(engine->LangExists("de"));

  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  WriteFile(other.filePath("fr.lng"), Lang("Français", "fr", {"0\t%LEXICON_STRINGS"}));
  engine->SetProgramFolder(other.path());
  EXPECT_TRUE(engine->LangExists("fr"));
  // Another folder replaces the list instead of adding to it.
  EXPECT_FALSE(engine->LangExists("pl"));
}

TEST_F(LangCore, SwitchRetranslatesEveryRegisteredWindow) {
  auto engine = MakeEngine();
  TestWindow main("Main", engine.get());
  TestWindow chart("Chart", engine.get());
  auto* lexicon = new TDesignedLexicon(&main.form);
  lexicon->SetName("Lexicon1");
  // Eight items, of which 3 to 7 are empty. The Polish file has a text for item 7, which lets the
  // test check that an empty design item stays empty even when a translation exists.
  lexicon->SetItems({"Measurement", "Probe", "Line'#13''#10'two", "", "", "", "", ""});
  lexicon->SetLangKitEngine(engine.get());
  engine->InitializeEngine(true);
  EXPECT_EQ(main.label->FCaption, "Save");
  EXPECT_EQ(lexicon->GetItem(0), "Measurement");

  int changes = 0;
  engine->OnChangeLanguage = [&](rtl::TObject*) { ++changes; };
  EXPECT_EQ(engine->Translate("PL"), "Polski");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(engine->CurrentLanguageISO(), "pl");
  EXPECT_EQ(main.form.FCaption, QString::fromUtf8("Okno główne"));
  EXPECT_EQ(main.label->FCaption, "Zapisz");
  EXPECT_EQ(main.label->FHint, "Zapisuje wyniki");
  EXPECT_EQ(chart.label->FCaption, "Zapisz wykres");
  EXPECT_EQ(chart.label->FHint, "Saves the results");  // not in the file: design text
  EXPECT_EQ(main.client->LKComponentLanguage(), "Polski");
  // Lexicon items: translated, design text as fall-back, empty stays empty.
  EXPECT_EQ(lexicon->GetItem(0), "Pomiar");
  EXPECT_EQ(lexicon->GetItem(1), "Probe");
  EXPECT_EQ(lexicon->GetItem(2), "Linia\r\ndruga");
  EXPECT_EQ(lexicon->GetItem(7), "");
  EXPECT_EQ(lexicon->GetItem(8), "");
  EXPECT_EQ(lexicon->GetItem(-1), "");
  EXPECT_EQ(lexicon->CompleteString(u"«#0; «#7; «#x «\"a'#9'b\"»"_qs), u"Pomiar ??? «#x a\tb"_qs);

  // A window created after the switch comes up in the current language.
  TestWindow late("Main", nullptr);
  // This second window is also named Main, so the same file lines apply to it, and it records its
  // own "Save" before being translated.
  late.client->SetLangKitEngine(engine.get());
  EXPECT_EQ(late.label->FCaption, "Zapisz");

  EXPECT_EQ(engine->Translate("English"), "English");
  EXPECT_EQ(main.form.FCaption, "Main window");
  EXPECT_EQ(chart.label->FCaption, "Save");
  EXPECT_EQ(lexicon->GetItem(2), "Line\r\ntwo");
  // An unknown code changes nothing.
  EXPECT_EQ(engine->Translate("qq"), "English");
  // Two changes are the switches to Polish and back to English; the unknown code must not raise
  // the event.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LangCore, UnreadableFileKeepsTheCurrentLanguageAndIsReportedOnce) {
  auto engine = MakeEngine();
  TestWindow main("Main", engine.get());
  engine->InitializeEngine(true);
  ASSERT_EQ(engine->Translate("pl"), "Polski");
  WriteFile(dir.filePath("de.lng"), Lang("Deutsch", "de", kPolish));
  // The list is rebuilt while de.lng is still good, so "de" is known. The file is damaged only
  // afterwards, which makes the failure happen inside Translate and not during discovery.
  engine->RebuildLanguageList();
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  QByteArray good = Lang("Deutsch", "de", kPolish);
  for (const Case& c :
       {Case{"truncated", good.left(good.size() / 2)},
        Case{"binary", QByteArray("\xFF\xFE\x00\x00\x01\x00", 6)},
        Case{"other signature", Lang("Deutsch", "de", {}).replace("L\0A\0N\0G", "X\0X\0X\0X")},
        Case{"missing", QByteArray()}}) {
    SCOPED_TRACE(c.what);
    errors.clear();
    // Empty bytes stand for the missing file: it is removed instead of being written with no
    // content.
    if (c.bytes.isEmpty())
      QFile::remove(dir.filePath("de.lng"));
    else
      WriteFile(dir.filePath("de.lng"), c.bytes);
    int changes = 0;
    // Set anew in each round, because the handler refers to that round's own counter.
    engine->OnChangeLanguage = [&](rtl::TObject*) { ++changes; };
    EXPECT_EQ(engine->Translate("de"), "Polski");
    EXPECT_EQ(engine->CurrentLanguageISO(), "pl");
    EXPECT_EQ(main.label->FCaption, "Zapisz");
    EXPECT_EQ(changes, 0);
    // Must stop the test when it fails, since the next line reads the first element.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("de.lng")) << errors[0].toStdString();
  }
}

TEST_F(LangCore, SuperiorLanguagesFillUntranslatedLines) {
  WriteFile(dir.filePath("sl.lng"), Lang(QString::fromUtf8("Śląski"), "",
                                         {"0\t\"Spamiyntej\"\t%COMPONENT=Label1;\t%OWNER=Main;",
                                          "1\t%NOTRANS\t%COMPONENT=Label1;\t%OWNER=Main;",
                                          "0\t%LEXICON_STRINGS", "0\t%SMART_STRINGS"},
                                         "Polski"));
  // Two languages naming each other end at the design language.
  WriteFile(dir.filePath("x.lng"),
            Lang("X", "", {"0\t%LEXICON_STRINGS", "0\t%SMART_STRINGS"}, "Y"));
  // Following superiors without noticing the circle X, Y, X would never end.
  WriteFile(dir.filePath("y.lng"),
            Lang("Y", "", {"0\t%LEXICON_STRINGS", "0\t%SMART_STRINGS"}, "X"));
  auto engine = MakeEngine();
  TestWindow main("Main", engine.get());
  engine->InitializeEngine(true);
  EXPECT_EQ(engine->Translate(QString::fromUtf8("Śląski")), QString::fromUtf8("Śląski"));
  EXPECT_EQ(main.label->FCaption, "Spamiyntej");
  EXPECT_EQ(main.label->FHint, "Zapisuje wyniki");  // untranslated: the superior's text
  EXPECT_EQ(main.form.FCaption, QString::fromUtf8("Okno główne"));
  TComponentStructure& s = engine->Data().DataStruct;
  // Descent tells where a text came from: 0 is the chosen language itself, 1 its superior. The
  // caption of Label1 is in sl.lng, while the window's caption comes from pl.lng.
  EXPECT_EQ(s.GetDescent(s.Find("Label1", "Main", pnCaption, "")), 0);
  EXPECT_EQ(s.GetDescent(s.Find("Main", "Main", pnCaption, "")), 1);
  EXPECT_EQ(engine->Data().CurrentSuperiorLang.Name, "Polski");
  // The code is not inherited: the file has none, so it stays empty although the superior has
  // "pl".
  EXPECT_EQ(engine->CurrentLanguageISO(), "");
  EXPECT_EQ(engine->Translate("X"), "X");
  EXPECT_EQ(engine->Data().CurrentSuperiorLang.Name, "Y");
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LangCore, SavedLanguageIsDiscoveredAgain) {
  auto engine = MakeEngine();
  engine->SetLangFileEncoding(TLFEncoding::UTF8);
  engine->InitializeEngine(true);
  engine->Translate("pl");
  engine->FlagStream = QByteArray("BM-flag-bytes");
  engine->SaveLanguageFile("Polski 2", "Polski", "p2", dir.filePath("p2.lng"));
  // A saved file becomes selectable only through a new reading of the folder.
  engine->RebuildLanguageList();
  EXPECT_TRUE(engine->LangExists("Polski 2"));
  EXPECT_EQ(*engine->FlagImage("Polski 2"), QByteArray("BM-flag-bytes"));
  EXPECT_EQ(engine->Translate("Polski 2"), "Polski 2");
  // No window is registered in this test, so the text is looked up in the loaded data directly.
  EXPECT_EQ(engine->Data().DataStruct.GetString("Label1", "Main", pnCaption, ""), "Zapisz");
}

TEST_F(LangCore, OwnTextsAndLanguageMenu) {
  TTestForm form(nullptr);
  form.SetName("MainForm");
  auto* engine = new TLangKitCore(&form);  // owned by the form
  engine->SetProgramFolder(dir.path());
  // The engine counts as one of several until it has a name; its own texts are then found under
  // that name as lexicon name.
  EXPECT_TRUE(engine->IsMultiEngine);
  engine->SetName("LangKitEngine1");
  EXPECT_FALSE(engine->IsMultiEngine);
  EXPECT_EQ(engine->OwnText(1), "> Add <");
  EXPECT_EQ(engine->OwnText(29), "Wrong path to language files!");
  EXPECT_EQ(engine->OwnTextsLexiconName(), "LangKitEngine1");
  engine->InitializeEngine(true);
  EXPECT_EQ(engine->Data().LangMenu.last(), "> Edit <");
  engine->SetLangCreatorVisible(false);
  engine->SetLangEditorVisible(false);
  // With the creator and editor entries hidden, the menu is exactly the language list.
  EXPECT_EQ(engine->Data().LangMenu, engine->Data().Languages);
  TLangFormLexicon* own = engine->LangFormLexicon();
  EXPECT_TRUE(own->InternalLanguages("Anglais", "", false));
  EXPECT_FALSE(own->InternalLanguages("Deutsch", "de", false));
}
