/*
 * Turns a report matrix into an OpenDocument spreadsheet package. WritePackage numbers the
 * distinct page layouts, builds the parts in memory streams and hands them to the zip archive in
 * the order they were added. Generated names tie styles and content together: the position of a
 * layout gives pmN and PageDefN, a matrix style gives ceN, and column and row styles are named
 * after their size. Row and span styles are still being added to the content document while its
 * sheets are written, so it is saved after the last sheet. The manifest needs the final picture
 * count and must follow the content.
 */
#include "report/export/odfwriter.h"

#include <QtGlobal>
#include <algorithm>

#include "platform/graphics/graphics.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "report/export/exportstrings.h"
#include "report/export/iematrix.h"
#include "report/export/imageconverter.h"
#include "report/export/ziparchive.h"
#include "report/model/displayformat.h"
#include "report/model/htmltags.h"
#include "report/model/platformservices.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/model/xmldocument.h"

namespace rpt {

namespace {

using rtl::Extended;

// Scale for columns, rows, borders, gaps and pictures: 385 pixels make 10 cm. Page sizes in
// WriteStyles use their own divisor, so changing this one leaves them alone.
constexpr Extended kPixelsPerCm = 38.5;
// Completed by the export type, both in the mimetype part and in the manifest's root entry; the
// two must stay equal.
const char kMediaTypePrefix[] = "application/vnd.oasis.opendocument.";

// The namespaces that open content.xml and styles.xml.
const char* const kNamespaces[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
    {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
    {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:chart", "urn:oasis:names:tc:opendocument:xmlns:chart:1.0"},
    {"xmlns:dr3d", "urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0"},
    {"xmlns:math", "http://www.w3.org/1998/Math/MathML"},
    {"xmlns:form", "urn:oasis:names:tc:opendocument:xmlns:form:1.0"},
    {"xmlns:script", "urn:oasis:names:tc:opendocument:xmlns:script:1.0"},
    {"xmlns:dom", "http://www.w3.org/2001/xml-events"},
    {"xmlns:xforms", "http://www.w3.org/2002/xforms"},
    {"xmlns:xsd", "http://www.w3.org/2001/XMLSchema"},
    {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
};

// A character XML 1.0 can hold (surrogates are checked in pairs).
bool XMLChar(char16_t c) {
  // Surrogates pass this test too, so callers have to sort them out before asking.
  return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// Attribute values go through the element's own escaping; what XML cannot
// hold at all is dropped first.
String AttributeText(const String& s) {
  // Valid surrogate pairs are kept and lone halves dropped. Tabs and line breaks go as well,
  // although XMLChar accepts them, because the test below also asks for 32 or more.
  String result;
  result.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    // Both halves are copied in one step and the index moves past the second, which would
    // otherwise be met alone and dropped.
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      result.append(c);
      result.append(s.at(++i));
    } else if (!c.isSurrogate() && XMLChar(c.unicode()) && c.unicode() >= 32) {
      result.append(c);
    }
  }
  return result;
}

struct Attr {
  const char* name;
  String value;
};

// Returns the new item so that calls can nest. Attribute values are passed unescaped, whereas text
// given to SetValue is escaped by the caller, since it may hold ready markup such as text:s.
TrptXMLItem* Add(TrptXMLItem* parent, const char* name, std::initializer_list<Attr> attrs = {}) {
  TrptXMLItem* item = parent->Add(QString::fromLatin1(name));
  for (const Attr& a : attrs) item->SetProp(QString::fromLatin1(a.name), AttributeText(a.value));
  return item;
}

void SetAttr(TrptXMLItem* item, const char* name, const String& value) {
  item->SetProp(QString::fromLatin1(name), AttributeText(value));
}

// The decimal point is fixed and does not follow the system settings. The result also serves in
// style names and layout keys, so values that round alike share a style.
String Fixed(Extended value, int decimals) { return rptFloatToFixedStr(value, decimals, u'.'); }
String Cm(Extended pixels) { return Fixed(pixels / kPixelsPerCm, 3) + QLatin1String("cm"); }
String Str(const char* s) { return QString::fromLatin1(s); }

void AddNamespaces(TrptXMLItem* root) {
  for (const auto& ns : kNamespaces) SetAttr(root, ns[0], Str(ns[1]));
}

// Expects escaped text: escaping afterwards would destroy the elements inserted here. Tabs have to
// become text:tab before the control symbols are removed, as a tab is itself below 32 and would be
// lost.
String Processed(const String& s) {
  return rptODFProcessControlSymbols(rptODFProcessTabs(rptODFProcessSpaces(s)));
}

String TextAlign(const TrptIEMStyle& s) {
  // A quarter turn swaps the axes, so the vertical alignment decides where the lines start. At 90
  // degrees vaTop gives start and vaBottom end; at 270 the two trade places. Other angles go by
  // the horizontal alignment.
  if (s.Rotation == 90 || s.Rotation == 270) {
    const bool up = s.Rotation == 90;
    switch (s.VAlign) {
      case vaTop:
        return Str(up ? "start" : "end");
      case vaBottom:
        return Str(up ? "end" : "start");
      case vaCenter:
        return Str("center");
    }
  }
  switch (s.HAlign) {
    case haRight:
      return Str("end");
    case haCenter:
      return Str("center");
    default:
      return Str("start");
  }
}

String VerticalAlign(const TrptIEMStyle& s) {
  // Counterpart of TextAlign: for a quarter turn the horizontal alignment picks the vertical one.
  // haRight gives top at 90 degrees and bottom at 270.
  if (s.Rotation == 90 || s.Rotation == 270) {
    const bool up = s.Rotation == 90;
    switch (s.HAlign) {
      case haRight:
        return Str(up ? "top" : "bottom");
      case haCenter:
        return Str("middle");
      default:
        return Str(up ? "bottom" : "top");
    }
  }
  switch (s.VAlign) {
    case vaBottom:
      return Str("bottom");
    case vaCenter:
      return Str("middle");
    default:
      return Str("top");
  }
}

// Gives width, line kind and colour in the order the fo:border attributes expect. A line one pixel
// wide comes out as 0.026cm; styles other than fsDouble are written as solid.
String Border(const TrptFrameLine& line) {
  return Cm(line.Width()) +
         (line.Style() == fsDouble ? QLatin1String(" double ") : QLatin1String(" solid ")) +
         rptColorToHex(line.Color());
}

// Decimal places of a number style made from a display format's text.
String DecimalPlaces(const String& f) {
  // Two kinds of format meet here. With a percent sign the digits after the point are the number
  // itself, so %2.2n gives 2. Otherwise the placeholders after the point are counted, so #,##0.00
  // gives 2 and 0.0# gives 2 as well.
  const bool printf = f.contains(u'%');
  String d;
  const qsizetype point = f.indexOf(u'.');
  if (point < 0) {
    d = Str("0");
  } else {
    for (QChar c : QStringView(f).mid(point))
      if (c.isDigit() || (!printf && c == u'#')) d.append(c);
    if (d.isEmpty()) d = Str("0");
  }
  return printf ? d : String::number(d.size());
}

// The number a numeric cell's text shows, with "." as decimal point; empty
// when the text holds no number.
String NumericValue(const String& line, const TrptFormat& format) {
  // The order of the tests matters. With a comma as the format's decimal point and a dot for
  // thousands, 1.234,50 becomes 1234.50 even where the system point is a dot, because the grouping
  // test comes before the system one. Characters that fit no test, such as a currency sign, are
  // left out.
  const QChar systemPoint = rtl::FormatSettings().DecimalSeparator;
  const String& point = format.DecimalSeparator();
  const String& thousands = format.ThousandSeparator();
  String value;
  for (QChar c : line) {
    if (c == u'-' || (c >= u'0' && c <= u'9')) {
      value.append(c);
    } else if (!point.isEmpty() && c == point.at(0)) {
      value.append(u'.');
    } else if (!thousands.isEmpty() && c == thousands.at(0)) {
      // A grouping character, even one that looks like the system point.
    } else if (c == systemPoint) {
      value.append(u'.');
    }
  }
  // The conversion expects a dot whatever the locale, which is why the separators were normalised.
  // It also rejects leftovers such as 12-05, which then count as no number.
  bool ok = false;
  value.toDouble(&ok);
  return ok ? value : String();
}

}  // namespace

// ---------------------------------------------------------------------------
// Text helpers

String rptODFEscape(const String& s) {
  QStringView text(s);
  // One closing line break is cut off; the view is shortened without copying the text.
  if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  String result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    switch (c.unicode()) {
      case u'&':
        result.append(QLatin1String("&amp;"));
        break;
      case u'"':
        result.append(QLatin1String("&quot;"));
        break;
      case u'<':
        result.append(QLatin1String("&lt;"));
        break;
      case u'>':
        result.append(QLatin1String("&gt;"));
        break;
      // Line feeds vanish, so several lines run together. A carriage return inside the text gets
      // through here; for cell text rptODFProcessControlSymbols takes it out later.
      case u'\n':
        break;
      default:
        // A pair is copied whole. Half a pair, or a character XML cannot hold, is left out, since
        // it would make the part unreadable.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
          result.append(c);
          result.append(text.at(++i));
        } else if (!c.isSurrogate() && XMLChar(c.unicode())) {
          result.append(c);
        }
    }
  }
  return result;
}

String rptODFProcessSpaces(const String& s) {
  auto markup = [](qsizetype n) {
    // The count may be left off for a single space, as text:c defaults to 1.
    return n == 1 ? Str("<text:s/>") : QStringLiteral("<text:s text:c=\"%1\"/>").arg(n);
  };
  String result;
  qsizetype i = 0;
  const qsizetype length = s.size();
  while (i < length) {
    qsizetype j = i;
    if (s.at(i) == u' ') {
      while (j < length && s.at(j) == u' ') ++j;
      const qsizetype n = j - i;
      // OpenDocument readers collapse runs of white space and drop it at the start of a paragraph.
      // A run at the beginning and a single space at the end are therefore written entirely as
      // text:s. In other places the first space stays literal and the rest follow as markup: three
      // spaces between words become one space and a text:s for two.
      if (i == 0 || (n == 1 && j == length)) {
        result += markup(n);
      } else {
        result += u' ';
        if (n > 1) result += markup(n - 1);
      }
    } else {
      while (j < length && s.at(j) != u' ') ++j;
      result += QStringView(s).mid(i, j - i);
    }
    i = j;
  }
  return result;
}

String rptODFProcessTabs(const String& s) {
  String result = s;
  return result.replace(u'\t', QLatin1String("<text:tab/>"));
}

String rptODFProcessControlSymbols(const String& s) {
  String result;
  result.reserve(s.size());
  // Tabs still in the text would be removed here too, so rptODFProcessTabs has to run first.
  for (QChar c : s)
    if (c.unicode() >= 32) result.append(c);
  return result;
}

String rptODFPageLayoutKey(const TrptIEMPage& page) {
  // Pages whose margins, orientation and size agree to two decimals get the same key and so share
  // one layout. A further page property that should tell layouts apart has to be added here.
  return Fixed(page.LeftMargin, 2) + Fixed(page.TopMargin, 2) + Fixed(page.BottomMargin, 2) +
         Fixed(page.RightMargin, 2) + Fixed(page.Orientation, 2) + Fixed(page.Width, 2) +
         Fixed(page.Height, 2);
}

// ---------------------------------------------------------------------------
// TrptODFWriter

struct TrptODFWriter::SpanStyle {
  // Colour and style bits together identify a span style; the name is what the spans in the
  // content refer to.
  unsigned Color;
  int Style;  // 1 bold, 2 italic, 4 underline
  String Name;
};

TrptODFWriter::TrptODFWriter(TrptIEMatrix& matrix, const TrptODFOptions& options)
    : FMatrix(matrix), FOptions(options) {
  rptAddExportStrings();
}

// Defined after SpanStyle because destroying the list of span styles needs the complete type.
TrptODFWriter::~TrptODFWriter() = default;

rtl::TMemoryStream& TrptODFWriter::AddPart(const String& path) {
  // The stream lives on the heap, so the returned reference stays good when later parts make the
  // list grow. The order of the calls becomes the order of entries in the package.
  FParts.emplace_back(path, std::make_unique<rtl::TMemoryStream>());
  return *FParts.back().second;
}

void TrptODFWriter::CollectPageLayouts() {
  // A key that is already there is left as it is, so a layout stands for the first page that has
  // it. The position of the key, not the page number, becomes the layout's number.
  FPageStyle.clear();
  for (int i = 0; i < FMatrix.GetPagesCount(); ++i)
    FPageStyle.emplace(rptODFPageLayoutKey(*FMatrix.IEPages(i)), i);
}

int TrptODFWriter::PageLayoutOf(int page) const {
  const TrptIEMPage* p = FMatrix.IEPages(page);
  // A page that does not exist falls back to the first layout, as does one whose key is not found.
  if (!p) return 0;
  const auto it = FPageStyle.find(rptODFPageLayoutKey(*p));
  // Counts from the beginning in the same order in which WriteStyles numbers the layouts, so the
  // names match as long as the collection is not changed in between.
  return it == FPageStyle.end() ? 0 : int(std::distance(FPageStyle.begin(), it));
}

void TrptODFWriter::WritePackage(rtl::TStream& out) {
  // Parts and picture count start afresh, so results of an earlier run do not get into this
  // package.
  FParts.clear();
  FPicCount = 0;
  CollectPageLayouts();
  // The mimetype is the package's first entry, so that readers can tell
  // the file's type from its first bytes.
  WriteMimetype();
  WriteThumbnail();
  WriteStyles();
  WriteContent();
  // Comes after the content, because AddPicture counts the pictures that the manifest has to list.
  WriteManifest();
  WriteMeta();
  rtl::TStringList list;
  // The list gets plain pointers to streams owned by FParts, which therefore must not be cleared
  // before the archive is written.
  for (auto& part : FParts) list.AddObject(part.first, part.second.get());
  TrptZipArchive zip;
  zip.SaveToStreamFromList(out, list);
}

void TrptODFWriter::WriteMimetype() {
  AddPart(Str("mimetype"))
      .WriteBytes(rtl::StringToAnsi(Str(kMediaTypePrefix) + FOptions.ExportType));
}

void TrptODFWriter::WriteThumbnail() {
  // The thumbnail is optional: with no bitmap or an empty one no part is added.
  if (!Thumbnail || Thumbnail->Empty()) return;
  gfx::TJPEGImage jpeg;
  jpeg.Assign(const_cast<gfx::TBitmap*>(Thumbnail));
  jpeg.SaveToStream(AddPart(Str("Thumbnails/thumbnail.jpg")));
}

namespace {

// Indenting is for the parts without cell text. The content is saved without it, since white space
// added inside a paragraph would become part of the text.
void SaveDocument(TrptXMLDocument& doc, rtl::TStream& stream, bool autoIndent) {
  doc.AutoIndent = autoIndent;
  doc.SaveToStream(stream);
}

}  // namespace

void TrptODFWriter::WriteManifest() {
  TrptXMLDocument doc;
  TrptXMLItem* root = doc.Root();
  root->SetName(Str("manifest:manifest"));
  SetAttr(root, "xmlns:manifest", Str("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
  auto entry = [root](const String& type, const String& path) {
    Add(root, "manifest:file-entry", {{"manifest:media-type", type}, {"manifest:full-path", path}});
  };
  // The root path stands for the package as a whole and carries the same type as the mimetype
  // part.
  entry(Str(kMediaTypePrefix) + FOptions.ExportType, Str("/"));
  entry(Str("text/xml"), Str("content.xml"));
  entry(Str("text/xml"), Str("styles.xml"));
  entry(Str("text/xml"), Str("meta.xml"));
  const String ext = rptPictureTypeExtension(FOptions.PictureType);
  // The names are built again from the count instead of being stored, so this pattern and the one
  // in AddPicture have to agree. Two pictures give Pic0 and Pic1.
  for (int n = 0; n < FPicCount; ++n)
    entry(rptLookupContentType(QLatin1Char('.') + ext),
          QStringLiteral("Pictures/Pic%1.").arg(n) + ext);
  SaveDocument(doc, AddPart(Str("META-INF/manifest.xml")), true);
}

void TrptODFWriter::WriteMeta() {
  TrptXMLDocument doc;
  TrptXMLItem* root = doc.Root();
  root->SetName(Str("office:document-meta"));
  // Picked from the table by position, 0 for office here and 8 for meta below; a new entry placed
  // before them would shift both.
  SetAttr(root, "xmlns:office", Str(kNamespaces[0][1]));
  SetAttr(root, "xmlns:xlink", Str("http://www.w3.org/1999/xlink"));
  SetAttr(root, "xmlns:dc", Str("http://purl.org/dc/elements/1.1/"));
  SetAttr(root, "xmlns:meta", Str(kNamespaces[8][1]));
  TrptXMLItem* meta = Add(root, "office:meta");
  Add(meta, "meta:generator")->SetValue(Str("korvi.qm/Ruri Duveve/build:2.0.0"));
  // Element text is written as it stands, so the creator's name has to be escaped here.
  Add(meta, "meta:initial-creator")->SetValue(rptODFEscape(FOptions.Creator));
  rtl::Word y, mo, d, h, mi, s, ms;
  rtl::DecodeDateTime(FOptions.CreationTime, y, mo, d, h, mi, s, ms);
  // ISO 8601 form without a time zone; the milliseconds are decoded but not written.
  Add(meta, "meta:creation-date")
      ->SetValue(QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s));
  SaveDocument(doc, AddPart(Str("meta.xml")), true);
}

void TrptODFWriter::WriteStyles() {
  String header;
  String footer;
  // Header and footer texts are gathered from the whole matrix, not page by page, so the layouts
  // all receive the same header and footer.
  for (int i = 0; i < FMatrix.GetObjectsCount(); ++i) {
    const TrptIEMObject* obj = FMatrix.GetObjectById(i);
    if (obj->Header) header += obj->Memo.join(Str("\r\n")) + Str("\r\n");
    if (obj->Footer) footer += obj->Memo.join(Str("\r\n")) + Str("\r\n");
  }
  header = rptODFEscape(header);
  footer = rptODFEscape(footer);

  TrptXMLDocument doc;
  TrptXMLItem* root = doc.Root();
  root->SetName(Str("office:document-styles"));
  AddNamespaces(root);
  TrptXMLItem* styles = Add(root, "office:styles");
  TrptXMLItem* def = Add(styles, "style:default-style", {{"style:family", Str("paragraph")}});
  Add(def, "style:paragraph-properties",
      {{"style:text-autospace", Str("ideograph-alpha")},
       {"style:punctuation-wrap", Str("hanging")},
       {"style:line-break", Str("strict")},
       {"style:writing-mode", Str("page")}});
  const String language = FOptions.Language.toLower();
  const String country = FOptions.Language.toUpper();
  Add(def, "style:text-properties",
      {{"fo:color", Str("#000000")},
       {"style:font-name", Str("Times New Roman")},
       {"fo:font-size", Str("12pt")},
       {"fo:language", language},
       {"fo:country", country},
       {"style:font-name-asian", Str("Arial Unicode MS")},
       {"style:font-size-asian", Str("12pt")},
       {"style:language-asian", language},
       {"style:country-asian", country},
       {"style:font-name-complex", Str("Tahoma1")},
       {"style:font-size-complex", Str("12pt")},
       {"style:language-complex", language},
       {"style:country-complex", country}});
  // Both containers are created before the loop. It fills them in turn, yet the automatic styles
  // must stand before the master styles in the document.
  TrptXMLItem* automatic = Add(root, "office:automatic-styles");
  TrptXMLItem* master = Add(root, "office:master-styles");
  int n = 0;
  // The numbering follows the order of the keys. Table styles in the content name PageDefN as
  // their master page, so this count has to match PageLayoutOf.
  for (const auto& [key, pageIndex] : FPageStyle) {
    const TrptIEMPage& page = *FMatrix.IEPages(pageIndex);
    TrptXMLItem* layout =
        Add(automatic, "style:page-layout", {{"style:name", QStringLiteral("pm%1").arg(n)}});
    Add(layout, "style:page-layout-properties",
        {{"fo:page-width", Fixed(page.Width / 37.8, 1) + Str("cm")},
         {"fo:page-height", Fixed(page.Height / 37.8, 1) + Str("cm")},
         {"fo:margin-top", Fixed(page.TopMargin / 10, 3) + Str("cm")},
         {"fo:margin-bottom", Fixed(page.BottomMargin / 10, 3) + Str("cm")},
         {"fo:margin-left", Fixed(page.LeftMargin / 10, 3) + Str("cm")},
         {"fo:margin-right", Fixed(page.RightMargin / 10, 3) + Str("cm")}});
    TrptXMLItem* mp = Add(master, "style:master-page",
                          {{"style:name", QStringLiteral("PageDef%1").arg(n)},
                           {"style:page-layout-name", QStringLiteral("pm%1").arg(n)}});
    TrptXMLItem* h = Add(Add(mp, "style:header"), "text:p");
    if (!header.isEmpty()) h->SetValue(header);
    TrptXMLItem* f = Add(Add(mp, "style:footer"), "text:p");
    if (!footer.isEmpty()) f->SetValue(footer);
    ++n;
  }
  SaveDocument(doc, AddPart(Str("styles.xml")), true);
}

// ---------------------------------------------------------------------------
// content.xml

void TrptODFWriter::WriteContent() {
  TrptXMLDocument doc;
  TrptXMLItem* root = doc.Root();
  root->SetName(Str("office:document-content"));
  AddNamespaces(root);
  Add(root, "office:scripts");
  AddFontFaces(root);
  // Kept in a field because RowStyle and SpanStyleName add styles to it while the sheets are
  // written. The element still comes before the body, so these late styles precede the cells that
  // use them.
  FStyleNode = Add(root, "office:automatic-styles");
  AddAutomaticStyles(FStyleNode);
  TrptXMLItem* spreadsheet = Add(Add(root, "office:body"), "office:spreadsheet");
  AddSheets(spreadsheet);
  SaveDocument(doc, AddPart(Str("content.xml")), false);
  // The style element belongs to the local document and the span names were declared in it, so
  // neither may outlive this call. The next run has to declare its styles anew.
  FSpanStyles.clear();
  FStyleNode = nullptr;
}

void TrptODFWriter::AddFontFaces(TrptXMLItem* root) {
  QStringList names;
  for (int i = 0; i < FMatrix.GetStylesCount(); ++i) {
    const String& name = FMatrix.GetStyleById(i)->Font().Name();
    // Names that differ only in case are declared once, in the spelling met first.
    if (!names.contains(name, Qt::CaseInsensitive)) names.append(name);
  }
  std::sort(names.begin(), names.end(),
            [](const String& a, const String& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  TrptXMLItem* decls = Add(root, "office:font-face-decls");
  for (const String& name : names)
    Add(decls, "style:font-face",
        {{"style:name", name}, {"svg:font-family", name}, {"style:font-pitch", Str("variable")}});
}

void TrptODFWriter::AddAutomaticStyles(TrptXMLItem* styles) {
  // Used by the empty paragraph that AddSheets puts between two sheets when page breaks are
  // exported.
  TrptXMLItem* pagebreak = Add(styles, "style:style",
                               {{"style:name", Str("pagebreak")},
                                {"style:family", Str("paragraph")},
                                {"style:parent-style-name", Str("Standard")}});
  Add(pagebreak, "style:paragraph-properties", {{"fo:break-after", Str("page")}});

  // Column widths; the table is as wide as their sum.
  FColumnWidths.clear();
  Extended tableWidth = 0;
  QStringList distinct;
  // The matrix holds positions, and a column lies between two of them: 0, 77 and 231 make two
  // columns of 2 and 4 cm.
  for (int c = 1; c < FMatrix.Width(); ++c) {
    const Extended w = (FMatrix.GetXPosById(c) - FMatrix.GetXPosById(c - 1)) / kPixelsPerCm;
    tableWidth += w;
    // Widths are kept as text because the text is also the style's name. Columns that round to the
    // same width then share one style.
    FColumnWidths.push_back(Fixed(w, 3));
    if (!distinct.contains(FColumnWidths.back())) distinct.append(FColumnWidths.back());
  }
  distinct.sort();
  // One table style for each layout, numbered like the master pages in the styles part; AddSheet
  // picks one through PageLayoutOf.
  for (int n = 0; n < int(FPageStyle.size()); ++n) {
    const String name = QStringLiteral("PageDef%1ta1").arg(n);
    TrptXMLItem* table = Add(styles, "style:style",
                             {{"style:name", name},
                              {"style:display-name", name},
                              {"style:family", Str("table")},
                              {"style:master-page-name", QStringLiteral("PageDef%1").arg(n)}});
    Add(table, "style:table-properties",
        {{"table:display", Str("true")},
         {"style:width", Fixed(tableWidth, 3) + Str("cm")},
         {"table:align", Str("left")},
         {"style:writing-mode", Str("lr-tb")}});
  }
  for (const String& width : distinct) {
    TrptXMLItem* column =
        Add(styles, "style:style",
            {{"style:name", Str("co") + width}, {"style:family", Str("table-column")}});
    Add(column, "style:table-column-properties",
        {{"fo:break-before", Str("auto")}, {"style:column-width", width + Str("cm")}});
  }
  // Row heights are not gone through here. RowStyle adds a style when a row first needs it, and
  // this list of names has to start empty for the new document.
  FRowStyleNames.clear();
  Add(styles, "style:style",
      {{"style:name", Str("ceb")},
       {"style:family", Str("table-cell")},
       {"style:display", Str("false")}});

  // Remembers which matrix styles received a number style, so that AddCellStyle links to an N
  // style only where one exists. A plain %g format gets none.
  std::vector<bool> numberStyle(size_t(FMatrix.GetStylesCount()), false);
  for (int i = 0; i < FMatrix.GetStylesCount(); ++i) {
    const TrptFormat& format = FMatrix.GetStyleById(i)->DisplayFormat();
    const String f = format.FormatStr();
    if (format.Kind() != fkNumeric || f == QLatin1String("%g")) continue;
    numberStyle[size_t(i)] = true;
    TrptXMLItem* number =
        Add(styles, "number:number-style", {{"style:name", QStringLiteral("N%1").arg(i)}});
    // One digit before the point is the minimum, so a half shows as 0.5 and not as .5.
    TrptXMLItem* digits =
        Add(number, "number:number",
            {{"number:decimal-places", DecimalPlaces(f)}, {"number:min-integer-digits", Str("1")}});
    // In Delphi-style formats the letters n and m ask for thousands separators, as in %2.2n.
    if (f.endsWith(u'm') || f.endsWith(u'n')) SetAttr(digits, "number:grouping", Str("true"));
  }
  for (int i = 0; i < FMatrix.GetStylesCount(); ++i)
    AddCellStyle(styles, i, *FMatrix.GetStyleById(i), numberStyle[size_t(i)]);

  // The frame style that AddPicture refers to by name.
  TrptXMLItem* graphic =
      Add(styles, "style:style", {{"style:name", Str("gr1")}, {"style:family", Str("graphic")}});
  Add(graphic, "style:graphic-properties",
      {{"draw:stroke", Str("none")},
       {"draw:fill", Str("none")},
       {"draw:textarea-horizontal-align", Str("left")},
       {"draw:textarea-vertical-align", Str("top")},
       {"draw:color-mode", Str("standard")},
       {"draw:luminance", Str("0%")},
       {"draw:contrast", Str("0%")},
       {"draw:gamma", Str("100%")},
       {"draw:red", Str("0%")},
       {"draw:green", Str("0%")},
       {"draw:blue", Str("0%")},
       {"fo:clip", Str("rect(0cm 0cm 0cm 0cm)")},
       {"draw:image-opacity", Str("100%")},
       {"style:mirror", Str("none")}});
}

void TrptODFWriter::AddCellStyle(TrptXMLItem* styles, int index, const TrptIEMStyle& s,
                                 bool numberStyle) {
  // The number in the name is the style's index in the matrix, which AddCell takes from the
  // object's StyleIndex.
  TrptXMLItem* style = Add(styles, "style:style",
                           {{"style:name", QStringLiteral("ce%1").arg(index)},
                            {"style:family", Str("table-cell")},
                            {"style:parent-style-name", Str("Standard")}});
  if (numberStyle) SetAttr(style, "style:data-style-name", QStringLiteral("N%1").arg(index));

  const gfx::TFont& font = s.Font();
  TrptXMLItem* text = Add(style, "style:text-properties",
                          {{"style:font-name", font.Name()},
                           {"fo:font-size", String::number(font.Size()) + Str("pt")}});
  if (font.Style().Contains(gfx::fsUnderline)) {
    SetAttr(text, "style:text-underline-style", Str("solid"));
    SetAttr(text, "style:text-underline-width", Str("auto"));
    SetAttr(text, "style:text-underline-color", Str("font-color"));
  }
  if (font.Style().Contains(gfx::fsItalic)) SetAttr(text, "fo:font-style", Str("italic"));
  if (font.Style().Contains(gfx::fsBold)) SetAttr(text, "fo:font-weight", Str("bold"));
  SetAttr(text, "fo:color", rptColorToHex(font.Color()));

  TrptXMLItem* paragraph =
      Add(style, "style:paragraph-properties", {{"fo:text-align", TextAlign(s)}});
  if (s.GapX != 0) {
    // Half the gap goes to either side: a GapX of 77 gives a margin of 1 cm left and right.
    const String margin = Fixed(s.GapX / kPixelsPerCm * 0.5, 3) + Str("cm");
    SetAttr(paragraph, "fo:margin-left", margin);
    SetAttr(paragraph, "fo:margin-right", margin);
  }

  TrptXMLItem* cell = Add(style, "style:table-cell-properties",
                          {{"fo:background-color",
                            s.Color == kIEMNoColor ? Str("transparent") : rptColorToHex(s.Color)},
                           {"style:repeat-content", Str("false")}});
  // Only positive angles are written. For 90 and 270 the alignments are already swapped by
  // TextAlign and VerticalAlign, so the three have to be changed together.
  if (s.Rotation > 0) {
    SetAttr(cell, "style:rotation-angle", String::number(s.Rotation));
    SetAttr(cell, "style:rotation-align", Str("none"));
  }
  SetAttr(cell, "style:vertical-align", VerticalAlign(s));
  if (s.FrameTyp.Contains(ftLeft)) SetAttr(cell, "fo:border-left", Border(s.LeftLine()));
  if (s.FrameTyp.Contains(ftRight)) SetAttr(cell, "fo:border-right", Border(s.RightLine()));
  if (s.FrameTyp.Contains(ftTop)) SetAttr(cell, "fo:border-top", Border(s.TopLine()));
  if (s.FrameTyp.Contains(ftBottom)) SetAttr(cell, "fo:border-bottom", Border(s.BottomLine()));
  if (s.WordWrap) SetAttr(cell, "fo:wrap-option", Str("wrap"));
}

void TrptODFWriter::AddSheets(TrptXMLItem* spreadsheet) {
  // Height counts positions, as Width does. Five positions enclose four rows, numbered 0 to 3,
  // hence the 2 taken off.
  const int lastRow = FMatrix.Height() - 2;
  // A single sheet takes in the whole matrix; page breaks, if wanted, are then set on its rows by
  // AddSheet.
  if (FOptions.SingleSheet) {
    AddSheet(spreadsheet, 0, lastRow, FOptions.PageIndex);
    if (OnSheet) OnSheet();
    return;
  }
  int page = 0;
  int start = 0;
  bool cancelled = false;
  for (int r = 0; r <= lastRow && !cancelled; ++r) {
    // The row that reaches the page's break already belongs to the next page. With a break at 100
    // and rows starting at 0, 50 and 100, the first sheet gets rows 0 and 1 and the next one
    // begins at row 2.
    if (page < FMatrix.GetPagesCount() && FMatrix.GetYPosById(r) >= FMatrix.GetPageBreak(page)) {
      AddSheet(spreadsheet, start, r - 1, page);
      if (FOptions.ExportPageBreaks)
        Add(spreadsheet, "text:p", {{"text:style-name", Str("pagebreak")}});
      ++page;
      // A false answer from OnSheet stops the loop and the remaining rows are left out. The
      // package is still completed with the sheets written so far.
      cancelled = OnSheet && !OnSheet();
      start = r;
    }
  }
  if (cancelled) return;
  // The last page has no following row that would close it, so its sheet is written after the
  // loop.
  AddSheet(spreadsheet, start, lastRow, page);
  if (OnSheet) OnSheet();
}

void TrptODFWriter::AddSheet(TrptXMLItem* spreadsheet, int first, int last, int page) {
  // Used to trim blank rows at both ends: of rows 3 to 7 with 3 and 7 empty, 4 to 6 remain. Blank
  // rows in between keep their place. If no row holds anything, the table gets its columns but no
  // rows.
  auto emptyRow = [this](int r) {
    for (int c = 0; c < FMatrix.Width(); ++c)
      if (FMatrix.GetCell(c, r) != -1) return false;
    return true;
  };
  while (last >= first && emptyRow(last)) --last;
  while (first <= last && emptyRow(first)) ++first;

  TrptXMLItem* table =
      Add(spreadsheet, "table:table",
          {{"table:name", rptGetResString(8322) + QStringLiteral(" %1").arg(page + 1)},
           {"table:style-name", QStringLiteral("PageDef%1ta1").arg(PageLayoutOf(page))},
           {"table:print", Str("false")}});
  for (int c = 0; c + 1 < FMatrix.Width(); ++c)
    Add(table, "table:table-column", {{"table:style-name", Str("co") + FColumnWidths[size_t(c)]}});

  for (int r = first; r <= last; ++r) {
    bool pageStart = false;
    // At most one break is passed for each row. The counter may move on here, as the sheet's name
    // and style have already been taken from it.
    if (FOptions.ExportPageBreaks && page < FMatrix.GetPagesCount() &&
        FMatrix.GetYPosById(r) >= FMatrix.GetPageBreak(page)) {
      pageStart = true;
      ++page;
    }
    TrptXMLItem* row =
        Add(table, "table:table-row", {{"table:style-name", RowStyle(r, pageStart)}});
    // Neighbouring covered cells are collected and written as one element with a repeat count.
    // They have to be flushed before another cell is added and at the end of the row, or the cells
    // would land in the wrong columns.
    int covered = 0;
    auto flush = [&]() {
      if (covered == 0) return;
      TrptXMLItem* cell = Add(row, "table:covered-table-cell", {{"table:style-name", Str("ceb")}});
      if (covered > 1) SetAttr(cell, "table:number-columns-repeated", String::number(covered));
      covered = 0;
    };
    for (int c = 0; c + 1 < FMatrix.Width(); ++c) {
      const int index = FMatrix.GetCell(c, r);
      TrptIEMObject* obj = index >= 0 ? FMatrix.GetObjectById(index) : nullptr;
      // A grid cell that no object occupies still needs an element, since position in a row
      // follows from the order of its cells.
      if (!obj) {
        flush();
        Add(row, "table:table-cell");
      } else if (obj->Counter != 0) {
        ++covered;
      } else {
        flush();
        // Marks the object as written for the rest of its area. Nothing here sets it back, so
        // objects have to arrive with a zero counter to appear at all.
        obj->Counter = 1;
        AddCell(row, *obj, index);
      }
    }
    flush();
  }
}

String TrptODFWriter::RowStyle(int row, bool pageStart) {
  // The height needs the position after the row, so the row may be at most Height minus 2, which
  // is where AddSheets stops.
  const String height =
      Fixed((FMatrix.GetYPosById(row + 1) - FMatrix.GetYPosById(row)) / kPixelsPerCm, 3);
  // The suffix keeps a row that starts a page apart from others of the same height, as the two
  // need different break settings.
  const String name = Str("ro") + height + (pageStart ? Str("b") : String());
  if (std::find(FRowStyleNames.begin(), FRowStyleNames.end(), name) == FRowStyleNames.end()) {
    FRowStyleNames.push_back(name);
    TrptXMLItem* style =
        Add(FStyleNode, "style:style", {{"style:name", name}, {"style:family", Str("table-row")}});
    Add(style, "style:table-row-properties",
        {{"fo:break-before", Str(pageStart ? "page" : "auto")},
         {"style:row-height", height + Str("cm")}});
  }
  return name;
}

void TrptODFWriter::AddCell(TrptXMLItem* row, TrptIEMObject& obj, int objIndex) {
  TrptXMLItem* cell = Add(row, "table:table-cell",
                          {{"table:style-name", QStringLiteral("ce%1").arg(obj.StyleIndex)}});
  const TrptIEMObjectPos pos = FMatrix.GetObjectPos(objIndex);
  // The span covers the object's whole area in the grid; AddSheet supplies the covered cells that
  // belong to it.
  if (pos.dx > 1 || pos.dy > 1) {
    SetAttr(cell, "table:number-columns-spanned", String::number(pos.dx));
    SetAttr(cell, "table:number-rows-spanned", String::number(pos.dy));
  }
  // The order of the tests matters: pictures are sorted out first, and an object without a style
  // cannot be numeric and is written as text.
  if (!obj.IsText) {
    AddPicture(cell, obj);
  } else if (obj.Style && obj.Style->DisplayFormat().Kind() == fkNumeric) {
    AddNumericCell(cell, obj);
  } else {
    AddTextCell(cell, obj);
  }
}

void TrptODFWriter::AddNumericCell(TrptXMLItem* cell, const TrptIEMObject& obj) {
  String value;
  std::vector<String> lines;
  for (const String& memoLine : obj.Memo) {
    if (memoLine.isEmpty()) continue;
    // Tags of a text with markup count as markup, not as digits.
    String line = memoLine;
    if (obj.HTMLTags) {
      TrptHTMLTagsList tags;
      tags.SetAllowTags(true);
      tags.ExpandHTMLTags(line);
    }
    line = rtl::Trim(line);
    const String number = NumericValue(line, obj.Style->DisplayFormat());
    // A later line with a number replaces an earlier one, so the cell's value comes from the last
    // such line. The other lines that are not empty still appear as text.
    if (!number.isEmpty()) value = number;
    lines.push_back(Processed(rptODFEscape(line)));
  }
  if (!value.isEmpty()) {
    // The value is what the spreadsheet calculates with; the paragraphs below keep the text as the
    // report formatted it.
    SetAttr(cell, "office:value-type", Str("float"));
    SetAttr(cell, "office:value", value);
  } else {
    // Text that holds no number stays text.
    SetAttr(cell, "office:value-type", Str("string"));
  }
  for (const String& line : lines) Add(cell, "text:p")->SetValue(line);
}

void TrptODFWriter::AddTextCell(TrptXMLItem* cell, const TrptIEMObject& obj) {
  SetAttr(cell, "office:value-type", Str("string"));
  // Addresses beginning with # or @ are not written as links, and the cell then shows its text
  // alone.
  const bool link = !obj.URL.isEmpty() && !obj.URL.startsWith(u'#') && !obj.URL.startsWith(u'@');
  for (const String& line : obj.Memo) {
    TrptXMLItem* paragraph = Add(cell, "text:p");
    // A link cannot reach across paragraphs, so each line gets its own text:a with the same
    // address.
    TrptXMLItem* target = link ? Add(paragraph, "text:a", {{"xlink:href", obj.URL}}) : paragraph;
    if (obj.HTMLTags)
      AddSpans(target, obj, line);
    else
      target->SetValue(Processed(rptODFEscape(line)));
  }
}

void TrptODFWriter::AddSpans(TrptXMLItem* paragraph, const TrptIEMObject& obj, const String& line) {
  // The paragraph already exists, so an empty line still takes up its place in the cell.
  if (line.isEmpty()) return;
  TrptHTMLTagsList tags;
  tags.SetAllowTags(true);
  const gfx::TFont* font = obj.Style ? &obj.Style->Font() : nullptr;
  // Text outside the tags takes the object's own font colour and style, or plain black when there
  // is no style.
  tags.SetDefaults(font ? font->Color() : gfx::clBlack, 0,
                   font ? font->Style() : gfx::TFontStyles());
  String text = line;
  // Changes the text in place by taking the tags out; the runs read below are positions in this
  // shortened text.
  tags.ExpandHTMLTags(text);
  if (tags.Count() == 0) return;
  const int last = tags.Count() - 1;
  // The records are held to the length of the text, so that no span reaches past its end.
  const int count = std::min(tags.RecordCount(last), int(text.size()));
  std::vector<TrptHTMLTagRun> runs;
  tags.Runs(last, runs);
  // These bits must keep the meaning SpanStyleName gives them; bold and italic together make 3.
  auto styleBits = [](gfx::TFontStyles s) {
    return (s.Contains(gfx::fsBold) ? 1 : 0) | (s.Contains(gfx::fsItalic) ? 2 : 0) |
           (s.Contains(gfx::fsUnderline) ? 4 : 0);
  };
  // One span for each stretch of one colour and style: runs that differ in
  // anything else join.
  std::size_t r = 0;
  while (r < runs.size() && runs[r].Start < count) {
    const TrptHTMLTag& first = runs[r].Tag;
    const int start = runs[r].Start;
    ++r;
    while (r < runs.size() && runs[r].Start < count && runs[r].Tag.Color == first.Color &&
           runs[r].Tag.Style == first.Style)
      ++r;
    // A span ends where the next different run starts. With runs at 0, 3 and 7, the first two
    // alike, and 10 characters, the spans are 0 to 7 and 7 to 10.
    const int end = r < runs.size() ? std::min(runs[r].Start, count) : count;
    TrptXMLItem* span =
        Add(paragraph, "text:span",
            {{"text:style-name", SpanStyleName(first.Color, styleBits(first.Style))}});
    // Spans are processed one by one, so a space at the start of a span is written as text:s and
    // is not lost beside its neighbour.
    span->SetValue(Processed(rptODFEscape(text.mid(start, end - start))));
  }
}

String TrptODFWriter::SpanStyleName(unsigned color, int style) {
  // Styles are shared by the whole content document: the same colour and bits met again in another
  // cell return the earlier name.
  for (const SpanStyle& s : FSpanStyles)
    if (s.Color == color && s.Style == style) return s.Name;
  const String name = QStringLiteral("ss-%1").arg(FSpanStyles.size() + 1);
  FSpanStyles.push_back({color, style, name});
  TrptXMLItem* element =
      Add(FStyleNode, "style:style", {{"style:name", name}, {"style:family", Str("text")}});
  // One set of text properties, so that readers see all of them.
  TrptXMLItem* props = Add(element, "style:text-properties", {{"fo:color", rptColorToHex(color)}});
  // OpenDocument keeps separate properties for western, Asian and complex scripts, so the slant,
  // like the weight below, is set three times to apply to whichever script the text uses.
  if (style & 2) {
    SetAttr(props, "fo:font-style", Str("italic"));
    SetAttr(props, "style:font-style-asian", Str("italic"));
    SetAttr(props, "style:font-style-complex", Str("italic"));
  }
  if (style & 1) {
    SetAttr(props, "fo:font-weight", Str("bold"));
    SetAttr(props, "style:font-weight-asian", Str("bold"));
    SetAttr(props, "style:font-weight-complex", Str("bold"));
  }
  if (style & 4) {
    SetAttr(props, "style:text-underline-style", Str("solid"));
    SetAttr(props, "style:text-underline-width", Str("auto"));
    SetAttr(props, "style:text-underline-color", Str("font-color"));
  }
  return name;
}

void TrptODFWriter::AddPicture(TrptXMLItem* cell, TrptIEMObject& obj) {
  gfx::TMetafile* metafile = obj.Metafile();
  const gfx::TGraphic* picture = nullptr;
  // A metafile with a real size is preferred to the bitmap. When neither has anything to draw, the
  // cell stays empty and no number is used up.
  if (metafile && metafile->Width() > 0 && metafile->Height() > 0)
    picture = metafile;
  else if (gfx::TBitmap* image = obj.Image(); image && !image->Empty())
    picture = image;
  if (!picture) return;
  const String name =
      QStringLiteral("Pic%1.").arg(FPicCount) + rptPictureTypeExtension(FOptions.PictureType);
  // The part is added and filled in one step, under the name the image element links to below.
  rptWriteGraphicAs(*picture, AddPart(Str("Pictures/") + name), FOptions.PictureType);
  const TrptRect bounds = TrptIEMatrix::GetObjectBounds(obj);
  TrptXMLItem* frame = Add(cell, "draw:frame",
                           {{"draw:z-index", Str("0")},
                            {"draw:name", QStringLiteral("Picture%1").arg(FPicCount)},
                            {"draw:style-name", Str("gr1")},
                            {"draw:text-style-name", Str("P1")},
                            {"svg:width", Cm(bounds.Right - bounds.Left)},
                            {"svg:height", Cm(bounds.Bottom - bounds.Top)},
                            {"svg:x", Str("0cm")},
                            {"svg:y", Str("0cm")}});
  Add(frame, "draw:image",
      {{"xlink:href", Str("Pictures/") + name},
       {"xlink:type", Str("simple")},
       {"xlink:show", Str("embed")},
       {"text:anchor-type", Str("frame")},
       {"xlink:actuate", Str("onLoad")}});
  // Raised after the number has served the part, the frame and the link. The pictures are thus
  // numbered without gaps, which the manifest's loop relies on.
  ++FPicCount;
}

}  // namespace rpt
