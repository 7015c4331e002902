#include "platform/ui/commondialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/graphics/fonts.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/ui/qtglue.h"
#include "platform/ui/toolkitlanguage.h"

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

namespace {

// The family's own style name (as the dialog lists it) nearest a weight and
// slant: the slant first, then the weight, then the shortest name ("Bold"
// before "Bold Condensed").
QString NearestFontStyle(const QString& family, int weight, bool italic) {
  QString best;
  long bestCost = LONG_MAX;
  for (const QString& style : QFontDatabase::styles(family)) {
    const long cost = (QFontDatabase::italic(family, style) != italic ? 100000L : 0L) +
                      100L * std::abs(QFontDatabase::weight(family, style) - weight) +
                      long(style.size());
    if (cost < bestCost) {
      bestCost = cost;
      best = style;
    }
  }
  return best;
}

// A family's style names in the toolkit's language, made from each style's
// weight and slant (English keeps the family's own names, as does a style
// whose words another style of the family already has).
class TFontStyleNames : public QStyledItemDelegate {
 public:
  explicit TFontStyleNames(QObject* parent) : QStyledItemDelegate(parent) {}
  void SetFamily(const QString& family) {
    FShown.clear();
    if (ToolkitLanguage().isEmpty()) return;
    QStringList taken;
    for (const QString& style : QFontDatabase::styles(family)) {
      QFont f;
      f.setWeight(QFont::Weight(QFontDatabase::weight(family, style)));
      f.setItalic(QFontDatabase::italic(family, style));
      const QString shown = QFontDatabase::styleString(f);
      FShown.insert(style, taken.contains(shown) ? style : shown);
      taken << shown;
    }
  }
  QString Shown(const QString& style) const { return FShown.value(style, style); }
  QString displayText(const QVariant& value, const QLocale&) const override {
    return Shown(value.toString());
  }

 private:
  QHash<QString, QString> FShown;
};

}  // namespace

bool TFontDialog::Execute() {
  if (FontHook()) return FontHook()(*this);
  QFont start = gfx::ToQFont(*FFont);
  QFontDialog dialog(start, QApplication::activeWindow());
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // The dialog lists installed families: a name that stands for another
  // one (Arial for Liberation Sans) is shown as that one. Kept unless the
  // user picks another family.
  const QString shownFamily = dialog.currentFont().family();
  // The dialog finds the style by its name, which the toolkit gives in the
  // language in force while the list holds the family's own names: the
  // style is named from the font's weight and slant instead.
  const QString styleName = NearestFontStyle(shownFamily, start.weight(), start.italic());
  if (!styleName.isEmpty()) {
    start.setStyleName(styleName);
    dialog.setCurrentFont(start);
    // The style list and the box above it show the names translated.
    auto* names = new TFontStyleNames(&dialog);
    names->SetFamily(shownFamily);
    const QList<QListView*> lists = dialog.findChildren<QListView*>(Qt::FindDirectChildrenOnly);
    const auto current = [](const QListView* list) {
      return list->currentIndex().data().toString();
    };
    const auto family = std::find_if(lists.begin(), lists.end(), [&](const QListView* list) {
      return current(list) == shownFamily;
    });
    const auto styles = std::find_if(lists.begin(), lists.end(), [&](const QListView* list) {
      return current(list) == styleName;
    });
    if (family != lists.end() && styles != lists.end()) {
      QListView* families = *family;
      (*styles)->setItemDelegate(names);
      QObject::connect((*styles)->model(), &QAbstractItemModel::modelReset, names,
                       [names, families, current] { names->SetFamily(current(families)); });
    }
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
      if (edit->text() == styleName) {
        QObject::connect(edit, &QLineEdit::textChanged, names, [names, edit](const QString& text) {
          const QString shown = names->Shown(text);
          if (shown != text) edit->setText(shown);
        });
        edit->setText(names->Shown(styleName));
      }
  }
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
