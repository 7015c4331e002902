#include "platform/ui/filedialogs.h"

#include <QDir>
#include <QFileDialog>

#include "platform/rtl/published.h"

namespace ui {

namespace {
TFileDialogHook& Hook() {
  static TFileDialogHook hook;
  return hook;
}
}  // namespace

RTL_CLASS_INFO(TFileDialog, TCommonDialog)
void TFileDialog::DescribeClass(rtl::TClassBuilder<TFileDialog>& c) {
  c.Property("DefaultExt", &TFileDialog::DefaultExt, &TFileDialog::SetDefaultExt);
  c.Property("FileName", &TFileDialog::FileName, &TFileDialog::SetFileName);
  c.Property("Filter", &TFileDialog::Filter, &TFileDialog::SetFilter);
  c.Property("InitialDir", &TFileDialog::InitialDir, &TFileDialog::SetInitialDir);
  c.Property("Title", &TFileDialog::Title, &TFileDialog::SetTitle);
}
RTL_CLASS_INFO(TSaveDialog, TFileDialog)
void TSaveDialog::DescribeClass(rtl::TClassBuilder<TSaveDialog>&) {}
RTL_CLASS_INFO(TOpenDialog, TFileDialog)
void TOpenDialog::DescribeClass(rtl::TClassBuilder<TOpenDialog>&) {}
RTL_CLASS_INFO(TOpenPictureDialog, TFileDialog)
void TOpenPictureDialog::DescribeClass(rtl::TClassBuilder<TOpenPictureDialog>&) {}

TFileDialog::TFileDialog(rtl::TComponent* owner) : TCommonDialog(owner) {}

String QtFileFilter(const String& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out.append(parts[i] + QStringLiteral(" (") + patterns + u')');
  }
  return out.join(QStringLiteral(";;"));
}

bool TFileDialog::Execute() {
  if (Hook()) return Hook()(*this);
  String dir = FInitialDir;
  if (!FFileName.isEmpty()) dir = QDir(dir).filePath(FFileName);
  const QStringList filters = QtFileFilter(FFilter).split(QStringLiteral(";;"));
  QString selected = filters.value(FFilterIndex - 1);
  const QFileDialog::Options options =
      FOverwritePrompt ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
  const String chosen = Saving()
                            ? QFileDialog::getSaveFileName(
                                  nullptr, FTitle, dir, QtFileFilter(FFilter), &selected, options)
                            : QFileDialog::getOpenFileName(
                                  nullptr, FTitle, dir, QtFileFilter(FFilter), &selected, options);
  if (chosen.isEmpty()) return false;
  FFileName = chosen;
  if (filters.indexOf(selected) >= 0) FFilterIndex = int(filters.indexOf(selected)) + 1;
  return true;
}

TFileDialogHook SetFileDialogHook(TFileDialogHook hook) {
  TFileDialogHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

}  // namespace ui
