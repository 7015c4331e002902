// What the code editor reads of Qt's input beyond the window messages: the
// text of each key press, turned into character messages after the key's
// own message, the wheel, and the input method's composition.
#pragma once

#include <QObject>

#include "platform/rtl/ustring.h"

namespace rpt {

class TrptSyntaxMemo;

class TrptSyntaxMemoInput : public QObject {
 public:
  explicit TrptSyntaxMemoInput(TrptSyntaxMemo* memo);
  ~TrptSyntaxMemoInput() override;
  // The characters the key being handled types (taken once).
  rtl::String TakePendingText();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InputMethod(QEvent* event);
  TrptSyntaxMemo* FMemo;
  rtl::String FPending;
};

}  // namespace rpt
