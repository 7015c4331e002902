// Image lists: a strip cut into pictures with their alpha kept, loaded from
// a window description, and shown beside pop-up menu items through actions
// or the menu's own list.
#include "platform/graphics/imglist.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include "platform/graphics/canvas.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;
using gfx::TImageList;

namespace {

// A 4 x 3 strip of three pictures plus a 2-pixel rest: opaque red, half
// transparent green, and a clear one with a blue dot at (1, 1).
const QRgb kRed = qRgba(255, 0, 0, 255);
const QRgb kGreen = qRgba(0, 255, 0, 128);
const QRgb kClear = qRgba(0, 0, 0, 0);
const QRgb kBlue = qRgba(0, 0, 255, 255);

QImage Strip(int height = 3) {
  QImage img(4 * 3 + 2, height, QImage::Format_ARGB32);
  img.fill(kClear);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 4; ++x) {
      img.setPixel(x, y, kRed);
      img.setPixel(4 + x, y, kGreen);
    }
  img.setPixel(9, 1, kBlue);
  img.setPixel(12, 0, kBlue);  // in the rest: left out
  return img;
}

// Picture `index` of the strip as the list should give it back.
QImage Expected(int index) { return Strip().copy(index * 4, 0, 4, 3); }

void ExpectSamePixels(const QImage& actual, const QImage& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      EXPECT_EQ(a.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
}

TEST(ImageList, StripIsCutIntoPicturesWithTheirAlpha) {
  TImageList list(nullptr);
  EXPECT_EQ(list.Width(), 16);
  EXPECT_EQ(list.Height(), 16);
  list.SetWidth(4);
  list.SetHeight(3);
  gfx::TBitmap strip;
  strip.FromImage(Strip());
  list.SetBitmap(&strip);
  ASSERT_EQ(list.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    gfx::TBitmap out;
    ASSERT_TRUE(list.GetBitmap(i, out));
    ExpectSamePixels(out.Image(), Expected(i));
  }
  // The stored strip holds the pictures only, the rest left out.
  EXPECT_EQ(list.Bitmap()->Width(), 12);
  EXPECT_EQ(QImage(list.Bitmap()->Image()).pixel(9, 1), kBlue);

  // Drawing lays the picture over what is there: transparent pixels leave it.
  gfx::TBitmap target;
  target.FromImage(QImage(10, 10, QImage::Format_RGB32));
  target.Image().fill(Qt::white);
  list.Draw(target.Canvas(), 2, 2, 0);
  list.Draw(target.Canvas(), 6, 2, 2);
  list.Draw(target.Canvas(), 0, 0, 3);   // outside the list: nothing
  list.Draw(target.Canvas(), 0, 0, -1);  // nor here
  EXPECT_EQ(QColor(target.Image().pixel(3, 3)), QColor(Qt::red));
  EXPECT_EQ(QColor(target.Image().pixel(7, 3)), QColor(Qt::blue));
  EXPECT_EQ(QColor(target.Image().pixel(8, 3)), QColor(Qt::white));
  EXPECT_EQ(QColor(target.Image().pixel(0, 0)), QColor(Qt::white));
  // Disabled: grey, not the picture's red.
  list.Draw(target.Canvas(), 2, 6, 0, false);
  const QColor greyed(target.Image().pixel(3, 7));
  EXPECT_EQ(greyed.red(), greyed.green());
  EXPECT_EQ(greyed.green(), greyed.blue());
  EXPECT_LT(greyed.red(), 255);

  gfx::TBitmap untouched;
  EXPECT_FALSE(list.GetBitmap(3, untouched));
  EXPECT_FALSE(list.GetBitmap(-1, untouched));
  EXPECT_TRUE(untouched.Empty());

  // Add takes a picture of the list's size only.
  gfx::TBitmap one;
  one.FromImage(Expected(1));
  EXPECT_EQ(list.Add(one), 3);
  gfx::TBitmap wrong;
  wrong.FromImage(Strip());
  EXPECT_THROW(list.Add(wrong), rtl::EInvalidOperation);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Bitmap()->Width(), 16);

  // A new size empties the list.
  list.SetWidth(8);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Bitmap()->Empty());
}

TEST(ImageList, StripOfAnotherHeightIsRefusedAndTheListKept) {
  TImageList list(nullptr);
  list.SetWidth(4);
  list.SetHeight(3);
  gfx::TBitmap strip;
  strip.FromImage(Strip());
  list.SetBitmap(&strip);
  gfx::TBitmap tall;
  tall.FromImage(Strip(5));
  try {
    list.SetBitmap(&tall);
    FAIL() << "a 5-pixel strip was taken for a 3-pixel list";
  } catch (const rtl::EInvalidOperation& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("5"))) << e.Message().toStdString();
  }
  // Also when the caller overwrote the list's own strip first, as the
  // description loader does.
  list.Bitmap()->Assign(&tall);
  EXPECT_THROW(list.SetBitmap(list.Bitmap()), rtl::EInvalidOperation);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Bitmap()->Height(), 3);
  EXPECT_EQ(list.Bitmap()->Width(), 12);
  EXPECT_THROW(list.SetWidth(0), rtl::EArgumentException);
}

class TImagesForm : public TForm {
  RTL_CLASS(TImagesForm)
 public:
  using TForm::TForm;
  TImageList* Images1 = nullptr;
  TActionList* Actions1 = nullptr;
  TAction* actEdit = nullptr;
  TPopupMenu* Popup1 = nullptr;
};

RTL_CLASS_INFO(TImagesForm, TForm)
void TImagesForm::DescribeClass(rtl::TClassBuilder<TImagesForm>& c) {
  c.Property("Images1", &TImagesForm::Images1);
  c.Property("Actions1", &TImagesForm::Actions1);
  c.Property("actEdit", &TImagesForm::actEdit);
  c.Property("Popup1", &TImagesForm::Popup1);
}

// The description lies in forms/, the strip in pictures/ beside it, as the
// program's own files do.
const char* kImagesForm = R"(object ImagesForm: TImagesForm
  Width = 200
  Height = 100
  object Images1: TImageList
    Width = 4
    Height = 3
    Bitmap = '../pictures/strip.png'
  end
  object Actions1: TActionList
    Images = Images1
    object actEdit: TAction
      Caption = 'Rename'
      ImageIndex = 1
    end
    object actPlain: TAction
      Caption = 'Plain'
    end
  end
  object Popup1: TPopupMenu
    Images = Images1
    object Item1: TMenuItem
      Action = actEdit
      ImageIndex = 0
    end
    object Item2: TMenuItem
      Caption = 'Own picture'
      ImageIndex = 2
    end
    object Item3: TMenuItem
      Action = actPlain
    end
    object Item4: TMenuItem
      Caption = 'Beyond the list'
      ImageIndex = 7
    end
  end
end
)";

class ImageListForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::App();
    rtl::RegisterClass(TImagesForm::StaticClass());
  }
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("forms")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("pictures")));
    ASSERT_TRUE(Strip().save(Dir.filePath(QStringLiteral("pictures/strip.png"))));
  }
  void TearDown() override {
    if (F && F->Popup1 && F->Popup1->MenuWidget()) F->Popup1->MenuWidget()->hide();
    F.reset();
    QApplication::processEvents();
  }
  void Load(const QByteArray& text) {
    const QString file = Dir.filePath(QStringLiteral("forms/images.form"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    F.reset(new TImagesForm(uitest::App()));
    LoadFormFile(F.get(), file);
  }
  QTemporaryDir Dir;
  std::unique_ptr<TImagesForm, TFormDeleter> F;
};

TEST_F(ImageListForm, MenuItemsShowTheirActionsOrTheirOwnPictures) {
  Load(kImagesForm);
  ASSERT_NE(F->Images1, nullptr);
  ASSERT_EQ(F->Images1->Count(), 3);
  EXPECT_EQ(F->Actions1->Images(), F->Images1);
  EXPECT_EQ(F->Popup1->Images(), F->Images1);
  EXPECT_EQ(F->Popup1->Items()->Items(1)->ImageIndex(), 2);

  F->Popup1->Popup(10, 10);
  auto* menu = qobject_cast<QMenu*>(F->Popup1->MenuWidget());
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  // The action's picture wins over the item's own index.
  ASSERT_FALSE(actions[0]->icon().isNull());
  ExpectSamePixels(actions[0]->icon().pixmap(QSize(4, 3)).toImage(), Expected(1));
  ASSERT_FALSE(actions[1]->icon().isNull());
  ExpectSamePixels(actions[1]->icon().pixmap(QSize(4, 3)).toImage(), Expected(2));
  EXPECT_TRUE(actions[2]->icon().isNull());  // an action without a picture
  EXPECT_TRUE(actions[3]->icon().isNull());  // an index past the list

  // A freed list leaves no dangling pointers behind; the menu goes on.
  F->Popup1->MenuWidget()->hide();
  QApplication::processEvents();
  delete F->Images1;
  F->Images1 = nullptr;
  EXPECT_EQ(F->Actions1->Images(), nullptr);
  EXPECT_EQ(F->Popup1->Images(), nullptr);
  F->Popup1->Popup(10, 10);
  menu = qobject_cast<QMenu*>(F->Popup1->MenuWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions()[0]->icon().isNull());
}

TEST_F(ImageListForm, DescriptionWithAStripOfAnotherHeightNamesTheLine) {
  QByteArray text(kImagesForm);
  text.replace("Height = 3", "Height = 5");
  try {
    Load(text);
    FAIL() << "a 3-pixel strip was taken for a 5-pixel list";
  } catch (const rtl::EFilerError& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("images.form(7)"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QLatin1String("Bitmap"))) << e.Message().toStdString();
  }
}

}  // namespace
