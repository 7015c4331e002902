// Window clients on real windows: design texts recorded from a window
// description, every open window switched at once through the engine and
// the flag combo box, the tag rules, the classes the passes leave out,
// filters, and property sets changed while a language is shown.
#include "localisation/langclient.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <tuple>
#include <vector>

#include "localisation/langcontrols.h"
#include "localisation/langengine.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/listbox.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "tests/platform/ui/uitest.h"

using namespace localisation;

// A data-bound label: a label the passes must not record.
class TDBText : public ui::TLabel {
  RTL_CLASS(TDBText)
 public:
  using ui::TLabel::TLabel;
};
RTL_CLASS_INFO(TDBText, ui::TLabel)
void TDBText::DescribeClass(rtl::TClassBuilder<TDBText>&) {}

// A file dialog as the passes see one: a title and a filter.
class TOpenDialog : public rtl::TComponent {
  // The window description sets Title and Filter by name, so both must be published below, under
  // the very names that kMainWindow uses.
  RTL_CLASS(TOpenDialog)
 public:
  using rtl::TComponent::TComponent;
  // Public, so that a test can read what the passes wrote without going through the published
  // properties.
  String FTitle, FFilter;
};
RTL_CLASS_INFO(TOpenDialog, rtl::TComponent)
void TOpenDialog::DescribeClass(rtl::TClassBuilder<TOpenDialog>& c) {
  c.Property("Title", &TOpenDialog::FTitle);
  c.Property("Filter", &TOpenDialog::FFilter);
}

namespace {

// One translated text together with its address. Owner is empty for a window itself, as in
// "MainWin", "". Id says which property: 0 is a caption and 1 a hint, so "Panel1", "MainWin", 1 is
// the hint of Panel1. Addr is filled only where one property holds several texts, such as "2" for
// the third line of a list.
struct Line {
  const char* Comp;
  const char* Owner;
  int Id;
  const char* Addr;
  QString Text;
};

// Makes a language file as the engine reads it: the lines go into a structure, which is turned
// into file lines and encoded as UTF-8. `name` is what the combo boxes list, `code` the short form
// that Translate also takes. An empty `flag` writes a language without a picture.
void WriteLanguage(const QString& path, const QString& name, const QString& code,
                   const std::vector<Line>& lines, const QByteArray& flag = QByteArray()) {
  TComponentStructure st;
  for (const Line& l : lines) {
    TFullStructLine f;
    f.CompName = QString::fromLatin1(l.Comp);
    f.OwnerName = QString::fromLatin1(l.Owner);
    f.PropertyID = Word(l.Id);
    f.ItemAddr = QString::fromLatin1(l.Addr);
    // The text goes into the structure in its escaped form; the tests compare windows with the
    // plain text, so the reading side has to undo this.
    f.Translation = Escaped(l.Text);
    // Each line is marked as loaded and translated, so the tests work with finished translations
    // and no other states.
    f.Descent = DescentLoaded;
    f.Changeable = StatusTranslated;
    st.AddLine(f);
  }
  TLexiconData lex;
  // The source holds the addresses of the local structure and lexicon, so both must live until
  // LanguageFileLines has returned. The lexicon stays empty: these files carry window texts alone.
  TLanguageFileSource src{name, code, QString(), &st, &lex, QStringLiteral("LangKitEngine1"), flag};
  QFile file(path);
  // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void. The
  // caller goes on after a failure here.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(EncodeLanguageFile(LanguageFileLines(src, QStringLiteral("LANGUAGE_FILE")),
                                TLFEncoding::UTF8));
}

// Reads a flag from the source tree, which the environment variable KORVI_SOURCE_DIR must name. A
// file that does not open gives an empty array and no failure here; it shows up later, where a
// test looks at the flag.
QByteArray FlagFile(const char* code) {
  QFile f(qEnvironmentVariable("KORVI_SOURCE_DIR") +
          QStringLiteral("/resources/pictures/flags/%1.bmp").arg(QLatin1String(code)));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The design texts the tests start from; %1 is the language folder and %2 the design language's
// flag, both filled in by SetUp. Several parts are there for one rule each: Button1 is captioned
// with its own name, DBText1 is of a class left out, '---' has no letter, and the filter ends in a
// part without a mask. Changing a text here means changing kEnglish or the test that quotes it.
const char kMainWindow[] = R"(object MainWin: TForm
  Caption = 'Grain meter'
  Width = 480
  Height = 300
  object LangKitEngine1: TLangKitEngine
    DesignLangISOCode = 'en - English'
    DesignLanguageName = 'English'
    DefaultLanguage = 'English'
    LangCreatorVisible = False
    LangEditorVisible = False
    LangSubdirectory = '%1'
    DesignLangFlag = '%2'
  end
  object LangKitClient1: TLangKitClient
    LangKitEngine = LangKitEngine1
    InitAfterCreateForm = True
  end
  object Panel1: TPanel
    Align = alTop
    Height = 64
    Caption = 'Measurements'
    Hint = 'Meter data'
    object Label1: TLabel
      Left = 8
      Top = 8
      Caption = 'Temperature'
    end
    object Button1: TButton
      Left = 120
      Top = 8
      Caption = 'Button1'
    end
    object LangFlagsCombo1: TLangFlagsCombo
      Left = 300
      Top = 8
      LangKitEngine = LangKitEngine1
    end
    object LangFlag1: TLangFlag
      Left = 280
      Top = 12
      LangKitEngine = LangKitEngine1
    end
    object ValuedLabel1: TValuedLabel
      Left = 8
      Top = 36
      ValueName = 'Moisture'
      ValueSeparator = ':'
      ValueSpaces = 1
      Value = '12.5'
    end
    object DBText1: TDBText
      Left = 200
      Top = 36
      Caption = 'Bound text'
    end
  end
  object PageControl1: TPageControl
    Align = alClient
    object TabSheet1: TTabSheet
      Caption = 'Results'
      object StringGrid1: TStringGrid
        Align = alClient
        Hint = 'Measured values'
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Chart'
    end
  end
  object Edit1: TEdit
    Left = 8
    Top = 200
    Text = 'Operator'
  end
  object Species: TListBox
    Items = ('Wheat' '---' 'Barley')
  end
  object OpenDialog1: TOpenDialog
    Title = 'Open results'
    Filter = 'Text files|*.txt|All files|*.*|Unfinished'
  end
end
)";

// Its client names no engine, so a test has to supply one: either OpenSecondWindow sets it after
// creation, or the default engine is set before the window is made.
const char kSecondWindow[] = R"(object SecondWin: TForm
  Caption = 'Progress'
  object LangKitClient1: TLangKitClient
  end
  object Info: TLabel
    Caption = 'Reading the meter'
  end
end
)";

// Texts that show which language a window is in.
struct Sample {
  // Second stays empty while no second window is open, so an expected sample must have it cleared
  // in that case.
  QString Form, Panel, PanelHint, Label, Tab1, Tab2, GridHint, Valued, Second;
};

// Each test gets a fresh folder with a Polish and a German file, and a main window whose engine
// reads that folder. Choose switches as a user would, Shown collects the visible texts, and
// ExpectSample compares them with one of the samples below. The second window is opened only by
// the tests that need it.
class LangClientTest : public ::testing::Test {
 protected:
  // The order matters: the application comes first, then the classes the description names, then
  // the language files, and the window last. The files must be there before the window, since no
  // test asks the engine to look into the folder again.
  void SetUp() override {
    uitest::App();
    RegisterLangKitClasses();
    rtl::RegisterClasses(
        {TDBText::StaticClass(), TOpenDialog::StaticClass(), ui::TListBox::StaticClass()});
    // A fatal failure in SetUp makes the test framework skip the test's body, while TearDown still
    // runs.
    ASSERT_TRUE(Dir.isValid());
    // Polish: everything; German: no label and no grid hint.
    WriteLanguage(Dir.filePath(QStringLiteral("pl.lng")), QStringLiteral("Polski"),
                  QStringLiteral("pl"),
                  {{"MainWin", "", 0, "", QStringLiteral("Miernik ziarna")},
                   {"Panel1", "MainWin", 0, "", QStringLiteral("Pomiary")},
                   {"Panel1", "MainWin", 1, "", QStringLiteral("Dane miernika")},
                   {"Label1", "MainWin", 0, "", QStringLiteral("Temperatura")},
                   {"TabSheet1", "MainWin", 0, "", QStringLiteral("Wyniki")},
                   {"TabSheet2", "MainWin", 0, "", QStringLiteral("Wykres")},
                   {"StringGrid1", "MainWin", 1, "", QStringLiteral("Zmierzone wartości")},
                   {"ValuedLabel1", "MainWin", 7, "", QStringLiteral("Wilgotność")},
                   {"DBText1", "MainWin", 0, "", QStringLiteral("Nie tłumaczyć")},
                   {"OpenDialog1", "MainWin", 6, "", QStringLiteral("Otwórz wyniki")},
                   {"OpenDialog1", "MainWin", 96, "[*:txt]", QStringLiteral("Pliki tekstowe")},
                   {"OpenDialog1", "MainWin", 96, "[*:*]", QStringLiteral("Wszystkie pliki")},
                   {"Info", "SecondWin", 0, "", QStringLiteral("Odczyt miernika")},
                   {"RunLabel", "MainWin", 0, "", QStringLiteral("Etykieta")},
                   {"Edit1", "MainWin", 5, "", QStringLiteral("Obsługa")},
                   {"Species", "MainWin", 33, "0", QStringLiteral("Pszenica")},
                   {"Species", "MainWin", 33, "2", QStringLiteral("Jęczmień")},
                   {"Info", "CodeWin", 0, "", QStringLiteral("Informacja")},
                   {"SecondWin", "", 0, "", QStringLiteral("Postęp")}},
                  FlagFile("pl"));
    WriteLanguage(Dir.filePath(QStringLiteral("de.lng")), QStringLiteral("Deutsch"),
                  QStringLiteral("de"),
                  {{"MainWin", "", 0, "", QStringLiteral("Getreidemessgerät")},
                   {"Panel1", "MainWin", 0, "", QStringLiteral("Messungen")},
                   {"Panel1", "MainWin", 1, "", QStringLiteral("Messgerätedaten")},
                   {"TabSheet1", "MainWin", 0, "", QStringLiteral("Ergebnisse")},
                   {"TabSheet2", "MainWin", 0, "", QStringLiteral("Diagramm")},
                   {"ValuedLabel1", "MainWin", 7, "", QStringLiteral("Feuchte")},
                   {"Species", "MainWin", 33, "0", QStringLiteral("Weizen")},
                   {"Info", "SecondWin", 0, "", QStringLiteral("Messgerät wird gelesen")},
                   {"SecondWin", "", 0, "", QStringLiteral("Fortschritt")}},
                  FlagFile("de"));
    Main.reset(new ui::TForm(nullptr));
    // Both placeholders are filled by one call of arg with two values, so a percent sign within
    // the folder's path is not taken for the second placeholder.
    ui::LoadFormText(Main.get(),
                     QString::fromUtf8(kMainWindow)
                         .arg(Dir.path(), qEnvironmentVariable("KORVI_SOURCE_DIR") +
                                              QStringLiteral("/resources/pictures/flags/en.bmp")),
                     QStringLiteral("main"));
    // The main client has InitAfterCreateForm set, so the window must be through its creation
    // before a test relies on the recorded design texts.
    Main->EnsureCreated();
    // These three pointers are borrowed: the window owns the components. The cast gives null both
    // for a missing name and for a component of another class, and the assertions below catch
    // either.
    Engine = dynamic_cast<TLangKitEngine*>(Main->FindComponent(QStringLiteral("LangKitEngine1")));
    Client = dynamic_cast<TLangKitClient*>(Main->FindComponent(QStringLiteral("LangKitClient1")));
    Combo = dynamic_cast<TLangFlagsCombo*>(Main->FindComponent(QStringLiteral("LangFlagsCombo1")));
    ASSERT_NE(Engine, nullptr);
    ASSERT_NE(Client, nullptr);
    ASSERT_NE(Combo, nullptr);
  }

  // The second window goes first, while the engine its client may be attached to still exists;
  // that engine belongs to the main window. Resetting a window that a test has already closed does
  // nothing.
  void TearDown() override {
    Second.reset();
    Main.reset();
  }

  // Looks in the main window unless another is given. Only controls can be found this way, not the
  // dialog or the engine. A wrong name records a failure but still returns null, and most callers
  // use the result at once, so the name must exist.
  ui::TControl* Control(const char* name, ui::TForm* form = nullptr) {
    auto* c = dynamic_cast<ui::TControl*>(
        (form ? form : Main.get())->FindComponent(QString::fromLatin1(name)));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // The engine is attached after the window has been created, so the texts the window has at that
  // moment become its design texts. The window is then shown in the engine's current language.
  void OpenSecondWindow() {
    Second.reset(new ui::TForm(nullptr));
    ui::LoadFormText(Second.get(), QString::fromUtf8(kSecondWindow), QStringLiteral("second"));
    Second->EnsureCreated();
    auto* client =
        dynamic_cast<TLangKitClient*>(Second->FindComponent(QStringLiteral("LangKitClient1")));
    ASSERT_NE(client, nullptr);
    client->SetLangKitEngine(Engine);
  }

  // The user picks a language in the flag combo box.
  void Choose(const QString& language) {
    auto* box = qobject_cast<QComboBox*>(Combo->Widget());
    ASSERT_NE(box, nullptr);
    // findText gives -1 for a language the box does not list, which the assertion turns into a
    // failure instead of a choice of nothing.
    int index = box->findText(language);
    ASSERT_GE(index, 0) << language.toStdString();
    box->setCurrentIndex(index);
    // Qt sends `activated` only when a user picks an item, not when setCurrentIndex is called, so
    // the signal is sent by hand. Without it the box would show the new language and the engine
    // would not hear of the choice.
    emit box->activated(index);
  }

  // Takes the texts from the live controls at the moment of the call, so it must be called again
  // after each switch.
  Sample Shown() {
    Sample s;
    s.Form = Main->Caption();
    s.Panel = Control("Panel1")->Caption();
    s.PanelHint = Control("Panel1")->Hint();
    s.Label = Control("Label1")->Caption();
    s.Tab1 = Control("TabSheet1")->Caption();
    s.Tab2 = Control("TabSheet2")->Caption();
    s.GridHint = Control("StringGrid1")->Hint();
    s.Valued = Control("ValuedLabel1")->Caption();
    if (Second) s.Second = Control("Info", Second.get())->Caption();
    return s;
  }

  // Uses EXPECT throughout, so one run reports all the texts that differ; `where` names the step,
  // as a test may compare several times.
  static void ExpectSample(const Sample& got, const Sample& want, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(got.Form, want.Form);
    EXPECT_EQ(got.Panel, want.Panel);
    EXPECT_EQ(got.PanelHint, want.PanelHint);
    EXPECT_EQ(got.Label, want.Label);
    EXPECT_EQ(got.Tab1, want.Tab1);
    EXPECT_EQ(got.Tab2, want.Tab2);
    EXPECT_EQ(got.GridHint, want.GridHint);
    EXPECT_EQ(got.Valued, want.Valued);
    EXPECT_EQ(got.Second, want.Second);
  }

  // Declared first and so destroyed last, after the windows that use the folder.
  QTemporaryDir Dir;
  std::unique_ptr<ui::TForm> Main, Second;
  // Becomes invalid with Main. A test that deletes the engine itself sets this to null.
  TLangKitEngine* Engine = nullptr;
  TLangKitClient* Client = nullptr;
  TLangFlagsCombo* Combo = nullptr;
};

// "Moisture: 12.5" is put together from the description: the name "Moisture", the separator ":",
// one space and the value "12.5".
const Sample kEnglish{"Grain meter",     "Measurements",   "Meter data",
                      "Temperature",     "Results",        "Chart",
                      "Measured values", "Moisture: 12.5", "Reading the meter"};
// Of the valued label only the name is translated, so "Wilgotność" takes the place of "Moisture"
// while ": 12.5" stays.
const Sample kPolish{"Miernik ziarna",     "Pomiary",          "Dane miernika",
                     "Temperatura",        "Wyniki",           "Wykres",
                     "Zmierzone wartości", "Wilgotność: 12.5", "Odczyt miernika"};
// German has no label and no grid hint: they show their design texts.
const Sample kGerman{"Getreidemessgerät", "Messungen",     "Messgerätedaten",
                     "Temperature",       "Ergebnisse",    "Diagramm",
                     "Measured values",   "Feuchte: 12.5", "Messgerät wird gelesen"};

// Goes from Polish straight to German, without the design language between. A text German lacks
// must then go back to English: Label1 turns from "Temperatura" to "Temperature" and does not stay
// Polish.
TEST_F(LangClientTest, ChoosingAFlagSwitchesEveryOpenWindowAndBack) {
  OpenSecondWindow();
  ExpectSample(Shown(), kEnglish, "design language");
  Choose(QStringLiteral("Polski"));
  EXPECT_EQ(Engine->CurrentLanguage(), QStringLiteral("Polski"));
  ExpectSample(Shown(), kPolish, "Polish");
  // The second window's own caption is not part of a sample, so it is checked apart.
  EXPECT_EQ(Second->Caption(), QStringLiteral("Postęp"));

  // The translated window as a person sees it.
  QDir().mkpath(QStringLiteral("pictures"));
  // The window is shown only for the picture; the text checks above did not need it. The picture
  // goes into a folder under the current directory.
  Main->Show();
  QImage shot = Main->Widget()->grab().toImage();
  EXPECT_TRUE(shot.save(QStringLiteral("pictures/translated_window_pl.png")));

  Choose(QStringLiteral("Deutsch"));
  ExpectSample(Shown(), kGerman, "German after Polish");
  Choose(QStringLiteral("English"));
  ExpectSample(Shown(), kEnglish, "back to the design language");
  EXPECT_EQ(Second->Caption(), QStringLiteral("Progress"));
}

// German is chosen before the window exists, so its texts can only come from the client
// translating the window as it opens.
TEST_F(LangClientTest, WindowOpenedLaterComesUpInTheCurrentLanguage) {
  Choose(QStringLiteral("Deutsch"));
  // The window's description names no engine: it serves the default one.
  TLangKitCPC::SetDefaultEngine(Engine);
  // Loaded by hand and not through OpenSecondWindow, which would set the engine itself and hide
  // whether the default one is used.
  Second.reset(new ui::TForm(nullptr));
  ui::LoadFormText(Second.get(), QString::fromUtf8(kSecondWindow), QStringLiteral("second"));
  Second->EnsureCreated();
  EXPECT_EQ(Control("Info", Second.get())->Caption(), QStringLiteral("Messgerät wird gelesen"));
  EXPECT_EQ(Second->Caption(), QStringLiteral("Fortschritt"));
  // Going back shows that the English texts were recorded before the window was translated,
  // although it was never seen in English.
  Choose(QStringLiteral("English"));
  EXPECT_EQ(Control("Info", Second.get())->Caption(), QStringLiteral("Reading the meter"));
  // A window closed while translated leaves the others switching.
  Choose(QStringLiteral("Polski"));
  // The client leaves the engine with its window; if it stayed listed, the next switch would reach
  // a destroyed client.
  Second.reset();
  Choose(QStringLiteral("Deutsch"));
  EXPECT_EQ(Main->Caption(), QStringLiteral("Getreidemessgerät"));
  // The default engine is forgotten with the engine.
  Main.reset();
  // Destroying the main window destroyed the engine, so Engine, Client and Combo must not be used
  // from here on.
  EXPECT_EQ(TLangKitCPC::DefaultEngine(), nullptr);
}

TEST_F(LangClientTest, CaptionsEqualToTheNameAndExcludedClassesAreNotRecorded) {
  const TComponentStructure& d = Client->DesignStruct;
  EXPECT_TRUE(d.Contains(StructKey("Label1", "MainWin", pnCaption, "")));
  // The caption "Button1" equals the component's name, so it counts as a placeholder and not as a
  // text to translate.
  EXPECT_FALSE(d.Contains(StructKey("Button1", "MainWin", pnCaption, "")));
  EXPECT_FALSE(d.Contains(StructKey("DBText1", "MainWin", pnCaption, "")));
  // This caption is composed from name, separator and value. Recording it whole would freeze the
  // value into the translation, so only the name is recorded.
  EXPECT_FALSE(d.Contains(StructKey("ValuedLabel1", "MainWin", pnCaption, "")));
  EXPECT_TRUE(d.Contains(StructKey("ValuedLabel1", "MainWin", pnValueName, "")));
  // The language names of the combo box are no design texts.
  EXPECT_FALSE(d.Contains(StructKey("LangFlagsCombo1", "MainWin", 32 + pnItems, "0")));
  Choose(QStringLiteral("Polski"));
  EXPECT_EQ(Control("Button1")->Caption(), QStringLiteral("Button1"));
  // The Polish file does hold a text for DBText1. That the label keeps its own shows that the
  // class is left out, not that a translation is missing.
  EXPECT_EQ(Control("DBText1")->Caption(), QStringLiteral("Bound text"));
}

TEST_F(LangClientTest, EngineFindsItsClientsByKeyAndName) {
  OpenSecondWindow();
  const TSpans& spans = Engine->Data().SpanClients;
  // A key leads to the client that recorded it: Info of SecondWin belongs to the client in the
  // second window, which the owner check below confirms.
  TLangKitComponent* second =
      spans.GetClientByStructLine(StructKey("Info", "SecondWin", pnCaption, ""));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Owner(), Second.get());
  // The window is known but the component is not, and that is enough for null: the lookup goes by
  // the whole key.
  EXPECT_EQ(spans.GetClientByStructLine(StructKey("Nobody", "MainWin", pnCaption, "")), nullptr);
  EXPECT_TRUE(spans.IsRegisteredName(QStringLiteral("MainWin")));
  EXPECT_TRUE(spans.IsRegisteredName(QStringLiteral("SecondWin")));
  EXPECT_FALSE(spans.IsRegisteredName(QStringLiteral("ThirdWin")));
  // Count() is one past the last index; asking there gives an empty name and no error.
  EXPECT_EQ(spans.SpanName(spans.Count()), QString());
}

TEST_F(LangClientTest, ClassTestsFollowTheConventionalHierarchyWithExclusions) {
  // Named is the plain test whether the class counts as Tested; Handled also demands that the
  // class is not one of those left out. No row is handled without being named.
  struct Case {
    const rtl::TClassInfo* Cls;
    const char* Tested;
    bool Named, Handled;
  };
  // The excluded rows are the data-bound label, the valued label and the two language combo boxes:
  // they answer to the base name and are still not handled. The last rows are plain misses: a
  // button is no label, an unknown name fits nothing, and the dialog is a component but no
  // control.
  const Case cases[] = {
      {ui::TLabel::StaticClass(), "TCustomLabel", true, true},
      {TDBText::StaticClass(), "TCustomLabel", true, false},
      {TValuedLabel::StaticClass(), "TCustomLabel", true, false},
      {TLangFlagsCombo::StaticClass(), "TCustomCombo", true, false},
      {TLangCombo::StaticClass(), "TCustomCombo", true, false},
      {ui::TForm::StaticClass(), "TCustomForm", true, true},
      {ui::TPanel::StaticClass(), "TControl", true, true},
      {ui::TTabSheet::StaticClass(), "TTabSheet", true, true},
      {ui::TButton::StaticClass(), "TCustomLabel", false, false},
      {ui::TStringGrid::StaticClass(), "TNoSuchClass", false, false},
      {TOpenDialog::StaticClass(), "TControl", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Cls->ClassName().toStdString() + " as " + c.Tested);
    EXPECT_EQ(IsClassNamed(c.Cls, QString::fromLatin1(c.Tested)), c.Named);
    EXPECT_EQ(IsHandledClass(c.Cls, QString::fromLatin1(c.Tested)), c.Handled);
  }
}

TEST_F(LangClientTest, ListLinesAndEditTextFollowTheLanguage) {
  auto* list = dynamic_cast<ui::TListBox*>(Main->FindComponent(QStringLiteral("Species")));
  ASSERT_NE(list, nullptr);
  // A line without a letter is no design text.
  EXPECT_FALSE(Client->DesignStruct.Contains(StructKey("Species", "MainWin", 33, "1")));
  Choose(QStringLiteral("Polski"));
  // Text() ends each line with CR LF, the last one included, so the expected string does too.
  EXPECT_EQ(list->Items()->Text(), QStringLiteral("Pszenica\r\n---\r\nJęczmień\r\n"));
  EXPECT_EQ(Control("Edit1")->Text(), QStringLiteral("Obsługa"));
  // German has only the first line: the others show their design texts.
  Choose(QStringLiteral("Deutsch"));
  EXPECT_EQ(list->Items()->Text(), QStringLiteral("Weizen\r\n---\r\nBarley\r\n"));
  EXPECT_EQ(Control("Edit1")->Text(), QStringLiteral("Operator"));
  Choose(QStringLiteral("English"));
  EXPECT_EQ(list->Items()->Text(), QStringLiteral("Wheat\r\n---\r\nBarley\r\n"));
}

// The file finds a filter part by its mask, not by its position: "*.txt" is addressed as
// "[*:txt]", with a colon for the dot. Only the description before each mask is replaced.
TEST_F(LangClientTest, FilterMasksAndAnUnfinishedPartAreKept) {
  Choose(QStringLiteral("Polski"));
  auto* dlg = dynamic_cast<TOpenDialog*>(Main->FindComponent(QStringLiteral("OpenDialog1")));
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->FTitle, QStringLiteral("Otwórz wyniki"));
  // "Unfinished" has no mask to be addressed by, so it stays as it was at the end of the filter.
  EXPECT_EQ(dlg->FFilter, QStringLiteral("Pliki tekstowe|*.txt|Wszystkie pliki|*.*|Unfinished"));
  Choose(QStringLiteral("English"));
  EXPECT_EQ(dlg->FFilter, QStringLiteral("Text files|*.txt|All files|*.*|Unfinished"));
}

// A property set changed while a language is shown: the property it leaves
// out gets its design text back and keeps it in every language; put back,
// it is translated again.
TEST_F(LangClientTest, PropertyLeftOutByTheSetsKeepsItsDesignText) {
  Choose(QStringLiteral("Polski"));
  ASSERT_EQ(Control("Panel1")->Hint(), QStringLiteral("Dane miernika"));
  // Takes the hint out while Polish is shown. The next lines expect the change at once, with no
  // switch between: the hint goes back to "Meter data" while the caption stays Polish.
  Client->SetTransStringProp(Client->TransStringProp() - TStringPropSet{pnHint});
  EXPECT_EQ(Control("Panel1")->Hint(), QStringLiteral("Meter data"));
  EXPECT_EQ(Control("Panel1")->Caption(), QStringLiteral("Pomiary"));
  Choose(QStringLiteral("Deutsch"));
  EXPECT_EQ(Control("Panel1")->Hint(), QStringLiteral("Meter data"));
  EXPECT_EQ(Control("Panel1")->Caption(), QStringLiteral("Messungen"));
  // Putting the hint back translates it into the language shown now, German, not into the one
  // shown when it was taken out.
  Client->SetTransStringProp(DefaultTransStringProp());
  EXPECT_EQ(Control("Panel1")->Hint(), QStringLiteral("Messgerätedaten"));
  Choose(QStringLiteral("English"));
  Sample english = kEnglish;
  // No second window is open here, so Shown leaves this text empty and the expected sample has to
  // match.
  english.Second.clear();
  ExpectSample(Shown(), english, "back to the design language");
}

// The setters do not refuse a set with an unsupported member: they keep the rest. {pnCaption,
// pnPrompt} is stored as {pnCaption}.
TEST_F(LangClientTest, UnsupportedMembersAreDroppedFromTheSets) {
  Client->SetTransStringProp(TStringPropSet{pnCaption, pnPrompt});
  EXPECT_EQ(Client->TransStringProp(), TStringPropSet{pnCaption});
  Client->SetTransOtherProp(TOtherPropSet{pnFilter, WebOptions_UNSUPP});
  EXPECT_EQ(Client->TransOtherProp(), TOtherPropSet{pnFilter});
}

TEST_F(LangClientTest, FlagComboListsLanguagesWithFlagsAndSwitchesOnlyOnANewChoice) {
  // The design language comes first, then the two files. German stands before Polish although
  // SetUp writes the Polish file first, so the order is not that of writing.
  ASSERT_EQ(Combo->ItemCount(), 3);
  EXPECT_EQ(Combo->ItemCaption(0), QStringLiteral("English"));
  EXPECT_EQ(Combo->ItemCaption(1), QStringLiteral("Deutsch"));
  EXPECT_EQ(Combo->ItemCaption(2), QStringLiteral("Polski"));
  EXPECT_EQ(Combo->ItemIndex(), 0);
  // Polish flag: white over red; German: black, red, gold.
  QImage pl = Combo->ItemFlag(2);
  ASSERT_FALSE(pl.isNull());
  // High red and high green together mean white, and high red with low green means red. The limits
  // leave some room for colours that are not pure.
  EXPECT_GT(qRed(pl.pixel(8, 5)), 240);
  EXPECT_GT(qGreen(pl.pixel(8, 5)), 240);
  EXPECT_GT(qRed(pl.pixel(8, 12)), 200);
  EXPECT_LT(qGreen(pl.pixel(8, 12)), 60);
  QImage de = Combo->ItemFlag(1);
  EXPECT_LT(qRed(de.pixel(8, 5)), 40);
  // The column is sampled at row 5 for black and row 11 for gold. Green tells gold from the red
  // band above it, where it would be low.
  EXPECT_GT(qGreen(de.pixel(8, 11)), 180);
  // The design language's flag comes from the window description.
  QImage en = Combo->ItemFlag(0);
  int blue = 0;
  // Counts opaque pixels whose blue exceeds their red by more than 40. White pixels have the two
  // equal and drop out, so more than 10 hits mean that a picture with blue in it was really
  // loaded.
  for (int y = 0; y < FlagSize; ++y)
    for (int x = 0; x < FlagSize; ++x)
      if (qAlpha(en.pixel(x, y)) == 255 && qBlue(en.pixel(x, y)) > qRed(en.pixel(x, y)) + 40)
        ++blue;
  EXPECT_GT(blue, 10);
  EXPECT_EQ(qAlpha(en.pixel(8, 2)), 0);
  EXPECT_TRUE(Engine->LoadDesignLangFlag(qEnvironmentVariable("KORVI_SOURCE_DIR") +
                                         QStringLiteral("/resources/pictures/flags/fr.bmp")));
  // The box shows the new flag at once. Little red near the left edge fits the French flag's blue
  // band; the English flag was there before.
  EXPECT_LT(qRed(Combo->ItemFlag(0).pixel(1, 8)), 40);
  // A file that cannot be read is reported by the result alone.
  EXPECT_FALSE(Engine->LoadDesignLangFlag(QStringLiteral("/nonexistent/flag.bmp")));
  // Outside the flag the picture is transparent.
  EXPECT_EQ(qAlpha(pl.pixel(8, 0)), 0);
  EXPECT_EQ(Engine->GetISOCode(Combo->ItemIndex()), QStringLiteral("en"));

  int changes = 0;
  Combo->OnChangeLanguage = ui::TNotifyEvent([&](rtl::TObject*) { ++changes; });
  Choose(QStringLiteral("Polski"));
  // One choice raises the event once. Picking the same language again sends the box's signal a
  // second time, yet the count stays at 1, as nothing changed.
  EXPECT_EQ(changes, 1);
  // The box's index is also the engine's language index: item 2 is Polish in both.
  EXPECT_EQ(Engine->GetISOCode(Combo->ItemIndex()), QStringLiteral("pl"));
  Choose(QStringLiteral("Polski"));
  EXPECT_EQ(changes, 1);
  // A switch made in code shows in the combo box and the flag picture.
  Engine->Translate(QStringLiteral("de"));
  // The switch was made by the code "de", while the box lists names; both lead to the same
  // language.
  EXPECT_EQ(Combo->SelectedCaption(), QStringLiteral("Deutsch"));
  auto* flag = dynamic_cast<TLangFlag*>(Main->FindComponent(QStringLiteral("LangFlag1")));
  ASSERT_NE(flag, nullptr);
  ASSERT_EQ(flag->Picture()->Width(), FlagSize);
  QImage shown;
  flag->Picture()->Graphic()->ToImage(shown);
  EXPECT_LT(qRed(shown.pixel(8, 5)), 40);
  // Still 1: the event is for choices made in the box and stays silent when the engine is switched
  // from code.
  EXPECT_EQ(changes, 1);
}

// The list's items are as high as the box less its frame, fitted when the
// list opens (again after the box changed height).
TEST_F(LangClientTest, FlagComboListItemsFitTheBoxWhenTheListOpens) {
  // A height of 30 gives items of 24 pixels and 40 gives 34, as the frame takes 6. The height is
  // read from the list's style sheet; if the expression finds nothing there, toInt gives 0 and the
  // check fails.
  auto* box = qobject_cast<QComboBox*>(Combo->Widget());
  ASSERT_NE(box, nullptr);
  const QRegularExpression height(QStringLiteral("min-height: (\\d+)px"));
  for (const int boxHeight : {30, 40}) {
    Combo->SetHeight(boxHeight);
    // Opening the list is what fits the items, so the style sheet may be read only after this. The
    // list is closed again below so that the second height gets an opening of its own.
    box->showPopup();
    EXPECT_EQ(height.match(box->view()->styleSheet()).captured(1).toInt(), boxHeight - 6);
    box->hidePopup();
  }
}

TEST_F(LangClientTest, LanguageMenuListsTheLanguagesAndSwitchesOnAChoice) {
  auto* menu = new ui::TMenuItem(Main.get());  // owned by the window
  // Five items for three languages, so that both the reuse of existing items and the removal of
  // surplus ones can be seen.
  for (int i = 0; i < 5; ++i) menu->Add(new ui::TMenuItem(menu));
  ui::TMenuItem* first = menu->Items(0);
  Engine->SetLanguageMenu(menu);
  ASSERT_EQ(menu->Count(), 3);       // surplus items went
  EXPECT_EQ(menu->Items(0), first);  // the first was reused
  EXPECT_EQ(menu->SubMenuImages(), Engine->FlagsList());
  // The image list holds one flag per language in the same order, so an item's image index equals
  // its language index.
  EXPECT_EQ(Engine->FlagsList()->Count(), 3);
  const char* names[] = {"English", "Deutsch", "Polski"};
  for (int i = 0; i < 3; ++i) {
    ui::TMenuItem* item = menu->Items(i);
    EXPECT_EQ(item->Caption(), QString::fromLatin1(names[i]));
    EXPECT_TRUE(item->RadioItem());
    EXPECT_TRUE(item->AutoCheck());
    EXPECT_EQ(item->Checked(), i == 0);
    EXPECT_EQ(item->ImageIndex(), i);
  }

  // A click on an item takes the same path as a choice in the box: the engine switches, and the
  // windows, the box and the check mark follow.
  menu->Items(2)->Click();
  EXPECT_EQ(Engine->CurrentLanguage(), QStringLiteral("Polski"));
  EXPECT_EQ(Control("Label1")->Caption(), QStringLiteral("Temperatura"));
  EXPECT_EQ(Combo->SelectedCaption(), QStringLiteral("Polski"));
  EXPECT_TRUE(menu->Items(2)->Checked());
  EXPECT_FALSE(menu->Items(0)->Checked());
  // A switch made elsewhere moves the check mark.
  Choose(QStringLiteral("Deutsch"));
  EXPECT_TRUE(menu->Items(1)->Checked());
  EXPECT_FALSE(menu->Items(2)->Checked());

  Engine->SetLangMenuFlags(false);
  // An image index of -1 means no picture; the item itself stays.
  EXPECT_EQ(menu->Items(1)->ImageIndex(), -1);

  // Another menu item takes over; the first keeps its items, not the flags.
  auto* other = new ui::TMenuItem(Main.get());
  Engine->SetLanguageMenu(other);
  EXPECT_EQ(menu->SubMenuImages(), nullptr);
  EXPECT_EQ(other->Count(), 3);
  // Deleting the menu item the engine is using must clear the engine's reference, or the next
  // switch would touch a destroyed item.
  delete other;
  EXPECT_EQ(Engine->LanguageMenu(), nullptr);

  // The engine's end empties its menu.
  Engine->SetLanguageMenu(menu);
  // The main window owns the engine and is destroyed later in TearDown, so this relies on the
  // engine taking itself out of its owner when it is deleted.
  delete Engine;
  Engine = nullptr;
  EXPECT_EQ(menu->Count(), 0);
}

TEST_F(LangClientTest, PlainComboStyleIsOneOfThreeAndReadingMendsAnyOther) {
  // A window of its own with no engine: the style rules do not depend on one.
  ui::TForm form(nullptr);
  ui::LoadFormText(&form,
                   QStringLiteral("object LangWin: TForm\n  object LangCombo1: TLangCombo\n"
                                  "    StyleCombo = scOwnerDrawVariable\n  end\nend\n"),
                   QStringLiteral("combo"));
  auto* combo = dynamic_cast<TLangCombo*>(form.FindComponent(QStringLiteral("LangCombo1")));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Style(), ui::csOwnerDrawVariable);
  EXPECT_EQ(TLangCombo(nullptr).StyleCombo(), scDropDownList);

  // Style is what gets set, Read what StyleCombo then answers, and After the style the box is left
  // with. The last two cases are styles outside the three allowed; both end as a plain drop-down
  // list.
  struct Case {
    ui::TComboBoxStyle Style;
    TLangComboStyle Read;
    ui::TComboBoxStyle After;
  };
  const Case cases[] = {{ui::csDropDownList, scDropDownList, ui::csDropDownList},
                        {ui::csOwnerDrawFixed, scOwnerDrawFixed, ui::csOwnerDrawFixed},
                        {ui::csOwnerDrawVariable, scOwnerDrawVariable, ui::csOwnerDrawVariable},
                        {ui::csDropDown, scDropDownList, ui::csDropDownList},
                        {ui::csSimple, scDropDownList, ui::csDropDownList}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style));
    combo->SetStyle(c.Style);
    // StyleCombo is read before Style is looked at, since reading is what mends a style outside
    // the three. With csDropDown set, this answers scDropDownList and the box ends up with
    // csDropDownList.
    EXPECT_EQ(combo->StyleCombo(), c.Read);
    EXPECT_EQ(combo->Style(), c.After);
    // None of the three styles allows typing, so the user cannot enter a language that is not in
    // the list.
    EXPECT_FALSE(qobject_cast<QComboBox*>(combo->Widget())->isEditable());
    // Writing back the value just read must change nothing.
    combo->SetStyleCombo(c.Read);
    EXPECT_EQ(combo->Style(), c.After);
  }
}

TEST_F(LangClientTest, FlagComboWhoseEngineIsRemovedIsEmptied) {
  ASSERT_GT(Combo->ItemCount(), 0);
  OpenSecondWindow();
  Choose(QStringLiteral("Polski"));
  ASSERT_EQ(Control("Info", Second.get())->Caption(), QStringLiteral("Odczyt miernika"));
  // Deleted while Polish is shown in two windows. The box, both clients and the texts must let go
  // of the engine, since all of them outlive it.
  delete Engine;
  Engine = nullptr;
  EXPECT_EQ(Combo->ItemCount(), 0);
  EXPECT_EQ(Combo->LangKitEngine(), nullptr);
  // The windows go back to their design texts.
  EXPECT_EQ(Control("Label1")->Caption(), QStringLiteral("Temperature"));
  EXPECT_EQ(Control("Info", Second.get())->Caption(), QStringLiteral("Reading the meter"));
  EXPECT_EQ(Client->LangKitEngine(), nullptr);
}

TEST_F(LangClientTest, ComponentMadeAtRunTimeIsRecordedAndTranslated) {
  // Polish is chosen before the label exists, so adding it has to record the text and translate it
  // in one go.
  Choose(QStringLiteral("Polski"));
  auto* label = new ui::TLabel(Main.get());  // owned by the window
  label->SetParent(Control("Panel1") ? dynamic_cast<ui::TWinControl*>(Control("Panel1")) : nullptr);
  // Must come before AddComponent, which records the caption found at that time as the design
  // text.
  label->SetCaption(QStringLiteral("Made later"));
  // The label has been given no name of its own, so the name passed here becomes its key; the
  // Polish file has a text for RunLabel in MainWin.
  EXPECT_TRUE(Client->AddComponent(label, QStringLiteral("RunLabel"), true));
  EXPECT_EQ(label->Caption(), QStringLiteral("Etykieta"));
  Choose(QStringLiteral("English"));
  EXPECT_EQ(label->Caption(), QStringLiteral("Made later"));
  // A component of another window is refused.
  ui::TLabel stranger(nullptr);
  // The label has no owner, so it does not belong to the client's window.
  EXPECT_FALSE(Client->AddComponent(&stranger, QStringLiteral("Stranger"), true));
}

// Texts set by the window's creation handler. With InitAfterCreateForm and
// the engine known while the description is read (as on the main window)
// they are recorded as design texts. A window that gets the main window's
// engine first thing in its creation handler records the description's
// texts; the handler's own stay until the next switch.
TEST_F(LangClientTest, CreationHandlerTextsAndInitAfterCreateForm) {
  for (bool after : {true, false}) {
    SCOPED_TRACE(after);
    // Both passes start from the design language, so what the client records is not mixed with a
    // translation.
    Choose(QStringLiteral("English"));
    std::unique_ptr<ui::TForm> win(new ui::TForm(nullptr));
    // Captured by reference because the handler is set before the client exists. It is filled in
    // once the description is loaded, and the handler first runs in EnsureCreated further down.
    TLangKitClient* client = nullptr;
    win->OnCreate = ui::TNotifyEvent([&](rtl::TObject*) {
      // In the second pass the engine must be attached before the label's caption is changed, so
      // that "Designed" is what gets recorded.
      if (!after) client->SetLangKitEngine(Engine);
      if (auto* c = dynamic_cast<ui::TLabel*>(win->FindComponent(QStringLiteral("Info"))))
        c->SetCaption(QStringLiteral("Set by code"));
    });
    ui::LoadFormText(win.get(),
                     QStringLiteral("object CodeWin: TForm\n"
                                    "  object LangKitClient1: TLangKitClient\n"
                                    "    InitAfterCreateForm = %1\n"
                                    "  end\n"
                                    "  object Info: TLabel\n    Caption = 'Designed'\n  end\nend\n")
                         .arg(after ? QStringLiteral("True") : QStringLiteral("False")),
                     QStringLiteral("code"));
    client = dynamic_cast<TLangKitClient*>(win->FindComponent(QStringLiteral("LangKitClient1")));
    ASSERT_NE(client, nullptr);
    if (after) {
      // As a reference resolved while the description is read.
      client->BeginLoading();
      // Set between BeginLoading and Loaded, the engine counts as part of the description, so the
      // client waits for the end of the creation before it records.
      client->SetLangKitEngine(Engine);
      client->Loaded();
    }
    win->EnsureCreated();
    // Both passes look the same here; which text was recorded shows only after a switch and back.
    EXPECT_EQ(Control("Info", win.get())->Caption(), QStringLiteral("Set by code"));
    Choose(QStringLiteral("Polski"));
    EXPECT_EQ(Control("Info", win.get())->Caption(), QStringLiteral("Informacja"));
    Choose(QStringLiteral("English"));
    // With recording after creation the handler's text is the design text; otherwise the handler's
    // text is lost at the first switch and "Designed" comes back.
    EXPECT_EQ(Control("Info", win.get())->Caption(),
              after ? QStringLiteral("Set by code") : QStringLiteral("Designed"));
  }
}

// Each tag narrows the properties of one component; the table gives which
// of a label's caption and hint are translated.
TEST(LangClientTags, TagRuleTable) {
  uitest::App();
  RegisterLangKitClasses();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Caption and Hint say whether that text is translated on a label with this tag.
  struct Row {
    int Tag;
    bool Caption, Hint;
  };
  // A label's caption is not its Text, so TagNoText leaves both translated and TagOnlyText leaves
  // neither.
  const Row rows[] = {
      {0, true, true},         {TagSkipComponent, false, false}, {TagNoHints, true, false},
      {TagNoText, true, true}, {TagOnlyText, false, false},      {TagOnlyHints, false, true}};
  std::vector<Line> lines;
  QString form = QStringLiteral(
                     "object TagWin: TForm\n"
                     "  object LangKitEngine1: TLangKitEngine\n"
                     "    DesignLanguageName = 'English'\n"
                     "    LangSubdirectory = '%1'\n"
                     "  end\n"
                     "  object LangKitClient1: TLangKitClient\n"
                     "    LangKitEngine = LangKitEngine1\n"
                     "  end\n")
                     .arg(dir.path());
  // One label for each row of the table, in the same order; both arrays and the loops over six
  // must stay the same length.
  static const char* const names[] = {"L0", "L1", "L2", "L3", "L4", "L5"};
  for (int i = 0; i < 6; ++i) {
    form += QStringLiteral(
                "  object %1: TLabel\n    Tag = %2\n    Caption = 'Caption text'\n"
                "    Hint = 'Hint text'\n  end\n")
                .arg(QLatin1String(names[i]))
                .arg(rows[i].Tag);
    // Each label has both translations in the file, so a text that stays English can only be held
    // back by its tag.
    lines.push_back({names[i], "TagWin", pnCaption, "", QStringLiteral("Podpis")});
    lines.push_back({names[i], "TagWin", pnHint, "", QStringLiteral("Podpowiedź")});
  }
  form += QStringLiteral("end\n");
  // Written before the window is loaded, as its engine looks for languages in this folder.
  WriteLanguage(dir.filePath(QStringLiteral("pl.lng")), QStringLiteral("Polski"),
                QStringLiteral("pl"), lines);
  std::unique_ptr<ui::TForm> win(new ui::TForm(nullptr));
  ui::LoadFormText(win.get(), form, QStringLiteral("tags"));
  win->EnsureCreated();
  auto* engine =
      dynamic_cast<TLangKitEngine*>(win->FindComponent(QStringLiteral("LangKitEngine1")));
  ASSERT_NE(engine, nullptr);
  engine->Translate(QStringLiteral("pl"));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(rows[i].Tag);
    auto* label = dynamic_cast<ui::TLabel*>(win->FindComponent(QLatin1String(names[i])));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(),
              rows[i].Caption ? QStringLiteral("Podpis") : QStringLiteral("Caption text"));
    EXPECT_EQ(label->Hint(),
              rows[i].Hint ? QStringLiteral("Podpowiedź") : QStringLiteral("Hint text"));
  }
  // The way back goes by the language's name. The texts held back by a tag must come through both
  // switches unchanged.
  engine->Translate(QStringLiteral("English"));
  for (const char* n : names) {
    auto* label = dynamic_cast<ui::TLabel*>(win->FindComponent(QLatin1String(n)));
    EXPECT_EQ(label->Caption(), QStringLiteral("Caption text"));
    EXPECT_EQ(label->Hint(), QStringLiteral("Hint text"));
  }
}

// A flag is brought into a 16 by 16 square on white. A larger picture is scaled down in
// proportion, a smaller one is only placed; in both cases it sits one row below the exact middle.
TEST(LangFlags, NormalisationFitsLargerPicturesAndCentresSmallerOnes) {
  uitest::App();
  // 32 x 24 in red: 16 x 12, 3 pixels from the top.
  QImage big(32, 24, QImage::Format_RGB32);
  big.fill(Qt::red);
  QImage n = NormalizeFlagImage(big);
  ASSERT_EQ(n.size(), QSize(16, 16));
  // The 12 rows of the picture are rows 3 to 14, with 3 white rows above and 1 below. The checks
  // take the rows on both sides of each edge.
  EXPECT_EQ(n.pixel(8, 2), qRgb(255, 255, 255));
  EXPECT_EQ(qRed(n.pixel(8, 3)), 255);
  // Scaling may blend the edge a little, so green is allowed to be slightly above 0.
  EXPECT_LT(qGreen(n.pixel(8, 3)), 20);
  EXPECT_EQ(n.pixel(8, 15), qRgb(255, 255, 255));
  EXPECT_LT(qGreen(n.pixel(8, 14)), 20);
  // 10 x 8: unscaled, 3 from the left and 5 from the top.
  QImage small(10, 8, QImage::Format_RGB32);
  small.fill(Qt::blue);
  n = NormalizeFlagImage(small);
  // The picture covers columns 3 to 12 and rows 5 to 12. Its first and last pixels are checked,
  // and the white ones directly to the left, to the right and above.
  EXPECT_EQ(n.pixel(2, 5), qRgb(255, 255, 255));
  EXPECT_EQ(n.pixel(3, 5), qRgb(0, 0, 255));
  EXPECT_EQ(n.pixel(12, 12), qRgb(0, 0, 255));
  EXPECT_EQ(n.pixel(13, 12), qRgb(255, 255, 255));
  EXPECT_EQ(n.pixel(3, 4), qRgb(255, 255, 255));
  // Pictures of 10 bytes or fewer, and unreadable ones, give none.
  QImage none;
  // Exactly 10 bytes, starting with a bitmap's signature, so it is the length that refuses it. The
  // 64 bytes below are long enough but hold no picture.
  EXPECT_FALSE(LoadFlagPicture(QByteArray("BM12345678"), none));
  EXPECT_FALSE(LoadFlagPicture(QByteArray(64, 'x'), none));
  EXPECT_TRUE(NormalizeFlagPicture(QByteArray(64, 'x')).isEmpty());
}

TEST(LangFlags, ShippedFlagsAreSixteenPixelBitmaps) {
  uitest::App();
  for (const char* code : {"en", "pl", "de", "fr", "es", "ru"}) {
    SCOPED_TRACE(code);
    QByteArray bytes = FlagFile(code);
    // BM starts a Windows bitmap file. An empty array from FlagFile fails here too, so a flag that
    // is missing from the source tree is noticed.
    ASSERT_TRUE(bytes.startsWith("BM"));
    QImage img;
    ASSERT_TRUE(LoadFlagPicture(bytes, img));
    EXPECT_EQ(img.size(), QSize(FlagSize, FlagSize));
    // Normalising a normalised flag changes nothing.
    EXPECT_EQ(NormalizeFlagImage(img), img.convertToFormat(QImage::Format_RGB32));
  }
}

// The label works without a window or an engine. "Temp", ":", two spaces and "21" give a caption
// of nine characters.
TEST(LangValuedLabel, CaptionIsNameSeparatorSpacesAndValue) {
  uitest::App();
  TValuedLabel label(nullptr);
  label.SetValueName(QStringLiteral("Temp"));
  label.SetValueSeparator(QStringLiteral(":"));
  label.SetValueSpaces(2);
  label.SetValue(QStringLiteral("21"));
  EXPECT_EQ(label.Caption(), QStringLiteral("Temp:  21"));
}

}  // namespace
