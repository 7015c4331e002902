/*
 * Looks up script language words and event parameter lists in the resource table and uses them to
 * find, list and insert handlers in script text. RegisterScriptCodeResources has to run first,
 * since the lookups read what it stores. The heading searches pass the lines in order through a
 * TCommentDepth, so headings inside block comments are skipped. InsertEventHandler asks
 * FindMainBlockLine for a place and then builds the handler from the same attributes. Line indexes
 * are 0-based, and -1 means that no place or heading was found.
 */
#include "report/designer/codeeditor/scriptcode.h"

#include "platform/rtl/stringlist.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The text is a run of name="value" pairs parted by one space, the form GetLanguageAttribute
// searches.
struct Descriptor {
  const char* language;
  const char* text;
};

// An empty lastend means that the language has no closing word for a main program. In these rows
// end stands before lastend, which matters because GetLanguageAttribute tests just the first match
// of its key and would reject one found inside lastend.
const Descriptor kDescriptors[] = {
    {"PascalScript",
     "proc=\"procedure\" begin=\"begin\" endproc=\"end;\" end=\"end\" lastend=\"end.\" "
     "openquote=\"{\" closequote=\"}\""},
    {"R++Everaz",
     "proc=\"void\" begin=\"{\" endproc=\"}\" end=\"}\" lastend=\"}\" openquote=\"/*\" "
     "closequote=\"*/\""},
    {"ZudivIdurev",
     "proc=\"sub\" begin=\"\" endproc=\"end sub\" end=\"end sub\" lastend=\"\" openquote=\"/\\\" "
     "closequote=\"/\\\""},
    {"JScript",
     "proc=\"function\" begin=\"{\" endproc=\"}\" end=\"}\" lastend=\"\" openquote=\"/*\" "
     "closequote=\"*/\""},
};

// The parameter lists are the exact text that goes into a heading. ListEventHandlers compares
// against them, so spacing counts.
struct Signature {
  const char* eventType;
  const char* pascal;
  const char* cpp;
  const char* basic;
  const char* js;
};

const Signature kSignatures[] = {
    {"TrptNotifyEvent", "(Sender: TrptComponent);", "(TrptComponent Sender)", "(Sender)",
     "(Sender)"},
    {"TrptCloseQueryEvent", "(Sender: TrptComponent; var CanClose: Boolean);",
     "(TrptComponent Sender, bool &CanClose)", "(Sender, byref CanClose)", "(Sender, &CanClose)"},
    {"TrptKeyEvent", "(Sender: TrptComponent; var Key: Word; Shift: Integer);",
     "(TrptComponent Sender, word &Key, int Shift)", "(Sender, byref Key, Shift)",
     "(Sender, &Key, Shift)"},
    {"TrptKeyPressEvent", "(Sender: TrptComponent; var Key: Char);",
     "(TrptComponent Sender, char &Key)", "(Sender, byref Key)", "(Sender, &Key)"},
    {"TrptMouseEvent",
     "(Sender: TrptComponent; Button: TMouseButton; Shift: Integer; X, Y: Integer);",
     "(TrptComponent Sender, TMouseButton Button, int Shift, int X, int Y)",
     "(Sender, Button, Shift, X, Y)", "(Sender, Button, Shift, X, Y)"},
    {"TrptMouseMoveEvent", "(Sender: TrptComponent; Shift: Integer; X, Y: Integer);",
     "(TrptComponent Sender, int Shift, int X, int Y)", "(Sender, Shift, X, Y)",
     "(Sender, Shift, X, Y)"},
    {"TrptPreviewClickEvent",
     "(Sender: TrptView; Button: TMouseButton; Shift: Integer; var Modified: Boolean);",
     "(TrptView Sender, TMouseButton Button, int Shift, bool &Modified)",
     "(Sender, Button, Shift, byref Modified)", "(Sender, Button, Shift, &Modified)"},
    {"TrptMouseEnterViewEvent", "(Sender: TrptView; var Modified: Boolean);",
     "(TrptView Sender, bool &Modified)", "(Sender, byref Modified)", "(Sender, &Modified)"},
    {"TrptMouseLeaveViewEvent", "(Sender: TrptView; var Modified: Boolean);",
     "(TrptView Sender, bool &Modified)", "(Sender, byref Modified)", "(Sender, &Modified)"},
    {"TrptRunDialogsEvent", "(var Result: Boolean);", "(bool &Result)", "(byref Result)",
     "(&Result)"},
    {"TrptContentChangedEvent",
     "(Sender: TrptComponent; ModifyObjects: TList; var Refresh: Boolean);",
     "(TrptComponent Sender, TList ModifyObjects, bool &Refresh)",
     "(Sender, ModifyObjects, byref Refresh)", "(Sender, ModifyObjects, &Refresh)"},
};

String Attr(const String& language, const char* name) {
  return GetLanguageAttribute(language, QLatin1String(name));
}

// Follows block comments line by line: a line that opens one without
// closing it goes one level deeper, one that closes without opening comes
// back (the other way round when walking backwards).
class TCommentDepth {
 public:
  // The markers are put in upper case because Outside expects an upper-case line. Walking
  // backwards meets the closing marker first, so the step is turned round.
  TCommentDepth(const String& language, bool backwards)
      : FOpen(Attr(language, "openquote").toUpper()),
        FClose(Attr(language, "closequote").toUpper()),
        FStep(backwards ? -1 : 1) {}
  // Takes the line in; true when it lies outside any comment.
  bool Outside(const String& upperLine) {
    // Has to see the lines one by one in walking order, as the depth carries over. Forwards, the
    // line that opens a comment already counts as inside and the line that closes it as outside
    // again. A line with both markers leaves the depth alone, so a language whose two markers are
    // equal stays at its starting depth.
    const bool opens = !FOpen.isEmpty() && upperLine.contains(FOpen);
    const bool closes = !FClose.isEmpty() && upperLine.contains(FClose);
    if (opens && !closes) FDepth += FStep;
    if (closes && !opens) FDepth -= FStep;
    return FDepth == 0;
  }

 private:
  String FOpen, FClose;
  int FStep;
  int FDepth = 0;
};

// Whether `line` holds `word`; a word that begins or ends with a letter or
// digit counts only where it stands apart ("end" is not in "append").
bool HoldsWord(const String& line, const String& word) {
  if (word.isEmpty()) return false;
  auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  // A rejected match moves the search one character on: for "end", "append end" fails at 3 and
  // succeeds at 7. A word such as "{" has no letter at its edges and matches anywhere.
  for (int at = int(line.indexOf(word)); at >= 0; at = int(line.indexOf(word, at + 1))) {
    const int after = at + int(word.size());
    if (wordChar(word.front()) && at > 0 && wordChar(line.at(at - 1))) continue;
    if (wordChar(word.back()) && after < line.size() && wordChar(line.at(after))) continue;
    return true;
  }
  return false;
}

}  // namespace

void RegisterScriptCodeResources() {
  TrptResources* r = rptGetResources();
  for (const Descriptor& d : kDescriptors)
    r->Add(QString::fromUtf8(d.language), QString::fromUtf8(d.text));
  for (const Signature& s : kSignatures) {
    // One language=parameters line per language, joined by CR LF, which is where
    // GetEventParameters splits the entry again.
    const QStringList lines{
        QStringLiteral("PascalScript=") + QString::fromUtf8(s.pascal),
        QStringLiteral("R++Everaz=") + QString::fromUtf8(s.cpp),
        QStringLiteral("ZudivIdurev=") + QString::fromUtf8(s.basic),
        QStringLiteral("JScript=") + QString::fromUtf8(s.js),
    };
    r->Add(QString::fromUtf8(s.eventType), lines.join(QStringLiteral("\r\n")));
  }
}

String GetLanguageAttribute(const String& language, const String& attrName) {
  const String descriptor = rptGetResources()->Get(language);
  // A lookup that gives back its own key counts as not found.
  if (descriptor == language) return String();
  // The added =" keeps end from matching endproc, and the blank required before the match keeps it
  // from matching the tail of lastend.
  const String key = attrName.toUpper() + QStringLiteral("=\"");
  const int at = int(descriptor.toUpper().indexOf(key));
  if (at < 0 || (at > 0 && descriptor.at(at - 1) != u' ')) return String();
  const int start = at + int(key.size());
  const int end = int(descriptor.indexOf(u'"', start));
  return end < 0 ? descriptor.mid(start) : descriptor.mid(start, end - start);
}

String GetEventParameters(const String& eventType, const String& language) {
  const String table = rptGetResources()->Get(eventType);
  if (table == eventType) return String();
  const String prefix = language + u'=';
  for (const String& line : table.split(QStringLiteral("\r\n")))
    if (line.startsWith(prefix, Qt::CaseInsensitive)) return line.mid(prefix.size());
  return String();
}

void ListEventHandlers(const rtl::TStrings& code, const String& language, const String& eventType,
                       rtl::TStrings& list) {
  list.Clear();
  const String proc = Attr(language, "proc").toUpper();
  const String params = GetEventParameters(eventType, language);
  if (proc.isEmpty() || params.isEmpty()) return;
  TCommentDepth depth(language, false);
  for (int i = 0; i < code.Count(); ++i) {
    const String line = code.Get(i);
    // Outside stands first in the condition so that it sees each line; skipped by a short circuit,
    // it would miss markers and the depth would go wrong.
    if (!depth.Outside(line.toUpper()) || !line.toUpper().startsWith(proc)) continue;
    const String heading = line.mid(proc.size());
    const int paren = int(heading.indexOf(u'('));
    if (paren < 0) continue;
    const String name = heading.left(paren).trimmed();
    // Nothing but blanks may follow the parameter list: "procedure A(Sender: TrptComponent);"
    // gives the name A and the rest "(Sender: TrptComponent);".
    const String rest = heading.mid(paren, 255).trimmed();
    if (rest.compare(params, Qt::CaseInsensitive) == 0) list.Add(name);
  }
}

int FindEventHandlerLine(const rtl::TStrings& code, const String& language, const String& name) {
  const String proc = Attr(language, "proc");
  if (proc.isEmpty()) return -1;
  // The parenthesis ends the name, so a search for Button1 does not stop at Button10. The heading
  // has to start in the first column, with one blank after the handler word.
  const String heading = (proc + u' ' + name + u'(').toUpper();
  TCommentDepth depth(language, false);
  for (int i = 0; i < code.Count(); ++i) {
    const String line = code.Get(i).toUpper();
    if (depth.Outside(line) && line.startsWith(heading)) return i;
  }
  return -1;
}

int FindMainBlockLine(const rtl::TStrings& code, const String& language) {
  if (Attr(language, "proc").isEmpty()) return -1;  // no descriptor
  const String lastEnd = Attr(language, "lastend").toUpper();
  // Without a closing word the new handler goes before the last line; a script with no lines gives
  // -1.
  if (lastEnd.isEmpty()) return code.Count() - 1;
  TCommentDepth depth(language, true);
  int last = -1;
  for (int i = code.Count() - 1; i >= 0; --i) {
    const String line = code.Get(i).toUpper();
    if (depth.Outside(line) && line.contains(lastEnd)) {
      last = i;
      break;
    }
  }
  // A closing word on the first line is refused too, as no opening line can stand above it.
  if (last <= 0) return -1;
  // Up from the closing line, counting blocks closed and opened.
  const String begin = Attr(language, "begin").toUpper();
  const String end = Attr(language, "end").toUpper();
  // The closing line itself is the first open block. For the lines begin, begin, end;, end. the
  // counter runs 1, 2, 1, 0 on the way up, and the outer begin is the answer.
  int counter = 1;
  for (int i = last - 1; i >= 0; --i) {
    String line = code.Get(i).toUpper();
    const int comment = int(line.indexOf(QStringLiteral("//")));
    if (comment >= 0) line.truncate(comment);
    // A line that holds both words, such as "} else {", leaves the counter as it is.
    const bool hasEnd = HoldsWord(line, end);
    const bool hasBegin = HoldsWord(line, begin);
    if (hasEnd && !hasBegin) ++counter;
    if (hasBegin && !hasEnd) --counter;
    if (counter == 0) return i;
  }
  // No opening line balanced the count, so the handler goes to the top of the script.
  return 0;
}

int InsertEventHandler(rtl::TStrings& code, const String& language, const String& eventType,
                       const String& name) {
  const int at = FindMainBlockLine(code, language);
  if (at < 0) return -1;
  // An empty begin still takes a line, so the handler is five lines long whatever the language,
  // and the index returned below holds for each.
  const QStringList lines{
      Attr(language, "proc") + u' ' + name + GetEventParameters(eventType, language),
      Attr(language, "begin"),
      String(),
      Attr(language, "endproc"),
      String(),
  };
  for (int i = 0; i < lines.size(); ++i) code.Insert(at + i, lines.at(i));
  // With at = 3 the heading is at 3, the empty body line at 5 and the closing line at 6. Read as a
  // 1-based line number, 6 is the body line.
  return at + 3;
}

void FillEmptyScript(rtl::TStrings& code, const String& language) {
  code.Clear();
  const String lastEnd = Attr(language, "lastend");
  // A language without a closing word is left with no lines.
  if (lastEnd.isEmpty()) return;
  code.Add(Attr(language, "begin"));
  code.Add(String());
  code.Add(lastEnd);
}

}  // namespace rpt
