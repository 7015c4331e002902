// The settings an export's window shows one control each, one row each: the
// control and the field of the window's options it shows. A window shows
// all rows and reads all rows back; settings with rules of their own (shown
// only sometimes, or enabled by others) are handled beside the table.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/rtl/convert.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"

namespace rpt {

template <class Options>
class TrptOptionControl {
 public:
  TrptOptionControl(ui::TCheckBox* box, bool Options::*field)
      : FShow([box, field](const Options& o) { box->SetChecked(o.*field); }),
        FRead([box, field](Options& o) { o.*field = box->Checked(); }) {}
  TrptOptionControl(ui::TEdit* edit, rtl::String Options::*field)
      : FShow([edit, field](const Options& o) { edit->SetText(o.*field); }),
        FRead([edit, field](Options& o) { o.*field = edit->Text(); }) {}
  // A number typed as text; one that is no number raises the conversion
  // error as it is read.
  TrptOptionControl(ui::TEdit* edit, int Options::*field)
      : FShow([edit, field](const Options& o) { edit->SetText(QString::number(o.*field)); }),
        FRead([edit, field](Options& o) { o.*field = rtl::StrToInt(edit->Text()); }) {}

  void Show(const Options& o) const { FShow(o); }
  void Read(Options& o) const { FRead(o); }

 private:
  std::function<void(const Options&)> FShow;
  std::function<void(Options&)> FRead;
};

template <class Options>
using TrptOptionControls = std::vector<TrptOptionControl<Options>>;

template <class Options>
void rptShowOptions(const TrptOptionControls<Options>& table, const Options& o) {
  for (const TrptOptionControl<Options>& row : table) row.Show(o);
}

template <class Options>
void rptReadOptions(const TrptOptionControls<Options>& table, Options& o) {
  for (const TrptOptionControl<Options>& row : table) row.Read(o);
}

}  // namespace rpt
