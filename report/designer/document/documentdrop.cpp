// Fields, variables, functions and whole datasets dropped from the data
// tree onto the current page: text objects in rows from the drop's place,
// captions above fields when asked, and a data band per dataset dropped
// with its fields.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/list.h"
#include "report/designer/document/designerdocument.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/page.h"
#include "report/model/reportdatasets.h"
#include "report/model/resources.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

bool IsNameLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool IsNameDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The text without its first and last character.
String InnerText(const String& text) {
  return text.size() >= 2 ? text.mid(1, text.size() - 2) : String();
}

// A name of the report not taken yet: `base` itself when asked and free,
// else base followed by the first free number.
String FreeName(TrptReport* report, const String& base, bool plainFirst) {
  if (plainFirst && !report->FindObject(base)) return base;
  for (int n = 1;; ++n) {
    const String name = base + QString::number(n);
    if (!report->FindObject(name)) return name;
  }
}

// The kind of data band a dataset dropped from the data tree gets: a
// detail band when the dataset has a master, or when the report already
// prints it in a detail (or subdetail) band, as a report does whose program
// keeps the dataset on the rows of another itself; a master band otherwise.
// The new band then prints, for each row of the master above it, the rows
// the report's own band prints there.
const rtl::TClassInfo* DroppedBandClass(TrptComponent* report, TrptDataSet* ds) {
  if (ds->IsHasMaster()) return TrptDetailData::StaticClass();
  const rtl::TClassInfo* cls = TrptMasterData::StaticClass();
  if (report)
    for (TrptComponent* c : report->AllObjects()) {
      auto* band = dynamic_cast<TrptDataBand*>(c);
      if (!band || band->DataSet() != ds) continue;
      if (dynamic_cast<TrptSubdetailData*>(band)) return TrptSubdetailData::StaticClass();
      if (dynamic_cast<TrptDetailData*>(band)) cls = TrptDetailData::StaticClass();
    }
  return cls;
}

// The object joins the band or container under its top-left corner, unless
// that is one of `aside`.
void JoinContainerUnder(TrptPage* page, TrptComponent* obj,
                        const std::vector<TrptComponent*>& aside) {
  const Extended absLeft = obj->AbsLeft(), absTop = obj->AbsTop();
  TrptComponent* container = page->GetContainedComponent(absLeft + 1, absTop + 1, obj);
  if (!container || container == obj || container == obj->Parent() ||
      std::find(aside.begin(), aside.end(), container) != aside.end())
    return;
  obj->SetParent(container);
  obj->SetLeft(absLeft - container->AbsLeft());
  obj->SetTop(absTop - container->AbsTop());
}

// The width of the text object of a dropped field: the drop's, or the
// whole displayed value of a date and time where that is wider, so the
// time does not wrap under the date, out of the row's height.
Extended DroppedWidth(TrptCustomMemoView* memo, TrptDataSet* ds, const String& field,
                      Extended width) {
  if (!ds || field.isEmpty() || ds->FieldType(field) != fftDateTime) return width;
  const String text = memo->Text();
  memo->SetText(rptWidestDisplayText(ds, field));
  const Extended needed = memo->CalcWidth();
  memo->SetText(text);
  return std::max(width, std::ceil(needed));
}

}  // namespace

String MakeObjectName(const String& text) {
  String name;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() > 255) continue;
    if (IsNameLetter(c) || c == QLatin1Char('_') || (i > 0 && IsNameDigit(c))) name += c;
  }
  if (name.size() < text.size() * 2 / 3) return QStringLiteral("Memo");
  return name;
}

bool TrptDesignerDocument::DropData(const TrptDataDrop& drop) {
  if (!FReport || !FPage) return false;
  // Fields with neither their objects nor captions make nothing.
  if (drop.DataFields && !drop.InsertField && !drop.InsertCaption) return false;
  // A field of a dataset the report does not hold has nothing to bind to:
  // the drop is refused before anything is made.
  if (drop.DataFields)
    for (const TrptDataDrop::TItem& item : drop.Items)
      if (item.DataSet && !FReport->DataSets()->Find(item.DataSet)) {
        rptShowError(rptGetResources()->Get(QStringLiteral("dtDSNotInReport")));
        return false;
      }
  const bool dmp = dynamic_cast<TrptDMPPage*>(FPage) != nullptr;
  const rtl::TClassInfo* textClass =
      dmp ? TrptDMPMemoView::StaticClass() : TrptMemoView::StaticClass();
  const Extended pageWidth = FPage->Width();
  const int count = int(drop.Items.size());
  // What the drop makes becomes the selection; a drop that makes nothing
  // (a dataset's node alone) leaves the selection as it was.
  std::vector<TrptComponent*> made;

  // A data band per dataset node, under the dataset's name.
  struct BandOf {
    String Name;
    TrptDataBand* Band;
    bool Used;
  };
  std::vector<BandOf> bands;
  for (int i = count - 1; i >= 0; --i) {
    TrptDataSet* ds = drop.Items[size_t(i)].DataSet;
    if (!drop.Items[size_t(i)].Text.isEmpty() || !ds) continue;
    const rtl::TClassInfo* cls = DroppedBandClass(FPage->Report(), ds);
    auto* band = static_cast<TrptDataBand*>(TrptComponent::DesignCreate(cls, FPage, 0));
    band->CreateUniqueName();
    band->SetDataSet(ds);
    bands.push_back({ds->UserName(), band, false});
  }
  auto bandFor = [&](TrptDataSet* ds) -> BandOf* {
    if (!ds) return nullptr;
    for (BandOf& b : bands)
      if (b.Name == ds->UserName()) return &b;
    return nullptr;
  };

  Extended left = drop.Left, top = drop.Top;
  const Extended height = drop.Height;
  // The objects not in a new data band, which take the band under them.
  std::vector<TrptComponent*> loose;
  TrptDesigner* comp = rptDesignerComp();
  for (int i = 0; i < count; ++i) {
    const String& text = drop.Items[size_t(i)].Text;
    const String name = MakeObjectName(text);
    if (name.isEmpty() || text.isEmpty()) continue;
    auto* memo = static_cast<TrptCustomMemoView*>(TrptComponent::DesignCreate(textClass, FPage, 0));
    memo->SetName(FreeName(FReport, name, name != QLatin1String("Memo")));
    memo->SetIndexTag(i + 1);
    TrptDataSet* ds = nullptr;
    String field;
    FReport->GetDatasetAndField(InnerText(text), ds, field);
    const Extended width = DroppedWidth(memo, ds, field, drop.Width);
    if (left + width > pageWidth) {
      left = drop.Left;
      top += drop.InsertCaption ? 2 * height : height;
    }
    TrptComponent* last = nullptr;
    if (drop.DataFields && !drop.InsertField) {
      delete memo;
      memo = nullptr;
    } else {
      memo->SetDataSet(ds);
      memo->SetDataField(field);
      if (!ds && field.isEmpty())
        memo->SetText(QLatin1Char('[') +
                      (text.startsWith(QLatin1Char('<')) ? InnerText(text) : text) +
                      QLatin1Char(']'));
      if (BandOf* b = bandFor(ds)) {
        b->Band->SetBounds(0, rptRound8(top), pageWidth, rptRound8(height));
        b->Used = true;
        memo->SetParent(b->Band);
        memo->SetAlign(baLeft);
        memo->SetBounds(rptRound8(left), 0, width, height);
      } else {
        memo->SetBounds(rptRound8(left), rptRound8(drop.InsertCaption ? top + height : top),
                        rptRound8(width), rptRound8(height));
        loose.push_back(memo);
      }
      FObjects->Add(memo);
      made.push_back(memo);
      last = memo;
    }
    if (drop.DataFields && drop.InsertCaption) {
      auto* caption =
          static_cast<TrptCustomMemoView*>(TrptComponent::DesignCreate(textClass, FPage, 0));
      caption->CreateUniqueName();
      caption->SetText(field);
      caption->SetBounds(rptRound8(left), rptRound8(top), rptRound8(width), rptRound8(height));
      FObjects->Add(caption);
      made.push_back(caption);
      loose.push_back(caption);
      last = caption;
    }
    left += width;
    if (comp && last) comp->OnInsertObject(last);
  }
  for (BandOf& b : bands) {
    if (!b.Used) {
      delete b.Band;
      continue;
    }
    FObjects->Add(b.Band);
    FitBandToObjects(b.Band);
  }
  // The objects of the drop join the bands that were there before it; the
  // new data bands are placed among those by whoever shows the page.
  std::vector<TrptComponent*> newBands;
  for (const BandOf& b : bands)
    if (b.Used) newBands.push_back(b.Band);
  for (TrptComponent* obj : loose) JoinContainerUnder(FPage, obj, newBands);
  if (made.empty()) return false;
  FSelectedObjects->Clear();
  for (TrptComponent* c : made) FSelectedObjects->Add(c);
  return true;
}

}  // namespace rpt
