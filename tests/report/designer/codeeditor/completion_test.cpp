// Code completion: the lists of names, the prefix read before the caret,
// the run-time bindings, the script's own declarations from its
// intermediate program, the list window driven by keys, and the worker that
// refreshes the script's names in the background.
#include "report/designer/codeeditor/completion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include "platform/rtl/streams.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "report/designer/codeeditor/completionpopup.h"
#include "report/designer/codeeditor/completionthread.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;
using rtl::String;

namespace {

// Names match without regard to case, and the first declaration wins. Adding TOTAL hands back the
// item made for Total, whose type stays Integer and whose visible range stays 3 to 9, although the
// second call asked for String and for 0 and -1.
TEST(CompletionList, KeepsOneItemPerNameAndTellsItsKind) {
  TrptCompletionList list;
  TrptCompletionItem* v =
      list.AddVariable(QStringLiteral("Total"), QStringLiteral("Integer"), 3, 9);
  EXPECT_EQ(list.AddVariable(QStringLiteral("TOTAL"), QStringLiteral("String"), 0, -1), v);
  EXPECT_EQ(v->Type(), QStringLiteral("Integer"));
  EXPECT_EQ(v->ItemType(), itVar);
  EXPECT_TRUE(v->VisibleOn(3));
  EXPECT_FALSE(v->VisibleOn(10));
  // A variable whose type equals its own name, ignoring case, stands for a type, so it gets the
  // type kind rather than the variable kind.
  EXPECT_EQ(list.AddVariable(QStringLiteral("TFont"), QStringLiteral("tfont"), 0, -1)->ItemType(),
            itType);
  // The kind of a routine is worked out from its data: a function named Create that returns
  // something is a constructor, another with a return type is a function, and one with an empty
  // return type is a procedure.
  EXPECT_EQ(list.AddFunction(QStringLiteral("Create"), QStringLiteral("TFont"), String(), 0, -1)
                ->ItemType(),
            itConstructor);
  EXPECT_EQ(
      list.AddFunction(QStringLiteral("F"), QStringLiteral("Integer"), String(), 0, -1)->ItemType(),
      itFunction);
  EXPECT_EQ(list.AddFunction(QStringLiteral("P"), String(), QStringLiteral("a: Integer"), 0, -1)
                ->ItemType(),
            itProcedure);
  // The last argument names the owning routine. P was added just above, so the name can be
  // resolved to that very item.
  TrptCompletionItem* local =
      list.AddVariable(QStringLiteral("i"), QStringLiteral("Integer"), 0, -1, QStringLiteral("P"));
  EXPECT_EQ(local->Parent(), list.Find(QStringLiteral("p")));
  list.AddConstant(QStringLiteral("Pi"), QStringLiteral("Extended"), 0, -1);
  list.AddClass(QStringLiteral("TFont"), QStringLiteral("TFont"), 0, -1);
  // TFont counts twice, because names are unique only within their own group. One constant, three
  // variables (Total, TFont, i), three functions (Create, F, P) and one class make 8, which puts
  // the class at index 7.
  EXPECT_EQ(list.Count(), 8);
  // Constants first, then variables, functions and classes.
  EXPECT_EQ(list.GetItem(0)->Name(), QStringLiteral("Pi"));
  EXPECT_EQ(list.GetItem(7)->ItemType(), itType);
  // An index outside 0 to Count() - 1 gives null rather than failing, at either end.
  EXPECT_EQ(list.GetItem(8), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  // While the list is locked, DestroyItems leaves its items alone, so the same call empties it
  // only after unlocking.
  list.SetLocked(true);
  list.DestroyItems();
  EXPECT_EQ(list.Count(), 8);
  list.SetLocked(false);
  list.DestroyItems();
  EXPECT_EQ(list.Count(), 0);
}

TEST(CompletionPrefix, ReadsTheNameChainBeforeTheCaret) {
  struct Case {
    const char* text;
    const char* prefix;
  };
  // Index brackets are dropped together with their contents, even when a quoted "]" stands inside
  // them. An operator, a blank or an unclosed parenthesis ends the chain, and a dot at the caret
  // is kept, which tells a request for members from a request for names.
  const Case cases[] = {
      {"Report.Pages[0].Memo", "Report.Pages.Memo"},
      {"  x := IntToStr(a) + Rep", "Rep"},
      {"s := 'a.b' + Memo1.", "Memo1."},
      {"Foo(Bar, Baz", "Baz"},
      {"Lines[Index(\"]\")].Te", "Lines.Te"},
      {"x := ", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rptCompletionPrefix(QString::fromUtf8(c.text)), QString::fromUtf8(c.prefix))
        << c.text;
}

TEST(CompletionSources, RttiItemsAndClassMembersComeFromTheScript) {
  sc::TscScript script(nullptr);
  script.AddRTTI();
  TrptCompletionList rtti;
  rptFillRttiList(script, rtti);
  const TrptCompletionItem* f = rtti.Find(QStringLiteral("IntToStr"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ItemType(), itFunction);
  // The text shown is the name, the parameters in parentheses, then a colon and the return type.
  EXPECT_EQ(rptCompletionDisplayText(*f), QStringLiteral("IntToStr(i: Integer):String"));
  ASSERT_NE(rtti.Find(QStringLiteral("TStringList")), nullptr);
  EXPECT_EQ(rtti.Find(QStringLiteral("TStringList"))->ItemType(), itType);

  TrptCompletionList addon;
  addon.AddVariable(QStringLiteral("sl"), QStringLiteral("TStringList"), 0, -1);
  // A chain of one name is looked up in the given lists and yields the declared type of the item
  // found. A name that none of them holds yields an empty string.
  EXPECT_EQ(rptResolveExpressionType(script, {QStringLiteral("sl")}, {&addon, &rtti}),
            QStringLiteral("TStringList"));
  EXPECT_TRUE(rptResolveExpressionType(script, {QStringLiteral("nothing")}, {&addon}).isEmpty());
  TrptCompletionList members;
  rptFillClassMembers(script, QStringLiteral("TStringList"), members);
  // Its own members and those of the classes it comes from.
  ASSERT_NE(members.Find(QStringLiteral("Add")), nullptr);
  EXPECT_EQ(members.Find(QStringLiteral("Add"))->Type(), QStringLiteral("Integer"));
  EXPECT_NE(members.Find(QStringLiteral("Clear")), nullptr);
  EXPECT_EQ(members.Find(QStringLiteral("Clear"))->ItemType(), itProcedure);
}

TEST(CompletionSources, ScriptDeclarationsFromTheIntermediateProgram) {
  sc::TscScript script(nullptr);
  script.SetSyntaxType(QStringLiteral("PascalScript"));
  script.Lines().SetText(
      QStringLiteral("var Total: Integer;\n"
                     "procedure AddTo(Value: Integer; Name: String);\n"
                     "var Local: Integer;\n"
                     "begin\n"
                     "  Local := Value;\n"
                     "  Total := Total + Local;\n"
                     "end;\n"
                     "\n"
                     "begin\n"
                     "  AddTo(1, 'x');\n"
                     "end."));
  rtl::TMemoryStream il;
  ASSERT_TRUE(script.GetILCode(il));
  // Writing the program left the stream at its end, so it has to be rewound before the document
  // can read it.
  il.SetPosition(0);
  sc::TscXMLDocument doc;
  doc.LoadFromStream(il);
  TrptCompletionList list;
  rptFillScriptList(*doc.Root(), list);
  const TrptCompletionItem* total = list.Find(QStringLiteral("Total"));
  ASSERT_NE(total, nullptr);
  EXPECT_TRUE(total->VisibleOn(11));
  const TrptCompletionItem* addTo = list.Find(QStringLiteral("AddTo"));
  ASSERT_NE(addTo, nullptr);
  EXPECT_EQ(addTo->ItemType(), itProcedure);
  // Parameters are joined by a semicolon alone, so the blank after the semicolon in the source
  // does not come back.
  EXPECT_EQ(addTo->Params(), QStringLiteral("Value: Integer;Name: String"));
  EXPECT_EQ(addTo->StartVisible(), 2);
  // A local variable is offered from the routine's first line to one past
  // its last statement.
  const TrptCompletionItem* local = list.Find(QStringLiteral("Local"));
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(local->VisibleOn(2));
  EXPECT_TRUE(local->VisibleOn(7));
  EXPECT_FALSE(local->VisibleOn(10));
  const TrptCompletionItem* value = list.Find(QStringLiteral("Value"));
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(value->VisibleOn(10));
  // A locked list keeps what it shows.
  list.SetLocked(true);
  TrptCompletionList other;
  // An empty item declares nothing, so Total could be found afterwards only because the lock kept
  // the earlier contents.
  rptFillScriptList(sc::TscXMLItem(), list);
  EXPECT_NE(list.Find(QStringLiteral("Total")), nullptr);
  list.SetLocked(false);
}

// A shown form with the editor filling it, joined to a script that has the run-time bindings. The
// form owns the editor, and the script is only lent to it by address.
struct CompletionMemo : ::testing::Test {
  void SetUp() override {
    testsupport::App();
    F.reset(new ui::TForm(nullptr));
    F->SetBounds(40, 40, 520, 300);
    M = new TrptSyntaxMemo(F.get());
    M->SetParent(F.get());
    M->SetAlign(ui::alClient);
    F->Show();
    M->SetFocus();
    // The bindings must be in the script, and the script set on the editor, before FillRtti reads
    // them into the editor's list.
    Script.AddRTTI();
    Script.SetSyntaxType(QStringLiteral("PascalScript"));
    M->SetSyntax(QStringLiteral("PascalScript"));
    M->SetScript(&Script);
    M->FillRtti();
    // Stands in for the host program: it records each expression it is asked about and offers one
    // extra variable, Report, typed as a class the script knows so that its members can be listed.
    M->OnCodeCompletion = [this](const String& expression, TrptCompletionList* list) {
      Expressions << expression;
      list->AddVariable(QStringLiteral("Report"), QStringLiteral("TStringList"), 0, -1);
    };
  }
  // The form and its editor go before the script they point to.
  void TearDown() override { F.reset(); }
  // The editor's window active again and the editor focused, as after the
  // list closes on the desktop.
  void Refocus() {
    // Both the form's own state and Qt's active window have to agree before focus is set, since
    // activation comes through events and may lag behind the call.
    F->BringToFront();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return F->Active() && QApplication::activeWindow() == F->Widget(); }, 10000));
    M->SetFocus();
  }
  // Sends real key events to the editor, so the text takes the path of a user's typing, which
  // Lines()->SetText does not.
  void Type(const char* text) { QTest::keyClicks(M->Widget(), QString::fromUtf8(text)); }
  // Null while no list is open. It is fetched anew on each use because the list window goes away
  // when it closes.
  TrptCompletionListBox* List() const {
    return M->CompletionForm() ? M->CompletionForm()->List() : nullptr;
  }
  // Returns the entries as displayed, or nothing when the list is closed, since the loop condition
  // checks List() on every turn.
  QStringList Entries() const {
    QStringList entries;
    for (int i = 0; List() && i < List()->Count(); ++i) entries << List()->Text(i);
    return entries;
  }

  // Declared before F so that it is also destroyed after it.
  sc::TscScript Script{nullptr};
  std::unique_ptr<ui::TForm, ui::TFormDeleter> F;
  // Owned by F, so it dangles once F is reset.
  TrptSyntaxMemo* M = nullptr;
  QStringList Expressions;
};

TEST_F(CompletionMemo, CtrlSpaceListsWhatStartsLikeTheWordBeforeTheCaret) {
  Type("x := Rep");
  QTest::keyClick(M->Widget(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(List(), nullptr);
  // The handler ran once and got an empty expression, because no dot stands before the caret. The
  // word Rep serves only to filter the entries.
  EXPECT_EQ(Expressions, QStringList{String()});
  EXPECT_TRUE(Entries().contains(QStringLiteral("Report:TStringList")));

  for (const QString& e : Entries()) EXPECT_TRUE(e.toUpper().startsWith(QStringLiteral("REP")));
  // Typing on narrows the list; Esc closes it.
  QTest::keyClicks(List()->Widget(), QStringLiteral("o"));
  // The key went to the list's widget, yet the letter reached the editor's text: the list passes
  // typing on and filters again by the longer word.
  EXPECT_EQ(M->Lines()->Get(0), QStringLiteral("x := Repo"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Report:TStringList")});
  QTest::keyClick(List()->Widget(), Qt::Key_Escape);
  EXPECT_EQ(M->CompletionForm(), nullptr);
  // A list left locked would keep its old names, so closing has to leave it open to refreshes.
  EXPECT_FALSE(M->ScriptList().Locked());
}

TEST_F(CompletionMemo, AfterADotTheMembersOfTheClassAreListed) {
  Type("Report.");
  QTest::keyClick(M->Widget(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(List(), nullptr);
  // The expression is handed over with its dot. Report is then resolved through the handler's
  // variable to TStringList, and the members of that class replace the plain names in the list.
  EXPECT_EQ(Expressions, QStringList{QStringLiteral("Report.")});
  // The parameter may be shown with or without its const; either form passes.
  EXPECT_TRUE(Entries().contains(QStringLiteral("Add(const S: String):Integer")) ||
              Entries().contains(QStringLiteral("Add(S: String):Integer")))
      << Entries().join(u'|').toStdString();
  EXPECT_FALSE(Entries().contains(QStringLiteral("Report:TStringList")));
  QTest::keyClick(List()->Widget(), Qt::Key_Down);
  QTest::keyClick(List()->Widget(), Qt::Key_Down);
  // Saving a picture does not create its folder, so the folder is made first, relative to the
  // working directory.
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(M->CompletionForm()->Widget()->grab().save(
      QStringLiteral("pictures/report_code_completion.png")));
  QTest::keyClick(List()->Widget(), Qt::Key_Escape);
}

TEST_F(CompletionMemo, AcceptingACallPutsTheCaretBetweenItsParentheses) {
  Type("s := IntTo");
  QTest::keyClick(M->Widget(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(List(), nullptr);
  ASSERT_EQ(Entries(), QStringList{QStringLiteral("IntToStr(i: Integer):String")});
  // With a single entry, Down has nowhere to go and the choice stays on it.
  QTest::keyClick(List()->Widget(), Qt::Key_Down);
  QTest::keyClick(List()->Widget(), Qt::Key_Return);
  EXPECT_EQ(M->CompletionForm(), nullptr);
  EXPECT_EQ(M->Lines()->Get(0), QStringLiteral("s := IntToStr()"));
  // Positions count from one while Lines() counts from zero. The text before the name takes 5
  // columns, IntToStr 8 and the opening parenthesis 1, so the caret stands at column 15, just
  // before the closing one.
  EXPECT_EQ(M->GetPos(), QPoint(15, 1));
  EXPECT_EQ(M->Message(), QStringLiteral("Parameters: (i: Integer)  Type: String"));
  // Nothing found: the list closes at once.
  Type(";zzz");
  // The caret was between the parentheses, so the line is now s := IntToStr(;zzz) and the word
  // before the caret is zzz.
  QTest::keyClick(M->Widget(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(M->CompletionForm(), nullptr);
}

// The list opens with its first entry chosen, and the chosen entry is what
// Enter inserts: at once, after moving, and after typing narrowed the list.
TEST_F(CompletionMemo, EnterInsertsTheChosenEntry) {
  // Cuts a displayed entry down to the name that is inserted: IntToStr(i: Integer):String gives
  // IntToStr. The first character is taken unchecked, the rest while they are letters, digits or
  // underscores.
  const auto nameOf = [](const QString& entry) {
    int n = 1;
    while (n < entry.size() && (entry.at(n).isLetterOrNumber() || entry.at(n) == u'_')) ++n;
    return entry.left(n);
  };
  Type("x := Rep");
  QTest::keyClick(M->Widget(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->ItemIndex(), 0);
  // Read before Enter, because Entries() is empty once the list has closed.
  const QString first = nameOf(Entries().value(0));
  QTest::keyClick(List()->Widget(), Qt::Key_Return);
  EXPECT_EQ(M->CompletionForm(), nullptr);
  EXPECT_EQ(M->Lines()->Get(0), QStringLiteral("x := ") + first);

  // Moved down, the second entry.
  Refocus();
  M->Lines()->SetText(QStringLiteral("y := Str"));
  // The text is 8 characters long, so column 9 puts the caret right after Str.
  M->SetPos(9, 1);
  QTest::keyClick(M->Widget(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(List(), nullptr);
  ASSERT_GE(List()->Count(), 2) << Entries().join(u'|').toStdString();
  const QString second = nameOf(Entries().value(1));
  QTest::keyClick(List()->Widget(), Qt::Key_Down);
  QTest::keyClick(List()->Widget(), Qt::Key_Return);
  // Only the start is compared, since a routine taken from the list also brings its parentheses.
  EXPECT_TRUE(M->Lines()->Get(0).startsWith(QStringLiteral("y := ") + second))
      << M->Lines()->Get(0).toStdString();
}

// Narrowed by typing, the first entry left is the chosen one.
TEST_F(CompletionMemo, EnterInsertsTheFirstEntryLeftByTyping) {
  Type("z := Int");
  QTest::keyClick(M->Widget(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(List(), nullptr);
  QTest::keyClicks(List()->Widget(), QStringLiteral("To"));
  // Narrowing must choose an entry again, or Enter would have nothing to insert.
  EXPECT_EQ(List()->ItemIndex(), 0);
  QTest::keyClick(List()->Widget(), Qt::Key_Return);
  EXPECT_EQ(M->Lines()->Get(0), QStringLiteral("z := IntToStr()"));
}

TEST_F(CompletionMemo, TheWorkerRefreshesTheScriptsNamesAfterTyping) {
  ASSERT_NE(M->CodeCompletionThread(), nullptr);
  M->Lines()->SetText(QStringLiteral("var Counter: Integer;\nbegin\nend."));
  Type(" ");  // an edit of the editor's own
  EXPECT_TRUE(M->CompletionTimer()->Enabled());
  // The timer's tick, without waiting a second for it.
  M->CompletionTimer()->GetOnTimer()(M->CompletionTimer());
  EXPECT_FALSE(M->CompletionTimer()->Enabled());
  QElapsedTimer clock;
  clock.start();
  // Events keep running while the worker is busy, and the 20 second limit turns a stuck worker
  // into a failed check instead of an endless loop.
  while (!M->ScriptList().Find(QStringLiteral("Counter")) && clock.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_NE(M->ScriptList().Find(QStringLiteral("Counter")), nullptr);
  // Without the script source the timer stays off.
  M->SetShowInCodeComplition(TrptCompletionListTypes{cltRtti, cltAddon});
  Type("x");
  EXPECT_FALSE(M->CompletionTimer()->Enabled());
}

TEST_F(CompletionMemo, ClosingTheEditorDuringAPassEndsWithoutDeadlock) {
  M->Lines()->SetText(QStringLiteral("var A: Integer;\nbegin\nend."));
  Type(" ");
  // Starts a pass and does not wait for it, so the worker may still be busy when the form is
  // freed.
  M->CompletionTimer()->GetOnTimer()(M->CompletionTimer());
  F.reset();  // frees the editor, which waits for the worker
  // Getting here is the result, as a deadlock would hang in the line above. TearDown then resets a
  // pointer that is already empty.
  SUCCEED();
}

}  // namespace
