// The main window's command buttons and top band as a window description
// names them.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "controls/uxbitbtn.h"
#include "controls/uxdbgrid.h"
#include "controls/uxgradient.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "tests/controls/controlstest.h"

namespace {

TEST(FormLoadTest, BandWithGradientAndCommandButtons) {
  controlstest::App();
  QTemporaryDir dir;
  QImage glyph(16, 16, QImage::Format_ARGB32);
  glyph.fill(QColor(0, 128, 0));
  const QString glyphFile = dir.filePath(QStringLiteral("report.png"));
  // The description names its glyph by file path, so the picture has to be on disk before the text
  // is loaded; %1 receives the path.
  ASSERT_TRUE(glyph.save(glyphFile));
  ui::TForm form(nullptr);
  ui::LoadFormText(&form, QStringLiteral(R"(
object Form1: TForm
  ClientWidth = 800
  ClientHeight = 300
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 800
    Height = 273
    Align = alTop
    object UxGradient1: TUxGradient
      Left = 1
      Top = 1
      Width = 798
      Height = 271
      Align = alNone
      Anchors = [akLeft, akTop, akRight]
      Style = grVertical
      StartColor = $00F8E7CC
      EndColor = clWhite
    end
    object btnRaport: TUxBitBtn
      Left = 630
      Top = 205
      Width = 128
      Height = 52
      Caption = 'Export to PDF'
      Glyph = '%1'
      SimpleFrame = True
      WordWrap = True
    end
  end
end
)")
                              .arg(glyphFile));
  // The components are looked up on the form, although the text nests them in Panel1. The cast
  // gives null both for a missing name and for a wrong class, so the two ASSERTs cover either
  // failure.
  auto* gradient =
      dynamic_cast<controls::TUxGradient*>(form.FindComponent(QStringLiteral("UxGradient1")));
  auto* button =
      dynamic_cast<controls::TUxBitBtn*>(form.FindComponent(QStringLiteral("btnRaport")));
  ASSERT_NE(gradient, nullptr);
  ASSERT_NE(button, nullptr);
  // The loaded bounds stand although the gradient's default alignment is client.
  EXPECT_EQ(gradient->BoundsRect(), gfx::Bounds(1, 1, 798, 271));
  EXPECT_EQ(gradient->Style(), controls::grVertical);
  // The text's $00F8E7CC holds blue F8, green E7 and red CC, which is 204, 231, 248 in RGB order.
  EXPECT_EQ(gradient->StartColor(), gfx::RGB(204, 231, 248));
  EXPECT_TRUE(button->SimpleFrame());
  EXPECT_TRUE(button->WordWrap());
  // A width of 16 shows that the picture was read from the file, not just its path accepted.
  EXPECT_EQ(button->Glyph()->Width(), 16);
}

}  // namespace

namespace {

// Both grids list the same Options. Only Kept says that its options are already migrated, so any
// difference in the loaded set comes from that flag.
TEST(FormLoadTest, GridReadsLegacyValuesAndMigratesOptions) {
  controlstest::App();
  ui::TForm form(nullptr);
  ui::LoadFormText(&form, QStringLiteral(R"(
object Form1: TForm
  object Old: TUxDBGrid
    Options = [dgTitles, dgColLines, dgRowLines]
    AlternRowColor = True
    AlternRowFontColor = False
  end
  object Kept: TUxDBGrid
    Options = [dgTitles, dgColLines, dgRowLines]
    Legacy2010OptionsMigrated = True
  end
end
)"));
  auto* old = dynamic_cast<controls::TUxDBGrid*>(form.FindComponent(QStringLiteral("Old")));
  auto* kept = dynamic_cast<controls::TUxDBGrid*>(form.FindComponent(QStringLiteral("Kept")));
  ASSERT_NE(old, nullptr);
  ASSERT_NE(kept, nullptr);
  // The old boolean properties end up as colours: True for the row colour gives a grey of CC,
  // False for the font colour gives clNone.
  EXPECT_EQ(old->AlternateRowColor(), gfx::RGB(0xCC, 0xCC, 0xCC));
  EXPECT_EQ(old->AlternateRowFontColor(), gfx::clNone);
  // Without the flag, loading adds dgTitleClick and sets the flag; Kept below keeps its Options as
  // written.
  EXPECT_TRUE(old->Options().Contains(ui::dgTitleClick));
  EXPECT_TRUE(old->Legacy2010OptionsMigrated());
  EXPECT_FALSE(kept->Options().Contains(ui::dgTitleClick));
}

}  // namespace
