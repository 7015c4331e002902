// The edit box, the drop-down box's edit and the progress bar: values kept
// by the control and shown by the widget, the edit box's limit, its change
// event for typed and set texts, texts typed into a drop-down box, and the
// bar's range.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/progressbar.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

class TInputForm : public TForm {
  RTL_CLASS(TInputForm)
 public:
  using TForm::TForm;
  TEdit* NameEdit = nullptr;
  TProgressBar* Bar = nullptr;
  void NameChange(rtl::TObject*) { Changes << NameEdit->Text(); }
  QStringList Changes;
};

RTL_CLASS_INFO(TInputForm, TForm)
void TInputForm::DescribeClass(rtl::TClassBuilder<TInputForm>& c) {
  c.Property("NameEdit", &TInputForm::NameEdit);
  c.Property("Bar", &TInputForm::Bar);
  c.Method("NameChange", &TInputForm::NameChange);
}

const char* kInputs = R"(object InputForm: TInputForm
  object NameEdit: TEdit
    Left = 8
    Top = 8
    Width = 200
    MaxLength = 5
    Text = 'Oat'
    OnChange = NameChange
  end
  object Bar: TProgressBar
    Left = 8
    Top = 40
    Max = 50
    Position = 20
  end
end
)";

struct Inputs : ::testing::Test {
  void SetUp() override {
    uitest::App();
    rtl::RegisterClass(TInputForm::StaticClass());
    Form.reset(new TInputForm(nullptr));  // freed by the deleter
    LoadFormText(Form.get(), QString::fromUtf8(kInputs));
    Form->Show();
  }
  QLineEdit* Line() const { return qobject_cast<QLineEdit*>(Form->NameEdit->Widget()); }
  std::unique_ptr<TInputForm, TFormDeleter> Form;
};

TEST_F(Inputs, EditTextLoadedTypedAndSetStaysWithinItsLimit) {
  TEdit* e = Form->NameEdit;
  EXPECT_EQ(e->Text(), QStringLiteral("Oat"));
  EXPECT_EQ(Line()->text(), QStringLiteral("Oat"));
  EXPECT_TRUE(Form->Changes.isEmpty());  // not while loading

  Line()->setCursorPosition(3);
  QTest::keyClicks(Line(), QStringLiteral("meal"));  // only two more fit
  EXPECT_EQ(e->Text(), QStringLiteral("Oatme"));
  EXPECT_EQ(Form->Changes, (QStringList{QStringLiteral("Oatm"), QStringLiteral("Oatme")}));

  Form->Changes.clear();
  e->SetText(QStringLiteral("Buckwheat"));
  EXPECT_EQ(e->Text(), QStringLiteral("Buckw"));
  EXPECT_EQ(Line()->text(), QStringLiteral("Buckw"));
  EXPECT_EQ(Form->Changes, QStringList{QStringLiteral("Buckw")});

  // No limit: 0.
  e->SetMaxLength(0);
  e->SetText(QString(40000, QLatin1Char('r')));
  EXPECT_EQ(e->Text().size(), 40000);
  // A lower limit cuts the text held.
  e->SetMaxLength(3);
  EXPECT_EQ(e->Text(), QStringLiteral("rrr"));

  e->SetReadOnly(true);
  QTest::keyClicks(Line(), QStringLiteral("x"));
  EXPECT_EQ(e->Text(), QStringLiteral("rrr"));
  e->SelectAll();
  EXPECT_EQ(e->SelLength(), 3);
}

// Texts typed into a drop-down box's edit and confirmed with Enter are the
// box's text; its list keeps the entries it was given, however many are
// typed, whether a typed text is one of them or not.
TEST_F(Inputs, TextsTypedIntoADropDownBoxLeaveItsListAsItWas) {
  auto* box = new TComboBox(Form.get());
  box->SetStyle(csDropDown);
  box->SetParent(Form.get());
  const QStringList entries{QStringLiteral("50%"), QStringLiteral("100%"), QStringLiteral("200%")};
  box->SetItems(entries);
  QLineEdit* edit = qobject_cast<QComboBox*>(box->Widget())->lineEdit();
  ASSERT_NE(edit, nullptr);
  for (const char* typed : {"130%", "75", "100%", "130%"}) {
    SCOPED_TRACE(typed);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(typed));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(box->Text(), QString::fromLatin1(typed));
    EXPECT_EQ(box->Items(), entries);
  }
}

TEST_F(Inputs, ProgressPositionStaysInsideTheRange) {
  TProgressBar* b = Form->Bar;
  auto* w = qobject_cast<QProgressBar*>(b->Widget());
  EXPECT_EQ(b->Max(), 50);
  EXPECT_EQ(b->Position(), 20);
  EXPECT_EQ(w->value(), 20);
  struct Case {
    int Set, Expected;
  };
  for (const Case c : {Case{35, 35}, Case{80, 50}, Case{-3, 0}}) {
    b->SetPosition(c.Set);
    EXPECT_EQ(b->Position(), c.Expected) << c.Set;
    EXPECT_EQ(w->value(), c.Expected) << c.Set;
  }
  b->SetPosition(40);
  b->SetMax(30);
  EXPECT_EQ(b->Position(), 30);
  b->SetMin(60);  // the range follows
  EXPECT_EQ(b->Max(), 60);
  EXPECT_EQ(b->Position(), 60);
  EXPECT_EQ(w->maximum(), 60);
}

}  // namespace
