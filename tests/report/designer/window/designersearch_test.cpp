// Find, Replace and Find Next in the designer window over the program's
// moisture template: the dialog opened with Ctrl+F and Ctrl+R and answered
// as a user does, memos found one after another with F3 until the page
// ends, replacements asked for at each hit (Yes, No, All, Cancel), each one
// a change that Undo takes back, the saved template read back, and the
// script searched and replaced on the code page.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "platform/rtl/list.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/checklst.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/widgets/searchdialog.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

// What the search dialog is answered with, and what it showed.
struct SearchAnswer {
  QString Text;
  bool CaseSensitive = false;
  bool FromTop = false;
  QString Replace;
  bool Ok = true;
};
struct DialogSeen {
  bool Shown = false;
  bool ReplaceVisible = false;
  bool TopEnabled = false;
};

class DesignerSearchTest : public DesignerTest {
 public:
  void SetUp() override {
    DesignerTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QFileInfo::exists(Template()));
    ASSERT_TRUE(Report->LoadFromFile(Template(), true));
    FOldDlg = ui::SetMessageDlgHook([this](const QString& text, ui::TMsgDlgType, auto) {
      Questions << text;
      if (Replies.empty()) return int(ui::mrCancel);
      const int reply = Replies.front();
      Replies.pop_front();
      return reply;
    });
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    ASSERT_NE(Form->Page(), nullptr);
  }
  void TearDown() override {
    DesignerTest::TearDown();
    ui::SetMessageDlgHook(std::move(FOldDlg));
  }

  static QString Template() {
    return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
  }
  // The search dialog answered once it is up; what it showed.
  std::shared_ptr<DialogSeen> WhenAsked(const SearchAnswer& a) {
    auto seen = std::make_shared<DialogSeen>();
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
      auto* d = dynamic_cast<TrptSearchDialog*>(ui::Screen->ActiveForm());
      if (!d) {
        if (++*tries > 1000) {
          timer->stop();
          timer->deleteLater();
        }
        return;
      }
      timer->stop();
      timer->deleteLater();
      seen->Shown = true;
      seen->ReplaceVisible = d->ReplacePanel->Visible();
      seen->TopEnabled = d->TopCB->Enabled();
      d->TextE->SetText(a.Text);
      d->ReplaceE->SetText(a.Replace);
      d->CaseCB->SetChecked(a.CaseSensitive);
      if (d->TopCB->Enabled()) d->TopCB->SetChecked(a.FromTop);
      QTest::keyClick(d->TextE->Widget(), a.Ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    timer->start(10);
    return seen;
  }
  // A key pressed where the user works: the surface, or the script editor.
  void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = Form->Page() ? Form->Workspace->Widget() : Form->CodeWindow->Widget();
    QTest::keyClick(w, Qt::Key(key), mods);
    Settle();
  }
  std::shared_ptr<DialogSeen> Find(const SearchAnswer& a) {
    auto seen = WhenAsked(a);
    Press(Qt::Key_F, Qt::ControlModifier);
    return seen;
  }
  std::shared_ptr<DialogSeen> Replace(const SearchAnswer& a) {
    auto seen = WhenAsked(a);
    Press(Qt::Key_R, Qt::ControlModifier);
    return seen;
  }
  // The one selected object's name ("" without exactly one).
  QString Selected() const {
    if (Form->SelectedObjects().Count() != 1) return {};
    auto* c = dynamic_cast<TrptComponent*>(Form->SelectedObjects().Items(0));
    return c ? c->Name() : QString();
  }
  // The names of the page's memos whose text holds `part`, in the order
  // the designer lists its objects.
  QStringList MemosHolding(const QString& part, Qt::CaseSensitivity cs) const {
    QStringList names;
    for (int i = 0; i < Form->Objects().Count(); ++i)
      if (auto* m = dynamic_cast<TrptCustomMemoView*>(Form->Objects().Items(i)))
        if (m->Text().contains(part, cs)) names << m->Name();
    return names;
  }
  QString TextOf(TrptReport* report, const QString& name) const {
    auto* m = dynamic_cast<TrptCustomMemoView*>(report->FindObject(name));
    return m ? m->Text() : QStringLiteral("<missing %1>").arg(name);
  }

  QTemporaryDir Dir;
  TrptDesignerForm* Form = nullptr;
  QStringList Questions;
  std::deque<int> Replies;

 private:
  ui::TMessageDlgHook FOldDlg;
};

const QString kField = QStringLiteral("rptDBWyniki");

TEST_F(DesignerSearchTest, FindWalksTheMatchingMemosWithF3AndEndsWithNotFound) {
  struct Case {
    const char* Name;
    QString Text;
    bool CaseSensitive;
  };
  const Case cases[] = {
      {"exact case", kField, true},
      {"any case", QStringLiteral("RPTDBWYNIKI"), false},
      {"wrong case, case-sensitive", QStringLiteral("rptdbwyniki"), true},
      {"nowhere", QStringLiteral("abc"), false},
  };
  EXPECT_FALSE(Form->FindNextCmd->Enabled());
  Press(Qt::Key_F3);  // nothing to go on with yet
  EXPECT_TRUE(Messages.isEmpty());
  const QStringList fields = MemosHolding(kField, Qt::CaseSensitive);
  ASSERT_GE(fields.size(), 3) << "the detail band's field memos";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    const QStringList expected =
        MemosHolding(c.Text, c.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    auto seen = Find({c.Text, c.CaseSensitive, false, QString(), true});
    ASSERT_TRUE(seen->Shown);
    EXPECT_FALSE(seen->ReplaceVisible);
    EXPECT_FALSE(seen->TopEnabled) << "a design page is searched from its start";
    EXPECT_TRUE(Form->FindNextCmd->Enabled());
    QStringList found;
    for (int i = 0; i < expected.size(); ++i) {
      if (i > 0) Press(Qt::Key_F3);
      found << Selected();
    }
    EXPECT_EQ(found, expected);
    // The page has no more: told, and told again (no wrapping to the top).
    if (!expected.isEmpty()) {
      EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
      Press(Qt::Key_F3);
    }
    Press(Qt::Key_F3);
    const QString notFound = QStringLiteral("Text '%1' not found").arg(c.Text);
    EXPECT_EQ(Messages, QStringList({notFound, notFound}));
    EXPECT_FALSE(Form->Modified());
  }
  EXPECT_EQ(MemosHolding(kField, Qt::CaseSensitive), fields);
}

TEST_F(DesignerSearchTest, ReplaceAsksAtEachHitAndEachReplacementIsAChange) {
  const QString with = QStringLiteral("rptDBResults");
  const QStringList fields = MemosHolding(kField, Qt::CaseSensitive);
  ASSERT_GE(fields.size(), 3);
  struct Case {
    const char* Name;
    std::vector<int> Replies;  // one per question; F3 goes on after the first
    int Runs;                  // Replace, then F3 (Runs - 1) times
    std::vector<bool> Replaced;
    int Questions;
    bool NotFoundTold;
  };
  const Case cases[] = {
      {"yes once", {ui::mrYes}, 1, {true, false, false}, 1, false},
      {"no, then yes", {ui::mrNo, ui::mrYes}, 2, {false, true, false}, 2, false},
      {"cancel", {ui::mrCancel}, 1, {false, false, false}, 1, false},
      {"yes, then all", {ui::mrYes, ui::mrAll}, 2, {true, true, true}, 2, false},
      {"all at once", {ui::mrAll}, 1, {true, true, true}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from the template as it was loaded, in a new window.
    Form->Free();
    Settle();
    ASSERT_TRUE(Report->LoadFromFile(Template(), true));
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    Messages.clear();
    Questions.clear();
    Replies.assign(c.Replies.begin(), c.Replies.end());
    const int undoBefore = Form->Document().UndoBuffer().UndoCount();
    // Any case: the replacement also finds the text whatever its case.
    auto seen = Replace({QStringLiteral("RPTDBWYNIKI"), false, false, with, true});
    ASSERT_TRUE(seen->Shown);
    EXPECT_TRUE(seen->ReplaceVisible);
    for (int i = 1; i < c.Runs; ++i) Press(Qt::Key_F3);
    EXPECT_EQ(Questions.size(), c.Questions);
    for (const QString& q : Questions)
      EXPECT_EQ(q, QStringLiteral("Replace this occurence of 'RPTDBWYNIKI'?"));
    int replaced = 0;
    for (int i = 0; i < 3; ++i) {
      const QString text = TextOf(Report.get(), fields[i]);
      EXPECT_EQ(text.contains(with), c.Replaced[size_t(i)]) << text.toStdString();
      EXPECT_NE(text.contains(kField), c.Replaced[size_t(i)]) << text.toStdString();
      replaced += c.Replaced[size_t(i)] ? 1 : 0;
    }
    const bool all = c.Replaced.back();
    if (all) {
      EXPECT_TRUE(MemosHolding(kField, Qt::CaseInsensitive).isEmpty());
      replaced = int(fields.size());
    }
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount() - undoBefore, replaced);
    if (replaced > 0) {
      EXPECT_TRUE(Form->Modified());
    }
    EXPECT_EQ(Messages.isEmpty(), !c.NotFoundTold);
  }
  // The last case replaced every field: saved and read back, and one Undo
  // takes back the last replacement only.
  const QString saved = Dir.filePath(QStringLiteral("replaced.re3"));
  Report->SaveToFile(saved);
  TrptReport copy(nullptr);
  ASSERT_TRUE(copy.LoadFromFile(saved, true));
  for (const QString& name : fields) {
    EXPECT_TRUE(TextOf(&copy, name).contains(with));
    EXPECT_FALSE(TextOf(&copy, name).contains(kField, Qt::CaseInsensitive));
  }
  Form->UndoCmd->Execute();
  Settle();
  EXPECT_EQ(MemosHolding(kField, Qt::CaseSensitive), QStringList{fields.back()});
}

TEST_F(DesignerSearchTest, CodePageFindsFromTheCaretOrTheTopAndReplacesInTheScript) {
  Form->SwitchToCodeWindow();
  Settle();
  ASSERT_EQ(Form->Page(), nullptr);
  TrptSyntaxMemo* code = Form->CodeWindow;
  code->Lines()->SetText(QStringLiteral("begin\n  foo;\n  FOO;\n  foo;\nend.\n"));
  struct Case {
    const char* Name;
    bool CaseSensitive;
    bool FromTop;
    int CaretLine;
    std::vector<int> Lines;  // the lines found, one search and F3 after it
  };
  const Case cases[] = {
      {"any case from the top", false, true, 4, {2, 3, 4}},
      {"any case from the caret", false, false, 3, {3, 4}},
      {"exact case from the top", true, true, 1, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    code->SetPos(1, c.CaretLine);
    auto seen = Find({QStringLiteral("foo"), c.CaseSensitive, c.FromTop, QString(), true});
    ASSERT_TRUE(seen->Shown);
    EXPECT_TRUE(seen->TopEnabled);
    std::vector<int> lines;
    for (size_t i = 0; i < c.Lines.size(); ++i) {
      if (i > 0) Press(Qt::Key_F3);
      lines.push_back(code->GetPos().y());
      EXPECT_EQ(code->SelText().toUpper(), QStringLiteral("FOO"));
    }
    EXPECT_EQ(lines, c.Lines);
    EXPECT_TRUE(Messages.isEmpty());
    Press(Qt::Key_F3);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Text 'foo' not found")});
  }
  // A replacement that holds the text it replaces: All goes on after each
  // one and stops at the end.
  Messages.clear();
  Replies = {ui::mrAll};
  code->SetPos(1, 1);
  auto seen = Replace({QStringLiteral("foo"), false, true, QStringLiteral("foo2foo"), true});
  ASSERT_TRUE(seen->Shown);
  EXPECT_EQ(Questions.size(), 1);
  EXPECT_TRUE(Messages.isEmpty());
  ASSERT_EQ(code->Lines()->Count(), 5);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(code->Lines()->Get(i), QStringLiteral("  foo2foo;"));
  EXPECT_TRUE(Form->Modified());
  EXPECT_TRUE(Report->ScriptText()->Text().contains(QStringLiteral("foo2foo;")));
}

// Replace with All over a memo's text and over the script, with and
// without matching case: a text is found exactly where it is replaced, by
// the program's one rule for ignoring case (a Kelvin sign is a k, a capital
// sharp s a sharp s); a text found nowhere is told so and changes nothing.
TEST_F(DesignerSearchTest, ReplaceAllFindsAndReplacesByOneCaseRule) {
  struct Case {
    const char* Name;
    QString Text;
    QString Search;
    bool MatchCase;
    QString With;
    QString Expected;  // the text after Replace with All
  };
  const QString kelvin(QChar(0x212A)), capitalSharpS(QChar(0x1E9E)), sharpS(QChar(0xDF));
  const QString finalSigma(QChar(0x3C2)), sigma(QChar(0x3A3));
  const Case cases[] = {
      {"any case: every case of the text", QStringLiteral("Zebra ZEBRA zebra"),
       QStringLiteral("zebra"), false, QStringLiteral("R"), QStringLiteral("R R R")},
      {"match case: only the exact case", QStringLiteral("Zebra ZEBRA zebra"),
       QStringLiteral("zebra"), true, QStringLiteral("R"), QStringLiteral("Zebra ZEBRA R")},
      {"match case: another case is not found", QStringLiteral("ZEBRA"), QStringLiteral("zebra"),
       true, QStringLiteral("R"), QStringLiteral("ZEBRA")},
      {"any case: a Kelvin sign is a k", QStringLiteral("x") + kelvin, QStringLiteral("k"), false,
       QStringLiteral("R"), QStringLiteral("xR")},
      {"match case: a Kelvin sign is no K", QStringLiteral("x") + kelvin, QStringLiteral("K"), true,
       QStringLiteral("R"), QStringLiteral("x") + kelvin},
      {"any case: a capital sharp s is a sharp s", QStringLiteral("x") + capitalSharpS, sharpS,
       false, QStringLiteral("R"), QStringLiteral("xR")},
      {"any case: a final sigma is a sigma", QStringLiteral("x") + finalSigma, sigma, false,
       QStringLiteral("R"), QStringLiteral("xR")},
      {"any case: the replacement holds the text", QStringLiteral("ab AB"), QStringLiteral("ab"),
       false, QStringLiteral("abab"), QStringLiteral("abab abab")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool changes = c.Expected != c.Text;
    const QStringList notFound =
        changes ? QStringList() : QStringList{QStringLiteral("Text '%1' not found").arg(c.Search)};
    // The title memo of a report of its own holds the text.
    Form->Free();
    Settle();
    ResetReport();
    Memo->SetText(c.Text);
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    const int undoBefore = Form->Document().UndoBuffer().UndoCount();
    Messages.clear();
    Questions.clear();
    Replies = {ui::mrAll};
    ASSERT_TRUE(Replace({c.Search, c.MatchCase, false, c.With, true})->Shown);
    // The memo's text ends with its line break.
    EXPECT_EQ(TextOf(Report.get(), QStringLiteral("Memo1")).trimmed(), c.Expected);
    EXPECT_EQ(Questions.size(), changes ? 1 : 0);
    EXPECT_EQ(Messages, notFound);
    EXPECT_EQ(Form->Modified(), changes);
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount() - undoBefore, changes ? 1 : 0);

    // The same text as the script.
    Form->SwitchToCodeWindow();
    Settle();
    TrptSyntaxMemo* code = Form->CodeWindow;
    code->Lines()->SetText(c.Text);
    Messages.clear();
    Questions.clear();
    Replies = {ui::mrAll};
    ASSERT_TRUE(Replace({c.Search, c.MatchCase, true, c.With, true})->Shown);
    EXPECT_EQ(code->Lines()->Get(0), c.Expected);
    EXPECT_EQ(Questions.size(), changes ? 1 : 0);
    EXPECT_EQ(Messages, notFound);
  }
}

TEST_F(DesignerSearchTest, CancelledDialogSearchesNothing) {
  const QString before = Selected();
  auto seen = Find({kField, true, false, QString(), false});
  ASSERT_TRUE(seen->Shown);
  EXPECT_FALSE(Form->FindNextCmd->Enabled());
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(Selected(), before);
  EXPECT_FALSE(Form->Modified());
}

}  // namespace
}  // namespace designertest
