#include "report/script/scriptaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <vector>

#include "report/script/script.h"

namespace sc {

thread_local constinit TscScript* tRunningScript = nullptr;

namespace {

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
  const String canonical = info.canonicalFilePath();
  return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool InOwnFolder(const String& fileName) {
  if (fileName.isEmpty()) return false;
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

String WhatItWants(TscAccessKind kind, const String& target) {
  switch (kind) {
    case TscAccessKind::ReadFile:
      return QStringLiteral("read the file %1").arg(target);
    case TscAccessKind::WriteFile:
      return QStringLiteral("write the file %1").arg(target);
    case TscAccessKind::UseFile:
      return QStringLiteral("use the file %1").arg(target);
    case TscAccessKind::RunProgram:
      return QStringLiteral("start %1").arg(target);
    case TscAccessKind::Automation:
      return QStringLiteral("create the automation object %1").arg(target);
  }
  return String();
}

String TemplateName(const TscTemplateOrigin& origin) {
  return origin.FileName.isEmpty() ? QStringLiteral("The report template")
                                   : QStringLiteral("The report template %1").arg(origin.FileName);
}

}  // namespace

TscTemplateOrigin TemplateOriginOf(const String& fileName) {
  TscTemplateOrigin origin;
  origin.IsTemplate = true;
  origin.FileName = fileName.isEmpty() ? String() : QFileInfo(fileName).absoluteFilePath();
  origin.OwnTemplate = InOwnFolder(fileName);
  return origin;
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
  TscAccessQuestion old = std::move(s.Question);
  s.Question = std::move(question);
  return old;
}

void CheckScriptAccess(TscAccessKind kind, const String& target) {
  TscScript* holder = nullptr;
  for (TscScript* s = tRunningScript; s && !holder; s = s->Parent())
    if (s->TemplateOrigin().IsTemplate) holder = s;
  if (!holder) return;
  TscTemplateOrigin& origin = holder->TemplateOrigin();
  if (origin.OwnTemplate || origin.Consent == TscTemplateOrigin::Allowed) return;
  const String what = WhatItWants(kind, target);
  if (origin.Consent == TscTemplateOrigin::Unasked) {
    TscAccessQuestion question;
    {
      Settings& s = Shared();
      std::lock_guard guard(s.Lock);
      question = s.Question;
    }
    const String text =
        QStringLiteral("%1 wants to %2. Allow its script to use files and programs?")
            .arg(TemplateName(origin), what);
    const bool yes = question && question(text);
    origin.Consent = yes ? TscTemplateOrigin::Allowed : TscTemplateOrigin::Refused;
    if (yes) return;
  }
  throw EScriptAccessDenied(
      QStringLiteral("Script stopped: it may not %1 (files and programs are not allowed for %2)")
          .arg(what, origin.FileName.isEmpty() ? QStringLiteral("this report template")
                                               : origin.FileName));
}

}  // namespace sc
