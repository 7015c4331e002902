// The text objects' component and property editors with their windows run
// modally offscreen: which editor each standard object gets, the palette's
// standard entries, the text editor applied (the data field binding
// dropped), cancelled and refused, the system-text editor, the display
// format property over a selection, and a write that fails leaving text and
// formats as they were. The designer window opens the editor on a double
// click and counts a confirmed edit as one undo step.
#include "report/designer/compeditors/memoeditors.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "platform/rtl/published.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/compeditors/memoproperties.h"
#include "report/designer/compeditors/standardeditors.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/texteditors/formateditor.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/texteditors/sysmemoeditor.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagepopup.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/displayformat.h"
#include "report/model/dmpobjects.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/resources.h"
#include "report/model/shapeview.h"
#include "tests/report/designer/texteditors/modal.h"
#include "tests/report/designer/window/fixture.h"

namespace rpt {

// A text object that refuses texts holding "refuse", as a failing write.
class TRefusingMemo : public TrptMemoView {
  RTL_CLASS(TRefusingMemo)
 public:
  using TrptMemoView::TrptMemoView;
  void SetMemoText(const String& text) override {
    // Throws before the base class is reached, so the old text is still stored. Any text without
    // that word is written as usual, which lets a test give the object a starting text.
    if (text.contains(QLatin1String("refuse"))) throw std::runtime_error("refused");
    TrptMemoView::SetMemoText(text);
  }
};
RTL_CLASS_INFO(TRefusingMemo, TrptMemoView)
void TRefusingMemo::DescribeClass(rtl::TClassBuilder<TRefusingMemo>&) {}

}  // namespace rpt

namespace designertest {
namespace {

using namespace rpt;
using texteditortest::SavePicture;
using texteditortest::WhenShown;

// Opens a designer on the base fixture's report and binds its text object to a data field, so that
// a test can tell whether an edit dropped the binding. The editors' windows are modal and block
// the call that opens them, so each test first arms a WhenShown handler that fills in the window
// and closes it, and then calls Edit.
class MemoEditorsTest : public DesignerTest {
 public:
  void SetUp() override {
    DesignerTest::SetUp();
    rptRegisterStandardEditors();
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    Memo->SetDataSetName(QStringLiteral("WYNIKI"));
    Memo->SetDataField(QStringLiteral("DANE1"));
  }
  void Select(std::initializer_list<TrptComponent*> objects) {
    // Filling the list alone isn't enough: the workspace has to be told, and only after the list
    // is complete.
    Form->SelectedObjects().Clear();
    for (TrptComponent* c : objects) Form->SelectedObjects().Add(c);
    Form->Workspace->SelectionChanged();
  }
  // The text editor: the text replaced, a number format typed on the
  // Format tab for the first expression, then OK or Cancel; a refused
  // window is cancelled.
  void DriveMemoEditor(const QString& text, const QString& format, bool ok, bool expectRefusal,
                       bool* refused) {
    // The handler runs after this method has returned, so it holds copies of its arguments. The
    // refused pointer is copied too, and what it points to must live until the window has closed.
    WhenShown<TrptMemoEditorForm>([=](TrptMemoEditorForm* form) {
      form->Memo->SetText(text);
      form->PageControl->SetActivePage(form->FormatTS);
      // The page and the category are set from code here, and their handlers are then called
      // directly, in the order a user would cause them. The format is typed last, once the
      // category has been handled.
      form->PageControlChange();
      TrptFormatEditorForm* f = form->FormatEditor();
      f->CategoryLB->SetItemIndex(1);
      f->CategoryLBClick();
      f->FormatE->SetText(format);
      // A refused window stays open: it is cancelled then.
      if (expectRefusal)
        WhenShown<TrptMemoEditorForm>([refused](TrptMemoEditorForm* f) {
          // Reached only if the window is still there after OK. The handler is armed before the
          // button is pressed, and callers that don't need the answer pass null.
          if (refused) *refused = true;
          f->CancelB->Click();
        });
      (ok ? form->OkB : form->CancelB)->Click();
    });
  }
  TrptDesignerForm* Form = nullptr;
};

TEST_F(MemoEditorsTest, EachStandardObjectGetsItsEditor) {
  struct Case {
    TrptComponent* object;
    const rtl::TClassInfo* editor;
  };
  // These objects have no owner and belong to no report: the registry is asked for an editor by
  // object, and only its class is compared.
  TrptSysMemoView sys(nullptr);
  TrptDMPMemoView dmp(nullptr);
  TrptShapeView shape(nullptr);
  for (const Case& c :
       {Case{Memo, TrptMemoEditor::StaticClass()}, Case{&sys, TrptSysMemoEditor::StaticClass()},
        Case{&dmp, TrptMemoEditor::StaticClass()}, Case{&shape, TrptViewEditor::StaticClass()}}) {
    auto editor = GetComponentEditorRegistry().GetComponentEditor(c.object, Form, nullptr);
    ASSERT_NE(editor, nullptr) << c.object->ClassName().toStdString();
    // Compares the exact class, so the shape has to get the general view editor itself, and the
    // dot-matrix text object the same editor as the plain one.
    EXPECT_EQ(editor->ClassType(), c.editor) << c.object->ClassName().toStdString();
  }
  // The palette: the text object, the Draw category with the diagonal
  // lines and the shapes by their flags.
  const TrptObjectCollection& palette = GetObjectRegistry();
  QStringList drawn;
  bool memo = false, drawCategory = false;
  for (int i = 0; i < palette.Count(); ++i) {
    const TrptObjectItem* item = palette.GetObjectItem(i);
    if (item->ClassRef == TrptMemoView::StaticClass() && item->CategoryName.isEmpty())
      memo = item->ButtonImageIndex == 2 && item->Category.Contains(ctData);
    // An entry without a class is a category button. Its hint is a resource key, so it is looked
    // up before being compared with the caption.
    if (!item->ClassRef && item->CategoryName == QLatin1String("Draw"))
      drawCategory = rptGetResources()->Get(item->ButtonHint) == QLatin1String("Draw") &&
                     item->ButtonImageIndex == 6;
    if (item->ClassRef && item->CategoryName == QLatin1String("Draw"))
      drawn << QStringLiteral("%1/%2/%3")
                   .arg(item->ClassRef->ClassName())
                   .arg(item->Flags)
                   .arg(item->ButtonImageIndex);
  }
  EXPECT_TRUE(memo);
  EXPECT_TRUE(drawCategory);
  // The list is compared in order, so the sequence of registration counts as well. An entry such
  // as "TrptLineView/1/7" is the line with flags 1 and button image 7.
  EXPECT_EQ(drawn, (QStringList{"TrptLineView/0/5", "TrptLineView/1/7", "TrptLineView/2/63",
                                "TrptLineView/3/64", "TrptLineView/4/65", "TrptShapeView/0/8",
                                "TrptShapeView/1/9", "TrptShapeView/2/10", "TrptShapeView/3/11",
                                "TrptShapeView/4/31"}));
}

TEST_F(MemoEditorsTest, TextEditorAppliedCancelledOrRefused) {
  struct Case {
    const char* name;
    const char* text;
    const char* format;
    bool ok;
    bool applied;
    bool refused;
  };
  const Case cases[] = {
      {"applied", "Moisture [DANE1]", "%2.1f", true, true, false},
      {"cancelled", "Moisture [DANE1]", "%2.1f", false, false, false},
      {"bad format", "Moisture [DANE1]", "wet", true, false, true},
  };
  for (const Case& c : cases) {
    // The first case drops the field binding and changes text and formats, so each round has to
    // restore all three before it starts.
    Memo->SetText(QStringLiteral("Grain moisture"));
    Memo->SetDataField(QStringLiteral("DANE1"));
    Memo->Formats()->Clear();
    Select({Memo});
    const String before = Memo->Text();
    // The selection's inspector reads the display format, which gives the
    // object its first format: what is compared is the formats as they
    // stand when the editor opens.
    auto formats = [this] {
      QStringList list;
      for (int i = 0; i < Memo->Formats()->Count(); ++i)
        list << Memo->Formats()->Items(i)->FormatStr();
      return list;
    };
    const QStringList formatsBefore = formats();
    bool refused = false;
    DriveMemoEditor(QString::fromUtf8(c.text), QString::fromUtf8(c.format), c.ok, c.refused,
                    &refused);
    // Read after the selection was made and before the window opens, so the difference below is
    // due to the edit alone.
    const int undo = Form->Document().UndoBuffer().UndoCount();
    // The result tells whether the object was changed: a refused window that is then cancelled
    // counts the same as one cancelled at once.
    EXPECT_EQ(Form->Popup().EditSelectedObject(), c.applied) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
    // A refusal shows exactly one message. The list is emptied afterwards so that the next case
    // counts from zero.
    EXPECT_EQ(Messages.size(), c.refused ? 1 : 0) << c.name;
    Messages.clear();
    if (c.applied) {
      EXPECT_EQ(Memo->Text().trimmed(), QString::fromUtf8(c.text)) << c.name;
      EXPECT_TRUE(Memo->DataField().isEmpty()) << c.name;
      // The text holds one expression, [DANE1], and so ends up with one format.
      ASSERT_EQ(Memo->Formats()->Count(), 1) << c.name;
      EXPECT_EQ(Memo->Formats()->Items(0)->FormatStr(), QString::fromUtf8(c.format));
      EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo + 1) << c.name;
    } else {
      EXPECT_EQ(Memo->Text(), before) << c.name;
      EXPECT_EQ(Memo->DataField(), QStringLiteral("DANE1")) << c.name;
      EXPECT_EQ(formats(), formatsBefore) << c.name;
      EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo) << c.name;
    }
  }
}

TEST_F(MemoEditorsTest, AFailedTextWriteTakesTheFormatsBackToo) {
  auto* refusing = new TRefusingMemo(Title);
  refusing->SetName(QStringLiteral("Refusing1"));
  refusing->SetText(QStringLiteral("[DANE2]"));
  refusing->SetDataField(QStringLiteral("DANE2"));
  const String before = refusing->Text();
  // The format is valid and the window accepts it, so the failure comes only when the text is
  // written to the object.
  DriveMemoEditor(QStringLiteral("refuse [DANE2]"), QStringLiteral("%2.1f"), true, false, nullptr);
  TrptMemoEditor editor(refusing, Form, nullptr);
  // The error isn't swallowed: it passes through Edit to the caller, after the object has been put
  // back as it was.
  EXPECT_THROW(editor.Edit(), std::runtime_error);
  EXPECT_EQ(refusing->Text(), before);
  EXPECT_EQ(refusing->DataField(), QStringLiteral("DANE2"));
  // This object was never selected, so no inspector gave it a first format. A count of 0 therefore
  // means that the typed "%2.1f" didn't stay behind.
  EXPECT_EQ(refusing->Formats()->Count(), 0);
}

TEST_F(MemoEditorsTest, SystemTextEditorSetsTheText) {
  auto* sys = new TrptSysMemoView(Title);
  sys->SetName(QStringLiteral("SysMemo1"));
  sys->SetText(QStringLiteral("[DATE]"));
  // The cancelled round comes first, so that [DATE] is still there for the second round and the
  // window opens with the system variable chosen both times.
  for (const bool ok : {false, true}) {
    WhenShown<TrptSysMemoEditorForm>([ok](TrptSysMemoEditorForm* form) {
      EXPECT_TRUE(form->SysVariableRB->Checked());
      form->TextRB->SetChecked(true);
      form->TextE->SetText(QStringLiteral("Sample 7"));
      if (ok) SavePicture(form, QStringLiteral("system_text_component_editor.png"));
      (ok ? form->OkB : form->CancelB)->Click();
    });
    TrptSysMemoEditor editor(sys, Form, nullptr);
    EXPECT_TRUE(editor.HasEditor());
    EXPECT_EQ(editor.Edit(), ok);
    EXPECT_EQ(sys->Text().trimmed(), ok ? QStringLiteral("Sample 7") : QStringLiteral("[DATE]"));
  }
}

TEST_F(MemoEditorsTest, DisplayFormatPropertyGoesToEveryUnlockedTextObject) {
  auto* second = new TrptMemoView(Title);
  second->SetName(QStringLiteral("Memo2"));
  auto* locked = new TrptMemoView(Title);
  locked->SetName(QStringLiteral("Memo3"));
  // This flag is what keeps the object out of the edit, although it is handed to the property
  // editor like the other two.
  locked->SetRestrictions({rfDontModify});
  for (const bool ok : {false, true}) {
    WhenShown<TrptFormatEditorForm>([ok](TrptFormatEditorForm* form) {
      form->CategoryLB->SetItemIndex(1);
      form->CategoryLBClick();
      form->FormatE->SetText(QStringLiteral("%2.1f"));
      (ok ? form->OkB : form->CancelB)->Click();
    });
    auto editor = TrptPropertyEditor::Create(TrptDisplayFormatProperty::StaticClass(), Form);
    for (TrptComponent* c : {static_cast<TrptComponent*>(Memo), static_cast<TrptComponent*>(second),
                             static_cast<TrptComponent*>(locked)})
      editor->AddObject(c, nullptr);
    EXPECT_TRUE(editor->GetAttributes().Contains(paDialog));
    EXPECT_EQ(editor->Edit(), ok);
    // Reading item 0 needs at least one format, so an object without any counts as an empty
    // string. Cancel comes first and must leave it that way.
    EXPECT_EQ(second->Formats()->Count() ? second->Formats()->Items(0)->FormatStr() : String(),
              ok ? QStringLiteral("%2.1f") : String());
    EXPECT_EQ(locked->Formats()->Count(), 0);
    // The property shows the new format even though one of its three objects, the locked one, has
    // none.
    EXPECT_EQ(editor->GetValue(), ok ? QStringLiteral("%2.1f") : String());
  }
}

TEST_F(MemoEditorsTest, MemoPropertyOpensTheTextEditor) {
  auto editor = TrptPropertyEditor::Create(TrptMemoProperty::StaticClass(), Form);
  editor->AddObject(Memo, nullptr);
  // The property opens the same window as the component editor, so the same driver fits. The two
  // differ in what they write back, as the data field shows below.
  DriveMemoEditor(QStringLiteral("Temperature [DANE2]"), QStringLiteral("%g"), true, false,
                  nullptr);
  EXPECT_TRUE(editor->Edit());
  EXPECT_EQ(Memo->Text().trimmed(), QStringLiteral("Temperature [DANE2]"));
  // The property sets only the text.
  EXPECT_EQ(Memo->DataField(), QStringLiteral("DANE1"));
}

// What the text windows wrote comes back from the saved template: the
// text with its format from the text editor, the system text, and the
// display format given to a second text object.
TEST_F(MemoEditorsTest, WhatTheTextWindowsWroteIsReadBackFromTheTemplate) {
  // Each object gets a name, since the names are how the objects are found again in the loaded
  // report.
  auto* sys = new TrptSysMemoView(Title);
  sys->SetName(QStringLiteral("SysMemo1"));
  sys->SetText(QStringLiteral("[DATE]"));
  auto* second = new TrptMemoView(Title);
  second->SetName(QStringLiteral("Memo2"));
  second->SetText(QStringLiteral("[DANE2]"));
  Select({Memo});
  DriveMemoEditor(QStringLiteral("Moisture [DANE1]"), QStringLiteral("%2.1f"), true, false,
                  nullptr);
  ASSERT_TRUE(Form->Popup().EditSelectedObject());
  WhenShown<TrptSysMemoEditorForm>([](TrptSysMemoEditorForm* form) {
    form->TextRB->SetChecked(true);
    form->TextE->SetText(QStringLiteral("Sample 7"));
    form->OkB->Click();
  });
  ASSERT_TRUE(TrptSysMemoEditor(sys, Form, nullptr).Edit());
  WhenShown<TrptFormatEditorForm>([](TrptFormatEditorForm* form) {
    form->CategoryLB->SetItemIndex(1);
    form->CategoryLBClick();
    // Differs from the "%2.1f" given to the first object, so formats that ended up on the wrong
    // object would show after loading.
    form->FormatE->SetText(QStringLiteral("%5.2f"));
    form->OkB->Click();
  });
  auto format = TrptPropertyEditor::Create(TrptDisplayFormatProperty::StaticClass(), Form);
  format->AddObject(second, nullptr);
  ASSERT_TRUE(format->Edit());
  // A window that refused its input would have left a message here, so the template is saved only
  // after three accepted edits.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("texts.re3"));
  Report->SaveToFile(file);
  // A second report with no ties to the designer's: whatever it holds has come through the file.
  TrptReport loaded(nullptr);
  ASSERT_TRUE(loaded.LoadFromFile(file, true));
  auto* memo = dynamic_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("Memo1")));
  auto* sysBack = dynamic_cast<TrptSysMemoView*>(loaded.FindObject(QStringLiteral("SysMemo1")));
  auto* secondBack = dynamic_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("Memo2")));
  // The casts give null for an object that is absent or of another class, and the test stops here
  // before any of the three is used.
  ASSERT_TRUE(memo && sysBack && secondBack);
  EXPECT_EQ(memo->Text().trimmed(), QStringLiteral("Moisture [DANE1]"));
  // The dropped binding has to survive saving too; if the field came back, the text object would
  // be bound again after loading.
  EXPECT_TRUE(memo->DataField().isEmpty());
  ASSERT_EQ(memo->Formats()->Count(), 1);
  EXPECT_EQ(memo->Formats()->Items(0)->FormatStr(), QStringLiteral("%2.1f"));
  EXPECT_EQ(sysBack->Text().trimmed(), QStringLiteral("Sample 7"));
  ASSERT_EQ(secondBack->Formats()->Count(), 1);
  EXPECT_EQ(secondBack->Formats()->Items(0)->FormatStr(), QStringLiteral("%5.2f"));
}

}  // namespace
}  // namespace designertest
