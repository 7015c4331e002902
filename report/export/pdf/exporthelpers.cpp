/*
 * Writes numbers and points as PDF text, reads characters and tags out of UTF-16 strings, and
 * holds the rotation used for turned text. A TRotation2D needs Init first, since Turn, Turn2Str
 * and Matrix all work from the values it stores; before that, Turn returns the point unchanged and
 * the matrix text is empty.
 */
#include "report/export/pdf/exporthelpers.h"

#include <cmath>
#include <numeric>

#include "report/export/pdf/pdfops.h"
#include "report/model/utils.h"

namespace rpt {

// Every page's coordinates pass through here.
String NumberText(double value, int decimals) {
  char buffer[400];
  return String::fromLatin1(buffer, FormatFixed(buffer, value, decimals, true));
}

String PointText(double x, double y) {
  char bytes[2 * 400];
  int n = FormatFixed(bytes, x, 3, true);
  bytes[n++] = ' ';
  n += FormatFixed(bytes + n, y, 3, true);
  return String::fromLatin1(bytes, n);
}

// A surrogate without its partner comes back as its own code unit. The index must lie inside the
// text.
char32_t CodePointAt(const String& text, int i) {
  const QChar c = text.at(i);
  if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(c, text.at(i + 1));
  return c.unicode();
}

bool HasSupportedTag(const String& text) {
  const int open = int(text.indexOf(QLatin1Char('<')));
  if (open < 0) return false;
  const int close = int(text.indexOf(QLatin1Char('>'), open + 1));
  if (close < 0) return false;
  const String tag = text.mid(open + 1, close - open - 1).toUpper();
  for (const char* t : {"B", "I", "U", "SUB", "SUP", "STRIKE", "NOWRAP"})
    if (tag == QLatin1String(t)) return true;
  return tag.startsWith(QLatin1String("FONT COLOR "));
}

int ArraySum(const std::vector<int>& values) {
  return std::accumulate(values.begin(), values.end(), 0);
}

void TRotation2D::Init(double centerX, double centerY, double radian) {
  FCenterX = centerX;
  FCenterY = centerY;
  Sinus = std::sin(radian);
  Cosinus = std::cos(radian);
  // E and F are the shift that makes the matrix map the centre onto itself.
  E = centerX - centerX * Cosinus + centerY * Sinus;
  F = centerY - centerX * Sinus - centerY * Cosinus;
  FMatrix.clear();
  for (double v : {Cosinus, Sinus, -Sinus, Cosinus, E, F}) {
    if (!FMatrix.isEmpty()) FMatrix += QLatin1Char(' ');
    FMatrix += rptFloatToFixedStr(v, 4, QLatin1Char('.'));
  }
}

// Undoes what Matrix does, so a point placed at the result under that matrix lands on (x, y). With
// centre (10, 10) and a quarter turn, (10, 20) gives (20, 10); the matrix, with E = 20 and F = 0,
// takes that back to (10, 20).
void TRotation2D::Turn(double x, double y, double& turnedX, double& turnedY) const {
  turnedX = FCenterX + (x - FCenterX) * Cosinus + (y - FCenterY) * Sinus;
  turnedY = FCenterY - (x - FCenterX) * Sinus + (y - FCenterY) * Cosinus;
}

String TRotation2D::Turn2Str(double x, double y) const {
  double tx = 0, ty = 0;
  Turn(x, y, tx, ty);
  return PointText(tx, ty);
}

}  // namespace rpt
