// The text object: lines of text whose bracketed expressions are replaced
// by their formatted values while the report prepares, or one field of a
// dataset; conditional highlights, hidden zeros, suppressed repeats, merged
// or hidden runs of equal values, overflow into another text object,
// splitting across pages, and the page-count macros filled in when drawn.
// Measuring and drawing go through the shared text layout (TrptDrawText).
#pragma once

#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/variant.h"
#include "report/model/displayformat.h"
#include "report/model/highlight.h"
#include "report/model/modelfwd.h"
#include "report/model/serializer.h"
#include "report/model/textalign.h"
#include "report/model/view.h"

namespace rpt {

enum TrptDuplicateMerge { dmShow, dmHide, dmClear, dmMerge };
const rtl::TTypeInfo* RtlTypeInfo(TrptDuplicateMerge*);

class TrptCustomMemoView : public TrptStretcheable, public IrptMemoText {
  RTL_CLASS(TrptCustomMemoView)
 public:
  explicit TrptCustomMemoView(rtl::TComponent* owner);
  ~TrptCustomMemoView() override;
  // A long text goes over as its lines, sharing their characters; the rest
  // as every component is copied.
  void Assign(rtl::TPersistent* source) override;

  // ---- drawing and measuring
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  // With AutoWidth (outside the designer) the object first takes the width
  // of its text; then the view's geometry and the text rectangles.
  void PrepareDraw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                   Extended offsetY) override;
  Extended CalcHeight() override;
  virtual Extended CalcWidth();
  void InitPart() override;
  Extended DrawPart() override;
  // The word-wrapped lines as the layout breaks them (with `wrapWords`),
  // else the text without its tags; `paraText` receives them too, with
  // each line's paragraph flags as its object when the counts agree.
  String WrapText(bool wrapWords, TrptWideStrings* paraText = nullptr);
  // Extra width and height (unscaled) the frame, gaps and shadow take.
  Extended HorizontalAllowance() const;
  Extended VerticalAllowance() const;

  // ---- print cycle
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  // The value as the format (the first display format when nullptr) shows it.
  String FormatData(const rtl::Variant& value, TrptFormat* format = nullptr);
  // An expression's value formatted; " #" followed by a format text gives
  // an inline format.
  String CalcAndFormat(const String& expression, TrptFormat* format);
  void ResetSuppress();
  // Fills the page-count and copy-name macros, after taking the object's
  // post-processed content from `dictionary` when one is given.
  void ExtractMacros(TrptPostProcessor* dictionary = nullptr);
  // What the preview and the print loop tell the object before it draws:
  // the number of pages, the copy being printed and the printer's scale.
  void SetPrintInfo(rtl::Integer totalPages, rtl::Integer copyNo, Extended printScale) {
    FTotalPages = totalPages;
    FCopyNo = copyNo;
    FPrintScale = printScale;
  }
  String GetComponentText() override;
  void ApplyHighlight(TrptHighlight* highlight);
  void ApplyPreviewHighlight();
  void ApplyStyle(const IrptStyle* style);

  // Also when equal values are hidden, cleared or merged.
  bool IsPostProcessAllowed() override;
  // Records the content (the data field's value or the text) under the
  // parent band's and the object's names; the text becomes the index.
  void SaveContentToDictionary(TrptComponent* report, TrptPostProcessor* postProcessor) override;
  // Takes the recorded value whose index the text holds; true when the
  // object repeats the value before it and is to be dropped.
  bool LoadContentFromDictionary(TrptComponent* report, TrptMacrosItem* item) override;
  // Computes the content again and records it as the item's last value.
  void ProcessDictionary(TrptMacrosItem* item, TrptComponent* report,
                         TrptPostProcessor* postProcessor) override;

  void MirrorContent(TrptMirrorModes modes) override;
  String Diff(TrptComponent* component) override;
  String GetDescription() const override;
  void WriteNestedProperties(TrptXMLItem* item, TrptComponent* ancestor) override;
  bool ReadNestedProperty(TrptXMLItem* item) override;
  void DefineProperties(rtl::TFiler* filer) override;

  // ---- the text
  String GetMemoText() const override;
  void SetMemoText(const String& text) override;
  String Text() const { return GetMemoText(); }
  void SetText(const String& value) { SetMemoText(value); }
  TrptWideStrings* Memo() const { return FMemo.get(); }
  void SetMemo(TrptWideStrings* value);
  TrptWideStrings* Lines() const { return Memo(); }
  void SetLines(TrptWideStrings* value) { SetMemo(value); }
  // The text in 8 bits of the font's character set.
  rtl::AnsiString AnsiText() const;
  void SetAnsiText(const rtl::AnsiString& value);

  // ---- settings
  bool AllowExpressions() const { return FAllowExpressions; }
  void SetAllowExpressions(bool value) { FAllowExpressions = value; }
  bool AllowHTMLTags() const { return FAllowHTMLTags; }
  void SetAllowHTMLTags(bool value) { FAllowHTMLTags = value; }
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool value) { FAutoWidth = value; }
  Extended CharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(Extended value) { FCharSpacing = value; }
  bool Clipped() const { return FClipped; }
  void SetClipped(bool value) { FClipped = value; }
  TrptFormatCollection* Formats() const { return FFormats.get(); }
  // The first format (made when there is none).
  TrptFormat* DisplayFormat() const;
  void SetDisplayFormat(TrptFormat* value);
  const String& ExpressionDelimiters() const { return FExpressionDelimiters; }
  void SetExpressionDelimiters(const String& value) { FExpressionDelimiters = value; }
  TrptCustomMemoView* FlowTo() const { return FFlowTo; }
  void SetFlowTo(TrptCustomMemoView* value);
  bool FirstParaBreak() const { return FFirstParaBreak; }
  void SetFirstParaBreak(bool value) { FFirstParaBreak = value; }
  bool LastParaBreak() const { return FLastParaBreak; }
  void SetLastParaBreak(bool value) { FLastParaBreak = value; }
  Extended GapX() const { return FGapX; }
  void SetGapX(Extended value) { FGapX = value; }
  Extended GapY() const { return FGapY; }
  void SetGapY(Extended value) { FGapY = value; }
  TrptHAlign HAlign() const { return FHAlign; }
  void SetHAlign(TrptHAlign value) { FHAlign = value; }
  bool HideZeros() const { return FHideZeros; }
  void SetHideZeros(bool value) { FHideZeros = value; }
  TrptHighlightCollection* Highlights() const { return FHighlights.get(); }
  // The first highlight (made when there is none).
  TrptHighlight* Highlight() const;
  void SetHighlight(TrptHighlight* value);
  Extended LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(Extended value) { FLineSpacing = value; }
  Extended ParagraphGap() const { return FParagraphGap; }
  void SetParagraphGap(Extended value) { FParagraphGap = value; }
  rtl::Integer Rotation() const { return FRotation; }
  // Kept modulo 360 with its sign.
  void SetRotation(rtl::Integer value) { FRotation = value % 360; }
  // The rotation as 0 to 359 degrees.
  rtl::Integer ReducedAngle() const;
  bool RTLReading() const { return FRTLReading; }
  void SetRTLReading(bool value) { FRTLReading = value; }
  const String& Style() const { return FStyle; }
  void SetStyle(const String& value);
  bool SuppressRepeated() const { return FSuppressRepeated; }
  void SetSuppressRepeated(bool value) { FSuppressRepeated = value; }
  TrptDuplicateMerge Duplicates() const { return FDuplicates; }
  void SetDuplicates(TrptDuplicateMerge value) { FDuplicates = value; }
  bool Underlines() const { return FUnderlinesTextMode != ulmNone; }
  void SetUnderlines(bool value);
  TrptUnderlinesTextMode UnderlinesTextMode() const { return FUnderlinesTextMode; }
  void SetUnderlinesTextMode(TrptUnderlinesTextMode value) { FUnderlinesTextMode = value; }
  TrptVAlign VAlign() const { return FVAlign; }
  void SetVAlign(TrptVAlign value) { FVAlign = value; }
  const rtl::Variant& Value() const { return FValue; }
  bool WordBreak() const { return FWordBreak; }
  void SetWordBreak(bool value) { FWordBreak = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value) { FWordWrap = value; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool value) { FWysiwyg = value; }
  bool UseDefaultCharset() const { return FUseDefaultCharset; }
  void SetUseDefaultCharset(bool value) { FUseDefaultCharset = value; }

  // Stored rules.
  bool IsCharSpacingStored() const { return FCharSpacing != 0; }
  bool IsDisplayFormatStored() const;
  bool IsExpressionDelimitersStored() const;
  bool IsGapXStored() const { return FGapX != 2; }
  bool IsGapYStored() const { return FGapY != 1; }
  bool IsHighlightStored() const;
  bool IsLineSpacingStored() const { return FLineSpacing != 2; }
  bool IsParagraphGapStored() const { return FParagraphGap != 0; }

  // Set by the preview and printing before drawing.
  rtl::Integer FTotalPages = 0;
  rtl::Integer FCopyNo = 0;
  // The printer's scale against the drawing scale, set by printing.
  Extended FPrintScale = 1;
  // The rest of a text being split across pages: FPartHead followed by
  // FPartMemo from FPartFrom on, so that each part costs what it lays out,
  // not what is left.
  String FPartMemo;
  String FPartHead;
  rtl::Integer FPartFrom = 0;
  bool FPartHeadOpen = false;  // the head ends inside a paragraph
  // How much of the rest the last part took to lay out.
  rtl::Integer FPartPiece = 0;
  String PartRest() const;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // Hands the object's settings to the layout.
  void SetDrawTextOptions(TrptDrawText& drawText);
  // The text rectangle at the scales and offsets.
  gfx::TRect TextRect(Extended sx, Extended sy, Extended ox, Extended oy) const;
  bool ConvertCharset() const;
  String FromSystemAnsi(const String& text) const;

 private:
  bool IsZero(const rtl::Variant& value) const;
  String FormatNumeric(const rtl::Variant& value, const TrptFormat& format) const;
  void ExpandExpressions();
  void ApplyHighlights();
  void RestoreHighlight();
  bool FTempParentFont = false;
  bool FMacroLoaded = false;

  bool FAllowExpressions = true;
  bool FAllowHTMLTags = false;
  bool FAutoWidth = false;
  Extended FCharSpacing = 0;
  bool FClipped = true;
  std::unique_ptr<TrptFormatCollection> FFormats;
  String FExpressionDelimiters;
  TrptCustomMemoView* FFlowTo = nullptr;
  bool FFirstParaBreak = false;
  Extended FGapX = 2;
  Extended FGapY = 1;
  TrptHAlign FHAlign = haLeft;
  bool FHideZeros = false;
  std::unique_ptr<TrptHighlightCollection> FHighlights;
  bool FLastParaBreak = false;
  Extended FLineSpacing = 2;
  std::unique_ptr<TrptWideStrings> FMemo;
  Extended FParagraphGap = 0;
  rtl::Integer FRotation = 0;
  bool FRTLReading = false;
  String FStyle;
  bool FSuppressRepeated = false;
  TrptDuplicateMerge FDuplicates = dmShow;
  // The lines the object had before it printed, given back after it.
  std::unique_ptr<TrptWideStrings> FTempMemo;
  TrptUnderlinesTextMode FUnderlinesTextMode = ulmNone;
  TrptVAlign FVAlign = vaTop;
  rtl::Variant FValue;
  bool FWordBreak = false;
  bool FWordWrap = true;
  bool FWysiwyg = true;
  bool FUseDefaultCharset = false;
  bool FHighlightActivated = false;
  std::unique_ptr<TrptCustomFill> FTempFill;
  std::unique_ptr<gfx::TFont> FTempFont;
  std::unique_ptr<TrptFrame> FTempFrame;
  bool FTempVisible = true;
  gfx::TRect FScaledRect;
  rtl::Variant FLastValue = rtl::Variant::FromNull();
  gfx::TRect FTextRect;
};

// The text object of templates.
class TrptMemoView : public TrptCustomMemoView {
  RTL_CLASS(TrptMemoView)
 public:
  using TrptCustomMemoView::TrptCustomMemoView;
};

// The system text object: the same behaviour with fewer published settings.
class TrptSysMemoView : public TrptCustomMemoView {
  RTL_CLASS(TrptSysMemoView)
 public:
  using TrptCustomMemoView::TrptCustomMemoView;
  String GetDescription() const override;
};

}  // namespace rpt
