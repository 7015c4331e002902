// The PDF/A levels and what they add to a document: the XMP metadata made
// from its template, and the sRGB colour profile of the output intent.
#pragma once

#include <QByteArray>
#include <map>

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

enum TPDFStandard { psNone, psPDFA_1a, psPDFA_1b, psPDFA_2a, psPDFA_2b, psPDFA_3a, psPDFA_3b };

// The display names of the standards ("None", "PDF/A-1a", ...).
String PDFStandardName(TPDFStandard standard);
bool IsPDFAStandard(TPDFStandard standard);
bool IsPDFA1Standard(TPDFStandard standard);
// The part (1 to 3; 0 for none) and the conformance letter ("A", "B";
// empty for none) the metadata declares.
int PDFAPart(TPDFStandard standard);
String PDFAConformance(TPDFStandard standard);

// The metadata template: one XMP packet whose lines end in CR LF, with the
// placeholders {Creator}, {CreatorTool}, {1} ... {10} and {PDFVersion}.
const QByteArray& rptXMPTemplate();

// The template with every placeholder replaced in one pass (a value that
// itself looks like a placeholder stays as it is). Values are text and are
// escaped for XML, except those named in `rawValues`, which are inserted as
// they stand. With `compressed` every CR LF goes, with the blanks after it.
QByteArray FillXMPTemplate(const QByteArray& xmpTemplate,
                           const std::map<QByteArray, String>& values,
                           const std::map<QByteArray, QByteArray>& rawValues, bool compressed);

// Text as XML character data or attribute value: &, <, >, " and ' as
// entities; characters XML does not allow are left out.
String XMLEscape(const String& text);

}  // namespace rpt
