// Scripts with a display (offscreen): drawing on a bitmap, a form whose
// button and close query run script procedures, an exception in a script
// event handler shown by the application's error box, and message and input
// boxes answered by the tests.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/graphics/graphics.h"
#include "platform/ui/combobox.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/printdialogs.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "report/script/script.h"
#include "report/scriptui/uimodules.h"
#include "tests/fixtures/modals.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/script/scripttest.h"

namespace {

using namespace sc;

using testsupport::AnswerModals;
using testsupport::PressButton;

using sctest::Outcome;

// Fixture for scripts that touch windows. The script modules are registered once for the suite,
// while each test gets a fresh fixture object and so starts with an empty output.
class ScriptWindows : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::App();
    RegisterScriptUiModules();
  }
  // The error list lives outside the fixture, so without this a message left by an earlier test
  // would turn up in a comparison such as the one in FormEventsRunScriptProcedures.
  void SetUp() override { testsupport::Errors().clear(); }

  // A script of `language` that sees `objects` by name, compiled and run.
  std::unique_ptr<TscScript> Start(
      const char* language, const QString& source,
      std::initializer_list<std::pair<const char*, rtl::TObject*>> objects) {
    // The language, Print and the objects are set before Compile because the source refers to
    // them. The caller owns the result: a test whose handlers run later must hold on to it, while
    // a test that ignores it has the script destroyed as soon as the statement ends.
    auto script = std::make_unique<TscScript>(nullptr);
    script->SetSyntaxType(QString::fromLatin1(language));
    script->AddRTTI();
    sctest::AddPrint(*script, output);
    for (const auto& [name, object] : objects) script->AddObject(QString::fromLatin1(name), object);
    script->Lines().SetText(source);
    // A failed compile is recorded with its message and position but does not stop here; Execute
    // still runs and the test goes on to its own checks.
    EXPECT_TRUE(script->Compile())
        << script->ErrorMsg().toStdString() << " @ " << script->ErrorPos().toStdString();
    script->Execute();
    return script;
  }
  // Gathers what scripts print, with "|" between the values. A test that compares one stage at a
  // time clears it in between.
  QString output;
};

TEST_F(ScriptWindows, ConstantsOfColoursKeysAndResults) {
  const Outcome o =
      sctest::RunScript(QStringLiteral("PascalScript"),
                        // clBtnFace is the system-colour form $FF00000F, as a 32-bit TColor.
                        "begin Print(clRed); Print(clBtnFace); Print(VK_F12); Print(mrNo);\n"
                        "  Print(crSize = crSizeAll); Print(mbOK + mbCancel); Print(clNone); end.");
  EXPECT_EQ(o.Error.toStdString(), "");
  // TColor keeps red in the low byte, so clRed is 255, and $FF00000F read as a signed 32-bit
  // number is -16777201. The button constants are single bits, which is why "+" builds a set: 4 +
  // 8 = 12.
  EXPECT_EQ(o.Output.toStdString(), "255|-16777201|123|7|True|12|536870911");
}

TEST_F(ScriptWindows, ScriptDrawsOnABitmap) {
  gfx::TBitmap bitmap;
  bitmap.SetSize(40, 30);
  // The script is dropped right after it has run; only the pixels it left in the bitmap matter
  // from here on.
  Start("PascalScript",
        "begin\n"
        "  Bmp.Canvas.Brush.Color := clWhite; Bmp.Canvas.Pen.Color := clWhite;\n"
        "  Bmp.Canvas.Rectangle(0, 0, 40, 30);\n"
        "  Bmp.Canvas.Brush.Color := clBlue; Bmp.Canvas.Pen.Color := clBlue;\n"
        "  Bmp.Canvas.Rectangle(20, 10, 40, 30);\n"
        "  Bmp.Canvas.Pen.Color := clGreen; Bmp.Canvas.MoveTo(0, 5); Bmp.Canvas.LineTo(20, 5);\n"
        "  Bmp.Canvas.Pixels[1, 1] := clRed;\n"
        "  Print(Bmp.Canvas.Pixels[1, 1]); Print(Bmp.Width); Print(Bmp.Canvas.TextWidth('') = 0);\n"
        "end.",
        {{"Bmp", &bitmap}});
  EXPECT_EQ(output.toStdString(), "255|40|True");
  const QImage image = bitmap.Image();
  // The picture is kept for looking at by eye. The result of save is not checked, so a temporary
  // folder that cannot be written does not fail the test.
  image.save(QDir::temp().filePath(QStringLiteral("script_bitmap.png")));
  // Each probe hits a different drawing step: (1, 1) the single pixel set last, (10, 20) the white
  // ground left of the blue rectangle, (30, 20) the inside of that rectangle, and (10, 5) the line
  // drawn from (0, 5) to (20, 5). clGreen is the half-bright 0, 128, 0 and not Qt::green.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(10, 5), QColor(0, 128, 0));
}

TEST_F(ScriptWindows, FormEventsRunScriptProcedures) {
  ui::TForm form(testsupport::App());
  form.SetBounds(0, 0, 200, 120);
  auto* button = new ui::TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 10, 80, 25);
  // The body of this script only attaches procedures by name. They run later, from the clicks and
  // the closing below, so the script has to stay alive in this variable.
  std::unique_ptr<TscScript> script = Start(
      "JScript",
      "var clicks = 0, allowClose = false;\n"
      "function ButtonClick(Sender) { clicks++; Print(\"click \" + IntToStr(clicks)); "
      "if (clicks == 2) RaiseException(\"broken handler\"); }\n"
      "function FormCloseQuery(Sender, &CanClose) { Print(\"asked\"); CanClose = allowClose; }\n"
      "Button.OnClick = \"ButtonClick\"; Form.OnCloseQuery = \"FormCloseQuery\";",
      {{"Form", &form}, {"Button", button}});
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 6));
  // The second click raises inside the script: the error box shows it and
  // the program goes on.
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 6));
  // The box ends the message with a full stop that the script's own text does not have.
  EXPECT_EQ(testsupport::Errors(), QStringList({"broken handler."}));
  // A third click shows that the handler is still attached after the exception and that the
  // script's counter kept its value.
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(output.toStdString(), "click 1|click 2|click 3");

  output.clear();
  form.Close();
  EXPECT_TRUE(form.Visible());  // the handler answered False
  // Changes the script's global from outside between the two attempts. The handler copies it to
  // CanClose, which it takes by reference, so the second Close is let through.
  script->SetVariables(QStringLiteral("allowClose"), rtl::Variant(true));
  form.Close();
  EXPECT_FALSE(form.Visible());
  // One "asked" for each Close, the refused one and the accepted one.
  EXPECT_EQ(output.toStdString(), "asked|asked");
}

TEST_F(ScriptWindows, ScriptAnswersItsOwnCloseQueryAndOutlivesNothing) {
  // The form outlives the script: its events no longer reach freed adapters.
  ui::TForm form(testsupport::App());
  {
    std::unique_ptr<TscScript> script =
        Start("PascalScript",
              "procedure Q(Sender: TObject; var CanClose: Boolean); begin CanClose := False; end;\n"
              "begin Form.OnCloseQuery := 'Q'; end.",
              {{"Form", &form}});
    form.Show();
    form.Close();
    EXPECT_TRUE(form.Visible());
  }
  // Destroying the script has cleared the event it had set. With no handler left to refuse, the
  // same call to Close now hides the form.
  EXPECT_FALSE(form.OnCloseQuery.Assigned());
  form.Close();
  EXPECT_FALSE(form.Visible());
}

TEST_F(ScriptWindows, DialogBoxesReturnThePressedButton) {
  std::vector<QString> asked;
  // The hooks stand in for the real boxes, so nothing waits for a user. They capture locals of
  // this test by reference, so the earlier hooks are kept here and must be put back before the
  // test returns.
  ui::TMessageDlgHook oldDlg = ui::SetMessageDlgHook(
      [&](const QString& message, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons) {
        // Records the type and the button bits as numbers: "Sure? 3 3" is mtConfirmation (3) with
        // mbYes + mbNo (1 + 2), and "Done 2 4" is mtInformation (2) with mbOK (4).
        asked.push_back(QStringLiteral("%1 %2 %3").arg(message).arg(int(type)).arg(buttons.Bits()));
        return message == QLatin1String("Sure?") ? ui::mrNo : ui::mrOk;
      });
  int queries = 0;
  ui::TInputQueryHook oldInput =
      ui::SetInputQueryHook([&](const QString&, const QString& prompt, QString& value) {
        // The first query is cancelled, so the script prints False and its variable stays "kept".
        // Later ones answer with the prompt plus " 42".
        if (++queries == 1) return false;  // cancelled
        value = prompt + QStringLiteral(" 42");
        return true;
      });
  Start("ZudivIdurev",
        "Dim v\n"
        "Print(MessageDlg(\"Sure?\", mtConfirmation, mbYes + mbNo, 0) = mrNo)\n"
        "Print(MessageDlg(\"Done\", mtInformation, mbOK, 0))\n"
        "v = \"kept\"\n"
        "Print(InputQuery(\"Title\", \"Value\", v)) : Print(v)\n"
        "Print(InputQuery(\"Title\", \"Value\", v)) : Print(v)\n"
        "Print(InputBox(\"Title\", \"Again\", \"dflt\"))",
        {});
  ui::SetMessageDlgHook(oldDlg);
  ui::SetInputQueryHook(oldInput);
  // InputBox goes through the same hook as InputQuery: its result is "Again 42", not the default
  // "dflt".
  EXPECT_EQ(output.toStdString(), "True|1|False|kept|True|Value 42|Again 42");
  EXPECT_EQ(asked, (std::vector<QString>{"Sure? 3 3", "Done 2 4"}));
}

TEST_F(ScriptWindows, MessageBoxOffersTheToAllButtons) {
  // The real box: each button the set names is there, and pressing one
  // returns its own result.
  struct Case {
    const char* name;
    const char* buttons;
    const char* press;
    int result;
  };
  // The buttons text is pasted into the script as an expression, while press is the caption looked
  // for in the box, so a row ties a constant to its caption and its result.
  const Case cases[] = {
      {"all", "mbYes + mbAll", "All", ui::mrAll},
      {"no to all", "mbNo + mbNoToAll + mbHelp", "No to All", ui::mrNoToAll},
      {"yes to all", "mbYesToAll + mbCancel", "Yes to All", ui::mrYesToAll},
  };
  for (const Case& c : cases) {
    output.clear();
    // The answer is arranged before the script starts, because MessageDlg does not return to the
    // script until the box has been closed.
    AnswerModals({[&](QWidget* box) { PressButton(box, QString::fromLatin1(c.press)); }});
    Start("PascalScript",
          QStringLiteral("begin Print(MessageDlg('Replace?', mtConfirmation, %1, 0)); end.")
              .arg(QString::fromLatin1(c.buttons)),
          {});
    EXPECT_EQ(output.toInt(), c.result) << c.name;
  }
}

TEST_F(ScriptWindows, PrintDialogKeepsThePagesWithinRange) {
  // A first page after the last is refused with a message and the dialog
  // stays; corrected, the choice reaches the script.
  AnswerModals({[](QWidget* dialog) {
                  PressButton(dialog, QStringLiteral("Pages"));
                  auto spins = dialog->findChildren<QSpinBox*>();
                  // The boxes below are taken by position, so their number is checked first:
                  // copies, first page, last page.
                  ASSERT_EQ(spins.size(), 3);
                  spins[0]->setValue(3);  // copies
                  // 8 to 2 is the wrong way round, although both pages lie within the 1 to 12 the
                  // script allows.
                  spins[1]->setValue(8);
                  spins[2]->setValue(2);
                  PressButton(dialog, QStringLiteral("OK"));
                },
                [](QWidget* warning) {
                  EXPECT_TRUE(qobject_cast<QMessageBox*>(warning));
                  PressButton(warning, QStringLiteral("OK"));
                  // With the warning closed, the print dialog is the active modal window again.
                  // Only the last page is changed, to 9, so the range becomes 8 to 9 and OK is
                  // accepted.
                  QWidget* dialog = QApplication::activeModalWidget();
                  ASSERT_TRUE(dialog);
                  dialog->findChildren<QSpinBox*>()[2]->setValue(9);
                  PressButton(dialog, QStringLiteral("OK"));
                }});
  Start(
      "PascalScript",
      "var d: TPrintDialog;\n"
      "begin d := TPrintDialog.Create(nil); d.Options := poPageNums;\n"
      "  d.MinPage := 1; d.MaxPage := 12;\n"
      "  Print(d.Execute); Print(d.PrintRange = prPageNums); Print(d.FromPage); Print(d.ToPage);\n"
      "  Print(d.Copies); d.Free; end.",
      {});
  // The copies set before the refusal are kept as well: 3 comes out although the second answer
  // never touched that box.
  EXPECT_EQ(output.toStdString(), "True|True|8|9|3");
}

TEST_F(ScriptWindows, PrinterSetupDialogAnsweredByATest) {
  // The hook receives the dialog by its base class. The cast to a reference throws if a dialog of
  // another class arrives, so a wrong dialog cannot pass unnoticed. The returned true becomes the
  // result of Execute, without which the script prints nothing.
  ui::TPrintDialogHook old = ui::SetPrintDialogHook([](ui::TCommonDialog& dialog) {
    dynamic_cast<ui::TPrinterSetupDialog&>(dialog).SetOrientation(ui::poLandscape);
    return true;
  });
  Start("JScript",
        "var d = new TPrinterSetupDialog(nil); if (d.Execute()) Print(d.Orientation); delete d;",
        {});
  ui::SetPrintDialogHook(old);
  EXPECT_EQ(output.toStdString(), "1");
}

TEST_F(ScriptWindows, FormPaintsThroughItsCanvasAndRefusesASize) {
  // OnPaint draws on the form's canvas; OnCanResize keeps the form at
  // least 150 wide and refuses heights over 300.
  ui::TForm form(testsupport::App());
  form.SetBounds(0, 0, 200, 120);
  std::unique_ptr<TscScript> script =
      Start("PascalScript",
            "procedure FormPaint(Sender: TObject);\n"
            "begin Form.Canvas.Brush.Color := clRed; Form.Canvas.Pen.Color := clRed;\n"
            "  Form.Canvas.Rectangle(10, 10, 50, 40); end;\n"
            "procedure FormCanResize(Sender: TObject; var NewWidth, NewHeight: Integer;\n"
            "  var Resize: Boolean);\n"
            "begin if NewWidth < 150 then NewWidth := 150; Resize := NewHeight <= 300; end;\n"
            "begin Form.OnPaint := 'FormPaint'; Form.OnCanResize := 'FormCanResize';\n"
            "  Print(Form.Canvas = nil); end.",
            {{"Form", &form}});
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  // Grabbing the widget makes it paint, which runs the script's OnPaint. The point (30, 25) lies
  // inside the rectangle from (10, 10) to (50, 40), and (80, 80) lies outside it.
  const QImage shot = form.Widget()->grab().toImage();
  shot.save(QDir::temp().filePath(QStringLiteral("script_form_paint.png")));
  EXPECT_EQ(shot.pixelColor(30, 25), QColor(Qt::red));
  EXPECT_NE(shot.pixelColor(80, 80), QColor(Qt::red));
  // The handler raises the width from 100 to 150 through its var parameter and accepts the height,
  // since 200 is not over 300.
  form.SetBounds(0, 0, 100, 200);
  EXPECT_EQ(form.Width(), 150);
  EXPECT_EQ(form.Height(), 200);
  // A height of 400 makes Resize False, which drops the whole change: the acceptable width of 180
  // is not taken either.
  form.SetBounds(0, 0, 180, 400);
  EXPECT_EQ(form.Width(), 150);
  EXPECT_EQ(form.Height(), 200);
  // The body of the script runs outside painting, and there the form's Canvas is nil. Drawing
  // therefore has to happen in the OnPaint procedure.
  EXPECT_EQ(output.toStdString(), "True");
}

TEST_F(ScriptWindows, ApplicationMinimizesAndRestoresItsWindows) {
  ui::TForm form(testsupport::App());
  form.SetBounds(0, 0, 200, 120);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  // No object is handed over: scripts reach Application by themselves. Restoring is done by a
  // second, separate script, so the state lies in the application and not in the script.
  Start("PascalScript", "begin Application.Minimize; end.", {});
  EXPECT_EQ(form.WindowState(), ui::wsMinimized);
  Start("PascalScript", "begin Application.Restore; end.", {});
  EXPECT_EQ(form.WindowState(), ui::wsNormal);
}

TEST_F(ScriptWindows, ListAndComboBoxesThroughTheirCustomClasses) {
  ui::TForm form(testsupport::App());
  auto* combo = new ui::TComboBox(&form);
  combo->SetParent(&form);
  combo->SetItems({QStringLiteral("wheat"), QStringLiteral("rye")});
  // A variable of the custom class can hold the real combo box, and ClassName still gives the
  // class of the object, not that of the variable.
  Start("PascalScript",
        "var c: TCustomComboBox; l: TCustomListBox;\n"
        "begin c := Combo; c.ItemIndex := 1; Print(c.ItemIndex); Print(c.DroppedDown);\n"
        "  Print(Combo is TCustomComboBox); Print(Combo.ClassName);\n"
        "  Print(Form is TScrollingWinControl); end.",
        {{"Combo", combo}, {"Form", &form}});
  EXPECT_EQ(output.toStdString(), "1|False|True|TComboBox|True");
}

TEST_F(ScriptWindows, ScrollBoxBarsScrollAndGrowItsArea) {
  ui::TForm form(testsupport::App());
  form.SetBounds(0, 0, 300, 200);
  auto* box = new ui::TScrollBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 200, 150);
  auto* edit = new ui::TEdit(&form);
  // The form is the owner, but the box is the parent, so the edit scrolls with the box's content.
  edit->SetParent(box);
  // Placed far below the 150 pixels the box shows, so that there is something to scroll.
  edit->SetBounds(10, 400, 100, 25);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  auto* area = qobject_cast<QScrollArea*>(box->Widget());
  ASSERT_NE(area, nullptr);
  Start("PascalScript",
        "var v: TControlScrollBar;\n"
        "begin v := Box.VertScrollBar; Print(v.Range); Print(v.Increment);\n"
        "  v.Increment := 20; v.Position := 100; Print(v.Position);\n"
        "  Box.HorzScrollBar.Range := 900; Print(Box.HorzScrollBar.Range);\n"
        "  Box.HorzScrollBar.Visible := False;\n"
        "  Print(Box.HorzScrollBar is TControlScrollBar); end.",
        {{"Box", box}});
  // The range follows from the edit's lower edge, 400 + 25 = 425. 8 is the step before the script
  // changes it to 20.
  EXPECT_EQ(output.toStdString(), "425|8|100|900|True");
  EXPECT_EQ(area->verticalScrollBar()->value(), 100);
  EXPECT_EQ(area->verticalScrollBar()->singleStep(), 20);
  // The set range widens the scrolled area though no control reaches it;
  // a hidden bar no longer shows.
  EXPECT_EQ(area->widget()->width(), 900);
  EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // A position past the end stops at the end.
  box->VertScrollBar()->SetPosition(10000);
  EXPECT_EQ(box->VertScrollBar()->Position(), area->verticalScrollBar()->maximum());
  // Tells a position cut to the end from a refused one, which would have stayed at 100.
  EXPECT_GT(box->VertScrollBar()->Position(), 100);
}

TEST_F(ScriptWindows, KeyEventsReachScriptProceduresAndMaySwallowAKey) {
  ui::TForm form(testsupport::App());
  form.SetBounds(0, 0, 200, 120);
  auto* edit = new ui::TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 10, 120, 25);
  // KeyPress takes its key by reference, and emptying it swallows the character. KeyDown prints
  // for Return alone, so the letters show up once each.
  std::unique_ptr<TscScript> script =
      Start("PascalScript",
            "procedure KeyDown(Sender: TObject; var Key: Word; Shift: Integer);\n"
            "begin if Key = VK_RETURN then Print('return'); end;\n"
            "procedure KeyPress(Sender: TObject; var Key: Char);\n"
            "begin Print(Key); if Key = 'x' then Key := ''; end;\n"
            "begin Edit.OnKeyDown := 'KeyDown'; Edit.OnKeyPress := 'KeyPress'; end.",
            {{"Edit", edit}});
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  edit->SetFocus();
  QTest::keyClicks(edit->Widget(), QStringLiteral("axb"));
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  // Return passes through both handlers, first as a key and then as the character "\r".
  EXPECT_EQ(output.toStdString(), "a|x|b|return|\r");
  // The "x" was reported to the script but never reached the text.
  EXPECT_EQ(edit->Text().toStdString(), "ab");
}

TEST_F(ScriptWindows, ColourDialogFromAScript) {
  // The hook replaces the red the script chose with lime, so True shows that the answer came back
  // through the dialog's Color.
  ui::TColorDialogHook old = ui::SetColorDialogHook([](ui::TColorDialog& dialog) {
    dialog.SetColor(gfx::clLime);
    return true;
  });
  Start("JScript",
        "var d = new TColorDialog(nil); d.Color = clRed;\n"
        "if (d.Execute()) Print(d.Color == clLime); delete d;",
        {});
  ui::SetColorDialogHook(old);
  EXPECT_EQ(output.toStdString(), "True");
}

}  // namespace
