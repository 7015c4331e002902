/*
 * Holds one picture for a report object, fills it from a file, a data field or a given stream, and
 * draws it scaled, centred or clipped. GetData picks the source; LoadPictureFromStream tells the
 * format from the first bytes, builds the matching graphic and hands it to FPicture. A new picture
 * leads to PictureChanged, which refits an auto-sized object and sets FPictureChanged. Diff later
 * reads that flag to store the picture in the report's cache and writes the resulting number, so
 * loading has to come before Diff.
 */
#include "report/model/pictureview.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "report/model/dataset.h"
#include "report/model/drawutils.h"
#include "report/model/frames.h"
#include "report/model/picturecache.h"
#include "report/model/resources.h"
#include "report/model/valueranges.h"

namespace rpt {

RTL_CLASS_INFO(TrptPictureView, TrptView)
void TrptPictureView::DescribeClass(rtl::TClassBuilder<TrptPictureView>& c) {
  using C = TrptPictureView;
  // The defaults repeat the initial values the class gives its own fields (Stretched and
  // KeepAspectRatio true, TransparentColor white, the other flags false), so a change in one place
  // needs the same change in the other.
  c.Property("Cursor", &C::Cursor, &C::SetCursor).Default(0);
  c.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
  c.Property("Center", &C::Center, &C::SetCenter).Default(false);
  c.Property("DataField", &C::DataField, &C::SetDataField);
  c.Property("DataSet", &C::DataSet, &C::SetDataSet);
  c.Property("DataSetName", &C::DataSetName, &C::SetDataSetName);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("FillType", &C::FillType, &C::SetFillType).Default(ftBrush);
  c.Property("Fill", &C::Fill, &C::SetFill);
  c.Property("FileLink", &C::FileLink, &C::SetFileLink);
  // Storing depends on FIsImageIndexStored, which starts false, while Picture depends on
  // FIsPictureStored, which starts true.
  c.Property("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Stored(&C::IsImageIndexStored);
  c.Property("KeepAspectRatio", &C::KeepAspectRatio, &C::SetKeepAspectRatio).Default(true);
  c.Property("Picture", &C::Picture, &C::SetPicture).Stored(&C::IsPictureStored);
  c.Property("Stretched", &C::Stretched, &C::SetStretched).Default(true);
  c.Property("TagStr", &C::TagStr, &C::SetTagStr);
  c.Property("URL", &C::URL, &C::SetURL).Stored(false);
  c.Property("HightQuality", &C::HightQuality, &C::SetHightQuality).Default(false);
  c.Property("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
  c.Property("TransparentColor", &C::TransparentColor, &C::SetTransparentColor)
      .Default(gfx::clWhite);
}

namespace {

using rtl::RoundInt;

// Reads `n` bytes at the current position and goes back; false when fewer
// remain.
bool Peek(rtl::TStream& s, void* buffer, rtl::Int64 n) {
  // At position 4 of a 10-byte stream a request for 8 bytes fails, as only 6 remain, and the
  // position is unchanged. Recognise relies on this: its tests, and the loader after them, all
  // start at the same byte.
  const rtl::Int64 at = s.Position();
  if (s.Size() - at < n) return false;
  const rtl::Int64 got = s.Read(buffer, n);
  s.SetPosition(at);
  return got == n;
}

// Built from single bytes, lowest first, so neither the machine's byte order nor alignment
// matters: 0x42 followed by 0x4D gives 0x4D42.
std::uint16_t Word16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t Word32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// An icon read into a bitmap: Qt's reader for the icon format; a stream it
// cannot read raises like the other pictures' loaders.
class TIconReader {
 public:
  static std::unique_ptr<gfx::TGraphic> Load(rtl::TStream& s) {
    const QByteArray bytes = s.ReadAll();
    QImage image;
    if (!image.loadFromData(bytes, "ICO") || image.isNull())
      throw rtl::EInvalidOperation(QStringLiteral("Invalid icon"));
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->FromImage(image);
    return bitmap;
  }
};

enum class TPictureKind { None, Bitmap, Jpeg, Png, Metafile, Icon };

// The first matching test wins. Each one asks Peek for a minimum length, so a stream too short for
// one format fails that test and still gets the later, shorter ones.
TPictureKind Recognise(rtl::TStream& s) {
  unsigned char head[108];
  if (Peek(s, head, 14) && Word16(head) == 0x4D42) return TPictureKind::Bitmap;
  if (Peek(s, head, 2) && head[0] == 0xFF && head[1] == 0xD8) return TPictureKind::Jpeg;
  static const unsigned char png[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (Peek(s, head, 8) && std::memcmp(head, png, 8) == 0) return TPictureKind::Png;
  if (Peek(s, head, 22) && Word32(head) == 0x9AC6CDD7) return TPictureKind::Metafile;
  if (Peek(s, head, 108) && Word32(head + 40) == 0x464D4520) return TPictureKind::Metafile;
  // The loosest test stands last: it accepts six bytes whose second 16-bit word is 0 or 1,
  // whatever the others hold, and could claim data that an earlier test knows by a signature.
  // Bytes that pass it without being an icon make TIconReader raise.
  if (Peek(s, head, 6) && Word16(head + 2) < 2) return TPictureKind::Icon;
  return TPictureKind::None;
}

}  // namespace

TrptPictureView::TrptPictureView(rtl::TComponent* owner)
    : TrptView(owner), FPicture(std::make_unique<gfx::TPicture>()) {
  FComponentStyle.Exclude(csDefaultDiff);
  FPicture->OnChange = [this](gfx::TPicture*) { PictureChanged(); };
}

// The callback holds a plain pointer to this view, so it is detached before the members, FPicture
// among them, are destroyed.
TrptPictureView::~TrptPictureView() { FPicture->OnChange = nullptr; }

String TrptPictureView::GetDescription() const { return rptGetResources()->Get("obPicture"); }

void TrptPictureView::PictureChanged() {
  // Passes the value the property already has, just for the side effect: an auto-sized object
  // takes the new picture's size.
  SetAutoSize(FAutoSize);
  FPictureChanged = true;
}

bool TrptPictureView::HasPicture() const {
  return FPicture->Graphic() && !FPicture->Graphic()->Empty();
}

void TrptPictureView::SetPicture(gfx::TPicture* value) {
  FPicture->Assign(value);
  // Needed whether or not Assign has notified through OnChange; a second run only repeats the same
  // size and flag.
  PictureChanged();
}

// Switching the property off, or having no picture, leaves the present size alone.
void TrptPictureView::SetAutoSize(bool value) {
  FAutoSize = value;
  if (FAutoSize && HasPicture()) {
    // Set directly: the writers' restrictions and anchors do not apply. A
    // picture larger than an object may be (a metafile may say any size)
    // gives the largest object, which a saved template still holds.
    TrptView::SetWidth(std::min<Extended>(FPicture->Width(), rptMaxLengthPx));
    TrptView::SetHeight(std::min<Extended>(FPicture->Height(), rptMaxLengthPx));
  }
}

rtl::Integer TrptPictureView::LoadPictureFromStream(rtl::TStream& s, bool resetStreamPos) {
  const rtl::Int64 start = resetStreamPos ? 0 : s.Position();
  s.SetPosition(start);
  // With no bytes after the start, the current graphic stays as it is.
  if (s.Size() - start <= 0) return rptPictureUnknown;
  // A graphic-field header: count 1, type 0x0100 and the size of the rest.
  unsigned char header[8];
  // In a stream of 1008 bytes read from 0, the header's last field must be 1000 for the header to
  // be skipped. Otherwise the position is still `start`, and these bytes are taken as the picture
  // itself.
  if (Peek(s, header, 8) && Word16(header) == 1 && Word16(header + 2) == 0x0100 &&
      rtl::Int64(Word32(header + 4)) == s.Size() - 8)
    s.SetPosition(start + 8);

  // Built apart from FPicture and handed over only after loading, so the view does not receive a
  // half-read picture.
  std::unique_ptr<gfx::TGraphic> graphic;
  bool loaded = false;
  try {
    switch (Recognise(s)) {
      case TPictureKind::Bitmap:
        graphic = std::make_unique<gfx::TBitmap>();
        break;
      case TPictureKind::Jpeg:
        graphic = std::make_unique<gfx::TJPEGImage>();
        break;
      case TPictureKind::Png:
        graphic = std::make_unique<gfx::TPngImage>();
        break;
      case TPictureKind::Metafile:
        graphic = std::make_unique<gfx::TMetafile>();
        break;
      case TPictureKind::Icon:
        graphic = TIconReader::Load(s);
        // TIconReader has already read the stream and returned a finished bitmap, so the common
        // LoadFromStream below must not run on it.
        loaded = true;
        break;
      case TPictureKind::None:
        break;
    }
    if (graphic && !loaded) graphic->LoadFromStream(s);
  } catch (const rtl::Exception&) {
    // A failed load clears the view too, or the picture of an earlier record would pass for the
    // current one. The caller still gets the error.
    FPicture->SetGraphic(nullptr);
    throw;
  }
  if (!graphic) {
    FPicture->SetGraphic(nullptr);
    return rptPictureUnknown;
  }
  const bool png = dynamic_cast<gfx::TPngImage*>(graphic.get()) != nullptr;
  // Ownership stays with the local pointer, which frees the graphic on return.
  FPicture->SetGraphic(graphic.get());
  if (png) PictureChanged();
  return rptPictureLoaded;
}

void TrptPictureView::GetData() {
  TrptView::GetData();
  // The file link takes precedence: once it is set, the data field is not read, even if the file
  // is missing, and a missing file clears the picture.
  if (!FFileLink.isEmpty()) {
    const String name = ExpandBrackets(FFileLink);
    if (QFile::exists(name)) {
      // The file a template or its script names is read as the script's
      // own reads are: a template from elsewhere asks first.
      if (const TrptReportBase* report = Report()) report->CheckFileRead(name);
      rtl::TFileStream file(name, rtl::fmOpenRead | rtl::fmShareDenyWrite);
      LoadPictureFromStream(file, true);
    } else {
      FPicture->SetGraphic(nullptr);
    }
  } else if (IsDataField() && DataSet()->IsBlobField(DataField())) {
    rtl::TMemoryStream blob;
    DataSet()->AssignBlobTo(DataField(), &blob);
    LoadPictureFromStream(blob, true);
  }
}

void TrptPictureView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                           Extended offsetY) {
  // Comes before the null test, so it runs without a canvas as well.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;
  if (!DrawAsMask()) DrawBackground();
  if (HasPicture()) {
    const gfx::TGraphic& g = *FPicture->Graphic();
    const int pw = g.Width(), ph = g.Height();
    gfx::TRect r{FX, FY, FX1, FY1};
    // clNone as the colour switches transparency off even when FTransparent is set.
    const bool useTransparent = FTransparent && FTransparentColor != gfx::clNone;
    const gfx::TColor key = useTransparent ? FTransparentColor : gfx::clNone;
    if (FStretched) {
      if (FKeepAspectRatio) {
        // The smaller factor decides, so the picture fits both ways. A 200 by 100 picture in a 100
        // by 100 area has kx 0.5 and ky 1, so its height becomes 50. A zero width or height gives
        // factor 0 instead of a division by zero.
        const Extended kx = pw ? Extended(FDX) / pw : 0;
        const Extended ky = ph ? Extended(FDY) / ph : 0;
        if (kx < ky)
          r.Bottom = r.Top + RoundInt(ph * kx);
        else
          r.Right = r.Left + RoundInt(pw * ky);
        if (FCenter) {
          // In that example dy is (100 - 50) / 2 = 25. Centring matters here only with the aspect
          // ratio kept, since a plain stretch fills the whole area.
          const int dx = (FDX - (r.Right - r.Left)) / 2, dy = (FDY - (r.Bottom - r.Top)) / 2;
          r = gfx::TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        }
      }
      rptDrawGraphic(*canvas, r, g, key, useTransparent, FHightQuality, FIsPrinting);
    } else {
      // An unstretched picture may be larger than the object, so it is clipped to the object's
      // rectangle. RestoreDC removes the clip again before the frame and the design corners are
      // drawn.
      const int saved = canvas->SaveDC();
      canvas->IntersectClipRect(gfx::TRect{FX, FY, FX1, FY1});
      const int w = RoundInt(scaleX * pw), h = RoundInt(scaleY * ph);
      int x = FX, y = FY;
      if (FCenter) {
        // The shift may be negative: a picture 160 wide in an area of 100 moves 30 to the left and
        // loses the same amount on both sides.
        x += (FDX - w) / 2;
        y += (FDY - h) / 2;
      }
      rptDrawGraphic(*canvas, gfx::TRect{x, y, x + w, y + h}, g, key, useTransparent, FHightQuality,
                     FIsPrinting);
      canvas->RestoreDC(saved);
    }
  } else if (IsDesigning()) {
    gfx::TImageList* images = rptGetResources()->ObjectImages();
    if (images && images->Count() > 3) images->Draw(canvas, FX + 1, FY + 2, 3);
  }
  DrawFrame();
  DrawDesignCorners();
}

String TrptPictureView::Diff(TrptComponent* component) {
  // Must run before the attributes are written, because AddPicture sets FImageIndex, to 0 when
  // there is no picture. With the flag cleared, later calls repeat the same number and store no
  // second copy until the picture changes.
  if (FPictureChanged) {
    if (TrptReportBase* report = Report())
      if (TrptPictureCache* cache = report->PreparedPicturesCache()) cache->AddPicture(this);
    FPictureChanged = false;
  }
  String s = TrptView::Diff(component);
  s += QStringLiteral(" ImageIndex=\"%1\"").arg(FImageIndex);
  if (FTransparent) s += QStringLiteral(" Transparent=\"1\"");
  if (FTransparentColor != gfx::clWhite)
    s += QStringLiteral(" TransparentColor=\"%1\"").arg(rtl::Int64(FTransparentColor));
  return s;
}

// Without a graphic the cast yields null, so the answer is false, as it is for bitmaps and other
// graphics that are not metafiles.
bool TrptPictureView::IsEMFExportable() {
  return TrptView::IsEMFExportable() && dynamic_cast<gfx::TMetafile*>(FPicture->Graphic());
}

}  // namespace rpt
