// The script object as its hosts use it: host classes driven by a script,
// stopping a running script, evaluating expressions, calling procedures,
// included units, the registry's scopes, and runaway nesting.
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "report/script/events.h"
#include "report/script/helpers.h"
#include "report/script/modules.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"
#include "report/script/typetools.h"
#include "tests/report/script/scripttest.h"

namespace sctest {

using namespace sc;

// A host component with published properties, an event, and members that a
// binding serves.
class TGauge : public rtl::TComponent {
  // Each class here that uses this macro also has an RTL_CLASS_INFO line naming its parent and a
  // DescribeClass body. A new class needs all three.
  RTL_CLASS(TGauge)
 public:
  using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;
  explicit TGauge(rtl::TComponent* owner) : TComponent(owner) {}
  String Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  // Level, Active and OnChange are plain public fields because DescribeClass publishes them by
  // member pointer. Caption stays private and is published through its getter and setter, so both
  // kinds of published property get exercised.
  double FLevel = 0;
  bool FActive = false;
  TNotifyEvent FOnChange;
  // Running sum of the amounts passed to Bump, so a lost or doubled call shows in the total.
  int Bumped = 0;
  // The binding's handler indexes this array directly with the script's numbers and does no range
  // check, so scripts must keep both indexes within 0 to 2.
  int Cells[3][3] = {};

 private:
  String FCaption;
};

RTL_CLASS_INFO(TGauge, rtl::TComponent)

void TGauge::DescribeClass(rtl::TClassBuilder<TGauge>& c) {
  // A script reaches these four through the class description, without a binding handler. That is
  // why the recorded call lists hold no entry for Caption, Level, Active or OnChange.
  c.Property("Caption", &TGauge::Caption, &TGauge::SetCaption);
  c.Property("Level", &TGauge::FLevel);
  c.Property("Active", &TGauge::FActive);
  c.Property("OnChange", &TGauge::FOnChange);
}

// Registers TGauge the way a binding module does and records the member
// names its handlers receive.
void BindGauge(TscScript& script, QStringList& calls) {
  // TObject is registered first and without an ancestor, because the next call names it as
  // TGauge's ancestor.
  script.AddClass(rtl::TObject::StaticClass(), String());
  TscClassVariable* cls = script.AddClass(TGauge::StaticClass(), QStringLiteral("TObject"));
  // The handlers hold the list by reference, so it has to outlive every run of the script. They
  // append to it in the order the script makes its calls.
  cls->AddConstructor(QStringLiteral("constructor Create(AOwner: TObject)"),
                      TscCallMethodEvent([&calls](rtl::TObject* obj, const rtl::TClassInfo*,
                                                  const String& name, Variant&) {
                        // The member name arrives in upper case whatever the declaration or the
                        // script wrote, so Create is recorded as CREATE.
                        calls << name;
                        // The constructor's handler receives the object as obj and returns it as
                        // the value of the script's TGauge.Create expression.
                        return Variant(obj);
                      }));
  // This form of handler gets its arguments as one Variant array. The form used for Describe and
  // Cells asks a TscMethodHelper for them one at a time. Both are registered so that the tests
  // cover the two calling ways.
  cls->AddMethod(QStringLiteral("procedure Bump(Amount: Integer)"),
                 TscCallMethodEvent([&calls](rtl::TObject* obj, const rtl::TClassInfo*,
                                             const String& name, Variant& params) {
                   calls << name;
                   // The cast is unchecked. It holds because this method is registered on TGauge's
                   // own class variable.
                   static_cast<TGauge*>(obj)->Bumped += params[0].AsInteger();
                   // A procedure has no value to give, but the handler's signature returns a
                   // Variant, so a placeholder is returned.
                   return Variant(0);
                 }));
  cls->AddMethod(
      QStringLiteral("function Describe(Prefix: String): String"),
      TscCallMethodNewEvent([&calls](rtl::TObject* obj, const rtl::TClassInfo*, const String& name,
                                     TscMethodHelper* c) {
        calls << name;
        return Variant(c->GetVParam(0).AsString() + static_cast<TGauge*>(obj)->Caption());
      }));
  cls->AddMethod(QStringLiteral("procedure Fire"),
                 TscCallMethodNewEvent([&calls](rtl::TObject* obj, const rtl::TClassInfo*,
                                                const String& name, TscMethodHelper*) {
                   calls << name;
                   auto* g = static_cast<TGauge*>(obj);
                   // The gauge passes itself as Sender. The event may be unassigned here: the
                   // first test fires it again after setting it to nil and expects neither output
                   // nor an error.
                   g->FOnChange(g);
                   return Variant(0);
                 }));
  // One handler serves reading and writing. Parameters 0 and 1 are the indexes, and on a write
  // parameter 2 is the new value.
  cls->AddIndexProperty(
      QStringLiteral("Cells"), QStringLiteral("Integer, Integer"), QStringLiteral("Integer"),
      TscCallMethodNewEvent([&calls](rtl::TObject* obj, const rtl::TClassInfo*, const String& name,
                                     TscMethodHelper* c) {
        calls << name;
        int& cell = static_cast<TGauge*>(obj)
                        ->Cells[c->GetVParam(0).AsInteger()][c->GetVParam(1).AsInteger()];
        // The name's suffix tells the two uses apart: CELLS.SET stores first, while CELLS.GET
        // skips the store. Both then return the cell, so a write returns what it has just stored.
        // The suffix is compared in upper case, as names arrive.
        if (name.endsWith(QLatin1String(".SET"))) cell = c->GetVParam(2).AsInteger();
        return Variant(cell);
      }));
  // As the default property, Items answers Gauge[5] without being named, and the call arrives as
  // ITEMS.GET. The handler has no branch for writing, and a later test expects an assignment to
  // Gauge[1] to be refused by the compiler.
  cls->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"),
                          QStringLiteral("String"),
                          TscCallMethodEvent([&calls](rtl::TObject*, const rtl::TClassInfo*,
                                                      const String& name, Variant& params) {
                            calls << name;
                            return Variant(QStringLiteral("item%1").arg(params[0].AsInteger()));
                          }),
                          true);
  // Publishing OnChange in DescribeClass gives the event its storage; this call names the maker of
  // the handler object that connects it to a script procedure.
  cls->AddEvent(QStringLiteral("OnChange"), &TscNotifyEvent::Make);
}

TEST(ScriptHostClass, ScriptDrivesAHostObject) {
  TGauge gauge(nullptr);
  gauge.SetName(QStringLiteral("Gauge"));
  QStringList calls;
  // The script spells gauge, GAUGE, bump and CAPTION differently from their declarations on
  // purpose, so the test also covers lookup ignoring case for objects, methods and published
  // properties.
  const Outcome o = RunPascal(QStringLiteral(R"(
var Second: TGauge;
procedure Changed(Sender: TObject);
begin
  Print('changed ' + TGauge(Sender).CAPTION);
end;
begin
  gauge.caption := 'Main';
  GAUGE.Level := 2.5;
  Gauge.Active := True;
  Gauge.bump(3);
  Gauge.Bump(4);
  Print(Gauge.Describe('x:'));
  Gauge.Cells[1, 2] := 7;
  Print(Gauge.Cells[1, 2] + 1);
  Print(Gauge[5]);
  Print(Gauge.Level * 2);
  Gauge.OnChange := 'Changed';
  Gauge.Fire;
  Second := TGauge.Create(Gauge);
  Second.Caption := 'two';
  Print(Second.Describe('2:'));
  with Second do Caption := Caption + '!';
  Print(Second.Caption);
  Gauge.OnChange := nil;
  Gauge.Fire;
end.)"),
                              [&](TscScript& s) {
                                // The class is bound before the object is added, an order that the
                                // other tests with a host object keep too.
                                BindGauge(s, calls);
                                s.AddObject(QStringLiteral("Gauge"), &gauge);
                              });
  EXPECT_EQ(o.Error, QString());
  // Cells[1, 2] holds 7, so 7 + 1 prints 8, and Level 2.5 * 2 prints 5. The first Fire prints
  // through Changed. The second comes after OnChange := nil and adds nothing, so the output ends
  // with two!.
  EXPECT_EQ(o.Output, QStringLiteral("x:Main|8|item5|5|changed Main|2:two|two!"));
  EXPECT_EQ(gauge.Caption(), QStringLiteral("Main"));
  EXPECT_EQ(gauge.FLevel, 2.5);
  EXPECT_TRUE(gauge.FActive);
  // Bump(3) and Bump(4) add up to 7.
  EXPECT_EQ(gauge.Bumped, 7);
  EXPECT_EQ(gauge.Cells[1][2], 7);
  EXPECT_FALSE(gauge.FOnChange.Assigned());
  // Second was created with Gauge as its owner, so it must be the gauge's one component. This is
  // an ASSERT because the next line reads component 0.
  ASSERT_EQ(gauge.ComponentCount(), 1);
  EXPECT_EQ(static_cast<TGauge*>(gauge.Components(0))->Caption(), QStringLiteral("two!"));
  // The last FIRE is recorded although the event is empty by then: the method still runs, and it
  // is the event inside it that reaches nobody. The assignment to Cells comes before its read,
  // hence SET and then GET.
  EXPECT_EQ(calls, (QStringList{"BUMP", "BUMP", "DESCRIBE", "CELLS.SET", "CELLS.GET", "ITEMS.GET",
                                "FIRE", "CREATE", "DESCRIBE", "FIRE"}));
}

TEST(ScriptHostClass, MembersOfAVariantAreFoundWhenTheyRun) {
  TGauge gauge(nullptr);
  gauge.SetCaption(QStringLiteral("late"));
  QStringList calls;
  // A Variant has no class at compile time, so v.Caption and v.Bump can be looked up only once v
  // holds the gauge. The first is a published property and the second a bound method, so both
  // sources of members are tried.
  const Outcome o =
      RunPascal(QStringLiteral("var v: Variant;\nbegin\n  v := Gauge;\n  Print(v.Caption);\n"
                               "  v.Bump(2);\n  v := nil;\n  v.Bump(1);\nend."),
                [&](TscScript& s) {
                  BindGauge(s, calls);
                  s.AddObject(QStringLiteral("Gauge"), &gauge);
                });
  EXPECT_EQ(o.Output, QStringLiteral("late"));
  // Bump(2) ran and Bump(1) did not; a total of 3 would mean that the call after v := nil still
  // reached the gauge.
  EXPECT_EQ(gauge.Bumped, 2);
  // The chain was resolved at its first run; a later nil is the host's error.
  EXPECT_FALSE(o.Error.isEmpty());
  EXPECT_EQ(o.Pos, QStringLiteral("7:3"));
}

TEST(ScriptHostClass, WrongUsesOfMembersAreCompileErrors) {
  struct Row {
    const char* Source;
    const char* Error;
  };
  // Naming Items without an index fails even though it is the default property, because the
  // brackets may replace the name but not the index. Caption is bound as a String, which has no
  // members of its own, hence the message about Strings.
  const Row rows[] = {
      {"begin Gauge.Nothing := 1; end.", "Undeclared identifier: 'Nothing'"},
      {"begin Gauge.Cells.Count := 1; end.", "Index required"},
      {"begin Gauge.Items := 'a'; end.", "Not enough actual parameters"},
      {"begin Gauge[1] := 'a'; end.", "Left side cannot be assigned to"},
      {"begin Gauge.Caption.Length := 1; end.", "Strings doesn't have properties or methods"},
      {"procedure P; begin end; var i: Integer; begin i := 1; i.x := 2; end.",
       "Array type required"},
  };
  // Each source gets its own gauge and call list, so a row cannot depend on what an earlier one
  // left behind.
  for (const Row& row : rows) {
    TGauge gauge(nullptr);
    QStringList calls;
    const Outcome o = RunPascal(QString::fromUtf8(row.Source), [&](TscScript& s) {
      BindGauge(s, calls);
      s.AddObject(QStringLiteral("Gauge"), &gauge);
    });
    EXPECT_EQ(o.Error, QString::fromUtf8(row.Error)) << row.Source;
  }
}

TEST(ScriptHostClass, EventNeedsAProcedure) {
  TGauge gauge(nullptr);
  QStringList calls;
  // The name 'v' does exist in the script, but as an Integer variable. The error is therefore
  // about the kind of thing named, not about an unknown identifier.
  const Outcome o = RunPascal(QStringLiteral("var v: Integer; begin Gauge.OnChange := 'v'; end."),
                              [&](TscScript& s) {
                                BindGauge(s, calls);
                                s.AddObject(QStringLiteral("Gauge"), &gauge);
                              });
  EXPECT_EQ(o.Error, QStringLiteral("Event handler must be a procedure"));
}

// A form class and its descendant, as a form designer makes them.
class TForm : public rtl::TComponent {
  RTL_CLASS(TForm)
 public:
  explicit TForm(rtl::TComponent* owner) : TComponent(owner) {}
};
RTL_CLASS_INFO(TForm, rtl::TComponent)
void TForm::DescribeClass(rtl::TClassBuilder<TForm>&) {}

// The class adds no members. It is there so that the form handed to the script has a class below
// TForm.
class TOrderForm : public TForm {
  RTL_CLASS(TOrderForm)
 public:
  explicit TOrderForm(rtl::TComponent* owner) : TForm(owner) {}
};
RTL_CLASS_INFO(TOrderForm, TForm)
void TOrderForm::DescribeClass(rtl::TClassBuilder<TOrderForm>&) {}

TEST(ScriptHostClass, FormComponentsAreMembersOfTheFormsClass) {
  TOrderForm form(nullptr);
  form.SetName(QStringLiteral("OrderForm"));
  // The form is the owner, so the test does not delete the gauge. It also has to be named, since
  // OrderForm.Total finds it by that name.
  auto* total = new TGauge(&form);
  total->SetName(QStringLiteral("Total"));
  QStringList calls;
  const Outcome o = RunPascal(
      QStringLiteral("begin OrderForm.Total.Caption := 'sum'; Print(OrderForm.Total.Level); end."),
      [&](TscScript& s) {
        BindGauge(s, calls);
        // The form's class is not bound by BindGauge. AddForm alone has to make both OrderForm and
        // its component Total known to the script.
        s.AddForm(&form);
      });
  EXPECT_EQ(o.Error, QString());
  // Level was never set, so the number 0 prints without a decimal part.
  EXPECT_EQ(o.Output, QStringLiteral("0"));
  EXPECT_EQ(total->Caption(), QStringLiteral("sum"));
}

TEST(ScriptHostClass, MacroFunctionsReceiveTheirArgumentsSourceText) {
  const Outcome o =
      RunPascal(QStringLiteral("var a: Integer;\nbegin\n  Print(Quote(a  +  2, 'x'));\nend."),
                [](TscScript& s) {
                  // The word macrofunction in the declaration is what makes the arguments arrive
                  // as text. The handler reads them with GetVParam like ordinary values.
                  s.AddMethod(QStringLiteral("macrofunction Quote(Expr, Other: Variant): String"),
                              TscCallMethodNewEvent([](rtl::TObject*, const rtl::TClassInfo*,
                                                       const String&, TscMethodHelper* c) {
                                return Variant(c->GetVParam(0).AsString() + QLatin1Char('/') +
                                               c->GetVParam(1).AsString());
                              }));
                });
  EXPECT_EQ(o.Error, QString());
  // The two spaces on either side of the plus and the quotes around x survive, which shows that
  // neither argument was evaluated or rebuilt from its tokens.
  EXPECT_EQ(o.Output, QStringLiteral("a  +  2/'x'"));
}

TEST(ScriptObject, GlobalScriptIsMadeOnceWithTheBuiltIns) {
  // GetGlobalScript comes first because it makes the object when there is none; after it,
  // GlobalScriptExists must be true whichever test ran before.
  TscScript* global = GetGlobalScript();
  ASSERT_NE(global, nullptr);
  EXPECT_TRUE(GlobalScriptExists());
  EXPECT_EQ(GetGlobalScript(), global);
  EXPECT_NE(global->Find(QStringLiteral("FormatFloat")), nullptr);
}

// ---------------------------------------------------------------- stopping ---

TEST(ScriptTerminate, StopsAnEndlessLoopInsideAProcedure) {
  const char* source = R"(
procedure Spin;
var i: Integer;
begin
  i := 0;
  while True do
    i := i + 1;
end;
begin
  Spin;
  Print('not reached');
end.)";
  // The stop comes either from a second thread or from inside the running script's own line
  // handler. Both must end the same loop.
  enum class From { OtherThread, LineHandler };
  for (From from : {From::OtherThread, From::LineHandler}) {
    TscScript script(nullptr);
    script.AddRTTI();
    QString output;
    AddPrint(script, output);
    script.Lines().SetText(QString::fromUtf8(source));
    ASSERT_TRUE(script.Compile()) << script.ErrorMsg().toStdString();
    // The counter is atomic because the thread running the script increments it while the stopping
    // thread reads it.
    std::atomic<int> lines{0};
    script.OnRunLine = [&](TscScript*, const String&, const String&) {
      // The test is for exactly 1000, not for at least 1000, so the handler calls Terminate a
      // single time even if a few more lines are heard.
      if (++lines == 1000 && from == From::LineHandler) script.Terminate();
    };
    std::thread stopper;
    if (from == From::OtherThread) {
      // The thread waits for 1000 lines so that Terminate arrives while the loop is running. A
      // stop sent before Execute had begun could be lost, as each run starts afresh.
      stopper = std::thread([&] {
        while (lines < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        script.Terminate();
      });
    }
    // A terminated run returns from Execute normally. An exception here would fail the test, so
    // callers learn of the stop through Stopped().
    script.Execute();
    // The thread is started in one of the two cases only, hence the joinable check. It must be
    // joined before the block ends, because destroying a joinable std::thread ends the program.
    if (stopper.joinable()) stopper.join();
    EXPECT_TRUE(script.Stopped());
    // Nothing was printed, so the stop left the main block as well as the loop and Spin; otherwise
    // 'not reached' would appear.
    EXPECT_EQ(output, QString());
    // The next run starts afresh.
    script.OnRunLine = nullptr;
    // The new text is set before Clear and still compiles after it, so Clear drops the registered
    // items and leaves Lines alone.
    script.Lines().SetText(QStringLiteral("begin Print('again'); end."));
    script.Clear();  // frees Print with the program's items
    AddPrint(script, output);
    ASSERT_TRUE(script.Compile());
    script.Execute();
    EXPECT_FALSE(script.Stopped());
    EXPECT_EQ(output, QStringLiteral("again"));
  }
}

// A line handler set on the main script hears the statements of its
// procedures too. Running code looks for handlers only while the process has
// one set, so every way a handler is handed on (an evaluation takes it away
// for its own run and gives it back, copies made and dropped, a move there
// and back) must leave it heard, and a cleared one silent.
TEST(ScriptRunLine, HandlerIsHeardUntilClearedHoweverItIsHandedOn) {
  TscScript script(nullptr);
  script.AddRTTI();
  script.Lines().SetText(
      QStringLiteral("procedure P; var i: Integer; begin i := 1; i := i + 1; end;\n"
                     "begin P; end."));
  ASSERT_TRUE(script.Compile()) << script.ErrorMsg().toStdString();
  std::vector<String> heard;
  // The lambda returns a copy of the list, so the result kept in all does not change when later
  // runs clear heard.
  auto run = [&] {
    heard.clear();
    script.Execute();
    return heard;
  };
  script.OnRunLine = [&](TscScript*, const String&, const String& pos) { heard.push_back(pos); };
  // The call in the main block and the procedure's two statements, each
  // once (x := x + e included).
  const std::vector<String> all = run();
  // The main block's call is heard before the statements inside P. Positions are line:column
  // counted from 1, so 2:7 is the P that follows "begin ".
  EXPECT_EQ(all, (std::vector<String>{QStringLiteral("2:7"), QStringLiteral("1:36"),
                                      QStringLiteral("1:44")}));
  // Lines heard during the evaluation itself are not checked, because run clears the list first.
  // What counts is that the handler is back in place for the next run.
  EXPECT_EQ(script.Evaluate(QStringLiteral("1 + 2")).AsInteger(), 3);
  EXPECT_EQ(run(), all);
  { const TscRunLineEvent copy = script.OnRunLine; }
  EXPECT_EQ(run(), all);
  TscRunLineEvent other;
  // Clearing a second holder of the same handler must not silence the first.
  other = script.OnRunLine;
  other = nullptr;
  EXPECT_EQ(run(), all);
  TscRunLineEvent moved = std::move(script.OnRunLine);
  // The event is also set to null after the move, so the silent run below does not depend on what
  // state a move leaves behind.
  script.OnRunLine = nullptr;
  EXPECT_EQ(run(), std::vector<String>{});
  script.OnRunLine = std::move(moved);
  EXPECT_EQ(run(), all);
  script.OnRunLine = nullptr;
  EXPECT_EQ(run(), std::vector<String>{});
}

// A line handler knows how deeply calls are nested at each line it hears
// (what a debugger steps over a call by): 0 in the main block, one more in
// each procedure called, back again after the call, in every language; a
// procedure that ends in an exception leaves no level behind.
TEST(ScriptRunLine, EachLineIsHeardWithTheDepthOfTheCallsItRunsIn) {
  struct Row {
    const char* Language;
    const char* Source;
    // Line and depth of the statements in the order they run: the call of
    // Outer, its call of Inner, Inner's print, Outer's print, the main
    // block's print (and where a language has them, the ends of the
    // procedures).
    std::vector<std::pair<int, int>> Heard;
  };
  const Row rows[] = {
      {"PascalScript",
       "procedure Inner;\nbegin\n  Print('i');\nend;\nprocedure Outer;\nbegin\n  Inner;\n"
       "  Print('o');\nend;\nbegin\n  Outer;\n  Print('m');\nend.",
       {{11, 0}, {7, 1}, {3, 2}, {8, 1}, {12, 0}}},
      {"R++Everaz",
       "void Inner()\n{\n  Print(\"i\");\n}\nvoid Outer()\n{\n  Inner();\n"
       "  Print(\"o\");\n}\n{\n  Outer();\n  Print(\"m\");\n}",
       {{11, 0}, {7, 1}, {3, 2}, {8, 1}, {12, 0}}},
      {"ZudivIdurev",
       "Sub Inner\n  Print(\"i\")\nEnd Sub\nSub Outer\n  Inner\n  Print(\"o\")\nEnd Sub\n"
       "Outer\nPrint(\"m\")",
       {{8, 0}, {5, 1}, {2, 2}, {3, 2}, {6, 1}, {7, 1}, {9, 0}}},
      {"JScript",
       "function Inner()\n{\n  Print(\"i\");\n}\nfunction Outer()\n{\n  Inner();\n"
       "  Print(\"o\");\n}\nOuter();\nPrint(\"m\");",
       {{10, 0}, {7, 1}, {3, 2}, {8, 1}, {11, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Language);
    TscScript script(nullptr);
    QString output;
    ASSERT_TRUE(CompileWithPrint(script, row.Language, row.Source, output))
        << script.ErrorMsg().toStdString();
    std::vector<std::pair<int, int>> heard;
    script.OnRunLine = [&](TscScript*, const String&, const String& pos) {
      // A position is text such as 11:3, and the part before the colon is the line. CallDepth is a
      // static function and has to be read here, inside the handler, since it is back at 0 once
      // the run ends.
      heard.emplace_back(pos.section(QLatin1Char(':'), 0, 0).toInt(), TscScript::CallDepth());
    };
    script.Execute();
    // The handler refers to heard, which is destroyed before the script because it was declared
    // later, so it is taken off while the list still exists.
    script.OnRunLine = nullptr;
    EXPECT_EQ(output, QStringLiteral("i|o|m"));
    EXPECT_EQ(heard, row.Heard);
    EXPECT_EQ(TscScript::CallDepth(), 0);
  }

  // The exception passes through Fail and Outer, two levels deep. If the depth were lowered only
  // on a normal return, it would stay at 2 and later runs would start from there.
  TscScript script(nullptr);
  script.AddRTTI();
  script.Lines().SetText(
      QStringLiteral("procedure Fail; begin RaiseException('boom'); end;\n"
                     "procedure Outer; begin Fail; end;\nbegin Outer; end."));
  ASSERT_TRUE(script.Compile()) << script.ErrorMsg().toStdString();
  EXPECT_THROW(script.Execute(), rtl::Exception);
  EXPECT_EQ(TscScript::CallDepth(), 0);
}

// A return with a value is one statement of one line: the line handler
// hears it once (a debugger's step from it goes on to the caller, where it
// held on the same line a second time), and the function still ends there.
TEST(ScriptRunLine, AReturnWithAValueIsHeardOnce) {
  struct Row {
    const char* Language;
    const char* Source;
    std::vector<int> Heard;  // the lines heard, in the order they run
  };
  const Row rows[] = {
      {"R++Everaz",
       "int Twice(int n)\n{\n  return n * 2;\n  Print(\"after\");\n}\n{\n"
       "  Print(IntToStr(Twice(21)));\n}",
       {7, 3}},
      {"JScript",
       "function Twice(n)\n{\n  return n * 2;\n  Print(\"after\");\n}\n"
       "Print(IntToStr(Twice(21)));",
       {6, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Language);
    TscScript script(nullptr);
    QString output;
    ASSERT_TRUE(CompileWithPrint(script, row.Language, row.Source, output))
        << script.ErrorMsg().toStdString();
    std::vector<int> heard;
    script.OnRunLine = [&](TscScript*, const String&, const String& pos) {
      heard.push_back(pos.section(QLatin1Char(':'), 0, 0).toInt());
    };
    script.Execute();
    script.OnRunLine = nullptr;
    // Twice(21) gives 42, and the missing "after" shows that the return ended the function.
    EXPECT_EQ(output, QStringLiteral("42"));
    EXPECT_EQ(heard, row.Heard);
  }
}

// -------------------------------------------------------------- evaluating ---

TEST(ScriptEvaluate, GoodAndBadExpressions) {
  struct Row {
    const char* Expression;
    const char* Value;  // null: any compiler message
    bool Fails;
  };
  // Total is 21 and Length('abc') is 3, so the second row is 42 + 3. Copy counts from 1, so the
  // third row takes the first three letters of abcdef.
  const Row rows[] = {
      {"2*3", "6", false},
      {"Total * 2 + Length('abc')", "45", false},
      {"Copy(Name, 1, 3) + '!'", "abc!", false},
      {"1 +", nullptr, true},
      {"Missing + 1", "Undeclared identifier: 'Missing'", true},
      {"'a' - 1", "Incompatible types", true},
  };
  // One script serves all rows, so a failed expression must leave it able to evaluate the next
  // one.
  TscScript script(nullptr);
  script.AddRTTI();
  script.AddVariable(QStringLiteral("Total"), QStringLiteral("Integer"), Variant(21));
  script.AddVariable(QStringLiteral("Name"), QStringLiteral("String"),
                     Variant(QStringLiteral("abcdef")));
  for (const Row& row : rows) {
    // A bad expression does not throw: its message comes back as the value. Text alone cannot tell
    // a result from an error, so callers must ask EvaluteRiseError after each evaluation.
    const Variant v = script.Evaluate(QString::fromUtf8(row.Expression));
    if (row.Value)
      EXPECT_EQ(rtl::VarToStr(v), QString::fromUtf8(row.Value)) << row.Expression;
    else
      EXPECT_FALSE(rtl::VarToStr(v).isEmpty()) << row.Expression;
    EXPECT_EQ(script.EvaluteRiseError(), row.Fails) << row.Expression;
  }
}

TEST(ScriptEvaluate, SeesTheRunningProceduresLocals) {
  TscScript script(nullptr);
  script.AddRTTI();
  QString output;
  AddPrint(script, output);
  script.Lines().SetText(QStringLiteral(
      "procedure P(k: Integer); var Local: Integer; begin Local := k * 10; Probe; end;\n"
      "begin P(4); end."));
  // Probe is registered after the text is set. It has to exist before Compile, since the text
  // calls it.
  script.AddMethod(QStringLiteral("procedure Probe"),
                   TscCallMethodNewEvent(
                       [&](rtl::TObject*, const rtl::TClassInfo*, const String&, TscMethodHelper*) {
                         // The evaluation happens while P is still active, from within a method
                         // that P called. With k = 4 and Local = 40 the sum is 44; outside that
                         // call neither name could be resolved.
                         output = rtl::VarToStr(script.Evaluate(QStringLiteral("Local + k")));
                         return Variant(0);
                       }));
  ASSERT_TRUE(script.Compile());
  script.Execute();
  EXPECT_EQ(output, QStringLiteral("44"));
}

// The debugger and the error messages name the running procedure; a call
// it made of itself hands the name back when it returns.
TEST(ScriptEvaluate, RunningProcedureKeepsItsNameAfterCallingItself) {
  TscScript script(nullptr);
  script.AddRTTI();
  QStringList names;
  // Probe stands after the recursive call, so it asks for the name when the inner call has already
  // returned. A name cleared by the inner return would show up as an empty entry.
  script.Lines().SetText(QStringLiteral(
      "procedure Down(n: Integer); begin if n > 0 then Down(n - 1); Probe; end;\n"
      "function Twice(n: Integer): Integer; begin if n > 0 then Result := Twice(n - 1) + 2\n"
      "  else Result := 0; Probe; end;\n"
      "var k: Integer;\n"
      "begin Down(2); Probe; k := Twice(1); end."));
  script.AddMethod(QStringLiteral("procedure Probe"),
                   TscCallMethodNewEvent(
                       [&](rtl::TObject*, const rtl::TClassInfo*, const String&, TscMethodHelper*) {
                         names << script.ProgName();
                         return Variant(0);
                       }));
  ASSERT_TRUE(script.Compile());
  script.Execute();
  // Down(2) runs three levels and so gives three names. The empty entry is the main block, where
  // no procedure is running, and Twice(1) runs two levels.
  EXPECT_EQ(names.join(QLatin1Char('|')), QStringLiteral("Down|Down|Down||Twice|Twice"));
}

// ------------------------------------------------------ calls and registry ---

TEST(ScriptObject, CallFunctionPassesVarParametersBack) {
  TscScript script(nullptr);
  script.AddRTTI();
  script.Lines().SetText(
      QStringLiteral("procedure Twice(a: Integer; var b: Integer); begin b := a * 2; end;\n"
                     "function Add(a, b: Integer): Integer; begin Result := a + b; end;\n"
                     "begin end."));
  ASSERT_TRUE(script.Compile());
  script.Execute();
  // The array is a named variable because the var parameter's new value is written back into it.
  // Its second element starts at 0 and must end as 21 * 2 = 42.
  Variant params = rtl::VarArrayOf({Variant(21), Variant(0)});
  script.CallFunction1(QStringLiteral("Twice"), params);
  EXPECT_EQ(params[1].AsInteger(), 42);
  // The function is declared as Add and asked for as ADD, so calls by name ignore case as well.
  EXPECT_EQ(script.CallFunction(QStringLiteral("ADD"), rtl::VarArrayOf({Variant(2), Variant(3)}))
                .AsInteger(),
            5);
  // An unknown name gives Null and raises nothing, so a caller that needs the function to exist
  // has to check for it first.
  EXPECT_TRUE(script.CallFunction(QStringLiteral("Nothing"), Variant()).IsNull());
}

TEST(ScriptObject, LookupWalksScopesAndTheLatestEntryWins) {
  TscScript parent(nullptr);
  parent.AddRTTI();
  TscScript child(nullptr);
  // The parent is set before the variables are added, so that the child's AddVariable can already
  // see Shared in the outer scope.
  child.SetParent(&parent);
  parent.AddVariable(QStringLiteral("Shared"), QStringLiteral("Integer"), Variant(1));
  child.AddVariable(QStringLiteral("SHARED"), QStringLiteral("Integer"),
                    Variant(2));  // visible already
  // AddVariable skips a name that is already visible, even in another spelling and from the
  // parent, so the value stays 1 and not 2.
  EXPECT_EQ(child.Variables(QStringLiteral("shared")).AsInteger(), 1);
  // Add makes no such check: both spellings go in, and the later one hides the earlier. The
  // objects are handed to the script and not deleted here.
  child.Add(QStringLiteral("Total"), new TscVariable(QStringLiteral("Total"), fvtInt, String()));
  auto* second = new TscVariable(QStringLiteral("TOTAL"), fvtInt, String());
  child.Add(QStringLiteral("TOTAL"), second);
  EXPECT_EQ(child.Find(QStringLiteral("total")), second);
  // FindLocal stops at the child's own items, which also confirms that the skipped AddVariable
  // left nothing behind.
  EXPECT_EQ(child.FindLocal(QStringLiteral("Shared")), nullptr);
  EXPECT_NE(child.Find(QStringLiteral("Shared")), nullptr);
}

TEST(ScriptObject, NamesAreFoundIgnoringCaseOnlyForLetters) {
  // Every name is registered; each row asks with another spelling and says
  // which registered name, if any, it must find. The characters next to
  // the ASCII letters differ from their neighbours by the case bit alone.
  const QStringList names = {QStringLiteral("Memo1"),  QStringLiteral("x@"),
                             QStringLiteral("x["),     QStringLiteral("Größe"),
                             QStringLiteral("ÆRE"),    QStringLiteral("Memo10"),
                             QStringLiteral("memo_1"), QStringLiteral("Kelvin")};
  TscScript script(nullptr);
  // The map compares names exactly, so a row's expected name must be spelled as it was registered.
  std::map<QString, TscCustomVariable*> made;
  for (const QString& name : names) {
    auto* v = new TscVariable(name, fvtInt, String());
    script.Add(name, v);
    made[name] = v;
  }
  // Upper and lower ASCII letters differ by 0x20, and so do @ (0x40) and ` (0x60), or [ (0x5B) and
  // { (0x7B). A comparison that simply ignored that bit would wrongly find x@ for x`. The ß rows
  // show that it matches itself but not SS, so folding never changes a name's length.
  const struct {
    const char* asked;
    const char* found;  // empty: nothing
  } rows[] = {
      {"MEMO1", "Memo1"},
      {"memo1", "Memo1"},
      {"Memo", ""},
      {"Memo1 ", ""},
      {"MEMO10", "Memo10"},
      {"X@", "x@"},
      {"x`", ""},
      {"X[", "x["},
      {"x{", ""},
      {"GRÖSSE", ""},
      {"gröSSe", ""},
      {"GRÖßE", "Größe"},
      {"ære", "ÆRE"},
      {"MEMO_1", "memo_1"},
      {"\u212Aelvin", "Kelvin"},  // the Kelvin sign folds onto K
      {"", ""},
  };
  for (const auto& row : rows) {
    const QString asked = QString::fromUtf8(row.asked);
    const QString found = QString::fromUtf8(row.found);
    // An expected name that was never registered makes at() throw, so a typing error in a row
    // cannot pass for "nothing found".
    TscCustomVariable* const expected = found.isEmpty() ? nullptr : made.at(found);
    EXPECT_EQ(script.Find(asked), expected) << row.asked;
    EXPECT_EQ(script.FindLocal(asked), expected) << row.asked;
  }
}

TEST(ScriptObject, ClearLocalVarsResetsLocalsButNotTheResult) {
  // F(True) sets the local s and F(False) leaves it alone, so the second result shows whether s
  // kept its value from the first call.
  const char* source =
      "function F(first: Boolean): String; var s: String; begin if first then s := 'kept'; Result "
      ":= s + '.'; end;\n"
      "begin Print(F(True)); Print(F(False)); end.";
  // By default a local keeps its value between calls, so the second call prints kept. as well.
  EXPECT_EQ(RunPascal(QString::fromUtf8(source)).Output, QStringLiteral("kept.|kept."));
  EXPECT_EQ(
      RunPascal(QString::fromUtf8(source), [](TscScript& s) { s.SetClearLocalVars(true); }).Output,
      QStringLiteral("kept.|."));
}

TEST(ScriptObject, IncludedUnitsRunWhereTheyAreUsedOnce) {
  const Outcome o = RunPascal(
      QStringLiteral("uses 'a', 'b', 'a';\nbegin Print('main ' + IntToStr(FromA + FromB)); end."),
      [](TscScript& s) {
        // The handler gives the unit's source back through the reference parameter text; it
        // returns nothing.
        s.OnGetUnit = [](TscScript*, const String& unit, String& text) {
          // The two-argument arg fills both places of %1 in one pass. Unit 'a' becomes FromA
          // returning 1 and 'b' becomes FromB returning 2, which gives the 3 in the main program's
          // line.
          text = QStringLiteral(
                     "function From%1: Integer; begin Result := %2; end;\nbegin Print('unit %1'); "
                     "end.")
                     .arg(unit.toUpper(),
                          unit == QLatin1String("a") ? QStringLiteral("1") : QStringLiteral("2"));
        };
      });
  EXPECT_EQ(o.Error, QString());
  // The units of a clause are taken last first, each once: the second 'a',
  // then 'b'; the first 'a' adds nothing.
  EXPECT_EQ(o.Output, QStringLiteral("unit A|unit B|main 3"));
}

TEST(ScriptObject, ErrorsInsideAUnitNameTheUnit) {
  TscScript script(nullptr);
  script.AddRTTI();
  script.OnGetUnit = [](TscScript*, const String&, String& text) {
    text = QStringLiteral("begin\n  y := 1;\nend.");
  };
  script.Lines().SetText(QStringLiteral("uses 'bad';\nbegin end."));
  EXPECT_FALSE(script.Compile());
  EXPECT_EQ(script.ErrorMsg(), QStringLiteral("Undeclared identifier: 'y'"));
  EXPECT_EQ(script.ErrorPos(), QStringLiteral("2:4"));
  EXPECT_EQ(script.ErrorUnit(), QStringLiteral("bad"));
}

TEST(ScriptObject, IntermediateProgramRoundTrip) {
  TscScript source(nullptr);
  source.AddRTTI();
  // The program calls Print, which the source script never registers. Writing the intermediate
  // form still succeeds, so the name is needed only where the program is loaded.
  source.Lines().SetText(QStringLiteral(
      "var i, t: Integer;\nbegin\n  for i := 1 to 4 do t := t + i;\n  Print(t);\nend."));
  rtl::TStringStream il(QString(), 65001);
  ASSERT_TRUE(source.GetILCode(il));
  // Writing leaves the stream at its end, so it is rewound before the target reads it.
  il.SetPosition(0);
  TscScript target(nullptr);
  target.AddRTTI();
  QString output;
  // Print must be known to the target before SetILCode, which also builds the program: Execute
  // follows without a call of Compile.
  AddPrint(target, output);
  ASSERT_TRUE(target.SetILCode(il)) << target.ErrorMsg().toStdString();
  target.Execute();
  // 1 + 2 + 3 + 4 is 10, which also relies on t starting at 0, as the program never sets it.
  EXPECT_EQ(output, QStringLiteral("10"));
}

TEST(ScriptObject, ExecutableLines) {
  TscScript script(nullptr);
  script.AddRTTI();
  script.Lines().SetText(
      QStringLiteral("var i: Integer;\nbegin\n  i := 1;\n\n  if i = 1 then\n    i := 2;\nend."));
  ASSERT_TRUE(script.Compile());
  QList<int> lines;
  for (int n = 1; n <= 7; ++n)
    if (script.IsExecutableLine(n, String())) lines << n;
  EXPECT_EQ(lines, (QList<int>{3, 5, 6}));
}

TEST(ScriptObject, TypeTreeForCodeCompletion) {
  TscScript script(nullptr);
  script.AddRTTI();
  QStringList calls;
  BindGauge(script, calls);
  script.AddEnum(QStringLiteral("TAlign"), QStringLiteral("alNone, alTop"));
  script.AddVariable(QStringLiteral("Counter"), QStringLiteral("Integer"), Variant(3));
  TscXMLItem root;
  BuildScriptTypeTree(&script, &root, false);
  auto texts = [&](const char* group) {
    QStringList list;
    // Find gives an index among the root's children, which Items turns into the group's node.
    TscXMLItem* g = root.Items(root.Find(QString::fromLatin1(group)));
    for (int i = 0; i < g->Count(); ++i) list << g->Items(i)->Prop(QStringLiteral("text"));
    return list;
  };
  EXPECT_TRUE(texts("Types").contains(QStringLiteral("TAlign: (alNone, alTop)")));
  EXPECT_TRUE(texts("Variables").contains(QStringLiteral("Counter: Integer")));
  EXPECT_TRUE(texts("Constants").contains(QStringLiteral("True: Boolean = True")));
  EXPECT_TRUE(texts("Classes").contains(QStringLiteral("TGauge = class(TObject)")));
  EXPECT_TRUE(texts("Functions").contains(QStringLiteral("ctString")));
  TscXMLItem* classes = root.Items(root.Find(QStringLiteral("Classes")));
  TscXMLItem* gauge = nullptr;
  // The entry's text goes on with its ancestor, as in TGauge = class(TObject), so it is matched by
  // its beginning.
  for (int i = 0; i < classes->Count(); ++i)
    if (classes->Items(i)->Prop(QStringLiteral("text")).startsWith(QLatin1String("TGauge")))
      gauge = classes->Items(i);
  // The loops below follow this pointer, so a missing class has to stop the test here.
  ASSERT_NE(gauge, nullptr);
  QStringList members;
  for (int i = 0; i < gauge->Count(); ++i) members << gauge->Items(i)->Prop(QStringLiteral("text"));
  // Caption comes from the published properties, while Cells and OnChange come from the binding;
  // the tree lists them together. Cells was declared with types but no parameter names, so p0 and
  // p1 stand in for them.
  EXPECT_TRUE(members.contains(QStringLiteral("property Caption: String")));
  EXPECT_TRUE(
      members.contains(QStringLiteral("index property Cells(p0: Integer; p1: Integer): Integer")));
  EXPECT_TRUE(members.contains(QStringLiteral("event OnChange")));
}

// ---------------------------------------------------------- runaway nesting ---

TEST(ScriptRunaway, EndlessRecursionIsAScriptError) {
  const Outcome o =
      RunPascal(QStringLiteral("function Down(n: Integer): Integer; begin Result := Down(n + 1) + "
                               "1; end;\nbegin\n  Print(Down(0));\nend."));
  EXPECT_TRUE(o.Error.startsWith(QLatin1String("Stack overflow"))) << o.Error.toStdString();
  EXPECT_EQ(o.Pos, QStringLiteral("3:3"));
}

// An error raised deep in recursive calls, through loops, a try..finally
// and a procedure with a var parameter, names the main program's statement
// that was running, runs every finally part on its way out and leaves the
// script as it was: it runs again to the same error, and to the right
// result once nothing raises.
TEST(ScriptRunaway, ErrorDeepInRecursionLeavesTheScriptAsItWas) {
  TscScript script(nullptr);
  script.AddRTTI();
  QString output;
  AddPrint(script, output);
  // The script reads this variable through Limit, so the test can switch between a failing and a
  // successful run without compiling again. With -1 the comparison n = Limit never holds.
  int limit = 20;
  script.AddMethod(
      QStringLiteral("function Limit: Integer"),
      TscCallMethodNewEvent([&limit](rtl::TObject*, const rtl::TClassInfo*, const String&,
                                     TscMethodHelper*) { return Variant(limit); }));
  // The raise in Down comes before its try, so the level that raises does not count in Finals. The
  // while loop runs once per level, since k is set to -1 after the recursive call. Add's own
  // recursion reaches Add(0) first, so the calls made are Down(0), Down(1), Down(2) and Down(3).
  script.Lines().SetText(
      QStringLiteral("var Finals, Total: Integer;\n"
                     "function Down(n: Integer): Integer;\n"
                     "var k: Integer;\n"
                     "begin\n"
                     "  k := n * 2;\n"
                     "  if n = Limit then\n"
                     "    RaiseException('deep ' + IntToStr(n));\n"
                     "  Result := k;\n"
                     "  if n < 30 then\n"
                     "    try\n"
                     "      while k >= 0 do begin\n"
                     "        Result := Result + Down(n + 1);\n"
                     "        k := -1;\n"
                     "      end;\n"
                     "    finally\n"
                     "      Finals := Finals + 1;\n"
                     "    end;\n"
                     "end;\n"
                     "procedure Add(n: Integer; var total: Integer);\n"
                     "begin\n"
                     "  if n > 0 then Add(n - 1, total);\n"
                     "  total := total + Down(n);\n"
                     "end;\n"
                     "begin\n"
                     "  Finals := 0; Total := 0;\n"
                     "  Add(3, Total);\n"
                     "  Print(Total); Print(Finals);\n"
                     "end."));
  ASSERT_TRUE(script.Compile());
  const auto run = [&] {
    output.clear();
    try {
      script.Execute();
    } catch (const rtl::Exception& e) {
      // An error is turned into text of the form message@position, so both outcomes can be
      // compared as one string.
      return e.Message() + QLatin1Char('@') + script.ErrorPos();
    }
    return output;
  };
  // The second round repeats the failure after a successful run, and the success after a second
  // failure.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    limit = 20;
    EXPECT_EQ(run(), QStringLiteral("deep 20@26:3"));
    // Down(0) to Down(19) had each entered their try when Down(20) raised, so 20 finally parts
    // ran. Global variables keep their values after a failed run and can still be evaluated.
    EXPECT_EQ(rtl::VarToStr(script.Evaluate(QStringLiteral("Finals"))), QStringLiteral("20"));
    // An empty name means that no procedure is still marked as running after the error.
    EXPECT_EQ(script.ProgName(), String());
    limit = -1;
    // Down(n) adds 2i for i from n to 30; each of its calls below 30 runs its
    // finally part once.
    EXPECT_EQ(run(), QStringLiteral("3712|114"));
  }
}

TEST(ScriptRunaway, EndlessRecursionOnAWorkerThread) {
  // The result is declared outside the thread and read after join, so the two threads never touch
  // it at the same time. A worker's stack can differ in size from the main thread's, so the
  // overflow has to be noticed there as well.
  Outcome o;
  std::thread worker(
      [&] { o = RunPascal(QStringLiteral("procedure R; begin R; end;\nbegin R; end.")); });
  worker.join();
  EXPECT_TRUE(o.Error.startsWith(QLatin1String("Stack overflow"))) << o.Error.toStdString();
}

TEST(ScriptRunaway, DeeplyNestedExpressionsEndInAnErrorOrAValue) {
  for (int depth : {50, 5000}) {
    // The text grows outwards from the innermost 1, and each step adds one more 1 in front. Depth
    // 50 therefore evaluates to 51.
    QString e = QStringLiteral("1");
    for (int i = 0; i < depth; ++i) e = QStringLiteral("1 + (") + e;
    e += QString(depth, QLatin1Char(')'));
    const Outcome o = RunPascal(QStringLiteral("begin Print(") + e + QStringLiteral("); end."));
    // Modest nesting must give its value. At 5000 either an error or the right value will do; a
    // crash or a wrong number will not.
    if (depth == 50)
      EXPECT_EQ(o.Output, QString::number(depth + 1));
    else
      EXPECT_TRUE(!o.Error.isEmpty() || o.Output == QString::number(depth + 1));
  }
}

// Source nested deeper than any person writes: a value inside 8000
// parentheses, then 3000 blocks inside each other. Every language reads it
// to the end and either builds and runs it or fails with an error that says
// where.
TEST(ScriptRunaway, DeeplyNestedSourceEndsInAnErrorOrRunsInEveryLanguage) {
  // The same Pascal-shaped text goes to all four languages, and x is declared in none of them, so
  // a compile error is an acceptable outcome.
  const QString source = QStringLiteral("begin x := ") + QString(8000, QLatin1Char('(')) +
                         QStringLiteral("1") + QString(8000, QLatin1Char(')')) +
                         QStringLiteral("; ") + QStringLiteral("begin ").repeated(3000) +
                         QStringLiteral("end;").repeated(3000) + QStringLiteral(" end.");
  for (const char* language : {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"}) {
    SCOPED_TRACE(language);
    const Outcome o = RunScript(QString::fromLatin1(language), source);
    // Getting this far already shows that neither reading nor building the text overran the stack.
    // A refusal must still carry both a message and a position.
    if (!o.Compiled) {
      EXPECT_FALSE(o.Error.isEmpty());
      EXPECT_FALSE(o.Pos.isEmpty());
    }
  }
}

}  // namespace sctest
