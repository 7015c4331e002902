// Pictures on the clipboard: a bitmap and a metafile go on and come back
// as what they were, what holds no picture gives none (and leaves the
// receiving picture as it was), and an empty picture empties the clipboard.
#include "platform/ui/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <functional>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Puts pictures on the clipboard and checks what comes back: its kind, its size and one sample
// pixel. Small sources are built in code, each with a width unlike its height, so that swapped
// sizes would show. Raw bytes can also be written straight to Qt's clipboard, past the wrapper, to
// imitate data left by another program. Each test calls uitest::App() first, as Qt's clipboard
// needs an application object.
std::unique_ptr<gfx::TBitmap> RedSquare() {
  auto bitmap = std::make_unique<gfx::TBitmap>();
  bitmap->SetSize(7, 5);
  bitmap->Image().fill(qRgb(255, 0, 0));
  return bitmap;
}

std::unique_ptr<gfx::TMetafile> BlueBox() {
  auto metafile = std::make_unique<gfx::TMetafile>();
  metafile->SetWidth(40);
  metafile->SetHeight(30);
  {
    // The inner block ends the canvas before the metafile is handed out, so no canvas still refers
    // to it.
    gfx::TMetafileCanvas canvas(metafile.get());
    canvas.Brush()->SetColor(gfx::clBlue);
    canvas.FillRect(gfx::Rect(0, 0, 40, 30));
  }
  return metafile;
}

void PutMime(const char* type, const QByteArray& bytes) {
  // The clipboard takes ownership of the data object, so it is not deleted here.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(type), bytes);
  QGuiApplication::clipboard()->setMimeData(data);
}

TEST(ClipboardPictures, WhatIsPutThereComesBackAsItWas) {
  uitest::App();
  struct Case {
    const char* name;
    std::function<std::unique_ptr<gfx::TGraphic>()> make;
    bool metafile;
  };
  const Case cases[] = {
      {"bitmap", [] { return std::unique_ptr<gfx::TGraphic>(RedSquare()); }, false},
      {"metafile", [] { return std::unique_ptr<gfx::TGraphic>(BlueBox()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto original = c.make();
    Clipboard()->Assign(*original);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));  // metafiles offer an image too
    EXPECT_EQ(Clipboard()->HasFormat(CF_ENHMETAFILE), c.metafile);
    EXPECT_EQ(Clipboard()->HasFormat(CF_METAFILEPICT), c.metafile);
    gfx::TPicture picture;
    ASSERT_TRUE(Clipboard()->AssignTo(picture));
    ASSERT_NE(picture.Graphic(), nullptr);
    // Comparing with the flag tests both directions: a metafile must not come back flattened to a
    // bitmap, nor a bitmap wrapped in a metafile.
    EXPECT_EQ(dynamic_cast<gfx::TMetafile*>(picture.Graphic()) != nullptr, c.metafile);
    EXPECT_EQ(picture.Width(), original->Width());
    EXPECT_EQ(picture.Height(), original->Height());
    QImage back, expected;
    picture.Graphic()->ToImage(back);
    original->ToImage(expected);
    // Both images are brought to one format first, so a different pixel layout doesn't count as a
    // difference. The point (3, 3) lies inside both the 7 by 5 and the 40 by 30 picture.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32).pixel(3, 3),
              expected.convertToFormat(QImage::Format_ARGB32).pixel(3, 3));
  }
}

TEST(ClipboardPictures, NoPictureGivesNoneAndLeavesThePictureAsItWas) {
  uitest::App();
  struct Case {
    const char* name;
    std::function<void()> put;
  };
  const Case cases[] = {
      {"text", [] { Clipboard()->SetAsText(QStringLiteral("not a picture")); }},
      {"emptied", [] { Clipboard()->Clear(); }},
      {"damaged metafile records", [] { PutMime(kMetafileMimeType, QByteArray("EMF?garbage")); }},
      {"empty graphic", [] { Clipboard()->Assign(gfx::TBitmap()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.put();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
    // Fails only when a picture is both announced and delivered. Damaged records may still be
    // announced by their media type, but must then yield no graphic.
    EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE) && Clipboard()->GetGraphic());
    gfx::TPicture picture;
    // The square is a temporary, gone after this statement, so the width of 7 read below must come
    // from the picture's own copy.
    picture.SetGraphic(RedSquare().get());
    EXPECT_FALSE(Clipboard()->AssignTo(picture));
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 7);
  }
}

// Another program's metafile under the other common media type is read.
TEST(ClipboardPictures, AMetafileUnderTheOtherMediaTypeIsRead) {
  uitest::App();
  PutMime("image/emf", BlueBox()->Data());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
  auto graphic = Clipboard()->GetGraphic();
  ASSERT_NE(graphic, nullptr);
  EXPECT_NE(dynamic_cast<gfx::TMetafile*>(graphic.get()), nullptr);
  EXPECT_EQ(graphic->Width(), 40);
}

}  // namespace
