// The frame and highlight windows' buttons show pictures of the shared
// designer list: the frame window's side buttons draw their own line (and
// only it), all lines or none; the highlight window's frame, fill, font,
// up and down buttons carry their pictures as glyphs. Without the picture
// strips the buttons keep words instead of turning blank.
#include "report/designer/editors/buttonpictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/ui/buttons.h"
#include "platform/ui/toolbar.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/library/librarystart.h"
#include "report/model/resources.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

enum Side { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

bool Ink(QRgb c) { return qRed(c) < 120 && qBlue(c) > qRed(c) + 30; }

// The sides whose line the picture in the middle of `image` draws: ink in
// the middle of the band next to each side of the centre.
int SidesDrawn(const QImage& image) {
  const int cx = image.width() / 2, cy = image.height() / 2;
  int sides = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!Ink(image.pixel(x, y))) continue;
      const int dx = x - cx, dy = y - cy;
      if (std::abs(dx) <= 3 && dy < -3 && dy >= -8) sides |= kTop;
      if (std::abs(dx) <= 3 && dy > 3 && dy <= 8) sides |= kBottom;
      if (std::abs(dy) <= 3 && dx < -3 && dx >= -8) sides |= kLeft;
      if (std::abs(dy) <= 3 && dx > 3 && dx <= 8) sides |= kRight;
    }
  return sides;
}

class ButtonPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    rptStartLibrary();
    FOldFolder = rptGetResources()->PicturesFolder();
  }
  void TearDown() override { UsePictures(FOldFolder); }

  // The shared list cut again from the strips of `folder`.
  static void UsePictures(const QString& folder) {
    TrptResources* res = rptGetResources();
    res->SetPicturesFolder(folder);
    res->SetButtonImages(res->MainButtonImages(), true);
  }
  static QString BuiltPictures() {
    return qEnvironmentVariable("KORVI_BIN_DIR") + QStringLiteral("/pictures/");
  }

  QString FOldFolder;
};

TEST_F(ButtonPicturesTest, TheFrameWindowsSideButtonsDrawTheirLines) {
  ASSERT_TRUE(qEnvironmentVariableIsSet("KORVI_BIN_DIR"));
  UsePictures(BuiltPictures());
  ASSERT_GT(rptGetResources()->MainButtonImages()->Count(), int(epDown));
  TrptFrameEditorForm form(nullptr);
  form.Show();
  EXPECT_EQ(form.SidesTB->Images(), rptGetResources()->MainButtonImages());
  EXPECT_FALSE(form.SidesTB->ShowCaptions());
  const struct {
    const char* Name;
    ui::TToolButton* Button;
    int Sides;
    const char* Hint;
  } rows[] = {
      {"top", form.FrameTopB, kTop, "Top Line"},
      {"bottom", form.FrameBottomB, kBottom, "Bottom Line"},
      {"left", form.FrameLeftB, kLeft, "Left Line"},
      {"right", form.FrameRightB, kRight, "Right Line"},
      {"all", form.FrameAllB, kTop | kBottom | kLeft | kRight, "All Frame Lines"},
      {"none", form.FrameNoB, 0, "No Frame"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const QImage shown = row.Button->Widget()->grab().toImage();
    EXPECT_EQ(SidesDrawn(shown), row.Sides);
    EXPECT_EQ(row.Button->Hint(), QLatin1String(row.Hint));
  }
  // A side pressed still shows its picture.
  form.FrameLeftB->Click();
  EXPECT_TRUE(form.FrameLeftB->Down());
  EXPECT_EQ(SidesDrawn(form.FrameLeftB->Widget()->grab().toImage()), kLeft);
  const QString file = QDir::current().absoluteFilePath(QStringLiteral("frame_editor_sides.png"));
  EXPECT_TRUE(form.Widget()->grab().save(file)) << file.toStdString();
}

TEST_F(ButtonPicturesTest, TheHighlightWindowsButtonsCarryTheirPictures) {
  ASSERT_TRUE(qEnvironmentVariableIsSet("KORVI_BIN_DIR"));
  UsePictures(BuiltPictures());
  TrptHighlightEditorForm form(nullptr);
  const struct {
    const char* Name;
    ui::TBitBtn* Button;
    int Picture;
  } rows[] = {
      {"frame", form.FrameB, epFrameAll}, {"fill", form.FillB, epFill},
      {"font", form.FontB, epFont},       {"up", form.UpB, epUp},
      {"down", form.DownB, epDown},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    gfx::TBitmap expected;
    ASSERT_TRUE(rptGetResources()->MainButtonImages()->GetBitmap(row.Picture, expected));
    ASSERT_FALSE(row.Button->Glyph()->Empty());
    EXPECT_EQ(row.Button->Glyph()->Image().convertToFormat(QImage::Format_ARGB32),
              expected.Image().convertToFormat(QImage::Format_ARGB32));
  }
  EXPECT_TRUE(form.UpB->Caption().isEmpty());
  form.Show();
  const QString file =
      QDir::current().absoluteFilePath(QStringLiteral("highlight_editor_buttons.png"));
  EXPECT_TRUE(form.Widget()->grab().save(file)) << file.toStdString();
}

// From a folder without the strips: words on the buttons, no blank ones.
TEST_F(ButtonPicturesTest, WithoutThePicturesTheButtonsKeepWords) {
  UsePictures(QDir::current().absoluteFilePath(QStringLiteral("no-such-pictures/")));
  TrptFrameEditorForm frame(nullptr);
  EXPECT_TRUE(frame.SidesTB->ShowCaptions());
  EXPECT_EQ(frame.SidesTB->Images(), nullptr);
  EXPECT_EQ(frame.FrameTopB->Caption(), QStringLiteral("T"));
  EXPECT_EQ(frame.FrameNoB->Caption(), QStringLiteral("None"));
  TrptHighlightEditorForm highlight(nullptr);
  EXPECT_TRUE(highlight.UpB->Glyph()->Empty());
  EXPECT_FALSE(highlight.UpB->Caption().isEmpty());
  EXPECT_FALSE(highlight.DownB->Caption().isEmpty());
}

}  // namespace
