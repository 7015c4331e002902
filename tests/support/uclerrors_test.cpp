/*
 * Checks that the system error picks up errno when it is constructed, builds its message from it,
 * and sits between the mutex error and the library's base error.
 */
#include "support/uclerrors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(UclErrors, Win32ErrorCarriesTheLastErrorItsTextAndTheMessage) {
  // Set right before the constructor, as other calls in between could change errno.
  errno = ENOENT;
  const support::EUclWin32Error e(QStringLiteral("Failed to create mutex"));
  EXPECT_EQ(e.LastError(), std::uint32_t(ENOENT));
  EXPECT_FALSE(e.LastErrorMsg().isEmpty());
  EXPECT_EQ(e.Message(), QStringLiteral("Win32 error: %1 (%2)\r\nFailed to create mutex")
                             .arg(e.LastErrorMsg())
                             .arg(ENOENT));
  // The family: a mutex error is a system error is a support-library error.
  try {
    throw support::EUclMutexError(5, QStringLiteral("x"));
  } catch (const support::EUclError& caught) {
    EXPECT_NE(dynamic_cast<const support::EUclWin32Error*>(&caught), nullptr);
  }
}

}  // namespace
