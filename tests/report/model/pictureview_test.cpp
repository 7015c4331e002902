// Pictures: recognition of streams by their first bytes (with and without
// a graphic-field header), placement stretched, kept in proportion,
// centred or clipped at zoom 1 and 2, transparency, automatic size, pictures
// from files and blob fields, subreport placeholders, and templates with
// pictures written, read and written again byte for byte.
#include "report/model/pictureview.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/model/frames.h"
#include "report/model/registration.h"
#include "report/model/subreport.h"
#include "report/model/valueranges.h"
#include "viewtesting.h"

using namespace rpt;
using gfx::TColor;
using rtl::String;

namespace {

constexpr TColor kPaper = gfx::clWhite;
// Blue sits in the high byte of a TColor and red in the low one, the reverse of qRgb().
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kRed = 0x0000FF;

// Encodes with Qt, so the bytes put before the view do not come from the library's own savers.
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// 200 x 100: blue, with a red left half.
QImage Sample(int w = 200, int h = 100) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  // The division rounds down: at the default width columns 0 to 99 turn red and 100 to 199 stay
  // blue.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  return image;
}

class PictureTest : public rpttest::ViewTestBase {
 protected:
  TrptPictureView* NewPicture(const QByteArray& bytes) {
    // The view is created on Report, which is how it gets into the templates saved from Report;
    // the tests do not delete it.
    auto* view = new TrptPictureView(&Report);
    rtl::TMemoryStream s;
    s.WriteBytes(bytes);
    // An EXPECT and not an ASSERT, because a failing ASSERT returns without a value and would not
    // compile in this function.
    EXPECT_EQ(view->LoadPictureFromStream(s, true), rptPictureLoaded);
    return view;
  }
  // The bounding box of the pixels that are not paper.
  gfx::TRect Inked() {
    // The edges start out reversed, so the first inked pixel sets all four. On blank paper they
    // stay that way, with Right below Left.
    gfx::TRect r{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < Bmp.Height(); ++y)
      for (int x = 0; x < Bmp.Width(); ++x)
        if (Px(x, y) != kPaper) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          // Right and Bottom lie one past the last inked pixel: if that is column 109, Right is
          // 110.
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }

  rpttest::TTestReport Report{nullptr};
};

TEST_F(PictureTest, StreamsAreRecognisedByTheirFirstBytes) {
  const QByteArray png = Encoded(Sample(), "PNG");
  QByteArray headed;
  {
    // The header is 8 bytes long: four fixed ones, then the picture's size as a 32-bit number.
    const quint32 size = quint32(png.size());
    headed.append("\x01\x00\x00\x01", 4);
    headed.append(reinterpret_cast<const char*>(&size), 4);
    headed.append(png);
  }
  QByteArray badHeader = QByteArray("\x01\x00\x00\x01\x05\x00\x00\x00", 8) + png;
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Class;  // nullptr: not recognised
  } cases[] = {
      {"bitmap", Encoded(Sample(), "BMP"), "TBitmap"},
      {"JPEG", Encoded(Sample(), "JPG"), "TJPEGImage"},
      {"PNG", png, "TPngImage"},
      {"PNG behind a graphic-field header", headed, "TPngImage"},
      {"text", QByteArray("just some text, long enough to be no icon"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new view for each case, so a picture from the case before cannot satisfy the checks.
    TrptPictureView view(nullptr);
    rtl::TMemoryStream s;
    s.WriteBytes(c.Bytes);
    const rtl::Integer answer = view.LoadPictureFromStream(s, true);
    if (!c.Class) {
      // Unknown data is reported by the return value, without an exception, and leaves the view
      // empty.
      EXPECT_EQ(answer, rptPictureUnknown);
      EXPECT_EQ(view.Picture()->Graphic(), nullptr);
      continue;
    }
    EXPECT_EQ(answer, rptPictureLoaded);
    ASSERT_NE(view.Picture()->Graphic(), nullptr);
    EXPECT_EQ(view.Picture()->Graphic()->ClassName(), QString::fromLatin1(c.Class));
    EXPECT_EQ(view.Picture()->Width(), 200);
    EXPECT_TRUE(view.FPictureChanged);
  }
  // A header whose size does not match is read as part of the picture: the
  // bytes from the start are no known picture.
  TrptPictureView view(nullptr);
  rtl::TMemoryStream s;
  s.WriteBytes(badHeader);
  EXPECT_EQ(view.LoadPictureFromStream(s, true), rptPictureUnknown);
  // Six zero bytes look like an icon directory, and fail as one.
  rtl::TMemoryStream zeros;
  zeros.WriteBytes(QByteArray(6, '\0'));
  EXPECT_THROW(view.LoadPictureFromStream(zeros, true), rtl::Exception);
  EXPECT_EQ(view.Picture()->Graphic(), nullptr);
  // From the current position.
  rtl::TMemoryStream offset;
  offset.WriteBytes(QByteArray("xyz") + png);
  // With false the three leading bytes are skipped, because reading begins at 3.
  offset.SetPosition(3);
  EXPECT_EQ(view.LoadPictureFromStream(offset, false), rptPictureLoaded);
  rtl::TMemoryStream empty;
  EXPECT_EQ(view.LoadPictureFromStream(empty, true), rptPictureUnknown);
}

TEST_F(PictureTest, KeptInProportionAndCentred) {
  TrptPictureView* view = NewPicture(Encoded(Sample(), "PNG"));
  // The 200 x 100 picture is halved to 100 x 50 to fit. It covers 10 to 60 in height, and centring
  // adds half of the 50 left over, giving 35 to 85.
  view->SetBounds(10, 10, 100, 100);
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    // Each drawing needs fresh paper, or Inked() would take in the picture drawn before.
    Paper(130 * zoom, 130 * zoom);
    // Has to be set back, because the round at zoom 1 ends with centring switched on.
    view->SetCenter(false);
    view->Draw(Bmp.Canvas(), zoom, zoom, 0, 0);
    EXPECT_EQ(Inked().Left, 10 * zoom);
    EXPECT_EQ(Inked().Top, 10 * zoom);
    EXPECT_EQ(Inked().Right, 110 * zoom);
    EXPECT_EQ(Inked().Bottom, 60 * zoom);
    Paper(130 * zoom, 130 * zoom);
    view->SetCenter(true);
    view->Draw(Bmp.Canvas(), zoom, zoom, 0, 0);
    SavePicture(Bmp, QStringLiteral("picture_centred_zoom%1").arg(zoom));
    EXPECT_EQ(Inked().Top, 35 * zoom) << "moved down by 25";
    EXPECT_EQ(Inked().Bottom, 85 * zoom);
    // Scaled down, red covers 10 to 60 across and blue 60 to 110, so 30 and 90 lie well inside the
    // halves.
    EXPECT_EQ(Px(30 * zoom, 60 * zoom), kRed);
    EXPECT_EQ(Px(90 * zoom, 60 * zoom), kBlue);
  }
}

TEST_F(PictureTest, StretchedOrClipped) {
  TrptPictureView* view = NewPicture(Encoded(Sample(), "BMP"));
  view->SetBounds(10, 10, 100, 100);
  view->SetKeepAspectRatio(false);
  Paper(130, 130);
  view->Draw(Bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(Inked().Bottom, 110) << "stretched to the whole object";
  view->SetStretched(false);
  // The object is made higher than the picture, so the bottom edge at 110 must come from the
  // picture's 100 pixels and not from clipping at 140.
  view->SetBounds(10, 10, 100, 130);
  Paper(130, 150);
  view->Draw(Bmp.Canvas(), 1, 1, 0, 0);
  SavePicture(Bmp, QStringLiteral("picture_clipped"));
  EXPECT_EQ(Inked().Right, 110) << "clipped at the object's right edge";
  EXPECT_EQ(Inked().Bottom, 110) << "the picture's own 100 pixels of height";
  // Column 105 shows the picture's column 95, still left of 100. Had the picture been squeezed to
  // the object's width, this point would be blue.
  EXPECT_EQ(Px(105, 50), kRed) << "the picture's own size: still its red half";
}

TEST_F(PictureTest, TransparentColourLeavesTheBackground) {
  TrptPictureView* view = NewPicture(Encoded(Sample(), "BMP"));
  // The bounds equal the picture's size, so no scaling mixes colours at the edge between red and
  // blue.
  view->SetBounds(0, 0, 200, 100);
  view->SetTransparent(true);
  view->SetTransparentColor(kRed);
  Paper(200, 100);
  view->Draw(Bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(Px(50, 50), kPaper);
  EXPECT_EQ(Px(150, 50), kBlue);
}

TEST_F(PictureTest, AutoSizeAndFileLink) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("p.png"));
  ASSERT_TRUE(Sample(40, 30).save(file));
  auto* view = new TrptPictureView(&Report);
  view->SetAutoSize(true);
  view->SetFileLink(file);
  // GetData() reads the linked file, and automatic size then takes over the 40 x 30 of the
  // picture.
  view->GetData();
  EXPECT_EQ(view->Width(), 40);
  EXPECT_EQ(view->Height(), 30);
  view->SetFileLink(dir.filePath(QStringLiteral("missing.png")));
  // A missing file raises no error, and the picture loaded before does not stay on show.
  view->GetData();
  EXPECT_EQ(view->Picture()->Graphic(), nullptr);

  // A metafile may say any size: the object grows no larger than a
  // template may hold, so the template saved with it loads again.
  gfx::TMetafile huge;
  huge.SetWidth(131068);
  huge.SetHeight(40000);
  {
    // The inner block ends the canvas's life, so the drawing is complete before the metafile is
    // handed on.
    gfx::TMetafileCanvas canvas(&huge);
    canvas.FillRect(gfx::Rect(0, 0, 10, 10));
  }
  view->SetName(QStringLiteral("Picture1"));
  // The size follows a picture that is set directly too, without a call to GetData().
  view->Picture()->SetGraphic(&huge);
  EXPECT_EQ(view->Width(), rptMaxLengthPx);
  EXPECT_EQ(view->Height(), rptMaxLengthPx);
  // Takes off the link to the missing file, so the saved template does not carry it.
  view->SetFileLink(String());
  auto loaded = LoadTemplate(SaveTemplate(&Report));
  EXPECT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text().toStdString();
  ASSERT_NE(loaded->FindObject(QStringLiteral("Picture1")), nullptr);
  EXPECT_EQ(loaded->FindObject(QStringLiteral("Picture1"))->Width(), rptMaxLengthPx);
}

TEST_F(PictureTest, TemplatesLoadAndSaveByteForByte) {
  TrptPictureView* view = NewPicture(Encoded(Sample(20, 10), "PNG"));
  view->SetName(QStringLiteral("Picture1"));
  view->SetBounds(1, 2, 30, 40);
  view->SetCenter(true);
  view->SetTransparentColor(kBlue);
  auto* sub = new TrptSubreport(&Report);
  sub->SetName(QStringLiteral("Sub1"));
  sub->SetPrintOnParent(true);
  const QByteArray first = SaveTemplate(&Report);
  // Needed beside the comparison below, which would also hold if both saves left the picture out.
  EXPECT_TRUE(first.contains("Picture.PropData=")) << first.left(600).toStdString();
  auto loaded = LoadTemplate(first);
  EXPECT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text().toStdString();
  // A property that is lost or changed on loading would show up as a difference in the second
  // save.
  EXPECT_EQ(SaveTemplate(loaded.get()), first);
  auto* back = dynamic_cast<TrptPictureView*>(loaded->FindObject(QStringLiteral("Picture1")));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Picture()->Width(), 20);
  EXPECT_EQ(back->TransparentColor(), kBlue);
}

// A picture's stored block that cannot be read is listed naming the object,
// and the objects after it load whole.
TEST_F(PictureTest, DamagedPictureBlocksAreListedAndTheRestLoads) {
  TrptPictureView* damaged = NewPicture(Encoded(Sample(20, 10), "PNG"));
  damaged->SetName(QStringLiteral("Picture1"));
  // The untouched neighbour. Its width of 30, against 20, shows that the right picture was loaded.
  TrptPictureView* sound = NewPicture(Encoded(Sample(30, 10), "PNG"));
  sound->SetName(QStringLiteral("Picture2"));
  const QByteArray xml = SaveTemplate(&Report);
  const QByteArray attribute = "Picture.PropData=\"";
  const qsizetype start = xml.indexOf(attribute) + attribute.size();
  // If the attribute is missing, indexOf() gives -1 and start ends up one below the attribute's
  // length, which this catches.
  ASSERT_GE(start, attribute.size());
  const QByteArray hex = xml.mid(start, xml.indexOf('"', start) - start);
  ASSERT_NE(xml.indexOf(hex, start + hex.size()), start) << "Picture1's block comes first";
  // The block: property name, binary value with its 32-bit length, then
  // the picture's class name (a length byte and the name) and its bytes.
  const QByteArray className = QByteArray("TPngImage").toHex().toUpper();
  // 09 is the length byte: TPngImage has nine letters.
  const qsizetype nameAt = hex.indexOf("09" + className);
  // The eight digits before the name are overwritten by withLength(), so they have to exist.
  ASSERT_GT(nameAt, 8);
  // Gives a copy of the block with another length in the four bytes, or eight hex digits, before
  // the name. They are little-endian: 16 becomes 10000000.
  const auto withLength = [&](quint32 length) {
    QByteArray le(4, '\0');
    qToLittleEndian(length, le.data());
    return QByteArray(hex).replace(nameAt - 8, 8, le.toHex().toUpper());
  };
  // A length of 16 leaves 6 bytes for the picture after the 10 of the name. TGifImage also has
  // nine letters, so the length byte stays right and just the class is unknown.
  const struct {
    const char* name;
    QByteArray hex;
  } cases[] = {
      {"cut short", hex.left(hex.size() / 2)},
      {"picture header damaged", QByteArray(hex).replace("89504E470D0A1A0A", "0000000000000000")},
      {"block shorter than the picture", withLength(16)},
      {"block longer than the data", withLength(0x7FFFFF)},
      {"picture class unknown",
       QByteArray(hex).replace(className, QByteArray("TGifImage").toHex().toUpper())},
      {"no bytes after the class name", hex.left(nameAt + 2 + className.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loaded = LoadTemplate(QByteArray(xml).replace(start, hex.size(), c.hex));
    const String errors = loaded->Errors().Text();
    EXPECT_TRUE(errors.contains(QStringLiteral("Picture1.Picture: the stored data cannot be read")))
        << errors.toStdString();
    auto* first = dynamic_cast<TrptPictureView*>(loaded->FindObject(QStringLiteral("Picture1")));
    auto* second = dynamic_cast<TrptPictureView*>(loaded->FindObject(QStringLiteral("Picture2")));
    // The damaged object itself is still created under its name; what fails is its picture.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Picture()->Width(), 30);
    EXPECT_EQ(second->Width(), sound->Width());
  }
}

// A page that a subreport prints: the link back.
class TLinkedPage : public TrptComponent, public IrptSubreportPage {
 public:
  using TrptComponent::TrptComponent;
  void SetSubReport(TrptSubreport* value) override { Linked = value; }
  TrptSubreport* SubReport() const override { return Linked; }
  // Points to the subreport without owning it, and is public so the test can look at it directly.
  TrptSubreport* Linked = nullptr;
};

TEST_F(PictureTest, SubreportPlaceholder) {
  auto* sub = new TrptSubreport(&Report);
  sub->SetName(QStringLiteral("Subreport1"));
  sub->SetBounds(10, 10, 120, 30);
  EXPECT_FALSE(sub->FComponentStyle.Contains(csPreviewVisible));
  EXPECT_EQ(sub->Color(), gfx::clSilver);
  EXPECT_EQ(sub->GetDescription(), QStringLiteral("Subreport object"));
  for (int zoom : {1, 2}) {
    Paper(140 * zoom, 50 * zoom);
    sub->Draw(Bmp.Canvas(), zoom, zoom, 0, 0);
    SavePicture(Bmp, QStringLiteral("subreport_zoom%1").arg(zoom));
    EXPECT_EQ(Px(10 * zoom, 20 * zoom), gfx::clBlack) << "framed on every side";
    // A point inside the frame but to the right of the name, where the background shows.
    EXPECT_EQ(Px(100 * zoom, 35 * zoom), gfx::clSilver);
    int dark = 0;
    // Starts 2 units inside the frame, so the black frame is not counted as text.
    for (int x = 12 * zoom; x < 70 * zoom; ++x)
      for (int y = 12 * zoom; y < 25 * zoom; ++y) {
        const TColor c = Px(x, y);
        // Adds 1 for a dark pixel. Black sums to 0, while the silver background sums to 3 x 192 =
        // 576 and stays out.
        dark += gfx::GetRValue(c) + gfx::GetGValue(c) + gfx::GetBValue(c) < 300;
      }
    EXPECT_GT(dark, 20 * zoom) << "the name is written";
  }
  TLinkedPage page(nullptr);
  sub->SetSubPage(&page);
  EXPECT_EQ(page.Linked, sub);
  // The page outlives the subreport here, so the destructor has to take the link back, or the page
  // would keep a pointer to a deleted object.
  delete sub;
  EXPECT_EQ(page.Linked, nullptr);
}

}  // namespace
