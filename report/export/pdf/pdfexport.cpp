#include "report/export/pdf/pdfexport.h"

#include "platform/rtl/codepage.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "report/export/pdf/pdfviews.h"
#include "report/model/component.h"
#include "report/model/iotransport.h"
#include "report/model/resources.h"
#include "report/model/view.h"

namespace rpt {

RTL_DEFINE_ENUM(TPDFStandard, "psNone", "psPDFA_1a", "psPDFA_1b", "psPDFA_2a", "psPDFA_2b",
                "psPDFA_3a", "psPDFA_3b")
RTL_DEFINE_ENUM(TPDFVersion, "pv14", "pv15", "pv16", "pv17")
RTL_DEFINE_ENUM(TrptPDFEncBit, "ePrint", "eModify", "eCopy", "eAnnot")
RTL_DEFINE_SET(TrptPDFEncBits)

String PDFStandardName(TPDFStandard standard) {
  static const char* const names[] = {"None",     "PDF/A-1a", "PDF/A-1b", "PDF/A-2a",
                                      "PDF/A-2b", "PDF/A-3a", "PDF/A-3b"};
  return QLatin1String(names[standard]);
}

namespace {

constexpr double kPixelsPerMillimetre = 96 / 25.4;

double FloatProp(const TrptComponent* page, const char* name, double fallback) {
  const String prop = QLatin1String(name);
  return rtl::IsPublishedProp(page, prop) ? double(rtl::GetFloatProp(page, prop)) : fallback;
}

bool BoolProp(const TrptComponent* page, const char* name, bool fallback) {
  const String prop = QLatin1String(name);
  return rtl::IsPublishedProp(page, prop) ? rtl::GetOrdProp(page, prop) != 0 : fallback;
}

// The paper of a report page: its size, margins and colour where the page
// publishes them, else the object's own size.
TrptPDFPageSetup PageSetupOf(const TrptComponent* page) {
  TrptPDFPageSetup setup;
  setup.Width =
      FloatProp(page, "PaperWidth", page->Width() / kPixelsPerMillimetre) * kPixelsPerMillimetre;
  setup.Height =
      FloatProp(page, "PaperHeight", page->Height() / kPixelsPerMillimetre) * kPixelsPerMillimetre;
  setup.LeftMargin = FloatProp(page, "LeftMargin", 0);
  setup.TopMargin = FloatProp(page, "TopMargin", 0);
  setup.RightMargin = FloatProp(page, "RightMargin", 0);
  setup.BottomMargin = FloatProp(page, "BottomMargin", 0);
  setup.MirrorMargins = BoolProp(page, "MirrorMargins", false);
  if (rtl::IsPublishedProp(page, QStringLiteral("Color")))
    setup.Color = gfx::TColor(rtl::GetOrdProp(page, QStringLiteral("Color")));
  setup.BackPictureVisible = BoolProp(page, "BackPictureVisible", false);
  setup.BackPictureStretched = BoolProp(page, "BackPictureStretched", false);
  return setup;
}

}  // namespace

RTL_CLASS_INFO(TrptPDFExport, TrptBaseDialogExportFilter)
void TrptPDFExport::DescribeClass(rtl::TClassBuilder<TrptPDFExport>& c) {
  using F = TrptPDFExport;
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
  c.Property("PdfA", &F::PdfA, &F::SetPdfA).Default(false);
  c.Property("PDFStandard", &F::PDFStandard, &F::SetPDFStandard).Default(psNone);
  c.Property("PDFVersion", &F::PDFVersion, &F::SetPDFVersion).Default(pv17);
}

TrptPDFExport::TrptPDFExport(rtl::TComponent* owner)
    : TrptBaseDialogExportFilter(owner), FDocument(std::make_unique<TrptPDFDocument>()) {
  SetFilterDesc(rptGetResString(8707));
  SetDefaultExt(rptGetResString(8708));
}

TrptPDFExport::~TrptPDFExport() {
  if (FDocument->Running()) Abandon(QStringLiteral("the export was not finished"));
}

String TrptPDFExport::GetDescription() const {
  return rptGetResources()->Get(QStringLiteral("PDFexport"));
}

String TrptPDFExport::ExportDialogClass() const { return QStringLiteral("TrptPDFExportDialog"); }

// ---- options

void TrptPDFExport::SetEmbeddedFonts(bool value) { FDocument->EmbeddedFonts = IsPDFA() || value; }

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
  FDocument->ProtectionFlags = int(value.Bits() & 15);
}

void TrptPDFExport::SetPdfA(bool value) {
  FPdfA = value;
  SetPDFStandard(value ? psPDFA_2a : psNone);
}

void TrptPDFExport::SetPDFStandard(TPDFStandard value) {
  FPDFStandard = value;
  if (IsPDFA_1())
    FDocument->PDFVersion = pv14;
  else if (IsPDFA())
    FDocument->PDFVersion = pv17;
  if (IsPDFA()) SetEmbeddedFonts(true);
  if (IsPDFA_1()) FDocument->Transparency = false;
  FPdfA = IsPDFA();
}

void TrptPDFExport::SetPDFVersion(TPDFVersion value) {
  if (!IsPDFA()) FDocument->PDFVersion = value;
}

void TrptPDFExport::SetSaveOriginalImages(bool value) {
  FSaveOriginalImages = value;
  if (value) FPictureDPI = 0;
}

void TrptPDFExport::SetPictureDPI(int value) {
  FPictureDPI = value;
  if (value > 0) FSaveOriginalImages = false;
}

// ---- the run

void TrptPDFExport::ReleaseStream() {
  if (pdf && FStreamFromTransport) {
    TrptCustomIOTransport* transport = IOTransport() ? IOTransport() : DefaultIOTransport();
    transport->FreeStream(pdf);
  }
  pdf = nullptr;
  FStreamFromTransport = false;
}

void TrptPDFExport::Abandon(const String& reason) {
  try {
    if (pdf && !FStreamFromTransport)
      PutLn(*pdf, QStringLiteral("%%Unfinished: the export failed: ") + reason);
    const bool remove = FStreamFromTransport;
    ReleaseStream();
    if (remove && !FOutputFile.isEmpty()) rtl::DeleteFile(FOutputFile);
  } catch (const std::exception&) {
    // The original failure is the one to report.
  }
  pdf = nullptr;
  FDocument->Abandon();
}

template <class Step>
void TrptPDFExport::Guarded(const Step& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Abandon(QString::fromUtf8(e.what()));
    throw;
  }
}

bool TrptPDFExport::Start() {
  if (FDocument->Running()) Abandon(QStringLiteral("a new export started"));
  if (FileName().isEmpty() && !Stream()) return false;
  if (Stream()) {
    pdf = Stream();
    FStreamFromTransport = false;
    FOutputFile.clear();
  } else {
    TrptCustomIOTransport* transport = IOTransport() ? IOTransport() : DefaultIOTransport();
    if (transport->FilterAccess() != faWrite) transport->InitFromExport(this);
    pdf = transport->GetStream(FileName());
    FStreamFromTransport = true;
    FOutputFile = FileName();
  }
  FDocument->Protectable = !IsPDFA();
  if (IsPDFA()) FDocument->EmbeddedFonts = true;
  Guarded([&] { FDocument->Start(*pdf); });
  return true;
}

void TrptPDFExport::StartPage(TrptComponent* page, int index) {
  Guarded([&] {
    const TrptPDFPageSetup setup = PageSetupOf(page);
    FBackPictureVisible = setup.BackPictureVisible;
    FDocument->StartPage(setup, index);
    if (FDocument->Background && setup.Color != gfx::clNone)
      ExportPageBackground(*FDocument, setup.Color);
  });
}

// Views marked for export (or, with ExportNotPrintable, views that are not
// printed) go to their writers; other objects take no part.
void TrptPDFExport::ExportObject(TrptComponent* obj) {
  auto* view = dynamic_cast<TrptView*>(obj);
  if (!view) return;
  if (!view->Visibility().Contains(vsExport) && !(ExportNotPrintable() && !view->Printable()))
    return;
  TrptPDFViewOptions options;
  options.PrintOptimized = FPrintOptimized;
  options.Transparency = FDocument->Transparency;
  options.Quality = FDocument->Quality;
  options.Background = FDocument->Background;
  options.BackPictureVisible = FBackPictureVisible;
  options.PdfA = IsPDFA();
  Guarded([&] { ExportView(*FDocument, *view, options); });
}

void TrptPDFExport::BeginClip(TrptComponent* obj) {
  const TrptPDFBox box{double(obj->AbsLeft()), double(obj->AbsTop()), double(obj->Width()),
                       double(obj->Height())};
  auto* view = dynamic_cast<TrptView*>(obj);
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
    FDocument->Finish();
    if (FStreamFromTransport) {
      TrptCustomIOTransport* transport = IOTransport() ? IOTransport() : DefaultIOTransport();
      transport->DoFilterProcessStream(pdf, this);
    }
  });
  ReleaseStream();
}

}  // namespace rpt
