// The style editor over a real report: the styles listed with their apply
// boxes and buttons, added with unique names, renamed (a name another style
// has, in any case, is refused), deleted, edited through the fill, font
// colour, character set and frame, the sample drawn, style files saved
// under the ".rs3" extension and loaded back, inherited styles kept, and
// the report's styles changed only by OK.
#include "report/designer/reportdialogs/styleeditor.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/checklst.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/engine/report.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/styles.h"
#include "tests/report/designer/reportdialogs/dialogtest.h"

using namespace rpt;

namespace {

// Each test starts from a report rebuilt with two styles, opens the form over it and drives the
// form's controls and handlers directly, mostly without showing it. Edits land in Form->Styles(),
// a working set apart from Report->Styles(), and tests compare the two to see what has reached the
// report. Messages, kept by the base class, collects the texts the form would show. Open must
// follow any change to the report's styles that the form is to see.
class StyleEditorTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ResetReport();
  }
  void TearDown() override {
    // The form was given a plain pointer to the report, so it has to go first.
    Form.reset();
    Report.reset();
    // These hooks are set through free functions and outlive the form; clearing them keeps one
    // test's lambdas from being called in the next.
    rptSetStyleFillEditor(nullptr);
    rptSetStyleFrameEditor(nullptr);
    DialogTest::TearDown();
  }
  void ResetReport() {
    // The assignment destroys the previous report, so a form still open on it must be closed
    // before this is called again.
    Report = std::make_unique<TrptReport>(nullptr);
    Report->CheckDataPage();
    for (const char* name : {"Title", "Data"}) {
      TrptStyleItem* s = Report->Styles()->Add();
      s->SetName(QString::fromLatin1(name));
    }
    // Only "Title" gets its own colours and font style; "Data" keeps the defaults, which lets a
    // test tell which of the two is shown.
    Report->Styles()->Items(0)->Font()->SetColor(gfx::clNavy);
    Report->Styles()->Items(0)->Font()->SetStyle({gfx::fsBold});
    Report->Styles()->Items(0)->SetColor(gfx::clYellow);
  }
  TrptStyleEditorForm* Open() {
    Form.reset(new TrptStyleEditorForm(nullptr, Report.get()));
    return Form.get();
  }
  QStringList Listed() const {
    QStringList out;
    for (int i = 0; i < Form->StylesTV->Items()->Count(); ++i)
      out << Form->StylesTV->Items()->Item(i)->Text();
    return out;
  }
  void Select(int index) { Form->StylesTV->SetSelected(Form->StylesTV->Items()->Item(index)); }

  std::unique_ptr<TrptReport> Report;
  // Declared after Report, so that it is destroyed before it even without TearDown.
  std::unique_ptr<TrptStyleEditorForm, ui::TFormDeleter> Form;
};

TEST_F(StyleEditorTest, AnEmptySetDisablesTheStyleControlsAndAddingNamesUniquely) {
  Report->Styles()->Clear();
  Open();
  EXPECT_EQ(Form->SelectedStyle(), nullptr);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{
           Form->ColorB, Form->FontB, Form->FrameB, Form->FontColorCB, Form->ApplyFillCB,
           Form->ApplyFontCB, Form->ApplyFrameCB})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  Form->AddBClick(nullptr);
  Form->AddBClick(nullptr);
  EXPECT_EQ(Listed(), (QStringList{"Style1", "Style2"}));
  EXPECT_EQ(Form->SelectedStyle()->Name(), QStringLiteral("Style2"));
  // Deleting "Style1" frees its number. The next style takes the lowest free name, "Style1" and
  // not "Style3", but goes to the end of the list.
  Select(0);
  Form->DeleteBClick(nullptr);
  Form->AddBClick(nullptr);
  EXPECT_EQ(Listed(), (QStringList{"Style2", "Style1"}));
  EXPECT_TRUE(Form->ColorB->Enabled());
}

TEST_F(StyleEditorTest, RenamingRefusesAnotherStylesNameInAnyCase) {
  struct Case {
    const char* Name;
    const char* NewText;
    const char* Kept;
    bool Refused;
  };
  const Case cases[] = {{"a new name", "Heading", "Heading", false},
                        {"the other style's name", "Data", "Title", true},
                        {"the other style's name in other case", "dATA", "Title", true},
                        {"only its own case", "TITLE", "TITLE", false}};
  // The report is not rebuilt between cases: a rename stays in the form's own set and is dropped
  // with the form, so each case finds "Title" and "Data" again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    Open();
    Select(0);
    // The handler takes the text by reference and puts the old name back on a refusal: "dATA"
    // matches "Data", so the text returns as "Title". A style is not compared with itself, which
    // is why "TITLE" passes.
    String text = QString::fromLatin1(c.NewText);
    Form->StylesTVEdited(nullptr, Form->StylesTV->Selected(), text);
    EXPECT_EQ(text, QString::fromLatin1(c.Kept));
    EXPECT_EQ(Form->Styles()->Items(0)->Name(), QString::fromLatin1(c.Kept));
    EXPECT_EQ(Messages, c.Refused ? QStringList{"Duplicate name"} : QStringList{});
    Form.reset();
  }
}

TEST_F(StyleEditorTest, TheApplyBoxesSwitchTheButtonsAndTheSampleShowsTheStyle) {
  Open();
  Form->Widget()->resize(520, 300);
  Form->Show();
  Select(0);
  EXPECT_TRUE(Form->ApplyFontCB->Checked());
  EXPECT_TRUE(Form->FontColorCB->Enabled());
  EXPECT_EQ(Form->FontColorCB->Color(), gfx::clNavy);
  // The yellow fill shows in the sample.
  auto yellow = [](const QImage& image) {
    // Counts pure yellow only; pixels blended at the edges of letters are left out.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == QColor(255, 255, 0);
    return n;
  };
  const QImage styled = Form->PaintBox->Widget()->grab().toImage();
  // A low floor: enough to prove a filled area, with room for the sample text that covers part of
  // it.
  EXPECT_GT(yellow(styled), 200);
  EXPECT_TRUE(SavePicture(Form.get(), QStringLiteral("report_style_editor")));

  // Setting the box from code runs its handler too, which clears the flag in the style and
  // disables both font controls.
  Form->ApplyFontCB->SetChecked(false);
  EXPECT_FALSE(Form->Styles()->Items(0)->ApplyFont);
  EXPECT_FALSE(Form->FontB->Enabled());
  EXPECT_FALSE(Form->FontColorCB->Enabled());
  Form->ApplyFillCB->SetChecked(false);
  EXPECT_FALSE(Form->ColorB->Enabled());
  // Exactly zero shows that the yellow counted before came from the style's fill and from nothing
  // else in the sample.
  EXPECT_EQ(yellow(Form->PaintBox->Widget()->grab().toImage()), 0);
  // Choosing another style sets the boxes from it without changing it.
  Select(1);
  EXPECT_TRUE(Form->ApplyFontCB->Checked());
  EXPECT_TRUE(Form->Styles()->Items(1)->ApplyFont);
  EXPECT_FALSE(Form->Styles()->Items(0)->ApplyFont);
  Form->Hide();
}

TEST_F(StyleEditorTest, FillFontColourCharsetAndFrameChangeTheSelectedStyle) {
  // Takes the place of the fill dialog; returning true means the change was accepted. The cast is
  // unchecked, so the style must hold a brush fill.
  rptSetStyleFillEditor([](rtl::TComponent*, std::unique_ptr<TrptCustomFill>& fill) {
    static_cast<TrptBrushFill&>(*fill).SetBackColor(gfx::clLime);
    return true;
  });
  rptSetStyleFrameEditor([](rtl::TComponent*, TrptFrame& frame) {
    frame.SetTyp({ftBottom});
    frame.SetWidth(2);
    return true;
  });
  Open();
  Select(1);
  TrptStyleItem* style = Form->Styles()->Items(1);
  Form->ColorB->Click();
  EXPECT_EQ(style->Color(), gfx::clLime);
  Form->FrameB->Click();
  EXPECT_EQ(style->Frame()->Typ(), TrptFrameTypes({ftBottom}));
  EXPECT_EQ(double(style->Frame()->Width()), 2);
  // The handler is called by hand, so the test does not depend on SetColor raising the event.
  Form->FontColorCB->SetColor(gfx::clMaroon);
  Form->FontColorCB->OnColorChanged(Form->FontColorCB);
  EXPECT_EQ(style->Font()->Color(), gfx::clMaroon);
  // The character set is changed behind the form's back, so the list is filled again to bring the
  // box up to date with the style.
  style->Font()->SetCharset(238);
  Form->ListStyles(1);
  EXPECT_FALSE(Form->DefCB->Checked());
  Form->DefCB->SetChecked(true);
  EXPECT_EQ(style->Font()->Charset(), gfx::DEFAULT_CHARSET);
  // The report's own styles are untouched until OK.
  EXPECT_NE(Report->Styles()->Items(1)->Color(), gfx::clLime);
}

TEST_F(StyleEditorTest, OkReplacesTheReportsStylesAndCancelLeavesThem) {
  enum TWay { wOk, wCancel, wEscape };
  for (TWay way : {wOk, wCancel, wEscape}) {
    const bool ok = way == wOk;
    SCOPED_TRACE(ok ? "applied" : way == wCancel ? "cancelled" : "escaped");
    // The OK pass changes the report, so every pass needs a new one.
    ResetReport();
    Open();
    // The steps run while the form is modal, and one of them must close it. Adding gives Title,
    // Data, Style1; deleting the first leaves Data, Style1.
    const int result = RunModal(Form.get(), [&] {
      Form->AddBClick(nullptr);
      Select(0);
      Form->DeleteBClick(nullptr);
      // Escape goes to the widget with the focus, or to the form itself when none has it.
      if (ok)
        Form->OkB->Click();
      else if (way == wCancel)
        Form->CancelB->Click();
      else
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Form->Widget(),
                        Qt::Key_Escape);
    });
    EXPECT_EQ(result, ok ? ui::mrOk : ui::mrCancel);
    QStringList names;
    for (int i = 0; i < Report->Styles()->Count(); ++i) names << Report->Styles()->Items(i)->Name();
    const QStringList expected = ok ? QStringList{"Data", "Style1"} : QStringList{"Title", "Data"};
    EXPECT_EQ(names, expected);
    Form.reset();
  }
}

TEST_F(StyleEditorTest, AStyleFileIsSavedAsRs3AndLoadsBack) {
  QTemporaryDir dir;
  Open();
  // The extension given is replaced, not added to: "corporate.xml" becomes "corporate.rs3".
  Form->SaveStyles(dir.filePath(QStringLiteral("corporate.xml")));
  const QString file = dir.filePath(QStringLiteral("corporate.rs3"));
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("corporate.xml"))));
  Form.reset();
  // With the report emptied, the styles listed after loading can only come from the file.
  Report->Styles()->Clear();
  Open();
  EXPECT_EQ(Listed(), QStringList{});
  Form->LoadStyles(file);
  EXPECT_EQ(Listed(), (QStringList{"Title", "Data"}));
  EXPECT_EQ(Form->SelectedStyle(), Form->Styles()->Items(0));
  EXPECT_EQ(Form->Styles()->Items(0)->Font()->Color(), gfx::clNavy);
  EXPECT_EQ(Form->Styles()->Items(0)->Color(), gfx::clYellow);
  EXPECT_THROW(Form->LoadStyles(dir.filePath(QStringLiteral("missing.rs3"))), rtl::Exception);
}

TEST_F(StyleEditorTest, InheritedStylesKeepTheirNamesAndStay) {
  // The style's mark and the report's flag are set together. "Data" is left unmarked and can still
  // be deleted, while loading is off for the whole set.
  Report->Styles()->Items(0)->IsInherited = true;
  Report->SetIsAncestor(true);
  Open();
  EXPECT_FALSE(Form->LoadB->Enabled());
  Select(0);
  EXPECT_FALSE(Form->DeleteB->Enabled());
  EXPECT_FALSE(Form->EditB->Enabled());
  // Called although the button is disabled: the handler has to refuse by itself.
  Form->DeleteBClick(nullptr);
  String text = QStringLiteral("Renamed");
  Form->StylesTVEdited(nullptr, Form->StylesTV->Selected(), text);
  EXPECT_EQ(text, QStringLiteral("Title"));
  EXPECT_EQ(Listed(), (QStringList{"Title", "Data"}));
  Select(1);
  EXPECT_TRUE(Form->DeleteB->Enabled());
}

}  // namespace
