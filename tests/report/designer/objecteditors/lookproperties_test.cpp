// The inspector's frame and fill rows over one or several objects: the
// window opens on the first object's frame or fill, OK gives the result to
// every object (a fill of another kind included), Cancel gives nothing, a
// shape is offered only a brush fill, and an object that refuses the value
// leaves every object of the selection as it was.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/objecteditors/objecteditors.h"
#include "report/designer/propeditors/designereditors.h"
#include "report/designer/propeditors/propertyeditor.h"
#include "report/designer/propeditors/propertylist.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/shapeview.h"
#include "tests/report/designer/objecteditors/objecteditorfixture.h"

namespace rpt {

// A text object that refuses a frame with a bottom side and a glass fill,
// as a write that fails part of the way through a selection.
class TRefusingLookMemo : public TrptMemoView {
  RTL_CLASS(TRefusingLookMemo)
 public:
  using TrptMemoView::TrptMemoView;
  void RefuseBottom(TrptFrame* value) {
    if (value && value->Typ().Contains(ftBottom)) throw rtl::Exception(QStringLiteral("refused"));
    SetFrame(value);
  }
  void RefuseGlass(TrptCustomFill* value) {
    if (dynamic_cast<TrptGlassFill*>(value)) throw rtl::Exception(QStringLiteral("refused"));
    SetFill(value);
  }
};
RTL_CLASS_INFO(TRefusingLookMemo, TrptMemoView)
void TRefusingLookMemo::DescribeClass(rtl::TClassBuilder<TRefusingLookMemo>& c) {
  c.Property("Frame", &TRefusingLookMemo::Frame, &TRefusingLookMemo::RefuseBottom);
  c.Property("Fill", &TRefusingLookMemo::Fill, &TRefusingLookMemo::RefuseGlass);
}

}  // namespace rpt

namespace {

using namespace rpt;
using namespace objecteditorstest;

// A colour chosen in a colour box, as its picker reports it.
void Choose(TrptColorComboBox* box, gfx::TColor color) {
  box->SetColor(color);
  box->OnColorChanged(box);
}

rtl::TObject* PropObject(TrptComponent* c, const char* name) {
  const rtl::TPropInfo* prop = c->ClassType()->FindProperty(QString::fromLatin1(name));
  return prop ? rtl::GetObjectProp(c, *prop) : nullptr;
}

// The frame and fill of an object as text, to compare before and after.
QString Look(TrptComponent* c) {
  QStringList r;
  if (auto* f = dynamic_cast<TrptFrame*>(PropObject(c, "Frame"))) {
    r << QStringLiteral("sides %1 shadow %2").arg(f->Typ().Bits()).arg(int(f->DropShadow()));
    for (TrptFrameLine* l : {f->LeftLine(), f->TopLine(), f->RightLine(), f->BottomLine()})
      r << QStringLiteral("%1/%2/%3").arg(int(l->Style())).arg(double(l->Width())).arg(l->Color());
  }
  rtl::TObject* fill = PropObject(c, "Fill");
  if (auto* b = dynamic_cast<TrptBrushFill*>(fill))
    r << QStringLiteral("brush %1 %2 %3")
             .arg(int(b->Style()))
             .arg(b->BackColor())
             .arg(b->ForeColor());
  else if (auto* g = dynamic_cast<TrptGradientFill*>(fill))
    r << QStringLiteral("gradient %1 %2 %3")
             .arg(int(g->GradientStyle()))
             .arg(g->StartColor())
             .arg(g->EndColor());
  else if (auto* s = dynamic_cast<TrptGlassFill*>(fill))
    r << QStringLiteral("glass %1 %2").arg(s->Color()).arg(double(s->Blend()));
  return r.join(QLatin1Char(';'));
}

class LookProperties : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    rptRegisterDesignerPropertyEditors();
    rptRegisterObjectEditors();
  }
  template <class T>
  T* Make() {
    auto* c = new T(Page);
    c->SetName(QStringLiteral("Object%1").arg(++FMade));
    c->SetParent(Band);
    return c;
  }
  // A text object with a solid black top side and a yellow background.
  TrptMemoView* Memo() {
    auto* m = Make<TrptMemoView>();
    m->Frame()->SetTyp(TrptFrameTypes{ftTop});
    auto* brush = dynamic_cast<TrptBrushFill*>(m->Fill());
    if (brush) brush->SetBackColor(gfx::clYellow);
    return m;
  }
  // The editor of row `name` over `objects`, kept alive with its rows.
  TrptPropertyEditor* Row(const std::vector<TrptComponent*>& objects, const char* name) {
    std::vector<rtl::TObject*> list(objects.begin(), objects.end());
    FRows = TrptPropertyList::MergePropertyLists(list, Designer.get());
    for (int i = 0; i < FRows->Count(); ++i)
      if (FRows->Items(i)->Editor()->GetName() == QString::fromLatin1(name))
        return FRows->Items(i)->Editor();
    ADD_FAILURE() << "no row " << name;
    return nullptr;
  }

  // Each case: the selection, what the user does in the window of `row`,
  // whether OK is pressed, whether the write is refused, and the part of the
  // look (sections `first` to `last`) every selected object then has (empty:
  // each keeps its own look).
  template <class Form>
  struct Case {
    const char* name;
    std::function<std::vector<TrptComponent*>()> selection;
    std::function<void(Form*)> act;
    bool ok;
    bool refused;
    const char* look;
  };
  // `opened` checks the window as it opens over the selection's first object.
  template <class Form>
  void Check(const char* row, int first, int last, std::initializer_list<Case<Form>> cases,
             const std::function<void(Form*, TrptComponent*)>& opened = {}) {
    for (const Case<Form>& c : cases) {
      SCOPED_TRACE(c.name);
      const std::vector<TrptComponent*> objects = c.selection();
      QStringList before;
      for (TrptComponent* o : objects) before << Look(o);
      TrptPropertyEditor* editor = Row(objects, row);
      ASSERT_NE(editor, nullptr);
      On<Form>([&c, &opened, &objects](Form* f) {
        if (opened) opened(f, objects.front());
        c.act(f);
        (c.ok ? f->OkB : f->CancelB)->Click();
      });
      if (c.refused) {
        EXPECT_THROW(editor->Edit(), rtl::Exception);
      } else {
        EXPECT_EQ(editor->Edit(), c.ok);
      }
      for (size_t i = 0; i < objects.size(); ++i) {
        const QString look = Look(objects[i]);
        if (*c.look)
          EXPECT_EQ(look.section(QLatin1Char(';'), first, last).toStdString(), c.look)
              << objects[i]->Name().toStdString();
        else
          EXPECT_EQ(look.toStdString(), before[int(i)].toStdString())
              << objects[i]->Name().toStdString();
      }
    }
  }

  std::unique_ptr<TrptPropertyList> FRows;
  int FMade = 0;
};

TEST_F(LookProperties, FrameAndFillRowsTakeTheirEditors) {
  TrptMemoView* memo = Memo();
  for (const char* row : {"Frame", "Fill"}) {
    SCOPED_TRACE(row);
    TrptPropertyEditor* editor = Row({memo, Band}, row);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ClassName(), QString::fromLatin1(row) == QStringLiteral("Frame")
                                       ? QStringLiteral("TrptFrameProperty")
                                       : QStringLiteral("TrptFillProperty"));
    EXPECT_EQ(editor->GetAttributes(),
              (TrptPropertyAttributes{paDialog, paMultiSelect, paReadOnly}));
  }
}

// The frame window over several selections.
TEST_F(LookProperties, TheFrameWindowWritesEveryObjectOnOkOrNone) {
  Check<TrptFrameEditorForm>(
      "Frame", 0, 4,
      {
          {"four dashed red sides to a text, a picture and a band",
           [this] {
             return std::vector<TrptComponent*>{Memo(), Make<TrptPictureView>(), Band};
           },
           [](TrptFrameEditorForm* f) {
             f->LineStyleC->SetStyle(int(fsDash));
             Choose(f->LineColorCB, gfx::clRed);
             f->FrameAllBClick(nullptr);
             Shot(f, "frameproperty");
           },
           true, false, "sides 15 shadow 0;1/1/255;1/1/255;1/1/255;1/1/255"},
          {"a bottom side chosen, then Cancel",
           [this] {
             return std::vector<TrptComponent*>{Memo(), Make<TrptPictureView>()};
           },
           [](TrptFrameEditorForm* f) { f->FrameBottomB->Click(); }, false, false, ""},
          {"a bottom side refused by the last object",
           [this] {
             return std::vector<TrptComponent*>{Memo(), Make<TrptPictureView>(),
                                                Make<TRefusingLookMemo>()};
           },
           [](TrptFrameEditorForm* f) { f->FrameBottomB->Click(); }, true, true, ""},
      },
      [](TrptFrameEditorForm* f, TrptComponent* first) {
        // The window shows the first object's frame.
        EXPECT_EQ(f->Frame()->Typ(), dynamic_cast<TrptFrame*>(PropObject(first, "Frame"))->Typ());
      });
}

// The same for the fill window; a shape first in the selection is offered
// only a brush fill, whatever fill it had.
TEST_F(LookProperties, TheFillWindowWritesEveryObjectOnOkOrNone) {
  Check<TrptFillEditorForm>(
      "Fill", 5, -1,
      {
          {"a teal glass to a brush-filled text and a band",
           [this] {
             return std::vector<TrptComponent*>{Memo(), Band};
           },
           [](TrptFillEditorForm* f) {
             EXPECT_TRUE(f->GlassTS->TabVisible());
             EXPECT_EQ(f->BrushFill()->BackColor(), gfx::clYellow);
             f->PageControl->SetActivePage(f->GlassTS);
             Choose(f->GlassColorCB, gfx::clTeal);
             Shot(f, "fillproperty");
           },
           true, false, "glass 8421376 0.5"},
          {"a glass chosen, then Cancel",
           [this] {
             return std::vector<TrptComponent*>{Memo(), Band};
           },
           [](TrptFillEditorForm* f) { f->PageControl->SetActivePage(f->GlassTS); }, false, false,
           ""},
          {"a glass refused by the last object",
           [this] {
             return std::vector<TrptComponent*>{Memo(), Make<TrptPictureView>(),
                                                Make<TRefusingLookMemo>()};
           },
           [](TrptFillEditorForm* f) {
             f->PageControl->SetActivePage(f->GlassTS);
             Choose(f->GlassColorCB, gfx::clTeal);
           },
           true, true, ""},
          {"a gradient-filled shape first: only the brush to choose",
           [this] {
             auto* shape = Make<TrptShapeView>();
             auto gradient = std::make_unique<TrptGradientFill>();
             gradient->SetStartColor(gfx::clRed);
             shape->SetFill(gradient.get());
             return std::vector<TrptComponent*>{shape, Memo()};
           },
           [](TrptFillEditorForm* f) {
             EXPECT_FALSE(f->GradientTS->TabVisible());
             EXPECT_FALSE(f->GlassTS->TabVisible());
             EXPECT_EQ(f->GradientFill()->StartColor(), gfx::clRed);
             f->BrushStyleCB->Select(int(gfx::bsCross));
             Shot(f, "fillproperty_shape");
           },
           true, false, "brush 6 536870911 0"},
      });
}

}  // namespace
