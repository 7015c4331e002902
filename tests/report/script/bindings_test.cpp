// The runtime classes and ini files as scripts use them, on real files in a
// temporary folder; object references that outlive their objects; event
// adapters that outlive their script or their object; late-bound calls of an
// automation object.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "platform/automation/dispatch.h"
#include "platform/rtl/listnameindex.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "report/script/events.h"
#include "report/script/helpers.h"
#include "report/script/modules.h"
#include "report/script/script.h"
#include "tests/report/script/scripttest.h"

namespace {

using namespace sc;
using sctest::Outcome;
using sctest::RunScript;

// A file that cannot be opened yields a marker text, so a comparison tells it from an existing
// file without content.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ScriptFiles : public testing::Test {
 protected:
  // The source with every %DIR% replaced by the temporary folder.
  Outcome Run(const char* language, const QString& source) {
    // The folder is filled in before compiling, so scripts can name real paths. A script error is
    // reported with its position but does not stop the test: a function that returns a value
    // cannot use ASSERT, so the caller's checks still run.
    QString text = source;
    text.replace(QStringLiteral("%DIR%"), dir.path());
    const Outcome o = RunScript(QString::fromLatin1(language), text);
    EXPECT_EQ(o.Error.toStdString(), "") << o.Pos.toStdString();
    return o;
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Each test gets its own fixture and so its own folder, which QTemporaryDir removes with its
  // files when the fixture is destroyed.
  QTemporaryDir dir;
};

TEST_F(ScriptFiles, StringListsBuildSortFindAndSave) {
  const Outcome o =
      Run("PascalScript",
          "var l: TStringList; i: Integer;\n"
          "begin\n"
          "  l := TStringList.Create;\n"
          "  l.Add('pear'); l.Add('apple'); l.Add('fig');\n"
          "  l.Values['colour'] := 'green'; Print(l.Values['colour']);\n"
          "  l.Sorted := True;\n"
          "  Print(l[0] + ',' + l.Strings[3]);\n"
          "  Print(l.Find('banana', i)); Print(i);\n"
          "  Print(l.Find('fig', i)); Print(i);\n"
          "  Print(l.IndexOfName('colour')); Print(l.Names[l.IndexOfName('colour')]);\n"
          "  l.SaveToFile('%DIR%/fruit.txt');\n"
          "  l.Free;\n"
          "  l := TStringList.Create;\n"
          "  l.LoadFromFile('%DIR%/fruit.txt'); Print(l.Count); Print(l.CommaText);\n"
          "  l.Free;\n"
          "end.");
  // Sorting gives apple, colour=green, fig, pear. Find reports banana as absent but still sets the
  // index to 1, the place where it would be inserted; fig is found at 2. Each Print adds one part
  // to the output, separated by bars.
  EXPECT_EQ(o.Output.toStdString(),
            "green|apple,pear|False|1|True|2|1|colour|4|apple,colour=green,fig,pear");
  // Every line is ended with CR LF, the last one too, whatever the platform.
  EXPECT_EQ(FileBytes(Path("fruit.txt")), QByteArray("apple\r\ncolour=green\r\nfig\r\npear\r\n"));
}

TEST_F(ScriptFiles, StreamsWriteReadAndSeekInBytes) {
  // Four characters with Count 4 are four bytes: the first two characters.
  const Outcome o =
      Run("JScript",
          "var f = new TFileStream(\"%DIR%/data.bin\", fmCreate);\n"
          "Print(f.Write(\"ABCD\", 4)); Print(f.Size); delete f;\n"
          "f = new TFileStream(\"%DIR%/data.bin\", fmOpenRead);\n"
          "var s = \"\"; Print(f.Read(s, 10)); Print(s); Print(f.Seek(0, soFromEnd));\n"
          "var m = new TMemoryStream; m.CopyFrom(f, 0); Print(m.Size);\n"
          "m.Position = 2; Print(m.Read(s, 2)); Print(s); delete m; delete f;");
  // The read asks for 10 bytes and gets the 4 there are. The stream is then at its end, yet
  // CopyFrom with a count of 0 copies all 4 bytes, so that count means the whole source from its
  // start. Position 2 is a byte offset: the two bytes read there make the second character, B.
  EXPECT_EQ(o.Output.toStdString(), "4|4|4|AB|4|4|2|B");
  // The length is given because the text holds zero bytes, at the first of which the constructor
  // would otherwise stop.
  EXPECT_EQ(FileBytes(Path("data.bin")), QByteArray("A\0B\0", 4));
}

TEST_F(ScriptFiles, IniFilesOnDiskKeepTypedValuesAndStringLists) {
  const Outcome o =
      Run("R++Everaz",
          "TIniFile ini; TStringList l;\n"
          "{ ini = new TIniFile(\"%DIR%/settings.ini\");\n"
          "  ini.WriteInteger(\"Main\", \"Count\", 42); ini.WriteBool(\"Main\", "
          "\"On\", True);\n"
          "  ini.WriteString(\"Main\", \"Name\", \"grain\"); ini.WriteFloat(\"Main\", "
          "\"Ratio\", 0.25);\n"
          "  l = new TStringList; l.Add(\"a\"); l.Add(\"b\"); l.Add(\"c\");\n"
          "  ini.WriteTStrings(\"List\", l); l.Clear;\n"
          "  ini.ReadTStrings(\"List\", l); Print(l.CommaText);\n"
          "  ini.ReadTStrings(\"Missing\", l); Print(l.Count);\n"
          "  Print(ini.ReadInteger(\"Main\", \"Count\", 0) + 1);\n"
          "  Print(ini.ReadBool(\"Main\", \"On\", False));\n"
          "  Print(ini.ReadFloat(\"Main\", \"Ratio\", 0) * 4);\n"
          "  Print(ini.ReadString(\"Main\", \"None\", \"dflt\"));\n"
          "  Print(ini.SectionExists(\"List\")); ini.EraseSection(\"List\");\n"
          "  Print(ini.SectionExists(\"List\")); Print(ini.FileName == "
          "\"%DIR%/settings.ini\");\n"
          "  delete ini; delete l; }");
  // Reading the missing section empties the list, which held three lines before, so the count is
  // 0. The other numbers show that values come back typed: 42 + 1 is 43 and 0.25 * 4 is 1. An
  // absent key gives the default passed with it.
  EXPECT_EQ(o.Output.toStdString(), "a,b,c|0|43|True|1|dflt|True|False|True");
  // A Boolean is stored as 1, and the erased List section leaves neither header nor lines. A blank
  // line closes each section.
  EXPECT_EQ(FileBytes(Path("settings.ini")),
            QByteArray("[Main]\r\nCount=42\r\nOn=1\r\nName=grain\r\nRatio=0.25\r\n\r\n"));
}

TEST_F(ScriptFiles, IniTextMovesThroughStreamsAndSectionValues) {
  const Outcome o =
      Run("ZudivIdurev",
          "Dim a, b, s, l\n"
          "a = New TMemIniFile(\"\")\n"
          "a.WriteString(\"S\", \"k1\", \"v1\") : a.WriteString(\"T\", \"k2\", \"v2\")\n"
          "s = New TMemoryStream\n"
          "a.SaveIniFileToStream(s) : s.Position = 0\n"
          "b = New TIniFile(\"%DIR%/copy.ini\")\n"
          "b.LoadIniFileFromStream(s)\n"
          "l = New TStringList\n"
          "b.ReadSections(l) : Print(l.CommaText)\n"
          "b.ReadSectionValuesEx(\"T\", l) : Print(l.CommaText)\n"
          "b.ReadSectionValues(\"T\", l) : Print(l.CommaText)\n"
          "b.DeleteKey(\"T\", \"k2\") : Print(b.ValueExists(\"T\", \"k2\"))\n"
          "Delete a\nDelete b\nDelete s\nDelete l");
  // The two section readers differ: the Ex form returns the bare value v2, the plain form the
  // whole line k2=v2. Both replace what the list held, so nothing is left over from the call
  // before.
  EXPECT_EQ(o.Output.toStdString(), "S,T|v2|k2=v2|False");
  // Deleting the last key of T keeps its header, so a section can exist without keys. The text
  // loaded from the stream also reached the disk under the second object's file name.
  EXPECT_EQ(FileBytes(Path("copy.ini")), QByteArray("[S]\r\nk1=v1\r\n\r\n[T]\r\n\r\n"));
}

TEST_F(ScriptFiles, XMLDocumentsBuildSaveAndLoad) {
  const Outcome o =
      Run("PascalScript",
          "var d, e: TscXMLDocument; i, j: TscXMLItem;\n"
          "begin\n"
          "  d := TscXMLDocument.Create;\n"
          "  d.Root.Name := 'grain';\n"
          "  i := d.Root.Add; i.Name := 'sample'; i.Prop['moisture'] := '14.5 \"dry\"';\n"
          "  i.Data := 7;\n"
          "  j := d.Root.FindItem('probe'); j.Prop['name'] := 'Silo <1>';\n"
          "  Print(d.Root.Count); Print(d.Root.Find('probe')); Print(i.Data);\n"
          "  Print(j.Parent.Name); Print(j.Root.Name);\n"
          "  d.SaveToFile('%DIR%/grain.xml');\n"
          "  e := TscXMLDocument.Create; e.LoadFromFile('%DIR%/grain.xml');\n"
          "  Print(e.Root.Name + ':' + e.Root[0].Name + ':' + e.Root[0].Prop['moisture']);\n"
          "  Print(e.Root.Items[1].Prop['name']);\n"
          "  j := TscXMLItem.Create; j.Name := 'moved'; e.Root.InsertItem(0, j);\n"
          "  Print(e.Root[0].Name + ',' + IntToStr(e.Root.Count));\n"
          "  e.Root[1].Free; Print(e.Root.Count);\n"
          "  d.Free; e.Free;\n"
          "end.");
  // FindItem makes the missing probe element, which brings the count to 2 and puts it at index 1.
  // The quotes and angle brackets in the properties must survive saving and loading. In the loaded
  // document, inserting at 0 gives three elements, and freeing one takes it out of its parent,
  // leaving two.
  EXPECT_EQ(o.Output.toStdString(),
            "2|1|7|grain|grain|grain:sample:14.5 \"dry\"|Silo <1>|moved,3|2");
}

// Moves that would leave an element in its own subtree, or a document's
// root with two owners, are refused with an error instead.
// A script filling a string list's values by name and an array element by
// element, each reading what it wrote before, costs in step with the count:
// no search of the whole list for each name, no copy of the whole array for
// each element (at 20,000 each, 200 million lines looked at and 400 million
// elements copied).
TEST(ScriptStores, ValuesAndArrayElementsCostInStepWithTheirCount) {
  // Large enough that work growing with the square of the count would far exceed the limits
  // checked below, which grow in step with it.
  constexpr int kCount = 20000;
  // All four scripts do the same work. Element 0 is not assigned and counts as 0 in the first sum;
  // every turn adds the length of "v", which is 1, so element N ends up as N.
  const struct {
    const char* Language;
    const char* Source;
  } scripts[] = {
      {"PascalScript",
       "var l: TStringList; a: Variant; i: Integer;\n"
       "begin l := TStringList.Create; a := VarArrayCreate([0, %N%], 12);\n"
       "  for i := 1 to %N% do begin\n"
       "    l.Values['k' + IntToStr(i)] := 'v';\n"
       "    a[i] := a[i - 1] + Length(l.Values['k' + IntToStr(i)]); end;\n"
       "  Print(l.Values['k%N%']); Print(l.Count); Print(a[%N%]); l.Free; end."},
      {"R++Everaz",
       "TStringList l; Variant a; int i;\n"
       "{ l = new TStringList; a = VarArrayCreate([0, %N%], 12);\n"
       "  for (i = 1; i <= %N%; i++) {\n"
       "    l.Values[\"k\" + IntToStr(i)] = \"v\";\n"
       "    a[i] = a[i - 1] + Length(l.Values[\"k\" + IntToStr(i)]); }\n"
       "  Print(l.Values[\"k%N%\"]); Print(l.Count); Print(a[%N%]); delete l; }"},
      {"ZudivIdurev",
       "Dim l, a, i\nl = New TStringList\na = VarArrayCreate([0, %N%], 12)\n"
       "For i = 1 To %N%\n"
       "  l.Values[\"k\" & IntToStr(i)] = \"v\"\n"
       "  a[i] = a[i - 1] + Length(l.Values[\"k\" & IntToStr(i)])\nNext\n"
       "Print(l.Values[\"k%N%\"]) : Print(l.Count) : Print(a[%N%])\nDelete l"},
      {"JScript",
       "var l = new TStringList, a = VarArrayCreate([0, %N%], 12), i;\n"
       "for (i = 1; i <= %N%; i++) {\n"
       "  l.Values[\"k\" + IntToStr(i)] = \"v\";\n"
       "  a[i] = a[i - 1] + Length(l.Values[\"k\" + IntToStr(i)]); }\n"
       "Print(l.Values[\"k%N%\"]); Print(l.Count); Print(a[%N%]); delete l;"},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.Language);
    // The counters are running totals shared by the whole process, so each script is judged by the
    // difference from the values taken here. They count steps and not time, so the result does not
    // depend on the machine's speed.
    const std::uint64_t looked = rtl::ListNameEntriesLooked();
    const std::uint64_t copied = rtl::VarArrayElementsCopied();
    QString source = QString::fromLatin1(script.Source);
    source.replace(QStringLiteral("%N%"), QString::number(kCount));
    const Outcome o = RunScript(QString::fromLatin1(script.Language), source);
    EXPECT_EQ(o.Error.toStdString(), "") << o.Pos.toStdString();
    EXPECT_EQ(o.Output, QStringLiteral("v|%1|%1").arg(kCount));
    // Each turn names a value twice, once to write and once to read it, so the limit of 80,000
    // allows about two entries looked at per access.
    EXPECT_LE(rtl::ListNameEntriesLooked() - looked, std::uint64_t(4 * kCount));
    // The array runs from 0 to N and has N + 1 elements, so the limit allows one full copy in the
    // whole run, but not one per turn.
    EXPECT_LE(rtl::VarArrayElementsCopied() - copied, std::uint64_t(kCount + 1));
  }
}

TEST(ScriptXML, CyclesAndStolenRootsAreRefused) {
  struct Case {
    const char* name;
    const char* body;
    const char* error;
  };
  // In the second case Add makes a child of i, and i is then offered to that child. The refusal
  // must therefore look up through the ancestors and not just compare the two elements.
  const Case cases[] = {
      {"into itself", "i.AddItem(i);", "An element cannot be inserted into itself"},
      {"into its own child", "i.Add.AddItem(i);", "An element cannot be inserted into itself"},
      {"a document's root", "i.AddItem(d.Root);", "The root of a document cannot be moved"},
      {"freeing a document's root", "d.Root.Free;",
       "The root of a document is freed with its document"},
  };
  for (const Case& c : cases) {
    // The finally part frees the document even though the body fails, and the error still passes
    // through it to the outcome.
    const Outcome o =
        sctest::RunPascal(QStringLiteral("var d: TscXMLDocument; i: TscXMLItem;\n"
                                         "begin d := TscXMLDocument.Create; i := d.Root.Add;\n"
                                         "try %1 finally d.Free; end; end.")
                              .arg(QString::fromLatin1(c.body)));
    EXPECT_EQ(o.Error.toStdString(), c.error) << c.name;
  }
}

TEST(ScriptObjects, ReferencesToFreedObjectsFailCleanly) {
  // The host frees an object the script holds.
  auto* list = new rtl::TStringList;
  // The host owns the list: the script receives only a reference, and the host deletes the list
  // itself further down.
  TscScript script(nullptr);
  script.AddRTTI();
  script.AddObject(QStringLiteral("Shared"), list);
  script.Lines().SetText(QStringLiteral("begin Shared.Add('x'); end."));
  ASSERT_TRUE(script.Compile()) << script.ErrorMsg().toStdString();
  script.Execute();
  EXPECT_EQ(list->Count(), 1);
  delete list;
  // The compiled script runs again without a new compile and still holds its reference. Using it
  // must raise an exception that reaches the host, not touch the freed memory.
  EXPECT_THROW(script.Execute(), rtl::EVariantFreedObjectError);

  // The script frees an object and uses it again; a new object at the same
  // address is not mistaken for it.
  const Outcome o = RunScript(QStringLiteral("PascalScript"),
                              "var a, b: TStringList;\n"
                              "begin a := TStringList.Create; a.Free; b := TStringList.Create;\n"
                              "  try a.Add('x'); except Print(ExceptionClassName); end;\n"
                              "  Print(b.Count); b.Free; end.");
  EXPECT_EQ(o.Error.toStdString(), "");
  // The count of 0 shows that the failed Add did not land in b, even if b was given the address
  // that a had.
  EXPECT_EQ(o.Output.toStdString(), "EVariantFreedObjectError|0");
}

// A host object with an event.
class TTicker : public rtl::TComponent {
  RTL_CLASS(TTicker)
 public:
  using TComponent::TComponent;
  // Scripts set this event by the name of one of their procedures; the adapter registered in
  // TickCounter turns that name into a call.
  rtl::TEvent<void(rtl::TObject* Sender)> OnTick;
};

RTL_CLASS_INFO(TTicker, rtl::TComponent)
void TTicker::DescribeClass(rtl::TClassBuilder<TTicker>& c) {
  // Publishes the event under the name that the script and its event registration use; the three
  // texts must agree.
  c.Property("OnTick", &TTicker::OnTick);
}

// A script that counts ticks of `ticker` in its variable Ticks.
std::unique_ptr<TscScript> TickCounter(TTicker* ticker) {
  // The steps build on each other. AddRTTI brings in the TComponent that the new class names as
  // its parent, the class and its event must be known before the source is compiled, and Execute
  // runs the main body, which ties Tick to the event. The returned script must be kept alive for
  // ticks to be counted.
  auto script = std::make_unique<TscScript>(nullptr);
  script->AddRTTI();
  if (TscClassVariable* cls =
          script->AddClass(TTicker::StaticClass(), QStringLiteral("TComponent")))
    cls->AddEvent(QStringLiteral("OnTick"), &TscNotifyEvent::Make);
  script->AddObject(QStringLiteral("Ticker"), ticker);
  script->Lines().SetText(
      QStringLiteral("var Ticks: Integer;\n"
                     "procedure Tick(Sender: TObject); begin Ticks := Ticks + 1; end;\n"
                     "begin Ticker.OnTick := 'Tick'; end."));
  EXPECT_TRUE(script->Compile()) << script->ErrorMsg().toStdString();
  script->Execute();
  return script;
}

TEST(ScriptEvents, AdapterLeavesAnObjectThatOutlivesTheScript) {
  // Declared outside the block, so the ticker is still there when the script is destroyed at the
  // block's end.
  TTicker ticker(nullptr);
  {
    std::unique_ptr<TscScript> script = TickCounter(&ticker);
    ticker.OnTick(&ticker);
    ticker.OnTick(&ticker);
    EXPECT_EQ(script->Variables(QStringLiteral("Ticks")).AsInteger(), 2);
  }
  // The script is gone: the event no longer names its adapter.
  EXPECT_FALSE(ticker.OnTick.Assigned());
  // Calling an event without a handler must do nothing.
  ticker.OnTick(&ticker);
}

TEST(ScriptEvents, ScriptOutlivesItsObject) {
  // The reverse of the test above: the object goes first, so it is made with new and can be
  // deleted while the script lives.
  auto* ticker = new TTicker(nullptr);
  std::unique_ptr<TscScript> script = TickCounter(ticker);
  ticker->OnTick(ticker);
  delete ticker;
  script.reset();  // the adapter finds no object to unbind
}

// A test automation object: a Caption property, an Add method, a Fail method
// and an OnChange event that calls a procedure of the script by name.
class TTestAutomation : public automation::TDispatchObject {
 public:
  // The name given to the base is the one that error messages show as their source. The Caption
  // setter keeps the script's bare pointer, so the object must not be written to once that script
  // is gone.
  explicit TTestAutomation(TscScript* script) : TDispatchObject(QStringLiteral("Korvi.Test")) {
    AddProperty(
        QStringLiteral("Caption"), [this] { return rtl::Variant(FCaption); },
        [this, script](const rtl::Variant& v) {
          FCaption = v.AsString();
          if (!FOnChange.isEmpty())
            script->CallFunction(FOnChange, rtl::VarArrayOf({rtl::Variant(FCaption)}));
        });
    AddProperty(
        QStringLiteral("OnChange"), [this] { return rtl::Variant(FOnChange); },
        [this](const rtl::Variant& v) { FOnChange = v.AsString(); });
    // The 2 is the number of arguments, which the function relies on when it reads a[0] and a[1].
    AddMethod(QStringLiteral("Add"), 2, [](const std::vector<rtl::Variant>& a) {
      return rtl::Variant(a[0].AsInteger() + a[1].AsInteger());
    });
    // The return type is written out because a body that only throws would be deduced as void.
    AddMethod(QStringLiteral("Fail"), 0, [](const std::vector<rtl::Variant>&) -> rtl::Variant {
      throw rtl::Exception(QStringLiteral("Bad"));
    });
    // Returns the object through a weak pointer. A shared one would keep the object alive through
    // itself, so it would not be destroyed.
    AddMethod(QStringLiteral("Self"), 0,
              [this](const std::vector<rtl::Variant>&) { return rtl::Variant(FSelf.lock()); });
    AddMethod(QStringLiteral("Touch"), 0,
              [](const std::vector<rtl::Variant>&) { return rtl::Variant(1); });
    // Reads as an empty value and drops what is written; it serves to record the kind of put used.
    AddProperty(
        QStringLiteral("Link"), [] { return rtl::Variant(); }, [](const rtl::Variant&) {});
  }
  // Records how each member was called: its name, the call kinds and
  // whether a result was wanted.
  rtl::Variant Invoke(const QString& name, unsigned kinds, const std::vector<rtl::Variant>& args,
                      bool wantResult) override {
    // A call with kinds 3 and a wanted result is noted as "Touch:3r", without one as "Touch:3".
    // The call is noted before it is carried out, so one that fails is listed as well.
    Calls << QStringLiteral("%1:%2%3").arg(name).arg(kinds).arg(wantResult ? "r" : "");
    return TDispatchObject::Invoke(name, kinds, args, wantResult);
  }
  QStringList Calls;
  // Must be set by whoever makes the object, after the shared pointer exists; until then Self
  // returns a null object.
  std::weak_ptr<rtl::IDispatchObject> FSelf;
  QString FCaption;
  QString FOnChange;
};

// A program's automation object is made only when the registry lists the
// program's name, as for the spreadsheet export.
class ScriptAutomation : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first ASSERT, because gtest runs TearDown even when SetUp fails, and
    // TearDown writes this value back.
    oldRegistry = qgetenv("KORVI_REGISTRY");
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("registry"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[HKEY_CLASSES_ROOT\\Korvi.Test]\n");
    file.close();
    qputenv("KORVI_REGISTRY", QFile::encodeName(dir.filePath("registry")));
  }
  void TearDown() override { qputenv("KORVI_REGISTRY", oldRegistry); }
  QByteArray oldRegistry;
  QTemporaryDir dir;
};

TEST_F(ScriptAutomation, LateBoundPropertiesMethodsAndAnEvent) {
  for (const char* language : {"PascalScript", "JScript"}) {
    SCOPED_TRACE(language);
    QString changes;
    const Outcome o = RunScript(
        QString::fromLatin1(language),
        QString::fromLatin1(
            language[0] == 'P'
                ? "var o: Variant;\n"
                  "procedure Changed(Text: String); begin Print('changed to ' + Text); end;\n"
                  "begin o := CreateOleObject('Korvi.Test'); o.OnChange := 'Changed';\n"
                  "  o.Caption := 'first'; Print(o.Caption); Print(o.Add(2, 3));\n"
                  "  Print(o.Self.Self.Add(o.Add(1, 1), 1));\n"
                  "  try o.Fail; except Print(ExceptionMessage); end;\n"
                  "  try o.Missing := 1; except Print(ExceptionMessage); end; end."
                : "var o = CreateOleObject(\"korvi.test\");\n"
                  "function Changed(Text) { Print(\"changed to \" + Text); }\n"
                  "o.OnChange = \"Changed\"; o.Caption = \"first\"; Print(o.Caption); "
                  "Print(o.Add(2, 3));\n"
                  "Print(o.Self.Self.Add(o.Add(1, 1), 1));\n"
                  "try o.Fail(); except Print(ExceptionMessage);\n"
                  "try o.Missing = 1; except Print(ExceptionMessage);"),
        [](TscScript& script) {
          // The class is registered through the callback because the factory needs the script that
          // RunScript makes, which does not exist at the time of the call.
          automation::RegisterAutomationClass(QStringLiteral("Korvi.Test"), [&script] {
            auto object = std::make_shared<TTestAutomation>(&script);
            object->FSelf = object;
            return object;
          });
        });
    // The factory refers to this run's script, so it is taken out before the next run registers
    // its own.
    automation::UnregisterAutomationClass(QStringLiteral("Korvi.Test"));
    EXPECT_EQ(o.Error.toStdString(), "");
    // "changed to first" comes before "first" because the setter calls the script's procedure
    // before it returns. In the chained call the inner Add gives 2 and the outer one 2 + 1 = 3.
    // The second script writes the class name in lower case, so the lookup ignores case.
    EXPECT_EQ(o.Output.toStdString(),
              "changed to first|first|5|3|"
              "OLE error 80020009: Fail: Exception occurred.\r\nSource        ::  Korvi.Test"
              "\r\nDescription ::  Bad|"
              "OLE error 80020006: Missing: Unknown name.");
  }
  // A call statement wants no result, the same call in an expression does;
  // writing an automation object is a put by reference, a number a put.
  std::shared_ptr<TTestAutomation> made;
  const Outcome kinds = RunScript(QStringLiteral("PascalScript"),
                                  "var o, n: Variant; begin o := CreateOleObject('Korvi.Test');\n"
                                  "  o.Touch; n := o.Touch; o.Link := o; o.Link := 5; end.",
                                  [&made](TscScript& script) {
                                    automation::RegisterAutomationClass(
                                        QStringLiteral("Korvi.Test"), [&script, &made] {
                                          // The test keeps a share of the object, so its list of
                                          // calls can still be read after the script has ended.
                                          made = std::make_shared<TTestAutomation>(&script);
                                          return made;
                                        });
                                  });
  automation::UnregisterAutomationClass(QStringLiteral("Korvi.Test"));
  EXPECT_EQ(kinds.Error.toStdString(), "");
  ASSERT_TRUE(made);
  // The kinds are automation's call flags: 1 for a method and 2 for a property read. A late-bound
  // name without arguments could be either, so both are sent as 3. The puts are 4 by value and 8
  // by reference.
  EXPECT_EQ(made->Calls, QStringList({"Touch:3", "Touch:3r", "Link:8", "Link:4"}));

  const Outcome unknown =
      RunScript(QStringLiteral("PascalScript"), "begin CreateOleObject('Nobody.Here'); end.");
  EXPECT_EQ(unknown.Error.toStdString(), "Invalid class string. Nobody.Here");
}

// Binding modules that count how often they are made; each adds one
// constant.
std::atomic<int> deferredModulesMade{0};
// Runs once for each script that makes its modules. The constant is added here as a side effect,
// so finding it proves that the function ran.
TscRTTIModule* MakeDeferredProbeModule(TscScript* script) {
  ++deferredModulesMade;
  script->AddConst(QStringLiteral("DeferredProbe"), QStringLiteral("Integer"), Variant(7));
  return new TscRTTIModule(script);
}
TscRTTIModule* MakeLateProbeModule(TscScript* script) {
  ++deferredModulesMade;
  script->AddConst(QStringLiteral("LateProbe"), QStringLiteral("Integer"), Variant(1));
  return new TscRTTIModule(script);
}

TEST(ScriptModules, AreMadeWhenTheScriptIsFirstLookedIntoAsIfMadeAtOnce) {
  // The registration lasts as long as this local object. The next test counts a single module per
  // script, which would fail if the ones made here stayed registered.
  const TscRTTIModuleRegistration probe(&MakeDeferredProbeModule);
  deferredModulesMade = 0;
  {
    // Cleared and freed without a look inside: no module is made.
    TscScript unused(nullptr);
    // AddRTTI notes which modules belong to the script without making them. RTTIAdded is therefore
    // true while the counter stays at 0, and clearing or terminating does not cause them to be
    // made.
    unused.AddRTTI();
    EXPECT_TRUE(unused.RTTIAdded());
    unused.Clear();
    unused.ClearItems(nullptr);
    unused.Terminate();
  }
  EXPECT_EQ(deferredModulesMade, 0);

  TscScript script(nullptr);
  script.AddRTTI();
  // A module registered after AddRTTI is not this script's.
  const TscRTTIModuleRegistration late(&MakeLateProbeModule);
  EXPECT_EQ(deferredModulesMade, 0);
  // The first Find makes all the noted modules at once; the lookups after it find them ready, so
  // the counter stops at 1.
  ASSERT_NE(script.Find(QStringLiteral("DeferredProbe")), nullptr);
  EXPECT_NE(script.Find(QStringLiteral("IntToStr")), nullptr);  // a built-in module's
  EXPECT_EQ(script.Find(QStringLiteral("LateProbe")), nullptr);
  EXPECT_EQ(deferredModulesMade, 1);
  EXPECT_EQ(script.Evaluate(QStringLiteral("DeferredProbe + 1")).AsInteger(), 8);
  // The modules' entries belong to the bindings: clearing keeps them.
  script.AddVariable(QStringLiteral("Mine"), QStringLiteral("Integer"), Variant(1));
  script.Clear();
  EXPECT_EQ(script.Find(QStringLiteral("Mine")), nullptr);
  EXPECT_NE(script.Find(QStringLiteral("DeferredProbe")), nullptr);
  EXPECT_EQ(deferredModulesMade, 1);

  // The first thing done to a script is a variable of a module's name: the
  // modules come first, so the module's constant keeps the name as it did.
  deferredModulesMade = 0;
  TscScript named(nullptr);
  named.AddRTTI();
  // Adding a variable counts as a look inside. The constant 7 is there before the variable is
  // entered, so the name evaluates to 7 and not 5, and no second entry is made.
  named.AddVariable(QStringLiteral("DeferredProbe"), QStringLiteral("Integer"), Variant(5));
  named.AddVariable(QStringLiteral("Other"), QStringLiteral("Integer"), Variant(5));
  EXPECT_EQ(named.Evaluate(QStringLiteral("DeferredProbe")).AsInteger(), 7);
  EXPECT_EQ(deferredModulesMade, 2);  // both registered by then
  EXPECT_GT(named.Count(), 2);
  named.ClearRTTI();
  // The one left is Other. The variable named DeferredProbe was not entered, and the constant of
  // that name went with the modules.
  EXPECT_EQ(named.Count(), 1);  // only the variable is left
}

TEST(ScriptModules, ThreadsLookingIntoANewScriptTogetherMakeItsModulesOnce) {
  const TscRTTIModuleRegistration probe(&MakeDeferredProbeModule);
  // A race shows up only by chance, so it is tried 20 times, each with a new script because a
  // script makes its modules just once.
  for (int round = 0; round < 20; ++round) {
    deferredModulesMade = 0;
    TscScript script(nullptr);
    script.AddRTTI();
    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
      readers.emplace_back([&] {
        if (script.Find(QStringLiteral("DeferredProbe"))) ++found;
      });
    // All threads must end before the counts are read and before the script and counter they refer
    // to go out of scope.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(found, 4);
    // Four readers may arrive together, but one makes the modules and the others wait for them:
    // each finds the constant, and the factory has run once.
    EXPECT_EQ(deferredModulesMade, 1);
  }
}

}  // namespace
