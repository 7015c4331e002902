// Collecting the report views of a page into the export matrix: texts,
// lines, rectangles and pictures become export objects with shared styles.
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/codepage.h"
#include "report/export/iematrix.h"
#include "report/export/imageconverter.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/displayformat.h"
#include "report/model/frames.h"
#include "report/model/highlight.h"
#include "report/model/hyperlink.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/shapeview.h"
#include "report/model/view.h"
#include "report/model/widestrings.h"
#include "report/objects/gradientview.h"

namespace rpt {

namespace {

constexpr int kOEMCharset = 255;

bool IsMemo(TrptView* view) { return dynamic_cast<TrptCustomMemoView*>(view) != nullptr; }

bool IsLineView(TrptView* view) { return dynamic_cast<TrptCustomLineView*>(view) != nullptr; }

// A slanted line has both extents non-zero and fails this test, so AddObject handles it on the
// picture path instead.
bool IsStraightLine(TrptView* view) {
  return IsLineView(view) && (view->Width() == 0 || view->Height() == 0);
}

bool IsPlainRectangle(TrptView* view) {
  auto* shape = dynamic_cast<TrptShapeView*>(view);
  return shape && shape->Shape() == skRectangle;
}

bool IsPageBackground(TrptView* view) {
  return dynamic_cast<TrptPictureView*>(view) && view->Name() == QLatin1String("_pagebackground");
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(Extended value) { return int(std::nearbyint(double(value))); }

void CopyLines(TrptIEMStyle& style, const TrptFrame& frame) {
  style.LeftLine().Assign(frame.LeftLine());
  style.TopLine().Assign(frame.TopLine());
  style.RightLine().Assign(frame.RightLine());
  style.BottomLine().Assign(frame.BottomLine());
}

}  // namespace

// Decides whether a memo travels as text or as a drawn picture. BrushAsBitmap turns hatched memos
// away and RotatedAsImage rotated ones; AddObject then treats them like pictures. MakeViewStyle
// and AddObject cast to TrptCustomMemoView without a further check once this returns true.
bool TrptIEMatrix::IsTextView(TrptView* view) const {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(view);
  if (!memo) return false;
  const gfx::TBrushStyle brush = memo->BrushStyle();
  const bool hatched = brush != gfx::bsSolid && brush != gfx::bsClear;
  return !(hatched && BrushAsBitmap) && !(memo->Rotation() != 0 && RotatedAsImage);
}

// The font passed in has no influence: the result depends on the process code page alone, for
// example 204 under code page 1251.
int TrptIEMatrix::GetFontCharset(const gfx::TFont&) {
  // The character set the default one stands for: that of the process's
  // ANSI code page.
  switch (rtl::AnsiCodePage()) {
    case 1250:
      return 238;
    case 1251:
      return 204;
    case 1253:
      return 161;
    case 1254:
      return 162;
    case 1255:
      return 177;
    case 1256:
      return 178;
    case 1257:
      return 186;
    case 1258:
      return 163;
    case 874:
      return 222;
    case 932:
      return 128;
    case 936:
      return 134;
    case 949:
      return 129;
    case 950:
      return 136;
    default:
      return 0;
  }
}

// The page count replaces its macro here: the exports take texts as they
// stand, where drawing would fill the macro in.
String TrptIEMatrix::ExpandMacros(const String& line, int totalPages) const {
  static const QRegularExpression macro(QStringLiteral("\\[TotalPages#\\]"),
                                        QRegularExpression::CaseInsensitiveOption);
  // A text without a bracket cannot hold the macro, so it skips the regular expression search.
  if (!line.contains(u'[')) return line;
  String result = line;
  // A positive count from the caller wins over the matrix's own TotalPages. With totalPages 12,
  // "Page 1 of [TotalPages#]" becomes "Page 1 of 12"; with 0 the matrix's number goes in.
  return result.replace(macro, String::number(totalPages > 0 ? totalPages : TotalPages));
}

// Builds a style from the view and returns its index in FStyles, or -1 for a plain rectangle. The
// kinds are tested in the same order as in AddObject, so that style and content of an export
// object agree; a change to one chain has to be matched in the other.
int TrptIEMatrix::MakeViewStyle(TrptView* view) {
  auto style = std::make_unique<TrptIEMStyle>();
  TrptIEMStyle& s = *style;
  if (IsTextView(view)) {
    auto* memo = static_cast<TrptCustomMemoView*>(view);
    TrptHighlight* highlight = memo->Highlight();
    // Font and colour are taken as a pair, either both from the highlight or both from the memo.
    if (highlight && highlight->Active() && highlight->ApplyFont() && highlight->Font()) {
      s.Font().Assign(highlight->Font());
      s.Color = highlight->Color();
    } else {
      s.Font().Assign(memo->Font());
      s.Color = memo->Color();
    }
    if (memo->DisplayFormat()) s.SetDisplayFormat(*memo->DisplayFormat());
    s.HAlign = memo->HAlign();
    s.VAlign = memo->VAlign();
    s.LineSpacing = memo->LineSpacing();
    s.GapX = memo->GapX();
    s.GapY = memo->GapY();
    s.CharSpacing = memo->CharSpacing();
    s.ParagraphGap = memo->ParagraphGap();
    s.WordBreak = memo->WordBreak();
    s.Rotation = memo->Rotation();
    s.WordWrap = memo->WordWrap();
    s.BrushStyle = memo->BrushStyle();
    s.FrameTyp = memo->Frame()->Typ();
    CopyLines(s, *memo->Frame());
    const int charset = memo->Font()->Charset();
    // The default character set is resolved here, so the style carries a concrete one.
    s.Charset = charset == gfx::DEFAULT_CHARSET ? GetFontCharset(*memo->Font()) : charset;
  } else if (IsStraightLine(view)) {
    s.Color = view->Color();
    if (view->Width() == 0) s.FrameTyp = TrptFrameTypes{ftLeft};
    // A line with both extents zero ends up with the top side, because this assignment replaces
    // the left one.
    if (view->Height() == 0) s.FrameTyp = TrptFrameTypes{ftTop};
    CopyLines(s, *view->Frame());
    s.Font().SetName(QStringLiteral("Arial"));
    s.Font().SetSize(1);
  } else if (IsPlainRectangle(view)) {
    // AddRectangle gets its styles through AddBox, so the one begun here is dropped and the caller
    // must cope with -1.
    return -1;
  } else {
    s.Font().Assign(view->Font());
    s.Color = view->Color();
    CopyLines(s, *view->Frame());
    // A slanted line is drawn into its picture, so its style shows no frame sides around it.
    s.FrameTyp = IsLineView(view) ? TrptFrameTypes() : view->Frame()->Typ();
  }
  // Has to come before FindOrAddStyle, which takes over ownership of the style.
  if (DotMatrix) s.Font().SetSize(9);
  return FindOrAddStyle(std::move(style));
}

// A filled, framed or empty box that stands in for a shape or a shadow.
void TrptIEMatrix::AddBox(const String& name, Extended left, Extended top, Extended width,
                          Extended height, gfx::TColor color, const TrptFrame* frame,
                          TrptFrameTypes sides) {
  auto style = std::make_unique<TrptIEMStyle>();
  style->Color = color;
  style->Font().SetName(QStringLiteral("Arial"));
  style->Font().SetSize(1);
  style->FrameTyp = sides;
  if (frame) CopyLines(*style, *frame);
  auto obj = std::make_unique<TrptIEMObject>(FPictureCache.get());
  obj->Name = name;
  obj->StyleIndex = FindOrAddStyle(std::move(style));
  // Style points into FStyles without owning the entry, so it is looked up after the style has
  // been handed over.
  obj->Style = FStyles[size_t(obj->StyleIndex)].get();
  obj->Left = std::max<Extended>(left, 0);
  // A negative top is clamped before the offset is added: -3 with an FDeltaY of 100 gives 100, not
  // 97.
  obj->Top = (top < 0 ? 0 : top) + FDeltaY;
  obj->Width = width;
  obj->Height = height;
  AddExportObject(std::move(obj));
}

// A straight line of a rectangle without fill: its frame on one side.
void TrptIEMatrix::AddEdge(Extended left, Extended top, Extended width, Extended height,
                           gfx::TColor color, const TrptFrame& frame) {
  // The zero extent tells the direction. An edge of width 0 becomes a box one unit wide showing
  // its left side; otherwise the top side is shown.
  const TrptFrameTypes side = width == 0 ? TrptFrameTypes{ftLeft} : TrptFrameTypes{ftTop};
  AddBox(QStringLiteral("Line"), left, top, width == 0 ? 1 : width, height == 0 ? 1 : height, color,
         &frame, side);
}

// Turns one view into export objects, usually one, but several for shadowed memos and unfilled
// rectangles. A page background is still taken with Background off if both Printable of the matrix
// and that of the view are false.
void TrptIEMatrix::AddObject(TrptView* aObj) {
  if (!aObj) return;
  // 1. The page background picture only when asked for.
  if (IsPageBackground(aObj) && !Background && !(!Printable && !aObj->Printable())) return;

  // 2. A memo's drop shadow: the memo less the shadow, and two strips.
  TrptFrame* frame = aObj->Frame();
  // This must be settled before an export object is created, because AddShadowedMemo calls
  // AddObject again for the memo itself.
  if (frame && frame->DropShadow() && IsMemo(aObj)) {
    AddShadowedMemo(aObj, *frame);
    return;
  }

  auto obj = std::make_unique<TrptIEMObject>(FPictureCache.get());
  TrptIEMObject& o = *obj;
  o.Name = aObj->Name();

  // 3. An export object of the view's own kind.
  PlaceViewObject(aObj, o);
  if (IsTextView(aObj)) {
    FillTextObject(static_cast<TrptCustomMemoView*>(aObj), o);
  } else if (IsStraightLine(aObj)) {
    FillLineObject(o);
  } else if (IsPlainRectangle(aObj) || dynamic_cast<TrptGradientView*>(aObj)) {
    // The boxes add themselves to the matrix, so the object prepared above is discarded by the
    // early return.
    AddRectangle(aObj, frame);
    return;
  } else if ((!IsPageBackground(aObj) || BackgroundImage) && Images) {
    // Slanted lines and the memos refused by IsTextView arrive here as well. With Images off the
    // object is still added, with its place and style but no picture.
    AddPicture(aObj, o);
  }

  // 4. Header and footer marks.
  if (aObj->Parent() && (FHeader || FFooter)) {
    // The test on Parent keeps a view without a parent from comparing equal to a header or footer
    // that is null.
    o.Header = aObj->Parent() == FHeader;
    o.Footer = aObj->Parent() == FFooter;
  }
  AddExportObject(std::move(obj));
}

// Shrinks the view for a nested AddObject call, restores it, then adds the shadow strips. A memo
// of 100 by 40 with shadow 4 gives a body of 96 by 36, a right strip of 4 by 36 at offset (96, 4)
// and a bottom strip of 96 by 4 at offset (4, 36).
void TrptIEMatrix::AddShadowedMemo(TrptView* aObj, TrptFrame& frame) {
  const Extended shadow = frame.ShadowWidth();
  const Extended width = aObj->Width();
  const Extended height = aObj->Height();
  aObj->SetWidth(width - shadow);
  aObj->SetHeight(height - shadow);
  // With the shadow still on, the nested AddObject would come straight back here and recurse
  // without end.
  frame.SetDropShadow(false);
  try {
    AddObject(aObj);
  } catch (...) {
    // The view belongs to the caller, so its size and shadow are put back before the exception
    // travels on.
    aObj->SetWidth(width);
    aObj->SetHeight(height);
    frame.SetDropShadow(true);
    throw;
  }
  aObj->SetWidth(width);
  aObj->SetHeight(height);
  frame.SetDropShadow(true);
  const Extended left = aObj->AbsLeft();
  const Extended top = aObj->AbsTop();
  AddBox(QStringLiteral("Shadow"), left + width - shadow, top + shadow, shadow, height - shadow,
         frame.ShadowColor(), nullptr, TrptFrameTypes());
  AddBox(QStringLiteral("Shadow"), left + shadow, top + height - shadow, width - shadow, shadow,
         frame.ShadowColor(), nullptr, TrptFrameTypes());
}

void TrptIEMatrix::PlaceViewObject(TrptView* aObj, TrptIEMObject& o) {
  o.StyleIndex = MakeViewStyle(aObj);
  // For a plain rectangle the index is -1, which must not be used to look into FStyles.
  if (o.StyleIndex != -1) o.Style = FStyles[size_t(o.StyleIndex)].get();
  o.URL = aObj->URL();
  if (o.URL.isEmpty() && aObj->Hyperlink() && aObj->Hyperlink()->Kind() == hkURL)
    o.URL = aObj->Hyperlink()->Value();
  // An address such as "#intro" becomes "@7" when ResolveAnchor returns 7 for "intro". Without a
  // resolver it stays as it is.
  if (ResolveAnchor && o.URL.startsWith(u'#'))
    o.URL = QLatin1Char('@') + String::number(ResolveAnchor(o.URL.mid(1)));
  o.Left = std::max<Extended>(aObj->AbsLeft(), 0);
  o.Top = aObj->AbsTop() < 0 ? FDeltaY : aObj->AbsTop() + FDeltaY;
  o.Width = aObj->Width();
  o.Height = aObj->Height();
}

void TrptIEMatrix::FillTextObject(TrptCustomMemoView* memo, TrptIEMObject& o) {
  QStringList lines;
  if ((DeleteHTMLTags && memo->AllowHTMLTags()) || WrapText) {
    lines = memo->WrapText(true).split(QStringLiteral("\r\n"));
    // A closing line break leaves one empty piece after the split: "a\r\nb\r\n" gives "a", "b" and
    // "". Just that last piece goes, so blank lines before it survive.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  } else {
    for (int i = 0; i < memo->Memo()->Count(); ++i) lines.append(memo->Memo()->Get(i));
  }
  if (!DeleteHTMLTags) o.HTMLTags = memo->AllowHTMLTags();
  const bool oem = memo->Font()->Charset() == kOEMCharset;
  for (String& line : lines) {
    if (oem) line = rtl::BytesToString(rtl::StringToBytes(line, rtl::CP_OEMCP), rtl::CP_OEMCP);
    o.Memo.append(ExpandMacros(line, memo->FTotalPages));
  }
  o.IsText = true;
  o.IsRichText = false;
  o.RTL = memo->RTLReading();
  o.LineSpacing = memo->LineSpacing();
}

void TrptIEMatrix::FillLineObject(TrptIEMObject& o) {
  // A line counts as text with an empty Memo; what shows is the frame side chosen in
  // MakeViewStyle.
  o.IsText = true;
  o.IsRichText = false;
  // A line drawn backwards is turned round: Left 50 with Width -30 becomes Left 20 with Width 30.
  if (o.Width < 0) {
    o.Left += o.Width;
    o.Width = -o.Width;
  }
  if (o.Height < 0) {
    o.Top += o.Height;
    o.Height = -o.Height;
  }
  // Gives the line a thickness of one unit. MakeViewStyle has already used the zero extent to
  // choose the frame side.
  if (o.Width == 0) o.Width = 1;
  if (o.Height == 0) o.Height = 1;
}

// An uncoloured rectangle becomes four separate edges, so no object covers its inside; a coloured
// one is a single framed box. At (10, 20) with size 100 by 50, the lower edge starts at (10, 70)
// and the right one at (110, 20). The edges need a frame that is not null.
void TrptIEMatrix::AddRectangle(TrptView* aObj, TrptFrame* frame) {
  const Extended left = aObj->AbsLeft();
  const Extended top = aObj->AbsTop();
  const Extended width = aObj->Width();
  const Extended height = aObj->Height();
  if (aObj->Color() == kIEMNoColor) {
    const gfx::TColor color = aObj->Color();
    AddEdge(left, top, width, 0, color, *frame);
    AddEdge(left, top, 0, height, color, *frame);
    AddEdge(left, top + height, width, 0, color, *frame);
    AddEdge(left + width, top, 0, height, color, *frame);
  } else {
    AddBox(QStringLiteral("Rect"), left, top, width, height, aObj->Color(), frame,
           TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  }
}

void TrptIEMatrix::AddDialogObject(rtl::TComponent* aObj) {
  auto* control = dynamic_cast<TrptDialogControlBase*>(aObj);
  if (!control) return;
  auto obj = std::make_unique<TrptIEMObject>(FPictureCache.get());
  obj->Name = control->Name();
  obj->StyleIndex = 0;
  // The position is taken as it stands, without the FDeltaY offset and the clamping that views
  // get.
  obj->Left = control->AbsLeft();
  obj->Top = control->AbsTop();
  obj->Width = control->Width();
  obj->Height = control->Height();
  obj->IsText = false;
  obj->IsRichText = false;
  obj->IsDialogObject = true;
  obj->Link = control;
  AddExportObject(std::move(obj));
}

// The view drawn into a bitmap (or a metafile) of its real extent, moved to
// the picture cache at once.
void TrptIEMatrix::AddPicture(TrptView* view, TrptIEMObject& o) {
  TrptFrame* frame = view->Frame();
  const Extended frameWidth = frame ? frame->Width() : 0;
  // The style copied the frame lines in PlaceViewObject, so the frame is kept out of the picture
  // by drawing it with width 0. Line views are exempt.
  const bool hideFrame = frame && !frame->Typ().Empty() && frameWidth > 0 && !IsLineView(view);
  if (hideFrame) frame->SetWidth(0);
  o.IsText = false;
  o.IsRichText = false;

  const TrptRect real = view->GetExportBounds();
  const Extended absLeft = view->AbsLeft();
  const Extended absTop = view->AbsTop();
  Extended dx = real.Right - real.Left;
  Extended dy = real.Bottom - real.Top;
  // Tells how far the picture starts before the view. For a size of 100 and a real extent of 110,
  // the result is 0 if the starts coincide, 10 if the ends coincide, and 5 if both sides differ.
  auto offset = [](Extended d, Extended size, Extended realStart, Extended start, Extended realEnd,
                   Extended end) -> Extended {
    if (d == size || realStart == start) return 0;
    return realEnd != end ? (d - size) / 2 : d - size;
  };
  const Extended ox =
      offset(dx, view->Width(), real.Left, absLeft, real.Right, absLeft + view->Width());
  const Extended oy =
      offset(dy, view->Height(), real.Top, absTop, real.Bottom, absTop + view->Height());
  o.Left -= ox;
  o.Top -= oy;
  // The drawing origin is tracked apart from the object's place, because o.Left may have been
  // clamped and o.Top contains FDeltaY.
  Extended originX = absLeft - ox;
  Extended originY = absTop - oy;
  // An extent that rounds to 0, such as 0.4, would give a picture without pixels, so it is raised
  // to 1.
  if (RoundToInt(dx) == 0) dx = 1;
  if (RoundToInt(dy) == 0) dy = 1;
  // A negative extent is mirrored: the start moves back by its size, for the object and the
  // drawing origin alike, so that both still match.
  if (dx < 0) {
    dx = -dx;
    o.Left -= dx;
    originX -= dx;
  }
  if (dy < 0) {
    dy = -dy;
    o.Top -= dy;
    originY -= dy;
  }
  o.Width = dx;
  o.Height = dy;

  try {
    if (EMFPictures) {
      gfx::TMetafile* metafile = o.Metafile();
      metafile->SetWidth(RoundToInt(dx));
      metafile->SetHeight(RoundToInt(dy));
      // The canvas must be gone before the metafile is used; the end of this block frees it, ahead
      // of UnloadImage.
      gfx::TMetafileCanvas canvas(metafile);
      view->Draw(&canvas, 1, 1, -originX, -originY);
    } else {
      Extended scaleX = 1;
      Extended scaleY = 1;
      view->GetScaleFactor(scaleX, scaleY);
      // Capping the factor at 1 means the bitmap can grow but not shrink. A factor of 0.5 draws a
      // view of 100 by 50 into 200 by 100 pixels, while o.Width and o.Height keep the unscaled
      // extent.
      scaleX = std::min<Extended>(scaleX, 1);
      scaleY = std::min<Extended>(scaleY, 1);
      auto bitmap = std::make_unique<gfx::TBitmap>();
      bitmap->SetSize(RoundToInt(dx / scaleX), RoundToInt(dy / scaleY));
      rptFillWhite(*bitmap);
      view->Draw(bitmap->Canvas(), 1 / scaleX, 1 / scaleY, -originX / scaleX, -originY / scaleY);
      o.SetImage(std::move(bitmap));
    }
  } catch (const std::exception&) {
    // A picture that cannot be drawn stays empty or partial.
  }
  // Placed after the catch, so the view also gets its frame width back when drawing has failed.
  if (hideFrame) frame->SetWidth(frameWidth);
  o.UnloadImage();
}

}  // namespace rpt
