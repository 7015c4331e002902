/*
 * Turns the wizard's choices into a page of bands and text objects, and supplies the built-in
 * style sheet and sample reports as XML text. The builder first settles the page width, then has
 * Measure size the columns, then adds the bands from title to page footer through Builder, with a
 * running top position for those above the footers. Objects refer to their styles by name, so the
 * names used here and in the style sheet must agree. The sheet and previews are built on first use
 * and kept for the life of the process.
 */
#include "report/designer/wizards/wizardbuild.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/displayformat.h"
#include "report/model/dmpobjects.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/styles.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

constexpr Extended mm = rp01cm;
constexpr Extended kBandStep = 30;
// Group footers count upwards from here, because inner groups must close before outer ones: with
// three groups the outermost footer gets top 1000, the next 970 and the innermost 940.
constexpr Extended kFooterTop = 1000;

// Column widths of the fields, measured with the chosen styles.
struct Columns {
  // Parallel to the chosen fields, one entry each. Width serves the tabular layout after fitting;
  // the columnar layout uses the unfitted Data widths and MaxHeader, the width of its caption
  // column.
  std::vector<Extended> Header, Data, Width;
  Extended MaxHeader = 0;
};

// Made without a parent, so it belongs to no report and serves for measuring until the unique_ptr
// frees it. It is of the same class the report will use, so the widths come from the matching kind
// of object.
std::unique_ptr<TrptCustomMemoView> FreeMemo(bool dotMatrix) {
  if (dotMatrix) return std::make_unique<TrptDMPMemoView>(nullptr);
  return std::make_unique<TrptMemoView>(nullptr);
}

// With no style set, or no style of that name, the memo keeps its default look and is measured
// with that.
void ApplyNamedStyle(TrptCustomMemoView& memo, TrptStyles* styles, const char* name) {
  if (!styles) return;
  if (TrptStyleItem* style = styles->Find(QString::fromLatin1(name)))
    memo.ApplyStyle(style->Look());
}

// A fitted row of columns gives up the room its data needs beyond its
// caption, each column in proportion to what it has to spare; a date and
// time keeps its whole width while the other columns have enough to spare
// (a time wrapped under its date would be hidden by the row's height).
Columns Measure(const TrptWizardChoices& c, Extended pageWidth) {
  Columns cols;
  std::unique_ptr<TrptCustomMemoView> header = FreeMemo(c.DotMatrix);
  std::unique_ptr<TrptCustomMemoView> data = FreeMemo(c.DotMatrix);
  if (!c.DotMatrix) {
    ApplyNamedStyle(*header, c.Styles, "Header");
    ApplyNamedStyle(*data, c.Styles, "Data");
  }
  Extended total = 0, headers = 0, surplus = 0, spareOfOthers = 0;
  std::vector<bool> keeps;
  for (const String& field : c.Fields) {
    header->SetText(field);
    const Extended h = header->CalcWidth();
    data->SetText(rptWidestDisplayText(c.DataSet, field));
    const Extended d = data->CalcWidth();
    const bool dateTime = c.DataSet && c.DataSet->FieldType(field) == fftDateTime;
    Extended w = h;
    // A column at least as wide as its caption takes the data width and adds the difference to the
    // surplus. A narrower one takes the caption width and has nothing to give up.
    if (d >= h) {
      w = d;
      surplus += d - h;
      if (!dateTime) spareOfOthers += d - h;
    }
    keeps.push_back(dateTime);
    cols.Header.push_back(h);
    cols.Data.push_back(d);
    cols.Width.push_back(w);
    total += w;
    headers += h;
    cols.MaxHeader = std::max(cols.MaxHeader, h);
  }
  // Example: captions 50 and 100, data 150 and 300, page 330. The total is 450, the excess 120 and
  // the surplus 100 + 200 = 300, so the columns lose 40 and 80 and end at 110 and 220, exactly 330
  // together.
  if (c.FitWidth && total > pageWidth) {
    // Dates are spared only if the others can cover the whole excess. With the same columns, the
    // second a date and time, a page of 380 has an excess of 70: the first column shrinks from 150
    // to 80 and the second stays at 300. On the page of 330 the first could give just 100 of the
    // 120, so both shrink.
    const bool keepDates = headers <= pageWidth && spareOfOthers >= total - pageWidth;
    // Not zero where it is used as a divisor: when the captions fit, the surplus equals the total
    // less the captions, which is at least the excess. For the same reason no column shrinks below
    // its caption.
    const Extended spare = keepDates ? spareOfOthers : surplus;
    for (size_t i = 0; i < cols.Width.size(); ++i) {
      // When even the captions are too wide, the data widths are ignored and the captions are
      // scaled to the page: 300 and 500 on a page of 400 become 150 and 250.
      if (headers > pageWidth)
        cols.Width[i] = cols.Header[i] * pageWidth / headers;
      else if (cols.Data[i] > cols.Header[i] && !(keepDates && keeps[i]))
        cols.Width[i] -= (cols.Data[i] - cols.Header[i]) / spare * (total - pageWidth);
    }
  }
  return cols;
}

// Builds bands and text objects with unique names.
class Builder {
 public:
  // The choices are held by reference and must outlive the builder.
  Builder(TrptReport* report, TrptReportPage* page, const TrptWizardChoices& c)
      : FReport(report), FPage(page), FChoices(c) {}

  template <class Band>
  Band* NewBand(Extended top, Extended height) {
    auto* band = new Band(FPage);
    band->CreateUniqueName(FReport);
    band->SetTop(top);
    band->SetHeight(height);
    return band;
  }

  TrptCustomMemoView* NewMemo(TrptComponent* band, Extended left, Extended top, Extended width,
                              Extended height, const String& style) {
    // The object class must follow the report kind, as in FreeMemo; otherwise the columns would be
    // measured with one class and filled with another.
    TrptCustomMemoView* memo = FChoices.DotMatrix
                                   ? static_cast<TrptCustomMemoView*>(new TrptDMPMemoView(band))
                                   : static_cast<TrptCustomMemoView*>(new TrptMemoView(band));
    memo->CreateUniqueName(FReport);
    memo->SetBounds(left, top, width, height);
    if (!style.isEmpty()) memo->SetStyle(style);
    return memo;
  }

  void Bind(TrptCustomMemoView* memo, const String& field) {
    memo->SetDataSet(FChoices.DataSet);
    memo->SetDataField(field);
  }

 private:
  TrptReport* FReport;
  TrptReportPage* FPage;
  const TrptWizardChoices& FChoices;
};

}  // namespace

void rptBuildWizardReport(TrptReport* report, const TrptWizardChoices& c) {
  report->SetFileName(String());
  report->SetDotMatrixReport(c.DotMatrix);
  report->DataSets()->Clear();
  if (c.DataSet) report->DataSets()->Add(c.DataSet);
  // If index 1 holds no report page, the function ends here with the file name, report kind and
  // dataset list already set but no band added.
  auto* page = dynamic_cast<TrptReportPage*>(report->Pages(1));
  if (!page) return;
  // Set before the paper width is read, so that the columns are fitted to the chosen orientation.
  page->SetOrientation(c.Portrait ? poPortrait : poLandscape);
  // Converts the printable width from millimetres to pixels at 96 per inch: paper of 210 with
  // margins of 10 and 10 leaves 190, which gives about 718.1.
  const Extended pw = (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * 96 / 25.4L;
  const Columns cols = Measure(c, pw);
  Builder b(report, page, c);

  // The title.
  auto* title = b.NewBand<TrptReportTitle>(0, 7 * mm);
  TrptCustomMemoView* titleMemo = b.NewMemo(title, 0, 0, 0, 6 * mm, QStringLiteral("Title"));
  titleMemo->SetAlign(baWidth);
  titleMemo->SetText(QStringLiteral("Report"));
  titleMemo->SetHAlign(haCenter);
  titleMemo->SetVAlign(vaCenter);
  Extended curY = 30;

  // The column captions.
  if (c.Tabular) {
    auto* header = b.NewBand<TrptPageHeader>(curY, 7 * mm);
    // Made ahead of the captions with height 0, because the number of caption rows is known only
    // after the loop.
    TrptCustomMemoView* line = b.NewMemo(header, 0, 0, pw, 0, QStringLiteral("Header line"));
    Extended x = 0, y = 0;
    for (int i = 0; i < c.Fields.size(); ++i) {
      const Extended w = cols.Width[size_t(i)];
      // The tolerance of 1 absorbs rounding, since fitted widths add up to just about pw; without
      // it the last column could drop to a new row. On a page of 718, three columns of 300 put the
      // third at the start of a second row.
      if (x + w > pw + 1) {
        x = 0;
        y += 6 * mm;
      }
      b.NewMemo(header, x, y, w, 6 * mm, QStringLiteral("Header"))->SetText(c.Fields[i]);
      x += w;
    }
    header->SetHeight(y + 6 * mm);
    line->SetHeight(header->Height());
    // The line is an object for ordinary reports only, so a dot-matrix report drops it again.
    if (c.DotMatrix) delete line;
    // Advances by the real height and not by kBandStep, as wrapped captions can make this band
    // taller than one step.
    curY += header->Height();
  }

  // A header per group, outermost first.
  for (const String& field : c.Groups) {
    auto* group = b.NewBand<TrptGroupHeader>(curY, 7 * mm);
    // Builds an expression for the group field, with the field name in quotes: dataset Customers
    // and field City give Customers."City".
    group->Condition = (c.DataSet ? c.DataSet->UserName() : String()) + QStringLiteral(".\"") +
                       field + QLatin1Char('"');
    curY += kBandStep;
    TrptCustomMemoView* memo = b.NewMemo(group, 0, 0, 0, 6 * mm, QStringLiteral("Group header"));
    memo->SetAlign(baWidth);
    memo->SetVAlign(vaCenter);
    b.Bind(memo, field);
  }

  // The data.
  auto* data = b.NewBand<TrptMasterData>(curY, 0);
  data->SetDataSet(c.DataSet);
  curY += kBandStep;
  Extended x = 0, y = 0;
  for (int i = 0; i < c.Fields.size(); ++i) {
    const String& field = c.Fields[i];
    if (!c.Tabular) {
      // Columnar layout: each field has a line of its own, caption on the left and value 5 mm to
      // the right of the widest caption. Nothing is fitted or wrapped here.
      b.NewMemo(data, 0, y, cols.MaxHeader, 5 * mm, QStringLiteral("Header"))->SetText(field);
      b.Bind(b.NewMemo(data, cols.MaxHeader + 5 * mm, y, cols.Data[size_t(i)], 5 * mm,
                       QStringLiteral("Data")),
             field);
      y += 5 * mm;
      continue;
    }
    const Extended w = cols.Width[size_t(i)];
    // The same test on the same widths as for the captions, which keeps each value in the column
    // and row of its caption. Change the two loops together.
    if (x + w > pw + 1) {
      x = 0;
      y += 5 * mm;
    }
    b.Bind(b.NewMemo(data, x, y, w, 5 * mm, QStringLiteral("Data")), field);
    x += w;
  }
  // In the tabular layout this covers the last row. In the columnar layout y is already past the
  // last field, so the extra 5 mm leaves a gap between records.
  data->SetHeight(y + 5 * mm);

  // A footer per group.
  for (int i = 0; i < c.Groups.size(); ++i)
    b.NewBand<TrptGroupFooter>(kFooterTop - i * kBandStep, 0);

  // The page footer.
  auto* footer = b.NewBand<TrptPageFooter>(kFooterTop, 7 * mm);
  // A text object without text, used just for its top frame, which draws the rule above the
  // footer.
  TrptCustomMemoView* separator = b.NewMemo(footer, 0, 0, 0, 0, String());
  separator->SetBounds(0, 0, 0, 5 * mm);
  separator->SetAlign(baWidth);
  separator->Frame()->SetTyp({ftTop});
  separator->Frame()->SetWidth(2);
  TrptCustomMemoView* date = b.NewMemo(footer, 0, 1, 0, 6 * mm, String());
  date->SetAutoWidth(true);
  date->SetText(QStringLiteral("[Date] [Time]"));
  // Each expression takes the format of its place: the date in the short
  // date format of the settings in force, the time in their short time
  // format (both are numbers of days otherwise).
  date->Formats()->Clear();
  for (const char* pattern : {"ddddd", "t"}) {
    auto* format = static_cast<TrptFormat*>(date->Formats()->Add());
    format->SetKind(fkDateTime);
    format->SetFormatStr(QString::fromLatin1(pattern));
  }
  TrptCustomMemoView* number = b.NewMemo(footer, 100, 1, 2 * rp1cm, 6 * mm, String());
  number->SetAlign(baRight);
  number->SetHAlign(haRight);
  number->SetText(QStringLiteral("Page [Page#]"));

  // The objects already carry their style names; this gives the report the set those names belong
  // to. Dot-matrix reports get none, in line with Measure, which applies no style for them.
  if (!c.DotMatrix && c.Styles) report->SetStyles(c.Styles);
}

// ------------------------------------------------------------ built-in text

const QByteArray& rptWizardStyleSheet() {
  // The item names must match the style names passed to NewMemo and to ApplyNamedStyle. An item
  // renamed on one side only would no longer be found.
  static const QByteArray sheet(R"xml(<?xml version="1.0" encoding="utf-8"?>
<stylesheet>
<style Name="RuriDuveve">
<item Name="Title" Color="8421504" Font.Color="16777215" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="536870911" Font.Color="128" Font.Style="1"/>
<item Name="Group header" Color="16053492" Font.Color="128" Font.Style="1"/>
<item Name="Data" Color="536870911"/>
<item Name="Group footer" Color="536870911" Font.Style="1"/>
<item Name="Header line" Color="536870911" Frame.Typ="8" Frame.Width="2"/>
</style>
<style Name="Standard">
<item Name="Title" Color="536870911" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="536870911" Font.Style="1"/>
<item Name="Group header" Color="536870911" Frame.Typ="8"/>
<item Name="Data" Color="536870911"/>
<item Name="Group footer" Color="536870911" Frame.Typ="4"/>
<item Name="Header line" Color="536870911" Frame.Typ="8" Frame.Width="2"/>
</style>
<style Name="Soft gray">
<item Name="Title" Color="14211288" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="15790320" Font.Style="1"/>
<item Name="Group header" Color="15790320" Font.Style="1"/>
<item Name="Data" Color="536870911" Font.Style="0"/>
<item Name="Group footer" Color="536870911" Frame.Typ="4"/>
<item Name="Header line" Color="536870911" Frame.Width="2"/>
</style>
<style Name="Corporate">
<item Name="Title" Color="0" Font.Color="16777215" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="0" Font.Color="16777215" Font.Style="1"/>
<item Name="Group header" Color="52479" Font.Style="1"/>
<item Name="Data" Color="536870911"/>
<item Name="Group footer" Color="536870911" Font.Style="1"/>
<item Name="Header line" Color="536870911" Frame.Width="2"/>
</style>
</stylesheet>
)xml");
  return sheet;
}

namespace {

// The values go into the XML as they are, so text must hold no quotes, ampersands or angle
// brackets. `align` is ready-made attribute text and must start with a space.
QByteArray Memo(const char* name, double left, double top, double width, double height,
                const char* style, const char* text, const char* align = "") {
  return QStringLiteral(
             "<TrptMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" "
             "Style=\"%6\" Text=\"%7\"%8/>\n")
      .arg(QString::fromLatin1(name), QString::number(left, 'g', 10), QString::number(top, 'g', 10),
           QString::number(width, 'g', 10), QString::number(height, 'g', 10),
           QString::fromLatin1(style), QString::fromUtf8(text), QString::fromLatin1(align))
      .toUtf8();
}

QByteArray Report(const QByteArray& memos) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>\n"
         "<TrptReportPage Name=\"Page1\">\n" +
         memos + "</TrptReportPage>\n</TrptReport>\n";
}

const char* const kCentred = " HAlign=\"haCenter\" VAlign=\"vaCenter\"";
// The columns are in the order of the labels in the columnar preview: company, address, phone,
// fax. That preview uses the first two rows in full; the others use the first two columns.
const char* const kCompanies[][4] = {
    {"Granary North", "12 Mill Road", "555-0101", "555-0102"},
    {"Field and Seed", "3 Harvest Lane", "555-0111", "555-0112"},
    {"Silo Partners", "48 Grain Street", "555-0121", "555-0122"},
    {"Oat Cooperative", "7 Barley Way", "555-0131", "555-0132"},
    {"Wheat Traders", "90 Rye Avenue", "555-0141", "555-0142"},
    {"Maize House", "5 Corn Court", "555-0151", "555-0152"},
};

}  // namespace

const QByteArray& rptWizardStylePreview() {
  static const QByteArray text = [] {
    QByteArray m = Memo("Memo1", 0, 0, 439.65337, 26, "Title", "Customers", kCentred);
    m += Memo("Memo2", 0, 36, 253, 20, "Header line", "");
    m += Memo("Memo3", 0, 36, 126.96846, 20, "Header", "Company");
    m += Memo("Memo4", 137.74799, 36, 126.2047, 20, "Header", "Address");
    m += Memo("Memo5", 0, 60.47248, 264.5671, 26.45671, "Group header", "Group",
              " VAlign=\"vaCenter\"");
    // The loop names its objects Memo6 to Memo11, two per row, so they stay clear of the fixed
    // Memo20 below. The three rows also agree with the footer's "Count: 3".
    int n = 6;
    for (int row = 0; row < 3; ++row) {
      const double top = 92 + 20 * row;
      // The temporary name lives until the end of the full statement, so its constData pointer
      // stays valid throughout the call to Memo.
      m += Memo(QByteArray("Memo" + QByteArray::number(n++)).constData(), 0, top, 126.96846, 20,
                "Data", kCompanies[row][0]);
      m += Memo(QByteArray("Memo" + QByteArray::number(n++)).constData(), 137.74799, top, 126.2047,
                20, "Data", kCompanies[row][1]);
    }
    m += Memo("Memo20", 0, 157.98423, 264.47248, 18, "Group footer", "Count: 3");
    return Report(m);
  }();
  return text;
}

const QByteArray& rptWizardTabularPreview() {
  static const QByteArray text = [] {
    QByteArray m = Memo("Memo1", 0, 0, 338.1107, 22.67718, "Title", "Report", kCentred);
    m += Memo("Memo2", 0, 26.45671, 151.1812, 22.67718, "Header", "Company");
    m += Memo("Memo3", 151.1812, 26.45671, 139.84261, 22.67718, "Header", "Address");
    int n = 4;
    for (int row = 0; row < 6; ++row) {
      // Rows start where the captions end, 26.45671 + 22.67718 = 49.13389, and advance by their
      // own height, so they touch without gaps.
      const double top = 49.13389 + 18.89765 * row;
      m += Memo(QByteArray("Memo" + QByteArray::number(n++)).constData(), 0, top, 151.1812,
                18.89765, "Data", kCompanies[row][0]);
      m += Memo(QByteArray("Memo" + QByteArray::number(n++)).constData(), 151.1812, top, 139.84261,
                18.89765, "Data", kCompanies[row][1]);
    }
    return Report(m);
  }();
  return text;
}

const QByteArray& rptWizardColumnarPreview() {
  static const QByteArray text = [] {
    QByteArray m = Memo("Memo1", 0, 0, 338.1107, 22.67718, "Title", "Report", kCentred);
    const char* const labels[] = {"Company", "Address", "Phone", "FAX"};
    const double widths[] = {225, 225, 114, 114};
    int n = 2;
    for (int record = 0; record < 2; ++record) {
      // The second record starts after the four lines of the first and one empty line: 26.45671 +
      // 5 * 18.89765 = 120.94496.
      const double first = record == 0 ? 26.45671 : 120.94496;
      for (int k = 0; k < 4; ++k) {
        const double top = first + 18.89765 * k;
        m += Memo(QByteArray("Memo" + QByteArray::number(n++)).constData(), 0, top, 64, 18.89765,
                  "Header", labels[k]);
        m += Memo(QByteArray("Memo" + QByteArray::number(n++)).constData(), 82.89765, top,
                  widths[k], 18.89765, "Data", kCompanies[record][k]);
      }
    }
    return Report(m);
  }();
  return text;
}

}  // namespace rpt
