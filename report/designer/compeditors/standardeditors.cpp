#include "report/designer/compeditors/standardeditors.h"

#include "report/designer/compeditors/editorstrings.h"
#include "report/designer/compeditors/memoeditors.h"
#include "report/designer/compeditors/memoproperties.h"
#include "report/designer/compeditors/vieweditors.h"
#include "report/designer/texteditors/formateditor.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/registries.h"
#include "report/model/shapeview.h"
#include "report/model/subreport.h"
#include "report/model/view.h"

namespace rpt {

namespace {

void RegisterPalette() {
  TrptObjectCollection& palette = GetObjectRegistry();
  const String none;
  const String draw = QStringLiteral("Draw");
  palette.RegisterObject1(TrptMemoView::StaticClass(), nullptr, none, none, 0, 2,
                          {ctData, ctReport});
  palette.RegisterObject1(TrptPictureView::StaticClass(), nullptr, none, none, 0, 3, {});
  palette.RegisterObject1(TrptSubreport::StaticClass(), nullptr, none, none, 0, 4,
                          {ctReport, ctDMP});
  palette.RegisterObject1(TrptSysMemoView::StaticClass(), nullptr, none, none, 0, 32, {});
  // The hints are the names of their texts: the palette looks them up as it
  // shows them, in the language in force then.
  palette.RegisterCategory(draw, nullptr, QStringLiteral("obCatDraw"), 6);
  palette.RegisterCategory(QStringLiteral("Other"), nullptr, QStringLiteral("obCatOther"), 66);
  palette.RegisterObject1(TrptLineView::StaticClass(), nullptr, none, draw, 0, 5,
                          {ctData, ctReport});
  const struct {
    const rtl::TClassInfo* cls;
    const char* hint;
    std::uint16_t flags;
    int image;
  } drawn[] = {
      {TrptLineView::StaticClass(), "obDiagLine", 1, 7},
      {TrptLineView::StaticClass(), "obDiagLine", 2, 63},
      {TrptLineView::StaticClass(), "obDiagLine", 3, 64},
      {TrptLineView::StaticClass(), "obDiagLine", 4, 65},
      {TrptShapeView::StaticClass(), "obRect", 0, 8},
      {TrptShapeView::StaticClass(), "obRoundRect", 1, 9},
      {TrptShapeView::StaticClass(), "obEllipse", 2, 10},
      {TrptShapeView::StaticClass(), "obTrian", 3, 11},
      {TrptShapeView::StaticClass(), "obDiamond", 4, 31},
  };
  for (const auto& d : drawn)
    palette.RegisterObject1(d.cls, nullptr, QString::fromLatin1(d.hint), draw, d.flags, d.image,
                            {});
}

}  // namespace

void rptRegisterStandardEditors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  rptAddEditorStrings();
  // The standard objects stand on the palette before the editors come.
  RegisterPalette();
  TrptComponentEditorCollection& editors = GetComponentEditorRegistry();
  // The more general class first: an object takes the editor of its own
  // class, else of the last registered class it inherits from. The
  // editors of pages, lines, pictures, bands, dialog controls and
  // sub-reports are registered by the libraries that hold them.
  editors.Register(TrptView::StaticClass(), TrptComponentEditorClass::Of<TrptViewEditor>());
  editors.Register(TrptCustomMemoView::StaticClass(),
                   TrptComponentEditorClass::Of<TrptMemoEditor>());
  editors.Register(TrptSysMemoView::StaticClass(),
                   TrptComponentEditorClass::Of<TrptSysMemoEditor>());
  rptRegisterMemoPropertyEditors();
  rptViewEditorDialogs().DisplayFormat = [](rtl::TObject* designer, TrptCustomMemoView* memo) {
    return rptEditDisplayFormat(dynamic_cast<rtl::TComponent*>(designer), memo);
  };
}

}  // namespace rpt
