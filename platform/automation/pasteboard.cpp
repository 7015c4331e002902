/*
 * Keeps one picture for the whole process in a function-local static, replaced by each new one.
 */
#include "platform/automation/pasteboard.h"

namespace automation {

namespace {

QByteArray& Picture() {
  static QByteArray picture;
  return picture;
}

}  // namespace

void SetPastePicture(const QByteArray& data) { Picture() = data; }

const QByteArray& PastePicture() { return Picture(); }

}  // namespace automation
