// The PDF document writer: writes one PDF file strictly forward into a
// stream — header, per page its images, content stream and page object,
// then the fonts, the page tree, the PDF/A objects (attached files,
// structure root, metadata, output intent), the document information, the
// encryption dictionary, the bookmarks, the link annotations, the catalog,
// the cross-reference table and the trailer.
// Report coordinates are pixels at 96 per inch; PDF coordinates are points
// with the origin at the bottom left of the page.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/writebuffer.h"
#include "report/export/pdf/exportfont.h"
#include "report/export/pdf/pdfa.h"
#include "report/export/pdf/pdflinks.h"
#include "report/export/pdf/pdfobjects.h"
#include "report/export/pdf/pdfops.h"

namespace rpt {

class TrptPDFFont;
class TrptPDFEncryption;
class TrptPieceDeflater;

enum TPDFVersion { pv14, pv15, pv16, pv17 };
// "1.4" .. "1.7"
String PDFVersionText(TPDFVersion version);

// The face that draws what a report font has no glyph for.
extern const char16_t* const kPDFFallbackFace;

// One page as the document sees it.
struct TrptPDFPageSetup {
  double Width = 794;  // pixels
  double Height = 1123;
  double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;  // millimetres
  bool MirrorMargins = false;
  gfx::TColor Color = gfx::clNone;
  bool BackPictureVisible = false;
  bool BackPictureStretched = false;
};

struct TrptPDFRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;  // points, top above bottom
};

class TrptPDFDocument {
 public:
  TrptPDFDocument();
  ~TrptPDFDocument();
  TrptPDFDocument(const TrptPDFDocument&) = delete;
  TrptPDFDocument& operator=(const TrptPDFDocument&) = delete;

  // ---- options (set before Start)
  bool Compressed = true;
  // Kept with the options; the fonts' identity encoding needs their
  // programs, so they are embedded either way.
  bool EmbeddedFonts = false;
  bool EmbedFontsIfProtected = true;
  bool Outline = false;
  bool Background = false;
  bool Transparency = false;
  int Quality = 95;
  String Title, Author = QStringLiteral("RuriDuveve"),
                Subject = QStringLiteral("RuriDuveve PDF export"), Keywords, Creator, Producer;
  rtl::RawByteString UserPassword, OwnerPassword;
  int ProtectionFlags = 15;  // print, modify, copy, annotate
  bool HideToolbar = false, HideMenubar = false, HideWindowUI = false, FitWindow = false,
       CenterWindow = false, PrintScaling = false;
  TPDFVersion PDFVersion = pv17;
  bool Protectable = true;  // false ignores the passwords (PDF/A)
  // A PDF/A level adds its objects (metadata, output intent, structure
  // root, attached files under PDF/A-3) and makes links printable.
  TPDFStandard PDFStandard = psNone;
  // The report's outline, written as bookmarks when Outline is set.
  std::vector<TrptPDFOutlineItem> OutlineItems;
  // The report pages this run exports, in their order, numbered from 1;
  // empty when it exports every page in order.
  std::vector<int> PageList;

  // ---- the run
  // Writes the header into `stream` (not owned; it must outlive the run).
  void Start(rtl::TStream& stream);
  void StartPage(const TrptPDFPageSetup& page, int index);
  void FinishPage();
  void Finish();
  // True between Start and the end of Finish.
  bool Running() const { return FRunning; }
  // Ends a run that cannot be finished; the stream is left as it is, with
  // what was written before the last page or before Finish.
  void Abandon();
  // Passes on to the stream what the run has written so far (the run
  // writes it in blocks, at the end of each page and of Finish).
  void FlushOutput();
  // The encryption and font embedding this run uses (settled by Start).
  bool Protection() const { return FProtection; }
  bool FontsEmbedded() const { return FEmbedFonts; }

  // ---- the current page
  rtl::TMemoryStream& OutStream() { return *FOutStream; }
  // Deflates the page's content written so far once it has grown large (a
  // compressed document): a page of many objects keeps its content in the
  // deflated form. Called between objects, and as one object's drawing is
  // written through PassingOutStream.
  void PassOnContent();
  // The page's content as a stream for one object's drawing: what is
  // written to it goes to OutStream, passed on as it grows.
  rtl::TStream& PassingOutStream();
  // A mark in the page's content (one at a time): TakeBackContent drops
  // what was written after it, passed on or not; KeepContent forgets it.
  void MarkContent();
  void TakeBackContent();
  void KeepContent();
  double PointX(double x) const { return x * 0.75 + FMarginLeft; }
  double PointY(double y) const { return FHeight - FMarginTop - y * 0.75; }
  double PageWidth() const { return FWidth; }
  double PageHeight() const { return FHeight; }
  const TrptPDFRect& PageRect() const { return FPageRect; }

  // The page font for a report font: its resource name, size and colour
  // set for writing.
  TrptPDFFont* PageFont(const gfx::TFont& font);
  // The width of the text in points as WriteText writes it.
  double TextWidth(const gfx::TFont& font, const String& text, bool rtl);
  // Writes one line of text with its baseline starting at (x, y) points.
  // Characters the font has no glyph for are written in the fallback face;
  // those it lacks too show the font's missing-glyph box. A positive
  // `justifyWidth` (points) stretches the blanks of the line to that width.
  // Returns the width written, in points.
  double WriteText(const gfx::TFont& font, double x, double y, const String& text, bool rtl,
                   double justifyWidth = 0);
  // The same operators added to `ops` instead of the page's stream.
  double WriteText(TrptPDFOps& ops, const gfx::TFont& font, double x, double y, const String& text,
                   bool rtl, double justifyWidth = 0);

  TPDFObjectsHelper& Objects() { return FPOH; }
  int PageCount() const { return int(FPagesRef.size()); }
  bool IsPDFA() const { return IsPDFAStandard(PDFStandard); }

  // ---- links of the current page; `rect` is the view's rectangle in points
  // A link to an address (blanks around it trimmed).
  void AddURILink(const String& text, const TrptPDFRect& rect);
  // A link to report page `page` (from 0) at `top` pixels, measured with
  // the current page's geometry.
  void AddPageLink(int page, double top, const TrptPDFRect& rect);
  // Where report page `page` (from 0) is among the pages written so far,
  // counted from 0; -1 when it is not one of them.
  int ExportedIndex(int page) const;

  // ---- attached files, kept across runs until a run writes them (only
  // PDF/A-3 documents carry them); the document takes the stream
  void AddEmbeddedFile(const String& name, const String& description, rtl::TDateTime modDate,
                       TEmbeddedRelation relation, const String& mime,
                       std::unique_ptr<rtl::TStream> fileStream);
  // An XML invoice, described in the metadata as well.
  void AddEmbeddedXML(const String& name, const String& description, rtl::TDateTime modDate,
                      std::unique_ptr<rtl::TStream> fileStream, TZUGFeRD_ConformanceLevel level);
  int EmbeddedFileCount() const { return int(FEmbeddedFiles.size()); }

 private:
  struct Segment {
    String text;
    bool fallback;
  };
  std::vector<Segment> Segments(const gfx::TFont& font, const String& text, bool rtl);
  // The glyphs of `text` in `font`: a line is measured, then written, so
  // the last text's glyphs are kept for the next call.
  const TRemapedString& Remapped(TrptPDFFont* font, const String& text, bool rtl);
  const gfx::TFont& FallbackOf(const gfx::TFont& font);
  void WriteFonts();
  void WritePageTree();
  int WriteInfo();
  int WriteEncryption();
  int WriteCatalog(int outline);
  void WriteXRefAndTrailer(int root, int info, int encryption);
  void ClearDocument();
  void Line(const String& text);
  void AddAnnot(std::unique_ptr<TrptPDFAnnot> annot, const TrptPDFRect& rect);
  void WriteAnnotations();
  // The bookmark root's number, 0 when no bookmark is written.
  int WriteOutline();
  void WriteOutlineNode(const TrptPDFOutlineNode& node);
  bool WritesEmbeddedFiles() const;
  void WriteEmbeddedFiles();
  void WriteEmbeddedFile(TEmbeddedFile& file);
  void WriteStructTreeRoot();
  void WriteXMPMetadata();
  void WriteOutputIntent();
  // The document information's and the metadata's dates.
  String InfoDate() const;
  String XMPDate() const;

  struct RemapMemo {
    TrptPDFFont* font = nullptr;
    String text;
    bool rtl = false;
    TRemapedString glyphs;
  };
  RemapMemo FLastRemap;  // of Remapped; forgotten at each page
  TrptPDFOps FGlyphs;    // WriteText's glyph array, kept for its room
  TPDFObjectsHelper FPOH;
  // The run's writes, gathered for the caller's stream.
  std::unique_ptr<rtl::TWriteBuffer> FBuffer;
  rtl::TStream* pdf = nullptr;
  bool FRunning = false;
  bool FProtection = false;
  bool FEmbedFonts = false;
  std::unique_ptr<TrptPDFEncryption> FEncryption;
  rtl::RawByteString FFileID;
  std::vector<int> FPagesRef;
  std::vector<double> FPageHeights;  // points, per page written
  String FPageAnnots;                // the current page's link references
  std::vector<std::unique_ptr<TrptPDFAnnot>> FAnnots;
  std::vector<std::unique_ptr<TEmbeddedFile>> FEmbeddedFiles;
  String FZUGFeRDDescription;
  rtl::TDateTime FCreationDateTime = 0;  // UTC
  int FMetaFileId = 0, FStructId = 0, FColorProfileId = 0;
  int FAttachmentsNamesId = 0, FAttachmentsListId = 0;
  double FWidth = 0, FHeight = 0, FMarginLeft = 0, FMarginTop = 0;
  TrptPDFRect FPageRect;
  std::unique_ptr<rtl::TMemoryStream> FOutStream;
  // The page's content passed on so far, deflated.
  std::unique_ptr<TrptPieceDeflater> FContent;
  std::unique_ptr<rtl::TStream> FPassingOutStream;
  // The content's mark: its place in OutStream until content is passed on
  // after it, then in the deflater.
  bool FMarked = false;
  bool FMarkPassedOn = false;
  qint64 FMarkSize = 0;
  std::unique_ptr<gfx::TFont> FFallbackFont;
};

}  // namespace rpt
