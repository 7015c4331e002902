// The font preparation's one thread: it reads fontconfig's configuration,
// then waits for the family the toolkit's application names. Each case runs
// in a process of its own, the preparation running once per process.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <cstdlib>

#include "platform/graphics/fonts.h"
#include "platform/graphics/graphics.h"
#include "tests/fixtures/guiapp.h"

namespace {

// A process that began the configuration and never made the application
// ends all the same: the thread stops waiting for a family when the
// preparation goes with the process's other statics.
TEST(FontPreparation, AProcessThatNeverNamesAFamilyEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Registered before the preparation exists, so called after it is
        // gone: the process ends there, before the leak checker's own end
        // (fontconfig keeps its configuration for the process's life).
        std::atexit([] { std::_Exit(3); });
        gfx::StartFontConfiguration();
        gfx::AwaitFontConfiguration();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

// Named once the application exists, the family is prepared on the same
// thread; finishing waits for it, and text in the family is then drawn in
// the face fontconfig chose.
TEST(FontPreparation, TheFamilyNamedAfterTheApplicationIsPrepared) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        gfx::StartFontConfiguration();
        testsupport::GuiApp();
        gfx::StartFontPreparation(QStringLiteral("Tahoma"));
        gfx::FinishFontPreparation();
        gfx::TFont font;
        font.SetName(QStringLiteral("Tahoma"));
        const QFontInfo shown(gfx::ToQFont(font));
        std::exit(shown.family() == gfx::ResolveFontFace(QStringLiteral("Tahoma")).Family ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
