// A form loaded from its window description: components created by class
// name, properties set by name, events bound to the form's published
// methods; a click delivered through Qt; exceptions from handlers ending in
// the error box while the program goes on; the form's life cycle.
#include "platform/ui/forms.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/thread.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/stdctrls.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Drives a form end to end through its public face: a text description is loaded, handlers are run
// by Qt events or direct calls, and counters in the form show what ran. The fixture's Load makes a
// form owned by the shared application, reads the description into it and makes sure OnCreate has
// run. The application and its list of shown errors outlive each test, so the list is cleared
// before each one and a test that changes the application puts it back. Freeing is sometimes
// deferred to the message loop, and the tests pump events before judging it. Two tables pair
// broken descriptions with the message expected, and a third compares the check made in advance
// with the load itself.
class TSampleForm : public TForm {
  RTL_CLASS(TSampleForm)
 public:
  using TForm::TForm;
  TPanel* TopPanel = nullptr;
  TPanel* InnerPanel = nullptr;
  TLabel* Title = nullptr;
  TButton* ReadButton = nullptr;

  void FormCreate(rtl::TObject*) { ++Created; }
  void FormShow(rtl::TObject*) { ++Shown; }
  void ReadButtonClick(rtl::TObject* sender) {
    // Counted before any throw, so a click whose handler raises still shows in Clicks and
    // LastSender.
    ++Clicks;
    LastSender = sender;
    if (Throw == 1) throw rtl::Exception(QStringLiteral("Moisture out of range"));
    if (Throw == 2) rtl::Abort();
    if (Throw == 3) throw std::runtime_error("plain failure");
  }
  void FormClose(rtl::TObject*, TCloseAction& action) {
    ++Closed;
    // The action is passed by reference, so what is written here decides the form's fate after the
    // close: caHide keeps it for another Show, caFree has it destroyed.
    action = CloseAction;
  }
  void FormCloseQuery(rtl::TObject*, bool& canClose) { canClose = AllowClose; }
  void FormDestroy(rtl::TObject*) {
    if (DestroyedFlag) *DestroyedFlag = true;
  }

  // Throw picks how ReadButtonClick ends: 0 returns normally, 1 raises a library exception, 2
  // aborts, 3 throws a standard exception.
  int Created = 0, Shown = 0, Clicks = 0, Closed = 0, Throw = 0;
  rtl::TObject* LastSender = nullptr;
  TCloseAction CloseAction = caHide;
  bool AllowClose = true;
  // Points to a variable of the test, because the form's own fields are gone by the time the test
  // asks whether it was destroyed. Null means nobody is asking.
  bool* DestroyedFlag = nullptr;
};

RTL_CLASS_INFO(TSampleForm, TForm)
void TSampleForm::DescribeClass(rtl::TClassBuilder<TSampleForm>& c) {
  // The names must match the object names in the description, since that is how the loader finds
  // the pointer to fill. Shape1 has no entry here, so it is reached through FindComponent instead.
  c.Property("TopPanel", &TSampleForm::TopPanel);
  c.Property("InnerPanel", &TSampleForm::InnerPanel);
  c.Property("Title", &TSampleForm::Title);
  c.Property("ReadButton", &TSampleForm::ReadButton);
  // The text on the right of an event line, such as OnCreate = FormCreate, is looked up among
  // these names. A handler missing here makes the load fail with a "Method ... not found" error.
  c.Method("FormCreate", &TSampleForm::FormCreate);
  c.Method("FormShow", &TSampleForm::FormShow);
  c.Method("ReadButtonClick", &TSampleForm::ReadButtonClick);
  c.Method("FormClose", &TSampleForm::FormClose);
  c.Method("FormCloseQuery", &TSampleForm::FormCloseQuery);
  c.Method("FormDestroy", &TSampleForm::FormDestroy);
}

// The tests below repeat many of these numbers, so a change of size, place, font or colour here
// must be carried over to them. The shape and the button stand apart, leaving the circle's centre
// uncovered for the pixel test.
const char* kSample = R"(// the sample window
object SampleForm: TSampleForm
  Left = 20
  Top = 30
  Width = 300
  Height = 200
  Caption = 'Grain ''meter'' ' + #233 + 'x'
  Color = clWindow
  Font.Name = 'Arial'
  Font.Style = [fsBold]
  OnCreate = FormCreate
  OnShow = FormShow
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnDestroy = FormDestroy
  object TopPanel: TPanel
    Align = alTop
    Height = 60
    BevelOuter = bvLowered
    BorderWidth = 4
    Caption = ''
    object InnerPanel: TPanel
      Align = alClient
      Color = $0000FF00
      ParentFont = False
      Font.Size = 12
      object Title: TLabel
        Left = 8
        Top = 4
        Caption = '&Moisture'
      end
    end
  end
  object ReadButton: TButton
    Left = 100
    Top = 120
    Width = 90
    Height = 28
    Anchors = [akRight, akBottom]
    Caption = '&Read'
    OnClick = ReadButtonClick
  end
  object Shape1: TShape
    Left = 10
    Top = 120
    Width = 40
    Height = 40
    Brush.Color = clRed
    Shape = stCircle
  end
end
)";

class Forms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::App();
    rtl::RegisterClass(TSampleForm::StaticClass());
  }
  // The list is shared by the whole suite; without this the absolute counts in the tests would
  // include errors of earlier ones.
  void SetUp() override { uitest::Errors().clear(); }

  // A form owned by the application, loaded from `text`.
  TSampleForm* Load(const char* text = kSample) {
    // The application owns the form, but the caller decides when it goes: most tests hold it with
    // TFormDeleter, others free it by closing it or by calling Free.
    auto* f = new TSampleForm(uitest::App());
    LoadFormText(f, QString::fromUtf8(text), QStringLiteral("sample.form"));
    // On return Created is 1. A form loaded through InitForm reaches the same state without this
    // call.
    f->EnsureCreated();
    return f;
  }
};

TEST_F(Forms, DescriptionBuildsTheComponentTree) {
  std::unique_ptr<TSampleForm, TFormDeleter> f(Load());
  EXPECT_EQ(f->Name(), QStringLiteral("SampleForm"));
  // A doubled quote stands for one quote, #233 is the character é, and + joins the pieces, giving
  // Grain 'meter' éx.
  EXPECT_EQ(f->Caption(), QString::fromUtf8("Grain 'meter' éx"));
  EXPECT_EQ(f->Created, 1);
  ASSERT_NE(f->TopPanel, nullptr);
  ASSERT_NE(f->InnerPanel, nullptr);
  ASSERT_NE(f->Title, nullptr);
  ASSERT_NE(f->ReadButton, nullptr);
  // TopPanel, InnerPanel, Title, ReadButton and Shape1. Nested components count too, because the
  // form owns them at whatever depth they sit; only Parent follows the nesting.
  EXPECT_EQ(f->ComponentCount(), 5);
  EXPECT_EQ(f->FindComponent(QStringLiteral("Shape1"))->ClassName(), QStringLiteral("TShape"));
  for (int i = 0; i < f->ComponentCount(); ++i) EXPECT_EQ(f->Components(i)->Owner(), f.get());
  EXPECT_EQ(f->TopPanel->Parent(), f.get());
  EXPECT_EQ(f->InnerPanel->Parent(), f->TopPanel);
  EXPECT_EQ(f->Title->Parent(), f->InnerPanel);
  EXPECT_EQ(f->ReadButton->Parent(), f.get());
  EXPECT_EQ(f->Title->Widget()->parentWidget(), f->InnerPanel->Widget());

  // Aligned panels fill their places, inside the outer panel's border and bevel.
  EXPECT_EQ(f->TopPanel->BoundsRect(), gfx::Rect(0, 0, 300, 60));
  // BorderWidth 4 plus one pixel of bevel makes an inset of 5 on each side of the 300 by 60 panel:
  // right edge 300 - 5 = 295, bottom edge 60 - 5 = 55.
  EXPECT_EQ(f->InnerPanel->BoundsRect(), gfx::Rect(5, 5, 295, 55));
  EXPECT_EQ(f->Color(), gfx::clWindow);
  EXPECT_EQ(f->InnerPanel->Color(), gfx::clLime);

  // Fonts: inherited unless set; a nested property path reaches the font.
  EXPECT_EQ(f->Font()->Style(), gfx::TFontStyles{gfx::fsBold});
  // TopPanel sets no font of its own, so it follows the form's Arial.
  EXPECT_TRUE(f->TopPanel->ParentFont());
  EXPECT_EQ(f->TopPanel->Font()->Name(), QStringLiteral("Arial"));
  EXPECT_FALSE(f->InnerPanel->ParentFont());
  EXPECT_EQ(f->InnerPanel->Font()->Size(), 12);
  // Title inherits from its direct parent, InnerPanel, whose size was set to 12, and not from the
  // form.
  EXPECT_EQ(f->Title->Font()->Size(), 12);

  // Events bound by method name, and the names kept for storing them again.
  EXPECT_EQ(rtl::GetMethodProp(f->ReadButton, QStringLiteral("OnClick")).Name,
            QStringLiteral("ReadButtonClick"));
  // A bound event holds both the method and the object it runs on; here the object is the form,
  // not the button.
  EXPECT_EQ(rtl::GetMethodProp(f->ReadButton, QStringLiteral("OnClick")).Data, f.get());

  // What screen readers hear.
  EXPECT_EQ(f->ReadButton->Widget()->accessibleName(), QStringLiteral("Read"));
  EXPECT_EQ(f->Title->Widget()->accessibleName(), QStringLiteral("Moisture"));
  EXPECT_EQ(f->Title->DisplayText(), QStringLiteral("Moisture"));
  // Labels fit their text once loaded.
  EXPECT_GE(f->Title->Height(), 16);
  // The description gives Title no size, so these come from its text. They are lower limits
  // because exact text measures vary with the fonts installed.
  EXPECT_GT(f->Title->Width(), 50);
}

TEST_F(Forms, ClickThroughQtRunsTheBoundMethod) {
  std::unique_ptr<TSampleForm, TFormDeleter> f(Load());
  f->Show();
  EXPECT_EQ(f->Shown, 1);
  QWidget* button = f->ReadButton->Widget();
  ASSERT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(f->Clicks, 1);
  // The handler receives the component, not the Qt widget that took the mouse event.
  EXPECT_EQ(f->LastSender, f->ReadButton);
  EXPECT_TRUE(uitest::Errors().isEmpty());
}

TEST_F(Forms, ExceptionInAHandlerReachesTheErrorBoxAndTheProgramGoesOn) {
  std::unique_ptr<TSampleForm, TFormDeleter> f(Load());
  f->Show();
  QWidget* button = f->ReadButton->Widget();

  f->Throw = 1;
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(uitest::Errors().size(), 1);
  // The box adds a full stop to the raised text. OnException, tested further down, gets the
  // message without it.
  EXPECT_EQ(uitest::Errors().first(), QStringLiteral("Moisture out of range."));

  f->Throw = 2;  // an abort is silent
  QTest::mouseClick(button, Qt::LeftButton);
  // Still 1: the abort ended the handler but added nothing to the list.
  EXPECT_EQ(uitest::Errors().size(), 1);

  f->Throw = 3;  // not one of ours: shown with its text
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(uitest::Errors().size(), 2);
  EXPECT_EQ(uitest::Errors().last(), QStringLiteral("plain failure."));

  f->Throw = 0;
  QTest::mouseClick(button, Qt::LeftButton);
  // Four clicks, three of which threw: each one reached the handler, so an earlier exception did
  // not unhook the button.
  EXPECT_EQ(f->Clicks, 4);
  EXPECT_EQ(uitest::Errors().size(), 2);

  // OnException replaces the box.
  QString seen;
  // The lambda holds a reference to the local variable seen, while the application outlives this
  // test. It must be taken off again before the test ends.
  uitest::App()->OnException = [&](rtl::TObject*, rtl::Exception& e) { seen = e.Message(); };
  f->Throw = 1;
  QTest::mouseClick(button, Qt::LeftButton);
  uitest::App()->OnException = nullptr;
  EXPECT_EQ(seen, QStringLiteral("Moisture out of range"));
  EXPECT_EQ(uitest::Errors().size(), 2);
}

TEST_F(Forms, AQueuedCallThatRaisesReachesTheErrorBox) {
  const qsizetype before = uitest::Errors().size();
  std::thread worker([] {
    // Queue only hands the call over and the worker goes on. The exception is raised later, in the
    // event loop of the main thread; thrown in the worker itself it would end the program.
    rtl::TThread::Queue(nullptr, [] { throw rtl::EConvertError(QStringLiteral("Probe lost")); });
  });
  // Joining before waiting makes sure the call is already queued when the event loop runs. A
  // std::thread destroyed while still joinable would also terminate the program.
  worker.join();
  QTest::qWait(20);  // the event loop serves the call
  ASSERT_EQ(uitest::Errors().size(), before + 1);
  EXPECT_TRUE(uitest::Errors().last().startsWith(QStringLiteral("Probe lost")));
}

TEST_F(Forms, LifeCycle) {
  bool destroyed = false;
  // A plain pointer, since closing with caFree destroys the form at the end of this test and an
  // owning pointer would free it a second time.
  TSampleForm* f = Load();
  f->DestroyedFlag = &destroyed;
  EXPECT_FALSE(f->Visible());
  f->Show();
  f->Show();
  // Showing a form that is already visible does not fire OnShow again; showing it after a Hide
  // does.
  EXPECT_EQ(f->Shown, 1);
  f->Hide();
  f->Show();
  EXPECT_EQ(f->Shown, 2);

  f->AllowClose = false;
  f->Close();
  EXPECT_TRUE(f->Visible());
  // The query comes first, and its refusal stops the close before OnClose is reached.
  EXPECT_EQ(f->Closed, 0);

  f->AllowClose = true;
  f->Close();  // caHide
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(f->Closed, 1);

  // The window manager's close button goes the same way.
  f->Show();
  f->CloseAction = caFree;
  // This sends a Qt close event to the window instead of calling the form's Close, yet the query
  // and OnClose still run.
  f->Widget()->close();
  EXPECT_EQ(f->Closed, 2);
  EXPECT_FALSE(destroyed);  // freed after the event, not inside it
  // The pending free happens here. From this point f dangles, and only the local flag may be read.
  uitest::App()->ProcessMessages();
  EXPECT_TRUE(destroyed);
}

// A form whose memory comes from one block the test holds: the next one
// made after a free takes the freed one's memory whatever the allocator (or
// the sanitizer's) would do.
class TOneBlockForm : public TForm {
 public:
  using TForm::TForm;
  static void* operator new(std::size_t size) {
    // One form at a time: a second request while the block is in use fails instead of quietly
    // taking other memory.
    if (size > sizeof(Block) || Taken) throw std::bad_alloc();
    Taken = true;
    return Block;
  }
  // Only marks the block as free. The next form is then built at the very same address.
  static void operator delete(void*) { Taken = false; }

 private:
  // Sized from TForm because the class is still incomplete at this point and cannot give its own
  // size; the spare 256 bytes leave room for additions. The alignment suits any ordinary type, as
  // memory from the usual operator new would.
  alignas(std::max_align_t) static inline unsigned char Block[sizeof(TForm) + 256];
  static inline bool Taken = false;
};

// A released form that its owner frees before the message loop runs is
// not freed again, nor is a form made afterwards in its memory.
TEST_F(Forms, AReleasedFormFreedByItsOwnerSparesTheFormMadeInItsMemory) {
  auto* owner = new rtl::TComponent(nullptr);
  auto* released = new TOneBlockForm(owner);
  // Kept as a bare address for comparison only, as the form behind it is about to be destroyed.
  const void* memory = released;
  // Release puts the free off until messages are processed, and the owner's deletion on the next
  // line gets there first.
  released->Release();
  delete owner;
  std::unique_ptr<TForm, TFormDeleter> inItsMemory(new TOneBlockForm(nullptr));
  // If the addresses differed, the test would prove nothing, so it stops here.
  ASSERT_EQ(static_cast<const void*>(inItsMemory.get()), memory);
  // A QPointer turns null when its widget is destroyed, so it can tell whether the form was freed
  // without touching the form's memory.
  const QPointer<QWidget> window = inItsMemory->Widget();
  // Any free still pending from the Release would strike now, at an address where a different form
  // lives.
  uitest::App()->ProcessMessages();
  EXPECT_TRUE(window) << "the form made later was freed";
  if (!window) (void)inItsMemory.release();  // not to be freed twice
}

TEST_F(Forms, HooksFollowTheLifeCycleInOrder) {
  std::vector<QString> order;
  TSampleForm* f = Load();
  // This replaces the FormShow bound by the description, so Shown stays at 0 in this test. The
  // FormCloseQuery binding is left alone and still obeys AllowClose.
  f->OnShow = [&](rtl::TObject*) { order.push_back(QStringLiteral("OnShow")); };
  f->OnDestroy = [&](rtl::TObject*) { order.push_back(QStringLiteral("OnDestroy")); };
  f->AddHook(fhBeforeFirstShow,
             [&](TCustomForm*) { order.push_back(QStringLiteral("first show")); });
  f->AddHook(fhCloseAllowed, [&](TCustomForm*) { order.push_back(QStringLiteral("close")); });
  const int gone =
      f->AddHook(fhCloseAllowed, [&](TCustomForm*) { order.push_back(QStringLiteral("never")); });
  // Removed by the number AddHook returned, before any close takes place, so "never" must not
  // appear in the result.
  f->RemoveHook(gone);
  f->AddHook(fhDestroy, [&](TCustomForm*) { order.push_back(QStringLiteral("destroy")); });
  f->Show();
  f->Hide();
  f->Show();
  f->AllowClose = false;
  // A refused close adds nothing: the hook runs only once the query has agreed.
  f->Close();
  f->AllowClose = true;
  f->Close();
  // The last close merely hid the form, as CloseAction is caHide by default, so it is still there
  // to be freed.
  f->Free();
  // Two shows give "first show" once and "OnShow" twice, two closes give one "close", and on
  // destruction the hook runs ahead of the OnDestroy event.
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("first show"), QStringLiteral("OnShow"),
                                         QStringLiteral("OnShow"), QStringLiteral("close"),
                                         QStringLiteral("destroy"), QStringLiteral("OnDestroy")}));
}

TEST_F(Forms, DescriptionFromAFileAndAPictureOfTheForm) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sample.form"));
  {
    // The inner block closes the file, and so writes out its buffer, before InitForm reads it.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kSample);
  }
  std::unique_ptr<TSampleForm, TFormDeleter> f(new TSampleForm(uitest::App()));
  f->InitForm(file);
  EXPECT_EQ(f->Created, 1);
  f->Show();
  uitest::App()->ProcessMessages();
  const QImage picture = f->Widget()->grab().toImage();
  QDir().mkpath(QStringLiteral("pictures"));
  ASSERT_TRUE(picture.save(QStringLiteral("pictures/sample_form.png")));
  // Holds for a screen with one device pixel per unit; at a ratio of 2 the grabbed picture would
  // be 600 by 400.
  ASSERT_EQ(picture.size(), QSize(300, 200));
  // The inner panel's green and the circle's red are where the description put them.
  EXPECT_EQ(QColor(picture.pixel(150, 50)), QColor(0, 255, 0));
  // The centre of the circle: its box starts at (10, 120) and is 40 by 40, so the middle is (10 +
  // 20, 120 + 20).
  EXPECT_EQ(QColor(picture.pixel(30, 140)), QColor(255, 0, 0));
}

TEST_F(Forms, BadDescriptionsNameTheLine) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {"object SampleForm: TSampleForm\n  Nonsense = 1\nend\n",
       "sample.form(2): Unknown property: 'Nonsense'"},
      {"object SampleForm: TSampleForm\n  object X: TNoSuchControl\n  end\nend\n",
       "sample.form(2)"},
      {"object SampleForm: TSampleForm\n\n  OnShow = NoSuchMethod\nend\n",
       "sample.form(3): Method 'NoSuchMethod' not found in TSampleForm"},
      {"object SampleForm: TSampleForm\n  Align = alSideways\nend\n", "sample.form(2)"},
      {"object SampleForm: TSampleForm\n  Width = 'wide'\nend\n",
       "sample.form(2): Invalid value for property 'Width'"},
      {"object SampleForm: TSampleForm\n  Caption = 'open\nend\n",
       "sample.form(2): Unterminated string"},
      {"object SampleForm: TSampleForm\n  Caption = 'x'\n", "sample.form(3): 'end' expected"},
      {"object Other: TPanel\nend\n", "sample.form(1): The description is of a TPanel"},
      {"object SampleForm: TSampleForm\n  object A: TPanel\n  end\n  object A: TPanel\n  "
       "end\nend\n",
       "sample.form(4): Duplicate component name 'A'"},
  };
  for (const Case& c : cases) {
    // A new form for each case, so what a failed load left half built cannot affect the next one.
    TSampleForm f(uitest::App());
    try {
      LoadFormText(&f, QString::fromUtf8(c.Text), QStringLiteral("sample.form"));
      // Records the failure without leaving the loop, so the remaining cases are still tried.
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const rtl::EFilerError& e) {
      // Only the beginning is compared, which lets a case give as little as the file name and
      // line.
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Expected)))
          << e.Message().toStdString();
    }
    // A load that ends in an exception must still take the form out of its loading state.
    EXPECT_FALSE(f.IsLoading());
  }
}

// Damage a file can carry: numbers run into letters, bytes that are no
// text, nesting deep enough to exhaust the parser's stack.
TEST_F(Forms, DamagedDescriptionsAreRefusedWithTheLine) {
  struct Case {
    // A byte array and not a plain C string, because a case may hold a zero byte in mid-text that
    // would otherwise end it.
    QByteArray Text;
    const char* Expected;
  };
  QByteArray deep = "object SampleForm: TSampleForm\n";
  for (int i = 0; i < 5000; ++i) deep += "object P" + QByteArray::number(i) + ": TPanel\n";
  QByteArray lists = "object SampleForm: TSampleForm\n  Tag = " + QByteArray(100000, '(');
  // The case with the zero byte gives its length, 46, explicitly; measured as a C string it would
  // stop at that byte and never reach the damage.
  const Case cases[] = {
      {"object SampleForm: TSampleForm\n  Width = 12px\nend\n",
       "sample.form(2): Invalid number '12px'"},
      {"object SampleForm: TSampleForm\n  Width = 1.2.3\nend\n",
       "sample.form(2): Invalid number '1.2.3'"},
      {"object SampleForm: TSampleForm\n  Color = $\nend\n", "sample.form(2): Invalid number '$'"},
      {QByteArray("object SampleForm: TSampleForm\n\n  \0\x01\xff = 1\nend\n", 46),
       "sample.form(3): Unreadable character (code 0)"},
      {"\xff\xfe\x00\x01", "sample.form(1): Unreadable character"},
      {deep, "sample.form(101): Nested more than 100 levels deep"},
      {lists, "sample.form(2): Nested more than 100 levels deep"},
  };
  for (const Case& c : cases) {
    TSampleForm f(uitest::App());
    try {
      // The conversion keeps the zero byte and turns bytes that are not valid UTF-8 into
      // replacement characters, so the parser sees both kinds of damage.
      LoadFormText(&f, QString::fromUtf8(c.Text), QStringLiteral("sample.form"));
      // Cut to 80 bytes, since two of the texts are tens of thousands of bytes long.
      ADD_FAILURE() << "no error for: " << c.Text.left(80).constData();
    } catch (const rtl::EFilerError& e) {
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Expected)))
          << e.Message().toStdString();
    }
    EXPECT_FALSE(f.IsLoading());
  }
}

// The check at a program's start, for windows made later: it refuses what
// the load would refuse for the text, the classes, the property names and
// the methods, with the load's very message, and makes no component; values
// and names of other components it leaves to the load.
TEST_F(Forms, TheCheckRefusesWhatTheLoadWouldAndMakesNothing) {
  struct Case {
    const char* Text;  // nullptr: no file
    bool Refused;      // by the check
  };
  // The dotted paths differ: Font.Nonsense passes the check because a name inside the font is left
  // to the load, while Caption.Size is refused because a string has no properties of its own.
  const Case cases[] = {
      {kSample, false},
      {"object SampleForm: TSampleForm\n  Nonsense = 1\nend\n", true},
      {"object SampleForm: TSampleForm\n  object P: TPanel\n    Font.Nonsense = 1\n  end\nend\n",
       false},
      {"object SampleForm: TSampleForm\n  object P: TPanel\n\n    Colour = 1\n  end\nend\n", true},
      {"object SampleForm: TSampleForm\n  Caption.Size = 1\nend\n", true},
      {"object SampleForm: TSampleForm\n  object X: TNoSuchControl\n  end\nend\n", true},
      {"object SampleForm: TSampleForm\n\n  OnShow = NoSuchMethod\nend\n", true},
      {"object SampleForm: TSampleForm\n  object B: TButton\n    OnClick = Nothing\n  end\nend\n",
       true},
      {"object Other: TPanel\nend\n", true},
      {"object SampleForm: TSampleForm\n  Caption = 'open\nend\n", true},
      {"object SampleForm: TSampleForm\n  Width = 12px\nend\n", true},
      {"object SampleForm: TSampleForm\n  Caption = 'x'\n", true},
      {nullptr, true},
      // Left to the load.
      {"object SampleForm: TSampleForm\n  Width = 'wide'\nend\n", false},
      {"object SampleForm: TSampleForm\n  Align = alSideways\nend\n", false},
      {"object SampleForm: TSampleForm\n  ActiveControl = NoSuchControl\nend\n", false},
  };
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sample.form"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text ? c.Text : "no file");
    // Clears the file of the previous case, so the case without text really finds none.
    QFile::remove(file);
    if (c.Text) {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(c.Text);
    }
    const int before = uitest::App()->ComponentCount();
    QString checked, loaded;
    try {
      // The check takes the class and not a form, so it can run before one exists.
      CheckFormFile(TSampleForm::StaticClass(), file);
    } catch (const rtl::Exception& e) {
      checked = e.Message();
    }
    EXPECT_EQ(uitest::App()->ComponentCount(), before);
    {
      // The form lives in this block only and is gone from the application before the next case
      // counts its components.
      TSampleForm f(uitest::App());
      try {
        LoadFormFile(&f, file);
      } catch (const rtl::Exception& e) {
        loaded = e.Message();
      }
    }
    if (c.Refused) {
      EXPECT_FALSE(checked.isEmpty());
      // Comparing the two messages, rather than fixed text, keeps the check and the load in step
      // even if the wording changes. For cases the check accepts, the load's outcome is not
      // judged, as it may go either way.
      EXPECT_EQ(checked, loaded);
    } else {
      EXPECT_EQ(checked, QString()) << checked.toStdString();
    }
  }
  // The file a form's InitForm loads, by name or as given.
  EXPECT_EQ(FormFile(file), file);
  // A bare name gets the forms folder and the .form ending; a name that already has the ending
  // does not get it twice.
  EXPECT_EQ(FormFile(QStringLiteral("nosuchwindow")),
            QDir(FormsFolder()).filePath(QStringLiteral("nosuchwindow.form")));
  EXPECT_EQ(FormFile(QStringLiteral("nosuchwindow.form")),
            QDir(FormsFolder()).filePath(QStringLiteral("nosuchwindow.form")));
}

}  // namespace
