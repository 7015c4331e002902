/*
 * Supplies the English texts of the designer's settings dialogs and builds messages from them. The
 * texts are one XML document, which rptAddOptionsStrings loads into the shared string table; the
 * dialogs then look them up there by key. Texts with "%s" are templates that rptFormatS fills in,
 * as rptBadValueMessage does for a refused entry. That message is read from the shared table, so
 * rptAddOptionsStrings has to run first.
 */
#include "report/designer/options/optionsstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

// Built on the first call and kept for the rest of the run. The XML declaration follows the
// opening bracket directly, because XML allows nothing before it, not even a line break.
const QByteArray& Table() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="dsBadPreferences" Text="Some of the designer's saved settings could not be used and were set back to their defaults: %s"/>
<StrRes Name="3000" Text="Designer Options"/>
<StrRes Name="3001" Text="Grid"/>
<StrRes Name="3002" Text="Type"/>
<StrRes Name="3003" Text="Size"/>
<StrRes Name="3004" Text="Dialog form:"/>
<StrRes Name="3005" Text="Other"/>
<StrRes Name="3006" Text="Fonts"/>
<StrRes Name="3007" Text="Code window"/>
<StrRes Name="3008" Text="Memo editor"/>
<StrRes Name="3009" Text="Size"/>
<StrRes Name="3010" Text="Size"/>
<StrRes Name="3011" Text="Colors"/>
<StrRes Name="3012" Text="Gap between bands:"/>
<StrRes Name="3013" Text="cm"/>
<StrRes Name="3014" Text="in"/>
<StrRes Name="3015" Text="pt"/>
<StrRes Name="3016" Text="pt"/>
<StrRes Name="3017" Text="pt"/>
<StrRes Name="3018" Text="Centimeters:"/>
<StrRes Name="3019" Text="Inches:"/>
<StrRes Name="3020" Text="Pixels:"/>
<StrRes Name="3021" Text="Show grid"/>
<StrRes Name="3022" Text="Align to Grid"/>
<StrRes Name="3023" Text="Show editor after insert"/>
<StrRes Name="3024" Text="Use object's font settings"/>
<StrRes Name="3025" Text="Workspace"/>
<StrRes Name="3026" Text="Tool windows"/>
<StrRes Name="3027" Text="LCD grid color"/>
<StrRes Name="3028" Text="Free bands placement"/>
<StrRes Name="3030" Text="Show startup screen"/>
<StrRes Name="3031" Text="Restore defaults"/>
<StrRes Name="3032" Text="Show band captions"/>
<StrRes Name="6593" Text="Code complition and  Syntax memo"/>
<StrRes Name="6594" Text="Show script variables"/>
<StrRes Name="6595" Text="Show report objects"/>
<StrRes Name="6596" Text="Show Rtti variables"/>
<StrRes Name="6597" Text="Tab stops:"/>
<StrRes Name="6598" Text="Stick to guides"/>
<StrRes Name="6599" Text="Use guides as anchor"/>
<StrRes Name="opBadNumber" Text="'%s' is not a valid value for %s."/>
<StrRes Name="4700" Text="Report Settings"/>
<StrRes Name="4701" Text="General"/>
<StrRes Name="4702" Text="Printer settings"/>
<StrRes Name="4703" Text="Copies"/>
<StrRes Name="4704" Text="General"/>
<StrRes Name="4705" Text="Password"/>
<StrRes Name="4706" Text="Collate copies"/>
<StrRes Name="4707" Text="Double pass"/>
<StrRes Name="4708" Text="Print if empty"/>
<StrRes Name="4709" Text="Description"/>
<StrRes Name="4710" Text="Name"/>
<StrRes Name="4711" Text="Description"/>
<StrRes Name="4712" Text="Picture"/>
<StrRes Name="4713" Text="Author"/>
<StrRes Name="4714" Text="Major"/>
<StrRes Name="4715" Text="Minor"/>
<StrRes Name="4716" Text="Release"/>
<StrRes Name="4717" Text="Build"/>
<StrRes Name="4718" Text="Created"/>
<StrRes Name="4719" Text="Modified"/>
<StrRes Name="4720" Text="Description"/>
<StrRes Name="4721" Text="Version"/>
<StrRes Name="4722" Text="Browse..."/>
<StrRes Name="4723" Text="Inheritance settings"/>
<StrRes Name="4724" Text="Select the option:"/>
<StrRes Name="4725" Text="Don't change"/>
<StrRes Name="4726" Text="Detach the base report"/>
<StrRes Name="4727" Text="Inherit from base report:"/>
<StrRes Name="4728" Text="Inheritance"/>
<StrRes Name="4729" Text="Templates path :"/>
<StrRes Name="riInherited" Text="This report is inherited from base report: %s"/>
<StrRes Name="riNotInherited" Text="This report is not inherited."/>
<StrRes Name="rePrnOnPort" Text="on"/>
<StrRes Name="reSelectFolder" Text="Select folder"/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddOptionsStrings() {
  TrptResources* table = rptGetResources();
  // A key that comes back as its own name is taken as not loaded. With any other text under "3000"
  // the call does nothing, so it can be repeated for each dialog created and does not put the
  // English texts over ones already there.
  if (table->Get(QStringLiteral("3000")) != QLatin1String("3000")) return;
  table->AddXML(Table());
}

// Works on its own copy of the text. Surplus arguments are ignored, and a "%s" without an argument
// stays as it is.
rtl::String rptFormatS(rtl::String text, const QStringList& args) {
  qsizetype from = 0;
  for (const rtl::String& arg : args) {
    const qsizetype at = text.indexOf(QStringLiteral("%s"), from);
    if (at < 0) break;
    text.replace(at, 2, arg);
    // Searching goes on behind the inserted argument, so a "%s" typed by the user is not filled in
    // itself. With "'%s' is not a valid value for %s." and a first argument of "%s", the match is
    // at 1 and the search resumes at 3, finding the template's second mark.
    from = at + arg.size();
  }
  return text;
}

rtl::String rptBadValueMessage(const rtl::String& text, const rtl::String& caption) {
  rtl::String field = caption;
  // Turns a caption into a plain field name. The loop takes colons and spaces in whatever order
  // they end the text: "Templates path :" loses the colon, then the space, and becomes "Templates
  // path".
  field.remove(u'&');
  while (field.endsWith(u':') || field.endsWith(u' ')) field.chop(1);
  // The order of the arguments follows the template: the typed text first, then the field. "abc"
  // for "Gap between bands:" gives "'abc' is not a valid value for Gap between bands." with the
  // English texts.
  return rptFormatS(rptGetResources()->Get(QStringLiteral("opBadNumber")), {text, field});
}

}  // namespace rpt
