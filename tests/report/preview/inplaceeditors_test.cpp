// The in-place editors over a prepared report in the preview window, used
// as a user does: an Alt+click opens a memo's text for typing and the
// prepared page keeps what was typed; objects selected with Shift+click are
// copied and pasted through the clipboard (texts, pictures, several memos
// as a table); paste is offered only for what the clipboard holds; a panel
// of switches over an object toggles its items. The data field drop-down
// and the dropping of data-tree fields are the designer's: they are driven
// on a small surface that routes mouse events to the objects as the
// designer's page does. Pictures are saved for a person to look at.
#include "report/preview/inplaceeditors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/menus.h"
#include "platform/ui/treeview.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "report/preview/workspace.h"
#include "report/script/script.h"
#include "report/widgets/reportdialogs.h"
#include "report/widgets/switchbuttons.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/enginetesting.h"
#include "tests/report/preview/previewfixture.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

// The mouse moving to `p` (the test library moves the desktop's cursor,
// which an offscreen screen does not report to the window).
void MoveTo(QWidget* w, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

void SavePicture(QWidget* w, const char* name) {
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(w->grab().save(QStringLiteral("pictures/inplace_%1.png").arg(name)));
}

template <class T>
T* Editor(TrptComponentEditorsList* list) {
  for (const auto& e : list->EditorsInstances())
    if (auto* t = dynamic_cast<T*>(e.get())) return t;
  return nullptr;
}

// A title band with five memos in two rows (a, two lines p and q, c; d,
// e), a memo the preview may not edit, a red picture, an empty one and a
// large empty one.
class InPlaceEditorsTest : public testsupport::EngineTest {
 protected:
  static void SetUpTestSuite() {
    EngineTest::SetUpTestSuite();
    previewtest::UseProgramPictures();
    // The window under test, of the library with windows these tests do not
    // link.
    rptInstallPreviewWindow();
  }
  void SetUp() override {
    EngineTest::SetUp();
    Clipboard()->clear();
    TrptReportPage* page = NewPage();
    auto* title = Band<TrptReportTitle>(page, 200);
    Memo(title, 0, 0, 100, 20, "a")->SetName("A");
    Memo(title, 100, 0, 100, 20, "p\r\nq")->SetName("B");
    Memo(title, 200, 0, 100, 20, "c")->SetName("C");
    Memo(title, 0, 20, 100, 20, "d")->SetName("D");
    Memo(title, 100, 20, 100, 20, "e")->SetName("E");
    TrptMemoView* fixed = Memo(title, 320, 0, 100, 20, "fixed");
    fixed->SetName("Fixed");
    fixed->SetRestrictions(TrptRestrictions{rfDontEditInPreview});
    auto* red = new TrptPictureView(title);
    red->SetName("Red");
    red->SetBounds(0, 60, 40, 40);
    gfx::TBitmap bitmap;
    bitmap.SetSize(32, 24);
    bitmap.Image().fill(QColor(220, 0, 0));
    red->Picture()->SetGraphic(&bitmap);
    auto* empty = new TrptPictureView(title);
    empty->SetName("Empty");
    empty->SetBounds(100, 60, 40, 40);
    auto* board = new TrptPictureView(title);
    board->SetName("Board");
    board->SetBounds(200, 60, 200, 120);
    ASSERT_TRUE(Prepare()) << Errors();

    report->PreviewOptions()->Buttons = rptDefaultPreviewButtons();
    report->PreviewOptions()->Buttons.Include(pbCopy);
    report->PreviewOptions()->Buttons.Include(pbPaste);
    report->PreviewOptions()->Buttons.Include(pbSelection);
    report->PreviewOptions()->Maximized = false;
    Form.reset(new TrptPreviewForm(nullptr));
    Form->SetBounds(0, 0, 900, 700);
    Form->Init(report.get());
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
    Preview = Form->Preview();
    Preview->SetZoom(1.5);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    Form.reset();
    EngineTest::TearDown();
  }

  QWidget* Workspace() const { return Preview->Workspace()->Widget(); }
  // The object of that name on the prepared page as the preview shows it.
  TrptComponent* Shown(const QString& name) {
    TrptReportPage* page = pages->Page(0);
    for (TrptComponent* c : page->AllObjects())
      if (c->Name() == name) return c;
    ADD_FAILURE() << "no object " << name.toStdString();
    return nullptr;
  }
  // The device point of (fx, fy) of the object's size inside it.
  QPoint At(const QString& name, double fx = 0.5, double fy = 0.5) {
    TrptPreviewWorkspace* ws = Preview->Workspace();
    TrptReportPage* page = pages->Page(0);
    const double z = double(ws->Zoom());
    const gfx::TRect b = ws->PageBounds(0);
    const double ox = b.Left - ws->HorzPosition() + double(page->LeftMargin()) * 3.77953 * z;
    const double oy = b.Top - ws->VertPosition() + double(page->TopMargin()) * 3.77953 * z;
    TrptComponent* c = Shown(name);
    return QPoint(int(ox + (double(c->AbsLeft()) + double(c->Width()) * fx) * z),
                  int(oy + (double(c->AbsTop()) + double(c->Height()) * fy) * z));
  }
  void ClickOn(const QString& name, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint p = At(name);
    MoveTo(Workspace(), p);
    QTest::mouseClick(Workspace(), Qt::LeftButton, mods, p);
  }
  // Shift+clicks build the preview's selection.
  void Select(std::initializer_list<const char*> names) {
    ClickOn(QString::fromLatin1(*names.begin()));
    for (const char* n : names) ClickOn(QString::fromLatin1(n), Qt::ShiftModifier);
  }
  // The text the prepared pages hold for the memo (rebuilt from the store).
  QString StoredText(const QString& name) {
    pages->ClearPageCache();
    auto* memo = dynamic_cast<TrptCustomMemoView*>(Shown(name));
    return memo ? memo->Text() : QString();
  }
  bool PasteOffered() {
    Form->UpdateMenuStates();
    return Form->PasteItem->Enabled();
  }
  TrptInPlaceMemoEditor* MemoEditor() {
    return Editor<TrptInPlaceMemoEditor>(Preview->InPlaceEditorsList());
  }

  std::unique_ptr<TrptPreviewForm, ui::TFormDeleter> Form;
  TrptPreview* Preview = nullptr;
};

TEST_F(InPlaceEditorsTest, AltClickOpensTheMemoOverItAndTypedTextReachesThePreparedPage) {
  ASSERT_NE(MemoEditor(), nullptr);
  ui::TMemo* edit = MemoEditor()->InPlaceMemo();
  ClickOn("A");
  EXPECT_FALSE(edit->Visible()) << "a plain click edits nothing";

  ClickOn("A", Qt::AltModifier);
  ASSERT_TRUE(edit->Visible());
  EXPECT_EQ(edit->Text(), QStringLiteral("a"));
  // The control covers the object at the preview's zoom.
  const QPoint topLeft = At("A", 0, 0), bottomRight = At("A", 1, 1);
  const QRect r = edit->Widget()->geometry();
  EXPECT_NEAR(r.left(), topLeft.x(), 1);
  EXPECT_NEAR(r.top(), topLeft.y(), 1);
  EXPECT_NEAR(r.right() + 1, bottomRight.x() + 1, 2);
  EXPECT_NEAR(r.bottom() + 1, bottomRight.y() + 1, 2);
  EXPECT_TRUE(edit->Widget()->hasFocus());

  QTest::keyClicks(edit->Widget(), QStringLiteral("Hello"));
  SavePicture(Form->Widget(), "typing");
  QTest::keyClick(edit->Widget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(StoredText("A").trimmed(), QStringLiteral("Hello"));
  SavePicture(Form->Widget(), "typed");

  // Leaving the control keeps the text too.
  ClickOn("C", Qt::AltModifier);
  ASSERT_TRUE(edit->Visible());
  QTest::keyClicks(edit->Widget(), QStringLiteral("left"));
  Workspace()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(StoredText("C").trimmed(), QStringLiteral("left"));
}

// The report's handler of changed content hears of a finished in-place
// edit, as it hears of a click that changed an object.
TEST_F(InPlaceEditorsTest, AFinishedEditTellsTheReportsContentChangedHandler) {
  report->ScriptText()->SetText(
      QStringLiteral("var Changes: Integer;\r\n"
                     "procedure AChanged(Sender: TObject; List: TObject; var Repaint: Boolean);\r\n"
                     "begin\r\n"
                     "  Changes := Changes + 1;\r\n"
                     "end;\r\n"
                     "begin\r\n"
                     "  Changes := 0;\r\n"
                     "end."));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  report->Script()->Execute();
  auto* shown = dynamic_cast<TrptReportComponent*>(Shown("A"));
  ASSERT_NE(shown, nullptr);
  shown->SetOnContentChanged(QStringLiteral("AChanged"));
  ui::TMemo* edit = MemoEditor()->InPlaceMemo();
  ClickOn("A", Qt::AltModifier);
  ASSERT_TRUE(edit->Visible());
  QTest::keyClicks(edit->Widget(), QStringLiteral("new"));
  QTest::keyClick(edit->Widget(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_FALSE(edit->Visible());
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables(QStringLiteral("Changes"))),
            QStringLiteral("1"));
}

TEST_F(InPlaceEditorsTest, EscapeDropsTheTypedTextAndAForbiddenMemoOpensNoEditor) {
  ui::TMemo* edit = MemoEditor()->InPlaceMemo();
  ClickOn("D", Qt::AltModifier);
  ASSERT_TRUE(edit->Visible());
  QTest::keyClicks(edit->Widget(), QStringLiteral("gone"));
  QTest::keyClick(edit->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(StoredText("D").trimmed(), QStringLiteral("d"));

  ClickOn("Fixed", Qt::AltModifier);
  EXPECT_FALSE(edit->Visible());
}

TEST_F(InPlaceEditorsTest, AMemoCopiedIsPastedIntoAnother) {
  EXPECT_FALSE(PasteOffered()) << "nothing selected";
  Select({"B"});
  EXPECT_FALSE(PasteOffered()) << "an empty clipboard";
  Form->CopyItem->Click();
  EXPECT_EQ(Clipboard()->text(), QStringLiteral("p\r\nq\r\n"));

  Select({"E"});
  ASSERT_TRUE(PasteOffered());
  Form->PasteItem->Click();
  EXPECT_EQ(StoredText("E"), QStringLiteral("p\r\nq\r\n"));
  SavePicture(Form->Widget(), "memo_pasted");
}

TEST_F(InPlaceEditorsTest, SeveralMemosCopyAsATableAndATablePastesIntoThem) {
  Select({"A", "B", "C", "D", "E"});
  EXPECT_EQ(Preview->SelectionList().Count(), 5);
  Form->CopyItem->Click();
  EXPECT_EQ(Clipboard()->text(), QStringLiteral("a\tp q\tc\r\nd\te"));

  Clipboard()->setText(QStringLiteral("x\ty\r\nz"));
  // Selected in another order: the table goes by their places.
  Select({"E", "C", "A", "D", "B"});
  Form->PasteItem->Click();
  EXPECT_EQ(StoredText("A").trimmed(), QStringLiteral("x"));
  EXPECT_EQ(StoredText("B").trimmed(), QStringLiteral("y"));
  EXPECT_EQ(StoredText("C").trimmed(), QStringLiteral("c"));
  EXPECT_EQ(StoredText("D").trimmed(), QStringLiteral("z"));
  EXPECT_EQ(StoredText("E").trimmed(), QStringLiteral("e"));
  SavePicture(Form->Widget(), "table_pasted");
}

TEST_F(InPlaceEditorsTest, APictureCopiedIsPastedIntoAnotherAndPasteFollowsTheClipboard) {
  Select({"Red"});
  Form->CopyItem->Click();
  ASSERT_TRUE(Clipboard()->mimeData()->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(Clipboard()->mimeData()->imageData()).size(), QSize(32, 24));

  Select({"A"});
  EXPECT_FALSE(PasteOffered()) << "a picture is no memo text";
  Select({"Empty"});
  ASSERT_TRUE(PasteOffered());
  Form->PasteItem->Click();
  pages->ClearPageCache();
  auto* pasted = dynamic_cast<TrptPictureView*>(Shown("Empty"));
  ASSERT_NE(pasted, nullptr);
  ASSERT_NE(pasted->Picture()->Graphic(), nullptr);
  EXPECT_EQ(pasted->Picture()->Width(), 32);
  QImage image;
  pasted->Picture()->Graphic()->ToImage(image);
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(220, 0, 0));
  SavePicture(Form->Widget(), "picture_pasted");

  Clipboard()->setText(QStringLiteral("text"));
  EXPECT_FALSE(PasteOffered()) << "text is no picture";
  Select({"A"});
  EXPECT_TRUE(PasteOffered());
}

// ------------------------------------------------------------ switch panel ---

// The switches of a picture: three items kept here.
class BoardSwitches : public TrptInPlaceBasePanelEditor {
 public:
  using TrptInPlaceBasePanelEditor::TrptInPlaceBasePanelEditor;
  static inline std::vector<bool> Items;

 protected:
  bool GetItem(int index) override { return Items[size_t(index)]; }
  void SetItem(int index, bool value) override { Items[size_t(index)] = value; }
  int GetItemsCount() override { return int(Items.size()); }
  String GetItemName(int index) override { return QStringLiteral("Series %1").arg(index + 1); }
  gfx::TColor GetItemColor(int index) override {
    return index == 0 ? gfx::clRed : index == 1 ? gfx::clGreen : gfx::clBlue;
  }
};

class SwitchPanelTest : public InPlaceEditorsTest {
 protected:
  static const TrptInPlaceEditorClass* Class() {
    return rptEditorClass<BoardSwitches>("BoardSwitches");
  }
  void SetUp() override {
    rptComponentEditors().Register(TrptPictureView::StaticClass(), {Class()},
                                   {TrptComponentEditorVisibility{evPreview}});
    InPlaceEditorsTest::SetUp();
  }
  void TearDown() override {
    InPlaceEditorsTest::TearDown();
    rptComponentEditors().UnRegisterEditor(Class());
  }
  BoardSwitches* Panel() { return Editor<BoardSwitches>(Preview->InPlaceEditorsList()); }
  // The device point on the switch of item `index`, found by asking the
  // panel where its switches are.
  QPoint SwitchPoint(int index) {
    TrptSwitchButtonsPanel* panel = Panel()->ButtonsPanel();
    const QPoint corner = At("Board", 1, 0);
    for (int y = 0; y < panel->CalcHeight(); ++y)
      for (int x = 0; x < panel->CalcWidth(); ++x)
        if (panel->IsButtonClicked(x, y) == panel->GetButton(index))
          return QPoint(corner.x() - panel->CalcWidth() - Panel()->Position().X + x + 2,
                        corner.y() + Panel()->Position().Y + y + 2);
    ADD_FAILURE() << "no switch " << index;
    return {};
  }
  void ClickAt(QPoint p) {
    MoveTo(Workspace(), p);
    QTest::mouseClick(Workspace(), Qt::LeftButton, Qt::NoModifier, p);
  }
};

TEST_F(SwitchPanelTest, APanelOverTheObjectSwitchesItsItems) {
  BoardSwitches::Items = {true, false, false};
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->ButtonsPanel(), nullptr);
  MoveTo(Workspace(), At("Board"));
  ASSERT_NE(Panel()->ButtonsPanel(), nullptr);
  EXPECT_EQ(Panel()->ButtonsPanel()->Count(), 3);
  EXPECT_TRUE(Panel()->SwitchMode()) << "one item on: one at a time in the preview";
  SavePicture(Form->Widget(), "switches");

  ClickAt(SwitchPoint(1));
  EXPECT_EQ(BoardSwitches::Items, (std::vector<bool>{false, true, false}));
  ClickAt(SwitchPoint(1));
  EXPECT_EQ(BoardSwitches::Items, (std::vector<bool>{false, true, false}))
      << "the only item on stays on";
  SavePicture(Form->Widget(), "switched");

  MoveTo(Workspace(), At("A"));
  EXPECT_EQ(Panel()->ButtonsPanel(), nullptr) << "the panel goes with the mouse";

  // Two items on: each switch toggles by itself.
  BoardSwitches::Items = {true, true, false};
  MoveTo(Workspace(), At("Board"));
  EXPECT_FALSE(Panel()->SwitchMode());
  ClickAt(SwitchPoint(2));
  EXPECT_EQ(BoardSwitches::Items, (std::vector<bool>{true, true, true}));
  ClickAt(SwitchPoint(0));
  EXPECT_EQ(BoardSwitches::Items, (std::vector<bool>{false, true, true}));
}

// ------------------------------------------------------ designer editors ---

// Routes the mouse to the object under it and draws the objects with
// their editors' decorations, as the designer's page does (scale 1, no
// offsets).
class DesignSurface : public ui::TCustomControl {
 public:
  DesignSurface(rtl::TComponent* owner, std::vector<TrptView*> objects)
      : ui::TCustomControl(owner),
        Objects(std::move(objects)),
        Editors(rptComponentEditors().CreateEditorsInstances(evDesigner, this)) {
    auto* w = new QWidget();
    w->setMouseTracking(true);
    SetWidget(w);
  }
  void Params(TrptInteractiveEventsParams& p) {
    p.Sender = this;
    p.EventSender = esDesigner;
    p.EditorsList = Editors.get();
    p.SelectionList = &Selection;
    p.DevicePPI = 96;
    p.Scale = 1;
    p.OnFinish = [this](rtl::TObject*, bool, bool modified) {
      Finished.push_back(modified);
      Invalidate();
    };
  }
  TrptView* ObjectAt(int x, int y) const {
    for (TrptView* v : Objects)
      if (x >= v->AbsLeft() && x < v->AbsLeft() + v->Width() && y >= v->AbsTop() &&
          y < v->AbsTop() + v->Height())
        return v;
    return nullptr;
  }

  std::vector<TrptView*> Objects;
  std::unique_ptr<TrptComponentEditorsList> Editors;
  TrptSelectedObjectsList Selection;
  TrptView* Over = nullptr;
  std::vector<bool> Finished;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(gfx::clWhite);
    Canvas()->FillRect(gfx::TRect{0, 0, Width(), Height()});
    for (TrptView* v : Objects) v->Draw(Canvas(), 1, 1, 0, 0);
  }
  void MouseMove(ui::TShiftState, int x, int y) override {
    TrptView* hit = ObjectAt(x, y);
    if (hit == Over) return;
    TrptInteractiveEventsParams p;
    Params(p);
    if (Over) Over->MouseLeave(x, y, hit, p);
    if (hit) hit->MouseEnter(Over, p);
    Over = hit;
    Invalidate();
  }
  void MouseDown(ui::TMouseButton button, ui::TShiftState, int x, int y) override {
    if (!Over) return;
    TrptInteractiveEventsParams p;
    Params(p);
    Over->MouseDown(x, y, TrptMouseButton(button), {}, p);
    Invalidate();
  }
};

// A master data band over a dataset "Rows" (fields Name and Value) with
// two memos and a picture, shown on a designer-like surface; a data tree
// with the dataset's fields and a variable.
class DesignerEditorsTest : public testsupport::EngineTest {
 protected:
  static void SetUpTestSuite() {
    EngineTest::SetUpTestSuite();
    previewtest::UseProgramPictures();
    // The editors under test, of the library with windows these tests do not
    // link.
    rptRegisterInPlaceEditors();
  }
  void SetUp() override {
    EngineTest::SetUp();
    Rows = UserRows(3, [](int n) { return rtl::Variant(n); });
    rtl::TStringList fields;
    fields.Add(QStringLiteral("Name"));
    fields.Add(QStringLiteral("Value"));
    Rows->SetFields(&fields);
    TrptReportPage* page = NewPage();
    Data = Band<TrptMasterData>(page, 60);
    Data->SetDataSet(Rows);
    Data->FBandDesignHeader = 20;
    Data->SetWidth(600);
    First = Memo(Data, 10, 10, 150, 30, "first");
    First->SetIndexTag(1);
    Second = Memo(Data, 170, 10, 150, 30, "second");
    Second->SetIndexTag(2);
    Low = Memo(Data, 330, 10, 150, 10, "low");
    Form.reset(new ui::TForm(nullptr));
    Form->SetBounds(0, 0, 640, 200);
    Surface = new DesignSurface(Form.get(), {First, Second, Low});
    Surface->SetParent(Form.get());
    Surface->SetBounds(0, 0, 640, 200);
    Tree = new ui::TTreeView(Form.get());
    Tree->SetParent(Form.get());
    Tree->SetBounds(0, 200, 100, 100);
    auto* dataset = static_cast<rtl::TObject*>(Rows);
    // As the designer's data tree holds them: the dataset's node and its
    // fields' nodes all carry the dataset.
    ui::TTreeNode* root = Tree->Items()->AddObject(nullptr, QStringLiteral("Rows"), dataset);
    NameNode = Tree->Items()->AddChildObject(root, QStringLiteral("Name"), dataset);
    ValueNode = Tree->Items()->AddChildObject(root, QStringLiteral("Value"), dataset);
    DateNode = Tree->Items()->AddObject(nullptr, QStringLiteral("Date"), nullptr);
    qobject_cast<QTreeWidget*>(Tree->Widget())
        ->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
  }
  void TearDown() override {
    Form.reset();
    EngineTest::TearDown();
  }
  TrptInPlaceDataFiledEditor* FieldEditor() {
    return Editor<TrptInPlaceDataFiledEditor>(Surface->Editors.get());
  }
  // Selects the nodes in the tree as the user does with Ctrl held.
  void Choose(std::initializer_list<ui::TTreeNode*> nodes) {
    auto* w = qobject_cast<QTreeWidget*>(Tree->Widget());
    w->clearSelection();
    for (QTreeWidgetItemIterator it(w); *it; ++it)
      for (ui::TTreeNode* n : nodes)
        if (Tree->Items()->NodeOf(*it) == n) (*it)->setSelected(true);
  }
  bool Drop(TrptComponent* target, int x, int y) {
    TrptInteractiveEventsParams p;
    Surface->Params(p);
    bool accept = false;
    target->DragOver(Tree, x, y, dsDragMove, accept, p);
    return accept && target->DragDrop(Tree, x, y, p);
  }

  TrptUserDataSet* Rows = nullptr;
  TrptMasterData* Data = nullptr;
  TrptMemoView *First = nullptr, *Second = nullptr, *Low = nullptr;
  std::unique_ptr<ui::TForm, ui::TFormDeleter> Form;
  DesignSurface* Surface = nullptr;
  ui::TTreeView* Tree = nullptr;
  ui::TTreeNode *NameNode = nullptr, *ValueNode = nullptr, *DateNode = nullptr;
};

TEST_F(DesignerEditorsTest, TheDropDownListsTheBandsFieldsAndBindsThePickedOne) {
  QWidget* w = Surface->Widget();
  Surface->Selection.Add(First);
  Surface->Selection.Add(Second);
  const int right = int(First->AbsLeft() + First->Width());
  const int top = int(First->AbsTop());
  MoveTo(w, QPoint(right - 40, top + 15));
  ASSERT_TRUE(FieldEditor()->ButtonShown());
  EXPECT_EQ(FieldEditor()->ButtonSize(), 16);
  SavePicture(Form->Widget(), "field_button");

  // A press beside the button opens nothing.
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(right - 30, top + 8));
  EXPECT_FALSE(FieldEditor()->PopupVisible());
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(right - 8, top + 8));
  ASSERT_TRUE(FieldEditor()->PopupVisible());
  auto* list = qobject_cast<QListWidget*>(FieldEditor()->ListBox()->Widget());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Value"));
  EXPECT_EQ(FieldEditor()->PopupForm()->Width(), 140);
  // Under the button, its right edge at the object's.
  const QPoint corner = w->mapToGlobal(QPoint(right, top + 2 + 16));
  EXPECT_EQ(FieldEditor()->PopupForm()->Left() + 140, corner.x());
  EXPECT_EQ(FieldEditor()->PopupForm()->Top(), corner.y());
  SavePicture(FieldEditor()->PopupForm()->Widget(), "field_list");
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(right - 8, top + 8));

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(1)).center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(FieldEditor()->PopupVisible());
  EXPECT_EQ(First->DataSet(), Rows);
  EXPECT_EQ(First->DataField(), QStringLiteral("Value"));
  EXPECT_EQ(Second->DataField(), QStringLiteral("Value")) << "selected objects of its class too";
  EXPECT_EQ(Surface->Finished, std::vector<bool>{true});

  // An object lower than the button keeps a button of 16 pixels.
  MoveTo(w, QPoint(int(Low->AbsLeft()) + 5, int(Low->AbsTop()) + 5));
  ASSERT_TRUE(FieldEditor()->ButtonShown());
  EXPECT_EQ(FieldEditor()->ButtonSize(), 16);
}

TEST_F(DesignerEditorsTest, FieldsDroppedOnAMemoBindItOrBecomeExpressions) {
  Choose({ValueNode});
  ASSERT_TRUE(Drop(First, 20, 20));
  EXPECT_EQ(First->DataSet(), Rows);
  EXPECT_EQ(First->DataField(), QStringLiteral("Value"));

  Choose({NameNode, ValueNode});
  ASSERT_TRUE(Drop(First, 20, 20));
  EXPECT_EQ(First->DataSet(), nullptr);
  EXPECT_EQ(First->DataField(), QString());
  // One line each, the last selected first.
  EXPECT_EQ(First->Text().trimmed(), QStringLiteral("[Rows.\"Value\"]\r\n[Rows.\"Name\"]"));

  Choose({DateNode});
  ASSERT_TRUE(Drop(Second, 200, 20));
  EXPECT_EQ(Second->Text().trimmed(), QStringLiteral("[Date]"));
}

TEST_F(DesignerEditorsTest, FieldsDroppedOnTheBandsCaptionGoToItsNumberedObjects) {
  auto* band = Editor<TrptInPlaceBandEditor>(Surface->Editors.get());
  ASSERT_NE(band, nullptr);
  Choose({NameNode, ValueNode});
  const int captionY = int(Data->AbsTop()) - 10;
  const int x = int(Data->AbsLeft() + Data->Width() / 2);
  TrptInteractiveEventsParams p;
  Surface->Params(p);
  bool accept = false;
  Data->DragOver(Tree, x, int(Data->AbsTop()) + 30, dsDragMove, accept, p);
  EXPECT_FALSE(accept) << "only the caption strip takes fields";
  Data->DragOver(Tree, x, captionY, dsDragMove, accept, p);
  ASSERT_TRUE(accept);
  EXPECT_TRUE(band->DragHighlight());
  ASSERT_TRUE(Data->DragDrop(Tree, x, captionY, p));
  EXPECT_FALSE(band->DragHighlight());
  // The n-th selected field to the object numbered n.
  EXPECT_EQ(First->DataField(), QStringLiteral("Name"));
  EXPECT_EQ(Second->DataField(), QStringLiteral("Value"));
  EXPECT_EQ(Low->DataField(), QString());
}

}  // namespace
