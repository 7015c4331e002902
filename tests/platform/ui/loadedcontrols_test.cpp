// Controls read from a window description end as the same controls set up
// in code, though part of their work waits for the end of the load: a
// picture button's caption is fitted once all its properties are read. A
// date picker is made in its own font.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

#include "platform/graphics/fonts.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

struct TFittedCaption {
  const char* Caption;
  int Width;
  int Height;
  bool WordWrap;
};

// A caption that fits, one broken onto two lines, one shown smaller and
// one both broken and smaller; each is read before the button's size, so
// while loading it would not fit the button's first size.
const TFittedCaption kFittedCaptions[] = {
    {"OK", 75, 25, false},
    {"Delete marked records", 150, 48, true},
    {"Export to PDF", 80, 40, false},
    {"Mark results by date", 90, 40, true},
};

TEST(LoadedControls, PictureButtonsFitTheirCaptionsAsButtonsSetUpInCode) {
  uitest::App();
  for (const TFittedCaption& c : kFittedCaptions) {
    const QString caption = QString::fromUtf8(c.Caption);
    std::unique_ptr<TForm, TFormDeleter> form(new TForm(nullptr));
    LoadFormText(form.get(),
                 QStringLiteral("object Sample: TForm\n"
                                "  Font.Name = 'Tahoma'\n"
                                "  Font.Size = 12\n"
                                "  object Loaded: TBitBtn\n"
                                "    Caption = '%1'\n"
                                "    WordWrap = %2\n"
                                "    Width = %3\n"
                                "    Height = %4\n"
                                "  end\n"
                                "end\n")
                     .arg(caption, c.WordWrap ? QStringLiteral("True") : QStringLiteral("False"))
                     .arg(c.Width)
                     .arg(c.Height));
    auto* made = new TBitBtn(form.get());  // owned by the form
    made->SetParent(form.get());
    made->SetWordWrap(c.WordWrap);
    made->SetBounds(0, 0, c.Width, c.Height);
    made->SetCaption(caption);

    auto* loaded = dynamic_cast<TBitBtn*>(form->FindComponent(QStringLiteral("Loaded")));
    ASSERT_NE(loaded, nullptr);
    const auto* shown = qobject_cast<QPushButton*>(loaded->Widget());
    const auto* expected = qobject_cast<QPushButton*>(made->Widget());
    EXPECT_EQ(shown->text().toStdString(), expected->text().toStdString()) << c.Caption;
    EXPECT_EQ(shown->font().pixelSize(), expected->font().pixelSize()) << c.Caption;
    EXPECT_EQ(loaded->Width(), c.Width);
    EXPECT_EQ(loaded->Height(), c.Height);
  }
  // The cases above do fit by breaking and by a smaller font.
  std::unique_ptr<TForm, TFormDeleter> form(new TForm(nullptr));
  form->Font()->SetName(QStringLiteral("Tahoma"));
  form->Font()->SetSize(12);
  auto* narrow = new TBitBtn(form.get());
  narrow->SetParent(form.get());
  narrow->SetWordWrap(true);
  narrow->SetBounds(0, 0, 90, 40);
  narrow->SetCaption(QStringLiteral("Mark results by date"));
  const auto* push = qobject_cast<QPushButton*>(narrow->Widget());
  EXPECT_TRUE(push->text().contains(QLatin1Char('\n')));
  EXPECT_LT(push->font().pixelSize(), gfx::ToQFont(*form->Font()).pixelSize());
}

TEST(LoadedControls, DatePickersAreMadeInTheirOwnFontWithoutAParentUntilPlaced) {
  uitest::App();
  std::unique_ptr<TForm, TFormDeleter> form(new TForm(nullptr));
  form->Font()->SetName(QStringLiteral("Tahoma"));
  form->Font()->SetSize(12);
  auto* picker = new TDateTimePicker(form.get());  // owned by the form
  auto* edit = qobject_cast<QDateTimeEdit*>(picker->Widget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parentWidget(), nullptr);
  EXPECT_EQ(edit->font(), gfx::ToQFont(*picker->Font()));
  EXPECT_EQ(edit->findChild<QLineEdit*>()->font(), edit->font());
  EXPECT_FALSE(edit->text().isEmpty());

  picker->SetParent(form.get());
  EXPECT_EQ(edit->parentWidget(), form->Widget());
  EXPECT_EQ(edit->font(), gfx::ToQFont(*form->Font()));
  EXPECT_EQ(edit->findChild<QLineEdit*>()->font(), edit->font());
  picker->SetDate(rtl::EncodeDate(2024, 2, 29));
  EXPECT_EQ(edit->date(), QDate(2024, 2, 29));
}

}  // namespace
