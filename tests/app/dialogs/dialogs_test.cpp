// The application's small windows, each made from its window description:
// texts, look and layout, the keys and buttons that end them, the progress
// window's stages and its failure display (which keeps the windows
// painting), and the contact dialog's links opened through the desktop.
// Each dialog is saved as a picture under dialogs/ of the test folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/dialogs/formeditname.h"
#include "app/dialogs/formkontakt.h"
#include "app/dialogs/infoform.h"
#include "app/dialogs/progresform.h"
#include "app/dialogs/pytform.h"
#include "localisation/langclient.h"
#include "localisation/langcontrols.h"
#include "localisation/langengine.h"
#include "platform/shell/shell.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/stdctrls.h"

using namespace app;

namespace {

// A TColor for comparing with a form's Color; ExpectSharedLook repeats the same three components
// as a QColor for comparing pixels.
constexpr gfx::TColor kDialogColor = gfx::RGB(204, 231, 248);

// The application object with the program's windows in their order of
// creation (the main window stands in as a plain form).
class DialogsEnvironment : public ::testing::Environment {
 public:
  // Creates one application and one set of windows for the whole run. The tests share these
  // windows, so a test that changes a size, a time or a language source puts it back before it
  // ends.
  void SetUp() override {
    // Static because a Qt application keeps referring to argc and argv after its constructor
    // returns, and App outlives this method.
    static int argc = 1;
    static char name[] = "dialogs_tests";
    static char* argv[] = {name, nullptr};
    // Set before the first CreateForm, since the windows are made from the descriptions in this
    // folder. The folder is found through KORVI_SOURCE_DIR, which the test run must provide.
    qputenv(
        "KORVI_FORMS_DIR",
        QDir(qEnvironmentVariable("KORVI_SOURCE_DIR")).filePath("resources/forms").toLocal8Bit());
    App = std::make_unique<ui::TApplication>(argc, argv);
    // Error boxes are collected rather than shown, so none can halt the run. NoErrorBoxes checks
    // the list at the end.
    ui::SetErrorBoxHook([this](const QString&, const QString& m) { Errors << m; });
    localisation::RegisterLangKitClasses();
    // Created and shown before the dialogs. Its bounds matter: the message test measures the
    // centring of its dialog against them, and the failure test needs a visible window to repaint.
    Main = App->CreateForm<ui::TForm>();
    Main->SetBounds(100, 50, 1000, 700);
    Main->Show();
    EditName = App->CreateForm<TFormEditName>();
    Progres = App->CreateForm<TProgresForm>();
    Pyt = App->CreateForm<TPytForm>();
    Info = App->CreateForm<TInfoForm>();
    Kontakt = App->CreateForm<TFormKontakt>();
  }
  void TearDown() override {
    // The hook captures this environment, so it is taken away before the application goes and
    // before the test framework deletes the environment.
    ui::SetErrorBoxHook(nullptr);
    App.reset();
  }
  std::unique_ptr<ui::TApplication> App;
  // Plain pointers, filled by SetUp and usable only until TearDown; nothing here deletes through
  // them.
  ui::TForm* Main = nullptr;
  TFormEditName* EditName = nullptr;
  TProgresForm* Progres = nullptr;
  TPytForm* Pyt = nullptr;
  TInfoForm* Info = nullptr;
  TFormKontakt* Kontakt = nullptr;
  QStringList Errors;
};

// The test framework takes ownership of the environment once it is registered, so it is not
// deleted here. Env must be defined before Registered, because variables in one source file are
// initialised in the order of their definitions.
DialogsEnvironment* Env = new DialogsEnvironment;
const auto* const Registered = ::testing::AddGlobalTestEnvironment(Env);

// Runs `step` once the modal loop of the next ShowModal is running.
void WhenModal(std::function<void()> step) {
  // A zero timer fires only when an event loop runs, here the nested loop of the blocking dialog
  // call. So WhenModal comes before that call, and the step has to end the dialog itself, by key,
  // click or modal result, or the call would not return.
  QTimer::singleShot(0, [step = std::move(step)] { ui::SafeCall(step); });
}

// Renders the form into an image, saves it below the current folder and hands it back so that the
// caller can test single pixels.
QImage Picture(ui::TCustomForm* form, const QString& name) {
  QDir().mkpath(QStringLiteral("dialogs"));
  const QImage image = form->Widget()->grab().toImage();
  image.save(QStringLiteral("dialogs/%1.png").arg(name));
  return image;
}

// The shared look: no caption bar, the light blue ground, Tahoma 19 px, a
// maroon frame along the edges.
void ExpectSharedLook(ui::TCustomForm* form, const QString& name) {
  // The form is drawn as it stands at the moment of the call, so the tests call this while the
  // window is shown, usually from a WhenModal step.
  EXPECT_EQ(form->BorderStyle(), ui::bsNone) << name.toStdString();
  EXPECT_EQ(form->Color(), kDialogColor) << name.toStdString();
  EXPECT_EQ(form->Font()->Name(), QStringLiteral("Tahoma"));
  EXPECT_EQ(form->Font()->Height(), -19);
  const QImage image = Picture(form, name);
  ASSERT_FALSE(image.isNull());
  bool framed = false;
  // Looks along the middle row at columns 0 to 3. One maroon pixel is enough, so the frame may
  // start a little inside the edge and have any thickness.
  for (int x = 0; x < 4; ++x)
    framed = framed || image.pixelColor(x, image.height() / 2) == QColor(128, 0, 0);
  EXPECT_TRUE(framed) << name.toStdString();
  // A point near the lower left corner, inside the frame and clear of the controls. In a picture
  // 134 pixels high it lies at row 128.
  const QColor ground = image.pixelColor(5, image.height() - 6);
  EXPECT_EQ(ground, QColor(204, 231, 248)) << name.toStdString();
}

// Records what the desktop would open.
struct ShellRecorder {
  // Addresses in the order they were requested. A test clears the list before each click to see
  // what that click alone opened.
  std::vector<QString> Opened;
  // The hook captures this object, so the recorder has to stay where it was built. The destructor
  // removes the hook, which limits the recording to the scope of the test.
  ShellRecorder() {
    shell::SetShellOpenHook([this](const shell::TShellOpenRequest& r) {
      Opened.push_back(r.Url.toString());
      return true;
    });
  }
  ~ShellRecorder() { shell::SetShellOpenHook(nullptr); }
};

// ------------------------------------------------------------ name entry --

TEST(NameEntry, LayoutAndTexts) {
  TFormEditName* f = Env->EditName;
  EXPECT_EQ(f->ClientWidth(), 410);
  EXPECT_EQ(f->ClientHeight(), 134);
  EXPECT_TRUE(f->KeyPreview());
  // The form keeps the position it is given, which the next test relies on when it places the
  // window and expects it there afterwards.
  EXPECT_EQ(f->Position(), ui::poDesigned);
  EXPECT_EQ(f->Label1->Caption(), QStringLiteral("Enter new name:"));
  EXPECT_EQ(f->Edit1->Width(), 361);
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
  EXPECT_EQ(f->BitBtn1->ModalResult(), ui::mrOk);
  EXPECT_EQ(f->BitBtn1->Caption(), QStringLiteral("OK"));
  EXPECT_EQ(f->BitBtn2->ModalResult(), ui::mrCancel);
  EXPECT_EQ(f->BitBtn2->Caption(), QStringLiteral("Cancel"));
}

// Follows one complete entry: the caller places the window, EditName blocks in its modal loop, and
// the step types and confirms from inside that loop.
TEST(NameEntry, EnterInTheEditBoxConfirmsTheTypedName) {
  TFormEditName* f = Env->EditName;
  f->SetBounds(300, 200, f->Width(), f->Height());  // placed by its caller
  String name = QStringLiteral("Sample 1");
  WhenModal([f] {
    // The edit box has the focus (once the desktop activated the window)
    // and its text is selected.
    EXPECT_TRUE(QTest::qWaitFor([f] { return f->Edit1->Focused(); }, 60000));
    // "Sample 1" has 8 characters, so a selection of 8 means the whole old name. The 60000 ms are
    // only an upper limit; the wait ends as soon as the condition holds.
    EXPECT_TRUE(QTest::qWaitFor([f] { return f->Edit1->SelLength() == 8; }, 60000));
    auto* edit = f->Edit1->Widget();
    // The old name is selected, so typing replaces it.
    QTest::keyClicks(edit, QStringLiteral("Wheat, field 3"));
    ExpectSharedLook(f, QStringLiteral("name-entry"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  // Blocks until the step above presses Return. True means confirmed, and only then is the new
  // text expected in name.
  EXPECT_TRUE(f->EditName(name, OpisMaxLength));
  EXPECT_EQ(name, QStringLiteral("Wheat, field 3"));
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(f->Left(), 300);
  EXPECT_EQ(f->Top(), 200);
}

// Three ways out on one form: Escape, the Cancel button, and OK with nothing typed. The first two
// must return false and drop the typed text; the third returns true with the name unchanged.
TEST(NameEntry, EscapeAndCancelLeaveTheNameAlone) {
  TFormEditName* f = Env->EditName;
  String name = QStringLiteral("Probe north");
  WhenModal([f] {
    QTest::keyClicks(f->Edit1->Widget(), QStringLiteral("changed"));
    QTest::keyClick(f->Edit1->Widget(), Qt::Key_Escape);
  });
  EXPECT_FALSE(f->EditName(name, NazwaLongMaxLength));
  EXPECT_EQ(name, QStringLiteral("Probe north"));

  WhenModal([f] {
    QTest::keyClicks(f->Edit1->Widget(), QStringLiteral("changed"));
    QTest::mouseClick(f->BitBtn2->Widget(), Qt::LeftButton);
  });
  EXPECT_FALSE(f->EditName(name, NazwaLongMaxLength));
  EXPECT_EQ(name, QStringLiteral("Probe north"));

  // Confirming without typing still counts as a confirmation, so the result says which button
  // ended the dialog, not whether the name changed.
  WhenModal([f] { QTest::mouseClick(f->BitBtn1->Widget(), Qt::LeftButton); });
  EXPECT_TRUE(f->EditName(name, NazwaLongMaxLength));
  EXPECT_EQ(name, QStringLiteral("Probe north"));
}

TEST(NameEntry, TheNameIsLimitedToWhatTheColumnHolds) {
  TFormEditName* f = Env->EditName;
  // Typed past the limit of the user's name of a probe (50 characters).
  String name;
  WhenModal([f] {
    // Ten characters more than the limit. The surplus must be dropped while the first 50 are kept.
    QTest::keyClicks(f->Edit1->Widget(), QString(60, QLatin1Char('x')));
    // Key_Enter is the key of the numeric pad; the other tests press Key_Return, so both keys are
    // covered.
    QTest::keyClick(f->Edit1->Widget(), Qt::Key_Enter);
  });
  ASSERT_TRUE(f->EditName(name, NazwaLongMaxLength));
  EXPECT_EQ(name, QString(NazwaLongMaxLength, QLatin1Char('x')));

  // A sample name keeps up to 250; a longer stored text is cut to it.
  name = QString(300, QLatin1Char('y'));
  // Nothing is typed here, so the cut from 300 to 250 characters has to come from loading the text
  // into the edit box, not from refusing keys.
  WhenModal([f] { QTest::keyClick(f->Edit1->Widget(), Qt::Key_Return); });
  ASSERT_TRUE(f->EditName(name, OpisMaxLength));
  EXPECT_EQ(name.size(), OpisMaxLength);
}

// -------------------------------------------------------------- question --

TEST(Question, EachNumberShowsItsQuestionOnTwoLines) {
  TPytForm* f = Env->Pyt;
  EXPECT_EQ(f->ClientWidth(), 376);
  EXPECT_EQ(f->ClientHeight(), 132);
  EXPECT_EQ(f->Label1->Caption(), QStringLiteral("Deleting records.\r\nAre you sure?"));
  EXPECT_EQ(f->Label2->Caption(),
            QStringLiteral("Deleting an object and its records.\r\nAre you sure?"));
  EXPECT_EQ(f->Label1->Alignment(), ui::taCenter);
  // Both questions occupy the same rectangle, so at most one of them may be shown at a time.
  EXPECT_EQ(f->Label1->BoundsRect(), f->Label2->BoundsRect());
  // Cancel answers both Enter and Escape, so a hasty key press cannot confirm a deletion.
  EXPECT_TRUE(f->BitBtn2->Default());
  EXPECT_TRUE(f->BitBtn2->Cancel());
  EXPECT_FALSE(f->BitBtn1->Default());

  struct Case {
    int Number;
    bool First, Second;
  };
  // Numbers 1 and 2 each select one label. The numbers just outside, 0 and 3, must show neither
  // instead of falling back to one of them.
  for (const Case c :
       {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}, Case{3, false, false}}) {
    // Set before ShowModal, because the number decides which label is visible when the window
    // opens.
    f->NumerKomunikatu = c.Number;
    WhenModal([f, c] {
      EXPECT_EQ(f->Label1->Showing(), c.First) << c.Number;
      EXPECT_EQ(f->Label2->Showing(), c.Second) << c.Number;
      ExpectSharedLook(f, QStringLiteral("question-%1").arg(c.Number));
      // Ends the modal loop without pressing a button, so the loop can go on to the next number.
      f->SetModalResult(ui::mrCancel);
    });
    f->ShowModal();
  }
}

TEST(Question, EnterAndEscapeCancelOnlyOkConfirms) {
  TPytForm* f = Env->Pyt;
  f->NumerKomunikatu = 1;
  // Enter as the dialog opens, Enter with OK pressed in but not released
  // elsewhere: the default button is Cancel.
  WhenModal([f] { QTest::keyClick(f->Widget(), Qt::Key_Return); });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  WhenModal([f] { QTest::keyClick(f->Widget(), Qt::Key_Escape); });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  WhenModal([f] { QTest::mouseClick(f->BitBtn1->Widget(), Qt::LeftButton); });
  EXPECT_EQ(f->ShowModal(), ui::mrOk);
  // Space presses the button that receives it, which makes OK reachable from the keyboard, but
  // only deliberately.
  WhenModal([f] { QTest::keyClick(f->BitBtn1->Widget(), Qt::Key_Space); });
  EXPECT_EQ(f->ShowModal(), ui::mrOk);
}

// --------------------------------------------------------------- message --

TEST(Message, ShowsTheGivenTextUntilOk) {
  TInfoForm* f = Env->Info;
  EXPECT_EQ(f->ClientWidth(), 341);
  EXPECT_EQ(f->ClientHeight(), 172);
  const String text = QStringLiteral("Open Office Calc  not installed");
  WhenModal([f, text] {
    EXPECT_EQ(f->Label2->Caption(), text);
    EXPECT_TRUE(f->Label2->Showing());
    // Centred on the main window.
    const QRect main = Env->Main->Widget()->geometry();
    // The tolerance of 1 absorbs rounding. For a main window spanning 100 to 1099, QRect::center
    // gives 599 although the exact middle is 600, and half of the odd width 341 loses half a
    // pixel.
    EXPECT_NEAR(f->Left() + f->Width() / 2, main.center().x(), 1);
    EXPECT_NEAR(f->Top() + f->Height() / 2, main.center().y(), 1);
    ExpectSharedLook(f, QStringLiteral("message"));
    QTest::mouseClick(f->BitBtn1->Widget(), Qt::LeftButton);
  });
  f->DlgShow(text);
  EXPECT_FALSE(f->Visible());

  // A text is shown as it stands ('&' included); Enter closes.
  WhenModal([f] {
    // In a caption '&' normally marks the access key and disappears from the display, so the
    // displayed text is compared here, not the caption.
    EXPECT_EQ(f->Label2->DisplayText(), QStringLiteral("Salt & pepper"));
    QTest::keyClick(f->Widget(), Qt::Key_Return);
  });
  f->DlgShow(QStringLiteral("Salt & pepper"));
  EXPECT_FALSE(f->Visible());
}

TEST(Message, TheMessageGrowsWithTheWindow) {
  TInfoForm* f = Env->Info;
  const int w = f->Label2->Width(), h = f->Label2->Height();
  const int buttonTop = f->BitBtn1->Top();
  // 100 wider and 80 higher than the designed 341 by 172. The label must take up both differences,
  // while the button keeps its distance from the bottom edge and so moves down by 80.
  f->SetBounds(f->Left(), f->Top(), 441, 252);
  EXPECT_EQ(f->Label2->Width(), w + 100);
  EXPECT_EQ(f->Label2->Height(), h + 80);
  EXPECT_EQ(f->BitBtn1->Top(), buttonTop + 80);
  // The window is shared, and its designed size is expected by other tests.
  f->SetBounds(f->Left(), f->Top(), 341, 172);
}

// -------------------------------------------------------------- progress --

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int Paints = 0;
  // Returning false passes the event on, so the watched widget still paints itself; the filter
  // only counts.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

TEST(Progress, LayoutAndTheSearchStage) {
  TProgresForm* f = Env->Progres;
  EXPECT_EQ(f->ClientWidth(), 413);
  EXPECT_EQ(f->ClientHeight(), 156);
  EXPECT_EQ(f->FormStyle(), ui::fsStayOnTop);
  // The designed value. The failure test shortens it and sets it back, so this check holds in
  // either order.
  EXPECT_EQ(f->FailureDisplayTime, 2000);
  struct Expected {
    ui::TLabel* Label;
    const char* Text;
  };
  // All four stage texts lie in one place, so showing a stage means showing its label and hiding
  // the others.
  for (const Expected& e :
       {Expected{f->LabSearch, "Searching"}, Expected{f->LabNodevice, "Device not connected"},
        Expected{f->LabImport, "Importing data"}, Expected{f->LabError, "Import error"}}) {
    EXPECT_EQ(e.Label->Caption(), QString::fromLatin1(e.Text));
    EXPECT_EQ(e.Label->BoundsRect(), f->LabSearch->BoundsRect());
    EXPECT_EQ(e.Label->Width(), 397);
    EXPECT_EQ(e.Label->Height(), 23);
    EXPECT_EQ(e.Label->Alignment(), ui::taCenter);
  }
  EXPECT_EQ(f->ProgressBar1->Min(), 0);
  EXPECT_EQ(f->ProgressBar1->Max(), 100);

  // Leaves the traces of an earlier failed import, a bar at 60 and the error text, to prove that
  // StartSearch resets both: position 0 and only LabSearch showing.
  f->SetProgress(60);
  f->ShowStatus(f->LabError);
  f->StartSearch();
  EXPECT_TRUE(f->Visible());
  // Not modal, because the caller goes on working while the window reports its stage.
  EXPECT_FALSE(f->Modal());
  EXPECT_TRUE(f->LabSearch->Showing());
  for (ui::TLabel* l : {f->LabNodevice, f->LabImport, f->LabError, f->LabelFTDI})
    EXPECT_FALSE(l->Showing());
  EXPECT_EQ(f->ProgressBar1->Position(), 0);
  ExpectSharedLook(f, QStringLiteral("progress-searching"));

  f->ShowStatus(f->LabImport);
  f->SetProgress(40);
  EXPECT_TRUE(f->LabImport->Showing());
  EXPECT_FALSE(f->LabSearch->Showing());
  Picture(f, QStringLiteral("progress-importing"));
  f->ShowStatus(f->LabelFTDI);  // never shown
  EXPECT_FALSE(f->LabelFTDI->Showing());
  f->Hide();
}

// ShowFailure blocks its caller for the display time but must keep the message loop running. The
// ticker proves that timers are served, and the two paint counters prove that this window and the
// main one are repainted.
TEST(Progress, FailureStaysForItsTimeWhileTheWindowsKeepPainting) {
  TProgresForm* f = Env->Progres;
  // Shortened from 2000 ms to keep the test quick, yet long enough for several 20 ms ticks.
  f->FailureDisplayTime = 300;
  f->StartSearch();
  PaintCounter paints, mainPaints;
  f->LabError->Widget()->installEventFilter(&paints);
  Env->Main->Widget()->installEventFilter(&mainPaints);
  // Something else the message loop must keep serving meanwhile.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    // Asks for the repaint on the second tick, when ShowFailure is already waiting, so the main
    // window's paint can only be served by that wait.
    if (++ticks == 2) Env->Main->Invalidate();  // the main window must repaint too
    EXPECT_TRUE(f->LabError->Showing());
    EXPECT_TRUE(f->Visible());
  });
  ticker.start(20);

  QElapsedTimer clock;
  clock.start();
  // Returns only after the display time has passed and the window is hidden; the clock is read
  // directly afterwards.
  f->ShowFailure(f->LabError);
  const qint64 elapsed = clock.elapsed();
  ticker.stop();
  f->LabError->Widget()->removeEventFilter(&paints);
  Env->Main->Widget()->removeEventFilter(&mainPaints);

  EXPECT_GE(elapsed, 300);  // however busy the machine, never shorter
  // 300 ms leave room for about 15 ticks of 20 ms. Only two are required, so a busy machine does
  // not fail the test.
  EXPECT_GE(ticks, 2);
  EXPECT_GE(paints.Paints, 1);
  EXPECT_GE(mainPaints.Paints, 1);
  EXPECT_FALSE(f->Visible());
  // Visible is the label's own setting, apart from the hidden window: the search text must not
  // come back once the failure has been shown.
  EXPECT_FALSE(f->LabSearch->Visible());
  f->FailureDisplayTime = 2000;
}

TEST(Progress, AWaitOfNothingReturnsAtOnce) {
  // A message waiting already: a wait of nothing returns before serving it.
  bool served = false;
  QObject context;
  // The timer is tied to context, which is destroyed before served because it was declared later.
  // The call still pending at the end of the test is dropped with it and cannot write to a
  // variable that is gone.
  QTimer::singleShot(0, &context, [&served] { served = true; });
  WaitProcessingMessages(0);
  // A negative time counts as nothing to wait for, just like zero.
  WaitProcessingMessages(-5);
  EXPECT_FALSE(served);
}

// --------------------------------------------------------------- contact --

class Contact : public ::testing::Test {
 protected:
  void SetUp() override { f = Env->Kontakt; }
  void TearDown() override {
    f->Hide();
    // Takes away the language source given by ShowIn, since the form lives on after the fixture.
    f->ActLangNbr = nullptr;
  }
  // Hides the form first, so that Show opens it anew and the new language number takes effect even
  // if the form was already visible.
  void ShowIn(int language) {
    f->Hide();
    f->ActLangNbr = [language] { return language; };
    f->Show();
  }
  // The logo seen at the logos' place.
  QWidget* VisibleLogo() const {
    // The offset (110, 28) is the middle of a 220 by 56 logo. All logos share one rectangle, and
    // childAt skips hidden children, so it returns the logo really seen there, or null if there is
    // none.
    return f->Widget()->childAt(f->imgEN->Left() + 110, f->imgEN->Top() + 28);
  }
  TFormKontakt* f = nullptr;
};

TEST_F(Contact, LookAndLayout) {
  EXPECT_EQ(f->ClientWidth(), 347);
  EXPECT_EQ(f->ClientHeight(), 362);
  EXPECT_EQ(f->BorderStyle(), ui::bsNone);
  EXPECT_EQ(f->Color(), gfx::RGB(225, 241, 251));
  EXPECT_EQ(f->Font()->Name(), QStringLiteral("Tahoma"));
  EXPECT_EQ(f->Font()->Height(), -16);
  EXPECT_TRUE(f->Font()->Style().Contains(gfx::fsBold));
  EXPECT_EQ(f->Shape1->Pen()->Color(), gfx::RGB(128, 64, 64));
  for (ui::TImage* logo : {f->imgEN, f->imgPL, f->imgDE, f->imgFR, f->imgES, f->imgRU}) {
    EXPECT_EQ(logo->Width(), 220);
    EXPECT_EQ(logo->Height(), 56);
    EXPECT_EQ(logo->BoundsRect(), f->imgEN->BoundsRect());
    EXPECT_EQ(logo->Picture()->Width(), 220);
  }
  // Two line breaks make three lines for the international address, and one makes two lines for
  // the national address.
  EXPECT_EQ(f->LabelINT->Caption().count(QStringLiteral("\r\n")), 2);
  EXPECT_EQ(f->LabelPL->Caption().count(QStringLiteral("\r\n")), 1);
  for (ui::TControl* link :
       std::initializer_list<ui::TControl*>{f->Label3int, f->Label3pl, f->Image3, f->Label4,
                                            f->Image6, f->Image1, f->Image4, f->Image5, f->Image8})
    EXPECT_EQ(link->Cursor(), ui::crHandPoint) << link->Name().toStdString();
  // The telephone picture is no link, so it keeps the ordinary pointer.
  EXPECT_EQ(f->Image7->Cursor(), ui::crDefault);
  EXPECT_EQ(f->BitBtn1->ModalResult(), ui::mrOk);
}

TEST_F(Contact, PolishReadersGetTheNationalAddress) {
  ShowIn(1);
  EXPECT_EQ(VisibleLogo(), f->imgPL->Widget());
  for (ui::TLabel* l : {f->LabelPL, f->LabelPLtel, f->Label3pl}) EXPECT_TRUE(l->Showing());
  for (ui::TLabel* l : {f->LabelINT, f->LabelINTtel, f->Label3int}) EXPECT_FALSE(l->Showing());
  Picture(f, QStringLiteral("contact-pl"));
}

TEST_F(Contact, OtherLanguagesGetTheInternationalAddressAndTheirLogo) {
  // The position in this array is the language number: 0 gives imgEN, 3 gives imgFR. The order
  // must therefore match the numbers returned by ActLangNbr.
  ui::TImage* const logos[] = {f->imgEN, f->imgPL, f->imgDE, f->imgFR, f->imgES, f->imgRU};
  // Number 1 is left out because it gets the national address, which the test above covers.
  for (int language : {0, 2, 3, 4, 5}) {
    ShowIn(language);
    EXPECT_EQ(VisibleLogo(), logos[language]->Widget()) << language;
    for (ui::TLabel* l : {f->LabelINT, f->LabelINTtel, f->Label3int}) EXPECT_TRUE(l->Showing());
    for (ui::TLabel* l : {f->LabelPL, f->LabelPLtel, f->Label3pl}) EXPECT_FALSE(l->Showing());
  }
  ShowIn(3);
  Picture(f, QStringLiteral("contact-fr"));
}

TEST_F(Contact, EachLinkOpensItsAddressThroughTheDesktop) {
  ShellRecorder shell;
  // The web site depends on the language, so the number here and the one passed to WebSiteAddress
  // in the table have to agree.
  ShowIn(4);
  struct Link {
    ui::TControl* Control;
    QString Address;
  };
  const Link links[] = {
      {f->Label3int, TFormKontakt::WebSiteAddress(4)},
      {f->Image3, TFormKontakt::WebSiteAddress(4)},
      {f->Label4, TFormKontakt::SalesMailAddress()},
      {f->Image6, TFormKontakt::SalesMailAddress()},
      {f->Image1, TFormKontakt::PhotoPageAddress()},
      {f->Image4, TFormKontakt::SocialPageAddress()},
      {f->Image5, TFormKontakt::BusinessPageAddress()},
      {f->Image8, TFormKontakt::VideoChannelAddress()},
  };
  for (const Link& l : links) {
    shell.Opened.clear();
    QTest::mouseClick(l.Control->Widget(), Qt::LeftButton);
    // Stops the test if nothing was opened, because the next line reads the first entry. More than
    // one opening for a single click is a failure too.
    ASSERT_EQ(shell.Opened.size(), 1u) << l.Control->Name().toStdString();
    EXPECT_EQ(shell.Opened[0], l.Address) << l.Control->Name().toStdString();
  }
  EXPECT_TRUE(TFormKontakt::SalesMailAddress().startsWith(QStringLiteral("mailto:")));

  // The telephone icon and a right click do nothing.
  shell.Opened.clear();
  QTest::mouseClick(f->Image7->Widget(), Qt::LeftButton);
  QTest::mouseClick(f->Label4->Widget(), Qt::RightButton);
  EXPECT_TRUE(shell.Opened.empty());

  // The national form of the web site for Polish readers.
  ShowIn(1);
  // Clicked only after the switch to language 1, because this label is hidden in the other
  // languages.
  QTest::mouseClick(f->Label3pl->Widget(), Qt::LeftButton);
  ASSERT_EQ(shell.Opened.size(), 1u);
  EXPECT_EQ(shell.Opened[0], TFormKontakt::WebSiteAddress(1));
}

TEST_F(Contact, OneWebSitePerLanguageNumberAndNoneOutside) {
  QStringList sites;
  // Six numbers must still give six entries once duplicates are removed, so each language has its
  // own site; the check for an empty string rules out a language without one.
  for (int n = 0; n <= 5; ++n) sites << TFormKontakt::WebSiteAddress(n);
  sites.removeDuplicates();
  EXPECT_EQ(sites.size(), 6);
  EXPECT_FALSE(sites.contains(QString()));
  ShellRecorder shell;
  ShowIn(6);
  // The handler is called directly with 6, one past the last language, and must open nothing at
  // all.
  f->Label3intClick(f->Label3int);
  EXPECT_TRUE(shell.Opened.empty());
  EXPECT_TRUE(TFormKontakt::WebSiteAddress(-1).isEmpty());
}

// ---------------------------------------------------------- localisation --

TEST(Dialogs, TranslatedWindowsRecordTheirTextsWhenTheirClientMeetsTheEngine) {
  localisation::TLangKitEngine engine(nullptr);
  struct Window {
    ui::TCustomForm* Form;
    localisation::TLangKitClient* Client;
    ui::TLabel* Label;
  };
  const Window windows[] = {
      {Env->EditName, Env->EditName->LangKitClient1, Env->EditName->Label1},
      {Env->Pyt, Env->Pyt->LangKitClient1, Env->Pyt->Label2},
      {Env->Progres, Env->Progres->LangKitClient1, Env->Progres->LabNodevice},
  };
  for (const Window& w : windows) {
    ASSERT_NE(w.Client, nullptr) << w.Form->Name().toStdString();
    EXPECT_EQ(w.Client->Owner(), w.Form);
    const String design = w.Label->Caption();
    // Meeting the engine makes the client record the window's texts. The caption is noted before
    // and compared afterwards, because the recording must not alter what is displayed.
    w.Client->SetLangKitEngine(&engine);
    EXPECT_TRUE(w.Client->DesignTextsRecorded()) << w.Form->Name().toStdString();
    EXPECT_GT(w.Client->DesignStruct.Count(), 0);
    EXPECT_EQ(w.Label->Caption(), design);  // the design language is current
    // The engine is local to this test while the clients live as long as their windows, so each
    // one is detached before the engine is destroyed.
    w.Client->SetLangKitEngine(nullptr);
  }
}

// Placed last because tests run in the order of their definition by default, so the list then
// holds the error boxes of all the tests before it.
TEST(Dialogs, NoErrorBoxes) {
  EXPECT_TRUE(Env->Errors.isEmpty()) << Env->Errors.join('\n').toStdString();
}

}  // namespace
