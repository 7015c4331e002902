// Event handlers written and found in each script language through the
// language descriptors and event signatures of the resource table.
#include "report/designer/codeeditor/scriptcode.h"

#include <gtest/gtest.h>

#include "platform/rtl/stringlist.h"

using namespace rpt;
using rtl::String;

namespace {

// Holds one script text and one list of results. The resource table is registered before each
// test, as the lookups read it, so registering has to bear being repeated within one process.
struct ScriptCode : ::testing::Test {
  void SetUp() override { RegisterScriptCodeResources(); }
  void Lines(const char* text) { Code.SetText(QString::fromUtf8(text)); }
  // The script text, which FillEmptyScript and InsertEventHandler change in place.
  rtl::TStringList Code;
  // Receives handler names. Each listing replaces what the previous one left.
  rtl::TStringList List;
};

TEST_F(ScriptCode, DescriptorsAndSignaturesComeFromTheResourceTable) {
  EXPECT_EQ(GetLanguageAttribute(QStringLiteral("PascalScript"), QStringLiteral("endproc")),
            QStringLiteral("end;"));
  // Attribute names are matched in any case. The plain end has no semicolon, unlike endproc, which
  // closes a routine.
  EXPECT_EQ(GetLanguageAttribute(QStringLiteral("PascalScript"), QStringLiteral("END")),
            QStringLiteral("end"));
  EXPECT_EQ(GetLanguageAttribute(QStringLiteral("ZudivIdurev"), QStringLiteral("endproc")),
            QStringLiteral("end sub"));
  EXPECT_EQ(GetLanguageAttribute(QStringLiteral("ZudivIdurev"), QStringLiteral("openquote")),
            QStringLiteral("/\\"));
  // An empty string is the answer for an attribute without a value here, for an unknown language
  // and for an unknown attribute alike, so a caller cannot tell these apart.
  EXPECT_TRUE(GetLanguageAttribute(QStringLiteral("JScript"), QStringLiteral("lastend")).isEmpty());
  EXPECT_TRUE(GetLanguageAttribute(QStringLiteral("Cobol"), QStringLiteral("proc")).isEmpty());
  EXPECT_TRUE(
      GetLanguageAttribute(QStringLiteral("PascalScript"), QStringLiteral("colour")).isEmpty());
  // The same event has a parameter list for each language, in that language's own syntax: here
  // types come before names and & marks what is passed by reference, while JScript below has names
  // only.
  EXPECT_EQ(GetEventParameters(QStringLiteral("TrptKeyEvent"), QStringLiteral("R++Everaz")),
            QStringLiteral("(TrptComponent Sender, word &Key, int Shift)"));
  EXPECT_EQ(GetEventParameters(QStringLiteral("TrptRunDialogsEvent"), QStringLiteral("JScript")),
            QStringLiteral("(&Result)"));
  EXPECT_TRUE(
      GetEventParameters(QStringLiteral("TrptNoSuchEvent"), QStringLiteral("JScript")).isEmpty());
  EXPECT_TRUE(
      GetEventParameters(QStringLiteral("TrptNotifyEvent"), QStringLiteral("Cobol")).isEmpty());
}

// A heading counts only if it starts in the first column and matches the event's whole parameter
// list, in any case. So B fails by its indent, C by the comment around it, D by its missing
// semicolon, and F belongs to another event.
TEST_F(ScriptCode, HandlersAreListedOnlyFromHeadingsOutsideComments) {
  Lines(
      "procedure A(Sender: TrptComponent);\n"
      "begin\nend;\n"
      "  procedure B(Sender: TrptComponent);\n"
      "{\nprocedure C(Sender: TrptComponent);\n}\n"
      "procedure D(Sender: TrptComponent)\n"
      "PROCEDURE E(sender: trptcomponent);\n"
      "procedure F(Sender: TrptComponent; var Key: Char);\n"
      "begin\nend.");
  ListEventHandlers(Code, QStringLiteral("PascalScript"), QStringLiteral("TrptNotifyEvent"), List);
  EXPECT_EQ(List.ToStringList(), (QStringList{QStringLiteral("A"), QStringLiteral("E")}));
  ListEventHandlers(Code, QStringLiteral("PascalScript"), QStringLiteral("TrptKeyPressEvent"),
                    List);
  EXPECT_EQ(List.ToStringList(), QStringList{QStringLiteral("F")});
  // Lines count from zero here: the three lines of A, B, the three of the comment and D fill 0 to
  // 7, which leaves 8 for E. The name is matched in any case, and -1 means not found.
  EXPECT_EQ(FindEventHandlerLine(Code, QStringLiteral("PascalScript"), QStringLiteral("e")), 8);
  EXPECT_EQ(FindEventHandlerLine(Code, QStringLiteral("PascalScript"), QStringLiteral("C")), -1);
  EXPECT_EQ(FindEventHandlerLine(Code, QStringLiteral("PascalScript"), QStringLiteral("B")), -1);
}

TEST_F(ScriptCode, AHandlerGoesBeforeTheMainBlock) {
  FillEmptyScript(Code, QStringLiteral("PascalScript"));
  EXPECT_EQ(Code.Text(), QStringLiteral("begin\r\n\r\nend.\r\n"));
  // The handler goes in above the main begin, with a blank line after it. The returned 3, counted
  // from one, is the empty line between begin and end; in the new routine.
  EXPECT_EQ(InsertEventHandler(Code, QStringLiteral("PascalScript"),
                               QStringLiteral("TrptNotifyEvent"), QStringLiteral("MemoOnClick")),
            3);
  EXPECT_EQ(Code.Text(),
            QStringLiteral("procedure MemoOnClick(Sender: TrptComponent);\r\nbegin\r\n\r\nend;\r\n"
                           "\r\nbegin\r\n\r\nend.\r\n"));
  // Nested blocks above, a comment and a word holding "end" inside the
  // main block.
  Lines(
      "procedure A;\nbegin\n  if x then\n  begin\n  end;\nend;\n\nbegin // end\n"
      "  s := 'append';\n  A;\nend.");
  EXPECT_EQ(FindMainBlockLine(Code, QStringLiteral("PascalScript")), 7);
  Lines("procedure A;\nbegin\nend;\n\nbegin\n  A;\nend.");
  EXPECT_EQ(FindMainBlockLine(Code, QStringLiteral("PascalScript")), 4);
  // A closing end. without a begin to pair it with gives no main block.
  Lines("end.");
  EXPECT_EQ(FindMainBlockLine(Code, QStringLiteral("PascalScript")), -1);

  // The text left from the step above is replaced, not added to.
  FillEmptyScript(Code, QStringLiteral("R++Everaz"));
  EXPECT_EQ(Code.Text(), QStringLiteral("{\r\n\r\n}\r\n"));
  EXPECT_EQ(InsertEventHandler(Code, QStringLiteral("R++Everaz"),
                               QStringLiteral("TrptCloseQueryEvent"), QStringLiteral("Q")),
            3);
  EXPECT_EQ(Code[0], QStringLiteral("void Q(TrptComponent Sender, bool &CanClose)"));
  EXPECT_EQ(Code[1], QStringLiteral("{"));
  EXPECT_EQ(Code[3], QStringLiteral("}"));
}

TEST_F(ScriptCode, LanguagesWithoutAMainBlockTakeHandlersBeforeTheLastLine) {
  FillEmptyScript(Code, QStringLiteral("ZudivIdurev"));
  EXPECT_EQ(Code.Count(), 0);
  // An empty text has no last line to go before, so nothing is inserted and -1 comes back.
  EXPECT_EQ(InsertEventHandler(Code, QStringLiteral("ZudivIdurev"),
                               QStringLiteral("TrptNotifyEvent"), QStringLiteral("A")),
            -1);
  Lines("dim x\nx = 1");
  // Of the two lines the handler goes before the second. Counted from one, the returned 4 is the
  // blank line right above end sub.
  EXPECT_EQ(InsertEventHandler(Code, QStringLiteral("ZudivIdurev"),
                               QStringLiteral("TrptNotifyEvent"), QStringLiteral("A")),
            4);
  EXPECT_EQ(Code.ToStringList(),
            (QStringList{QStringLiteral("dim x"), QStringLiteral("sub A(Sender)"), String(),
                         String(), QStringLiteral("end sub"), String(), QStringLiteral("x = 1")}));
  // The heading just written is recognised by the lister, so both sides agree on the form of a
  // handler.
  ListEventHandlers(Code, QStringLiteral("ZudivIdurev"), QStringLiteral("TrptNotifyEvent"), List);
  EXPECT_EQ(List.ToStringList(), QStringList{QStringLiteral("A")});
  // No descriptor: nothing is found or inserted.
  EXPECT_EQ(InsertEventHandler(Code, QStringLiteral("Cobol"), QStringLiteral("TrptNotifyEvent"),
                               QStringLiteral("A")),
            -1);
}

}  // namespace
