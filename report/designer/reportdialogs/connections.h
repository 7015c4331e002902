// The connections dialog: the named database connection strings of the
// system and of the user, listed, added, edited and deleted through an
// item editor, and written back to the registry when it closes. Its only
// button that ends it, "Close", answers OK, so Esc saves as well.
#pragma once

#include <vector>

#include "platform/ui/uifwd.h"
#include "report/designer/reportdialogs/connectionstore.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptReport;

// One connection's name, string and kind.
class TrptConnectionItemEdit : public TrptBaseForm {
  RTL_CLASS(TrptConnectionItemEdit)
 public:
  TrptConnectionItemEdit(rtl::TComponent* owner, TrptReport* report);
  ~TrptConnectionItemEdit() override;

  // "...": the report's OnEditConnection handler edits the string.
  void ConnBClick(rtl::TObject* sender);
  // OK: the name, trimmed, must be one the registry keeps as typed and
  // no other connection of the same kind may have it (in any case); the
  // string must be one line. Otherwise the box says why and stays open.
  void OkBClick(rtl::TObject* sender);

  // The dialog's other connections, whose names this one may not take.
  std::vector<TrptConnection> Others;

  ui::TLabel* NameL = nullptr;
  ui::TEdit* NameE = nullptr;
  ui::TLabel* ConnL = nullptr;
  ui::TEdit* ConnE = nullptr;
  ui::TButton* ConnB = nullptr;
  ui::TGroupBox* TypeGB = nullptr;
  ui::TRadioButton* SystemRB = nullptr;
  ui::TRadioButton* UserRB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 private:
  TrptReport* FReport;
};

class TrptConnEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptConnEditorForm)
 public:
  TrptConnEditorForm(rtl::TComponent* owner, TrptReport* report);
  ~TrptConnEditorForm() override;

  // An entry as the item editor gives it; the new entry is selected.
  ui::TListItem* AddEntry(const String& name, bool system, const String& connection);

  void FormShow(rtl::TObject* sender);
  void FormHide(rtl::TObject* sender);
  void NewBClick(rtl::TObject* sender);
  void EditBClick(rtl::TObject* sender);
  void DeleteBClick(rtl::TObject* sender);
  void OKBClick(rtl::TObject* sender);

  ui::TListView* ConnLV = nullptr;
  ui::TButton* NewB = nullptr;
  ui::TButton* EditB = nullptr;
  ui::TButton* DeleteB = nullptr;
  ui::TButton* TestB = nullptr;
  ui::TButton* OKB = nullptr;

 protected:
  void UpdateResouces() override;

 private:
  // The list's connections, but `skipped` (none: all of them).
  std::vector<TrptConnection> EntriesBut(const ui::TListItem* skipped) const;

  TrptReport* FReport;
};

}  // namespace rpt
