/*
 * Helpers shared by the component library: they save and restore form placement through an app
 * storage, parse delimited text, keep component references, encode stored text, draw bitmaps with
 * a transparent colour, compare tracking fonts, decode icon streams and choose drag cursors.
 * WriteFormPlacement and ReadFormPlacement form a pair: both build paths with Key, and
 * comma-separated coordinates from the first come back through ExtractDelimitedWord in the second.
 * Icon loading runs from CreateIconHandle through ReadIconFromStream to SplitIconDib, which fills
 * the colour and mask bitmaps of a TUxIcon. The drag cursor table is the only mutable state kept
 * between calls, and DragCursor fills it on first use.
 */
#include "support/uxclutils.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "support/uxappstorage.h"

namespace support {

RTL_DEFINE_ENUM(TUxTrackFontOption, "hoFollowFont", "hoPreserveCharSet", "hoPreserveColor",
                "hoPreserveHeight", "hoPreserveName", "hoPreservePitch", "hoPreserveStyle",
                "hoPreserveOrientation", "hoPreserveQuality")
RTL_DEFINE_SET(TUxTrackFontOptions)

namespace {

// Show commands and flags of a window placement.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;
constexpr int WPF_SETMINPOSITION = 1;

// A snapshot of a form's window state and bounds, with NormalPosition holding left, top, right and
// bottom edges rather than a width and height.
struct TWindowPlacement {
  int Length = 44;
  int Flags = 0;
  int ShowCmd = SW_HIDE;
  gfx::TPoint MinPosition{-1, -1};  // the desktop's, not ours
  gfx::TPoint MaxPosition{-1, -1};
  gfx::TRect NormalPosition;
};

// Builds the snapshot from the form itself. ShowCmd comes out as 1, 2 or 3 here, never SW_HIDE.
TWindowPlacement GetPlacement(ui::TCustomForm* Form) {
  TWindowPlacement wp;
  const ui::TWindowState state = Form->WindowState();
  wp.ShowCmd = state == ui::wsMinimized   ? SW_SHOWMINIMIZED
               : state == ui::wsMaximized ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  wp.NormalPosition = Form->BoundsRect();
  // A minimised or maximised widget reports its current bounds, so the restored size is taken from
  // normalGeometry. If Qt has no valid one, BoundsRect stays.
  if (const QWidget* w = Form->Widget(); w && state != ui::wsNormal) {
    const QRect g = w->normalGeometry();
    if (g.isValid()) wp.NormalPosition = gfx::Bounds(g.x(), g.y(), g.width(), g.height());
  }
  return wp;
}

int ScreenPixelsPerInch() {
  return ui::Screen ? ui::Screen->PixelsPerInch() : gfx::ScreenPixelsPerInch;
}

// Needs a running GUI application. A point in a gap between monitors counts as off screen, and
// without an application no point is on a monitor, so ReadFormPlacement then leaves the bounds
// alone.
bool OnMonitor(int x, int y) {
  return QGuiApplication::instance() && QGuiApplication::screenAt(QPoint(x, y)) != nullptr;
}

ui::TCustomForm* MainForm() { return ui::Application ? ui::Application->MainForm() : nullptr; }

String Key(const String& Path, const char* Name) {
  return TUxCustomAppStorage::ConcatPaths({Path, QString::fromLatin1(Name)});
}

String FourInts(int a, int b, int c, int d) {
  return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

bool IsDelimiter(QChar c, const String& Delimiters) { return Delimiters.contains(c); }

// Returns 0 to 15, or -1 for a character that is not a hex digit; DecryptValueText tests for the
// -1.
int HexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// A TColor keeps red in its low byte while QRgb keeps it in the third, so 0x0000FF becomes opaque
// red, 0xFFFF0000. System colours must go through ColorToRGB first, because only the three low
// bytes are read here.
QRgb ToQRgb(gfx::TColor c) {
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

// ------------------------------------------------------------ placement --

String DesktopSizeSuffix() {
  // With neither a Screen object nor a primary screen the suffix is "(0x0)"; on a 1920 by 1080
  // desktop it is "(1920x1080)".
  int w = 0, h = 0;
  if (ui::Screen) {
    w = ui::Screen->Width();
    h = ui::Screen->Height();
  } else if (QGuiApplication::instance() && QGuiApplication::primaryScreen()) {
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    w = s.width();
    h = s.height();
  }
  return QStringLiteral("(%1x%2)").arg(w).arg(h);
}

// Prefers the value saved under the present desktop size and falls back to the plain path, which
// holds the value written last at whatever size. The result is empty when neither is stored.
String ReadDesktopValue(TUxCustomAppStorage* Store, const String& Path) {
  const String sized = Path + DesktopSizeSuffix();
  if (Store->ValueStored(sized)) return Store->ReadString(sized, String());
  return Store->ReadString(Path, String());
}

// Writes both copies, so that a desktop size never seen before still finds a value under the plain
// path. The suffix must be built the same way as in ReadDesktopValue.
void WriteDesktopValue(TUxCustomAppStorage* Store, const String& Path, const String& Value) {
  Store->WriteString(Path + DesktopSizeSuffix(), Value);
  Store->WriteString(Path, Value);
}

bool ApplicationIsMinimized() {
  ui::TCustomForm* main = MainForm();
  return main && main->WindowState() == ui::wsMinimized;
}

void WriteFormPlacement(ui::TCustomForm* Form, TUxCustomAppStorage* Store, const String& Path,
                        TPlacementOptions Options) {
  // Placement has nothing to do when the active control is the only option asked for;
  // ReadFormPlacement has the same test.
  if (!Form || !Store || Options == TPlacementOptions{fpActiveControl}) return;
  TUxAppStorageUpdate update(Store);
  TWindowPlacement wp = GetPlacement(Form);
  if (Form == MainForm() && ApplicationIsMinimized()) wp.ShowCmd = SW_SHOWMINIMIZED;
  if (Form->FormStyle() == ui::fsMDIChild && Form->WindowState() == ui::wsMinimized)
    wp.Flags |= WPF_SETMINPOSITION;
  if (Options.Contains(fpState)) Store->WriteInteger(Key(Path, "ShowCmd"), wp.ShowCmd);
  // Size and location share one rectangle, so either option writes it whole. The choice between
  // them is made when reading.
  if (Options.Contains(fpSize) || Options.Contains(fpLocation)) {
    Store->WriteInteger(Key(Path, "Flags"), wp.Flags);
    // Coordinates only fit the resolution they were saved at; ReadFormPlacement compares this
    // number before it applies them.
    Store->WriteInteger(Key(Path, "PixelsPerInch"), ScreenPixelsPerInch());
    WriteDesktopValue(
        Store, Key(Path, "MinMaxPos"),
        FourInts(wp.MinPosition.X, wp.MinPosition.Y, wp.MaxPosition.X, wp.MaxPosition.Y));
    const gfx::TRect& r = wp.NormalPosition;
    WriteDesktopValue(Store, Key(Path, "NormPos"), FourInts(r.Left, r.Top, r.Right, r.Bottom));
  }
}

void ReadFormPlacement(ui::TCustomForm* Form, TUxCustomAppStorage* Store, const String& Path,
                       TPlacementOptions Options, QStringList* Skipped) {
  if (!Form || !Store || Options == TPlacementOptions{fpActiveControl}) return;
  TUxAppStorageUpdate update(Store);
  // An entry that does not convert to a number yields the default and leaves its message in
  // Skipped, if given, so that one bad entry does not stop the rest from being restored.
  const auto readInteger = [&](const char* key, int def) {
    try {
      return Store->ReadInteger(Key(Path, key), def);
    } catch (const rtl::EConvertError& e) {
      if (Skipped) Skipped->append(e.Message());
      return def;
    }
  };
  // Stored coordinates are kept within a range no sum of them overflows.
  const auto coordinate = [](qint64 v) {
    // The limit is 16777216, so a sum of three such values stays within 50331648, well inside an
    // int.
    constexpr qint64 limit = 1 << 24;
    return int(std::clamp(v, -limit, limit));
  };
  const String delims = QStringLiteral(" ,");
  TWindowPlacement wp = GetPlacement(Form);
  // Taken before a hidden form turns ShowCmd into SW_HIDE, so that a store without a ShowCmd entry
  // falls back to the form's real state.
  const int rememberedShowCmd = wp.ShowCmd;
  if (!Form->Visible()) wp.ShowCmd = SW_HIDE;
  const bool location = Options.Contains(fpLocation), size = Options.Contains(fpSize);
  if (size || location) {
    bool found = false;
    wp.Flags = readInteger("Flags", wp.Flags);
    String s = ReadDesktopValue(Store, Key(Path, "MinMaxPos"));
    // Captures s by reference: the same lambda parses MinMaxPos first and NormPos after s is
    // reassigned. A missing or non-numeric word gives def.
    const auto word = [&](int n, int def) -> qint64 {
      return coordinate(rtl::StrToIntDef(ExtractDelimitedWord(n, s, delims), def));
    };
    if (!s.isEmpty()) {
      found = true;
      if (location) wp.MinPosition = gfx::TPoint{int(word(1, 0)), int(word(2, 0))};
      if (size) wp.MaxPosition = gfx::TPoint{int(word(3, 0)), int(word(4, 0))};
    }
    s = ReadDesktopValue(Store, Key(Path, "NormPos"));
    if (!s.isEmpty()) {
      found = true;
      gfx::TRect& r = wp.NormalPosition;
      // Without fpLocation the form keeps its own corner, and the right and bottom edges below are
      // shifted to match. With "100,50,500,350" stored and the form at left 20, Right becomes 500
      // + 20 - 100 = 420, which keeps the stored width of 400.
      r.Left = location ? int(word(1, Form->Left())) : Form->Left();
      r.Top = location ? int(word(2, Form->Top())) : Form->Top();
      if (size) {
        // The stored size at the new position; an unreadable right or
        // bottom edge keeps the form's own size.
        r.Right =
            coordinate(word(3, Form->Left() + Form->Width()) + r.Left - word(1, Form->Left()));
        r.Bottom = coordinate(word(4, Form->Top() + Form->Height()) + r.Top - word(2, Form->Top()));
      } else {
        // Only the location is restored here, so the form's present width and height are laid off
        // from the new corner.
        r.Right = Form->Width() + r.Left;
        r.Bottom = Form->Height() + r.Top;
      }
    }
    // A missing PixelsPerInch entry defaults to the current value and so counts as a match. A
    // different one rejects the stored bounds, though the window state below is still restored.
    if (found) found = readInteger("PixelsPerInch", ScreenPixelsPerInch()) == ScreenPixelsPerInch();
    const gfx::TRect& r = wp.NormalPosition;
    // The top left and bottom right corners must both lie on a monitor, or the form could come up
    // out of reach after a screen was removed. Right and Bottom are exclusive, hence the - 1: a
    // form from 0 to 1920 ends at pixel 1919.
    if (found && r.Left < r.Right && OnMonitor(r.Left, r.Top) &&
        OnMonitor(r.Right - 1, r.Bottom - 1)) {
      if (!Form->IsDesigning()) {
        // Position is changed before the bounds so that default placement does not override the
        // part being restored. When only one of size and location comes from the store, a
        // poDefault form keeps the default for the other.
        const ui::TPosition pos = Form->Position();
        if (size && location)
          Form->SetPosition(ui::poDesigned);
        else if (location)
          Form->SetPosition(pos == ui::poDefault ? ui::poDefaultSizeOnly : ui::poDesigned);
        else if (pos == ui::poDefault)
          Form->SetPosition(ui::poDefaultPosOnly);
      }
      Form->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
  }
  if (Options.Contains(fpState)) {
    ui::TCustomForm* main = MainForm();
    // Without a known main form, the form being read is treated as the main one.
    const bool isMain = !main || main == Form;
    ui::TWindowState state = ui::wsNormal;
    // This initial state survives only when ShowCmd is a number the switch does not handle, such
    // as 0. Position is read after the change above, so a form whose stored location was just
    // applied no longer has poDefault.
    if (isMain && (Form->FormStyle() == ui::fsMDIForm ||
                   (Form->FormStyle() == ui::fsNormal && Form->Position() == ui::poDefault)))
      state = ui::wsMaximized;
    // WriteFormPlacement stores 1, 2 or 3; the other labels accept further show commands that lead
    // to the same three states.
    switch (readInteger("ShowCmd", rememberedShowCmd)) {
      case 1:
      case 5:
      case 9:
        state = ui::wsNormal;
        break;
      case 2:
      case 6:
      case 7:
        state = ui::wsMinimized;
        break;
      case 3:
        state = ui::wsMaximized;
        break;
      default:
        break;
    }
    if (state == ui::wsMinimized && isMain) {
      // Minimised once the message loop runs again (the window may not be
      // shown yet); dropped when the form is freed first.
      if (QWidget* w = Form->Widget())
        QMetaObject::invokeMethod(
            w, [Form] { ui::SafeCall([&] { Form->SetWindowState(ui::wsMinimized); }); },
            Qt::QueuedConnection);
      else
        Form->SetWindowState(ui::wsMinimized);
      return;
    }
    Form->SetWindowState(state);
  }
  Form->Update();
}

// ---------------------------------------------------- names, references --

ui::TCustomForm* FindParentForm(ui::TControl* Control) {
  // The search starts at the control itself, so a form passed in is returned as its own parent
  // form.
  for (ui::TControl* c = Control; c; c = c->Parent())
    if (auto* form = dynamic_cast<ui::TCustomForm*>(c)) return form;
  return nullptr;
}

// Makes a storage section name. A button OkButton on a TMainForm gives "TMainFormOkButton", while
// a non-visual Timer1 owned by that form gives "TMainForm.Timer1". Stored settings are found by
// these strings, so changing the format orphans them.
String ComponentSectionName(rtl::TComponent* Component) {
  if (!Component) return String();
  // Tested before TControl because a form is a control too and would otherwise be named through
  // its parent.
  if (auto* form = dynamic_cast<ui::TCustomForm*>(Component)) return form->ClassName();
  if (auto* control = dynamic_cast<ui::TControl*>(Component)) {
    if (ui::TCustomForm* form = FindParentForm(control->Parent()))
      return form->ClassName() + control->Name();
    if (control->Parent()) return control->Parent()->Name() + control->Name();
    return control->Name();
  }
  if (auto* owner = dynamic_cast<ui::TCustomForm*>(Component->Owner()))
    return QStringLiteral("%1.%2").arg(owner->ClassName(), Component->Name());
  return Component->Name();
}

// Keeps the free notification in step with the variable: Owner is unregistered from the old
// component before it is registered with the new one. Returns true only if the reference changed,
// so callers can skip needless updates; a null Owner changes nothing.
bool SwapComponentReference(rtl::TComponent* Owner, rtl::TComponent* NewReference,
                            rtl::TComponent*& Variable) {
  if (NewReference == Variable || !Owner) return false;
  if (Variable) Variable->RemoveFreeNotification(Owner);
  Variable = NewReference;
  if (Variable) Variable->FreeNotification(Owner);
  return true;
}

bool VariantIsIntegerKind(const rtl::Variant& V) {
  // Only the bits under varTypeMask are compared. Kinds not listed, 64-bit integers among them,
  // give false.
  switch (rtl::VarType(V) & rtl::varTypeMask) {
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
      return true;
    default:
      return false;
  }
}

// ------------------------------------------------------- delimited words --

int CountDelimitedWords(const String& S, const String& Delimiters) {
  int count = 0;
  bool inWord = false;
  for (const QChar c : S) {
    const bool delim = IsDelimiter(c, Delimiters);
    if (!delim && !inWord) ++count;
    inWord = !delim;
  }
  return count;
}

// Returns a 1-based position, with 0 for no such word. For N = 2 in "10, 20" with " ," the word
// starts at index 4 and the result is 5. An omitted field shifts the later ones: in "1,,3" the
// second word is "3".
int DelimitedWordPosition(int N, const String& S, const String& Delimiters) {
  if (N < 1) return 0;
  int count = 0;
  bool inWord = false;
  for (int i = 0; i < S.size(); ++i) {
    const bool delim = IsDelimiter(S[i], Delimiters);
    if (!delim && !inWord && ++count == N) return i + 1;
    inWord = !delim;
  }
  return 0;
}

String ExtractDelimitedWord(int N, const String& S, const String& Delimiters) {
  const int pos = DelimitedWordPosition(N, S, Delimiters);
  if (pos == 0) return String();
  // Converts back to a 0-based index. With position 5 in "10, 20", end runs from 4 to 6 and the
  // two characters "20" are copied.
  int end = pos - 1;
  while (end < S.size() && !IsDelimiter(S[end], Delimiters)) ++end;
  return S.mid(pos - 1, end - (pos - 1));
}

// ------------------------------------------------------ protected values --

String EncryptValueText(const String& Key, const String& Value) {
  static const char digits[] = "0123456789abcdef";
  const QByteArray key = Key.toUtf8();
  const QByteArray bytes = Value.toUtf8();
  String result;
  result.reserve(bytes.size() * 2);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (!key.isEmpty()) b ^= static_cast<unsigned char>(key[i % key.size()]);
    result += QLatin1Char(digits[b >> 4]);
    result += QLatin1Char(digits[b & 0xF]);
  }
  return result;
}

String DecryptValueText(const String& Key, const String& Text) {
  const QByteArray key = Key.toUtf8();
  // An odd last character has no partner and is dropped by the division.
  QByteArray bytes(Text.size() / 2, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigitValue(Text[2 * i]), lo = HexDigitValue(Text[2 * i + 1]);
    // Malformed text does not fail: a bad high digit counts as 0, and a bad low digit turns the
    // whole byte into 0x20, which still goes through the XOR below.
    unsigned char b = lo < 0 ? 0x20 : static_cast<unsigned char>(((hi < 0 ? 0 : hi) << 4) | lo);
    if (!key.isEmpty()) b ^= static_cast<unsigned char>(key[i % key.size()]);
    bytes[i] = static_cast<char>(b);
  }
  return QString::fromUtf8(bytes);
}

// --------------------------------------------------------------- drawing --

void TransparentStretchBitmap(gfx::TCanvas* Canvas, gfx::TBitmap* Bitmap,
                              gfx::TColor TransparentColor, int DstX, int DstY, int DstW, int DstH,
                              int SrcX, int SrcY, int SrcW, int SrcH) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  const QImage& whole = Bitmap->Image();
  // A destination size below 1 means the bitmap's own full size, and a source size below 1 in
  // either direction selects the whole bitmap.
  if (DstW < 1) DstW = whole.width();
  if (DstH < 1) DstH = whole.height();
  if (SrcW < 1 || SrcH < 1) {
    SrcX = SrcY = 0;
    SrcW = whole.width();
    SrcH = whole.height();
  }
  // Works on a copy with an alpha channel, so the caller's bitmap is not altered when pixels are
  // cleared.
  QImage part = whole.copy(SrcX, SrcY, SrcW, SrcH).convertToFormat(QImage::Format_ARGB32);
  if (TransparentColor != gfx::clNone) {
    const bool mono = whole.depth() == 1;
    QRgb key;
    // clDefault picks the colour itself: white for a 1-bit image, otherwise the bottom left pixel
    // of the whole bitmap, even when only a part is drawn.
    if (TransparentColor == gfx::clDefault)
      key = mono ? qRgb(255, 255, 255) : whole.pixel(0, whole.height() - 1);
    else
      key = ToQRgb(gfx::ColorToRGB(TransparentColor));
    // The alpha bits are masked off here and in the comparison, so that a pixel matches by its
    // colour alone.
    key &= RGB_MASK;
    for (int y = 0; y < part.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x)
        if ((line[x] & RGB_MASK) == key) line[x] = 0;
    }
  }
  // Pixel for pixel, as colour-on-colour stretching does.
  gfx::TBitmap stretched;
  // Clearing comes before scaling, and the fast transformation copies pixels without blending.
  // Smoothing would mix the transparent colour into the edges and leave a fringe.
  stretched.FromImage(part.scaled(DstW, DstH, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  Canvas->Draw(DstX, DstY, &stretched);
}

void PaintTransparentBitmap(gfx::TCanvas* Canvas, int X, int Y, gfx::TBitmap* Bitmap,
                            gfx::TColor TransparentColor) {
  if (!Bitmap) return;
  TransparentStretchBitmap(Canvas, Bitmap, TransparentColor, X, Y, Bitmap->Width(),
                           Bitmap->Height(), 0, 0, Bitmap->Width(), Bitmap->Height());
}

// Copies attributes from Source except those marked as preserved, which keep the value Dest
// already has. Without hoFollowFont, Dest is left untouched.
void ApplyFollowedFont(gfx::TFont* Dest, const gfx::TFont* Source, TUxTrackFontOptions Options) {
  if (!Dest || !Source || !Options.Contains(hoFollowFont)) return;
  if (!Options.Contains(hoPreserveCharSet)) Dest->SetCharset(Source->Charset());
  if (!Options.Contains(hoPreserveColor)) Dest->SetColor(Source->Color());
  if (!Options.Contains(hoPreserveHeight)) Dest->SetHeight(Source->Height());
  if (!Options.Contains(hoPreserveName)) Dest->SetName(Source->Name());
  if (!Options.Contains(hoPreservePitch)) Dest->SetPitch(Source->Pitch());
  if (!Options.Contains(hoPreserveStyle)) Dest->SetStyle(Source->Style());
}

// Tells whether HotTrackFont holds something of its own. Only preserved attributes count, since
// ApplyFollowedFont overwrites the others from the followed font anyway.
bool HotTrackFontDiffers(const gfx::TFont* HotTrackFont, const gfx::TFont* Font,
                         TUxTrackFontOptions Options) {
  // Without hoFollowFont no preserve option counts, so nothing differs.
  if (!HotTrackFont || !Font || !Options.Contains(hoFollowFont)) return false;
  const auto differs = [&](TUxTrackFontOption o, bool d) { return Options.Contains(o) && d; };
  // Fonts here have no orientation or quality of their own: those never differ.
  return differs(hoPreserveCharSet, HotTrackFont->Charset() != Font->Charset()) ||
         differs(hoPreserveColor, HotTrackFont->Color() != Font->Color()) ||
         differs(hoPreserveHeight, HotTrackFont->Height() != Font->Height()) ||
         differs(hoPreservePitch, HotTrackFont->Pitch() != Font->Pitch()) ||
         differs(hoPreserveStyle, HotTrackFont->Style() != Font->Style()) ||
         differs(hoPreserveName, HotTrackFont->Name() != Font->Name());
}

int CanvasTextHeight(gfx::TCanvas* Canvas) { return Canvas ? Canvas->TextHeight(String()) : 0; }

// The absolute value makes a rectangle with swapped edges measure the same as a normal one.
int RectAbsWidth(const gfx::TRect& R) { return std::abs(R.Right - R.Left); }
int RectAbsHeight(const gfx::TRect& R) { return std::abs(R.Bottom - R.Top); }

gfx::TColor PaletteRgbColor(gfx::TColor Color) { return Color | 0x02000000; }

// ----------------------------------------------------------------- icons --

TUxIcon::TUxIcon() = default;
// Defined here, where gfx::TBitmap is a complete type, which the deletion of the owned Color and
// Mask bitmaps needs.
TUxIcon::~TUxIcon() = default;

// Rounds a row up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, which take 8 units or
// 32 bytes. The product is formed in 64 bits so that a wide row does not overflow.
int DibRowBytes(int Width, int BitCount) {
  return int(((std::int64_t(Width) * BitCount + 31) / 32) * 4);
}

// Four bytes per palette entry, so 4 bits give 16 * 4 = 64. Depths above 8 bits have no palette
// and give 0.
int PaletteSizeForBits(int BitCount) {
  return BitCount >= 1 && BitCount <= 8 ? (1 << BitCount) * 4 : 0;
}

namespace {

// Assembles the value byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters.
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

[[noreturn]] void BadIcon() { throw rtl::EReadError(QStringLiteral("Invalid icon image")); }

QImage MakeImage(int w, int h, QImage::Format format) {
  QImage img(w, h, format);
  if (img.isNull()) throw EOutOfResources(QStringLiteral("Out of system resources"));
  return img;
}

// The display's colour count as icon directories count colours: 0 for true
// colour (24 bits and more), else 2 to the power of the bits per pixel.
int DisplayColorCount() {
  const QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  const int bits = screen ? screen->depth() : 24;
  return bits >= 24 ? 0 : 1 << bits;
}

}  // namespace

// Splits one icon image into a colour and a mask bitmap. The data holds a header, the colour
// table, the colour rows and the mask rows, in that order. Bad data ends in EReadError.
void SplitIconDib(const void* Data, std::int64_t Size, TUxIcon& Icon) {
  const auto* p = static_cast<const unsigned char*>(Data);
  if (!p || Size < 40) BadIcon();
  const std::uint32_t headerSize = U32(p);
  const std::int32_t width = std::int32_t(U32(p + 4));
  const std::int32_t doubleHeight = std::int32_t(U32(p + 8));
  const int bits = U16(p + 14);
  const std::uint32_t compression = U32(p + 16);
  const std::uint32_t used = U32(p + 32);
  // The height covers the colour rows and the mask rows.
  const std::int32_t height = doubleHeight / 2;
  if (headerSize < 40 || headerSize > Size || width <= 0 || height <= 0 || compression != 0 ||
      !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32))
    BadIcon();
  // A table may be shorter than the depth allows: at 4 bits, a used count of 10 means 10 entries,
  // while 0 or anything from 16 up means 16.
  const std::int64_t colors =
      bits <= 8 ? (used && used < (1u << bits) ? std::int64_t(used) : std::int64_t(1) << bits) : 0;
  const auto rowBytes = [&](int b) { return ((std::int64_t(width) * b + 31) / 32) * 4; };
  const std::int64_t colorRow = rowBytes(bits), maskRow = rowBytes(1);
  // For a 32 by 32 icon of 4 bits with a 40-byte header, the colour rows start at 40 + 64 = 104,
  // the mask rows at 104 + 16 * 32 = 616, and the data ends at 616 + 4 * 32 = 744.
  const std::int64_t xorStart = std::int64_t(headerSize) + colors * 4;
  const std::int64_t andStart = xorStart + colorRow * height;
  // Must precede the loops below, which read rows without testing Size again.
  if (andStart + maskRow * height > Size) BadIcon();

  QImage color = MakeImage(width, height, QImage::Format_RGB32);
  const unsigned char* table = p + headerSize;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom up, so the last stored row becomes y = 0.
    const unsigned char* row = p + xorStart + colorRow * (height - 1 - y);
    auto* out = reinterpret_cast<QRgb*>(color.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bits <= 8) {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 is shifted by 4 and x = 1
        // by 0, which yields the high and then the low half of the same byte. An index past a
        // short table is drawn black.
        const int index = (row[(x * bits) / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
        const unsigned char* c = index < colors ? table + index * 4 : table;
        out[x] = index < colors ? qRgb(c[2], c[1], c[0]) : qRgb(0, 0, 0);
      } else {
        // Bytes are stored blue, green, red. The fourth byte of a 32-bit pixel is ignored, so
        // transparency comes from the mask alone.
        const unsigned char* c = row + x * (bits / 8);
        out[x] = qRgb(c[2], c[1], c[0]);
      }
    }
  }
  QImage mask = MakeImage(width, height, QImage::Format_Mono);
  // Set mask bits are white and mark transparent pixels, the same convention CreateIconHandle uses
  // for the stock icon.
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < height; ++y)
    std::memcpy(mask.scanLine(y), p + andStart + maskRow * (height - 1 - y),
                size_t((width + 7) / 8));
  // Icon is first touched here, after the checks and image allocations, so a failure above leaves
  // its earlier bitmaps in place.
  Icon.Color = std::make_unique<gfx::TBitmap>();
  Icon.Color->FromImage(color);
  Icon.Mask = std::make_unique<gfx::TBitmap>();
  Icon.Mask->FromImage(mask);
}

// Expects the stream just behind the icon header, with StartOffset bytes of the icon data already
// read. Reads the directory, picks the entry that suits the display and hands its image to
// SplitIconDib.
void ReadIconFromStream(rtl::TStream& Stream, TUxIcon& Icon, int ImageCount, int StartOffset) {
  if (ImageCount < 1) BadIcon();
  struct Entry {
    int Colors;
    std::uint32_t Bytes, Offset;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < ImageCount; ++i) {
    unsigned char e[16];
    Stream.ReadBuffer(e, 16);
    entries.push_back(Entry{e[2], U32(e + 8), U32(e + 12)});
  }
  const int display = DisplayColorCount();
  int chosen = -1;
  // The first entry with exactly the display's colour count wins; the searches below run only when
  // there is none.
  for (int i = 0; i < ImageCount && chosen < 0; ++i)
    if (entries[size_t(i)].Colors == display) chosen = i;
  if (chosen < 0) {
    for (int i = 0; i < ImageCount && chosen < 0; ++i)
      if (display == 0 || entries[size_t(i)].Colors <= display) chosen = i;
    if (chosen >= 0) {
      const int firstColors = entries[size_t(chosen)].Colors;
      for (int i = chosen + 1; i < ImageCount; ++i)
        if (entries[size_t(i)].Colors > firstColors) chosen = i;
    }
  }
  if (chosen < 0) chosen = 0;
  const Entry& e = entries[size_t(chosen)];
  // Entry offsets count from the start of the icon data, but the seek is relative, so the header
  // and directory already read are subtracted. With one image at offset 22, the move is 22 - 6 -
  // 16 = 0. This also works for an icon that begins in the middle of a stream.
  Stream.Seek(std::int64_t(e.Offset) - StartOffset - 16 * std::int64_t(ImageCount),
              rtl::soFromCurrent);
  // Compared with what is left in the stream before the buffer is allocated, so that a false
  // length cannot demand a huge block.
  if (e.Bytes > std::uint64_t(std::max<std::int64_t>(0, Stream.Size() - Stream.Position())))
    BadIcon();
  QByteArray data(qsizetype(e.Bytes), '\0');
  Stream.ReadBuffer(data.data(), e.Bytes);
  SplitIconDib(data.constData(), data.size(), Icon);
}

// Reads the 6-byte header and acts on the type in its second word: 1 loads an image from the
// directory, 0 ignores the rest of the stream and uses the stock icon, and any other type raises
// EReadError.
void CreateIconHandle(rtl::TStream& Stream, TUxIcon& Icon) {
  unsigned char header[6];
  Stream.ReadBuffer(header, 6);
  switch (U16(header + 2)) {
    case 1:
      ReadIconFromStream(Stream, Icon, U16(header + 4), 6);
      return;
    case 0: {
      // The application's own icon (the desktop's generic one without it).
      QImage img = QGuiApplication::instance()
                       ? QGuiApplication::windowIcon().pixmap(32, 32).toImage()
                       : QImage();
      if (img.isNull()) {
        img = MakeImage(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
      }
      // Qt may return a pixmap smaller than requested, so it is brought to 32 by 32 to match the
      // mask.
      img = img.convertToFormat(QImage::Format_ARGB32).scaled(32, 32);
      Icon.Color = std::make_unique<gfx::TBitmap>();
      // RGB32 drops the alpha channel; the mask built next carries the transparency instead, with
      // alpha below 128 counting as transparent.
      Icon.Color->FromImage(img.convertToFormat(QImage::Format_RGB32));
      QImage mask = MakeImage(32, 32, QImage::Format_Mono);
      mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      for (int y = 0; y < img.height() && y < 32; ++y)
        for (int x = 0; x < img.width() && x < 32; ++x)
          mask.setPixel(x, y, qAlpha(img.pixel(x, y)) < 128 ? 1 : 0);
      Icon.Mask = std::make_unique<gfx::TBitmap>();
      Icon.Mask->FromImage(mask);
      return;
    }
    default:
      BadIcon();
  }
}

// Uses the colour bitmap first. A mask-only icon stacks two halves, so a mask 32 wide and 64 high
// reports 32 by 32, and an icon without bitmaps reports 32 by 32 as well.
gfx::TSize GetIconDimensions(const TUxIcon& Icon) {
  if (Icon.Color && !Icon.Color->Empty())
    return gfx::TSize{Icon.Color->Width(), Icon.Color->Height()};
  // A mask-only icon keeps both halves in its mask.
  if (Icon.Mask && !Icon.Mask->Empty())
    return gfx::TSize{Icon.Mask->Width(), Icon.Mask->Height() / 2};
  return gfx::TSize{32, 32};
}

// --------------------------------------------------------------- cursors --

namespace {
std::array<int, DragCursorLastSlot - DragCursorFirstSlot + 1> GDragSlots{};
bool GDragRegistered = false;
}  // namespace

// Does nothing until the Screen object exists. The flag then stays false, so the next DragCursor
// call tries again.
void RegisterDragCursors() {
  if (!ui::Screen) return;
  GDragSlots = {crMultiDrag, crDrag, crMultiDrag, crMultiDrag};
  GDragRegistered = true;
}

// Registers on demand, so callers need not call RegisterDragCursors first. A slot outside the
// range gives crDefault, which keeps the array index in bounds.
int DragCursor(int Slot) {
  if (!GDragRegistered) RegisterDragCursors();
  if (Slot < DragCursorFirstSlot || Slot > DragCursorLastSlot) return ui::crDefault;
  return GDragSlots[size_t(Slot - DragCursorFirstSlot)];
}

int DragCursorShape(int Cursor) {
  // A slot number is first turned into the cursor registered for it, so slots and cursor numbers
  // are both accepted. A cursor other than the two drag cursors gives the arrow.
  if (Cursor >= DragCursorFirstSlot && Cursor <= DragCursorLastSlot) Cursor = DragCursor(Cursor);
  switch (Cursor) {
    case crDrag:
      return Qt::DragMoveCursor;
    case crMultiDrag:
      return Qt::DragCopyCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace support
