// The OpenDocument spreadsheet package of a prepared export matrix: the
// mimetype (first, stored), the manifest, meta.xml, styles.xml with one page
// layout per distinct page size and margins, the thumbnail, content.xml with
// one sheet per page (or one sheet), and the pictures of picture cells.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rtl {}  // namespace rtl

namespace rpt {

using rtl::String;

class TrptIEMatrix;
class TrptIEMObject;
class TrptIEMStyle;
struct TrptIEMPage;

struct TrptODFOptions {
  // Page-break paragraphs between sheets and page-break row styles.
  bool ExportPageBreaks = true;
  // All pages in one sheet, named after page `PageIndex`.
  bool SingleSheet = false;
  int PageIndex = 0;
  String Creator = QStringLiteral("RuriDuveve");
  // Local date and time of meta.xml's creation date.
  double CreationTime = 0;
  // Language and country codes of the default paragraph style.
  String Language = QStringLiteral("en");
  // Format of the package's pictures (TrptPictureType).
  int PictureType = 0;
  // Last word of the package's media type.
  String ExportType = QStringLiteral("spreadsheet");
};

// Text of element content: one trailing CR LF dropped, "&", the double
// quote, "<" and ">" escaped, LF and every other character XML cannot hold
// dropped.
String rptODFEscape(const String& s);
// Runs of blanks as <text:s/> markup (see the sheet writer).
String rptODFProcessSpaces(const String& s);
// Tabs as <text:tab/>.
String rptODFProcessTabs(const String& s);
// Characters below 32 removed.
String rptODFProcessControlSymbols(const String& s);
// The key of a page's layout: margins, orientation, width and height.
String rptODFPageLayoutKey(const TrptIEMPage& page);

class TrptODFWriter {
 public:
  // The matrix must be prepared.
  TrptODFWriter(TrptIEMatrix& matrix, const TrptODFOptions& options);
  ~TrptODFWriter();
  TrptODFWriter(const TrptODFWriter&) = delete;
  TrptODFWriter& operator=(const TrptODFWriter&) = delete;

  // Writes the whole package as a ZIP file.
  void WritePackage(rtl::TStream& out);

  // The first page drawn at one fifth; none or empty: no thumbnail.
  const gfx::TBitmap* Thumbnail = nullptr;
  // Called after each sheet; false stops the sheets (the package is still
  // written from what was done).
  std::function<bool()> OnSheet;

  int PicCount() const { return FPicCount; }

 private:
  struct SpanStyle;

  rtl::TMemoryStream& AddPart(const String& path);
  void CollectPageLayouts();
  int PageLayoutOf(int page) const;

  void WriteThumbnail();
  void WriteStyles();
  void WriteContent();
  void WriteManifest();
  void WriteMimetype();
  void WriteMeta();

  void AddFontFaces(TrptXMLItem* root);
  void AddAutomaticStyles(TrptXMLItem* styles);
  void AddCellStyle(TrptXMLItem* styles, int index, const TrptIEMStyle& style, bool numberStyle);
  void AddSheets(TrptXMLItem* spreadsheet);
  void AddSheet(TrptXMLItem* spreadsheet, int first, int last, int page);
  String RowStyle(int row, bool pageStart);
  void AddCell(TrptXMLItem* row, TrptIEMObject& obj, int objIndex);
  void AddTextCell(TrptXMLItem* cell, const TrptIEMObject& obj);
  void AddNumericCell(TrptXMLItem* cell, const TrptIEMObject& obj);
  void AddSpans(TrptXMLItem* paragraph, const TrptIEMObject& obj, const String& line);
  String SpanStyleName(unsigned color, int style);
  void AddPicture(TrptXMLItem* cell, TrptIEMObject& obj);

  TrptIEMatrix& FMatrix;
  TrptODFOptions FOptions;
  std::vector<std::pair<String, std::unique_ptr<rtl::TMemoryStream>>> FParts;
  // Page-layout keys in sorted order with the first page of each.
  std::map<String, int> FPageStyle;
  std::vector<String> FRowStyleNames;
  std::vector<SpanStyle> FSpanStyles;
  std::vector<String> FColumnWidths;
  TrptXMLItem* FStyleNode = nullptr;
  int FPicCount = 0;
};

}  // namespace rpt
