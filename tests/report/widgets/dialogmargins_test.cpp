// The library's dialogs, as their descriptions lay them out: a dialog whose
// buttons stand lowest leaves no wider strip under them than it leaves
// right of them.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <optional>

#include "platform/ui/formloader.h"

namespace {

// Searches only the object's own properties, not those of its children, and returns the first one
// with this exact name that holds an integer. A property that is absent or of another kind gives
// nullopt, so callers can tell "not stated" from a stated 0.
std::optional<int> DialogMarginsNumber(const ui::TFormObject& object, const char* name) {
  for (const ui::TFormProperty& p : object.Properties)
    if (p.Name == QLatin1String(name) && p.Value.Kind == ui::fvInteger) return p.Value.Text.toInt();
  return std::nullopt;
}

TEST(DialogMargins, NoStripUnderTheButtonsWiderThanTheMarginBesideThem) {
  const QString root = qEnvironmentVariable("KORVI_SOURCE_DIR") + QStringLiteral("/report");
  QDirIterator files(root, {QStringLiteral("*.form")}, QDir::Files, QDirIterator::Subdirectories);
  int dialogs = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    SCOPED_TRACE(path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ui::TFormObject form = ui::ParseFormText(QString::fromUtf8(file.readAll()), path);
    // The client size comes first because the children's positions are measured inside the
    // window's frame. The outer Width, and the outer Height below, stand in only when no client
    // size is stated.
    const std::optional<int> width = DialogMarginsNumber(form, "ClientWidth")
                                         ? DialogMarginsNumber(form, "ClientWidth")
                                         : DialogMarginsNumber(form, "Width");
    const std::optional<int> height = DialogMarginsNumber(form, "ClientHeight")
                                          ? DialogMarginsNumber(form, "ClientHeight")
                                          : DialogMarginsNumber(form, "Height");
    if (!width || !height) continue;
    // The lowest row of buttons placed on the window itself, and the lowest
    // edge of anything else placed there.
    int buttonsBottom = -1, buttonsRight = 0, othersBottom = -1;
    for (const ui::TFormObject& child : form.Children) {
      const auto top = DialogMarginsNumber(child, "Top");
      const auto h = DialogMarginsNumber(child, "Height");
      // Without both a top and a height a child has no lower edge to compare, so it counts neither
      // as a button nor as anything else.
      if (!top || !h) continue;
      const int bottom = *top + *h;
      if (child.ClassName != QLatin1String("TButton") &&
          child.ClassName != QLatin1String("TBitBtn")) {
        othersBottom = std::max(othersBottom, bottom);
        continue;
      }
      const int right = DialogMarginsNumber(child, "Left").value_or(0) +
                        DialogMarginsNumber(child, "Width").value_or(0);
      // A lower button starts a new lowest row and drops the right edge kept for the row above; a
      // button level with the row can only widen it. With bottoms and rights of 200/300, 230/160
      // and 230/240 the result is bottom 230, right 240.
      if (bottom > buttonsBottom) {
        buttonsBottom = bottom;
        buttonsRight = right;
      } else if (bottom == buttonsBottom) {
        buttonsRight = std::max(buttonsRight, right);
      }
    }
    // -1 still means that no placed button was seen. A dialog where something else reaches lower
    // than the buttons is left out, since the strip under the buttons is then not the window's
    // bottom margin.
    if (buttonsBottom < 0 || othersBottom > buttonsBottom) continue;
    ++dialogs;
    // In a window of 400 by 250 whose lowest row ends at 390 across and 240 down, both margins are
    // 10 and the check passes; a row ending at 235 leaves 15 under it and fails.
    EXPECT_LE(*height - buttonsBottom, *width - buttonsRight) << form.ClassName.toStdString();
    EXPECT_GE(*height - buttonsBottom, 0) << "the buttons are inside the window";
  }
  // When KORVI_SOURCE_DIR is unset or wrong the iterator finds no file and the loop checks
  // nothing. This line turns that silent pass into a failure.
  EXPECT_GT(dialogs, 0) << "the library's descriptions were found";
}

}  // namespace
