/*
 * Strips simple formatting tags from a text and keeps the style of each remaining character in
 * runs that all record lines share. ExpandHTMLTags walks the text, TryTag changes the current
 * style, and Record hands that style to AddTag, which extends the last run or starts one. NewLine
 * and SplitLast divide the characters into lines, which are ranges over the one run array;
 * replaced first records and hyphen records sit apart in FExtras. Reading and measuring work line
 * by line on these ranges. SetDefaults belongs before the first text, because closing tags and the
 * first record refer to its values.
 */
#include "report/model/htmltags.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/rtl/runlimits.h"

namespace rpt {

namespace {

// Buffers beyond these sizes are given back when the list is cleared, so a
// huge text's layout does not keep its memory.
constexpr std::size_t kKeptRuns = 4096;
constexpr std::size_t kKeptAdvances = 32768;

template <class T>
void ClearAndTrim(std::vector<T>& v, std::size_t keep) {
  // The vector is empty when it is shrunk, so the request covers its whole buffer. With a limit of
  // 4096, a capacity of 5000 is given up and one of 4000 stays for the next text.
  v.clear();
  if (v.capacity() > keep) v.shrink_to_fit();
}

}  // namespace

void TrptHTMLTag::Assign(const TrptHTMLTag& source) {
  const bool dontWrap = DontWRAP;
  *this = source;
  DontWRAP = dontWrap;
}

bool TrptHTMLTag::SameStyle(const TrptHTMLTag& other) const {
  return Size == other.Size && AddY == other.AddY && Style == other.Style && Color == other.Color &&
         Small == other.Small && DontWRAP == other.DontWRAP && SubType == other.SubType;
}

int TrptHTMLTags::Count() const { return FList->RecordCount(FLine); }

TrptHTMLTag TrptHTMLTags::Items(int index) const { return FList->Record(FLine, index); }

TrptHTMLTagsList::TrptHTMLTagsList() = default;

// The current style and FPosition stay as they are; SetDefaults resets those. With FLast empty,
// the next record is compared with the defaults.
void TrptHTMLTagsList::Clear() {
  ClearAndTrim(FRuns, kKeptRuns);
  ClearAndTrim(FLines, kKeptRuns);
  ClearAndTrim(FExtras, kKeptRuns);
  ClearAndTrim(FTempRuns, kKeptRuns);
  ClearAndTrim(FTempArray, kKeptAdvances);
  FLast.reset();
}

void TrptHTMLTagsList::SetDefaults(gfx::TColor defColor, int defSize, gfx::TFontStyles defStyle) {
  FDefColor = FColor = defColor;
  FDefSize = FSize = defSize;
  FDefStyle = FStyle = defStyle;
  FAddY = 0;
  FDontWRAP = false;
  FPosition = 1;
  FSubStyle = ssNormal;
  Clear();
}

// ------------------------------------------------------------- records --

int TrptHTMLTagsList::RunAt(int at, int from) const {
  // Finds the first run that starts after the character and steps back one. With starts 0, 5 and
  // 9, character 7 finds the run at 9 and gets index 1. This needs ascending starts, which AddTag
  // ensures by appending at the end only.
  const auto it =
      std::upper_bound(FRuns.begin() + from, FRuns.end(), at,
                       [](int value, const TrptHTMLTagRun& run) { return value < run.Start; });
  return std::max(from, int(it - FRuns.begin()) - 1);
}

// Positions inside a run are consecutive, so the distance from its start is enough: in a run with
// Start 4 and Position 10, character 6 is at 12. The character must exist, as there is no range
// check here.
int TrptHTMLTagsList::CharPosition(int at, int from) const {
  const TrptHTMLTagRun& run = FRuns[std::size_t(RunAt(at, from))];
  return run.Tag.Position + (at - run.Start);
}

int TrptHTMLTagsList::FirstPosition(int line) const {
  if (line < 0 || line >= Count()) return 0;
  const TLine& l = FLines[std::size_t(line)];
  return l.Count > 0 ? CharPosition(l.Start, l.FirstRun) : 0;
}

int TrptHTMLTagsList::RecordCount(int line) const {
  if (line < 0 || line >= Count()) return 0;
  const TLine& l = FLines[std::size_t(line)];
  // A hyphen counts as one more record: five characters with a Tail give six records, the hyphen's
  // at index 5.
  return l.Count + (l.Tail >= 0 ? 1 : 0);
}

TrptHTMLTag TrptHTMLTagsList::Record(int line, int index) const {
  if (line < 0 || line >= Count()) return {};
  const TLine& l = FLines[std::size_t(line)];
  // Tested before the range check, which would refuse this index because it equals Count.
  if (index == l.Count && l.Tail >= 0) return FExtras[std::size_t(l.Tail)];
  if (index < 0 || index >= l.Count) return {};
  if (index == 0 && l.Head >= 0) return FExtras[std::size_t(l.Head)];
  const int at = l.Start + index;
  const TrptHTMLTagRun& run = FRuns[std::size_t(RunAt(at, l.FirstRun))];
  TrptHTMLTag tag = run.Tag;
  // The stored record describes the first character of the run. A later one gets its own position
  // and no change mark, since only the first can mark a change.
  if (at != run.Start) {
    tag.Position += at - run.Start;
    tag.Default = true;
  }
  return tag;
}

void TrptHTMLTagsList::Runs(int line, std::vector<TrptHTMLTagRun>& runs) const {
  runs.clear();
  if (line < 0 || line >= Count()) return;
  const TLine& l = FLines[std::size_t(line)];
  int first = 0;
  if (l.Count > 0 && l.Head >= 0) {
    runs.push_back({0, FExtras[std::size_t(l.Head)]});
    first = 1;
  }
  if (first < l.Count) {
    const int end = l.Start + l.Count;
    int r = RunAt(l.Start + first, l.FirstRun);
    // The line may begin in the middle of a run, so the first entry comes from Record, which
    // corrects position and mark. For a line with Start 10 over runs at 8 and 14, the entries
    // start at 0 and 4.
    runs.push_back({first, Record(line, first)});
    for (++r; r < int(FRuns.size()) && FRuns[std::size_t(r)].Start < end; ++r)
      runs.push_back({FRuns[std::size_t(r)].Start - l.Start, FRuns[std::size_t(r)].Tag});
  }
  if (l.Tail >= 0) runs.push_back({l.Count, FExtras[std::size_t(l.Tail)]});
}

void TrptHTMLTagsList::ClearChange(int line, int index) {
  if (line < 0 || line >= Count()) return;
  const TLine& l = FLines[std::size_t(line)];
  if (index == l.Count && l.Tail >= 0) {
    FExtras[std::size_t(l.Tail)].Default = true;
  } else if (index == 0 && l.Count > 0 && l.Head >= 0) {
    FExtras[std::size_t(l.Head)].Default = true;
  } else if (index >= 0 && index < l.Count) {
    TrptHTMLTagRun& run = FRuns[std::size_t(RunAt(l.Start + index, l.FirstRun))];
    // Inside a run the records already count as unchanged, so only its first character has a mark
    // to clear.
    if (run.Start == l.Start + index) run.Tag.Default = true;
  }
}

// -------------------------------------------------------------- lines --

void TrptHTMLTagsList::NewLine() {
  if (FLines.empty()) return;
  const TLine& last = FLines.back();
  if (last.Count == 0 && last.Tail < 0)
    FLast.reset();  // the record before a new one is looked for one line back only
  TLine line;
  // Points past the existing runs until AddTag puts the first record in the line and sets it
  // again.
  line.FirstRun = int(FRuns.size());
  line.Start = last.Start + last.Count;
  FLines.push_back(line);
}

void TrptHTMLTagsList::AddTag(const TrptHTMLTag& tag) {
  if (FLines.empty()) FLines.emplace_back();
  TLine& l = FLines.back();
  const int at = l.Start + l.Count;
  // A record that repeats the run before it at the next position belongs
  // to that run.
  const bool extends = tag.Default && !FRuns.empty() && FRuns.back().Start < at &&
                       FRuns.back().Tag.SameStyle(tag) &&
                       tag.Position == FRuns.back().Tag.Position + (at - FRuns.back().Start);
  // A removed tag makes the position jump, so the next character starts a run even if its style is
  // the same. A record that marks a change also starts one, or its mark would be lost.
  if (!extends) FRuns.push_back({at, tag});
  // The first record may have extended the run of the line before; the two lines then share that
  // run.
  if (l.Count == 0) l.FirstRun = int(FRuns.size()) - 1;
  ++l.Count;
  FLast = tag;
}

std::optional<TrptHTMLTag> TrptHTMLTagsList::PrevTag() const {
  const int last = Count() - 1;
  if (last < 0) return std::nullopt;
  const int n = RecordCount(last);
  if (n >= 2) return Record(last, n - 2);
  // Looks back one line only: if that line is empty, the result is none even when older lines have
  // records.
  if (last >= 1 && RecordCount(last - 1) > 0) return Record(last - 1, RecordCount(last - 1) - 1);
  return std::nullopt;
}

void TrptHTMLTagsList::SplitLast(int count, bool hyphen) {
  if (FLines.empty()) return;
  const int k = Count() - 1;
  TLine moved;
  {
    // This reference must not be used after the block, because the push_back that follows can move
    // the lines in memory.
    TLine& kept = FLines[std::size_t(k)];
    count = std::clamp(count, 0, kept.Count);
    moved.Start = kept.Start + count;
    moved.Count = kept.Count - count;
    moved.FirstRun = moved.Count > 0 ? RunAt(moved.Start, kept.FirstRun) : int(FRuns.size());
    // The whole line moves, so the record taken over by its first character goes along with it.
    if (count == 0) {
      moved.Head = kept.Head;
      kept.Head = -1;
    }
    kept.Count = count;
  }
  FLines.push_back(moved);
  if (count > 0) {
    const TrptHTMLTag last = Record(k, count - 1);
    if (hyphen) {
      // Assign leaves DontWRAP alone, so the hyphen's record has it false even after a no-wrap
      // character.
      TrptHTMLTag copy;
      copy.Assign(last);
      FLines[std::size_t(k)].Tail = int(FExtras.size());
      FExtras.push_back(copy);
    } else if (moved.Count > 0) {
      TrptHTMLTag first = Record(k + 1, 0);
      // The change mark is copied too: if the last kept character marked a change, the first of
      // the new line does as well. When positions 1 to 10 are cut after four characters, the new
      // line's first record gets position 4, while FirstPosition still gives 5.
      if (first.Default) {
        first.Assign(last);
        // The position of the character before, its own: a kept line of
        // one character holds only the record it took over itself, whose
        // position would pass on from line to line and never move.
        first.Position = CharPosition(moved.Start - 1, FLines[std::size_t(k)].FirstRun);
        FLines.back().Head = int(FExtras.size());
        FExtras.push_back(first);
      }
    }
  }
  // The record a new one is compared with: the last of the new line, or of
  // the kept one.
  if (RecordCount(k + 1) > 0)
    FLast = Record(k + 1, RecordCount(k + 1) - 1);
  else if (RecordCount(k) > 0)
    FLast = Record(k, RecordCount(k) - 1);
  else
    FLast.reset();
}

// ------------------------------------------------------------ expansion --

void TrptHTMLTagsList::Record() {
  TrptHTMLTag tag;
  tag.Position = FPosition;
  tag.Size = FSize;
  tag.AddY = FAddY;
  tag.Style = FStyle;
  tag.Color = FColor;
  tag.DontWRAP = FDontWRAP;
  tag.SubType = FSubStyle;
  tag.Small = FSize != FDefSize;
  // Without tags nothing can change. Otherwise a record is compared with the one before it, or
  // with the defaults when FLast is empty.
  if (!FAllowTags)
    tag.Default = true;
  else if (FLast)
    tag.Default = FLast->Style == FStyle && FLast->Color == FColor && FLast->Size == FSize &&
                  FLast->AddY == FAddY && FLast->DontWRAP == FDontWRAP;
  else
    tag.Default = FStyle == FDefStyle && FColor == FDefColor && FSize == FDefSize;
  AddTag(tag);
}

namespace {

// The long tag names, each counted only where its first occurrence in the
// text stands.
enum TLongTagName { ltnFontColor, ltnSub, ltnSup, ltnStrike, ltnNoWrap, ltnFont, ltnCount };

// Indexed by TLongTagName, so both keep the same order; the index is also the bit number in
// FSeenNames. The names must be in capitals, as only the text's side is converted.
const QLatin1String kLongTagNames[ltnCount] = {
    QLatin1String("FONT COLOR"), QLatin1String("SUB>"),    QLatin1String("SUP>"),
    QLatin1String("STRIKE>"),    QLatin1String("NOWRAP>"), QLatin1String("FONT>")};

// `name` stands at `at` of `s`, compared in capitals.
bool TagNameAt(const String& s, int at, QLatin1String name) {
  if (at < 0 || at + int(name.size()) > s.size()) return false;
  for (int t = 0; t < int(name.size()); ++t)
    if (s[at + t].toUpper() != QChar(name[t])) return false;
  return true;
}

// Up to eight hexadecimal digits, RRGGBB; false for anything else.
bool ParseHexColor(QStringView digits, gfx::TColor& color) {
  // Eight digits just fill the 32 bits, and the colour uses the lower 24. FF8000 gives 255, 128,
  // 0, and a short FF gives 0, 0, 255.
  if (digits.isEmpty() || digits.size() > 8) return false;
  quint32 v = 0;
  for (QChar c : digits) {
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    const int d = c.isDigit() && c.unicode() < 128             ? c.unicode() - '0'
                  : (c.unicode() >= 'a' && c.unicode() <= 'f') ? c.unicode() - 'a' + 10
                  : (c.unicode() >= 'A' && c.unicode() <= 'F') ? c.unicode() - 'A' + 10
                                                               : -1;
    if (d < 0) return false;
    v = v << 4 | quint32(d);
  }
  color = gfx::RGB(int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF);
  return true;
}

}  // namespace

// A kept character: a long tag name it completes hides every later tag of
// that name.
void TrptHTMLTagsList::NoteKept(QChar c) {
  constexpr int kSize = int(sizeof(FRecent) / sizeof(FRecent[0]));
  // A full buffer of 16 keeps its last 10 characters, so the copy is needed once in six characters
  // and the longest name can still be matched.
  if (FRecentCount == kSize) {
    constexpr int kKeep = 10;  // the longest name
    std::copy(FRecent + kSize - kKeep, FRecent + kSize, FRecent);
    FRecentCount = kKeep;
  }
  const QChar upper = c.toUpper();
  FRecent[FRecentCount++] = upper;
  // Every name in the table ends in one of these two characters. A new name with another ending
  // has to be added here, or it would never be noted.
  if (upper != u'>' && upper != u'R') return;
  for (int name = 0; name < ltnCount; ++name) {
    const QLatin1String text = kLongTagNames[name];
    const int length = int(text.size());
    if (Seen(name) || FRecentCount < length) continue;
    bool match = true;
    for (int t = 0; t < length && match; ++t)
      match = FRecent[FRecentCount - length + t] == QChar(text[t]);
    if (match) FSeenNames |= 1u << name;
  }
}

// Returns the length of the whole tag, or 0 if it stays text. FColor is set only after the value
// has been understood, so a refused tag leaves the colour alone.
int TrptHTMLTagsList::TryFontColor(const String& s, int i) {
  const int k = i + 1;
  const QLatin1String name = kLongTagNames[ltnFontColor];
  if (Seen(ltnFontColor) || !TagNameAt(s, k, name)) return 0;
  int j = k + int(name.size());
  while (j < s.size() && s[j] == u' ') ++j;
  if (j >= s.size() || s[j] != u'=') return 0;
  ++j;
  while (j < s.size() && s[j] == u' ') ++j;
  const int close = int(s.indexOf(u'>', j));
  if (close < 0) return 0;
  const QStringView value = QStringView(s).mid(j, close - j);
  gfx::TColor color = 0;
  bool known = false;
  // A quoted value needs the number sign and at least one digit; the cut removes two characters in
  // front and one behind. Anything else is taken as a colour name without its prefix, so Red is
  // looked up as clRed.
  if (value.size() > 3 && value.startsWith(u"\"#") && value.endsWith(u'"'))
    known = ParseHexColor(value.mid(2, value.size() - 3), color);
  else if (!value.isEmpty())
    known = gfx::IdentToColor(QStringLiteral("cl") + value.toString(), color);
  if (!known) return 0;
  FColor = color;
  return close + 1 - i;
}

// Applies the tag at `i` to the current style and returns how many characters to skip, or 0 when
// it is not a tag. `k` is the first letter of the name, after the slash of a closing tag.
int TrptHTMLTagsList::TryTag(const String& s, int i) {
  const int n = int(s.size());
  const bool closing = i + 1 < n && s[i + 1] == u'/';
  const int k = i + 1 + (closing ? 1 : 0);
  const auto named = [&](TLongTagName name) {
    return !Seen(name) && TagNameAt(s, k, kLongTagNames[name]);
  };
  // One-letter tags are settled here: a closing bold tag has k = i + 2 and returns 4. No long name
  // has its bracket in second place, so another letter is refused at once.
  if (k + 1 < n && s[k + 1] == u'>') {
    gfx::TFontStyle style;
    switch (s[k].toUpper().unicode()) {
      case 'B':
        style = gfx::fsBold;
        break;
      case 'I':
        style = gfx::fsItalic;
        break;
      case 'U':
        style = gfx::fsUnderline;
        break;
      default:
        return 0;
    }
    if (closing)
      FStyle.Exclude(style);
    else
      FStyle.Include(style);
    return k + 2 - i;
  }
  if (named(ltnSub) || named(ltnSup)) {
    // The third letter tells the two names apart. Either closing tag returns to the default size
    // and baseline, so nested ones do not restore an outer level.
    const bool sub = s[k + 2].toUpper() == u'B';
    if (closing) {
      FSize = FDefSize;
      FAddY = 0;
      FSubStyle = ssNormal;
    } else {
      // A default size of 10 becomes 7, and 12 becomes 8. The changed size is what makes Record
      // set Small.
      FSize = int(std::nearbyint(FDefSize / 1.5));
      FAddY = sub ? 1 : 0;
      FSubStyle = sub ? ssSubscript : ssSuperscript;
    }
    return k + 4 - i;
  }
  if (named(ltnStrike)) {
    if (closing)
      FStyle.Exclude(gfx::fsStrikeOut);
    else
      FStyle.Include(gfx::fsStrikeOut);
    return k + 7 - i;
  }
  if (named(ltnNoWrap)) {
    FDontWRAP = !closing;
    return k + 7 - i;
  }
  if (closing && named(ltnFont)) {
    // Goes back to the default colour, not to that of an enclosing font tag.
    FColor = FDefColor;
    return k + 5 - i;
  }
  return closing ? 0 : TryFontColor(s, i);
}

void TrptHTMLTagsList::ExpandHTMLTags(String& s) {
  // A long text is a long walk: stopped or past the budget, it ends; no
  // window is served while the list is half made.
  const rtl::TRunNoServing noServing;
  const bool hadText = !s.isEmpty();
  const int n = int(s.size());
  if (!FAllowTags) {
    for (int i = 0; i < n; ++i) {
      rtl::RunCheckpoint();
      Record();
      ++FPosition;
    }
    return;
  }
  // One pass: the kept characters are copied down over the removed tags.
  // A tag stays text where its long name already stands in the kept text.
  FSeenNames = 0;
  FRecentCount = 0;
  // Copied before data() is called, which then gives `s` a buffer of its own, so writing through
  // `kept` leaves `source` intact for TryTag. In the other order both strings would share the
  // buffer being overwritten.
  const String source = s;
  QChar* kept = s.data();
  int length = 0;
  int i = 0;
  while (i < n) {
    rtl::RunCheckpoint();
    if (source[i] == u'<') {
      if (const int tag = TryTag(source, i); tag > 0) {
        i += tag;
        // Positions count the removed tags too: with a bold tag between x and y, x is at 1 and y
        // at 5.
        FPosition += tag;
        continue;
      }
    }
    Record();
    ++FPosition;
    NoteKept(source[i]);
    kept[length++] = source[i];
    ++i;
  }
  s.truncate(length);
  // A text made of tags alone becomes one space with a record, so characters and records still
  // match in number.
  if (s.isEmpty() && hadText) {
    s = QStringLiteral(" ");
    Record();
  }
}

// ------------------------------------------------------------ measuring --

int TrptHTMLTagsList::MeasureAdvances(int* advances, const String& text, bool cumulative,
                                      int spacing, int line, gfx::TCanvas& canvas) {
  const int n = int(text.size());
  if (n == 0) return 0;
  Runs(line, FTempRuns);
  // Stretches of one style: each begins where a record marks a change.
  struct TStretch {
    int Start;
    gfx::TFontStyles Style;
  };
  // The line starts in the style the canvas font has now. The font is left in the style of the
  // last stretch, so a line measured next on the same canvas carries on from there.
  std::vector<TStretch> stretches{{0, canvas.Font()->Style()}};
  bool changed = false;
  for (const TrptHTMLTagRun& run : FTempRuns) {
    // A line can have more records than the text has characters, for instance one for a hyphen.
    if (run.Start >= n) break;
    if (run.Tag.Default) continue;
    changed = true;
    if (run.Start == 0)
      stretches.front().Style = run.Tag.Style;
    else
      stretches.push_back({run.Start, run.Tag.Style});
  }
  // The whole text measured once in each style used: a character's advance
  // is its step in the extents of its style. One style needs no buffer.
  if (stretches.size() == 1) {
    if (changed) canvas.Font()->SetStyle(stretches.front().Style);
    canvas.TextExtents(text, advances);
    // Runs from the end so that the entry before is still an extent when it is subtracted. Extents
    // 5, 11, 18 with a spacing of 1 become 6, 7, 8.
    for (int j = n - 1; j > 0; --j) advances[j] -= advances[j - 1] - spacing;
    advances[0] += spacing;
  }
  if (stretches.size() > 1 && int(FTempArray.size()) < n) {
    FTempArray.clear();
    FTempArray.resize(std::size_t(n));
  }
  int* extents = FTempArray.data();
  std::vector<gfx::TFontStyles> measured;
  // Already measured above, so the loop below has nothing left to do for a single style.
  if (stretches.size() == 1) measured.push_back(stretches.front().Style);
  for (const TStretch& stretch : stretches) {
    if (std::find(measured.begin(), measured.end(), stretch.Style) != measured.end()) continue;
    measured.push_back(stretch.Style);
    if (changed) canvas.Font()->SetStyle(stretch.Style);
    canvas.TextExtents(text, extents);
    // One measurement serves every stretch of its style: with bold from 0, plain from 3 and bold
    // again from 7, the bold extents fill both bold parts.
    for (std::size_t s = 0; s < stretches.size(); ++s) {
      if (!(stretches[s].Style == stretch.Style)) continue;
      const int end = s + 1 < stretches.size() ? stretches[s + 1].Start : n;
      for (int j = stretches[s].Start; j < end; ++j)
        advances[j] = (j > 0 ? extents[j] - extents[j - 1] : extents[0]) + spacing;
    }
  }
  if (changed) canvas.Font()->SetStyle(stretches.back().Style);
  const int records = std::min(n, RecordCount(line));
  for (std::size_t r = 0; r < FTempRuns.size(); ++r) {
    // The spacing is already included, so it shrinks as well: an advance of 9 becomes 6.
    // Characters without a record keep their full width.
    if (!FTempRuns[r].Tag.Small) continue;
    const int end = std::min(records, r + 1 < FTempRuns.size() ? FTempRuns[r + 1].Start : records);
    for (int j = FTempRuns[r].Start; j < end; ++j)
      advances[j] = int(std::nearbyint(advances[j] / 1.5));
  }
  long long sum = 0;
  for (int j = 0; j < n; ++j) {
    sum += advances[j];
    if (cumulative) advances[j] = int(sum);
  }
  return int(sum);
}

}  // namespace rpt
