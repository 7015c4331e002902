/*
 * Turns the objects of a matrix into lines of separated fields and the collected lines into bytes.
 * AddRows joins an object's memo lines, passes them through rptCSVField, which cleans, quotes and
 * ends the field, and appends each finished row to the text. Encoded runs on the whole text,
 * because a single character can decide the code page for all of it.
 */
#include "report/export/csvwriter.h"

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "report/export/iematrix.h"

namespace rpt {

namespace {

QChar SeparatorChar(const TrptCSVOptions& options) {
  const rtl::String& sep = options.Separator;
  return sep.isEmpty() ? rtl::FormatSettings().ListSeparator : sep.at(0);
}

rtl::String FieldText(const QStringList& memo) {
  rtl::String text;
  for (const rtl::String& line : memo) text += line + QLatin1String("\r\n");
  return text;
}

}  // namespace

rtl::String rptCSVField(rtl::String s, const TrptCSVOptions& options) {
  const QChar sep = SeparatorChar(options);
  if (s.size() > 1 && s.endsWith(QLatin1String("\r\n"))) s.chop(2);
  // Runs before the quoting test, so line breaks inside a memo go as well: the lines "ab" and "cd"
  // become "abcd", without quotes.
  if (options.NoSysSymbols) {
    rtl::String kept;
    kept.reserve(s.size());
    for (QChar c : s)
      if (c.unicode() >= 32) kept.append(c);
    s = kept;
  }
  // An empty field is the bare separator, even with ForcedQuotes.
  if (s.isEmpty()) return rtl::String(sep);
  bool needsQuotes = false;
  for (QChar c : s)
    if (c == sep || c == u'"' || c.unicode() < 32) needsQuotes = true;
  if (needsQuotes) {
    // With ";" as separator, a"b becomes "a""b"; here.
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"' + sep;
  }
  if (options.ForcedQuotes) return u'"' + s + u'"' + sep;
  return s + sep;
}

void TrptCSVText::AddRows(TrptIEMatrix& matrix, const TrptCSVOptions& options) {
  for (int r = 0; r + 1 < matrix.Height(); ++r) {
    rtl::String line;
    int count = 0;
    for (int c = 0; c < matrix.Width(); ++c) {
      TrptIEMObject* obj = matrix.GetObject(c, r);
      if (!obj) continue;
      ++count;
      // A Counter other than 0 means the text is already out, in this row or an earlier one, so it
      // appears once. Adding the same matrix again would give separators only, unless the counters
      // are reset.
      if (obj->Counter != 0) {
        line += options.Separator;
      } else {
        line += rptCSVField(FieldText(obj->Memo), options);
        obj->Counter = 1;
      }
    }
    // A row of the grid without objects is a gap between them, no line.
    if (count == 0) continue;
    // The separator after the last field is dropped.
    line.chop(1);
    FText += line + QLatin1String("\r\n");
  }
}

QByteArray TrptCSVText::Encoded(const TrptCSVOptions& options) const {
  if (options.UTF8) return rtl::UTF8Encode(FText);
  // The strict conversion raises on a character the code page lacks, and that selects the
  // fallback.
  try {
    return rtl::StringToBytesStrict(FText, options.OEMCodepage ? rtl::CP_OEMCP : rtl::CP_ACP);
  } catch (const rtl::EEncodingError&) {
    return rtl::EncodeText(FText, rtl::CP_UTF8, true);
  }
}

}  // namespace rpt
