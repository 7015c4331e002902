#include "report/export/csvwriter.h"

#include "platform/rtl/codepage.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "report/export/iematrix.h"

namespace rpt {

namespace {

char SeparatorByte(const TrptCSVOptions& options) {
  const rtl::String& sep = options.Separator;
  const QChar c = sep.isEmpty() ? rtl::FormatSettings().ListSeparator : sep.at(0);
  return char(c.unicode() & 0xFF);
}

QByteArray FieldBytes(const QStringList& memo, const TrptCSVOptions& options) {
  rtl::String text;
  for (const rtl::String& line : memo) text += line + QLatin1String("\r\n");
  if (options.UTF8) return rtl::UTF8Encode(text);
  return rtl::StringToBytes(text, options.OEMCodepage ? rtl::CP_OEMCP : rtl::CP_ACP);
}

}  // namespace

QByteArray rptCSVField(QByteArray s, const TrptCSVOptions& options) {
  const char sep = SeparatorByte(options);
  if (s.size() > 1 && s.endsWith("\r\n")) s.chop(2);
  if (options.NoSysSymbols) {
    QByteArray kept;
    kept.reserve(s.size());
    for (char c : s)
      if (static_cast<unsigned char>(c) >= 32) kept.append(c);
    s = kept;
  }
  if (s.isEmpty()) return QByteArray(1, sep);
  bool needsQuotes = false;
  for (char c : s)
    if (c == sep || c == '"' || static_cast<unsigned char>(c) < 32) needsQuotes = true;
  if (needsQuotes) {
    s.replace("\"", "\"\"");
    return '"' + s + '"' + sep;
  }
  if (options.ForcedQuotes) return '"' + s + '"' + sep;
  return s + sep;
}

void rptWriteCSVRows(TrptIEMatrix& matrix, const TrptCSVOptions& options, rtl::TStream& out) {
  const QByteArray spanned = rtl::StringToAnsi(options.Separator);
  for (int r = 0; r + 1 < matrix.Height(); ++r) {
    QByteArray line;
    int count = 0;
    for (int c = 0; c < matrix.Width(); ++c) {
      TrptIEMObject* obj = matrix.GetObject(c, r);
      if (!obj) continue;
      ++count;
      if (obj->Counter != 0) {
        line += spanned;
      } else {
        line += rptCSVField(FieldBytes(obj->Memo, options), options);
        obj->Counter = 1;
      }
    }
    // The separator after the last field is dropped.
    if (count > 0) line.chop(1);
    line += "\r\n";
    out.WriteBuffer(line.constData(), line.size());
  }
}

}  // namespace rpt
