// Data bands: printed once per record of their dataset, or RowCount times
// through a built-in counter when they have none; laid out in columns. The
// six classes differ only in the nesting level of their data.
#pragma once

#include <memory>

#include "report/model/band.h"
#include "report/model/datasetlink.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptDataBand : public TrptBand {
  RTL_CLASS(TrptDataBand)
 public:
  // Makes the built-in counter (a user dataset ending after RowCount records).
  explicit TrptDataBand(rtl::TComponent* owner);
  ~TrptDataBand() override;
  String GetDescription() const override;
  gfx::TColor GetBandTitleColor() const override;
  // The designer's band, then its data source at the caption's right end and
  // the column outlines.
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;

  TrptDataSet* DataSet() const { return FDataSet.DataSet(); }
  void SetDataSet(TrptDataSet* value) { FDataSet.Set(value); }
  String DataSetName() const { return FDataSet.Name(); }
  void SetDataSetName(const String& value) { FDataSet.SetName(value); }
  rtl::Integer RowCount() const { return FRowCount; }
  // Also the built-in counter's number of records.
  void SetRowCount(rtl::Integer value);
  rtl::Integer CurColumn() const { return FCurColumn; }
  // Beyond Columns starts again at 1 (and FMaxY at 0); Left follows the
  // column, set directly.
  void SetCurColumn(rtl::Integer value);
  // The dataset the band walks: its own, else the built-in counter.
  TrptUserDataSet* VirtualDataSet() const { return FVirtualDataSet.get(); }

  Extended ColumnGap = 0;
  Extended ColumnWidth = 0;
  rtl::Integer Columns = 0;
  String Filter;
  bool FooterAfterEach = false;
  bool KeepFooter = false;
  bool KeepHeader = false;
  bool KeepTogether = false;
  bool PrintIfDetailEmpty = false;
  String OnMasterDetail;
  // The lowest point reached in the current row of columns.
  Extended FMaxY = 0;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  rtl::Integer FCurColumn = 0;
  TrptDataSetLink FDataSet{this};
  rtl::Integer FRowCount = 0;
  std::unique_ptr<TrptUserDataSet> FVirtualDataSet;
};

class TrptMasterData : public TrptDataBand {
  RTL_CLASS(TrptMasterData)
 public:
  using TrptDataBand::TrptDataBand;
};

class TrptDetailData : public TrptDataBand {
  RTL_CLASS(TrptDetailData)
 public:
  using TrptDataBand::TrptDataBand;
};

class TrptSubdetailData : public TrptDataBand {
  RTL_CLASS(TrptSubdetailData)
 public:
  using TrptDataBand::TrptDataBand;
};

class TrptDataBand4 : public TrptDataBand {
  RTL_CLASS(TrptDataBand4)
 public:
  using TrptDataBand::TrptDataBand;
};

class TrptDataBand5 : public TrptDataBand {
  RTL_CLASS(TrptDataBand5)
 public:
  using TrptDataBand::TrptDataBand;
};

class TrptDataBand6 : public TrptDataBand {
  RTL_CLASS(TrptDataBand6)
 public:
  using TrptDataBand::TrptDataBand;
};

}  // namespace rpt
