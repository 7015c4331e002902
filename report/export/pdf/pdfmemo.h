// Plain text objects written as real PDF text: laid out by the report
// library's text layout (so the PDF breaks every line at the same word as
// the screen and the printer), then each wrapped line as one text object
// in the document's fonts, aligned, justified, underlined or struck out.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/textalign.h"

namespace rpt {

class TrptPDFDocument;

// What the text writer needs of a text object; positions and sizes in pixels.
struct TrptPDFMemoText {
  double AbsLeft = 0, AbsTop = 0, Width = 0, Height = 0;
  double GapX = 2, GapY = 1, LineSpacing = 2, ParagraphGap = 0, CharSpacing = 0;
  TrptHAlign HAlign = haLeft;
  TrptVAlign VAlign = vaTop;
  bool RTLReading = false, WordWrap = true, WordBreak = false, Clipped = true, Wysiwyg = true;
  bool Underlines = false;  // ruled lines under every text line
  double ShadowWidth = 0;   // taken from the width and height
  // The frame sides drawn (they take room from the text), the frame's width and colour.
  bool FrameLeft = false, FrameTop = false, FrameRight = false, FrameBottom = false;
  double FrameWidth = 1;
  gfx::TColor FrameColor = gfx::clBlack;
  const gfx::TFont* Font = nullptr;
  const rtl::TStrings* Lines = nullptr;
};

// Writes the text into the current page's content, clipped to the object.
void ExportMemoText(TrptPDFDocument& doc, const TrptPDFMemoText& memo);

}  // namespace rpt
