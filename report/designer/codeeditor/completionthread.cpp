/*
 * Runs the refresh as repeated passes on a private script that mirrors the editor's. Each pass
 * prepares that script if needed, copies the text, translates it on the worker and loads the
 * result as XML for FillList. The copying and filling steps go through Synchronize; only
 * translation and parsing run beside the user interface.
 */
#include "report/designer/codeeditor/completionthread.h"

#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/codeeditor/completion.h"
#include "report/script/modules.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"

namespace rpt {

TrptCodeCompletionThread::TrptCodeCompletionThread(const rtl::TStrings* text,
                                                   TrptCompletionList* list)
    : rtl::TThread(true), FText(text), FCompletionList(list) {
  AfterConstruction();
}

TrptCodeCompletionThread::~TrptCodeCompletionThread() {
  // The editor's lines are never touched again; then the pass in hand ends.
  FText = nullptr;
  FCompletionList = nullptr;
  FOriginalScript = nullptr;
  // Terminate precedes Resume so that a woken worker finds the flag set and leaves its loop;
  // without Resume, WaitFor would wait on a suspended thread.
  Terminate();
  Resume();
  WaitFor();
  // The script is freed before the ancestors it points at.
  FScript.reset();
  FAncestors.clear();
}

void TrptCodeCompletionThread::Execute() {
  while (!Terminated()) {
    Synchronize([this] { PrepareScript(); });
    if (FScript) {
      FILCode = std::make_unique<rtl::TMemoryStream>();
      Synchronize([this] { CopyText(); });
      // When translation fails, FillList is not called and the list keeps the previous pass's
      // names.
      if (FScript->GetILCode(*FILCode)) {
        FXML = std::make_unique<sc::TscXMLDocument>();
        FILCode->SetPosition(0);
        FXML->LoadFromStream(*FILCode);
        Synchronize([this] { FillList(); });
        FXML.reset();
      }
      FILCode.reset();
    }
    ++FPasses;
    if (Terminated()) break;
    Suspend();
  }
}

void TrptCodeCompletionThread::PrepareScript() {
  if (FScript || !FOriginalScript) return;
  auto make = [this](const rtl::TStrings* lines) {
    auto script = std::make_unique<sc::TscScript>(nullptr);
    if (lines) script->Lines().Assign(*lines);
    script->SetSyntaxType(FSyntaxType);
    script->AddRTTI();
    return script;
  };
  FScript = make(nullptr);
  // The ancestors up the parent chain, to the global script.
  sc::TscScript* child = FScript.get();
  const sc::TscScript* global = sc::GlobalScriptExists() ? sc::GetGlobalScript() : nullptr;
  // For parents A, B and the global script, FAncestors becomes A, B, linked FScript to A to B; the
  // global script is not copied.
  for (sc::TscScript* p = FOriginalScript->Parent(); p && p != global; p = p->Parent()) {
    FAncestors.push_back(make(&p->Lines()));
    child->SetParent(FAncestors.back().get());
    child = FAncestors.back().get();
  }
}

void TrptCodeCompletionThread::CopyText() {
  if (FText) FScript->Lines().Assign(*FText);
  if (FOriginalScript) FScript->SetSyntaxType(FSyntaxType);
}

void TrptCodeCompletionThread::FillList() {
  if (FXML && FCompletionList) rptFillScriptList(*FXML->Root(), *FCompletionList);
}

}  // namespace rpt
