/*
 * Writes a PDF file forward into a stream while keeping the number and offset of each object for
 * the closing table. Start opens the run, StartPage and FinishPage bracket each page, and Finish
 * writes what the pages share; Abandon ends a run that failed. Drawing gathers in FOutStream, and
 * in a compressed document large content moves on into the deflater FContent, with one mark that
 * can undo the latest part. FPOH hands out object numbers and holds the fonts, so pages can refer
 * to objects written later. Text is split by font, shaped, measured and then written as operators.
 */
#include "report/export/pdf/pdfdocument.h"

#include <QDateTime>
#include <QUuid>
#include <algorithm>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdffont.h"
#include "report/export/pdf/pdfops.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/export/pdf/streamdeflater.h"
#include "report/model/utils.h"

namespace rpt {

const char16_t* const kPDFFallbackFace = u"DejaVu Sans";

namespace {

// Points per inch over millimetres per inch: 72 / 25.4.
constexpr double kPointsPerMillimetre = 2.8346456692913384;

// Two decimals, as the font sizes and the page sizes are written; "-0.00"
// is written "0.00".
String Text2(double value) {
  // A double can have 309 digits before the point; with sign, point and two decimals that still
  // fits.
  char buffer[400];
  return String::fromLatin1(buffer, FormatFixed(buffer, value, 2, false));
}

}  // namespace

String PDFVersionText(TPDFVersion version) {
  // Indexed by the enum value, so the order must follow TPDFVersion: pv14 is 0 and gives "1.4".
  static const char* const texts[] = {"1.4", "1.5", "1.6", "1.7"};
  return QLatin1String(texts[version]);
}

// Defined here because the header only declares the encryption and deflater classes, and their
// unique_ptr members need the complete types.
TrptPDFDocument::TrptPDFDocument() = default;
TrptPDFDocument::~TrptPDFDocument() = default;

// Needs a run in progress: pdf is null before Start and after Finish or Abandon.
void TrptPDFDocument::Line(const String& text) { PutLn(*pdf, text); }

// Runs at the start and at either end of a run. FEmbeddedFiles is left alone, since attached files
// wait for a run that writes them. The remap memo holds a bare font pointer and so must not
// outlive the run's fonts.
void TrptPDFDocument::ClearDocument() {
  FPOH.Clear();
  FPOH.ClearUsedXObjects();
  FPOH.ClearXObject();
  FPagesRef.clear();
  FPageHeights.clear();
  FPageAnnots.clear();
  FAnnots.clear();
  FOutStream.reset();
  FLastRemap = RemapMemo();
}

void TrptPDFDocument::Start(rtl::TStream& stream) {
  // A page is written as hundreds of short lines: they reach the stream
  // (a file, as a rule) in blocks.
  FBuffer = std::make_unique<rtl::TWriteBuffer>(stream);
  pdf = FBuffer.get();
  // One password is enough to turn encryption on, but a PDF/A standard rules it out whatever the
  // passwords say.
  FProtection = Protectable && !IsPDFA() && (!OwnerPassword.isEmpty() || !UserPassword.isEmpty());
  // Every font is written as glyph numbers in the identity encoding: a
  // reader without the very font file the text was shaped with would draw
  // other glyphs for those numbers, so the programs are always embedded,
  // whatever EmbeddedFonts and EmbedFontsIfProtected say.
  FEmbedFonts = true;
  FPOH.FProtection = FProtection;
  FPOH.FpdfStream = pdf;
  FPOH.FQuality = Quality;
  ClearDocument();

  // A fresh random identifier for each run. It must exist before Prepare, which takes it as input,
  // and the trailer writes the same value, which a reader needs to check the passwords.
  FFileID = MD5HexOfString(QUuid::createUuid().toString(QUuid::WithBraces).toLatin1());
  FEncryption.reset();
  if (FProtection) {
    FEncryption = std::make_unique<TrptPDFEncryption>();
    FEncryption->Prepare(OwnerPassword, UserPassword, ProtectionFlags, FFileID);
    FPOH.FEncKey = FEncryption->FEncKey();
  }
  FPOH.FEmbedded = FEmbedFonts;

  Line(QStringLiteral("%PDF-") + PDFVersionText(PDFVersion));
  // Bytes above 127 in a comment near the top tell transfer tools that the file is binary.
  PutAnsiLn(*pdf, "%\xE2\xE3\xCF\xD3");
  // Has to be the first number taken in the run: pages name object 1 as their parent, and
  // WritePageTree writes it under that number.
  FPOH.UpdateXRef();  // the page tree, written at the end
  FRunning = true;
}

void TrptPDFDocument::StartPage(const TrptPDFPageSetup& page, int index) {
  if (!FRunning) throw rtl::Exception(QStringLiteral("The PDF document has not been started"));
  FPOH.ClearUsedXObjects();
  // Pixels at 96 per inch become points at 72 per inch: the default 794 by 1123 gives 595.5 by
  // 842.25.
  FWidth = page.Width * 0.75;
  FHeight = page.Height * 0.75;
  FMarginLeft = page.LeftMargin * 0.05;
  FMarginTop = page.TopMargin * 0.05;
  FOutStream = std::make_unique<rtl::TMemoryStream>();
  // The deflater is created once and reset for each page, so its memory is reused.
  if (!FContent) FContent = std::make_unique<TrptPieceDeflater>();
  FContent->Reset();
  FMarked = FMarkPassedOn = false;
  FLastRemap = RemapMemo();

  double left = page.LeftMargin, right = page.RightMargin;
  // Indexes count from 0, so the second, fourth and later even pages swap their side margins.
  if (page.MirrorMargins && index % 2 == 1) std::swap(left, right);
  FPageRect.Left = left * kPointsPerMillimetre + 0.5;
  // PDF heights grow upwards, so Top is the larger number: on a page 842.25 points high, a 10 mm
  // top margin gives about 813.90.
  FPageRect.Top = FHeight - page.TopMargin * kPointsPerMillimetre;
  FPageRect.Right = FWidth - right * kPointsPerMillimetre + 0.5;
  FPageRect.Bottom = page.BottomMargin * kPointsPerMillimetre;
}

// Both plain pointers lead into FBuffer, so they are cleared before it is destroyed.
void TrptPDFDocument::Abandon() {
  ClearDocument();
  FRunning = false;
  pdf = nullptr;
  FPOH.FpdfStream = nullptr;
  FBuffer.reset();
}

void TrptPDFDocument::FlushOutput() {
  if (FBuffer) FBuffer->Flush();
}

void TrptPDFDocument::PassOnContent() {
  // Large enough for the deflating to find its repeats, small beside a page.
  constexpr qint64 kPassOnBytes = qint64(1) << 20;
  // Without compression the content stays whole in FOutStream, from where FinishPage writes it in
  // one piece.
  if (!Compressed || !FOutStream || FOutStream->Size() < kPassOnBytes) return;
  const char* data = FOutStream->Memory();
  qsizetype size = qsizetype(FOutStream->Size());
  // With a mark at 300,000 in 1,100,000 bytes, the first 300,000 go in, the deflater sets its
  // mark, and the other 800,000 follow. On later calls the mark is already there and the content
  // goes in undivided.
  if (FMarked && !FMarkPassedOn) {
    // What lies before the mark goes first; the deflater keeps the mark.
    FContent->Add(data, qsizetype(FMarkSize));
    FContent->Mark();
    FMarkPassedOn = true;
    data += FMarkSize;
    size -= qsizetype(FMarkSize);
  }
  FContent->Add(data, size);
  // Size and position both go back to 0, so the next write starts at the beginning of the emptied
  // stream.
  FOutStream->SetSize(0);
  FOutStream->SetPosition(0);
}

namespace {

// Writes go to the document's page content, which passes them on as it
// grows.
class TPassingOutStream : public rtl::TStream {
 public:
  explicit TPassingOutStream(TrptPDFDocument& doc) : FDoc(doc) {}
  rtl::Int64 Read(void*, rtl::Int64) override { return 0; }
  rtl::Int64 Write(const void* buffer, rtl::Int64 count) override {
    // The count is kept before passing on, which may empty the stream just written to.
    const rtl::Int64 written = FDoc.OutStream().Write(buffer, count);
    FDoc.PassOnContent();
    return written;
  }
  // Offsets refer to the content still held in OutStream; what has been passed on can't be
  // reached.
  rtl::Int64 Seek(rtl::Int64 offset, int origin) override {
    return FDoc.OutStream().Seek(offset, origin);
  }

 private:
  TrptPDFDocument& FDoc;
};

}  // namespace

// One object serves all pages, because it asks the document for the current OutStream at each
// write and not once at creation.
rtl::TStream& TrptPDFDocument::PassingOutStream() {
  if (!FPassingOutStream) FPassingOutStream = std::make_unique<TPassingOutStream>(*this);
  return *FPassingOutStream;
}

// An earlier mark is dropped first, in the deflater too, so that there is one mark at most.
void TrptPDFDocument::MarkContent() {
  KeepContent();
  FMarked = true;
  FMarkSize = FOutStream ? FOutStream->Size() : 0;
}

void TrptPDFDocument::TakeBackContent() {
  if (!FMarked || !FOutStream) return;
  // Once the mark has been passed on, everything left in FOutStream was written after it and goes
  // entirely. Otherwise the stream is cut back: marked at 500 bytes and grown to 800, it returns
  // to 500.
  if (FMarkPassedOn) {
    FContent->BackToMark();
    FOutStream->SetSize(0);
  } else {
    FOutStream->SetSize(FMarkSize);
  }
  FOutStream->SetPosition(FOutStream->Size());
  FMarked = FMarkPassedOn = false;
}

void TrptPDFDocument::KeepContent() {
  // The deflater holds a mark only after content was passed on; before that, clearing the flags is
  // enough.
  if (FMarkPassedOn) FContent->DropMark();
  FMarked = FMarkPassedOn = false;
}

void TrptPDFDocument::FinishPage() {
  if (!FRunning || !FOutStream)
    throw rtl::Exception(QStringLiteral("No PDF page has been started"));
  // The cross-reference table lists byte offsets, so a number is taken right before its object's
  // header is written.
  const int q = FPOH.UpdateXRef();
  Line(ObjHeader(q));
  if (Compressed) {
    // Adds the part not yet passed on; Finish then gives the deflated content of the whole page.
    // Releasing FOutStream next means a second FinishPage without StartPage raises.
    FContent->Add(FOutStream->Memory(), qsizetype(FOutStream->Size()));
    FOutStream.reset();
    FPOH.WriteStreamData(*pdf, FContent->Finish(), true, FProtection, q);
  } else {
    FOutStream->Seek(0, rtl::soFromBeginning);
    FPOH.WriteStreamObject(*pdf, *FOutStream, true, true, FProtection, false, q);
    FOutStream.reset();
  }

  // The page's resources need font numbers now, though the fonts are written in Finish. Saved
  // keeps a font used on several pages from taking a second number.
  for (int i = 0; i < FPOH.PageFontsCount(); ++i) {
    TrptPDFFont* font = FPOH.GetPageFonts(i);
    if (font->Saved) continue;
    font->Reference = FPOH.UpdateXRef();
    font->Saved = true;
  }

  const int p = FPOH.UpdateXRef();
  FPagesRef.push_back(p);
  FPageHeights.push_back(FHeight);
  Line(ObjHeader(p));
  Line(QStringLiteral("<<"));
  Line(QStringLiteral("/Type /Page"));
  Line(QStringLiteral("/Parent ") + ObjRef(1));
  // The default page gives [0 0 595.50 842.25 ].
  Line(QStringLiteral("/MediaBox [0 0 ") + Text2(FWidth) + QLatin1Char(' ') + Text2(FHeight) +
       QStringLiteral(" ]"));
  // Holds references alone; the annotations themselves are written in Finish. Cleared so that the
  // next page does not repeat them.
  if (!FPageAnnots.isEmpty()) {
    Put(*pdf, QStringLiteral("/Annots [") + FPageAnnots);
    Line(QStringLiteral("]"));
    FPageAnnots.clear();
  }
  if (Transparency)
    Line(QStringLiteral("/Group << /Type /Group /S /Transparency /CS /DeviceRGB >>"));
  Line(QStringLiteral("/Resources <<"));
  String fonts = QStringLiteral("/Font << ");
  // The index in the page font list forms the resource name, which must agree with the FFontName
  // that WriteText puts before Tf.
  for (int i = 0; i < FPOH.PageFontsCount(); ++i)
    fonts += QStringLiteral("/F") + QString::number(i) + QLatin1Char(' ') +
             ObjRef(FPOH.GetPageFonts(i)->Reference) + QLatin1Char(' ');
  Put(*pdf, fonts);
  Line(QStringLiteral(">>"));
  FPOH.OutUsedXObjects();
  Line(QStringLiteral("/ProcSet [/PDF /Text /ImageC ]"));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("/Contents ") + ObjRef(q));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
  FPOH.ClearXObject();
  // The caller's stream now ends with a complete page, which is what an abandoned run leaves
  // behind.
  FBuffer->Flush();
}

// Must follow the last page, when the run's fonts and the text they drew are all known.
void TrptPDFDocument::WriteFonts() {
  for (int i = 0; i < FPOH.FontsCount(); ++i)
    FPOH.GetFonts(i)->WriteFont(FPOH, FEmbedFonts, Compressed);
}

void TrptPDFDocument::WritePageTree() {
  // Start took number 1 long before this point; the table entry must now get the place where the
  // object really begins.
  FPOH.CorrectXRef(1);
  Line(ObjHeader(1));
  Line(QStringLiteral("<<"));
  Line(QStringLiteral("/Type /Pages"));
  String kids = QStringLiteral("/Kids [");
  for (int p : FPagesRef) kids += ObjRef(p) + QLatin1Char(' ');
  Line(kids + QLatin1Char(']'));
  Line(QStringLiteral("/Count ") + QString::number(FPagesRef.size()));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
}

int TrptPDFDocument::WriteInfo() {
  const int i = FPOH.UpdateXRef();
  Line(ObjHeader(i));
  Line(QStringLiteral("<<"));
  const std::pair<const char*, const String*> entries[] = {
      {"/Title ", &Title},       {"/Author ", &Author},   {"/Subject ", &Subject},
      {"/Keywords ", &Keywords}, {"/Creator ", &Creator}, {"/Producer ", &Producer}};
  // The object number goes along because PDF encryption derives a string's key from the number of
  // the object holding it.
  for (const auto& [key, value] : entries) PutAnsiLn(*pdf, key + FPOH.PDFTextString(*value, i));
  PutAnsiLn(*pdf, "/PDFVersion " + FPOH.PDFTextString(PDFVersionText(PDFVersion), i));
  const String time = InfoDate();
  // In a protected file the date has to be encrypted like other strings; otherwise the plain text
  // in parentheses will do.
  const rtl::RawByteString date =
      FProtection ? FPOH.PDFTextString(time, i) : "(" + time.toLatin1() + ")";
  PutAnsiLn(*pdf, "/CreationDate " + date);
  PutAnsiLn(*pdf, "/ModDate " + date);
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
  return i;
}

// Called only when FProtection is set, since FEncryption is null without it.
int TrptPDFDocument::WriteEncryption() {
  const int e = FPOH.UpdateXRef();
  Line(ObjHeader(e));
  for (const char* l : {"<<", "/Filter /Standard", "/V 2", "/R 3", "/Length 128"})
    Line(QLatin1String(l));
  Line(QStringLiteral("/P ") + QString::number(FEncryption->FEncBits()));
  // The values are raw bytes that may include parentheses or backslashes, hence the escaping. They
  // are not encrypted themselves: a reader needs them to work out the key.
  PutAnsiLn(*pdf, "/O (" + EscapeString(FEncryption->FOPass()) + ")");
  PutAnsiLn(*pdf, "/U (" + EscapeString(FEncryption->FUPass()) + ")");
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
  return e;
}

// Written after the objects it refers to, as it needs their numbers. An `outline` of 0 leaves out
// /Outlines.
int TrptPDFDocument::WriteCatalog(int outline) {
  const int r = FPOH.UpdateXRef();
  Line(ObjHeader(r));
  Line(QStringLiteral("<<"));
  Line(QStringLiteral("/Type /Catalog"));
  Line(QStringLiteral("/Version /") + PDFVersionText(PDFVersion));
  Line(QStringLiteral("/MarkInfo << /Marked true >>"));
  Line(QStringLiteral("/Pages ") + ObjRef(1));
  Line(QStringLiteral("/PageMode ") +
       (Outline ? QStringLiteral("/UseOutlines") : QStringLiteral("/UseNone")));
  if (outline) Line(QStringLiteral("/Outlines ") + ObjRef(outline));
  if (IsPDFA()) {
    Line(QStringLiteral("/Metadata ") + ObjRef(FMetaFileId));
    // Finish sets the identifiers to 0 at its start, so 0 here means that this run wrote no
    // attached files.
    if (FAttachmentsListId)
      Line(QStringLiteral("/AF ") + ObjRef(FAttachmentsListId) +
           QStringLiteral(" /Names << /EmbeddedFiles ") + ObjRef(FAttachmentsNamesId) +
           QStringLiteral(" >>"));
    Line(QStringLiteral("/OutputIntents [ ") + ObjRef(FColorProfileId) + QStringLiteral(" ]"));
    Line(QStringLiteral("/StructTreeRoot ") + ObjRef(FStructId));
  }
  Line(QStringLiteral("/ViewerPreferences <<"));
  if (!Title.isEmpty()) Line(QStringLiteral("/DisplayDocTitle true"));
  // PrintScaling works the other way round from its neighbours: false writes /None, true writes
  // nothing and leaves scaling to the viewer.
  const std::pair<bool, const char*> preferences[] = {
      {HideToolbar, "/HideToolbar true"},   {HideMenubar, "/HideMenubar true"},
      {HideWindowUI, "/HideWindowUI true"}, {FitWindow, "/FitWindow true"},
      {CenterWindow, "/CenterWindow true"}, {!PrintScaling, "/PrintScaling /None"}};
  for (const auto& [on, text] : preferences)
    if (on) Line(QLatin1String(text));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("endobj"));
  return r;
}

void TrptPDFDocument::WriteXRefAndTrailer(int root, int info, int encryption) {
  // Taken before the table's first line, because startxref must point at the word "xref".
  const rtl::Int64 startXRef = pdf->Position();
  const int n = int(FPOH.XRef().size());
  Line(QStringLiteral("xref"));
  // Object 0, the head of the free list, counts too: with 12 objects both this line and /Size say
  // 13.
  Line(QStringLiteral("0 ") + QString::number(n + 1));
  Line(QStringLiteral("0000000000 65535 f"));
  // The format fixes the length of an entry, so each offset must come with its ten digits, zeros
  // in front, as in the line for object 0.
  for (const String& offset : FPOH.XRef()) Line(offset + QStringLiteral(" 00000 n"));
  Line(QStringLiteral("trailer"));
  Line(QStringLiteral("<<"));
  Line(QStringLiteral("/Size ") + QString::number(n + 1));
  Line(QStringLiteral("/Root ") + ObjRef(root));
  Line(QStringLiteral("/Info ") + ObjRef(info));
  PutAnsiLn(*pdf, "/ID [<" + FFileID + "><" + FFileID + ">]");
  if (encryption) Line(QStringLiteral("/Encrypt ") + ObjRef(encryption));
  Line(QStringLiteral(">>"));
  Line(QStringLiteral("startxref"));
  Line(QString::number(startXRef));
  Line(QStringLiteral("%%EOF"));
}

// The creation time in UTC, as both the information and the metadata give it.
String TrptPDFDocument::InfoDate() const {
  // In these formats mm is the month and nn the minutes.
  return QStringLiteral("D:") +
         rtl::FormatDateTime(QStringLiteral("yyyymmddhhnnss"), FCreationDateTime) +
         QStringLiteral("-00'00'");
}

// Built from the same FCreationDateTime as InfoDate, so the metadata and the document information
// agree, as PDF/A demands.
String TrptPDFDocument::XMPDate() const {
  return rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), FCreationDateTime) + QLatin1Char('T') +
         rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), FCreationDateTime) +
         QStringLiteral("+00:00");
}

// Each step may take new numbers, so the table comes last. If a step raises, FRunning stays true
// and Abandon must end the run.
void TrptPDFDocument::Finish() {
  if (!FRunning) throw rtl::Exception(QStringLiteral("The PDF document has not been started"));
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  // Rebuilt from its date and time without the UTC mark, so that the conversion receives the UTC
  // clock reading as it stands.
  FCreationDateTime = rtl::QDateTimeToDateTime(QDateTime(utc.date(), utc.time()));
  // Numbers left from an earlier run would otherwise reach this catalog.
  FMetaFileId = FStructId = FColorProfileId = FAttachmentsNamesId = FAttachmentsListId = 0;
  WriteFonts();
  WritePageTree();
  if (IsPDFA()) {
    if (WritesEmbeddedFiles()) WriteEmbeddedFiles();
    WriteStructTreeRoot();
    WriteXMPMetadata();
    WriteOutputIntent();
  }
  const int info = WriteInfo();
  const int encryption = FProtection ? WriteEncryption() : 0;
  const int outline = WriteOutline();
  WriteAnnotations();
  const int root = WriteCatalog(outline);
  WriteXRefAndTrailer(root, info, encryption);
  // The buffer has to be emptied into the caller's stream before it is released below.
  FBuffer->Flush();
  ClearDocument();
  FRunning = false;
  pdf = nullptr;
  FPOH.FpdfStream = nullptr;
  FBuffer.reset();
}

// Sets name, size and colour on an object shared by the whole page, so a caller needs to ask again
// after another font call before it relies on them.
TrptPDFFont* TrptPDFDocument::PageFont(const gfx::TFont& font) {
  const int i = FPOH.GetObjFontNumber(font);
  TrptPDFFont* pageFont = FPOH.GetPageFonts(i);
  pageFont->FFontName = FPOH.GetFonts(i)->Name;
  pageFont->FSize = PDFFontSize(font.Size());
  pageFont->FColor = font.Color() == gfx::clNone ? gfx::clBlack : font.Color();
  return pageFont;
}

// Returns one reused object: the reference describes the given font's size, style and colour only
// until the next call.
const gfx::TFont& TrptPDFDocument::FallbackOf(const gfx::TFont& font) {
  if (!FFallbackFont) FFallbackFont = std::make_unique<gfx::TFont>();
  FFallbackFont->Assign(const_cast<gfx::TFont*>(&font));
  FFallbackFont->SetName(QString::fromUtf16(kPDFFallbackFace));
  return *FFallbackFont;
}

// Pieces of the text, each in the font or the fallback face: a character
// goes to the fallback face when the font lacks it and the face has it;
// blanks, controls and combining marks stay with the piece before them.
std::vector<TrptPDFDocument::Segment> TrptPDFDocument::Segments(const gfx::TFont& font,
                                                                const String& text, bool rtl) {
  std::vector<Segment> segments;
  // Right-to-left text is kept whole in its own font, and the fallback face has no further face to
  // fall back to.
  const bool canFallBack = !rtl && font.Name() != QStringView(kPDFFallbackFace);
  TrptPDFFont* primary = PageFont(font);
  if (text.isEmpty()) return segments;
  // Nearly every text is all in its font: one piece, found without the
  // character classes the pieces need.
  bool whole = true;
  if (canFallBack)
    for (const QChar c : text) {
      const char16_t unit = c.unicode();
      // Half of a surrogate pair says nothing about its character, so such text goes to the full
      // loop below, which reads whole code points.
      if (QChar::isSurrogate(unit) ||
          (!primary->HasGlyph(unit) && !QChar::isSpace(unit) &&
           QChar::category(unit) != QChar::Other_Control && !QChar::isMark(unit))) {
        whole = false;
        break;
      }
    }
  if (whole) {
    segments.push_back({text, false});
    return segments;
  }
  TrptPDFFont* fallback = nullptr;
  int start = 0;  // of the last segment in the text
  for (int i = 0; i < text.size();) {
    const char32_t cp = CodePointAt(text, i);
    const int units = cp > 0xFFFF ? 2 : 1;
    bool useFallback = false;
    const bool attached =
        QChar::isSpace(cp) || QChar::category(cp) == QChar::Other_Control || QChar::isMark(cp);
    if (canFallBack && !attached && !primary->HasGlyph(cp)) {
      // Fetched at the first missing glyph, so a page does not list the fallback face without
      // need.
      if (!fallback) fallback = PageFont(FallbackOf(font));
      useFallback = fallback->HasGlyph(cp);
    }
    // At the very start there is no piece to join, so a leading blank goes to the font itself.
    if (attached && !segments.empty()) useFallback = segments.back().fallback;
    // A change of face closes the open piece. If only the fallback face has the arrow, "a→ b"
    // becomes "a", "→ " and "b": the blank stays with the arrow.
    if (segments.empty() || segments.back().fallback != useFallback) {
      if (!segments.empty()) segments.back().text = text.mid(start, i - start);
      segments.push_back({String(), useFallback});
      start = i;
    }
    i += units;
  }
  if (segments.size() == 1)
    segments.back().text = text;
  else if (!segments.empty())
    segments.back().text = text.mid(start);
  return segments;
}

// The returned reference points into the memo, so it holds only until a call with another font,
// direction or text.
const TRemapedString& TrptPDFDocument::Remapped(TrptPDFFont* font, const String& text, bool rtl) {
  if (FLastRemap.font != font || FLastRemap.rtl != rtl || FLastRemap.text != text) {
    FLastRemap = RemapMemo{font, text, rtl, TRemapedString()};
    font->SoftRemapString(text, rtl, FLastRemap.glyphs);
  }
  return FLastRemap.glyphs;
}

double TrptPDFDocument::TextWidth(const gfx::TFont& font, const String& text, bool rtl) {
  double width = 0;
  for (const Segment& segment : Segments(font, text, rtl)) {
    TrptPDFFont* pageFont = PageFont(segment.fallback ? FallbackOf(font) : font);
    // Glyph widths are in thousandths of the font size: 2500 at size 12 is 30 points.
    width += pageFont->FSize * Remapped(pageFont, segment.text, rtl).Width / 1000;
  }
  return width;
}

double TrptPDFDocument::WriteText(const gfx::TFont& font, double x, double y, const String& text,
                                  bool rtl, double justifyWidth) {
  TrptPDFOps ops;
  const double written = WriteText(ops, font, x, y, text, rtl, justifyWidth);
  ops.WriteTo(*FOutStream);
  return written;
}

double TrptPDFDocument::WriteText(TrptPDFOps& ops, const gfx::TFont& font, double x, double y,
                                  const String& text, bool rtl, double justifyWidth) {
  const std::vector<Segment> segments = Segments(font, text, rtl);
  // Taken from the requested font, so pieces in the fallback face get the same simulated style.
  const String bold = BoldSimulation(font);
  const String italic = ItalicSimulation(font);
  double position = x;
  for (const Segment& segment : segments) {
    const gfx::TFont& segmentFont = segment.fallback ? FallbackOf(font) : font;
    TrptPDFFont* pageFont = PageFont(segmentFont);
    const TRemapedString& rs = Remapped(pageFont, segment.text, rtl);
    const double size = pageFont->FSize;
    double width = size * rs.Width / 1000;
    ops.Add("BT\r\n").AddBytes(pageFont->FFontName).Add(' ').Fixed2(size).Add(" Tf\r\n");
    // Clears a dash pattern left by earlier drawing, which would break up the strokes of outlined
    // glyphs.
    ops.Add("[] 0 d\r\n").Color(pageFont->FColor).Add(" rg\r\n");
    ops.Point(position, y).Add(" Td\r\n");
    // Tm replaces the position set by Td, so the point is given again along with the slant.
    if (!italic.isEmpty()) ops.Add(italic).Add(' ').Point(position, y).Add(" Tm\r\n");
    if (!bold.isEmpty()) ops.Add(bold).EndLine();
    // A reader advances each glyph by its width in the font; the shaper
    // placed it closer to or farther from the next (kerning): the text array
    // moves the glyphs to where the width above was measured.
    const std::vector<int> drawn = pageFont->DrawnWidths(rs.Data);
    std::vector<double> placed;
    placed.reserve(rs.Advances.size());
    // A negative advance counts as 0, so no glyph is placed before the one preceding it.
    for (int advance : rs.Advances) placed.push_back(std::max(advance, 0));
    // Stretching needs a text in one piece with at least one blank; otherwise the line keeps its
    // natural width, and the returned value shows it.
    if (justifyWidth > 0 && segments.size() == 1 && rs.SpacesCount > 0) {
      const double adjustment = pageFont->SpaceAdjustment(rs, justifyWidth, size);
      ops.Add("[<");
      AppendHexWithSpacing(ops, segment.text, rs.Data, adjustment, drawn, placed);
      ops.Add(">] TJ\r\n");
      width = justifyWidth;
    } else {
      // Cleared, not recreated, so the memory of earlier lines is reused.
      FGlyphs.Clear();
      AppendHexWithSpacing(FGlyphs, String(), rs.Data, 0, drawn, placed);
      const std::string& glyphs = FGlyphs.Bytes();
      // Hex digits contain no '>', so finding one means a spacing number stands between strings,
      // as in 0024>-20<0037. That form needs an array and TJ; a single string takes the shorter
      // Tj.
      if (glyphs.find('>') != std::string::npos)
        ops.Add("[<").Add(glyphs).Add(">] TJ\r\n");
      else
        ops.Add('<').Add(glyphs).Add("> Tj\r\n");
    }
    ops.Add("ET\r\n");
    // The rendering mode outlasts ET, so without this reset later text would be drawn bold as
    // well.
    if (!bold.isEmpty()) ops.Add("0 Tr\r\n");
    position += width;
  }
  return position - x;
}

}  // namespace rpt
