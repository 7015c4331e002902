/*
 * Turns links, bookmarks and attached files into numbered PDF objects. A link is handled in two
 * steps: the Add methods reserve its object number and put a reference in FPageAnnots, and
 * WriteAnnotations later writes the object and corrects its file offset. Bookmarks are first built
 * as a tree whose numbers are worked out ahead, then written in exactly that order, so no other
 * object may take a number in between. Both find their target through ExportedIndex, whose result
 * indexes FPagesRef. Attached files wait in FEmbeddedFiles until WriteEmbeddedFiles consumes their
 * streams and records the numbers of the name tree and the file list.
 */
#include "report/export/pdf/pdflinks.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/codepage.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

String LinkNumberText(double value) { return rptFloatToFixedStr(value, 2, QLatin1Char('.')); }

// A PDF literal string may hold unescaped parentheses only when they pair up. The running depth
// must not drop below zero either, so ")(" fails although it has one of each.
bool BalancedParentheses(const rtl::RawByteString& bytes) {
  int open = 0;
  for (char c : bytes) {
    if (c == '(') ++open;
    if (c == ')' && --open < 0) return false;
  }
  return open == 0;
}

}  // namespace

// Bytes outside 32..126 become %XX, which also switches the result to the hexadecimal form: "é" is
// C3 A9 in UTF-8, gives the content "%C3%A9" and is returned as <254333254139>. A percent sign
// already in the text stays as it is, so an address that was escaped beforehand is not escaped
// twice.
rtl::RawByteString PDFURIString(const String& text, rtl::RawByteString& bytes) {
  bytes.clear();
  bool printable = true;
  for (unsigned char c : text.trimmed().toUtf8()) {
    if (c >= 32 && c <= 126) {
      bytes.append(char(c));
    } else {
      printable = false;
      bytes.append('%');
      // Padding keeps two digits for small values: a tab inside the text becomes %09, not %9.
      bytes.append(QByteArray::number(c, 16).toUpper().rightJustified(2, '0'));
    }
  }
  if (printable && BalancedParentheses(bytes)) return "(" + bytes.replace("\\", "\\\\") + ")";
  return "<" + bytes.toHex().toUpper() + ">";
}

// ---- outline

TrptPDFOutlineNode::TrptPDFOutlineNode() = default;

// Siblings are freed one after the other, so a long level does not nest
// the destructors.
TrptPDFOutlineNode::~TrptPDFOutlineNode() {
  // The move assignment in the loop takes the following sibling out before the current one is
  // deleted, so each deleted node has an empty Next. Recursion through First remains and is as
  // deep as the bookmark levels.
  std::unique_ptr<TrptPDFOutlineNode> next = std::move(Next);
  while (next) next = std::move(next->Next);
}

// Numbers are given on the way down and totals are added up on the way back. With `counter` at 10,
// an item A with child A1 followed by B gets A = 11, A1 = 12, B = 13; the parent ends with Count 2
// and CountTree 3. A skipped item takes no number, so the numbering has no gaps.
void BuildOutlineTree(const std::vector<TrptPDFOutlineItem>& items, TrptPDFOutlineNode& parent,
                      const std::function<int(int page)>& exportedIndex, int& counter) {
  TrptPDFOutlineNode* previous = nullptr;
  for (const TrptPDFOutlineItem& item : items) {
    const int dest = exportedIndex(item.Page);
    if (dest < 0) continue;
    auto node = std::make_unique<TrptPDFOutlineNode>();
    node->Title = item.Title;
    node->Dest = dest;
    node->Top = item.Top;
    node->Number = ++counter;
    node->Parent = &parent;
    node->Prev = previous;
    // The raw pointer stays valid after the move below, because only the ownership changes hands
    // and the node stays where it is.
    TrptPDFOutlineNode* created = node.get();
    if (previous)
      previous->Next = std::move(node);
    else
      parent.First = std::move(node);
    BuildOutlineTree(item.Children, *created, exportedIndex, counter);
    parent.Count += 1;
    // The child's CountTree is final only after the recursive call, so this sum has to follow it.
    parent.CountTree += created->CountTree + 1;
    parent.Last = created;
    previous = created;
  }
}

String ZUGFeRDLevelName(TZUGFeRD_ConformanceLevel level) {
  // Indexed by the enum's value: the names must stay in the order of TZUGFeRD_ConformanceLevel,
  // with one for every enumerator.
  static const char* const names[] = {"BASIC", "COMFORT", "EXTENDED"};
  return QLatin1String(names[level]);
}

String EmbeddedRelationName(TEmbeddedRelation relation) {
  // Same rule as above, for the order of TEmbeddedRelation.
  static const char* const names[] = {"Data", "Source", "Alternative", "Supplement", "Unspecified"};
  return QLatin1String(names[relation]);
}

// ---- the document's links

int TrptPDFDocument::ExportedIndex(int page) const {
  // PageList holds page numbers counted from 1, while `page` counts from 0. With PageList {3, 5},
  // page 4 is looked up as 5 and gives index 1; page 0 is not listed and gives -1. An empty
  // PageList means that the index is the page itself.
  int index = page;
  if (!PageList.empty()) {
    const auto found = std::find(PageList.begin(), PageList.end(), page + 1);
    index = found == PageList.end() ? -1 : int(found - PageList.begin());
  }
  // Pages that were not written (beyond the last one exported) have no
  // page object to point at.
  return index >= 0 && index < PageCount() ? index : -1;
}

void TrptPDFDocument::AddAnnot(std::unique_ptr<TrptPDFAnnot> annot, const TrptPDFRect& rect) {
  // The offset recorded here is only a placeholder that makes the number usable in the page's
  // annotation list; WriteAnnotations replaces it through CorrectXRef. Without that the
  // cross-reference entry would point into the middle of other content.
  annot->Number = FPOH.UpdateXRef();
  FPageAnnots += ObjRef(annot->Number) + QStringLiteral("\r\n");
  annot->Rect = LinkNumberText(rect.Left) + QLatin1Char(' ') + LinkNumberText(rect.Bottom) +
                QLatin1Char(' ') + LinkNumberText(rect.Right) + QLatin1Char(' ') +
                LinkNumberText(rect.Top);
  FAnnots.push_back(std::move(annot));
}

void TrptPDFDocument::AddURILink(const String& text, const TrptPDFRect& rect) {
  auto annot = std::make_unique<TrptPDFAnnot>();
  annot->Hyperlink = PDFURIString(text, annot->URIBytes);
  AddAnnot(std::move(annot), rect);
}

void TrptPDFDocument::AddPageLink(int page, double top, const TrptPDFRect& rect) {
  auto annot = std::make_unique<TrptPDFAnnot>();
  annot->DestPage = page;
  annot->DestY = int(std::nearbyint(PointY(top)));
  AddAnnot(std::move(annot), rect);
}

void TrptPDFDocument::WriteAnnotations() {
  for (const auto& annot : FAnnots) {
    FPOH.CorrectXRef(annot->Number);
    Line(ObjHeader(annot->Number));
    Line(QStringLiteral("<<"));
    Line(QStringLiteral("/Type /Annot"));
    Line(QStringLiteral("/Subtype /Link"));
    // Flag 4 is the annotation's Print bit, which PDF/A requires to be set.
    if (IsPDFA()) Line(QStringLiteral("/F 4"));
    Line(QStringLiteral("/Rect [") + annot->Rect + QLatin1Char(']'));
    // PDFURIString returns at least a pair of delimiters, even for an empty text, so an empty
    // Hyperlink marks a page link reliably.
    if (!annot->Hyperlink.isEmpty()) {
      Line(QStringLiteral("/BS << /W 0 >>"));
      Line(QStringLiteral("/A <<"));
      if (FProtection)
        PutAnsiLn(*pdf, "/URI (" + FPOH.EncryptString(annot->URIBytes, annot->Number) + ")");
      else
        PutAnsiLn(*pdf, "/URI " + annot->Hyperlink);
      Line(QStringLiteral("/Type /Action"));
      Line(QStringLiteral("/S /URI"));
      Line(QStringLiteral(">>"));
    } else {
      // A page that was not exported leaves the link without a destination.
      Line(QStringLiteral("/Border [16 16 0]"));
      // The page is looked up only now because a link may point forward to a page that had not
      // been written when the link was added.
      const int dest = ExportedIndex(annot->DestPage);
      if (dest >= 0)
        Line(QStringLiteral("/Dest [") + ObjRef(FPagesRef[std::size_t(dest)]) +
             QStringLiteral(" /XYZ null ") + QString::number(annot->DestY) +
             QStringLiteral(" null]"));
    }
    Line(QStringLiteral(">>"));
    Line(QStringLiteral("endobj"));
  }
}

int TrptPDFDocument::WriteOutline() {
  if (!Outline || OutlineItems.empty()) return 0;
  TrptPDFOutlineNode root;
  // UpdateXRef numbers an object by the table's new size, so the root gets the present size plus
  // one. The number is predicted because the nodes need their parent's before anything is written.
  int counter = int(FPOH.XRef().size()) + 1;  // the root's number
  root.Number = counter;
  BuildOutlineTree(
      OutlineItems, root, [this](int page) { return ExportedIndex(page); }, counter);
  // When every item was left out, no number has been taken yet, and returning 0 leaves the file
  // without an outline object.
  if (root.CountTree < 1) return 0;
  const int o = FPOH.UpdateXRef();
  Line(ObjHeader(o));
  Line(QStringLiteral("<<"));
  Line(QStringLiteral("/Type /Outlines"));
  Line(QStringLiteral("/Count ") + QString::number(root.CountTree));
  Line(QStringLiteral("/First ") + ObjRef(root.First->Number));
  Line(QStringLiteral("/Last ") + ObjRef(root.Last->Number));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
  WriteOutlineNode(*root.First);
  return o;
}

// Writes a node, then its children, then its next sibling, which is the order in which
// BuildOutlineTree numbered them. The number from UpdateXRef therefore equals node->Number, and
// the references to nodes still to come are right. Changing either traversal alone would break the
// links.
void TrptPDFDocument::WriteOutlineNode(const TrptPDFOutlineNode& first) {
  for (const TrptPDFOutlineNode* node = &first; node; node = node->Next.get()) {
    const int n = FPOH.UpdateXRef();
    Line(ObjHeader(n));
    Line(QStringLiteral("<<"));
    PutAnsiLn(*pdf, "/Title " + FPOH.PDFTextString(node->Title, n));
    Line(QStringLiteral("/Parent ") + ObjRef(node->Parent->Number));
    if (node->Prev) Line(QStringLiteral("/Prev ") + ObjRef(node->Prev->Number));
    if (node->Next) Line(QStringLiteral("/Next ") + ObjRef(node->Next->Number));
    if (node->First) {
      Line(QStringLiteral("/First ") + ObjRef(node->First->Number));
      Line(QStringLiteral("/Last ") + ObjRef(node->Last->Number));
      Line(QStringLiteral("/Count ") + QString::number(node->Count));
    }
    // PDF measures upwards from the page's bottom, and 0.75 turns pixels into points: on a page
    // 842 points high, a Top of 100 gives 842 - 75 = 767. The zeros around it mean the left edge
    // and an unchanged zoom.
    const double height = FPageHeights[std::size_t(node->Dest)];
    Line(QStringLiteral("/Dest [") + ObjRef(FPagesRef[std::size_t(node->Dest)]) +
         QStringLiteral(" /XYZ 0 ") + QString::number(std::lround(height - node->Top * 0.75)) +
         QStringLiteral(" 0]"));
    Line(QStringLiteral(">>"));
    Line(QStringLiteral("endobj"));
    if (node->First) WriteOutlineNode(*node->First);
  }
}

// ---- attached files

void TrptPDFDocument::AddEmbeddedFile(const String& name, const String& description,
                                      rtl::TDateTime modDate, TEmbeddedRelation relation,
                                      const String& mime,
                                      std::unique_ptr<rtl::TStream> fileStream) {
  auto file = std::make_unique<TEmbeddedFile>();
  file->FName = name;
  file->FDescription = description;
  file->FModDate = modDate;
  file->FRelation = relation;
  file->FMIME = mime;
  file->FFileStream = std::move(fileStream);
  FEmbeddedFiles.push_back(std::move(file));
}

void TrptPDFDocument::AddEmbeddedXML(const String& name, const String& description,
                                     rtl::TDateTime modDate,
                                     std::unique_ptr<rtl::TStream> fileStream,
                                     TZUGFeRD_ConformanceLevel level) {
  // The name is escaped because it lands in an XML attribute. There is one description for the
  // document, so a further call replaces the one before, while both files stay attached.
  FZUGFeRDDescription =
      QStringLiteral(
          "<rdf:Description xmlns:zf=\"urn:ferd:pdfa:CrossIndustryDocument:invoice:1p0#\" "
          "rdf:about=\"\" zf:ConformanceLevel=\"%1\" zf:DocumentFileName=\"%2\" "
          "zf:DocumentType=\"INVOICE\" zf:Version=\"1.0\"/>")
          .arg(ZUGFeRDLevelName(level), XMLEscape(name));
  AddEmbeddedFile(name, description, modDate, erAlternative, QStringLiteral("text/xml"),
                  std::move(fileStream));
}

// Only PDF/A-3 lets a document carry files of any kind.
bool TrptPDFDocument::WritesEmbeddedFiles() const {
  return (PDFStandard == psPDFA_3a || PDFStandard == psPDFA_3b) &&
         std::any_of(FEmbeddedFiles.begin(), FEmbeddedFiles.end(),
                     [](const auto& f) { return bool(f->FFileStream); });
}

// Writes two objects: the stream with the file's bytes (q), and the file specification (r) that
// refers to it. FXRef keeps the second number, which the name tree and the file list use.
void TrptPDFDocument::WriteEmbeddedFile(TEmbeddedFile& file) {
  const int q = FPOH.UpdateXRef();
  Line(ObjHeader(q));
  const rtl::TDateTime modDate = file.FModDate != 0 ? file.FModDate : FCreationDateTime;
  Line(QStringLiteral("<< /Params << /ModDate (D:") +
       rtl::FormatDateTime(QStringLiteral("yyyymmddhhnnss"), modDate) + QStringLiteral(") /Size ") +
       QString::number(file.FFileStream->Size()));
  Line(QStringLiteral(" >>"));
  // A slash would start a new PDF name, so it is written as #2f: "text/xml" becomes /text#2fxml.
  // The replacement works on a copy and leaves FMIME unchanged.
  Line(QStringLiteral("/Subtype /") + String(file.FMIME).replace(QLatin1Char('/'), "#2f"));
  Line(QStringLiteral("/Type /EmbeddedFile"));
  file.FFileStream->Seek(0, rtl::soFromBeginning);
  // The dictionary was opened above together with /Params, so this call adds only the length and
  // filter and closes it.
  FPOH.WriteStreamObject(*pdf, *file.FFileStream, true, false, FProtection, Compressed, q);
  // The empty stream pointer marks the file as written; WriteEmbeddedFiles and WritesEmbeddedFiles
  // both test it.
  file.FFileStream.reset();

  file.FXRef = FPOH.UpdateXRef();
  const int r = file.FXRef;
  Line(ObjHeader(r));
  Line(QStringLiteral("<< /AFRelationship /") + EmbeddedRelationName(file.FRelation));
  PutAnsiLn(*pdf, "/Desc " + FPOH.PDFTextString(file.FDescription, r));
  Line(QStringLiteral("/EF << /F ") + ObjRef(q) + QStringLiteral(" /UF ") + ObjRef(q) +
       QStringLiteral(" >>"));
  PutAnsiLn(*pdf, "/F (" + EscapeString(rtl::StringToAnsi(file.FName)) + ")");
  Line(QStringLiteral("/Type /Filespec"));
  Line(QStringLiteral("/UF <") + UTF16BEHexString(file.FName) + QLatin1Char('>'));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
}

void TrptPDFDocument::WriteEmbeddedFiles() {
  std::vector<TEmbeddedFile*> written;
  for (const auto& file : FEmbeddedFiles) {
    if (!file->FFileStream) continue;  // written by an earlier run
    WriteEmbeddedFile(*file);
    written.push_back(file.get());
  }
  // A name tree lists its names in order.
  std::vector<TEmbeddedFile*> byName = written;
  // Names are compared in the ANSI form in which the tree stores them, since a reader searches by
  // those bytes. Files with equal names keep the order in which they were added.
  std::stable_sort(byName.begin(), byName.end(), [](TEmbeddedFile* a, TEmbeddedFile* b) {
    return rtl::StringToAnsi(a->FName) < rtl::StringToAnsi(b->FName);
  });
  FAttachmentsNamesId = FPOH.UpdateXRef();
  Line(ObjHeader(FAttachmentsNamesId));
  rtl::RawByteString names = "<< /Names [";
  for (TEmbeddedFile* file : byName)
    names +=
        " (" + EscapeString(rtl::StringToAnsi(file->FName)) + ") " + ObjRef(file->FXRef).toLatin1();
  PutAnsiLn(*pdf, names);
  Line(QStringLiteral(" ] >>"));
  Line(QStringLiteral("endobj"));

  FAttachmentsListId = FPOH.UpdateXRef();
  Line(ObjHeader(FAttachmentsListId));
  String list = QStringLiteral("[ ");
  // Unlike the name tree, this array keeps the order in which the files were added.
  for (TEmbeddedFile* file : written) list += ObjRef(file->FXRef) + QLatin1Char(' ');
  Line(list);
  Line(QStringLiteral("]"));
  Line(QStringLiteral("endobj"));
}

}  // namespace rpt
