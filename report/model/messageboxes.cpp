/*
 * Sends the library's message boxes through one process-wide handler. The box functions add an
 * icon and a caption name and go through Show, which looks up the caption and calls the handler or
 * logs the text; rptReportError picks showing, ignoring or throwing by the silent mode.
 */
#include "report/model/messageboxes.h"

#include <QDebug>
#include <mutex>

#include "platform/rtl/exceptions.h"
#include "report/model/component.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

struct HandlerSlot {
  std::mutex Lock;
  TrptMessageBoxHandler Handler;
};

HandlerSlot& Slot() {
  static HandlerSlot slot;
  return slot;
}

int Show(const String& text, const char* captionName, int flags) {
  TrptMessageBoxHandler handler;
  {
    // The handler is copied under the lock and called after its release, so an open box blocks no
    // other thread and may itself call rptSetMessageBoxHandler; std::mutex is not recursive.
    std::lock_guard guard(Slot().Lock);
    handler = Slot().Handler;
  }
  const String caption = rptGetResources()->Get(QString::fromLatin1(captionName));
  if (!handler) {
    qWarning().noquote() << caption + QLatin1String(": ") + text;
    return rptIdNone;
  }
  return handler(text, caption, flags);
}

}  // namespace

TrptMessageBoxHandler rptSetMessageBoxHandler(TrptMessageBoxHandler handler) {
  std::lock_guard guard(Slot().Lock);
  TrptMessageBoxHandler previous = std::move(Slot().Handler);
  Slot().Handler = std::move(handler);
  return previous;
}

void rptShowError(const String& text) { Show(text, "mbError", rptMbOK | rptMbIconError); }

int rptAskConfirm(const String& text, int buttons) {
  return Show(text, "mbConfirm", buttons | rptMbIconQuestion);
}

void rptShowInfo(const String& text) { Show(text, "mbInfo", rptMbOK | rptMbIconInformation); }

void rptReportError(const TrptReportBase* report, const String& message) {
  switch (report ? report->SilentMode() : simMessageBoxes) {
    case simMessageBoxes:
      rptShowError(message);
      break;
    case simSilent:
      break;
    case simReThrow:
      throw rtl::Exception(message);
  }
}

}  // namespace rpt
