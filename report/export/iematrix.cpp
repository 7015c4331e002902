/*
 * Gathers export objects with their styles, edges and page ends, and answers questions about the
 * grid that Prepare later builds from them. Callers register a style, hand over objects that refer
 * to it by index and pointer, and close each page with AddPage, whose FDeltaY places the next page
 * below. Styles and objects sit behind owning pointers, so plain pointers to them survive growth
 * of the lists and end with Clear. Pictures move between an object and the shared picture cache:
 * fetching one object through the matrix unloads the picture of the one fetched before.
 */
#include "report/export/iematrix.h"

#include <algorithm>

#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "report/model/displayformat.h"
#include "report/model/picturecache.h"

namespace rpt {

// ---------------------------------------------------------------------------
// TrptIEMStyle

TrptIEMStyle::TrptIEMStyle()
    : FFont(std::make_unique<gfx::TFont>()), FDisplayFormat(std::make_unique<TrptFormat>()) {
  // The lines exist from the start because Assign, SameAs and the four line getters dereference
  // them without a test. Their order is left, top, right, bottom.
  for (auto& line : FLines) line = std::make_unique<TrptFrameLine>();
}

// Defined here and not in the header, which has just forward declarations: the owning pointers
// need the complete font and format types to delete them.
TrptIEMStyle::~TrptIEMStyle() = default;

// Values are copied into this style's own font, format and lines, so changing the copy leaves the
// source alone; RestyleObject depends on that. A new field belongs both here and in SameAs, or
// restyled objects lose it and styles differing in it alone are merged.
void TrptIEMStyle::Assign(const TrptIEMStyle& style) {
  FFont->Assign(style.FFont.get());
  FDisplayFormat->Assign(style.FDisplayFormat.get());
  for (int i = 0; i < 4; ++i) FLines[i]->Assign(style.FLines[i].get());
  LineSpacing = style.LineSpacing;
  VAlign = style.VAlign;
  HAlign = style.HAlign;
  FrameTyp = style.FrameTyp;
  Color = style.Color;
  Rotation = style.Rotation;
  BrushStyle = style.BrushStyle;
  ParagraphGap = style.ParagraphGap;
  GapX = style.GapX;
  GapY = style.GapY;
  CharSpacing = style.CharSpacing;
  WordBreak = style.WordBreak;
  Charset = style.Charset;
  WordWrap = style.WordWrap;
}

void TrptIEMStyle::SetDisplayFormat(const TrptFormat& format) {
  FDisplayFormat->Assign(const_cast<TrptFormat*>(&format));
}

namespace {

// Stricter than the test in MergeSharedFrames, which ignores the line style.
bool SameLine(const TrptFrameLine& a, const TrptFrameLine& b) {
  return a.Width() == b.Width() && a.Color() == b.Color() && a.Style() == b.Style();
}

}  // namespace

bool TrptIEMStyle::SameAs(const TrptIEMStyle& s) const {
  const gfx::TFont& f = *FFont;
  const gfx::TFont& g = *s.FFont;
  const TrptFormat& d = *FDisplayFormat;
  const TrptFormat& e = *s.FDisplayFormat;
  // Numbers are compared exactly: a GapX of 2 and one of 2.001 make two styles.
  return f.Size() == g.Size() && HAlign == s.HAlign && VAlign == s.VAlign &&
         f.Color() == g.Color() && f.Name() == g.Name() && f.Style() == g.Style() &&
         FrameTyp == s.FrameTyp && SameLine(*FLines[0], *s.FLines[0]) &&
         SameLine(*FLines[1], *s.FLines[1]) && SameLine(*FLines[2], *s.FLines[2]) &&
         SameLine(*FLines[3], *s.FLines[3]) && Color == s.Color && d.Kind() == e.Kind() &&
         d.DecimalSeparator() == e.DecimalSeparator() && d.FormatStr() == e.FormatStr() &&
         LineSpacing == s.LineSpacing && GapX == s.GapX && GapY == s.GapY &&
         ParagraphGap == s.ParagraphGap && CharSpacing == s.CharSpacing && Charset == s.Charset &&
         WordBreak == s.WordBreak && Rotation == s.Rotation && WordWrap == s.WordWrap &&
         BrushStyle == s.BrushStyle;
}

// ---------------------------------------------------------------------------
// TrptIEMObject

TrptIEMObject::TrptIEMObject(TrptPictureCache* aPictureCache)
    : PictureCache(aPictureCache), FMetafile(std::make_unique<gfx::TMetafile>()) {}

TrptIEMObject::~TrptIEMObject() = default;

gfx::TBitmap* TrptIEMObject::Image() {
  // IsMetaFile starts out true, so a new object yields nullptr here until a bitmap is set or the
  // flag is cleared. After a failed load the empty bitmap is kept, so a non-null result does not
  // promise a picture, and no second attempt is made until it is unloaded.
  if (!FImage && !IsMetaFile && PictureCache) {
    FImage = std::make_unique<gfx::TBitmap>();
    try {
      PictureCache->GetPicture(FImage.get(), ImageIndex);
    } catch (const std::exception&) {
      // A picture that cannot be read back stays empty.
    }
  }
  return FImage.get();
}

void TrptIEMObject::SetImage(std::unique_ptr<gfx::TBitmap> value) { FImage = std::move(value); }

gfx::TMetafile* TrptIEMObject::Metafile() {
  // The constructor already makes an empty metafile, so this branch runs after UnloadImage has
  // released it. Unlike Image, the result is not nullptr.
  if (!FMetafile) {
    FMetafile = std::make_unique<gfx::TMetafile>();
    if (PictureCache && IsMetaFile) {
      try {
        PictureCache->GetPicture(FMetafile.get(), ImageIndex);
      } catch (const std::exception&) {
        // A picture that cannot be read back stays empty.
      }
    }
  }
  return FMetafile.get();
}

// An ImageIndex of -1 marks a picture not stored yet. With any other index the cache is left as it
// is and just the memory is freed, so loading and unloading repeatedly does not store the picture
// again.
void TrptIEMObject::UnloadImage() {
  auto store = [this](const gfx::TGraphic& graphic) {
    if (!graphic.Empty() && ImageIndex == -1 && PictureCache)
      PictureCache->AddPicture(&graphic, ImageIndex);
  };
  if (FImage) {
    store(*FImage);
    FImage.reset();
    // Image reloads from the cache when this flag is false, and Metafile when it is true, so it
    // must match the kind of picture just stored.
    IsMetaFile = false;
  } else if (FMetafile) {
    store(*FMetafile);
    FMetafile.reset();
  }
}

// ---------------------------------------------------------------------------
// TrptIEMatrix: collecting

TrptIEMatrix::TrptIEMatrix(bool UseFileCache, const String& TempDir)
    : FPictureCache(std::make_unique<TrptPictureCache>()) {
  FPictureCache->SetUseFileCache(UseFileCache);
  FPictureCache->SetTempDir(TempDir);
}

TrptIEMatrix::~TrptIEMatrix() { Clear(); }

void TrptIEMatrix::Clear() {
  // Points into FObjects, so it has to go before the objects do; otherwise the next GetObjectById
  // would unload a freed object.
  FPrevObject = nullptr;
  FObjects.clear();
  FStyles.clear();
  FXPos.clear();
  FYPos.clear();
  FPages.clear();
  FMatrix.clear();
  FDeltaY = 0;
  FMaxWidth = 0;
  FMaxHeight = 0;
  FPictureCache->Clear();
}

void TrptIEMatrix::AddPosition(PosList& list, Extended value) {
  const size_t count = list.size();
  // Looking back at most 100 entries keeps collecting fast on long reports: with 250 entries, 150
  // to 249 are compared. An older duplicate gets in and is merged by NormalizePositions when
  // Inaccuracy is above 0.
  const size_t first = count > 100 ? count - 100 : 0;
  for (size_t i = first; i < count; ++i)
    if (list[i] == value) return;
  list.push_back(value);
}

int TrptIEMatrix::AppendObjectItem(std::unique_ptr<TrptIEMObject> obj, int x, int y, int dx,
                                   int dy) {
  auto item = std::make_unique<TrptIEMObjectList>();
  item->Obj = std::move(obj);
  item->x = x;
  item->y = y;
  item->dx = dx;
  item->dy = dy;
  FObjects.push_back(std::move(item));
  return int(FObjects.size()) - 1;
}

int TrptIEMatrix::AddExportObject(std::unique_ptr<TrptIEMObject> obj) {
  const TrptIEMObject& o = *obj;
  FMaxHeight = std::max(FMaxHeight, o.Top + o.Height);
  FMaxWidth = std::max(FMaxWidth, o.Left + o.Width);
  FMinLeft = std::min(FMinLeft, o.Left);
  FMinTop = std::min(FMinTop, o.Top);
  // Zero means "not set yet" for FLeft and FTop, whereas FMinLeft and FMinTop start at 100000.
  if (o.Left < FLeft || FLeft == 0) FLeft = o.Left;
  if (o.Top < FTop || FTop == 0) FTop = o.Top;
  AddPosition(FXPos, o.Left);
  AddPosition(FXPos, o.Left + o.Width);
  AddPosition(FYPos, o.Top);
  AddPosition(FYPos, o.Top + o.Height);
  // The cell position 0, 0, 1, 1 is a placeholder until PlaceObjects works out the real one.
  return AppendObjectItem(std::move(obj), 0, 0, 1, 1);
}

// The first equal style wins and the one passed in is then destroyed, so callers must take their
// pointer from FStyles by the returned index.
int TrptIEMatrix::FindOrAddStyle(std::unique_ptr<TrptIEMStyle> style) {
  for (size_t i = 0; i < FStyles.size(); ++i)
    if (FStyles[i]->SameAs(*style)) return int(i);
  FStyles.push_back(std::move(style));
  return int(FStyles.size()) - 1;
}

void TrptIEMatrix::AddPage(int orientation, Extended width, Extended height, Extended leftMargin,
                           Extended topMargin, Extended rightMargin, Extended bottomMargin,
                           bool mirrorMargins, int index) {
  // If the objects so far reach down to 1000, this page ends at 1000 and 1000 is the offset for
  // the next page's tops.
  FDeltaY = FMaxHeight;
  TrptIEMPage page;
  page.Value = FMaxHeight;
  page.Orientation = orientation;
  page.Width = width;
  page.Height = height;
  page.TopMargin = topMargin;
  page.BottomMargin = bottomMargin;
  // The index counts from 0: index 1 is the second page, so margins of 40 left and 20 right are
  // stored as 20 and 40.
  if (mirrorMargins && (index + 1) % 2 == 0) {
    page.LeftMargin = rightMargin;
    page.RightMargin = leftMargin;
    page.MirrorMargin = true;
  } else {
    page.LeftMargin = leftMargin;
    page.RightMargin = rightMargin;
  }
  FPages.push_back(page);
}

// ---------------------------------------------------------------------------
// TrptIEMatrix: access

int TrptIEMatrix::GetCell(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return -1;
  // Rows lie one after another: in a grid 5 wide, cell (2, 3) is entry 3 * 5 + 2 = 17.
  const size_t i = size_t(y) * size_t(FWidth) + size_t(x);
  // Clear empties FMatrix but keeps FWidth and FHeight, so this second check is what makes a
  // cleared grid read as empty.
  return i < FMatrix.size() ? FMatrix[i] : -1;
}

TrptIEMObject* TrptIEMatrix::GetObjectById(int objIndex) {
  // Runs even when the same object is asked for again, so a bitmap pointer taken from it earlier
  // must not be used after this call.
  if (FPrevObject) FPrevObject->UnloadImage();
  FPrevObject = nullptr;
  if (objIndex < 0 || objIndex >= GetObjectsCount()) return nullptr;
  FPrevObject = FObjects[size_t(objIndex)]->Obj.get();
  return FPrevObject;
}

TrptIEMObject* TrptIEMatrix::GetObject(int x, int y) {
  const int i = GetCell(x, y);
  if (i < 0) {
    if (FPrevObject) FPrevObject->UnloadImage();
    FPrevObject = nullptr;
    return nullptr;
  }
  return GetObjectById(i);
}

TrptIEMObjectPos TrptIEMatrix::GetObjectPos(int objIndex) const {
  // No range check here, unlike GetObjectById: the index must come from the grid or lie below
  // GetObjectsCount.
  const TrptIEMObjectList& item = *FObjects[size_t(objIndex)];
  return {item.x, item.y, item.dx, item.dy};
}

TrptRect TrptIEMatrix::GetObjectBounds(const TrptIEMObject& obj) {
  return {obj.Left, obj.Top, obj.Left + obj.Width, obj.Top + obj.Height};
}

TrptIEMStyle* TrptIEMatrix::GetStyle(int x, int y) const {
  const int i = GetCell(x, y);
  if (i < 0) return nullptr;
  return GetStyleById(FObjects[size_t(i)]->Obj->StyleIndex);
}

TrptIEMStyle* TrptIEMatrix::GetStyleById(int styleIndex) const {
  if (styleIndex < 0 || styleIndex >= GetStylesCount()) return nullptr;
  return FStyles[size_t(styleIndex)].get();
}

const TrptIEMPage* TrptIEMatrix::IEPages(int index) const {
  if (index < 0 || index >= GetPagesCount()) return nullptr;
  // Points into the page list, so the next AddPage may invalidate it.
  return &FPages[size_t(index)];
}

Extended TrptIEMatrix::GetPageBreak(int page) const {
  return PageValue(page, &TrptIEMPage::Value, Extended(0));
}
Extended TrptIEMatrix::GetPageWidth(int page) const {
  return PageValue(page, &TrptIEMPage::Width, Extended(0));
}
Extended TrptIEMatrix::GetPageHeight(int page) const {
  return PageValue(page, &TrptIEMPage::Height, Extended(0));
}
Extended TrptIEMatrix::GetPageLMargin(int page) const {
  return PageValue(page, &TrptIEMPage::LeftMargin, Extended(0));
}
Extended TrptIEMatrix::GetPageTMargin(int page) const {
  return PageValue(page, &TrptIEMPage::TopMargin, Extended(0));
}
Extended TrptIEMatrix::GetPageRMargin(int page) const {
  return PageValue(page, &TrptIEMPage::RightMargin, Extended(0));
}
Extended TrptIEMatrix::GetPageBMargin(int page) const {
  return PageValue(page, &TrptIEMPage::BottomMargin, Extended(0));
}
bool TrptIEMatrix::GetPageMirrorMargin(int page) const {
  return PageValue(page, &TrptIEMPage::MirrorMargin, false);
}
int TrptIEMatrix::GetPageOrientation(int page) const {
  return PageValue(page, &TrptIEMPage::Orientation, 0);
}

}  // namespace rpt
