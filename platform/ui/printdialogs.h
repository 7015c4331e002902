// The print and printer set-up dialogs: a printer of the print service
// with copies, collation and the pages to print, or a printer with its
// orientation. Tests answer them through a hook.
#pragma once

#include <functional>

#include "platform/ui/commondialogs.h"

namespace prn {
class TPrinterDevice;
struct TDeviceMode;
}  // namespace prn

namespace ui {

using rtl::String;

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption {
  poPrintToFile,
  poPageNums,
  poSelection,
  poWarning,
  poHelp,
  poDisablePrintToFile
};
using TPrintDialogOptions = rtl::TSet<TPrintDialogOption>;
enum TPrinterOrientation { poPortrait, poLandscape };
const rtl::TTypeInfo* RtlTypeInfo(TPrintRange*);
const rtl::TTypeInfo* RtlTypeInfo(TPrintDialogOption*);
const rtl::TTypeInfo* RtlTypeInfo(TPrintDialogOptions*);
const rtl::TTypeInfo* RtlTypeInfo(TPrinterOrientation*);

// The printer both dialogs start with and leave chosen: the one chosen last
// in this program, else the print service's default.
String ChosenPrinterName();
void SetChosenPrinterName(const String& name);

// Execute offers the installed printers, Copies, Collate, PrintToFile
// (when poPrintToFile is among Options; poDisablePrintToFile greys it) and
// the range: all pages, the selection (poSelection) or the pages FromPage to
// ToPage (poPageNums), kept within MinPage..MaxPage.
class TPrintDialog : public TCommonDialog {
  RTL_CLASS(TPrintDialog)
 public:
  explicit TPrintDialog(rtl::TComponent* owner);
  bool Execute() override;

  bool Collate() const { return FCollate; }
  void SetCollate(bool v) { FCollate = v; }
  int Copies() const { return FCopies; }
  void SetCopies(int v) { FCopies = v; }
  int FromPage() const { return FFromPage; }
  void SetFromPage(int v) { FFromPage = v; }
  int ToPage() const { return FToPage; }
  void SetToPage(int v) { FToPage = v; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int v) { FMinPage = v; }
  int MaxPage() const { return FMaxPage; }
  void SetMaxPage(int v) { FMaxPage = v; }
  TPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TPrintDialogOptions v) { FOptions = v; }
  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange v) { FPrintRange = v; }
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool v) { FPrintToFile = v; }

 private:
  bool FCollate = false;
  int FCopies = 0;
  int FFromPage = 0, FToPage = 0, FMinPage = 0, FMaxPage = 0;
  TPrintDialogOptions FOptions;
  TPrintRange FPrintRange = prAllPages;
  bool FPrintToFile = false;
};

// Execute offers the installed printers and the paper's orientation.
class TPrinterSetupDialog : public TCommonDialog {
  RTL_CLASS(TPrinterSetupDialog)
 public:
  explicit TPrinterSetupDialog(rtl::TComponent* owner);
  bool Execute() override;

  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation v) { FOrientation = v; }

 private:
  TPrinterOrientation FOrientation = poPortrait;
};

// Replaces both dialogs (tests choose); returns the previous hook. The hook
// sets the dialog's properties and returns whether it was confirmed. An
// empty hook restores the dialogs.
using TPrintDialogHook = std::function<bool(TCommonDialog& dialog)>;
TPrintDialogHook SetPrintDialogHook(TPrintDialogHook hook);

// The printer's properties window: the paper source and the two-sided mode
// its driver offers, preset from `mode` and set in it when confirmed.
bool ExecutePrinterProperties(const prn::TPrinterDevice& printer, prn::TDeviceMode& mode);
// Makes that window the one printers show for their properties.
void InstallPrinterProperties();

}  // namespace ui
