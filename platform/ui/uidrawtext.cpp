/*
 * Turns text into a list of lines, then either measures them or paints them into a rectangle.
 * Splitting at newlines comes first, then wrapping, then shortening with dots, so measuring and
 * painting work from the same lines. Every line gets the same height, while its width depends on
 * the canvas's current font.
 */
#include "platform/ui/uidrawtext.h"

#include <QStringList>
#include <algorithm>

namespace ui {

namespace {

// Splits `line` into pieces no wider than `width` at blanks; a word wider
// than the width is broken between characters.
void WrapLine(gfx::TCanvas& canvas, const QString& line, int width, QStringList& out) {
  // An empty line still yields one piece, so blank lines keep their height.
  if (line.isEmpty()) {
    out << QString();
    return;
  }
  QString current;
  int pos = 0;
  const int n = int(line.size());
  while (pos < n) {
    int end = pos;
    while (end < n && line[end] != QLatin1Char(' ')) ++end;
    while (end < n && line[end] == QLatin1Char(' ')) ++end;
    // The word carries its trailing blanks, but widths are measured trimmed: with room for four
    // equal-width characters, "ab cd" becomes "ab" and "cd".
    const QString word = line.mid(pos, end - pos);
    const QString candidate = current + word;
    if (current.isEmpty() || canvas.TextWidth(candidate.trimmed()) <= width) {
      current = candidate;
    } else {
      out << current.trimmed();
      current = word;
    }
    // A single word wider than the line is cut between characters.
    while (canvas.TextWidth(current.trimmed()) > width && current.trimmed().size() > 1) {
      // k starts below the full length and stops at 1, so each pass outputs something and leaves a
      // remainder; a lone character wider than the line stays whole.
      int k = int(current.size()) - 1;
      while (k > 1 && canvas.TextWidth(current.left(k)) > width) --k;
      out << current.left(k);
      current = current.mid(k);
    }
    pos = end;
  }
  out << current.trimmed();
}

// When not even the dots fit, they are returned alone and exceed the width.
QString Elide(gfx::TCanvas& canvas, const QString& text, int width) {
  if (canvas.TextWidth(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  QString s = text;
  while (!s.isEmpty() && canvas.TextWidth(s + dots) > width) s.chop(1);
  return s + dots;
}

}  // namespace

int DrawText(gfx::TCanvas& canvas, const rtl::String& text, gfx::TRect& rect, unsigned flags) {
  QString t = text;
  if (flags & DT_EXPANDTABS) t.replace(QLatin1Char('\t'), QStringLiteral("        "));
  t.remove(QLatin1Char('\r'));
  const int width = std::max(0, rect.Width());
  const int lineHeight = canvas.TextHeight(QStringLiteral("Wg"));
  QStringList lines;
  if (flags & DT_SINGLELINE) {
    lines << QString(t).replace(QLatin1Char('\n'), QLatin1Char(' '));
  } else {
    for (const QString& l : t.split(QLatin1Char('\n'))) {
      if (flags & DT_WORDBREAK)
        WrapLine(canvas, l, width, lines);
      else
        lines << l;
    }
  }
  if (flags & DT_END_ELLIPSIS)
    for (QString& l : lines) l = Elide(canvas, l, width);
  const int height = lineHeight * int(lines.size());

  if (flags & DT_CALCRECT) {
    int w = 0;
    for (const QString& l : lines) w = std::max(w, canvas.TextWidth(l));
    // A lone character can be wider than the wrap width, hence the cap: width 0 and a 7-pixel
    // character give 1.
    rect.Right = rect.Left + ((flags & DT_WORDBREAK) ? std::min(w, std::max(width, 1)) : w);
    rect.Bottom = rect.Top + height;
    return height;
  }

  int y = rect.Top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER)
      y = rect.Top + (rect.Height() - lineHeight) / 2;
    else if (flags & DT_BOTTOM)
      y = rect.Bottom - lineHeight;
  }
  gfx::TBrush* brush = canvas.Brush();
  const gfx::TBrushStyle savedStyle = brush->Style();
  brush->SetStyle(gfx::bsClear);
  for (const QString& l : lines) {
    // A line starting at or below the bottom is dropped, even with DT_NOCLIP, yet the returned
    // height counts it.
    if (y >= rect.Bottom) break;
    const int w = canvas.TextWidth(l);
    int x = rect.Left;
    if (flags & DT_CENTER)
      x = rect.Left + (width - w) / 2;
    else if (flags & DT_RIGHT)
      x = rect.Right - w;
    if (flags & DT_NOCLIP)
      canvas.TextOut(x, y, l);
    else
      canvas.TextRect(rect, x, y, l);
    y += lineHeight;
  }
  brush->SetStyle(savedStyle);
  return height;
}

}  // namespace ui
