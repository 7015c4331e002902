// Simple HTML-like tags in report texts (bold, italic, underline,
// strike-out, sub- and superscript, font colour, no-wrap): the tag list turns
// a tagged text into plain characters with one style record per character,
// kept per laid-out line, and measures a line's character advances with the
// styles in force.
#pragma once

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
};

// The records of one laid-out line.
class TrptHTMLTags {
 public:
  int Count() const { return int(FItems.size()); }
  TrptHTMLTag& Items(int index) { return FItems[std::size_t(index)]; }
  const TrptHTMLTag& Items(int index) const { return FItems[std::size_t(index)]; }
  void Clear() { FItems.clear(); }

 private:
  friend class TrptHTMLTagsList;
  std::vector<TrptHTMLTag> FItems;
};

class TrptHTMLTagsList {
 public:
  TrptHTMLTagsList();

  // Frees every record line.
  void Clear();
  // Defaults and current state alike; empties the list.
  void SetDefaults(gfx::TColor defColor, int defSize, gfx::TFontStyles defStyle);
  // Removes the tags it recognises from `s` and appends one record per
  // remaining character to the last record line. Malformed colour values,
  // unknown and unclosed tags stay as text or change nothing.
  void ExpandHTMLTags(String& s);

  int Count() const { return FCount; }
  TrptHTMLTags& Items(int index) { return FItems[std::size_t(index)]; }
  const TrptHTMLTags& Items(int index) const { return FItems[std::size_t(index)]; }

  bool AllowTags() const { return FAllowTags; }
  void SetAllowTags(bool value) { FAllowTags = value; }
  int Position() const { return FPosition; }
  void SetPosition(int value) { FPosition = value; }

  // Starts a new record line (nothing while the list is empty).
  void NewLine();
  // Appends a record to the last line (making the first line if needed).
  void AddTag(const TrptHTMLTag& tag);
  // The record before the newest one: the second-to-last of the last line,
  // or the last of the line before; null when there is none.
  const TrptHTMLTag* PrevTag() const;
  // Cuts the last record line after `count` records: the rest moves to a
  // new last line. With a hyphen the kept line gets a copy of its last
  // record for it; otherwise a continuation that starts unchanged takes the
  // last kept record's attributes and position.
  void SplitLast(int count, bool hyphen);

  // Fills `advances` (text.size() entries) with the advances of `text`
  // measured on `canvas` with the styles of record line `line`, each plus
  // `spacing`; sub- and superscript characters two thirds as wide. With
  // `cumulative` every entry is the running sum. Returns the sum. Sets the
  // canvas font's style where records change it.
  int MeasureAdvances(int* advances, const String& text, bool cumulative, int spacing, int line,
                      gfx::TCanvas& canvas);

 private:
  bool TryTag(String& s, String& upper, int i);
  bool TryFontColor(String& s, String& upper, int i);
  void Record();

  bool FAllowTags = true;
  int FAddY = 0;
  gfx::TColor FColor = 0;
  gfx::TColor FDefColor = 0;
  int FDefSize = 0;
  gfx::TFontStyles FDefStyle;
  std::vector<TrptHTMLTags> FItems;  // lines beyond FCount are kept for reuse
  int FCount = 0;
  int FPosition = 1;
  int FSize = 0;
  gfx::TFontStyles FStyle;
  bool FDontWRAP = false;
  std::vector<int> FTempArray;
  TSubStyle FSubStyle = ssNormal;
};

}  // namespace rpt
