/*
 * Shows and edits the library's own property types as text, and registers editors for them. Most
 * editors read the first object's value through the base class, turn it into text, and write typed
 * text back through the base setters, which reach every edited object. Fonts differ: their dialog
 * result is assigned into each object's existing font. Colours also draw a sample beside their
 * text, and modal results convert through one table of names. The registration has to run before
 * property lists are built for these editors to be chosen.
 */
#include "report/designer/propeditors/typededitors.h"

#include <QFontDatabase>
#include <array>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/colorvalues.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "report/designer/propeditors/namedvalueeditors.h"
#include "report/model/registries.h"

namespace rpt {

RTL_CLASS_INFO(TrptNameProperty, TrptStringProperty)
void TrptNameProperty::DescribeClass(rtl::TClassBuilder<TrptNameProperty>&) {}
RTL_CLASS_INFO(TrptColorProperty, TrptIntegerProperty)
void TrptColorProperty::DescribeClass(rtl::TClassBuilder<TrptColorProperty>&) {}
RTL_CLASS_INFO(TrptFontProperty, TrptClassProperty)
void TrptFontProperty::DescribeClass(rtl::TClassBuilder<TrptFontProperty>&) {}
RTL_CLASS_INFO(TrptFontNameProperty, TrptStringProperty)
void TrptFontNameProperty::DescribeClass(rtl::TClassBuilder<TrptFontNameProperty>&) {}
RTL_CLASS_INFO(TrptModalResultProperty, TrptIntegerProperty)
void TrptModalResultProperty::DescribeClass(rtl::TClassBuilder<TrptModalResultProperty>&) {}
RTL_CLASS_INFO(TrptDateTimeProperty, TrptPropertyEditor)
void TrptDateTimeProperty::DescribeClass(rtl::TClassBuilder<TrptDateTimeProperty>&) {}
RTL_CLASS_INFO(TrptDateProperty, TrptPropertyEditor)
void TrptDateProperty::DescribeClass(rtl::TClassBuilder<TrptDateProperty>&) {}
RTL_CLASS_INFO(TrptTimeProperty, TrptPropertyEditor)
void TrptTimeProperty::DescribeClass(rtl::TClassBuilder<TrptTimeProperty>&) {}

namespace {

// A colour sample in a rectangle, outlined in black.
void DrawSwatch(gfx::TCanvas& canvas, const gfx::TRect& r, gfx::TColor color) {
  // The canvas belongs to the caller, so its brush and pen colours are saved here and put back
  // after drawing.
  const gfx::TColor brush = canvas.Brush()->Color();
  const gfx::TColor pen = canvas.Pen()->Color();
  canvas.Brush()->SetColor(color);
  canvas.Pen()->SetColor(gfx::clBlack);
  canvas.Rectangle(r);
  canvas.Brush()->SetColor(brush);
  canvas.Pen()->SetColor(pen);
}

// The character set of symbol fonts.
constexpr gfx::TFontCharset kSymbolCharset = 2;

// The position in the table is the stored value: "mrNone" is 0, "mrOk" is 1, "mrYesToAll" is 14.
// Reading, writing and the drop-down list all depend on this order, so an entry cannot be moved or
// left out.
constexpr std::array<const char*, 15> kModalResults{
    "mrNone",  "mrOk",   "mrCancel",   "mrAbort",    "mrRetry", "mrIgnore",  "mrYes",     "mrNo",
    "mrClose", "mrHelp", "mrTryAgain", "mrContinue", "mrAll",   "mrNoToAll", "mrYesToAll"};

}  // namespace

// ---------------------------------------------------------------- name ---

TrptPropertyAttributes TrptNameProperty::GetAttributes() { return {}; }

// --------------------------------------------------------------- colour ---

bool TrptColorProperty::Edit() {
  ui::TColorDialog dialog(nullptr);
  dialog.SetColor(gfx::TColor(GetOrdValue()));
  // Cancelling leaves every object untouched and reports no change.
  if (!dialog.Execute()) return false;
  SetOrdValue(dialog.Color());
  return true;
}

// Without paSortList the names stay in the order GetColorValues supplies them, and without
// paReadOnly a colour can also be typed.
TrptPropertyAttributes TrptColorProperty::GetAttributes() {
  return {paValueList, paMultiSelect, paOwnerDraw};
}

String TrptColorProperty::GetValue() { return gfx::ColorToString(gfx::TColor(GetOrdValue())); }

void TrptColorProperty::GetValues() {
  // The inherited call empties Values first; otherwise each opening of the list would add the
  // names again.
  TrptPropertyEditor::GetValues();
  gfx::GetColorValues([this](const String& name) { AddValue(name); });
}

void TrptColorProperty::SetValue(const String& value) { SetOrdValue(gfx::StringToColor(value)); }

void TrptColorProperty::OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                                     bool selected) {
  TrptPropertyEditor::OnDrawLBItem(canvas, index, rect, selected);
  // Black is the starting colour, drawn if IdentToColor does not set another for the name.
  gfx::TColor color = gfx::clBlack;
  gfx::IdentToColor(Values()->Get(index), color);
  // The sample is a square set in by 2 on each side: an item 16 high gets one of 12 by 12 at its
  // left end. It is drawn after the inherited item so that it lies on top.
  DrawSwatch(canvas,
             gfx::Rect(rect.Left + 2, rect.Top + 2, rect.Left + (rect.Bottom - rect.Top) - 2,
                       rect.Bottom - 2),
             color);
}

void TrptColorProperty::OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) {
  TrptPropertyEditor::OnDrawItem(canvas, rect);
  // The cell's sample is smaller and starts at the left edge: in a cell 16 high it runs from 1 to
  // 12 downwards and is 11 wide. It shows the first object's colour.
  DrawSwatch(
      canvas,
      gfx::Rect(rect.Left, rect.Top + 1, rect.Left + (rect.Bottom - rect.Top) - 5, rect.Bottom - 4),
      gfx::TColor(GetOrdValue()));
}

// ----------------------------------------------------------------- font ---

bool TrptFontProperty::Edit() {
  // A first value that is missing or not a font means no dialog and no change, whatever the other
  // objects hold.
  auto* first = dynamic_cast<gfx::TFont*>(GetObjValue());
  if (!first) return false;
  ui::TFontDialog dialog(nullptr);
  dialog.SetFont(first);
  if (!dialog.Execute()) return false;
  for (int i = 0; i < ObjectCount(); ++i) {
    // Each object's own font is changed in place, so no object comes to share a font with another
    // or with the dialog, whose font lasts only as long as this call. Objects without a font are
    // passed over.
    auto* font = dynamic_cast<gfx::TFont*>(rtl::GetObjectProp(Objects(i), *Props(i)));
    if (!font) continue;
    // Read before Assign replaces the font's settings, so that it can be restored when the dialog
    // returns a symbol font.
    const gfx::TFontCharset charset = font->Charset();
    font->Assign(dialog.Font());
    if (dialog.Font()->Charset() == kSymbolCharset) font->SetCharset(charset);
  }
  return true;
}

// paSubProperties is what makes the property list keep the nested font rows. The text itself
// cannot be typed; changes come through the dialog or those rows.
TrptPropertyAttributes TrptFontProperty::GetAttributes() {
  return {paDialog, paMultiSelect, paSubProperties, paReadOnly};
}

TrptPropertyAttributes TrptFontNameProperty::GetAttributes() {
  return {paValueList, paSortList, paMultiSelect};
}

void TrptFontNameProperty::GetValues() {
  // The whole list is replaced: the font families the screen knows.
  Values()->Clear();
  // Set before the families are added, and in step with paSortList, since the inherited GetValues
  // that normally does this is not called.
  Values()->SetSorted(true);
  for (const QString& family : QFontDatabase::families()) AddValue(family);
}

// --------------------------------------------------------- modal result ---

TrptPropertyAttributes TrptModalResultProperty::GetAttributes() {
  return {paValueList, paMultiSelect};
}

// A value inside the table gives its name, so 1 reads "mrOk"; others, negative ones included,
// appear as plain numbers, so 20 reads "20". SetValue accepts both forms.
String TrptModalResultProperty::GetValue() {
  const rtl::Int64 v = GetOrdValue();
  if (v >= 0 && v < rtl::Int64(kModalResults.size()))
    return QString::fromLatin1(kModalResults[size_t(v)]);
  return QString::number(v);
}

void TrptModalResultProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  for (const char* name : kModalResults) AddValue(QString::fromLatin1(name));
}

void TrptModalResultProperty::SetValue(const String& value) {
  // Empty text becomes "0", which matches no name and so reaches the number conversion below,
  // storing the value of "mrNone".
  const String text = value.isEmpty() ? QStringLiteral("0") : value;
  // Names match in any letter case: "MROK" stores 1. Other text, such as "20", is converted as a
  // number.
  for (size_t i = 0; i < kModalResults.size(); ++i)
    if (text.compare(QLatin1String(kModalResults[i]), Qt::CaseInsensitive) == 0) {
      SetOrdValue(rtl::Int64(i));
      return;
    }
  SetOrdValue(rtl::StrToInt64(text));
}

// ------------------------------------------------------ dates and times ---

String TrptDateTimeProperty::GetValue() {
  // Zero stands for no value and shows as empty text; SetValue turns empty text back into 0, so
  // the two agree. The date and time editors below keep the same rule.
  const rtl::Extended v = GetFloatValue();
  return v == 0 ? String() : rtl::DateTimeToStr(rtl::TDateTime(v));
}

void TrptDateTimeProperty::SetValue(const String& value) {
  SetFloatValue(value.isEmpty() ? 0 : rtl::StrToDateTime(value));
}

String TrptDateProperty::GetValue() {
  const rtl::Extended v = GetFloatValue();
  return v == 0 ? String() : rtl::DateToStr(rtl::TDateTime(v));
}

// The converted date replaces the whole number; nothing of the former value is merged in.
void TrptDateProperty::SetValue(const String& value) {
  SetFloatValue(value.isEmpty() ? 0 : rtl::StrToDate(value));
}

String TrptTimeProperty::GetValue() {
  // Because zero shows as empty, a time stored as exactly 0 appears blank rather than as midnight.
  const rtl::Extended v = GetFloatValue();
  return v == 0 ? String() : rtl::TimeToStr(rtl::TDateTime(v));
}

void TrptTimeProperty::SetValue(const String& value) {
  SetFloatValue(value.isEmpty() ? 0 : rtl::StrToTime(value));
}

// --------------------------------------------------------- registration ---

void rptRegisterLibraryPropertyEditors() {
  // The flag is set before the work, so later calls return at once and no editor is registered
  // twice.
  static bool done = false;
  if (done) return;
  done = true;
  TrptPropertyEditorCollection& r = GetPropertyEditorRegistry();
  // The type is taken from the component class itself, so the entry carries the very type that
  // property has; the general string type serves only if the property is not found.
  const rtl::TPropInfo* name = rtl::TComponent::StaticClass()->FindProperty(QStringLiteral("Name"));
  r.Register(name ? name->PropType : rtl::TypeInfoString(), nullptr, QStringLiteral("Name"),
             TrptNameProperty::StaticClass());
  r.Register(gfx::TypeInfoColor(), nullptr, String(), TrptColorProperty::StaticClass());
  r.Register(gfx::TFont::StaticClass()->TypeInfo(), nullptr, String(),
             TrptFontProperty::StaticClass());
  // Bound to the font class as well as the name, so the list of font families is not offered for
  // other string properties.
  r.Register(rtl::TypeInfoString(), gfx::TFont::StaticClass(), QStringLiteral("Name"),
             TrptFontNameProperty::StaticClass());
  r.Register(ui::TypeInfoModalResult(), nullptr, String(), TrptModalResultProperty::StaticClass());
  rptRegisterNamedValueEditors();
  r.Register(rtl::TypeInfoDateTime(), nullptr, String(), TrptDateTimeProperty::StaticClass());
}

}  // namespace rpt
