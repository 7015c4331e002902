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
  if (value)
    FGlyph->Assign(value);
  else
    FGlyph->SetSize(0, 0);
  GlyphChanged();
}

void TBitBtn::SetSpacing(int value) {
  FSpacing = value;
  GlyphChanged();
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
