/*
 * Supplies the designer's English texts as an XML table built into the program and looks texts up
 * by name. rptAddDesignerStrings hands the table to the shared resources from rptGetResources, and
 * rptDesignerStr reads from those same resources, not from the table here. The adding therefore
 * has to come before the first lookup of one of these names; the constructor of
 * TrptDesignerDocument does it.
 */
#include "report/designer/document/designerstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

// The byte array is a function-local static: it is built on the first call, lives until the
// program ends, and later calls return the same object. That makes it fine to hand out a
// reference, and the text is copied into the array once, however many documents are opened.
const QByteArray& Table() {
  // The XML declaration has to be the very first thing in the text, so it follows the opening
  // parenthesis with no line break. The raw string ends at a closing parenthesis followed by xml
  // and a quote, which lets entries such as "Report (*.re3)|*.re3" stand unescaped for C++, though
  // XML escaping still applies. The declared encoding is UTF-8 and the degree signs in 2456 to
  // 2460 are not ASCII, so this source must be saved and compiled as UTF-8. Entries are found by
  // name, not text: "Cut" appears under both 2359 and 2407, and changing one leaves the other.
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="dsCode" Text="Code"/>
<StrRes Name="dsData" Text="Data"/>
<StrRes Name="dsPage" Text="Page"/>
<StrRes Name="dsSaveChangesTo" Text="Save changes to "/>
<StrRes Name="dsSavePreviewChanges" Text="Save changes to preview page?"/>
<StrRes Name="dsCantLoad" Text="Couldn't load file"/>
<StrRes Name="dsSaveElsewhere" Text="The report is not saved. Save it under another name?"/>
<StrRes Name="dsRepFilter" Text="Report (*.re3)|*.re3"/>
<StrRes Name="dsReplace" Text="Replace this occurence of '%s'?"/>
<StrRes Name="dsTextNotFound" Text="Text '%s' not found"/>
<StrRes Name="2405" Text="Undo"/>
<StrRes Name="2406" Text="Redo"/>
<StrRes Name="2471" Text="Report (*.re3)|*.re3"/>
<StrRes Name="2475" Text="Language"/>
<StrRes Name="2378" Text="&amp;amp;File"/>
<StrRes Name="2379" Text="&amp;amp;Edit"/>
<StrRes Name="2380" Text="Find..."/>
<StrRes Name="2381" Text="Find Next"/>
<StrRes Name="2382" Text="Replace..."/>
<StrRes Name="2383" Text="&amp;amp;Report"/>
<StrRes Name="2384" Text="Data..."/>
<StrRes Name="2385" Text="Options..."/>
<StrRes Name="2386" Text="Styles..."/>
<StrRes Name="2387" Text="&amp;amp;View"/>
<StrRes Name="2400" Text="Options..."/>
<StrRes Name="2407" Text="Cut"/>
<StrRes Name="2408" Text="Copy"/>
<StrRes Name="2409" Text="Paste"/>
<StrRes Name="2410" Text="Group"/>
<StrRes Name="2411" Text="Ungroup"/>
<StrRes Name="2412" Text="Delete"/>
<StrRes Name="2413" Text="Delete Page"/>
<StrRes Name="2414" Text="Select All"/>
<StrRes Name="2415" Text="Edit..."/>
<StrRes Name="2416" Text="Bring to Front"/>
<StrRes Name="2417" Text="Send to Back"/>
<StrRes Name="2418" Text="New..."/>
<StrRes Name="2419" Text="New Report"/>
<StrRes Name="2420" Text="New Page"/>
<StrRes Name="2421" Text="New Dialog"/>
<StrRes Name="2422" Text="Open..."/>
<StrRes Name="2423" Text="Save"/>
<StrRes Name="2424" Text="Save As..."/>
<StrRes Name="2425" Text="Variables..."/>
<StrRes Name="2426" Text="Page Settings..."/>
<StrRes Name="2427" Text="Preview"/>
<StrRes Name="2428" Text="Exit"/>
<StrRes Name="2474" Text="Connections..."/>
<StrRes Name="6300" Text="Select same type on Parent"/>
<StrRes Name="6301" Text="Select same type on Page"/>
<StrRes Name="2300" Text="Open Script File"/>
<StrRes Name="2301" Text="Save Script to File"/>
<StrRes Name="2302" Text="Run Script"/>
<StrRes Name="2303" Text="Trace Into"/>
<StrRes Name="2304" Text="Terminate Script"/>
<StrRes Name="2305" Text="Evaluate"/>
<StrRes Name="2306" Text="Language:"/>
<StrRes Name="2307" Text="Align"/>
<StrRes Name="2308" Text="Align Left"/>
<StrRes Name="2309" Text="Align Middle"/>
<StrRes Name="2310" Text="Align Right"/>
<StrRes Name="2311" Text="Align Top"/>
<StrRes Name="2312" Text="Align Center"/>
<StrRes Name="2313" Text="Align Bottom"/>
<StrRes Name="2314" Text="Space Horizontally"/>
<StrRes Name="2315" Text="Space Vertically"/>
<StrRes Name="2316" Text="Center Horizontally in Band"/>
<StrRes Name="2317" Text="Center Vertically in Band"/>
<StrRes Name="2318" Text="Same Width"/>
<StrRes Name="2319" Text="Same Height"/>
<StrRes Name="2320" Text="Text"/>
<StrRes Name="2321" Text="Style"/>
<StrRes Name="2322" Text="Font Name"/>
<StrRes Name="2323" Text="Font Size"/>
<StrRes Name="2324" Text="Bold"/>
<StrRes Name="2325" Text="Italic"/>
<StrRes Name="2326" Text="Underline"/>
<StrRes Name="2327" Text="Font Color"/>
<StrRes Name="2328" Text="Highlight"/>
<StrRes Name="2329" Text="Text Rotation"/>
<StrRes Name="2330" Text="Align Left"/>
<StrRes Name="2331" Text="Align Center"/>
<StrRes Name="2332" Text="Align Right"/>
<StrRes Name="2333" Text="Justify"/>
<StrRes Name="2334" Text="Align Top"/>
<StrRes Name="2335" Text="Align Middle"/>
<StrRes Name="2336" Text="Align Bottom"/>
<StrRes Name="2337" Text="Frame"/>
<StrRes Name="2338" Text="Top Line"/>
<StrRes Name="2339" Text="Bottom Line"/>
<StrRes Name="2340" Text="Left Line"/>
<StrRes Name="2341" Text="Right Line"/>
<StrRes Name="2342" Text="All Frame Lines"/>
<StrRes Name="2343" Text="No Frame"/>
<StrRes Name="2344" Text="Edit Frame"/>
<StrRes Name="2345" Text="Background Color"/>
<StrRes Name="2346" Text="Frame Color"/>
<StrRes Name="2347" Text="Frame Style"/>
<StrRes Name="2348" Text="Frame Width"/>
<StrRes Name="2349" Text="Standard"/>
<StrRes Name="2350" Text="New Report"/>
<StrRes Name="2351" Text="Open Report"/>
<StrRes Name="2352" Text="Save Report"/>
<StrRes Name="2353" Text="Preview"/>
<StrRes Name="2354" Text="New Report Page"/>
<StrRes Name="2355" Text="New Dialog Page"/>
<StrRes Name="2356" Text="Delete Page"/>
<StrRes Name="2357" Text="Page Settings"/>
<StrRes Name="2359" Text="Cut"/>
<StrRes Name="2360" Text="Copy"/>
<StrRes Name="2361" Text="Paste"/>
<StrRes Name="2363" Text="Undo"/>
<StrRes Name="2364" Text="Redo"/>
<StrRes Name="2365" Text="Group"/>
<StrRes Name="2366" Text="Ungroup"/>
<StrRes Name="2367" Text="Show Grid"/>
<StrRes Name="2368" Text="Align to Grid"/>
<StrRes Name="2369" Text="Fit to Grid"/>
<StrRes Name="2370" Text="Zoom"/>
<StrRes Name="2371" Text="Extra Tools"/>
<StrRes Name="2372" Text="Select Tool"/>
<StrRes Name="2373" Text="Hand Tool"/>
<StrRes Name="2374" Text="Zoom Tool"/>
<StrRes Name="2375" Text="Edit Text Tool"/>
<StrRes Name="2376" Text="Copy Format Tool"/>
<StrRes Name="2377" Text="Insert Band"/>
<StrRes Name="2388" Text="Toolbars"/>
<StrRes Name="2389" Text="Standard"/>
<StrRes Name="2390" Text="Text"/>
<StrRes Name="2391" Text="Frame"/>
<StrRes Name="2392" Text="Alignment Palette"/>
<StrRes Name="2393" Text="Extra Tools"/>
<StrRes Name="2394" Text="Object Inspector"/>
<StrRes Name="2395" Text="Data Tree"/>
<StrRes Name="2396" Text="Report Tree"/>
<StrRes Name="2397" Text="Rulers"/>
<StrRes Name="2398" Text="Guides"/>
<StrRes Name="2399" Text="Delete Guides"/>
<StrRes Name="2401" Text="&amp;amp;Help"/>
<StrRes Name="2402" Text="Help Contents..."/>
<StrRes Name="2403" Text="About RuriDuveve..."/>
<StrRes Name="2404" Text="Tab Order..."/>
<StrRes Name="2429" Text="Report Title"/>
<StrRes Name="2430" Text="Report Summary"/>
<StrRes Name="2431" Text="Page Header"/>
<StrRes Name="2432" Text="Page Footer"/>
<StrRes Name="2433" Text="Header"/>
<StrRes Name="2434" Text="Footer"/>
<StrRes Name="2435" Text="Master Data"/>
<StrRes Name="2436" Text="Detail Data"/>
<StrRes Name="2437" Text="Subdetail Data"/>
<StrRes Name="2438" Text="Data 4th level"/>
<StrRes Name="2439" Text="Data 5th level"/>
<StrRes Name="2440" Text="Data 6th level"/>
<StrRes Name="2441" Text="Group Header"/>
<StrRes Name="2442" Text="Group Footer"/>
<StrRes Name="2443" Text="Child"/>
<StrRes Name="2444" Text="Column Header"/>
<StrRes Name="2445" Text="Column Footer"/>
<StrRes Name="2446" Text="Overlay"/>
<StrRes Name="2447" Text="Vertical bands"/>
<StrRes Name="2448" Text="Header"/>
<StrRes Name="2449" Text="Footer"/>
<StrRes Name="2450" Text="Master Data"/>
<StrRes Name="2451" Text="Detail Data"/>
<StrRes Name="2452" Text="Subdetail Data"/>
<StrRes Name="2453" Text="Group Header"/>
<StrRes Name="2454" Text="Group Footer"/>
<StrRes Name="2455" Text="Child"/>
<StrRes Name="2456" Text="0°"/>
<StrRes Name="2457" Text="45°"/>
<StrRes Name="2458" Text="90°"/>
<StrRes Name="2459" Text="180°"/>
<StrRes Name="2460" Text="270°"/>
<StrRes Name="2461" Text="Font Settings"/>
<StrRes Name="2462" Text="Bold"/>
<StrRes Name="2463" Text="Italic"/>
<StrRes Name="2464" Text="Underline"/>
<StrRes Name="2465" Text="SuperScript"/>
<StrRes Name="2466" Text="SubScript"/>
<StrRes Name="2467" Text="Condensed"/>
<StrRes Name="2468" Text="Wide"/>
<StrRes Name="2469" Text="12 cpi"/>
<StrRes Name="2470" Text="15 cpi"/>
<StrRes Name="2476" Text="Toggle breakpoint"/>
<StrRes Name="2477" Text="Run to cursor"/>
<StrRes Name="2478" Text="!Add child band"/>
<StrRes Name="2479" Text="Edit Fill"/>
<StrRes Name="6302" Text="Reset to Parent object"/>
<StrRes Name="6303" Text="Reset to Parent object with childs"/>
<StrRes Name="6600" Text="Editors configurator .."/>
</Resources>
)xml");
  return table;
}

}  // namespace

// Runs once for each TrptDesignerDocument constructed, so a program that opens two documents comes
// here twice with the same bytes. Code that looks up designer texts without having made a document
// has to call this itself first.
void rptAddDesignerStrings() {
  TrptResources* table = rptGetResources();
  // The name passed with the table is that of its first entry, dsCode. Anyone renaming or removing
  // that entry should look at this call as well, since nothing ties the two together at compile
  // time.
  table->AddXMLOnce(QStringLiteral("dsCode"), Table());
}

// Names are passed as text even when they look like numbers: "2407" gives the entry for Cut,
// "dsPage" the one for Page. The lookup goes to the shared resources, so a text registered there
// from elsewhere can be read through here too. Nothing is added on demand, which is why the order
// of calls matters.
rtl::String rptDesignerStr(const char* name) {
  // The name is read as Latin-1, one character per byte, which suits the plain ASCII names of the
  // table; a name with UTF-8 characters beyond ASCII would be turned into a different key. Texts
  // with a %s, such as dsTextNotFound, are not filled in here; putting in the searched text is
  // left to the caller.
  return rptGetResources()->Get(QString::fromLatin1(name));
}

}  // namespace rpt
