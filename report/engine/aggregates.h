// The aggregate functions of report expressions: SUM, AVG, MIN, MAX and
// COUNT over the rows of a data band, shown in a footer-like band.
//
// Before a run the list finds every aggregate call in the text objects of
// the footers, page and column footers and summaries, and makes one
// accumulator per call. The engine adds each printed row to the
// accumulators of its band, answers the expression evaluator's aggregate
// calls from them and resets them once the footer that shows them printed.
// Running totals, rows of hidden bands, columns of vertical bands and
// blocks kept together across a page end are handled here.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;
using rtl::Variant;

class TrptReport;

enum TrptAggregateFunction { agSum, agAvg, agMin, agMax, agCount };

// The function a name stands for; anything unknown counts.
TrptAggregateFunction rptAggregateFunction(const String& upperName);

// One aggregate call of one text object.
class TrptAggregateItem : public rtl::TObject {
 public:
  // Number of vertical-band columns an item can tell apart (1..1000).
  static constexpr int kMaxVColumn = 1000;

  explicit TrptAggregateItem(TrptReport* report);

  // Adds the band's current row.
  void Calc();
  // The accumulated value of the item's column (0 when nothing counted).
  Variant Value() const;
  // Starts again, unless a running total has counted something.
  void Reset();
  // Takes the last row back.
  void DeleteValue();
  void SaveValue();
  void RestoreValue();
  // Page-footer items hold back the rows of a kept block until it settles.
  void StartKeep();
  void EndKeep();

  TrptAggregateFunction FAggregateFunction = agSum;
  TrptDataBand* FBand = nullptr;
  bool FCountInvisibleBands = false;
  bool FDontReset = false;
  String FExpression;
  bool FIsPageFooter = false;
  Variant FItemsArray;
  int FItemsCount = 0;
  Variant FItemsCountArray;
  Variant FItemsValue;
  bool FKeeping = false;
  int FLastCount = 0;
  Variant FLastValue;
  int FSavedCount = 0;
  Variant FSavedValue;
  String FMemoName;
  String FOriginalName;
  TrptBand* FParentBand = nullptr;
  TrptReport* FReport;
  int FTempItemsCount = 0;
  Variant FTempItemsValue;
  int FVColumn = 0;

 private:
  // `total` with `value` combined by the item's function.
  Variant Combine(const Variant& total, const Variant& value) const;
  // Whether a value counts as a row (AVG skips Null values).
  bool Counts(const Variant& value) const;
  void CalcColumn(const Variant& value);
};

class TrptAggregateList : public rtl::TObject {
 public:
  explicit TrptAggregateList(TrptReport* report);
  ~TrptAggregateList() override;

  void Clear();
  int Count() const { return int(FList.size()); }
  TrptAggregateItem* Items(int index) const { return FList[size_t(index)].get(); }

  // Finds the aggregate calls of the page's footers and makes their items.
  void AddItems(TrptReportPage* page);
  // A row of the band was output.
  void AddValue(TrptBand* band, int vColumn = 0);
  // Takes the band's last row back.
  void DeleteValue(TrptBand* band);
  // Resets the items shown in the band.
  void Reset(TrptBand* parentBand);
  // Resets every item, running totals included.
  void ClearValues();
  void StartKeep();
  void EndKeep();
  void SaveValue(TrptBand* band);
  void RestoreValue(TrptBand* band);

  // The value of the call being evaluated in `parentBand`; Null when no item
  // matches it.
  Variant GetValue(TrptBand* parentBand, int vColumn, const String& name, const String& expression,
                   TrptComponent* band, int flags);
  // The value of the item of `parentBand` whose call text is `complexName`.
  Variant GetValue(TrptBand* parentBand, const String& complexName, int vColumn);

 private:
  void ScanDataBand(TrptBand* dataBand);
  void ScanBand(TrptBand* band, TrptDataBand* defaultBand);
  void ScanMemo(TrptCustomMemoView* memo, TrptDataBand* defaultBand);
  void ScanExpression(const String& text, TrptCustomMemoView* memo, TrptDataBand* defaultBand);
  // Follows a name to a report variable's text; nothing for a data field.
  void ScanName(const String& name, TrptCustomMemoView* memo, TrptDataBand* defaultBand);
  void AddItem(const String& callText, const std::vector<String>& args, TrptCustomMemoView* memo,
               TrptDataBand* defaultBand);

  std::vector<std::unique_ptr<TrptAggregateItem>> FList;
  TrptReport* FReport;
  // Variables being expanded while scanning, so that a variable defined
  // through itself ends the scan instead of recursing forever.
  std::set<String> FScanning;
};

}  // namespace rpt
