// Dot-matrix report objects: three objects (text, line, printer command)
// that, with their page (dmppage.h), live on a grid of fixed-pitch character cells, as a line
// printer prints them. Each snaps its position and size to the grid when
// they are set; text uses a monospaced font whose style comes from a set
// of printer font attributes; a command carries raw printer control codes.
#pragma once

#include "report/model/lineview.h"
#include "report/model/memoview.h"

namespace rpt {

// The character cell in pixels: ten characters per inch at 96 pixels per
// inch, lines of 17 pixels.
constexpr Extended rptCharWidth = 9.6L;
constexpr Extended rptCharHeight = 17;

// Printer font attributes; only the first three change the screen font.
enum TrptDMPFontStyle {
  fsxBold,
  fsxItalic,
  fsxUnderline,
  fsxSuperScript,
  fsxSubScript,
  fsxCondensed,
  fsxWide,
  fsx12cpi,
  fsx15cpi
};
using TrptDMPFontStyles = rtl::TSet<TrptDMPFontStyle>;
const rtl::TTypeInfo* RtlTypeInfo(TrptDMPFontStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TrptDMPFontStyles*);

class TrptDMPMemoView : public TrptCustomMemoView {
  RTL_CLASS(TrptDMPMemoView)
 public:
  explicit TrptDMPMemoView(rtl::TComponent* owner);

  // Courier New 12 with the attributes' bold, italic and underline; no
  // character or line spacing, no gaps.
  void ResetFontOptions();
  TrptDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TrptDMPFontStyles value);
  void SetParentFont(bool value) override;
  bool TruncOutboundText() const { return FTruncOutboundText; }
  void SetTruncOutboundText(bool value) { FTruncOutboundText = value; }
  bool IsFontStyleStored() const { return !ParentFont(); }

  // Whole cells: left and width by columns, top and height by lines.
  void SetLeft(Extended value) override;
  void SetTop(Extended value) override;
  void SetWidth(Extended value) override;
  void SetHeight(Extended value) override;
  // The four values as they are, off the grid.
  void SetBoundsDirect(Extended left, Extended top, Extended width, Extended height);
  Extended CalcHeight() override;
  Extended CalcWidth() override;
  // The text that fits the box: as many lines as it is high, each cut to
  // as many characters as it is wide, each ended by CR LF.
  String GetoutBoundText();
  String GetDescription() const override;
  // The frame runs half a cell outside the text, through the cells around it.
  void DrawFrame() override;

 private:
  TrptDMPFontStyles FFontStyle;
  bool FTruncOutboundText = true;
};

class TrptDMPLineView : public TrptCustomLineView {
  RTL_CLASS(TrptDMPLineView)
 public:
  explicit TrptDMPLineView(rtl::TComponent* owner);

  TrptDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TrptDMPFontStyles value);
  void SetParentFont(bool value) override;
  bool IsFontStyleStored() const { return !ParentFont(); }
  // Lines run through the middle of cells.
  void SetLeft(Extended value) override;
  void SetTop(Extended value) override;
  void SetWidth(Extended value) override;
  String GetDescription() const override;

 private:
  TrptDMPFontStyles FFontStyle;
};

class TrptDMPCommand : public TrptView {
  RTL_CLASS(TrptDMPCommand)
 public:
  explicit TrptDMPCommand(rtl::TComponent* owner);

  const String& Command() const { return FCommand; }
  void SetCommand(const String& value) { FCommand = value; }
  void SetLeft(Extended value) override;
  void SetTop(Extended value) override;
  // The command as characters: "#27#64" lists decimal codes, any other
  // text is hexadecimal pairs ("1B40"); a last unpaired digit is ignored.
  // Raises EConvertError for a code that is no number.
  String ToChr() const;
  String GetDescription() const override;

 private:
  String FCommand;
};

// A length in whole cells of `cell` pixels: to the nearest (halves to the
// even one) and towards zero. A length that is a whole or half number of
// cells counts as exactly that, though the cell width has no exact binary
// form.
Extended rptRoundCells(Extended x, Extended cell);
Extended rptTruncCells(Extended x, Extended cell);

// The printer font attributes of the dot-matrix page the object stands on
// (read by its published FontStyle); none when it stands on no such page.
bool rptDMPPageFontStyle(const TrptComponent* object, TrptDMPFontStyles& style);
// The character font of dot-matrix objects and pages.
void rptApplyDMPFont(gfx::TFont& font, TrptDMPFontStyles style);

// Puts the three objects on the palette (dot-matrix reports only). Part of
// rptInitialize.
void rptRegisterDMPObjects();

}  // namespace rpt
