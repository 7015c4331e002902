// The batched transfer of the spreadsheet export: row heights grouped by
// value, all values in one array, and styles, frames, number formats and
// merges applied to union ranges of many cells at once (each reference text
// at most 255 characters).
#include <cmath>
#include <map>

#include "platform/automation/sheetcells.h"
#include "platform/rtl/formatsettings.h"
#include "report/export/iematrix.h"
#include "report/export/xlsexport.h"
#include "report/model/displayformat.h"
#include "report/model/resources.h"

namespace rpt {

using rtl::Variant;

namespace {

constexpr int kMaxReference = 255;

// Reference texts grouped by a key, the keys in ascending order; texts of
// one key in the order they came.
using TRangeList = std::map<rtl::Int64, std::vector<String>>;

// Joins texts into references of at most 255 characters and hands each on.
class TRangeJoiner {
 public:
  TRangeJoiner(String separator, std::function<void(const String&)> apply)
      : FSeparator(std::move(separator)), FApply(std::move(apply)) {}
  void Add(const String& text) {
    if (!FGroup.isEmpty() && FGroup.size() + FSeparator.size() + text.size() > kMaxReference)
      Flush();
    if (!FGroup.isEmpty()) FGroup += FSeparator;
    FGroup += text;
  }
  void Flush() {
    if (!FGroup.isEmpty()) FApply(FGroup);
    FGroup.clear();
  }

 private:
  String FSeparator;
  std::function<void(const String&)> FApply;
  String FGroup;
};

String RowRange(int first, int last) {
  return first == last ? QStringLiteral("A%1").arg(first)
                       : QStringLiteral("A%1:A%2").arg(first).arg(last);
}

// The cell's value for the sheet: text, or a number for numeric formats;
// a number format for the cell is added to `formats` where the display
// format has one.
Variant CellValue(const String& text, const TrptFormat& format, bool asText,
                  const std::function<void(const String&)>& addNumberFormat) {
  if (asText || format.Kind() == fkText) return Variant(QStringLiteral("'") + text);
  if (format.Kind() != fkNumeric || text.isEmpty()) return Variant(text);
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  String t = format.ThousandSeparator().isEmpty() ? String(fs.ThousandSeparator)
                                                  : format.ThousandSeparator();
  const String d =
      format.DecimalSeparator().isEmpty() ? String(fs.DecimalSeparator) : format.DecimalSeparator();
  // The locale's thousands separator can be the very decimal separator the
  // format names (a decimal comma under a decimal-point locale): the
  // decimals stay.
  if (format.ThousandSeparator().isEmpty() && t == d) t.clear();
  String plain = text;
  if (!t.isEmpty()) plain.remove(t);
  plain.replace(d, QStringLiteral("."));
  if (!format.FormatStr().isEmpty()) addNumberFormat(rptXLSNumberFormat(format.FormatStr()));
  if (plain.endsWith(u'.')) plain.chop(1);
  String number;
  for (QChar c : plain) {
    if (c.isDigit() || c == u'E' || c == u'e' || c == u'-')
      number += c;
    else if (c == u',' || c == u'.')
      number += u'.';
  }
  bool ok = false;
  const double value = number.toDouble(&ok);
  return ok ? Variant(value) : Variant(text);
}

}  // namespace

String rptXLSNumberFormat(const String& displayFormat) {
  if (displayFormat.isEmpty()) return String();
  const QChar kind = displayFormat.back();
  const qsizetype dot = displayFormat.indexOf(u'.');
  const int decimals =
      dot < 0 ? 0 : displayFormat.mid(dot + 1, displayFormat.size() - dot - 2).toInt();
  auto fraction = [decimals](QChar digit) {
    return decimals > 0 ? QStringLiteral(".") + String(decimals, digit) : String();
  };
  switch (kind.unicode()) {
    case u'd':
      return QStringLiteral("#") + fraction(u'#');
    case u'f':
      return QStringLiteral("0") + fraction(u'0');
    case u'm':
    case u'n':
      return QStringLiteral("#,##0") + fraction(u'0');
    default:
      return String();
  }
}

// What the cells step collects: the values, and the references each style,
// frame, number format and merge applies to.
struct TrptXLSExport::FastCells {
  Variant Values;
  TRangeList Styles, Frames, Merges;
  std::vector<std::pair<String, String>> NumberFormats;  // format, cell
};

void TrptXLSExport::ExportFast() {
  TrptIEMatrix& m = *FMatrix;
  TrptResources* res = rptGetResources();
  const automation::TOleRef& sheet = FExcel->WorkSheet;
  FExcel->SetPageMargin(FPageLeft, FPageRight, FPageTop, FPageBottom, FPageOrientation);

  SetRowHeightsFast();

  Phase(res->Get("ProgressColumns"), m.Width());
  SetColumnWidths();
  Phase(res->Get("ProgressStyles"), m.GetStylesCount());
  MakeStyles();

  FastCells cells;
  CollectCells(cells);
  ApplyCellRanges(cells);

  // An empty report has no grid and no values.
  if (m.Width() > 0 && m.Height() > 0) {
    FExcel->SetRange(1, 1, m.Width(), m.Height());
    FExcel->Range.Set(QStringLiteral("Value"), cells.Values);
  }
  sheet.Obj(QStringLiteral("Cells")).Set(QStringLiteral("WrapText"), true);
}

void TrptXLSExport::SetRowHeightsFast() {
  TrptIEMatrix& m = *FMatrix;
  TrptResources* res = rptGetResources();
  const automation::TOleRef& sheet = FExcel->WorkSheet;

  // Rows: distinct heights (in ten-thousandths of a point) with their
  // counts, and the runs of rows of one height.
  Phase(res->Get("ProgressRows") + QStringLiteral(" - 1"), m.Height());
  std::vector<rtl::Int64> heights;
  std::vector<int> counts;
  TRangeList rowRuns;
  int frequent = 0;
  int runStart = 1, runIndex = 0;
  SetRowHeightsAndBreaks([&](int i, Extended h) {
    // Quarter points, at most the sheet's 409.
    const rtl::Int64 value = rtl::Int64(std::nearbyint(std::min(double(h), 409.0) * 4)) * 2500;
    int index = int(std::find(heights.begin(), heights.end(), value) - heights.begin());
    if (index == int(heights.size())) {
      heights.push_back(value);
      counts.push_back(1);
    } else {
      ++counts[size_t(index)];
    }
    if (counts[size_t(index)] > counts[size_t(frequent)]) frequent = index;
    if (i > 1 && index != runIndex) {
      rowRuns[runIndex].push_back(RowRange(runStart, i - 1));
      runStart = i;
      runIndex = index;
    }
    if (i == m.Height() - 1)
      rowRuns[index].push_back(QStringLiteral("A%1:A%2").arg(runStart).arg(i));
  });

  // Row heights: the most frequent one for every row at once, then one
  // call per group of other heights.
  if (!heights.empty()) {
    int entries = 0;
    for (const auto& [key, texts] : rowRuns) entries += int(texts.size());
    Phase(res->Get("ProgressRows") + QStringLiteral(" - 2"), entries);
    auto points = [&](rtl::Int64 key) { return double(heights[size_t(key)]) / 10000.0; };
    sheet.Obj(QStringLiteral("Range"), {QStringLiteral("A1:A%1").arg(m.Height())})
        .Set(QStringLiteral("RowHeight"), points(frequent));
    for (auto it = rowRuns.begin(); it != rowRuns.end() && !Cancelled(); ++it) {
      const bool last = std::next(it) == rowRuns.end();
      if (it->first == frequent && !last) continue;
      const rtl::Int64 key = it->first;
      TRangeJoiner joiner(QStringLiteral(";"), [&](const String& group) {
        sheet.Obj(QStringLiteral("Range"), {group}).Set(QStringLiteral("RowHeight"), points(key));
      });
      for (const String& text : it->second) {
        joiner.Add(text);
        Tick();
      }
      joiner.Flush();
    }
  }
}

void TrptXLSExport::CollectCells(FastCells& cells) {
  TrptIEMatrix& m = *FMatrix;
  TrptResources* res = rptGetResources();
  // Cells: the values, and the references each style, frame, number
  // format and merge applies to.
  const int rows = std::max(m.Height(), 1), columns = std::max(m.Width(), 1);
  cells.Values = rtl::VarArrayCreate({1, rows, 1, columns}, rtl::varVariant);
  Phase(res->Get("ProgressObjects"), m.Height());
  ForEachObject(m.Height(), m.Width(),
                [&](int i, int j, int index, TrptIEMObject& obj, const TrptIEMObjectPos& pos) {
                  const String cell = automation::SheetCellName(j, i);
                  const String ref =
                      pos.dx == 1 && pos.dy == 1
                          ? cell
                          : cell + u':' + automation::SheetCellName(j + pos.dx - 1, i + pos.dy - 1);
                  if (FExportStyles) cells.Styles[obj.StyleIndex].push_back(ref);
                  if (FMergeCells && (pos.dx > 1 || pos.dy > 1)) cells.Merges[0].push_back(ref);
                  if (FExportStyles && obj.Style && !obj.Style->FrameTyp.Empty())
                    cells.Frames[rtl::Int64(obj.Style->FrameTyp.Bits())].push_back(ref);
                  if (!obj.IsText) {
                    PastePicture(index, j, i, pos.dx, pos.dy, true);
                    return;
                  }
                  const String text = rptXLSCellText(obj.Memo, FTruncateLongTexts);
                  const Variant value =
                      obj.Style ? CellValue(text, obj.Style->DisplayFormat(), FAsText,
                                            [&](const String& f) {
                                              if (!f.isEmpty())
                                                cells.NumberFormats.emplace_back(f, cell);
                                            })
                                : Variant(text);
                  cells.Values.PutElement({i, j}, value);
                });
}

void TrptXLSExport::ApplyCellRanges(const FastCells& cells) {
  TrptResources* res = rptGetResources();
  const automation::TOleRef& sheet = FExcel->WorkSheet;
  // Union ranges, each group in one call.
  const String separator(rtl::FormatSettings().ListSeparator);
  auto applyRanges = [&](int kind, const TRangeList& list) {
    int entries = 0;
    for (const auto& [key, texts] : list) entries += int(texts.size());
    Phase(res->Get("ProgressStyles") + QStringLiteral(" - %1").arg(kind + 1), entries);
    for (const auto& [key, texts] : list) {
      if (Cancelled()) return;
      TRangeJoiner joiner(separator, [&, key = key](const String& group) {
        const automation::TOleRef range = sheet.Obj(QStringLiteral("Range"), {group});
        if (kind == 0) {
          range.Set(QStringLiteral("Style"), QStringLiteral("S") + String::number(key));
        } else if (kind == 1) {
          const TrptFrameTypes sides = TrptFrameTypes::FromBits(rtl::UInt64(key));
          const std::pair<TrptFrameType, int> borders[] = {
              {ftLeft, 7}, {ftRight, 10}, {ftTop, 8}, {ftBottom, 9}};
          for (const auto& [side, border] : borders)
            if (sides.Contains(side))
              range.Obj(QStringLiteral("Cells"))
                  .Obj(QStringLiteral("Borders"), {border})
                  .Set(QStringLiteral("Linestyle"), 1);
        } else {
          range.Set(QStringLiteral("MergeCells"), true);
        }
      });
      for (const String& text : texts) {
        joiner.Add(text);
        Tick();
      }
      joiner.Flush();
    }
  };
  if (FExportStyles) {
    applyRanges(0, cells.Styles);
    applyRanges(1, cells.Frames);
    Phase(QStringLiteral("Data formats"), int(cells.NumberFormats.size()));
    String current;
    TRangeJoiner joiner(separator, [&](const String& group) {
      sheet.Obj(QStringLiteral("Range"), {group}).Set(QStringLiteral("NumberFormat"), current);
    });
    for (const auto& [format, cell] : cells.NumberFormats) {
      if (Cancelled()) break;
      if (format != current) {
        joiner.Flush();
        current = format;
      }
      joiner.Add(cell);
      Tick();
    }
    joiner.Flush();
  }
  if (FMergeCells) applyRanges(2, cells.Merges);
}

}  // namespace rpt
