#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

namespace {

QClipboard* System() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

}  // namespace

String TClipboard::AsText() const {
  QClipboard* clipboard = System();
  return clipboard ? clipboard->text() : String();
}

void TClipboard::SetAsText(const String& value) {
  if (QClipboard* clipboard = System()) clipboard->setText(value);
}

bool TClipboard::HasText() const {
  QClipboard* clipboard = System();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasText();
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

}  // namespace ui
