// The code editor's background refresh of the script's own declarations:
// a worker that translates a copy of the editor's text into the
// intermediate program and fills the editor's script list from it. It
// touches the editor's lines, script and list only inside calls
// synchronised with the user-interface thread, suspends itself after each
// pass and is resumed by the editor's timer.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/thread.h"
#include "platform/rtl/ustring.h"

namespace sc {
class TscScript;
class TscXMLDocument;
}  // namespace sc

namespace rpt {

using rtl::String;

class TrptCompletionList;

class TrptCodeCompletionThread : public rtl::TThread {
 public:
  // Made suspended; `text` and `list` are the editor's.
  TrptCodeCompletionThread(const rtl::TStrings* text, TrptCompletionList* list);
  ~TrptCodeCompletionThread() override;

  // The editor's script object and language as of the last timer tick.
  sc::TscScript* Script() const { return FOriginalScript; }
  void SetScript(sc::TscScript* value) { FOriginalScript = value; }
  void SetSyntaxType(const String& value) { FSyntaxType = value; }
  // Passes completed (for the tests).
  int Passes() const { return FPasses; }

 protected:
  void Execute() override;

 private:
  void PrepareScript();
  void CopyText();
  void FillList();

  const rtl::TStrings* FText;
  std::unique_ptr<sc::TscScript> FScript;
  // The mirrored ancestors of the editor's script, nearest first.
  std::vector<std::unique_ptr<sc::TscScript>> FAncestors;
  sc::TscScript* FOriginalScript = nullptr;
  std::unique_ptr<rtl::TMemoryStream> FILCode;
  std::unique_ptr<sc::TscXMLDocument> FXML;
  TrptCompletionList* FCompletionList;
  String FSyntaxType;
  int FPasses = 0;
};

}  // namespace rpt
