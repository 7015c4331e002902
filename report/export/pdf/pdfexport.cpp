/*
 * Drives a PDF export run by forwarding the report's pages and views to the document writer
 * FDocument, which also holds most of the options. Start chooses the output stream and gathers the
 * page list and outline; each page then passes through StartPage, ExportObject and FinishPage, and
 * Finish completes the document. These steps write inside Guarded, so an exception ends in
 * Abandon, which reads pdf and FWritesRunFile to tell a caller's stream from the run's own file.
 * The option setters also keep the PDF/A rules, so a new standard can change the version, font
 * embedding and transparency.
 */
#include "report/export/pdf/pdfexport.h"

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfdialogoptions.h"
#include "report/export/pdf/pdfgraphics.h"
#include "report/export/pdf/pdfviews.h"
#include "report/model/component.h"
#include "report/model/exportdestination.h"
#include "report/model/frames.h"
#include "report/model/hyperlink.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/model/view.h"
#include "report/model/xmldocument.h"

namespace rpt {

// The names ePrint to eAnnot follow the order of the enumerators of TrptPDFEncBit; keep the two
// lists in step.
RTL_DEFINE_ENUM(TPDFStandard, "psNone", "psPDFA_1a", "psPDFA_1b", "psPDFA_2a", "psPDFA_2b",
                "psPDFA_3a", "psPDFA_3b")
RTL_DEFINE_ENUM(TPDFVersion, "pv14", "pv15", "pv16", "pv17")
RTL_DEFINE_ENUM(TrptPDFEncBit, "ePrint", "eModify", "eCopy", "eAnnot")
RTL_DEFINE_SET(TrptPDFEncBits)

namespace {

// 96 pixels to an inch of 25.4 mm, about 3.78 pixels per millimetre: a sheet 210 mm wide becomes
// about 793.7 pixels.
constexpr double kPixelsPerMillimetre = 96 / 25.4;

// The paper of a report page: its size, margins and colour; any other page
// object gives its own size.
TrptPDFPageSetup PageSetupOf(const TrptComponent* page) {
  TrptPDFPageSetup setup;
  const auto* paper = dynamic_cast<const TrptReportPage*>(page);
  // Without paper only the size is known, so margins, colour and back picture flags keep the
  // defaults of the setup struct.
  if (!paper) {
    setup.Width = double(page->Width());
    setup.Height = double(page->Height());
    return setup;
  }
  // Only the paper size is scaled here; the margins below go on in the unit in which the page
  // holds them.
  setup.Width = double(paper->PaperWidth()) * kPixelsPerMillimetre;
  setup.Height = double(paper->PaperHeight()) * kPixelsPerMillimetre;
  setup.LeftMargin = double(paper->LeftMargin());
  setup.TopMargin = double(paper->TopMargin());
  setup.RightMargin = double(paper->RightMargin());
  setup.BottomMargin = double(paper->BottomMargin());
  setup.MirrorMargins = paper->MirrorMargins;
  setup.Color = paper->Color();
  setup.BackPictureVisible = paper->BackPictureVisible;
  setup.BackPictureStretched = paper->BackPictureStretched;
  return setup;
}

}  // namespace

RTL_CLASS_INFO(TrptPDFExport, TrptBaseDialogExportFilter)
void TrptPDFExport::DescribeClass(rtl::TClassBuilder<TrptPDFExport>& c) {
  using F = TrptPDFExport;
  // The defaults of PrintOptimized, HTMLTags, PdfA and PDFStandard equal the initial values of the
  // filter's fields; change both together.
  c.Property("Compressed", &F::Compressed, &F::SetCompressed).Default(true);
  c.Property("EmbeddedFonts", &F::EmbeddedFonts, &F::SetEmbeddedFonts).Default(false);
  c.Property("EmbedFontsIfProtected", &F::EmbedFontsIfProtected, &F::SetEmbedFontsIfProtected)
      .Default(true);
  c.Property("PrintOptimized", &F::PrintOptimized, &F::SetPrintOptimized).Default(false);
  c.Property("Outline", &F::Outline, &F::SetOutline).Default(false);
  c.Property("Background", &F::Background, &F::SetBackground).Default(false);
  c.Property("HTMLTags", &F::HTMLTags, &F::SetHTMLTags).Default(true);
  c.Property("Quality", &F::Quality, &F::SetQuality).Default(95);
  c.Property("Transparency", &F::Transparency, &F::SetTransparency).Default(false);
  c.Property("Title", &F::Title, &F::SetTitle);
  c.Property("Author", &F::Author, &F::SetAuthor);
  c.Property("Subject", &F::Subject, &F::SetSubject);
  c.Property("Keywords", &F::Keywords, &F::SetKeywords);
  c.Property("Creator", &F::Creator, &F::SetCreator);
  c.Property("Producer", &F::Producer, &F::SetProducer);
  c.Property("UserPassword", &F::UserPassword, &F::SetUserPassword);
  c.Property("OwnerPassword", &F::OwnerPassword, &F::SetOwnerPassword);
  c.Property("ProtectionFlags", &F::ProtectionFlags, &F::SetProtectionFlags);
  c.Property("HideToolbar", &F::HideToolbar, &F::SetHideToolbar).Default(false);
  c.Property("HideMenubar", &F::HideMenubar, &F::SetHideMenubar).Default(false);
  c.Property("HideWindowUI", &F::HideWindowUI, &F::SetHideWindowUI).Default(false);
  c.Property("FitWindow", &F::FitWindow, &F::SetFitWindow).Default(false);
  c.Property("CenterWindow", &F::CenterWindow, &F::SetCenterWindow).Default(false);
  c.Property("PrintScaling", &F::PrintScaling, &F::SetPrintScaling).Default(false);
  // PdfA stands before PDFStandard because setting it picks psPDFA_2a or psNone. Applied in this
  // order, a PDFStandard of psPDFA_3b has the last word; in the reverse order PdfA would replace
  // it.
  c.Property("PdfA", &F::PdfA, &F::SetPdfA).Default(false);
  c.Property("PDFStandard", &F::PDFStandard, &F::SetPDFStandard).Default(psNone);
  c.Property("PDFVersion", &F::PDFVersion, &F::SetPDFVersion).Default(pv17);
}

// The document is created once and lives as long as the filter, since most option setters write
// straight into it, before any run starts.
TrptPDFExport::TrptPDFExport(rtl::TComponent* owner)
    : TrptBaseDialogExportFilter(owner), FDocument(std::make_unique<TrptPDFDocument>()) {
  SetFilterDesc(rptGetResString(8707));
  SetDefaultExt(rptGetResString(8708));
}

// A filter destroyed between Start and Finish ends its run as a failed one, so that no
// half-written file is taken for a result.
TrptPDFExport::~TrptPDFExport() {
  if (FDocument->Running()) Abandon(QStringLiteral("the export was not finished"));
}

String TrptPDFExport::GetDescription() const {
  return rptGetResources()->Get(QStringLiteral("PDFexport"));
}

String TrptPDFExport::ExportDialogClass() const { return QStringLiteral("TrptPDFExportDialog"); }

std::unique_ptr<TrptExportDialogOptions> TrptPDFExport::CreateDialogOptions() {
  return std::make_unique<TrptPDFExportDialogOptions>();
}

// ---- options

void TrptPDFExport::SetEmbeddedFonts(bool value) { FDocument->EmbeddedFonts = IsPDFA() || value; }

// Under PDF/A-1 a request for transparency is dropped, not remembered: a later return to psNone
// does not bring it back.
void TrptPDFExport::SetTransparency(bool value) { FDocument->Transparency = !IsPDFA_1() && value; }

String TrptPDFExport::UserPassword() const { return rtl::AnsiToString(FDocument->UserPassword); }
void TrptPDFExport::SetUserPassword(const String& value) {
  FDocument->UserPassword = rtl::StringToAnsi(value);
}
String TrptPDFExport::OwnerPassword() const { return rtl::AnsiToString(FDocument->OwnerPassword); }
void TrptPDFExport::SetOwnerPassword(const String& value) {
  FDocument->OwnerPassword = rtl::StringToAnsi(value);
}

void TrptPDFExport::SetProtectionFlags(TrptPDFEncBits value) {
  FProtectionFlags = value;
  // The mask keeps the low four bits, one for each TrptPDFEncBit. With bit n standing for
  // enumerator n, Print and Copy give 1 + 4 = 5.
  FDocument->ProtectionFlags = int(value.Bits() & 15);
}

void TrptPDFExport::SetPdfA(bool value) {
  FPdfA = value;
  // A value of true selects psPDFA_2a even if another PDF/A standard was set before.
  // SetPDFStandard then derives FPdfA again from the standard.
  SetPDFStandard(value ? psPDFA_2a : psNone);
}

void TrptPDFExport::SetPDFStandard(TPDFStandard value) {
  // Stored first, because IsPDFA and IsPDFA_1 below read this field, as does SetEmbeddedFonts.
  FPDFStandard = value;
  FDocument->PDFStandard = value;
  // PDF/A-1 builds on PDF 1.4, the later parts on 1.7. Going back to psNone resets nothing: after
  // psPDFA_1b the version stays pv14, fonts stay embedded and transparency stays off until they
  // are set again.
  if (IsPDFA_1())
    FDocument->PDFVersion = pv14;
  else if (IsPDFA())
    FDocument->PDFVersion = pv17;
  if (IsPDFA()) SetEmbeddedFonts(true);
  if (IsPDFA_1()) FDocument->Transparency = false;
  FPdfA = IsPDFA();
}

void TrptPDFExport::SetPDFVersion(TPDFVersion value) {
  // A PDF/A standard dictates the version, so a value given meanwhile is ignored.
  if (!IsPDFA()) FDocument->PDFVersion = value;
}

void TrptPDFExport::SetSaveOriginalImages(bool value) {
  FSaveOriginalImages = value;
  // Original images and a target resolution exclude each other, and the setter called last wins.
  if (value) FPictureDPI = 0;
}

void TrptPDFExport::SetPictureDPI(int value) {
  FPictureDPI = value;
  // Zero only clears the resolution: after 150 and then 0, original images stay switched off until
  // they are asked for again.
  if (value > 0) FSaveOriginalImages = false;
}

// ---- the run

void TrptPDFExport::Abandon(const String& reason) {
  // Abandon runs from the destructor and from the handler in Guarded, so a failure to write the
  // marker must not escape and hide the first error.
  try {
    if (pdf && !FWritesRunFile) {
      // Buffered output goes out first, so that the marker lands behind the content it speaks of.
      FDocument->FlushOutput();
      PutLn(*pdf, QStringLiteral("%%Unfinished: the export failed: ") + reason);
    }
  } catch (const std::exception&) {
    // The original failure is the one to report.
  }
  if (FWritesRunFile)
    if (TrptExportDestination* destination = PeekDestination()) destination->Abort();
  // With both fields cleared, a second call neither writes another marker nor aborts the
  // destination again.
  pdf = nullptr;
  FWritesRunFile = false;
  FDocument->Abandon();
}

void TrptPDFExport::AbortExport() {
  // Either sign of an open run is enough; with no running document and no stream the call does
  // nothing, so it may follow a failure already handled.
  if (FDocument->Running() || pdf) Abandon(QStringLiteral("the export was stopped"));
}

template <class Step>
void TrptPDFExport::Guarded(const Step& step) {
  // The cleanup depends on errors derived from std::exception; a step should throw nothing else.
  try {
    step();
  } catch (const std::exception& e) {
    Abandon(QString::fromUtf8(e.what()));
    // A bare throw passes on the same exception object, so the caller still sees its real type.
    throw;
  }
}

bool TrptPDFExport::Start() {
  if (FDocument->Running()) Abandon(QStringLiteral("a new export started"));
  // Nothing to write to is reported by false, not by an exception, and no state of a new run has
  // been set yet.
  if (FileName().isEmpty() && !Stream()) return false;
  // A caller's stream takes precedence over the file name; the run's destination is used only
  // without one.
  FWritesRunFile = !Stream();
  pdf = Stream() ? Stream() : &Destination().Stream();
  // PDF/A forbids encryption, so protection is ruled out for the whole run, whatever passwords are
  // set.
  FDocument->Protectable = !IsPDFA();
  // Applied again at the start because Document() hands out the writer, whose option can be
  // changed past SetEmbeddedFonts.
  if (IsPDFA()) FDocument->EmbeddedFonts = true;
  Guarded([&] {
    // The export loop turns "current page" into that page's number.
    FDocument->PageList.clear();
    // Without page numbers the list stays empty. PreparedPageCount gives the expansion its upper
    // bound.
    if (!PageNumbers().isEmpty()) {
      rtl::TStringList pages;
      rptExpandPageList(PageNumbers(), pages, PreparedPageCount());
      for (int i = 0; i < pages.Count(); ++i)
        FDocument->PageList.push_back(rtl::StrToInt(pages.Strings(i)));
    }
    // Cleared even when no outline is wanted, otherwise the items of the previous run would
    // remain.
    FDocument->OutlineItems.clear();
    if (Outline()) FDocument->OutlineItems = PreviewOutline();
    FDocument->Start(*pdf);
  });
  return true;
}

namespace {

// The items of the outline's current level with their children.
std::vector<TrptPDFOutlineItem> ReadOutlineLevel(TrptCustomOutline& outline) {
  // Sized once before the recursion, so the reference to an item stays valid while its children
  // are read. A level with no items returns an empty vector, which ends the recursion.
  std::vector<TrptPDFOutlineItem> items(std::size_t(std::max(0, outline.Count())));
  for (int i = 0; i < int(items.size()); ++i) {
    TrptPDFOutlineItem& item = items[std::size_t(i)];
    outline.GetItem(i, item.Title, item.Page, item.Top);
    // The outline has one current level, so each step down needs its step up; otherwise the next
    // GetItem would read from the child level.
    outline.LevelDown(i);
    item.Children = ReadOutlineLevel(outline);
    outline.LevelUp();
  }
  return items;
}

// Null when the component is null or no TrptReport, or when its preview pages are of another type;
// callers treat this as nothing prepared.
TrptPreviewPages* PreparedPages(TrptComponent* component) {
  auto* report = dynamic_cast<TrptReport*>(component);
  return report ? dynamic_cast<TrptPreviewPages*>(report->PreviewPages()) : nullptr;
}

}  // namespace

std::vector<TrptPDFOutlineItem> TrptPDFExport::PreviewOutline() {
  TrptPreviewPages* pages = PreparedPages(Report());
  if (!pages || !pages->Outline()) return {};
  TrptCustomOutline& outline = *pages->Outline();
  // The walk starts at the root wherever the outline stood before, and leaves it at the root, not
  // at its former level.
  outline.LevelRoot();
  std::vector<TrptPDFOutlineItem> items = ReadOutlineLevel(outline);
  outline.LevelRoot();
  return items;
}

bool TrptPDFExport::FindAnchor(const String& name, int& page, double& top) {
  TrptPreviewPages* pages = PreparedPages(Report());
  TrptXMLItem* anchor = pages ? pages->FindAnchor(name) : nullptr;
  // On false, page and top are left untouched.
  if (!anchor) return false;
  page = rtl::StrToInt(anchor->Prop(QStringLiteral("page")));
  top = double(rptParseFloat(anchor->Prop(QStringLiteral("top"))));
  return true;
}

int TrptPDFExport::PreparedPageCount() {
  auto* report = dynamic_cast<TrptReport*>(Report());
  // Counting needs only the report's general preview pages, not the TrptPreviewPages that
  // PreparedPages asks for.
  return report && report->PreviewPages() ? report->PreviewPages()->Count() : 0;
}

void TrptPDFExport::AddEmbeddedFile(const String& name, const String& description,
                                    rtl::TDateTime modDate, TEmbeddedRelation relation,
                                    const String& mime, std::unique_ptr<rtl::TStream> fileStream) {
  FDocument->AddEmbeddedFile(name, description, modDate, relation, mime, std::move(fileStream));
}

void TrptPDFExport::AddEmbeddedXML(const String& name, const String& description,
                                   rtl::TDateTime modDate, std::unique_ptr<rtl::TStream> fileStream,
                                   TZUGFeRD_ConformanceLevel level) {
  FDocument->AddEmbeddedXML(name, description, modDate, std::move(fileStream), level);
}

void TrptPDFExport::AddAnchorLink(const String& name, const TrptPDFRect& rect) {
  int page = 0;
  double top = 0;
  // A link to an unknown anchor is left out and the export goes on.
  if (FindAnchor(name, page, top)) FDocument->AddPageLink(page, top, rect);
}

// A hyperlink by its kind; else the view's address: "#" and an anchor's
// name, "@" and a page number, or an address to open.
void TrptPDFExport::AddLinks(TrptView& view) {
  const TrptPDFRect rect = ViewRect(*FDocument, AreaOf(*FDocument, view).Box, 0);
  const TrptHyperlink* link = view.Hyperlink();
  // A hyperlink with a value decides alone: even if its kind or a missing anchor yields no link,
  // the view's address is not tried.
  if (link && !link->Value().isEmpty()) {
    switch (link->Kind()) {
      case hkURL:
        FDocument->AddURILink(link->Value(), rect);
        break;
      case hkAnchor:
        AddAnchorLink(link->Value(), rect);
        break;
      case hkPageNumber:
        // Page numbers in links count from 1, the writer's from 0: "3" leads to page index 2, at
        // its top.
        FDocument->AddPageLink(rtl::StrToInt(link->Value()) - 1, 0, rect);
        break;
      default:
        break;
    }
    return;
  }
  const String& url = view.URL();
  if (url.isEmpty()) return;
  // "#intro" looks up the anchor "intro", and "@5" leads to page index 4.
  if (url.startsWith(QLatin1Char('#')))
    AddAnchorLink(url.mid(1), rect);
  else if (url.startsWith(QLatin1Char('@')))
    FDocument->AddPageLink(rtl::StrToInt(url.mid(1)) - 1, 0, rect);
  else
    FDocument->AddURILink(url, rect);
}

void TrptPDFExport::StartPage(TrptComponent* page, int index) {
  Guarded([&] {
    const TrptPDFPageSetup setup = PageSetupOf(page);
    // Kept for the views of this page, as ExportObject receives no page setup of its own.
    FBackPictureVisible = setup.BackPictureVisible;
    FBackPictureStretched = setup.BackPictureStretched;
    FDocument->StartPage(setup, index);
    // Painted before frame and views, since later PDF content covers earlier content.
    if (FDocument->Background && setup.Color != gfx::clNone)
      ExportPageBackground(*FDocument, setup.Color);
    // The page's frame around its printable area (a frame without sides
    // or shadow draws nothing and is left out).
    const auto* reportPage = dynamic_cast<const TrptReportPage*>(page);
    const TrptFrame* frame = reportPage ? reportPage->Frame() : nullptr;
    if (frame && (!frame->Typ().Empty() || frame->DropShadow()))
      ExportFrame(*FDocument, *frame, FDocument->PageRect());
  });
}

// Views marked for export (or, with ExportNotPrintable, views that are not
// printed) go to their writers; other objects take no part.
void TrptPDFExport::ExportObject(TrptComponent* obj) {
  auto* view = rtl::CachedCast<TrptView>(obj);
  if (!view) return;
  // A printable view without vsExport is skipped even when ExportNotPrintable is on; that option
  // adds only views that are not printed.
  if (!view->Visibility().Contains(vsExport) && !(ExportNotPrintable() && !view->Printable()))
    return;
  // Filled anew for each view, so that it carries the current page's back picture flags.
  TrptPDFViewOptions options;
  options.PrintOptimized = FPrintOptimized;
  options.Transparency = FDocument->Transparency;
  options.Quality = FDocument->Quality;
  options.Background = FDocument->Background;
  options.BackPictureVisible = FBackPictureVisible;
  options.BackPictureStretched = FBackPictureStretched;
  options.SaveOriginalImages = FSaveOriginalImages;
  options.PictureDPI = FPictureDPI;
  options.UsePNGAlpha = FUsePNGAlpha;
  options.PdfA = IsPDFA();
  Guarded([&] {
    AddLinks(*view);
    ExportView(*FDocument, *view, options);
    FDocument->PassOnContent();
  });
}

void TrptPDFExport::BeginClip(TrptComponent* obj) {
  const TrptPDFBox box{double(obj->AbsLeft()), double(obj->AbsTop()), double(obj->Width()),
                       double(obj->Height())};
  auto* view = rtl::CachedCast<TrptView>(obj);
  // The rpt:: prefix is needed: inside the class the plain name would find this method, not the
  // drawing function. An object that is no view clips to its box without a frame.
  Guarded([&] { rpt::BeginClip(*FDocument, box, view ? view->Frame() : nullptr); });
}

void TrptPDFExport::EndClip() {
  Guarded([&] { rpt::EndClip(*FDocument); });
}

void TrptPDFExport::FinishPage(TrptComponent* page, int index) {
  Guarded([&] { FDocument->FinishPage(); });
}

void TrptPDFExport::Finish() {
  Guarded([&] {
    // The fields below are cleared only after this succeeds; if it throws, Abandon still needs
    // them to mark the stream or drop the file.
    FDocument->Finish();
    // The run's file is completed by the owner of the run's destination.
    pdf = nullptr;
    FWritesRunFile = false;
  });
}

}  // namespace rpt
