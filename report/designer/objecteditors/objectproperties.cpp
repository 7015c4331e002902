/*
 * Lets pictures, bitmaps and string lists be edited from a property through their own windows.
 * Each Edit copies the current value into a local object, opens the window on the copy and writes
 * it back through SetObjValue after OK. A bitmap is wrapped in a picture for the window and
 * unwrapped afterwards, so both kinds share one window.
 */
#include "report/designer/objecteditors/objectproperties.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/designer/objecteditors/pictureeditor.h"
#include "report/designer/objecteditors/stringseditor.h"
#include "report/model/registries.h"

namespace rpt {

RTL_CLASS_INFO(TrptPictureProperty, TrptClassProperty)
void TrptPictureProperty::DescribeClass(rtl::TClassBuilder<TrptPictureProperty>&) {}
RTL_CLASS_INFO(TrptBitmapProperty, TrptClassProperty)
void TrptBitmapProperty::DescribeClass(rtl::TClassBuilder<TrptBitmapProperty>&) {}
RTL_CLASS_INFO(TrptStringsProperty, TrptClassProperty)
void TrptStringsProperty::DescribeClass(rtl::TClassBuilder<TrptStringsProperty>&) {}

TrptPropertyAttributes TrptPictureProperty::GetAttributes() { return {paDialog, paReadOnly}; }

String TrptPictureProperty::GetValue() {
  auto* picture = dynamic_cast<gfx::TPicture*>(GetObjValue());
  // A picture object can exist without a graphic, or with an empty one; both count as not
  // assigned.
  const bool held = picture && picture->Graphic() && !picture->Graphic()->Empty();
  return rptObjectEditorStr(held ? "prPict" : "prNotAssigned");
}

// The edited copy is written through the property, into the object whose
// picture it is, on OK only.
bool TrptPictureProperty::Edit() {
  gfx::TPicture copy;
  if (auto* picture = dynamic_cast<gfx::TPicture*>(GetObjValue())) copy.Assign(picture);
  if (!rptEditPicture(Designer(), copy)) return false;
  SetObjValue(&copy);
  return true;
}

TrptPropertyAttributes TrptBitmapProperty::GetAttributes() { return {paDialog, paReadOnly}; }

// The text is fixed: unlike a picture property, a bitmap property shows it without looking at the
// value.
String TrptBitmapProperty::GetValue() { return rptObjectEditorStr("prPict"); }

bool TrptBitmapProperty::Edit() {
  gfx::TPicture copy;
  // The picture window takes a TPicture, so the bitmap goes in as its graphic; with no bitmap the
  // window starts on an empty picture.
  if (auto* bitmap = dynamic_cast<gfx::TBitmap*>(GetObjValue())) copy.SetGraphic(bitmap);
  if (!rptEditPicture(Designer(), copy)) return false;
  gfx::TBitmap bitmap;
  // If the user cleared the picture there is no graphic to convert, and an empty bitmap is
  // written, not a null.
  if (copy.Graphic()) bitmap.Assign(copy.Bitmap());
  SetObjValue(&bitmap);
  return true;
}

TrptPropertyAttributes TrptStringsProperty::GetAttributes() { return {paDialog, paReadOnly}; }

bool TrptStringsProperty::Edit() {
  rtl::TStringList copy;
  // When the value is no string list, the window starts with no lines.
  if (auto* lines = dynamic_cast<rtl::TStrings*>(GetObjValue())) copy.Assign(*lines);
  if (!rptEditStrings(Designer(), copy)) return false;
  SetObjValue(&copy);
  return true;
}

void rptRegisterObjectPropertyEditors() {
  static bool done = false;
  if (done) return;
  done = true;
  TrptPropertyEditorCollection& r = GetPropertyEditorRegistry();
  r.Register(gfx::TPicture::StaticClass()->TypeInfo(), nullptr, String(),
             TrptPictureProperty::StaticClass());
  r.Register(gfx::TBitmap::StaticClass()->TypeInfo(), nullptr, String(),
             TrptBitmapProperty::StaticClass());
  // Registered for the base class TStrings, the same type that Edit casts to, while the edited
  // copy is the concrete TStringList.
  r.Register(rtl::TStrings::StaticClass()->TypeInfo(), nullptr, String(),
             TrptStringsProperty::StaticClass());
}

}  // namespace rpt
