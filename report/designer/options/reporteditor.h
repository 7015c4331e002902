// The report settings dialog: the printer and copies, double pass and
// printing when empty, the report's password, inheritance from a base
// report (with the folder the templates are looked for in), and the
// descriptive data: name, author, description, picture, version and the
// dates of creation and last change.
//
// Filled from the report when shown; OK writes every setting back in a
// fixed order, after the typed number of copies has been checked (a number
// that is no whole number from 1 up is named and nothing is written);
// Cancel writes nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;
class TrptReport;

class TrptReportEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptReportEditorForm)
 public:
  explicit TrptReportEditorForm(rtl::TComponent* owner);
  ~TrptReportEditorForm() override;

  void UpdateResouces() override;

  // The report whose settings are shown (not owned).
  TrptReport* Report = nullptr;
  // The designer that reloads the report after a change of inheritance.
  TrptCustomDesigner* Designer = nullptr;
  // The designer's template folder, shown and changed here (not owned).
  String* TemplatePath = nullptr;
  // The templates of the folder, with their paths.
  std::function<void(rtl::TStrings* list)> GetTemplateList;
  // Edits a copy of the report's picture; true when it was changed. The
  // desktop's picture chooser when not set.
  std::function<bool(gfx::TPicture* picture)> EditPicture;

  void PictureBClick(rtl::TObject* sender);
  void BrowseBClick(rtl::TObject* sender);
  void PageControlChange(rtl::TObject* sender);
  void PathEKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  // The template folder typed or chosen: taken when it is a folder, and the
  // list of templates filled from it.
  void SetTemplateFolder(const String& folder);

  // The template paths listed, sorted.
  std::unique_ptr<rtl::TStringList> FTemplates;

  ui::TPageControl* PageControl = nullptr;
  ui::TTabSheet* GeneralTS = nullptr;
  ui::TGroupBox* PrinterGB = nullptr;
  ui::TListBox* PrintersLB = nullptr;
  ui::TGroupBox* CopiesGB = nullptr;
  ui::TLabel* CopiesL = nullptr;
  ui::TEdit* CopiesE = nullptr;
  ui::TCheckBox* CollateCB = nullptr;
  ui::TGroupBox* GeneralGB = nullptr;
  ui::TLabel* PasswordL = nullptr;
  ui::TEdit* PasswordE = nullptr;
  ui::TCheckBox* DoublePassCB = nullptr;
  ui::TCheckBox* PrintIfEmptyCB = nullptr;
  ui::TTabSheet* DescriptionTS = nullptr;
  ui::TGroupBox* DescriptionGB = nullptr;
  ui::TLabel* NameL = nullptr;
  ui::TEdit* NameE = nullptr;
  ui::TLabel* DescriptionL = nullptr;
  ui::TMemo* DescriptionE = nullptr;
  ui::TLabel* PictureL = nullptr;
  ui::TImage* PictureImg = nullptr;
  ui::TButton* PictureB = nullptr;
  ui::TLabel* AuthorL = nullptr;
  ui::TEdit* AuthorE = nullptr;
  ui::TGroupBox* VersionGB = nullptr;
  ui::TLabel* MajorL = nullptr;
  ui::TEdit* MajorE = nullptr;
  ui::TLabel* MinorL = nullptr;
  ui::TEdit* MinorE = nullptr;
  ui::TLabel* ReleaseL = nullptr;
  ui::TEdit* ReleaseE = nullptr;
  ui::TLabel* BuildL = nullptr;
  ui::TEdit* BuildE = nullptr;
  ui::TLabel* CreatedL = nullptr;
  ui::TLabel* Created1L = nullptr;
  ui::TLabel* ModifiedL = nullptr;
  ui::TLabel* Modified1L = nullptr;
  ui::TTabSheet* InheritTS = nullptr;
  ui::TGroupBox* InheritGB = nullptr;
  ui::TLabel* InheritStateL = nullptr;
  ui::TLabel* SelectL = nullptr;
  ui::TRadioButton* DontChangeRB = nullptr;
  ui::TRadioButton* DetachRB = nullptr;
  ui::TRadioButton* InheritRB = nullptr;
  ui::TListBox* InheritLV = nullptr;
  ui::TLabel* PathL = nullptr;
  ui::TEdit* PathE = nullptr;
  ui::TButton* BrowseB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  void FillTemplates();
  // The picture in the image box: stretched only when larger than it.
  void ShowPicture(gfx::TPicture* picture);
  // The printers' names, the first the default entry, as the list shows
  // them in order.
  QStringList FPrinterNames;
};

// Shows the dialog over the designer's report; true when OK wrote it.
bool rptEditReportOptions(TrptCustomDesigner* designer, String& templatePath,
                          std::function<void(rtl::TStrings* list)> getTemplateList);

}  // namespace rpt
