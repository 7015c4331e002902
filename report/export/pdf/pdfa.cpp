/*
 * Derives the part and conformance letter of a PDF/A level from its enum value, and writes the
 * role map, metadata and output intent objects of a document. The XMP packet is built once as a
 * template with placeholders, then filled for each document from its own fields, with text values
 * escaped on the way in. The document methods write straight to the output and store the object
 * numbers in FStructId, FMetaFileId and FColorProfileId. WriteXMPMetadata also reads
 * FAttachmentsListId, so that number has to be set before it runs.
 */
#include "report/export/pdf/pdfa.h"

#include <QStringList>

#include "platform/rtl/streams.h"
#include "report/export/pdf/iccprofile.h"
#include "report/export/pdf/pdfdocument.h"

namespace rpt {

// The enum value is the index and is not range checked, so the names must stay in the order of
// TPDFStandard.
String PDFStandardName(TPDFStandard standard) {
  static const char* const names[] = {"None",     "PDF/A-1a", "PDF/A-1b", "PDF/A-2a",
                                      "PDF/A-2b", "PDF/A-3a", "PDF/A-3b"};
  return QLatin1String(names[standard]);
}

bool IsPDFAStandard(TPDFStandard standard) { return standard != psNone; }

bool IsPDFA1Standard(TPDFStandard standard) {
  return standard == psPDFA_1a || standard == psPDFA_1b;
}

// Relies on the enum listing the a level and then the b level of each part. psPDFA_2a is 3 and
// gives 4 / 2 = 2; psPDFA_2b is 4 and gives 5 / 2 = 2 by integer division; psNone gives 1 / 2 = 0.
// A new level inserted out of this pattern would shift the results.
int PDFAPart(TPDFStandard standard) { return (int(standard) + 1) / 2; }

String PDFAConformance(TPDFStandard standard) {
  // psNone is 0 and would pass for an even value, that is a b level, so it is handled before the
  // parity test.
  if (standard == psNone) return String();
  return int(standard) % 2 == 1 ? QStringLiteral("A") : QStringLiteral("B");
}

namespace {

// One declared property of a metadata extension schema.
struct SchemaProperty {
  // Either "internal" or "external" in the schemas declared below.
  const char* category;
  const char* description;
  const char* name;
  const char* valueType;
};

// Appends one list item describing a schema and its properties. The caller must have opened the
// surrounding bag and must close it after the last schema. The strings go in without escaping, so
// they have to be valid XML text already.
void AppendSchema(QStringList& lines, const char* schema, const char* uri, const char* prefix,
                  std::initializer_list<SchemaProperty> properties) {
  lines << QStringLiteral("     <rdf:li rdf:parseType=\"Resource\">")
        << QStringLiteral("      <pdfaSchema:schema>%1</pdfaSchema:schema>").arg(schema)
        << QStringLiteral("      <pdfaSchema:namespaceURI>%1</pdfaSchema:namespaceURI>").arg(uri)
        << QStringLiteral("      <pdfaSchema:prefix>%1</pdfaSchema:prefix>").arg(prefix)
        << QStringLiteral("      <pdfaSchema:property>") << QStringLiteral("       <rdf:Seq>");
  for (const SchemaProperty& p : properties)
    lines << QStringLiteral("        <rdf:li rdf:parseType=\"Resource\">")
          << QStringLiteral("         <pdfaProperty:category>%1</pdfaProperty:category>")
                 .arg(p.category)
          << QStringLiteral("         <pdfaProperty:description>%1</pdfaProperty:description>")
                 .arg(p.description)
          << QStringLiteral("         <pdfaProperty:name>%1</pdfaProperty:name>").arg(p.name)
          << QStringLiteral("         <pdfaProperty:valueType>%1</pdfaProperty:valueType>")
                 .arg(p.valueType)
          << QStringLiteral("        </rdf:li>");
  lines << QStringLiteral("       </rdf:Seq>") << QStringLiteral("      </pdfaSchema:property>")
        << QStringLiteral("     </rdf:li>");
}

// Collects the packet line by line; the placeholders in braces stay in the text for
// FillXMPTemplate. The same placeholder may stand in several places, as {3} does for the three
// dates.
QByteArray MakeXMPTemplate() {
  QStringList l;
  // The three escaped bytes are the UTF-8 form of U+FEFF. They need fromUtf8, because a UTF-16
  // literal would turn them into three separate characters; toUtf8 at the end writes the same
  // three bytes again.
  l << QString::fromUtf8("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>")
    << QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Korvi report library\">")
    << QStringLiteral(" <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">")
    << QStringLiteral(
           "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">")
    << QStringLiteral("   <dc:format>application/pdf</dc:format>")
    << QStringLiteral("   <dc:creator>") << QStringLiteral("    <rdf:Seq>")
    << QStringLiteral("     <rdf:li>{Creator}</rdf:li>") << QStringLiteral("    </rdf:Seq>")
    << QStringLiteral("   </dc:creator>") << QStringLiteral("   <dc:description>")
    << QStringLiteral("    <rdf:Alt>")
    << QStringLiteral("     <rdf:li xml:lang=\"x-default\">{1}</rdf:li>")
    << QStringLiteral("    </rdf:Alt>") << QStringLiteral("   </dc:description>")
    << QStringLiteral("   <dc:title>") << QStringLiteral("    <rdf:Alt>")
    << QStringLiteral("     <rdf:li xml:lang=\"x-default\">{2}</rdf:li>")
    << QStringLiteral("    </rdf:Alt>") << QStringLiteral("   </dc:title>")
    << QStringLiteral("  </rdf:Description>")
    << QStringLiteral(
           "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">")
    << QStringLiteral("   <xmp:CreatorTool>{CreatorTool}</xmp:CreatorTool>")
    << QStringLiteral("   <xmp:CreateDate>{3}</xmp:CreateDate>")
    << QStringLiteral("   <xmp:ModifyDate>{3}</xmp:ModifyDate>")
    << QStringLiteral("   <xmp:MetadataDate>{3}</xmp:MetadataDate>")
    << QStringLiteral("  </rdf:Description>")
    << QStringLiteral(
           "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">")
    << QStringLiteral("   <pdf:Keywords>{4}</pdf:Keywords>")
    << QStringLiteral("   <pdf:Producer>{5}</pdf:Producer>")
    << QStringLiteral("   <pdf:PDFVersion>{PDFVersion}</pdf:PDFVersion>")
    << QStringLiteral("  </rdf:Description>")
    << QStringLiteral(
           "  <rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\">")
    << QStringLiteral("   <xmpMM:DocumentID>uuid:{6}</xmpMM:DocumentID>")
    << QStringLiteral("   <xmpMM:InstanceID>uuid:{7}</xmpMM:InstanceID>")
    << QStringLiteral("  </rdf:Description>")
    << QStringLiteral(
           "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">")
    << QStringLiteral("   <pdfaid:part>{8}</pdfaid:part>")
    << QStringLiteral("   <pdfaid:conformance>{9}</pdfaid:conformance>")
    << QStringLiteral("  </rdf:Description>") << QStringLiteral("  <rdf:Description rdf:about=\"\"")
    << QStringLiteral("    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"")
    << QStringLiteral("    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"")
    << QStringLiteral("    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">")
    << QStringLiteral("   <pdfaExtension:schemas>") << QStringLiteral("    <rdf:Bag>");
  // PDF/A wants properties outside its predefined schemas to be described inside the packet
  // itself, which is what these entries do. A custom property added to the metadata needs a
  // matching entry here.
  AppendSchema(l, "Adobe PDF Schema", "http://ns.adobe.com/pdf/1.3/", "pdf",
               {{"internal",
                 "A name object indicating whether the document has been modified to include "
                 "trapping information",
                 "Trapped", "Text"}});
  AppendSchema(l, "XMP Media Management Schema", "http://ns.adobe.com/xap/1.0/mm/", "xmpMM",
               {{"internal", "UUID based identifier for specific incarnation of a document",
                 "InstanceID", "URI"}});
  AppendSchema(l, "PDF/A ID Schema", "http://www.aiim.org/pdfa/ns/id/", "pdfaid",
               {{"internal", "Part of PDF/A standard", "part", "Integer"},
                {"internal", "Amendment of PDF/A standard", "amd", "Text"},
                {"internal", "Conformance level of PDF/A standard", "conformance", "Text"}});
  // This schema is declared in every packet, whether or not the document fills {10} with a
  // description.
  AppendSchema(
      l, "ZUGFeRD PDFA Extension Schema", "urn:ferd:pdfa:CrossIndustryDocument:invoice:1p0#", "zf",
      {{"external", "name of the embedded XML invoice file", "DocumentFileName", "Text"},
       {"external", "INVOICE", "DocumentType", "Text"},
       {"external", "The actual version of the ZUGFeRD data", "Version", "Text"},
       {"external", "The conformance level of the ZUGFeRD data", "ConformanceLevel", "Text"}});
  l << QStringLiteral("    </rdf:Bag>") << QStringLiteral("   </pdfaExtension:schemas>")
    << QStringLiteral("  </rdf:Description>") << QStringLiteral("{10}")
    << QStringLiteral(" </rdf:RDF>") << QStringLiteral("</x:xmpmeta>")
    << QStringLiteral("<?xpacket end=\"w\"?>");
  // The join puts CR LF between lines but none after the last one; WriteXMPMetadata adds that
  // itself.
  return l.join(QStringLiteral("\r\n")).toUtf8();
}

// Rejects control characters other than tab, LF and CR, the surrogate range, and U+FFFE and
// U+FFFF.
bool XMLAllowed(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

// Built on the first call and shared from then on; the reference stays valid until the program
// ends.
const QByteArray& rptXMPTemplate() {
  static const QByteArray text = MakeXMPTemplate();
  return text;
}

String XMLEscape(const String& text) {
  String out;
  out.reserve(text.size());
  // Works on whole code points. Taken one UTF-16 unit at a time, a character above U+FFFF would
  // appear as two surrogates, and XMLAllowed would drop both.
  for (char32_t c : text.toUcs4()) {
    switch (c) {
      case '&':
        out += QStringLiteral("&amp;");
        break;
      case '<':
        out += QStringLiteral("&lt;");
        break;
      case '>':
        out += QStringLiteral("&gt;");
        break;
      case '"':
        out += QStringLiteral("&quot;");
        break;
      case '\'':
        out += QStringLiteral("&apos;");
        break;
      default:
        if (XMLAllowed(c)) out += QString::fromUcs4(&c, 1);
    }
  }
  return out;
}

QByteArray FillXMPTemplate(const QByteArray& xmpTemplate,
                           const std::map<QByteArray, String>& values,
                           const std::map<QByteArray, QByteArray>& rawValues, bool compressed) {
  // The template is shared between documents, so the work is done on a copy.
  QByteArray text = xmpTemplate;
  if (compressed) {
    QByteArray packed;
    packed.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
      if (text.at(i) == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
        i += 2;
        while (i < text.size() && text.at(i) == ' ') ++i;
        continue;
      }
      packed.append(text.at(i++));
    }
    // The line breaks go before any value is inserted, so a CR LF inside a value is kept.
    text = packed;
  }
  QByteArray out;
  out.reserve(text.size() + 256);
  // Inserted values go to the output and are never scanned again, which is what makes this a
  // single pass. A name present in both maps takes the escaped value, as that map is searched
  // first.
  for (qsizetype i = 0; i < text.size();) {
    if (text.at(i) == '{') {
      const qsizetype close = text.indexOf('}', i);
      if (close > i) {
        const QByteArray name = text.mid(i + 1, close - i - 1);
        if (auto v = values.find(name); v != values.end()) {
          out.append(XMLEscape(v->second).toUtf8());
          i = close + 1;
          continue;
        }
        if (auto r = rawValues.find(name); r != rawValues.end()) {
          out.append(r->second);
          i = close + 1;
          continue;
        }
      }
    }
    // A brace that opens no known placeholder is copied as one character and the scan resumes
    // right after it. In "{{Creator}" the first brace yields the unknown name "{Creator" and is
    // copied, then the second one matches.
    out.append(text.at(i++));
  }
  return out;
}

// ---- the document's PDF/A objects

void TrptPDFDocument::WriteStructTreeRoot() {
  // The role map comes first because the structure root refers to it by number. Here, as in the
  // methods below, the number is taken from UpdateXRef directly before the object's header is
  // written; keep the two steps together.
  const int m = FPOH.UpdateXRef();
  Line(ObjHeader(m));
  Line(QStringLiteral("<<"));
  // Each pair maps a structure type used by documents to the standard PDF type it should be
  // treated as.
  static const char* const roles[][2] = {
      {"Footnote", "Note"},    {"Endnote", "Note"},    {"Textbox", "Sect"},
      {"Header", "Sect"},      {"Footer", "Sect"},     {"InlineShape", "Sect"},
      {"Annotation", "Sect"},  {"Artifact", "Sect"},   {"Workbook", "Document"},
      {"Worksheet", "Part"},   {"Macrosheet", "Part"}, {"Chartsheet", "Part"},
      {"Dialogsheet", "Part"}, {"Slide", "Part"},      {"Chart", "Sect"},
      {"Diagram", "Figure"}};
  for (const auto& role : roles)
    Line(QStringLiteral("/%1 /%2").arg(QLatin1String(role[0]), QLatin1String(role[1])));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));

  FStructId = FPOH.UpdateXRef();
  Line(ObjHeader(FStructId));
  Line(QStringLiteral("<<"));
  Line(QStringLiteral("/Type /StructTreeRoot"));
  Line(QStringLiteral("/RoleMap ") + ObjRef(m));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
}

void TrptPDFDocument::WriteXMPMetadata() {
  // Keys are the placeholder names without braces. XMPDate is called once, so the creation,
  // modification and metadata dates agree, and both identifiers come from the same FFileID.
  const std::map<QByteArray, String> values = {
      // The creator list agrees with the information's Author at every level.
      {"Creator", Author},
      {"CreatorTool", Creator},
      {"1", Subject},
      {"2", Title},
      {"3", XMPDate()},
      {"4", Keywords},
      {"5", Producer},
      {"PDFVersion", PDFVersionText(PDFVersion)},
      {"6", QString::fromLatin1(FFileID)},
      {"7", QString::fromLatin1(FFileID)},
      {"8", QString::number(PDFAPart(PDFStandard))},
      {"9", PDFAConformance(PDFStandard)},
  };
  // The description for {10} is already markup, so it is passed as a raw value; escaping would
  // turn its tags into plain text. With no attachments list the placeholder is replaced by
  // nothing.
  const QByteArray xmp =
      FillXMPTemplate(rptXMPTemplate(), values,
                      {{"10", FAttachmentsListId ? FZUGFeRDDescription.toUtf8() : QByteArray()}},
                      Compressed) +
      "\r\n";
  FMetaFileId = FPOH.UpdateXRef();
  Line(ObjHeader(FMetaFileId));
  // The dictionary is left open and no endobj line is written here, so the stream call must follow
  // directly.
  Line(QStringLiteral("<< /Type /Metadata /Subtype /XML "));
  rtl::TMemoryStream data;
  data.Write(xmp.constData(), xmp.size());
  // Compressed is not passed on to the stream, unlike for the colour profile below; here it only
  // affects how the text is packed.
  FPOH.WriteStreamObject(*pdf, data, true, false, FProtection, false, FMetaFileId);
}

void TrptPDFDocument::WriteOutputIntent() {
  const int p = FPOH.UpdateXRef();
  Line(ObjHeader(p));
  Line(QStringLiteral("<<"));
  // Three colour components, matching the RGB profile written into this stream.
  Line(QStringLiteral("/N 3"));
  const QByteArray& profile = rptSRGBProfile();
  rtl::TMemoryStream data;
  data.Write(profile.constData(), profile.size());
  FPOH.WriteStreamObject(*pdf, data, true, false, FProtection, Compressed, p);

  // FColorProfileId holds the number of the output intent, not of the profile stream. The profile
  // is written first so that its number p is known for the DestOutputProfile entry.
  FColorProfileId = FPOH.UpdateXRef();
  Line(ObjHeader(FColorProfileId));
  for (const char* l :
       {"<<", "/Type /OutputIntent", "/S /GTS_PDFA1", "/OutputCondition (sRGB IEC61966-2.1)",
        "/OutputConditionIdentifier (sRGB IEC61966-2.1)", "/Info (sRGB IEC61966-2.1)"})
    Line(QLatin1String(l));
  Line(QStringLiteral("/DestOutputProfile ") + ObjRef(p));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
}

}  // namespace rpt
