#include "report/model/htmltags.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"

namespace rpt {

void TrptHTMLTag::Assign(const TrptHTMLTag& source) {
  const bool dontWrap = DontWRAP;
  *this = source;
  DontWRAP = dontWrap;
}

TrptHTMLTagsList::TrptHTMLTagsList() { FTempArray.reserve(32768); }

void TrptHTMLTagsList::Clear() {
  for (int i = 0; i < FCount; ++i) FItems[std::size_t(i)].Clear();
  FCount = 0;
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

void TrptHTMLTagsList::NewLine() {
  if (FCount == 0) return;
  if (FCount == int(FItems.size())) FItems.emplace_back();
  FItems[std::size_t(FCount)].Clear();
  ++FCount;
}

void TrptHTMLTagsList::AddTag(const TrptHTMLTag& tag) {
  if (FCount == 0) {
    if (FItems.empty()) FItems.emplace_back();
    FItems[0].Clear();
    FCount = 1;
  }
  FItems[std::size_t(FCount - 1)].FItems.push_back(tag);
}

const TrptHTMLTag* TrptHTMLTagsList::PrevTag() const {
  if (FCount == 0) return nullptr;
  const auto& last = FItems[std::size_t(FCount - 1)].FItems;
  if (last.size() >= 2) return &last[last.size() - 2];
  if (FCount >= 2) {
    const auto& before = FItems[std::size_t(FCount - 2)].FItems;
    if (!before.empty()) return &before.back();
  }
  return nullptr;
}

void TrptHTMLTagsList::SplitLast(int count, bool hyphen) {
  if (FCount == 0) return;
  // The new line is made first: growing the list may move the old one.
  if (FCount == int(FItems.size())) FItems.emplace_back();
  auto& kept = FItems[std::size_t(FCount - 1)].FItems;
  auto& moved = FItems[std::size_t(FCount)].FItems;
  moved.clear();
  count = std::clamp(count, 0, int(kept.size()));
  moved.assign(kept.begin() + count, kept.end());
  kept.resize(std::size_t(count));
  ++FCount;
  if (kept.empty()) return;
  if (hyphen) {
    TrptHTMLTag copy;
    copy.Assign(kept.back());
    kept.push_back(copy);
  } else if (!moved.empty() && moved.front().Default) {
    moved.front().Assign(kept.back());
  }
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
  if (!FAllowTags) {
    tag.Default = true;
  } else {
    AddTag(tag);
    const TrptHTMLTag* prev = PrevTag();
    TrptHTMLTag& added = FItems[std::size_t(FCount - 1)].FItems.back();
    if (prev)
      added.Default = prev->Style == FStyle && prev->Color == FColor && prev->Size == FSize &&
                      prev->AddY == FAddY && prev->DontWRAP == FDontWRAP;
    else
      added.Default = FStyle == FDefStyle && FColor == FDefColor && FSize == FDefSize;
    return;
  }
  AddTag(tag);
}

namespace {

bool StartsAt(const String& upper, int at, QLatin1String name) {
  return QStringView(upper).mid(at).startsWith(name);
}

// A long tag counts only where the first occurrence of its name in the
// whole text stands.
bool FirstAt(const String& upper, int at, QLatin1String name) {
  return StartsAt(upper, at, name) && upper.indexOf(name) == at;
}

// Up to eight hexadecimal digits, RRGGBB; false for anything else.
bool ParseHexColor(QStringView digits, gfx::TColor& color) {
  if (digits.isEmpty() || digits.size() > 8) return false;
  quint32 v = 0;
  for (QChar c : digits) {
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

bool TrptHTMLTagsList::TryFontColor(String& s, String& upper, int i) {
  const int k = i + 1;
  static const QLatin1String kFontColor("FONT COLOR");
  if (!FirstAt(upper, k, kFontColor)) return false;
  int j = k + int(kFontColor.size());
  while (j < s.size() && s[j] == u' ') ++j;
  if (j >= s.size() || s[j] != u'=') return false;
  ++j;
  while (j < s.size() && s[j] == u' ') ++j;
  const int close = int(s.indexOf(u'>', j));
  if (close < 0) return false;
  const QStringView value = QStringView(s).mid(j, close - j);
  gfx::TColor color = 0;
  bool known = false;
  if (value.size() > 3 && value.startsWith(u"\"#") && value.endsWith(u'"'))
    known = ParseHexColor(value.mid(2, value.size() - 3), color);
  else if (!value.isEmpty())
    known = gfx::IdentToColor(QStringLiteral("cl") + value.toString(), color);
  if (!known) return false;
  FColor = color;
  const int length = close + 1 - i;
  s.remove(i, length);
  upper.remove(i, length);
  FPosition += length;
  return true;
}

bool TrptHTMLTagsList::TryTag(String& s, String& upper, int i) {
  const int n = int(s.size());
  const bool closing = i + 1 < n && s[i + 1] == u'/';
  const int k = i + 1 + (closing ? 1 : 0);
  int length = 0;
  if (k + 1 < n && upper[k + 1] == u'>') {
    gfx::TFontStyle style;
    switch (upper[k].unicode()) {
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
        return false;
    }
    if (closing)
      FStyle.Exclude(style);
    else
      FStyle.Include(style);
    length = k + 2 - i;
  } else if (FirstAt(upper, k, QLatin1String("SUB>")) || FirstAt(upper, k, QLatin1String("SUP>"))) {
    const bool sub = upper[k + 2] == u'B';
    if (closing) {
      FSize = FDefSize;
      FAddY = 0;
      FSubStyle = ssNormal;
    } else {
      FSize = int(std::nearbyint(FDefSize / 1.5));
      FAddY = sub ? 1 : 0;
      FSubStyle = sub ? ssSubscript : ssSuperscript;
    }
    length = k + 4 - i;
  } else if (FirstAt(upper, k, QLatin1String("STRIKE>"))) {
    if (closing)
      FStyle.Exclude(gfx::fsStrikeOut);
    else
      FStyle.Include(gfx::fsStrikeOut);
    length = k + 7 - i;
  } else if (FirstAt(upper, k, QLatin1String("NOWRAP>"))) {
    FDontWRAP = !closing;
    length = k + 7 - i;
  } else if (closing && FirstAt(upper, k, QLatin1String("FONT>"))) {
    FColor = FDefColor;
    length = k + 5 - i;
  } else {
    return !closing && TryFontColor(s, upper, i);
  }
  s.remove(i, length);
  upper.remove(i, length);
  FPosition += length;
  return true;
}

void TrptHTMLTagsList::ExpandHTMLTags(String& s) {
  const bool hadText = !s.isEmpty();
  String upper;
  if (FAllowTags) {
    upper = s;
    // Character by character, so positions stay those of `s`.
    for (QChar& c : upper) c = c.toUpper();
  }
  int i = 0;
  while (i < s.size()) {
    if (FAllowTags && s[i] == u'<' && TryTag(s, upper, i)) continue;
    Record();
    ++FPosition;
    ++i;
  }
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
  if (int(FTempArray.size()) < n) {
    FTempArray.clear();
    FTempArray.resize(std::size_t(n));
  }
  int* extents = FTempArray.data();
  const TrptHTMLTags* tags = line >= 0 && line < FCount ? &FItems[std::size_t(line)] : nullptr;
  const int tagCount = tags ? tags->Count() : 0;
  if (tagCount > 0 && !tags->Items(0).Default) canvas.Font()->SetStyle(tags->Items(0).Style);
  canvas.TextExtents(text, extents);
  long long sum = 0;
  for (int j = 0; j < n; ++j) {
    const TrptHTMLTag* tag = j < tagCount ? &tags->Items(j) : nullptr;
    if (j > 0 && tag && !tag->Default) {
      canvas.Font()->SetStyle(tag->Style);
      canvas.TextExtents(text, extents);
    }
    int advance = (j > 0 ? extents[j] - extents[j - 1] : extents[0]) + spacing;
    if (tag && tag->Small) advance = int(std::nearbyint(advance / 1.5));
    sum += advance;
    advances[j] = cumulative ? int(sum) : advance;
  }
  return int(sum);
}

}  // namespace rpt
