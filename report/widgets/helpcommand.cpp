#include "report/widgets/helpcommand.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

// The built-in English texts of the help command.
const QByteArray& HelpStrings() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="dsNoHelp" Text="No help is installed: the help file %s was not found."/>
<StrRes Name="dsHelpNotOpened" Text="The help file %s could not be opened."/>
</Resources>
)xml");
  return table;
}

}  // namespace

bool rptShowHelp(const rtl::TObject* sender) {
  TrptResources* resources = rptGetResources();
  if (resources->Help(sender)) return true;
  // No help file beside the program (none is installed with it), or one
  // the desktop could not open.
  resources->AddXMLOnce(QStringLiteral("dsNoHelp"), HelpStrings());
  const String path = QDir::toNativeSeparators(rptGetAppDir() + resources->HelpFile());
  const String text = resources->Get(QFileInfo(path).isFile() ? QStringLiteral("dsHelpNotOpened")
                                                              : QStringLiteral("dsNoHelp"));
  rptShowInfo(String(text).replace(QStringLiteral("%s"), path));
  return false;
}

}  // namespace rpt
