// The four text editors run modally offscreen over a small report (a page,
// a master data band over the results dataset, a text object): each over a
// table of inputs applied with OK, dropped with Cancel, and refused with a
// message when it cannot be stored, the object left untouched then; each
// window's picture saved into the build folder.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/customdesigner.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/designer/texteditors/expreditor.h"
#include "report/designer/texteditors/formateditor.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/texteditors/sysmemoeditor.h"
#include "report/designer/trees/datatree.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/displayformat.h"
#include "report/model/highlight.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/testapp.h"
#include "tests/fixtures/userdataset.h"
#include "tests/report/designer/texteditors/modal.h"

namespace {

using namespace rpt;
using texteditortest::SavePicture;
using texteditortest::WhenShown;

// A designer whose expression editor answers a fixed text (empty: Cancel).
class AnsweringDesigner : public TrptCustomDesigner {
 public:
  explicit AnsweringDesigner(TrptReport* report) : TrptCustomDesigner(nullptr, report, false) {}
  // Answering here keeps a second modal window from opening while a test drives the first one.
  String InsertExpression(const String&) override { return Answer; }
  // One answer serves both the insert button of the memo window and the condition of a new
  // highlight, so a test sees the same text in both places.
  String Answer;
};

class TextEditorsTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 public:
  // The application and the library are started before the first report is built, and recording
  // starts before any window can put up a message.
  void SetUp() override {
    testsupport::App();
    rptStartLibrary();
    Record();
    Build();
  }
  // A fresh report, text object and designer.
  void Build() {
    // The designer was constructed with the old report and lists its objects, so it goes before
    // the report is replaced below. Messages is emptied as well, so that a test which rebuilds per
    // case counts that case's messages alone.
    Designer.reset();
    Messages.clear();
    Report = std::make_unique<TrptReport>(nullptr);
    // WYNIKI is the name that expressions and the dataset lists of the windows use, as in
    // <WYNIKI."DANE1">; rptDBWyniki does not appear in them.
    Data = testsupport::AddUserDataSet(*Report, QStringLiteral("rptDBWyniki"),
                                       {"DATACZAS", "DANE1", "DANE2"}, QStringLiteral("WYNIKI"));
    Page = new TrptReportPage(Report.get());
    Page->SetName(QStringLiteral("Page1"));
    Band = new TrptMasterData(Page);
    Band->SetName(QStringLiteral("MasterData1"));
    Band->SetDataSet(Data);
    Memo = new TrptMemoView(Band);
    Memo->SetName(QStringLiteral("Memo1"));
    // The text holds two bracketed expressions, and the format tests rely on that number: the
    // editor keeps one format for each.
    Memo->SetText(QStringLiteral("Moisture [WYNIKI.\"DANE1\"] at [WYNIKI.\"DANE2\"]"));
    Designer = std::make_unique<AnsweringDesigner>(Report.get());
    // No design surface fills the designer's object list here, so the band and the text object are
    // added by hand.
    Designer->Objects().Add(Band);
    Designer->Objects().Add(Memo);
  }
  void TearDown() override {
    // The same order as in Build: the designer first, then the report it was constructed with.
    Designer.reset();
    Report.reset();
  }
  static void Click(ui::TButton* b) { b->Click(); }

  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<AnsweringDesigner> Designer;
  // These four point into the current report and are never deleted here. Build replaces them, so a
  // pointer copied before a rebuild must not be used after it.
  TrptUserDataSet* Data = nullptr;
  TrptReportPage* Page = nullptr;
  TrptMasterData* Band = nullptr;
  TrptMemoView* Memo = nullptr;
};

// ------------------------------------------------------------ display format

TEST_F(TextEditorsTest, FormatEditorKeepsOneFormatPerExpression) {
  // Three stored formats for two expressions: two stay, in their order.
  for (const char* f : {"%2.1f", "%g", "%d"}) {
    auto* format = static_cast<TrptFormat*>(Memo->Formats()->Add());
    format->SetKind(fkNumeric);
    format->SetFormatStr(QString::fromLatin1(f));
  }
  TrptFormatEditorForm form(Designer.get());
  // The form is driven without a modal loop: SetMemo names the object, ShowStep fills the controls
  // from it, and HideStep(true) checks and stores the result, as OK would.
  form.SetMemo(Memo);
  form.ShowStep();
  EXPECT_EQ(form.ComboBox1->Items(), (QStringList{"[WYNIKI.\"DANE1\"]", "[WYNIKI.\"DANE2\"]"}));
  EXPECT_TRUE(form.ComboBox1->Enabled());
  // The first expression is the one shown on opening, with the first stored format.
  EXPECT_EQ(form.FormatE->Text(), QStringLiteral("%2.1f"));
  // The number list offers the table's samples; a click takes its format.
  EXPECT_EQ(form.FormatLB->Items()->Count(), 4);
  form.FormatLB->SetItemIndex(1);
  // The test selects the item in code and then calls the click handler itself, which copies the
  // format of sample 1, "%2.2f", into the edit.
  form.FormatLBClick();
  EXPECT_EQ(form.FormatE->Text(), QStringLiteral("%2.2f"));
  // The second expression becomes text: its format string and separators go.
  form.ComboBox1->SetItemIndex(1);
  // Switching expressions must keep the pending edit of the first one; the "%2.2f" checked at the
  // end proves that it was not lost.
  form.ComboBox1Change();
  // The separator is typed before the category changes, so the empty DecimalSeparator below shows
  // that choosing text clears it.
  form.SeparatorE->SetText(QStringLiteral(","));
  form.CategoryLB->SetItemIndex(0);
  form.CategoryLBClick();
  EXPECT_FALSE(form.FormatE->Enabled());
  ASSERT_TRUE(form.HideStep(true));
  // The stored list goes from "%2.1f", "%g", "%d" to "%2.2f" and a text format: the third entry
  // has no expression and is dropped.
  ASSERT_EQ(Memo->Formats()->Count(), 2);
  EXPECT_EQ(Memo->Formats()->Items(0)->FormatStr(), QStringLiteral("%2.2f"));
  EXPECT_EQ(Memo->Formats()->Items(1)->Kind(), fkText);
  EXPECT_TRUE(Memo->Formats()->Items(1)->FormatStr().isEmpty());
  EXPECT_TRUE(Memo->Formats()->Items(1)->DecimalSeparator().isEmpty());
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(TextEditorsTest, FormatEditorWithoutExpressionsEditsTheDisplayFormat) {
  // Without brackets there is no expression to choose, so the combo box is disabled and the form
  // edits the object's own display format.
  Memo->SetText(QStringLiteral("plain text"));
  Memo->DisplayFormat()->SetKind(fkBoolean);
  Memo->DisplayFormat()->SetFormatStr(QStringLiteral("No,Yes"));
  TrptFormatEditorForm form(Designer.get());
  form.SetMemo(Memo);
  form.ShowStep();
  EXPECT_FALSE(form.ComboBox1->Enabled());
  // The category list follows the order of TrptFormatKind, so an item index can be compared with
  // the enum value. The other tests pick categories by number on the same ground: 0 is text, 1
  // numeric and 3 boolean.
  EXPECT_EQ(form.CategoryLB->ItemIndex(), int(fkBoolean));
  // "No,Yes" is found among the boolean samples, and its row is selected.
  EXPECT_EQ(form.FormatLB->ItemIndex(), 1);
  ASSERT_TRUE(form.HideStep(true));
  // One format is stored even though the text has no expression.
  ASSERT_EQ(Memo->Formats()->Count(), 1);
  EXPECT_EQ(Memo->Formats()->Items(0)->FormatStr(), QStringLiteral("No,Yes"));
}

TEST_F(TextEditorsTest, FormatWindowAppliesCancelsAndRefuses) {
  struct Case {
    const char* name;
    int category;
    const char* format;
    const char* separator;
    bool ok;  // OK pressed (else Cancel)
    bool refused;
    const char* stored;  // the first format afterwards
  };
  const Case cases[] = {
      {"one decimal", 1, "%2.1f", ",", true, false, "%2.1f"},
      {"cancelled", 1, "%2.3f", "", false, false, ""},
      {"no conversion", 1, "moisture", "", true, true, ""},
      {"boolean without comma", 3, "NoYes", "", true, true, ""},
  };
  for (const Case& c : cases) {
    // Each case starts with a new text object, so the format stored by the first case cannot show
    // up in the ones that expect none.
    Build();
    // The action has to be scheduled before the editor is called, because that call returns only
    // when the window closes. This is also why the lambda may capture the case by reference.
    WhenShown<TrptFormatEditorForm>([&](TrptFormatEditorForm* form) {
      form->CategoryLB->SetItemIndex(c.category);
      form->CategoryLBClick();
      form->FormatE->SetText(QString::fromUtf8(c.format));
      form->SeparatorE->SetText(QString::fromUtf8(c.separator));
      if (std::string(c.name) == "one decimal")
        SavePicture(form, QStringLiteral("format_editor.png"));
      // A refused format keeps the window open: it is cancelled then.
      if (c.refused)
        WhenShown<TrptFormatEditorForm>([](TrptFormatEditorForm* f) { f->CancelB->Click(); });
      // In a refused case the cancelling action is already waiting when OK is pressed; without it
      // the window would stay open and the modal call below would not return.
      Click(c.ok ? form->OkB : form->CancelB);
    });
    const bool confirmed = rptEditDisplayFormat(Designer.get(), Memo);
    EXPECT_EQ(confirmed, c.ok && !c.refused) << c.name;
    EXPECT_EQ(Messages.size(), c.refused ? 1 : 0) << c.name;
    if (c.refused) {
      EXPECT_TRUE(Messages.value(0).contains(QString::fromUtf8(c.format))) << c.name;
    }
    // An object without formats reads as an empty string here, so a cancelled case and a refused
    // one can share the comparison.
    EXPECT_EQ(Memo->Formats()->Count() ? Memo->Formats()->Items(0)->FormatStr() : String(),
              QString::fromUtf8(c.stored))
        << c.name;
    if (confirmed) {
      // The one confirmed case typed a comma, so the expected separator is fixed here.
      EXPECT_EQ(Memo->Formats()->Items(0)->DecimalSeparator(), QStringLiteral(","));
    }
  }
}

// ---------------------------------------------------------------- expression

TEST_F(TextEditorsTest, ExpressionEditorTakesTheDataTreeAndRefusesUnclosedText) {
  // A null typed text means that the expression is picked from the data tree instead of being
  // written into the window.
  struct Case {
    const char* name;
    const char* typed;
    bool ok;
    bool refused;
    const char* result;
  };
  const Case cases[] = {
      {"field from the tree", nullptr, true, false, "<WYNIKI.\"DANE1\">"},
      {"typed", "<WYNIKI.\"DANE2\"> * 2", true, false, "<WYNIKI.\"DANE2\"> * 2"},
      {"cancelled", "<WYNIKI.\"DANE2\">", false, false, ""},
      {"unclosed", "IIF(<WYNIKI.\"DANE2\"> > 0, 1", true, true, ""},
  };
  for (const Case& c : cases) {
    // Clearing the messages is enough between cases: the editor is given the report and a start
    // text, and its result comes back as a string, so no text object needs rebuilding.
    Messages.clear();
    WhenShown<TrptExprEditorForm>([&](TrptExprEditorForm* form) {
      if (c.typed) {
        form->SetExpression(QString::fromUtf8(c.typed));
      } else {
        // The dataset's field node in the data tree, double-clicked.
        ui::TTreeView* tree = form->DataTree()->DataTree;
        ui::TTreeNode* field = nullptr;
        // Items are walked as one flat list across all levels, and the first node with the caption
        // DANE1 ends the search.
        for (int i = 0; i < tree->Items()->Count() && !field; ++i)
          if (tree->Items()->Item(i)->Text() == QLatin1String("DANE1"))
            field = tree->Items()->Item(i);
        ASSERT_NE(field, nullptr);
        // InsertFromDataTree takes no argument and works on the selected node, so the selection
        // comes first. It writes the full reference, <WYNIKI."DANE1">, and not just the caption.
        field->SetSelected(true);
        form->InsertFromDataTree();
        SavePicture(form, QStringLiteral("expression_editor.png"));
      }
      // A refused window stays open; it is cancelled then.
      if (c.refused)
        WhenShown<TrptExprEditorForm>([](TrptExprEditorForm* f) { f->CancelB->Click(); });
      Click(c.ok ? form->OkB : form->CancelB);
    });
    // Cancel and refusal both give an empty string; the message count below tells them apart.
    EXPECT_EQ(rptEditExpression(Designer.get(), Report.get(), String()),
              QString::fromUtf8(c.result))
        << c.name;
    EXPECT_EQ(Messages.size(), c.refused ? 1 : 0) << c.name;
  }
}

// ---------------------------------------------------------------- system text

TEST_F(TextEditorsTest, SystemTextEditorChoosesByStartText) {
  struct Case {
    const char* start;
    bool variable;
  };
  // A start text that matches a system variable's text selects the variable choice, and other text
  // goes to the free text edit without its closing line break.
  for (const Case& c :
       {Case{"[PAGE#] of [TOTALPAGES#]\r\n", true}, Case{"Sample 12\r\n", false}, Case{"", true}}) {
    TrptSysMemoEditorForm form(Designer.get());
    form.SetText(QString::fromUtf8(c.start));
    // The text is set before the window is shown, and the radio buttons are read after it.
    form.Show();
    EXPECT_EQ(form.SysVariableRB->Checked(), c.variable) << c.start;
    EXPECT_EQ(form.TextRB->Checked(), !c.variable) << c.start;
    if (!c.variable) {
      EXPECT_EQ(form.TextE->Text(), QStringLiteral("Sample 12"));
    }
    form.Hide();
  }
}

TEST_F(TextEditorsTest, SystemTextWindowAppliesCancelsAndRefuses) {
  struct Case {
    const char* name;
    std::function<void(TrptSysMemoEditorForm*)> choose;
    bool ok;
    bool refused;
    const char* text;
  };
  const Case cases[] = {
      {"sum of a field over the band",
       [](TrptSysMemoEditorForm* f) {
         f->AggregateRB->SetChecked(true);
         // Each item is looked up by its caption, and its change handler is called by the test.
         // The field is looked up after the dataset's handler has run, so its list must by then
         // offer the fields of WYNIKI.
         f->DataBandCB->SetItemIndex(f->DataBandCB->IndexOf(QStringLiteral("MasterData1")));
         f->DataBandChange();
         f->DataSetCB->SetItemIndex(f->DataSetCB->IndexOf(QStringLiteral("WYNIKI")));
         f->DataSetChange();
         f->DataFieldCB->SetItemIndex(f->DataFieldCB->IndexOf(QStringLiteral("DANE1")));
         f->DataFieldChange();
         // The running total alone adds 2, which gives the last argument of
         // SUM(<WYNIKI."DANE1">,MasterData1,2).
         f->RunningTotalCB->SetChecked(true);
         f->UpdateSample();
       },
       true, false, "[SUM(<WYNIKI.\"DANE1\">,MasterData1,2)]"},
      {"system variable",
       [](TrptSysMemoEditorForm* f) {
         f->SysVariableRB->SetChecked(true);
         f->SysVariableCB->SetItemIndex(0);
       },
       true, false, "[DATE]"},
      {"free text",
       [](TrptSysMemoEditorForm* f) {
         f->TextRB->SetChecked(true);
         f->TextE->SetText(QStringLiteral("Grain"));
       },
       true, false, "Grain"},
      {"count without a band",
       [](TrptSysMemoEditorForm* f) {
         f->AggregateRB->SetChecked(true);
         // No band is chosen in this case, and a count without one is refused, so the start text
         // must come back unchanged.
         f->FunctionCB->SetItemIndex(4);
       },
       true, true, "[TIME]\r\n"},
      {"cancelled",
       [](TrptSysMemoEditorForm* f) {
         f->TextRB->SetChecked(true);
         f->TextE->SetText(QStringLiteral("Grain"));
       },
       false, false, "[TIME]\r\n"},
  };
  for (const Case& c : cases) {
    Messages.clear();
    WhenShown<TrptSysMemoEditorForm>([&](TrptSysMemoEditorForm* form) {
      c.choose(form);
      if (std::string(c.name) == "sum of a field over the band") {
        // The sample shows the bare call; the square brackets are added when the text is returned.
        EXPECT_EQ(form->SampleL->Caption(),
                  QStringLiteral("SUM(<WYNIKI.\"DANE1\">,MasterData1,2)"));
        SavePicture(form, QStringLiteral("system_text_editor.png"));
      }
      // A refused window stays open; it is cancelled then.
      if (c.refused)
        WhenShown<TrptSysMemoEditorForm>([](TrptSysMemoEditorForm* f) { f->CancelB->Click(); });
      Click(c.ok ? form->OkB : form->CancelB);
    });
    // The text is passed in and changed in place, so it is set again for each case. Cancelled and
    // refused cases must hand it back with its line break, while applied texts come without one.
    String text = QStringLiteral("[TIME]\r\n");
    EXPECT_EQ(rptEditSysMemo(Designer.get(), text), c.ok && !c.refused) << c.name;
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
    EXPECT_EQ(Messages.size(), c.refused ? 1 : 0) << c.name;
  }
}

// -------------------------------------------------------------------- memo

TEST_F(TextEditorsTest, MemoWindowInsertsAndFormatsOrLeavesTheObjectAlone) {
  struct Case {
    const char* name;
    const char* answer;  // the expression editor's answer
    const char* format;  // typed on the Format tab for the first expression
    bool ok;
    bool refused;
  };
  const Case cases[] = {
      {"field with one decimal", "<WYNIKI.\"DANE1\">", "%2.1f", true, false},
      {"cancelled", "<WYNIKI.\"DANE1\">", "%2.1f", false, false},
      {"bad format", "<WYNIKI.\"DANE1\">", "one", true, true},
      {"expression kept as returned", "<a> + <b>", "%g", true, false},
  };
  for (const Case& c : cases) {
    // A confirmed case writes to the object, so each case gets a fresh one. The rebuild also makes
    // a new designer, so the answer has to be set after it.
    Build();
    Memo->SetText(QStringLiteral("Moisture "));
    Designer->Answer = QString::fromUtf8(c.answer);
    const String before = Memo->Text();
    // The lambda reads the highlights through the fixture each time it is called, so the same code
    // takes the list before the window opens and after it closes.
    auto conditions = [this] {
      QStringList list;
      for (int i = 0; i < Memo->Highlights()->Count(); ++i)
        list << static_cast<TrptHighlight*>(Memo->Highlights()->Items(i))->Condition();
      return list;
    };
    const QStringList highlightsBefore = conditions();
    const int highlightCount = Memo->Highlights()->Count();
    WhenShown<TrptMemoEditorForm>([&](TrptMemoEditorForm* form) {
      // "Moisture " is nine characters long with its space, so the caret stands at the end and the
      // expression is inserted there.
      form->Memo->SetSelStart(9);
      form->ExprBClick();
      form->PageControl->SetActivePage(form->FormatTS);
      // The page change handler is called by the test and comes after the insertion, so the Format
      // tab sees the new expression: the combo box has one item, though the start text had none.
      form->PageControlChange();
      TrptFormatEditorForm* format = form->FormatEditor();
      EXPECT_EQ(format->ComboBox1->ItemCount(), 1) << c.name;
      format->CategoryLB->SetItemIndex(1);
      format->CategoryLBClick();
      format->FormatE->SetText(QString::fromUtf8(c.format));
      // A highlight whose condition the designer answers.
      form->HighlightEditor()->AddBClick(nullptr);
      if (std::string(c.name) == "field with one decimal") {
        form->PageControl->SetActivePage(form->HighlightTS);
        SavePicture(form, QStringLiteral("memo_editor_highlight.png"));
        form->PageControl->SetActivePage(form->FormatTS);
        SavePicture(form, QStringLiteral("memo_editor_format.png"));
        form->PageControl->SetActivePage(form->TextTS);
        SavePicture(form, QStringLiteral("memo_editor_text.png"));
      }
      // A refused window stays open; it is cancelled then.
      if (c.refused)
        WhenShown<TrptMemoEditorForm>([](TrptMemoEditorForm* f) { f->CancelB->Click(); });
      Click(c.ok ? form->OkB : form->CancelB);
    });
    String text;
    // The new text comes back through the last argument, while formats and highlights are written
    // to the object itself. The checks below therefore read them from different places.
    const bool confirmed = rptShowMemoEditor(Designer.get(), Memo, text);
    EXPECT_EQ(confirmed, c.ok && !c.refused) << c.name;
    EXPECT_EQ(Messages.size(), c.refused ? 1 : 0) << c.name;
    if (confirmed) {
      // Works out what the insert button should have written. <WYNIKI."DANE1"> has a single '<',
      // so it loses its first and last character and stands as [WYNIKI."DANE1"]; "<a> + <b>" has
      // two and stays whole inside the brackets.
      const String expr = c.answer[0] == '<' && QString::fromUtf8(c.answer).count('<') == 1
                              ? QString::fromUtf8(c.answer).mid(1).chopped(1)
                              : QString::fromUtf8(c.answer);
      EXPECT_EQ(text.trimmed(), QStringLiteral("Moisture [") + expr + QStringLiteral("]"))
          << c.name;
      ASSERT_EQ(Memo->Formats()->Count(), 1) << c.name;
      EXPECT_EQ(Memo->Formats()->Items(0)->FormatStr(), QString::fromUtf8(c.format));
      bool highlighted = false;
      // The highlight is searched for by its condition, not by position. The condition is the
      // designer's answer unchanged, with the angle brackets that the inserted text loses.
      for (int i = 0; i < Memo->Highlights()->Count(); ++i)
        highlighted =
            highlighted || static_cast<TrptHighlight*>(Memo->Highlights()->Items(i))->Condition() ==
                               QString::fromUtf8(c.answer);
      EXPECT_TRUE(highlighted) << c.name;
    } else {
      // Nothing written: the text, formats and highlights are as they were.
      EXPECT_EQ(Memo->Text(), before) << c.name;
      EXPECT_EQ(Memo->Formats()->Count(), 0) << c.name;
      // The count alone would miss a highlight whose condition was changed in place, so the
      // conditions are compared as well.
      EXPECT_EQ(Memo->Highlights()->Count(), highlightCount) << c.name;
      EXPECT_EQ(conditions(), highlightsBefore) << c.name;
    }
  }
}

}  // namespace
