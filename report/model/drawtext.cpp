#include "report/model/drawtext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/runlimits.h"
#include "report/model/vectorcanvas.h"
#include "report/model/widestrings.h"

namespace rpt {

using gfx::TCanvas;
using gfx::TFont;
using rtl::Extended;

namespace {

std::recursive_mutex& SharedLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Nearest integer, halves to even; NaN and values beyond int come back as 0
// and the int limits, so odd settings never fault the layout.
int Rnd(Extended v) {
  if (std::isnan(v)) return 0;
  if (v >= Extended(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= Extended(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(std::rint(v));
}

int Trunc(Extended v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp<Extended>(std::trunc(v), -1e9L, 1e9L));
}

// Cosine and sine of a whole angle in degrees, exact at the right angles.
void CosSin(int degrees, Extended& c, Extended& s) {
  switch (degrees) {
    case 0:
      c = 1, s = 0;
      return;
    case 90:
      c = 0, s = 1;
      return;
    case 180:
      c = -1, s = 0;
      return;
    case 270:
      c = 0, s = -1;
      return;
    default: {
      const Extended r = Extended(degrees) * 3.14159265358979323846L / 180;
      c = std::cos(r);
      s = std::sin(r);
    }
  }
}

// Places `d` single pixels over entries first..first+count-1: one in the
// middle of a range, or half to each half.
void SpreadByHalving(int* entries, int first, int count, int d, int sign) {
  if (d <= 0 || count <= 0) return;
  if (d == 1) {
    entries[first + std::max(1, count / 2) - 1] += sign;
    return;
  }
  const int half = count / 2;
  SpreadByHalving(entries, first, half, d / 2, sign);
  SpreadByHalving(entries, first + half, count - half, d - d / 2, sign);
}

// Turns the cumulative layout-resolution extents of `count` characters into
// target advances that put each character where the layout puts it, scaled
// by `f` and rounded on its own: the target font's hinted advances differ
// from the layout's by up to half a pixel each, and drawing at them would
// gather that error into visible gaps and overlaps inside words. Returns the
// sum of the advances.
int PlaceAtLayoutPositions(int* entries, int count, Extended f) {
  int previous = 0;
  for (int i = 0; i < count; ++i) {
    const int at = Rnd(entries[i] * f);
    entries[i] = at - previous;
    previous = at;
  }
  return previous;
}

// Spreads `d` pixels (either sign) evenly over `count` entries.
void Spread(int* entries, int count, int d) {
  if (count <= 0 || d == 0) return;
  const int sign = d < 0 ? -1 : 1;
  const int magnitude = std::abs(d);
  if (magnitude >= count)
    for (int i = 0; i < count; ++i) entries[i] += sign * (magnitude / count);
  SpreadByHalving(entries, 0, count, magnitude % count, sign);
}

bool IsBlank(QChar c) { return c.unicode() == 0x20 || c.unicode() == 0xA0; }

// Spreads `d` pixels over the blanks of `text`: the first d mod m one more.
void SpreadOnBlanks(int* entries, const String& text, int d) {
  int blanks = 0;
  for (QChar c : text) blanks += IsBlank(c) ? 1 : 0;
  if (blanks == 0) return;
  const int sign = d < 0 ? -1 : 1;
  const int magnitude = std::abs(d);
  int extra = magnitude % blanks;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsBlank(text[i])) continue;
    entries[i] += sign * (magnitude / blanks + (extra > 0 ? 1 : 0));
    if (extra > 0) --extra;
  }
}

// Hyphenation of Cyrillic words: the letters the rule knows.
bool IsVowel(QChar c) { return QStringView(u"АЕЁИОУЫЭЮЯ").contains(c); }
bool IsConsonant(QChar c) { return QStringView(u"БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬЪ").contains(c); }

}  // namespace

struct TrptDrawText::CanvasLock {
  std::recursive_mutex Lock;
};

TrptDrawText::TrptDrawText()
    : FBMP(std::make_unique<gfx::TBitmap>()),
      FText(std::make_unique<TrptWideStrings>()),
      FCanvasLock(std::make_unique<CanvasLock>()) {
  FBMP->SetSize(1, 1);
  FCanvas = FBMP->Canvas();
  // Wrapping is decided on the design widths, scaled linearly.
  FCanvas->SetHinting(gfx::fhUnhinted);
  FTempArray.resize(32768);
}

TrptDrawText::~TrptDrawText() = default;

void TrptDrawText::Lock() { SharedLock().lock(); }
void TrptDrawText::Unlock() { SharedLock().unlock(); }
void TrptDrawText::LockCanvas() { FCanvasLock->Lock.lock(); }
void TrptDrawText::UnlockCanvas() { FCanvasLock->Lock.unlock(); }
gfx::TCanvas* TrptDrawText::Canvas() const { return FCanvas; }

TrptDrawText& rptGlobalDrawText() {
  static TrptDrawText instance;
  return instance;
}

// ----------------------------------------------------------- settings --

void TrptDrawText::SetFont(const TFont& font) {
  std::lock_guard guard(FCanvasLock->Lock);
  FFontSize = font.Size();
  TFont& f = *FCanvas->Font();
  if (f.Name() != font.Name()) f.SetName(font.Name());
  f.SetHeight(-Rnd(Extended(FFontSize) * FDefPPI / 72));
  f.SetStyle(font.Style());
  f.SetCharset(font.Charset());
  f.SetColor(FMonoFont ? gfx::clBlack : font.Color());
}

void TrptDrawText::SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak,
                              bool clipped, bool wysiwyg, int rotation) {
  FWordWrap = wordWrap;
  FHTMLTags.SetAllowTags(htmlTags);
  FRTLReading = rtlReading;
  FOptions = (rtlReading ? gfx::ETO_RTLREADING : 0) | (clipped ? gfx::ETO_CLIPPED : 0);
  FWordBreak = wordBreak;
  FRotation = rotation % 360;
  FWysiwyg = wysiwyg;
}

void TrptDrawText::SetGaps(Extended paragraphGap, Extended charSpacing, Extended lineSpacing) {
  FParagraphGap = paragraphGap;
  FCharSpacing = charSpacing;
  FLineSpacing = lineSpacing;
}

void TrptDrawText::SetDimensions(Extended scaleX, Extended scaleY, Extended printScale,
                                 const gfx::TRect& originalRect, const gfx::TRect& scaledRect) {
  FScaleX = scaleX;
  FScaleY = scaleY;
  FPrintScale = printScale;
  FOriginalRect = originalRect;
  FScaledRect = scaledRect;
}

void TrptDrawText::SetParaBreaks(bool firstParaBreak, bool lastParaBreak) {
  const int n = FText->Count();
  if (n == 0) return;
  auto setFlags = [&](int line, int flags) {
    FText->PutObject(line, reinterpret_cast<rtl::TObject*>(quintptr(flags)));
  };
  if (firstParaBreak) setFlags(0, LineFlags(0) & ~rptFirstParagraphLine);
  if (lastParaBreak) setFlags(n - 1, LineFlags(n - 1) & ~rptLastParagraphLine);
}

int TrptDrawText::LineFlags(int line) const {
  return int(reinterpret_cast<quintptr>(FText->GetObject(line)));
}

String TrptDrawText::WrappedText() const { return FText->Text(); }

String TrptDrawText::DeleteTags(const String& txt) {
  String s = txt;
  FHTMLTags.ExpandHTMLTags(s);
  return s;
}

String TrptDrawText::Measured(const String& text) const {
  const int charset = FCanvas->Font()->Charset();
  if (FUseDefaultCharset || charset == gfx::DEFAULT_CHARSET) return text;
  // Characters the font's code page lacks show as it would show them.
  try {
    String back = rptAnsiToWideByCharset(rptWideToAnsiByCharset(text, charset, 0), charset, 0);
    return back.size() == text.size() ? back : text;
  } catch (const rtl::Exception&) {
    return text;
  }
}

// ------------------------------------------------------------ layout --

void TrptDrawText::SetText(const rtl::TStrings& text, bool firstParaBreak) {
  std::lock_guard guard(FCanvasLock->Lock);
  // A window served now could lay out another text here.
  const rtl::TRunNoServing noServing;
  FPlainText.clear();
  FText->Clear();
  if (text.Count() == 0) return;
  TFont& font = *FCanvas->Font();
  const gfx::TFontStyles style = font.Style();
  FHTMLTags.SetDefaults(font.Color(), FFontSize, style);
  const Extended k = Extended(FDefPPI) / FScrPPI;
  // Text turned by a quarter runs along the rectangle's height.
  const int angle = (FRotation + 360) % 360;
  const bool upright = (angle >= 90 && angle < 180) || angle >= 270;
  const int w = upright ? FOriginalRect.Height() : FOriginalRect.Width();
  const int full = Rnd(k * w);
  const int spacing = Rnd(k * FCharSpacing);
  const int first = Rnd(k * (w - FParagraphGap));
  for (int i = 0; i < text.Count(); ++i) {
    rtl::RunCheckpoint();
    String paragraph = text.Get(i);
    if (paragraph.isEmpty()) paragraph = QStringLiteral(" ");
    FPlainText += paragraph;
    FPlainText += QStringLiteral("\r\n");
    const int before = FText->Count();
    WrapParagraph(paragraph, full, i == 0 && firstParaBreak ? full : first, spacing);
    const int after = FText->Count();
    if (after > before) {
      FText->PutObject(before, reinterpret_cast<rtl::TObject*>(
                                   quintptr(LineFlags(before) | rptFirstParagraphLine)));
      FText->PutObject(after - 1, reinterpret_cast<rtl::TObject*>(
                                      quintptr(LineFlags(after - 1) | rptLastParagraphLine)));
    }
  }
  font.SetStyle(style);
}

bool TrptDrawText::SetTextHead(const rtl::TStrings& text, int lines, bool firstParaBreak) {
  qsizetype whole = 0;
  for (int i = 0; i < text.Count(); ++i) whole += text.Get(i).size() + 2;
  // Enough characters for a line of 256 narrow ones each to begin with.
  qsizetype take = qsizetype(std::max(lines, 0) + 2) * 256;
  while (!FHTMLTags.AllowTags() && take < whole) {
    // The paragraphs that begin within `take` characters, the last one cut
    // after its last blank there (or at `take` when it has none).
    TrptWideStrings head;
    qsizetype left = take;
    for (int i = 0; i < text.Count() && left > 0; ++i) {
      const String paragraph = text.Get(i);
      if (paragraph.size() <= left) {
        head.Add(paragraph);
        left -= paragraph.size() + 2;
        continue;
      }
      const qsizetype blank = paragraph.lastIndexOf(u' ', left - 1);
      head.Add(paragraph.left(blank > 0 ? blank : left));
      break;
    }
    SetText(head, firstParaBreak);
    if (FText->Count() >= lines + 2) return false;
    take *= 2;
  }
  SetText(text, firstParaBreak);
  return true;
}

void TrptDrawText::AddLine(const String& line) { FText->AddObject(line, nullptr); }

void TrptDrawText::WrapParagraph(const String& paragraph, int fullWidth, int firstWidth,
                                 int spacing) {
  FHTMLTags.NewLine();
  FVowelScan = {};
  String p = paragraph;
  FHTMLTags.ExpandHTMLTags(p);
  FHTMLTags.SetPosition(FHTMLTags.Position() + 2);
  const int n = int(p.size());
  if (n <= 1 || !FWordWrap) {
    AddLine(p);
    return;
  }
  if (int(FTempArray.size()) < n) {
    FTempArray.clear();
    FTempArray.resize(std::size_t(n));
  }
  int* cum = FTempArray.data();
  const int total =
      FHTMLTags.MeasureAdvances(cum, Measured(p), true, spacing, FHTMLTags.Count() - 1, *FCanvas);
  if (total < firstWidth) {
    AddLine(p);
    return;
  }
  const bool tags = FHTMLTags.AllowTags();
  int s = 0;  // start of the current line
  int d = 0;  // the last blank in it (s: none)
  long long e = 0;
  int width = firstWidth;
  for (int i = 0; i < n;) {
    // The rest of the paragraph is the last record line.
    if (p[i] == u' ' && !(tags && FHTMLTags.Record(FHTMLTags.Count() - 1, i - s).DontWRAP)) d = i;
    if (cum[i] - e <= width) {
      ++i;
      continue;
    }
    int end = i;   // the line's characters end before this
    int next = i;  // and the next line starts here
    bool hyphen = false;
    if (d > s) {
      const int prefix = FWordBreak ? Hyphenate(p, d + 1, i, i - (d + 1)) : 0;
      if (prefix > 0) {
        end = next = d + 1 + prefix;
        hyphen = true;
      } else {
        end = d;
        next = d + 1;
      }
    } else if (i == s) {
      end = next = i + 1;  // wider than the whole line: alone
    } else if (const int prefix = FWordBreak ? Hyphenate(p, s, i, i - s) : 0; prefix > 0) {
      end = next = s + prefix;
      hyphen = true;
    }
    AddLine(hyphen ? p.mid(s, end - s) + u'-' : p.mid(s, end - s));
    rtl::RunCheckpoint();
    // A blank that ends the paragraph stays with the line it ends.
    if (next < n) FHTMLTags.SplitLast(next - s, hyphen);
    e = next > 0 ? cum[next - 1] : 0;
    width = fullWidth;
    s = d = next;
    i = std::max(i, next);  // otherwise measure i again on the new line
  }
  if (s < n) AddLine(p.mid(s));
}

int TrptDrawText::Hyphenate(const String& text, int wordStart, int overflow, int fit) {
  if (fit <= 1) return 0;
  const auto wordEnds = [](QChar c) { return QStringView(u" .,-;").contains(c); };
  // Only the word's first fit + 3 letters decide, and whether a vowel
  // follows them: a long word is not read to its end on every line.
  const int cap = wordStart + fit + 3;
  int end = overflow;
  while (end < text.size() && end < cap && !wordEnds(text[end])) ++end;
  String word = text.mid(wordStart, end - wordStart);
  for (QChar& c : word) c = c.toUpper();
  const int len = int(word.size());
  if (len <= 3) return 0;
  // Whether a vowel stands in the word beyond the letters read: found once
  // and kept while the paragraph is wrapped.
  bool vowelBeyond = false;
  if (end == cap && end < text.size() && !wordEnds(text[end])) {
    if (!(FVowelScan.Text == &text && FVowelScan.From <= end && end <= FVowelScan.At)) {
      int at = end;
      while (at < text.size() && !wordEnds(text[at]) && !IsVowel(text[at].toUpper())) ++at;
      FVowelScan = {&text, end, at};
    }
    vowelBeyond = FVowelScan.At < text.size() && IsVowel(text[FVowelScan.At].toUpper());
  }
  int firstVowel = len, lastVowel = -1;
  for (int q = 0; q < len; ++q)
    if (IsVowel(word[q])) {
      firstVowel = std::min(firstVowel, q);
      lastVowel = q;
    }
  int best = 0;
  for (int p = 2; p <= len - 2 && p < fit; ++p) {
    const QChar ch = word[p - 1], next = word[p];
    bool candidate = false;
    if (IsConsonant(ch)) {
      candidate = !IsVowel(next) && next != u'Ь' && next != u'Ъ';
    } else if (IsVowel(ch) && next != u'Й') {
      candidate =
          !(len - p >= 3 && next == word[p + 1] && IsConsonant(next) && IsVowel(word[p + 2]));
    }
    if (candidate && firstVowel < p && (lastVowel >= p || vowelBeyond)) best = p;
  }
  return best;
}

// ----------------------------------------------------------- measures --

int TrptDrawText::GetFontHeight(TCanvas& canvas) {
  if (!FUseOldLineHeight) return canvas.TextMetrics().Height;
  const int h = canvas.Font()->Height();
  return h < 0 ? -h : canvas.TextMetrics().EmHeight;
}

Extended TrptDrawText::LineHeight() {
  std::lock_guard guard(FCanvasLock->Lock);
  return GetFontHeight(*FCanvas) * Extended(FScrPPI) / FDefPPI + FLineSpacing;
}

Extended TrptDrawText::TextHeight() {
  std::lock_guard guard(FCanvasLock->Lock);
  return -FCanvas->Font()->Height() * Extended(FScrPPI) / FDefPPI;
}

Extended TrptDrawText::CalcHeight() { return LinesHeight(FText->Count()); }

Extended TrptDrawText::LinesHeight(long long lines) {
  std::lock_guard guard(FCanvasLock->Lock);
  const long long n = lines;
  if (n <= 0) return 0;
  const Extended k = Extended(FDefPPI) / FScrPPI;
  const int hI = GetFontHeight(*FCanvas);
  const int tmHeight = FCanvas->TextMetrics().Height;
  Extended h = (hI / k + FLineSpacing) * n;
  if (FLineSpacing < 0) h -= FLineSpacing;
  if (FFontSize > 12 && tmHeight > hI) h += (tmHeight - hI) / k;
  return h;
}

Extended TrptDrawText::CalcWidth() {
  std::lock_guard guard(FCanvasLock->Lock);
  const int n = FText->Count();
  if (n == 0) return 0;
  const Extended k = Extended(FDefPPI) / FScrPPI;
  long long widest = 0;
  for (int i = 0; i < n; ++i) {
    const String text = Measured(FText->Get(i));
    long long extent = 0;
    if (FHTMLTags.AllowTags() && i < FHTMLTags.Count()) {
      // Run by run, each in its own style.
      const int length = int(text.size());
      int start = 0;
      FHTMLTags.Runs(i, FRuns);
      for (const TrptHTMLTagRun& run : FRuns) {
        if (run.Start >= length) break;
        if (run.Tag.Default) continue;
        if (run.Start > start)
          extent += FCanvas->TextExtents(text.mid(start, run.Start - start), nullptr);
        FCanvas->Font()->SetStyle(run.Tag.Style);
        FHTMLTags.ClearChange(i, run.Start);
        start = run.Start;
      }
      if (length > start) extent += FCanvas->TextExtents(text.mid(start), nullptr);
    } else {
      extent = FCanvas->TextExtents(text, nullptr);
    }
    extent += Rnd(k * text.size() * FCharSpacing);
    if (LineFlags(i) & rptFirstParagraphLine) extent += Rnd(k * FParagraphGap);
    widest = std::max(widest, extent);
  }
  return widest / k;
}

// ------------------------------------------------------------ splitting --

namespace {

// The lines of height `h` that fit into `available`, or all `lines` when
// the height is not positive.
int LinesThatFit(Extended available, Extended h, int lines) {
  if (h <= 0) return lines;
  return std::max(0, Trunc(available / h));
}

}  // namespace

Extended TrptDrawText::UnusedSpace() {
  const Extended h = LineHeight();
  const Extended available = FOriginalRect.Height() + 1;
  const int fit = LinesThatFit(available, h, FText->Count());
  if (fit == 0) return 0;
  const Extended rest = h > 0 ? available - fit * h : available;
  return rest == 0 ? Extended(0.0001) : rest;
}

int TrptDrawText::LinesInBounds() {
  const int lines = FText->Count();
  return std::min(LinesThatFit(FOriginalRect.Height() + 1, LineHeight(), lines), lines);
}

String TrptDrawText::GetOutBoundsText(bool& paraBreak) {
  paraBreak = false;
  const int lines = FText->Count();
  const int fit = std::min(LinesThatFit(FOriginalRect.Height() + 1, LineHeight(), lines), lines);
  if (lines == 0 || fit >= FHTMLTags.Count() || fit >= lines) return String();
  if (FHTMLTags.RecordCount(fit) == 0) return String();
  const TrptHTMLTag tag = FHTMLTags.Record(fit, 0);
  while (FText->Count() > fit) FText->Delete(FText->Count() - 1);
  paraBreak = fit > 0 && !(LineFlags(fit - 1) & rptLastParagraphLine);
  // A continuation starts at the character before its first line's, that
  // last kept character left to it; never at the first character of the
  // last kept line, though: a line of one character would be left out
  // whole, its room taken for nothing (and a part of one such line would
  // give back the whole text and never end).
  int at = tag.Position - 1;
  if (fit > 0) at = std::max(at, FHTMLTags.FirstPosition(fit - 1));
  at = std::clamp(at, 0, int(FPlainText.size()));
  String result = FPlainText.mid(at);
  if (paraBreak && result.startsWith(u' ')) result.remove(0, 1);
  FPlainText.truncate(at);
  if (FWordBreak && fit > 0 && FText->Get(fit - 1).endsWith(u'-')) FPlainText += u'-';
  if (FHTMLTags.AllowTags()) {
    const gfx::TColor rgb = gfx::ColorToRGB(tag.Color);
    String prefix = QString::asprintf("<font color=\"#%02X%02X%02X\">", gfx::GetRValue(rgb),
                                      gfx::GetGValue(rgb), gfx::GetBValue(rgb));
    if (tag.SubType == ssSubscript) prefix += QStringLiteral("<sub>");
    if (tag.SubType == ssSuperscript) prefix += QStringLiteral("<sup>");
    if (tag.Style.Contains(gfx::fsUnderline)) prefix += QStringLiteral("<u>");
    if (tag.Style.Contains(gfx::fsItalic)) prefix += QStringLiteral("<i>");
    if (tag.Style.Contains(gfx::fsBold)) prefix += QStringLiteral("<b>");
    result = prefix + result;
  }
  return result;
}

// ------------------------------------------------------------- drawing --

void TrptDrawText::ApplyTag(TCanvas& canvas, const TrptHTMLTag& tag, int ppi) const {
  TFont& f = *canvas.Font();
  f.SetHeight(canvas.IsPrinter() ? -Rnd(Extended(tag.Size) * ppi * FPrintScale / 72)
                                 : -Rnd(tag.Size * FScaleY * 96 / 72));
  f.SetStyle(tag.Style);
  f.SetColor(FMonoFont ? gfx::clBlack : tag.Color);
}

void TrptDrawText::DrawText(TCanvas& canvas, TrptHAlign hAlign, TrptVAlign vAlign,
                            TrptUnderlinesTextMode underlinesTextMode) {
  const int n = FText->Count();
  if ((n == 0 || FHTMLTags.Count() == 0) && underlinesTextMode == ulmNone) return;
  std::lock_guard guard(FCanvasLock->Lock);
  const rtl::TRunNoServing noServing;
  const Extended k = Extended(FDefPPI) / FScrPPI;
  const int o = canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96;
  const int ox = canvas.PixelsPerInchX() > 0 ? canvas.PixelsPerInchX() : 96;
  const bool printer = canvas.IsPrinter();
  const Extended printScale = FPrintScale > 0 ? FPrintScale : 1;
  TFont& font = *canvas.Font();
  font.Assign(FCanvas->Font());
  font.SetHeight(printer ? -Rnd(Extended(o) * FFontSize * printScale / 72)
                         : -Rnd(FFontSize * FScaleY * 96 / 72));
  if (n > 0 && FHTMLTags.RecordCount(0) > 0) {
    const TrptHTMLTag first = FHTMLTags.Record(0, 0);
    if (!first.Default) {
      ApplyTag(canvas, first, o);
      FHTMLTags.ClearChange(0, 0);
    }
  }
  if (FRotation != 0) font.SetOrientation(FRotation * 10);

  // The block's height and each line's advance, in target pixels.
  const int hT = GetFontHeight(canvas);
  const int hI = GetFontHeight(*FCanvas);
  int H;
  if (printer) {
    const Extended v = Extended(FDefPPI) / o / printScale;
    H = Rnd((FLineSpacing * FScaleY * v * n + Extended(hI) * n) / v);
  } else {
    H = Rnd((FLineSpacing * k * n + Extended(hI) * n) / k * FScaleY);
  }
  const int advance = Rnd(FLineSpacing * FScaleY) + hT;
  std::vector<int> advances(std::size_t(n), advance);
  if (FWysiwyg && n > 1) Spread(advances.data(), n - 1, H - n * advance);

  // The start point, the line length and the height available.
  FRotation = (FRotation + 360) % 360;
  Extended cosA, sinA;
  CosSin(FRotation, cosA, sinA);
  const Extended c = std::abs(cosA), s = std::abs(sinA);
  const int L = FScaledRect.Left, T = FScaledRect.Top, R = FScaledRect.Right,
            B = FScaledRect.Bottom;
  int x = L, y = T, w = R - L, A = B - T;
  const int slanted = c > 0 ? Rnd((R - L - H * s) / c) : 0;
  if (FRotation == 90) {
    x = L, y = B, w = B - T, A = R - L;
  } else if (FRotation == 180) {
    x = R, y = B;
  } else if (FRotation == 270) {
    x = R, y = T, w = B - T, A = R - L;
  } else if (FRotation > 0 && FRotation < 90) {
    w = slanted;
    y = T + Rnd(w * s);
    A = H + B - y - Rnd(H * c);
  } else if (FRotation > 90 && FRotation < 180) {
    w = slanted;
    x = L + Rnd(w * c), y = B;
    A = H + B - T - Rnd(H * c + w * s);
  } else if (FRotation > 180 && FRotation < 270) {
    w = slanted;
    x = R, y = B - Rnd(w * s);
    A = H + y - T - Rnd(H * c);
  } else if (FRotation > 270) {
    w = slanted;
    x = L + Rnd(s * H), y = T;
    A = H + B - T - Rnd(w * s + c * H);
  }

  // Vertical alignment moves the start along the direction lines advance.
  int block = H;
  if (FLineSpacing < 0 && vAlign != vaTop) block += std::abs(Rnd(2 * FLineSpacing));
  if (vAlign != vaTop) {
    const Extended D = vAlign == vaBottom ? Extended(A - block) : Extended(A - block) / 2;
    Extended cv = cosA, sv = sinA;
    if (FRotation % 90 != 0) {
      cv = FRotation > 90 && FRotation < 270 ? -1 : 1;
      sv = 0;
    }
    y += Rnd(D * cv);
    x += Rnd(D * sv);
  }

  const int pitch = Rnd(FLineSpacing * (printer ? Extended(o) * printScale / 96 : FScaleY)) + hT;
  const auto rule = [&](int lineX, int lineY) {
    canvas.MoveTo(lineX, lineY);
    canvas.LineTo(lineX + w, lineY);
  };
  const bool clipped = (FOptions & gfx::ETO_CLIPPED) != 0 && FRotation == 0 && pitch > 0;
  if (underlinesTextMode == ulmUnderlinesAll && n == 0 && pitch > 0)
    for (int j = 1; j <= (B - T) / pitch + 1; ++j)
      if (T + j * pitch < B) rule(x, T + j * pitch);

  for (int i = 0; i < n; ++i) {
    rtl::RunCheckpoint();
    const int flags = LineFlags(i);
    const int indent = (flags & rptFirstParagraphLine) && (hAlign == haLeft || hAlign == haBlock)
                           ? Rnd(FParagraphGap * FScaleX)
                           : 0;
    TrptHAlign align = hAlign;
    if (hAlign == haBlock && (flags & rptLastParagraphLine)) align = FRTLReading ? haRight : haLeft;
    // A clipped text draws only the lines that cross its box (a line's
    // cell starts at y; one more line above and below is kept for glyphs
    // that reach out of their cells).
    if (clipped && (y + 2 * pitch <= T || y - pitch >= B))
      PassLine(canvas, i, ox);
    else
      DrawLine(canvas, i, x + Rnd(cosA * indent), y - Rnd(sinA * indent), w - indent, align, ox);

    if (underlinesTextMode != ulmNone && pitch > 0) {
      const bool skip =
          underlinesTextMode == ulmUnderlinesText && FText->Get(i).trimmed().isEmpty();
      if (!skip && T < y + pitch && y + pitch <= B) rule(x, y + pitch);
      if (underlinesTextMode == ulmUnderlinesAll && i == 0 && vAlign != vaTop)
        for (int j = 0; j <= (y - T) / pitch; ++j)
          if (y - j * pitch > T) rule(x, y - j * pitch);
      if (underlinesTextMode == ulmUnderlinesAll && i == n - 1 && vAlign != vaBottom)
        for (int j = 1; j <= (B - y) / pitch; ++j)
          if (y + j * pitch <= B) rule(x, y + j * pitch);
    }
    y += Rnd(advances[std::size_t(i)] * cosA);
    x += Rnd(advances[std::size_t(i)] * sinA);
  }
  font.SetOrientation(0);
}

void TrptDrawText::PassLine(TCanvas& canvas, int line, int ppiX) {
  const int n = int(FText->Get(line).size());
  FHTMLTags.Runs(line, FRuns);
  for (const TrptHTMLTagRun& run : FRuns) {
    if (run.Start < 1 || run.Start >= n || run.Tag.Default) continue;
    FHTMLTags.ClearChange(line, run.Start);
    ApplyTag(canvas, run.Tag, ppiX);
  }
}

void TrptDrawText::DrawLine(TCanvas& canvas, int line, int x, int y, int length, TrptHAlign align,
                            int ppiX) {
  const String text = Measured(FText->Get(line));
  const int n = int(text.size());
  if (n == 0) return;
  if (int(FTempArray.size()) < n) {
    FTempArray.clear();
    FTempArray.resize(std::size_t(n));
  }
  int* adv = FTempArray.data();
  TFont& font = *canvas.Font();
  const Extended k = Extended(FDefPPI) / FScrPPI;

  // The width at the layout resolution and on the target.
  FCanvas->Font()->SetStyle(font.Style());
  const int spacing600 = Rnd(FCharSpacing * k);
  const int i600 =
      FHTMLTags.MeasureAdvances(adv, text, true, spacing600, line, *FCanvas) - spacing600;
  const int spacing = Rnd(FCharSpacing * FScaleX);
  const gfx::TFontStyles style = font.Style();
  int ic = 0;
  int u = 0;
  if (FWysiwyg) {
    // Target pixels per layout pixel.
    const Extended f = canvas.IsPrinter()
                           ? (FPrintScale > 0 ? FPrintScale : 1) * ppiX / Extended(FDefPPI)
                           : FScaleX / k;
    u = Rnd(i600 * f);
    ic = PlaceAtLayoutPositions(adv, n, f) - spacing;
  } else {
    ic = FHTMLTags.MeasureAdvances(adv, text, false, spacing, line, canvas) - spacing;
    font.SetStyle(style);
    u = ic;
  }

  Extended cosA, sinA;
  CosSin(FRotation, cosA, sinA);
  const int free = length - u;
  switch (align) {
    case haRight:
      x += Rnd((free + 1) * cosA) - 1;
      y -= Rnd((free + 1) * sinA);
      if (FRotation == 0 && (style.Contains(gfx::fsBold) || style.Contains(gfx::fsItalic))) x -= 1;
      Spread(adv, n, u - ic);
      break;
    case haCenter:
      x += Rnd(Extended(free) / 2 * cosA);
      y -= Rnd(Extended(free) / 2 * sinA);
      Spread(adv, n, u - ic);
      break;
    case haBlock:
      if (std::any_of(text.begin(), text.end(), IsBlank))
        SpreadOnBlanks(adv, text, std::abs(length) - ic);
      else
        Spread(adv, n, u - ic);
      break;
    default:
      Spread(adv, n, u - ic);
      break;
  }

  // Runs of one style, each drawn with its own advances.
  FHTMLTags.Runs(line, FRuns);
  const gfx::TRect clip = FScaledRect;
  int start = 0;
  const TrptHTMLTag* startTag = FRuns.empty() ? nullptr : &FRuns.front().Tag;
  std::size_t nextRun = 0;
  for (;;) {
    // The next character that changes the style, or the line's end.
    while (nextRun < FRuns.size() &&
           (FRuns[nextRun].Start < 1 || (FRuns[nextRun].Start < n && FRuns[nextRun].Tag.Default)))
      ++nextRun;
    const TrptHTMLTagRun* change =
        nextRun < FRuns.size() && FRuns[nextRun].Start < n ? &FRuns[nextRun] : nullptr;
    const int j = change ? change->Start : n;
    const int e = startTag ? Rnd(Extended(startTag->AddY) * startTag->Size * FScaleY) : 0;
    const int px = x + Rnd(e * sinA), py = y + Rnd(e * cosA);
    const String run = text.mid(start, j - start);
    canvas.ExtTextOut(px, py, FOptions, &clip, run, FWysiwyg ? adv + start : nullptr);
    if (FVC && FWysiwyg)
      FVC->ExtTextOutW(px, py, FOptions, TVectorRect{clip.Left, clip.Top, clip.Right, clip.Bottom},
                       reinterpret_cast<const char16_t*>(run.utf16()), int(run.size()),
                       adv + start);
    long long width = 0;
    for (int m = start; m < j; ++m) width += adv[m];
    if (change) {
      FHTMLTags.ClearChange(line, j);
      ApplyTag(canvas, change->Tag, ppiX);
    }
    if (FRotation == 0) {
      x += int(width);
    } else {
      x += Rnd(width * cosA);
      y -= Rnd(width * sinA);
    }
    if (!change) break;
    start = j;
    startTag = &change->Tag;
    ++nextRun;
  }
}

}  // namespace rpt
