/*
 * Exercises the exception classes: a base reference still yields the message, as text and as UTF-8
 * bytes, and Abort throws EAbort.
 */
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Exceptions, CarryTheirMessageAsTextAndUtf8) {
  try {
    throw EConvertError(QStringLiteral("'zł' is not a valid integer value"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'zł' is not a valid integer value"));
    EXPECT_STREQ(e.what(), "'zł' is not a valid integer value");
  }
}

TEST(Exceptions, AbortIsItsOwnClass) { EXPECT_THROW(Abort(), EAbort); }
