/*
 * Runs the modal windows for printing, printer set-up and a single printer's properties. Both
 * Execute methods ask the hook first; when one is set, its answer is the result and no window is
 * built. Otherwise they add their fields to a TPrinterDialogFrame, call its Run and write to their
 * properties only after it returns true, so cancelling changes nothing. The chosen printer's name
 * is shared by the whole program: the frame reads it when built and Run stores it.
 * ExecutePrinterProperties uses neither hook nor frame and edits the caller's device mode.
 */
#include "platform/ui/printdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/printing/printerdevice.h"
#include "platform/rtl/published.h"

namespace ui {

// The names stand in the order of the enumerators in the header; a new enumerator needs its name
// at the same place.
RTL_DEFINE_ENUM(TPrintRange, "prAllPages", "prSelection", "prPageNums")
RTL_DEFINE_ENUM(TPrintDialogOption, "poPrintToFile", "poPageNums", "poSelection", "poWarning",
                "poHelp", "poDisablePrintToFile")
RTL_DEFINE_SET(TPrintDialogOptions)
RTL_DEFINE_ENUM(TPrinterOrientation, "poPortrait", "poLandscape")

namespace {

// A static inside the function is built on first use, so a hook can be set even while other
// globals are being initialised.
TPrintDialogHook& PrintDialogHook() {
  static TPrintDialogHook hook;
  return hook;
}

// Empty means that nothing has been chosen yet.
String& ChosenName() {
  static String name;
  return name;
}

// What both dialogs share: the window, its form of fields with the
// printers first (the chosen one selected) and the OK and Cancel buttons
// below everything; `accept` checks the fields before OK closes.
struct TPrinterDialogFrame {
  // The widgets made here and by the callers end up as children of Dialog and are destroyed with
  // the frame, so their values must be read before it goes out of scope.
  explicit TPrinterDialogFrame(const QString& title) : Dialog(QApplication::activeWindow()) {
    Dialog.setWindowTitle(title);
    Layout = new QVBoxLayout(&Dialog);
    Form = new QFormLayout;
    Layout->addLayout(Form);
    Printer = new QComboBox(&Dialog);
    Printer->setAccessibleName(QStringLiteral("Printer"));
    for (const String& name : prn::EnumPrinters()) Printer->addItem(name);
    // A chosen printer that is no longer installed gives -1, and the box stays on its first entry.
    const int chosen = Printer->findText(ChosenPrinterName());
    if (chosen >= 0) Printer->setCurrentIndex(chosen);
    Form->addRow(QStringLiteral("&Printer:"), Printer);
  }
  // Shows the window; true when confirmed, and the printer is then chosen.
  bool Run(const std::function<bool()>& accept = nullptr) {
    // The buttons are added here and not in the constructor, so that they come below what the
    // caller has put into Layout in between, such as the page range group.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    Layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &Dialog, [this, accept] {
      // When the check fails the window simply stays open, with the entries as the user left them.
      if (!accept || accept()) Dialog.accept();
    });
    if (Dialog.exec() != QDialog::Accepted) return false;
    // Without any printer the index is -1; the earlier choice is then kept, though the dialog
    // still counts as confirmed.
    if (Printer->currentIndex() >= 0) SetChosenPrinterName(Printer->currentText());
    return true;
  }

  QDialog Dialog;
  QVBoxLayout* Layout;
  QFormLayout* Form;
  QComboBox* Printer;
};

}  // namespace

TPrintDialogHook SetPrintDialogHook(TPrintDialogHook hook) {
  TPrintDialogHook old = std::move(PrintDialogHook());
  PrintDialogHook() = std::move(hook);
  return old;
}

String ChosenPrinterName() {
  // While no name is set the default is asked for on every call, so a change of the default
  // printer is followed.
  return ChosenName().isEmpty() ? prn::DefaultPrinterName() : ChosenName();
}

void SetChosenPrinterName(const String& name) { ChosenName() = name; }

// ------------------------------------------------------------ TPrintDialog --

RTL_CLASS_INFO(TPrintDialog, TCommonDialog)
void TPrintDialog::DescribeClass(rtl::TClassBuilder<TPrintDialog>& c) {
  // Each default below equals the initial value of its field in the header; change the two
  // together.
  c.Property("Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate).Default(false);
  c.Property("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies).Default(0);
  c.Property("FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage).Default(0);
  c.Property("MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage).Default(0);
  c.Property("MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage).Default(0);
  c.Property("Options", &TPrintDialog::Options, &TPrintDialog::SetOptions)
      .Default(TPrintDialogOptions{});
  c.Property("PrintRange", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange)
      .Default(prAllPages);
  c.Property("PrintToFile", &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile)
      .Default(false);
  c.Property("ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage).Default(0);
}

TPrintDialog::TPrintDialog(rtl::TComponent* owner) : TCommonDialog(owner) {}

bool TPrintDialog::Execute() {
  if (PrintDialogHook()) return PrintDialogHook()(*this);
  TPrinterDialogFrame frame(QStringLiteral("Print"));
  QDialog& dialog = frame.Dialog;
  QFormLayout* form = frame.Form;
  auto* copies = new QSpinBox(&dialog);
  copies->setRange(1, 9999);
  // Copies starts at 0, which the box shows as 1; after OK the property is therefore at least 1.
  copies->setValue(std::max(1, FCopies));
  form->addRow(QStringLiteral("Number of &copies:"), copies);
  auto* collate = new QCheckBox(QStringLiteral("C&ollate"), &dialog);
  collate->setChecked(FCollate);
  form->addRow(collate);
  auto* toFile = new QCheckBox(QStringLiteral("Print to &file"), &dialog);
  toFile->setChecked(FPrintToFile);
  toFile->setVisible(FOptions.Contains(poPrintToFile));
  toFile->setEnabled(!FOptions.Contains(poDisablePrintToFile));
  form->addRow(toFile);

  auto* range = new QGroupBox(QStringLiteral("Print range"), &dialog);
  auto* rangeLayout = new QFormLayout(range);
  auto* all = new QRadioButton(QStringLiteral("&All"), range);
  auto* selection = new QRadioButton(QStringLiteral("&Selection"), range);
  auto* pages = new QRadioButton(QStringLiteral("Pa&ges"), range);
  // These two must be enabled or disabled before the initial choice is made below: a PrintRange
  // whose button is disabled falls back to All.
  selection->setEnabled(FOptions.Contains(poSelection));
  pages->setEnabled(FOptions.Contains(poPageNums));
  // Pages count from 1, and a MaxPage below the lowest page means no upper limit: MinPage 0 and
  // MaxPage 0 give 1 to 9999, MinPage 3 and MaxPage 8 give 3 to 8.
  const int lowest = std::max(1, FMinPage);
  const int highest = FMaxPage >= lowest ? FMaxPage : 9999;
  auto* from = new QSpinBox(range);
  auto* to = new QSpinBox(range);
  from->setRange(lowest, highest);
  to->setRange(lowest, highest);
  from->setValue(std::clamp(FFromPage, lowest, highest));
  // A ToPage of 0 stands for the last page, while a FromPage of 0 is raised to the first: with
  // limits 2 and 10 and both at 0 the boxes show 2 and 10.
  to->setValue(std::clamp(FToPage > 0 ? FToPage : highest, lowest, highest));
  from->setAccessibleName(QStringLiteral("From page"));
  to->setAccessibleName(QStringLiteral("To page"));
  rangeLayout->addRow(all);
  rangeLayout->addRow(selection);
  rangeLayout->addRow(pages);
  rangeLayout->addRow(QStringLiteral("&From:"), from);
  rangeLayout->addRow(QStringLiteral("&To:"), to);
  (FPrintRange == prSelection && selection->isEnabled() ? selection
   : FPrintRange == prPageNums && pages->isEnabled()    ? pages
                                                        : all)
      ->setChecked(true);
  frame.Layout->addWidget(range);
  // Capturing by reference works because the check runs only inside Run, while these widgets
  // exist. It looks at the page numbers only when Pages is chosen: 7 to 3 is refused, 3 to 3 is
  // accepted.
  const bool confirmed = frame.Run([&] {
    if (pages->isChecked() && from->value() > to->value()) {
      QMessageBox::warning(&dialog, dialog.windowTitle(),
                           QStringLiteral("The first page must not come after the last page."));
      return false;
    }
    return true;
  });
  if (!confirmed) return false;
  FCopies = copies->value();
  FCollate = collate->isChecked();
  FPrintToFile = toFile->isVisible() && toFile->isChecked();
  FPrintRange = selection->isChecked() ? prSelection : pages->isChecked() ? prPageNums : prAllPages;
  // For the other ranges FromPage and ToPage keep their earlier values, whatever the boxes show.
  if (FPrintRange == prPageNums) {
    FFromPage = from->value();
    FToPage = to->value();
  }
  return true;
}

// ----------------------------------------------------- TPrinterSetupDialog --

RTL_CLASS_INFO(TPrinterSetupDialog, TCommonDialog)
void TPrinterSetupDialog::DescribeClass(rtl::TClassBuilder<TPrinterSetupDialog>& c) {
  c.Property("Orientation", &TPrinterSetupDialog::Orientation, &TPrinterSetupDialog::SetOrientation)
      .Default(poPortrait);
}

TPrinterSetupDialog::TPrinterSetupDialog(rtl::TComponent* owner) : TCommonDialog(owner) {}

bool TPrinterSetupDialog::Execute() {
  if (PrintDialogHook()) return PrintDialogHook()(*this);
  TPrinterDialogFrame frame(QStringLiteral("Print Setup"));
  // Both buttons have the dialog as parent, and that makes Qt treat them as one exclusive group.
  auto* portrait = new QRadioButton(QStringLiteral("P&ortrait"), &frame.Dialog);
  auto* landscape = new QRadioButton(QStringLiteral("&Landscape"), &frame.Dialog);
  (FOrientation == poLandscape ? landscape : portrait)->setChecked(true);
  frame.Form->addRow(QStringLiteral("Orientation:"), portrait);
  frame.Form->addRow(QString(), landscape);
  if (!frame.Run()) return false;
  FOrientation = landscape->isChecked() ? poLandscape : poPortrait;
  return true;
}

namespace {

// Fills `box` with the entries and selects the one of `value` (the first
// when none has it).
void Fill(QComboBox* box, const std::vector<std::pair<String, int>>& entries, int value) {
  // The number travels as the item's data, so callers read the choice back with currentData and
  // not from the text.
  for (const auto& [text, number] : entries) box->addItem(text, number);
  box->setCurrentIndex(std::max(0, box->findData(value)));
}

}  // namespace

bool ExecutePrinterProperties(const prn::TPrinterDevice& printer, prn::TDeviceMode& mode) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("PrinterProperties"));
  dialog.setWindowTitle(QStringLiteral("%1 Properties").arg(printer.Name()));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  auto* source = new QComboBox(&dialog);
  source->setObjectName(QStringLiteral("SourceCB"));
  // Automatic comes first, so a mode naming a source this printer lacks falls back to it in Fill.
  std::vector<std::pair<String, int>> sources{{QStringLiteral("Automatic"), prn::DMBIN_AUTO}};
  for (const prn::TBinInfo& bin : printer.Bins()) sources.emplace_back(bin.Name, bin.Number);
  Fill(source, sources, mode.DefaultSource);
  // With no bins Automatic is the only entry and there is nothing to choose.
  source->setEnabled(sources.size() > 1);
  form->addRow(QStringLiteral("Paper &source:"), source);
  auto* sides = new QComboBox(&dialog);
  sides->setObjectName(QStringLiteral("DuplexCB"));
  // A printer that cannot print on both sides shows One-sided, whatever the mode says.
  Fill(sides,
       {{QStringLiteral("One-sided"), prn::DMDUP_SIMPLEX},
        {QStringLiteral("Two-sided, long edge"), prn::DMDUP_VERTICAL},
        {QStringLiteral("Two-sided, short edge"), prn::DMDUP_HORIZONTAL}},
       printer.CanDuplex() ? mode.Duplex : prn::DMDUP_SIMPLEX);
  sides->setEnabled(printer.CanDuplex());
  form->addRow(QStringLiteral("&Two-sided printing:"), sides);
  if (!source->isEnabled() && !sides->isEnabled())
    layout->addWidget(new QLabel(
        QStringLiteral("The printer's driver offers no paper sources or two-sided printing."),
        &dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  mode.DefaultSource = source->currentData().toInt();
  // The bits in Fields mark which members of the mode are in force; they are added to those
  // already set.
  mode.Fields |= prn::DM_DEFAULTSOURCE;
  // Without two-sided printing the mode's Duplex and its bit stay as the caller passed them.
  if (printer.CanDuplex()) {
    mode.Duplex = sides->currentData().toInt();
    mode.Fields |= prn::DM_DUPLEX;
  }
  return true;
}

void InstallPrinterProperties() { prn::SetPropertiesDialog(ExecutePrinterProperties); }

}  // namespace ui
