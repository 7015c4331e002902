/*
 * Builds the context menu of a selected band and carries out the clicked item. GetMenuItems reads
 * the band's current flags through Component() and adds checkable items under integer tags;
 * Execute later receives a tag with the new check state and writes the matching flag. Most derived
 * editors extend the base menu and give the base Execute the first try at a tag, while the page
 * footer and column header editors replace both. Tags must therefore agree between the two methods
 * of a class, and a derived class that calls the base must stay clear of 10 to 14. Data bands and
 * group headers also open an edit window through Edit.
 */
#include "report/designer/objecteditors/bandeditors.h"

#include "platform/rtl/published.h"
#include "report/designer/customdesigner.h"
#include "report/designer/objecteditors/databandeditor.h"
#include "report/designer/objecteditors/groupeditor.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"

namespace rpt {

RTL_CLASS_INFO(TrptBandEditor, TrptComponentEditor)
void TrptBandEditor::DescribeClass(rtl::TClassBuilder<TrptBandEditor>&) {}
RTL_CLASS_INFO(TrptDataBandEditor, TrptBandEditor)
void TrptDataBandEditor::DescribeClass(rtl::TClassBuilder<TrptDataBandEditor>&) {}
RTL_CLASS_INFO(TrptHeaderEditor, TrptBandEditor)
void TrptHeaderEditor::DescribeClass(rtl::TClassBuilder<TrptHeaderEditor>&) {}
RTL_CLASS_INFO(TrptPageHeaderEditor, TrptBandEditor)
void TrptPageHeaderEditor::DescribeClass(rtl::TClassBuilder<TrptPageHeaderEditor>&) {}
RTL_CLASS_INFO(TrptPageFooterEditor, TrptBandEditor)
void TrptPageFooterEditor::DescribeClass(rtl::TClassBuilder<TrptPageFooterEditor>&) {}
RTL_CLASS_INFO(TrptGroupHeaderEditor, TrptBandEditor)
void TrptGroupHeaderEditor::DescribeClass(rtl::TClassBuilder<TrptGroupHeaderEditor>&) {}
RTL_CLASS_INFO(TrptColumnHeaderEditor, TrptBandEditor)
void TrptColumnHeaderEditor::DescribeClass(rtl::TClassBuilder<TrptColumnHeaderEditor>&) {}
RTL_CLASS_INFO(TrptColumnFooterEditor, TrptBandEditor)
void TrptColumnFooterEditor::DescribeClass(rtl::TClassBuilder<TrptColumnFooterEditor>&) {}
RTL_CLASS_INFO(TrptOverlayEditor, TrptBandEditor)
void TrptOverlayEditor::DescribeClass(rtl::TClassBuilder<TrptOverlayEditor>&) {}

namespace {

String EditorStr(const char* name) { return rptObjectEditorStr(name); }

// Band kinds by their number in the kind table.
enum Kind {
  // These values are compared with BandNumber(), so they must follow the kind table. Only the
  // kinds that the base menu treats specially are named here.
  kPageHeader = 2,
  kPageFooter = 3,
  kFooter = 5,
  kGroupFooter = 13,
  kColumnHeader = 15,
  kColumnFooter = 16
};

bool OneOf(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

}  // namespace

// Null when there is no designer or it is of another class; callers in this file that use the
// result themselves test for that.
TrptCustomDesigner* TrptBandEditor::DesignerForm() const {
  return dynamic_cast<TrptCustomDesigner*>(Designer());
}

bool TrptBandEditor::SingleSelection() const {
  TrptCustomDesigner* designer = DesignerForm();
  // Without a designer form there is no selection to count, so the component counts as a single
  // one and its items are still offered.
  return !designer || designer->SelectedObjects().Count() <= 1;
}

// Component() is only the fallback for a missing designer or an empty selection; otherwise the
// first selected object decides. If that object is not a band the result is null, even when
// Component() is one.
TrptBand* TrptBandEditor::ModifiableBand() const {
  TrptComponent* first = Component();
  if (TrptCustomDesigner* designer = DesignerForm();
      designer && designer->SelectedObjects().Count() > 0)
    first = dynamic_cast<TrptComponent*>(designer->SelectedObjects().Items(0));
  auto* band = dynamic_cast<TrptBand*>(first);
  // This is the one place where the rfDontModify restriction is checked, so each Execute that
  // writes a flag must get its band from here rather than from Component().
  if (!band || band->Restrictions().Contains(rfDontModify)) return nullptr;
  return band;
}

// Items depend on the orientation and kind of the band. A non-vertical band of kind 2 (page
// header), for example, gets only stretch and print child, while a footer, kind 5, gets everything
// but start page.
void TrptBandEditor::GetMenuItems() {
  auto* band = dynamic_cast<TrptBand*>(Component());
  if (!band || !SingleSelection()) return;
  const int kind = band->BandNumber();
  // Stretch, split and keep child are left out for vertical bands; the items after this block do
  // not depend on orientation.
  if (!band->Vertical()) {
    AddMenuItem(EditorStr("mvStretch"), betStretch, band->Stretched);
    if (!OneOf(kind, {kPageHeader, kPageFooter, kColumnHeader, kColumnFooter}))
      AddMenuItem(EditorStr("bvSplit"), betSplit, band->AllowSplit);
    if (!OneOf(kind, {kPageHeader, kColumnHeader}))
      AddMenuItem(EditorStr("bvKeepChild"), betKeepChild, band->KeepChild);
  }
  AddMenuItem(EditorStr("bvPrintChild"), betPrintChild, band->PrintChildIfInvisible);
  if (!OneOf(kind, {kPageHeader, kPageFooter, kFooter, kGroupFooter, kColumnHeader, kColumnFooter}))
    AddMenuItem(EditorStr("bvStartPage"), betStartPage, band->StartNewPage);
}

// Derived editors call this first and keep its result for tags they don't know. Their own small
// tags land in the default branch, so nothing is changed here for them.
bool TrptBandEditor::Execute(int tag, bool checked) {
  TrptBand* band = ModifiableBand();
  if (!band) return false;
  switch (tag) {
    case betStretch:
      band->Stretched = checked;
      return true;
    case betSplit:
      band->AllowSplit = checked;
      return true;
    case betKeepChild:
      band->KeepChild = checked;
      return true;
    case betPrintChild:
      band->PrintChildIfInvisible = checked;
      return true;
    case betStartPage:
      band->StartNewPage = checked;
      return true;
    default:
      return false;
  }
}

// ------------------------------------------------------------ data bands ---

bool TrptDataBandEditor::Edit() {
  auto* band = dynamic_cast<TrptDataBand*>(Component());
  // The cast guards the call: for a component that is not a data band, no window opens and the
  // result is false.
  return band && rptEditDataBand(DesignerForm(), band);
}

void TrptDataBandEditor::GetMenuItems() {
  TrptBandEditor::GetMenuItems();
  auto* band = dynamic_cast<TrptDataBand*>(Component());
  if (!band || !SingleSelection()) return;
  AddMenuItem(EditorStr("bvPrintIfEmpty"), 0, band->PrintIfDetailEmpty);
  AddMenuItem(EditorStr("bvFooterAfterEach"), 1, band->FooterAfterEach);
  // The three keep items are for non-vertical bands only, so a vertical data band ends with tags 0
  // and 1.
  if (band->Vertical()) return;
  AddMenuItem(EditorStr("bvKeepDetail"), 2, band->KeepTogether);
  AddMenuItem(EditorStr("bvKeepFooter"), 3, band->KeepFooter);
  AddMenuItem(EditorStr("bvKeepHeader"), 4, band->KeepHeader);
}

bool TrptDataBandEditor::Execute(int tag, bool checked) {
  const bool result = TrptBandEditor::Execute(tag, checked);
  auto* band = dynamic_cast<TrptDataBand*>(ModifiableBand());
  if (!band) return result;
  // The position in this array is the menu tag, so its order must match the tags in GetMenuItems.
  // Tag 2 with checked true, for instance, sets KeepTogether.
  bool* fields[] = {&band->PrintIfDetailEmpty, &band->FooterAfterEach, &band->KeepTogether,
                    &band->KeepFooter, &band->KeepHeader};
  // The range test must come before the array is indexed. Tag 10 leaves here with the base result,
  // true, since the base has already set Stretched.
  if (tag < 0 || tag > 4) return result;
  *fields[tag] = checked;
  return true;
}

// --------------------------------------------------------------- headers ---

void TrptHeaderEditor::GetMenuItems() {
  TrptBandEditor::GetMenuItems();
  auto* band = dynamic_cast<TrptHeader*>(Component());
  if (band && SingleSelection()) AddMenuItem(EditorStr("bvReprint"), 0, band->ReprintOnNewPage);
}

bool TrptHeaderEditor::Execute(int tag, bool checked) {
  const bool result = TrptBandEditor::Execute(tag, checked);
  auto* band = dynamic_cast<TrptHeader*>(ModifiableBand());
  // Any other tag belongs to the base, whose answer is passed on; tag 0 is this class's single
  // item.
  if (!band || tag != 0) return result;
  band->ReprintOnNewPage = checked;
  return true;
}

void TrptPageHeaderEditor::GetMenuItems() {
  TrptBandEditor::GetMenuItems();
  auto* band = dynamic_cast<TrptPageHeader*>(Component());
  if (band && SingleSelection()) AddMenuItem(EditorStr("bvOnFirst"), 0, band->PrintOnFirstPage);
}

bool TrptPageHeaderEditor::Execute(int tag, bool checked) {
  const bool result = TrptBandEditor::Execute(tag, checked);
  auto* band = dynamic_cast<TrptPageHeader*>(ModifiableBand());
  if (!band || tag != 0) return result;
  band->PrintOnFirstPage = checked;
  return true;
}

// The base method is not called, so stretch, print child and the other common items don't appear
// for a page footer.
void TrptPageFooterEditor::GetMenuItems() {
  auto* band = dynamic_cast<TrptPageFooter*>(Component());
  if (!band || !SingleSelection()) return;
  AddMenuItem(EditorStr("bvOnFirst"), 0, band->PrintOnFirstPage);
  AddMenuItem(EditorStr("bvOnLast"), 1, band->PrintOnLastPage);
}

// As the menu has no base items, tags 10 to 14 are refused here as well, and false tells the
// caller that nothing was changed.
bool TrptPageFooterEditor::Execute(int tag, bool checked) {
  auto* band = dynamic_cast<TrptPageFooter*>(ModifiableBand());
  if (!band) return false;
  if (tag == 0)
    band->PrintOnFirstPage = checked;
  else if (tag == 1)
    band->PrintOnLastPage = checked;
  else
    return false;
  return true;
}

// ---------------------------------------------------------- group headers ---

bool TrptGroupHeaderEditor::Edit() {
  auto* band = dynamic_cast<TrptGroupHeader*>(Component());
  return band && rptEditGroup(DesignerForm(), band);
}

void TrptGroupHeaderEditor::GetMenuItems() {
  TrptBandEditor::GetMenuItems();
  auto* band = dynamic_cast<TrptGroupHeader*>(Component());
  if (!band || !SingleSelection()) return;
  AddMenuItem(EditorStr("bvKeepGroup"), 0, band->KeepTogether);
  AddMenuItem(EditorStr("bvReprint"), 1, band->ReprintOnNewPage);
  AddMenuItem(EditorStr("bvDrillDown"), 2, band->DrillDown);
  AddMenuItem(EditorStr("bvResetPageNo"), 3, band->ResetPageNumbers);
}

// The base handles 10 to 14 before the switch; its result is returned when the first selected
// object is not a changeable group header or the tag is not 0 to 3.
bool TrptGroupHeaderEditor::Execute(int tag, bool checked) {
  const bool result = TrptBandEditor::Execute(tag, checked);
  auto* band = dynamic_cast<TrptGroupHeader*>(ModifiableBand());
  if (!band) return result;
  switch (tag) {
    case 0:
      band->KeepTogether = checked;
      return true;
    case 1:
      band->ReprintOnNewPage = checked;
      return true;
    case 2:
      band->DrillDown = checked;
      return true;
    case 3:
      // Numbering again from 1 needs a page of its own.
      band->ResetPageNumbers = checked;
      // The coupling works one way: clearing the page number reset leaves StartNewPage as it is,
      // because the user may want the new page for itself.
      if (checked) band->StartNewPage = true;
      return true;
    default:
      return result;
  }
}

// --------------------------------------------------------- column header ---

void TrptColumnHeaderEditor::GetMenuItems() {
  auto* band = dynamic_cast<TrptColumnHeader*>(Component());
  // Reuses the base tag and caption but skips the base's test for vertical bands, so stretch is
  // offered in either orientation.
  if (band && SingleSelection()) AddMenuItem(EditorStr("mvStretch"), betStretch, band->Stretched);
}

bool TrptColumnHeaderEditor::Execute(int tag, bool checked) {
  auto* band = ModifiableBand();
  // Tags such as betPrintChild, which the base would accept, are rejected to match the one-item
  // menu.
  if (!band || tag != betStretch) return false;
  band->Stretched = checked;
  return true;
}

}  // namespace rpt
