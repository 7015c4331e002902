/*
 * Keeps a constant table of message names with their defaults, and beside it a list of the texts
 * now in force. IndexOf turns a name into its place in the table, and the same index picks the
 * current text, so both lists must keep the same order and length. The table never changes and is
 * searched without a lock; reading, replacing and resetting a text take the one mutex.
 */
#include "report/script/scriptmessages.h"

#include <mutex>
#include <vector>

namespace rpt {

namespace {

struct Message {
  const char* Name;
  const char* Default;
};

constexpr Message kMessages[] = {
    {"SLangNotFound", "Language '%s' not found"},
    {"SInvalidLanguage", "Invalid language definition"},
    {"SIdRedeclared", "Identifier redeclared: "},
    {"SUnknownType", "Unknown type: "},
    {"SIncompatibleTypes", "Incompatible types"},
    {"SIdUndeclared", "Undeclared identifier: "},
    {"SClassRequired", "Class type required"},
    {"SIndexRequired", "Index required"},
    {"SStringError", "Strings doesn't have properties or methods"},
    {"SClassError", "Class %s does not have a default property"},
    {"SArrayRequired", "Array type required"},
    {"SVarRequired", "Variable required"},
    {"SNotEnoughParams", "Not enough actual parameters"},
    {"STooManyParams", "Too many actual parameters"},
    {"SLeftCantAssigned", "Left side cannot be assigned to"},
    {"SForError", "For loop variable must be numeric variable"},
    {"SEventError", "Event handler must be a procedure"},
};
constexpr int kCount = int(std::size(kMessages));

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// Filled from the defaults on the first call. The reference leads to texts that change in place,
// so callers hold Lock() for as long as they use it.
std::vector<String>& Texts() {
  static std::vector<String> texts = [] {
    std::vector<String> v;
    for (const Message& m : kMessages) v.push_back(QString::fromUtf8(m.Default));
    return v;
  }();
  return texts;
}

int IndexOf(const String& name) {
  for (int i = 0; i < kCount; ++i)
    if (name == QLatin1String(kMessages[i].Name)) return i;
  return -1;
}

}  // namespace

const QStringList& rptScriptMessageNames() {
  static const QStringList names = [] {
    QStringList l;
    for (const Message& m : kMessages) l << QString::fromLatin1(m.Name);
    return l;
  }();
  return names;
}

String rptScriptMessage(const String& name) {
  const int i = IndexOf(name);
  if (i < 0) return String();
  std::lock_guard<std::mutex> guard(Lock());
  // The copy to return is made before the guard is released, so a text being replaced on another
  // thread is not read halfway.
  return Texts()[size_t(i)];
}

// An empty text is stored like any other; rptScriptMessage then answers the same for this name as
// for an unknown one.
bool rptSetScriptMessage(const String& name, const String& text) {
  const int i = IndexOf(name);
  if (i < 0) return false;
  std::lock_guard<std::mutex> guard(Lock());
  Texts()[size_t(i)] = text;
  return true;
}

void rptResetScriptMessages() {
  std::lock_guard<std::mutex> guard(Lock());
  for (int i = 0; i < kCount; ++i) Texts()[size_t(i)] = QString::fromUtf8(kMessages[i].Default);
}

}  // namespace rpt
