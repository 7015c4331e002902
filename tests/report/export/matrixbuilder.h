// Export matrices built object by object, as a filter would collect them
// from a page, for the tests of the grid and of the writers over it.
#pragma once

#include <memory>

#include "platform/graphics/graphics.h"
#include "report/export/iematrix.h"
#include "report/model/displayformat.h"

namespace rpt::testing {

struct TextLook {
  gfx::TColor color = kIEMNoColor;
  gfx::TColor fontColor = gfx::clBlack;
  int fontSize = 10;
  TrptFrameTypes frame;
  TrptHAlign align = haLeft;
  TrptFormatKind kind = fkText;
  const char* format = "";
  const char* decimalSeparator = "";
  const char* thousandSeparator = "";
  gfx::TFontStyles fontStyle;
};

inline int AddText(TrptIEMatrix& m, rtl::Extended left, rtl::Extended top, rtl::Extended width,
                   rtl::Extended height, const QString& text, const TextLook& look = {}) {
  auto style = std::make_unique<TrptIEMStyle>();
  style->Color = look.color;
  style->Font().SetName(QStringLiteral("Arial"));
  style->Font().SetSize(look.fontSize);
  style->Font().SetColor(look.fontColor);
  style->Font().SetStyle(look.fontStyle);
  style->FrameTyp = look.frame;
  style->HAlign = look.align;
  style->DisplayFormat().SetKind(look.kind);
  style->DisplayFormat().SetFormatStr(QString::fromUtf8(look.format));
  style->DisplayFormat().SetDecimalSeparator(QString::fromUtf8(look.decimalSeparator));
  style->DisplayFormat().SetThousandSeparator(QString::fromUtf8(look.thousandSeparator));
  auto obj = std::make_unique<TrptIEMObject>(&m.PictureCache());
  obj->StyleIndex = m.FindOrAddStyle(std::move(style));
  obj->Style = m.GetStyleById(obj->StyleIndex);
  obj->Left = left;
  obj->Top = top + m.DeltaY();
  obj->Width = width;
  obj->Height = height;
  if (!text.isEmpty()) obj->Memo = text.split(QStringLiteral("\r\n"));
  return m.AddExportObject(std::move(obj));
}

// The text of the object in a cell, lines joined by "|"; "-" for none.
inline QString CellText(TrptIEMatrix& m, int x, int y) {
  const TrptIEMObject* obj = m.GetObject(x, y);
  return obj ? obj->Memo.join(u'|') : QStringLiteral("-");
}

}  // namespace rpt::testing
