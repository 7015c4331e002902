// A dialog page in the designer window: its form shown in the work area
// with the design surface over its client area (dot grid, no bands, the
// dialog controls drawn as objects), edited with real mouse and key events
// as a report page is, each edit one undo step, and the saved template read
// back.
#include <QDir>
#include <QTest>
#include <QWidget>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/marginspanel.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/dialogpage.h"
#include "report/model/reportpage.h"
#include "report/widgets/dialogcontrol.h"
#include "report/widgets/dialogform.h"
#include "report/widgets/reportdialogs.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {

using namespace rpt;

// Dialog controls of the kind a template's add-ons bring.
class TrptTestButtonControl : public TrptDialogControl {
  RTL_CLASS(TrptTestButtonControl)
 public:
  explicit TrptTestButtonControl(rtl::TComponent* owner) : TrptDialogControl(owner) {
    FSetCaption = true;
    SetControl(std::make_unique<ui::TButton>(nullptr));
    SetBounds(0, 0, 75, 25);
  }
};
RTL_CLASS_INFO(TrptTestButtonControl, TrptDialogControl)
void TrptTestButtonControl::DescribeClass(rtl::TClassBuilder<TrptTestButtonControl>&) {}

class TrptTestEditControl : public TrptDialogControl {
  RTL_CLASS(TrptTestEditControl)
 public:
  explicit TrptTestEditControl(rtl::TComponent* owner) : TrptDialogControl(owner) {
    SetControl(std::make_unique<ui::TEdit>(nullptr));
    SetBounds(0, 0, 121, 21);
  }
};
RTL_CLASS_INFO(TrptTestEditControl, TrptDialogControl)
void TrptTestEditControl::DescribeClass(rtl::TClassBuilder<TrptTestEditControl>&) {}

class TrptTestPanelControl : public TrptDialogControl {
  RTL_CLASS(TrptTestPanelControl)
 public:
  explicit TrptTestPanelControl(rtl::TComponent* owner) : TrptDialogControl(owner) {
    FAcceptsControls = true;
    FComponentStyle.Include(csAcceptsRptComponents);
    SetControl(std::make_unique<ui::TPanel>(nullptr));
    SetBounds(0, 0, 185, 41);
  }
};
RTL_CLASS_INFO(TrptTestPanelControl, TrptDialogControl)
void TrptTestPanelControl::DescribeClass(rtl::TClassBuilder<TrptTestPanelControl>&) {}

namespace {

class DialogPageTest : public DesignerTest {
 public:
  static void SetUpTestSuite() {
    DesignerTest::SetUpTestSuite();
    rptUseDialogForms();
    rtl::RegisterClasses({TrptTestButtonControl::StaticClass(), TrptTestEditControl::StaticClass(),
                          TrptTestPanelControl::StaticClass()});
  }
  static void TearDownTestSuite() { rptSetDialogFormFactory(nullptr); }

  void SetUp() override {
    DesignerTest::SetUp();
    Dialog = new TrptDialogPage(Report.get());
    Dialog->SetName(QStringLiteral("Ask"));
    Dialog->SetCaption(QStringLiteral("Sample"));
    Dialog->SetBounds(40, 30, 360, 220);
    Button = new TrptTestButtonControl(Dialog);
    Button->SetName(QStringLiteral("Button1"));
    Button->SetBounds(24, 24, 75, 25);
    Edit = new TrptTestEditControl(Dialog);
    Edit->SetName(QStringLiteral("Edit1"));
    Edit->SetBounds(24, 72, 121, 21);
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    Form->SetPage(Dialog);
    Settle();
    Surface = Form->Workspace;
  }

  // The controls of the page shown, each as "name left,top,width,height;".
  static String Layout(TrptComponent* page) {
    String text;
    for (TrptComponent* c : page->AllObjects())
      text += c->Name() + QLatin1Char(' ') + String::number(double(c->Left())) + QLatin1Char(',') +
              String::number(double(c->Top())) + QLatin1Char(',') +
              String::number(double(c->Width())) + QLatin1Char(',') +
              String::number(double(c->Height())) + QLatin1Char(';');
    return text;
  }
  String Selection() const {
    String text;
    for (int i = 0; i < Form->SelectedObjects().Count(); ++i)
      if (auto* c = dynamic_cast<TrptComponent*>(Form->SelectedObjects().Items(i)))
        text += c->Name() + QLatin1Char(';');
    return text;
  }
  TrptComponent* Object(const char* name) const {
    TrptComponent* c = Form->Page()->FindObject(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  QWidget* W() const { return Surface->Widget(); }
  QPoint At(double x, double y) const {
    const double s = double(Surface->Scale());
    return QPoint(int(rtl::Round(x * s)), int(rtl::Round(y * s)));
  }
  void MoveTo(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), W()->mapToGlobal(QPointF(p)), Qt::NoButton,
                  QGuiApplication::mouseButtons(), mods);
    QApplication::sendEvent(W(), &e);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    MoveTo(from, mods);
    QTest::mousePress(W(), Qt::LeftButton, mods, from);
    for (int i = 1; i <= 4; ++i) MoveTo(from + (to - from) * i / 4, mods);
    QTest::mouseRelease(W(), Qt::LeftButton, mods, to);
  }
  void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    MoveTo(p, mods);
    QTest::mouseClick(W(), Qt::LeftButton, mods, p);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(W(), key, mods);
  }
  // The surface covers the dialog's form, which is the page's own.
  void ExpectSurfaceOnTheDialog() {
    auto* page = dynamic_cast<TrptDialogPage*>(Form->Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Surface->Page(), page);
    ASSERT_NE(Form->DialogForm(), nullptr);
    EXPECT_EQ(static_cast<ui::TWinControl*>(Form->DialogForm()), rptDialogPageWindow(page));
    EXPECT_EQ(Surface->Parent(), static_cast<ui::TWinControl*>(Form->DialogForm()));
    EXPECT_EQ(Surface->Width(), Form->DialogForm()->ClientWidth());
    EXPECT_EQ(Surface->Height(), Form->DialogForm()->ClientHeight());
    EXPECT_EQ(Surface->GridType(), gtDialog);
    EXPECT_FALSE(Surface->MarginsPanel()->Visible() && Surface->MarginsPanel()->Width() > 0);
    // Over the controls' own windows, so the pointer reaches the surface.
    EXPECT_EQ(W()->parentWidget()->childAt(W()->geometry().center()), W());
  }
  // The page as the saved template gives it back.
  String SavedLayout(const char* file) {
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(file));
    Report->SaveToFile(path);
    TrptReport loaded(nullptr);
    EXPECT_TRUE(loaded.LoadFromFile(path, true));
    TrptComponent* page = loaded.FindObject(QStringLiteral("Ask"));
    EXPECT_NE(dynamic_cast<TrptDialogPage*>(page), nullptr);
    return page ? Layout(page) : String();
  }

  TrptDesignerForm* Form = nullptr;
  TDesignerWorkspace* Surface = nullptr;
  TrptDialogPage* Dialog = nullptr;
  TrptDialogControl* Button = nullptr;
  TrptDialogControl* Edit = nullptr;
};

TEST_F(DialogPageTest, TheFormIsTheSheetAndItsControlsAreTheObjects) {
  ExpectSurfaceOnTheDialog();
  EXPECT_EQ(Surface->Color(), Dialog->Color());
  EXPECT_EQ(Form->Units, duPixels);
  // No bands on a dialog page: the objects are the controls, the report and
  // the page, and the page alone is selected.
  ASSERT_EQ(Form->Objects().Count(), 4);
  EXPECT_EQ(Form->Objects().Items(0), Button);
  EXPECT_EQ(Form->Objects().Items(1), Edit);
  EXPECT_EQ(Selection(), QStringLiteral("Ask;"));

  // Back to the report page and to the dialog again.
  Form->SetPage(Page1);
  Settle();
  EXPECT_EQ(Surface->Parent(), static_cast<ui::TWinControl*>(Form->ScrollBox1));
  EXPECT_EQ(Surface->GridType(), gt1cm);
  EXPECT_EQ(Surface->Align(), ui::alNone);
  Form->SetPage(Dialog);
  Settle();
  ExpectSurfaceOnTheDialog();
}

// Every edit made with the pointer or the keys on the dialog page changes
// the controls as on a report page, is one undo step, is what the saved
// template holds, and Undo takes it back with the dialog still shown.
TEST_F(DialogPageTest, PointerAndKeyEditsReachTheTemplateAndUndo) {
  struct Case {
    const char* Name;
    std::function<void(DialogPageTest&)> Edit;
    const char* Layout;
    const char* Selection;
  };
  const Case cases[] = {
      {"a press selects and a drag moves by whole grid steps",
       [](DialogPageTest& t) { t.Drag(t.At(60, 36), t.At(82, 49)); },
       "Button1 44,36,75,25;Edit1 24,72,121,21;", "Button1;"},
      {"the bottom-right handle resizes",
       [](DialogPageTest& t) {
         t.Click(t.At(60, 36));
         t.Drag(t.At(99, 49), t.At(117, 58));
       },
       "Button1 24,24,91,33;Edit1 24,72,121,21;", "Button1;"},
      {"Shift adds to the selection and both move",
       [](DialogPageTest& t) {
         t.Click(t.At(60, 36));
         t.Click(t.At(80, 80), Qt::ShiftModifier);
         t.Drag(t.At(60, 36), t.At(68, 44));
       },
       "Button1 32,32,75,25;Edit1 32,80,121,21;", "Button1;Edit1;"},
      {"a rubber band selects what it touches and Delete removes it",
       [](DialogPageTest& t) {
         t.Drag(t.At(180, 110), t.At(100, 80));
         EXPECT_EQ(t.Selection(), QStringLiteral("Edit1;"));
         t.Key(Qt::Key_Delete);
       },
       "Button1 24,24,75,25;", "Ask;"},
      {"Ctrl+Right nudges by one pixel",
       [](DialogPageTest& t) {
         t.Click(t.At(60, 36));
         t.Key(Qt::Key_Right, Qt::ControlModifier);
       },
       "Button1 25,24,75,25;Edit1 24,72,121,21;", "Button1;"},
      {"Ctrl+Shift+Down moves by one grid step",
       [](DialogPageTest& t) {
         t.Click(t.At(60, 36));
         t.Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
       },
       "Button1 24,28,75,25;Edit1 24,72,121,21;", "Button1;"},
      {"Shift+Right widens by one grid step",
       [](DialogPageTest& t) {
         t.Click(t.At(60, 36));
         t.Key(Qt::Key_Right, Qt::ShiftModifier);
       },
       "Button1 24,24,79,25;Edit1 24,72,121,21;", "Button1;"},
      {"Alt+Down slides against the control below",
       [](DialogPageTest& t) {
         t.Click(t.At(60, 36));
         t.Key(Qt::Key_Down, Qt::AltModifier);
       },
       "Button1 24,47,75,25;Edit1 24,72,121,21;", "Button1;"},
      {"Down selects the control below, then Ctrl+Up moves it",
       [](DialogPageTest& t) {
         t.Click(t.At(60, 36));
         t.Key(Qt::Key_Down);
         t.Key(Qt::Key_Up, Qt::ControlModifier);
       },
       "Button1 24,24,75,25;Edit1 24,71,121,21;", "Edit1;"},
  };
  const String original = Layout(Form->Page());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectSurfaceOnTheDialog();
    const int steps = Form->Document().UndoBuffer().UndoCount();
    c.Edit(*this);
    Settle();
    EXPECT_EQ(Layout(Form->Page()), QString::fromLatin1(c.Layout));
    EXPECT_EQ(Selection(), QString::fromLatin1(c.Selection));
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), steps + 1);
    EXPECT_EQ(SavedLayout("dialogpage_edit.re3"), QString::fromLatin1(c.Layout));

    Form->UndoCmd->GetOnExecute()(nullptr);
    Settle();
    EXPECT_EQ(Layout(Form->Page()), original);
    ExpectSurfaceOnTheDialog();
  }
}

// A control tool inserts a new control onto the dialog where the pointer
// clicks; it is drawn on the surface and saved with the page.
TEST_F(DialogPageTest, AControlToolInsertsOntoThePage) {
  Surface->SetInsertion(TrptTestEditControl::StaticClass(), 121, 21, 0);
  Click(At(200, 150));
  Surface->SetInsertion(nullptr, 0, 0, 0);
  Settle();
  ASSERT_EQ(Form->Page()->Objects().Count(), 3);
  TrptComponent* inserted = Form->Page()->Objects()[2];
  EXPECT_EQ(inserted->Parent(), Form->Page());
  EXPECT_EQ(Layout(Form->Page()), QStringLiteral("Button1 24,24,75,25;Edit1 24,72,121,21;") +
                                      inserted->Name() + QStringLiteral(" 200,148,121,21;"));
  EXPECT_EQ(Selection(), inserted->Name() + QLatin1Char(';'));
  ExpectSurfaceOnTheDialog();
  EXPECT_EQ(SavedLayout("dialogpage_insert.re3"), Layout(Form->Page()));
}

// The dialog page as the designer shows it, saved for a look: the form's
// colour with the black dot grid, both controls drawn by the surface, and
// the selection handles of the selected button.
TEST_F(DialogPageTest, PictureOfTheDialogPage) {
  Click(At(60, 36));
  Surface->Repaint();
  const QImage picture = Form->DialogForm()->Widget()->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  picture.save(QDir::current().absoluteFilePath(QStringLiteral("designer_dialogpage.png")));
  // The dots every 4 pixels on the form's colour, away from the controls.
  const QPoint empty = At(240, 160);
  EXPECT_EQ(picture.pixel(empty), qRgb(0, 0, 0));
  EXPECT_NE(picture.pixel(empty + QPoint(2, 2)), qRgb(0, 0, 0));
  // The button's face is drawn where the button is, not the grid.
  int dots = 0;
  for (int x = 32; x < 92; x += 4) dots += picture.pixel(At(x, 44)) == qRgb(0, 0, 0);
  EXPECT_EQ(dots, 0);
}

// A control dropped on a panel becomes the panel's, keeping its place on the
// form; dragged out again it is the page's. The surface stays over the
// controls' windows, which move between the panel and the form.
TEST_F(DialogPageTest, AControlMovesIntoAPanelAndOutAgain) {
  auto* panel = new TrptTestPanelControl(Dialog);
  panel->SetName(QStringLiteral("Panel1"));
  panel->SetBounds(160, 20, 180, 120);
  Form->ReloadObjects(true);
  Settle();
  ExpectSurfaceOnTheDialog();

  Drag(At(60, 36), At(200, 60));
  EXPECT_EQ(Button->Parent(), panel);
  EXPECT_EQ(Layout(Form->Page()),
            QStringLiteral("Edit1 24,72,121,21;Panel1 160,20,180,120;Button1 4,28,75,25;"));
  ExpectSurfaceOnTheDialog();

  Click(At(205, 65));
  EXPECT_EQ(Selection(), QStringLiteral("Button1;"));
  Drag(At(205, 65), At(60, 170));
  EXPECT_EQ(Button->Parent(), Form->Page());
  EXPECT_EQ(Layout(Form->Page()),
            QStringLiteral("Edit1 24,72,121,21;Panel1 160,20,180,120;Button1 20,152,75,25;"));
  ExpectSurfaceOnTheDialog();
  // The button's own window came back to the form under the surface.
  EXPECT_EQ(W()->parentWidget()->childAt(At(57, 164)), W());
  EXPECT_EQ(SavedLayout("dialogpage_panel.re3"), Layout(Form->Page()));
}

}  // namespace
}  // namespace designertest
