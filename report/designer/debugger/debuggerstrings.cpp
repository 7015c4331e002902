/*
 * Turns a built-in list of names and English texts into a resource XML document and hands it to
 * the library's string table, from which rptDebuggerStr reads. The texts have to be added before a
 * window asks for its captions, so the debugger windows call rptAddDebuggerStrings early in their
 * set-up.
 */
#include "report/designer/debugger/debuggerstrings.h"

#include <QByteArray>
#include <QString>
#include <utility>

#include "report/model/resources.h"

namespace rpt {

namespace {

// Each pair is the name looked up, then its text. Both are read as Latin-1 or plain bytes, so
// characters beyond ASCII need care here.
const std::pair<const char*, const char*> kTexts[] = {
    {"5500", "Evaluate"},
    {"5501", "Expression"},
    {"5502", "Result"},
    {"5900", "Watches"},
    {"5901", "Add Watch"},
    {"5902", "Delete Watch"},
    {"5903", "Edit Watch"},
    {"6586", "Enabled"},
    {"6587", "Edit condition"},
    {"6588", "Enter breakpoint condition"},
    {"6589", "disabled"},
    {"6590", "not accessible"},
    {"6591", "Watches"},
    {"6592", "Local"},
    {"qpName", "Name"},
    {"qpValue", "Value"},
    {"3002", "Type"},
    {"4601", "Conditions"},
    {"5202", "Line"},
    {"dsClearScript", "This will clear all code. Do you want to continue?"},
    {"dsLanguage", "Language:"},
    {"dsOpenScript", "Open Script File"},
    {"dsSaveScript", "Save Script to File"},
    {"dsRunScript", "Run Script"},
    {"dsRunToCursor", "Run to cursor"},
    {"dsStepScript", "Trace Into"},
    {"dsStepOver", "Step Over"},
    {"dsStopScript", "Terminate Script"},
    {"dsEvaluate", "Evaluate"},
    {"dsBreakPoint", "Toggle breakpoint"},
    {"2472",
     "Pascal files (*.pas)|*.pas|C++ files (*.cpp)|*.cpp|JavaScript files (*.js)|*.js|Basic files "
     "(*.vb)|*.vb|All files|*.*"},
    {"2473",
     "Pascal files (*.pas)|*.pas|C++ files (*.cpp)|*.cpp|JavaScript files (*.js)|*.js|Basic files "
     "(*.vb)|*.vb|All files|*.*"},
};

// Written once escaped for the XML reader and once for the table's own
// decoding of its texts.
QByteArray Escaped(const char* text) {
  // A "<" becomes "&lt;" and then "&amp;lt;"; the XML reader undoes one level and the table the
  // other.
  return QString::fromLatin1(text).toHtmlEscaped().toHtmlEscaped().toUtf8();
}

}  // namespace

void rptAddDebuggerStrings() {
  // Built on the first call and kept, so later calls from other windows reuse the same bytes.
  static const QByteArray table = [] {
    QByteArray xml("<?xml version=\"1.1\" encoding=\"utf-8\"?>\n<Resources CodePage=\"1252\">\n");
    // Names go in unescaped, so a name must not contain quotes, "&" or "<".
    for (const auto& [name, text] : kTexts)
      xml += "<StrRes Name=\"" + QByteArray(name) + "\" Text=\"" + Escaped(text) + "\"/>\n";
    return xml + "</Resources>\n";
  }();
  rptGetResources()->AddXMLOnce(QStringLiteral("dsOpenScript"), table);
}

rtl::String rptDebuggerStr(const char* name) {
  return rptGetResources()->Get(QString::fromLatin1(name));
}

}  // namespace rpt
