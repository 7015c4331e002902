// Simple HTML-like tags in report texts (bold, italic, underline,
// strike-out, sub- and superscript, font colour, no-wrap): the tag list turns
// a tagged text into plain characters and keeps their styles, per laid-out
// line, as runs: one record where the style changes (or the text's
// positions jump over a tag), read back for any character by its index.
// It also measures a line's character advances with the styles in force.
#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

enum TSubStyle { ssNormal, ssSubscript, ssSuperscript };

// The style in force at one visible character.
struct TrptHTMLTag {
  int Position = 0;  // 1-based, in the text as given (tags and CR LF included)
  int Size = 0;      // points
  int AddY = 0;      // 1 inside a subscript
  gfx::TFontStyles Style;
  gfx::TColor Color = 0;
  bool Default = true;  // changes nothing against the record before it
  bool Small = false;   // sub- or superscript size
  bool DontWRAP = false;
  TSubStyle SubType = ssNormal;

  // Everything but DontWRAP.
  void Assign(const TrptHTMLTag& source);
  // The same style, whatever the position and the change mark.
  bool SameStyle(const TrptHTMLTag& other) const;
};

// Characters from Start on that share one style: Tag is the record of the
// first of them; each one after it has the same style at the next position
// and changes nothing.
struct TrptHTMLTagRun {
  int Start = 0;
  TrptHTMLTag Tag;
};

class TrptHTMLTagsList;

// The records of one laid-out line, read from the list that holds them
// (valid while the list is not changed).
class TrptHTMLTags {
 public:
  TrptHTMLTags(const TrptHTMLTagsList& list, int line) : FList(&list), FLine(line) {}
  int Count() const;
  // The record of character `index` of the line.
  TrptHTMLTag Items(int index) const;

 private:
  const TrptHTMLTagsList* FList;
  int FLine;
};

class TrptHTMLTagsList {
 public:
  TrptHTMLTagsList();

  // Frees every record line.
  void Clear();
  // Defaults and current state alike; empties the list.
  void SetDefaults(gfx::TColor defColor, int defSize, gfx::TFontStyles defStyle);
  // Removes the tags it recognises from `s` and appends a record for each
  // remaining character to the last record line. Malformed colour values,
  // unknown and unclosed tags stay as text or change nothing.
  void ExpandHTMLTags(String& s);

  // Record lines.
  int Count() const { return int(FLines.size()); }
  TrptHTMLTags Items(int line) const { return TrptHTMLTags(*this, line); }
  // The records of line `line`, and the record of its character `index`
  // (a default record outside the line).
  int RecordCount(int line) const;
  TrptHTMLTag Record(int line, int index) const;
  // The runs of line `line` in order, their starts counted in the line: the
  // first starts at 0, together they cover the line's records.
  void Runs(int line, std::vector<TrptHTMLTagRun>& runs) const;
  // The position in the text of the first character of line `line`, its own
  // (not that of a record the line took over at a split); 0 for a line
  // without characters.
  int FirstPosition(int line) const;
  // The record of character `index` of line `line` no longer marks a change.
  void ClearChange(int line, int index);
  // Runs held in all: what the list's memory grows with.
  int RunCount() const { return int(FRuns.size()); }

  bool AllowTags() const { return FAllowTags; }
  void SetAllowTags(bool value) { FAllowTags = value; }
  int Position() const { return FPosition; }
  void SetPosition(int value) { FPosition = value; }

  // Starts a new record line (nothing while the list is empty).
  void NewLine();
  // Appends a record to the last line (making the first line if needed).
  void AddTag(const TrptHTMLTag& tag);
  // The record before the newest one: the second-to-last of the last line,
  // or the last of the line before; none when there is none.
  std::optional<TrptHTMLTag> PrevTag() const;
  // Cuts the last record line after `count` records: the rest moves to a
  // new last line. With a hyphen the kept line gets a copy of its last
  // record for it; otherwise a continuation that starts unchanged takes the
  // last kept record's attributes and position.
  void SplitLast(int count, bool hyphen);

  // Fills `advances` (text.size() entries) with the advances of `text`
  // measured on `canvas` with the styles of record line `line`, each plus
  // `spacing`; sub- and superscript characters two thirds as wide. With
  // `cumulative` every entry is the running sum. Returns the sum. Sets the
  // canvas font's style where records change it. Each character's advance
  // is its step in the extents of the whole text in its style.
  int MeasureAdvances(int* advances, const String& text, bool cumulative, int spacing, int line,
                      gfx::TCanvas& canvas);

 private:
  // A record line: its characters are Start.. Start + Count - 1 of the
  // characters of all lines; their runs begin with FRuns[FirstRun]. Head
  // and Tail index FExtras: a first record taken over at a split, a
  // hyphen's record after the characters.
  struct TLine {
    int FirstRun = 0;
    int Start = 0;
    int Count = 0;
    int Head = -1;
    int Tail = -1;
  };

  int TryTag(const String& s, int i);
  int TryFontColor(const String& s, int i);
  void Record();
  // The run holding character `at` (of all lines), searched from `from`.
  int RunAt(int at, int from) const;
  // The position in the text of character `at` (of all lines), its run
  // searched from `from`.
  int CharPosition(int at, int from) const;
  bool Seen(int name) const { return (FSeenNames & (1u << name)) != 0; }
  void NoteKept(QChar c);

  bool FAllowTags = true;
  int FAddY = 0;
  gfx::TColor FColor = 0;
  gfx::TColor FDefColor = 0;
  int FDefSize = 0;
  gfx::TFontStyles FDefStyle;
  std::vector<TrptHTMLTagRun> FRuns;  // starts counted over all lines
  std::vector<TLine> FLines;
  std::vector<TrptHTMLTag> FExtras;
  std::optional<TrptHTMLTag> FLast;  // the record a new one is compared with
  int FPosition = 1;
  int FSize = 0;
  gfx::TFontStyles FStyle;
  bool FDontWRAP = false;
  TSubStyle FSubStyle = ssNormal;
  // While a text is expanded: the long tag names already standing in the
  // kept text, and its last characters in capitals.
  unsigned FSeenNames = 0;
  QChar FRecent[16];
  int FRecentCount = 0;
  std::vector<int> FTempArray;
  std::vector<TrptHTMLTagRun> FTempRuns;
};

}  // namespace rpt
