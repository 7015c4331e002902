/*
 * Supplies the designer's property editors: lengths in the chosen units, datasets and fields,
 * script events, owner-drawn choices, printers, paper and styles. An editor's GetValue turns the
 * stored value into text, GetValues fills the drop-down list, and SetValue parses a text and
 * stores it. The length editors convert between stored pixels or millimetres and the designer's
 * units on the way in and out. rptRegisterDesignerPropertyEditors links these classes to property
 * types, classes and names, and adds the strings that the editors look up, so it has to run before
 * they are used.
 */
#include "report/designer/propeditors/designereditors.h"

#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/customdesigner.h"
#include "report/designer/propeditors/typededitors.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/datapage.h"
#include "report/model/dataset.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/drawutils.h"
#include "report/model/frames.h"
#include "report/model/highlight.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/pictureview.h"
#include "report/model/printers.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/styles.h"
#include "report/model/subreport.h"
#include "report/model/utils.h"
#include "report/model/view.h"

namespace rpt {

// The second argument is the parent class. The Y editors descend from the X ones and inherit both
// conversions, so a change to an X conversion alters the vertical properties too.
RTL_CLASS_INFO(TrptLocSizeXProperty, TrptFloatProperty)
void TrptLocSizeXProperty::DescribeClass(rtl::TClassBuilder<TrptLocSizeXProperty>&) {}
RTL_CLASS_INFO(TrptLocSizeYProperty, TrptLocSizeXProperty)
void TrptLocSizeYProperty::DescribeClass(rtl::TClassBuilder<TrptLocSizeYProperty>&) {}
RTL_CLASS_INFO(TrptPaperXProperty, TrptFloatProperty)
void TrptPaperXProperty::DescribeClass(rtl::TClassBuilder<TrptPaperXProperty>&) {}
RTL_CLASS_INFO(TrptPaperYProperty, TrptPaperXProperty)
void TrptPaperYProperty::DescribeClass(rtl::TClassBuilder<TrptPaperYProperty>&) {}
RTL_CLASS_INFO(TrptDataSetProperty, TrptPropertyEditor)
void TrptDataSetProperty::DescribeClass(rtl::TClassBuilder<TrptDataSetProperty>&) {}
RTL_CLASS_INFO(TrptDataFieldProperty, TrptPropertyEditor)
void TrptDataFieldProperty::DescribeClass(rtl::TClassBuilder<TrptDataFieldProperty>&) {}
RTL_CLASS_INFO(TrptEventProperty, TrptStringProperty)
void TrptEventProperty::DescribeClass(rtl::TClassBuilder<TrptEventProperty>&) {}
RTL_CLASS_INFO(TrptBooleanProperty, TrptEnumProperty)
void TrptBooleanProperty::DescribeClass(rtl::TClassBuilder<TrptBooleanProperty>&) {}
RTL_CLASS_INFO(TrptBrushProperty, TrptEnumProperty)
void TrptBrushProperty::DescribeClass(rtl::TClassBuilder<TrptBrushProperty>&) {}
RTL_CLASS_INFO(TrptFrameStyleProperty, TrptEnumProperty)
void TrptFrameStyleProperty::DescribeClass(rtl::TClassBuilder<TrptFrameStyleProperty>&) {}
RTL_CLASS_INFO(TrptPrinterProperty, TrptStringProperty)
void TrptPrinterProperty::DescribeClass(rtl::TClassBuilder<TrptPrinterProperty>&) {}
RTL_CLASS_INFO(TrptPaperProperty, TrptIntegerProperty)
void TrptPaperProperty::DescribeClass(rtl::TClassBuilder<TrptPaperProperty>&) {}
RTL_CLASS_INFO(TrptStyleProperty, TrptStringProperty)
void TrptStyleProperty::DescribeClass(rtl::TClassBuilder<TrptStyleProperty>&) {}

namespace {

// Pixels of a character cell of the character grid.
constexpr rtl::Extended kCharWidth = 9.6L;
// A cell is taller than it is wide, which is why horizontal and vertical lengths need separate
// editors: 34 pixels are 2 rows in height but about 3.54 columns in width.
constexpr rtl::Extended kCharHeight = 17;

// Without a designer the editors fall back to pixels, the default branch of the conversions.
TrptDesignerUnits UnitsOf(const TrptCustomDesigner* designer) {
  return designer ? designer->Units : duPixels;
}

// A whole number as it stands, anything else with two decimals, both with
// the current decimal separator.
String UnitText(rtl::Extended v) {
  // 96 is shown as "96", while 1.5 becomes "1.50" where the separator is a point. A value a hair
  // below 3 is not whole and shows as "3.00".
  if (v == std::trunc(v)) return rtl::FloatToStr(v);
  return rtl::FloatToStrF(v, rtl::ffFixed, 18, 2);
}

// Geometry stored after an edit keeps 8 decimals.
rtl::Extended Stored(rtl::Extended v) { return std::round(v * 1e8L) / 1e8L; }

// Null when the editor has no component or its report is not a TrptReport; the dataset editor's
// methods test for that.
TrptReport* ReportOf(const TrptPropertyEditor& editor) {
  TrptComponent* c = editor.rpComponent();
  return c ? dynamic_cast<TrptReport*>(c->Report()) : nullptr;
}

String Res(const char* name) { return rptGetResources()->Get(QString::fromLatin1(name)); }

// A text object bound to a field shows the field's reference.
void RewriteFieldText(rtl::TObject* object) {
  // Replaces the whole text with a reference such as [Orders."City"]. Objects that are no text
  // objects, and those still lacking a dataset or a field, are left alone, so the two can be set
  // in either order and the text changes once both are there. Passing both names to one arg call
  // keeps a "%1" inside a name from being replaced.
  auto* memo = dynamic_cast<TrptCustomMemoView*>(object);
  if (!memo || !memo->DataSet() || memo->DataField().isEmpty()) return;
  memo->SetMemoText(
      QStringLiteral("[%1.\"%2\"]").arg(memo->DataSet()->UserName(), memo->DataField()));
}

// The brush belongs to the caller's canvas, so its colour and style are put back after the sample
// is painted.
void FillSample(gfx::TCanvas& canvas, const gfx::TRect& r, gfx::TBrushStyle style) {
  const gfx::TColor color = canvas.Brush()->Color();
  const gfx::TBrushStyle old = canvas.Brush()->Style();
  canvas.Brush()->SetColor(gfx::clBlack);
  canvas.Brush()->SetStyle(style);
  canvas.FillRect(r);
  canvas.Brush()->SetStyle(old);
  canvas.Brush()->SetColor(color);
}

// A frame-style sample: a white box with a grey border and a line of the
// style in it.
void DrawFrameSample(gfx::TCanvas& canvas, const gfx::TRect& box, int lineLeft, int index) {
  // Only the brush colour is restored. The pen is left black and solid, whatever style the sample
  // used.
  const gfx::TColor brush = canvas.Brush()->Color();
  canvas.Brush()->SetColor(gfx::clWhite);
  canvas.Pen()->SetColor(0x808080);
  canvas.Pen()->SetStyle(gfx::psSolid);
  canvas.Rectangle(box);
  canvas.Brush()->SetColor(brush);
  canvas.Pen()->SetColor(gfx::clBlack);
  const int y = (box.Top + box.Bottom) / 2;
  // The double style has no pen style of its own here: two solid lines run one pixel above and
  // below the middle, leaving a gap between them.
  if (index == int(fsDouble)) {
    for (int dy : {-1, 1}) {
      canvas.MoveTo(lineLeft, y + dy);
      canvas.LineTo(lineLeft + 32, y + dy);
    }
  } else {
    // The index is used directly as a pen style, so apart from fsDouble the frame styles must keep
    // the same order as TPenStyle. Two adjacent rows make the line two pixels thick.
    canvas.Pen()->SetStyle(gfx::TPenStyle(index));
    for (int dy : {0, 1}) {
      canvas.MoveTo(lineLeft, y + dy);
      canvas.LineTo(lineLeft + 32, y + dy);
    }
  }
  // Otherwise a dashed or dotted pen would carry over to whatever is drawn next on this canvas.
  canvas.Pen()->SetStyle(gfx::psSolid);
}

}  // namespace

// ------------------------------------------------------ lengths in units ---

TrptLocSizeXProperty::TrptLocSizeXProperty() : FRatio(kCharWidth) {}
// The X constructor has already run and set the column width, so the ratio is replaced in the
// body.
TrptLocSizeYProperty::TrptLocSizeYProperty() { FRatio = kCharHeight; }

// Stored lengths are pixels at 96 to the inch. A width of 96 shows as 2.54 cm, 1 inch or 10
// characters; a height of 96 gives 5.65 characters, since FRatio is 17 there.
String TrptLocSizeXProperty::GetValue() {
  const rtl::Extended v = GetFloatValue();
  switch (UnitsOf(Designer())) {
    case duCM:
      return UnitText(v / 96 * 2.54L);
    case duInches:
      return UnitText(v / 96);
    case duChars:
      return UnitText(v / FRatio);
    default:
      return UnitText(v);
  }
}

// Reverses GetValue in the same units; each case here must stay the inverse of its partner there.
void TrptLocSizeXProperty::SetValue(const String& value) {
  const rtl::Extended t = rptParseFloat(value);
  rtl::Extended v = t;
  switch (UnitsOf(Designer())) {
    case duCM:
      v = t * 96 / 2.54L;
      break;
    case duInches:
      v = t * 96;
      break;
    case duChars:
      v = t * FRatio;
      break;
    default:
      break;
  }
  // 1 cm is 37.795275590551... pixels and is stored as 37.79527559. Read back, that is slightly
  // less than 1, so UnitText shows "1.00".
  SetFloatValue(Stored(v));
}

TrptPaperXProperty::TrptPaperXProperty() : FRatio(kCharWidth) {}
TrptPaperYProperty::TrptPaperYProperty() { FRatio = kCharHeight; }

// Page measures are stored in millimetres, not pixels. A width of 210 shows as 21 cm, 8.27 inches,
// 793.70 pixels or 82.68 characters.
String TrptPaperXProperty::GetValue() {
  const rtl::Extended v = GetFloatValue();
  switch (UnitsOf(Designer())) {
    case duCM:
      return UnitText(v / 10);
    case duInches:
      return UnitText(v / 25.4L);
    case duChars:
      return UnitText(v * 96 / 25.4L / FRatio);
    default:
      return UnitText(v * 96 / 25.4L);
  }
}

// Turns the typed value into millimetres: 8.5 inches become 215.9, and 80 characters of width
// become 80 * 25.4 / 96 * 9.6 = 203.2. Unlike the pixel editors, the default case has to convert
// as well.
void TrptPaperXProperty::SetValue(const String& value) {
  const rtl::Extended t = rptParseFloat(value);
  rtl::Extended v = t;
  switch (UnitsOf(Designer())) {
    case duCM:
      v = t * 10;
      break;
    case duInches:
      v = t * 25.4L;
      break;
    case duChars:
      v = t * 25.4L / 96 * FRatio;
      break;
    default:
      v = t * 25.4L / 96;
      break;
  }
  SetFloatValue(Stored(v));
}

// ------------------------------------------------------------- datasets ---

TrptPropertyAttributes TrptDataSetProperty::GetAttributes() { return {paValueList, paMultiSelect}; }

// Shows the alias the report gives the dataset. Both the dataset and the report are needed;
// otherwise the "not assigned" text appears.
String TrptDataSetProperty::GetValue() {
  auto* dataSet = dynamic_cast<TrptDataSet*>(GetObjValue());
  TrptReport* report = ReportOf(*this);
  if (dataSet && report) return report->GetAlias(dataSet);
  return Res("prNotAssigned");
}

void TrptDataSetProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  TrptReport* report = ReportOf(*this);
  if (!report) return;
  rtl::TStringList list;
  report->GetDataSetList(list);
  // When the edited component is itself a dataset, its own name is left out of the list so that it
  // is not offered as its own source.
  const auto* self = dynamic_cast<const TrptDataSet*>(Component());
  for (int i = 0; i < list.Count(); ++i)
    if (!self || list.Get(i) != self->UserName()) AddValue(list.Get(i));
}

// Empty text clears the link and leaves a bound object's text as it is. Other text must name a
// dataset the report knows; the lookup comes before the store, so an unknown name is not assigned.
void TrptDataSetProperty::SetValue(const String& value) {
  if (value.isEmpty()) {
    SetObjValue(nullptr);
    return;
  }
  TrptReport* report = ReportOf(*this);
  TrptDataSet* dataSet = report ? report->GetDataset(value) : nullptr;
  if (!dataSet) RaiseInvalidValue();
  SetObjValue(dataSet);
  // Has to follow SetObjValue, because the reference is built from the dataset the object now
  // holds.
  RewriteFieldText(Component());
}

TrptPropertyAttributes TrptDataFieldProperty::GetAttributes() {
  return {paValueList, paMultiSelect};
}

String TrptDataFieldProperty::GetValue() { return GetStrValue(); }

// Fields are offered only for a view that already has a dataset; otherwise the list stays empty.
void TrptDataFieldProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  auto* view = dynamic_cast<TrptView*>(Component());
  if (view && view->DataSet()) view->DataSet()->GetFieldList(*Values());
}

// The field is stored first, since RewriteFieldText reads it back from the object.
void TrptDataFieldProperty::SetValue(const String& value) {
  SetStrValue(value);
  RewriteFieldText(Component());
}

// --------------------------------------------------------------- events ---

TrptPropertyAttributes TrptEventProperty::GetAttributes() { return {paValueList, paMultiSelect}; }

// The event's type name goes along with the code and the script language, so the search can be
// limited to handlers for this kind of event.
void TrptEventProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  TrptCustomDesigner* designer = Designer();
  if (!designer || !designer->Report() || !PropType()) return;
  rtl::TStringList handlers;
  ListEventHandlers(*designer->Code(), designer->Report()->ScriptLanguage(), PropType()->Name,
                    handlers);
  for (int i = 0; i < handlers.Count(); ++i) AddValue(handlers.Get(i));
}

// Surrounding blanks are dropped. An empty name is allowed and removes the handler; "my proc" is
// refused because an identifier cannot contain a space.
void TrptEventProperty::SetValue(const String& value) {
  const String name = rtl::Trim(value);
  if (!name.isEmpty() && !rtl::IsValidIdent(name)) RaiseInvalidValue();
  SetStrValue(name);
}

// Opens the handler's code, creating the procedure if the event has none yet. The result tells
// whether the property was given a new value: an event that already names a handler gives false,
// even when its code is shown.
bool TrptEventProperty::Edit() {
  TrptCustomDesigner* designer = Designer();
  if (!designer || !designer->Report() || !designer->CanEditScript()) return false;
  rtl::TStrings& code = *designer->Code();
  const String language = designer->Report()->ScriptLanguage();
  const String current = GetValue();
  if (!current.isEmpty()) {
    const int heading = FindEventHandlerLine(code, language, current);
    // Goes past the heading line into the procedure. If the named handler is not in the code,
    // nothing is opened and nothing is created.
    if (heading >= 0) designer->ShowCodeLine(heading + 2, 1);
    return false;
  }
  auto* first = dynamic_cast<rtl::TComponent*>(Component());
  // The component's name and the property's name together make the handler's name, for example
  // "Memo1" and "OnBeforePrint" give "Memo1OnBeforePrint". An object that is no TComponent
  // contributes no name.
  String name = (first ? first->Name() : String()) + GetName();
  // Objects that come from an ancestor report get a suffix, which keeps their new handler apart
  // from a procedure with the plain name.
  if (TrptComponent* c = rpComponent(); c && c->IsAncestor()) name += QStringLiteral("_inherited");
  SetStrValue(name);
  // A procedure that already bears this name is reused, so no second one is inserted.
  int line = FindEventHandlerLine(code, language, name);
  if (line >= 0) {
    line += 2;
  } else {
    // The line shown is the one before the returned end, and a negative result is passed on as -1
    // for the check below.
    const int end = InsertEventHandler(code, language, PropType()->Name, name);
    line = end >= 0 ? end - 1 : -1;
  }
  if (line < 0) {
    // The name was stored before the code was searched, so it has to be taken back when no
    // procedure could be made; otherwise the event would point to nothing.
    SetStrValue(String());
    throw rtl::Exception(Res("dsCantFindProc"));
  }
  designer->ShowCodeLine(line, 3);
  return true;
}

// ------------------------------------------------- owner-drawn choices ---

TrptPropertyAttributes TrptBooleanProperty::GetAttributes() {
  return {paValueList, paMultiSelect, paOwnerDraw};
}

void TrptBooleanProperty::OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                                       bool selected) {
  TrptPropertyEditor::OnDrawLBItem(canvas, index, rect, selected);
  const int h = rect.Bottom - rect.Top;
  // The box is a square two pixels inside the row: a row 16 high gives one of 12 by 12.
  const gfx::TRect box = gfx::Rect(rect.Left + 2, rect.Top + 2, rect.Left + h - 2, rect.Bottom - 2);
  const gfx::TColor brush = canvas.Brush()->Color();
  // Painted with the window colour first, so the mark is drawn on the same ground in a selected
  // row too; the row's brush colour is then restored.
  canvas.Brush()->SetColor(gfx::clWindow);
  canvas.FillRect(box);
  canvas.Brush()->SetColor(brush);
  // Row 1 is drawn checked, which relies on the list holding False before True.
  rptDrawCheckBox(canvas, box, gfx::clBlack, index == 1, gfx::clBtnShadow);
}

void TrptBooleanProperty::OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) {
  TrptPropertyEditor::OnDrawItem(canvas, rect);
  const int h = rect.Bottom - rect.Top;
  // Still a square, with sides of the height less 5: a height of 17 gives 12 by 12.
  const gfx::TRect box = gfx::Rect(rect.Left, rect.Top + 1, rect.Left + h - 5, rect.Bottom - 4);
  const gfx::TColor brush = canvas.Brush()->Color();
  canvas.Brush()->SetColor(gfx::clWindow);
  canvas.FillRect(box);
  canvas.Brush()->SetColor(brush);
  rptDrawCheckBox(canvas, box, gfx::clBlack, GetOrdValue() != 0, gfx::clBtnShadow);
}

TrptPropertyAttributes TrptBrushProperty::GetAttributes() {
  return {paValueList, paMultiSelect, paOwnerDraw};
}

// The row number serves as the brush style, so the list must keep the order of TBrushStyle. The
// inherited drawing comes first and the sample is painted over it.
void TrptBrushProperty::OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                                     bool selected) {
  TrptPropertyEditor::OnDrawLBItem(canvas, index, rect, selected);
  const int h = rect.Bottom - rect.Top;
  FillSample(canvas, gfx::Rect(rect.Left + 2, rect.Top + 2, rect.Left + h - 2, rect.Bottom - 2),
             gfx::TBrushStyle(index));
}

void TrptBrushProperty::OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) {
  TrptPropertyEditor::OnDrawItem(canvas, rect);
  const int h = rect.Bottom - rect.Top;
  // Here the style comes from the property's value and not from a row number.
  FillSample(canvas, gfx::Rect(rect.Left, rect.Top + 1, rect.Left + h - 5, rect.Bottom - 4),
             gfx::TBrushStyle(GetOrdValue()));
}

TrptPropertyAttributes TrptFrameStyleProperty::GetAttributes() {
  return {paValueList, paMultiSelect, paOwnerDraw};
}

// Draws the whole row without the inherited method, as the sample is wider than the usual square:
// the box ends 36 pixels in and the text starts at 40. The 32-pixel line begins one pixel inside
// the box, which leaves one pixel free on the right.
void TrptFrameStyleProperty::OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                                          bool) {
  canvas.FillRect(rect);
  canvas.TextOut(rect.Left + 40, rect.Top + 1, Values()->Get(index));
  DrawFrameSample(canvas, gfx::Rect(rect.Left + 2, rect.Top + 2, rect.Left + 36, rect.Bottom - 2),
                  rect.Left + 3, index);
}

// The same 34-pixel box set flush left, so the text moves to 38. The background is not filled
// here, unlike in the list rows.
void TrptFrameStyleProperty::OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) {
  canvas.TextOut(rect.Left + 38, rect.Top, GetValue());
  DrawFrameSample(canvas, gfx::Rect(rect.Left, rect.Top + 1, rect.Left + 34, rect.Bottom - 4),
                  rect.Left + 1, int(GetOrdValue()));
}

// ------------------------------------------------ printers, paper, style ---

TrptPropertyAttributes TrptPrinterProperty::GetAttributes() { return {paValueList}; }

// The default entry is put ahead of the installed printers, as in the report settings dialog.
void TrptPrinterProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  AddValue(Res("prDefault"));
  Values()->AddStrings(*GetPrinterList()->Printers());
}

TrptPropertyAttributes TrptPaperProperty::GetAttributes() { return {paValueList}; }

// Shows the current printer's title for the stored paper number. A number the printer does not
// know is shown as its entry 256; without that entry, or without a printer, the bare number
// appears.
String TrptPaperProperty::GetValue() {
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  if (!printer) return TrptIntegerProperty::GetValue();
  int at = printer->PaperIndex(int(GetOrdValue()));
  if (at < 0) at = printer->PaperIndex(256);
  if (at < 0) return TrptIntegerProperty::GetValue();
  return printer->PaperTitle(at);
}

void TrptPaperProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  if (TrptCustomPrinter* printer = GetPrinterList()->Printer())
    for (int i = 0; i < printer->Papers()->Count(); ++i) Values()->Add(printer->PaperTitle(i));
}

// Without a printer the text is taken as a number. Otherwise the listed titles are compared first,
// ignoring case, and the first match gives its paper number; text that matches no title is left to
// PaperNameToNumber.
void TrptPaperProperty::SetValue(const String& value) {
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  if (!printer) {
    TrptIntegerProperty::SetValue(value);
    return;
  }
  // The papers are listed by the names the user reads (PaperTitle).
  for (int i = 0; i < printer->Papers()->Count(); ++i)
    if (printer->PaperTitle(i).compare(value, Qt::CaseInsensitive) == 0) {
      // What is stored is the paper's number, not its place in the list, so GetValue has to look
      // the place up again.
      SetOrdValue(printer->PaperNumberAt(i));
      return;
    }
  SetOrdValue(printer->PaperNameToNumber(value));
}

TrptPropertyAttributes TrptStyleProperty::GetAttributes() { return {paValueList, paMultiSelect}; }

// The list is left empty when the designer, its report or the report's styles are missing.
void TrptStyleProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  TrptCustomDesigner* designer = Designer();
  if (designer && designer->Report() && designer->Report()->Styles())
    designer->Report()->Styles()->GetList(*Values());
}

// --------------------------------------------------------- registration ---

namespace {

// Built on the first call and kept for the life of the program, so returning a reference is valid.
// The editors above look up prNotAssigned and dsCantFindProc from here.
const QByteArray& Strings() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="prNotAssigned" Text="(Not assigned)"/>
<StrRes Name="prPict" Text="(Picture)"/>
<StrRes Name="dsCantFindProc" Text="Could not locate the main proc"/>
</Resources>
)xml");
  return table;
}

}  // namespace

// Further calls return at once, so the registry gets these entries a single time. The flag is set
// before the work begins and is a plain bool, without any locking.
void rptRegisterDesignerPropertyEditors() {
  static bool done = false;
  if (done) return;
  done = true;
  // The library's editors are registered before the designer's own entries below.
  rptRegisterLibraryPropertyEditors();
  TrptResources* res = rptGetResources();
  // Keyed by one of the names in the table, and needed by TrptEventProperty::Edit for its error
  // text.
  res->AddXMLOnce(QStringLiteral("dsCantFindProc"), Strings());

  TrptPropertyEditorCollection& r = GetPropertyEditorRegistry();
  const rtl::TTypeInfo* ext = rtl::TypeInfoExtended();
  const rtl::TClassInfo* locX = TrptLocSizeXProperty::StaticClass();
  const rtl::TClassInfo* locY = TrptLocSizeYProperty::StaticClass();
  const rtl::TClassInfo* paperX = TrptPaperXProperty::StaticClass();
  const rtl::TClassInfo* paperY = TrptPaperYProperty::StaticClass();
  const rtl::TClassInfo* component = TrptComponent::StaticClass();
  const rtl::TClassInfo* page = TrptReportPage::StaticClass();
  auto name = [](const char* n) { return QString::fromLatin1(n); };

  // Horizontal measures take the X editor and vertical ones the Y editor. The choice matters only
  // in character units, where the cell's width and height differ; a wrong pairing would go
  // unnoticed in centimetres, inches and pixels.
  r.Register(ext, component, name("Left"), locX);
  r.Register(ext, component, name("Top"), locY);
  r.Register(ext, component, name("Width"), locX);
  r.Register(ext, component, name("Height"), locY);
  // Page sizes and margins need the paper editors, since they are held in millimetres; the pixel
  // editors would show them at the wrong scale.
  r.Register(ext, page, name("PaperWidth"), paperX);
  r.Register(ext, page, name("PaperHeight"), paperY);
  r.Register(ext, page, name("LeftMargin"), paperX);
  r.Register(ext, page, name("RightMargin"), paperX);
  r.Register(ext, page, name("TopMargin"), paperY);
  r.Register(ext, page, name("BottomMargin"), paperY);
  r.Register(rtl::TypeInfoInteger(), page, name("PaperSize"), TrptPaperProperty::StaticClass());
  r.RegisterEventEditor(TrptEventProperty::StaticClass());
  // Registered by type alone, with neither class nor property name, as are the dataset, brush and
  // frame style editors; the string and number editors name the property they are meant for.
  r.Register(rtl::TypeInfoBoolean(), nullptr, String(), TrptBooleanProperty::StaticClass());
  r.Register(TrptDataSet::StaticClass()->TypeInfo(), nullptr, String(),
             TrptDataSetProperty::StaticClass());
  r.Register(rtl::TypeInfoString(), TrptView::StaticClass(), name("DataField"),
             TrptDataFieldProperty::StaticClass());
  r.Register(rtl::TypeInfoOf<gfx::TBrushStyle>(), nullptr, String(),
             TrptBrushProperty::StaticClass());
  r.Register(rtl::TypeInfoOf<TrptFrameStyle>(), nullptr, String(),
             TrptFrameStyleProperty::StaticClass());
  r.Register(rtl::TypeInfoString(), TrptMemoView::StaticClass(), name("Style"),
             TrptStyleProperty::StaticClass());
  r.Register(ext, TrptDataBand::StaticClass(), name("ColumnWidth"), locX);
  r.Register(ext, TrptDataBand::StaticClass(), name("ColumnGap"), locX);
  r.Register(rtl::TypeInfoString(), TrptPrintOptions::StaticClass(), name("Printer"),
             TrptPrinterProperty::StaticClass());
  // The same editor as for a page's PaperSize, so both list the titles of the current printer.
  r.Register(rtl::TypeInfoInteger(), TrptPrintOptions::StaticClass(), name("PrintOnSheet"),
             TrptPaperProperty::StaticClass());
  // Bound to a property name without a class, unlike the column measures above, which are tied to
  // TrptDataBand.
  r.Register(ext, nullptr, name("NextCrossGap"), locX);
  r.Register(ext, nullptr, name("AddWidth"), locX);
  r.Register(ext, nullptr, name("AddHeight"), locY);

  // One class and its property names in a single string, separated by semicolons.
  struct Hidden {
    const rtl::TClassInfo* Class;
    const char* Names;
  };
  // Adjacent string pieces are joined by the compiler, so a piece that is continued on the next
  // line must end with a semicolon; otherwise two names would run together into one.
  const Hidden hidden[] = {
      {TrptReport::StaticClass(),
       "DefaultLanguage;IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;DataSetName;"
       "DotMatrixReport;OldStyleProgress;ShowProgress;StoreInDFM;ParentReport"},
      {TrptEngineOptions::StaticClass(),
       "NewSilentMode;MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache"},
      {TrptPreviewOptions::StaticClass(),
       "AllowEdit;AllowPreviewEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;"
       "Zoom;ZoomMode"},
      {TrptReportOptions::StaticClass(), "CreateDate;LastChange;Compressed;Password"},
      {TrptReportPage::StaticClass(),
       "Bin;BinOtherPages;ColumnWidth;ColumnPositions;DataSetName;HGuides;VGuides"},
      {TrptDMPPage::StaticClass(), "BackPicture;Color;Font;Frame"},
      {TrptReportComponent::StaticClass(), "GroupIndex"},
      {TrptView::StaticClass(), "DataSetName;BrushStyle;URL;IndexTag"},
      {TrptBand::StaticClass(), "Vertical"},
      {TrptDataBand::StaticClass(), "DataSetName"},
      {TrptGroupHeader::StaticClass(), "DrillName"},
      {gfx::TFont::StaticClass(), "Height;Pitch"},
      {TrptHighlight::StaticClass(), "Active"},
      {TrptPictureView::StaticClass(), "ImageIndex"},
      {TrptSubreport::StaticClass(), "Page"},
      {TrptDataPage::StaticClass(), "Left;Tag;Top;Visible"},
      {TrptCustomMemoView::StaticClass(), "FirstParaBreak;LastParaBreak"},
  };
  // The names are passed without an editor class, in contrast to the Register calls above.
  for (const Hidden& h : hidden) r.RegisterPropertyEditorsByName(h.Class, name(h.Names));
}

}  // namespace rpt
