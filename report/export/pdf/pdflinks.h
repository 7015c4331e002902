// What refers across a PDF's pages besides their content: link annotations
// (to an address or to a place on a page), the bookmark tree made from the
// report's outline, and files attached to the document.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// One pending link: its object number is reserved while its page is built,
// the object itself is written at the end of the document.
struct TrptPDFAnnot {
  int Number = 0;
  String Rect;  // "left bottom right top" in points
  // The address as written: "(...)" or "<hex>"; empty for a page link.
  rtl::RawByteString Hyperlink;
  rtl::RawByteString URIBytes;  // the address's bytes (what encryption encrypts)
  int DestPage = 0;             // counted from 0
  int DestY = 0;                // points
};

// An address as a PDF string: literal when it is printable ASCII with
// balanced parentheses, else hexadecimal. Characters outside ASCII are
// written as the percent-escaped bytes of their UTF-8 form, so the address
// stays one that viewers open. `bytes` receives the string's content.
rtl::RawByteString PDFURIString(const String& text, rtl::RawByteString& bytes);

// One entry of the report's outline with its children.
struct TrptPDFOutlineItem {
  String Title;
  int Page = -1;  // counted from 0
  int Top = 0;    // pixels
  std::vector<TrptPDFOutlineItem> Children;
};

// A bookmark as written: a node owns its first child and its next sibling.
struct TrptPDFOutlineNode {
  TrptPDFOutlineNode();
  ~TrptPDFOutlineNode();
  TrptPDFOutlineNode(const TrptPDFOutlineNode&) = delete;
  TrptPDFOutlineNode& operator=(const TrptPDFOutlineNode&) = delete;

  int Number = 0;
  int Dest = -1;  // the exported page, counted from 0; -1 for none
  int Top = 0;
  int CountTree = 0;  // all descendants
  int Count = 0;      // direct children
  String Title;
  std::unique_ptr<TrptPDFOutlineNode> First;  // owned
  TrptPDFOutlineNode* Last = nullptr;
  std::unique_ptr<TrptPDFOutlineNode> Next;  // owned
  TrptPDFOutlineNode* Prev = nullptr;
  TrptPDFOutlineNode* Parent = nullptr;
};

// Builds the bookmark tree under `root`: an item whose page is not among
// the exported ones (`exportedIndex` answers -1) is left out with its
// subtree. Numbers count on from `counter` in the order the nodes are
// written (each node, its children, then its next sibling); `counter` is
// the last number taken.
void BuildOutlineTree(const std::vector<TrptPDFOutlineItem>& items, TrptPDFOutlineNode& root,
                      const std::function<int(int page)>& exportedIndex, int& counter);

enum TZUGFeRD_ConformanceLevel { clBASIC, clCOMFORT, clEXTENDED };
enum TEmbeddedRelation { erData, erSource, erAlternative, erSupplement, erUnspecified };
String ZUGFeRDLevelName(TZUGFeRD_ConformanceLevel level);
String EmbeddedRelationName(TEmbeddedRelation relation);

// A file attached to the document.
struct TEmbeddedFile {
  int FXRef = 0;  // the object number of its embedded-file entry
  String FName;
  TZUGFeRD_ConformanceLevel FZUGFeRD_ConformanceLevel = clBASIC;
  std::unique_ptr<rtl::TStream> FFileStream;  // released once written
  String FDescription;
  rtl::TDateTime FModDate = 0;
  TEmbeddedRelation FRelation = erAlternative;
  String FMIME = QStringLiteral("text/xml");
};

}  // namespace rpt
