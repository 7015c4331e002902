#include "support/uxclutils.h"

#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <array>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "support/uxappstorage.h"

namespace support {

namespace {

// Show commands and flags of a window placement.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;
constexpr int WPF_SETMINPOSITION = 1;

struct TWindowPlacement {
  int Length = 44;
  int Flags = 0;
  int ShowCmd = SW_HIDE;
  gfx::TPoint MinPosition{-1, -1};  // the desktop's, not ours
  gfx::TPoint MaxPosition{-1, -1};
  gfx::TRect NormalPosition;
};

TWindowPlacement GetPlacement(ui::TCustomForm* Form) {
  TWindowPlacement wp;
  const ui::TWindowState state = Form->WindowState();
  wp.ShowCmd = state == ui::wsMinimized   ? SW_SHOWMINIMIZED
               : state == ui::wsMaximized ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  wp.NormalPosition = Form->BoundsRect();
  if (const QWidget* w = Form->Widget(); w && state != ui::wsNormal) {
    const QRect g = w->normalGeometry();
    if (g.isValid()) wp.NormalPosition = gfx::Bounds(g.x(), g.y(), g.width(), g.height());
  }
  return wp;
}

int ScreenPixelsPerInch() { return ui::Screen ? ui::Screen->PixelsPerInch() : gfx::ScreenPixelsPerInch; }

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

// Ends the store's update however the routine ends.
struct TUpdateGuard {
  explicit TUpdateGuard(TUxCustomAppStorage* s) : Store(s) { Store->BeginUpdate(); }
  ~TUpdateGuard() { Store->EndUpdate(); }
  TUxCustomAppStorage* Store;
};

bool IsDelimiter(QChar c, const String& Delimiters) { return Delimiters.contains(c); }

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

QRgb ToQRgb(gfx::TColor c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

// ------------------------------------------------------------ placement --

String DesktopSizeSuffix() {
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

String ReadDesktopValue(TUxCustomAppStorage* Store, const String& Path) {
  const String sized = Path + DesktopSizeSuffix();
  if (Store->ValueStored(sized)) return Store->ReadString(sized, String());
  return Store->ReadString(Path, String());
}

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
  if (!Form || !Store || Options == TPlacementOptions{fpActiveControl}) return;
  TUpdateGuard update(Store);
  TWindowPlacement wp = GetPlacement(Form);
  if (Form == MainForm() && ApplicationIsMinimized()) wp.ShowCmd = SW_SHOWMINIMIZED;
  if (Form->FormStyle() == ui::fsMDIChild && Form->WindowState() == ui::wsMinimized)
    wp.Flags |= WPF_SETMINPOSITION;
  if (Options.Contains(fpState)) Store->WriteInteger(Key(Path, "ShowCmd"), wp.ShowCmd);
  if (Options.Contains(fpSize) || Options.Contains(fpLocation)) {
    Store->WriteInteger(Key(Path, "Flags"), wp.Flags);
    Store->WriteInteger(Key(Path, "PixelsPerInch"), ScreenPixelsPerInch());
    WriteDesktopValue(Store, Key(Path, "MinMaxPos"),
                      FourInts(wp.MinPosition.X, wp.MinPosition.Y, wp.MaxPosition.X,
                               wp.MaxPosition.Y));
    const gfx::TRect& r = wp.NormalPosition;
    WriteDesktopValue(Store, Key(Path, "NormPos"), FourInts(r.Left, r.Top, r.Right, r.Bottom));
  }
}

void ReadFormPlacement(ui::TCustomForm* Form, TUxCustomAppStorage* Store, const String& Path,
                       TPlacementOptions Options) {
  if (!Form || !Store || Options == TPlacementOptions{fpActiveControl}) return;
  TUpdateGuard update(Store);
  const String delims = QStringLiteral(" ,");
  TWindowPlacement wp = GetPlacement(Form);
  const int rememberedShowCmd = wp.ShowCmd;
  if (!Form->Visible()) wp.ShowCmd = SW_HIDE;
  const bool location = Options.Contains(fpLocation), size = Options.Contains(fpSize);
  if (size || location) {
    bool found = false;
    wp.Flags = Store->ReadInteger(Key(Path, "Flags"), wp.Flags);
    String s = ReadDesktopValue(Store, Key(Path, "MinMaxPos"));
    const auto word = [&](int n, int def) {
      return rtl::StrToIntDef(ExtractDelimitedWord(n, s, delims), def);
    };
    if (!s.isEmpty()) {
      found = true;
      if (location) wp.MinPosition = gfx::TPoint{word(1, 0), word(2, 0)};
      if (size) wp.MaxPosition = gfx::TPoint{word(3, 0), word(4, 0)};
    }
    s = ReadDesktopValue(Store, Key(Path, "NormPos"));
    if (!s.isEmpty()) {
      found = true;
      gfx::TRect& r = wp.NormalPosition;
      r.Left = location ? word(1, Form->Left()) : Form->Left();
      r.Top = location ? word(2, Form->Top()) : Form->Top();
      if (size) {
        // The stored size at the new position; an unreadable right or
        // bottom edge keeps the form's own size.
        r.Right = word(3, Form->Left() + Form->Width()) + r.Left - word(1, Form->Left());
        r.Bottom = word(4, Form->Top() + Form->Height()) + r.Top - word(2, Form->Top());
      } else {
        r.Right = Form->Width() + r.Left;
        r.Bottom = Form->Height() + r.Top;
      }
    }
    if (found)
      found = Store->ReadInteger(Key(Path, "PixelsPerInch"), ScreenPixelsPerInch()) ==
              ScreenPixelsPerInch();
    const gfx::TRect& r = wp.NormalPosition;
    if (found && r.Left < r.Right && OnMonitor(r.Left, r.Top) &&
        OnMonitor(r.Right - 1, r.Bottom - 1)) {
      if (!Form->IsDesigning()) {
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
    const bool isMain = !main || main == Form;
    ui::TWindowState state = ui::wsNormal;
    if (isMain && (Form->FormStyle() == ui::fsMDIForm ||
                   (Form->FormStyle() == ui::fsNormal && Form->Position() == ui::poDefault)))
      state = ui::wsMaximized;
    switch (Store->ReadInteger(Key(Path, "ShowCmd"), rememberedShowCmd)) {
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
  for (ui::TControl* c = Control; c; c = c->Parent())
    if (auto* form = dynamic_cast<ui::TCustomForm*>(c)) return form;
  return nullptr;
}

String ComponentSectionName(rtl::TComponent* Component) {
  if (!Component) return String();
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

bool SwapComponentReference(rtl::TComponent* Owner, rtl::TComponent* NewReference,
                            rtl::TComponent*& Variable) {
  if (NewReference == Variable || !Owner) return false;
  if (Variable) Variable->RemoveFreeNotification(Owner);
  Variable = NewReference;
  if (Variable) Variable->FreeNotification(Owner);
  return true;
}

bool VariantIsIntegerKind(const rtl::Variant& V) {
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
  QByteArray bytes(Text.size() / 2, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigit(Text[2 * i]), lo = HexDigit(Text[2 * i + 1]);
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
  if (DstW < 1) DstW = whole.width();
  if (DstH < 1) DstH = whole.height();
  if (SrcW < 1 || SrcH < 1) {
    SrcX = SrcY = 0;
    SrcW = whole.width();
    SrcH = whole.height();
  }
  QImage part = whole.copy(SrcX, SrcY, SrcW, SrcH).convertToFormat(QImage::Format_ARGB32);
  if (TransparentColor != gfx::clNone) {
    const bool mono = whole.depth() == 1;
    QRgb key;
    if (TransparentColor == gfx::clDefault)
      key = mono ? qRgb(255, 255, 255) : whole.pixel(0, whole.height() - 1);
    else
      key = ToQRgb(gfx::ColorToRGB(TransparentColor));
    key &= RGB_MASK;
    for (int y = 0; y < part.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x)
        if ((line[x] & RGB_MASK) == key) line[x] = 0;
    }
  }
  // Pixel for pixel, as colour-on-colour stretching does.
  gfx::TBitmap stretched;
  stretched.FromImage(part.scaled(DstW, DstH, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  Canvas->Draw(DstX, DstY, &stretched);
}

void PaintTransparentBitmap(gfx::TCanvas* Canvas, int X, int Y, gfx::TBitmap* Bitmap,
                            gfx::TColor TransparentColor) {
  if (!Bitmap) return;
  TransparentStretchBitmap(Canvas, Bitmap, TransparentColor, X, Y, Bitmap->Width(),
                           Bitmap->Height(), 0, 0, Bitmap->Width(), Bitmap->Height());
}

void ApplyFollowedFont(gfx::TFont* Dest, const gfx::TFont* Source, TUxTrackFontOptions Options) {
  if (!Dest || !Source || !Options.Contains(hoFollowFont)) return;
  if (!Options.Contains(hoPreserveCharSet)) Dest->SetCharset(Source->Charset());
  if (!Options.Contains(hoPreserveColor)) Dest->SetColor(Source->Color());
  if (!Options.Contains(hoPreserveHeight)) Dest->SetHeight(Source->Height());
  if (!Options.Contains(hoPreserveName)) Dest->SetName(Source->Name());
  if (!Options.Contains(hoPreservePitch)) Dest->SetPitch(Source->Pitch());
  if (!Options.Contains(hoPreserveStyle)) Dest->SetStyle(Source->Style());
}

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

int RectAbsWidth(const gfx::TRect& R) { return std::abs(R.Right - R.Left); }
int RectAbsHeight(const gfx::TRect& R) { return std::abs(R.Bottom - R.Top); }

gfx::TColor PaletteRgbColor(gfx::TColor Color) { return Color | 0x02000000; }

// --------------------------------------------------------------- cursors --

namespace {
std::array<int, DragCursorLastSlot - DragCursorFirstSlot + 1> GDragSlots{};
bool GDragRegistered = false;
}  // namespace

void RegisterDragCursors() {
  if (!ui::Screen) return;
  GDragSlots = {crMultiDrag, crDrag, crMultiDrag, crMultiDrag};
  GDragRegistered = true;
}

int DragCursor(int Slot) {
  if (!GDragRegistered) RegisterDragCursors();
  if (Slot < DragCursorFirstSlot || Slot > DragCursorLastSlot) return ui::crDefault;
  return GDragSlots[size_t(Slot - DragCursorFirstSlot)];
}

int DragCursorShape(int Cursor) {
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
