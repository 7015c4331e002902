#include "report/model/helpcommand.h"

#include <QDir>
#include <QFileInfo>

#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/model/utils.h"

namespace rpt {

bool rptShowHelp(const rtl::TObject* sender) {
  TrptResources* resources = rptGetResources();
  if (resources->Help(sender)) return true;
  // No help file beside the program (none is installed with it), or one
  // the desktop could not open.
  const String path = QDir::toNativeSeparators(rptGetAppDir() + resources->HelpFile());
  const String text = resources->Get(QFileInfo(path).isFile() ? QStringLiteral("dsHelpNotOpened")
                                                              : QStringLiteral("dsNoHelp"));
  rptShowInfo(String(text).replace(QStringLiteral("%s"), path));
  return false;
}

}  // namespace rpt
