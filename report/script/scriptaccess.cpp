/*
 * Decides whether the script running on this thread may read files, write them or start programs.
 * TscRunningScript swaps a thread-local pointer to the running script; a check climbs from there
 * through Parent to the nearest script whose origin is a template. If that origin is limited, the
 * answer comes from its shared consent record, and the user is asked only while that kind is still
 * unanswered. The folder list and the question serve the whole process under one lock, which does
 * not cover the consent records.
 */
#include "report/script/scriptaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <vector>

#include "report/script/script.h"

namespace sc {

thread_local constinit TscScript* tRunningScript = nullptr;

// Saves both thread-local values for the destructor to put back, so these objects must end in the
// reverse order of their making, as locals in nested calls do.
TscRunningScript::TscRunningScript(TscScript* script)
    : FSaved(tRunningScript), FSavedMeter(rtl::tStoreMeter) {
  tRunningScript = script;
  // A procedure's local script grows stores for the main program up its chain. With no main
  // program there, the script meters itself, the same choice MeasureSlow makes.
  TscScript* main = script ? script->FindMainProg() : nullptr;
  if (!main) main = script;
  rtl::tStoreMeter = main ? &main->StoreMeter() : nullptr;
}

namespace {

// Lock guards both other members; hold it for any access to them.
struct Settings {
  std::mutex Lock;
  std::vector<String> OwnFolders;
  TscAccessQuestion Question;
};

Settings& Shared() {
  static Settings settings;
  return settings;
}

String CanonicalFolder(const String& folder) {
  const QFileInfo info(folder);
  // canonicalFilePath resolves links but is empty for a path that does not exist; the cleaned
  // absolute path then stands in, so the result can still be compared.
  const String canonical = info.canonicalFilePath();
  return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool InOwnFolder(const String& fileName) {
  if (fileName.isEmpty()) return false;
  // Only the folder directly holding the file is compared, so a template in a subfolder of a
  // listed folder does not match.
  const String folder = CanonicalFolder(QFileInfo(fileName).absolutePath());
  if (QCoreApplication::instance() &&
      folder == CanonicalFolder(QCoreApplication::applicationDirPath()))
    return true;
  Settings& s = Shared();
  std::lock_guard guard(s.Lock);
  for (const String& own : s.OwnFolders)
    if (folder == own) return true;
  return false;
}

// The phrases follow both "wants to" and "it may not", so each must begin with a bare verb.
String WhatItWants(TscAccessKind kind, const String& target) {
  switch (kind) {
    case TscAccessKind::ReadFile:
      return QStringLiteral("read the file %1").arg(target);
    case TscAccessKind::WriteFile:
      return QStringLiteral("write the file %1").arg(target);
    case TscAccessKind::RunProgram:
      return QStringLiteral("start %1").arg(target);
    case TscAccessKind::Automation:
      return QStringLiteral("create the automation object %1").arg(target);
  }
  return String();
}

// The answer a kind is asked under: starting a program and creating an
// automation object (which starts one) are one answer.
size_t AnswerOf(TscAccessKind kind) {
  switch (kind) {
    case TscAccessKind::ReadFile:
      return 0;
    case TscAccessKind::WriteFile:
      return 1;
    case TscAccessKind::RunProgram:
    case TscAccessKind::Automation:
      break;
  }
  return 2;
}

// What the user allows with one answer, as the question and the refusal
// name it.
const char* const kAllowed[] = {"read files", "write, rename or delete files",
                                "start programs and automation objects"};
// Indexed by AnswerOf, like kAllowed and TscConsent::Answers; the order of all three must change
// together.
const char* const kRefused[] = {"reading files", "writing files",
                                "starting programs and automation objects"};

String TemplateName(const TscTemplateOrigin& origin) {
  return origin.FileName.isEmpty()
             ? QStringLiteral("A report template read from a stream, not from a file,")
             : QStringLiteral("The report template %1").arg(origin.FileName);
}

bool Trusted(const TscTemplateOrigin& origin) { return !origin.IsTemplate || origin.OwnTemplate; }

}  // namespace

TscTemplateOrigin TemplateOriginOf(const String& fileName) {
  TscTemplateOrigin origin;
  origin.IsTemplate = true;
  origin.FileName = fileName.isEmpty() ? String() : QFileInfo(fileName).absoluteFilePath();
  origin.OwnTemplate = InOwnFolder(fileName);
  // Copies of this origin share the record, while a second call for the same file starts with
  // nothing answered.
  origin.Consent = std::make_shared<TscConsent>();
  return origin;
}

// Returns a reference to one of its arguments, so the result must not outlive them.
const TscTemplateOrigin& LeastTrusted(const TscTemplateOrigin& first,
                                      const TscTemplateOrigin& second) {
  return Trusted(first) && !Trusted(second) ? second : first;
}

void AddOwnTemplateFolder(const String& folder) {
  const String canonical = CanonicalFolder(folder);
  Settings& s = Shared();
  std::lock_guard guard(s.Lock);
  for (const String& own : s.OwnFolders)
    if (own == canonical) return;
  s.OwnFolders.push_back(canonical);
}

TscAccessQuestion SetScriptAccessQuestion(TscAccessQuestion question) {
  Settings& s = Shared();
  std::lock_guard guard(s.Lock);
  // Hands the old question back so that a caller can put it in place again later.
  TscAccessQuestion old = std::move(s.Question);
  s.Question = std::move(question);
  return old;
}

bool AllowTemplateAccess(TscTemplateOrigin& origin, TscAccessKind kind, const String& target) {
  if (Trusted(origin)) return true;
  if (!origin.Consent) origin.Consent = std::make_shared<TscConsent>();
  const size_t index = AnswerOf(kind);
  TscConsent::TAnswer& answer = origin.Consent->Answers[index];
  if (answer != TscConsent::Unasked) return answer == TscConsent::Allowed;
  TscAccessQuestion question;
  {
    // The question is copied under the lock and called after its release, so a handler may wait
    // for the user or call SetScriptAccessQuestion without blocking on this mutex.
    Settings& s = Shared();
    std::lock_guard guard(s.Lock);
    question = s.Question;
  }
  const String text =
      QStringLiteral("%1 wants to %2. Allow its script to %3?")
          .arg(TemplateName(origin), WhatItWants(kind, target), QLatin1String(kAllowed[index]));
  // Without a question the answer is no, and it is recorded like a user's refusal: installing a
  // question later does not reopen it for this record. If the question throws, the kind stays
  // unasked.
  const bool yes = question && question(text);
  answer = yes ? TscConsent::Allowed : TscConsent::Refused;
  return yes;
}

void CheckScriptAccess(TscAccessKind kind, const String& target) {
  TscScript* holder = nullptr;
  // A procedure's local script may carry no template origin of its own, so the search goes on to
  // the scripts that declare it and stops at the nearest template.
  for (TscScript* s = tRunningScript; s && !holder; s = s->Parent())
    if (s->TemplateOrigin().IsTemplate) holder = s;
  if (!holder) return;
  TscTemplateOrigin& origin = holder->TemplateOrigin();
  if (AllowTemplateAccess(origin, kind, target)) return;
  throw EScriptAccessDenied(
      QStringLiteral("Script stopped: it may not %1 (%2 is not allowed for %3)")
          .arg(WhatItWants(kind, target), QLatin1String(kRefused[AnswerOf(kind)]),
               origin.FileName.isEmpty() ? QStringLiteral("this report template")
                                         : origin.FileName));
}

}  // namespace sc
