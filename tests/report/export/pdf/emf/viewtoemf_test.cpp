// Report objects drawn into metafile streams and played back: the picture
// a stream holds matches the object drawn straight onto a bitmap, with the
// object's top-left corner at the picture's origin, and without the fill
// and frame the PDF writer draws around it.
#include "report/export/pdf/emf/viewtoemf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "platform/graphics/emf.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/shapeview.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/pictures.h"

namespace rpt {
namespace {

// The 32-bit format is the one the drawn and played pictures are converted to, so all of them
// compare pixel for pixel.
QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The object drawn at scale 1 with its top-left corner at (0, 0).
QImage DrawnStraight(TrptView& view) {
  const int w = int(view.Width()), h = int(view.Height());
  gfx::TBitmap bitmap;
  bitmap.SetSize(w, h);
  bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, w, h});
  // The negative offsets cancel the object's own position: a memo at 310, 140 is shifted by -310,
  // -140 and lands on the bitmap's corner.
  view.DrawClipped(bitmap.Canvas(), 1, 1, -view.AbsLeft(), -view.AbsTop());
  return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

// The object's metafile stream loaded and played onto a white bitmap.
QImage PlayedStream(TrptView& view) {
  const std::unique_ptr<rtl::TMemoryStream> stream = ViewToEMFStream(view);
  // The stream must come back rewound, since a caller loads it from where it stands.
  EXPECT_EQ(stream->Position(), 0);
  std::uint8_t head[8] = {};
  EXPECT_GE(stream->Size(), 8);
  stream->ReadBuffer(head, 8);
  // A metafile stream opens with its header record, whose type is the first four bytes. This tells
  // a real metafile from some other picture format.
  EXPECT_EQ(gfx::emf::GetU32(head), gfx::emf::EMR_HEADER);
  // Reading the head moved the stream to 8, and loading from there would miss the start of the
  // header.
  stream->SetPosition(0);
  gfx::TMetafile metafile;
  metafile.LoadFromStream(*stream);
  const int w = int(view.Width()), h = int(view.Height());
  // With the metafile's size equal to the object's, playing it into a rectangle of w by h does not
  // scale it, and the pixels can be compared with the straight drawing.
  EXPECT_EQ(metafile.Width(), w);
  EXPECT_EQ(metafile.Height(), h);
  gfx::TBitmap bitmap;
  bitmap.SetSize(w, h);
  bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, w, h});
  gfx::PlayMetafile(metafile, *bitmap.Canvas(), gfx::TRect{0, 0, w, h});
  return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

void Save(const QImage& image, const QString& name) {
  // The pictures go below the working directory for looking at after a run. No expectation depends
  // on them.
  QDir().mkpath(QStringLiteral("pictures/emf"));
  image.save(QStringLiteral("pictures/emf/%1.png").arg(name));
}

// Ink is whatever differs from white, which is why both drawing helpers above first fill their
// bitmap white.
int InkPixels(const QImage& image) {
  return testsupport::DifferentPixels(image, White(image.width(), image.height()));
}

std::unique_ptr<TrptMemoView> Memo(const String& text,
                                   const std::function<void(TrptMemoView&)>& set) {
  auto memo = std::make_unique<TrptMemoView>(nullptr);
  // The memo lies away from the origin, so a stream that kept page coordinates would draw outside
  // the 200 by 90 picture and leave it blank.
  memo->SetBounds(310, 140, 200, 90);
  memo->Font()->SetName(QStringLiteral("Arial"));
  memo->Font()->SetSize(12);
  memo->SetText(text);
  set(*memo);
  return memo;
}

// Each case is built once and that same view is drawn both ways, first directly and then through
// its stream. The straight drawing is the measure, so no stored reference pictures are needed.
TEST(ViewToEMF, EveryKindOfObjectPlaysBackAsItDraws) {
  testsupport::GuiApp();
  gfx::TMetafile chart;  // a vector picture as the chart window hands it over
  {
    chart.SetWidth(160);
    chart.SetHeight(80);
    gfx::TMetafileCanvas c(&chart);
    c.Pen()->SetColor(gfx::clNavy);
    c.Pen()->SetWidth(2);
    c.Polyline({gfx::Point(5, 70), gfx::Point(40, 30), gfx::Point(90, 50), gfx::Point(150, 10)});
    c.Brush()->SetColor(gfx::clRed);
    c.Ellipse(36, 26, 44, 34);
  }
  gfx::TBitmap photo;
  photo.SetSize(40, 20);
  // The column sets the low byte and the row the next one. The largest values are 39 * 6 = 234 and
  // 19 * 12 = 228, so neither spills into its neighbour and each pixel has its own colour.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      photo.Canvas()->SetPixel(x, y, gfx::TColor((x * 6) | (y * 12) << 8));

  // The cases hold functions that build a view, not views, so each object lives only for its own
  // pass of the loop. The picture cases capture `chart` and `photo` by reference, and both are
  // declared earlier so that they outlive the table.
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TrptView>()> Make;
  } cases[] = {
      {"memo_plain",
       [] { return Memo(QStringLiteral("Moisture 14.2 %\nWheat, sample 3"), [](auto&) {}); }},
      {"memo_rotated",
       [] {
         return Memo(QStringLiteral("Turned text"), [](TrptMemoView& m) { m.SetRotation(90); });
       }},
      {"memo_html",
       [] {
         return Memo(QStringLiteral("<b>Bold</b> and <font color=\"#FF0000\">red</font> words"),
                     [](TrptMemoView& m) { m.SetAllowHTMLTags(true); });
       }},
      {"memo_spaced",
       [] {
         return Memo(QStringLiteral("Spaced out"), [](TrptMemoView& m) { m.SetCharSpacing(4); });
       }},
      {"shape_ellipse",
       [] {
         auto shape = std::make_unique<TrptShapeView>(nullptr);
         shape->SetBounds(40, 60, 150, 90);
         shape->SetShape(skEllipse);
         shape->Frame()->SetWidth(3);
         shape->Frame()->SetColor(gfx::clGreen);
         return shape;
       }},
      {"line_sloped",
       [] {
         auto line = std::make_unique<TrptLineView>(nullptr);
         line->SetBounds(12, 30, 140, 60);
         line->SetDiagonal(true);
         line->Frame()->SetWidth(2);
         line->SetArrowEnd(true);
         line->SetArrowSolid(true);
         return line;
       }},
      {"picture_vector",
       [&chart] {
         auto picture = std::make_unique<TrptPictureView>(nullptr);
         // The view has the chart's own size, 160 by 80, so no scaling adds differences to the
         // comparison. The bitmap case below matches its 40 by 20 photo in the same way.
         picture->SetBounds(100, 100, 160, 80);
         picture->Picture()->SetGraphic(&chart);
         return picture;
       }},
      {"picture_bitmap",
       [&photo] {
         auto picture = std::make_unique<TrptPictureView>(nullptr);
         picture->SetBounds(7, 9, 40, 20);
         picture->Picture()->SetGraphic(&photo);
         return picture;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::unique_ptr<TrptView> view = c.Make();
    const QImage straight = DrawnStraight(*view);
    const QImage played = PlayedStream(*view);
    Save(straight, QStringLiteral("%1_drawn").arg(QLatin1String(c.Name)));
    Save(played, QStringLiteral("%1_played").arg(QLatin1String(c.Name)));
    const int ink = InkPixels(straight);
    // Two blank pictures would match perfectly, so the straight drawing must first show that it
    // holds something.
    EXPECT_GT(ink, 20);
    // The allowance grows with the amount drawn, as edges may fall slightly differently: 250 ink
    // pixels allow 250 / 10 + 4 = 29 to differ. The fixed 4 keeps small drawings from being held
    // to almost nothing.
    EXPECT_LE(testsupport::DifferentPixels(straight, played), ink / 10 + 4);
  }
}

// Two memos that differ only in fill and frame are sent through the stream, and their pictures
// must be the same.
TEST(ViewToEMF, FillAndFrameStayOutOfThePicture) {
  testsupport::GuiApp();
  auto bare = Memo(QStringLiteral("Framed"), [](auto&) {});
  auto framed = Memo(QStringLiteral("Framed"), [](TrptMemoView& m) {
    m.SetColor(gfx::clYellow);
    m.Frame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
    m.Frame()->SetWidth(1);
    m.Frame()->SetColor(gfx::clBlue);
  });
  const QImage played = PlayedStream(*framed);
  Save(played, QStringLiteral("memo_framed_played"));
  // The tolerance of 0 asks for identical pixels, so even a faint trace of the yellow fill or the
  // blue frame fails.
  EXPECT_EQ(testsupport::DifferentPixels(played, PlayedStream(*bare), 0), 0);
  // Guards the comparison above, which two empty pictures would also pass.
  EXPECT_GT(InkPixels(played), 20);
  // Drawn on its own the object still has both.
  EXPECT_EQ(QColor(DrawnStraight(*framed).pixel(100, 45)), QColor(Qt::yellow));
  // Asked after the stream was made: writing it must not leave the object in metafile mode, or
  // later drawing could lose its fill and frame.
  EXPECT_FALSE(framed->ObjAsMetafile());
}

}  // namespace
}  // namespace rpt
