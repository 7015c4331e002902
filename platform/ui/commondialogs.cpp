#include "platform/ui/commondialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>

#include "platform/graphics/fonts.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/ui/qtglue.h"

namespace ui {

namespace {
TFontDialogHook& FontHook() {
  static TFontDialogHook hook;
  return hook;
}
TColorDialogHook& ColorHook() {
  static TColorDialogHook hook;
  return hook;
}
}  // namespace

TFontDialogHook SetFontDialogHook(TFontDialogHook hook) {
  TFontDialogHook old = std::move(FontHook());
  FontHook() = std::move(hook);
  return old;
}

TColorDialogHook SetColorDialogHook(TColorDialogHook hook) {
  TColorDialogHook old = std::move(ColorHook());
  ColorHook() = std::move(hook);
  return old;
}

// ----------------------------------------------------------- TCommonDialog --

RTL_CLASS_INFO(TCommonDialog, rtl::TComponent)
void TCommonDialog::DescribeClass(rtl::TClassBuilder<TCommonDialog>&) {}
TCommonDialog::TCommonDialog(rtl::TComponent* owner) : rtl::TComponent(owner) {}

// ------------------------------------------------------------- TFontDialog --

RTL_CLASS_INFO(TFontDialog, TCommonDialog)
void TFontDialog::DescribeClass(rtl::TClassBuilder<TFontDialog>& c) {
  c.Property("Font", &TFontDialog::Font, &TFontDialog::SetFont);
}

TFontDialog::TFontDialog(rtl::TComponent* owner)
    : TCommonDialog(owner), FFont(std::make_unique<gfx::TFont>()) {}
TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(gfx::TFont* value) { FFont->Assign(value); }

bool TFontDialog::Execute() {
  if (FontHook()) return FontHook()(*this);
  QFontDialog dialog(gfx::ToQFont(*FFont), QApplication::activeWindow());
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // The dialog lists installed families: a name that stands for another
  // one (Arial for Liberation Sans) is shown as that one. Kept unless the
  // user picks another family.
  const QString shownFamily = dialog.currentFont().family();
  if (dialog.exec() != QDialog::Accepted) return false;
  const QFont chosen = dialog.selectedFont();
  if (chosen.family().compare(shownFamily, Qt::CaseInsensitive) != 0)
    FFont->SetName(chosen.family());
  if (chosen.pointSize() > 0) FFont->SetSize(chosen.pointSize());
  gfx::TFontStyles style;
  if (chosen.bold()) style.Include(gfx::fsBold);
  if (chosen.italic()) style.Include(gfx::fsItalic);
  if (chosen.underline()) style.Include(gfx::fsUnderline);
  if (chosen.strikeOut()) style.Include(gfx::fsStrikeOut);
  FFont->SetStyle(style);
  return true;
}

// ------------------------------------------------------------ TColorDialog --

RTL_CLASS_INFO(TColorDialog, TCommonDialog)
void TColorDialog::DescribeClass(rtl::TClassBuilder<TColorDialog>& c) {
  c.Property("Color", &TColorDialog::Color, &TColorDialog::SetColor).Default(gfx::clBlack);
}

TColorDialog::TColorDialog(rtl::TComponent* owner) : TCommonDialog(owner) {}
TColorDialog::~TColorDialog() = default;

namespace {
// "ColorA" .. "ColorP": the sixteen places of the user's own colours.
int CustomIndex(const String& name) {
  if (name.size() != 6 || !name.startsWith(QLatin1String("Color"), Qt::CaseInsensitive)) return -1;
  const int i = name.at(5).toUpper().unicode() - 'A';
  return i >= 0 && i < QColorDialog::customCount() ? i : -1;
}
}  // namespace

bool TColorDialog::Execute() {
  if (ColorHook()) return ColorHook()(*this);
  for (const String& line : FCustomColors) {
    const int eq = int(line.indexOf(QLatin1Char('=')));
    const int i = eq > 0 ? CustomIndex(line.left(eq)) : -1;
    bool ok = false;
    const uint rgb = line.mid(eq + 1).trimmed().toUInt(&ok, 16);
    if (i >= 0 && ok) QColorDialog::setCustomColor(i, QColor::fromRgb(QRgb(rgb)));
  }
  QColorDialog dialog(detail::ToQColor(FColor), QApplication::activeWindow());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor c = dialog.selectedColor();
  FColor = gfx::RGB(c.red(), c.green(), c.blue());
  FCustomColors.clear();
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    const QColor custom = QColorDialog::customColor(i);
    FCustomColors << QStringLiteral("Color%1=%2")
                         .arg(QChar(u'A' + i))
                         .arg(custom.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                         .toUpper()
                         .replace(QStringLiteral("COLOR"), QStringLiteral("Color"));
  }
  return true;
}

}  // namespace ui
