// Radio buttons in group boxes, the up-down beside its edit box, the
// scrolling box, and the font and colour dialogs (answered by hooks and,
// once each, by pressing the real dialog's OK).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolkitlanguage.h"
#include "platform/ui/updown.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Drives a small form of radio buttons, an edit with an up-down, a scroll box, and the font and
// colour dialogs, partly with real mouse and key events. The fixture loads a fresh form from
// kChoices for each test; the class's published names tie the objects and handlers in that text to
// its fields and methods, and the handlers record what fired in Log. Tests compare the controls'
// state with the Qt widgets beneath them. Dialogs are answered by a hook, or by a queued call that
// finds the modal dialog and presses OK.
class TChoicesForm : public TForm {
  RTL_CLASS(TChoicesForm)
 public:
  using TForm::TForm;
  TGroupBox* OrientationG = nullptr;
  TRadioButton* PortraitRB = nullptr;
  TRadioButton* LandscapeRB = nullptr;
  TGroupBox* RangeG = nullptr;
  TRadioButton* AllRB = nullptr;
  TRadioButton* PagesRB = nullptr;
  TEdit* CopiesE = nullptr;
  TUpDown* CopiesUD = nullptr;
  TScrollBox* Box1 = nullptr;
  TLabel* FarL = nullptr;
  // Events in the order they fired: the sender's name for radio buttons, "up" or "down" for the
  // up-down. The tests compare the whole list, so an extra event fails them as surely as a missing
  // one.
  QStringList Log;
  // The static_cast needs a sender that is a component, which holds for the two Orientation
  // buttons wired to it. The Range buttons have no handler, so nothing they do reaches Log.
  void Clicked(rtl::TObject* sender) { Log << static_cast<rtl::TComponent*>(sender)->Name(); }
  void CopiesClick(rtl::TObject*, TUDBtnType button) {
    Log << (button == btNext ? QStringLiteral("up") : QStringLiteral("down"));
  }
};

RTL_CLASS_INFO(TChoicesForm, TForm)
void TChoicesForm::DescribeClass(rtl::TClassBuilder<TChoicesForm>& c) {
  // These names must match the object names in kChoices letter for letter. The tests use the
  // pointers right after loading, and no other code here fills them.
  c.Property("OrientationG", &TChoicesForm::OrientationG);
  c.Property("PortraitRB", &TChoicesForm::PortraitRB);
  c.Property("LandscapeRB", &TChoicesForm::LandscapeRB);
  c.Property("RangeG", &TChoicesForm::RangeG);
  c.Property("AllRB", &TChoicesForm::AllRB);
  c.Property("PagesRB", &TChoicesForm::PagesRB);
  c.Property("CopiesE", &TChoicesForm::CopiesE);
  c.Property("CopiesUD", &TChoicesForm::CopiesUD);
  c.Property("Box1", &TChoicesForm::Box1);
  c.Property("FarL", &TChoicesForm::FarL);
  // Handlers are published too, because the text refers to them by name, as in "OnClick =
  // Clicked".
  c.Method("Clicked", &TChoicesForm::Clicked);
  c.Method("CopiesClick", &TChoicesForm::CopiesClick);
}

// Each group box starts with one button checked, which lets a test see whether a choice in one
// group disturbs the other. CopiesUD sits at 230, the right edge of its edit (170 + 60). FarL lies
// at 300 in a box 100 high, so it can't be seen without scrolling.
const char* kChoices = R"(object ChoicesForm: TChoicesForm
  Width = 440
  Height = 200
  Caption = 'Choices'
  object OrientationG: TGroupBox
    Left = 8
    Top = 8
    Width = 150
    Height = 70
    Caption = 'Orientation'
    object PortraitRB: TRadioButton
      Left = 8
      Top = 20
      Caption = '&Portrait'
      Checked = True
      OnClick = Clicked
    end
    object LandscapeRB: TRadioButton
      Left = 8
      Top = 42
      Caption = '&Landscape'
      OnClick = Clicked
    end
  end
  object RangeG: TGroupBox
    Left = 8
    Top = 86
    Width = 150
    Height = 70
    Caption = 'Range'
    object AllRB: TRadioButton
      Left = 8
      Top = 20
      Caption = 'All'
      Checked = True
    end
    object PagesRB: TRadioButton
      Left = 8
      Top = 42
      Caption = 'Pages'
    end
  end
  object CopiesE: TEdit
    Left = 170
    Top = 8
    Width = 60
    Text = '1'
  end
  object CopiesUD: TUpDown
    Left = 230
    Top = 8
    Min = 1
    Max = 1200
    Position = 1
    Associate = CopiesE
    OnClick = CopiesClick
  end
  object Box1: TScrollBox
    Left = 170
    Top = 40
    Width = 200
    Height = 100
    object FarL: TLabel
      Left = 20
      Top = 300
      Caption = 'Far below'
    end
  end
end
)";

struct Choices : ::testing::Test {
  // Runs before each test. The application comes first because Qt widgets can't exist without it,
  // and the class is registered before the text that names it is loaded. A failed wait at the end
  // is fatal, so the test body is then skipped.
  void SetUp() override {
    uitest::App();
    rtl::RegisterClass(TChoicesForm::StaticClass());
    F.reset(new TChoicesForm(nullptr));
    LoadFormText(F.get(), QString::fromUtf8(kChoices));
    F->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F->Widget()));
  }
  static QRadioButton* Radio(TRadioButton* b) { return qobject_cast<QRadioButton*>(b->Widget()); }
  // Finds an arrow by its Qt object name, "next" for up and "prev" for down, among the up-down's
  // child widgets; null if there is none.
  QToolButton* Arrow(const char* name) const {
    return F->CopiesUD->Widget()->findChild<QToolButton*>(QString::fromLatin1(name));
  }
  std::unique_ptr<TChoicesForm, TFormDeleter> F;
};

TEST_F(Choices, RadioButtonsChooseOneWithinTheirGroupOnly) {
  EXPECT_TRUE(F->PortraitRB->Checked());
  EXPECT_TRUE(F->AllRB->Checked());
  // PortraitRB was loaded with Checked = True and an OnClick, so an empty log shows that loading a
  // state does not count as a click.
  EXPECT_TRUE(F->Log.isEmpty());

  QTest::mouseClick(Radio(F->LandscapeRB), Qt::LeftButton);
  EXPECT_TRUE(F->LandscapeRB->Checked());
  EXPECT_FALSE(F->PortraitRB->Checked());
  // The control and its Qt button each report a state, and both have to follow when the other
  // button is chosen.
  EXPECT_FALSE(Radio(F->PortraitRB)->isChecked());
  EXPECT_TRUE(F->AllRB->Checked());  // another group
  // One entry only: the button that lost its check reports nothing.
  EXPECT_EQ(F->Log, QStringList{QStringLiteral("LandscapeRB")});

  // A click on the checked button keeps it checked and fires nothing.
  QTest::mouseClick(Radio(F->LandscapeRB), Qt::LeftButton);
  EXPECT_TRUE(F->LandscapeRB->Checked());
  EXPECT_TRUE(Radio(F->LandscapeRB)->isChecked());
  EXPECT_EQ(F->Log.size(), 1);

  // In code too; unchecking fires nothing.
  F->PortraitRB->SetChecked(true);
  EXPECT_FALSE(F->LandscapeRB->Checked());
  F->PortraitRB->SetChecked(false);
  // Code changed three states: LandscapeRB lost its check, PortraitRB gained one and then lost it.
  // Only the gain added an entry.
  EXPECT_EQ(F->Log, (QStringList{QStringLiteral("LandscapeRB"), QStringLiteral("PortraitRB")}));

  // Children of a group box sit below its title.
  EXPECT_EQ(F->PortraitRB->Widget()->parentWidget(), F->OrientationG->Widget());
  EXPECT_EQ(F->OrientationG->Widget()->accessibleName(), QStringLiteral("Orientation"));
  // The caption is "&Landscape"; the mnemonic mark must not reach the name that screen readers
  // speak.
  EXPECT_EQ(F->LandscapeRB->Widget()->accessibleName(), QStringLiteral("Landscape"));
}

TEST_F(Choices, UpDownStepsTheNumberInItsEditWithinItsRange) {
  TUpDown* u = F->CopiesUD;
  EXPECT_EQ(u->Left(), F->CopiesE->Left() + F->CopiesE->Width());  // beside its edit
  QTest::mouseClick(Arrow("next"), Qt::LeftButton);
  QTest::mouseClick(Arrow("next"), Qt::LeftButton);
  // Two steps up from 1. The arrows change the position, rewrite the edit's text and fire OnClick
  // once a step.
  EXPECT_EQ(u->Position(), 3);
  EXPECT_EQ(F->CopiesE->Text(), QStringLiteral("3"));
  EXPECT_EQ(F->Log, (QStringList{QStringLiteral("up"), QStringLiteral("up")}));

  // Typed text is where the next step starts; keys step too.
  auto* line = qobject_cast<QLineEdit*>(F->CopiesE->Widget());
  line->setFocus();
  // Selecting first makes the typed digits replace the old "3" instead of joining it.
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("1199"));
  // The key goes to the edit, not to the up-down, and still steps: 1199 + 1 is 1200, which is Max.
  // The position is written back with a thousands separator.
  QTest::keyClick(line, Qt::Key_Up);
  EXPECT_EQ(u->Position(), 1200);
  EXPECT_EQ(F->CopiesE->Text(), QStringLiteral("1,200"));
  // This step starts from the text "1,200", separator included.
  QTest::keyClick(line, Qt::Key_Up);  // stops at the end
  EXPECT_EQ(u->Position(), 1200);

  // A text that is no number leaves the position where it was.
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("many"));
  QTest::mouseClick(Arrow("prev"), Qt::LeftButton);
  // "many" can't be read as a number, so the step down counts from the last position: 1200 - 1.
  EXPECT_EQ(u->Position(), 1199);

  // With Wrap on, a step below Min (1) lands on Max (1200). A position set in code is clamped
  // instead: 5000 becomes 1200 and does not wrap round.
  u->SetWrap(true);
  u->SetPosition(1);
  QTest::mouseClick(Arrow("prev"), Qt::LeftButton);
  EXPECT_EQ(u->Position(), 1200);
  u->SetPosition(5000);
  EXPECT_EQ(u->Position(), 1200);

  // Assistive tools must meet the pair of arrows as one spin box, with a readable name on the
  // arrow itself.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(u->Widget());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::SpinBox);
  EXPECT_EQ(Arrow("next")->accessibleName(), QStringLiteral("Up"));
}

TEST_F(Choices, ScrollBoxReachesControlsBeyondItsVisiblePart) {
  TScrollBox* b = F->Box1;
  EXPECT_LT(b->ClientHeight(), 100);
  // The range has to reach the label's lower edge, 300 plus its height, or its last lines could
  // not be scrolled to.
  EXPECT_GE(b->VertRange(), F->FarL->Top() + F->FarL->Height());
  EXPECT_EQ(b->VertPosition(), 0);
  b->ScrollInView(F->FarL);
  EXPECT_GT(b->VertPosition(), 0);
  // The label's top left corner in the box's own coordinates, which already include the scrolling.
  // A y from 0 to below the box's height means the label's top edge is in view.
  const QPoint shown = F->FarL->Widget()->mapTo(b->Widget(), QPoint(0, 0));
  EXPECT_GE(shown.y(), 0);
  EXPECT_LT(shown.y(), b->Height());
  // The wheel scrolls back.
  auto* area = qobject_cast<QScrollArea*>(b->Widget());
  // Moves Qt's own scroll bar, so VertPosition must follow the widget and not just remember what
  // ScrollInView set.
  area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(b->VertPosition(), 0);
}

TEST_F(Choices, FontAndColourDialogsAnsweredByHooks) {
  TFontDialog fontDialog(nullptr);
  fontDialog.Font()->SetName(QStringLiteral("Arial"));
  // The hook stands in for the dialog: it sees the font set beforehand, may change it, and its
  // return value becomes the result of Execute. The previous hook is kept and put back at the end,
  // since the setting outlives this test.
  auto oldFont = SetFontDialogHook([](TFontDialog& d) {
    EXPECT_EQ(d.Font()->Name(), QStringLiteral("Arial"));
    d.Font()->SetName(QStringLiteral("Courier New"));
    return true;
  });
  EXPECT_TRUE(fontDialog.Execute());
  EXPECT_EQ(fontDialog.Font()->Name(), QStringLiteral("Courier New"));
  // Answers like a cancelled dialog. The hook this call replaces need not be kept, as oldFont
  // still holds the one from before the test.
  SetFontDialogHook([](TFontDialog&) { return false; });
  EXPECT_FALSE(fontDialog.Execute());
  SetFontDialogHook(oldFont);

  TColorDialog colorDialog(nullptr);
  auto oldColor = SetColorDialogHook([](TColorDialog& d) {
    d.SetColor(gfx::RGB(10, 20, 30));
    return true;
  });
  EXPECT_TRUE(colorDialog.Execute());
  EXPECT_EQ(colorDialog.Color(), gfx::RGB(10, 20, 30));
  SetColorDialogHook(oldColor);
}

// Presses OK of the modal dialog of class D once it is up.
template <class D>
void PressOkWhenShown(std::function<void(D*)> before) {
  // Has to be called before Execute, which blocks: the zero timer fires once the dialog's event
  // loop runs, when the dialog is the active modal widget. The callback is captured by value
  // because this function has returned by then. It runs before the click, so its changes are part
  // of what OK confirms.
  QTimer::singleShot(0, [before] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    before(dialog);
    auto* buttons = dialog->template findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
}

// The font dialog shows a name that stands for another family as that
// family; OK keeps the name unless the user picked another family.
TEST_F(Choices, TheFontDialogKeepsAFamilyTheUserDidNotChange) {
  struct Row {
    const char* Name;
    const char* Family;  // picked in the dialog; null keeps the one shown
    const char* Expected;
  };
  const Row rows[] = {
      {"bold and size only", nullptr, "Arial"},
      {"another family", "DejaVu Serif", "DejaVu Serif"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TFontDialog fontDialog(nullptr);
    fontDialog.Font()->SetName(QStringLiteral("Arial"));
    fontDialog.Font()->SetSize(10);
    // The family the dialog really displayed for Arial, which depends on the fonts installed. It
    // is used only in the failure message.
    QString shown;
    // Capturing locals by reference works here because Execute does not return until the dialog
    // has closed.
    PressOkWhenShown<QFontDialog>([&](QFontDialog* d) {
      QFont f = d->currentFont();
      shown = f.family();
      if (row.Family) f.setFamily(QString::fromLatin1(row.Family));
      f.setBold(true);
      f.setStyleName(QStringLiteral("Bold"));  // the style list's entry
      f.setPointSize(12);
      d->setCurrentFont(f);
    });
    ASSERT_TRUE(fontDialog.Execute());
    EXPECT_EQ(fontDialog.Font()->Name(), QString::fromLatin1(row.Expected)) << shown.toStdString();
    // Size and bold must come through in both rows, so keeping the name can't be achieved by
    // ignoring the dialog's answer.
    EXPECT_EQ(fontDialog.Font()->Size(), 12);
    EXPECT_TRUE(fontDialog.Font()->Style().Contains(gfx::fsBold));
  }
}

// A bold font confirmed without a change stays upright and bold in every
// language: the dialog opens on the style of the font's weight and slant,
// and lists the style names in the toolkit's language.
TEST_F(Choices, TheFontDialogKeepsABoldFontUprightInEveryLanguage) {
  struct Row {
    const char* Code;
    // Null means that the name is looked up in Qt's own translations once the row's language is
    // set.
    const char* Bold;  // the name shown for the bold style
  };
  const Row rows[] = {{"en", "Bold"}, {"pl", nullptr}, {"ru", nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Code);
    ASSERT_TRUE(SetToolkitLanguage(QString::fromLatin1(row.Code)));
    const QString bold = row.Bold ? QString::fromLatin1(row.Bold)
                                  : QCoreApplication::translate("QFontDatabase", "Bold");
    if (!row.Bold) {
      // Guards the row: if the translation were not loaded, the lookup would return "Bold" itself
      // and the checks below would prove nothing about the language.
      EXPECT_NE(bold, QStringLiteral("Bold"));
    }
    TFontDialog fontDialog(nullptr);
    fontDialog.Font()->SetName(QStringLiteral("Arial"));
    fontDialog.Font()->SetSize(16);
    fontDialog.Font()->SetStyle({gfx::fsBold});
    QString styleShown;
    QStringList listShown;
    PressOkWhenShown<QFontDialog>([&](QFontDialog* d) {
      // The style box is recognised by its text, so styleShown stays empty if no edit in the
      // dialog shows the expected name.
      for (QLineEdit* edit : d->findChildren<QLineEdit*>())
        if (edit->text() == bold) styleShown = edit->text();
      for (QListView* list : d->findChildren<QListView*>()) {
        const QModelIndex at = list->currentIndex();
        auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegate());
        // The style list is the one whose current entry is "Bold". Its model holds the English
        // name in every language and the delegate translates it for display, so the names are read
        // through displayText.
        if (at.data().toString() == QLatin1String("Bold") && delegate)
          for (int i = 0; i < list->model()->rowCount(); ++i)
            listShown << delegate->displayText(list->model()->index(i, 0).data(), QLocale());
      }
    });
    // The result is only stored here, because a failing ASSERT_TRUE returns at once and would
    // leave this row's language set for later tests.
    const bool confirmed = fontDialog.Execute();
    SetToolkitLanguage(QString());
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(styleShown, bold);
    EXPECT_TRUE(listShown.contains(bold)) << listShown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(fontDialog.Font()->Style().Contains(gfx::fsBold));
    EXPECT_FALSE(fontDialog.Font()->Style().Contains(gfx::fsItalic));
  }
}

TEST_F(Choices, RealDialogsGiveTheirChoiceBack) {
  TFontDialog fontDialog(nullptr);
  fontDialog.Font()->SetName(QStringLiteral("Arial"));
  fontDialog.Font()->SetSize(10);
  PressOkWhenShown<QFontDialog>([](QFontDialog* d) {
    QFont f = d->currentFont();
    f.setPointSize(14);
    d->setCurrentFont(f);
  });
  ASSERT_TRUE(fontDialog.Execute());
  EXPECT_EQ(fontDialog.Font()->Size(), 14);
  EXPECT_FALSE(fontDialog.Font()->Name().isEmpty());

  TColorDialog colorDialog(nullptr);
  colorDialog.SetColor(gfx::clRed);
  colorDialog.SetCustomColors({QStringLiteral("ColorA=102030")});
  PressOkWhenShown<QColorDialog>([](QColorDialog* d) {
    // The dialog has to open on the colour set beforehand, clRed.
    EXPECT_EQ(d->currentColor(), QColor(255, 0, 0));
    d->setCurrentColor(QColor(0, 128, 255));
  });
  ASSERT_TRUE(colorDialog.Execute());
  EXPECT_EQ(colorDialog.Color(), gfx::RGB(0, 128, 255));
  ASSERT_FALSE(colorDialog.CustomColors().isEmpty());
  // The custom colours were not touched in the dialog, so OK must hand the entry back unchanged.
  EXPECT_EQ(colorDialog.CustomColors().at(0), QStringLiteral("ColorA=102030"));
}

TEST_F(Choices, PictureOfTheWindow) {
  // The path is relative to the working directory, and mkpath also succeeds if the directory
  // exists. Only the saving is checked; the image is not compared with anything.
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(F->Widget()->grab().toImage().save(QStringLiteral("pictures/ui_choices.png")));
}

}  // namespace
