// The designer's context menu over the component editors: the items of the
// first selected object's editor copied between the fixed items with their
// check marks, "Edit..." enabled by the editor, a copied item executed
// with the opposite check mark as one undo step, and the menu rebuilt on
// every opening.
#include "report/designer/window/pagepopup.h"

#include <gtest/gtest.h>

#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

class PagePopupTest : public DesignerTest {
 public:
  void SetUp() override {
    DesignerTest::SetUp();
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
  }
  void Select(TrptComponent* c) {
    Form->SelectedObjects().Clear();
    Form->SelectedObjects().Add(c);
    Form->Workspace->SelectionChanged();
  }
  // The items between SepMI12 and SepMI8 after the menu opened.
  QStringList Open() {
    Form->Popup().Popup();
    QStringList items;
    ui::TMenuItem* root = Form->PagePopup->Items();
    for (int i = root->IndexOf(Form->Popup().SepMI12) + 1; i < root->IndexOf(Form->Popup().SepMI8);
         ++i) {
      ui::TMenuItem* item = root->Items(i);
      items << item->Caption() + (item->Checked() ? QStringLiteral("*") : QString());
    }
    return items;
  }
  ui::TMenuItem* Item(const QString& caption) {
    ui::TMenuItem* root = Form->PagePopup->Items();
    for (int i = 0; i < root->Count(); ++i)
      if (root->Items(i)->Caption() == caption) return root->Items(i);
    return nullptr;
  }
  TrptDesignerForm* Form = nullptr;
};

TEST_F(PagePopupTest, TheEditorsItemsStandBetweenTheFixedOnes) {
  struct Case {
    const char* name;
    std::function<TrptComponent*()> object;
    bool childBand;
  };
  const Case cases[] = {
      {"memo", [this] { return static_cast<TrptComponent*>(Memo); }, false},
      {"band", [this] { return static_cast<TrptComponent*>(Title); }, true},
      {"page", [this] { return static_cast<TrptComponent*>(Page1); }, false},
  };
  for (const Case& c : cases) {
    TrptComponent* object = c.object();
    Select(object);
    const QStringList items = Open();
    TrptEditorMenu expected;
    auto editor = GetComponentEditorRegistry().GetComponentEditor(object, Form, &expected);
    if (editor) editor->GetMenuItems();
    ASSERT_EQ(items.size(), expected.Count()) << c.name;
    for (int i = 0; i < expected.Count(); ++i)
      EXPECT_EQ(items[i], expected.Items(i)->Caption +
                              (expected.Items(i)->Checked ? QStringLiteral("*") : QString()))
          << c.name;
    EXPECT_EQ(Form->Popup().EditMI1->Enabled(), editor && editor->HasEditor()) << c.name;
    EXPECT_EQ(Form->Popup().SepMI12->Visible(), expected.Count() > 0) << c.name;
    EXPECT_EQ(Form->Popup().AddChildMI->Visible(), c.childBand) << c.name;
  }
  // Not an inherited report: no reset items.
  EXPECT_FALSE(Form->Popup().RevertInheritedMI->Visible());
}

TEST_F(PagePopupTest, AnItemExecutesTheOppositeOfItsMarkAsOneUndoStep) {
  Select(Memo);
  QStringList items = Open();
  ASSERT_TRUE(items.contains(QStringLiteral("Word Wrap*")));
  const int count = Form->PagePopup->Items()->Count();
  const int undo = Form->Document().UndoBuffer().UndoCount();
  Item(QStringLiteral("Word Wrap"))->Click();
  EXPECT_FALSE(Memo->WordWrap());
  EXPECT_TRUE(Form->Modified());
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo + 1);
  // Opened again, the menu shows the new state and the old items are gone.
  items = Open();
  EXPECT_TRUE(items.contains(QStringLiteral("Word Wrap")));
  EXPECT_EQ(Form->PagePopup->Items()->Count(), count);
  Item(QStringLiteral("Word Wrap"))->Click();
  EXPECT_TRUE(Memo->WordWrap());
  // A locked object changes nothing and takes no undo step.
  Memo->SetRestrictions({rfDontModify});
  Open();
  const int before = Form->Document().UndoBuffer().UndoCount();
  Item(QStringLiteral("Word Wrap"))->Click();
  EXPECT_TRUE(Memo->WordWrap());
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), before);
}

}  // namespace
}  // namespace designertest
