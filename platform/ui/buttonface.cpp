#include "platform/ui/buttonface.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>

namespace ui {

namespace {

// What a bevel's picture depends on: the style, the size, the state, the
// button's features and the colours the palette gives in its current
// group. The window's activation changes the picture only through those
// colours, so buttons of an active and an inactive window with the same
// colours share one picture.
struct BevelKey {
  int Width = 0, Height = 0;
  double PixelRatio = 1;
  unsigned State = 0;
  unsigned Features = 0;
  int Direction = 0;
  std::array<QRgb, QPalette::NColorRoles> Colours{};

  bool operator==(const BevelKey&) const = default;
};

struct BevelKeyHash {
  std::size_t operator()(const BevelKey& key) const {
    std::size_t h = std::hash<int>()(key.Width) * 31 + std::hash<int>()(key.Height);
    h = h * 31 + std::hash<double>()(key.PixelRatio);
    h = h * 31 + key.State;
    h = h * 31 + key.Features;
    h = h * 31 + std::size_t(key.Direction);
    for (const QRgb colour : key.Colours) h = h * 31 + colour;
    return h;
  }
};

// The kept pictures, dropped together once they hold more than this.
constexpr qsizetype kKeptBytes = 4 << 20;

struct BevelPictures {
  QPointer<QStyle> Style;
  std::unordered_map<BevelKey, QImage, BevelKeyHash> Pictures;
  qsizetype Bytes = 0;
  int Drawn = 0;
};

BevelPictures& Kept() {
  static BevelPictures kept;
  return kept;
}

// The styles whose push button is its bevel and then its label in the
// contents rectangle. Fusion draws no focus frame on a push button: the
// bevel's outline shows the focus.
bool ComposedOfBevelAndLabel(const QStyle* style) {
  return style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// The key of option's bevel, or false where the palette has brushes that
// are not plain colours (their picture would depend on more).
bool KeyOf(const QStyleOptionButton& option, double pixelRatio, BevelKey& key) {
  key.Width = option.rect.width();
  key.Height = option.rect.height();
  key.PixelRatio = pixelRatio;
  key.State = unsigned((option.state & ~QStyle::State_Active).toInt());
  key.Features = unsigned(option.features.toInt());
  key.Direction = int(option.direction);
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const QBrush& brush = option.palette.brush(QPalette::ColorRole(role));
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush) return false;
    key.Colours[std::size_t(role)] = brush.color().rgba();
  }
  return true;
}

// Fusion shades its bevel from top to bottom and rounds only its corners,
// so every column between the two ends of a bevel is the same: a wide bevel
// is made from one drawn kNarrowWidth wide by repeating its middle column.
// Not at a pixel ratio other than 1.
constexpr int kEndColumns = 8, kNarrowWidth = 2 * kEndColumns + 1;

// The style's bevel for option, size wide and high, drawn at the origin of
// a picture of its own.
QImage StyleBevel(const QStyleOptionButton& option, QSize size, const QWidget* widget,
                  QStyle* style, double ratio) {
  QStyleOptionButton drawn = option;
  drawn.rect = QRect(QPoint(0, 0), size);
  QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  {
    QPainter onPicture(&picture);
    style->drawControl(QStyle::CE_PushButtonBevel, &drawn, &onPicture, widget);
  }
  ++Kept().Drawn;
  return picture;
}

// A bevel width wide from the narrow one of its height: the ends copied, the
// middle column repeated between them.
QImage Widened(const QImage& narrow, int width) {
  const int height = narrow.height();
  QImage wide(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(narrow.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(wide.scanLine(y));
    std::copy(from, from + kEndColumns, to);
    std::fill(to + kEndColumns, to + width - kEndColumns, from[kEndColumns]);
    std::copy(from + kEndColumns + 1, from + kNarrowWidth, to + width - kEndColumns);
  }
  return wide;
}

// The picture kept for key, made by make where none is (all are dropped
// once they would hold too much).
template <class F>
QImage KeptPicture(const BevelKey& key, F&& make) {
  BevelPictures& kept = Kept();
  if (const auto found = kept.Pictures.find(key); found != kept.Pictures.end())
    return found->second;
  QImage picture = make();
  if (kept.Bytes + picture.sizeInBytes() > kKeptBytes) {
    kept.Pictures.clear();
    kept.Bytes = 0;
  }
  kept.Bytes += picture.sizeInBytes();
  kept.Pictures.emplace(key, picture);
  return picture;
}

void DrawBevel(QPainter& painter, const QStyleOptionButton& option, const QWidget* widget,
               QStyle* style) {
  const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
  BevelKey key;
  if (option.rect.isEmpty() || !painter.transform().isIdentity() || !KeyOf(option, ratio, key)) {
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, widget);
    return;
  }
  BevelPictures& kept = Kept();
  if (kept.Style != style) {
    kept.Pictures.clear();
    kept.Bytes = 0;
    kept.Style = style;
  }
  const QSize size = option.rect.size();
  QImage picture;
  if (size.width() > kNarrowWidth && ratio == 1.0) {
    // Wide bevels of one height share the narrow one they are made from.
    BevelKey narrowKey = key;
    narrowKey.Width = kNarrowWidth;
    picture = KeptPicture(key, [&] {
      return Widened(KeptPicture(narrowKey,
                                 [&] {
                                   return StyleBevel(option, QSize(kNarrowWidth, size.height()),
                                                     widget, style, ratio);
                                 }),
                     size.width());
    });
  } else {
    picture = KeptPicture(key, [&] { return StyleBevel(option, size, widget, style, ratio); });
  }
  painter.drawImage(option.rect.topLeft(), picture);
}

}  // namespace

void DrawPushButtonFace(QPainter& painter, const QStyleOptionButton& option,
                        const QWidget* widget) {
  QStyle* style = widget ? widget->style() : nullptr;
  if (!style) return;
  // A button with a menu arrow is drawn by the style whole: the arrow's
  // place in the bevel depends on where the button is.
  if (!ComposedOfBevelAndLabel(style) || (option.features & QStyleOptionButton::HasMenu)) {
    style->drawControl(QStyle::CE_PushButton, &option, &painter, widget);
    return;
  }
  DrawBevel(painter, option, widget, style);
  QStyleOptionButton contents = option;
  contents.rect = style->subElementRect(QStyle::SE_PushButtonContents, &option, widget);
  style->drawControl(QStyle::CE_PushButtonLabel, &contents, &painter, widget);
}

int ButtonBevelsDrawn() { return Kept().Drawn; }

}  // namespace ui
