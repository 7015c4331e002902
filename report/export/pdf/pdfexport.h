// The PDF export filter: the report's prepared pages written as one PDF
// file through the document writer, with its published options (the keys
// report templates store them under). An export that fails part way leaves
// no partial file behind: the file it was writing is dropped, a file of the
// same name keeps its earlier content (a caller's stream gets a closing
// comment that marks it unfinished) and the error is raised to the caller.
#pragma once

#include <memory>

#include "platform/rtl/event.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/model/exportfilter.h"
#include "report/model/modelfwd.h"

namespace rpt {

RTL_ENUM(TPDFStandard);
RTL_ENUM(TPDFVersion);

enum class TrptPDFEncBit { Print, Modify, Copy, Annot };
using TrptPDFEncBits = rtl::TSet<TrptPDFEncBit>;
RTL_ENUM(TrptPDFEncBit);
RTL_SET(TrptPDFEncBits);

class TrptPDFExport : public TrptBaseDialogExportFilter {
  RTL_CLASS(TrptPDFExport)
 public:
  explicit TrptPDFExport(rtl::TComponent* owner);
  ~TrptPDFExport() override;

  String GetDescription() const override;
  String ExportDialogClass() const override;
  // The options of the PDF dialog (pdfdialogoptions.h).
  std::unique_ptr<TrptExportDialogOptions> CreateDialogOptions() override;
  bool Start() override;
  void StartPage(TrptComponent* page, int index) override;
  void ExportObject(TrptComponent* obj) override;
  void FinishPage(TrptComponent* page, int index) override;
  void BeginClip(TrptComponent* obj) override;
  void EndClip() override;
  void Finish() override;
  void AbortExport() override;

  // The writer of the current run (its pages, fonts and content stream).
  TrptPDFDocument& Document() { return *FDocument; }

  // ---- published options
  bool Compressed() const { return FDocument->Compressed; }
  void SetCompressed(bool value) { FDocument->Compressed = value; }
  bool EmbeddedFonts() const { return FDocument->EmbeddedFonts; }
  void SetEmbeddedFonts(bool value);
  bool EmbedFontsIfProtected() const { return FDocument->EmbedFontsIfProtected; }
  void SetEmbedFontsIfProtected(bool value) { FDocument->EmbedFontsIfProtected = value; }
  bool PrintOptimized() const { return FPrintOptimized; }
  void SetPrintOptimized(bool value) { FPrintOptimized = value; }
  bool Outline() const { return FDocument->Outline; }
  void SetOutline(bool value) { FDocument->Outline = value; }
  bool Background() const { return FDocument->Background; }
  void SetBackground(bool value) { FDocument->Background = value; }
  bool HTMLTags() const { return FHTMLTags; }
  void SetHTMLTags(bool value) { FHTMLTags = value; }
  int Quality() const { return FDocument->Quality; }
  void SetQuality(int value) { FDocument->Quality = value; }
  bool Transparency() const { return FDocument->Transparency; }
  void SetTransparency(bool value);
  const String& Title() const { return FDocument->Title; }
  void SetTitle(const String& value) { FDocument->Title = value; }
  const String& Author() const { return FDocument->Author; }
  void SetAuthor(const String& value) { FDocument->Author = value; }
  const String& Subject() const { return FDocument->Subject; }
  void SetSubject(const String& value) { FDocument->Subject = value; }
  const String& Keywords() const { return FDocument->Keywords; }
  void SetKeywords(const String& value) { FDocument->Keywords = value; }
  const String& Creator() const { return FDocument->Creator; }
  void SetCreator(const String& value) { FDocument->Creator = value; }
  const String& Producer() const { return FDocument->Producer; }
  void SetProducer(const String& value) { FDocument->Producer = value; }
  String UserPassword() const;
  void SetUserPassword(const String& value);
  String OwnerPassword() const;
  void SetOwnerPassword(const String& value);
  TrptPDFEncBits ProtectionFlags() const { return FProtectionFlags; }
  void SetProtectionFlags(TrptPDFEncBits value);
  bool HideToolbar() const { return FDocument->HideToolbar; }
  void SetHideToolbar(bool value) { FDocument->HideToolbar = value; }
  bool HideMenubar() const { return FDocument->HideMenubar; }
  void SetHideMenubar(bool value) { FDocument->HideMenubar = value; }
  bool HideWindowUI() const { return FDocument->HideWindowUI; }
  void SetHideWindowUI(bool value) { FDocument->HideWindowUI = value; }
  bool FitWindow() const { return FDocument->FitWindow; }
  void SetFitWindow(bool value) { FDocument->FitWindow = value; }
  bool CenterWindow() const { return FDocument->CenterWindow; }
  void SetCenterWindow(bool value) { FDocument->CenterWindow = value; }
  bool PrintScaling() const { return FDocument->PrintScaling; }
  void SetPrintScaling(bool value) { FDocument->PrintScaling = value; }
  bool PdfA() const { return FPdfA; }
  void SetPdfA(bool value);
  TPDFStandard PDFStandard() const { return FPDFStandard; }
  void SetPDFStandard(TPDFStandard value);
  TPDFVersion PDFVersion() const { return FDocument->PDFVersion; }
  void SetPDFVersion(TPDFVersion value);
  bool IsPDFA() const { return IsPDFAStandard(FPDFStandard); }
  bool IsPDFA_1() const { return IsPDFA1Standard(FPDFStandard); }

  // ---- attached files (written into PDF/A-3 documents); the filter owns
  // the stream from now on
  void AddEmbeddedFile(const String& name, const String& description, rtl::TDateTime modDate,
                       TEmbeddedRelation relation, const String& mime,
                       std::unique_ptr<rtl::TStream> fileStream);
  // An XML invoice, also described in the document's metadata.
  void AddEmbeddedXML(const String& name, const String& description, rtl::TDateTime modDate,
                      std::unique_ptr<rtl::TStream> fileStream,
                      TZUGFeRD_ConformanceLevel level = clBASIC);

  // ---- public, not stored
  bool SaveOriginalImages() const { return FSaveOriginalImages; }
  void SetSaveOriginalImages(bool value);
  int PictureDPI() const { return FPictureDPI; }
  void SetPictureDPI(int value);
  bool UsePNGAlpha() const { return FUsePNGAlpha; }
  void SetUsePNGAlpha(bool value) { FUsePNGAlpha = value; }

 protected:
  // The prepared report's outline, read when the run starts.
  virtual std::vector<TrptPDFOutlineItem> PreviewOutline();
  // A named anchor of the prepared report: its page (from 0) and top
  // (pixels); false when the report has no such anchor.
  virtual bool FindAnchor(const String& name, int& page, double& top);
  // The number of prepared pages (the last page a page range may name).
  virtual int PreparedPageCount();

 private:
  // The link annotations of a view's hyperlink or address.
  void AddLinks(TrptView& view);
  void AddAnchorLink(const String& name, const TrptPDFRect& rect);

  // Runs one step of the export; when it fails, the partial output is
  // removed (or marked) and the error goes on to the caller.
  template <class Step>
  void Guarded(const Step& step);
  // Ends the run unfinished: the run's file is dropped, a caller's stream
  // gets a closing comment.
  void Abandon(const String& reason);

  std::unique_ptr<TrptPDFDocument> FDocument;
  rtl::TStream* pdf = nullptr;
  // `pdf` is the stream of the run's destination, not a caller's stream.
  bool FWritesRunFile = false;
  bool FPrintOptimized = false;
  bool FHTMLTags = true;
  TrptPDFEncBits FProtectionFlags{TrptPDFEncBit::Print, TrptPDFEncBit::Modify, TrptPDFEncBit::Copy,
                                  TrptPDFEncBit::Annot};
  bool FPdfA = false;
  TPDFStandard FPDFStandard = psNone;
  bool FSaveOriginalImages = true;
  int FPictureDPI = 0;
  bool FUsePNGAlpha = true;
  bool FBackPictureVisible = false;  // of the current page
  bool FBackPictureStretched = false;
};

}  // namespace rpt
