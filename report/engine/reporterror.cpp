/*
 * Routes a report's error text to a replaceable handler, an exception or nowhere, depending on its
 * silent mode.
 */
#include "report/engine/reporterror.h"

#include <QDebug>

#include "platform/rtl/exceptions.h"
#include "report/model/component.h"

namespace rpt {

namespace {
// Created on first call, so it is ready even during static initialization.
TrptErrorShower& Shower() {
  static TrptErrorShower shower;
  return shower;
}
}  // namespace

TrptErrorShower rptSetErrorShower(TrptErrorShower shower) {
  TrptErrorShower old = std::move(Shower());
  Shower() = std::move(shower);
  return old;
}

void rptReportError(const TrptReportBase* report, const String& text) {
  // A null report is treated as simMessageBoxes.
  switch (report ? report->SilentMode() : simMessageBoxes) {
    case simSilent:
      return;
    case simReThrow:
      throw rtl::Exception(text);
    case simMessageBoxes:
      if (Shower())
        Shower()(text);
      else
        qWarning().noquote() << text;
      return;
  }
}

}  // namespace rpt
