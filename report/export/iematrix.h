// The export matrix: the table and text exports collect the objects of a
// page (or of a whole report) into export objects with shared styles, then
// `Prepare` turns their edges into column and row boundaries and the
// objects into a grid of cells. Every object index in the finished grid
// covers exactly one rectangle of cells; an object partly hidden by a later
// one is cut into fragments.
//
// Geometry is in report pixels (96 per inch). Colour 0x1FFFFFFF is no
// colour. Frame sides are the bits left 1, right 2, top 4, bottom 8.
#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/frames.h"
#include "report/model/modelfwd.h"
#include "report/model/textalign.h"
#include "report/model/utils.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

inline constexpr gfx::TColor kIEMNoColor = 0x1FFFFFFF;

// The look of one or more export objects.
class TrptIEMStyle {
 public:
  TrptIEMStyle();
  ~TrptIEMStyle();
  TrptIEMStyle(const TrptIEMStyle&) = delete;
  TrptIEMStyle& operator=(const TrptIEMStyle&) = delete;

  // Copies every field, the font, the display format and the four lines.
  void Assign(const TrptIEMStyle& style);
  // Equal in everything the matrix shares styles by (not the font's own
  // charset, not the format's thousand separator).
  bool SameAs(const TrptIEMStyle& style) const;

  gfx::TFont& Font() const { return *FFont; }
  TrptFormat& DisplayFormat() const { return *FDisplayFormat; }
  // Copies the given format.
  void SetDisplayFormat(const TrptFormat& format);
  TrptFrameLine& LeftLine() const { return *FLines[0]; }
  TrptFrameLine& TopLine() const { return *FLines[1]; }
  TrptFrameLine& RightLine() const { return *FLines[2]; }
  TrptFrameLine& BottomLine() const { return *FLines[3]; }

  Extended LineSpacing = 0;
  TrptVAlign VAlign = vaTop;
  TrptHAlign HAlign = haLeft;
  TrptFrameTypes FrameTyp;
  gfx::TColor Color = kIEMNoColor;
  int Rotation = 0;
  int BrushStyle = 0;  // gfx::TBrushStyle
  Extended ParagraphGap = 0;
  Extended GapX = 0;
  Extended GapY = 0;
  Extended CharSpacing = 0;
  bool WordBreak = false;
  int Charset = 0;
  bool WordWrap = false;

 private:
  std::unique_ptr<gfx::TFont> FFont;
  std::unique_ptr<TrptFormat> FDisplayFormat;
  std::unique_ptr<TrptFrameLine> FLines[4];
};

// One exported thing: a text, a picture or a dialog control.
class TrptIEMObject {
 public:
  explicit TrptIEMObject(TrptPictureCache* aPictureCache);
  ~TrptIEMObject();
  TrptIEMObject(const TrptIEMObject&) = delete;
  TrptIEMObject& operator=(const TrptIEMObject&) = delete;

  // The bitmap, loaded back from the picture cache when it was unloaded;
  // nullptr for text and metafile objects.
  gfx::TBitmap* Image();
  // Takes the bitmap over (no copy); nullptr frees the one held.
  void SetImage(std::unique_ptr<gfx::TBitmap> value);
  // The metafile, made (and loaded from the cache) on demand.
  gfx::TMetafile* Metafile();
  // Moves a held bitmap (or else a held metafile) into the picture cache.
  void UnloadImage();

  QStringList Memo;
  String URL;
  int StyleIndex = -1;
  TrptIEMStyle* Style = nullptr;
  bool IsText = true;
  bool IsRichText = false;
  bool IsDialogObject = false;
  Extended Left = 0;
  Extended Top = 0;
  Extended Width = 0;
  Extended Height = 0;
  TrptIEMObject* Parent = nullptr;
  int Counter = 0;
  void* Link = nullptr;
  bool RTL = false;
  String Anchor;
  bool Cached = false;
  bool Footer = false;
  bool Header = false;
  String Name;
  bool HTMLTags = false;
  bool IsMetaFile = true;
  int ImageIndex = -1;
  TrptPictureCache* PictureCache;
  Extended LineSpacing = 0;

 private:
  std::unique_ptr<gfx::TBitmap> FImage;
  std::unique_ptr<gfx::TMetafile> FMetafile;
};

// One object of the matrix and the cells it covers.
struct TrptIEMObjectList {
  std::unique_ptr<TrptIEMObject> Obj;
  int x = 0;
  int y = 0;
  int dx = 1;
  int dy = 1;
  bool Exist = false;
};

// A page the matrix was told about.
struct TrptIEMPage {
  Extended Value = 0;  // Y position of the page's end
  int Orientation = 0;
  Extended Width = 0;
  Extended Height = 0;
  Extended LeftMargin = 0;
  Extended TopMargin = 0;
  Extended BottomMargin = 0;
  Extended RightMargin = 0;
  bool MirrorMargin = false;
  bool PrintOnPreviousPage = false;
  String PageName;
};

struct TrptIEMObjectPos {
  int x = 0;
  int y = 0;
  int dx = 0;
  int dy = 0;
};

// The cell grid of the spreadsheet exports (.xlsx and .ods): their objects'
// edges closer than this share one grid line, so objects whose tops (left
// edges) differ by less share a row (a column). Laid out true to the page
// it is 2 mm (a field dropped a millimetre below its neighbours stays on
// their row), otherwise 10 report pixels. Report pixels.
Extended rptSpreadsheetGridTolerance(bool wysiwyg);

class TrptIEMatrix {
 public:
  TrptIEMatrix(bool UseFileCache, const String& TempDir);
  ~TrptIEMatrix();
  TrptIEMatrix(const TrptIEMatrix&) = delete;
  TrptIEMatrix& operator=(const TrptIEMatrix&) = delete;

  // Frees objects, styles, positions and pages; empties the grid and the
  // picture cache. The smallest edges, Width and Height are kept.
  void Clear();

  // Collects one report view: a text, a line, a rectangle (as a filled box
  // or four lines) or a picture drawn at its real extent; a memo's drop
  // shadow adds two strips.
  void AddObject(TrptView* aObj);
  // Collects a dialog control (anything else is ignored) as an object at
  // its absolute position and size, with style 0, no text and the control
  // as its Link.
  void AddDialogObject(rtl::TComponent* aObj);
  // The bands whose objects get the Header and Footer marks.
  void SetPageHeader(TrptComponent* band) { FHeader = band; }
  void SetPageFooter(TrptComponent* band) { FFooter = band; }
  // The character set a font of the default character set stands for.
  static int GetFontCharset(const gfx::TFont& font);

  // Collects an export object made by the caller (its Left, Top, Width and
  // Height final, FDeltaY already in Top): grows the extents, records its
  // edges and appends it. Returns its object index.
  int AddExportObject(std::unique_ptr<TrptIEMObject> obj);
  // Adds the style unless an equal one exists; returns the index of the
  // entry used (the new style is dropped when an equal one is found).
  int FindOrAddStyle(std::unique_ptr<TrptIEMStyle> style);
  // Closes the current page: the next objects are placed below everything
  // collected so far. With mirror margins, even pages (index + 1 even) swap
  // left and right margins.
  void AddPage(int orientation, Extended width, Extended height, Extended leftMargin,
               Extended topMargin, Extended rightMargin, Extended bottomMargin, bool mirrorMargins,
               int index);

  // Builds the grid from what was collected.
  void Prepare();
  // Removes grid row `index`; the rows below move up by its height.
  void DeleteMatrixLine(int index);

  // Grid access. Cells outside the grid are empty (-1 / nullptr).
  int GetCell(int x, int y) const;
  // The object of a cell or of an index; unloads the picture of the object
  // fetched before.
  TrptIEMObject* GetObject(int x, int y);
  TrptIEMObject* GetObjectById(int objIndex);
  TrptIEMObjectPos GetObjectPos(int objIndex) const;
  static TrptRect GetObjectBounds(const TrptIEMObject& obj);
  TrptIEMStyle* GetStyle(int x, int y) const;
  TrptIEMStyle* GetStyleById(int styleIndex) const;
  Extended GetCellXPos(int x) const { return FXPos[size_t(x)]; }
  Extended GetCellYPos(int y) const { return FYPos[size_t(y)]; }
  Extended GetXPosById(int i) const { return FXPos[size_t(i)]; }
  Extended GetYPosById(int i) const { return FYPos[size_t(i)]; }
  int GetObjectsCount() const { return int(FObjects.size()); }
  int GetStylesCount() const { return int(FStyles.size()); }
  int GetPagesCount() const { return int(FPages.size()); }
  int GetXPosCount() const { return int(FXPos.size()); }
  int GetYPosCount() const { return int(FYPos.size()); }

  // Page entries; 0 (False, portrait) for a page outside the list.
  Extended GetPageBreak(int page) const;
  Extended GetPageWidth(int page) const;
  Extended GetPageHeight(int page) const;
  Extended GetPageLMargin(int page) const;
  Extended GetPageTMargin(int page) const;
  Extended GetPageRMargin(int page) const;
  Extended GetPageBMargin(int page) const;
  bool GetPageMirrorMargin(int page) const;
  int GetPageOrientation(int page) const;
  const TrptIEMPage* IEPages(int index) const;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  Extended MaxWidth() const { return FMaxWidth; }
  Extended MaxHeight() const { return FMaxHeight; }
  Extended MinLeft() const { return FMinLeft; }
  Extended MinTop() const { return FMinTop; }
  Extended Left() const { return FLeft; }
  Extended Top() const { return FTop; }
  Extended DeltaY() const { return FDeltaY; }
  TrptPictureCache& PictureCache() const { return *FPictureCache; }

  // Settings (see the exports for the values they choose).
  bool ShowProgress = true;
  Extended MaxCellHeight = 0;
  Extended MaxCellWidth = 0;
  Extended Inaccuracy = 0;
  bool RotatedAsImage = false;
  bool RichText = false;
  bool PlainRich = true;
  bool AreaFill = false;
  bool CropAreaFill = false;
  bool FramesOptimization = false;
  bool DeleteHTMLTags = false;
  bool BackgroundImage = false;
  bool Background = false;
  void* Report = nullptr;
  bool Printable = true;
  bool Images = true;
  bool WrapText = false;
  bool EmptyLines = true;
  bool BrushAsBitmap = true;
  bool EMFPictures = false;
  bool DotMatrix = false;
  // What "[TotalPages#]" in a text becomes when its text object does not
  // know the page count itself.
  int TotalPages = 0;
  // The page number of an anchor name (a link "#name" becomes "@page");
  // links stay as they are without it.
  std::function<int(const String& anchor)> ResolveAnchor;
  // Called after each of the eleven steps of Prepare while ShowProgress is
  // set (the caller's progress window ticks there).
  std::function<void()> OnProgress;

 private:
  using PosList = std::vector<Extended>;

  static void AddPosition(PosList& list, Extended value);
  bool IsTextView(TrptView* view) const;
  int MakeViewStyle(TrptView* view);
  String ExpandMacros(const String& line, int totalPages) const;
  void AddBox(const String& name, Extended left, Extended top, Extended width, Extended height,
              gfx::TColor color, const TrptFrame* frame, TrptFrameTypes sides);
  void AddEdge(Extended left, Extended top, Extended width, Extended height, gfx::TColor color,
               const TrptFrame& frame);
  void AddPicture(TrptView* view, TrptIEMObject& obj);
  // AddObject's steps: a memo with a drop shadow (the memo less the shadow
  // and two strips); the export object's style, link and place; what a
  // text view, a straight line and a rectangle (boxes and edges of its own)
  // make of it.
  void AddShadowedMemo(TrptView* aObj, TrptFrame& frame);
  void PlaceViewObject(TrptView* aObj, TrptIEMObject& o);
  void FillTextObject(TrptCustomMemoView* memo, TrptIEMObject& o);
  static void FillLineObject(TrptIEMObject& o);
  void AddRectangle(TrptView* aObj, TrptFrame* frame);
  int AppendObjectItem(std::unique_ptr<TrptIEMObject> obj, int x, int y, int dx, int dy);
  void Tick();
  void AddAreaFill();
  void NormalizePositions(PosList& list, Extended limit);
  static int LocatePosition(const PosList& list, Extended value);
  void PlaceObjects();
  void FillCells();
  void DeleteEmptyRows();
  void SplitCoveredObjects();
  void MeasureCellRect(int x, int y, int& w, int& h) const;
  void MakeFragment(int objIndex, int x, int y, int w, int h);
  void ReindexCellRect(int from, int to, int x, int y, int w, int h);
  void TrimFragmentFrame(const TrptIEMObject& parent, TrptIEMObject& fragment);
  void MergeSharedFrames();
  // A copy of the object's style with other frame sides or colour, shared
  // through FindOrAddStyle.
  void RestyleObject(TrptIEMObject& obj, const std::function<void(TrptIEMStyle&)>& change);
  // A field of a page entry; `absent` for a page outside the list.
  template <class T>
  T PageValue(int page, T TrptIEMPage::*field, T absent) const {
    const TrptIEMPage* p = IEPages(page);
    return p ? p->*field : absent;
  }
  int& Cell(int x, int y) { return FMatrix[size_t(y) * size_t(FWidth) + size_t(x)]; }

  std::vector<std::unique_ptr<TrptIEMObjectList>> FObjects;
  std::vector<std::unique_ptr<TrptIEMStyle>> FStyles;
  PosList FXPos;
  PosList FYPos;
  std::vector<TrptIEMPage> FPages;
  std::unique_ptr<TrptPictureCache> FPictureCache;
  std::vector<std::int32_t> FMatrix;
  int FWidth = 0;
  int FHeight = 0;
  Extended FMaxWidth = 0;
  Extended FMaxHeight = 0;
  Extended FMinLeft = 100000;
  Extended FMinTop = 100000;
  Extended FLeft = 0;
  Extended FTop = 0;
  Extended FDeltaY = 0;
  TrptIEMObject* FPrevObject = nullptr;
  TrptComponent* FHeader = nullptr;
  TrptComponent* FFooter = nullptr;
};

}  // namespace rpt
