// The report component: templates with a script loaded from files and
// evaluated, visual inheritance in each clash mode, saving and loading
// again, the template password, and deferred preparation.
#include "report/engine/report.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/componentcost.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"
#include "platform/rtl/listnameindex.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "report/engine/engine.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewpages.h"
#include "report/engine/reporterror.h"
#include "report/engine/templatepassword.h"
#include "report/library/librarystart.h"
#include "report/model/dataset.h"
#include "report/model/editors.h"
#include "report/model/frames.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/printers.h"
#include "report/model/registration.h"
#include "report/model/reportdatasets.h"
#include "report/model/shapeview.h"
#include "report/model/styles.h"
#include "report/model/templatecodecs.h"
#include "report/model/variables.h"
#include "report/model/xmldocument.h"
#include "report/script/helpers.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/messageboxes.h"

using namespace rpt;

namespace {

// Counter tells which parts of the script have run: the main block sets 10, Shape1's handler adds
// 1 and the page's handler adds 100, so 11 means Shape1 alone and 111 means both. There is no
// Shape2OnBeforePrint here although Template() names one for Shape2, so printing Shape2 leaves
// Counter as it is.
const char* const kScript =
    "var Counter: Integer;\r\n"
    "    Last: TObject;\r\n"
    "function Twice(A: Integer): Integer;\r\n"
    "begin\r\n"
    "  Result := A * 2;\r\n"
    "end;\r\n"
    "procedure Shape1OnBeforePrint(Sender: TObject);\r\n"
    "begin\r\n"
    "  Counter := Counter + 1;\r\n"
    "  Last := Sender;\r\n"
    "end;\r\n"
    "procedure PageOnActivate(Sender: TObject);\r\n"
    "begin\r\n"
    "  Counter := Counter + 100;\r\n"
    "end;\r\n"
    "begin\r\n"
    "  Counter := 10;\r\n"
    "end.";

// Scripts and variable values go into double-quoted XML attributes. A value such as "<Base> * 2"
// or a script with line breaks has to be encoded first, or the markup would break or the text
// would come back changed.
String Attr(const String& text) { return rptXMLEncode(text); }

// A template: a dialog page with one shape per name in `shapes`, the
// script, and the variables as name/value pairs.
QByteArray Template(const String& script, const QStringList& shapes,
                    const std::vector<std::pair<String, String>>& variables,
                    const String& parent = String()) {
  // Several tests cut or patch the finished text, so its layout matters. The first newline ends
  // the XML header, and in a template without variables the first "/>" closes the first shape.
  // Changing the order or the line breaks here moves those cuts.
  String xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport");
  // The attribute is left out for an empty parent, so the root of an ordinary template names no
  // parent at all.
  if (!parent.isEmpty()) xml += QStringLiteral(" ParentReport=\"") + Attr(parent) + u'"';
  xml += QStringLiteral(" ScriptLanguage=\"PascalScript\" ScriptText.Text=\"") + Attr(script) +
         QStringLiteral("\">\n");
  if (!variables.empty()) {
    xml += QStringLiteral("<Variables>\n<item Name=\" Main\"/>\n");
    for (const auto& [name, value] : variables)
      xml += QStringLiteral("<item Name=\"") + Attr(name) + QStringLiteral("\" Value=\"") +
             Attr(value) + QStringLiteral("\"/>\n");
    xml += QStringLiteral("</Variables>\n");
  }
  // The page names PageOnActivate whatever script is passed. Many tests pass scripts without such
  // a procedure and still compile them, so a handler name without a procedure is no error at that
  // point.
  xml += QStringLiteral("<TrptDialogPage Name=\"Page1\" OnActivate=\"PageOnActivate\">\n");
  // The handler's name is built from the shape's: "Shape1" gets
  // OnBeforePrint="Shape1OnBeforePrint". The names are written without Attr(), so they have to be
  // plain identifiers.
  for (const String& shape : shapes)
    xml += QStringLiteral("<TrptShapeView Name=\"") + shape +
           QStringLiteral("\" OnBeforePrint=\"") + shape + QStringLiteral("OnBeforePrint\"/>\n");
  xml += QStringLiteral("</TrptDialogPage>\n</TrptReport>\n");
  // The bytes have to match the encoding="utf-8" declared in the header.
  return xml.toUtf8();
}

// Gives a test an empty report and a temporary folder of its own, so nothing a test loads or
// writes reaches the next one. The Inheritance, Preparation and Codecs fixtures build on it and
// have to call its SetUp first, since both the report and the folder come from there.
class Report : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The fixtures derived from this one inherit this function, so it runs again for their suites;
    // the check keeps a second application from being made. The application refers to argc and
    // argv for as long as it lives, which is why these are static too.
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "report_test";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
    // Runs once per suite and therefore several times in one process.
    rptStartLibrary();
  }
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on to use a
    // report that was not made.
    ASSERT_TRUE(dir.isValid());
    report = std::make_unique<TrptReport>(nullptr);
    // Errors are then read from Errors() and no box waits for an answer. The setting belongs to
    // one report: a test that makes another report sets it again, and a test about messages
    // switches to simMessageBoxes.
    report->EngineOptions()->NewSilentMode = simSilent;
  }
  // Puts the file into the test's folder and returns its full path. The name may contain a folder,
  // as in "t/parent.re3"; the test that does so makes the folder beforehand. Writing a name again
  // is how tests change or damage a file.
  String Write(const char* name, const QByteArray& bytes) {
    const String path = dir.path() + u'/' + QString::fromUtf8(name);
    testsupport::WriteAll(path, bytes);
    return path;
  }
  // Loads the main template and prepares its script.
  void LoadMain() {
    // The variables build on each other: Doubled is 40 * 2 = 80 and Sum is 80 + Twice(40) = 160.
    // Loop names itself, and Ping and Pong name each other; they do no harm while they are merely
    // in the list, since an error arises when one of them is evaluated.
    const String file = Write("main.re3", Template(QString::fromUtf8(kScript), {"Shape1", "Shape2"},
                                                   {{"Base", "40"},
                                                    {"Doubled", "<Base> * 2"},
                                                    {"Sum", "<Doubled> + Twice(<Base>)"},
                                                    {"Multi", "line one\r\nline two"},
                                                    {"Loop", "<Loop> + 1"},
                                                    {"Ping", "<Pong>"},
                                                    {"Pong", "<Ping>"}}));
    ASSERT_TRUE(report->LoadFromFile(file)) << report->Errors().Text().toStdString();
    ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
    // PrepareScript only compiles. Running the main block is what sets Counter to 10, the value
    // the tests count from.
    report->Script()->Execute();
  }
  // Declared before the report so that it is destroyed after it: the folder is still there while
  // the report is torn down.
  QTemporaryDir dir;
  std::unique_ptr<TrptReport> report;
};

TEST_F(Report, TemplateWithScriptEvaluatesItsExpressions) {
  LoadMain();
  // Sum takes the longest path: the report variable is found, its text is evaluated as an
  // expression, and that evaluates Doubled, which evaluates Base, and calls the script's Twice,
  // giving 80 + 80.
  const struct {
    const char* Expression;
    const char* Expected;
  } cases[] = {
      {"1 + 2", "3"},
      {"Twice(21)", "42"},                // a script function from an expression
      {"Counter", "10"},                  // the main block ran
      {"Base", "40"},                     // a report variable by name
      {"<Base> + 1", "41"},               // a report variable inside an expression
      {"Doubled", "80"},                  // a variable defined over another
      {"Sum", "160"},                     // over two others and a script function
      {"Multi", "line one\r\nline two"},  // text with a line break is no expression
      {"IIF(<Base> > 10, 'big', 'small')", "big"},
      {"IIF(<Base> > 100, 'big', 'small')", "small"},
      {"Get('Doubled') + 1", "81"},
  };
  for (const auto& c : cases) {
    // Declared outside the macro so that the result of the guarded call can still be compared
    // afterwards. If Calc throws, the value stays empty and the comparison fails as well, naming
    // the same expression.
    Variant value;
    EXPECT_NO_THROW(value = report->Calc(QString::fromUtf8(c.Expression))) << c.Expression;
    EXPECT_EQ(rtl::VarToStr(value), QString::fromUtf8(c.Expected)) << c.Expression;
  }
  // The circular variables are in the list too, so a count of zero also shows that evaluating
  // other names leaves them alone.
  EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text().toStdString();
}

// Get, Set and the aggregate macros stay in the script from compile to
// compile, once each; a script emptied of its items gets them back.
TEST_F(Report, TheReportsOwnFunctionsOutliveACompileOnceEach) {
  LoadMain();
  // Counts the script's method helpers of one name, without regard to case as Pascal names are.
  // Items of other kinds fail the cast and are passed over.
  auto copies = [this](const char* name) {
    int n = 0;
    for (int i = 0; i < report->Script()->Count(); ++i)
      if (auto* m = dynamic_cast<sc::TscMethodHelper*>(report->Script()->Items(i)))
        n += m->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    return n;
  };
  // The built-in functions of the bindings have macros of the same names.
  const char* const names[] = {"Get", "Set", "IIF", "SUM", "AVG", "MIN", "MAX", "COUNT"};
  // The counts after the first compile are the measure for the later ones, because a name may
  // rightly occur more than once.
  std::vector<int> first;
  for (const char* name : names) first.push_back(copies(name));
  // Checks both that no helper was lost or doubled and that the ones present still work: 40 > 10
  // gives "big", and 80 + 1 gives "81". The expressions avoid Counter, because the main block is
  // not run again after the later compiles.
  auto expectWorking = [&](const char* when) {
    for (size_t i = 0; i < std::size(names); ++i)
      EXPECT_EQ(copies(names[i]), first[i]) << names[i] << " " << when;
    EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("IIF(<Base> > 10, 'big', 'small')"))),
              QStringLiteral("big"))
        << when;
    EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Get('Doubled') + 1"))),
              QStringLiteral("81"))
        << when;
  };
  // Two fixed numbers anchor the measure. Without them a first compile that already added
  // everything twice would agree with itself in the later comparisons.
  EXPECT_EQ(copies("Get"), 1);
  EXPECT_EQ(copies("IIF"), 2);
  expectWorking("after the first compile");
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  expectWorking("after a second compile");
  // Takes the report's own helpers out along with everything else, so the next PrepareScript has
  // to add them again and not merely keep them.
  report->Script()->Clear();
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  expectWorking("after the script was cleared");
  EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text().toStdString();
}

TEST_F(Report, ObjectEventsReachTheScriptWithTheObjectItself) {
  LoadMain();
  TrptComponent* shape = report->FindObject(QStringLiteral("Shape1"));
  ASSERT_NE(shape, nullptr);
  report->DoBeforePrint(shape);  // the engine is not running: not called
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables("Counter")), QStringLiteral("10"));
  // With true as the last argument DoNotifyEvent runs the handler although the engine is idle,
  // unlike DoBeforePrint above. Shape1 adds 1 and the page 100 to the 10 of the main block, hence
  // 111.
  report->DoNotifyEvent(shape, QStringLiteral("Shape1OnBeforePrint"), true);
  report->DoNotifyEvent(report->FindObject(QStringLiteral("Page1")),
                        QStringLiteral("PageOnActivate"), true);
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables("Counter")), QStringLiteral("111"));
  const Variant last = report->Script()->Variables("Last");
  EXPECT_EQ(last.VType(), rtl::varObject);
  // Compares pointers: the script's variable holds a reference to the very object passed as
  // Sender, not its name and not a copy.
  EXPECT_EQ(last.AsObject(), shape);
  // The object is also known to expressions by its name.
  EXPECT_EQ(report->Calc(QStringLiteral("Shape1")).AsObject(), shape);
}

TEST_F(Report, ScriptsReachTheReportThroughItsBindings) {
  LoadMain();
  // These names go through the bindings and not through the report's own lookup of variables. The
  // first one nests: the outer Calc runs script code that calls Report.Calc, which evaluates
  // <Base> + 2 as 40 + 2.
  const struct {
    const char* Expression;
    const char* Expected;
  } cases[] = {
      {"Report.Calc('<Base> + 2')", "42"},
      {"Report.Terminated", "False"},
      {"rp1in", "96"},
      {"Report.FindObject('Shape2').Name", "Shape2"},
      {"Report.Variables['Base']", "40"},
  };
  for (const auto& c : cases) {
    Variant value;
    EXPECT_NO_THROW(value = report->Calc(QString::fromUtf8(c.Expression))) << c.Expression;
    EXPECT_EQ(rtl::VarToStr(value), QString::fromUtf8(c.Expected)) << c.Expression;
  }
  // A failing Calc from the script raises with its own prefix and leaves
  // no line of its own.
  try {
    report->Calc(QStringLiteral("Report.Calc('1 +')"));
    // FAIL leaves the test by returning, not by throwing, so the handler below does not catch it.
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Error in Calc expression:")))
        << e.Message().toStdString();
  }
}

TEST_F(Report, ScriptsUseWideStringsMemoLinesStylesAndDatasets) {
  // The script fills its own list, hands it to the memo and frees it before adding 'barley'
  // through Memo1.Lines. The three lines found later therefore show that the assignment copied the
  // list's lines and did not keep the list. Line indexes count from zero, so [1] is 'rye',
  // replaced by 'oats'.
  const char* const script =
      "function Check: String;\r\n"
      "var l: TWideStrings; st: TrptStyleItem;\r\n"
      "begin\r\n"
      "  l := TWideStrings.Create; l.Add('wheat'); l.Add('rye'); l[1] := 'oats';\r\n"
      "  Memo1.Lines := l; l.Free;\r\n"
      "  Memo1.Lines.Add('barley');\r\n"
      "  st := Report.Styles.Add; st.Name := 'Title';\r\n"
      "  Result := IntToStr(Memo1.Lines.Count) + ',' + Memo1.Lines[1] + ',' +\r\n"
      "    IntToStr(Report.Styles.Count) + ',' + Report.Styles.Find('Title').Name + ',' +\r\n"
      "    Memo1.Page.Name;\r\n"
      "  if Report.GetDataset('missing') = nil then Result := Result + ',nil';\r\n"
      "  Memo1.TagStr := 'tagged';\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.";
  QByteArray xml = Template(QString::fromUtf8(script), {"Shape1"}, {{"Base", "40"}});
  // Template() writes shapes only, so the memo is put in by replacing the page's closing tag,
  // which occurs once. The memo has to be in the template before the compile, because the script
  // names it as Memo1.
  xml.replace("</TrptDialogPage>", "<TrptMemoView Name=\"Memo1\"/>\n</TrptDialogPage>");
  ASSERT_TRUE(report->LoadFromFile(Write("lines.re3", xml)));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  report->Script()->Execute();
  // Read in order: three lines, the second line, one style, the style found by its name, the
  // memo's page, and nil for a dataset the report does not have.
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Check"))).toStdString(),
            "3,oats,1,Title,Page1,nil");
  auto* memo = dynamic_cast<TrptMemoView*>(report->FindObject(QStringLiteral("Memo1")));
  ASSERT_TRUE(memo);
  // The text of a line list may end in a line break; trimming keeps the comparison to the lines
  // and the breaks between them.
  EXPECT_EQ(memo->Text().trimmed().toStdString(), "wheat\r\noats\r\nbarley");
  EXPECT_EQ(memo->TagStr().toStdString(), "tagged");
  // The variable was loaded from the text "40" and still adds as a number: 42, not "402".
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Report.Variables['Base'] + 2"))), "42");
}

// `ALIAS."FIELD"` names: the dataset is looked up afresh every time (a
// renamed dataset is no longer found by its old name), also for names asked
// for again and again, and after more names than are kept have been asked.
TEST_F(Report, DatasetAndFieldOfANameAskedAgain) {
  auto* sales = new TrptUserDataSet(report.get());
  sales->SetUserName(QStringLiteral("Sales"));
  report->DataSets()->Add(sales);
  // The part before the dot finds the dataset whatever its case. An unknown dataset still gives
  // its field, a quote with nothing behind it gives an empty field, and a name without a dot gives
  // neither dataset nor field.
  const struct {
    const char* name;
    TrptDataSet* dataSet;
    const char* field;
  } cases[] = {
      {"Sales.\"Amount\"", sales, "Amount"},
      {"SALES.\"Amount\"", sales, "Amount"},
      {"Other.\"Amount\"", nullptr, "Amount"},
      {"Sales.\"", sales, ""},
      {"Page", nullptr, ""},
      {"", nullptr, ""},
  };
  // Both results are filled with wrong values before the call, so a call that leaves one
  // untouched, for instance the null dataset of "Page", fails here.
  const auto check = [&] {
    for (const auto& c : cases) {
      TrptDataSet* dataSet = sales;
      String field = QStringLiteral("left over");
      report->GetDatasetAndField(QString::fromUtf8(c.name), dataSet, field);
      EXPECT_EQ(dataSet, c.dataSet) << c.name;
      EXPECT_EQ(field, QString::fromUtf8(c.field)) << c.name;
    }
  };
  check();
  // The same names again, which now may be answered from what the first round left behind; the
  // results have to be the same.
  check();
  // Twenty further names, F0 to F19, are asked so that the earlier ones no longer have to be
  // remembered when the check after the loop asks for them once more.
  for (int i = 0; i < 20; ++i) {
    TrptDataSet* dataSet = nullptr;
    String field;
    report->GetDatasetAndField(QStringLiteral("Sales.\"F%1\"").arg(i), dataSet, field);
    EXPECT_EQ(field, QStringLiteral("F%1").arg(i));
  }
  check();
  // The split of this name into dataset and field has been asked for several times by now. It may
  // be reused, but the dataset found with it may not: the field still comes back while the dataset
  // is null.
  sales->SetUserName(QStringLiteral("Purchases"));
  TrptDataSet* dataSet = sales;
  String field;
  report->GetDatasetAndField(QStringLiteral("Sales.\"Amount\""), dataSet, field);
  EXPECT_EQ(dataSet, nullptr);
  EXPECT_EQ(field, "Amount");
}

TEST_F(Report, ScriptsWalkObjectListsAndKeyArrays) {
  // Walk reads both lists of a component, Objects with its direct children and AllObjects with
  // everything below it, and uses both ways of indexing, l[i] and l.Items[i]. Keys assigns a[1]
  // twice and reads 'Two' as 'TWO': the second value replaces the first and text keys ignore case,
  // so the result is 'uno', 2 + 1 and a count of 2.
  const char* const script =
      "function Walk(Owner: TrptComponent): String;\r\n"
      "var i: Integer; l: TList;\r\n"
      "begin\r\n"
      "  l := Owner.Objects;\r\n"
      "  Result := IntToStr(l.Count);\r\n"
      "  for i := 0 to l.Count - 1 do\r\n"
      "    Result := Result + ',' + TrptComponent(l[i]).Name;\r\n"
      "  l := Owner.AllObjects;\r\n"
      "  Result := Result + ';' + IntToStr(l.Count);\r\n"
      "  for i := 0 to l.Count - 1 do\r\n"
      "    Result := Result + ',' + TrptComponent(l.Items[i]).Name;\r\n"
      "end;\r\n"
      "function Keys: String;\r\n"
      "var a: TrptArray;\r\n"
      "begin\r\n"
      "  a := TrptArray.Create;\r\n"
      "  a[1] := 'one'; a['Two'] := 2; a[1] := 'uno';\r\n"
      "  Result := a[1] + ',' + IntToStr(a['TWO'] + 1) + ',' + IntToStr(a.Count);\r\n"
      "  a.Free;\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.";
  ASSERT_TRUE(report->LoadFromFile(
      Write("lists.re3", Template(QString::fromUtf8(script), {"Shape1", "Shape2"}, {}))));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  report->Script()->Execute();
  // The shapes have no children of their own, so both lists of the page hold the same two names.
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Walk(Page1)"))).toStdString(),
            "2,Shape1,Shape2;2,Shape1,Shape2");
  // The report's children are its data page and its pages.
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Walk(Report)"))).toStdString(),
            "2,Data,Page1;4,Data,Page1,Shape1,Shape2");
  // The component keeps one list of each kind and refills it on every read.
  TrptComponent* page = report->FindObject(QStringLiteral("Page1"));
  // Taken before Shape3 is added, so that the comparison below shows the same list object being
  // used again. It follows that whoever keeps this pointer sees its contents change with the next
  // read.
  rtl::TList* first = page->AllObjectsList();
  (new TrptShapeView(page))->SetName(QStringLiteral("Shape3"));
  EXPECT_EQ(page->AllObjectsList(), first);
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Walk(Page1)"))).toStdString(),
            "3,Shape1,Shape2,Shape3;3,Shape1,Shape2,Shape3");
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Keys"))).toStdString(), "uno,3,2");
  EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text().toStdString();
}

TEST_F(Report, VariablesThatReachThemselvesEndInAnErrorLine) {
  LoadMain();
  // Loop reaches itself directly and Ping by way of Pong. The error lines are cleared before each,
  // so the second name cannot pass on the line the first one left.
  for (const char* name : {"Loop", "Ping"}) {
    report->Errors().Clear();
    EXPECT_THROW(report->Calc(QString::fromUtf8(name)), rtl::Exception) << name;
    EXPECT_TRUE(report->Errors().Text().contains(QStringLiteral("refers to itself")))
        << report->Errors().Text().toStdString();
  }
}

TEST_F(Report, DivisionByZeroIsIgnoredOnlyWhenAsked) {
  LoadMain();
  // Without the option a division by zero both raises and leaves one error line.
  EXPECT_THROW(report->Calc(QStringLiteral("<Base> / 0")), rtl::Exception);
  EXPECT_EQ(report->Errors().Count(), 1);
  report->Errors().Clear();
  // The option covers both operators, "/" and "div", and suppresses the error line along with the
  // exception. The lines were cleared just before, so the count of zero speaks for these two
  // calls.
  report->EngineOptions()->IgnoreDevByZero = true;
  EXPECT_NO_THROW(report->Calc(QStringLiteral("<Base> / 0")));
  EXPECT_NO_THROW(report->Calc(QStringLiteral("<Base> div 0")));
  EXPECT_EQ(report->Errors().Count(), 0);
  // Other errors still count.
  EXPECT_THROW(report->Calc(QStringLiteral("Twice('x', 2)")), rtl::Exception);
}

TEST_F(Report, ErrorsOfCalcCarryTheObjectOrTheScriptPrefix) {
  LoadMain();
  // The name of the current object becomes the prefix of the message, which is how a user learns
  // which object holds the faulty expression.
  report->CurObject = QStringLiteral("Memo7");
  try {
    report->Calc(QStringLiteral("1 +"));
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Memo7: Error in expression '1 +'")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(report->Errors().Count(), 1);
  try {
    // The caller argument decides the form of the error: for Script the prefix changes, the
    // object's name is not used and no line is added, so the count stays at the one line of the
    // first call.
    report->Calc(QStringLiteral("1 +"), nullptr, TrptCalcCaller::Script);
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error in Calc expression:")));
  }
  EXPECT_EQ(report->Errors().Count(), 1);  // no line for a script's own call
  report->EngineOptions()->IgnoreExprError = true;
  // With the option on, an expression that cannot be evaluated comes back as its own text in place
  // of a result.
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("1 +"))), QStringLiteral("1 +"));
}

// A script function that calls itself through Report.Calc ends with the
// stack's error, said once with one prefix, not once per level.
TEST_F(Report, CalcThatReachesItselfSaysItsErrorOnce) {
  LoadMain();
  // Calc('Again') runs Again, which calls Calc('Again') once more, so only the script's limit on
  // its stack ends the recursion. The new text takes effect with the PrepareScript below.
  report->ScriptText()->SetText(QStringLiteral(
      "function Again: Variant;\r\nbegin\r\n  Result := Report.Calc('Again');\r\nend;\r\n"
      "begin\r\nend."));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  // Stays empty if nothing is thrown; the first check then fails, so no FAIL is needed in the try
  // block.
  String message;
  try {
    report->Calc(QStringLiteral("Again"));
  } catch (const rtl::Exception& e) {
    message = e.Message();
  }
  EXPECT_TRUE(message.contains(QStringLiteral("Stack overflow"))) << message.toStdString();
  // Each level of the recursion has a handler through which the error passes. One prefix and a
  // bounded length show that the levels hand it on and do not wrap it again.
  EXPECT_EQ(message.count(QStringLiteral("Error in Calc expression:")), 1) << message.size();
  EXPECT_LT(message.size(), 300);
  // The outermost Calc leaves its line; the nested ones were called by a script and leave none.
  EXPECT_EQ(report->Errors().Count(), 1);
}

// Once a script has cleared the report's variables, an expression naming
// one says the variable is unknown, whether the language declares the names
// it does not know or not.
TEST_F(Report, AVariableClearedAwayIsNamedAsUnknown) {
  // Empty has to suit the language: the first two rows need a program body, the last two compile
  // from empty text. Told differs with it, since in the first two the compiler rejects the unknown
  // name and in the others it is noticed at evaluation.
  const struct {
    const char* Language;
    const char* Empty;  // a program that does nothing
    const char* Told;
  } rows[] = {
      {"PascalScript", "begin end.", "Undeclared identifier: 'Base'"},
      {"R++Everaz", "{}", "Undeclared identifier: 'Base'"},
      {"ZudivIdurev", "", "Unknown variable or datafield: Base"},
      {"JScript", "", "Unknown variable or datafield: Base"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Language);
    // Loaded anew for each row, because the previous row cleared the variables and changed both
    // the language and the script.
    LoadMain();
    report->SetScriptLanguage(QString::fromLatin1(row.Language));
    report->ScriptText()->SetText(QString::fromLatin1(row.Empty));
    ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
    // Shows that the name works in this language first, so that the failures below come from the
    // clearing and not from the setup.
    EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Base"))), QStringLiteral("40"));
    report->Calc(QStringLiteral("Report.Variables.Clear"));
    // Once as the whole expression and once inside a larger one, since Calc can look up a bare
    // name directly but has to compile "Base + 2".
    for (const char* expression : {"Base", "Base + 2"}) {
      String message;
      try {
        report->Calc(QString::fromLatin1(expression));
      } catch (const rtl::Exception& e) {
        message = e.Message();
      }
      EXPECT_TRUE(message.contains(QString::fromLatin1(row.Told))) << message.toStdString();
    }
  }
}

TEST_F(Report, IIFReportsAFailingBranchInsteadOfSwallowingIt) {
  LoadMain();
  Variant value;
  // Base is 40, so the failing branch is the one chosen. IIF evaluates it and keeps the error to
  // itself: the call returns an empty value and the division is told in an error line, whereas the
  // same division as a plain expression raises.
  EXPECT_NO_THROW(value = report->Calc(QStringLiteral("IIF(<Base> > 1, <Base> div 0, 0)")));
  EXPECT_TRUE(value.IsEmpty()) << rtl::VarToStr(value).toStdString();
  EXPECT_TRUE(report->Errors().Text().contains(QStringLiteral("Division by zero")))
      << report->Errors().Text().toStdString();
}

// An aggregate called inside a procedure leaves the procedure its name: an
// expression it evaluates afterwards reads its own parameter, not the
// global of the same name the main program's copy of the expression reads.
TEST_F(Report, AProcedureKeepsItsOwnExpressionsAfterAnAggregate) {
  // The text 'N + 0' occurs three times on purpose. In the main block N is the global 100; in P it
  // is the parameter 3. COUNT sits between the two uses inside P, so if it lost track of the
  // running procedure, After would be 100 in place of 3.
  const String script = QStringLiteral(
      "var N: Integer;\r\n"
      "    Seen, Before, After, Rows: Variant;\r\n"
      "procedure P(N: Integer);\r\n"
      "begin\r\n"
      "  Before := IIF(True, N + 0, -1);\r\n"
      "  Rows := COUNT(0);\r\n"
      "  After := IIF(True, N + 0, -1);\r\n"
      "end;\r\n"
      "begin\r\n"
      "  N := 100;\r\n"
      "  Seen := IIF(True, N + 0, -1);\r\n"
      "  P(3);\r\n"
      "end.");
  ASSERT_TRUE(report->LoadFromFile(Write("aggregate.re3", Template(script, {}, {}))))
      << report->Errors().Text().toStdString();
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  report->Script()->Execute();
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables(QStringLiteral("Seen"))),
            QStringLiteral("100"));
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables(QStringLiteral("Before"))),
            QStringLiteral("3"));
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables(QStringLiteral("After"))),
            QStringLiteral("3"));
  // After the run no procedure is current any more, so later expressions are evaluated for the
  // main program.
  EXPECT_TRUE(report->Script()->ProgName().isEmpty());
}

TEST_F(Report, ExpressionCannotLeaveItsWrapper) {
  LoadMain();
  // Calc places the expression inside a function of its own. This text tries to end that function
  // early and declare a procedure behind it; it is refused, and Counter still has the 10 of the
  // main block.
  EXPECT_THROW(report->Calc(QStringLiteral("1 end; procedure Evil; begin Counter := 0")),
               rtl::Exception);
  EXPECT_EQ(rtl::VarToStr(report->Calc(QStringLiteral("Counter"))), QStringLiteral("10"));
}

TEST_F(Report, UnknownNameInGetIsAnErrorLineNotAnException) {
  LoadMain();
  // In angle brackets the name is looked up while the expression runs. A name that is not found is
  // told in a line and the evaluation goes on, unlike an undeclared bare name, which raises.
  EXPECT_NO_THROW(report->Calc(QStringLiteral("<Nowhere>")));
  EXPECT_TRUE(report->Errors().Text().contains(QStringLiteral("Nowhere")));
}

TEST_F(Report, LoadFromFileSucceedsOnlyWhenTheContentLoaded) {
  const QByteArray good = Template(QStringLiteral("begin end."), {"Shape1", "Shape2"}, {});
  // Cut right behind the first shape: every tag read is whole.
  const QByteArray betweenTags = good.left(good.indexOf("/>") + 3);
  // Write is false for the one file that is meant not to exist. The cut at 60 bytes falls inside
  // the root tag: the header takes 39 with its line break, "<TrptReport" 11 more, and the last 10
  // end in the middle of the first attribute's name.
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool Write;
    bool Loaded;
  } cases[] = {
      {"good.re3", good, true, true},
      {"empty.re3", QByteArray(), true, false},
      {"garbage.re3", QByteArray("this is not a template"), true, false},
      {"cut.re3", good.left(60), true, false},
      {"cut between tags.re3", betweenTags, true, false},
      {"root left open.re3", good.left(good.lastIndexOf("</TrptReport>")), true, false},
      {"header only.re3", good.left(good.indexOf('\n') + 1), true, false},
      {"missing.re3", QByteArray(), false, false},
  };
  // Errors are told as the program tells them: each names the file.
  testsupport::MessageBoxRecorder boxes;
  boxes.Record();
  // In this mode the report shows its errors as boxes, which the recorder collects instead of
  // letting them open.
  report->EngineOptions()->NewSilentMode = simMessageBoxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    boxes.Messages.clear();
    const String path = dir.path() + u'/' + QString::fromUtf8(c.Name);
    if (c.Write) testsupport::WriteAll(path, c.Bytes);
    EXPECT_EQ(report->LoadFromFile(path), c.Loaded);
    if (!c.Write) continue;  // nothing read: the report is only cleared
    EXPECT_EQ(report->StreamLoaded(), c.Loaded);
    if (!c.Loaded) {
      EXPECT_GT(report->Errors().Count(), 0);
      ASSERT_EQ(boxes.Messages.size(), 1);
      EXPECT_TRUE(boxes.Messages[0].contains(path)) << boxes.Messages[0].toStdString();
      // Nothing of a template cut short is kept.
      EXPECT_EQ(report->FindObject(QStringLiteral("Shape1")), nullptr);
    } else {
      EXPECT_TRUE(boxes.Messages.isEmpty()) << boxes.Messages.join(u'\n').toStdString();
    }
    // Whatever was read, the report has its data page in front.
    ASSERT_GT(report->PagesCount(), 0);
    EXPECT_TRUE(report->Pages(0)->ClassNameIs(QStringLiteral("TrptDataPage")));
  }
  // The second argument turns the false result for a missing file into an exception.
  EXPECT_THROW(report->LoadFromFile(dir.path() + QStringLiteral("/missing.re3"), true),
               rtl::EStreamError);
}

// A read that fails leaves the report under the name it had (none, another
// file's, or the damaged file's own), so that a save cannot write what is
// left over a file that did not load; a read that succeeds names it after
// its file.
TEST_F(Report, AFailedReadKeepsTheNameTheReportHad) {
  const QByteArray good = Template(QStringLiteral("begin end."), {"Shape1"}, {});
  const String goodFile = Write("good.re3", good);
  const String garbage = Write("garbage.re3", "this is not a template");
  const String cut = Write("cut.re3", good.left(60));
  const String missing = dir.path() + QStringLiteral("/missing.re3");
  // Raise selects the form of the call: with it the missing file throws, without it the call
  // returns false. The report's name has to survive both.
  const struct {
    const char* Name;
    String File;
    bool Raise;
    bool Loaded;
  } reads[] = {
      {"garbage", garbage, false, false}, {"cut short", cut, false, false},
      {"missing", missing, false, false}, {"missing, raising", missing, true, false},
      {"good", goodFile, false, true},
  };
  for (const String& before : {String(), dir.path() + QStringLiteral("/other.re3")}) {
    for (const auto& read : reads) {
      SCOPED_TRACE(std::string(read.Name) + " after '" + before.toStdString() + "'");
      // Set before each read, so every row starts from the same name even after the row that
      // succeeded and renamed the report.
      report->SetFileName(before);
      bool loaded = false;
      if (read.Raise)
        EXPECT_THROW(report->LoadFromFile(read.File, true), rtl::EStreamError);
      else
        loaded = report->LoadFromFile(read.File);
      EXPECT_EQ(loaded, read.Loaded);
      EXPECT_EQ(report->FileName(), read.Loaded ? read.File : before);
    }
  }

  // The report's own file, damaged since it was read, read again.
  ASSERT_TRUE(report->LoadFromFile(goodFile));
  // The report already has this file's name, so keeping the old name and taking the new one come
  // to the same; the name has to remain although the content is now unreadable.
  testsupport::WriteAll(goodFile, good.left(60));
  EXPECT_FALSE(report->LoadFromFile(report->FileName()));
  EXPECT_EQ(report->FileName(), goodFile);

  // Through a file transport, as the designer's Open reads.
  report->SetFileName(QStringLiteral("kept.re3"));
  // The test owns this transport and frees it through the pointer.
  std::unique_ptr<TrptIOTransportFile> transport(
      TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
  transport->SetFileName(garbage);
  EXPECT_FALSE(report->LoadFromFilter(transport.get(), garbage));
  EXPECT_EQ(report->FileName(), QStringLiteral("kept.re3"));
  transport->SetFileName(cut);
  // The same path now holds a whole template. It is the content that decides: the name that was
  // refused as damaged is taken once the read succeeds.
  testsupport::WriteAll(cut, good);
  EXPECT_TRUE(report->LoadFromFilter(transport.get(), cut));
  EXPECT_EQ(report->FileName(), cut);
}

TEST_F(Report, SaveAndLoadKeepsEverything) {
  LoadMain();
  // A space, a control character and a letter beyond ASCII: each has to come through the attribute
  // the password is stored in.
  report->ReportOptions()->Password = QStringLiteral("pa ss\x01\xe9");
  report->ReportOptions()->PrevPassword = report->ReportOptions()->Password;
  report->PreviewOptions()->OutlineVisible = true;
  report->EngineOptions()->DoublePass = true;
  const String first = dir.path() + QStringLiteral("/first.re3");
  report->SaveToFile(first);

  TrptReport loaded(nullptr);
  loaded.EngineOptions()->NewSilentMode = simSilent;
  // The password has to be given before the load, as there is nobody to type it in. The same
  // characters are used, so a password changed on the way would not match.
  loaded.ReportOptions()->HiddenPassword = QStringLiteral("pa ss\x01\xe9");
  ASSERT_TRUE(loaded.LoadFromFile(first)) << loaded.Errors().Text().toStdString();
  EXPECT_EQ(loaded.ReportOptions()->Password, report->ReportOptions()->Password);
  EXPECT_TRUE(loaded.PreviewOptions()->OutlineVisible);
  EXPECT_TRUE(loaded.EngineOptions()->DoublePass);
  EXPECT_EQ(loaded.ScriptText()->Text(), report->ScriptText()->Text());
  EXPECT_EQ(loaded.Variables()->Count(), report->Variables()->Count());
  EXPECT_NE(loaded.FindObject(QStringLiteral("Shape2")), nullptr);

  // Written again, the template is the same byte for byte.
  const String second = dir.path() + QStringLiteral("/second.re3");
  // Saving what was loaded shows losses that the single checks above do not look for: a property
  // dropped or altered by the read would make the two files differ.
  loaded.SaveToFile(second);
  QByteArray a = testsupport::ReadAll(first), b = testsupport::ReadAll(second);
  // Only the dates the options take at creation may differ.
  static const QRegularExpression dates(QStringLiteral("(CreateDate|LastChange)=\"[^\"]*\""));
  EXPECT_EQ(QString::fromUtf8(a).remove(dates), QString::fromUtf8(b).remove(dates));
}

// Through a transport the report is named after the file the run read or
// wrote: the one the call names before the one the transport holds, and
// never one that a failed write left without it.
TEST_F(Report, TransportRunNamesTheReportAfterItsFile) {
  LoadMain();
  const String first = dir.filePath(QStringLiteral("first.re3"));
  report->SaveToFile(first);
  ASSERT_EQ(report->FileName(), first);
  // A folder of that name: the written template cannot take its place.
  const String folder = dir.filePath(QStringLiteral("taken.re3"));
  // Writing a template to a path that is a folder has to fail, which provides a failed write
  // without depending on file permissions.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.re3")));
  const String named = dir.filePath(QStringLiteral("named.re3"));
  const String held = dir.filePath(QStringLiteral("held.re3"));
  // The rows build on each other. The first expects the name left by the save above, the second
  // must come before the third because it checks that held.re3 does not exist yet, and the last
  // one has the transport hold named.re3, a readable file by then, so that it is clear which of
  // the two names was used.
  const struct {
    const char* Name;
    TrptFilterAccess Access;
    String TransportFile;
    String CallFile;
    bool Fails;
    String Expected;  // the report's file afterwards
    String NotWritten;
  } cases[] = {
      {"write that fails", faWrite, folder, String(), true, first, String()},
      {"write to the call's file", faWrite, held, named, false, named, held},
      {"write to the transport's file", faWrite, held, String(), false, held, String()},
      {"read of the call's file", faRead, named, first, false, first, String()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TrptIOTransportFile> transport(
        TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
    transport->SetFileName(c.TransportFile);
    if (c.Fails) {
      EXPECT_THROW(report->ProcessIOTransport(transport.get(), c.CallFile, c.Access),
                   rtl::Exception);
    } else {
      EXPECT_TRUE(report->ProcessIOTransport(transport.get(), c.CallFile, c.Access))
          << report->Errors().Text().toStdString();
    }
    EXPECT_EQ(report->FileName(), c.Expected);
    // A file named in the call serves for that run only; the transport has its own name again
    // afterwards, also after a failure.
    EXPECT_EQ(transport->FileName(), c.TransportFile);
    // In the row that fails this is the file saved at the start, which the failed write has left
    // in place.
    EXPECT_TRUE(QFileInfo(c.Expected).isFile());
    if (!c.NotWritten.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(c.NotWritten));
    }
  }
}

TEST(TemplatePassword, ObfuscationRoundTripsEveryCodeUnit) {
  // Pins the stored form with one known pair. The round trip below would also pass if hiding and
  // revealing were changed together, and passwords in templates already saved would then read
  // differently.
  EXPECT_EQ(rptHidePassword(QStringLiteral("secret")), QStringLiteral("i[Yh[j"));
  String all;
  // The counter is an int because a 16-bit one would wrap to zero after 0xFFFF and the loop would
  // not end. The text holds all 65536 code units, lone surrogate halves included.
  for (int c = 0; c <= 0xFFFF; ++c) all += QChar(char16_t(c));
  const String hidden = rptHidePassword(all);
  EXPECT_EQ(rptRevealPassword(hidden), all);
  // Hiding keeps the length, so the units can be compared by position. One that is a control
  // character or surrogate half in the stored text must have been the same before, which means the
  // mapping does not turn ordinary characters into units that XML cannot hold.
  for (int i = 0; i < hidden.size(); ++i) {
    const char16_t c = hidden[i].unicode();
    const char16_t original = all[i].unicode();
    // No new control characters or surrogate halves in the stored text.
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
      ASSERT_EQ(c, original);
    }
  }
}

TEST_F(Report, PasswordSurvivesATemplateFileForAwkwardCharacters) {
  // The second has characters that mean something in an attribute, quotes and an ampersand, and
  // starts with a space. The third mixes an accented letter, a character stored as a surrogate
  // pair and units from the edges of the ranges.
  const QStringList passwords = {QStringLiteral("secret"), QStringLiteral(" !\"#$%&'()"),
                                 QString::fromUtf16(u"\u00e9\u4e2d\U0001F600\uffff\ue000")};
  for (const String& password : passwords) {
    SCOPED_TRACE(password.toStdString());
    TrptReport r(nullptr);
    r.EngineOptions()->NewSilentMode = simSilent;
    r.ReportOptions()->Password = password;
    const String file = dir.path() + QStringLiteral("/pw.re3");
    r.SaveToFile(file);
    TrptReport loaded(nullptr);
    loaded.EngineOptions()->NewSilentMode = simSilent;
    loaded.ReportOptions()->HiddenPassword = password;  // given by the program
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.ReportOptions()->Password, password);
  }
}

// Adds a parent template on disk. Its Shape1 and Base are names the tests use again in their own
// templates to provoke clashes, while Common and FromParent tell whether the parent's content
// arrived.
class Inheritance : public Report {
 protected:
  void SetUp() override {
    // Has to come first: Write() needs the folder that the base fixture checks.
    Report::SetUp();
    parentFile =
        Write("parent.re3",
              Template(QStringLiteral("var Counter: Integer;\r\nbegin\r\n  Counter := 1;\r\nend."),
                       {"Shape1", "Common"}, {{"Base", "5"}, {"FromParent", "7"}}));
  }
  String parentFile;
};

TEST_F(Inheritance, ChildTemplateLoadsOverItsParent) {
  // The child is made as the designer makes it: the parent attached, an
  // object and a variable of its own added, saved beside the parent.
  const String child = dir.path() + QStringLiteral("/child.re3");
  {
    TrptReport design(nullptr);
    design.EngineOptions()->NewSilentMode = simSilent;
    // The report gets its name before the parent is attached, because "parent.re3" carries no
    // folder and is looked for beside the template that names it.
    design.SetFileName(child);
    design.SetParentReport(QStringLiteral("parent.re3"));
    ASSERT_NE(design.FindObject(QStringLiteral("Shape1")), nullptr);
    // Made through the class registry from the class's name. The owner passed in is the inherited
    // Page1, so the new shape becomes a child of a page that belongs to the parent template.
    auto* own = static_cast<TrptComponent*>(
        rtl::GetClass(QStringLiteral("TrptShapeView"))
            ->CreateInstance(design.FindObject(QStringLiteral("Page1"))));
    own->SetName(QStringLiteral("Own"));
    design.Variables()->SetVariables(QStringLiteral("Base"), QStringLiteral("50"));
    design.SaveToFile(child);
  }
  ASSERT_TRUE(report->LoadFromFile(child)) << report->Errors().Text().toStdString();
  ASSERT_NE(report->ParentReportObject(), nullptr);
  // The name is kept as it was given, without a folder, so child and parent can be moved together.
  EXPECT_EQ(report->ParentReport(), QStringLiteral("parent.re3"));
  TrptComponent* inherited = report->FindObject(QStringLiteral("Shape1"));
  ASSERT_NE(inherited, nullptr);
  // Objects from the parent are marked as ancestors and the child's own are not; the pair of
  // checks shows the mark surviving a save and a load.
  EXPECT_TRUE(inherited->IsAncestor());
  TrptComponent* own = report->FindObject(QStringLiteral("Own"));
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->IsAncestor());
  EXPECT_EQ(own->Parent(), report->FindObject(QStringLiteral("Page1")));
  // Both templates define Base, the parent as 5 and the child as 50, and the child's value wins.
  // FromParent is defined in the parent alone and comes through as 7.
  EXPECT_EQ(rtl::VarToStr(report->Variables()->Variables(QStringLiteral("Base"))),
            QStringLiteral("50"));
  EXPECT_EQ(rtl::VarToStr(report->Variables()->Variables(QStringLiteral("FromParent"))),
            QStringLiteral("7"));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
}

TEST_F(Inheritance, TemplateThatNamesItselfAsParentEndsWithAnError) {
  const String self = Write(
      "self.re3", Template(QStringLiteral("begin end."), {"A"}, {}, QStringLiteral("self.re3")));
  report->LoadFromFile(self);
  // Accepts either end, an error line about the circle or a load that failed; what matters is that
  // the load returns. The next test pins down the exact message.
  EXPECT_TRUE(report->Errors().Text().contains(QStringLiteral("inherit from each other")) ||
              !report->StreamLoaded());
}

// Parent templates that inherit from each other in a circle, or that nest
// deeper than the report follows, are not read: the load says so in one
// box naming the templates, and the report keeps what was read.
TEST_F(Inheritance, CirclesAndDeepChainsOfParentsAreRefusedNamingTheFiles) {
  testsupport::MessageBoxRecorder boxes;
  boxes.Record();
  report->EngineOptions()->NewSilentMode = simMessageBoxes;
  // The messages name the templates by full path while the templates name their parents by file
  // name alone, so the expected texts need both forms.
  const auto path = [this](const QString& name) { return dir.path() + u'/' + name; };
  const auto shape = [](const QString& name) { return QStringLiteral("S_") + name; };
  // Each template holds one shape named after it and names the next one's
  // file as its parent.
  const auto chain = [&](const QStringList& names, const QString& last) {
    // Each template names its successor and the final one names `last`. With "c", "d", "e" and
    // last "d" this gives c to d to e and back to d, a circle the first template is not part of.
    for (int i = 0; i < names.size(); ++i)
      Write((names[i] + QStringLiteral(".re3")).toUtf8().constData(),
            Template(QStringLiteral("begin end."), {shape(names[i])}, {},
                     (i + 1 < names.size() ? names[i + 1] : last) + QStringLiteral(".re3")));
  };
  QStringList deep;
  // The fifty templates close into a circle as well, deep49 naming deep0, but the limit on nesting
  // is reached long before that, so the message speaks of depth and not of a circle.
  for (int i = 0; i < 50; ++i) deep << QStringLiteral("deep%1").arg(i);
  const struct {
    const char* Name;
    QStringList Templates;  // the first is loaded
    QString Last;           // the parent the last one names
    QString Message;
    // For the deep chain this is 9: deep0 itself and its 8 levels of parents, deep1 to deep8. The
    // refused one is deep9, which is the name in the message.
    int Read;  // the templates whose shapes the report holds, from the first
  } rows[] = {
      {"itself",
       {"self"},
       "self",
       QStringLiteral("Parent report \"self.re3\" is not read: the templates inherit from each "
                      "other in a circle: \"%1\" inherits from \"%1\"")
           .arg(path("self.re3")),
       1},
      {"two",
       {"a", "b"},
       "a",
       QStringLiteral("Parent report \"a.re3\" is not read: the templates inherit from each "
                      "other in a circle: \"%1\" inherits from \"%2\", which inherits from "
                      "\"%1\"")
           .arg(path("a.re3"), path("b.re3")),
       2},
      {"a circle further on",
       {"c", "d", "e"},
       "d",
       QStringLiteral("Parent report \"d.re3\" is not read: the templates inherit from each "
                      "other in a circle: \"%1\" inherits from \"%2\", which inherits from "
                      "\"%1\"")
           .arg(path("d.re3"), path("e.re3")),
       3},
      {"fifty deep", deep, "deep0",
       QStringLiteral("Parent report \"deep9.re3\" is not read: "
                      "parent reports may nest only 8 deep, and "
                      "here \"%1\" inherits from ")
           .arg(path("deep0.re3")),
       9},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    boxes.Messages.clear();
    chain(row.Templates, row.Last);
    const String first = path(row.Templates[0] + QStringLiteral(".re3"));
    // True in each row: a parent that is refused does not fail the template that was asked for.
    EXPECT_TRUE(report->LoadFromFile(first));
    ASSERT_EQ(boxes.Messages.size(), 1) << boxes.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.Messages[0].contains(row.Message)) << boxes.Messages[0].toStdString();
    EXPECT_TRUE(report->Errors().Text().contains(row.Message))
        << report->Errors().Text().toStdString();
    // The shapes tell how far the reading went: those before Read are present and the rest absent.
    // The rows use different names, so a shape left from the previous row cannot be mistaken for
    // one of these.
    for (int i = 0; i < row.Templates.size(); ++i)
      EXPECT_EQ(report->FindObject(shape(row.Templates[i])) != nullptr, i < row.Read) << i;
  }
  // A template the designer gives itself as its parent is told so at once.
  boxes.Messages.clear();
  ASSERT_TRUE(report->LoadFromFile(path(QStringLiteral("b.re3"))));
  // Loading b.re3 meets its circle with a.re3 again and says so. That box is dropped here, so the
  // next one counted belongs to SetParentReport.
  boxes.Messages.clear();
  // The report now goes by the name of the file it is about to be given as parent, a circle of one
  // that needs no file to be read.
  report->SetFileName(path(QStringLiteral("a.re3")));
  report->SetParentReport(QStringLiteral("a.re3"));
  ASSERT_EQ(boxes.Messages.size(), 1) << boxes.Messages.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.Messages[0].contains(
      QStringLiteral("Parent report \"a.re3\" is not read: the templates inherit from each other "
                     "in a circle: \"%1\" inherits from \"%1\"")
          .arg(path(QStringLiteral("a.re3")))))
      << boxes.Messages[0].toStdString();
  // A parent that was refused is not kept as the report's parent.
  EXPECT_TRUE(report->ParentReport().isEmpty());
}

// A parent template is one more file a template reads. One from elsewhere
// is asked about a parent outside its folder (a path that climbs out of it,
// or one that leads anywhere else) under reading files; a No leaves the
// parent unread and says so. A parent that is no regular file is refused,
// and what is wrong with one that cannot be read is said of that file.
TEST_F(Inheritance, ParentsOutsideTheFolderAreAskedAboutAndBadOnesNamed) {
  testsupport::MessageBoxRecorder boxes;
  boxes.Record();
  report->EngineOptions()->NewSilentMode = simMessageBoxes;
  QStringList questions;
  bool allow = false;
  // The question is answered by `allow`, which each row sets, and is kept for checking. The
  // function refers to local variables of this test, so the previous one is put back at the end.
  sc::TscAccessQuestion old = sc::SetScriptAccessQuestion([&](const QString& question) {
    questions << question;
    return allow;
  });
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("t/sub")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
  const auto path = [this](const QString& name) { return dir.path() + u'/' + name; };
  // The three parents have the same content; where one lies is the only difference between the
  // rows.
  const QByteArray parent =
      Template(QStringLiteral("begin end."), {QStringLiteral("FromParent")}, {});
  for (const char* name : {"t/parent.re3", "t/sub/parent.re3", "elsewhere/parent.re3"})
    Write(name, parent);
  Write("t/junk.re3", "PK\x03\x04 no template");
  const String child = path(QStringLiteral("t/child.re3"));
  const String outside = path(QStringLiteral("elsewhere/parent.re3"));
  // The message repeats the parent as the template spells it, relative or not, but gives the
  // reading template by its full path.
  const auto notAllowed = [&](const QString& named) {
    return QStringLiteral("Parent report \"%1\" is not read: reading files is not allowed for %2")
        .arg(named, child);
  };
  // For the device and the junk file Allow is true and yet no question comes up, so their refusal
  // rests on the file itself and not on an answer. A parent in the template's folder or below it
  // is read without asking even with Allow false.
  const struct {
    const char* Name;
    QString Parent;
    bool Allow, Asked, Read;
    QString Message;  // empty: the template loads without a message
  } rows[] = {
      {"a path climbing out of the folder, allowed", "../elsewhere/parent.re3", true, true, true,
       QString()},
      {"a path climbing out of the folder, refused", "../elsewhere/parent.re3", false, true, false,
       notAllowed(QStringLiteral("../elsewhere/parent.re3"))},
      {"a path elsewhere, refused", outside, false, true, false, notAllowed(outside)},
      {"beside the template", "parent.re3", false, false, true, QString()},
      {"in a folder below it", "sub/parent.re3", false, false, true, QString()},
      {"a device", "/dev/zero", true, false, false,
       QStringLiteral("Parent report \"/dev/zero\" is not read: /dev/zero is not a regular file")},
      {"a file that is no template", "junk.re3", true, false, false,
       QStringLiteral("Parent report \"%1\": Invalid file format").arg(path("t/junk.re3"))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    boxes.Messages.clear();
    questions.clear();
    allow = row.Allow;
    // The same child file is written again with the row's parent, so each row starts with a fresh
    // template of one shape.
    Write("t/child.re3",
          Template(QStringLiteral("begin end."), {QStringLiteral("Own")}, {}, row.Parent));
    report->LoadFromFile(child);
    if (row.Asked) {
      ASSERT_EQ(questions.size(), 1);
      // The question names the file as it resolves: "../elsewhere/parent.re3" is asked about with
      // the same full path as the absolute one, so the user sees where it leads.
      EXPECT_TRUE(questions[0].contains(
          QStringLiteral("%1 wants to read the file %2.").arg(child, outside)))
          << questions[0].toStdString();
    } else {
      EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
    }
    EXPECT_EQ(report->FindObject(QStringLiteral("FromParent")) != nullptr, row.Read);
    // Holds for the refused rows too: losing the parent does not cost the template its own
    // objects.
    EXPECT_NE(report->FindObject(QStringLiteral("Own")), nullptr);
    if (row.Message.isEmpty()) {
      EXPECT_TRUE(boxes.Messages.isEmpty()) << boxes.Messages.join(u'\n').toStdString();
    } else {
      ASSERT_EQ(boxes.Messages.size(), 1);
      EXPECT_TRUE(boxes.Messages[0].contains(row.Message)) << boxes.Messages[0].toStdString();
    }
  }
  // Moved back, since `old` is not needed again.
  sc::SetScriptAccessQuestion(std::move(old));
}

TEST_F(Inheritance, EachClashModeKeepsTheRightObjects) {
  // The report has Shape1 and Extra, the parent Shape1 and Common. Deleting duplicates leaves 3
  // shapes, renaming keeps both Shape1 objects for 4, and cancelling gives back the report's own
  // 2.
  const struct {
    const char* Name;
    TrptInheriteMode Mode;
    bool QueryAnswer;  // for imDefault: go on (with delete mode)
    bool Result;
    int ShapeCount;  // shapes after inheriting
  } cases[] = {
      {"delete duplicates", imDelete, false, true, 3},   // Shape1, Common, Extra
      {"rename duplicates", imRename, false, true, 4},   // and the renamed Shape1
      {"asked, cancelled", imDefault, false, false, 2},  // own content back
      {"asked, delete", imDefault, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TrptReport r(nullptr);
    r.EngineOptions()->NewSilentMode = simSilent;
    const String own = Write("own.re3", Template(QStringLiteral("begin\r\n  { own }\r\nend."),
                                                 {"Shape1", "Extra"}, {{"Base", "1"}}));
    ASSERT_TRUE(r.LoadFromFile(own));
    // The hook has two answers: the return value says whether to go on, and the reference says
    // how, here by deleting duplicates. That is why the last row ends with the same 3 shapes as
    // the first.
    TrptInheritErrorQuery old = rptSetInheritErrorQuery([&](bool& deleteDuplicates) {
      deleteDuplicates = true;
      return c.QueryAnswer;
    });
    EXPECT_EQ(r.InheritFromTemplate(parentFile, c.Mode), c.Result);
    rptSetInheritErrorQuery(old);
    int shapes = 0;
    // AllObjects is needed because the shapes lie on the page and are not direct children of the
    // report.
    for (TrptComponent* obj : r.AllObjects())
      if (obj->ClassNameIs(QStringLiteral("TrptShapeView"))) ++shapes;
    EXPECT_EQ(shapes, c.ShapeCount);
    EXPECT_NE(r.FindObject(QStringLiteral("Extra")), nullptr);
    // A cancelled inheritance brings in nothing of the parent, so the checks below do not apply to
    // it.
    if (!c.Result) continue;
    EXPECT_NE(r.FindObject(QStringLiteral("Common")), nullptr);
    // The report's old script stays, commented out line by line.
    const String script = r.ScriptText()->Text();
    EXPECT_TRUE(script.contains(QStringLiteral("//**********Script from parent report")));
    EXPECT_TRUE(script.contains(QStringLiteral("//  { own }")));
    EXPECT_TRUE(script.contains(QStringLiteral("Counter := 1;")));
    // Two complete programs in one text would not compile; this succeeds because the report's own
    // one is commented out.
    ASSERT_TRUE(r.PrepareScript()) << r.Errors().Text().toStdString();
    // Base exists on both sides. It gets a second name in rename mode and is not kept twice in the
    // delete mode; comparing two truth values checks both directions in one line.
    EXPECT_EQ(r.Variables()->IndexOf(QStringLiteral("Base_renamed")) >= 0, c.Mode == imRename);
  }
}

TEST_F(Report, DeferredPreparationNeverRunsForAClosedPreview) {
  LoadMain();
  int prepared = 0;
  // Counts how often a preparation has begun, which the test needs to be 0 after the first preview
  // and 1 after the second.
  report->OnBeginDoc = [&](TrptReport*) { ++prepared; };
  report->PreviewOptions()->Modal = false;
  std::unique_ptr<rtl::TComponent> window;
  // A bare component serves as the preview window. The test owns it, so resetting the pointer is
  // the same to the report as the user closing the preview.
  TrptPreviewShower old = rptSetPreviewShower([&](TrptReport*, bool) {
    window = std::make_unique<rtl::TComponent>(nullptr);
    return window.get();
  });
  // Timers fire only while events are processed, so the wait keeps the event loop turning; a plain
  // sleep would let nothing run and prove nothing.
  auto wait = [](int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };

  report->ShowReport();
  EXPECT_TRUE(report->PreparationPending());
  window.reset();  // the preview closes before the timer fires
  // The report learns of the window's destruction itself; the test does not tell it in any other
  // way.
  EXPECT_FALSE(report->PreparationPending());
  wait(150);
  EXPECT_EQ(prepared, 0);

  report->ShowReport();  // left open: the preparation runs
  QElapsedTimer limit;   // only keeps a preparation that never runs from hanging
  limit.start();
  while (prepared == 0 && limit.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Once and not twice: the request dropped with the first window does not run late along with
  // this one.
  EXPECT_EQ(prepared, 1);
  EXPECT_FALSE(report->PreparationPending());
  rptSetPreviewShower(old);
}

}  // namespace

namespace {

// The engine's part in a preparation: prints Shape1 and Shape2 once each
// (their script events fire) and answers the run.
class PrintingEngine : public TrptCustomEngine {
 public:
  using TrptCustomEngine::TrptCustomEngine;
  // The layout overrides that follow do nothing. Run() below fires the script events itself, so no
  // bands, columns or pages are needed.
  void EndPage() override {}
  void NewColumn() override {}
  void NewPage() override {}
  void PrepareShiftTree(TrptComponent*) override {}
  void ShowBand(TrptComponent*) override {}
  void ShowBand(const rtl::TClassInfo*) override {}
  void Stretch(TrptComponent*) override {}
  void UnStretch(TrptComponent*) override {}
  Extended HeaderHeight() override { return 0; }
  Extended FooterHeight() override { return 0; }
  Extended FreeSpace() override { return 0; }
  Variant GetAggregateValue(const String&, const String&, TrptComponent*, int) override {
    return Variant(0);
  }
  void ProcessObject(TrptComponent*) override {}
  // Running is set around the calls because DoBeforePrint does not call the handler while the
  // engine is idle. A shape the template lacks is passed over, so templates with fewer shapes work
  // too. A run that was terminated answers false.
  bool Run(bool, bool, TrptComponent*) override {
    ++Runs;
    Running = true;
    for (const char* name : {"Shape1", "Shape2"})
      if (TrptComponent* obj = Report()->FindObject(QString::fromLatin1(name)))
        Report()->DoBeforePrint(obj);
    Running = false;
    return !Report()->Terminated();
  }
  // Static because the report makes the engine through the factory and the tests have no object to
  // ask; SetUp sets it back to zero.
  static inline int Runs = 0;
};

class Preparation : public Report {
 protected:
  void SetUp() override {
    // The factory is in place before the base fixture makes the report. Only the first of the
    // three entries is given.
    rptSetEngineFactories({[](TrptReport* r) { return new PrintingEngine(r); }, nullptr, nullptr});
    PrintingEngine::Runs = 0;
    Report::SetUp();
  }
  // The factories are shared by the process, so the test engine is taken out again before other
  // suites run.
  void TearDown() override { rptSetEngineFactories({}); }
};

TEST_F(Preparation, ScriptRunsAndObjectEventsFireWhileTheEngineRuns) {
  LoadMain();
  EXPECT_TRUE(report->PrepareReport()) << report->Errors().Text().toStdString();
  EXPECT_EQ(PrintingEngine::Runs, 1);
  // The main block set 10; Shape1's handler added one with the object itself.
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables("Counter")), QStringLiteral("11"));
  // The printed object itself reached the handler; the template was loaded
  // again since, so that object is gone and the reference says so.
  const Variant last = report->Script()->Variables("Last");
  EXPECT_EQ(last.VType(), rtl::varObject);
  EXPECT_THROW(last.AsObject(), rtl::Exception);
}

TEST_F(Preparation, MissingDatasetStopsBeforeTheScript) {
  const String file =
      Write("ds.re3", QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<TrptReport ScriptText.Text=\"begin Counter := 1 end.\">\n"
                                 "<Datasets><item DataSetName=\"Orders\"/></Datasets>\n"
                                 "</TrptReport>\n"));
  ASSERT_TRUE(report->LoadFromFile(file)) << report->Errors().Text().toStdString();
  ASSERT_EQ(report->DataSets()->Count(), 1);
  int began = 0;
  report->OnBeginDoc = [&](TrptReport*) { ++began; };
  EXPECT_FALSE(report->PrepareReport());
  // The check comes before the host's event, the script and the engine, so a host does not see the
  // beginning of a run that cannot take place.
  EXPECT_EQ(began, 0);
  EXPECT_EQ(PrintingEngine::Runs, 0);
  EXPECT_EQ(report->Errors().Text().trimmed(), QStringLiteral("Dataset \"Orders\" does not exist"));
}

TEST_F(Preparation, TemplateIsBackAsLoadedAfterTheScriptChangedIt) {
  const String file =
      Write("change.re3",
            Template(QStringLiteral("begin\r\n  Shape1.Left := 123;\r\n  Set('Base', 7);\r\nend."),
                     {"Shape1"}, {{"Base", "40"}}));
  ASSERT_TRUE(report->LoadFromFile(file));
  report->EngineOptions()->DestroyForms = true;
  int seen = 0;
  // Called at the end of the run, before the template is put back, so it is the place to see the
  // script's changes. The number is copied out because the object does not outlast the
  // preparation.
  report->OnEndDoc = [&](TrptReport* r) {
    seen = int(r->FindObject(QStringLiteral("Shape1"))->Left());
  };
  EXPECT_TRUE(report->PrepareReport()) << report->Errors().Text().toStdString();
  EXPECT_EQ(seen, 123);  // the run saw the script's change
  // Looked up afresh, since loading again replaces the objects. The template gives no Left, so it
  // is 0 once more.
  EXPECT_EQ(report->FindObject(QStringLiteral("Shape1"))->Left(), 0);
  EXPECT_EQ(rtl::VarToStr(report->Variables()->Variables(QStringLiteral("Base"))),
            QStringLiteral("40"));
}

TEST_F(Preparation, CompileErrorIsOneLineAndNothingRuns) {
  const String file =
      Write("bad.re3", Template(QStringLiteral("begin\r\n  Counter := ;\r\nend."), {}, {}));
  ASSERT_TRUE(report->LoadFromFile(file));
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_EQ(PrintingEngine::Runs, 0);
  EXPECT_TRUE(report->Errors().Text().startsWith(QStringLiteral("Script error at ")))
      << report->Errors().Text().toStdString();
}

}  // namespace

// A template read again over one of 10,000 variables and styles clears and
// reads them in step with their count: each leaves its list without a walk
// of the list, and each style's name is checked without a comparison with
// every style before it.
TEST_F(Report, ReadingAgainClearsAndReadsVariablesAndStylesInStepWithTheirCount) {
  constexpr int kCount = 10000;
  // The counter is part of each name, so entry 777 is "v777" or "Style 777" and the checks at the
  // end can find it by name and by position.
  for (int i = 0; i < kCount; ++i) {
    report->Variables()->SetVariables(QStringLiteral("v%1").arg(i), rtl::Variant(i));
    report->Styles()->Add()->SetName(QStringLiteral("Style %1").arg(i));
  }
  rtl::TMemoryStream stream;
  report->SaveToStream(stream);
  // Saving leaves the position at the end of the stream; reading has to start at the front.
  stream.SetPosition(0);
  // Both counters keep adding up over the whole process, so the cost of the load is the
  // difference. Counting steps and not milliseconds gives the same result on a slow machine.
  const std::uint64_t walked = rtl::CollectionEntriesWalked();
  const std::uint64_t looked = rtl::ListNameEntriesLooked();
  report->LoadFromStream(stream);
  // Four looks per entry allow 40,000. A walk through the list for each of 10,000 entries would
  // take about 50 million, so the limit leaves room for small changes and still catches a slow
  // clear or read.
  EXPECT_LE(rtl::CollectionEntriesWalked() - walked, std::uint64_t(4 * kCount));
  EXPECT_LE(rtl::ListNameEntriesLooked() - looked, std::uint64_t(4 * kCount));
  EXPECT_EQ(report->Variables()->Count(), kCount);
  ASSERT_EQ(report->Styles()->Count(), kCount);
  // Both lookups use another case than the names were given in, and the style is also where it was
  // added, so the order survived.
  EXPECT_EQ(report->Styles()->Find(QStringLiteral("STYLE 777")), report->Styles()->Items(777));
  EXPECT_EQ(report->Variables()->Variables(QStringLiteral("V777")).AsInteger(), 777);
}

// A text object naming a style of the report's set takes over the parts the
// style's flags say, whatever the case of the name.
TEST_F(Report, TextObjectTakesTheNamedStyleOfTheReport) {
  TrptStyleItem* heading = report->Styles()->Add();
  heading->SetName(QStringLiteral("Heading"));
  heading->Font()->SetSize(18);
  heading->Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  heading->SetColor(gfx::clYellow);
  heading->Frame()->SetWidth(3);
  // The font and the frame are left to apply; the fill is switched off so that one part can be
  // seen not to be taken over.
  heading->ApplyFill = false;

  auto* memo = new TrptMemoView(report.get());
  // Set before the style, so that a color taken from the style would replace it and show.
  memo->SetColor(gfx::clAqua);
  memo->SetStyle(QStringLiteral("HEADING"));
  EXPECT_EQ(memo->Font()->Size(), 18);
  EXPECT_TRUE(memo->Font()->Style().Contains(gfx::fsBold));
  EXPECT_EQ(memo->Frame()->Width(), 3);
  EXPECT_EQ(memo->Color(), gfx::clAqua);  // the fill is not the style's to set

  auto* plain = new TrptMemoView(report.get());
  // An unknown name is no error: the object keeps the font size it has from the report.
  plain->SetStyle(QStringLiteral("Missing"));
  EXPECT_EQ(plain->Font()->Size(), report->Font()->Size());
}

// Without a designer the report says so; with one, it opens over the
// report once while its window stays open.
TEST_F(Report, DesignReportNeedsADesignerAndOpensOnlyOne) {
  LoadMain();
  report->DesignReport();
  EXPECT_EQ(report->Errors().Text().trimmed(), QStringLiteral("No report designer is installed"));
  EXPECT_FALSE(report->DesignPreviewPage());

  int opened = 0;
  std::unique_ptr<rtl::TComponent> window;
  // Plays the designer. Modal returns no window, as it would be closed by the time the call
  // returns; otherwise the test keeps the window alive to decide when it closes.
  TrptDesignerShower old = rptSetDesignerShower([&](TrptReport* r, bool modal, bool, bool) {
    ++opened;
    EXPECT_EQ(r, report.get());
    EXPECT_FALSE(r->Modified());
    if (modal) return static_cast<rtl::TComponent*>(nullptr);
    window = std::make_unique<rtl::TComponent>(nullptr);
    return window.get();
  });
  // Set so that the check inside the hook means something: the report clears the mark before the
  // designer opens.
  report->SetModified(true);
  report->DesignReport(false);
  EXPECT_EQ(report->Designer(), window.get());
  report->DesignReport(false);  // already open
  EXPECT_EQ(opened, 1);
  // Destroying the window is enough for the report to forget it, which lets the next call open a
  // designer again and brings the count to 2.
  window.reset();
  EXPECT_EQ(report->Designer(), nullptr);
  report->DesignReport(true);
  EXPECT_EQ(opened, 2);
  rptSetDesignerShower(old);
}

// The host's connection events, kept across template loads; without them a
// connection string stays as typed and every database may connect.
TEST_F(Report, ConnectionEventsAnswerForTheHost) {
  const String typed = QStringLiteral("Provider=x;Data Source=results");
  // A plain component is enough, as the events only pass the pointer along.
  rtl::TComponent database(nullptr);
  EXPECT_EQ(report->EditConnection(typed), typed);
  EXPECT_TRUE(report->DoBeforeConnect(&database));
  report->DoAfterDisconnect(&database);

  std::vector<rtl::TComponent*> connecting, disconnected;
  // Assigned before the template is loaded, because the point is that loading clears the report
  // without dropping the host's events.
  report->OnEditConnection = [](const String& s) { return s + QStringLiteral(";User=me"); };
  // The host's answer is the reference: setting it to false is what makes DoBeforeConnect return
  // false.
  report->OnBeforeConnect = [&](rtl::TComponent* db, bool& connect) {
    connecting.push_back(db);
    connect = false;
  };
  report->OnAfterDisconnect = [&](rtl::TComponent* db) { disconnected.push_back(db); };
  LoadMain();
  EXPECT_EQ(report->EditConnection(typed), typed + QStringLiteral(";User=me"));
  EXPECT_FALSE(report->DoBeforeConnect(&database));
  report->DoAfterDisconnect(&database);
  // One entry each: the calls made before the events were assigned reached nobody.
  EXPECT_EQ(connecting, std::vector<rtl::TComponent*>{&database});
  EXPECT_EQ(disconnected, std::vector<rtl::TComponent*>{&database});
}

TEST_F(Report, SelectPrinterTakesOnlyAPrinterTheListKnows) {
  TrptPrinters* printers = GetPrinterList();
  ASSERT_GT(printers->Count(), 0);
  const int last = printers->Count() - 1;
  report->PrintOptions()->Printer = QStringLiteral("No such printer");
  // Starts from a known printer, so that an unknown name can be seen to leave the choice alone.
  printers->SetPrinterIndex(0);
  report->SelectPrinter();
  EXPECT_EQ(printers->PrinterIndex(), 0);
  // In capitals, to show that the name is matched without regard to case.
  report->PrintOptions()->Printer = printers->GetItem(last)->Name().toUpper();
  report->SelectPrinter();
  EXPECT_EQ(printers->PrinterIndex(), last);
  // The printer list is not part of this report and outlives it, so the choice made here is
  // undone.
  printers->SetPrinterIndex(-1);
}

// A template's band events run its script while the real engine prints the
// band: once a row before and after, with the band itself as Sender.
TEST_F(Report, BandEventsOfATemplateRunTheScriptForEachRow) {
  report = std::make_unique<TrptReport>(nullptr);
  // The new report replaces the one from SetUp and has none of its settings, so silent mode is set
  // again.
  report->EngineOptions()->NewSilentMode = simSilent;
  // Three counters separate the claims: Before and After count the events, and Matches counts
  // those whose Sender is the band the script knows as Rows. Three rows with the right Sender give
  // 3 in each.
  const char* const script =
      "var Before, After, Matches: Integer;\r\n"
      "procedure RowsOnBeforePrint(Sender: TObject);\r\n"
      "begin\r\n"
      "  Before := Before + 1;\r\n"
      "  if Sender = Rows then Matches := Matches + 1;\r\n"
      "end;\r\n"
      "procedure RowsOnAfterPrint(Sender: TObject);\r\n"
      "begin\r\n"
      "  After := After + 1;\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.";
  // Built here because Template() makes a dialog page, and a band needs a report page. RowCount
  // gives the band its three rows without a dataset.
  const String xml =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport ScriptLanguage=\"PascalScript\" "
          "ScriptText.Text=\"") +
      Attr(QString::fromUtf8(script)) +
      QStringLiteral(
          "\">\n<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
          "<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"20\" RowCount=\"3\" "
          "OnBeforePrint=\"RowsOnBeforePrint\" OnAfterPrint=\"RowsOnAfterPrint\"/>\n"
          "</TrptReportPage>\n</TrptReport>\n");
  ASSERT_TRUE(report->LoadFromFile(Write("bands.re3", xml.toUtf8())))
      << report->Errors().Text().toStdString();
  report->EngineOptions()->DestroyForms = false;  // the script's values stay to be read
  ASSERT_TRUE(report->PrepareReport()) << report->Errors().Text().toStdString();
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables("Before")), QStringLiteral("3"));
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables("After")), QStringLiteral("3"));
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables("Matches")), QStringLiteral("3"));
  report.reset();
}

namespace {

// Templates packed by qCompress behind a mark; anything else is plain.
class TestCompressor : public TrptCustomCompressor {
 public:
  // Returns false for data without the mark. The bytes have been read by then, so the position
  // goes back by their length and the caller can read the plain template from where it was.
  bool Decompress(rtl::TStream& source) override {
    QByteArray data(int(source.Size() - source.Position()), '\0');
    source.ReadBuffer(data.data(), data.size());
    if (!data.startsWith("ZTPL")) {
      source.SetPosition(source.Position() - data.size());
      return false;
    }
    // The mark with nothing behind it is how a test makes the compressor fail.
    if (data.size() == 4) throw rtl::Exception(QStringLiteral("truncated"));
    const QByteArray plain = qUncompress(data.mid(4));
    Stream().WriteBuffer(plain.constData(), plain.size());
    return true;
  }
  // The template to be packed is already in Stream(), the buffer that Decompress fills in the
  // other direction; the result goes to dest behind the mark.
  void Compress(rtl::TStream& dest) override {
    const QByteArray packed =
        "ZTPL" + qCompress(QByteArray(Stream().Memory(), int(Stream().Size())));
    dest.WriteBuffer(packed.constData(), packed.size());
  }
};

// Each byte XOR-ed with the key behind a mark.
class TestCrypter : public TrptCustomCrypter {
 public:
  // XOR-ing twice with one key gives the data back, so both directions share this. The key repeats
  // when the data is longer, and an empty key skips the loop, which also avoids a remainder by
  // zero.
  static QByteArray Apply(QByteArray data, const QByteArray& key) {
    for (int i = 0; i < data.size() && !key.isEmpty(); ++i)
      data[i] = char(data[i] ^ key[i % key.size()]);
    return data;
  }
  // True means that the mark was found, not that the key was right: a wrong key gives unreadable
  // bytes and no error here. Whether the password fits shows when the report reads the result.
  bool Decrypt(rtl::TStream& source, const QByteArray& key) override {
    QByteArray data(int(source.Size() - source.Position()), '\0');
    source.ReadBuffer(data.data(), data.size());
    if (!data.startsWith("XCRY")) {
      source.SetPosition(source.Position() - data.size());
      return false;
    }
    const QByteArray plain = Apply(data.mid(4), key);
    Stream().WriteBuffer(plain.constData(), plain.size());
    return true;
  }
  void Crypt(rtl::TStream& dest, const QByteArray& key) override {
    const QByteArray out = "XCRY" + Apply(QByteArray(Stream().Memory(), int(Stream().Size())), key);
    dest.WriteBuffer(out.constData(), out.size());
  }
};

// Installs the two codecs for its tests and puts the earlier factories back afterwards. They are
// shared by the process, so later suites would otherwise save and load through them.
class Codecs : public Report {
 protected:
  void SetUp() override {
    Report::SetUp();
    oldCompressor =
        rptSetCompressorFactory([](TrptReportBase*) { return std::make_unique<TestCompressor>(); });
    oldCrypter = rptSetCrypterFactory([] { return std::make_unique<TestCrypter>(); });
  }
  void TearDown() override {
    rptSetCompressorFactory(std::move(oldCompressor));
    rptSetCrypterFactory(std::move(oldCrypter));
  }
  QByteArray Saved() {
    rtl::TMemoryStream stream;
    report->SaveToStream(stream);
    // A copy of the bytes, since the stream and its memory go with this function.
    return QByteArray(stream.Memory(), int(stream.Size()));
  }
  void Load(const QByteArray& bytes) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    // Writing moves the position to the end, so it has to go back before the report reads.
    stream.SetPosition(0);
    report->LoadFromStream(stream);
  }
  TrptCompressorFactory oldCompressor;
  TrptCrypterFactory oldCrypter;
};

TEST_F(Codecs, CompressedTemplateRoundTripsAndPlainOnesStillLoad) {
  LoadMain();
  const QByteArray plain = Saved();
  ASSERT_TRUE(plain.contains("Shape2"));
  report->ReportOptions()->Compressed = true;
  const QByteArray packed = Saved();
  EXPECT_TRUE(packed.startsWith("ZTPL"));
  // The plain template runs through the same compressor, which declines it; it loads because the
  // position was restored.
  for (const QByteArray& bytes : {packed, plain}) {
    Load(bytes);
    EXPECT_TRUE(report->StreamLoaded()) << report->Errors().Text().toStdString();
    EXPECT_NE(report->FindObject(QStringLiteral("Shape2")), nullptr);
  }
  Load("ZTPL");  // the compressor fails
  // The compressor's own text stays out of the message: the user is told in the report's words,
  // whatever the codec threw.
  EXPECT_EQ(report->Errors().Text().trimmed(), rptResourceText("clDecompressError").trimmed());
  EXPECT_FALSE(report->Errors().Text().contains(QStringLiteral("truncated")));
}

TEST_F(Codecs, EncryptedTemplateNeedsItsPasswordWhateverItsCharacters) {
  LoadMain();
  // Has letters that need more than one byte in UTF-8, so a password narrowed to single bytes on
  // the way to a key would be noticed.
  const String password = QStringLiteral("zboże\u0142");
  report->ReportOptions()->Password = password;
  report->ReportOptions()->Compressed = true;
  const QByteArray bytes = Saved();
  EXPECT_TRUE(bytes.startsWith("ZTPL"));
  // Skips the four bytes of the mark and unpacks. The shape's name does not show up, so encryption
  // comes first and compression around it, and a reader has to undo them in the reverse order.
  EXPECT_FALSE(qUncompress(bytes.mid(4)).contains("Shape2"));  // encrypted inside

  report->ReportOptions()->HiddenPassword = password;
  Load(bytes);
  EXPECT_TRUE(report->StreamLoaded()) << report->Errors().Text().toStdString();
  EXPECT_NE(report->FindObject(QStringLiteral("Shape2")), nullptr);
  EXPECT_EQ(report->ReportOptions()->Password, password);

  report->ReportOptions()->HiddenPassword = QStringLiteral("wrong");
  Load(bytes);
  EXPECT_FALSE(report->StreamLoaded());
  EXPECT_EQ(report->Errors().Text().trimmed(), QStringLiteral("Invalid password"));
  // The report held the shapes from the load just before, so a wrong password does not leave the
  // earlier template standing either.
  EXPECT_EQ(report->FindObject(QStringLiteral("Shape2")), nullptr);
}

}  // namespace

namespace {

// The preview's pointer on an object: the object's script handlers and the
// host's events see it, and what they answer comes back.
TEST_F(Report, PreviewPointerEventsReachTheScriptAndTheHost) {
  // The handlers answer through their var parameters: ShapeClick and ShapeEnter set theirs to
  // True, ShapeLeave leaves its own alone, and ShapeUp sets Modified to whether X is 5, so the
  // reply can be seen to depend on the call.
  const char* const script =
      "var Clicks, Enters, Leaves: Integer;\r\n"
      "procedure ShapeClick(Sender: TObject; Button, Shift: Integer; var Modified: Boolean);\r\n"
      "begin\r\n"
      "  Clicks := Clicks + 1; Modified := True;\r\n"
      "end;\r\n"
      "procedure ShapeEnter(Sender: TObject; var Refresh: Boolean);\r\n"
      "begin\r\n"
      "  Enters := Enters + 1; Refresh := True;\r\n"
      "end;\r\n"
      "procedure ShapeLeave(Sender: TObject; var Refresh: Boolean);\r\n"
      "begin\r\n"
      "  Leaves := Leaves + 1;\r\n"
      "end;\r\n"
      "procedure ShapeUp(Sender: TObject; X, Y, Button, Shift: Integer; var Modified: Boolean);\r\n"
      "begin\r\n"
      "  Modified := X = 5;\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.";
  QByteArray xml = Template(QString::fromUtf8(script), {"Shape1"}, {});
  // Swaps the shape's print event for the four pointer events; the replaced text has to match what
  // Template() writes for Shape1.
  xml.replace("OnBeforePrint=\"Shape1OnBeforePrint\"",
              "OnPreviewClick=\"ShapeClick\" OnMouseEnter=\"ShapeEnter\" "
              "OnMouseLeave=\"ShapeLeave\" OnMouseUp=\"ShapeUp\"");
  ASSERT_TRUE(report->LoadFromFile(Write("pointer.re3", xml)));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  report->Script()->Execute();
  TrptComponent* shape = report->FindObject(QStringLiteral("Shape1"));
  ASSERT_NE(shape, nullptr);

  std::vector<std::string> host;
  // Records whether the flag is already set on arrival. "click modified" therefore means the
  // script's handler ran before the host's and its answer was passed on.
  report->OnClickObject = [&](TrptComponent* sender, TrptMouseButton, TrptShiftState,
                              bool& modified) {
    host.push_back(modified ? "click modified" : "click");
    EXPECT_EQ(sender, shape);
  };
  report->OnMouseEnter = [&](TrptComponent*) { host.push_back("enter"); };
  report->OnMouseLeave = [&](TrptComponent*) { host.push_back("leave"); };

  TrptInteractiveEventsParams params;
  params.EventSender = esPreview;
  bool modified = false;
  report->DoPreviewClick(shape, mbLeft, TrptShiftState(), modified, params, false);
  EXPECT_TRUE(modified);
  report->DoMouseEnter(shape, nullptr, params);
  EXPECT_TRUE(params.Refresh);
  report->DoMouseLeave(shape, 0, 0, nullptr, params);
  // The second call follows one that set Modified to true. With 6 the script answers False, and
  // that has to replace the earlier answer in the same params.
  for (int x : {5, 6}) {
    report->DoMouseUp(shape, x, 1, mbLeft, TrptShiftState(), params);
    EXPECT_EQ(params.Modified, x == 5) << x;
  }
  EXPECT_EQ(host, (std::vector<std::string>{"click modified", "enter", "leave"}));
  for (const char* name : {"Clicks", "Enters", "Leaves"})
    EXPECT_EQ(rtl::VarToStr(report->Script()->Variables(name)), QStringLiteral("1")) << name;
}

}  // namespace

namespace {

// Inheriting keeps the references between the report's own objects: a
// subreport still shows its own page, also when the subreport had to take a
// new name.
TEST_F(Inheritance, SubreportKeepsItsPageAcrossInheriting) {
  for (TrptInheriteMode mode : {imDelete, imRename}) {
    SCOPED_TRACE(int(mode));
    TrptReport r(nullptr);
    r.EngineOptions()->NewSilentMode = simSilent;
    QByteArray xml = Template(QStringLiteral("begin end."), {"Shape1"}, {});
    // Adds a subreport called Common, the name of a shape in the parent, and the page Details it
    // shows. The page stands after the subreport, so the reference also has to be resolved to an
    // object that is read later.
    xml.replace("</TrptDialogPage>",
                "</TrptDialogPage>\n<TrptReportPage Name=\"Main\">\n"
                "<TrptSubreport Name=\"Common\" Page=\"Details\"/>\n</TrptReportPage>\n"
                "<TrptReportPage Name=\"Details\"/>");
    ASSERT_TRUE(r.LoadFromFile(Write("sub.re3", xml)));
    ASSERT_TRUE(r.InheritFromTemplate(parentFile, mode));
    TrptComponent* details = r.FindObject(QStringLiteral("Details"));
    ASSERT_NE(details, nullptr);
    int subreports = 0;
    for (TrptComponent* obj : r.AllObjects())
      if (rptIsKindOf(obj, "TrptSubreport")) {
        ++subreports;
        // Compares objects, not names: the property has to point to the page now in the report,
        // even if inheriting has moved or recreated the objects.
        EXPECT_EQ(rtl::GetObjectProp(obj, QStringLiteral("Page")), details)
            << obj->Name().toStdString();
      }
    // "Common" is the parent's shape too: renamed, the subreport stays.
    EXPECT_EQ(subreports, mode == imRename ? 1 : 0);
  }
}

}  // namespace
