/*
 * Registers everything the designer needs to edit charts: in-place editors, texts, hidden
 * properties and the component editor. The work falls into two parts. The in-place editors are
 * checked against their registry on each call, because that registry can be emptied while the
 * program runs. The rest is guarded by a static flag and done once per process.
 */
#include "report/designer/charteditor/chartregistration.h"

#include <algorithm>
#include <vector>

#include "platform/chart/plotpanel.h"
#include "report/designer/charteditor/charteditor.h"
#include "report/designer/charteditor/chartinplace.h"
#include "report/designer/charteditor/chartstrings.h"
#include "report/designer/propeditors/designereditors.h"
#include "report/model/registries.h"
#include "report/objects/chartview.h"

namespace rpt {

namespace {

// The in-place editors, again after the library's end freed the registry.
void RegisterInPlaceEditors() {
  // The search below compares class pointers, so it relies on rptEditorClass giving the same
  // pointer for the same name on each call.
  const TrptInPlaceEditorClass* switches =
      rptEditorClass<TrptInPlaceChartEditor>("TrptInPlaceChartEditor");
  const TrptInPlaceEditorClass* clipboard =
      rptEditorClass<TrptInPlaceChartCopyPasteEditor>("TrptInPlaceChartCopyPasteEditor");
  TrptComponentEditorsClasses& editors = rptComponentEditors();
  const int index = editors.IndexOf(TrptChartView::StaticClass()->ClassName());
  if (index >= 0) {
    const std::vector<const TrptInPlaceEditorClass*>& known =
        editors.Editors(index)->EditorsClasses;
    // The switches editor stands for both, as the two are registered together. An entry for the
    // chart without it does not stop the registration.
    if (std::find(known.begin(), known.end(), switches) != known.end()) return;
  }
  // The visibility sets match the classes by position: the series switches work in preview and
  // designer, the clipboard editor in the designer only.
  editors.Register(TrptChartView::StaticClass(), {switches, clipboard},
                   {TrptComponentEditorVisibility{evPreview, evDesigner},
                    TrptComponentEditorVisibility{evDesigner}});
}

}  // namespace

void rptRegisterChartEditors() {
  // Must stay ahead of the done test, or a later call could not restore the in-place editors.
  RegisterInPlaceEditors();
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a call arriving from within the steps below returns at once.
  done = true;
  rptAddChartEditorStrings();
  // After the designer's own editors, which the hiding entries must follow
  // to win over them.
  rptRegisterDesignerPropertyEditors();
  // Window, layout and streaming properties that mean nothing for a chart
  // inside a report page.
  TrptPropertyEditorCollection& properties = GetPropertyEditorRegistry();
  // The names form one list separated by semicolons and are given without an editor, which is what
  // keeps these properties out of the inspector.
  properties.RegisterPropertyEditorsByName(
      charts::TPlotChart::StaticClass(),
      QStringLiteral(
          "Align;AllowPanning;AllowZoom;Anchors;AnimatedZoom;AnimatedZoomSteps;AutoSize;"
          "BackImage;BackImageInside;BackImageMode;BevelInner;BevelOuter;BevelWidth;"
          "BorderStyle;BorderWidth;ClipPoints;Color;Constraints;Cursor;DragCursor;DragKind;"
          "DragMode;DockSite;Enabled;Foot;Frame;Height;HelpContext;HelpType;HelpKeyword;Hint;"
          "Left;Locked;MarginBottom;MarginLeft;MarginRight;MarginTop;MaxPointsPerPage;Name;"
          "Page;ParentColor;ParentShowHint;PopupMenu;PrintProportional;ScaleLastPage;"
          "ScrollMouseButton;SeriesList;ShowHint;TabOrder;TabStop;Tag;Top;UseDockManager;"
          "Visible;Width"));
  properties.RegisterPropertyEditorsByName(
      charts::TChartSeries::StaticClass(),
      QStringLiteral("ColorSource;Cursor;DataSource;Name;ParentChart;Tag;XLabelsSource"));
  properties.RegisterPropertyEditorsByName(TrptChartView::StaticClass(),
                                           QStringLiteral("SeriesData;BrushStyle"));
  GetComponentEditorRegistry().Register(TrptChartView::StaticClass(),
                                        TrptComponentEditorClass::Of<TrptChartEditor>());
}

}  // namespace rpt
