/*
 * Makes drawing available to scripts by registering colour constants, enumerations and classes on
 * a TscScript. Constructing TFunctions does all the work: constants and enumerations go first,
 * then fonts, pens and brushes, then BindCanvas and BindGraphics. Each binding pairs a Pascal
 * declaration, given as text, with a lambda that reads its arguments by position, calls the
 * platform object and returns a Variant. Text and lambda are tied together by nothing but that
 * position, so a parameter added to one has to be added to the other. File methods ask
 * CheckScriptAccess before they touch the disk.
 */
#include "report/scriptui/graphicsrtti.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "report/script/bindings/bindingtools.h"
#include "report/script/scriptaccess.h"

namespace sc::graphicsrtti {

using namespace bindings;
using gfx::TCanvas;
using gfx::TGraphic;
using rtl::TObject;

namespace {

// The colour names scripts know, in the platform's table order.
const std::pair<const char*, rtl::Int64> kColors[] = {
    {"clBlack", gfx::clBlack},
    {"clMaroon", gfx::clMaroon},
    {"clGreen", gfx::clGreen},
    {"clOlive", gfx::clOlive},
    {"clNavy", gfx::clNavy},
    {"clPurple", gfx::clPurple},
    {"clTeal", gfx::clTeal},
    {"clGray", gfx::clGray},
    {"clSilver", gfx::clSilver},
    {"clRed", gfx::clRed},
    {"clLime", gfx::clLime},
    {"clYellow", gfx::clYellow},
    {"clBlue", gfx::clBlue},
    {"clFuchsia", gfx::clFuchsia},
    {"clAqua", gfx::clAqua},
    {"clWhite", gfx::clWhite},
    {"clMoneyGreen", gfx::clMoneyGreen},
    {"clSkyBlue", gfx::clSkyBlue},
    {"clCream", gfx::clCream},
    {"clMedGray", gfx::clMedGray},
    {"clActiveBorder", gfx::clActiveBorder},
    {"clActiveCaption", gfx::clActiveCaption},
    {"clAppWorkSpace", gfx::clAppWorkSpace},
    {"clBackground", gfx::clBackground},
    {"clBtnFace", gfx::clBtnFace},
    {"clBtnHighlight", gfx::clBtnHighlight},
    {"clBtnShadow", gfx::clBtnShadow},
    {"clBtnText", gfx::clBtnText},
    {"clCaptionText", gfx::clCaptionText},
    {"clDefault", gfx::clDefault},
    {"clGradientActiveCaption", gfx::clGradientActiveCaption},
    {"clGradientInactiveCaption", gfx::clGradientInactiveCaption},
    {"clGrayText", gfx::clGrayText},
    {"clHighlight", gfx::clHighlight},
    {"clHighlightText", gfx::clHighlightText},
    {"clHotLight", gfx::clHotLight},
    {"clInactiveBorder", gfx::clInactiveBorder},
    {"clInactiveCaption", gfx::clInactiveCaption},
    {"clInactiveCaptionText", gfx::clInactiveCaptionText},
    {"clInfoBk", gfx::clInfoBk},
    {"clInfoText", gfx::clInfoText},
    {"clMenu", gfx::clMenu},
    {"clMenuBar", gfx::clMenuBar},
    {"clMenuHighlight", gfx::clMenuHighlight},
    {"clMenuText", gfx::clMenuText},
    {"clNone", gfx::clNone},
    {"clScrollBar", gfx::clScrollBar},
    {"cl3DDkShadow", gfx::cl3DDkShadow},
    {"cl3DLight", gfx::cl3DLight},
    {"clWindow", gfx::clWindow},
    {"clWindowFrame", gfx::clWindowFrame},
    {"clWindowText", gfx::clWindowText},
};

// A null here means that no object was made for the class, so the script gets an exception at its
// Create call instead of an empty reference that would fail later. Otherwise the object is passed
// on wrapped as a script value.
Variant Created(TObject* created) {
  if (!created) throw rtl::EInvalidOperation(QStringLiteral("Cannot create"));
  return ObjectValue(created);
}

// The cast gives null both for an empty reference and for an object that is not a TGraphic; it
// does not throw. Draw and StretchDraw pass the result straight to the canvas, so a new caller has
// to reckon with null as well.
const TGraphic* GraphicArg(TscMethodHelper* c, int i) {
  return dynamic_cast<const TGraphic*>(ObjectArg(Arg(c, i)));
}

// Arguments are numbered from 0 across the whole declaration, and names that share a type count
// one by one. In "X, Y: Integer; Graphic: TGraphic" X is 0, Y is 1 and Graphic is 2.
void BindCanvas(TscScript* s) {
  BindClass<TCanvas>(s, QStringLiteral("TPersistent"))
      .Constructor(QStringLiteral("constructor Create"),
                   [](TObject* created, TscMethodHelper*) { return Created(created); })
      .Method(QStringLiteral("procedure Draw(X, Y: Integer; Graphic: TGraphic)"),
              [](TCanvas& self, TscMethodHelper* c) {
                self.Draw(IntArg(c, 0), IntArg(c, 1), GraphicArg(c, 2));
                // A procedure has no result, yet the lambda must still return a Variant, so every
                // procedure here ends with Nothing().
                return Nothing();
              })
      .Method(QStringLiteral("procedure Ellipse(X1, Y1, X2, Y2: Integer)"),
              [](TCanvas& self, TscMethodHelper* c) {
                self.Ellipse(IntArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LineTo(X, Y: Integer)"),
              [](TCanvas& self, TscMethodHelper* c) {
                self.LineTo(IntArg(c, 0), IntArg(c, 1));
                return Nothing();
              })
      .Method(QStringLiteral("procedure MoveTo(X, Y: Integer)"),
              [](TCanvas& self, TscMethodHelper* c) {
                self.MoveTo(IntArg(c, 0), IntArg(c, 1));
                return Nothing();
              })
      .Method(QStringLiteral("procedure Rectangle(X1, Y1, X2, Y2: Integer)"),
              [](TCanvas& self, TscMethodHelper* c) {
                self.Rectangle(IntArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3));
                return Nothing();
              })
      .Method(QStringLiteral("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)"),
              [](TCanvas& self, TscMethodHelper* c) {
                self.RoundRect(IntArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3), IntArg(c, 4),
                               IntArg(c, 5));
                return Nothing();
              })
      .Method(QStringLiteral("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)"),
              [](TCanvas& self, TscMethodHelper* c) {
                // The four coordinates are folded into one rectangle, which leaves the graphic as
                // argument 4, where Draw has it as argument 2.
                self.StretchDraw(gfx::TRect{IntArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3)},
                                 GraphicArg(c, 4));
                return Nothing();
              })
      .Method(
          QStringLiteral("function TextHeight(const Text: string): Integer"),
          [](TCanvas& self, TscMethodHelper* c) { return Variant(self.TextHeight(StrArg(c, 0))); })
      .Method(QStringLiteral("procedure TextOut(X, Y: Integer; const Text: string)"),
              [](TCanvas& self, TscMethodHelper* c) {
                self.TextOut(IntArg(c, 0), IntArg(c, 1), StrArg(c, 2));
                return Nothing();
              })
      .Method(
          QStringLiteral("function TextWidth(const Text: string): Integer"),
          [](TCanvas& self, TscMethodHelper* c) { return Variant(self.TextWidth(StrArg(c, 0))); })
      .IndexProperty(
          QStringLiteral("Pixels"), QStringLiteral("Integer, Integer"), QStringLiteral("TColor"),
          [](TCanvas& self, TscMethodHelper* c) {
            // Reading passes just the two indices, X as argument 0 and Y as argument 1.
            return Variant(self.Pixel(IntArg(c, 0), IntArg(c, 1)));
          },
          [](TCanvas& self, TscMethodHelper* c) {
            // On writing, the assigned value follows the indices. For Pixels[3, 4] := clRed the
            // arguments are 3, 4 and the number of clRed, so the colour is argument 2.
            self.SetPixel(IntArg(c, 0), IntArg(c, 1), IntArg(c, 2));
            return Nothing();
          });
}

// Ancestors are bound ahead of the classes that name them: TGraphic comes before TMetafile and
// TBitmap, and TCanvas has been bound by BindCanvas before TMetafileCanvas refers to it.
void BindGraphics(TscScript* s) {
  BindClass<TGraphic>(s, QStringLiteral("TPersistent"))
      .Constructor(QStringLiteral("constructor Create"),
                   [](TObject* created, TscMethodHelper*) { return Created(created); })
      .Method(QStringLiteral("procedure LoadFromFile(const Filename: string)"),
              [](TGraphic& self, TscMethodHelper* c) {
                // The check has to stay ahead of the load. Nothing is returned to test, so a
                // refusal can stop the method only by throwing, and it must do so before the file
                // is opened.
                CheckScriptAccess(TscAccessKind::ReadFile, StrArg(c, 0));
                self.LoadFromFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToFile(const Filename: string)"),
              [](TGraphic& self, TscMethodHelper* c) {
                // Saving asks for write access, a different kind from the one loading asks for;
                // the check again comes before the file is created or overwritten.
                CheckScriptAccess(TscAccessKind::WriteFile, StrArg(c, 0));
                self.SaveToFile(StrArg(c, 0));
                return Nothing();
              })
      .Property(
          QStringLiteral("Height"), QStringLiteral("Integer"),
          [](TGraphic& self) { return Variant(self.Height()); },
          [](TGraphic& self, const Variant& v) { self.SetHeight(v.AsInteger()); })
      .Property(
          QStringLiteral("Width"), QStringLiteral("Integer"),
          [](TGraphic& self) { return Variant(self.Width()); },
          [](TGraphic& self, const Variant& v) { self.SetWidth(v.AsInteger()); });
  using gfx::TPicture;
  // TPicture is bound under TPersistent and not under TGraphic, so it inherits none of the methods
  // above and has to repeat them. Height and Width have no setter here, which makes them read-only
  // for scripts, while those of TGraphic can be assigned.
  BindClass<TPicture>(s, QStringLiteral("TPersistent"))
      .Method(QStringLiteral("procedure LoadFromFile(const Filename: string)"),
              [](TPicture& self, TscMethodHelper* c) {
                // The access check belongs to each binding, not to the platform class, so this
                // copy of the method needs its own.
                CheckScriptAccess(TscAccessKind::ReadFile, StrArg(c, 0));
                self.LoadFromFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToFile(const Filename: string)"),
              [](TPicture& self, TscMethodHelper* c) {
                CheckScriptAccess(TscAccessKind::WriteFile, StrArg(c, 0));
                self.SaveToFile(StrArg(c, 0));
                return Nothing();
              })
      .Property(QStringLiteral("Height"), QStringLiteral("Integer"),
                [](TPicture& self) { return Variant(self.Height()); })
      .Property(QStringLiteral("Width"), QStringLiteral("Integer"),
                [](TPicture& self) { return Variant(self.Width()); });
  // Adds no members of its own, but gives scripts the type name that the constructor of
  // TMetafileCanvas takes.
  BindClass<gfx::TMetafile>(s, QStringLiteral("TGraphic"));
  BindClass<gfx::TMetafileCanvas>(s, QStringLiteral("TCanvas"))
      .Constructor(
          QStringLiteral("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)"),
          [](TObject* created, TscMethodHelper* c) {
            // Deleting null does nothing, so this holds whether or not an object was made
            // beforehand. The script receives the canvas built below and not the one passed in,
            // which must not be used after this.
            delete created;  // a metafile canvas is made on its metafile only
            // ObjectParam yields a reference, unlike GraphicArg, so there is no null to handle
            // before its address is taken.
            auto& metafile = ObjectParam<gfx::TMetafile>(Arg(c, 0), QStringLiteral("AMetafile"));
            // The script's Integer is widened to pointer size, the type in which the canvas takes
            // its reference device.
            return ObjectValue(new gfx::TMetafileCanvas(&metafile, std::intptr_t(IntArg(c, 1))));
          });
  // Canvas has a getter only: a script draws on the bitmap through the canvas it is given and
  // cannot put another in its place.
  BindClass<gfx::TBitmap>(s, QStringLiteral("TGraphic"))
      .Property(QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                [](gfx::TBitmap& self) { return ObjectValue(self.Canvas()); });
}

}  // namespace

// Registration happens entirely in the constructor, so no further call is needed once the module
// exists.
TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script) {
  // The table keeps its values in 64 bits, wide enough for any 32-bit colour number whatever its
  // top bit, while scripts see the constants as Integer.
  for (const auto& [name, value] : kColors)
    script->AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), Int64Value(value));
  // Font styles are registered as a set because a font can carry several at once, such as bold
  // with italic. The other types below are plain enumerations, with one value at a time.
  script->AddEnumSet(QStringLiteral("TFontStyles"),
                     QStringLiteral("fsBold, fsItalic, fsUnderline, fsStrikeout"));
  script->AddEnum(QStringLiteral("TFontPitch"), QStringLiteral("fpDefault, fpVariable, fpFixed"));
  script->AddEnum(QStringLiteral("TPenStyle"),
                  QStringLiteral("psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, "
                                 "psInsideFrame"));
  // The names carry no explicit numbers here or in the other enumerations, so their order is all
  // that can tie them to the platform's values. Add or move a name only together with the
  // platform's type.
  script->AddEnum(QStringLiteral("TPenMode"),
                  QStringLiteral("pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, "
                                 "pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, "
                                 "pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"));
  script->AddEnum(QStringLiteral("TBrushStyle"),
                  QStringLiteral("bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, "
                                 "bsBDiagonal, bsCross, bsDiagCross"));
  // One lambda serves fonts, pens and brushes, since none of their constructors takes an argument.
  auto create = [](TObject* created, TscMethodHelper*) { return Created(created); };
  BindClass<gfx::TFont>(script, QStringLiteral("TPersistent"))
      .Constructor(QStringLiteral("constructor Create"), create);
  BindClass<gfx::TPen>(script, QStringLiteral("TPersistent"))
      .Constructor(QStringLiteral("constructor Create"), create);
  BindClass<gfx::TBrush>(script, QStringLiteral("TPersistent"))
      .Constructor(QStringLiteral("constructor Create"), create);
  // The canvas goes first because BindGraphics names TCanvas twice, as the ancestor of
  // TMetafileCanvas and as the type of a bitmap's Canvas.
  BindCanvas(script);
  BindGraphics(script);
}

}  // namespace sc::graphicsrtti
