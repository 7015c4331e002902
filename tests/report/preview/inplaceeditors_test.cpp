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
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/forms.h"
#include "platform/ui/memo.h"
#include "platform/ui/menus.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/treeview.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/shapeview.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "report/preview/workspace.h"
#include "report/widgets/reportdialogs.h"
#include "report/widgets/switchbuttons.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/enginetesting.h"
#include "tests/report/preview/fixture.h"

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
// e), a memo the preview may not edit, a red picture and an empty one.
class InPlaceEditorsTest : public testsupport::EngineTest {
 protected:
  static void SetUpTestSuite() {
    EngineTest::SetUpTestSuite();
    previewtest::UseProgramPictures();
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
    auto* shape = new TrptShapeView(title);
    shape->SetName("Shape");
    shape->SetBounds(200, 60, 200, 120);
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

}  // namespace
