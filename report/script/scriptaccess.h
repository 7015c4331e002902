// What a template's script may do outside its report: read files; write,
// rename or delete files; start programs and automation objects. A template
// is a document users pass around, and its script runs when the report
// runs; so a template the program brought (one beside the program) runs as
// it is, while the script of a template from anywhere else is asked about
// each of those three kinds on its own, once per template, the first time
// it reaches for that kind. The question names the template and the file or
// program concerned; a refusal stops the script.
//
// Every binding that touches files, programs or automation objects calls
// CheckScriptAccess before it does, with the kind of what it does. The
// question is put through the application's TscAccessQuestion; without one
// (windowless use) the answer is no.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/rtl/storemeter.h"
#include "platform/rtl/ustring.h"
#include "report/script/runguard.h"

namespace sc {

using rtl::String;

class TscScript;

// The script was refused what it wanted: it stops (its own exception
// handlers do not catch this).
RTL_DECLARE_EXCEPTION(EScriptAccessDenied, EScriptStopped);

enum class TscAccessKind {
  ReadFile,    // reads the file named
  WriteFile,   // creates, writes, truncates, renames or deletes the file named
  RunProgram,  // starts the program or opens the document named
  Automation,  // creates the automation object of the program named
};

// The user's answers for one template, one per kind asked about: reading
// files; writing, renaming or deleting them; starting programs and
// automation objects (one answer for both).
struct TscConsent {
  enum TAnswer { Unasked, Allowed, Refused };
  std::array<TAnswer, 3> Answers{Unasked, Unasked, Unasked};
};

// Where the code of a script comes from.
struct TscTemplateOrigin {
  // False for code the program itself gives the script: not limited.
  bool IsTemplate = false;
  // A template beside the program (AddOwnTemplateFolder): runs as it is.
  bool OwnTemplate = false;
  String FileName;  // empty for a template read from a stream
  // Shared by every script that runs under this origin (a template and the
  // parent it inherits from may share one): one question per kind for all
  // of them. Made at the first question when missing.
  std::shared_ptr<TscConsent> Consent;
};

// The origin of a template read from `fileName` (empty: from a stream),
// with answers of its own.
TscTemplateOrigin TemplateOriginOf(const String& fileName);

// Of two origins whose code runs together (a template and the parent
// template it inherits from, merged into one report), the one to run it
// under: `first` unless it is trusted and `second` is not. Both trusted (or
// neither a template): `first`.
const TscTemplateOrigin& LeastTrusted(const TscTemplateOrigin& first,
                                      const TscTemplateOrigin& second);

// The program's own templates lie in these folders; the program's folder
// (QCoreApplication::applicationDirPath) always counts.
void AddOwnTemplateFolder(const String& folder);

// Puts the question to the user and answers true for Yes. Returns the
// question it replaces; an empty one answers no.
using TscAccessQuestion = std::function<bool(const String& question)>;
TscAccessQuestion SetScriptAccessQuestion(TscAccessQuestion question);

// Raises EScriptAccessDenied unless the script running on this thread may
// do what `kind` says to `target` (asking the user the first time). Code
// run outside any script is not limited.
void CheckScriptAccess(TscAccessKind kind, const String& target);
// Whether the template of `origin` may do what `kind` says to `target`
// while it is read, without a script (the parent template it names), under
// the same answers its script is asked for: asks the user the first time.
// A trusted template may.
bool AllowTemplateAccess(TscTemplateOrigin& origin, TscAccessKind kind, const String& target);

// The script whose code runs on this thread; null outside scripts.
extern thread_local constinit TscScript* tRunningScript;

// Marks the script whose code runs on this thread while it lives (the main
// block, a procedure, an event handler), and meters the stores it grows
// for its main script (scriptmemory.h).
class TscRunningScript {
 public:
  explicit TscRunningScript(TscScript* script);
  ~TscRunningScript() {
    tRunningScript = FSaved;
    rtl::tStoreMeter = FSavedMeter;
  }
  TscRunningScript(const TscRunningScript&) = delete;
  TscRunningScript& operator=(const TscRunningScript&) = delete;

 private:
  TscScript* FSaved;
  rtl::TStoreMeter* FSavedMeter;
};

}  // namespace sc
