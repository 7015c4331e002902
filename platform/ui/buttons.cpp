#include "platform/ui/buttons.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <functional>

#include "platform/ui/application.h"

namespace ui {

namespace {

// A push button that lets its control draw over it after it painted.
class BitBtnWidget : public QPushButton {
 public:
  std::function<void(QPainter&)> AfterPaint;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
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

void TBitBtn::TextChanged() {
  // A push button shows line breaks of its caption; word wrap breaks a
  // caption of several words that is wider than the button.
  auto* w = qobject_cast<QPushButton*>(Widget());
  if (!w) return TButton::TextChanged();
  QString text = Caption();
  if (FWordWrap && w->fontMetrics().horizontalAdvance(text) > Width() - 8 && text.contains(QLatin1Char(' '))) {
    const int mid = int(text.size()) / 2;
    int cut = text.lastIndexOf(QLatin1Char(' '), mid);
    if (cut < 0) cut = text.indexOf(QLatin1Char(' '), mid);
    text[cut] = QLatin1Char('\n');
  }
  TButton::TextChanged();
  w->setText(text);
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
    return;
  }
  w->setIcon(QIcon(QPixmap::fromImage(FGlyph->Image())));
  w->setIconSize(QSize(FGlyph->Width(), FGlyph->Height()));
  w->update();
}

}  // namespace ui
