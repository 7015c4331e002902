// What the standard report wizard builds from the user's choices: a title,
// a page header with the column captions (tabular layout), a group header
// per group field, a data band with one text object per field sized from
// the chosen style's fonts and the fields' display widths (fitted to the
// page when asked), group footers and a page footer; and the built-in
// style sheet and preview reports the wizard's pages show.
#pragma once

#include <QByteArray>
#include <QStringList>

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

class TrptReport;

struct TrptWizardChoices {
  // The dataset, or none (then nothing is bound and no field is listed).
  TrptDataSet* DataSet = nullptr;
  // The column fields in order (the chosen fields not made groups).
  QStringList Fields;
  // The group fields, outermost first.
  QStringList Groups;
  bool Portrait = true;
  bool Tabular = true;
  bool FitWidth = true;
  bool DotMatrix = false;
  // The style set whose "Header" and "Data" styles size the columns and
  // which becomes the report's styles; none in dot-matrix mode.
  TrptStyles* Styles = nullptr;
};

// Builds into `report`, which holds its data page and the page to fill at
// index 1 (cleared of nothing: the bands are added).
void rptBuildWizardReport(TrptReport* report, const TrptWizardChoices& choices);

// The style sheet used when the program's folder has no "wizstyle.xml".
const QByteArray& rptWizardStyleSheet();
// The preview reports of the Style and Layout pages, as template text.
const QByteArray& rptWizardStylePreview();
const QByteArray& rptWizardTabularPreview();
const QByteArray& rptWizardColumnarPreview();

}  // namespace rpt
