/*
 * Turns the stored bytes of language flags into small pictures and keeps the flag list, the
 * language menu and the language controls in step with the core's data. Flag bytes are decoded and
 * fitted to 16 by 16 on white, and that white becomes transparent when the flag list is built.
 * RefreshLangControls drives the updates: it refills the list first, then the menu, then the
 * controls. A picture's place in the list is also its menu entry's image index, so each flag must
 * take up exactly one place. A menu click leads back into Translate with the entry's caption.
 */
#include "localisation/langengine.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <vector>

#include "localisation/langclient.h"
#include "localisation/langcontrols.h"
#include "localisation/packedimage.h"
#include "platform/graphics/builtinimage.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/menus.h"

namespace localisation {

namespace {

QByteArray ToBitmapFile(const QImage& image) { return gfx::EncodeBmp24(image); }

// White is the transparent colour of the flag pictures.
QImage MaskedWithWhite(const QImage& image) {
  // The 32-bit format lets each scan line be read as QRgb values. The test ignores alpha and needs
  // an exact match, so 0xFFFFFFFF is cleared while 0xFFFFFFFE stays visible. White inside a flag
  // is cleared as well, not only its border.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
  }
  return out;
}

// A fully transparent picture, which is what a white flag becomes after masking. It holds the
// place of a flag that is missing or unreadable.
QImage WhiteSquare() {
  QImage img(FlagSize, FlagSize, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

// The "> Add <" entry's picture (a green cross) and the "> Edit <" entry's
// (a pencil): 16 by 16 bitmap files in packed text (DecodePackedImage).
const char kAddPicture[] =
    "BM'n';!,&'n!)&'`!)&'H!)&'H!)&'9&'P!,&';&&'K'C&&'K'C!0&!~'7!C'7&,t&&,t&&,t&!M'7&,t&&,t&&,"
    "t&!M'7&,t&&,t&&,t&!M'7&,t&&,t&&,t&!A'7&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&!5'7&,"
    "t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&!5'7&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,t&&,"
    "t&!A'7&,t&&,t&&,t&!M'7&,t&&,t&&,t&!M'7&,t&&,t&&,t&!M'7&,t&&,t&&,t&!~'7!p'7";
const char kEditPicture[] =
    "BM'n';!,&'n!)&'`!)&'H!)&'H!)&'9&'P!,&';&&'K'C&&'K'C!0&!['7'7!)<!V'7!)<&,t0p!P'7&,t0p!)<&"
    ",t0p!P'7&,t0p&,t0p&,t0p!P'7&,t0p&,t0p&,t0p!P'7&,t0p&,t0p&,t0p!P'7&,t0p&,t0p&,t0p!P'7&,t0"
    "p&,t0p&,t0p!P'7&,t0p&,t0p&,t0p!P'7&,t0p&,t0p&,t0p!P'7&,t0p&,t0p&,t0p!P'7&,t0p!~'7!g'7";

}  // namespace

bool LoadFlagPicture(const QByteArray& picture, QImage& image) {
  if (picture.size() <= 10) return false;
  QImage img;
  if (picture.startsWith("BM")) {
    // Bitmap files go to the built-in decoder. Other bytes are tried as an icon first, and only
    // then is Qt left to detect the format.
    img = gfx::DecodeBuiltInImage(picture, "bmp");
  } else if (!img.loadFromData(picture, "ICO")) {
    img.loadFromData(picture);
  }
  // The caller's image is written only on success, so it keeps its content after a failure.
  if (img.isNull()) return false;
  image = img;
  return true;
}

QImage NormalizeFlagImage(const QImage& image) {
  // This format has no alpha channel, so see-through parts of the source come out white like the
  // background.
  QImage out(FlagSize, FlagSize, QImage::Format_RGB32);
  out.fill(Qt::white);
  int w = image.width(), h = image.height();
  int nw = w, nh = h;
  if (w > FlagSize || h > FlagSize) {
    if (w == 0 || h == 0) {
      nw = nh = FlagSize;
    } else {
      // The longer side becomes 16 and the other follows the proportion r. A 32 by 16 picture has
      // r = 2 and becomes 16 by 8; a 16 by 64 one has r = 0.25 and becomes 4 by 16.
      const double r = double(w) / double(h);
      if (h < w) {
        nh = int(FlagSize / r);
        nw = FlagSize;
        if (nh > FlagSize) {
          nw = int(FlagSize * r);
          nh = FlagSize;
        }
      } else {
        nw = int(FlagSize * r);
        nh = FlagSize;
        if (nw > FlagSize) {
          nw = FlagSize;
          nh = int(FlagSize / r);
        }
      }
    }
  }
  const int x = (FlagSize - nw) / 2;
  // A height of 8 gives (16 - 8) / 2 + 1 = 5, so rows 5 to 12 are used. A height of 15 gives 1 and
  // still ends on the last row.
  const int y = nh < FlagSize ? (FlagSize - nh) / 2 + 1 : 0;
  // A very flat picture can round to a height of 0: 34 by 2 has r = 17, and 16 / 17 is cut to 0.
  // Nothing is drawn then and the result stays plain white.
  if (!image.isNull() && nw > 0 && nh > 0) {
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(x, y, nw, nh), image);
  }
  return out;
}

QByteArray NormalizeFlagPicture(const QByteArray& picture) {
  QImage img;
  if (!LoadFlagPicture(picture, img)) return QByteArray();
  return ToBitmapFile(NormalizeFlagImage(img));
}

// ---- TLangKitEngine ----

RTL_CLASS_INFO(TLangKitEngine, TLangKitCore)

void TLangKitEngine::DescribeClass(rtl::TClassBuilder<TLangKitEngine>& c) {
  c.Property("DesignLangISOCode", &TLangKitEngine::DesignLangISOCode,
             &TLangKitEngine::SetDesignLangISOCode);
  // This name is bound to the picture pair of methods, not to SetDesignLangFlag, which takes the
  // bytes of a picture file.
  c.Property("DesignLangFlag", &TLangKitEngine::DesignLangFlagPicture,
             &TLangKitEngine::SetDesignLangFlagPicture);
  c.Property("DesignLanguageName", &TLangKitEngine::DesignLanguageName,
             &TLangKitEngine::SetDesignLanguageName);
  c.Property("DefaultLanguage", &TLangKitEngine::DefaultLanguage,
             &TLangKitEngine::SetDefaultLanguage);
  c.Property("LangSubdirectory", &TLangKitEngine::LangSubdirectory,
             &TLangKitEngine::SetLangSubdirectory);
  c.Property("LangFileExtension", &TLangKitEngine::LangFileExtension,
             &TLangKitEngine::SetLangFileExtension);
  c.Property("LangFileSignature", &TLangKitEngine::LangFileSignature,
             &TLangKitEngine::SetLangFileSignature);
  c.Property("LangCreatorVisible", &TLangKitEngine::LangCreatorVisible,
             &TLangKitEngine::SetLangCreatorVisible)
      .Default(true);
  c.Property("LangEditorVisible", &TLangKitEngine::LangEditorVisible,
             &TLangKitEngine::SetLangEditorVisible)
      .Default(true);
  c.Property("TranslateLangKit", &TLangKitEngine::TranslateLangKit,
             &TLangKitEngine::SetTranslateLangKit)
      .Default(false);
  c.Property("LangMenuFlags", &TLangKitEngine::LangMenuFlags, &TLangKitEngine::SetLangMenuFlags)
      .Default(true);
  c.Property("LanguageMenu", &TLangKitEngine::LanguageMenu, &TLangKitEngine::SetLanguageMenu);
}

TLangKitEngine::TLangKitEngine(rtl::TComponent* owner)
    : TLangKitCore(owner),
      FFlagsList(std::make_unique<gfx::TImageList>(nullptr)),
      fDesignLangFlagPicture(std::make_unique<gfx::TPicture>()) {
  // A change made directly on the picture that DesignLangFlagPicture hands out reaches the core
  // through this handler.
  fDesignLangFlagPicture->OnChange = [this](gfx::TPicture*) { DesignFlagPictureChanged(); };
  // The core built its list before this part existed; show it now (or at
  // Loaded, when the list is read then).
  if (Ready() && !AwaitsLoaded()) RefreshLangControls();
}

TLangKitEngine::~TLangKitEngine() {
  if (TLangKitCPC::DefaultEngine() == this) TLangKitCPC::SetDefaultEngine(nullptr);
  // The menu points at FFlagsList for its pictures, so it must let go of the list before the
  // members are destroyed.
  EmptyLanguageMenu();
}

void TLangKitEngine::SetDesignLangFlag(const QByteArray& picture) {
  // Unreadable bytes normalise to an empty array, which is then passed on as the flag;
  // LoadDesignLangFlag keeps the old flag in that case.
  TLangKitCore::SetDesignLangFlag(NormalizeFlagPicture(picture));
}

bool TLangKitEngine::LoadDesignLangFlag(const String& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // At most 1,048,576 bytes are read, which bounds the memory used for a wrongly chosen file.
  QByteArray bytes = NormalizeFlagPicture(f.read(1 << 20));
  if (bytes.isEmpty()) return false;
  TLangKitCore::SetDesignLangFlag(bytes);
  return true;
}

gfx::TPicture* TLangKitEngine::DesignLangFlagPicture() const {
  return fDesignLangFlagPicture.get();
}

void TLangKitEngine::SetDesignLangFlagPicture(gfx::TPicture* picture) {
  fDesignLangFlagPicture->Assign(picture);
  DesignFlagPictureChanged();
}

void TLangKitEngine::DesignFlagPictureChanged() {
  gfx::TGraphic* g = fDesignLangFlagPicture->Graphic();
  // An empty picture means no flag, so the core's flag is cleared rather than kept.
  if (g == nullptr || g->Empty()) {
    TLangKitCore::SetDesignLangFlag(QByteArray());
    return;
  }
  QImage img;
  g->ToImage(img);
  TLangKitCore::SetDesignLangFlag(img.isNull() ? QByteArray()
                                               : ToBitmapFile(NormalizeFlagImage(img)));
}

int TLangKitEngine::FlagsCount() const { return FFlagsList->Count(); }

QImage TLangKitEngine::FlagsImage(int index) const {
  gfx::TBitmap flag;
  return FFlagsList->GetBitmap(index, flag) ? flag.Image() : QImage();
}

bool TLangKitEngine::RefreshLangControls() {
  if (!TLangKitCore::RefreshLangControls()) return false;
  if (!FFlagsList) return true;
  FFlagsList->Clear();
  TFlagsList& flags = Data().Flags;
  for (int i = 0; i < flags.Count(); ++i) {
    // Every pass must add one picture, even for a missing flag. Skipping one would shift all later
    // flags against the menu entries.
    QImage img;
    if (flags.Present(i) && LoadFlagPicture(flags.GetFlagStream(i), img)) {
      if (img.width() != FlagSize || img.height() != FlagSize) img = NormalizeFlagImage(img);
      img = MaskedWithWhite(img);
    } else {
      img = WhiteSquare();
    }
    gfx::TBitmap flag;
    flag.FromImage(img);
    FFlagsList->Add(flag);
  }
  if (fLanguageMenu) FillLanguageMenu();
  RefreshAllLangControls();
  return true;
}

void TLangKitEngine::SetLanguageMenu(ui::TMenuItem* value) {
  if (value == fLanguageMenu) return;
  if (fLanguageMenu) {
    // The old menu keeps its sub-items but must drop its pointer to this engine's picture list.
    fLanguageMenu->SetSubMenuImages(nullptr);
    fLanguageMenu->RemoveFreeNotification(this);
  }
  fLanguageMenu = value;
  if (fLanguageMenu) {
    // Asks to be told when the menu item is destroyed; Notification then clears the pointer.
    fLanguageMenu->FreeNotification(this);
    FillLanguageMenu();
  }
}

void TLangKitEngine::SetLangMenuFlags(bool value) {
  if (value == fLangMenuFlags) return;
  fLangMenuFlags = value;
  if (fLanguageMenu) FillLanguageMenu();
}

// Needs fLanguageMenu to be set; the callers test it. With five languages and three sub-items, the
// three are reused and two are made.
void TLangKitEngine::FillLanguageMenu() {
  const QStringList& langs = Data().LangMenu;
  for (int i = 0; i < langs.size(); ++i) {
    ui::TMenuItem* item;
    if (i < fLanguageMenu->Count()) {
      item = fLanguageMenu->Items(i);
    } else {
      item = new ui::TMenuItem(fLanguageMenu);  // freed with the menu item
      fLanguageMenu->Add(item);
    }
    item->SetCaption(langs[i]);
    item->SetAutoCheck(true);
    item->SetRadioItem(true);
    item->SetChecked(langs[i] == CurrentLanguage());
    item->SetImageIndex(fLangMenuFlags ? i : -1);
    item->SetOnClick([this](rtl::TObject* sender) { LanguageMenuClick(sender); });
  }
  // Surplus entries are freed from the end, and the loop relies on each deletion lowering Count.
  while (fLanguageMenu->Count() > langs.size())
    delete fLanguageMenu->Items(fLanguageMenu->Count() - 1);
  fLanguageMenu->SetSubMenuImages(FFlagsList.get());
}

// Unlike replacing the menu through SetLanguageMenu, this also frees the sub-items, whose click
// handlers call this engine.
void TLangKitEngine::EmptyLanguageMenu() {
  if (!fLanguageMenu) return;
  fLanguageMenu->RemoveFreeNotification(this);
  fLanguageMenu->SetSubMenuImages(nullptr);
  while (fLanguageMenu->Count() > 0) delete fLanguageMenu->Items(fLanguageMenu->Count() - 1);
  fLanguageMenu = nullptr;
}

void TLangKitEngine::LanguageMenuClick(rtl::TObject* sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  if (!item) return;
  // The caption can carry a hotkey mark, which has to go before it is compared with a language
  // name.
  const String language = ui::StripHotkey(item->Caption());
  if (language != CurrentLanguage()) Translate(language);
}

void TLangKitEngine::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TLangKitCore::Notification(component, operation);
  if (operation == rtl::opRemove && component == fLanguageMenu) fLanguageMenu = nullptr;
}

void TLangKitEngine::ShowLanguageIn(TLangKitComponent* control, int languageIndex) {
  if (auto* link = dynamic_cast<TLangControlLink*>(control))
    link->ShowLanguage(this, languageIndex);
}

void TLangKitEngine::RefreshAllLangControls() {
  const QStringList& langs = Data().Languages;
  int current = -1;
  // The comparison ignores case, and current stays -1 when the list does not hold the current
  // language.
  for (int i = 0; i < langs.size() && current < 0; ++i)
    if (rtl::AnsiSameText(langs[i], CurrentLanguage())) current = i;
  TSpans& spans = Data().SpanClients;
  // The loop runs over a copy, so a change to SpanClients while a control is being updated cannot
  // shift its indexes.
  std::vector<TLangKitComponent*> snapshot;
  snapshot.reserve(size_t(spans.Count()));
  for (int i = 0; i < spans.Count(); ++i) snapshot.push_back(spans.Component(i));
  // Components that are no language control are passed over, and so are controls still loading.
  for (TLangKitComponent* c : snapshot) {
    auto* link = dynamic_cast<TLangControlLink*>(c);
    if (link != nullptr && !link->ControlLoading()) ShowLanguageIn(c, current);
  }
}

void TLangKitEngine::WriteBuiltInPicture(QByteArray& picture, int kind) const {
  // Kinds 0 and 1 are the two pictures packed above; any other kind is left to the core.
  if (kind != 0 && kind != 1) {
    TLangKitCore::WriteBuiltInPicture(picture, kind);
    return;
  }
  rtl::TMemoryStream stream;
  DecodePackedImage(stream, QLatin1String(kind == 0 ? kAddPicture : kEditPicture));
  picture = stream.Data();
}

}  // namespace localisation
