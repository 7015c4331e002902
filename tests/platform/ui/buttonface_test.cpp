// The push button's face drawn with its bevel from the kept pictures: the
// same pixels as the toolkit's own push button paints, over sizes, states
// and colours, and one bevel drawn for buttons that look alike.
#include "platform/ui/buttonface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/ui/buttons.h"
#include "tests/platform/ui/uitest.h"

namespace {

// A push button whose style option the test can take and change.
class OptionButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QStyleOptionButton Option() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return option;
  }
};

// The first pixel where two pictures differ, or "" where they are equal.
std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
               QString::number(a.pixel(x, y), 16).toStdString() + " vs " +
               QString::number(b.pixel(x, y), 16).toStdString();
  return {};
}

void SaveFace(const QImage& picture, const QString& name) {
  QDir().mkpath(QStringLiteral("pictures"));
  picture.save(QStringLiteral("pictures/") + name + QStringLiteral(".png"));
}

struct Look {
  const char* Name;
  QStyle::State Add;
  QStyle::State Remove;
  QStyleOptionButton::ButtonFeatures Features;
  bool Coloured;  // the button's own colours rather than the application's
  bool Inactive;  // in a window that is not the active one
};

// Every size, in every state and colouring, the face drawn from the kept
// pictures equals the one the style draws for the push button itself, the
// first time (the bevel drawn) and the second (the bevel taken); a button
// with a menu arrow is drawn by the style whole. The cases
// run one after another, so a picture kept for one look and taken for
// another shows as a difference.
TEST(ButtonFace, EqualsThePushButtonsOwnPaintingOverSizesAndStates) {
  uitest::App();
  const std::vector<QSize> sizes{{1, 1},    {10, 12},  {17, 20},  {18, 20}, {40, 23},
                                 {128, 52}, {230, 48}, {100, 48}, {226, 84}};
  using S = QStyle;
  using F = QStyleOptionButton;
  const std::vector<Look> looks{
      {"normal", {}, {}, F::None, false, false},
      {"pressed", S::State_Sunken, S::State_Raised, F::None, false, false},
      {"disabled", {}, S::State_Enabled, F::None, false, false},
      {"focused", S::State_HasFocus | S::State_KeyboardFocusChange, {}, F::None, false, false},
      {"hovered", S::State_MouseOver, {}, F::None, false, false},
      {"checked", S::State_On, {}, F::None, false, false},
      {"default", {}, {}, F::DefaultButton, false, false},
      {"flat", {}, {}, F::Flat, false, false},
      {"flat_pressed", S::State_Sunken, {}, F::Flat, false, false},
      {"menu", {}, {}, F::HasMenu, false, false},
      {"coloured", {}, {}, F::None, true, false},
      {"coloured_disabled", {}, S::State_Enabled, F::None, true, false},
      {"inactive", {}, S::State_Active, F::None, false, true},
      {"inactive_coloured", {}, S::State_Active, F::None, true, true},
  };
  QPixmap glyph(16, 16);
  glyph.fill(QColor(30, 140, 60));
  OptionButton button(QStringLiteral("Report"));
  button.setIcon(QIcon(glyph));
  button.setIconSize(glyph.size());
  QPalette coloured = button.palette();
  coloured.setColor(QPalette::Button, QColor(204, 231, 248));
  coloured.setColor(QPalette::Window, QColor(190, 60, 60));
  coloured.setColor(QPalette::ButtonText, QColor(20, 20, 120));
  const QPoint at(3, 2);
  int faces = 0;
  for (const QSize& size : sizes) {
    for (const Look& look : looks) {
      SCOPED_TRACE(std::string(look.Name) + " " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height()));
      button.resize(size);
      QStyleOptionButton option = button.Option();
      option.rect = QRect(at, size);
      option.state |= look.Add;
      option.state &= ~look.Remove;
      option.features |= look.Features;
      if (look.Coloured) option.palette = coloured;
      option.palette.setCurrentColorGroup(!(option.state & S::State_Enabled) ? QPalette::Disabled
                                          : look.Inactive                    ? QPalette::Inactive
                                                                             : QPalette::Active);
      const auto paint = [&](bool kept) {
        QImage picture(size + QSize(2 * at.x(), 2 * at.y()), QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(120, 170, 210));
        QPainter painter(&picture);
        if (kept)
          ui::DrawPushButtonFace(painter, option, &button);
        else
          button.style()->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
        return picture;
      };
      const QImage own = paint(false);
      const int drawnBefore = ui::ButtonBevelsDrawn();
      const QImage first = paint(true);
      const int drawnFirst = ui::ButtonBevelsDrawn();
      const QImage second = paint(true);
      EXPECT_EQ(FirstDifference(first, own), "");
      EXPECT_EQ(FirstDifference(second, own), "");
      EXPECT_EQ(ui::ButtonBevelsDrawn(), drawnFirst) << "the second face takes the kept bevel";
      faces += drawnFirst - drawnBefore;
      if (size == QSize(128, 52)) SaveFace(first, QStringLiteral("button_face_") + look.Name);
    }
  }
  EXPECT_GT(faces, 0);
}

// Buttons of one size and look share one bevel, whichever button asks
// first; a window's activation that leaves the colours alone keeps it, and
// a wider button of the same height and look is made from it too.
TEST(ButtonFace, ButtonsThatLookAlikeShareOneBevel) {
  uitest::App();
  OptionButton a(QStringLiteral("A")), b(QStringLiteral("Another caption"));
  a.resize(131, 47);
  b.resize(131, 47);
  QStyleOptionButton first = a.Option(), second = b.Option();
  first.rect = second.rect = QRect(0, 0, 131, 47);
  second.state ^= QStyle::State_Active;
  QImage picture(131, 47, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  const int before = ui::ButtonBevelsDrawn();
  ui::DrawPushButtonFace(painter, first, &a);
  ui::DrawPushButtonFace(painter, second, &b);
  EXPECT_EQ(ui::ButtonBevelsDrawn(), before + 1);
  b.resize(260, 47);
  QStyleOptionButton wider = b.Option();
  wider.rect = QRect(0, 0, 260, 47);
  QImage widePicture(260, 47, QImage::Format_ARGB32_Premultiplied);
  QPainter widePainter(&widePicture);
  ui::DrawPushButtonFace(widePainter, wider, &b);
  EXPECT_EQ(ui::ButtonBevelsDrawn(), before + 1);
  second.palette.setColor(QPalette::Button, QColor(250, 200, 10));
  ui::DrawPushButtonFace(painter, second, &b);
  EXPECT_EQ(ui::ButtonBevelsDrawn(), before + 2);
}

// The bitmap button's widget paints as the toolkit's push button with the
// same caption, glyph, font, colours and size: normal, pressed, disabled
// and under the mouse.
TEST(ButtonFace, BitmapButtonLooksLikeThePushButtonInEachState) {
  uitest::App();
  ui::TBitBtn button(nullptr);
  button.SetBounds(0, 0, 140, 44);
  button.SetCaption(QStringLiteral("Export to PDF"));
  gfx::TBitmap glyph;
  glyph.SetSize(20, 20);
  glyph.Canvas()->Brush()->SetColor(gfx::clRed);
  glyph.Canvas()->FillRect(gfx::Rect(0, 0, 20, 20));
  button.SetGlyph(&glyph);
  auto* widget = qobject_cast<QPushButton*>(button.Widget());
  ASSERT_NE(widget, nullptr);
  QPushButton twin;
  twin.setAutoDefault(false);
  const int drawnBefore = ui::ButtonBevelsDrawn();
  const auto sameLook = [&] {
    twin.setPalette(widget->palette());
    twin.setFont(widget->font());
    twin.setText(widget->text());
    twin.setIcon(widget->icon());
    twin.setIconSize(widget->iconSize());
    twin.resize(widget->size());
    twin.setEnabled(widget->isEnabled());
    twin.setDown(widget->isDown());
    twin.setAttribute(Qt::WA_UnderMouse, widget->testAttribute(Qt::WA_UnderMouse));
  };
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"normal", [] {}},
      {"pressed", [&] { widget->setDown(true); }},
      {"disabled", [&] { button.SetEnabled(false); }},
      {"hovered", [&] { widget->setAttribute(Qt::WA_UnderMouse, true); }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.Name);
    widget->setDown(false);
    widget->setAttribute(Qt::WA_UnderMouse, false);
    button.SetEnabled(true);
    state.Set();
    sameLook();
    const QImage ours = widget->grab().toImage(), own = twin.grab().toImage();
    SaveFace(ours, QStringLiteral("bitmap_button_") + state.Name);
    EXPECT_EQ(FirstDifference(ours, own), "");
  }
  EXPECT_GT(ui::ButtonBevelsDrawn(), drawnBefore) << "the bevels came from kept pictures";
}

}  // namespace
