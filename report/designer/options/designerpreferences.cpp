/*
 * Loads and stores the designer's settings as text in one section of an ini storage. Read passes
 * each key through a TPreferenceReader, which checks the stored text and changes a setting only
 * when the text is acceptable. An absent key leaves the setting as it was, and so does a refused
 * one, whose name is also reported to the caller. Write stores the settings under the same key
 * names, in forms the reader understands. rptWriteDefaultLayout is separate and fills the storage
 * with a starting window layout.
 */
#include "report/designer/options/designerpreferences.h"

#include <cmath>

#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "report/model/utils.h"

namespace rpt {

// Read and Write share this name, but the default layout table spells it out again, so a change
// here has to be made there too.
const char* const rptDesignerSection = "Form5.TrptDesignerForm";

namespace {

using rtl::Extended;

// The ranges the designer works with. A zoom beyond these makes the page
// larger than any window can draw; a finer grid than these draws a dot in
// every pixel of a sheet far larger than the screen.
constexpr Extended kMinScale = 0.1L, kMaxScale = 20;
constexpr int kMaxFontSize = 200;
constexpr int kMaxFontName = 128;
constexpr int kMaxBandsGap = 200;
constexpr int kMaxTabStops = 32;
constexpr int kMaxPath = 4096;
constexpr int kMaxWatches = 256;
constexpr int kMaxWatchText = 1024;
// Highest index a desktop colour may have in its low 24 bits.
constexpr int kLastSystemColour = 30;

String Key(const char* name) { return QString::fromLatin1(name); }

// Reads one key's text; false when the key is absent.
bool Text(const rtl::TCustomIniFile& storage, const char* name, String& text) {
  const String section = QString::fromLatin1(rptDesignerSection);
  // Absent and empty differ: an absent key is skipped silently, while an empty value goes on to be
  // checked. Bool, Int and FontName refuse it; List takes it as an empty list.
  if (!storage.ValueExists(section, Key(name))) return false;
  text = storage.ReadString(section, Key(name), String()).trimmed();
  return true;
}

// Each reading method leaves its value alone until the whole text has passed, so the caller's
// current settings serve as the defaults.
class TPreferenceReader {
 public:
  TPreferenceReader(const rtl::TCustomIniFile& storage, QStringList* refused)
      : FStorage(storage), FRefused(refused) {}

  void Bool(const char* name, bool& value) {
    String text;
    if (!Text(FStorage, name, text)) return;
    if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      value = true;
    else if (text == QLatin1String("0") ||
             text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      value = false;
    else
      Refuse(name);
  }

  void Int(const char* name, int& value, int low, int high) {
    String text;
    if (!Text(FStorage, name, text)) return;
    bool ok = false;
    // Parsed as 64 bits so that the range is tested before narrowing: 4294967297 is refused here,
    // whereas cast to int first it would pass as 1.
    const qlonglong v = text.toLongLong(&ok);
    if (ok && v >= low && v <= high)
      value = int(v);
    else
      Refuse(name);
  }

  // A stored 0 is the key's default without complaint.
  void Float(const char* name, Extended& value, Extended low, Extended high, bool zeroIsDefault) {
    String text;
    if (!Text(FStorage, name, text)) return;
    Extended v = 0;
    bool ok = rptIsFloat(text);
    if (ok) {
      // Text that passes rptIsFloat may still make the parser throw; that counts as a refusal, so
      // one bad number does not stop the remaining keys from being read.
      try {
        v = rptParseFloat(text);
      } catch (const rtl::Exception&) {
        ok = false;
      }
    }
    if (ok && zeroIsDefault && v == 0) return;
    // The finite test keeps infinity and NaN out of the settings.
    if (ok && std::isfinite(double(v)) && v >= low && v <= high)
      value = v;
    else
      Refuse(name);
  }

  void FontName(const char* name, String& value) {
    String text;
    if (!Text(FStorage, name, text)) return;
    bool printable = !text.isEmpty() && text.size() <= kMaxFontName;
    for (const QChar c : text) printable = printable && c.isPrint();
    if (printable)
      value = text;
    else
      Refuse(name);
  }

  void Colour(const char* name, gfx::TColor& value) {
    String text;
    if (!Text(FStorage, name, text)) return;
    bool ok = false;
    // A leading $ marks hexadecimal; other text is read as decimal, with an optional sign.
    const qlonglong v =
        text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok);
    // An RGB value, or one of the desktop's colours (as a signed or an
    // unsigned 32-bit number).
    const quint32 bits = quint32(v);
    const bool rgb = ok && v >= 0 && v <= 0xFFFFFF;
    // The limits on v ensure that cutting it to 32 bits loses nothing. $FF00000F and -16777201
    // both give the bits FF00000F, index 15, and are accepted; $FF00001F has index 31 and is
    // refused.
    const bool system = ok && (v < 0 ? v >= qint32(0xFF000000) : v <= 0xFFFFFFFFLL) &&
                        (bits & 0xFF000000u) == 0xFF000000u &&
                        (bits & 0x00FFFFFFu) <= kLastSystemColour;
    if (rgb || system)
      value = gfx::TColor(bits);
    else
      Refuse(name);
  }

  void List(const char* name, QStringList& value, int maxCount, int maxLength) {
    String text;
    if (!Text(FStorage, name, text)) return;
    rtl::TStringList list;
    list.SetCommaText(text);
    QStringList items;
    // The count is tested before blank items are dropped, so they use up the limit too. One
    // unusable item refuses the whole list rather than shortening it.
    bool ok = list.Count() <= maxCount;
    for (int i = 0; ok && i < list.Count(); ++i) {
      const String item = list.Strings(i);
      ok = item.size() <= maxLength && !item.contains(QChar(0));
      if (!item.trimmed().isEmpty()) items << item;
    }
    if (ok)
      value = items;
    else
      Refuse(name);
  }

 private:
  void Refuse(const char* name) {
    // A caller that does not want the names passes null, and refusals then go unreported.
    if (FRefused) FRefused->append(Key(name));
  }
  const rtl::TCustomIniFile& FStorage;
  QStringList* FRefused;
};

// Counterpart of List: the comma text quotes items where needed, so a path containing a comma
// comes back as one item.
String CommaText(const QStringList& items) {
  rtl::TStringList list;
  for (const String& item : items) list.Add(item);
  return list.CommaText();
}

}  // namespace

String rptPreferenceFloat(Extended value) {
  String text = QString::number(double(value), 'f', 8);
  // Trailing zeros go only while a decimal point remains: 0.10000000 becomes 0.1, and 20.00000000
  // becomes 20, keeping the zero of the whole number.
  while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.'))) {
    const bool dot = text.endsWith(u'.');
    text.chop(1);
    if (dot) break;
  }
  return text;
}

void TrptDesignerPreferences::Read(const rtl::TCustomIniFile& storage, QStringList* refused) {
  TPreferenceReader r(storage, refused);
  // Zero is no default here, so a stored scale of 0 is refused as below the minimum.
  r.Float("Scale", Scale, kMinScale, kMaxScale, false);
  r.Bool("ShowGrid", ShowGrid);
  r.Bool("GridAlign", GridAlign);
  r.Bool("ShowRulers", ShowRulers);
  r.Bool("ShowGuides", ShowGuides);
  r.Bool("StickToGuides", StickToGuides);
  r.Bool("GuidesAsAnchor", GuidesAsAnchor);
  // A stored 0 keeps the current grid step; 25 would be refused as above 10.
  r.Float("Grid1", Grid1, 0.01L, 10, true);
  r.Float("Grid2", Grid2, 0.01L, 4, true);
  r.Float("Grid3", Grid3, 1, 400, true);
  r.Float("Grid4", Grid4, 1, 400, true);
  r.Int("Units", Units, 0, 2);
  r.FontName("ScriptFontName", ScriptFontName);
  r.Int("ScriptFontSize", ScriptFontSize, 1, kMaxFontSize);
  r.FontName("MemoFontName", MemoFontName);
  r.Int("MemoFontSize", MemoFontSize, 1, kMaxFontSize);
  r.Bool("UseObjectFont", UseObjectFont);
  r.Colour("WorkspaceColor", WorkspaceColor);
  r.Colour("ToolsColor", ToolsColor);
  r.Bool("GridLCD", GridLCD);
  r.Bool("EditAfterInsert", EditAfterInsert);
  // Up to 64 stored paths are accepted, then the list is cut to rptMaxRecentFiles from the front,
  // so the entries at the end survive.
  r.List("RecentFiles", RecentFiles, 64, kMaxPath);
  while (RecentFiles.size() > rptMaxRecentFiles) RecentFiles.removeFirst();
  r.Bool("FreeBands", FreeBands);
  r.Int("BandsGap", BandsGap, 0, kMaxBandsGap);
  r.Bool("ShowBandCaptions", ShowBandCaptions);
  r.Bool("DropFields", DropFields);
  r.Bool("ShowStartup", ShowStartup);
  r.List("WatchList", WatchList, kMaxWatches, kMaxWatchText);
  r.Int("TabStops", TabStops, 1, kMaxTabStops);
  r.Int("ShowInCodeComplition", ShowInCodeComplition, 0, 7);
}

void TrptDesignerPreferences::Write(rtl::TCustomIniFile& storage) const {
  const String s = QString::fromLatin1(rptDesignerSection);
  auto b = [&](const char* name, bool v) { storage.WriteBool(s, Key(name), v); };
  auto i = [&](const char* name, int v) { storage.WriteInteger(s, Key(name), v); };
  // Goes through rptPreferenceFloat so that the decimal separator is a point whatever the locale.
  auto f = [&](const char* name, Extended v) {
    storage.WriteString(s, Key(name), rptPreferenceFloat(v));
  };
  auto t = [&](const char* name, const String& v) { storage.WriteString(s, Key(name), v); };
  f("Scale", Scale);
  b("ShowGrid", ShowGrid);
  b("GridAlign", GridAlign);
  b("ShowRulers", ShowRulers);
  b("ShowGuides", ShowGuides);
  b("StickToGuides", StickToGuides);
  b("GuidesAsAnchor", GuidesAsAnchor);
  f("Grid1", Grid1);
  f("Grid2", Grid2);
  f("Grid3", Grid3);
  f("Grid4", Grid4);
  i("Units", Units);
  t("ScriptFontName", ScriptFontName);
  i("ScriptFontSize", ScriptFontSize);
  t("MemoFontName", MemoFontName);
  i("MemoFontSize", MemoFontSize);
  b("UseObjectFont", UseObjectFont);
  // Passed as a signed int, so a desktop colour is stored as a negative number, one of the forms
  // Colour accepts.
  i("WorkspaceColor", WorkspaceColor);
  i("ToolsColor", ToolsColor);
  b("GridLCD", GridLCD);
  b("EditAfterInsert", EditAfterInsert);
  t("RecentFiles", CommaText(RecentFiles));
  b("FreeBands", FreeBands);
  i("BandsGap", BandsGap);
  b("ShowBandCaptions", ShowBandCaptions);
  b("DropFields", DropFields);
  b("ShowStartup", ShowStartup);
  t("WatchList", CommaText(WatchList));
  i("TabStops", TabStops);
  // Read accepts 0 to 7 only, so a negative value is not written; a key already in the storage
  // stays as it is.
  if (ShowInCodeComplition >= 0) i("ShowInCodeComplition", ShowInCodeComplition);
}

// Overwrites the listed keys without looking at what is stored, and leaves other keys alone.
void rptWriteDefaultLayout(rtl::TCustomIniFile& storage) {
  struct Row {
    const char* Section;
    const char* Values;
  };
  static const Row rows[] = {
      {"Form5.TrptObjectInspector", "Width=159,SplitPos=75,Split1Pos=65,Dock5=LeftDockSite2"},
      {"Form5.TrptDesignerForm", "EditAfterInsert=1,Maximized=1"},
      {"Form5.TrptDataTreeForm", "Width=143,Dock5=RightDockSite"},
      {"Form5.TrptReportTreeForm", "Width=159,Dock5=LeftDockSite2"},
      {"Form5.TrptWatchForm", "Height=100,Dock5=CodeDockSite"},
      {"ToolBar5.StandardTB", "Float=0,Visible=1,Left=0,Top=0,Width=576,Height=27,Dock5=DockTop"},
      {"ToolBar5.TextTB", "Float=0,Visible=1,Left=0,Top=27,Width=651,Height=27,Dock5=DockTop"},
      {"ToolBar5.FrameTB", "Float=0,Visible=1,Left=651,Top=27,Width=305,Height=27,Dock5=DockTop"},
      {"ToolBar5.AlignTB", "Visible=1"},
      {"ToolBar5.ExtraToolsTB", "Visible=0"},
      {"Dock5.LeftDockSite2", "Width=160"},
      {"Dock5.RightDockSite", "Width=160"},
  };
  for (const Row& row : rows) {
    const String section = QString::fromLatin1(row.Section);
    // Commas separate the pairs, so no value in the table may contain one.
    for (const QString& pair : QString::fromLatin1(row.Values).split(u',')) {
      const int eq = pair.indexOf(u'=');
      // For Dock5=LeftDockSite2 the sign is at index 5, giving the key Dock5 and the value
      // LeftDockSite2.
      storage.WriteString(section, pair.left(eq), pair.mid(eq + 1));
    }
  }
}

}  // namespace rpt
