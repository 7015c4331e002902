#include "platform/ui/buttons.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <algorithm>
#include <functional>

#include "platform/graphics/fonts.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/buttonface.h"

namespace ui {

namespace {

// A push button that lets its control draw over it after it painted. It
// paints what QPushButton paints, with the bevel from the pictures kept for
// buttons of the same size and look.
class BitBtnWidget : public QPushButton {
 public:
  std::function<void(QPainter&)> AfterPaint;

 protected:
  void paintEvent(QPaintEvent*) override {
    {
      QPainter face(this);
      QStyleOptionButton option;
      initStyleOption(&option);
      DrawPushButtonFace(face, option, this);
    }
    if (AfterPaint) {
      QPainter p(this);
      AfterPaint(p);
    }
  }
};

}  // namespace

RTL_CLASS_INFO(TBitBtn, TButton)
void TBitBtn::DescribeClass(rtl::TClassBuilder<TBitBtn>& c) {
  c.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  c.Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
  c.Property("WordWrap", &TBitBtn::WordWrap, &TBitBtn::SetWordWrap).Default(false);
}

TBitBtn::TBitBtn(rtl::TComponent* owner)
    : TButton(owner), FGlyph(std::make_unique<gfx::TBitmap>()) {
  // Replaces the plain button's widget by one that reports its paints.
  delete Widget();
  auto* w = new BitBtnWidget();
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, w, [this] { SafeCall([this] { Click(); }); });
  w->AfterPaint = [this, w](QPainter& p) {
    SafeCall([&] {
      gfx::TQtCanvas canvas(&p, ClientRect());
      canvas.Font()->Assign(Font());
      TButtonDrawInfo info{&canvas, ClientRect(), w->isDown(), w->hasFocus()};
      AfterPaint(info);
    });
  };
  SetWidget(w);
  w->setText(Caption());
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetGlyph(gfx::TBitmap* value) {
  if (!value)
    FGlyph->SetSize(0, 0);
  else if (value != FGlyph.get())
    FGlyph->Assign(value);
  GlyphChanged();
}

void TBitBtn::SetSpacing(int value) {
  FSpacing = value;
  GlyphChanged();
}

void TBitBtn::SetWordWrap(bool value) {
  FWordWrap = value;
  TextChanged();
}

namespace {

// Frame, the style's margins and the gap between picture and text.
constexpr int kFrameAndMargin = 8, kIconGap = 4;

int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// The caption broken at the blank that makes its wider line narrowest.
QString BrokenInTwo(const QFontMetrics& metrics, const QString& text) {
  QString best = text;
  int bestWidth = metrics.horizontalAdvance(text);
  for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0;
       at = text.indexOf(QLatin1Char(' '), at + 1)) {
    QString broken = text;
    broken[at] = QLatin1Char('\n');
    const int width = WidestLine(metrics, broken);
    if (width < bestWidth) {
      best = broken;
      bestWidth = width;
    }
  }
  return best;
}

}  // namespace

int TBitBtn::CaptionRoom() const {
  const int glyph = FGlyph->Empty() ? 0 : FGlyph->Width() + kIconGap;
  return Width() - 2 * kFrameAndMargin - glyph;
}

void TBitBtn::TextChanged() {
  // A push button shows line breaks of its caption; word wrap breaks a
  // caption of several words that is wider than the room beside the
  // glyph; a caption still too wide (or too tall) is shown smaller.
  auto* w = qobject_cast<QPushButton*>(Widget());
  if (!w) return TButton::TextChanged();
  TButton::TextChanged();
  // While a description is read the caption, font, size and glyph arrive
  // one by one: the caption is fitted once, when all are there (Loaded).
  if (IsLoading()) return;
  const String caption = Caption();
  QFont font = gfx::ToQFont(*Font());
  const int room = CaptionRoom(), height = Height() - 2 * 3;
  QString text = caption;
  for (;;) {
    const QFontMetrics metrics(font);
    text = caption;
    if (FWordWrap && metrics.horizontalAdvance(text) > room) text = BrokenInTwo(metrics, text);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const bool fits = WidestLine(metrics, text) <= room && lines * metrics.height() <= height;
    if (fits || font.pixelSize() <= MinFitPixels) break;
    font.setPixelSize(font.pixelSize() - 1);
  }
  w->setFont(font);
  w->setText(text);
}

void TBitBtn::Loaded() {
  TButton::Loaded();
  TextChanged();
}

void TBitBtn::FontChanged() {
  TButton::FontChanged();
  TextChanged();
}

void TBitBtn::Resize() {
  TButton::Resize();
  TextChanged();
}

bool TBitBtn::Down() const {
  auto* w = qobject_cast<QPushButton*>(Widget());
  return w && w->isDown();
}

void TBitBtn::GlyphChanged() {
  auto* w = qobject_cast<QPushButton*>(Widget());
  if (!w) return;
  if (FGlyph->Empty()) {
    w->setIcon(QIcon());
    TextChanged();
    return;
  }
  w->setIcon(QIcon(QPixmap::fromImage(FGlyph->Image())));
  w->setIconSize(QSize(FGlyph->Width(), FGlyph->Height()));
  TextChanged();  // the room beside the glyph changed
  w->update();
}

}  // namespace ui
