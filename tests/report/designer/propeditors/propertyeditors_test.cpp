// The property editors over the objects of the program's moisture template:
// the rows a selection gets, typing, picking and stepping values, dialogs
// answered through the platform's hooks, event handlers written into the
// script, and the saved template read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/shortcuts.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/customdesigner.h"
#include "report/designer/propeditors/designereditors.h"
#include "report/designer/propeditors/namedvalueeditors.h"
#include "report/designer/propeditors/propertylist.h"
#include "report/designer/propeditors/typededitors.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/datapage.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/testapp.h"
#include "tests/fixtures/userdataset.h"

using namespace rpt;
using rtl::String;

namespace {

// A component with a keyboard shortcut, which no report object has.
class ShortCutHolder : public rtl::TComponent {
  // Declares the class to the run-time type system, so that the property list can find ShortCut by
  // name as it does for a report object.
  RTL_CLASS(ShortCutHolder)
 public:
  // Built without an owner, so the tests can keep one as a plain local variable and let the scope
  // end its life.
  ShortCutHolder() : rtl::TComponent(nullptr) {}
  int ShortCut() const { return FShortCut; }
  void SetShortCut(int value) { FShortCut = value; }

 private:
  int FShortCut = 0;
};

RTL_CLASS_INFO(ShortCutHolder, rtl::TComponent)
void ShortCutHolder::DescribeClass(rtl::TClassBuilder<ShortCutHolder>& c) {
  // The getter and setter deal in a plain int. The type given with them marks the number as a
  // shortcut, and the tests below expect TrptShortCutProperty for this row because of it.
  c.Property("ShortCut", &ShortCutHolder::ShortCut, &ShortCutHolder::SetShortCut)
      .Type(ui::TypeInfoShortCut());
}

// A designer that counts the inspector-update brackets and remembers where
// it was asked to show the script.
class RecordingDesigner : public TrptCustomDesigner {
 public:
  explicit RecordingDesigner(TrptReport* report) : TrptCustomDesigner(nullptr, report, false) {}
  // Counts first and then passes the call on, so the base class still sees its own pairs of
  // disable and enable. The counters only watch and change nothing of how the designer works.
  void DisableInspectorUpdate() override {
    ++Disables;
    TrptCustomDesigner::DisableInspectorUpdate();
  }
  void EnableInspectorUpdate() override {
    ++Enables;
    TrptCustomDesigner::EnableInspectorUpdate();
  }
  // Unlike the two brackets above, this does not go on to the base class. The place is only
  // written down, for the event test to compare afterwards.
  void ShowCodeLine(int line, int column) override {
    ShownLine = line;
    ShownColumn = column;
  }
  int Disables = 0;
  int Enables = 0;
  // -1 means that no script line has been asked for yet; a call to ShowCodeLine overwrites both
  // numbers, so they hold the latest place only.
  int ShownLine = -1;
  int ShownColumn = -1;
};

// Gives each test a freshly loaded report and a designer over it, so edits in one test are not
// seen by the next. Tests take rows through Rows, reach an editor with Editor or Row, and then
// compare what the editor shows with what the object holds.
class PropertyEditors : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each one. The rows get their editor
  // classes from what is registered here, so a test that expects a certain class of editor depends
  // on it.
  static void SetUpTestSuite() {
    testsupport::App();
    rptStartLibrary();
    rptRegisterDesignerPropertyEditors();
    RegisterScriptCodeResources();
  }

  // A failed ASSERT here leaves the function at once and Google Test then skips the test's body,
  // so no test runs on a template that was not loaded. With KORVI_BIN_DIR unset the path starts at
  // the root folder and the first check fails.
  void SetUp() override {
    const QString path =
        QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    Report = std::make_unique<TrptReport>(nullptr);
    ASSERT_TRUE(Report->LoadFromFile(path, true));
    // The application's two datasets, which the template names.
    for (const char* name : {"rptDBObiekty", "rptDBWyniki"})
      testsupport::AddUserDataSet(*Report, QString::fromLatin1(name),
                                  {"DATACZAS", "DANE1", "DANE2"}, QString::fromLatin1(name));
    Designer = std::make_unique<RecordingDesigner>(Report.get());
    // Lengths are in pixels unless a test chooses another unit. Units belongs to the designer,
    // which is new for each test, so a test need not set it back.
    Designer->Units = duPixels;
  }

  // The designer was given a bare pointer to the report and so has to go first. This also runs
  // after a failed SetUp, where resetting an empty pointer does nothing.
  void TearDown() override {
    Designer.reset();
    Report.reset();
  }

  // ASSERT_NE can't be used in a function that returns a value, so a missing object is recorded as
  // a failure under its name and null is returned.
  TrptComponent* Object(const char* name) const {
    TrptComponent* c = Report->FindObject(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // The caller owns the list. Rows and editors are handed out from it as bare pointers, so tests
  // keep the list in a local variable for as long as they use them.
  std::unique_ptr<TrptPropertyList> Rows(std::initializer_list<rtl::TObject*> objects) {
    return TrptPropertyList::MergePropertyLists(objects, Designer.get());
  }

  // The row at a dotted path ("Font.Style.fsBold"), or none.
  static TrptPropertyItem* Row(TrptPropertyList* list, const QString& path) {
    // Follows the path one part at a time. For "Font.Style.fsBold" it finds Font in the list, goes
    // on in Font's nested list to Style, and in that one's list to fsBold. Names are compared
    // exactly, capitals included.
    TrptPropertyItem* found = nullptr;
    for (const QString& part : path.split(QLatin1Char('.'))) {
      if (!list) return nullptr;
      found = nullptr;
      for (int i = 0; i < list->Count() && !found; ++i)
        if (list->Items(i)->Editor()->GetName() == part) found = list->Items(i);
      if (!found) return nullptr;
      // A row without nested rows makes the list null here. That does no harm on the last part of
      // a path, as the row is already found; a path with a further part ends in null at the top of
      // the loop.
      list = found->SubProperty();
    }
    return found;
  }

  // A missing row is a test failure here. Tests that expect a row to be absent therefore call Row,
  // which gives null without recording anything.
  static TrptPropertyEditor* Editor(TrptPropertyList* list, const char* path) {
    TrptPropertyItem* row = Row(list, QString::fromLatin1(path));
    EXPECT_NE(row, nullptr) << path;
    return row ? row->Editor() : nullptr;
  }

  // Declared before the designer, so that also without TearDown the members would be destroyed in
  // the right order: the designer first, then the report it points to.
  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<RecordingDesigner> Designer;
};

// Stored lengths stay in pixels, and those of the paper in millimetres, whatever unit the designer
// shows. Each case checks both directions: the stored number to its text, and a typed text to the
// stored number.
TEST_F(PropertyEditors, SizesAndPaperShowAndStoreInTheDesignersUnit) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  auto* page = static_cast<TrptReportPage*>(Object("Page1"));
  struct Case {
    const char* name;
    TrptDesignerUnits units;
    const char* property;
    long double pixels;  // or millimetres for paper
    const char* shown;
    const char* typed;
    long double stored;
  };
  const Case cases[] = {
      {"one inch", duInches, "Left", 96, "1", "0.5", 48},
      {"half an inch", duInches, "Left", 48, "0.50", "2", 192},
      {"centimetres, comma typed", duCM, "Left", 40, "1.06", "2,5", 94.48818898L},
      {"three centimetres", duCM, "Left", 0, "0", "3", 113.38582677L},
      {"character columns", duChars, "Width", 96, "10", "5", 48},
      {"character lines", duChars, "Height", 34, "2", "3", 51},
      {"pixels", duPixels, "Top", 12.5L, "12.50", "7", 7},
      {"paper in centimetres", duCM, "PaperWidth", 210, "21", "29.7", 297},
      {"paper in inches", duInches, "PaperWidth", 210, "8.27", "1", 25.4L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the rows are built and read, as the same stored number gives another text in
    // another unit.
    Designer->Units = c.units;
    const bool paper = QString::fromLatin1(c.property).startsWith(QLatin1String("Paper"));
    // The two pointers have different types, so one branch is cast to the common base for the
    // conditional to have a single type.
    rtl::TObject* object = paper ? static_cast<rtl::TObject*>(page) : memo;
    // Written straight to the property, past the editor, and read back the same way below. An
    // error in the editor's conversion can't then be hidden by an equal error in the other
    // direction.
    rtl::SetFloatProp(object, QString::fromLatin1(c.property), c.pixels);
    auto rows = Rows({object});
    TrptPropertyEditor* editor = Editor(rows.get(), c.property);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetValue(), QString::fromLatin1(c.shown));
    editor->SetValue(QString::fromLatin1(c.typed));
    EXPECT_NEAR(double(rtl::GetFloatProp(object, QString::fromLatin1(c.property))),
                double(c.stored), 1e-6);
  }
}

// One wrong text for each kind of editor: a number with a letter after it, unknown names, a word
// that is no Boolean, an unknown dataset, and handler names with a space or a leading digit, which
// can't be identifiers in the script.
TEST_F(PropertyEditors, BadTextIsRefusedAndNothingChanges) {
  auto* memo = Object("Memo7");
  Designer->Units = duCM;
  auto rows = Rows({memo});
  struct Case {
    const char* property;
    const char* typed;
  };
  const Case cases[] = {
      {"Left", "3x"},
      {"HAlign", "haNowhere"},
      {"Color", "clNoSuchColour"},
      {"WordWrap", "maybe"},
      {"Tag", "twelve"},
      {"Visibility.vsPrint", "yes"},
      {"DataSet", "NoData"},
      {"OnBeforePrint", "Memo7 print"},
      {"OnAfterPrint", "1st"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    TrptPropertyEditor* editor = Editor(rows.get(), c.property);
    ASSERT_NE(editor, nullptr);
    // The rows are shared by all cases, so the text is taken anew before each attempt and must be
    // the same after the exception. Checking the exception alone would miss an editor that writes
    // first and complains later.
    const String before = editor->GetValue();
    EXPECT_THROW(editor->SetValue(QString::fromLatin1(c.typed)), rtl::Exception);
    EXPECT_EQ(editor->GetValue(), before);
  }
}

TEST_F(PropertyEditors, KindsOfPropertiesTypedPickedAndStepped) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  auto rows = Rows({memo});
  // An enumeration from its list of names.
  TrptPropertyEditor* halign = Editor(rows.get(), "HAlign");
  ASSERT_NE(halign, nullptr);
  EXPECT_TRUE(halign->GetAttributes().Contains(paValueList));
  // Values is filled by GetValues, so the call has to come before the list is searched.
  halign->GetValues();
  EXPECT_GE(halign->Values()->IndexOf(QStringLiteral("haCenter")), 0);
  halign->SetValue(QStringLiteral("haCenter"));
  EXPECT_EQ(memo->HAlign(), haCenter);
  // A Boolean steps to its other value, drawn by the Boolean editor.
  TrptPropertyEditor* wrap = Editor(rows.get(), "WordWrap");
  ASSERT_NE(dynamic_cast<TrptBooleanProperty*>(wrap), nullptr);
  const bool wrapped = memo->WordWrap();
  // Edit is what a double click does in other editors too, and its result tells whether something
  // was changed. Two steps bring the Boolean back to where it began, whichever value the template
  // has.
  EXPECT_TRUE(wrap->Edit());
  EXPECT_NE(memo->WordWrap(), wrapped);
  EXPECT_TRUE(wrap->Edit());
  EXPECT_EQ(memo->WordWrap(), wrapped);
  // A colour by name and by number, offered by name.
  TrptPropertyEditor* color = Editor(rows.get(), "Color");
  ASSERT_NE(dynamic_cast<TrptColorProperty*>(color), nullptr);
  color->SetValue(QStringLiteral("clRed"));
  EXPECT_EQ(memo->Color(), gfx::clRed);
  // A colour without a name is shown as its hexadecimal number, in the very form it was typed.
  color->SetValue(QStringLiteral("$00123456"));
  EXPECT_EQ(color->GetValue(), QStringLiteral("$00123456"));
  color->GetValues();
  EXPECT_GE(color->Values()->IndexOf(QStringLiteral("clYellow")), 0);
  // A set shows its members and has one row per member.
  TrptPropertyItem* visibility = Row(rows.get(), QStringLiteral("Visibility"));
  ASSERT_NE(visibility, nullptr);
  EXPECT_EQ(visibility->Editor()->GetValue(), QStringLiteral("[vsPreview,vsExport,vsPrint]"));
  TrptPropertyEditor* exported = Editor(rows.get(), "Visibility.vsExport");
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(exported->GetValue(), QStringLiteral("True"));
  exported->SetValue(QStringLiteral("FALSE"));
  // The row of the whole set is not rebuilt between these steps, so its text must be read from the
  // object each time. Typed Booleans may be in any case but show as True or False, and a member
  // that is put back returns to its own place in the middle, not to the end.
  EXPECT_EQ(visibility->Editor()->GetValue(), QStringLiteral("[vsPreview,vsPrint]"));
  exported->SetValue(QStringLiteral("true"));
  EXPECT_EQ(visibility->Editor()->GetValue(), QStringLiteral("[vsPreview,vsExport,vsPrint]"));
  // A sub-object is nested, its own properties edited in place.
  TrptPropertyItem* font = Row(rows.get(), QStringLiteral("Font"));
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->SubProperty(), nullptr);
  EXPECT_EQ(font->Editor()->GetValue(), QStringLiteral("(TFont)"));
  // The nested rows write into the memo's own font, which is why the check reads the memo and not
  // the row.
  Editor(rows.get(), "Font.Size")->SetValue(QStringLiteral("14"));
  EXPECT_EQ(memo->Font()->Size(), 14);
  Editor(rows.get(), "Font.Style.fsItalic")->SetValue(QStringLiteral("True"));
  EXPECT_TRUE(memo->Font()->Style().Contains(gfx::fsItalic));
}

TEST_F(PropertyEditors, FontDialogAnswerGoesToEveryObject) {
  auto* a = static_cast<TrptMemoView*>(Object("Memo7"));
  auto* b = static_cast<TrptMemoView*>(Object("Memo9"));
  struct Case {
    const char* name;
    int dialogCharset;
    int charsetOfB;
  };
  // 204 is passed on to both memos. With 2 the second memo must keep its 238, although the name
  // and the bold style of the same answer still reach it.
  const Case cases[] = {{"a chosen character set is taken", 204, 204},
                        {"a symbol character set keeps each font's own", 2, 238}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again in each round, because the first case leaves 204 in this font and the second one
    // could not tell a kept 238 otherwise.
    b->Font()->SetCharset(238);
    auto rows = Rows({a, b});
    TrptPropertyEditor* font = Editor(rows.get(), "Font");
    ASSERT_NE(dynamic_cast<TrptFontProperty*>(font), nullptr);
    EXPECT_TRUE(font->GetAttributes().Contains(paDialog));
    String presetName;
    // The hook stands in for the user: it notes the font name the dialog was opened with, changes
    // the font and answers OK by returning true. The name noted must not be empty, which shows
    // that the dialog was filled before it was shown.
    auto old = ui::SetFontDialogHook([&](ui::TFontDialog& dialog) {
      presetName = dialog.Font()->Name();
      dialog.Font()->SetName(QStringLiteral("Courier New"));
      dialog.Font()->SetStyle({gfx::fsBold});
      dialog.Font()->SetCharset(gfx::TFontCharset(c.dialogCharset));
      return true;
    });
    EXPECT_TRUE(font->Edit());
    // The hook refers to local variables of this round, so the former one is put back before they
    // go out of scope.
    ui::SetFontDialogHook(old);
    EXPECT_FALSE(presetName.isEmpty());
    for (TrptMemoView* m : {a, b}) {
      EXPECT_EQ(m->Font()->Name(), QStringLiteral("Courier New"));
      EXPECT_TRUE(m->Font()->Style().Contains(gfx::fsBold));
    }
    EXPECT_EQ(int(b->Font()->Charset()), c.charsetOfB);
  }
  // A cancelled dialog changes nothing.
  auto rows = Rows({a});
  auto old = ui::SetFontDialogHook([](ui::TFontDialog&) { return false; });
  EXPECT_FALSE(Editor(rows.get(), "Font")->Edit());
  ui::SetFontDialogHook(old);
}

TEST_F(PropertyEditors, SeveralObjectsShareTheCommonRowsAndOneWriteReachesAll) {
  auto* a = static_cast<TrptMemoView*>(Object("Memo7"));
  auto* b = static_cast<TrptMemoView*>(Object("Memo9"));
  auto rows = Rows({a, b});
  // A single memo does have a Name row, as the test of registered editors shows; with two objects
  // selected it is left out, since both can't take the same name.
  EXPECT_EQ(Row(rows.get(), QStringLiteral("Name")), nullptr);
  TrptPropertyEditor* color = Editor(rows.get(), "Color");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->ObjectCount(), 2);
  // Cleared so that only the next write is counted. One pair of brackets is expected for the write
  // as a whole and not one for each of the two memos.
  Designer->Disables = Designer->Enables = 0;
  color->SetValue(QStringLiteral("clLime"));
  EXPECT_EQ(a->Color(), gfx::clLime);
  EXPECT_EQ(b->Color(), gfx::clLime);
  EXPECT_EQ(Designer->Disables, 1);
  EXPECT_EQ(Designer->Enables, 1);
  // Nested rows write every object's sub-object.
  Editor(rows.get(), "Font.Size")->SetValue(QStringLiteral("11"));
  EXPECT_EQ(a->Font()->Size(), 11);
  EXPECT_EQ(b->Font()->Size(), 11);
  // A memo and a band: only what both have, of the same type.
  auto mixed = Rows({a, Object("Header1")});
  // Height is found in both classes and stays. HAlign and ReprintOnNewPage are missing because a
  // row has to exist for each selected object.
  EXPECT_NE(Row(mixed.get(), QStringLiteral("Height")), nullptr);
  EXPECT_EQ(Row(mixed.get(), QStringLiteral("HAlign")), nullptr);
  EXPECT_EQ(Row(mixed.get(), QStringLiteral("ReprintOnNewPage")), nullptr);
}

// The editor is built by hand because a merged list has no Name row for two objects. Memo7 can
// take the name Total, Memo9 then can't, and the exception must leave Memo7 with its old name
// again.
TEST_F(PropertyEditors, AWriteThatFailsForOneObjectLeavesNoneChanged) {
  auto* a = Object("Memo7");
  auto* b = Object("Memo9");
  // Both named alike: the second rename clashes with the first.
  TrptNameProperty editor;
  editor.AddObject(a, rtl::GetPropInfo(a, QStringLiteral("Name")));
  editor.AddObject(b, rtl::GetPropInfo(b, QStringLiteral("Name")));
  EXPECT_THROW(editor.SetValue(QStringLiteral("Total")), rtl::Exception);
  EXPECT_EQ(a->Name(), QStringLiteral("Memo7"));
  EXPECT_EQ(b->Name(), QStringLiteral("Memo9"));
}

TEST_F(PropertyEditors, RegisteredEditorsAndHiddenProperties) {
  auto* memo = Object("Memo8");
  auto memoRows = Rows({memo});
  struct Case {
    const char* path;
    const rtl::TClassInfo* editor;  // none: the row is hidden
  };
  const Case memoCases[] = {
      {"Left", TrptLocSizeXProperty::StaticClass()},
      {"Height", TrptLocSizeYProperty::StaticClass()},
      {"Name", TrptNameProperty::StaticClass()},
      {"DataField", TrptDataFieldProperty::StaticClass()},
      {"DataSet", TrptDataSetProperty::StaticClass()},
      {"Style", TrptStyleProperty::StaticClass()},
      {"OnBeforePrint", TrptEventProperty::StaticClass()},
      {"Font.Name", TrptFontNameProperty::StaticClass()},
      {"Frame.Style", TrptFrameStyleProperty::StaticClass()},
      {"Font.Height", nullptr},
      {"Font.Pitch", nullptr},
      {"DataSetName", nullptr},
      {"BrushStyle", nullptr},
      {"GroupIndex", nullptr},
      {"FirstParaBreak", nullptr},
  };
  // A case without a class expects no row at all. Otherwise the class information is compared by
  // address, so an editor of a base or a derived class does not pass, as it would with
  // dynamic_cast.
  for (const Case& c : memoCases) {
    SCOPED_TRACE(c.path);
    TrptPropertyItem* row = Row(memoRows.get(), QString::fromLatin1(c.path));
    if (!c.editor) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Editor()->ClassType(), c.editor);
  }
  auto pageRows = Rows({Object("Page1")});
  EXPECT_EQ(Editor(pageRows.get(), "PaperWidth")->ClassType(), TrptPaperXProperty::StaticClass());
  EXPECT_EQ(Editor(pageRows.get(), "PaperSize")->ClassType(), TrptPaperProperty::StaticClass());
  EXPECT_EQ(Row(pageRows.get(), QStringLiteral("HGuides")), nullptr);
  // The report itself can be selected like an object. Its Name row is hidden while a memo's is
  // shown, so hiding depends on the class that has the property and not on the name alone.
  auto reportRows = Rows({Report.get()});
  EXPECT_EQ(Row(reportRows.get(), QStringLiteral("Name")), nullptr);
  EXPECT_EQ(Row(reportRows.get(), QStringLiteral("ScriptText")), nullptr);
  EXPECT_NE(Row(reportRows.get(), QStringLiteral("OnStartReport")), nullptr);
}

TEST_F(PropertyEditors, DatasetAndFieldListsRewriteTheFieldReference) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo8"));
  auto rows = Rows({memo});
  TrptPropertyEditor* dataSet = Editor(rows.get(), "DataSet");
  TrptPropertyEditor* field = Editor(rows.get(), "DataField");
  ASSERT_TRUE(dataSet && field);
  // The dataset is chosen before the fields are listed, as the list offers the fields of that
  // dataset: the three that SetUp gave it.
  dataSet->GetValues();
  EXPECT_GE(dataSet->Values()->IndexOf(QStringLiteral("rptDBWyniki")), 0);
  dataSet->SetValue(QStringLiteral("rptDBWyniki"));
  field->GetValues();
  EXPECT_EQ(field->Values()->Count(), 3);
  field->SetValue(QStringLiteral("DANE2"));
  EXPECT_EQ(memo->Text().trimmed(), QStringLiteral("[rptDBWyniki.\"DANE2\"]"));
  // Only the dataset's part of the reference in the memo's text changes; the field DANE2 stays.
  // Both datasets have a field of that name.
  dataSet->SetValue(QStringLiteral("rptDBObiekty"));
  EXPECT_EQ(memo->Text().trimmed(), QStringLiteral("[rptDBObiekty.\"DANE2\"]"));
  EXPECT_EQ(dataSet->GetValue(), QStringLiteral("rptDBObiekty"));
  dataSet->SetValue(String());
  EXPECT_EQ(dataSet->GetValue(), QStringLiteral("(Not assigned)"));
}

TEST_F(PropertyEditors, AnEventMakesItsHandlerInTheScriptOnce) {
  auto* a = Object("Memo7");
  auto* b = Object("Memo9");
  auto rows = Rows({a, b});
  TrptPropertyEditor* event = Editor(rows.get(), "OnBeforePrint");
  ASSERT_NE(event, nullptr);
  // True means that a handler was written. The search below looks for its full heading, made of
  // the name of the first selected object, the event and the parameter list.
  ASSERT_TRUE(event->Edit());
  const rtl::TStrings& code = *Designer->Code();
  const int heading =
      code.IndexOf(QStringLiteral("procedure Memo7OnBeforePrint(Sender: TrptComponent);"));
  ASSERT_GE(heading, 0) << code.Text().toStdString();
  EXPECT_EQ(Designer->ShownLine, heading + 2);
  EXPECT_EQ(Designer->ShownColumn, 3);
  // Every selected object names the first one's handler.
  EXPECT_EQ(rtl::GetStrProp(b, QStringLiteral("OnBeforePrint")),
            QStringLiteral("Memo7OnBeforePrint"));
  // A second edit goes to the handler without writing another one.
  const int lines = code.Count();
  EXPECT_FALSE(event->Edit());
  EXPECT_EQ(code.Count(), lines);
  EXPECT_EQ(Designer->ShownColumn, 1);
  // The handler is offered for events of its kind.
  auto other = Rows({Object("Memo11")});
  TrptPropertyEditor* afterPrint = Editor(other.get(), "OnAfterPrint");
  afterPrint->GetValues();
  // OnAfterPrint takes the same parameters as OnBeforePrint, so the new handler fits it. It does
  // not fit OnMouseDown, whose list stays empty.
  EXPECT_GE(afterPrint->Values()->IndexOf(QStringLiteral("Memo7OnBeforePrint")), 0);
  TrptPropertyEditor* mouseDown = Editor(other.get(), "OnMouseDown");
  mouseDown->GetValues();
  EXPECT_EQ(mouseDown->Values()->Count(), 0);
}

TEST_F(PropertyEditors, EditedValuesSurviveSavingAndLoading) {
  Designer->Units = duCM;
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  {
    // The rows live only in this block. They are gone before the report is saved, so what is
    // written to the file can only come from the memo itself.
    auto rows = Rows({memo});
    Editor(rows.get(), "Left")->SetValue(QStringLiteral("3"));
    Editor(rows.get(), "HAlign")->SetValue(QStringLiteral("haCenter"));
    Editor(rows.get(), "Color")->SetValue(QStringLiteral("clYellow"));
    Editor(rows.get(), "WordWrap")->SetValue(QStringLiteral("False"));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("edited.re3"));
  Report->SaveToFile(file);
  TrptReport loaded(nullptr);
  ASSERT_TRUE(loaded.LoadFromFile(file, true));
  auto* back = static_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("Memo7")));
  ASSERT_NE(back, nullptr);
  // 3 cm typed are 3 * 96 / 2.54 = 113.38582677 pixels. The file keeps pixels, so the loaded value
  // does not depend on the unit of any designer.
  EXPECT_NEAR(double(back->Left()), 113.38582677, 1e-6);
  EXPECT_EQ(back->HAlign(), haCenter);
  EXPECT_EQ(back->Color(), gfx::clYellow);
  EXPECT_FALSE(back->WordWrap());
}

TEST_F(PropertyEditors, ValuesReadInTheUsersLocale) {
  rtl::TFormatSettings& fs = rtl::FormatSettings();
  const QChar old = fs.DecimalSeparator;
  // The format settings are shared by the whole program, hence the old separator is kept and put
  // back at the end for the tests that follow.
  fs.DecimalSeparator = QLatin1Char(',');
  Designer->Units = duInches;
  auto* memo = Object("Memo7");
  rtl::SetFloatProp(memo, QStringLiteral("Left"), 48);
  auto rows = Rows({memo});
  EXPECT_EQ(Editor(rows.get(), "Left")->GetValue(), QStringLiteral("0,50"));
  // A full stop is understood as well while the comma is the user's separator: 1.5 inches are 1.5
  // * 96 = 144 pixels. Showing, in contrast, uses the comma.
  Editor(rows.get(), "Left")->SetValue(QStringLiteral("1.5"));
  EXPECT_NEAR(double(rtl::GetFloatProp(memo, QStringLiteral("Left"))), 144, 1e-9);
  fs.DecimalSeparator = old;
}

// Typed and shown with the user's decimal comma, a length is saved with
// that comma, and the template reads back the same under the comma and
// under a full stop.
TEST_F(PropertyEditors, LengthsTypedWithACommaAreSavedAndReadBackUnderEitherSeparator) {
  rtl::TFormatSettings& fs = rtl::FormatSettings();
  // Puts the separator back from its destructor, because a failed ASSERT returns from the middle
  // of the test. The old separator is copied when the object is made, which has to be before the
  // comma is set.
  struct Restore {
    rtl::TFormatSettings& fs;
    QChar separator;
    ~Restore() { fs.DecimalSeparator = separator; }
  } restore{fs, fs.DecimalSeparator};
  fs.DecimalSeparator = QLatin1Char(',');
  Designer->Units = duCM;
  auto* memo = Object("Memo7");
  {
    auto rows = Rows({memo});
    Editor(rows.get(), "Left")->SetValue(QStringLiteral("2,5"));
    Editor(rows.get(), "Width")->SetValue(QStringLiteral("1.25"));
    EXPECT_EQ(Editor(rows.get(), "Left")->GetValue(), QStringLiteral("2,50"));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("comma.re3"));
  Report->SaveToFile(file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(saved.readAll());
  // Picks the one opening tag of Memo7. The word boundary before Name keeps attributes that merely
  // end in Name, such as DataSetName, from matching, and [^>]* keeps the match inside the tag.
  const QRegularExpression tag(QStringLiteral(R"re(<TrptMemoView\b[^>]*\bName="Memo7"[^>]*>)re"));
  const QRegularExpressionMatch m = tag.match(xml);
  ASSERT_TRUE(m.hasMatch());
  // Insists on a comma between the digits, so a length saved with a full stop fails to match. The
  // pattern contains a bracket followed by a quote, which would end a raw string without its own
  // delimiter.
  const QRegularExpression left(QStringLiteral(R"re(\sLeft="([0-9]+,[0-9]+)")re"));
  const QRegularExpression width(QStringLiteral(R"re(\sWidth="([0-9]+,[0-9]+)")re"));
  const QRegularExpressionMatch l = left.match(m.captured(0));
  const QRegularExpressionMatch w = width.match(m.captured(0));
  ASSERT_TRUE(l.hasMatch()) << m.captured(0).toStdString();
  ASSERT_TRUE(w.hasMatch()) << m.captured(0).toStdString();
  EXPECT_NEAR(l.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 94.48818898,
              1e-6);
  EXPECT_NEAR(w.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 47.24409449,
              1e-6);
  // The file always has commas here, so the round with a full stop shows that reading does not
  // rely on the separator in force when the file was saved.
  for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
    SCOPED_TRACE(separator.toLatin1());
    fs.DecimalSeparator = separator;
    TrptReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(file, true));
    TrptComponent* back = loaded.FindObject(QStringLiteral("Memo7"));
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(double(back->Left()), 94.48818898, 1e-6);
    EXPECT_NEAR(double(back->Width()), 47.24409449, 1e-6);
  }
}

// The panel and the holder stand beside the memo to show that the editors go by the property's
// type, not by the object being part of a report.
TEST_F(PropertyEditors, NamedNumbersShowTheirNamesAndTakeNamesOrNumbers) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  ui::TPanel panel(nullptr);
  ShortCutHolder holder;
  struct Case {
    const char* name;
    rtl::TObject* object;
    const char* property;
    const rtl::TClassInfo* editor;
    const char* typed;
    const char* shown;
    rtl::Int64 stored;
  };
  const rtl::TClassInfo* charset = TrptFontCharsetProperty::StaticClass();
  const rtl::TClassInfo* cursor = TrptCursorProperty::StaticClass();
  const rtl::TClassInfo* shortCut = TrptShortCutProperty::StaticClass();
  // A shortcut is the key's code plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt: Ctrl+S
  // is 0x4000 + 0x53 = 0x4053, and Shift+Ctrl+F5 is 0x6000 + 0x74 = 0x6074. Names are taken in any
  // case and in any order of modifiers but shown in one fixed form. A number without a name is
  // kept and shown as a number.
  const Case cases[] = {
      {"character set by name", memo, "Font.Charset", charset, "RUSSIAN_CHARSET", "RUSSIAN_CHARSET",
       204},
      {"character set in lower case", memo, "Font.Charset", charset, "easteurope_charset",
       "EASTEUROPE_CHARSET", 238},
      {"character set by number", memo, "Font.Charset", charset, "161", "GREEK_CHARSET", 161},
      {"character set without a name", memo, "Font.Charset", charset, "100", "100", 100},
      {"report view's cursor by name", memo, "Cursor", cursor, "crHandPoint", "crHandPoint", -21},
      {"report view's cursor by number", memo, "Cursor", cursor, "-11", "crHourGlass", -11},
      {"control's cursor in lower case", &panel, "Cursor", cursor, "crcross", "crCross", -3},
      {"a program's own cursor", &panel, "Cursor", cursor, "5", "5", 5},
      {"letter with Ctrl", &holder, "ShortCut", shortCut, "ctrl+s", "Ctrl+S", 0x4053},
      {"function key with Shift and Ctrl", &holder, "ShortCut", shortCut, "Shift+Ctrl+F5",
       "Shift+Ctrl+F5", 0x6074},
      {"short name of Backspace", &holder, "ShortCut", shortCut, "alt+bksp", "Alt+Backspace",
       0x8008},
      {"modifiers in another order", &holder, "ShortCut", shortCut, "Alt+Ctrl+Q", "Ctrl+Alt+Q",
       0xC051},
      {"none by its text", &holder, "ShortCut", shortCut, "(none)", "(None)", 0},
      {"none by an empty text", &holder, "ShortCut", shortCut, "", "(None)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = Rows({c.object});
    TrptPropertyEditor* editor = Editor(rows.get(), c.property);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ClassType(), c.editor);
    EXPECT_TRUE(editor->GetAttributes().Contains(paValueList));
    editor->SetValue(QString::fromLatin1(c.typed));
    EXPECT_EQ(editor->GetValue(), QString::fromLatin1(c.shown));
    const QString last = QString::fromLatin1(c.property).section(QLatin1Char('.'), -1);
    // The stored number is read from the object that has the property itself. "Cursor" has no dot,
    // so its last part equals the whole path and the object is asked; "Font.Charset" ends in
    // Charset, which the memo's font holds.
    rtl::TObject* owner = last == QLatin1String(c.property) ? c.object : memo->Font();
    EXPECT_EQ(rtl::GetOrdProp(owner, last), c.stored);
  }
}

TEST_F(PropertyEditors, ANamedNumberThatIsNoneOfItsNamesIsRefused) {
  auto* memo = static_cast<TrptMemoView*>(Object("Memo7"));
  ui::TPanel panel(nullptr);
  ShortCutHolder holder;
  // Starting values other than zero, so that a refused text which cleared the property would be
  // noticed.
  holder.SetShortCut(0x4053);
  memo->Font()->SetCharset(238);
  memo->SetCursor(-21);
  struct Case {
    rtl::TObject* object;
    const char* property;
    const char* typed;
  };
  // A number alone is not enough: 300 and 40000 are refused, whereas 100 and 5 in the test above
  // are stored although they have no name. A modifier without a key, an unknown modifier and a
  // function key written as F05 are no shortcuts either.
  const Case cases[] = {
      {memo, "Font.Charset", "CYRILLIC"},
      {memo, "Font.Charset", "300"},
      {memo, "Font.Charset", "1.5"},
      {memo, "Cursor", "crBanana"},
      {memo, "Cursor", "40000"},
      {&panel, "Cursor", "hand"},
      {&holder, "ShortCut", "Ctrl+Banana"},
      {&holder, "ShortCut", "Ctrl+"},
      {&holder, "ShortCut", "Hyper+A"},
      {&holder, "ShortCut", "F25"},
      {&holder, "ShortCut", "Ctrl+F05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " " + c.typed);
    auto rows = Rows({c.object});
    TrptPropertyEditor* editor = Editor(rows.get(), c.property);
    ASSERT_NE(editor, nullptr);
    const String before = editor->GetValue();
    EXPECT_THROW(editor->SetValue(QString::fromLatin1(c.typed)), rtl::Exception);
    EXPECT_EQ(editor->GetValue(), before);
  }
  // The loop compares shown texts; these lines look at the stored numbers once more after all the
  // refusals.
  EXPECT_EQ(int(memo->Font()->Charset()), 238);
  EXPECT_EQ(memo->Cursor(), -21);
  EXPECT_EQ(holder.ShortCut(), 0x4053);
}

TEST_F(PropertyEditors, EveryOfferedNameIsTakenBack) {
  ShortCutHolder holder;
  auto* memo = Object("Memo7");
  struct Case {
    rtl::TObject* object;
    const char* property;
    const char* first;  // the first name offered
    bool sorted;
  };
  // Names of cursors and character sets may be sorted by whoever shows them. Shortcuts may not, as
  // their order groups them by modifier with the entry for none at the top.
  const Case cases[] = {
      {&holder, "ShortCut", "(None)", false},
      {memo, "Cursor", "crAppStart", true},
      {memo, "Font.Charset", "ANSI_CHARSET", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    auto rows = Rows({c.object});
    TrptPropertyEditor* editor = Editor(rows.get(), c.property);
    ASSERT_NE(editor, nullptr);
    editor->GetValues();
    // A copy of the offered names, so the loop below does not walk the editor's own list while it
    // writes through that editor.
    const QStringList values = editor->Values()->ToStringList();
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.front(), QString::fromLatin1(c.first));
    EXPECT_EQ(editor->GetAttributes().Contains(paSortList), c.sorted);
    QStringList unique = values;
    unique.removeDuplicates();
    EXPECT_EQ(unique.size(), values.size());
    for (const QString& value : values) {
      editor->SetValue(value);
      // The text must come back exactly. Two names for the same number would fail here, because
      // only one of them could be shown.
      EXPECT_EQ(editor->GetValue(), value);
    }
  }
  // The shortcut list: none, Ctrl and Ctrl+Alt with every letter, the
  // function keys four ways, the editing keys.
  auto rows = Rows({&holder});
  TrptPropertyEditor* shortCut = Editor(rows.get(), "ShortCut");
  shortCut->GetValues();
  const rtl::TStrings& offered = *shortCut->Values();
  // 1 for none, 26 letters with Ctrl, 26 with Ctrl+Alt, 12 function keys four ways (48) and 8
  // editing keys make 109. The groups therefore start at 1, 27, 53 and 101, and the fourth round
  // of function keys at 53 + 36 = 89.
  ASSERT_EQ(offered.Count(), 109);
  EXPECT_EQ(offered.Get(1), QStringLiteral("Ctrl+A"));
  EXPECT_EQ(offered.Get(27), QStringLiteral("Ctrl+Alt+A"));
  EXPECT_EQ(offered.Get(53), QStringLiteral("F1"));
  EXPECT_EQ(offered.Get(89), QStringLiteral("Shift+Ctrl+F1"));
  EXPECT_EQ(offered.Get(101), QStringLiteral("Ins"));
  EXPECT_EQ(offered.Get(108), QStringLiteral("Shift+Alt+Backspace"));
}

}  // namespace
