/*
 * Moves text and pictures between the program and the desktop's clipboard through Qt's QClipboard.
 * Nothing is cached: each call looks the clipboard up again, and without a GUI application object
 * reads give empty results and writes do nothing. A graphic goes out as an image, with a
 * metafile's records beside it when it is one. Reading goes the other way round, records first and
 * image second, so a metafile copied here comes back as a metafile.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"

namespace ui {

const char* const kMetafileMimeType = "image/x-emf";

namespace {

// QGuiApplication::clipboard() needs a GUI application object; the cast gives null both when no
// application object exists and when it is a console-only one.
QClipboard* System() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

const QMimeData* Data() {
  QClipboard* clipboard = System();
  return clipboard ? clipboard->mimeData() : nullptr;
}

// The metafile records the clipboard holds, under either media type.
QByteArray MetafileBytes(const QMimeData* data) {
  if (!data) return {};
  // The first type present decides, even if its data is empty; the second is then not looked at.
  for (const char* type : {kMetafileMimeType, "image/emf"}) {
    const QString name = QString::fromLatin1(type);
    if (data->hasFormat(name)) return data->data(name);
  }
  return {};
}

std::unique_ptr<gfx::TMetafile> ReadMetafile(const QMimeData* data) {
  const QByteArray bytes = MetafileBytes(data);
  if (bytes.isEmpty()) return nullptr;
  auto metafile = std::make_unique<gfx::TMetafile>();
  try {
    metafile->SetData(bytes);
  } catch (const rtl::Exception&) {
    return nullptr;  // records that do not read as a metafile are no picture
  }
  return metafile;
}

}  // namespace

String TClipboard::AsText() const {
  QClipboard* clipboard = System();
  return clipboard ? clipboard->text() : String();
}

void TClipboard::SetAsText(const String& value) {
  if (QClipboard* clipboard = System()) clipboard->setText(value);
}

bool TClipboard::HasText() const {
  const QMimeData* data = Data();
  return data && data->hasText();
}

bool TClipboard::HasFormat(unsigned format) const {
  const QMimeData* data = Data();
  if (!data) return false;
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
      return data->hasText();
    case CF_BITMAP:
      return data->hasImage();
    case CF_METAFILEPICT:
    case CF_ENHMETAFILE:
      return !MetafileBytes(data).isEmpty();
    case CF_PICTURE:
      return data->hasImage() || !MetafileBytes(data).isEmpty();
    default:
      return false;
  }
}

void TClipboard::Assign(const gfx::TGraphic& graphic) {
  QClipboard* clipboard = System();
  if (!clipboard) return;
  if (graphic.Empty()) {
    clipboard->clear();
    return;
  }
  auto data = std::make_unique<QMimeData>();
  if (auto* metafile = dynamic_cast<const gfx::TMetafile*>(&graphic))
    data->setData(QString::fromLatin1(kMetafileMimeType), metafile->Data());
  QImage image;
  graphic.ToImage(image);
  // A null image is left out, as hasImage() would otherwise announce a picture that cannot be
  // read.
  if (!image.isNull()) data->setImageData(image);
  // The clipboard takes ownership of the data object, hence release().
  clipboard->setMimeData(data.release());
}

void TClipboard::Assign(const gfx::TPicture& picture) {
  if (picture.Graphic())
    Assign(*picture.Graphic());
  else
    Clear();
}

std::unique_ptr<gfx::TGraphic> TClipboard::GetGraphic() const {
  const QMimeData* data = Data();
  if (!data) return nullptr;
  // This must come before the image: Assign offers a metafile in both forms, and taking the image
  // first would turn it into a bitmap.
  if (auto metafile = ReadMetafile(data)) return metafile;
  if (!data->hasImage()) return nullptr;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return nullptr;
  auto bitmap = std::make_unique<gfx::TBitmap>();
  bitmap->FromImage(image);
  return bitmap;
}

bool TClipboard::AssignTo(gfx::TPicture& picture) const {
  std::unique_ptr<gfx::TGraphic> graphic = GetGraphic();
  if (!graphic) return false;
  picture.SetGraphic(graphic.get());
  return true;
}

void TClipboard::Clear() {
  if (QClipboard* clipboard = System()) clipboard->clear();
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

}  // namespace ui
