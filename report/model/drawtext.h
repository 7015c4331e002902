// The text layout of report text objects: measures and word-wraps a text at
// a fixed resolution of 600 pixels per inch on a private canvas, whatever
// the target, so the screen, the preview, the printer and the exports break
// every text at the same words; then draws it scaled onto any canvas,
// aligned, justified, rotated, with the styles of its HTML-like tags.
//
// One process-wide lock guards every layout object: a caller holds it from
// its first setting call to its last read of the result.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/htmltags.h"
#include "report/model/modelfwd.h"
#include "report/model/textalign.h"

namespace rpt {

// Line flags of the laid-out lines.
constexpr int rptFirstParagraphLine = 1;
constexpr int rptLastParagraphLine = 2;

class TrptDrawText {
 public:
  TrptDrawText();
  ~TrptDrawText();
  TrptDrawText(const TrptDrawText&) = delete;
  TrptDrawText& operator=(const TrptDrawText&) = delete;

  // The lock shared by every instance.
  void Lock();
  void Unlock();
  // The private measuring canvas's own lock (the operations take it too).
  void LockCanvas();
  void UnlockCanvas();

  void SetFont(const gfx::TFont& font);
  void SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak, bool clipped,
                  bool wysiwyg, int rotation);
  void SetGaps(rtl::Extended paragraphGap, rtl::Extended charSpacing, rtl::Extended lineSpacing);
  void SetDimensions(rtl::Extended scaleX, rtl::Extended scaleY, rtl::Extended printScale,
                     const gfx::TRect& originalRect, const gfx::TRect& scaledRect);
  // Lays `text` (one paragraph per line) out. FirstParaBreak: the first
  // paragraph continues one begun in an earlier object (no indent).
  void SetText(const rtl::TStrings& text, bool firstParaBreak = false);
  // Lays out only as much of the beginning of `text` as gives its first
  // `lines` lines as SetText gives them (for a text that shows only its
  // first lines), when the text is plain (tags not allowed); true when that
  // took the whole text. Wrapping is greedy, so a piece of the text that
  // lays out to two more lines than asked for begins with the same lines.
  bool SetTextHead(const rtl::TStrings& text, int lines, bool firstParaBreak = false);
  void SetParaBreaks(bool firstParaBreak, bool lastParaBreak);

  void DrawText(gfx::TCanvas& canvas, TrptHAlign hAlign, TrptVAlign vAlign,
                TrptUnderlinesTextMode underlinesTextMode = ulmNone);
  // Report pixels (96 per inch).
  rtl::Extended CalcHeight();
  // The height CalcHeight gives for `lines` laid-out lines.
  rtl::Extended LinesHeight(long long lines);
  rtl::Extended CalcWidth();
  rtl::Extended LineHeight();
  rtl::Extended TextHeight();
  // The text beyond the lines that fit the original rectangle's height; the
  // layout keeps what fits (GetInBoundsText). ParaBreak: the cut falls
  // inside a paragraph.
  String GetOutBoundsText(bool& paraBreak);
  String GetInBoundsText() const { return FPlainText; }
  rtl::Extended UnusedSpace();
  // The laid-out lines that fit the original rectangle's height (all of
  // them when a line has no height).
  int LinesInBounds();
  // The tags removed from `txt` (records are added as a side effect).
  String DeleteTags(const String& txt);
  int GetFontHeight(gfx::TCanvas& canvas);

  // The laid-out lines (their objects hold the line flags) and their text
  // joined with CR LF.
  const TrptWideStrings& Text() const { return *FText; }
  int LineFlags(int line) const;
  String WrappedText() const;

  gfx::TCanvas* Canvas() const;
  int DefPPI() const { return FDefPPI; }
  int ScrPPI() const { return FScrPPI; }
  bool UseMonoFont() const { return FMonoFont; }
  void SetUseMonoFont(bool value) { FMonoFont = value; }
  bool UseDefaultCharset() const { return FUseDefaultCharset; }
  void SetUseDefaultCharset(bool value) { FUseDefaultCharset = value; }
  bool UseOldLineHeight() const { return FUseOldLineHeight; }
  void SetUseOldLineHeight(bool value) { FUseOldLineHeight = value; }
  // Every WYSIWYG text output is also recorded here while set (not owned).
  TVectorCanvas* VC() const { return FVC; }
  void SetVC(TVectorCanvas* value) { FVC = value; }
  int Rotation() const { return FRotation; }
  const TrptHTMLTagsList& HTMLTags() const { return FHTMLTags; }

 private:
  void WrapParagraph(const String& paragraph, int fullWidth, int firstWidth, int spacing);
  void AddLine(const String& line);
  int Hyphenate(const String& text, int wordStart, int overflow, int fit);
  // The text as measured and drawn: converted through the font's code page
  // unless it is measured as Unicode.
  String Measured(const String& text) const;
  void DrawLine(gfx::TCanvas& canvas, int line, int x, int y, int length, TrptHAlign align,
                int ppiX);
  // What drawing line `line` leaves behind without drawing it: the styles
  // its tags set for the lines after it.
  void PassLine(gfx::TCanvas& canvas, int line, int ppiX);
  void ApplyTag(gfx::TCanvas& canvas, const TrptHTMLTag& tag, int ppiX) const;

  std::unique_ptr<gfx::TBitmap> FBMP;
  gfx::TCanvas* FCanvas = nullptr;
  int FDefPPI = 600;
  int FScrPPI = 96;
  std::vector<int> FTempArray;
  std::vector<TrptHTMLTagRun> FRuns;  // a line's runs while it is measured or drawn
  int FFontSize = 0;
  TrptHTMLTagsList FHTMLTags;
  rtl::Extended FCharSpacing = 0;
  rtl::Extended FLineSpacing = 0;
  int FOptions = 0;
  gfx::TRect FOriginalRect;
  rtl::Extended FParagraphGap = 0;
  String FPlainText;
  rtl::Extended FPrintScale = 1;
  int FRotation = 0;
  bool FRTLReading = false;
  gfx::TRect FScaledRect;
  rtl::Extended FScaleX = 1, FScaleY = 1;
  std::unique_ptr<TrptWideStrings> FText;
  bool FWordBreak = false;
  bool FWordWrap = false;
  bool FWysiwyg = true;
  bool FMonoFont = false;
  bool FUseDefaultCharset = false;
  TVectorCanvas* FVC = nullptr;
  bool FUseOldLineHeight = true;
  // The last look for a vowel past the letters hyphenation reads: from
  // From, in Text, the first vowel or word end stands at At.
  struct VowelScan {
    const String* Text = nullptr;
    int From = 0;
    int At = 0;
  };
  VowelScan FVowelScan;
  struct CanvasLock;
  std::unique_ptr<CanvasLock> FCanvasLock;
};

// Holds the shared layout lock for a scope.
class TrptDrawTextLock {
 public:
  explicit TrptDrawTextLock(TrptDrawText& drawText) : FDrawText(drawText) { FDrawText.Lock(); }
  ~TrptDrawTextLock() { FDrawText.Unlock(); }
  TrptDrawTextLock(const TrptDrawTextLock&) = delete;
  TrptDrawTextLock& operator=(const TrptDrawTextLock&) = delete;

 private:
  TrptDrawText& FDrawText;
};

// The layout object of components that belong to no report.
TrptDrawText& rptGlobalDrawText();

}  // namespace rpt
