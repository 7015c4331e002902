// The window-message layer: Qt events reach controls as messages through a
// replaceable window procedure; messages sent and posted in code; and the
// description format's lists, collections and component references.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Exercises the path from Qt events, and from messages sent in code, through a control's window
// procedure, then the reading of window descriptions, and last the titles and results of boxes and
// modal forms. TBand and TScale exist for the description test, where the loader fills their
// published properties. Each test gets a new form and an emptied error list. Whatever is posted or
// queued runs only once a message loop runs, so the tests with modal windows queue their click,
// key or close before the call that blocks.
class TBand : public rtl::TCollectionItem {
  RTL_CLASS(TBand)
 public:
  using rtl::TCollectionItem::TCollectionItem;
  String FTitle;
  int FLow = 0;
};
RTL_CLASS_INFO(TBand, rtl::TCollectionItem)
void TBand::DescribeClass(rtl::TClassBuilder<TBand>& c) {
  c.Property("Title", &TBand::FTitle);
  c.Property("Low", &TBand::FLow);
}

// A component with a string list, a collection and a reference to another.
class TScale : public rtl::TComponent {
  RTL_CLASS(TScale)
 public:
  // The collection is told its item class here, which is why its items can be cast to TBand later.
  explicit TScale(rtl::TComponent* owner) : rtl::TComponent(owner), FBands(TBand::StaticClass()) {}
  // Hands out the component's own list, changeable even through a const component; the caller must
  // not free it. The setter assigns into that same list, so the pointer passed in is not kept.
  rtl::TStringList* Lines() const { return const_cast<rtl::TStringList*>(&FLines); }
  void SetLines(rtl::TStringList* v) { FLines.Assign(v); }
  rtl::TCollection* Bands() const { return const_cast<rtl::TCollection*>(&FBands); }
  void SetBands(rtl::TCollection* v) { FBands.Assign(v); }
  // Only refers to a control and does not own it; null until the description or code sets it.
  TControl* FTarget = nullptr;
  double FFactor = 0;

 private:
  rtl::TStringList FLines;
  rtl::TCollection FBands;
};
RTL_CLASS_INFO(TScale, rtl::TComponent)
void TScale::DescribeClass(rtl::TClassBuilder<TScale>& c) {
  c.Property("Bands", &TScale::Bands, &TScale::SetBands);
  c.Property("Factor", &TScale::FFactor);
  c.Property("Lines", &TScale::Lines, &TScale::SetLines);
  c.Property("Target", &TScale::FTarget);
}

class Messages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::App();
    // The loader finds TScale by the class name in the text, so it must be registered before a
    // description naming it is read. Once for the whole suite is enough.
    rtl::RegisterClass(TScale::StaticClass());
  }
  void SetUp() override {
    // The list of errors is shared between tests, so what an earlier one left must go.
    uitest::Errors().clear();
    Form = std::make_unique<TForm>(uitest::App());
    Form->SetBounds(0, 0, 300, 200);
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(Messages, WindowProcSeesQtEventsAndMaySwallowThem) {
  auto* button = new TButton(Form.get());
  button->SetParent(Form.get());
  button->SetBounds(10, 10, 80, 25);
  int clicks = 0;
  button->OnClick = [&](rtl::TObject*) { ++clicks; };
  std::vector<unsigned> seen;
  bool swallow = false;
  // Kept so the replacement can pass messages on; without the call to it the button would not
  // react to its own clicks.
  TWndMethod old = button->WindowProc();
  button->SetWindowProc([&](TMessage& m) {
    seen.push_back(m.Msg);
    // The message is recorded before this return, so a swallowed click still shows up in the list
    // of seen messages.
    if (swallow && (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONUP)) return;
    old(m);
  });
  Form->Show();
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_LBUTTONDOWN), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_LBUTTONUP), seen.end());

  swallow = true;  // the button never hears of the click
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(clicks, 1);

  seen.clear();
  button->SetWidth(120);
  QTest::qWait(0);
  // Resizes the Qt widget directly, going round SetWidth. The control has to hear of it and take
  // over the width of 130.
  button->Widget()->resize(130, 25);  // a size change from Qt's side
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_SIZE), seen.end());
  EXPECT_EQ(button->Width(), 130);

  // swallow is still true, so the next click can be counted only because the replacement is gone.
  button->SetWindowProc(nullptr);  // back to the control's own procedure
  QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(clicks, 2);
}

TEST_F(Messages, SentAndPostedMessages) {
  auto* label = new TLabel(Form.get());
  label->SetParent(Form.get());
  String text = QStringLiteral("Temperature");
  // The message carries the address of a String, which must stay alive during the call. Perform
  // returns the message's result, here 1.
  EXPECT_EQ(label->Perform(WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(&text)), 1);
  EXPECT_EQ(label->Caption(), QStringLiteral("Temperature"));
  String back;
  // The result is the length of the text: 11 characters in Temperature.
  EXPECT_EQ(label->Perform(WM_GETTEXT, 0, reinterpret_cast<std::intptr_t>(&back)), 11);
  EXPECT_EQ(back, QStringLiteral("Temperature"));

  std::vector<std::intptr_t> user;
  TWndMethod old = label->WindowProc();
  label->SetWindowProc([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      user.push_back(m.WParam);
      // What the procedure leaves in Result is what Perform returns to the sender.
      m.Result = 42;
      return;
    }
    old(m);
  });
  // Sent, so handled before Perform returns: the list already holds 7 when 8 and 9 are posted.
  EXPECT_EQ(label->Perform(WM_USER + 1, 7), 42);
  label->PostMessage(WM_USER + 1, 8);
  label->PostMessage(WM_USER + 1, 9);
  EXPECT_EQ(user.size(), 1u);  // not yet: posted messages wait for the loop
  uitest::App()->ProcessMessages();
  EXPECT_EQ(user, (std::vector<std::intptr_t>{7, 8, 9}));

  // A message posted to a control that is gone by then is dropped.
  auto* gone = new TLabel(Form.get());
  gone->SetParent(Form.get());
  gone->PostMessage(WM_USER + 1, 10);
  delete gone;
  uitest::App()->ProcessMessages();
  EXPECT_EQ(user.size(), 3u);

  // Forms answer WM_CLOSE sent in code like the close button.
  int closes = 0;
  Form->OnClose = [&](rtl::TObject*, TCloseAction&) { ++closes; };
  Form->Show();
  // The handler leaves the close action as it came, and the form ends up hidden.
  Form->Perform(WM_CLOSE);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(Messages, DescriptionListsCollectionsAndReferences) {
  // ActivePage and FocusControl name components that come further down in the text, so references
  // cannot be settled at the line where they are read.
  const char* text = R"(object Form1: TForm
  object Pages: TPageControl
    Align = alClient
    ActivePage = Second
    object First: TTabSheet
      Caption = 'One'
    end
    object Second: TTabSheet
      Caption = 'Two'
      object Hint: TLabel
        Caption = 'Name:'
        FocusControl = Ok
      end
      object Ok: TButton
        Caption = 'OK'
        ModalResult = 1
      end
    end
  end
  object Scale1: TScale
    Factor = 1.25E1
    Target = Pages
    Lines = (
      'first line'
      'it''s second')
    Bands = <
      item
        Title = 'dry'
        Low = -5
      end
      item
        Title = 'wet'
        Low = $10
      end>
  end
end
)";
  LoadFormText(Form.get(), QString::fromUtf8(text), QStringLiteral("lists.form"));
  auto* pages = static_cast<TPageControl*>(Form->FindComponent(QStringLiteral("Pages")));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage()->Name(), QStringLiteral("Second"));
  auto* hint = static_cast<TLabel*>(Form->FindComponent(QStringLiteral("Hint")));
  EXPECT_EQ(hint->FocusControl(), Form->FindComponent(QStringLiteral("Ok")));
  // The label is found through the form, yet its parent is the tab sheet it is nested in: the
  // lookup by name does not depend on the visual parent.
  EXPECT_EQ(hint->Parent()->Name(), QStringLiteral("Second"));

  auto* scale = static_cast<TScale*>(Form->FindComponent(QStringLiteral("Scale1")));
  // 1.25E1 is 1.25 times 10.
  EXPECT_DOUBLE_EQ(scale->FFactor, 12.5);
  EXPECT_EQ(scale->FTarget, pages);
  ASSERT_EQ(scale->Lines()->Count(), 2);
  // Two quotes inside a quoted text stand for one.
  EXPECT_EQ(scale->Lines()->Strings(1), QStringLiteral("it's second"));
  ASSERT_EQ(scale->Bands()->Count(), 2);
  EXPECT_EQ(static_cast<TBand*>(scale->Bands()->Items(0))->FTitle, QStringLiteral("dry"));
  EXPECT_EQ(static_cast<TBand*>(scale->Bands()->Items(0))->FLow, -5);
  // The dollar sign marks a hexadecimal number, so $10 is 16.
  EXPECT_EQ(static_cast<TBand*>(scale->Bands()->Items(1))->FLow, 16);

  // A reference to a component that does not exist names it.
  TForm other(uitest::App());
  try {
    LoadFormText(
        &other,
        QStringLiteral("object F: TForm\n  object S: TScale\n    Target = Nobody\n  end\nend\n"),
        QStringLiteral("x.form"));
    ADD_FAILURE();
  } catch (const rtl::EFilerError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("x.form(3): No component named 'Nobody'"));
  }
}

TEST_F(Messages, PicturesNamedByFileRelativeToTheDescription) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("pictures"));
  QImage logo(30, 20, QImage::Format_RGB32);
  logo.fill(QColor(10, 20, 200));
  // PNG keeps colours exactly, which the comparison of a single pixel below relies on.
  ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("pictures/logo.png"))));
  const QString file = dir.filePath(QStringLiteral("logo.form"));
  {
    // The inner block closes the file at its end, so all of it is written before the loader opens
    // it.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(
        "object Form1: TForm\n"
        "  Width = 100\n"
        "  Height = 60\n"
        "  object Logo: TImage\n"
        "    Width = 30\n"
        "    Height = 20\n"
        "    Picture = 'pictures/logo.png'\n"
        "  end\n"
        "end\n");
  }
  // The picture's path is looked up from the description's folder, here the temporary one, not
  // from the working directory.
  LoadFormFile(Form.get(), file);
  auto* image = static_cast<TImage*>(Form->FindComponent(QStringLiteral("Logo")));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture()->Width(), 30);
  Form->Show();
  const QImage shown = image->Widget()->grab().toImage();
  // The middle of the 30 by 20 picture, away from its edges.
  EXPECT_EQ(QColor(shown.pixel(15, 10)), QColor(10, 20, 200));

  TForm other(uitest::App());
  try {
    LoadFormText(&other,
                 QStringLiteral(
                     "object F: TForm\n  object I: TImage\n    Picture = 'none.png'\n  end\nend\n"),
                 QStringLiteral("y.form"));
    ADD_FAILURE();
  } catch (const rtl::EFilerError& e) {
    // Only the start is compared: source, line and property. The reason that follows is left open.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("y.form(3): Picture: ")))
        << e.Message().toStdString();
  }
}

TEST_F(Messages, EnterAndEscapePressTheDefaultAndCancelButtons) {
  auto* ok = new TButton(Form.get());
  ok->SetParent(Form.get());
  ok->SetDefault(true);
  auto* cancel = new TButton(Form.get());
  cancel->SetParent(Form.get());
  cancel->SetCancel(true);
  std::vector<QString> pressed;
  ok->OnClick = [&](rtl::TObject*) { pressed.push_back(QStringLiteral("ok")); };
  cancel->OnClick = [&](rtl::TObject*) { pressed.push_back(QStringLiteral("cancel")); };
  Form->Show();
  // The keys go to the form's widget and not to a button, so the form has to find the button
  // meant.
  QTest::keyClick(Form->Widget(), Qt::Key_Return);
  QTest::keyClick(Form->Widget(), Qt::Key_Escape);
  cancel->SetEnabled(false);
  // With its button disabled, Escape presses nothing, so the list stays at two entries.
  QTest::keyClick(Form->Widget(), Qt::Key_Escape);
  EXPECT_EQ(pressed, (std::vector<QString>{QStringLiteral("ok"), QStringLiteral("cancel")}));
}

TEST_F(Messages, ErrorBoxEndsTheMessageWithAPeriod) {
  // Pairs of message and text shown. A period is added unless the text is empty or ends with a
  // period or an exclamation mark; a question mark does get one, so "Why?" becomes "Why?."
  const char* cases[][2] = {{"No meter", "No meter."},
                            {"Done.", "Done."},
                            {"Stop!", "Stop!"},
                            {"Why?", "Why?."},
                            {"", ""}};
  for (const auto& c : cases) {
    uitest::Errors().clear();
    uitest::App()->ShowException(rtl::Exception(QString::fromUtf8(c[0])));
    ASSERT_EQ(uitest::Errors().size(), 1);
    EXPECT_EQ(uitest::Errors().first(), QString::fromUtf8(c[1]));
  }
}

// Message and error boxes carry the program's title, its main window's
// caption, rather than the executable's name; with no main window, the
// executable's name.
TEST_F(Messages, BoxesAreTitledWithTheMainWindowsCaption) {
  // The first check needs a program without a main window, so a main form left over by another
  // test would spoil it.
  ASSERT_EQ(uitest::App()->MainForm(), nullptr);
  const auto titles = [] {
    QString errorTitle, boxTitle;
    // The hook writes to a local variable, so the previous one must be put back before the lambda
    // returns; that also lets uitest collect errors again.
    auto old = SetErrorBoxHook([&](const QString& title, const QString&) { errorTitle = title; });
    uitest::App()->ShowException(rtl::Exception(QStringLiteral("No meter")));
    SetErrorBoxHook(std::move(old));
    // MessageDlg blocks until its box is closed, so this is queued first and runs inside the box's
    // own loop. It reads the title, then closes the box with Escape; without that key the call
    // would not return.
    QTimer::singleShot(0, [&boxTitle] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      boxTitle = box->windowTitle();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    MessageDlg(QStringLiteral("Saved"), mtInformation, {mbOK});
    return QStringList{errorTitle, boxTitle};
  };
  const QString executable = QCoreApplication::applicationName();
  EXPECT_EQ(titles(), (QStringList{executable, executable}));
  TForm* main = nullptr;
  // The first form made this way becomes the main form, whose caption the boxes then show.
  uitest::App()->CreateForm(&main);
  main->SetCaption(QStringLiteral("KORVELAN S. A.   v.1.33"));
  EXPECT_EQ(titles(), (QStringList{main->Caption(), main->Caption()}));
  // Deleting it also clears MainForm, which leaves the shared application as this test found it.
  delete main;
  EXPECT_EQ(uitest::App()->MainForm(), nullptr);
}

TEST_F(Messages, ModalFormEndsWithTheButtonsResult) {
  auto* ok = new TButton(Form.get());
  ok->SetParent(Form.get());
  ok->SetModalResult(mrOk);
  // Queued because ShowModal does not return until the form is closed; the click arrives in the
  // modal loop.
  QMetaObject::invokeMethod(
      ok->Widget(), [ok] { QTest::mouseClick(ok->Widget(), Qt::LeftButton); },
      Qt::QueuedConnection);
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_FALSE(Form->Visible());
  // Closing a modal form cancels it.
  QMetaObject::invokeMethod(
      ok->Widget(), [this] { Form->Close(); }, Qt::QueuedConnection);
  // The same form is shown a second time, and the mrOk of the first run must not come back.
  EXPECT_EQ(Form->ShowModal(), mrCancel);
}

TEST_F(Messages, StoredModalResultNumbersEndTheFormWithTheirNamedResults) {
  // Window descriptions store a button's result as its number.
  const std::pair<int, TModalResult> cases[] = {{8, mrClose},     {9, mrHelp}, {10, mrTryAgain},
                                                {11, mrContinue}, {12, mrAll}, {13, mrNoToAll},
                                                {14, mrYesToAll}};
  // Each pass loads a new form with the number put into its text. For 8 the button reads
  // ModalResult = 8, and clicking it must make ShowModal return mrClose.
  for (const auto& [stored, named] : cases) {
    SCOPED_TRACE(stored);
    TForm form(uitest::App());
    LoadFormText(&form,
                 QStringLiteral("object Answer: TForm\n  object Choice: TButton\n"
                                "    ModalResult = %1\n  end\nend\n")
                     .arg(stored),
                 QStringLiteral("answer.form"));
    auto* choice = static_cast<TButton*>(form.FindComponent(QStringLiteral("Choice")));
    ASSERT_NE(choice, nullptr);
    // Queued before ShowModal, as the click can only be delivered once the modal loop runs.
    QMetaObject::invokeMethod(
        choice->Widget(), [choice] { QTest::mouseClick(choice->Widget(), Qt::LeftButton); },
        Qt::QueuedConnection);
    EXPECT_EQ(form.ShowModal(), named);
  }
}

}  // namespace
