#include "platform/graphics/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/graphics/graphics.h"
#include "platform/graphics/paintingthreads.h"
#include "platform/graphics/textmeasure.h"
#include "platform/rtl/backgroundwork.h"

namespace gfx {

namespace {

// Folders of metric-compatible fonts that packages install outside
// fontconfig's own search path (the Tahoma-metric face among them).
void AddPackagedFontFolders(FcConfig* config) {
  static const char* const folders[] = {"/usr/share/wine/fonts"};
  for (const char* folder : folders)
    if (QFileInfo(QString::fromLatin1(folder)).isDir())
      FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder));
}

// Fontconfig's configuration with the packaged folders, read once: reading
// it parses the system's configuration files and font caches, the largest
// part of the first text's cost. A thread asking while another reads it
// waits for that reading.
FcConfig* Configuration() {
  static std::once_flag read;
  std::call_once(read, [] { AddPackagedFontFolders(FcConfigGetCurrent()); });
  return FcConfigGetCurrent();
}

}  // namespace

TFontFace ResolveFontFace(const String& name, bool bold, bool italic) {
  TFontFace face;
  FcConfig* config = Configuration();
  FcPattern* pattern = FcPatternCreate();
  const QByteArray family = name.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (match) {
    FcChar8* fam = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
      face.Family = QString::fromUtf8(reinterpret_cast<const char*>(fam));
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      face.File = QString::fromUtf8(reinterpret_cast<const char*>(file));
    FcChar8* format = nullptr;
    if (FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch)
      face.Format = QString::fromUtf8(reinterpret_cast<const char*>(format));
    int value = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch) face.Index = value;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch)
      face.Weight = FcWeightToOpenType(value);
    if (FcPatternGetInteger(match, FC_SLANT, 0, &value) == FcResultMatch)
      face.Slant = value >= FC_SLANT_OBLIQUE  ? fslOblique
                   : value >= FC_SLANT_ITALIC ? fslItalic
                                              : fslRoman;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return face;
}

namespace {

// The family whose bold stands in for a family without a real bold.
String BoldStandIn() { return QStringLiteral("sans-serif"); }

// The family Qt knows for a name, resolved once per name: the family of the
// file fontconfig picks, so Qt draws with that very face.
String QtFamilyFor(const String& name) {
  static std::mutex lock;
  static QHash<QString, QString> cache;
  const std::lock_guard<std::mutex> guard(lock);
  const QString key = name.toLower();
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  const TFontFace face = ResolveFontFace(name);
  QString family = face.Family.isEmpty() ? name : face.Family;
  if (!face.File.isEmpty() && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
      const int id = QFontDatabase::addApplicationFont(face.File);
      const QStringList names =
          id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
      if (!names.isEmpty()) family = names.first();
      // The family's own bold face, when it has a file of its own, so bold
      // text is drawn in it rather than in the regular one.
      const TFontFace bold = ResolveFontFace(name, true, false);
      if (!bold.File.isEmpty() && bold.File != face.File && bold.Family == face.Family)
        QFontDatabase::addApplicationFont(bold.File);
    }
  }
  cache.insert(key, family);
  return family;
}

// Ink of a few upright strokes drawn in `font`.
int StrokeInk(const QFont& font) {
  QImage image(160, 60, QImage::Format_Grayscale8);
  image.fill(255);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(4, 46, QStringLiteral("lIlH"));
  painter.end();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) ink += 255 - line[x];
  }
  return ink;
}

// Whether a family's bold is a real bold: its strokes clearly heavier than
// the regular's (some metric-compatible faces are bold in name only).
bool HasRealBold(const QString& family) {
  static std::mutex lock;
  static QHash<QString, bool> cache;
  const std::lock_guard<std::mutex> guard(lock);
  auto it = cache.constFind(family);
  if (it != cache.constEnd()) return *it;
  QFont regular(family);
  regular.setPixelSize(40);
  QFont bold = regular;
  bold.setBold(true);
  const bool real = StrokeInk(bold) * 4 > StrokeInk(regular) * 5;
  cache.insert(family, real);
  return real;
}

// Prepares what the first text needs on one thread of its own: fontconfig's
// configuration first, which needs no toolkit; then, once the toolkit's
// application exists and Start names the family, the toolkit's font
// database, the family's resolution and whether it has a real bold (and,
// when it has none, the family whose bold stands in); then the toolkit's
// painting threads. One thread for all of it, so that nothing waits for a
// second thread to start or to wake. Whoever asks for any of them meanwhile
// waits for the answer instead of working it out a second time.
class TFontPreparation {
 public:
  ~TFontPreparation() { Finish(); }

  void StartConfiguration() {
    FWork.Start([this] { Run(); });
  }

  void Start(const String& family) {
    {
      const std::lock_guard<std::mutex> guard(FLock);
      if (FNamed) return;
      FNamed = true;
      FFamily = family;
    }
    FNamedChanged.notify_all();
    StartConfiguration();
  }

  void Finish() {
    {
      // Nothing more is asked: a thread still waiting for a family ends.
      const std::lock_guard<std::mutex> guard(FLock);
      FNamed = true;
    }
    FNamedChanged.notify_all();
    FWork.Wait();
  }

 private:
  void Run() {
    Configuration();
    String family;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FNamedChanged.wait(lock, [this] { return FNamed; });
      family = FFamily;
    }
    if (family.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // A family without a real bold has its bold text drawn in the bold of
    // the desktop's sans-serif family (ToQFont): that family is resolved
    // here too.
    if (!HasRealBold(QtFamilyFor(family))) QtFamilyFor(BoldStandIn());
    StartPaintingThreads();
  }

  std::mutex FLock;
  std::condition_variable FNamedChanged;
  bool FNamed = false;
  String FFamily;
  rtl::TBackgroundWork FWork;
};

TFontPreparation& FontPreparation() {
  static TFontPreparation preparation;
  return preparation;
}

}  // namespace

void StartFontConfiguration() { FontPreparation().StartConfiguration(); }
void StartFontPreparation(const String& family) { FontPreparation().Start(family); }
void FinishFontPreparation() { FontPreparation().Finish(); }
void AwaitFontConfiguration() { Configuration(); }

QFont ToQFont(const TFont& font) {
  QFont f(QtFamilyFor(font.Name()));
  // Bold text of a family without a real bold is drawn in the bold of the
  // desktop's sans-serif family, so it looks bold.
  if (font.Style().Contains(fsBold) &&
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !HasRealBold(f.family()))
    f.setFamily(QtFamilyFor(BoldStandIn()));
  // Negative heights are the em height; positive ones the cell height,
  // roughly the em height plus a fifth.
  const int h = font.Height();
  f.setPixelSize(std::max(1, h < 0 ? -h : (h * 5 + 3) / 6));
  f.setBold(font.Style().Contains(fsBold));
  f.setItalic(font.Style().Contains(fsItalic));
  f.setUnderline(font.Style().Contains(fsUnderline));
  f.setStrikeOut(font.Style().Contains(fsStrikeOut));
  if (font.Pitch() == fpFixed) f.setFixedPitch(true);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

int TextAdvance(const QFont& font, const String& text) {
  const QFontMetrics fm(font);
  // The toolkit sums advances in 26.6 fixed point, which passes its range
  // at 2^25 pixels: each piece stays well below that.
  constexpr std::int64_t pieceWidth = std::int64_t(1) << 22;
  const qsizetype piece = std::clamp<qsizetype>(pieceWidth / std::max(1, fm.maxWidth()), 1, 4096);
  if (text.size() <= piece) return fm.horizontalAdvance(text);
  std::int64_t width = 0;
  for (qsizetype at = 0; at < text.size();) {
    qsizetype n = std::min(piece, text.size() - at);
    // A surrogate pair stays in one piece.
    if (at + n < text.size() && text[at + n - 1].isHighSurrogate()) ++n;
    width += fm.horizontalAdvance(text.mid(at, n));
    at += n;
  }
  return HeldToInt(width);
}

String GlyphsToCharacters(const String& fontName, const std::vector<std::uint16_t>& glyphs) {
  // One glyph-to-character table per resolved font file, made on first use.
  static std::mutex lock;
  static QHash<QString, QHash<quint32, QChar>> tables;
  const TFontFace face = ResolveFontFace(fontName);
  if (face.File.isEmpty()) return String();
  const std::lock_guard<std::mutex> guard(lock);
  auto it = tables.find(face.File);
  if (it == tables.end()) {
    const QRawFont raw(face.File, 12);
    if (!raw.isValid()) return String();
    QHash<quint32, QChar> table;
    for (char16_t c = 0xFFFF; c > 0; --c) {
      const QChar ch(c);
      if (ch.isSurrogate() || !raw.supportsCharacter(ch)) continue;
      const QList<quint32> index = raw.glyphIndexesForString(QString(ch));
      if (!index.isEmpty() && index.first() != 0) table.insert(index.first(), ch);
    }
    it = tables.insert(face.File, table);
  }
  String text;
  text.reserve(qsizetype(glyphs.size()));
  for (std::uint16_t g : glyphs) text += it->value(g, QLatin1Char('?'));
  return text;
}

}  // namespace gfx
